#pragma once

// One run of the mask plug-in on the host's current document, without any
// window of its own: the document checks, the mask separation kept with the
// document (resource 'VLS ', XML) and its autorestore file (".vls" in
// Documents / "Pavona" / "Autosave"), the layer chain with the previews'
// eyedroppers and the card layout the dialog shows, and the result
// document: one spot channel a mask colour in a new multichannel document
// ('MSep') or after the three channels of a new RGB document ('MHyb'),
// with the coloration ('XCM ') and the repeat records of the source.
//
// The plug-in object derives from this class and replaces the hooks that
// show something (alerts, questions, progress dialogs, the main dialog).
// A thrown int32_t is a result code (0: a silent end, already reported).
//
// Index strings: 16000 depth not 8 bits, 16001 not RGB, 16002 and 16003 a
// failed generation ('MSep', 'MHyb') with the error's number, 16006 not
// exactly one target layer, 16007 a target layer that is no pixel layer
// (question), 16391 the restore question; prompts 16900 to 16903.
//
// The result document is the one the host made target when it was
// created (its index read then), never one found by its name, so a
// document of an earlier run with the same name is never written to or
// closed.

#include "ChannelPixelsHelperCaller.h"
#include "NString.h"
#include "ResourcesHelperCaller.h"
#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerInfo.h"
#include "TProfileDesc.h"
#include "TvexPRLCaller.h"
#include "qelRapport.h"

#include <qelsdk/SPTypes.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLayout;
class CLayoutFillFromNMSeparation;
class CMemoryController;
class CPIEyedropperComponent;
class CPILayerFilterCTNR;
class CPILayerNMSepNColoration;
class CPILayerReader;
class CPILayerSepCurve;
class CPILayerVipsVelaris;
class CPIPreviewComponentCTNR;
class NMSeparation;
class NMSeparationItem;
class NMSeparationMarked;
struct TColorComponent;

class CVelarisRun : public TvexPRLCaller, public ResourcesHelperCaller, public ChannelPixelsHelperCaller {
public:
    static constexpr int32_t kParm = 0x5061726D;            // 'Parm'
    static constexpr int32_t kFbar = 0x66626172;            // 'fbar'
    static constexpr uint32_t kModeSeparation = 0x4D536570; // 'MSep'
    static constexpr uint32_t kModeHybrid = 0x4D487962;     // 'MHyb'
    static constexpr int32_t kAbort = 20304;
    static constexpr int32_t kCancel = -128;
    static constexpr uint32_t kImageMaxSize = 300000;
    static constexpr uint32_t kSeparationResource = 0x564C5320; // 'VLS '
    static constexpr uint32_t kColorationResource = 0x58434D20; // 'XCM '
    // Index strings.
    static constexpr int16_t kAlertDepth = 16000;
    static constexpr int16_t kAlertNotRGB = 16001;
    static constexpr int16_t kAlertSeparationFailed = 16002;
    static constexpr int16_t kAlertHybridFailed = 16003;
    static constexpr int16_t kAlertLayerSelection = 16006;
    static constexpr int16_t kQuestionNonPixelLayer = 16007;
    static constexpr int16_t kAlertTooManyItems = 16008;
    static constexpr int16_t kQuestionAutorestore = 16391;
    static constexpr int16_t kPromptCompute = 16900;
    static constexpr int16_t kPromptChannel = 16901;
    static constexpr int16_t kPromptSeparate = 16902;
    static constexpr int16_t kPromptWrite = 16903;
    // The main dialog's answers.
    static constexpr int32_t kDialogOK = 1;
    static constexpr int32_t kDialogCancel = 2;
    static constexpr int32_t kDialogGenerate = 36;
    // The autorestore timer's period.
    static constexpr int kAutorestorePeriod = 30000;
    // The longest autorestore file read back.
    static constexpr uintmax_t kAutorestoreMaxBytes = 16u << 20;

    CVelarisRun();
    virtual ~CVelarisRun();
    CVelarisRun(const CVelarisRun&) = delete;
    CVelarisRun& operator=(const CVelarisRun&) = delete;

    // The whole run on the current document; the run's result code.
    int32_t Execute();

    int32_t PlayOption() const { return mPlayOption; }
    void SetPlayOption(int32_t option) { mPlayOption = option; }
    uint32_t Mode() const { return mMode; }
    void SetMode(uint32_t mode) { mMode = mode; }

    // The running run (the autorestore timer reaches it so); null between runs.
    static CVelarisRun* gPluginInstance;

    // --- The separation kept with the document and its autorestore file ---------------

    void ExecuteReadResources();
    void ExecuteWriteResources();
    void InitFileAutorestore(const std::string& folder, const char* documentTitle);
    void TestAutorestore(void* parentWindow);
    void DoAutorestore();
    void DeleteFileAutorestore();
    bool SeparationHaveChanges() const;
    const std::string& AutorestorePath() const { return mAutorestorePath; }
    // The dialog timer's procedure: DoAutorestore on the running run; true
    // so the timer keeps running.
    static bool AutorestoreTimerProc(void* dialog, void* timer);
    // The sub-folder of the family folder in the user's documents folder,
    // made when asked; marked UTF-8, folder form; empty on any failure.
    static std::string GetVelarisrestoreFolderPath(const std::string& family, const std::string& subFolder,
                                                   bool create);
    // The autorestore file name of a document title: one safe component
    // (see the source); empty for a title that leaves none.
    static std::string AutorestoreFileName(const std::string& title);

    // --- Writing the result -----------------------------------------------------------

    void ExecuteSeparationFilter(bool hybrid);
    void ExecuteSeparationFilterWrite();
    void ExecuteFilterWriteResources(bool hybrid);
    // The spot channel options of an item (name up to 256 bytes, opacity 0,
    // 'RGBC' and three components).
    static void GetChannelOptionsFromSeparationItem(const NMSeparationItem* item, char* name,
                                                    uint32_t* opacity, uint32_t* colorClass, uint32_t* count,
                                                    TColorComponent* components);
    // The history callback of the result document: 0, the abort code or the
    // failure code (shown, but for the abort).
    static SPErr SuspendSeparation(void* run);

    // --- What the run holds (the main dialog reads and changes it) --------------------

    NMSeparation* Separation() const { return mSeparation.get(); }
    const TDocumentInfo& DocumentInfo() const { return mDocumentInfo; }
    const qelTypes::TChannelMap& ChannelMap() const { return mChannelMap; }
    // The document profile's name (UTF-8), empty without one.
    std::string ProfileName() const { return mHasProfile ? mProfile.name.Data(NString::kEncodingUTF8) : std::string(); }
    NMSeparation* Snapshot() const { return mSnapshot.get(); }
    NMSeparationMarked* MarkedSeparation() const { return mMarked.get(); }
    CPILayerFilterCTNR* MainContainer() const { return mMain.get(); }
    CPILayerFilterCTNR* Container(int which) const
    {
        return which == 0 ? mMain.get() : mOthers[which - 1].get();
    }
    CPILayerReader* Reader() const { return mReader.get(); }
    CPILayerVipsVelaris* MaskLayer() const { return mMaskLayer.get(); }
    CPILayerSepCurve* CurveLayer() const { return mCurveLayer.get(); }
    CPILayerNMSepNColoration* ColorationLayer() const { return mColorationLayer.get(); }
    // The item ids of the mask, curve and coloration layers in the main container.
    const int32_t* LayerIds() const { return mLayerIds; }
    // 0 the original preview, 1 the separation preview; Dropper(2 x preview
    // + 0 the reader's, + 1 the mask layer's).
    CPIPreviewComponentCTNR* Preview(int which) const { return mPreviews[which].get(); }
    CPIEyedropperComponent* Dropper(int which) const { return mDroppers[which].get(); }
    CLayout* CardLayout() const { return mCardLayout.get(); }
    CLayoutFillFromNMSeparation* CardFiller() const { return mCardFiller.get(); }
    const std::string& ResultName(int which) const { return mResultNames[which]; }
    int32_t ResultDocument() const { return mResultIndex; }
    int64_t TransparencyIndexOfRun() const { return mTransparencyIndex; }
    int32_t ColorChannelOffset() const { return mColorChannelOffset; }
    const std::string& ProofCurvePath() const { return mProofCurvePath; }
    static constexpr int32_t kReaderDropperMessages[5][2] = {
        {18250, 16240}, {18252, 16241}, {18253, 16242}, {18254, 16243}, {18255, 16244}};
    static constexpr int32_t kMaskDropperMessages[4][2] = {
        {18250, 16245}, {18252, 16246}, {18253, 16247}, {18254, 16248}};
    // The built-in layout text of one list entry, with its terminating zero.
    static const char kCardLayoutText[];
    static const size_t kCardLayoutSize;

protected:
    // --- Hooks (the plug-in object shows what is shown) -----------------------------

    virtual std::string String(int16_t id) const;
    virtual void Alert(int16_t id, const std::string& suffix = std::string());
    // The answer of a question (1 the first button); with yesNo the third
    // button is left out.
    virtual int Ask(int16_t id, void* parentWindow = nullptr);
    virtual void* ShowProgressDialogs() { return nullptr; }
    virtual void CloseProgressDialogs() {}
    virtual void Prompt(const std::string& text);
    virtual void StartProgress() {}
    virtual void StopProgress() {}
    // The main dialog: 1 OK, 2 Cancel, 36 Generate (the mode set before).
    virtual int32_t RunMainDialog() { return kDialogOK; }
    virtual std::string PluginName() const { return "Qz Velaris"; }

    int32_t mPlayOption = 1;
    uint32_t mMode = kModeSeparation;
    int32_t mSourceIndex = -1;
    int32_t mResultIndex = 0;
    int32_t mColorChannelOffset = 0;
    std::string mTitle;
    std::string mResultNames[2];
    TDocumentInfo mDocumentInfo{};
    std::vector<TLayerInfo> mLayers;
    std::vector<TChannelInfo> mChannels;
    bool mSelectionRead = false;
    qelTypes::TChannelMap mChannelMap{};
    int64_t mTransparencyIndex = -1;
    qelTypes::TVRapportInfo mRapport{};
    qelTypes::TRepeatInfo mRepeat{};
    TProfileDesc mProfile;
    bool mHasProfile = false;
    std::string mProofCurvePath;
    std::string mAutorestoreFolder;
    std::string mAutorestorePath;
    bool mAutorestoreBusy = false;
    bool mRelayStopped = false;
    bool mEngineStarted = false;
    int mView = -1;
    int32_t mHistoryError = 0;

    std::unique_ptr<CMemoryController> mMemory;
    std::unique_ptr<NMSeparation> mSeparation, mSnapshot;
    std::unique_ptr<NMSeparationMarked> mMarked;
    std::unique_ptr<CPILayerFilterCTNR> mMain, mOthers[2];
    std::unique_ptr<CPILayerReader> mReader;
    std::unique_ptr<CPILayerVipsVelaris> mMaskLayer;
    std::unique_ptr<CPILayerSepCurve> mCurveLayer;
    std::unique_ptr<CPILayerNMSepNColoration> mColorationLayer;
    int32_t mLayerIds[3] = {-1, -1, -1};
    std::unique_ptr<CPIPreviewComponentCTNR> mPreviews[2];
    std::unique_ptr<CPIEyedropperComponent> mDroppers[4];
    std::unique_ptr<CLayout> mCardLayout;
    std::unique_ptr<CLayoutFillFromNMSeparation> mCardFiller;

private:
    void _readDocument();
    void _prepareSeparation();
    void _buildPipeline();
    void _dispatch();
    void _cleanUp();
    void _closeResult();
    void _selectSource();
};
