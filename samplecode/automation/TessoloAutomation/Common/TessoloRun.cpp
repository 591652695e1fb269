// One run of the rapport plug-in on the target document: the document and
// its records read, then the automatic re-application of accumulated
// moves, the dialog, a scripted application or the report alone, and the
// end of the run, which puts back what the run changed around the work.

#include "TessoloRapport.h"

#include "TessoloExports.h"

#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "CStProgress.h"
#include "NColorations.h"
#include "NPath.h"
#include "NString.h"
#include "PSApplicationInfo.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSLayerInfo.h"
#include "PSLayerSection.h"
#include "QelEventModifiers.h"
#include "QelVips.h"
#include "RapportDialog.h"
#include "RapportReportXML.h"
#include "RepeatDetectionOffer.h"
#include "RepeatDocumentProfile.h"
#include "UPSColoration.h"

#include "qelsdk/PIUSuites.h"

#include <cstring>

namespace {

// The array reference of five accepts only a literal of exactly four characters plus its
// terminator, so a code of the wrong length does not compile. Being constexpr, it can also fill
// the mode table in _execute.
constexpr uint32_t K(const char (&s)[5])
{
    return FourCC(s);
}

// The comparison stops at the field's size, so a record whose version fills the field without a
// terminator is not read past its end.
bool SameVersion(const qelTypes::TAutoRapportInfo& a, const char* version)
{
    return std::strncmp(a.writerVersion, version, sizeof a.writerVersion) == 0;
}

// The whole field is cleared first and the last byte is never copied to, so the text stays
// terminated and no bytes of a longer earlier version remain behind it.
void SetVersion(qelTypes::TAutoRapportInfo& a, const char* version)
{
    std::memset(a.writerVersion, 0, sizeof a.writerVersion);
    std::strncpy(a.writerVersion, version, sizeof a.writerVersion - 1);
}

// The slot must be a valid index: callers test the result of SlotOf for -1 before they come here.
bool HasMoves(const qelTypes::TAutoRapportInfo& a, int slot)
{
    for (double v : a.layerSlots[slot])
        if (v != 0) // a value that is not a number counts as a move
            return true;
    return false;
}

// The run's result between the history callback and DoIt.
int32 gRunError = 0;

} // namespace

// Each flag goes up only after its step has succeeded, because _endRun undoes exactly the steps
// whose flag is set. If LoadRunResources fails, for example, _check throws with _resourcesLoaded
// still false, and _endRun then restarts the relay and ends the image library but unloads nothing.
void TessoloRapport::_startRun()
{
    _result = 0;
    _progress = nullptr;
    _relayStopped = false;
    _resourcesLoaded = false;
    _layersPrepared = false;
    // The list is a static array owned here and may be left from the previous run. Pointer and
    // count are reset together, so a loop over the list before _makeApplyList has run does
    // nothing.
    delete[] sApplyLayerID;
    sApplyLayerID = nullptr;
    sApplyLayerCount = 0;
    QelVips::InitWorld(1024, 734003200UL, 0);
    _worldStarted = true;
    if (_dialogMode == 1 || _command == kPSAc) {
        // The relay is told, not asked: a relay that does not answer has
        // shown its alert and the run goes on.
        CallTvexPRL(K("Stop"));
        _relayStopped = true;
    }
    _check(LoadRunResources());
    _resourcesLoaded = true;
    sImageMaxSize = 300000;
    _rulerUnit = int32_t(PSApplicationMeasureUnits());
}

// Finds the target document by its title and makes it the current one. Title, path, folder, index
// and document information are read in this order, and a failure other than a missing path ends
// the run by an exception.
void TessoloRapport::_readDocument()
{
    std::memset(_title, 0, sizeof _title);
    _check(PSGetDocumentTitle(_title, sizeof _title));
    char path[512] = {};
    _path.clear();
    _folder.clear();
    // A document never saved has no path and still runs.
    if (PSGetDocumentFullPath(path, sizeof path) == 0 && std::strlen(path) > 3) {
        _path = path;
        // "/work/a.psd" gives the folder "/work"; a path without a slash gives an empty folder.
        const size_t slash = _path.find_last_of('/');
        _folder = slash == std::string::npos ? std::string() : _path.substr(0, slash);
    }
    const int32_t index = PSGetDocumentIndexByName(_title);
    if (index < 0)
        _check(kParm);
    sPSCurrDocIndex = index;
    _check(PSGetDocumentInfo(&_documentInfo));
}

// Runs Execute through the host's history suspension: the host calls TessoloExecute with this
// object, and the run's code comes back through gRunError. A failure to read the parameters
// returns before a history step is made. The results are written only for code 0, so a cancelled
// dialog (-128) writes none.
int32 TessoloRapport::RunAsHistoryStep(void* message, ASZString name)
{
    DoInitParams();
    try {
        if (const int32 code = DoReadScriptParams(message))
            return code;
    } catch (int32 code) {
        return code;
    }
    PIActionReference reference = nullptr;
    // Without the action reference suite the result is 'Parm', the reference stays null, and the
    // steps below are skipped.
    int32 result = sPSActionReference.get() ? sPSActionReference->Make(&reference) : kParm;
    if (result == 0)
        result = sPSActionReference->PutEnumerated(reference, K("Dcmn"), K("Ordn"), K("Trgt"));
    if (result == 0) {
        // Clears the code of an earlier run, which would otherwise be taken for this one's if the
        // callback were not reached.
        TessoloRapportRunError(true);
        result = sPSActionControl->SuspendHistory(reference, &TessoloExecute, this, name);
        if (result == 0)
            result = TessoloRapportRunError(true);
    }
    if (reference)
        sPSActionReference->Free(reference);
    if (result == 0)
        result = DoWriteScriptParams(message);
    return result;
}

// No exception of the run reaches the host: a thrown code becomes the result and anything else
// becomes 'fbar'. _endRun follows every outcome and may still change the result.
int32 TessoloRapport::Execute()
{
    int32 result = 0;
    try {
        result = _execute();
    } catch (int32 code) {
        result = code;
    } catch (...) {
        result = kFbar;
    }
    _endRun(result);
    return result;
}

// Reads everything first, then takes one of four ways: re-application of stored moves, dialog,
// scripted application, or report alone. Failures arrive as exceptions from _check; a plain return
// of 0 also covers the runs that stop after a message or a refused question.
int32 TessoloRapport::_execute()
{
    _startRun();
    _readDocument();
    if (_documentInfo.depth != 8) {
        ShowMessage(16001, Text(16001));
        return 0;
    }
    _layers.clear();
    _check(PSGetLayerInfoV2(&_documentInfo.layerCount, _layers));
    _channels.clear();
    _check(PSGetChannelInfo(_documentInfo.channelCount, _channels));
    // The question is asked once, at the first layer whose kind is not 1. Any answer but the first
    // button ends the run before the layers are prepared, so _endRun has no sections to restore.
    for (const TLayerInfo& layer : _layers)
        if (layer.sectionKind != 1) {
            if (AskQuestion(16002, Text(16002), true) != 1)
                return 0;
            break;
        }
    _check(PSPrepareLayerSection(_layers));
    _layersPrepared = true;
    _channelMap = {};
    _check(CallInfoChannelPixels(K("Info"), &_channelMap));
    struct Mode {
        uint32_t mode;
        int16_t model; // 0: unsupported
    };
    // Model 0 ends the run with 'Parm'. A mode that is not in the table leaves the channel map's
    // mode as it was after the helper call above.
    static constexpr Mode kModes[] = {{K("ECMY"), 4}, {K("Gryc"), 1}, {K("Grys"), 1}, {K("HSBl"), 6},
                                      {K("HSLC"), 5}, {K("LbCl"), 9}, {K("Mlth"), 7}, {K("RGBC"), 3},
                                      {K("Btmp"), 0}, {K("CMSF"), 0}, {K("GryX"), 0}, {K("Indl"), 0},
                                      {K("LbCF"), 0}, {K("RGBF"), 0}};
    for (const Mode& m : kModes)
        if (m.mode == _documentInfo.mode) {
            if (m.model == 0)
                _check(kParm);
            _channelMap.mode = m.model;
        }
    ExecuteReadAutoRapportResources();
    ExecuteReadResources();
    _makeApplyList();
    _findReferenceLayer();
    const uint32_t modifiers = qelmacui::CurrentEventModifierFlags();

    if (_automaticReapplication()) {
        // Without the Control key the stored moves are applied unasked. With it the question
        // appears, and its first button discards the moves; any other button applies them.
        if (!(modifiers & kControlKey) || AskQuestion(16053, Text(16053), false) != 1) {
            // The progress window becomes the current sink until the end of the run.
            _progress = BeginProgress(false);
            // The re-application's own failure does not end the run: the
            // records are still brought up to date.
            const int32 applied = ApplyRapport(kRpYO);
            if (applied)
                std::fprintf(stderr, "Rapport: the automatic moves were not applied (%d)\n", int(applied));
            _check(PSPrepareLayerSection(_layers));
            // The reference layer's slot has to be looked up before the loop below, which releases
            // slots by setting their layer id to -1. The record's offset follows that layer's
            // shift: an offset of 40 with a shift of 15 becomes 25.
            const int refSlot = SlotOf(_referenceLayerID, false);
            if (refSlot >= 0) {
                _rapportInfo.offsetVertical -= _shifts[refSlot].v;
                _rapportInfo.offsetHorizontal -= _shifts[refSlot].h;
            }
            for (int32_t i = 0; i < sApplyLayerCount; ++i) {
                const int slot = SlotOf(sApplyLayerID[i], false);
                if (slot < 0)
                    continue;
                // The moves are now accounted for. With its values zeroed and its id released, the
                // slot does not start the same re-application in the next run.
                for (double& v : _autoRapportInfo.layerSlots[slot])
                    v = 0;
                _autoRapportInfo.layerIDs[slot] = -1;
            }
            ExecuteWriteResources();
            ExecuteWriteAutoRapportResources();
            return 0;
        }
        // The user discards the moves: the run goes on as without them.
        for (auto& slot : _autoRapportInfo.layerSlots)
            for (double& v : slot)
                v = 0;
    }

    // Dialog mode 1 takes precedence over the command, which is looked at only in a run without
    // the dialog.
    if (_dialogMode == 1) {
        _interactive();
        return _result;
    }
    switch (_command) {
    case kRead:
    case kRpAt:
        ResultRapport2XML(_rapportInfo, _autoRapportInfo, _reportXML);
        return 0;
    case kRpNO:
    case kRpYO:
    case kPSAc:
        _scripted();
        return _result;
    default:
        _status = kUnkn;
        return 0;
    }
}

// True as soon as one layer of the apply list has a stored move. SlotOf is asked without a claim,
// so this test takes no slot for a layer that has none.
bool TessoloRapport::_automaticReapplication()
{
    if (!_automaticRepeatOn())
        return false;
    for (int32_t i = 0; i < sApplyLayerCount; ++i) {
        const int slot = SlotOf(sApplyLayerID[i], false);
        if (slot >= 0 && HasMoves(_autoRapportInfo, slot))
            return true;
    }
    return false;
}

// Works on copies in _dialogRecords and takes them over only after confirmation. The records reach
// the document at the very end, after the layers have been moved.
void TessoloRapport::_interactive()
{
    _setWatch(true);
    _progress = BeginProgress(true);
    std::string rgb, cmyk;
    _check(PSGetColorSettings(sPSActionControl.get(), sPSActionDescriptor.get(), sASZString.get(), rgb, cmyk));
    // The preview's conversions and the coloration layer work in these.
    CStPrefColorSettings::SetRGBWorkingProfile(rgb.c_str());
    CStPrefColorSettings::SetCMYKWorkingProfile(cmyk.c_str());
    CStPrefColorSettings::SetLabWorkingProfile("Generic Lab Profile");
    QelVips::InitWorkingProfiles(rgb.empty() ? nullptr : rgb.c_str(), nullptr,
                                 cmyk.empty() ? nullptr : cmyk.c_str(), nullptr, nullptr, 0);
    if (!_rapportFound)
        ExecuteRappDetection(_rapportInfo, nullptr);
    UpdateRepeatAutoRapport();
    _readColorations(rgb, cmyk);
    _readEmbeddedProfile();

    TDialogRecords& d = _dialogRecords;
    // Clears what the dialog handed back in an earlier run; fields not filled below start at zero.
    d = TDialogRecords{};
    d.rapport = _rapportInfo;
    d.automatic = _autoRapportInfo;
    // Only the dialog's copy is switched off for a record of another writer version; the run's own
    // record stays as read until the dialog is confirmed.
    if (!SameVersion(d.automatic, kWriterVersion))
        d.automatic.enabled = 0;
    d.repeat = _repeatInfo;
    d.offset = VPoint{_rapportInfo.offsetVertical, _rapportInfo.offsetHorizontal};
    d.resolution = _documentInfo.resolution;
    d.rulerUnit = _rulerUnit;
    d.resolutionUnit = 0;
    d.dropUnit = _scriptData.dropUnit;
    d.dropNumerator = _rapportInfo.dropNumerator;
    d.dropDenominator = _rapportInfo.dropDenominator;
    d.horizontal = _rapportInfo.horizontal;
    const int32 closed = RunRapportDialog();
    // Only item 2 cancels; the set-origin button (16) goes on like OK.
    if (closed == 2) {
        _result = kCancelled;
        return;
    }
    TRapportScriptData& s = _scriptData;
    s.dropUnit = d.dropUnit;
    s.dropNumerator = d.dropNumerator;
    s.dropDenominator = d.dropDenominator;
    s.horizontal = d.horizontal;
    s.offsetHorizontal = d.offsetHorizontal;
    s.offsetVertical = d.offsetVertical;
    s.offsetHorizontalUnit = UnitOfPopupIndex(d.offsetHorizontalPopup);
    s.offsetVerticalUnit = UnitOfPopupIndex(d.offsetVerticalPopup);
    s.setOrigin = d.setOrigin;
    _rapportInfo = d.rapport;
    _autoRapportInfo = d.automatic;
    _repeatInfo = d.repeat;
    // The stamp comes after the dialog's record has replaced the run's. Without it
    // _automaticRepeatOn would not accept the record in the next run.
    SetVersion(_autoRapportInfo, kWriterVersion);

    // Built before the set-origin step below, so this report carries the confirmed offset even
    // when the record is then stored with zero.
    ResultRapport2XML(_rapportInfo, _autoRapportInfo, _reportXML);
    sAutoRapportActive = _autoRapportInfo.enabled;
    if (_listenerActive)
        _sendReport();
    TessoloSetAutoRapportDocID(_documentInfo.documentID, sAutoRapportActive);

    if (_rapportInfo.offsetVertical != d.offset.v || _rapportInfo.offsetHorizontal != d.offset.h) {
        // The shift is the offset kept in the dialog records less the confirmed one: 30 and 10
        // give 20. Equal offsets move nothing.
        _originShift =
            VPoint{d.offset.v - _rapportInfo.offsetVertical, d.offset.h - _rapportInfo.offsetHorizontal};
        _check(ApplyRapport(kRpNO));
    }
    // This must follow the move: zeroed earlier, the offset would be compared and applied as zero.
    // With 30 before and 10 confirmed, the layers shift by 20 and the record stores 0.
    if (s.setOrigin) {
        _rapportInfo.offsetVertical = 0;
        _rapportInfo.offsetHorizontal = 0;
    }
    _writeRecordsAndRestore();
}

void TessoloRapport::_readColorations(const std::string& rgb, const std::string& cmyk)
{
    _colorations = std::make_unique<NColorations>(0);
    _check(UPSColoration::ReadPreviewColorations(this, *_colorations, _folder, _title, rgb, cmyk, _channelMap,
                                                 _channels, Text(16081), Text(16080)));
}

void TessoloRapport::_readEmbeddedProfile()
{
    // Cleared before reading, so a failed or empty read cannot leave EmbeddedProfile with the
    // profile of an earlier run.
    _profile = TProfileDesc();
    _hasProfile = false;
    // The code is caught only to pass it through _check, which stores it before throwing it again.
    try {
        _hasProfile = rapportcommon::ReadEmbeddedProfile(*this, _documentInfo.mode, _profile);
    } catch (int32_t code) {
        _check(code);
    }
}

void TessoloRapport::_scripted()
{
    _makeApplyList();
    UpdateRepeatAutoRapport();
    _findReferenceLayer();
    _setWatch(true);
    // The target offset is 0, 0 unless the script gives one. A recorded vertical offset of 12 and
    // no given offset therefore lead to a shift of 12.
    VPoint offset{0, 0};
    const TRapportScriptData& s = _scriptData;
    if (s.dropGiven)
        RapportDropScriptData();
    if (s.offsetGiven)
        RapportOffsetScriptData(offset);
    if (s.percentagesGiven)
        RepeatResolutionScriptData();
    if (s.finalGiven)
        RepeatFinalSizeScriptData(s.minimumRepeat != 0);
    _autoRapportInfo.enabled = s.autoRapportActive;
    SetVersion(_autoRapportInfo, kWriterVersion);
    std::memset(_autoRapportInfo.referenceLayer, 0, sizeof _autoRapportInfo.referenceLayer);
    sAutoRapportActive = s.autoRapportActive;
    TessoloSetAutoRapportDocID(_documentInfo.documentID, sAutoRapportActive);
    if (offset.v != _rapportInfo.offsetVertical || offset.h != _rapportInfo.offsetHorizontal) {
        _originShift =
            VPoint{_rapportInfo.offsetVertical - offset.v, _rapportInfo.offsetHorizontal - offset.h};
        // The plain command counts as 'RpNO'; 'RpNO' and 'RpYO' are passed on as the mode
        // themselves.
        _check(ApplyRapport(_command == kPSAc ? kRpNO : _command));
    }
    // Set after the move, since the shift above needs the recorded offset. The report below is
    // built from these final values, so with set origin it shows zero offsets.
    _rapportInfo.offsetVertical = s.setOrigin ? 0 : offset.v;
    _rapportInfo.offsetHorizontal = s.setOrigin ? 0 : offset.h;
    _writeRecordsAndRestore();
    ResultRapport2XML(_rapportInfo, _autoRapportInfo, _reportXML);
}

// The first failure throws and skips the remaining steps; restoring the layer and channel sections
// is left to _endRun.
void TessoloRapport::_writeRecordsAndRestore()
{
    _check(PSSingleLayerSelection(_layers));
    ExecuteWriteResources();
    ExecuteWriteAutoRapportResources();
    _check(
        PSSetDocumentVisible(_documentInfo.layerCount, _documentInfo.hasBackground != 0, _layers, _channels));
}

void TessoloRapport::_endRun(int32& result)
{
    // Each step runs whatever the others did; the first failure is kept
    // only when the run itself succeeded.
    const auto keep = [&](int32 code) {
        if (code && !result)
            result = code;
    };
    const auto guarded = [&](auto&& step) {
        try {
            step();
        } catch (int32 code) {
            keep(code);
        } catch (...) {
            keep(kFbar);
        }
    };
    if (_progress) {
        guarded([&] {
            CStProgress::DoStartProgress();
            CStProgress::DoUpdateProgress(0, 0);
            SetProgressPrompt(_progress, Text(19104));
        });
    }
    // Done while the progress is still open, so that the prompt set above covers the restoring.
    if (_layersPrepared) {
        guarded([&] { keep(PSRestoreLayerSection(_layers)); });
        guarded([&] { keep(PSRestoreChannelSection(_documentInfo.layerCount, _channels)); });
        _layersPrepared = false;
    }
    // The watch suspension never outlives the run.
    guarded([&] { _setWatch(false); });
    if (_progress) {
        CStProgress::DoStopProgress();
        EndProgress(_progress);
        _progress = nullptr;
    }
    // Unlike the steps kept above, a failed unload replaces even an earlier code with -1.
    if (_resourcesLoaded && UnloadRunResources() != 0)
        result = -1;
    _resourcesLoaded = false;
    if (_relayStopped)
        guarded([&] { CallTvexPRL(K("Strt")); });
    _relayStopped = false;
    _colorations.reset();
    // Balances InitWorld in _startRun and comes after every other step of the end.
    if (_worldStarted)
        QelVips::Terminate();
    _worldStarted = false;
}

// The tile is filled in place; _interactive passes the run's own record. The text, question and
// message operations go as member pointers, and since they are virtual, the calls still reach the
// overrides of the derived plug-in object.
bool TessoloRapport::ExecuteRappDetection(qelTypes::TVRapportInfo& tile, void*)
{
    rapportcommon::OfferDetectedRepeat(
        *this, tile, rapportcommon::DetectedDocument(_documentInfo, sImageMaxSize, _channelMap, _memory),
        &TessoloRapport::Text, &TessoloRapport::AskQuestion, &TessoloRapport::ShowMessage, false);
    return true;
}

// --- The trampoline --------------------------------------------------------------------------------

int32 TessoloRapportRunError(bool clear)
{
    // The code is copied before clearing, so a clearing call still returns it.
    const int32 code = gRunError;
    if (clear)
        gRunError = 0;
    return code;
}

// The pointer must have been a TessoloRapport pointer when it became void, as in RunAsHistoryStep.
// The class has several bases, so a pointer to a base or a derived object passed directly could
// carry another address and the cast back would be wrong.
int32_t TessoloExecute(void* plugin)
{
    if (!plugin) {
        gRunError = TessoloRapport::kParm;
        return TessoloRapport::kParm;
    }
    gRunError = static_cast<TessoloRapport*>(plugin)->Execute();
    return gRunError;
}
