// The walks that verify the profiles and ink sets of colorations.
#include "ColorationsVerify.h"

#include "CPSCMMConvertColor.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "NColor.h"
#include "NColorationItem.h"
#include "NDateTimeFormatter.h"
#include "NInkSchemeFolder.h"
#include "NInkSetting.h"
#include "NProfile.h"
#include "NProofing.h"
#include "ResourcesHelperCaller.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSuites.h>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr int kIDataTag = 19;
constexpr int16_t kRGB = 0;
constexpr int16_t kCMYK = 2;
constexpr int16_t kLab = 3;

// Holds the one installed opener. As a local static it is built on first use, so another library
// may install its own at start-up whatever the order of initialization; until then it is empty.
TAssignProfileOpener& opener()
{
    static TAssignProfileOpener installed;
    return installed;
}

// Names are compared in this form, without the byte order mark, so that a marked and an unmarked
// copy of the same name count as equal.
std::string plain(const NString& text)
{
    return NString::RemoveBOMEncoding(text.Data(kUTF8));
}

// Reads string `id` of the plug-in. The mark is removed before one is put in front, so a resource
// text that already carries it does not end up with two; without a plug-in the result is the mark
// alone.
std::string message(SPPluginRef plugin, int16_t id)
{
    char buffer[256] = {};
    if (plugin)
        qelADMBasicSuite4::GetIndexString(plugin, id, 1, buffer, sizeof buffer);
    return "\xEF\xBB\xBF" + NString::RemoveBOMEncoding(buffer);
}

TAssignProfileAnswer ask(int32_t resource, SPPluginRef plugin, NColoration* coloration, int16_t text,
                         const TAssignProfilePreview& preview, wxDialog* parent)
{
    // The default answer has mode -1 and applyToAll false, which the walks below take as nothing
    // to repeat.
    if (!opener())
        return {};
    return opener()(resource, plugin, coloration, message(plugin, text), preview, parent);
}

// The name the profile is stored with, not the one its handle would give:
// a coloration without a name of its own takes the working profile of its
// space, which is what the walks look for.
std::string profileName(const NProfile& profile)
{
    // "Name" is read only when the profile has no "ProfileName" attribute at all; one that is
    // present but empty is kept and makes the name empty.
    NString name;
    if (!profile.AttributeForKey("ProfileName", name))
        profile.AttributeForKey("Name", name);
    return plain(name);
}

int16_t hostSpace(NProfile& profile)
{
    return int16_t(NColor::SpaceNative2PS(profile.Space()));
}

// Takes a plain name and puts the mark back for the lookup. The description found is discarded,
// since only the yes or no matters here.
bool installed(const std::string& name)
{
    TProfileDesc found;
    return CStProfileList::GetProfileItemByName("\xEF\xBB\xBF" + name, found, true, uint64_t(-1));
}

std::string inkSetName(NColoration& coloration)
{
    NString name;
    coloration.InkSettingAddr()->AttributeForKey("Name", name);
    return plain(name);
}

bool inkSetMissing(NInkSchemeFolder& folder, const std::string& name)
{
    return folder.GetAsName(name, true) == nullptr;
}

// Keeps in the coloration's information, under the prefix ("Old" or "New"),
// the name of its ink set when that is on, else of its profile; true for
// the profile.
bool keepProfileName(NColoration& coloration, const std::string& prefix)
{
    NIData* information = coloration.InformationAddr();
    NString name;
    // An enabled ink set takes precedence, and the profile name is then not recorded. The result
    // tells the caller whether a profile method belongs to the record.
    if (coloration.InkSettingAddr()->IsEnable()) {
        coloration.InkSettingAddr()->AttributeForKey("Name", name);
        information->SetValueForKey(prefix + "InksetName", name, kIDataTag);
        return false;
    }
    coloration.ProfileAddr()->AttributeForKey("ProfileName", name);
    information->SetValueForKey(prefix + "ProfileName", name, kIDataTag);
    return true;
}

} // namespace

// The former opener is moved out before the new one goes in, so a caller can put it back later by
// passing the result to this function again.
TAssignProfileOpener SetAssignProfileOpener(TAssignProfileOpener replacement)
{
    TAssignProfileOpener previous = std::move(opener());
    opener() = std::move(replacement);
    return previous;
}

// Has to run before the coloration is changed, because it reads the name that is current at the
// time of the call.
void UpdateIDataOldColorationProfile(NColoration* coloration)
{
    if (coloration)
        keepProfileName(*coloration, "Old");
}

// Counterpart of the function above, to be called after the change. The method is written only
// when a profile was recorded, the date in both cases; a mode such as -1 gives an empty method.
void UpdateIDataNewColorationProfile(NColoration* coloration, int32_t mode)
{
    if (!coloration)
        return;
    NIData* information = coloration->InformationAddr();
    if (keepProfileName(*coloration, "New")) {
        const char* method = mode == 0 ? "Assign" : mode == 1 ? "Convert" : "";
        information->SetValueForKey("NewProfileMethod", NString(method, kUTF8), kIDataTag);
    }
    const std::string date =
        NDateTimeFormatter::Format(NDateTimeFormatter::RFC1123_FORMAT, NDateTimeFormatter::kUTC);
    information->SetValueForKey("ProfileChangeDate", NString(date, kUTF8), kIDataTag);
}

// Handles the colorations that carry no profile name and so depend on a working profile. It first
// compares the collection's RGB and CMYK working profiles with the expected names, then asks about
// nameless colorations whose space did not pass. An answer with applyToAll settles its space for
// the rest of the walk.
void VerifyColorationsWorkingProfiles(SPPluginRef plugin, NColorations* colorations, const char* rgbName,
                                      const char* cmykName, TDocumentInfo* documentInfo,
                                      qelTypes::TChannelMap* channelMap, TLayerSrcDesc* layerSource,
                                      qelTypes::TVRapportInfo* rapport, qelTypes::TRepeatInfo* repeat,
                                      void* colorInfo, bool allowSRGB, wxDialog* parent)
{
    if (!colorations)
        return;
    const TAssignProfilePreview preview{documentInfo, channelMap, layerSource, rapport,
                                        repeat,       colorInfo,  allowSRGB,   nullptr};
    // The expected name of a space and whether the collection's working
    // profile of that space is it; a collection without one passes.
    auto test = [&](unsigned space, const char* expected, std::string& name) {
        const std::string wanted = NString::RemoveBOMEncoding(expected ? expected : "");
        NProfile working(colorations->Engine(), nullptr);
        if (!colorations->WorkingProfileBySpace(working, space)) {
            name = wanted;
            return true;
        }
        NString own;
        working.AttributeForKey("ProfileName", own);
        // A working profile without a name counts as the expected one, so it passes. If it is
        // named "A" while "B" is expected, `name` becomes "A" and the test fails.
        name = plain(own).empty() ? wanted : plain(own);
        return name == wanted;
    };
    std::string rgb, cmyk;
    bool rgbPassed = test(NColor::kSpaceRGB, rgbName, rgb);
    bool cmykPassed = test(NColor::kSpaceCMYK, cmykName, cmyk);
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    // Built from the names test() settled on: the collection's own working profile where it has a
    // named one, otherwise the expected name.
    NProfile rgbProfile(NString(rgb, kUTF8), engine, nullptr);
    NProfile cmykProfile(NString(cmyk, kUTF8), engine, nullptr);

    int position = 0;
    // Next moves `position` forward, which lets the repeat loop below start from a copy of it and
    // reach just the colorations after this one.
    while (NColoration* coloration = colorations->Next(&position, -1)) {
        if (!profileName(*coloration->ProfileAddr()).empty())
            continue;
        const int16_t space = hostSpace(*coloration->ProfileAddr());
        // RGB and CMYK ask only while their flag is false and Lab does not ask; a coloration in
        // some other space asks regardless of the flags.
        const bool open = (space == kRGB && !rgbPassed) || (space == kCMYK && !cmykPassed) ||
                          (space != kRGB && space != kCMYK && space != kLab);
        if (!open)
            continue;
        const TAssignProfileAnswer answer =
            ask(kAssignColorationProfileDialog, plugin, coloration, 16925, preview, parent);
        if (!answer.applyToAll)
            continue;
        // Raising the flag keeps later colorations of this space from opening the dialog again.
        // Spaces other than RGB and CMYK have neither flag nor target profile, so their answer is
        // not repeated.
        if (space == kRGB)
            rgbPassed = true;
        else if (space == kCMYK)
            cmykPassed = true;
        else
            continue;
        NProfile& target = space == kRGB ? rgbProfile : cmykProfile;
        int next = position;
        while (NColoration* other = colorations->Next(&next, -1)) {
            // The repeat takes the same kind as the outer loop does: same space and still no
            // profile name. Colorations with a profile of their own stay untouched.
            if (hostSpace(*other->ProfileAddr()) != space || !profileName(*other->ProfileAddr()).empty())
                continue;
            if (answer.mode == 1) {
                // The old name must be recorded before the change and the new one after it, or
                // both entries would hold the same profile.
                UpdateIDataOldColorationProfile(other);
                other->UseEnmbededSRGB();
                UpdateIDataNewColorationProfile(other, answer.mode);
            } else if (answer.mode == 0) {
                UpdateIDataOldColorationProfile(other);
                other->ConvertColoration(&target, true, engine, nullptr, false);
                UpdateIDataNewColorationProfile(other, answer.mode);
            }
        }
    }
}

// Handles colorations that name a profile the list does not know. With applyToAll the remedy goes
// to the later colorations with the same missing name; without it, each of those opens a dialog
// when its turn comes.
void VerifyColorationsProfiles(SPPluginRef plugin, NColorations* colorations, TDocumentInfo* documentInfo,
                               qelTypes::TChannelMap* channelMap, TLayerSrcDesc* layerSource,
                               qelTypes::TVRapportInfo* rapport, qelTypes::TRepeatInfo* repeat,
                               void* colorInfo, bool allowSRGB, wxDialog* parent)
{
    if (!colorations)
        return;
    const TAssignProfilePreview preview{documentInfo, channelMap, layerSource, rapport,
                                        repeat,       colorInfo,  allowSRGB,   nullptr};
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    int position = 0;
    while (NColoration* coloration = colorations->Next(&position, -1)) {
        // Kept by value before the dialog opens. The dialog may give the coloration another
        // profile, and the old name is still needed to find the others that lack it.
        const std::string missing = profileName(*coloration->ProfileAddr());
        if (!missing.empty() && !installed(missing)) {
            const TAssignProfileAnswer answer =
                ask(kAssignColorationProfileDialog, plugin, coloration, 16926, preview, parent);
            if (answer.applyToAll) {
                // Read again after the dialog, so this is the name the coloration has now and not
                // `missing`.
                NProfile chosen(NString(profileName(*coloration->ProfileAddr()), kUTF8), engine, nullptr);
                int next = position;
                while (NColoration* other = colorations->Next(&next, -1)) {
                    if (profileName(*other->ProfileAddr()) != missing)
                        continue;
                    UpdateIDataOldColorationProfile(other);
                    if (answer.mode == 0)
                        other->AssignProfile(&chosen, engine, nullptr);
                    else if (answer.mode == 1)
                        other->UseEnmbededSRGB();
                    UpdateIDataNewColorationProfile(other, answer.mode);
                }
            }
        }
        // A proofing profile that is not here is dropped without a word:
        // proofing is a view, not the coloration's colours.
        NProofing* proofing = coloration->ProofingAddr();
        // Runs for every coloration of the walk, whether or not its own profile was found.
        const std::string proof = profileName(*proofing);
        if (!proof.empty() && !installed(proof))
            proofing->SetProfile(NString(kUTF8), NPath(NString(kUTF8)));
    }
}

// Same pattern as VerifyColorationsProfiles, with the ink scheme folder in place of the profile
// list. Without a folder there is nothing to look names up in, so the walk does not start.
void VerifyColorationsInkset(SPPluginRef plugin, NColorations* colorations, TDocumentInfo* documentInfo,
                             qelTypes::TChannelMap* channelMap, TLayerSrcDesc* layerSource,
                             qelTypes::TVRapportInfo* rapport, qelTypes::TRepeatInfo* repeat, void* colorInfo,
                             bool allowSRGB, wxDialog* parent)
{
    NInkSchemeFolder* folder = CStRipSettings::Settings();
    if (!colorations || !folder)
        return;
    const TAssignProfilePreview preview{documentInfo, channelMap, layerSource, rapport,
                                        repeat,       colorInfo,  allowSRGB,   nullptr};
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    int position = 0;
    while (NColoration* coloration = colorations->Next(&position, -1)) {
        // A coloration whose ink set is switched off is passed over here and again in the repeat
        // loop, even if the name it stores is missing.
        if (!coloration->InkSettingAddr()->IsEnable())
            continue;
        // Taken before the dialog can replace the ink set; the repeat loop matches the later
        // colorations against this old name.
        const std::string missing = inkSetName(*coloration);
        if (!inkSetMissing(*folder, missing))
            continue;
        const TAssignProfileAnswer answer =
            ask(kAssignColorationProfileDialog, plugin, coloration, 16927, preview, parent);
        if (!answer.applyToAll)
            continue;
        // The name is looked up afresh after the dialog. If the folder still has no scheme for it,
        // nothing is repeated.
        NInkScheme* chosen = folder->GetAsName(inkSetName(*coloration), true);
        if (!chosen)
            continue;
        int next = position;
        while (NColoration* other = colorations->Next(&next, -1)) {
            if (!other->InkSettingAddr()->IsEnable() || inkSetName(*other) != missing)
                continue;
            UpdateIDataOldColorationProfile(other);
            if (answer.mode == 0)
                other->ConvertColoration(chosen, true, engine);
            else if (answer.mode == 1)
                other->UseEnmbededSRGB();
            UpdateIDataNewColorationProfile(other, answer.mode);
        }
    }
}

// Checks the profiles of the single items inside a coloration. The answer is not used, so nothing
// is repeated: a coloration with three items whose profiles are missing opens three dialogs.
void VerifyColorationsChannelsProfiles(SPPluginRef plugin, NColorations* colorations,
                                       TDocumentInfo* documentInfo, qelTypes::TChannelMap* channelMap,
                                       std::vector<TChannelInfo>* channels, TLayerSrcDesc* layerSource,
                                       qelTypes::TVRapportInfo* rapport, qelTypes::TRepeatInfo* repeat,
                                       void* colorInfo, wxDialog* parent)
{
    if (!colorations)
        return;
    // The sRGB remedy is off here, and this is the one walk that hands the document's channels to
    // the dialog.
    const TAssignProfilePreview preview{documentInfo, channelMap, layerSource, rapport,
                                        repeat,       colorInfo,  false,       channels};
    int position = 0;
    while (NColoration* coloration = colorations->Next(&position, -1)) {
        for (auto it = coloration->Begin(); it != coloration->End(); ++it) {
            // Elements of another type than NColorationItem are skipped.
            auto* item = dynamic_cast<NColorationItem*>(*it);
            if (!item)
                continue;
            NProfile profile = item->Profile();
            profile.SetParent(item);
            const std::string name = profileName(profile);
            if (!name.empty() && !installed(name))
                ask(kAssignChannelProfileDialog, plugin, coloration, 16928, preview, parent);
        }
    }
}

bool VerifyDocumentProfile(ResourcesHelperCaller*, NString name)
{
    Handle handle = nullptr;
    if (ResourcesHelperCaller::CallRdWrICC(0x52644943 /* 'RdIC' */, &handle, true) != 0 || !handle)
        return false;
    const int32 size = sPSHandle->GetSize(handle);
    // The bytes are reached through the locked handle, so the profile is opened before Unlock and
    // Dispose. The description is a local object, and the comparison is finished before the handle
    // goes.
    Ptr bytes = sPSHandle->Lock(handle, false);
    TProfileDesc description;
    const bool opened =
        bytes && size > 0 && CStProfileList::OpenProfileFromMem(bytes, uint32_t(size), &description, nullptr);
    // Both names lose their mark first, so that a difference in encoding marks does not count as a
    // difference in name.
    const bool same = opened && NString(plain(description.name), kUTF8).CompareNoCase(plain(name)) == 0;
    sPSHandle->Unlock(handle);
    sPSHandle->Dispose(handle);
    return same;
}
