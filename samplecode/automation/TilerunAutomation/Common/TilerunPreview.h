#pragma once

// The repeat preview plug-in's run without its frame (TilerunPlugin adds
// the toolkit frame, the dialog and the alerts): the play mode read from
// the host's parameters, the run on the host's current document, the
// automatic detection of a missing repeat, the preview document built by
// TilerunModule and the curves file run over it.
//
// Results are host codes: 0 (also for a document that is not 8 bits per
// channel, after its alert), -128 cancelled, 'Parm' no document found by its
// title or an indexed one, -1 the source not made the target again at the
// end, 'fbar' an exception that is not a code; host and helper codes pass
// through. A failing call stores its code and throws it (as int32).
//
// The records and the preferences are written only after a preview built
// from the dialog; a silent play builds from what the document and the
// preferences hold and writes nothing back. Whatever ends a run, the
// source's layers and channels are restored and the loaded profile closed.

#include "ChannelPixelsHelperCaller.h"
#include "ResourcesHelperCaller.h"
#include "TilerunModule.h"

#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerInfo.h"
#include "qelRapport.h"

#include "qelsdk/SPPlugins.h"

#include <cstdint>
#include <string>
#include <vector>

class CMemoryController;

// What the settings dialog works on: copies of the run's records and
// settings, taken back when it ends with OK (1).
struct TTilerunDialogRecords {
    qelTypes::TVRapportInfo rapport{};
    qelTypes::TRepeatInfo repeat{};
    double resolution = 72;
    int32_t measureUnits = 0;
    int32_t resolutionUnits = 0;
    bool applyCurve = false;
    std::string curvePath; // UTF-8, no mark
    std::string profileDescription;
};

class TilerunPreview : public ResourcesHelperCaller, public ChannelPixelsHelperCaller {
public:
    static constexpr int32 kParm = 0x5061726D; // 'Parm'
    static constexpr int32 kFbar = 0x66626172; // 'fbar'
    static constexpr int32 kCancelled = -128;

    TilerunPreview();
    virtual ~TilerunPreview();

    // --- Script parameters: only the play mode is read; nothing is recorded ---
    int32 DoInitParams();
    // `message` is the host's PSActionsPlugInMessage.
    int32 DoReadScriptParams(void* message);
    // No descriptor, record option 0 (the host's optional dialog).
    int32 DoWriteScriptParams(void* message);

    // "Do It": the parameters read, the run inside one history step of the
    // target document named as the host names the plug-in (through the
    // Execute trampoline), the parameters written after a success.
    int32 RunAsHistoryStep(void* message, SPPluginRef plugin);
    // The run.
    int32 Execute();
    // The detection step: the detected tile when the user takes it, else
    // the reset tile of the document; always true.
    bool ExecuteRappDetection(qelTypes::TVRapportInfo& tile, void* parentWindow);
    // The preview step, then the curve step; the channels of the front
    // document shown and selected as the source's.
    int32 ExecuteTilerun(bool progress);
    // The curves file over the source's channels of the front document;
    // the current result unchanged when no curve is applied.
    int32 ExecuteApplyCurve();

    // State a test or the dialog reads and sets.
    qelTypes::TVRapportInfo& RapportInfo() { return _rapportInfo; }
    qelTypes::TRepeatInfo& RepeatInfo() { return _repeatInfo; }
    TDocumentInfo& DocumentInfo() { return _documentInfo; }
    const std::string& PreviewName() const { return _previewName; }
    const std::string& ProfileDescription() const { return _profileDescription; }
    bool ApplyCurve() const { return _applyCurve; }
    const std::string& CurvePath() const { return _curvePath; }
    int32 PlayMode() const { return _playMode; }
    TilerunModule& Module() { return _module; }
    // The memory controller of the detection's views (the plug-in's, made at reload).
    void SetMemoryController(CMemoryController* memory) { _memory = memory; }

protected:
    // --- What the frame supplies; answered here without a display ---
    // The plug-in's text of a string id (UTF-8, no mark).
    virtual std::string Text(int32 id);
    // A question: 1 for the first button.
    virtual int32 AskQuestion(int32 id, const std::string& text);
    virtual void ShowMessage(int32 id, const std::string& text);
    // The settings dialog; the item that closed it (1 OK, 2 Cancel).
    virtual int32 RunTilerunDialog(TTilerunDialogRecords& records);
    // The progress display of a preview built from the dialog; null without one.
    virtual CStProgress* BeginProgress();
    virtual void EndProgress(CStProgress* progress);
    virtual void SetProgressPrompt(CStProgress* progress, const std::string& prompt);

private:
    int32 _execute();
    void _check(int32 code);
    void _readProfile();
    void _readPreferences();
    void _writePreferences();
    void _endRun(int32& result);
    void _closeProfile();

    int32 _playMode = 1;
    int32 _error = 0;
    qelTypes::TVRapportInfo _rapportInfo{};
    qelTypes::TRepeatInfo _repeatInfo{};
    bool _found = false;
    std::string _previewName;
    TilerunModule _module;
    bool _applyCurve = false;
    std::string _curvePath;
    int32_t _measureUnits = 0;
    int32_t _sourceIndex = -1;
    TDocumentInfo _documentInfo{};
    std::vector<TLayerInfo> _layers;
    std::vector<TChannelInfo> _channels;
    qelTypes::TChannelMap _channelMap{};
    std::string _profileDescription;
    void* _profile = nullptr; // the embedded profile, open for the run
    std::string _rgbProfile, _cmykProfile;
    bool _layersRecorded = false;
    CMemoryController* _memory = nullptr;
    CStProgress* _progress = nullptr;
};

// The run's trampoline, which the host runs inside its history step: 'Parm'
// without a plug-in object; an integer thrown is the result, any other
// exception 'fbar'. The result is left in gError too.
int32_t TilerunExecute(void* plugin);
