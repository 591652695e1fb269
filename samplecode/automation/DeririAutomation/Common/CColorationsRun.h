#pragma once

// One run of the colorations plug-in on the host's current document, with
// the document side of it: the colorations, information data and export
// configuration kept as document resources, the autorestore file and the
// closing sequence that every run goes through.
//
// The run, in order: the result on entry (non-zero: returned at once), the
// database library (its cache 0x900000 bytes) opened with the numeric
// locale kept, the run's objects cleared, the image engine started (1024,
// 700 MiB), the panel relay stopped when dialogs are allowed, the start
// hook, the check of an unreadable preference file (question 16943), then
// four guarded stages: set-up (host, document, collections, resources),
// assembling, preview and dialog, storing. A failure in a stage ends it and
// the later ones; a raised NException gives its code, a database exception
// its code, an integer that code and anything else 'fbar', each logged. The
// closing sequence then writes the export configuration ('cocf' 1, 573
// bytes), keeps or removes the layout-path preference, deletes the
// autorestore file, frees the run's objects, shuts the database library,
// restarts the relay when it was stopped and ends the image engine.
// Answering the first button of 16943 ends the run early, but the
// database, the relay and the image engine are closed all the same.
//
// The stages of later parts of the run are the virtual operations below;
// the plug-in object replaces those that show something.
//
// Resources: 'XCM ' 1 the colorations XML, 'Cols' 1 and 'Colo' n with
// 'Clxo' n the older binary colorations (read, removed once converted,
// never written), 'IDuD' 1 the information data, 'cocf' 1 the export
// configuration. A missing resource (-109) is no error. Read and write
// failures are thrown as integers with the result code set.

#include "ChannelPixelsHelperCaller.h"
#include "ColorationsPrefKeys.h"
#include "NColorations.h"
#include "NPath.h"
#include "ResourcesHelperCaller.h"
#include "TDocumentInfo.h"
#include "CPSAutomationProperties.h"
#include "NProfile.h"
#include "TChannelInfo.h"
#include "TLayerInfo.h"
#include "TLayerSrcDesc.h"
#include "TExportColorationConfig.h"
#include "TProfileDesc.h"
#include "TvexPRLCaller.h"
#include "qelCMM.h"
#include "qelRapport.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDataContainer;
class NXML;
class NColorationSettings;
class NColorationSettingsFolder;
class NColorationsUndo;
class ProgressUI;

class CColorationsRun : public TvexPRLCaller, public ResourcesHelperCaller, public ChannelPixelsHelperCaller {
public:
    static constexpr int32_t kParm = 0x5061726D; // 'Parm'
    static constexpr int32_t kFbar = 0x66626172; // 'fbar'
    static constexpr uint64_t kDatabaseCache = 0x900000;
    static constexpr unsigned long kImageBudget = 734003200;
    static constexpr int16_t kQuestionUnreadablePreferences = 16943;
    static constexpr int16_t kQuestionAutorestore = 16043;
    // The set-up's alerts and questions (string numbers).
    static constexpr int16_t kAlertDepth = 16946;
    static constexpr int16_t kQuestionNonPixelLayers = 16960;
    static constexpr int16_t kAlertNoProPhoto = 16041;
    static constexpr int16_t kAlertNoLocalFolder = 16933;
    static constexpr int16_t kAlertNoRemoteFolder = 16938;
    static constexpr int16_t kAlertNoLibrariesFolder = 16923;
    // Folder flags: local and remote colorations available.
    static constexpr uint32_t kFolderLocal = 0x01;
    static constexpr uint32_t kFolderRemote = 0x02;
    // The marker of a server address from which the other addresses are made.
    static constexpr const char* kServerDesignMarker = "getColorwaysForDesign?designName=[__DOC_Name]&";

    CColorationsRun();
    ~CColorationsRun() override;
    CColorationsRun(const CColorationsRun&) = delete;
    CColorationsRun& operator=(const CColorationsRun&) = delete;

    // The run; answers the result code.
    int32_t Execute();

    int32_t ResultCode() const { return mResult; }
    void SetResultCode(int32_t code) { mResult = code; }
    int32_t PlayOption() const { return mPlayOption; }
    void SetPlayOption(int32_t option) { mPlayOption = option; }

    // --- Document resources ----------------------------------------------------------------

    void ExecuteReadResources();
    void ExecuteWriteResources();
    // The profile flags of the colorations XML for the preferences
    // "Colorations.Preferences.EmbeddedProfiles" and
    // "Interface.AutoInstallProfiles": 8 every non-standard profile's data,
    // 16 only those not installed here, 0 none.
    static unsigned long ProfileFlags(bool embeddedProfiles, bool autoInstallProfiles);
    // Whether Cancel asks before it drops the dialog's work: always with the
    // automatic update, else when the working collection differs from the
    // colorations loaded (with the document's own colour coloration the run
    // made for a document that had none).
    bool ColorationsHaveChanges() const;
    static constexpr size_t GetColorationConfigStreamSize() { return TExportColorationConfig::kStreamSize; }
    int32_t SaveColorationConfigToStream(char* buffer) const;
    int32_t LoadColorationConfigFromStream(const char* buffer, size_t size);
    void InitColorationConfig();
    // Reads 'cocf' 1 into the record; a missing resource keeps the defaults,
    // one that is refused is logged and the defaults stay. Read errors are
    // thrown.
    void ReadColorationConfig();
    // One older binary coloration from its record and, when given, its
    // extension record, each bounded by its own size: 0 or the reader's code.
    static int32_t DecodeBinaryColoration(const std::string& record, const std::string* extension,
                                          NColoration& coloration, int engine);
    // The collection record of the older binary colorations: 0 or the code.
    static int32_t DecodeBinaryCollection(const std::string& record, NColorations& collection);
    // The resolver handed to the colorations readers: resolves nothing.
    static int ResolveNoProfile(const char* path, const char* second, char** resolved, void* user);

    // --- Autorestore ------------------------------------------------------------------------

    void InitFileAutorestore(const std::string& folder, const char* documentTitle);
    bool TestAutorestore(void* parentWindow);
    void DoAutorestore();
    void DeleteFileAutorestore();
    const std::string& AutorestorePath() const { return mAutorestorePath; }

    // --- Set-up ------------------------------------------------------------------------------

    // The preferences of the table, each applied only when its key is present.
    void ReadPreferences();
    // The driver of the preferred type with its options (types 3 and 7).
    void SetUpSpectrometer();
    // The document checks and description; may end the run (see EndRun).
    void DescribeDocument();
    void SetUpWorkingProfiles();
    void SetUpDocumentProfile();
    void SetUpFolders();
    void SetUpColorationSettings();
    void SetUpCustomSources();
    // The server addresses made from an HTTP source's address: false, all
    // three empty, without the marker.
    static bool DeriveServerAddresses(const std::string& url, std::string& hash, std::string& data,
                                      std::string& information);
    // The map mode for a host document mode; 'Parm' for the float and
    // 16-bit-only modes, -1 to keep the hidden plug-in's.
    static int32_t MapModeFor(uint32_t documentMode);

    // --- Fitting colorations to the document ------------------------------------------------

    // Makes the names of the collection's colorations unique (", -1, -2, ...",
    // letter case ignored) and fits each to the document's channels; whether
    // the composite channels are recoloured follows the working collection's
    // "UseCompositeChannels" and the document's image mode ("CopySource").
    void ColorationsSyncDocument(NColorations* collection, int16_t space, const NString& profile);
    // Fits one coloration to the document, choosing its "CopySource" after the
    // document's colour mode and, with setProfile, its profile.
    void UpdateColorationHybrid(NColoration* coloration, bool apply, bool setProfile);
    // The document's channels as the set-up read them.
    std::vector<TChannelInfo> mChannels;

    // --- Shared colour libraries ------------------------------------------------------------

    // Refreshes the shared colour libraries from the server: with `check`
    // the server's hash is asked first and the set downloaded only when it
    // differs from the stored one. Answers the result (0, a request's code,
    // or -36 when the downloaded set could not be kept).
    int16_t LoadSharedColorLibraries(bool check, void* parentWindow);
    // Shows the outcome of a server request: an error with its code and the
    // address, else the server's message when there is one.
    void _remoteConnectionMessages(int32_t result, const std::string& message, const std::string& address,
                                   void* parentWindow);
    // Keeps a downloaded set: the data file, the library list, the hash file.
    int16_t _keepSharedLibraries(NXML& libraries);

    // --- Assembling the colorations (the run's second stage) --------------------------------

    // The working profiles as the document had them, put back before the
    // dialog; the document's layers as the set-up read them; the document's
    // colour coloration (named with string 16070), the run's own; the
    // automation properties made for the server requests and the layouts.
    NProfile mSavedRGBProfile;
    NProfile mSavedCMYKProfile;
    std::vector<TLayerInfo> mLayers;
    std::unique_ptr<NColoration> mDocumentColoration;
    std::unique_ptr<CPSAutomationProperties> mAutomationProperties;
    // Whether the user took the autorestore file in this run.
    bool mRestored = false;
    // What Cancel's question weighs the working collection against: the
    // colorations loaded, and the document's own colour coloration when the
    // run made it for a document without colorations (the next run makes it
    // again, so leaving it unstored loses nothing). Null until assembled.
    std::unique_ptr<NColorations> mUnchanged;

    // Ends the run from inside a stage with the code, without logging it.
    struct TRunEnd {
        int32_t code;
    };

    // The plug-in whose string table the texts come from (none in tests
    // that give no strings).
    SPPluginRef mPlugin = nullptr;
    // The product and vendor folder names (marked UTF-8).
    std::string mProductName = "\xEF\xBB\xBFPavona";
    std::string mVendorName = "\xEF\xBB\xBFQuorvex Software";

    // What the set-up found.
    uint16_t mGuidesColor[3] = {colorationsprefs::kGuidesColorDefault[0], colorationsprefs::kGuidesColorDefault[1],
                                colorationsprefs::kGuidesColorDefault[2]};
    bool mGuidesVisible = true;
    int32_t mRepeatPreviewMode = 0;
    int32_t mSpectrometerType = 1;
    int32_t mMeasureUnits = 0;
    bool mUseCompositeChannels = true;
    bool mHideBackground = false;
    float mGradientGamma = 1.0f;
    int16_t mColorDelta = 0;
    std::string mDocumentPath;
    std::string mDocumentFolder;
    int32_t mDocumentIndex = -1;
    TDocumentInfo mDocumentInfo{};
    qelTypes::TChannelMap mChannelMap{};
    int32_t mDocumentDepth = 8;
    int32_t mChannelCount = 0;
    std::string mLabWorkingProfile;
    std::string mGrayWorkingProfile;
    TProfileDesc mDocumentProfile;
    uint32_t mDocumentProfileSize = 0;
    qelCMM_Profile mDocumentProfileHandle = nullptr;
    ProgressUI* mProgress = nullptr;
    std::string mAutorestoreFolder;
    uint32_t mFolderFlags = 0;
    NColorationSettings* mDefaultSettings = nullptr;
    int16_t mPSColorSpace = 0;
    std::string mDefaultProfileName;
    std::string mLocationSuffixes[2];
    std::string mChannelLabel;
    // The forced-settings password in its one-way form (none installed:
    // nothing, and the forced settings cannot be unlocked).
    std::optional<std::string> mForcedPassword;

    // --- The run's objects (null between runs) --------------------------------------------

    NColorations* mWorking = nullptr;
    NColorations* mReference = nullptr;
    NColorations* mDocument = nullptr;
    NColorations* mLocal = nullptr;
    NColorations* mRemote = nullptr;

    // The document as the set-up describes it.
    std::string mDocumentTitle;
    uint32_t mDocumentWidth = 0;
    uint32_t mDocumentHeight = 0;
    uint32_t mImageLimit = 30000;
    double mDocumentResolution = 72.0;
    uint32_t mDocumentMode = 0;
    // The document's geometry as the layer chains read it (the previews'
    // chains, the dialogs' previews and the verification's).
    TLayerSrcDesc mLayerSource{};
    qelTypes::TVRapportInfo mRapport{};
    qelTypes::TRepeatInfo mRepeat{};
    std::string mRGBWorkingProfile;
    std::string mCMYKWorkingProfile;
    bool mBinaryColorations = false;
    bool mAutoUpdate = false;
    TExportColorationConfig mConfig;
    NPath mLayoutPath;
    // The information data of the document (the plug-in's container).
    CDataContainer* mIDataDocument = nullptr;
    // The system's information data (the plug-in's container), read from
    // the information-data system file.
    CDataContainer* mIDataSystem = nullptr;
    // The form the older binary colorations are locked with (none: no lock
    // setting is installed).
    std::optional<std::string> mLegacyLock;

protected:
    // --- Hooks of the run (the plug-in object shows what is shown) -----------------------

    // After the relay was stopped: alert titles, the plug-in reference.
    virtual void RunStarted() {}
    // The preference file's load error (-999 unreadable).
    virtual int16_t PreferencesLoadError() const;
    // The answer to question 16943 (1 the first button).
    virtual int AskUnreadablePreferences() { return 2; }
    // The answer to question 16043 (true yes).
    virtual bool AskAutorestore(void* parentWindow);
    // Tells the user that the autorestore file could not be loaded.
    virtual void TellAutorestoreFailed(const std::string& path, int32_t code);

    // Stage 1: the host and the document (the set-up of the run's
    // preferences, document checks and profiles), then the colorations
    // state: collections, undo registry, the document's resources and its
    // export configuration.
    virtual void SetUpHostAndDocument();
    virtual void SetUpColorations();
    // Stage 2: gathering and merging the colorations; the reference
    // collection becomes what was loaded.
    virtual void AssembleColorations();
    // The duplicate question of the merge: 1 keep both, 4 replace the
    // existing coloration, 7 keep the existing one only; the box that gives
    // the answer to every later duplicate. The base keeps both.
    virtual int AskDuplicate(NColoration* existing, NColoration* incoming, bool& applyToAll);
    // Lists the coloration files that did not load (string 16939 local,
    // 16940 remote); the base logs them.
    virtual void TellUnreadableFiles(int16_t message, const std::vector<std::string>& files);
    // Stage 3: preview pipeline and main dialog; the dialog's result (0
    // accepted, -128 cancelled). Called only when dialogs are allowed.
    virtual int32_t PreviewAndMainDialog();
    // Stage 4: storing the results after the dialog was accepted.
    virtual void StoreResults();
    // Frees the dialogs, progress displays and the other objects the later
    // stages make (the closing sequence's share of them).
    virtual void FreeStageObjects() {}

    // The set-up's texts and dialogs. Texts are the string of that number
    // (marked UTF-8) followed by the suffix. The bases show the dialog
    // manager's alerts; the plug-in object makes the progress dialogs.
    virtual std::string String(int16_t id) const;
    virtual void Alert(int16_t id, const std::string& suffix = std::string());
    // 1 for the first button, 2 for the second; only two buttons shown.
    virtual int Ask(int16_t id);
    // The progress dialog, shown, and the second display's; the first is
    // the run's progress display (none without dialogs).
    virtual ProgressUI* ShowProgressDialogs() { return nullptr; }
    // The automatic-update question: 1 yes, 2 cancel the run, other no.
    virtual int AskAutoUpdate();
    // The platform's current event flags (control 0x40000).
    virtual uint32_t CurrentEventModifiers() const;

    // Storing the results (stage 4). Question 16933 (buttons 17048, 16027,
    // 16230) when the local folder cannot be made: 1, 2 or 3; the second
    // lets the user choose another folder (false: none chosen). The host's
    // save of the document: 0 or its error.
    virtual int AskLocalFolderMissing();
    virtual bool ChooseLocalFolder(std::string& folder);
    virtual int32_t SaveDocument();

private:
    // Runs one stage; false when it failed (the result is set and logged).
    template <class F> bool _stage(F&& body);
    void _mergeColorations();
    void _closing(bool full);
    void _freeCollections();
    void _readBinaryColorations();
    void _removeConvertedBinary();
    void _removeBinaryColorations();
    void _storeLocalColorations();

    int32_t mResult = 0;
    int32_t mPlayOption = 1;
    std::string mAutorestorePath;
    bool mAutorestoreBusy = false;
    bool mRelayStopped = false;
    bool mDatabaseOpen = false;
    bool mEngineStarted = false;
    NColorationsUndo* mUndo = nullptr;
    NColorationSettingsFolder* mSettingsFolder = nullptr;
};
