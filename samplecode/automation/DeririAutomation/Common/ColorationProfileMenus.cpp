/*
 * Builds the popup entries for one colour space and selects the current one.
 * ColorationFillColorProfileMenu empties the list, takes the ink-set bit off the space number and
 * hands the rest to fillInkSets or fillProfiles. Both collect names into vectors first, so that
 * addGroup can decide on a separator before it adds them. The selection comes last because it
 * searches the entries just added. The first entry of a profile menu gets its text from
 * ColorationWorkingProfileTextInfo, which can also be called on its own.
 */
#include "ColorationProfileMenus.h"

#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"
#include "TProfileDesc.h"
#include "UNColoration.h"
#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kLabelString = 16205;
constexpr size_t kWorkBuffer = 512;
constexpr size_t kEntryBuffer = 256;
constexpr int16_t kInkSets = 0x4000;
constexpr int16_t kRGB = 0, kCMYK = 2, kLab = 3;
constexpr char kMark[] = "\xEF\xBB\xBF";
const std::string kGenericRGB = "Generic RGB Inkset";
const std::string kGenericCMYK = "Generic CMYK Inkset";

bool marked(const std::string& text)
{
    // A text shorter than three bytes compares unequal, so an empty label counts as unmarked.
    return text.compare(0, 3, kMark) == 0;
}

// The working profile's name of the space in the label's encoding.
std::string workingName(int16_t space, bool utf8)
{
    NString name;
    if (space == kRGB)
        CStPrefColorSettings::GetRGBWorkingProfile(name);
    else if (space == kCMYK)
        CStPrefColorSettings::GetCMYKWorkingProfile(name);
    else if (space == kLab)
        CStPrefColorSettings::GetLabWorkingProfile(name);
    else
        return std::string();
    if (!utf8)
        return name.Data(NString::kEncodingMacRoman);
    // The label already opens the whole text with the mark; a second one here would end up in the
    // middle of the entry.
    return NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8));
}

// The profile list of the space: 0 RGB, 1 CMYK, 3 Lab; -1 for none.
int listOf(int16_t space)
{
    return space == kRGB ? 0 : space == kCMYK ? 1 : space == kLab ? 3 : -1;
}

void addGroup(IADMList list, SPPluginRef plugin, const std::vector<std::string>& entries)
{
    if (entries.empty())
        return;
    // Asks the list itself whether something stands above the group, so the group functions need
    // not track what was added before them.
    if (CountPopup(list) > 0)
        AddSeparatorPopup(list, -1);
    for (const std::string& text : entries)
        AddItemPopup(list, plugin, text.c_str(), -1);
}

void fillInkSets(IADMList list, SPPluginRef plugin, int16_t space)
{
    if (space == kRGB)
        AddItemPopup(list, plugin, kGenericRGB.c_str(), -1);
    else if (space == kCMYK)
        AddItemPopup(list, plugin, kGenericCMYK.c_str(), -1);
    const NInkSchemeFolder* folder = CStRipSettings::Settings();
    if (!folder)
        return;
    std::vector<std::string> entries;
    for (size_t i = 0; i < folder->Size(); ++i) {
        NInkScheme* scheme = folder->GetAt(i);
        if (!scheme)
            continue;
        // Starts at a number that is none of the three spaces, so a scheme whose space is not
        // filled in matches none of them.
        int16_t schemeSpace = -1;
        NString profile;
        UNColoration::GetInkSchemeSpace(scheme, schemeSpace, profile, 0);
        NString name;
        scheme->AttributeForKey("Name", name);
        // Compared without the mark because the built-in names are plain text; the entry itself is
        // added in its DataBOM form.
        const std::string plain = NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8));
        if (schemeSpace != space || plain == kGenericRGB || plain == kGenericCMYK)
            continue;
        entries.push_back(name.DataBOM(NString::kEncodingUTF8));
    }
    addGroup(list, plugin, entries);
}

void fillProfiles(IADMList list, SPPluginRef plugin, int16_t space)
{
    const int index = listOf(space);
    if (index < 0)
        return;
    char working[kEntryBuffer];
    // The buffer bounds the entry: a longer text arrives shortened to at most 255 bytes, the last
    // three of them dots.
    ColorationWorkingProfileTextInfo(plugin, space, working, sizeof working);
    AddItemPopup(list, plugin, working, -1);
    std::vector<std::string> inMemory, fromFiles;
    for (int i = 0, n = CStProfileList::CountEntries(index); i < n; ++i) {
        TProfileDesc profile;
        if (!CStProfileList::GetEntry(index, i, profile))
            continue;
        (profile.hasRawData ? inMemory : fromFiles).push_back(profile.name.DataBOM(NString::kEncodingUTF8));
    }
    addGroup(list, plugin, inMemory);
    addGroup(list, plugin, fromFiles);
}

void selectFirst(IADMList list)
{
    if (qelADMEntry* first = list->IndexEntry(0))
        first->Select(true);
}

} // namespace

void ColorationWorkingProfileTextInfo(SPPluginRef plugin, int16_t space, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    std::string label(kWorkBuffer, '\0');
    qelADMBasicSuite4::GetIndexString(plugin, kLabelString, 1, label.data(), int32(kWorkBuffer));
    // The string was filled as a raw buffer; this cuts it at the terminating zero and stays within
    // the buffer if there is none.
    label.resize(strnlen(label.c_str(), kWorkBuffer));
    const bool utf8 = marked(label);
    const std::string text = label + " (" + workingName(space, utf8) + ")";
    if (text.size() < size) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return;
    }
    if (size < 4) {
        buffer[0] = 0;
        return;
    }
    // Leaves room for three dots and the zero: with size 256 and a longer text, cut is 252 and the
    // zero lands at 255.
    size_t cut = size - 4;
    // text[cut] is the first byte left out. While it is a UTF-8 continuation byte, cut moves back
    // to the character's lead byte: for a three-byte character at 250 to 252, cut goes from 252 to
    // 250 and the character is dropped whole.
    if (utf8)
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
    std::memcpy(buffer, text.data(), cut);
    std::memcpy(buffer + cut, "...", 4);
}

bool ColorationFillColorProfileMenu(IADMList list, SPPluginRef plugin, int16_t space, const NString& current)
{
    if (!list)
        return false;
    EmptyPopup(list);
    // The bit only chooses the kind of menu and must be off before the space is compared: 0x4002
    // becomes 2, CMYK.
    if (space & kInkSets)
        fillInkSets(list, plugin, int16_t(space & ~kInkSets));
    else
        fillProfiles(list, plugin, space);
    if (current.Empty()) {
        selectFirst(list);
        return true;
    }
    if (qelADMEntry* entry = list->FindEntry(current.DataBOM(NString::kEncodingUTF8).c_str())) {
        entry->Select(true);
        return true;
    }
    selectFirst(list);
    return false;
}
