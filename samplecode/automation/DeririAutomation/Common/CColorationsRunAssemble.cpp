// The run's second stage: every coloration the run shows, gathered from the
// document, the local folder, the remote folder or server and an
// autorestore file, fitted to the document and merged into the working
// collection, the user deciding about colorations of the same name.
#include "CColorationsRun.h"

#include "CPSCMMConvertColor.h"
#include "CStPrefFileXML.h"
#include "CStProperties.h"
#include "ColorationOptionsDialog.h"
#include "ColorationsGlobals.h"
#include "ColorationsJobFiles.h"
#include "ColorationsLog.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsServerActions.h"
#include "ColorationsSharedLibraries.h"
#include "ColorationsVerify.h"
#include "NColorationSettings.h"
#include "NColorationsLoadFromFolder.h"
#include "NFile.h"
#include "NPath.h"
#include "UNColoration.h"

// Gathers colorations into separate document, local and remote collections, then joins them into
// the working one. AssembleColorations makes the server requests first, because a failed one
// decides where the remote colorations come from. It then fills the collections, notes their union
// in mReference, lets an autorestore file take the document's place, and fits the collections to
// the document. Only then does _mergeColorations compare names and settle duplicates. Failed
// server requests are reported or ignored and mResult is set back to 0, since the merge loop runs
// only while it is 0.
NDictionary<NString> sInformationDictionary;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
// The answers of AskDuplicate. None is 0, so the merge can use 0 for "no answer remembered yet".
constexpr int kKeepBoth = 1;
constexpr int kReplace = 4;
constexpr int kKeepExisting = 7;

// Texts here may carry an encoding mark at the front. It is removed before joining, otherwise it
// would end up in the middle of a name or log line.
std::string plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

// A coloration without a readable "LockEdit" attribute counts as unlocked.
bool locked(const NColoration& coloration)
{
    bool value = false;
    return coloration.AttributeForKey("LockEdit", &value) && value;
}

// A path that is empty, or holds nothing but the encoding mark, counts as missing without the file
// system being asked.
bool folderExists(const std::string& folder)
{
    return !plain(folder).empty() && NFile(folder).Exists();
}

void addEmbeddedProfiles(NColorations* collection, bool install)
{
    // A non-zero code is only logged; the collection is still used.
    if (const int32_t code = UNColoration::AddEmbeddedProfiles(collection, install))
        AddLogMessage(NString("The profiles embedded in colorations were not all installed: " +
                              NString::StringWithInt(code)));
}

} // namespace

int CColorationsRun::AskDuplicate(NColoration*, NColoration*, bool& applyToAll)
{
    // Clearing the box means the base's answer is never remembered, so each duplicate comes back
    // here.
    applyToAll = false;
    return kKeepBoth;
}

void CColorationsRun::TellUnreadableFiles(int16_t message, const std::vector<std::string>& files)
{
    for (const std::string& file : files)
        AddLogMessage(NString("Coloration file not read (" + std::to_string(message) + "): " + plain(file)));
}

void CColorationsRun::AssembleColorations()
{
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    // Taken from mWorking before anything is fitted or merged, so these are still the document's
    // own profiles.
    mSavedRGBProfile = NProfile(engine, nullptr);
    mSavedCMYKProfile = NProfile(engine, nullptr);
    mWorking->WorkingProfileBySpace(mSavedRGBProfile, NColor::kSpaceRGB);
    mWorking->WorkingProfileBySpace(mSavedCMYKProfile, NColor::kSpaceCMYK);
    bool install = false;
    CStPrefFileXML::GetBool(kColorationsInfoInstallProfilesStr, &install);

    mAutomationProperties = std::make_unique<CPSAutomationProperties>(
        mDocumentTitle.c_str(), mDocumentInfo, &mLayers, &mChannels, mChannelMap, mRapport);
    // Only the plain pointer is passed on; mAutomationProperties keeps ownership.
    CStProperties::SetProperties(mAutomationProperties.get());
    CStProperties::SetIDataUserDoc(mIDataDocument);
    CStProperties::SetIDataUserSys(mIDataSystem);

    // This request also tests the connection. On failure sHTTPConnection is switched off, so the
    // library refresh below is skipped and the remote colorations are looked for as a folder.
    if (sHTTPConnection) {
        std::string message;
        const int16_t code = DoColorationsServerRemote(
            mPlugin, "HTTP...", sInformationHTTP, sInformationDictionary, &message, mProgress, sHTTPTimeOut);
        if (code != 0) {
            sHTTPConnection = false;
            mResult = 0;
            // Code 0 is passed with text 16922, so the user sees that text and not an error with
            // its number.
            _remoteConnectionMessages(0, String(16922), sInformationHTTP, nullptr);
        }
    }
    // Cleared with or without a connection, so no path from an earlier run stays behind.
    sCLibsDataFile.clear();
    if (sHTTPConnection) {
        LoadSharedColorLibraries(true, nullptr);
        mResult = 0;
    }

    const NString baseName = NPath(NString(mDocumentTitle)).GetBaseName();
    // Set before mWorking is copied into mDocument, so both carry the same values.
    // "UseCompositeChannels" is read back from mWorking when the colorations are fitted.
    for (NColorations* collection : {mWorking, mReference, mDocument, mLocal, mRemote}) {
        collection->SetAttributeForKey("Name", baseName);
        collection->SetAttributeForKey("UseCompositeChannels", mUseCompositeChannels ? "Y" : "N");
    }
    *mDocument = *mWorking;
    addEmbeddedProfiles(mDocument, install);

    if (mFolderFlags & kFolderLocal) {
        NColorationsLoadFromFolder loader(mLocal, 1, false, NString());
        if (folderExists(sLocalFolderFullPath)) {
            loader.SetFolder(sLocalFolderFullPath);
            if (!loader.FailedFiles().empty())
                TellUnreadableFiles(16939, loader.FailedFiles());
        }
        addEmbeddedProfiles(mLocal, install);
    }
    if (mFolderFlags & kFolderRemote) {
        if (sHTTPConnection) {
            // A copy, so the parameters are worked out without changing sRemoteFolderFullPath. If
            // that step fails, the request is skipped and its code is the one reported below.
            std::string url = sRemoteFolderFullPath;
            std::string message;
            int16_t code = DoColorationsServerUpdateParams(url, nullptr);
            if (code == 0)
                code = DoColorationsServerRemote(mPlugin, "HTTP...", url, *mRemote, &message, mProgress,
                                                 sHTTPTimeOut);
            // Called after success too, because the server may have sent a message.
            _remoteConnectionMessages(code, message, url, nullptr);
            mResult = 0;
        } else {
            NColorationsLoadFromFolder loader(mRemote, 2, true,
                                              mForcedPassword ? NString(*mForcedPassword, kUTF8) : NString());
            if (folderExists(sRemoteFolderFullPath)) {
                loader.SetFolder(sRemoteFolderFullPath);
                if (!loader.FailedFiles().empty())
                    TellUnreadableFiles(16940, loader.FailedFiles());
            }
        }
        addEmbeddedProfiles(mRemote, install);
    }

    VerifyColorationsWorkingProfiles(mPlugin, mLocal, mRGBWorkingProfile.c_str(), mCMYKWorkingProfile.c_str(),
                                     &mDocumentInfo, &mChannelMap, &mLayerSource, &mRapport, &mRepeat,
                                     mDocumentProfileHandle, !mBinaryColorations, nullptr);
    mRemote->PropagateWorkingProfiles();

    *mReference = *mDocument;
    *mReference += *mLocal;
    *mReference += *mRemote;

    // mReference is complete by now and must stay ahead of the restore: it records what was
    // loaded, not what the autorestore file brings.
    InitFileAutorestore(mAutorestoreFolder, mDocumentTitle.c_str());
    mRestored = TestAutorestore(nullptr);
    // mWorking is overwritten from mRemote further down. The restored colorations survive only
    // through this copy, which the merge reads back as its first source.
    if (mRestored)
        *mDocument = *mWorking;

    const NString defaultProfile(mDefaultProfileName, kUTF8);
    for (NColorations* collection : {mDocument, mLocal, mRemote})
        if (collection->Size(-1) > 0)
            ColorationsSyncDocument(collection, mPSColorSpace, defaultProfile);

    bool composite = false;
    mWorking->AttributeForKey("UseCompositeChannels", &composite);
    mDocumentColoration = std::make_unique<NColoration>(engine);
    UNColoration::FillColorationFromMap(mDocumentColoration.get(), &mChannelMap, mChannels,
                                        NString(mChannelLabel, kUTF8), composite, engine);
    mDocumentColoration->SetAttributeForKey("Name", NString(String(16070), kUTF8));
    if (mDefaultSettings)
        *mDocumentColoration = *mDefaultSettings;
    // Comes after the default settings are assigned, so the fitting to the document has the last
    // word.
    UpdateColorationHybrid(mDocumentColoration.get(), true, true);

    // After a restore the local collection is not merged, so its size does not count. With 5 local
    // colorations and nothing else, a restored run gets the document's own coloration, while a
    // normal run starts from the empty remote collection and merges the 5.
    const bool ownColoration =
        (mRestored || mLocal->Size(-1) == 0) && mDocument->Size(-1) == 0 && mRemote->Size(-1) == 0;
    if (ownColoration)
        mWorking->PushBack(mDocumentColoration.get(), true);
    else
        *mWorking = *mRemote;

    _mergeColorations();
    // Built from mReference and not from mWorking, so replacements and new names chosen in the
    // merge count as differences from what was loaded.
    mUnchanged = std::make_unique<NColorations>(*mReference);
    if (ownColoration)
        mUnchanged->PushBack(mDocumentColoration.get(), true);
}

void CColorationsRun::_mergeColorations()
{
    // The merge works on a copy that grows as it goes, so a local coloration is also compared with
    // document ones just added. An exception on the way leaves mWorking as it was.
    NColorations target(*mWorking);
    std::vector<NColorations*> sources{mDocument};
    if (!mRestored)
        sources.push_back(mLocal);
    // Declared outside both loops: an answer given for all at a document duplicate also holds for
    // the local ones.
    int remembered = 0;
    for (NColorations* source : sources) {
        // A non-zero result stops the merge, but what was gathered until then still goes into
        // mWorking.
        for (auto it = source->Begin(); it != source->End() && mResult == 0; ++it) {
            auto* incoming = dynamic_cast<NColoration*>(*it);
            if (!incoming)
                continue;
            NString name;
            incoming->AttributeForKey("Name", name);
            NColoration* existing =
                ColorationOptionsDialog::SearchColorationName(mPlugin, &target, nullptr, name);
            if (!existing) {
                target.PushBack(incoming, true);
                continue;
            }
            int answer = remembered;
            if (answer == 0) {
                bool applyToAll = false;
                answer = AskDuplicate(existing, incoming, applyToAll);
                // Closing the dialog (5101) or anything else is no choice to
                // lose a coloration: both stay.
                if (answer != kKeepBoth && answer != kReplace && answer != kKeepExisting)
                    answer = kKeepBoth;
                else if (applyToAll)
                    remembered = answer;
            }
            // A lock overrides the answer for this pair only, as remembered is not touched. With 4
            // remembered, a locked existing coloration stays beside the incoming one, and the next
            // unlocked one is replaced again.
            if (answer == kKeepExisting && locked(*incoming))
                answer = kKeepBoth;
            if (answer == kReplace && locked(*existing))
                answer = kKeepBoth;
            // Answer 7 matches neither branch, so the incoming coloration is left out.
            if (answer == kReplace) {
                // The loop walks the source, so erasing from target does not disturb its iterator.
                // existing must not be used after this.
                target.Erase(existing);
                target.PushBack(incoming, true);
            } else if (answer == kKeepBoth) {
                NString location;
                incoming->AttributeForKey("Location", location);
                const int code = NColoration::LocationFromString(plain(location.Data(kUTF8)));
                const std::string suffix = code == 0   ? plain(mLocationSuffixes[0])
                                           : code == 1 ? plain(mLocationSuffixes[1])
                                                       : std::string("ND");
                // For example, "Spring" with a location code other than 0 or 1 becomes
                // "Spring_ND". If that is taken too, indexes 1, 2 and so on are tried until a name
                // is free.
                NString base(plain(name.Data(kUTF8)) + "_" + suffix, kUTF8);
                NString candidate = base;
                for (int n = 1;
                     ColorationOptionsDialog::SearchColorationName(mPlugin, &target, nullptr, candidate); ++n)
                    candidate = _colorationIndexedName(base, n);
                // The new name goes on a copy, so the coloration in the source collection keeps
                // its own.
                auto* copy = new NColoration(*incoming);
                copy->SetAttributeForKey("Name", candidate);
                target.PushBack(copy, false);
            }
        }
    }
    *mWorking = target;
}
