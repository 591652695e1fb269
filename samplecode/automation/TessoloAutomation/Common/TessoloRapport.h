#pragma once

// The rapport plug-in's work without its frame (the plug-in object,
// TessoloPlugin, adds the toolkit frame, the dialogs and the alerts): the
// script parameters, the run on the target document, the tile, repeat and
// automatic-repeat records of the document, the moves of its layers inside
// the repeat through the repeat-pixels plug-in, and the result report.
//
// Lengths of the records are whole pixels; script values carry the unit
// codes of NUnitConvert (0 mm, 1 cm, 2 m, 3 in, 5 px, 6 pt, 7 pc, 8 repeats,
// 9 percent). Results are host codes: 0, -128 cancelled, 'Parm' an
// unsupported document, 'fbar' an exception that is not a code; helper and
// host codes pass through. A failing call deep inside stores its code and
// throws it (as int32).
//
// What the user is asked or told, the dialog and the progress display are
// the virtual operations at the end; this class answers them without a
// display (no question is asked: the first button; the dialog: cancelled).

#include "ChannelPixelsHelperCaller.h"
#include "RepeatPixelsHelperCaller.h"
#include "RepeatWatchCaller.h"
#include "ResourcesHelperCaller.h"
#include "TvexPRLCaller.h"

#include "TChannelInfo.h"
#include "TDocumentInfo.h"
#include "TLayerInfo.h"
#include "TProfileDesc.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include "qelsdk/ASZString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMemoryController;
class NColorations;
class CStProgress;

// The values a script or the dialog gave for a run.
struct TRapportScriptData {
    uint8_t dropGiven = 0;
    uint8_t horizontal = 0;
    double dropNumerator = 1.0, dropDenominator = 1.0;
    int32_t dropUnit = 5;
    uint8_t setOrigin = 0;
    uint8_t autoRapportActive = 0; // kept from run to run
    uint8_t offsetGiven = 0;
    double offsetHorizontal = 0, offsetVertical = 0;
    int32_t offsetHorizontalUnit = 5, offsetVerticalUnit = 5;
    uint8_t finalGiven = 0;
    double finalOriginHorizontal = 0, finalOriginVertical = 0;
    int32_t finalOriginHorizontalUnit = 5, finalOriginVerticalUnit = 5;
    double finalWidth = 3.0, finalHeight = 3.0;
    int32_t finalWidthUnit = 9, finalHeightUnit = 9;
    uint8_t minimumRepeat = 0;
    uint8_t percentagesGiven = 0;
    double rapportPercentage = 100.0, previewPercentage = 25.0;
};

class TessoloRapport : public TvexPRLCaller,
                       public RepeatWatchCaller,
                       public ResourcesHelperCaller,
                       public ChannelPixelsHelperCaller,
                       public RepeatPixelsHelperCaller {
public:
    static constexpr int32 kParm = 0x5061726D;  // 'Parm'
    static constexpr int32 kFbar = 0x66626172;  // 'fbar'
    static constexpr uint32 kOK = 0x4F4B2020;   // 'OK  '
    static constexpr uint32 kNoRr = 0x4E6F5272; // 'NoRr'
    static constexpr uint32 kUnkn = 0x556E6B6E; // 'Unkn'
    static constexpr uint32 kPSAc = 0x50534163; // 'PSAc'
    static constexpr uint32 kRead = 0x52656164; // 'Read'
    static constexpr uint32 kRpNO = 0x52704E4F; // 'RpNO'
    static constexpr uint32 kRpYO = 0x5270594F; // 'RpYO'
    static constexpr uint32 kRpAt = 0x52704174; // 'RpAt'
    static constexpr uint32 kWrit = 0x57726974; // 'Writ'
    static constexpr int32 kCancelled = -128;
    static constexpr uint32 kControlKey = 0x40000;
    // The version text an automatic-repeat record must carry to be used.
    static constexpr const char* kWriterVersion = "8.5";

    TessoloRapport();
    virtual ~TessoloRapport();

    // The records the dialog edits, and what it hands back on confirmation.
    struct TDialogRecords {
        qelTypes::TVRapportInfo rapport;
        qelTypes::TAutoRapportInfo automatic;
        qelTypes::TRepeatInfo repeat;
        VPoint offset; // vertical, horizontal
        double resolution;
        int32_t rulerUnit;
        int32_t resolutionUnit;
        // Back from the dialog.
        int32_t dropUnit;
        double dropNumerator, dropDenominator;
        uint8_t horizontal;
        double offsetHorizontal, offsetVertical;
        int32_t offsetHorizontalPopup, offsetVerticalPopup; // indexes of the unit popups
        uint8_t setOrigin;
    };
    TDialogRecords& DialogRecords() { return _dialogRecords; }

    // --- Preferences (the plug-in's reload) ---
    // Reads the guide colour and "Listener.Active" from the open preference file.
    void ReadPreferences();
    // The colour-management profile list kept in the file (a marked UTF-8
    // path): loaded from it when it exists, else the current list saved
    // there. 0 or the profile list's failure.
    static int ReloadProfileList(const std::string& markedPath);
    // The preference file's path, copying the file of the former name to
    // it when only that one exists; false when the path cannot be composed.
    static bool MigratePreferenceFile(const std::string& fileName, const std::string& formerFileName,
                                      const std::string& vendor, std::string& path);

    // --- Script parameters ---
    int32 DoInitParams();
    // `message` is the host's PSActionsPlugInMessage.
    int32 DoReadScriptParams(void* message);
    int32 DoWriteScriptParams(void* message);
    void RapportDropScriptData();
    void RapportOffsetScriptData(VPoint& offset);
    void RepeatResolutionScriptData();
    void RepeatFinalSizeScriptData(bool minimumRepeat);
    // A script value in pixels; `keep` when its unit is not converted.
    int32_t ToPixels(double value, int32_t unit, bool horizontal, int32_t keep) const;

    // --- The report ---
    void ResultRapport2XML(const qelTypes::TVRapportInfo& tile, const qelTypes::TAutoRapportInfo& automatic,
                           std::string& text) const;

    // --- The run ---
    // "Do It" after the host's name for the step: the parameters read, the
    // run as one history step of the target document named `name`, the
    // results written when it succeeded.
    int32 RunAsHistoryStep(void* message, ASZString name);
    int32 Execute();
    bool ExecuteRappDetection(qelTypes::TVRapportInfo& tile, void* parentWindow);

    // --- Records ---
    void ExecuteReadResources();
    void ExecuteWriteResources();
    void ExecuteReadAutoRapportResources();
    void ExecuteWriteAutoRapportResources();
    void ExecuteReadRappResizeResources();
    void ExecuteWriteRappResizeResources();
    void UpdateRepeatAutoRapport();

    // --- Applying the rapport ---
    void GetAllLayerApply(int32_t* ids, int32_t& backgroundID, char* backgroundName, int32_t& count) const;
    // The target layer and its linked layers; `ids` has room for the layer
    // count plus one. Sets sEventSelectMultiLayer for a selection of several
    // layers or of a group.
    void GetLayerApply(int32_t* ids, int32_t& count);
    int32 ApplyRapport(uint32 mode);
    void ExecuteFilterRapport(uint32 mode);
    int32 DoSuspendOffset();
    int32 DoSuspendNoOffset();
    int32 DoSuspendUpdate();
    int32 DoSuspendAcumulate();
    int32 DoSuspendResize();
    int32 ApplyUpdate();
    int32 ApplyAcumulate();
    int32 ApplyResize();

    // The slot of a layer id, or -1; with `claim` the first free slot is
    // taken (its values cleared) when the layer has none.
    int SlotOf(int32_t layerID, bool claim);

    // State a test or the dialog reads.
    const TRapportScriptData& ScriptData() const { return _scriptData; }
    TRapportScriptData& ScriptData() { return _scriptData; }
    const qelTypes::TVRapportInfo& RapportInfo() const { return _rapportInfo; }
    qelTypes::TVRapportInfo& RapportInfo() { return _rapportInfo; }
    qelTypes::TAutoRapportInfo& AutoRapportInfo() { return _autoRapportInfo; }
    qelTypes::TRepeatInfo& RepeatInfo() { return _repeatInfo; }
    TDocumentInfo& DocumentInfo() { return _documentInfo; }
    std::vector<TLayerInfo>& Layers() { return _layers; }
    std::vector<TChannelInfo>& Channels() { return _channels; }
    const std::string& ReportXML() const { return _reportXML; }
    uint32 Status() const { return _status; }
    uint32 Command() const { return _command; }
    int32 DialogMode() const { return _dialogMode; }
    uint8_t ListenerActive() const { return _listenerActive; }
    void SetListenerActive(uint8_t active) { _listenerActive = active; }
    const uint16_t* GuideColor() const { return _guideColor; }
    void SetGuideColor(const uint16_t colour[3])
    {
        for (int i = 0; i < 3; ++i)
            _guideColor[i] = colour[i];
    }
    const qelTypes::TChannelMap& ChannelMap() const { return _channelMap; }
    int32_t ReferenceLayerID() const { return _referenceLayerID; }
    VPoint& OriginShift() { return _originShift; }
    const VPoint* Shifts() const { return _shifts; }
    const std::string& MessageText(int which) const { return _messageTexts[which]; }
    // The document's colorations while an interactive run lasts, else null.
    NColorations* Colorations() { return _colorations.get(); }
    // The document's embedded profile of the last interactive run, when it had one.
    const TProfileDesc* EmbeddedProfile() const { return _hasProfile ? &_profile : nullptr; }
    void LoadMessageTexts();
    // The memory controller of the repeat detection (the plug-in's, made at reload).
    void SetMemoryController(CMemoryController* memory) { _memory = memory; }

protected:
    // --- What the frame supplies ---
    // The plug-in's text of a string id (UTF-8, no mark).
    virtual std::string Text(int32 id);
    // A question: 1 for the first button. `thirdButtonEmpty` removes the third.
    virtual int32 AskQuestion(int32 id, const std::string& text, bool thirdButtonEmpty);
    virtual void ShowMessage(int32 id, const std::string& text);
    // The rapport dialog over the run's copies (set with SetDialogRecords);
    // the item that closed it: 1 OK, 2 Cancel, 16 the set-origin button.
    virtual int32 RunRapportDialog();
    // The run's progress: made (covering the display when asked) and shown,
    // then the current progress sink; null without one.
    virtual CStProgress* BeginProgress(bool coverDisplay);
    virtual void EndProgress(CStProgress* progress);
    virtual void SetProgressPrompt(CStProgress* progress, const std::string& prompt);
    // The frame's dialog resources around a run: 0 or the failure.
    virtual int32 LoadRunResources();
    virtual int32 UnloadRunResources();
    // The plug-in's display name.
    virtual std::string DisplayName() const;

    // The unit code of a unit popup's index (1 to 7).
    static int32_t UnitOfPopupIndex(int32_t index);

private:
    int32 _execute();
    void _startRun();
    void _readDocument();
    bool _automaticReapplication();
    void _interactive();
    void _scripted();
    void _endRun(int32& result);
    void _findReferenceLayer();
    void _makeApplyList();
    void _sendReport();
    void _readColorations(const std::string& rgb, const std::string& cmyk);
    void _readEmbeddedProfile();
    // On, by the record, the preference and the record's writer version.
    bool _automaticRepeatOn() const;
    // The start of a move or resize event: the multi-layer message, then the
    // record read; false when the resources helper does not answer.
    bool _readForEvent();
    void _writeRecordsAndRestore();
    void _check(int32 code);
    void _setWatch(bool on);
    int32 _suspend(int32_t (*callback)(void*));
    void _restoreAfterApply();

    TDialogRecords _dialogRecords{};
    uint16_t _guideColor[3] = {0, 0, 0};
    uint8_t _listenerActive = 1;
    std::string _messageTexts[2]; // 16052, 16051
    TRapportScriptData _scriptData;

    qelTypes::TVRapportInfo _rapportInfo{};
    bool _rapportFound = false;
    qelTypes::TAutoRapportInfo _autoRapportInfo{};
    qelTypes::TRepeatInfo _repeatInfo{};
    int32_t _referenceLayerID = -1;
    VPoint _shifts[qelTypes::TAutoRapportInfo::kSlots] = {};
    VPoint _originShift{0, 0};
    TDocumentInfo _documentInfo{};
    std::vector<TLayerInfo> _layers;
    std::vector<TChannelInfo> _channels;
    qelTypes::TChannelMap _channelMap{};
    int32 _dialogMode = 1;
    uint32 _command = kPSAc;
    uint32 _status = kOK;
    std::string _reportXML;
    int32 _result = 0;
    char _title[256] = {};
    std::string _path, _folder;
    bool _relayStopped = false;
    bool _resourcesLoaded = false;
    bool _worldStarted = false;
    int32_t _rulerUnit = 0;
    CStProgress* _progress = nullptr;
    bool _layersPrepared = false;
    CMemoryController* _memory = nullptr;
    std::unique_ptr<NColorations> _colorations;
    TProfileDesc _profile;
    bool _hasProfile = false;
};

// The result the last run left for DoIt (the trampoline's error word);
// `clear` clears it.
int32 TessoloRapportRunError(bool clear);
