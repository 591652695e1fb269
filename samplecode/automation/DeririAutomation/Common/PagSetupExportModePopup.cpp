/*
 * Fills the export-mode popup, keeps its selection in step with the stored preference and decides
 * which entries can be chosen. Fill lists the local entries and, when the RIP is usable, its
 * schemes, and collects the scheme names. Store needs that same name list to turn a mode back into
 * preference text, so the caller must keep it between the two. Update runs whenever the kind of
 * sheet changes what may be exported, and may change the caller's mode.
 */
#include "PagSetupExportModePopup.h"

#include "CPSCMMConvertColor.h"
#include "CStPrefFileXML.h"
#include "CStRipSettings.h"
#include "ColorationsGlobals.h"
#include "ColorationsPrefKeys.h"
#include "NInkScheme.h"
#include "NString.h"
#include "PagSetupExportModes.h"
#include "UPopupMenu.h"
#include "qelADMList.h"

#include <filesystem>

namespace UPagSetupExportModePopup {

namespace Modes = UPagSetupExportModes;

namespace {

// A null scheme gives an empty name, so it still takes its place in the list.
std::string schemeName(NInkScheme* scheme)
{
    NString name;
    if (scheme)
        scheme->AttributeForKey("Name", name);
    return NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8));
}

} // namespace

int32_t Fill(qelADMItemSuite& items, wxControl* popup, const std::function<std::string(long)>& string,
             std::vector<std::string>& schemes)
{
    // Emptied before the popup is tested, so a caller without a popup gets mode 0 and no names
    // left from an earlier fill.
    schemes.clear();
    if (!popup)
        return 0;
    EmptyPopup(items, popup);
    for (long id : {16240L, 16241L, 16242L})
        AddItemPopup(items, popup, string(id).c_str(), -1);
    // The tests run from left to right and stop at the first that fails, so the disk is not
    // consulted when the path is empty or the other colour conversion is in use. The path loses
    // its encoding mark first, because with it the file would not be found.
    const bool rip = !CPSCMMConvertColor::mUsePhotoshopCMM && !sRipEngineCGIFullPath.empty() &&
                     std::filesystem::exists(NString::RemoveBOMEncoding(sRipEngineCGIFullPath)) &&
                     CStRipSettings::CountLocalSettings() > 0;
    if (rip) {
        AddSeparatorPopup(items, popup, -1);
        for (int k = 0; k < CStRipSettings::CountLocalSettings(); ++k) {
            const std::string name = schemeName(CStRipSettings::GetLocalSettings(k));
            // Names are collected in the order in which the entries are added, which lets a mode
            // be matched to a scheme by position.
            schemes.push_back(name);
            AddItemPopup(items, popup,
                         Modes::SchemeEntry(NString::RemoveBOMEncoding(sRipEngineCGIFullPath), name,
                                            string(16243), string(16244))
                             .c_str(),
                         -1);
        }
    }
    std::string stored;
    CStPrefFileXML::GetString(kColorationsExportModePrefStr, stored);
    // Resolved only after the schemes are known, since the stored text may name one of them.
    const int32_t mode = Modes::ModeFromPreference(NString::RemoveBOMEncoding(stored), schemes);
    Select(items, popup, mode);
    return mode;
}

void Store(int32_t mode, const std::vector<std::string>& schemes)
{
    if (const auto text = Modes::PreferenceFromMode(mode, schemes))
        CStPrefFileXML::SetString(kColorationsExportModePrefStr, *text);
}

void Select(qelADMItemSuite& items, wxControl* popup, int32_t index)
{
    if (popup)
        SelectItemPopup(items, popup, index);
}

void EnableEntry(qelADMItemSuite& items, wxControl* popup, int32_t index, bool enable)
{
    // A null popup, a missing list or an index past the last entry leaves everything as it is, so
    // callers may pass an entry that was not added.
    qelADMList* list = popup ? items.GetList(popup) : nullptr;
    if (qelADMEntry* entry = list && index < list->NumberOfEntries() ? list->IndexEntry(index) : nullptr)
        entry->Enable(enable);
}

void Disable(qelADMItemSuite& items, wxControl* popup, wxControl* button)
{
    if (popup)
        items.Enable(popup, false);
    if (button)
        items.Enable(button, false);
}

void Update(qelADMItemSuite& items, wxControl* popup, wxControl* button, bool ripOnly, int32_t& mode)
{
    qelADMList* list = popup ? items.GetList(popup) : nullptr;
    if (!list)
        return;
    if (ripOnly) {
        for (int32_t e = 0; e < 3; ++e)
            EnableEntry(items, popup, e, false);
        // Fewer entries than the first scheme's index means that no scheme was added. The mode is
        // left unchanged and shown, though it cannot be used.
        if (list->NumberOfEntries() < Modes::kFirstScheme) {
            Select(items, popup, mode);
            Disable(items, popup, button);
            return;
        }
        // Only a local mode is moved; a scheme the user has already picked stays selected. The
        // change goes through the reference, so the caller exports with the mode the popup shows.
        if (mode <= Modes::kPrint)
            mode = Modes::kFirstScheme;
    } else {
        // Needed after a sheet that allowed only the RIP, which had disabled these entries. Scheme
        // entries are not touched in either case.
        EnableEntry(items, popup, Modes::kGenerate, true);
        EnableEntry(items, popup, Modes::kSaveToDisk, true);
        EnableEntry(items, popup, Modes::kPrint, false);
    }
    Select(items, popup, mode);
    // Undoes an earlier Disable, which would otherwise keep the popup and button grey after an
    // exportable sheet returns.
    items.Enable(popup, true);
    if (button)
        items.Enable(button, true);
}

} // namespace UPagSetupExportModePopup
