#pragma once

// One run of the separation plug-in on the host's current document, without
// any window of its own: the document checks, the separation kept with the
// document (resource 'Sep ' 1) and its autorestore file, the measuring of
// the design, and the writing of the result as spot channels of a new
// multichannel document ('MSep'), of a copy of the design ('MHyb'), or as
// an RGB rendering through the separation's coloration ('MCol').
//
// The plug-in object derives from this class and replaces the hooks that
// show something (alerts, questions, progress dialogs, the main dialog).
// A thrown int32_t is a result code (0: a silent end, already reported).
//
// Texts are the plug-in's index strings: 16000 depth not 8 bits, 16001 not
// RGB, 16006 not exactly one selected layer, 16007 question on a selected
// layer that is no pixel layer, 16002 and 16003 a failed separation or
// coloration write (with the error's number), 16010 a scripted run on a
// document without a separation (the run fails with 'Parm' and makes
// nothing), 16391 the restore question.
//
// The result document is always the one the host made target when it was
// created or duplicated (its index read then), never found by its name, so
// a document of an earlier run with the same name is never written to or
// closed.

#include "CAutoSeparation.h"
#include "CDummyBuffer.h"
#include "ChannelPixelsHelperCaller.h"
#include "HistogramHSLB.h"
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
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CColorIndexed;
class CColorIndexedMarked;
class CLayout;
class CLayoutFillData;
class CHistogramHSLBIF;
class CMemoryController;
class CPIEyedropperComponent;
class CPIPreviewComponentCTNR;
class CPILayerFilterCTNR;
class CPILayerFilterItem;
class CPILayerPreVaricomp;
class CPILayerReader;
class CPILayerSepCurve;
class CPILayerSepNColoration;
class CPILayerVaricomp;
class CSeparation;
class CSeparationColorIndexedIF;
class CSeparationItem;
class CSeparationMarked;
class NColoration;
struct TColorComponent;

class CVaricompRun : public TvexPRLCaller, public ResourcesHelperCaller, public ChannelPixelsHelperCaller {
public:
    static constexpr int32_t kParm = 0x5061726D;            // 'Parm'
    static constexpr int32_t kFbar = 0x66626172;            // 'fbar'
    static constexpr uint32_t kModeSeparation = 0x4D536570; // 'MSep'
    static constexpr uint32_t kModeHybrid = 0x4D487962;     // 'MHyb'
    static constexpr uint32_t kModeColoration = 0x4D436F6C; // 'MCol'
    static constexpr int32_t kAbort = 20304;
    static constexpr int32_t kCancel = -128;
    // The largest image side the repeat records are read for.
    static constexpr uint32_t kImageMaxSize = 300000;
    static constexpr uint32_t kSeparationResource = 0x53657020; // 'Sep '
    // Index strings.
    static constexpr int16_t kAlertDepth = 16000;
    static constexpr int16_t kAlertNotRGB = 16001;
    static constexpr int16_t kAlertSeparationFailed = 16002;
    static constexpr int16_t kAlertColorationFailed = 16003;
    static constexpr int16_t kAlertLayerSelection = 16006;
    static constexpr int16_t kAlertNoSeparation = 16010;
    static constexpr int16_t kQuestionNonPixelLayer = 16007;
    static constexpr int16_t kQuestionAutorestore = 16391;
    static constexpr int16_t kStringColorationName = 16065;
    static constexpr int16_t kStringSourceItem = 16200;
    static constexpr int16_t kPromptCompute = 16900;
    static constexpr int16_t kPromptChannel = 16901;
    static constexpr int16_t kPromptSeparate = 16902;
    static constexpr int16_t kPromptWrite = 16903;
    // The main dialog's answers.
    static constexpr int32_t kDialogOK = 1;
    static constexpr int32_t kDialogCancel = 2;
    static constexpr int32_t kDialogGenerate = 36;

    CVaricompRun();
    ~CVaricompRun() override;
    CVaricompRun(const CVaricompRun&) = delete;
    CVaricompRun& operator=(const CVaricompRun&) = delete;

    // The whole run on the current document; the run's result code.
    int32_t Execute();

    int32_t PlayOption() const { return mPlayOption; }
    void SetPlayOption(int32_t option) { mPlayOption = option; }
    uint32_t Mode() const { return mMode; }
    void SetMode(uint32_t mode) { mMode = mode; }

    // --- The separation kept with the document and its autorestore file ---------------

    void ExecuteReadResources();
    void ExecuteWriteResources();
    void InitFileAutorestore(const std::string& folder, const char* documentTitle);
    void TestAutorestore(void* parentWindow);
    void DoAutorestore();
    void DeleteFileAutorestore();
    bool SeparationHaveChanges();
    const std::string& AutorestorePath() const { return mAutorestorePath; }
    // The file name an autorestore file gets for a document title: only its
    // last path component, "/", "\" and NUL replaced by "_", the extension
    // set to "spt"; empty for a title that leaves no name ("", ".", "..").
    static std::string AutorestoreFileName(const std::string& title);

    // --- Measuring the design ---------------------------------------------------------

    void ExecuteHistogramFilter();
    void ExecuteIndexedColorFilter();
    static void DoGaussSmooth(long double* values, int count, bool circular);
    // The rectangle of the histogram pass: the document's sides scaled so
    // that the longer one is at most 1024 and at most the shorter one.
    static qelTypes::VRect HistogramRect(uint32_t width, uint32_t height, double* scale);

    // --- Writing the result -----------------------------------------------------------

    void ExecuteSeparationFilter(bool hybrid);
    void ExecuteSeparationFilterWrite();
    void ExecuteColorationFilter();
    void ExecuteColorationFilterWrite();
    void ExecuteFilterWriteResources(bool hybrid);
    // A new coloration of the separation's visible items; the caller owns it.
    NColoration* Separation2Coloration(bool hybrid);
    // The channel options of an item; components[4] at least.
    static void GetChannelOptionsFromSeparationItem(CSeparationItem* item, char* name, uint32_t* opacity,
                                                    uint32_t* colorClass, uint32_t* count,
                                                    TColorComponent* components);
    // The position of the target transparency among all channels of the
    // map (the sets in order, bits 0 to 31 of each); -1 when it has none.
    static int64_t TransparencyOrdinal(const qelTypes::TChannelMap& map);
    // History callbacks: 0, the abort code or the failure code.
    static SPErr SuspendSeparation(void* run);
    static SPErr SuspendColoration(void* run);

    // --- What the run holds (the main dialog reads and changes it) --------------------

    // The automatic separation of the document into the run's separation,
    // over the measured histogram, the palette of the indexed colours and a
    // filter container of its own on the document; null before the design
    // was measured.
    std::unique_ptr<CAutoSeparation> NewAutoSeparation(const CAutoSeparation::TTexts& texts);
    CSeparation* Separation() const { return mSeparation.get(); }
    CPILayerFilterCTNR* MainContainer() const { return mMain.get(); }
    const THistogramHSLB& Histograms() const { return mHistogram; }
    // The closed and open padlock pictures the plug-in loads from its bundle
    // (not owned; null when missing): the curve strips show the lock with them.
    void* LockedIcon() const { return mLockedIcon; }
    void* UnlockedIcon() const { return mUnlockedIcon; }
    CColorIndexed* IndexedColors() const { return mIndexed.get(); }
    CColorIndexed* IndexedIntensities() const { return mIndexedIntensity.get(); }
    int32_t ResultDocument() const { return mResultIndex; }
    // The list-row layouts: 0 separation, 1 filter, 2 indexed colour, 3
    // indexed-colour selection.
    CLayout* Layout(int which) const { return mLayouts[which].get(); }
    const std::string& ResultName(int which) const { return mResultNames[which]; }
    // The undo lists: of the separation, of the indexed colours and of
    // their intensities.
    CSeparationMarked* SeparationUndo() const { return mSeparationUndo.get(); }
    CColorIndexedMarked* IndexedUndo(int which) const { return mIndexedUndo[which].get(); }
    // The two previews (0 the original, 1 the separation), each an
    // eyedropper on the reader and one on the separation layer, in that
    // order; Dropper(2 x preview + 0 or 1).
    CPIPreviewComponentCTNR* Preview(int which) const { return mPreviews[which].get(); }
    CPIEyedropperComponent* Dropper(int which) const { return mDroppers[which].get(); }
    // The list fillers: 0 the separation, 1 a separation item (none until
    // the dialog gives one), 2 the indexed colours, 3 their intensities.
    CLayoutFillData* Filler(int which) const { return mFillers[which].get(); }
    // The messages a preview's eyedropper on the reader sends for the
    // dropper's own, and those of the one on the separation layer.
    static constexpr int32_t kReaderDropperMessages[5][2] = {
        {18250, 16240}, {18252, 16241}, {18253, 16242}, {18254, 16243}, {18255, 16244}};
    static constexpr int32_t kSeparationDropperMessages[4][2] = {
        {18250, 16245}, {18252, 16246}, {18253, 16247}, {18254, 16248}};

    // What the main dialog wires: the layers of the previews' chain, the
    // reader, the document and its channels, the profile its colours are in.
    CPILayerPreVaricomp* PreLayer() const { return mPreLayer.get(); }
    CPILayerVaricomp* SeparationLayer() const { return mSepLayer.get(); }
    CPILayerSepCurve* CurveLayer() const { return mCurveLayer.get(); }
    CPILayerSepNColoration* ColorationLayer() const { return mColorationLayer.get(); }
    CPILayerReader* Reader() const { return mReader.get(); }
    const TDocumentInfo& DocumentInfo() const { return mDocumentInfo; }
    const std::vector<TChannelInfo>& Channels() const { return mChannels; }
    const qelTypes::TChannelMap& ChannelMap() const { return mChannelMap; }
    int64_t TransparencyPosition() const { return mTransparencyOrdinal; }
    std::string ProfileName() const { return ColorProfileName().Data(NString::kEncodingUTF8); }
    CMemoryController* Memory() const { return mMemory.get(); }

protected:
    // --- Hooks (the plug-in object shows what is shown) -----------------------------

    // The index string of that number (marked UTF-8), empty without strings.
    virtual std::string String(int16_t id) const;
    virtual void Alert(int16_t id, const std::string& suffix = std::string());
    // The answer of a question (1 the first button).
    virtual int Ask(int16_t id, void* parentWindow = nullptr);
    // The progress dialogs are shown; the window the restore question sits on.
    virtual void* ShowProgressDialogs() { return nullptr; }
    virtual void CloseProgressDialogs() {}
    virtual void Prompt(const std::string& text);
    virtual void StartProgress() {}
    virtual void StopProgress() {}
    // The main dialog: 1 OK, 2 Cancel, 36 generate (the mode set before).
    virtual int32_t RunMainDialog() { return kDialogOK; }
    // The plug-in's bundle path (empty: none), its name as the history step.
    virtual std::string PluginFile() const { return {}; }
    virtual std::string PluginName() const { return "Qz Varicomp"; }

    // The run's state.
    int32_t mPlayOption = 1;
    uint32_t mMode = kModeSeparation;
    int32_t mSourceIndex = -1;
    int32_t mResultIndex = 0;
    uint32_t mResultMode = 0;
    int32_t mResultComposite = 0;
    std::string mTitle;
    std::string mResultNames[3];
    TDocumentInfo mDocumentInfo{};
    std::vector<TLayerInfo> mLayers;
    std::vector<TChannelInfo> mChannels;
    qelTypes::TChannelMap mChannelMap{};
    int64_t mTransparencyOrdinal = -1;
    qelTypes::TVRapportInfo mRapport{};
    qelTypes::TRepeatInfo mRepeat{};
    TProfileDesc mProfile;
    bool mHasProfile = false;
    NString mWorkingRGB;
    std::string mProofCurvePath;
    std::string mAutorestoreFolder;
    std::string mAutorestorePath;
    bool mAutorestoreBusy = false;
    bool mRelayStopped = false;
    CDummyBuffer mSavedStream;
    uint32_t mSavedSize = 0;
    int mView = -1;
    int32_t mHistoryError = 0;

    std::unique_ptr<CMemoryController> mMemory;
    std::unique_ptr<CSeparation> mSeparation;
    std::unique_ptr<CPILayerFilterCTNR> mMain, mHistogramCTNR, mIndexedCTNR;
    std::unique_ptr<CPILayerReader> mReader, mHistogramReader, mIndexedReader;
    std::unique_ptr<CPILayerPreVaricomp> mPreLayer;
    std::unique_ptr<CPILayerVaricomp> mSepLayer;
    std::unique_ptr<CPILayerSepCurve> mCurveLayer;
    std::unique_ptr<CPILayerSepNColoration> mColorationLayer;
    std::unique_ptr<CHistogramHSLBIF> mHistogramIF;
    std::unique_ptr<CPILayerFilterItem> mHistogramItem;
    std::unique_ptr<CSeparationColorIndexedIF> mIndexedIF;
    std::unique_ptr<CPILayerFilterItem> mIndexedItem;
    THistogramHSLB mHistogram{};
    std::vector<uint8_t> mIndexedBlock;
    std::unique_ptr<CColorIndexed> mIndexed, mIndexedIntensity;
    std::unique_ptr<CLayout> mLayouts[4];
    std::unique_ptr<CSeparationMarked> mSeparationUndo;
    std::unique_ptr<CColorIndexedMarked> mIndexedUndo[2];
    std::unique_ptr<CPIPreviewComponentCTNR> mPreviews[2];
    std::unique_ptr<CPIEyedropperComponent> mDroppers[4];
    std::unique_ptr<CLayoutFillData> mFillers[4];
    // The selection icon the plug-in loads from its bundle (not owned).
    void* mSelectionIcon = nullptr;
    // The closed and open padlocks the plug-in loads from its bundle (not owned).
    void* mLockedIcon = nullptr;
    void* mUnlockedIcon = nullptr;

    // The four list-row layouts (separation, filter, indexed colour,
    // indexed-colour selection with the icon item "SeparationSelect").
    void BuildLayouts(void* selectionIcon);
    // The profile the separation's colours are in: the document's own, or
    // for a document without one the RGB working profile it is shown in.
    NString ColorProfileName() const { return mHasProfile ? mProfile.name : mWorkingRGB; }
    // The index of the host's target document; -1 when it cannot be read.
    static int32_t TargetDocumentIndex();
    // The RGB, CMYK and Lab working profiles installed for the run.
    void SetWorkingProfiles(const std::string& rgb, const std::string& cmyk);
    // The document's embedded profile ('RdIC') into mProfile and mHasProfile.
    void ReadDocumentProfile();

private:
    std::unique_ptr<CPILayerReader> _makeReader();
    void _readDocument();
    void _requireScriptedSeparation();
    void _prepareSeparation();
    void _buildContainers();
    void _measure();
    // The undo list of the separation, and the two indexed-colour lists,
    // empty, with theirs.
    void _makeUndoLists();
    // The previews with their eyedroppers over the main chain's layers.
    void _makePreviews();
    void _makeFillers();
    // What the dialog worked with, before the lists and layers it points to.
    void _releaseDialogParts();
    void _dispatch();
    void _cleanUp();
    void _closeResult();
    int32_t _suspend(SPErr (*callback)(void*));
    // The write of a history step: its code (0, the user's stop or a
    // failure, which is reported with the alert) kept for the caller.
    int32_t _historyStep(int16_t alert, const std::function<void()>& write);
    // The end of a result write: on failure only the result document this
    // run made is closed; the source is selected again; a failure not
    // reported inside the history step is thrown.
    void _endResultWrite(int32_t failure, bool reported);
    void _selectSource();
};
