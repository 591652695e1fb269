// What shows and edits the simulation, built before the main dialog opens
// or the simulation is rendered: the document's profile as the colour
// source (and as a temporary ".icc" file the texture list converts through),
// the simulation chain (the document read through its repeat records, then
// the simulation layer), the texture chain (the current panel's texture,
// repeated), the editing components of both views and the panel list's
// layout, marked data and filler.

#include "LumetraRun.h"

#include "CLayout.h"
#include "CLayoutFillFromLumetra.h"
#include "CLumetraData.h"
#include "CLumetraDataMarked.h"
#include "CLumetraPanel.h"
#include "CPIEyedropperComponent.h"
#include "CPIGridComponent.h"
#include "CPIGridCreatorComponent.h"
#include "CPIGridSelectorComponent.h"
#include "CPIGridTextureComponent.h"
#include "CPIImageRectSharedList.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerLumetra.h"
#include "CPILayerReader.h"
#include "CPILayerRepeater.h"
#include "CPILayerVirtualTexture.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPIRuleComponent.h"
#include "CPIVipsFileSharedList.h"
#include "CStProfileList.h"
#include "LumetraMessages.h"
#include "LumetraPreferences.h"
#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "PluginRunParts.h"

#include "qelsdk/PIUSuites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

PSChannelPortsSuite1* Ports()
{
    // The suite is held as a pointer to const, while the layers and lists built below are handed a
    // non-const one.
    return const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
}

// The colour-management part of the texture conversion's arguments.
constexpr int kIntent = 2, kEngine = 0, kFlags = 1;

// The six cursor resources both grid components carry: track, point, line,
// move, rotate and scale.
void setGridCursors(CPIGridEditComponent& grid)
{
    // Both grids take these through their common base class, so a cursor changed here changes in
    // the simulation view and in the texture view alike.
    grid.SetTrackCursor(16400);
    grid.SetTrackPtCursor(16401);
    grid.SetTrackLineCursor(16402);
    grid.SetTrackMoveCursor(16411);
    grid.SetTrackRotateCursor(16409);
    grid.SetTrackScaleCursor(16410);
}

} // namespace

void LumetraRun::_readProfile()
{
    // Cleared first, so the name stays empty when the document has no profile or when the profile
    // list does not know its name.
    _newDocumentProfile.clear();
    _hasProfile = qelrun::ReadDocumentProfile(*this, _profile);
    // _hasProfile is read again in _buildChains, where it decides whether the reader and the
    // texture layer are given colour information.
    if (!_hasProfile)
        return;
    TProfileDesc known;
    const std::string name = NString::RemoveBOMEncoding(_profile.name.Data(NString::kEncodingUTF8));
    // Only whether the name is found matters here; the description returned in known is not used
    // further.
    if (!name.empty() && CStProfileList::GetProfileItemByName(name, known, true, ~uint64_t(0)))
        _newDocumentProfile = name;
    _writeTemporaryProfile();
}

// The profile's bytes as "lmp<ticks>.icc" in the user's private temporary
// folder: made new (never an existing file or a link), readable by the
// user alone, removed at the end of the run.
void LumetraRun::_writeTemporaryProfile()
{
    // Without profile bytes no file is made and no conversion is set on the texture list.
    if (!_profile.rawData || _profile.rawSize == 0)
        return;
    const std::string folder = NString::RemoveBOMEncoding(NPath::Temp().DataBOM(NString::kEncodingUTF8));
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // Ten ticks to the microsecond, moved by a fixed offset. Should two runs ever arrive at the
    // same name, the second open fails because of O_EXCL, and the two do not share a file.
    const long long ticks = (long long)micros * 10 + 122192928000000000LL;
    const std::string path = (std::filesystem::path(folder) / ("lmp" + std::to_string(ticks) + ".icc")).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "Lumetra: the profile's temporary file was not made: %s\n", path.c_str());
        return;
    }
    // Noted as soon as the file exists, before anything is written, so that a file left incomplete
    // by a failed write is still known by its path.
    _profilePath = path;
    const auto* bytes = static_cast<const char*>(_profile.rawData);
    size_t left = _profile.rawSize;
    bool written = true;
    while (left > 0) {
        // A write may take fewer bytes than it was offered, so the loop moves on by what was
        // taken: of 3000 bytes, a first write of 1000 leaves 2000 for the next turn. An
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, bytes, left);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, otherwise a write that makes no progress would keep the
        // loop running for good.
        if (n <= 0) {
            written = false;
            break;
        }
        bytes += n;
        left -= size_t(n);
    }
    // Some file systems report a failed write only on closing, so the result of close counts as
    // part of the writing.
    if (::close(fd) != 0)
        written = false;
    if (!written) {
        std::fprintf(stderr, "Lumetra: the profile's temporary file was not written: %s\n", path.c_str());
        return;
    }
    // Reached only when the whole file is on disk, so neither the profile's path nor the texture
    // conversion ever points at a partial file. _files must already be set, which BuildPipelines
    // sees to.
    _profile.path = NString(path.c_str());
    _files->SetProfileConversion(path.c_str(), _profile.colorSpace, kIntent, kEngine, kFlags);
}

// Goes through the panels that name an image and keeps those whose file can be found: these are
// added to the shared list, and the others have their image entry dropped through DeleteImageFile.
void LumetraRun::_registerImageFiles()
{
    const int count = int(_data->CountItems());
    for (int i = 0; i < count; ++i) {
        CLumetraPanel* panel = _data->PanelAt(i);
        if (!panel || !panel->HaveImageFile())
            continue;
        NString path;
        panel->GetImageFile(&path);
        const std::string plain = NString::RemoveBOMEncoding(path.Data(NString::kEncodingUTF8));
        std::error_code error;
        // The error code overload does not throw, so an unreadable path counts as missing. A
        // folder fails the test as well, while a link to a regular file passes.
        if (std::filesystem::is_regular_file(plain, error))
            _files->AddFileRef(path);
        else
            panel->DeleteImageFile();
    }
}

void LumetraRun::_buildChains()
{
    double squareSize = 10;
    int32_t squareUnits = 4;
    LumetraPreferencesDialog::ReadPreferencesSquareSize(&squareSize, &squareUnits);
    // The colours are read into members, because the messages below carry pointers to them. The
    // size and the message structures themselves are locals and hold good only until this function
    // returns.
    unsigned char* colour1 = _squareColours[0];
    unsigned char* colour2 = _squareColours[1];
    short space1 = 0, space2 = 0;
    LumetraPreferencesDialog::ReadPreferencesSquareColor1(colour1, &space1);
    LumetraPreferencesDialog::ReadPreferencesSquareColor2(colour2, &space2);
    TMeasure size{squareSize, int16_t(squareUnits)};
    TLumetraColorMessage first{this, colour1, space1};
    TLumetraColorMessage second{this, colour2, space2};
    // Gives a layer the stored square settings at the start, through the same messages that the
    // preferences button broadcasts after OK.
    const auto tell = [&](CPILayerFilterItem* layer) {
        layer->ListenToMessage(lumetramsg::kSquareSize, &size);
        layer->ListenToMessage(lumetramsg::kSquareColor1, &first);
        layer->ListenToMessage(lumetramsg::kSquareColor2, &second);
    };
    const std::string profileName = NString::RemoveBOMEncoding(_profile.name.Data(NString::kEncodingUTF8));

    _simulationChain = std::make_unique<CPILayerFilterCTNR>(Ports(), _memory, &_channelMap, nullptr);
    auto reader = std::make_unique<CPILayerReader>(Ports(), _memory);
    reader->SetRapportInfo(&_rapport);
    reader->SetRepeatInfo(&_repeat);
    if (_hasProfile)
        reader->SetColorInfo(_profile.colorSpace, profileName.c_str());
    reader->Enable(1);
    // The chain is given a bare pointer and _filters takes the ownership. Moving the unique_ptr
    // does not move the object, so the chain's pointer stays good for as long as _filters holds
    // the filter.
    _simulationChain->AddFilter(reader.get());
    _filters.push_back(std::move(reader));

    auto layer = std::make_unique<CPILayerLumetra>(_files, _rects, _channelMap.mode, _documentInfo.resolution,
                                                   &_channelMap, &_channels, Ports(), _memory);
    layer->SetUserData(_data.get());
    tell(layer.get());
    layer->Enable(1);
    _simulationChain->AddFilter(layer.get());
    // Kept because _buildComponents makes this layer a listener of its components, so the chains
    // have to be built first.
    _simulationLayer = layer.get();
    _filters.push_back(std::move(layer));

    _textureChain = std::make_unique<CPILayerFilterCTNR>(Ports(), _memory, &_channelMap, nullptr);
    auto texture = std::make_unique<CPILayerVirtualTexture>(_files, Ports(), _memory);
    if (_hasProfile)
        texture->SetColorInfo(_profile.colorSpace, profileName.c_str());
    texture->Enable(1);
    _textureChain->AddFilter(texture.get());
    _textureLayer = texture.get();
    _filters.push_back(std::move(texture));
    auto repeater = std::make_unique<CPILayerRepeater>(Ports(), _memory);
    repeater->SetCropPreview(1);
    repeater->Enable(1);
    // The repeater listens to the texture layer besides following it in the chain, and is
    // connected before the square settings are sent to that layer at the end.
    _textureLayer->AddListener(repeater.get());
    _textureChain->AddFilter(repeater.get());
    _filters.push_back(std::move(repeater));
    tell(_textureLayer);
}

void LumetraRun::_buildComponents()
{
    ADMRGBColor selection{0, 0, 0};
    LumetraPreferencesDialog::ReadPreferencesSelectionColor(&selection);
    // Takes over a component, puts it into a view's container and sets whether it starts enabled.
    // Callers that need the component later keep its bare pointer before they move it in here.
    const auto add = [&](CPIPreviewComponentCTNR& container, std::unique_ptr<CPIPreviewComponent> component,
                         unsigned char draws, bool enabled) {
        CPIPreviewComponent* raw = component.get();
        _components.push_back(std::move(component));
        const int index = container.AddComponent(raw, draws, 1);
        // A negative index means that the container did not take the component, which is reported
        // through _check as error -108.
        if (index < 0)
            _check(-108);
        container.EnableComponent(raw, enabled ? 1 : 0);
        return raw;
    };

    _simulationComponents = std::make_unique<CPIPreviewComponentCTNR>(_memory);
    auto selector = std::make_unique<CPIGridSelectorComponent>(_memory);
    selector->SetLayerFilter(_simulationChain.get());
    // The components give the same message 18053, and each is renumbered by its role so that
    // listeners can tell them apart: 17212 for a picked panel, 17403 for this view's grid, 17219
    // for drawn lines, 17400 for the texture grid.
    selector->ChangeMessage(18053, 17212);
    selector->SetContainer(_data.get());
    selector->SetColor(selection);
    selector->AddListener(_simulationLayer);
    _gridSelector = selector.get();
    add(*_simulationComponents, std::move(selector), 1, true);

    auto grid = std::make_unique<CPIGridComponent>(nullptr, _documentInfo.resolution, _memory);
    grid->SetLayerFilter(_simulationChain.get());
    grid->ChangeMessage(18053, 17403);
    setGridCursors(*grid);
    grid->SetColor(selection);
    grid->AddListener(_simulationLayer);
    _grid = grid.get();
    add(*_simulationComponents, std::move(grid), 1, true);

    auto rule = std::make_unique<CPIRuleComponent>(nullptr, _memory);
    rule->SetLayerFilter(_simulationChain.get());
    rule->ChangeMessage(18034, 17306);
    rule->ChangeMessage(18057, 17305);
    rule->SetColor(selection);
    rule->AddListener(_simulationLayer);
    qelTypes::VPoint start{}, end{};
    // A segment stored in the data is restored; without one the rule keeps the state it was
    // constructed with.
    if (_data->GetRuleSegment(&start, &end))
        rule->SetSegment(start, end);
    _rule = rule.get();
    // The rule, the grid creator and the eyedropper start disabled, while the selector and the
    // grid are active from the beginning.
    add(*_simulationComponents, std::move(rule), 1, false);

    auto creator = std::make_unique<CPIGridCreatorComponent>(nullptr, _memory);
    creator->SetLayerFilter(_simulationChain.get());
    creator->ChangeMessage(18053, 17219);
    creator->SetColor(selection);
    creator->AddListener(_simulationLayer);
    _gridCreator = creator.get();
    add(*_simulationComponents, std::move(creator), 1, false);

    auto dropper = std::make_unique<CPIEyedropperComponent>(_memory);
    // Reads from the simulation layer itself, whereas the other components of this view are given
    // the whole chain.
    dropper->SetLayerFilter(_simulationLayer);
    static constexpr int32_t kDropperMessages[][2] = {
        {18250, 17311}, {18252, 17312}, {18253, 17313}, {18254, 17314}, {18255, 17315}};
    for (const auto& m : kDropperMessages)
        dropper->ChangeMessage(m[0], m[1]);
    dropper->AddListener(_simulationLayer);
    _eyedropper = dropper.get();
    add(*_simulationComponents, std::move(dropper), 0, false);

    _textureComponents = std::make_unique<CPIPreviewComponentCTNR>(_memory);
    auto textureSelector = std::make_unique<CPIGridTextureSelectorComponent>(_memory);
    textureSelector->SetLayerFilter(_simulationChain.get());
    // The same number as the selector of the simulation view, so a panel picked in either view
    // reaches the panel list as the same request.
    textureSelector->ChangeMessage(18053, 17212);
    textureSelector->SetContainer(_data.get());
    textureSelector->SetColor(selection);
    textureSelector->AddListener(_simulationLayer);
    add(*_textureComponents, std::move(textureSelector), 1, true);

    auto textureGrid = std::make_unique<CPIGridTextureComponent>(nullptr, _memory);
    textureGrid->SetLayerFilter(_textureChain.get());
    textureGrid->ChangeMessage(18053, 17400);
    setGridCursors(*textureGrid);
    textureGrid->SetContainer(_data.get());
    textureGrid->SetColor(selection);
    textureGrid->AddListener(_simulationLayer);
    _textureGrid = textureGrid.get();
    add(*_textureComponents, std::move(textureGrid), 1, true);
}

// The order matters. The shared lists come first because reading the profile may set a conversion
// on the texture list; the chains come after the profile because they take its colour space and
// name; the components come last because they point at the chains and listen through the
// simulation layer.
void LumetraRun::BuildPipelines()
{
    // Lists that were set beforehand are used as they are; only a missing one is made here and
    // then owned by the run.
    if (!_files) {
        _ownFiles = std::make_unique<CPIVipsFileSharedList>(Ports(), _memory);
        _files = _ownFiles.get();
    }
    if (!_rects) {
        _ownRects = std::make_unique<CPIImageRectSharedList>(_memory);
        _rects = _ownRects.get();
    }
    _readProfile();
    // Twice the document in each direction: 3000 by 2000 gives a limit of 6000 by 4000. It is set
    // before the panels' images are registered.
    _files->SetMaxSize((unsigned long)(_documentInfo.width * 2), (unsigned long)(_documentInfo.height * 2));
    _registerImageFiles();
    _buildChains();
    _buildComponents();

    _panelLayout = std::make_unique<CLayout>(_memory, nullptr);
    _check(_panelLayout->LoadFromStream(kPanelLayoutText, long(kPanelLayoutSize), nullptr));
    _marked = std::make_unique<CLumetraDataMarked>(_data.get());
    _marked->MarkItemBit(0x7fffffff, 2);
    _layoutFill = std::make_unique<CLayoutFillFromLumetra>(_data.get());
}

// The name as the profile itself carries it, whether or not the profile list knows it;
// _newDocumentProfile holds only a known name.
std::string LumetraRun::ProfileName() const
{
    return NString::RemoveBOMEncoding(_profile.name.Data(NString::kEncodingUTF8));
}
