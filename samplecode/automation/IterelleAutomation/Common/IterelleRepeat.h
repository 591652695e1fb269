#pragma once

// The repeat plug-in's work without its frame (the plug-in object,
// IterellePlugin, adds the toolkit frame, the dialog and the alerts): the
// script parameters, the run on the host's current document, the repeated
// document built from it ('Aply'), the repeat preview image with its report
// ('Save') and the preview coloration of the document's channels.
//
// Lengths of the records are whole pixels; script values carry the unit
// codes of NUnitConvert (0 mm, 1 cm, 2 m, 3 in, 5 px, 6 pt, 7 pc, 8 repeats,
// 9 percent, -1 none). Results are host codes: 0, -128 cancelled, 'Parm' an
// unsupported document or a refused build, -50 a preview that cannot be
// made, -108 no memory, 'fbar' an exception that is not a code; helper and
// host codes pass through. A failing call deep inside stores its code and
// throws it (as int32).
//
// What the user is asked or told, the dialog and the progress display are
// the virtual operations at the end; this class answers them without a
// display (questions: the first button; the dialog: cancelled).

#include "ChannelPixelsHelperCaller.h"
#include "ResourcesHelperCaller.h"
#include "TvexPRLCaller.h"

#include "NColorations.h"
#include "NPath.h"
#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerInfo.h"
#include "TProfileDesc.h"
#include "qelRapport.h"

#include "qelsdk/SPPlugins.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CMemoryController;
class CStProgress;

// The values a script or the dialog gave for a run.
struct TIterelleScriptData {
    uint32_t command = 0x50534163; // 'PSAc'
    uint32_t result = 0x4F4B2020;  // 'OK  '
    // The drop.
    uint8_t dropGiven = 0;
    uint8_t horizontal = 0;
    double dropValue = 1, dropDenominator = 1;
    int32_t dropUnit = 5;
    uint8_t setOrigin = 0;
    // The offsets (only reported).
    uint8_t offsetGiven = 0;
    double offsetHorizontal = 0, offsetVertical = 0;
    int32_t offsetHorizontalUnit = 5, offsetVerticalUnit = 5;
    // The final size.
    uint8_t finalGiven = 0;
    uint8_t minimumRepeat = 0;
    double finalOriginHorizontal = 0, finalOriginVertical = 0;
    int32_t finalOriginHorizontalUnit = 5, finalOriginVerticalUnit = 5;
    double finalWidth = 3, finalHeight = 3;
    int32_t finalWidthUnit = 9, finalHeightUnit = 9;
    // The resolutions, in percent of the document's.
    uint8_t resolutionGiven = 0;
    double outputPercentage = 100, previewPercentage = 25;
    // The preview size in pixels.
    uint8_t previewSizeGiven = 0;
    int32_t previewWidth = 0, previewHeight = 0;
    // The distance between copies.
    uint8_t distanceGiven = 0;
    double distanceHorizontal = 0, distanceVertical = 0;
    int32_t distanceHorizontalUnit = 5, distanceVerticalUnit = 5;
    uint8_t relative = 1;
    uint32_t blend = 0x4E726D6C;     // 'Nrml'
    uint32_t direction = 0x44725244; // 'DrRD'
    uint8_t color[4] = {255, 255, 255, 255};
    int16_t colorSpace = 0;
    // Build the repeated document when a recorded action plays.
    uint8_t makeRepeat = 0;
};

class IterelleRepeat : public TvexPRLCaller, public ResourcesHelperCaller, public ChannelPixelsHelperCaller {
public:
    static constexpr int32 kParm = 0x5061726D;  // 'Parm'
    static constexpr int32 kFbar = 0x66626172;  // 'fbar'
    static constexpr uint32 kOK = 0x4F4B2020;   // 'OK  '
    static constexpr uint32 kUnkn = 0x556E6B6E; // 'Unkn'
    static constexpr uint32 kPSAc = 0x50534163; // 'PSAc'
    static constexpr uint32 kAply = 0x41706C79; // 'Aply'
    static constexpr uint32 kSave = 0x53617665; // 'Save'
    static constexpr int32 kCancelled = -128;
    // Every channel of a channel-pixels call's set: bits 0 to 56.
    static constexpr uint64_t kAllChannels = 0x1FFFFFFFFFFFFFFULL;

    IterelleRepeat();
    virtual ~IterelleRepeat();

    // --- Preferences (the plug-in's reload) ---
    // "Listener.Active" of the rapport plug-in's preference file: true when
    // the file or the key is missing. Reads the file through a preference
    // object of its own, which it deletes.
    void ReadRapportPreferences();
    uint8_t ListenerActive() const { return _listenerActive; }

    // --- Script parameters ---
    int32 DoInitParams();
    // `message` is the host's PSActionsPlugInMessage.
    int32 DoReadScriptParams(void* message);
    int32 DoWriteScriptParams(void* message);
    void RapportDropScriptData();
    void RepeatResolutionScriptData();
    void RepeatFinalSizeScriptData(bool minimumRepeat);
    void RepeatDistanceScriptData();
    // A script value in pixels (truncated); `keep` when its unit is not converted.
    int32_t ToPixels(double value, int32_t unit, bool horizontal, int32_t keep) const;

    // --- The run ---
    // "Do It": the parameters read, the run as one history step of the
    // target document named as the host names the plug-in, the reply
    // written when it succeeded.
    int32 RunAsHistoryStep(void* message, SPPluginRef plugin);
    int32 Execute();
    void ExecuteReadResources();
    void ExecuteWriteResources();
    bool ExecuteRappDetection(qelTypes::TVRapportInfo& tile, void* parentWindow);
    void ExecuteAutomation(uint32 command);

    // --- The repeated document ('Aply') ---
    void ExecuteFilter();
    void ExecuteFilterDuplicate();
    void ExecuteFilterResize();
    void ExecuteFilterReadWrite();
    void ExecuteFilterCanvas();
    void ExecuteCleanResources();

    // --- The preview image and its report ('Save') ---
    void ExecuteSave();
    int32_t VisibleChannels() const;
    int32_t VisibleAlphaChannels() const;
    int32_t VisibleBaseChannels(uint32 mode) const;
    bool VisibleAllBaseChannels(uint32 mode) const;
    // The preview's coloration and its prepared filter from the channel
    // list (both null when the build fails; the caller deletes them with
    // qelColor_DeleteColoration and qelColor_DeleteFilter).
    void ChannelInfo2Coloration(void** coloration, void** filter, uint32 mode, bool composite,
                                bool transparency);

    // State a test or the dialog reads and sets.
    TIterelleScriptData& ScriptData() { return _script; }
    qelTypes::TVRapportInfo& RapportInfo() { return _rapportInfo; }
    qelTypes::TRepeatInfo& RepeatInfo() { return _repeatInfo; }
    qelTypes::TAutoRapportInfo& AutoRapportInfo() { return _autoRapportInfo; }
    TDocumentInfo& DocumentInfo() { return _documentInfo; }
    std::vector<TChannelInfo>& Channels() { return _channels; }
    std::vector<TLayerInfo>& Layers() { return _layers; }
    qelTypes::TChannelMap& ChannelMap() { return _channelMap; }
    const std::string& ResultXML() const { return _resultXML; }
    const NPath& PreviewPath() const { return _previewPath; }
    const char* NewDocumentName() const { return _newName; }
    int32 Error() const { return _error; }
    void SetError(int32 error) { _error = error; }
    int32 PlayMode() const { return _playMode; }
    bool Detected() const { return _detected; }
    const std::string& RGBProfileName() const { return _rgbProfile; }
    // The document's colorations while a dialog run lasts, else null.
    NColorations* Colorations() { return _colorations.get(); }
    // The document's embedded profile of the run, when it had one.
    const TProfileDesc* EmbeddedProfile() const { return _hasProfile ? &_profile : nullptr; }
    void SetRGBProfileName(const std::string& name) { _rgbProfile = name; }
    // The memory controller that the channel-pixels plug-in's 'RdWr' names
    // (the plug-in's, made at reload; the detection's too).
    void SetMemoryController(CMemoryController* memory) { _memory = memory; }
    // Microseconds since 1970 for the preview's name; the system clock by default.
    void SetClock(std::function<int64_t()> clock) { _clock = std::move(clock); }
    // The document ids of the repeated documents this plug-in made, which a
    // later build may close unasked.
    static std::set<int32_t>& MadeDocuments();

    // The preview file's name for a time in microseconds since 1970:
    // "qelTilerun_" + the 100-nanosecond intervals since 15 October 1582 + ".png".
    static std::string PreviewFileName(int64_t microseconds);
    // The rounding of the preview's scaled values: x + 0.499999 rounded down
    // from 0 on, x - 0.499999 rounded up below 0.
    static int32_t RoundScaled(double x);

protected:
    // --- What the frame supplies ---
    // The plug-in's text of a string id (UTF-8, no mark).
    virtual std::string Text(int32 id);
    // A question: 1 for the first button.
    virtual int32 AskQuestion(int32 id, const std::string& text);
    virtual void ShowMessage(int32 id, const std::string& text);
    // The dialog over the run's copies (the records, the new name); the
    // item that closed it: 1 OK, 2 Cancel, 3 build.
    struct TDialogRecords {
        char newName[256];
        qelTypes::TVRapportInfo rapport;
        qelTypes::TRepeatInfo repeat;
        double resolution;
        int32_t rulerUnit;
        // Back from the dialog: its drop unit popup (1 to 7), the drop and its direction.
        int32_t dropUnitPopup;
        double dropValue, dropDenominator;
        uint8_t horizontal;
    };
    virtual int32 RunRepeatDialog(TDialogRecords& records);
    // The run's progress: made and shown, then the current progress sink;
    // null without one.
    virtual CStProgress* BeginProgress();
    virtual void EndProgress(CStProgress* progress);
    virtual void SetProgressPrompt(CStProgress* progress, const std::string& prompt);
    // The plug-in's display name.
    virtual std::string DisplayName() const;

    // The unit code of the dialog's drop unit popup (1 to 7).
    static int32_t UnitOfPopupIndex(int32_t index);

private:
    int32 _execute();
    void _startRun();
    void _readDocument();
    void _interactive();
    void _scripted();
    void _endRun(int32& result);
    void _readEmbeddedProfile();
    void _check(int32 code);
    void _setWatch();
    int32 _suspendOnNewDocument();
    void _saveImage(const std::string& markedPath, struct _VipsImage* image);

    friend int32_t IterelleSuspend(void* plugin);

    TIterelleScriptData _script;
    uint8_t _listenerActive = 1;
    int32 _playMode = 1;
    int32 _error = 0;
    std::string _resultXML;

    qelTypes::TVRapportInfo _rapportInfo{};
    qelTypes::TRepeatInfo _repeatInfo{};
    qelTypes::TAutoRapportInfo _autoRapportInfo{};
    bool _found = false;
    bool _detected = false;

    TDocumentInfo _documentInfo{};
    std::vector<TLayerInfo> _layers;
    std::vector<TChannelInfo> _channels;
    qelTypes::TChannelMap _channelMap{};
    int32_t _sourceIndex = -1;
    std::string _path, _folder;
    char _title[256] = {};
    char _newName[256] = {};
    NPath _previewPath;
    std::string _rgbProfile, _cmykProfile, _labProfile = "Generic Lab Profile";
    TProfileDesc _profile;
    bool _hasProfile = false;
    int32_t _rulerUnit = 0;
    std::unique_ptr<NColorations> _colorations;

    // The build's working state.
    double _scale = 1;
    VRect _sourceRect{}, _destinationRect{};
    qelTypes::TVRapportInfo _workRapport{};
    qelTypes::TRepeatInfo _workRepeat{};
    uint32 _pixelCommand = 0x52645772; // 'RdWr'
    TDocumentInfo _newInfo{};
    std::vector<TLayerInfo> _newLayers;
    std::vector<TChannelInfo> _newChannels;
    int32_t _newIndex = -1;

    CMemoryController* _memory = nullptr;
    CStProgress* _progress = nullptr;
    bool _relayStopped = false;
    bool _worldStarted = false;
    bool _layersPrepared = false;
    std::function<int64_t()> _clock;
};

// The history callback of a build on the new document: resize, the pixel
// work and the final canvas; gError on return.
int32_t IterelleSuspend(void* plugin);
// The run's history callback: 'Parm' without a plug-in object.
int32_t IterelleExecute(void* plugin);
