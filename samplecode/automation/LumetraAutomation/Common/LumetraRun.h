#pragma once

// The fabric simulation plug-in's run without its windows (the plug-in
// object adds the toolkit frame, the alerts and the main dialog): the
// checks of the open document, the simulation data kept in its resources
// ('XLM ', and the older 'ISPn', 'ISIs', 'ISIr', 'ISIz'), the autorestore
// file of an interrupted run, the reconciliation of the data with the
// document's resolution and size, the two layer pipelines with their editing
// components and the panel list's layout, and the rendering of the
// simulation into a new document "LM-<title>".
//
// Lengths are document pixels, resolutions pixels per inch. Results are
// host codes: 0, -128 cancelled or refused, 'Parm' an unsupported document,
// 'fbar' an exception that is not a code; host, helper and reader codes pass
// through. A failing call inside a step throws its code (as int32).
//
// What the user is asked or told, the two reconciliation alerts, the main
// dialog and the progress windows are the virtual operations at the end;
// this class answers them without a display: questions with their first
// button, alerts and the main dialog with Cancel (2).

#include "ChannelPixelsHelperCaller.h"
#include "ResourcesHelperCaller.h"
#include "TvexPRLCaller.h"

#include "CDummyBuffer.h"
#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerInfo.h"
#include "TProfileDesc.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLayout;
class CLayoutFillFromLumetra;
class CLumetraData;
class CLumetraDataMarked;
class CMemoryController;
class CPIEyedropperComponent;
class CPILayerFilter;
class CPIPreviewComponent;
class CPIFileSharedList;
class CPIGridComponent;
class CPIGridCreatorComponent;
class CPIGridSelectorComponent;
class CPIGridTextureComponent;
class CPIImageRectSharedList;
class CPILayerFilterCTNR;
class CPILayerLumetra;
class CPILayerVirtualTexture;
class CPIPreviewComponentCTNR;
class CPIRuleComponent;
class CPIVipsFileSharedList;
class CStProgress;

// The values of the size alert: set before it opens, read back after OK.
struct TLumetraSizeAlertValues {
    int32_t option = 0; // 0 scale the data, 1 move it by the offset
    double offsetX = 0, offsetY = 0;
    int32_t unitsX = 0, unitsY = 0; // MeasureUnits of the offsets
    double resolution = 72;
};

class LumetraRun : public TvexPRLCaller, public ResourcesHelperCaller, public ChannelPixelsHelperCaller {
public:
    static constexpr int32 kParm = 0x5061726D; // 'Parm'
    static constexpr int32 kFbar = 0x66626172; // 'fbar'
    static constexpr int32 kCancelled = -128;
    static constexpr uint32_t kXLM = 0x584C4D20;  // 'XLM '
    static constexpr uint32_t kISPn = 0x4953506E; // 'ISPn'
    static constexpr uint32_t kISIs = 0x49534973; // 'ISIs'
    static constexpr uint32_t kISIr = 0x49534972; // 'ISIr'
    static constexpr uint32_t kISIz = 0x4953497A; // 'ISIz'
    static constexpr int kMaxChannels = 56;
    static constexpr const char* kDisplayName = "Qz Lumetra";
    static constexpr const char* kFamily = "Pavona";
    static constexpr const char* kVendor = "Quorvex Software";
    // The panel list's row: name field and group colour.
    static const char kPanelLayoutText[];
    static const size_t kPanelLayoutSize;

    LumetraRun();
    virtual ~LumetraRun();
    LumetraRun(const LumetraRun&) = delete;
    LumetraRun& operator=(const LumetraRun&) = delete;

    // --- The run ---
    // The host's play option: 1 with the main dialog, any other without.
    void SetPlayMode(int32_t mode) { _playMode = mode; }
    int32_t PlayMode() const { return _playMode; }
    // A silent play shows no window and asks nothing: it has no covers or
    // progress, and the alerts' own defaults answer them.
    bool Silent() const;
    // "Do It": the run inside one history step of the target document named
    // after the plug-in; the run's result.
    int32 RunAsHistoryStep();
    int32 Execute();

    // --- Simulation data in the document resources ---
    void ExecuteReadResources();
    void ExecuteWriteResources();
    void LumetraDataUpdateFromMap();
    bool LumetraDataHaveChanges();

    // --- Autorestore ---
    // One file name for a title: its last component with NUL and path
    // separators replaced, the extension replaced by (or given) "rir"; empty
    // for "", "." or ".." or a name beginning with a dot.
    static std::string AutorestoreFileName(const std::string& title);
    // The folder: "Autosave" in the family folder of the user's documents,
    // made when missing; else the folder above the bundle's.
    std::string AutorestoreFolder() const;
    void InitFileAutorestore(const std::string& folder, const char* title);
    void TestAutorestore(void* parentWindow);
    void DoAutorestore();
    void DeleteFileAutorestore();
    const std::string& AutorestorePath() const { return _autorestorePath; }

    // --- Resolution and size ---
    void ReconcileResolution();
    void ReconcileSize();

    // --- Pipelines, components and layout ---
    void BuildPipelines();

    // --- Output ---
    void ExecuteFilter();
    void ExecuteFilterWrite();
    int32_t ExecuteFilterDuplicate();
    // The destination's mode number of a document mode (0 when unknown).
    static int32_t ModeNumber(uint32_t mode);

    // --- State the dialog, the tests and the plug-in object read ---
    CLumetraData* Data() { return _data.get(); }
    const TDocumentInfo& DocumentInfo() const { return _documentInfo; }
    const std::vector<TChannelInfo>& Channels() const { return _channels; }
    const qelTypes::TChannelMap& ChannelMap() const { return _channelMap; }
    bool ConvertedFromOld() const { return _convertedFromOld; }
    const char* ResultName() const { return _resultName; }
    // The name the export dialog gives the new document (at most 255 bytes).
    void SetResultName(const char* name);
    int32_t SourceIndex() const { return _sourceIndex; }
    // The source's index found again by its title, after a document before
    // it in the host's list was closed; false when it is no longer open.
    bool RefreshSourceIndex();
    // A progress of the caller's (the export dialog's bar) used by the
    // output in place of BeginOutputProgress; null restores the default.
    void SetOutputProgress(CStProgress* progress) { _progressOverride = progress; }
    int32_t ResultIndex() const { return _resultIndex; }
    const std::string& TemporaryProfilePath() const { return _profilePath; }
    bool HasProfile() const { return _hasProfile; }
    const std::string& NewDocumentProfileName() const { return _newDocumentProfile; }
    CPILayerFilterCTNR* SimulationChain() { return _simulationChain.get(); }
    CPILayerLumetra* SimulationLayer() { return _simulationLayer; }
    CPILayerFilterCTNR* TextureChain() { return _textureChain.get(); }
    CPILayerVirtualTexture* TextureLayer() { return _textureLayer; }
    CPIPreviewComponentCTNR* SimulationComponents() { return _simulationComponents.get(); }
    CPIPreviewComponentCTNR* TextureComponents() { return _textureComponents.get(); }
    CPIRuleComponent* RuleComponent() { return _rule; }
    CPIGridComponent* GridComponent() { return _grid; }
    CPIGridCreatorComponent* GridCreator() { return _gridCreator; }
    CPIGridSelectorComponent* GridSelector() { return _gridSelector; }
    CPIEyedropperComponent* Eyedropper() { return _eyedropper; }
    CPIGridSelectorComponent* TextureSelector() { return _textureSelector; }
    CPIGridTextureComponent* TextureGrid() { return _textureGrid; }
    // What the main dialog shows and works with.
    const char* Title() const { return _title; }
    std::string ProfileName() const;
    int32_t MeasureUnits() const { return _measureUnits; }
    CPIVipsFileSharedList* Files() { return _files; }
    const qelTypes::TVRapportInfo& Rapport() const { return _rapport; }
    CLayout* PanelLayout() { return _panelLayout.get(); }
    CLumetraDataMarked* MarkedData() { return _marked.get(); }
    CLayoutFillFromLumetra* LayoutFiller() { return _layoutFill.get(); }
    // The memory controller, shared lists and bundle path the run works
    // with (the plug-in's reload makes them; without them the run makes its own).
    void SetServices(CMemoryController* memory, CPIVipsFileSharedList* files, CPIImageRectSharedList* rects);
    void SetBundlePath(const std::string& path) { _bundlePath = path; }

protected:
    // --- What the frame supplies ---
    virtual std::string Text(int32 id);
    // 1 for the first button; `thirdButtonEmpty` removes the third.
    virtual int32 AskQuestion(int32 id, bool thirdButtonEmpty);
    virtual void ShowMessage(int32 id);
    // The resolution alert (16020) and the size alert (16021): 1 OK, 2 Cancel.
    virtual int32 RunResolutionAlert();
    virtual int32 RunSizeAlert(TLumetraSizeAlertValues& values);
    // The main dialog (16000) over this run: 1 OK, 2 Cancel.
    virtual int32 RunMainDialog();
    // The covers of the displays for the run (19102 covering, 19150); the
    // parent window of the run's questions, or null.
    virtual void* BeginCovers();
    virtual void EndCovers();
    // The output progress window (19102, not covering) as the current
    // sink and abort tester; null without one.
    virtual CStProgress* BeginOutputProgress();
    virtual void EndOutputProgress(CStProgress* progress);
    virtual void SetProgressPrompt(int32 id);

private:
    int32 _execute();
    void _endRun(int32& result);
    void _readDocument();
    bool _checkDocument(int32& result);
    void _readColourSettings();
    void _readProfile();
    void _writeTemporaryProfile();
    void _registerImageFiles();
    void _buildChains();
    void _buildComponents();
    void _makeResultName();
    void _closeResult();
    void _check(int32 code);
    void _prompt(int32 id);
    static int32_t _suspendWrite(void* data);

    int32_t _playMode = 1;
    int32 _result = 0;
    char _title[256] = {};
    int32_t _sourceIndex = -1;
    int32_t _measureUnits = 0;
    TDocumentInfo _documentInfo{};
    std::vector<TLayerInfo> _layers;
    std::vector<TChannelInfo> _channels;
    qelTypes::TChannelMap _channelMap{};
    qelTypes::TVRapportInfo _rapport{};
    qelTypes::TRepeatInfo _repeat{};
    TProfileDesc _profile;
    bool _hasProfile = false;
    std::string _profilePath;
    std::string _newDocumentProfile;
    std::string _rgbProfile, _cmykProfile;
    // The checker colours the layers were told (they keep the pointers).
    unsigned char _squareColours[2][4] = {};

    std::unique_ptr<CLumetraData> _data;
    bool _convertedFromOld = false;
    CDummyBuffer _snapshot;
    std::string _autorestorePath;
    bool _autorestoreBusy = false;

    std::unique_ptr<CPILayerFilterCTNR> _simulationChain;
    CPILayerLumetra* _simulationLayer = nullptr;
    std::unique_ptr<CPILayerFilterCTNR> _textureChain;
    CPILayerVirtualTexture* _textureLayer = nullptr;
    std::unique_ptr<CPIPreviewComponentCTNR> _simulationComponents;
    std::unique_ptr<CPIPreviewComponentCTNR> _textureComponents;
    CPIGridSelectorComponent* _gridSelector = nullptr;
    CPIGridComponent* _grid = nullptr;
    CPIRuleComponent* _rule = nullptr;
    CPIGridCreatorComponent* _gridCreator = nullptr;
    CPIEyedropperComponent* _eyedropper = nullptr;
    CPIGridSelectorComponent* _textureSelector = nullptr;
    CPIGridTextureComponent* _textureGrid = nullptr;
    // The layers and components the chains and containers list (they own
    // none of them); deleted after the chains and containers.
    std::vector<std::unique_ptr<CPILayerFilter>> _filters;
    std::vector<std::unique_ptr<CPIPreviewComponent>> _components;
    std::unique_ptr<CLayout> _panelLayout;
    std::unique_ptr<CLumetraDataMarked> _marked;
    std::unique_ptr<CLayoutFillFromLumetra> _layoutFill;

    char _resultName[256] = {};
    int32_t _resultIndex = 0;
    int _view = -1;
    CStProgress* _outputProgress = nullptr;
    CStProgress* _progressOverride = nullptr;
    int32_t _historyError = 0;

    bool _worldStarted = false;
    bool _relayStopped = false;
    bool _layersRecorded = false;
    bool _coversShown = false;

    CMemoryController* _memory = nullptr;
    CPIVipsFileSharedList* _files = nullptr;
    CPIImageRectSharedList* _rects = nullptr;
    std::unique_ptr<CMemoryController> _ownMemory;
    std::unique_ptr<CPIVipsFileSharedList> _ownFiles;
    std::unique_ptr<CPIImageRectSharedList> _ownRects;
    std::string _bundlePath;
};
