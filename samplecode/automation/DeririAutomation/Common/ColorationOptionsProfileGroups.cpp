// The profile group (items 33, 34, 35, 56, 57, 58) and the proofing group
// (items 44, 45, 49 to 52) of the coloration options dialog.
#include "ColorationOptionsDialog.h"

#include "CPSCMMConvertColor.h"
#include "CProfileInfo.h"
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "ColorLibraryProfileDialogs.h"
#include "NColor.h"
#include "NColoration.h"
#include "NFile.h"
#include "NInkSchemeFolder.h"
#include "NInkSetting.h"
#include "NPath.h"
#include "NProfile.h"
#include "NProofing.h"
#include "ProofingSettingsDialog.h"
#include "UNColoration.h"
#include "UStdAlerts.h"
#include "qelADMBasic.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr int kUserDomain = -32763;

// A missing attribute reads as an empty string, the same as one stored empty; callers take both to
// mean that no name is set.
std::string textOf(const NColorBaseXML* element, const char* key)
{
    NString value;
    return element->AttributeForKey(key, value) ? value.Data(kUTF8) : std::string();
}

bool flagOf(const NColorBaseXML* element, const char* key)
{
    bool value = false;
    return element->AttributeForKey(key, &value) && value;
}

// Gives the host's code for the space, which the code below compares with: 0 is RGB and 2 is CMYK.
int16_t hostSpace(const NProfile* profile)
{
    return int16_t(NColor::SpaceNative2PS(profile->Space()));
}

} // namespace

// An enabled ink set takes the place of the profile in both the label and the name. A space with
// no string of its own leaves the label empty.
void ColorationOptionsDialog::UpdateProfileGroup()
{
    NProfile* profile = _coloration->ProfileAddr();
    NInkSetting* ink = _coloration->InkSettingAddr();
    const int16_t space = hostSpace(profile);
    std::string label, name;
    if (ink->IsEnable()) {
        label = space == 0 ? String(16235) : space == 2 ? String(16236) : std::string();
        name = textOf(ink, "Name");
        if (name.empty())
            name = space == 0 ? "Generic RGB Inkset" : space == 2 ? "Generic CMYK Inkset" : "";
    } else {
        label = space == 0 ? String(16100) : space == 2 ? String(16101) : space == 3 ? String(16102) : "";
        name = textOf(profile, "ProfileName");
        if (name.empty()) {
            NString working;
            if (space == 0 || space == 2 || space == 3)
                CStPrefColorSettings::GetWorkingProfileBySpace(space, working);
            std::string title = String(16205);
            // These bytes are the UTF-8 byte order mark, which isn't part of the title and is cut
            // before the name is joined.
            if (title.rfind("\xEF\xBB\xBF", 0) == 0)
                title.erase(0, 3);
            name = title + " (" + working.Data(kUTF8) + ")";
        }
    }
    if (label.rfind("\xEF\xBB\xBF", 0) == 0)
        label.erase(0, 3);
    setText(33, label);
    if (wxControl* item = Item(34))
        colorationsdialog::SetTextRightCrop(Items(), item, name);
}

// Item 58 is shown when the coloration has an embedded profile whose file name, taken from its
// default alias, isn't installed yet. Without an embedded profile the alias isn't looked up and
// the item is hidden.
void ColorationOptionsDialog::UpdateProfileDownload()
{
    bool show = false;
    if (UNColoration::HaveEmbeddedProfile(_coloration)) {
        NPath alias;
        _coloration->ProfileAddr()->ProfileDefaultAlias(alias);
        show = !_coloration->ProfileAddr()->IsInstalled(NPath(alias.GetFileName()), kUserDomain);
    }
    Items().Show(Item(58), show);
}

// Asks before going on when a file is already at the path; an answer other than 1 leaves before
// Install. A nonzero code from either profile call is shown with string 16948 and ends the method,
// so item 58 is hidden only after a successful install.
void ColorationOptionsDialog::installProfile()
{
    NProfile* profile = _coloration->ProfileAddr();
    NPath path;
    profile->ProfileDefaultAlias(path);
    const NPath name(path.GetFileName());
    if (const int32_t code = NProfile::InstallProfileFullPath(name, path, kUserDomain); code != 0) {
        AlertErrorStrResCode(Plugin(), 16948, code, GetDialogRef());
        return;
    }
    if (NFile(path).Exists() && qelADMBasicSuite4().QuestionAlert(String(16253).c_str(), GetDialogRef()) != 1)
        return;
    if (const int32_t code = profile->Install(name, kUserDomain); code != 0) {
        AlertErrorStrResCode(Plugin(), 16948, code, GetDialogRef());
        return;
    }
    Items().Show(Item(58), false);
}

// Works out the source profile, the proof profile and the intent in force, filling gaps in the
// stored settings from the colour preferences. It writes through all four pointers, so none may be
// null. The panel, the settings dialog and TestProofingSameAsColorway start from its results.
int ColorationOptionsDialog::proofingIntent(NString* sourceName, int16_t* sourceSpace, NString* proofName,
                                            int16_t* proofSpace)
{
    NProfile* profile = _coloration->ProfileAddr();
    NProofing* proofing = _coloration->ProofingAddr();
    *sourceSpace = hostSpace(profile);
    CStPrefColorSettings::ResolveProfileNames(NString(textOf(profile, "ProfileName"), kUTF8), *sourceSpace,
                                              *sourceName);
    const std::string proof = textOf(proofing, "ProfileName");
    if (!proof.empty()) {
        *proofName = NString(proof, kUTF8);
        TProfileDesc described;
        *proofSpace = CStProfileList::GetProfileItemByName(proof, described, true, uint64_t(-1))
                          ? described.colorSpace
                          : *sourceSpace;
    } else {
        // With no proof profile stored, an empty name is resolved for the source's space, so
        // source and proof share one space.
        CStPrefColorSettings::ResolveProfileNames(NString(), *sourceSpace, *proofName);
        *proofSpace = *sourceSpace;
    }
    // A negative stored intent means none is set, and the preferences then choose one for the two
    // profiles. A stored 3 is returned as 3; a stored -1 gives the preferences' choice.
    const int intent = proofing->Intent();
    return intent >= 0 ? intent
                       : CStPrefColorSettings::GetRenderingIntentForConversion(*sourceName, *sourceSpace,
                                                                               *proofName, *proofSpace);
}

// Refreshes the items without changing the settings. The profile item shows the stored name, or
// string 16205 if there is none, and not the name that proofingIntent resolved; the intent shown
// is the resolved one.
void ColorationOptionsDialog::UpdateProofingGroup()
{
    NProofing* proofing = _coloration->ProofingAddr();
    NString sourceName, proofName;
    int16_t sourceSpace = 0, proofSpace = 0;
    const int intent = proofingIntent(&sourceName, &sourceSpace, &proofName, &proofSpace);
    const std::string proof = textOf(proofing, "ProfileName");
    const auto plain = [&](int id) {
        std::string text = String(id);
        return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
    };
    setText(49, proof.empty() ? plain(16205) : proof);
    // The strings for intents 0 to 3 are consecutive, so 2 shows string 17057; a value outside
    // that range adds no intent text.
    std::string intentText = intent >= 0 && intent <= 3 ? plain(17055 + intent) : std::string();
    if (proofing->BPC() == 1)
        intentText += plain(17202) + plain(17201);
    setText(50, intentText);
    const bool black = proofing->BlackInk() == 1, white = proofing->WhitePaper() == 1;
    setText(51, black && white ? plain(17199) + plain(17202) + plain(17200)
                : black        ? plain(17199)
                : white        ? plain(17200)
                               : plain(17203));
    Items().SetBooleanValue(Item(45), flagOf(proofing, "SameAsColorway"));
}

// Overwrites the proofing settings with ones derived from the coloration's own profile. It neither
// redraws the items nor touches the SameAsColorway flag, so callers follow it with
// UpdateProofingGroup.
void ColorationOptionsDialog::SetProofingSameAsColorway()
{
    NProfile* profile = _coloration->ProfileAddr();
    NProofing* proofing = _coloration->ProofingAddr();
    const NString name(textOf(profile, "ProfileName"), kUTF8);
    proofing->SetProfile(name, NPath());
    const int16_t space = hostSpace(profile);
    NString resolved;
    CStPrefColorSettings::ResolveProfileNames(name, space, resolved);
    const int intent =
        CStPrefColorSettings::GetRenderingIntentForConversion(resolved, space, resolved, space);
    proofing->SetIntent(intent);
    // Black point compensation goes on with intent 2, which is relative, and off with the others.
    // TestProofingSameAsColorway tests the same rule, so change both together.
    proofing->SetBPC(intent == 2 ? 1 : 0);
    proofing->SetWhitePaper(1);
    proofing->SetBlackInk(1);
    proofing->SetAttributeForKey("ShowGammut", "N");
}

// Compares the stored profile names, not the resolved ones, and ignores case, so two empty names
// match. The values expected for paper and ink are those SetProofingSameAsColorway writes.
bool ColorationOptionsDialog::TestProofingSameAsColorway()
{
    NProfile* profile = _coloration->ProfileAddr();
    NProofing* proofing = _coloration->ProofingAddr();
    NString sourceName, proofName;
    int16_t sourceSpace = 0, proofSpace = 0;
    const int intent = proofingIntent(&sourceName, &sourceSpace, &proofName, &proofSpace);
    return NString(textOf(proofing, "ProfileName"), kUTF8)
                   .CompareNoCase(NString(textOf(profile, "ProfileName"), kUTF8)) == 0 &&
           proofing->Intent() == intent && (proofing->BPC() == 1) == (intent == 2) &&
           proofing->WhitePaper() == 1 && proofing->BlackInk() == 1;
}

// A box that already agrees with the stored flag causes no work. Otherwise the flag is written
// after the conversion, on the profile fetched anew from the coloration.
void ColorationOptionsDialog::preserveColorsChanged()
{
    NProfile* profile = _coloration->ProfileAddr();
    const bool on = Items().GetBooleanValue(Item(35)) != 0;
    if (on == flagOf(profile, "PreserveColors"))
        return;
    RestoreColorationItems();
    if (on) {
        // ConvertColoration gets a copy, because the original belongs to the coloration being
        // converted and would be target and subject at once. As in profilePreview, the true asks
        // for an assign and the 0 is the engine.
        NProfile own(*_coloration->ProfileAddr());
        _coloration->ConvertColoration(&own, true, 0, nullptr, false);
    }
    _coloration->ProfileAddr()->SetAttributeForKey("PreserveColors", on ? "Y" : "N");
    changed();
}

void ColorationOptionsDialog::proofingActiveChanged()
{
    const bool on = Items().GetBooleanValue(Item(44)) != 0;
    _coloration->ProofingAddr()->SetAttributeForKey("Active", on ? "Y" : "N");
    changed();
    announce(on ? kMsgProofingOn : kMsgProofingOff);
}

void ColorationOptionsDialog::sameAsColorwayChanged()
{
    const bool on = Items().GetBooleanValue(Item(45)) != 0;
    _coloration->ProofingAddr()->SetAttributeForKey("SameAsColorway", on ? "Y" : "N");
    // Turning the box off stores the flag and keeps the proofing values last copied, so the user
    // goes on from those.
    if (!on)
        return;
    SetProofingSameAsColorway();
    UpdateProofingGroup();
    changed();
}

// Common end of a profile change. The proofing settings are derived before UpdateProofingGroup
// reads them, and changed comes last, when the items have caught up with the coloration.
void ColorationOptionsDialog::profileTail()
{
    UpdateProfileGroup();
    UpdateProfileDownload();
    if (Items().GetBooleanValue(Item(45))) {
        SetProofingSameAsColorway();
        UpdateProofingGroup();
    }
    changed();
}

void ColorationOptionsDialog::profileDialog(bool convert)
{
    NProfile* profile = _coloration->ProfileAddr();
    NInkSetting* ink = _coloration->InkSettingAddr();
    const bool inkSet = ink->IsEnable();
    // The 0x4000 bit marks an ink set on top of the space code, so a CMYK ink set goes out as
    // 0x4002; profilePreview takes the bit off again.
    const int16_t code = int16_t(hostSpace(profile) | (inkSet ? 0x4000 : 0));
    NString name(textOf(inkSet ? static_cast<NColorBaseXML*>(ink) : profile, inkSet ? "Name" : "ProfileName"),
                 kUTF8);
    // profilePreview writes straight into the coloration, so this copy, taken before the dialog
    // runs, is the way back on cancel.
    const NColoration before(*_coloration);
    long result = 0;
    if (convert) {
        NString target = name;
        ColorLibraryConvertToProfileDialog dialog(Suite(), Items(), code, name, code, target,
                                                  int16_t(profile->Intent()), uint8_t(profile->BPC()));
        dialog.AddListener(this);
        dialog._messageID = kMsgConvertPreview;
        result = dialog.Run(Plugin(), ColorLibraryConvertToProfileDialog::kResourceID);
    } else {
        ColorLibraryAssingProfileDialog dialog(Suite(), Items(), code, name, true);
        dialog.AddListener(this);
        dialog._messageID = kMsgAssignPreview;
        result = dialog.Run(Plugin(), ColorLibraryAssingProfileDialog::kResourceID);
    }
    // Result 1 keeps what the last preview left in the coloration; another result copies the old
    // state back, and profileTail brings the items in line.
    if (result == 1)
        return;
    *_coloration = before;
    profileTail();
}

void ColorationOptionsDialog::profilePreview(int32_t message, void* data)
{
    auto* info = static_cast<CProfileInfo*>(data);
    if (!info)
        return;
    const bool assign = message == kMsgAssignPreview;
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    RestoreColorationItems();
    const int16_t code = info->GetColorSpace();
    NString name;
    info->GetProfileName(name);
    if (code & 0x4000) {
        NInkScheme* scheme = nullptr;
        if (NInkSchemeFolder* folder = CStRipSettings::Settings()) {
            // A name the folder doesn't have falls back to the generic scheme for the space:
            // 0x4002 without its bit is 2, which gives GenericCMYK. Without a folder, or with
            // another space, scheme stays null and nothing is converted.
            scheme = folder->GetAsName(name.Data(kUTF8), true);
            if (!scheme)
                scheme = (code & ~0x4000) == 0   ? CStRipSettings::GenericRGB()
                         : (code & ~0x4000) == 2 ? CStRipSettings::GenericCMYK()
                                                 : nullptr;
        }
        if (scheme)
            _coloration->ConvertColoration(scheme, assign, engine);
    } else {
        // The target starts as a copy of the present profile. An assign sets just the new name on
        // it; a convert also replaces the space, black point and intent.
        NProfile target(*_coloration->ProfileAddr(), _coloration);
        if (!assign) {
            target.SetSpace(NColor::SpacePS2Native(code));
        }
        target.SetProfile(name, NPath());
        if (!assign) {
            target.SetAttributeForKey("BlackPoint",
                                      NProfile::TriToString(info->GetBlackPointCompensation()).c_str());
            target.SetAttributeForKey("Intent", NProfile::IntentToString(info->GetRenderingIntent()).c_str());
        }
        _coloration->ConvertColoration(&target, assign, engine, nullptr, false);
        _coloration->InkSettingAddr()->SetAttributeForKey("Name", "");
    }
    profileTail();
}

// Fills the dialog with the settings in force and, after a result of 1, writes back what differs
// from them. Since the comparison uses the resolved name and intent, a default the user leaves
// alone stays unset in the proofing settings.
void ColorationOptionsDialog::proofingSettings()
{
    NProfile* profile = _coloration->ProfileAddr();
    NProofing* proofing = _coloration->ProofingAddr();
    NString sourceName, proofName;
    int16_t sourceSpace = 0, proofSpace = 0;
    const int intent = proofingIntent(&sourceName, &sourceSpace, &proofName, &proofSpace);
    ProofingSettingsDialog settings(Suite(), Items());
    settings._profileName = proofName;
    settings._preserveColors = flagOf(profile, "PreserveColors");
    settings._intent = ProofingSettingsDialog::IntentCode(intent);
    settings._blackPointCompensation = proofing->BPC() == 1;
    settings._paperColor = proofing->WhitePaper() == 1;
    settings._blackInk = proofing->BlackInk() == 1;
    settings._showGamut = proofing->ShowGammut();
    int gamutSpace = 0;
    proofing->GammutColor(settings._gamutColor, &gamutSpace);
    settings._gamutSpace = int16_t(gamutSpace);
    if (settings.Run(Plugin(), ProofingSettingsDialog::kResourceID, GetDialogRef()) != 1)
        return;

    bool changes = false;
    if (settings._profileName.CompareNoCase(proofName) != 0) {
        proofing->SetProfile(settings._profileName, NPath());
        changes = true;
    }
    const int chosen = settings._intent == ProofingSettingsDialog::kAbsolute     ? 3
                       : settings._intent == ProofingSettingsDialog::kRelative   ? 2
                       : settings._intent == ProofingSettingsDialog::kSaturation ? 1
                                                                                 : 0;
    if (chosen != intent) {
        proofing->SetIntent(chosen);
        changes = true;
    }
    // A stored value other than 1 counts as off, so -1 with the box unticked is left as it is,
    // while -1 with the box ticked becomes 1.
    const auto tri = [&](int now, uint8_t wanted, auto set) {
        if ((now == 1) != (wanted != 0)) {
            set(wanted ? 1 : 0);
            changes = true;
        }
    };
    tri(proofing->BlackInk(), settings._blackInk, [&](int v) { proofing->SetBlackInk(v); });
    tri(proofing->WhitePaper(), settings._paperColor, [&](int v) { proofing->SetWhitePaper(v); });
    tri(proofing->BPC(), settings._blackPointCompensation, [&](int v) { proofing->SetBPC(v); });
    if (proofing->ShowGammut() != (settings._showGamut != 0)) {
        proofing->SetShowGammut(settings._showGamut != 0);
        changes = true;
    }
    unsigned char before[4] = {};
    int beforeSpace = 0;
    proofing->GammutColor(before, &beforeSpace);
    if (std::memcmp(before, settings._gamutColor, 3) != 0) {
        proofing->SetGammutColor(settings._gamutColor, settings._gamutSpace);
        changes = true;
    }
    if (flagOf(profile, "PreserveColors") != (settings._preserveColors != 0)) {
        profile->SetAttributeForKey("PreserveColors", settings._preserveColors ? "Y" : "N");
        changes = true;
    }
    // Confirming the dialog switches proofing on even if nothing else changed. With the box
    // already on and no change made, the items aren't refreshed and changed isn't called.
    const bool wasActive = Items().GetBooleanValue(Item(44)) != 0;
    if (!wasActive)
        Items().SetBooleanValue(Item(44), true);
    if (!wasActive || changes) {
        proofing->SetAttributeForKey("Active", "Y");
        UpdateProofingGroup();
        changed();
    }
}
