// The colour-management elements of the colorations file: "ProfileInfo" and
// "ProofingInfo" of a coloration, "InkLevels" of an item.

#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "UXcmColoration.h"
#include "UXcmXMLSupport.h"
#include "qelTypes.h"

#include <cstring>

using namespace qelxcm;

namespace {

// Every failure here gives this one code: a wrong root name, an unknown word, a document that
// cannot be created, or a caught exception. A caller cannot tell them apart by the result.
constexpr int16_t kBadElement = -36;

// One row of a word table. Reading compares the words without regard to case; writing puts them in
// the file spelled as they stand in the table.
struct TWord {
    const char* word;
    int value;
};
const TWord kIntents[] = {{"Default", -1}, {"Perceptual", 0}, {"Saturation", 1},
                          {"Relative", 2}, {"Absolute", 3},   {"Matching", 4}};
// The codes are not the positions in the table: GRAY is first but has code 4, RGB is second with
// code 0. Always go through the value field.
const TWord kSpaces[] = {{"GRAY", 4}, {"RGB", 0}, {"CMYK", 2}, {"LAB", 3}};

// The output is written only on a match, so after a false result the caller's variable still holds
// its earlier value.
template <size_t N> bool WordValue(const TWord (&table)[N], const std::string& text, int& value)
{
    for (const TWord& entry : table)
        if (SameName(entry.word, text)) {
            value = entry.value;
            return true;
        }
    return false;
}

// Null means the code has no word. The writer takes that as a refusal rather than storing
// something the reader could not take back.
template <size_t N> const char* ValueWord(const TWord (&table)[N], int value)
{
    for (const TWord& entry : table)
        if (entry.value == value)
            return entry.word;
    return nullptr;
}

// This cannot fail: any text other than Y or N, the writer's "D" and the empty text included,
// reads as -1.
int8_t ThreeState(const std::string& text)
{
    return SameName(text, "Y") ? 1 : SameName(text, "N") ? 0 : -1;
}

// The reverse of ThreeState. A value outside -1 to 1 gives null, which makes the callers refuse to
// save.
const char* ThreeStateWord(int8_t value)
{
    return value == -1 ? "D" : value == 1 ? "Y" : value == 0 ? "N" : nullptr;
}

// Carries the three resolution arguments through the templates. The folder is held by reference,
// so the object must not outlive the caller's string; the loaders build it as a temporary for a
// single call.
struct TResolution {
    const std::string& folder;
    UXcmColoration::TProfileResolverProc resolver;
    void* data;
};

// ToModel turns a text that Mac Roman cannot hold into an empty one, so such a name drops out and
// the alias alone decides. When both end up empty the info keeps the profile name it had.
template <class Info> void ReadProfileName(Info* info, NXML& element, const TResolution& resolution)
{
    std::string name, alias;
    Attribute(element, "ProfileName", name);
    Attribute(element, "Alias", alias);
    name = ToModel(name);
    alias = ToModel(alias);
    if (!name.empty() || !alias.empty())
        info->SetProfileName(UXcmColoration::ResolvedProfileName(name, alias, resolution.folder,
                                                                 resolution.resolver, resolution.data)
                                 .c_str());
}

// The flag sets when Space is applied: before the name and intent for proofing, after them for a
// profile. This also decides what a bad Space word leaves behind: a proofing info is still
// unchanged, while a profile info has already taken its name and intent.
template <class Info>
int16_t ReadCommon(Info* info, NXML& element, bool spaceFirst, const TResolution& resolution)
{
    std::string value;
    int code = 0;
    // A missing Space counts as success and leaves the info's space alone; only a word outside the
    // table fails.
    const auto space = [&]() -> bool {
        if (!Attribute(element, "Space", value))
            return true;
        if (!WordValue(kSpaces, value, code))
            return false;
        info->SetColorSpace(static_cast<int16_t>(code));
        return true;
    };
    if (spaceFirst && !space())
        return kBadElement;
    ReadProfileName(info, element, resolution);
    if (Attribute(element, "Intent", value)) {
        if (!WordValue(kIntents, value, code))
            return kBadElement;
        info->SetRenderingIntent(code);
    }
    if (!spaceFirst && !space())
        return kBadElement;
    // Any word but Y or N sets -1 here, whereas PreserveColors below ignores such a word and keeps
    // the current value.
    if (Attribute(element, "BlackPoint", value))
        info->SetBlackPointCompensation(ThreeState(value));
    if (Attribute(element, "PreserveColors", value)) {
        if (SameName(value, "Y"))
            info->SetPreserveColors(1);
        else if (SameName(value, "N"))
            info->SetPreserveColors(0);
    }
    return 0;
}

// All three codes are turned into words before the root is created, so an info with a code that
// has no word leaves the document untouched.
template <class Info> int16_t WriteCommon(Info* info, NXML& document, const char* root, bool spaceFirst)
{
    const char* intent = ValueWord(kIntents, info->GetRenderingIntent());
    const char* space = ValueWord(kSpaces, info->GetColorSpace());
    const char* black = ThreeStateWord(info->GetBlackPointCompensation());
    if (!intent || !space || !black)
        return kBadElement;
    if (document.Create(root) < 0)
        return kBadElement;
    char name[64] = {};
    info->GetProfileName(name, sizeof name);
    if (name[0]) {
        SetAttribute(document, "ProfileName", ToFile(name));
        // The alias is already UTF-8 and goes in as it is, while the name is Mac Roman and needs
        // ToFile. A name the profile list does not know gets no Alias.
        const std::string alias = UXcmColoration::ProfileAlias(name);
        if (!alias.empty())
            SetAttribute(document, "Alias", alias);
    }
    // The two attributes are written in the order in which ReadCommon applies them for the same
    // flag.
    SetAttribute(document, spaceFirst ? "Space" : "Intent", spaceFirst ? space : intent);
    SetAttribute(document, spaceFirst ? "Intent" : "Space", spaceFirst ? intent : space);
    SetAttribute(document, "BlackPoint", black);
    SetAttribute(document, "PreserveColors", info->GetPreserveColors() ? "Y" : "N");
    return 0;
}

} // namespace

// Values are set as they are read, so a failure part way leaves the info partly changed.
int16_t UXcmColoration::LoadProfileInfo(CProfileInfo* info, NXML& document, const std::string& folder,
                                        TProfileResolverProc resolver, void* data)
{
    try {
        if (!SameName(document.GetMainKey(), "ProfileInfo"))
            return kBadElement;
        return ReadCommon(info, document, false, TResolution{folder, resolver, data});
    } catch (...) {
        return kBadElement;
    }
}

int16_t UXcmColoration::SaveProfileInfo(CProfileInfo* info, NXML& document)
{
    try {
        return WriteCommon(info, document, "ProfileInfo", false);
    } catch (...) {
        return kBadElement;
    }
}

// The shared attributes come first, and a failure there ends the load before any proofing-only
// setting is touched.
int16_t UXcmColoration::LoadProofingInfo(CProofingInfo* info, NXML& document, const std::string& folder,
                                         TProfileResolverProc resolver, void* data)
{
    try {
        if (!SameName(document.GetMainKey(), "ProofingInfo"))
            return kBadElement;
        if (const int16_t result = ReadCommon(info, document, true, TResolution{folder, resolver, data}); result != 0)
            return result;
        std::string value;
        if (Attribute(document, "WhitePaper", value))
            info->SetWhitePaper(ThreeState(value));
        if (Attribute(document, "BlackInk", value))
            info->SetBlackInk(ThreeState(value));
        if (Attribute(document, "ShowGammut", value)) {
            if (SameName(value, "Y"))
                info->SetShowGammut(1);
            else if (SameName(value, "N"))
                info->SetShowGammut(0);
        }
        // The gamut colour is handled as three components, so RGB is the one space accepted. A
        // missing attribute passes.
        if (Attribute(document, "GammutSpace", value) && !SameName(value, "RGB"))
            return kBadElement;
        if (Attribute(document, "GammutColor", value)) {
            uint8_t colour[3] = {};
            NString(value).FilterColorValue(colour, 3);
            info->SetColorGammut(colour);
        }
        if (Attribute(document, "Active", value)) {
            if (SameName(value, "Y"))
                info->Show(1);
            else if (SameName(value, "N"))
                info->Show(0);
        }
        return 0;
    } catch (...) {
        return kBadElement;
    }
}

// The two three-state words are checked before WriteCommon creates the root, so a value without a
// word fails with the document unchanged.
int16_t UXcmColoration::SaveProofingInfo(CProofingInfo* info, NXML& document)
{
    try {
        const char* white = ThreeStateWord(info->GetWhitePaper());
        const char* ink = ThreeStateWord(info->GetBlackInk());
        if (!white || !ink)
            return kBadElement;
        if (const int16_t result = WriteCommon(info, document, "ProofingInfo", true); result != 0)
            return result;
        SetAttribute(document, "WhitePaper", white);
        SetAttribute(document, "BlackInk", ink);
        SetAttribute(document, "ShowGammut", info->GetShowGammut() ? "Y" : "N");
        SetAttribute(document, "GammutSpace", "RGB");
        uint8_t colour[3] = {};
        info->GetColorGammut(colour);
        NString text;
        text.InitWithFilterColor(colour, 3);
        SetAttribute(document, "GammutColor", text.Data());
        SetAttribute(document, "Active", info->GetShow() ? "Y" : "N");
        return 0;
    } catch (...) {
        return kBadElement;
    }
}

// A missing or zero Num means no levels of its own: the record takes the ids of the given inks,
// all levels stay 0 and enable stays 0. Otherwise the Head children are read and, if inks are
// given, rearranged to follow them. The enable flag becomes 1 only at the very end, so each
// failure leaves it 0.
int16_t UXcmColoration::LoadInkLevels(qelTypes::TRipInkLevels* levels, uint8_t* enable,
                                      const qelTypes::TRipInkColors* inks, NXML& document)
{
    using qelTypes::TRipInkLevels;
    try {
        *enable = 0;
        // An unused slot has id 0xFF and level 0.
        const auto reset = [](TRipInkLevels& record) {
            record.count = 0;
            std::memset(record.ids, 0xFF, sizeof record.ids);
            std::memset(record.levels, 0, sizeof record.levels);
        };
        reset(*levels);
        if (!SameName(document.GetMainKey(), "InkLevels"))
            return kBadElement;
        std::string value;
        const int16_t count = Attribute(document, "Num", value) ? static_cast<int16_t>(IntOf(value)) : 0;
        // Null inks or a negative count give 0, and a larger count is cut to the slots the record
        // has.
        const int inkCount = inks ? (inks->count < 0                           ? 0
                                     : inks->count > TRipInkLevels::kMaxLevels ? TRipInkLevels::kMaxLevels
                                                                               : inks->count)
                                  : 0;
        if (count == 0) {
            if (inks) {
                levels->count = static_cast<int16_t>(inkCount);
                std::memcpy(levels->ids, inks->ids, sizeof levels->ids);
            }
            return 0;
        }
        levels->count = count;
        TChildren heads(document);
        int n = 0;
        // Children with other names use up no slot. A Head without ID keeps 0xFF, one without
        // Level keeps 0, and Heads beyond the last slot are ignored.
        for (size_t i = 0; i < heads.size() && n < TRipInkLevels::kMaxLevels; ++i) {
            NXML* head = heads.at(i);
            if (!head || !SameName(head->GetMainKey(), "Head"))
                continue;
            if (Attribute(*head, "ID", value))
                levels->ids[n] = static_cast<uint8_t>(IntOf(value));
            if (Attribute(*head, "Level", value))
                levels->levels[n] = static_cast<uint8_t>(IntOf(value));
            ++n;
        }
        // Levels are matched by id, not by position. With ids 3, 1 and levels 80, 40 in the file
        // and inks 1, 2, 3, the result is ids 1, 2, 3 with levels 40, 0, 80 and count 3. If an id
        // occurs twice in the file, the first one wins.
        if (inks) {
            // The copy is needed because the reset wipes the record that is also the source.
            const TRipInkLevels read = *levels;
            reset(*levels);
            const int readCount = read.count < 0 ? 0 : read.count > 32 ? 32 : read.count;
            for (int c = 0; c < inkCount; ++c) {
                for (int j = 0; j < readCount; ++j)
                    if (read.ids[j] == inks->ids[c]) {
                        levels->levels[c] = read.levels[j];
                        break;
                    }
                levels->ids[c] = inks->ids[c];
            }
            levels->count = static_cast<int16_t>(inkCount);
        }
        *enable = 1;
        return 0;
    } catch (...) {
        return kBadElement;
    }
}

// A count of 0 writes Num 0 and no Head, which LoadInkLevels reads back as not enabled.
int16_t UXcmColoration::SaveInkLevels(const qelTypes::TRipInkLevels* levels, NXML& document)
{
    try {
        if (document.Create("InkLevels") < 0)
            return kBadElement;
        SetAttribute(document, "Num", IntText(levels->count));
        for (int i = 0; i < levels->count && i < qelTypes::TRipInkLevels::kMaxLevels; ++i) {
            NXML head;
            head.Create("Head");
            SetAttribute(head, "ID", IntText(levels->ids[i]));
            SetAttribute(head, "Level", IntText(levels->levels[i]));
            // The parent stores a copy, so the Head must be complete by now and may go out of
            // scope afterwards.
            AppendChild(document, head);
        }
        return 0;
    } catch (...) {
        return kBadElement;
    }
}
