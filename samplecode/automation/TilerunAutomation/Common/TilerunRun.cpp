// One run of the repeat preview plug-in on the host's current document: the
// document checked and recorded, its channel map, colour settings, repeat
// records and embedded profile; the detection of a missing repeat; the
// dialog or a silent play; the preview built and the curves file run over
// it; and the end of the run, which puts back what the run changed.

#include "TilerunPreview.h"

#include "TilerunExports.h"
#include "TilerunIdentity.h"

#include "CStPrefColorSettings.h"
#include "CStPrefFileXML.h"
#include "CStProgress.h"
#include "NString.h"
#include "PSActionsBase.h"
#include "PSAliases.h"
#include "PSApplicationInfo.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSDocumentOutput.h"
#include "PSLayerInfo.h"
#include "PSLayerSection.h"
#include "PSRapportResources.h"
#include "PluginRunParts.h"
#include "RapportDialog.h"
#include "RepeatDetectionOffer.h"
#include "TargetHistoryStep.h"
#include "qelCMM.h"

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"

#include <cstring>
#include <filesystem>

namespace {

// Takes exactly four characters plus the terminator, so a code of another length does not compile.
// Being constexpr, the result can also serve as a case label, as in _readProfile.
constexpr uint32_t K(const char (&s)[5])
{
    return FourCC(s);
}

constexpr const char* kMark = "\xEF\xBB\xBF";

} // namespace

TilerunPreview::TilerunPreview() = default;

TilerunPreview::~TilerunPreview()
{
    _closeProfile();
}

// Runs at the start and end of a run and from the destructor. Clearing the member keeps a later
// call from closing the same profile twice.
void TilerunPreview::_closeProfile()
{
    qelCMM_Profile profile = _profile;
    qelCMM_CloseProfile(&profile);
    _profile = nullptr;
}

// The code is thrown as int32 because the handlers in Execute, ExecuteTilerun and TilerunExecute
// catch that type; anything else thrown there becomes kFbar.
void TilerunPreview::_check(int32 code)
{
    if (code != 0) {
        _error = code;
        throw int32(code);
    }
}

int32 TilerunPreview::DoInitParams()
{
    _playMode = 1;
    _applyCurve = false;
    _curvePath.clear();
    return 0;
}

int32 TilerunPreview::DoReadScriptParams(void* message)
{
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    // Without action parameters the play mode stays at the 1 set by DoInitParams, which is the run
    // with the dialog.
    if (m && m->actionParameters)
        _playMode = m->actionParameters->playInfo;
    return _error;
}

int32 TilerunPreview::DoWriteScriptParams(void* message)
{
    auto* m = static_cast<PSActionsPlugInMessage*>(message);
    if (m && m->actionParameters) {
        if (m->actionParameters->descriptor && sPSActionDescriptor.get())
            sPSActionDescriptor->Free(m->actionParameters->descriptor);
        m->actionParameters->descriptor = nullptr;
        m->actionParameters->recordInfo = 0;
    }
    return _error;
}

int32 TilerunPreview::RunAsHistoryStep(void* message, SPPluginRef plugin)
{
    // Each call starts clean: the last run's failure is not this one's.
    _error = 0;
    DoInitParams();
    if (const int32 code = DoReadScriptParams(message))
        return code;
    int32 result = qelframe::RunInTargetHistory(plugin, &TilerunExecute, this, gError);
    // TilerunExecute leaves the run's result in gError as well. It is cleared here so that the
    // code goes back to the caller only as the return value.
    gError = 0;
    if (result == 0)
        result = DoWriteScriptParams(message);
    return result;
}

// No exception from _execute gets past this point, so _endRun follows success, cancel and failure
// alike. It may still turn a 0 into the code of a failed restore, which is why _error is set after
// it.
int32 TilerunPreview::Execute()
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

int32 TilerunPreview::_execute()
{
    _error = 0;
    _progress = nullptr;
    // The object outlives a run. If this flag stayed set, a failure before the new lists are read
    // would make _endRun restore from the previous run's lists.
    _layersRecorded = false;
    _closeProfile();
    sImageMaxSize = 300000;
    _measureUnits = int32_t(PSApplicationMeasureUnits());

    char title[256] = {};
    _check(PSGetDocumentTitle(title, sizeof title));
    // The index is kept for the whole run, because the preview becomes the front document and the
    // source has to be selected again by it.
    _sourceIndex = PSGetDocumentIndexByName(title);
    if (_sourceIndex < 0)
        _check(kParm);
    sPSCurrDocIndex = _sourceIndex;
    _check(PSGetDocumentInfo(&_documentInfo));
    // This counts as a success with nothing built. It leaves before the layers are recorded, so
    // _endRun has no layers or channels to put back.
    if (_documentInfo.depth != 8) {
        ShowMessage(16001, Text(16001));
        return 0;
    }

    _layers.clear();
    _check(PSGetLayerInfoV2(&_documentInfo.layerCount, _layers));
    _channels.clear();
    _check(PSGetChannelInfo(_documentInfo.channelCount, _channels));
    // Set once both lists are complete but before the layers are prepared, so that a preparation
    // failing halfway is still undone by _endRun.
    _layersRecorded = true;
    _check(PSPrepareLayerSection(_layers));

    _channelMap = {};
    _check(CallInfoChannelPixels(K("Info"), &_channelMap));
    struct Mode {
        uint32_t mode;
        int16_t number;
    };
    static constexpr Mode kModes[] = {{K("ECMY"), 4}, {K("Gryc"), 1}, {K("Grys"), 1}, {K("HSBl"), 6},
                                      {K("HSLC"), 5}, {K("LbCl"), 9}, {K("Mlth"), 7}, {K("RGBC"), 3}};
    if (_documentInfo.mode == K("Indl"))
        _check(kParm);
    // A mode found in the table replaces the number in the map, for example 3 for 'RGBC'. A mode
    // that is not listed keeps what the channel info call left there.
    for (const Mode& m : kModes)
        if (m.mode == _documentInfo.mode)
            _channelMap.mode = m.number;

    _rgbProfile.clear();
    _cmykProfile.clear();
    _check(PSGetColorSettings(sPSActionControl.get(), sPSActionDescriptor.get(), sASZString.get(), _rgbProfile,
                              _cmykProfile));
    CStPrefColorSettings::SetRGBWorkingProfile(_rgbProfile.c_str());
    CStPrefColorSettings::SetCMYKWorkingProfile(_cmykProfile.c_str());
    CStPrefColorSettings::SetLabWorkingProfile("Generic Lab Profile");

    bool found = false;
    _check(ReadRapportResource(this, &_rapportInfo, uint32(_documentInfo.width), uint32(_documentInfo.height),
                               uint32(sImageMaxSize), true, &found));
    _found = found;
    _check(ReadRepeatResource(this, &_repeatInfo, _documentInfo.resolution, _documentInfo.mode, true));
    // Fills _rapportInfo in place before the dialog copies it, and does so in a silent play too.
    // The return value can be ignored because it is always true.
    if (!_found)
        ExecuteRappDetection(_rapportInfo, nullptr);

    // The preview's name: the prefix, then the title, made a valid
    // document name without its extension.
    char prefix[16] = {};
    TilerunDocPrefixVendor(prefix, sizeof prefix);
    char name[256] = {};
    const std::string marked = std::string(kMark) + prefix + TilerunUnmarked(title);
    // At most 255 bytes are copied into the zeroed buffer, so a longer name is cut and still ends
    // with a terminator.
    std::strncpy(name, marked.c_str(), sizeof name - 1);
    _check(PSValidDocumentName(name, sizeof name, true));
    _previewName = name;

    _readProfile();
    _readPreferences();

    // The dialog works on copies, so Cancel leaves the run's records as they were read. After OK
    // the preview is built first; a failure there throws past the writes below, and neither the
    // document's records nor the preferences change.
    if (_playMode == 1) {
        TTilerunDialogRecords d;
        d.rapport = _rapportInfo;
        d.repeat = _repeatInfo;
        d.resolution = _documentInfo.resolution;
        d.measureUnits = _measureUnits;
        d.resolutionUnits = 0;
        d.applyCurve = _applyCurve;
        d.curvePath = _curvePath;
        d.profileDescription = _profileDescription;
        if (RunTilerunDialog(d) != 1)
            return kCancelled;
        _rapportInfo = d.rapport;
        _repeatInfo = d.repeat;
        _applyCurve = d.applyCurve;
        _curvePath = d.curvePath;
        _check(ExecuteTilerun(true));
        // The preview is in front after the build, so the source is selected again before its
        // records are written.
        _check(PSSelectDocumentByIndex(_sourceIndex));
        _check(PSSingleLayerSelection(_layers));
        _check(WriteRapportResource(this, &_rapportInfo));
        _check(WriteRepeatResource(this, &_repeatInfo));
        _writePreferences();
    } else {
        _check(ExecuteTilerun(false));
    }
    // A silent play has not yet returned to the source at this point. A failure here gives -1 in
    // place of the host's code.
    if (PSSelectDocumentByIndex(_sourceIndex) != 0)
        return -1;
    return 0;
}

void TilerunPreview::_readProfile()
{
    _profileDescription.clear();
    switch (_documentInfo.mode) {
    case K("RGBC"):
    case K("ECMY"):
    case K("LbCl"):
        break;
    default:
        return; // grey, bitmap, HSB, HSL, indexed and multichannel carry none that is used
    }
    Handle icc = nullptr;
    // The code is checked only at the end of the function, because throwing earlier would skip
    // disposing of the handle.
    const int16 code = CallRdWrICC(K("RdIC"), &icc, true);
    const PSHandleSuite2* handles = sPSHandle.get();
    if (icc && handles) {
        const uint32_t size = uint32_t(handles->GetSize(icc));
        if (const Ptr bytes = handles->Lock(icc, false)) {
            if (qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(bytes, size)) {
                _profile = profile;
                char description[256] = {};
                // The description is copied out as text, while the profile itself stays open in
                // _profile until _closeProfile. The bounded length covers a description that fills
                // all 256 bytes without a terminator.
                if (qelCMM_GetProfileInformation(profile, qelCMM_InfoDescription, description, sizeof description) == 0)
                    _profileDescription.assign(description, strnlen(description, sizeof description));
            }
        }
        handles->Unlock(icc);
        handles->Dispose(icc);
    }
    _check(code);
}

// Afterwards _applyCurve is true only if _curvePath names a regular file that exists. A valid path
// is kept even when the curve is switched off, so the dialog can still show it.
void TilerunPreview::_readPreferences()
{
    unsigned char apply = 0;
    _applyCurve = CStPrefFileXML::GetBoolean("Curve.Apply", &apply) && apply != 0;
    std::string path;
    if (!CStPrefFileXML::GetString("Curve.Path", path)) {
        _applyCurve = false;
        path.clear();
    }
    path = TilerunUnmarked(path);
    std::error_code error;
    // With the error_code argument a file that cannot be examined counts as absent instead of
    // throwing, which would end the run with kFbar.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        _applyCurve = false;
        path.clear();
    }
    _curvePath = path;
}

void TilerunPreview::_writePreferences()
{
    CStPrefFileXML::SetBoolean("Curve.Apply", _applyCurve ? 1 : 0);
    // The mark goes only before a real path, and _readPreferences takes it off again. An empty
    // path is stored empty, not as a lone mark.
    CStPrefFileXML::SetString("Curve.Path", _curvePath.empty() ? std::string() : kMark + _curvePath);
}

// Thrown codes are turned into a return value here so that the progress display is ended on each
// way out; _execute then throws the code again through _check.
int32 TilerunPreview::ExecuteTilerun(bool progress)
{
    int32 result = 0;
    try {
        if (progress)
            _progress = BeginProgress();
        TilerunModule::THooks hooks;
        hooks.progress = _progress;
        // In a silent play _progress is null, so an override of SetProgressPrompt must accept a
        // null display.
        hooks.prompt = [this](int32 id) { SetProgressPrompt(_progress, Text(id)); };
        hooks.ask = [this](int32 id) { return AskQuestion(id, Text(id)); };
        hooks.interactive = _playMode == 1;
        _check(_module.ExecuteMergeTilerun(K("Writ"), _previewName, _sourceIndex, &_documentInfo, &_layers,
                                           &_channels, _rapportInfo, _repeatInfo, _profileDescription, hooks));
        // The curve works on the front document, so it has to follow the build. It also changes
        // the channel selection, which is why the channels are restored after it.
        _check(ExecuteApplyCurve());
        _check(PSRestoreChannelSection(1, _channels));
    } catch (int32 code) {
        result = code;
    } catch (...) {
        result = kFbar;
    }
    if (_progress) {
        EndProgress(_progress);
        _progress = nullptr;
    }
    return result;
}

int32 TilerunPreview::ExecuteApplyCurve()
{
    if (!_applyCurve)
        return _error;
    Handle alias = nullptr;
    if (const int32 code = MacFullPathToAlias(_curvePath.c_str(), &alias))
        return code;
    int32 code = 0;
    bool first = true;
    // The last argument is false for the first channel and true for the others, so with three
    // channels the calls get false, true, true: the first starts a new selection and the rest
    // extend it.
    for (const TChannelInfo& channel : _channels) {
        code = PSClassSelectByIndex(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get(),
                                    K("Chnl"), uint32_t(channel.itemIndex), !first);
        first = false;
        if (code)
            break;
    }
    if (code == 0)
        code = PSDocumentApplyCurve(sPSActionControl.get(), sPSActionDescriptor.get(), alias);
    // Reached after a failed selection or curve as well, since the loop breaks instead of
    // returning; the alias is released either way.
    if (alias && sPSHandle.get())
        sPSHandle->Dispose(alias);
    return code;
}

bool TilerunPreview::ExecuteRappDetection(qelTypes::TVRapportInfo& tile, void*)
{
    // The member pointers name virtual functions, so a call through them on this object reaches
    // the overrides of TilerunPlugin and its alerts.
    rapportcommon::OfferDetectedRepeat(
        *this, tile, rapportcommon::DetectedDocument(_documentInfo, sImageMaxSize, _channelMap, _memory),
        &TilerunPreview::Text, &TilerunPreview::AskQuestion, &TilerunPreview::ShowMessage);
    return true;
}

void TilerunPreview::_endRun(int32& result)
{
    // The first failure wins: a run cancelled with -128 stays -128 even if a restore fails, while
    // a run at 0 takes the restore's code.
    const auto keep = [&](int32 code) {
        if (code && !result)
            result = code;
    };
    if (_layersRecorded) {
        try {
            // A code returned here does not stop the channels from being restored; only an
            // exception skips them.
            keep(PSRestoreLayerSection(_layers));
            keep(PSRestoreChannelSection(_documentInfo.layerCount, _channels));
        } catch (int32 code) {
            keep(code);
        } catch (...) {
            keep(kFbar);
        }
        _layersRecorded = false;
    }
    _closeProfile();
}

// --- What the frame supplies, answered without a display ----------------------------------------------

std::string TilerunPreview::Text(int32 id)
{
    return std::to_string(id);
}

int32 TilerunPreview::AskQuestion(int32, const std::string&)
{
    return 1;
}

void TilerunPreview::ShowMessage(int32, const std::string&) {}

int32 TilerunPreview::RunTilerunDialog(TTilerunDialogRecords&)
{
    // Answering Cancel means that without a frame a run in play mode 1 ends with kCancelled, and
    // only a silent play builds a preview.
    return 2;
}

CStProgress* TilerunPreview::BeginProgress()
{
    return nullptr;
}

void TilerunPreview::EndProgress(CStProgress*) {}

void TilerunPreview::SetProgressPrompt(CStProgress*, const std::string&) {}

// --- The trampoline ------------------------------------------------------------------------------

int32_t TilerunExecute(void* plugin)
{
    int32_t result = 0;
    if (!plugin) {
        result = TilerunPreview::kParm;
    } else {
        try {
            // The pointer must have been a TilerunPreview* when it became void*, as in
            // RunAsHistoryStep. TilerunPlugin has another base class first, so its own address may
            // differ from that of its TilerunPreview part.
            result = static_cast<TilerunPreview*>(plugin)->Execute();
        } catch (int32 code) {
            result = code;
        } catch (...) {
            result = TilerunPreview::kFbar;
        }
    }
    gError = result;
    return result;
}
