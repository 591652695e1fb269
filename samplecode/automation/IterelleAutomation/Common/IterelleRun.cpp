// One run of the repeat plug-in on the host's current document: the
// document checked and read, its channel map, colour settings and embedded
// profile; then the dialog or the script's parameters, the repeated
// document or the preview when asked, the repeat stored back into the
// document; and the end of the run, which puts back what the run changed
// around the work.

#include "IterelleRepeat.h"

#include "IterelleExports.h"
#include "IterelleIdentity.h"

#include "CStPrefColorSettings.h"
#include "CStPrefFileXML.h"
#include "CStProfileList.h"
#include "CStProgress.h"
#include "NString.h"
#include "PSActionsBase.h"
#include "PSApplicationInfo.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSLayerCommands.h"
#include "PSLayerInfo.h"
#include "PSLayerSection.h"
#include "PSRapportResources.h"
#include "QelVips.h"
#include "RapportDialog.h"
#include "RepeatDetectionOffer.h"
#include "RepeatDocumentProfile.h"
#include "TargetHistoryStep.h"
#include "UPSColoration.h"

#include "qelsdk/PIProperties.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"

#include <chrono>
#include <cstring>

namespace {

// The parameter is an array of exactly five characters, four and the terminator, so a literal of
// any other length does not compile; being constexpr, the codes can fill the constant mode table
// in _execute.
constexpr uint32_t K(const char (&s)[5])
{
    return FourCC(s);
}

constexpr const char* kMark = "\xEF\xBB\xBF";

} // namespace

IterelleRepeat::IterelleRepeat() = default;
IterelleRepeat::~IterelleRepeat() = default;

// The set is created on the first call and shared by all instances for the life of the process;
// callers get a reference, so whatever they add stays for later runs.
std::set<int32_t>& IterelleRepeat::MadeDocuments()
{
    static std::set<int32_t> made;
    return made;
}

void IterelleRepeat::ReadRapportPreferences()
{
    // The rapport plug-in's file becomes the current preference file while it is read.
    CStPrefFileXML* preferences = GetTessoloPreferences();
    // The default stands in twice: active starts at 1, and 1 is also taken when GetBoolean reports
    // that it found no value, so a missing entry means an active listener. The preference object
    // must live until the value is read, hence the delete at the end.
    unsigned char active = 1;
    _listenerActive = CStPrefFileXML::GetBoolean("Listener.Active", &active) ? active : 1;
    delete preferences;
}

// Turns a host or library code into an exception that Execute or ExecuteSave catches. The code is
// stored in _error before the throw, and zero passes through without clearing an _error set
// earlier.
void IterelleRepeat::_check(int32 code)
{
    if (code != 0) {
        _error = code;
        throw int32(code);
    }
}

// Without the property suite this does nothing and the run goes on; with it, a refusal by the host
// ends the run.
void IterelleRepeat::_setWatch()
{
    if (sPSProperty.get())
        _check(sPSProperty->SetProperty(kPhotoshopSignature, propWatchSuspension, 0, 1, nullptr));
}

// Ten intervals make one microsecond, so an input of 0 gives "qelTilerun_122192928000000000.png"
// and an input of 1 gives a name ending in 010. Names differ as long as the microseconds do;
// _saveImage refuses a name that already exists.
std::string IterelleRepeat::PreviewFileName(int64_t microseconds)
{
    // 100-nanosecond intervals since the Gregorian reform, as UUIDs count time.
    const int64_t intervals = microseconds * 10 + 122192928000000000LL;
    return "qelTilerun_" + std::to_string(intervals) + ".png";
}

// The popup counts from 1: index 1 gives unit 6, index 7 gives unit 2. Anything outside 1 to 7
// gives 5, including the 0 that _interactive puts into the dialog record beforehand.
int32_t IterelleRepeat::UnitOfPopupIndex(int32_t index)
{
    static constexpr int32_t kUnits[] = {6, 3, 0, 1, 7, 9, 2};
    return index >= 1 && index <= 7 ? kUnits[index - 1] : 5;
}

// --- The run ---------------------------------------------------------------------------------------

int32 IterelleRepeat::RunAsHistoryStep(void* message, SPPluginRef plugin)
{
    // Each call starts clean: the last run's failure is not this one's.
    _error = 0;
    // The play mode must be reset before the parameters are read, because DoReadScriptParams
    // leaves it alone when the host passes none.
    DoInitParams();
    if (const int32 code = DoReadScriptParams(message))
        return code;
    // The work is called back through IterelleExecute, which gets this object as an untyped
    // pointer and leaves its result in gError as well.
    int32 result = qelframe::RunInTargetHistory(plugin, &IterelleExecute, this, gError);
    // The reply is written after a successful run; after a failure or a cancel the host's
    // descriptor stays as it came.
    if (result == 0)
        result = DoWriteScriptParams(message);
    return result;
}

// No exception leaves this method, since its caller is a callback. A thrown int32 becomes the
// result and anything else becomes kFbar. _endRun then runs on every path and takes the result by
// reference, so a failed clean-up can still turn a success into a failure.
int32 IterelleRepeat::Execute()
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
    _error = result;
    return result;
}

void IterelleRepeat::_startRun()
{
    _error = 0;
    _progress = nullptr;
    _relayStopped = false;
    _layersPrepared = false;
    gBusy = 1;
    QelVips::InitWorld(1024, 512UL * 1024 * 1024, 0);
    // The flag follows the call it stands for, so _endRun terminates the library only if it was
    // really started. _relayStopped works in the same way.
    _worldStarted = true;
    if (_playMode == 1 || _script.command == kPSAc) {
        // The relay is told, not asked: a relay that does not answer has
        // shown its alert and the run goes on.
        CallTvexPRL(K("Stop"));
        _relayStopped = true;
    }
    _setWatch();
    _rulerUnit = int32_t(PSApplicationMeasureUnits());
    // Must be set before the resources are read and before a detection, since both are handed this
    // limit.
    sImageMaxSize = 300000;
}

void IterelleRepeat::_readDocument()
{
    std::memset(_title, 0, sizeof _title);
    _check(PSGetDocumentTitle(_title, sizeof _title));
    char path[512] = {};
    _path.clear();
    _folder.clear();
    // A document never saved has no path and still runs.
    if (PSGetDocumentFullPath(path, sizeof path) == 0 && std::strlen(path) > 3) {
        _path = path;
        const size_t slash = _path.find_last_of('/');
        _folder = slash == std::string::npos ? std::string() : _path.substr(0, slash);
    }
    // The title is the search key, so it has to be read first. _sourceIndex is also what
    // ExecuteAutomation uses to come back to this document.
    _sourceIndex = PSGetDocumentIndexByName(_title);
    if (_sourceIndex < 0)
        _check(kParm);
    sPSCurrDocIndex = _sourceIndex;
    _check(PSGetDocumentInfo(&_documentInfo));
}

int32 IterelleRepeat::_execute()
{
    _startRun();
    _readDocument();
    // Another depth ends the run with 0, so the caller sees success after the message. Nothing has
    // been prepared yet, and _endRun therefore has no sections to restore.
    if (_documentInfo.depth != 8) {
        ShowMessage(16001, Text(16001));
        return 0;
    }
    // The lists are members and survive from one run to the next, so they are emptied before they
    // are filled.
    _layers.clear();
    _check(PSGetLayerInfoV2(&_documentInfo.layerCount, _layers));
    _channels.clear();
    _check(PSGetChannelInfo(_documentInfo.channelCount, _channels));
    // The question is put once, at the first layer whose sectionKind is not 1; the break keeps
    // further such layers from asking again. A refusal ends the run with 0.
    for (const TLayerInfo& layer : _layers)
        if (layer.sectionKind != 1) {
            if (AskQuestion(16002, Text(16002)) != 1)
                return 0;
            break;
        }
    _check(PSPrepareLayerSection(_layers));
    // From here on _endRun puts the layer and channel sections back, however the run ends.
    _layersPrepared = true;

    // The new document's name: the prefix, then the title.
    char prefix[8] = {};
    VendorIterelleDocPrefix(prefix, sizeof prefix);
    const std::string name = std::string(kMark) + prefix + IterelleUnmarked(_title);
    // The buffer is zeroed and at most its size less one is copied, so a long title is cut and the
    // name still ends in a zero.
    std::memset(_newName, 0, sizeof _newName);
    std::strncpy(_newName, name.c_str(), sizeof _newName - 1);
    _check(PSValidDocumentName(_newName, sizeof _newName, true));

    // The preview's path below the user's own temporary folder.
    std::string family, display;
    VendorGetPlugInFamily(family);
    VendorGetPlugInName(display);
    // Exactly two folders lie between the temporary folder and the file name. _saveImage takes the
    // path apart from its end and creates these two, so a further level here would need a change
    // there.
    _previewPath = NPath::Temp();
    _previewPath.Append(NString(IterelleUnmarked(family), 4));
    _previewPath.Append(NString(IterelleUnmarked(display), 4));
    // A clock that has been set replaces the system clock and must also count in microseconds
    // since 1970.
    const int64_t now = _clock ? _clock()
                               : std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
    _previewPath.Append(NString(PreviewFileName(now), 4));

    _channelMap = {};
    _check(CallInfoChannelPixels(K("Info"), &_channelMap));
    struct Mode {
        uint32_t mode;
        int16_t model; // -1: refused
    };
    static constexpr Mode kModes[] = {{K("Btmp"), 0},  {K("Grys"), 1}, {K("Gryc"), 1},  {K("Indl"), 2},
                                      {K("RGBC"), 3},  {K("ECMY"), 4}, {K("HSLC"), 5},  {K("HSBl"), 6},
                                      {K("Mlth"), 7},  {K("LbCl"), 9}, {K("CMSF"), -1}, {K("GryX"), -1},
                                      {K("LbCF"), -1}, {K("RGBF"), -1}};
    // A mode with model -1 ends the run with kParm. A mode missing from the table passes, and the
    // map keeps the value that the Info call left in it.
    for (const Mode& m : kModes)
        if (m.mode == _documentInfo.mode) {
            if (m.model < 0)
                _check(kParm);
            _channelMap.mode = m.model;
        }

    _rgbProfile.clear();
    _cmykProfile.clear();
    _check(PSGetColorSettings(sPSActionControl.get(), sPSActionDescriptor.get(), sASZString.get(),
                              _rgbProfile, _cmykProfile));
    // The working profiles come from the host's colour settings just read, so this block has to
    // follow PSGetColorSettings and precede any colour conversion.
    CStPrefColorSettings::SetRGBWorkingProfile(_rgbProfile.c_str());
    CStPrefColorSettings::SetCMYKWorkingProfile(_cmykProfile.c_str());
    CStPrefColorSettings::SetLabWorkingProfile(_labProfile.c_str());
    QelVips::InitWorkingProfiles(_rgbProfile.c_str(), "", _cmykProfile.c_str(), "", "", 0);
    _readEmbeddedProfile();

    if (_playMode == 1)
        _interactive();
    else
        _scripted();
    // Not simply 0: a cancelled dialog sets _error without throwing, and this is how it reaches
    // Execute.
    return _error;
}

void IterelleRepeat::_readEmbeddedProfile()
{
    _hasProfile = false;
    try {
        // A thrown code goes through _check so that it is stored in _error too; _hasProfile then
        // stays false.
        _hasProfile = rapportcommon::ReadEmbeddedProfile(*this, _documentInfo.mode, _profile);
    } catch (int32_t code) {
        _check(code);
    }
}

void IterelleRepeat::_interactive()
{
    _progress = BeginProgress();
    ExecuteReadResources();
    // A tile stored in the document takes precedence, and detection runs when there is none.
    // Unlike the scripted path, _detected is left false here.
    if (!_found)
        ExecuteRappDetection(_rapportInfo, nullptr);
    // The preview's coloration layer colours the document by the first one.
    _colorations = std::make_unique<NColorations>(0);
    _check(UPSColoration::ReadPreviewColorations(this, *_colorations, _folder, _title, _rgbProfile, _cmykProfile,
                                                 _channelMap, _channels, Text(16071), Text(16070)));

    // The dialog works on copies, so a cancel leaves the tile record, the repeat record and the
    // new name as they were.
    TDialogRecords d{};
    std::memcpy(d.newName, _newName, sizeof d.newName);
    d.rapport = _rapportInfo;
    d.repeat = _repeatInfo;
    d.resolution = _documentInfo.resolution;
    d.rulerUnit = _rulerUnit;
    d.dropUnitPopup = 0;
    d.dropValue = _rapportInfo.dropNumerator;
    d.dropDenominator = _rapportInfo.dropDenominator;
    d.horizontal = _rapportInfo.horizontal;
    const int32 closed = RunRepeatDialog(d);
    if (closed == 2) {
        _error = kCancelled;
        return;
    }
    // The choices go into the script record as well, because DoWriteScriptParams builds the
    // recorded action from it; without dropGiven the drop would be left out.
    TIterelleScriptData& s = _script;
    s.dropUnit = UnitOfPopupIndex(d.dropUnitPopup);
    s.dropValue = d.dropValue;
    s.dropDenominator = d.dropDenominator;
    s.horizontal = d.horizontal;
    s.dropGiven = 1;
    std::memcpy(_newName, d.newName, sizeof _newName);
    _newName[sizeof _newName - 1] = 0;
    _check(PSValidDocumentName(_newName, sizeof _newName, true));
    _rapportInfo = d.rapport;
    _repeatInfo = d.repeat;
    // Code 3 closes the dialog and makes the repeated document. Codes other than 2 and 3 just
    // store the settings. makeRepeat is set once the repeat has succeeded.
    if (closed == 3) {
        ExecuteAutomation(kAply);
        s.makeRepeat = 1;
    }
    _check(PSSingleLayerSelection(_layers));
    ExecuteWriteResources();
}

void IterelleRepeat::_scripted()
{
    // An unknown command does nothing; its reply says so.
    if (_script.result == kUnkn)
        return;
    _setWatch();
    ExecuteReadResources();
    if (!_found) {
        ExecuteRappDetection(_rapportInfo, nullptr);
        _detected = true;
    }
    const TIterelleScriptData& s = _script;
    // Each group replaces values read from the document if the script gave it, and otherwise they
    // stand. The drop has to come before the final size, because a minimum repeat is computed from
    // the drop just set.
    if (s.dropGiven)
        RapportDropScriptData();
    if (s.resolutionGiven)
        RepeatResolutionScriptData();
    if (s.finalGiven)
        RepeatFinalSizeScriptData(s.minimumRepeat != 0);
    if (s.distanceGiven)
        RepeatDistanceScriptData();
    if (s.dropGiven && s.setOrigin) {
        _rapportInfo.offsetVertical = 0;
        _rapportInfo.offsetHorizontal = 0;
    }
    // makeRepeat turns any command into 'Aply'. A command that is neither 'Aply' nor 'Save' makes
    // nothing, and the run goes on to store the settings.
    ExecuteAutomation(s.makeRepeat ? kAply : s.command);
    _check(PSSingleLayerSelection(_layers));
    ExecuteWriteResources();
}

void IterelleRepeat::_endRun(int32& result)
{
    // Each step runs whatever the others did; the first failure is kept
    // only when the run itself succeeded.
    const auto keep = [&](int32 code) {
        // With result 0 and a code of -50 the run ends with -50; with kCancelled already there,
        // the later code is dropped.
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
            SetProgressPrompt(_progress, Text(19104));
            CStProgress::DoUpdateProgress(1, 1);
        });
    }
    // Two separate guarded steps, so the channels are restored even when restoring the layers
    // fails. The flag is cleared so that the next run does not restore stale lists.
    if (_layersPrepared) {
        guarded([&] { keep(PSRestoreLayerSection(_layers)); });
        guarded([&] { keep(PSRestoreChannelSection(_documentInfo.layerCount, _channels)); });
        _layersPrepared = false;
    }
    if (_progress) {
        EndProgress(_progress);
        _progress = nullptr;
    }
    if (_relayStopped)
        guarded([&] { CallTvexPRL(K("Strt")); });
    _relayStopped = false;
    _colorations.reset();
    if (_worldStarted)
        QelVips::Terminate();
    _worldStarted = false;
    gBusy = 0;
}

void IterelleRepeat::ExecuteReadResources()
{
    _detected = false;
    bool found = false;
    // Needs the size in _documentInfo and the limit in sImageMaxSize, so _startRun and
    // _readDocument must have run.
    _check(ReadRapportResource(this, &_rapportInfo, uint32(_documentInfo.width), uint32(_documentInfo.height),
                               uint32(sImageMaxSize), true, &found));
    _found = found;
    _check(ReadRepeatResource(this, &_repeatInfo, _documentInfo.resolution, _documentInfo.mode, true));
    _check(ReadAutoRapportResource(this, &_autoRapportInfo));
}

void IterelleRepeat::ExecuteWriteResources()
{
    // The tile goes first; if it cannot be written, the repeat record is not attempted. Both go to
    // the source document, which ExecuteAutomation selects again before it returns.
    _check(WriteRapportResource(this, &_rapportInfo));
    _check(WriteRepeatResource(this, &_repeatInfo));
}

// The result is true whatever the user answered or the detection found; the outcome shows in the
// tile record alone.
bool IterelleRepeat::ExecuteRappDetection(qelTypes::TVRapportInfo& tile, void*)
{
    rapportcommon::OfferDetectedRepeat(
        *this, tile, rapportcommon::DetectedDocument(_documentInfo, sImageMaxSize, _channelMap, _memory),
        &IterelleRepeat::Text, &IterelleRepeat::AskQuestion, &IterelleRepeat::ShowMessage);
    return true;
}

void IterelleRepeat::ExecuteAutomation(uint32 command)
{
    if (command == kAply) {
        // ExecuteFilter leaves its failure in _error, which the check turns into a throw before
        // the new document is selected.
        ExecuteFilter();
        _check(_error);
        _check(PSSelectDocumentByIndex(_newIndex));
        for (const TLayerInfo& layer : _layers)
            _check(PSSetLayerVisible(sPSActionControl.get(), sPSActionDescriptor.get(),
                                     sPSActionReference.get(), sPSActionList.get(),
                                     IterelleUnmarked(layer.name).c_str(), layer.visible != 0));
        ExecuteCleanResources();
        _check(PSSelectDocumentByIndex(_sourceIndex));
    } else if (command == kSave) {
        ExecuteSave();
        _check(_error);
    }
}

// --- What the frame supplies, answered without a display ----------------------------------------------

std::string IterelleRepeat::Text(int32 id)
{
    return std::to_string(id);
}

int32 IterelleRepeat::AskQuestion(int32, const std::string&)
{
    return 1;
}

void IterelleRepeat::ShowMessage(int32, const std::string&) {}

// Code 2 is a cancel, so an interactive run that gets this answer ends with kCancelled and writes
// nothing.
int32 IterelleRepeat::RunRepeatDialog(TDialogRecords&)
{
    return 2;
}

// A null progress makes _endRun skip both its prompt and EndProgress.
CStProgress* IterelleRepeat::BeginProgress()
{
    return nullptr;
}

void IterelleRepeat::EndProgress(CStProgress*) {}

void IterelleRepeat::SetProgressPrompt(CStProgress*, const std::string&) {}

std::string IterelleRepeat::DisplayName() const
{
    std::string name;
    VendorGetPlugInName(name);
    return IterelleUnmarked(name);
}

// --- The trampolines -----------------------------------------------------------------------------

int32_t IterelleExecute(void* plugin)
{
    // The code goes both to the caller and into gError, so a null pointer also has to set both.
    if (!plugin) {
        gError = IterelleRepeat::kParm;
        return gError;
    }
    gError = static_cast<IterelleRepeat*>(plugin)->Execute();
    return gError;
}
