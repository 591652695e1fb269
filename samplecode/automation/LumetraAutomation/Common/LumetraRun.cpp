// One run of the fabric simulation plug-in on the target document: the
// document read and checked, the simulation data read from its resources
// and brought in line with it, the pipelines built, then the main dialog
// (and the data written back on OK) or, played without the dialog, the
// simulation rendered into a new document; the end of the run takes down
// everything the run made, whatever happened before.

#include "LumetraRun.h"

#include "CLayout.h"
#include "CLayoutFillFromLumetra.h"
#include "CLumetraData.h"
#include "CLumetraDataMarked.h"
#include "CNewDataController.h"
#include "CPIGridComponent.h"
#include "CPIGridCreatorComponent.h"
#include "CPIGridSelectorComponent.h"
#include "CPIGridTextureComponent.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerLumetra.h"
#include "CPILayerVirtualTexture.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPIRuleComponent.h"
#include "CPIEyedropperComponent.h"
#include "CPIVipsFileSharedList.h"
#include "CStPrefColorSettings.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "LumetraPluginInfo.h"
#include "NString.h"
#include "PSApplicationInfo.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSLayerInfo.h"
#include "PSLayerSection.h"
#include "PluginRunParts.h"
#include "QelVips.h"
#include "URirLumetra.h"

#include "qelsdk/PIActions.h"
#include "qelsdk/PIUSuites.h"

#include <cstdio>
#include <cstring>

namespace {

// Packs four characters with the first in the top byte, so K("Info") is 0x496E666F. The array of
// five takes just a literal of four characters and its NUL; another length does not compile.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The run's result between the history callback and "Do It".
int32_t gError = 0;

// A plain function, because the host calls it back; `data` is the run that RunAsHistoryStep handed
// over. The code is both returned and left in gError.
int32_t SuspendExecute(void* data)
{
    if (!data) {
        gError = LumetraRun::kParm;
        return gError;
    }
    gError = static_cast<LumetraRun*>(data)->Execute();
    return gError;
}

} // namespace

const char LumetraRun::kPanelLayoutText[] =
    "<TITLE\tSTRING=\"Panel.lyt\"><BODY\tWIDTH=\"193\"\tHEIGHT=\"30\"\t"
    "<FIELD\t\tSTRING=\"S-\"\t\tNAME=\"Name\"\t\tTOP=\"12\"\t\tLEFT=\"5\"\t\tWIDTH=\"180\"\t\tHEIGHT=\"12\""
    "\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"9\"\t>\t"
    "<FILTERCOLOR\t\tNAME=\"GroupColor\"\t\tTOP=\"12\"\t\tLEFT=\"181\"\t\tWIDTH=\"7\"\t\tHEIGHT=\"7\""
    "\t\tBORDER_COLOR=\"#808080\"\t\tBORDER_WIDTH=\"1\"\t\tBORDER_HEIGHT=\"1\"\t>>";
// Counts the terminating NUL, so it is one more than the length of the text.
const size_t LumetraRun::kPanelLayoutSize = sizeof kPanelLayoutText;

// Defined here because the header only declares the classes its unique_ptr members hold, and
// destroying those needs the full types.
LumetraRun::LumetraRun() = default;

LumetraRun::~LumetraRun()
{
    // After Execute this second pass finds the flags cleared and the pointers empty. An EndCovers
    // called from here is this class's own, since the derived part is already destroyed.
    int32 ignored = 0;
    _endRun(ignored);
}

void LumetraRun::SetServices(CMemoryController* memory, CPIVipsFileSharedList* files, CPIImageRectSharedList* rects)
{
    // The pointers are borrowed and must outlive the run. A null `memory` makes _execute create a
    // controller of its own.
    _memory = memory;
    _files = files;
    _rects = rects;
}

void LumetraRun::_check(int32 code)
{
    if (code != 0) {
        // The thrown type must stay int32: Execute catches codes by that type, and another type
        // would end as kFbar.
        _result = code;
        throw int32(code);
    }
}

int32 LumetraRun::RunAsHistoryStep()
{
    // Cleared on both sides of the call, so that a callback which never ran cannot leave the code
    // of an earlier run behind.
    gError = 0;
    const int32_t code = qelrun::SuspendTargetHistory(kDisplayName, &SuspendExecute, this, gError);
    gError = 0;
    return code;
}

int32 LumetraRun::Execute()
{
    int32 result = 0;
    try {
        result = _execute();
    } catch (int32 code) {
        result = code;
    } catch (...) {
        result = kFbar;
    }
    // Outside the try block, so it follows a normal return, a refusal and a thrown code alike. It
    // can turn 0 into a clean-up error but never replaces an earlier code.
    _endRun(result);
    return result;
}

void LumetraRun::_readDocument()
{
    std::memset(_title, 0, sizeof _title);
    _check(PSGetDocumentTitle(_title, sizeof _title));
    _sourceIndex = PSGetDocumentIndexByName(_title);
    if (_sourceIndex < 0)
        _check(kParm);
    // The index found by title becomes the shared current index before the info, the layers and
    // the channels are read.
    sPSCurrDocIndex = _sourceIndex;
    _check(PSGetDocumentInfo(&_documentInfo));
    _layers.clear();
    // The layer count goes by address, so the call may change it before _checkDocument tests it.
    _check(PSGetLayerInfoV2(&_documentInfo.layerCount, _layers));
    _channels.clear();
    _check(PSGetChannelInfo(_documentInfo.channelCount, _channels));
}

// The checks of the document in their order; false ends the run with `result`.
bool LumetraRun::_checkDocument(int32& result)
{
    // Too many channels end the run as cancelled, while the refusals further down end it with 0,
    // as a run that had nothing to do.
    if (_documentInfo.channelCount > kMaxChannels) {
        ShowMessage(16014);
        result = kCancelled;
        return false;
    }
    if (_documentInfo.depth != 8) {
        ShowMessage(16015);
        result = 0;
        return false;
    }
    int selected = 0;
    for (const TLayerInfo& layer : _layers)
        if (layer.selected) {
            ++selected;
            if (layer.sectionKind != 1 && AskQuestion(16016, true) != 1) {
                result = 0;
                return false;
            }
        }
    // A document without layers passes. With layers exactly one must be selected: three layers
    // with two selected are refused.
    if (_documentInfo.layerCount > 0 && selected != 1) {
        ShowMessage(16002);
        result = 0;
        return false;
    }
    return true;
}

void LumetraRun::_readColourSettings()
{
    _check(PSGetColorSettings(sPSActionControl.get(), sPSActionDescriptor.get(), sASZString.get(), _rgbProfile,
                              _cmykProfile));
    qelrun::InstallWorkingProfiles(_rgbProfile, _cmykProfile);
}

void LumetraRun::_makeResultName()
{
    // The title's own byte order mark is dropped because the new name starts with one. Mark and
    // "LM-" take 6 of the 255 bytes, so 249 are left for the title and a longer one is cut.
    const std::string title = NString::RemoveBOMEncoding(_title);
    std::snprintf(_resultName, sizeof _resultName, "\xEF\xBB\xBFLM-%s", title.c_str());
    // A name the host cannot make valid stays as it was composed.
    char valid[256];
    std::memcpy(valid, _resultName, sizeof valid);
    if (PSValidDocumentName(valid, sizeof valid, true) == 0)
        std::memcpy(_resultName, valid, sizeof valid);
}

bool LumetraRun::Silent() const
{
    return _playMode == plugInDialogSilent;
}

// Returns a code for a refusal or a cancel and throws for a failing call. Each flag is set right
// after its step, so _endRun undoes just the steps that were reached.
int32 LumetraRun::_execute()
{
    _result = 0;
    _profilePath.clear();
    QelVips::InitWorld(1024, 734003200UL, 0);
    _worldStarted = true;
    if (_playMode == 1) {
        // The relay is told, not asked: one that does not answer has shown
        // its alert and the run goes on.
        CallTvexPRL(K("Stop"));
        _relayStopped = true;
    }
    if (const PSPropertySuite1* properties = sPSProperty.get())
        _check(properties->SetProperty(K("8BIM"), K("wtch"), 0, 1, nullptr));
    _measureUnits = int32_t(PSApplicationMeasureUnits());
    LumetraPluginInfo::SetMaxImageSize(300000);
    LumetraPluginInfo::SetFamilyName(kFamily);

    _readDocument();
    int32 refused = 0;
    if (!_checkDocument(refused))
        return refused;
    _check(PSPrepareLayerSection(_layers));
    // Set only once the preparation succeeded; a failed one throws first and nothing is restored.
    _layersRecorded = true;

    _channelMap = {};
    _check(CallInfoChannelPixels(K("Info"), &_channelMap));
    const uint32_t mode = _documentInfo.mode;
    // These four modes end with kParm and no message; other modes outside the accepted four get
    // message 16011 and count as cancelled.
    if (mode == K("RGBF") || mode == K("CMSF") || mode == K("LbCF") || mode == K("GryX"))
        _check(kParm);
    if (mode != K("RGBC") && mode != K("ECMY") && mode != K("Grys") && mode != K("Gryc")) {
        ShowMessage(16011);
        return kCancelled;
    }
    // Written after the helper filled the map. Of the modes let through, RGBC gives 3, ECMY 4, and
    // Grys and Gryc both 1.
    _channelMap.mode = ModeNumber(mode);

    void* parent = BeginCovers();
    _coversShown = true;
    _readColourSettings();
    const std::string folder = AutorestoreFolder();

    if (!_memory) {
        // Stays with the run after _endRun, so `_memory` remains valid if Execute is called again.
        _ownMemory = std::make_unique<CNewDataController>();
        _memory = _ownMemory.get();
    }
    _data = std::make_unique<CLumetraData>(_memory, int32_t(_documentInfo.width), int32_t(_documentInfo.height),
                                           _documentInfo.resolution);
    ExecuteReadResources();
    // Taken before the autorestore and the reconciliation, so the snapshot holds the data as it
    // was read from the resources.
    _check(URirLumetra::SaveLumetraDataToBuffer(_data.get(), &_snapshot));
    if (_convertedFromOld && AskQuestion(16005, false) != 1)
        return 0;

    // Ahead of the reconciliation, so that whatever the autorestore puts into the data is brought
    // in line with the document too.
    InitFileAutorestore(folder, _title);
    TestAutorestore(parent);
    _data->SetVisibleMode(2);
    LumetraDataUpdateFromMap();
    ReconcileResolution();
    ReconcileSize();
    BuildPipelines();
    _makeResultName();

    // Without the dialog the simulation is rendered at once and the resources are not written.
    if (_playMode != 1) {
        ExecuteFilter();
        return 0;
    }
    // Any answer but 1 leaves before ExecuteWriteResources, so the data in the document stays as
    // it was.
    if (RunMainDialog() != 1)
        return kCancelled;
    ExecuteWriteResources();
    return 0;
}

void LumetraRun::_endRun(int32& result)
{
    // Keeps the first error: a run cancelled with -128 still returns -128 when restoring the
    // layers fails, while a result of 0 takes the restore's code.
    const auto keep = [&](int32 code) {
        if (code && !result)
            result = code;
    };
    DeleteFileAutorestore();
    if (_layersRecorded) {
        keep(PSRestoreLayerSection(_layers));
        _layersRecorded = false;
    }
    // Both are cleared so that later calls cannot reach a progress window that is gone.
    CStProgress::SetTemporaryProgress(nullptr);
    CStTestAbort::SetTemporaryTestAbort(nullptr);
    if (_coversShown) {
        EndCovers();
        _coversShown = false;
    }
    // Components and layers before the chains that own the views they read.
    _simulationComponents.reset();
    _textureComponents.reset();
    // These point into objects that `_components` owns; null keeps the accessors from handing out
    // dead pointers.
    _gridSelector = nullptr;
    _grid = nullptr;
    _rule = nullptr;
    _gridCreator = nullptr;
    _eyedropper = nullptr;
    _textureSelector = nullptr;
    _textureGrid = nullptr;
    _simulationChain.reset();
    _textureChain.reset();
    // The containers and chains listing these objects are gone by now; in the other order they
    // would be left with dangling pointers.
    _components.clear();
    _filters.clear();
    _simulationLayer = nullptr;
    _textureLayer = nullptr;
    _panelLayout.reset();
    _marked.reset();
    _layoutFill.reset();
    _data.reset();
    if (!_profilePath.empty()) {
        std::remove(_profilePath.c_str());
        // Emptied so that a second pass does not remove the file again.
        _profilePath.clear();
    }
    _hasProfile = false;
    _profile = TProfileDesc();
    if (_relayStopped) {
        CallTvexPRL(K("Strt"));
        _relayStopped = false;
    }
    if (_worldStarted) {
        // Last, after the data, layers and chains that may still hold the library's images.
        QelVips::Terminate();
        _worldStarted = false;
    }
}

int32_t LumetraRun::ModeNumber(uint32_t mode)
{
    struct Entry {
        uint32_t mode;
        int32_t number;
    };
    // Lists more modes than _execute accepts; a mode not found gives 0.
    static constexpr Entry kModes[] = {{K("RGBC"), 3}, {K("ECMY"), 4}, {K("Grys"), 1}, {K("Gryc"), 1},
                                       {K("Indl"), 2}, {K("HSLC"), 5}, {K("HSBl"), 6}, {K("Mlth"), 7},
                                       {K("LbCl"), 9}, {K("GryX"), 10}, {K("RGBF"), 11}, {K("LbCF"), 12},
                                       {K("CMSF"), 13}};
    for (const Entry& e : kModes)
        if (e.mode == mode)
            return e.number;
    return 0;
}

// --- What the frame supplies: answered without a display ---------------------------------------

std::string LumetraRun::Text(int32 id)
{
    return std::to_string(id);
}

int32 LumetraRun::AskQuestion(int32, bool)
{
    // With this answer a run without a display goes on past the section question and accepts data
    // converted from the older resources.
    return 1;
}

void LumetraRun::ShowMessage(int32) {}

int32 LumetraRun::RunResolutionAlert()
{
    return 2;
}

int32 LumetraRun::RunSizeAlert(TLumetraSizeAlertValues&)
{
    return 2;
}

int32 LumetraRun::RunMainDialog()
{
    // In play mode 1 this class alone therefore builds the pipelines and then ends with
    // kCancelled, writing nothing.
    return 2;
}

void* LumetraRun::BeginCovers()
{
    return nullptr;
}

void LumetraRun::EndCovers() {}

CStProgress* LumetraRun::BeginOutputProgress()
{
    return nullptr;
}

void LumetraRun::EndOutputProgress(CStProgress*) {}

void LumetraRun::SetProgressPrompt(int32) {}
