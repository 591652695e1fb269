/*
 * Builds a scaled preview document by reading the source's pixels into ports and writing them out
 * again as a repeat. Both entries take the same path: _begin stores the inputs and selects the
 * source, a read step fills the ports, _scaleRecords turns the records into preview pixels, a
 * target document is made or reused, and the resize and write steps run inside one history step.
 * The merged entry reads one flattened port, the layered entry a port for each layer. Host
 * failures travel as thrown int32 codes, which the entries turn into their result before _end
 * releases the ports.
 */
#include "TilerunModule.h"

#include "TilerunExports.h"
#include "TilerunIdentity.h"

#include "CPILayerPort.h"
#include "CStProgress.h"
#include "PSActionsBase.h"
#include "PSChannelCommands.h"
#include "PSChannelInfo.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PSGuideActions.h"
#include "PSLayerCommands.h"
#include "PSLayerInfo.h"
#include "PSLayerSection.h"
#include "PluginRunParts.h"
#include "UScale.h"

#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"

#include <algorithm>
#include <cstring>

namespace {

// Being constexpr, the codes can serve as case labels in the switches below.
constexpr uint32_t K(const char (&s)[5])
{
    return FourCC(s);
}

constexpr const char* kMark = "\xEF\xBB\xBF";

// Both types hold top, left, bottom, right; the copy changes the type and not the coordinates.
VRect ToHost(const qelTypes::VRect& r)
{
    return VRect{r.top, r.left, r.bottom, r.right};
}

int32_t Width(const qelTypes::VRect& r)
{
    return r.right - r.left;
}

int32_t Height(const qelTypes::VRect& r)
{
    return r.bottom - r.top;
}

// A null text becomes an empty one, and a mark is dropped at the start alone.
std::string Unmarked(const char* text)
{
    const std::string value = text ? text : "";
    return value.rfind(kMark, 0) == 0 ? value.substr(3) : value;
}

const PSActionControlProcs* control()
{
    return sPSActionControl.get();
}

const PSActionDescriptorProcs* descriptor()
{
    return sPSActionDescriptor.get();
}

const PSActionReferenceProcs* reference()
{
    return sPSActionReference.get();
}

// The components of an extra channel's colour as the host's channel
// options carry them, with their colour class; the count of components.
uint32_t ColourOf(const TChannelInfo& channel, uint32_t& colourClass, TColorComponent* components)
{
    struct Space {
        uint32_t cls;
        uint32_t keys[4];
        uint32_t count;
    };
    static const Space kSpaces[] = {
        {K("RGBC"), {K("Rd  "), K("Grn "), K("Bl  "), 0}, 3},
        {K("HSBC"), {K("H   "), K("Strt"), K("Brgh"), 0}, 3},
        {K("CMYC"), {K("Cyn "), K("Mgnt"), K("Ylw "), K("Blck")}, 4},
        {K("LbCl"), {K("Lmnc"), K("A   "), K("B   "), 0}, 3},
        {K("Grsc"), {K("Gry "), 0, 0, 0}, 1},
    };
    // The table is indexed by the space number, 0 to 4. Outside that range the class is 0 and the
    // components stay untouched; inside it up to four are written, so the caller's array needs
    // room for four.
    if (channel.colorSpace < 0 || channel.colorSpace > 4) {
        colourClass = 0;
        return 0;
    }
    const Space& space = kSpaces[channel.colorSpace];
    colourClass = space.cls;
    for (uint32_t i = 0; i < space.count; ++i)
        components[i] = TColorComponent{space.keys[i], 0, double(channel.color[i])};
    return space.count;
}

// How many colour components two channels of a space must share.
int ComponentsCompared(int16_t space)
{
    // Space 2 has four components, as in the table above. Spaces 5 and 6 are not in that table but
    // still compare three values; space 4 and unlisted ones compare one.
    switch (space) {
    case 0:
    case 1:
    case 3:
    case 5:
    case 6:
        return 3;
    case 2:
        return 4;
    default:
        return 1;
    }
}

// The colour values beyond those the space uses are ignored, so leftovers in them do not cause a
// channel to be set again.
bool SameChannel(const TChannelInfo& a, const TChannelInfo& b)
{
    if (std::strcmp(a.name, b.name) != 0 || a.opacity != b.opacity || a.colorIndicates != b.colorIndicates ||
        a.colorSpace != b.colorSpace)
        return false;
    for (int i = 0; i < ComponentsCompared(a.colorSpace); ++i)
        if (a.color[i] != b.color[i])
            return false;
    return true;
}

} // namespace

TilerunModule::TilerunModule() = default;
// Defined here, where CPILayerPort is a complete type, as the unique_ptr members need it to delete
// their ports.
TilerunModule::~TilerunModule() = default;

// One set shared by the module objects of the process. It holds the IDs of documents made as
// previews and of those the user agreed to replace; IDs are kept because indexes move when a
// document is closed.
std::set<int32_t>& TilerunModule::MadeDocuments()
{
    static std::set<int32_t> made;
    return made;
}

// Turns a host code into an exception, so a sequence of calls stops at its first failure. Zero is
// success.
void TilerunModule::_check(int32 code)
{
    if (code != 0)
        throw int32(code);
}

void TilerunModule::_prompt(int32 id)
{
    if (_hooks.progress && _hooks.prompt)
        _hooks.prompt(id);
}

bool TilerunModule::_portHasTransparency() const
{
    return _port && _port->GetTransparencyChannel() != nullptr;
}

// Walks the port's linked list of alpha channels; without a port the count is 0.
int32_t TilerunModule::_portAlphaCount() const
{
    int32_t count = 0;
    if (_port)
        for (auto* c = _port->GetAlphaChannel(); c; c = static_cast<CPIChannelPort*>(c->GetNextItem()))
            ++count;
    return count;
}

// Gives the class a document of the source's mode is converted to. 'Indl' and 'Btmp' are refused
// with kParm, and a mode not listed falls to 'CMYM'.
uint32 TilerunModule::TargetModeClass(uint32 mode)
{
    switch (mode) {
    case K("LbCl"):
    case K("LbCF"):
        return K("LbCM");
    case K("Mlth"):
        return K("MltC");
    case K("RGBC"):
    case K("RGBF"):
        return K("RGBM");
    case K("HSBl"):
        return K("HSBM");
    case K("HSLC"):
        return K("HSLC");
    case K("Gryc"):
    case K("Grys"):
    case K("GryX"):
        return K("Grys");
    case K("Indl"):
    case K("Btmp"):
        throw int32(kParm);
    default:
        return K("CMYM");
    }
}

// Gives the class a new document is made in, which can differ from the target. 'HSBl' has the
// target 'HSBM' but is made as 'RGBM'; the caller compares the two classes and converts when they
// differ.
uint32 TilerunModule::NewDocumentModeClass(uint32 mode)
{
    const uint32 target = TargetModeClass(mode);
    switch (target) {
    case K("CMYM"):
    case K("LbCM"):
    case K("RGBM"):
    case K("Grys"):
        return target;
    case K("HSBM"):
    case K("HSLC"):
        return K("RGBM");
    default:
        return K("Grys"); // multichannel: made grey, converted after
    }
}

// The common start of both entries. The source's info, layers and channels are kept as pointers,
// so they must stay valid until the entry returns; the tile and the repeat are copied because
// _scaleRecords changes them.
void TilerunModule::_begin(uint32 writeCommand, const std::string& previewName, int32_t sourceIndex,
                           const TDocumentInfo* sourceInfo, const std::vector<TLayerInfo>* sourceLayers,
                           const std::vector<TChannelInfo>* sourceChannels, const qelTypes::TVRapportInfo& tile,
                           const qelTypes::TRepeatInfo& repeat, const THooks& hooks)
{
    _hooks = hooks;
    _previewName = previewName;
    _sourceIndex = sourceIndex;
    _sourceInfo = sourceInfo;
    _sourceLayers = sourceLayers;
    _sourceChannels = sourceChannels;
    _previewIndex = -1;
    // A missing record ends the run here, before the info is read below.
    if (!sourceInfo || !sourceLayers || !sourceChannels)
        _check(kParm);
    if (_hooks.progress) {
        CStProgress::DoStartProgress();
        CStProgress::DoUpdateProgress(0, 0);
    }
    const double resolution = sourceInfo->resolution;
    // The preview is reduced but not enlarged: a source at 300 with a preview resolution of 75
    // gives 0.25, with 600 it gives 1. A source without a resolution also gives 1.
    _scale = resolution > 0 ? std::min(1.0, double(float(repeat.secondResolution / resolution))) : 1.0;
    _sourceRect = qelTypes::VRect{0, 0, int32_t(sourceInfo->height), int32_t(sourceInfo->width)};
    _previewSourceRect = _sourceRect;
    UScale::ScaleVRect(_previewSourceRect, _scale);

    _tile = tile;
    _repeat = repeat;
    // The whole document is the tile, whatever rectangle the caller's record held.
    _tile.rapportRect = _sourceRect;
    _previewRect = _tile.finalRect;
    // The final rectangle arrives in output pixels. This factor takes it to source pixels and
    // _scale takes it on to preview pixels: with a source at 300, output at 150 and preview at 75
    // the product is 2 * 0.25 = 0.5, so 1000 output pixels become 500.
    const double output = repeat.firstResolution > 0 ? resolution / repeat.firstResolution : 1.0;
    UScale::ScaleVRect(_previewRect, output * _scale);

    _writeCommand = writeCommand;
    // The read step works on the selected document, so the source is selected last.
    _check(PSSelectDocumentByIndex(_sourceIndex));
}

// Changes the records in place from source pixels to preview pixels, so it runs once, after the
// read, which takes them unscaled, and before the write.
void TilerunModule::_scaleRecords()
{
    // A drop with a denominator is a fraction and holds at any size; a drop in pixels shrinks with
    // the tile, 100 becoming 25 at a scale of 0.25.
    if (_tile.dropDenominator == 0)
        UScale::ScaleLong(_tile.dropNumerator, _scale);
    _tile.rapportRect = _previewSourceRect;
    // The tile's offset is kept, scaled, as the origin of the guides. It is then cleared in the
    // tile, so the writer gets a tile without an offset.
    _guideOrigin = qelTypes::VPoint{_tile.offsetVertical, _tile.offsetHorizontal};
    UScale::ScaleVPoint(_guideOrigin, _scale);
    _tile.offsetVertical = 0;
    _tile.offsetHorizontal = 0;
    Point distances{_repeat.verticalDistance, _repeat.horizontalDistance};
    UScale::ScalePoint(distances, _scale);
    _repeat.verticalDistance = distances.v;
    _repeat.horizontalDistance = distances.h;
    // Done while the source is still the current document; the next step selects the preview.
    _check(PSSetDocumentVisible(_sourceInfo->layerCount, *_sourceLayers, *_sourceChannels));
}

// Runs the resize and write steps as one named history step. The callback is a plain function, so
// the module travels as its data pointer. The error word is cleared first, or a code left by an
// earlier run could be taken for this one's.
void TilerunModule::_suspendOnPreview(int32_t (*step)(void*))
{
    char name[64] = {};
    TilerunModuleNameVendor(name, sizeof name);
    gTilerunError = 0;
    _check(qelrun::SuspendTargetHistory(name, step, this, gTilerunError));
    _check(PSSetDocumentVisible(_previewInfo.layerCount, _previewLayers, _previewChannels));
}

// Reached after success and failure alike, so the ports are released and the progress stopped in
// both cases; the result is passed through.
int32 TilerunModule::_end(int32 result)
{
    _port.reset();
    _layerPorts.clear();
    if (_hooks.progress)
        CStProgress::DoStopProgress();
    return result;
}

// The merged entry makes its preview as a new document with the given profile, or adapts an open
// one. A thrown code becomes the result as it is, and an exception of another type becomes kFbar.
int32 TilerunModule::ExecuteMergeTilerun(uint32 writeCommand, const std::string& previewName, int32_t sourceIndex,
                                         const TDocumentInfo* sourceInfo,
                                         const std::vector<TLayerInfo>* sourceLayers,
                                         const std::vector<TChannelInfo>* sourceChannels,
                                         const qelTypes::TVRapportInfo& tile, const qelTypes::TRepeatInfo& repeat,
                                         const std::string& profileDescription, const THooks& hooks)
{
    int32 result = 0;
    try {
        _begin(writeCommand, previewName, sourceIndex, sourceInfo, sourceLayers, sourceChannels, tile, repeat, hooks);
        ExecuteMergeFilterReadPreview();
        _scaleRecords();
        ExecuteMergeFilterCreatePreview(profileDescription);
        _suspendOnPreview(&TvexSuspendMergeTilerun);
    } catch (int32 code) {
        result = code;
    } catch (...) {
        result = kFbar;
    }
    return _end(result);
}

// Differs from the merged entry in its read and target steps: the layers are read one by one, and
// the preview is a duplicate of the source, which brings the layers and channels with it.
int32 TilerunModule::ExecuteTilerun(uint32 writeCommand, const std::string& previewName, int32_t sourceIndex,
                                    const TDocumentInfo* sourceInfo, const std::vector<TLayerInfo>* sourceLayers,
                                    const std::vector<TChannelInfo>* sourceChannels,
                                    const qelTypes::TVRapportInfo& tile, const qelTypes::TRepeatInfo& repeat,
                                    const THooks& hooks)
{
    int32 result = 0;
    try {
        _begin(writeCommand, previewName, sourceIndex, sourceInfo, sourceLayers, sourceChannels, tile, repeat, hooks);
        ExecuteFilterReadPreview();
        _scaleRecords();
        ExecuteFilterDuplicatePreview();
        _suspendOnPreview(&TvexSuspendTilerun);
    } catch (int32 code) {
        result = code;
    } catch (...) {
        result = kFbar;
    }
    return _end(result);
}

// A mode not listed keeps the port mode 4. 'Indl' and 'Btmp' throw kParm; in a merged run that
// happens while reading, before a preview document is made or changed.
int32_t TilerunModule::_portMode() const
{
    int32_t portMode = 4;
    switch (_sourceInfo->mode) {
    case K("Indl"):
    case K("Btmp"):
        throw int32(kParm);
    case K("LbCl"):
    case K("LbCF"):
        portMode = 9;
        break;
    case K("Mlth"):
        portMode = 7;
        break;
    case K("RGBC"):
    case K("RGBF"):
        portMode = 3;
        break;
    case K("Gryc"):
    case K("Grys"):
    case K("GryX"):
        portMode = 1;
        break;
    case K("HSBl"):
        portMode = 6;
        break;
    case K("HSLC"):
        portMode = 5;
        break;
    default:
        break;
    }
    return portMode;
}

// Reads the whole source into one port that has the preview's size. Both rectangles go to the
// filter, so the reduction happens during the read and the full-size pixels are not held here.
void TilerunModule::ExecuteMergeFilterReadPreview()
{
    _prompt(19100);
    const int32_t portMode = _portMode();
    _port = std::make_unique<CPILayerPort>(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()), portMode,
                                           nullptr, _sourceInfo->depth);
    _check(_port->SetBounds(_previewSourceRect));
    // For 'Mlth' the two merged masks are 0, and its pixels come in through the last two masks,
    // which the write step uses for the alpha channels.
    const uint64_t merged = _sourceInfo->mode == K("Mlth") ? 0 : kAllChannels;
    using Sets = ChannelPixelsHelperCaller::TChannelSets;
    _check(ChannelPixelsHelperCaller::CallRdWrChannelPixels(
        K("Read"), _port.get(), &_tile, &_repeat, ToHost(_sourceRect), ToHost(_previewSourceRect), false,
        Sets{0, 0, 0, merged, merged, kAllChannels, kAllChannels}, true, nullptr));
    // The image came in through the merged masks, while the write step sends it out through the
    // first and third; the swap puts the merged channels where that write looks for them.
    _check(_port->SwapMergedChannel());
}

// Throws unless the current document may be replaced. The caller must have selected it already,
// since the dirty flag and the ID are asked of the current document.
void TilerunModule::_mayReplaceTarget()
{
    // A document of that name with changes of the user's own is never
    // overwritten or closed unasked: only this plug-in's previews, or a
    // document without unsaved changes, are replaced silently.
    uint8_t dirty = 0;
    int32_t id = -1;
    _check(PSGetDocumentIsDirty(&dirty));
    _check(PSGetDocumentID(&id));
    if (dirty && !MadeDocuments().count(id)) {
        // With nobody to ask, the run ends with kParm; an answer other than 1 ends it with -128,
        // the platform's code for a cancel by the user.
        if (!_hooks.interactive || !_hooks.ask)
            _check(kParm);
        if (_hooks.ask(16002) != 1)
            _check(-128);
        // The consent is remembered by ID, so the same document is not asked about again.
        MadeDocuments().insert(id);
    }
}

// Makes the preview, or adapts an open document of that name, then brings its depth and channels
// in line with the source. Afterwards the preview is the current document and _previewInfo,
// _previewLayers and _previewChannels describe it.
void TilerunModule::ExecuteMergeFilterCreatePreview(const std::string& profileDescription)
{
    const uint32 target = TargetModeClass(_sourceInfo->mode);
    const bool transparency = _portHasTransparency();
    const int32_t open = PSGetDocumentIndexByName(_previewName.c_str());
    if (open < 0) {
        const uint32 made = NewDocumentModeClass(_sourceInfo->mode);
        _check(PSDocumentNew(control(), descriptor(), Width(_previewRect), Height(_previewRect),
                             float(_repeat.secondResolution), made, transparency ? K("Trns") : K("Wht "), 8,
                             _previewName.c_str(), profileDescription.c_str()));
        if (made != target)
            _check(PSDocumentConvertMode(control(), descriptor(), target));
        sPSCurrDocIndex = 0;
        _previewIndex = PSGetDocumentIndexByName(_previewName.c_str());
        // The new document is found again by its name; without an index the later steps have
        // nothing to select.
        if (_previewIndex < 0)
            _check(kParm);
        _check(PSSelectDocumentByIndex(_previewIndex));
        sPSCurrDocIndex = _previewIndex;
        _check(PSGetDocumentInfo(&_previewInfo));
        int32_t id = -1;
        _check(PSGetDocumentID(&id));
        // Lets a later run replace this preview without a question, although writing to it leaves
        // it with unsaved changes.
        MadeDocuments().insert(id);
    } else {
        _previewIndex = open;
        _check(PSSelectDocumentByIndex(open));
        sPSCurrDocIndex = open;
        _check(PSGetDocumentInfo(&_previewInfo));
        // Has to come before the conversion and the flattening below, which already change the
        // document.
        _mayReplaceTarget();
        if (_previewInfo.mode != _sourceInfo->mode)
            _check(PSDocumentConvertMode(control(), descriptor(), target));
        // The merged image needs a single place to go. With transparency that is one layer: a bare
        // background is turned into a layer, two or more layers are flattened first, and a lone
        // layer stays. Without transparency it is the background.
        if (transparency) {
            if (_previewInfo.layerCount == 0) {
                _check(PSLayerBackgroundToLayer0(control(), descriptor(), reference()));
            } else if (_previewInfo.layerCount >= 2) {
                _check(PSLayerFlattenImage(control(), descriptor(), reference()));
                _check(PSLayerBackgroundToLayer0(control(), descriptor(), reference()));
            }
            _previewInfo.layerCount = 1;
            _previewInfo.hasBackground = 0;
        } else {
            // An image that is only its background is flat already.
            if (_previewInfo.layerCount > 0)
                _check(PSLayerFlattenImage(control(), descriptor(), reference()));
            _previewInfo.layerCount = 0;
            _previewInfo.hasBackground = 1;
        }
    }
    // The new channel is made before the first one is deleted, so a document with a single channel
    // is not left without one in between.
    if (target == K("MltC")) {
        _check(PSChannelCreate(control(), descriptor(), nullptr, nullptr, 0, 0, nullptr, nullptr));
        _check(PSClassSelectByIndex(control(), descriptor(), reference(), K("Chnl"), 1, false));
        _check(PSChannelDelete(control(), descriptor(), reference()));
    }
    if (_sourceInfo->depth != _previewInfo.depth) {
        _check(PSDocumentConvertDepth(control(), descriptor(), _sourceInfo->depth));
        _previewInfo.depth = _sourceInfo->depth;
    }
    // Read again because the conversions above can change the mode and the channels; the matching
    // has to start from the document as it now stands.
    _check(PSGetDocumentInfo(&_previewInfo));
    _previewLayers.clear();
    _check(PSGetLayerInfo(&_previewInfo.layerCount, _previewLayers));
    _previewChannels.clear();
    _check(PSGetChannelInfo(_previewInfo.channelCount, _previewChannels));
    _matchChannels();
}

// Brings the preview's channels in line with the source's, position by position. A position the
// preview lacks is created, an equal channel is left alone, a spot channel is replaced and another
// one gets new options. With five source channels with options against three, positions 3 and 4
// are created.
void TilerunModule::_matchChannels()
{
    const std::vector<TChannelInfo>& source = *_sourceChannels;
    size_t k = 0; // the position, from 0
    for (; k < source.size(); ++k) {
        const TChannelInfo& channel = source[k];
        // A channel without options is passed over but still counts as a position, so both lists
        // stay aligned.
        if (!channel.hasOptions)
            continue;
        uint32_t colourClass = 0;
        TColorComponent components[4] = {};
        const uint32_t count = ColourOf(channel, colourClass, components);
        const std::string name = Unmarked(channel.name);
        const uint32_t opacity = uint32_t(channel.opacity);
        const uint32_t kind = channel.colorIndicates;
        if (k >= _previewChannels.size()) {
            _check(PSChannelCreate(control(), descriptor(), name.c_str(), &opacity, colourClass, count,
                                   components, &kind));
            continue;
        }
        const TChannelInfo& there = _previewChannels[k];
        if (SameChannel(there, channel))
            continue;
        const uint32_t index = uint32_t(there.itemIndex);
        // The delete and options calls below name no channel; they act on the one selected here.
        _check(PSClassSelectByIndex(control(), descriptor(), reference(), K("Chnl"), index, false));
        if (there.colorIndicates == K("Spot")) {
            // A spot channel cannot change its kind: it is made again in its place.
            _check(PSChannelDelete(control(), descriptor(), reference()));
            _check(PSChannelCreate(control(), descriptor(), name.c_str(), &opacity, colourClass, count,
                                   components, &kind));
            _check(PSChannelMove(control(), descriptor(), reference(), index));
        } else {
            _check(PSChannelSetOptions(control(), descriptor(), reference(), name.c_str(), &opacity, colourClass,
                                       count, components, &kind));
        }
    }
    // What the preview has beyond the source's channels goes, the last first.
    for (size_t i = _previewChannels.size(); i > source.size(); --i)
        _check(PSChannelDelete(control(), descriptor(), reference(), uint32_t(_previewChannels[i - 1].itemIndex)));

    _previewInfo.channelCount = int32_t(source.size());
    // Creating, deleting and moving channels changes their item indexes, which the write step
    // selects by, so the list is read again. The visibility comes from the source and is applied
    // to the preview after the history step.
    _previewChannels.clear();
    _check(PSGetChannelInfo(_previewInfo.channelCount, _previewChannels));
    for (size_t i = 0; i < _previewChannels.size() && i < source.size(); ++i)
        _previewChannels[i].visible = source[i].visible;
}

// The first half of the history step. The old guides go first, or a reused preview would gather
// another set with each run.
void TilerunModule::ExecuteMergeFilterResizePreview()
{
    _check(PSGuideDeleteAll(control(), descriptor(), reference()));
    const int32_t width = Width(_previewRect), height = Height(_previewRect);
    TDocumentInfo now{};
    _check(PSGetDocumentInfo(&now));
    if (int32_t(now.width) != width || int32_t(now.height) != height) {
        // The canvas grows or shrinks at its right and bottom edges. The crop to the whole canvas
        // then cuts off layer pixels that a smaller canvas leaves outside.
        _check(PSDocumentCanvasSize(control(), descriptor(), reference(), width, height, K("Left"), K("Top ")));
        _check(PSDocumentSelectAll(control(), descriptor(), reference()));
        _check(PSDocumentCrop(control(), descriptor()));
        _check(PSDocumentDeselect(control(), descriptor(), reference()));
    }
    if (now.resolution != _repeat.secondResolution)
        _check(PSDocumentImageResolution(control(), descriptor(), float(_repeat.secondResolution), false, 0));
}

// Writes the image first and the alpha channels second. The filter writes into what is selected,
// so each pass makes its selection before its write.
void TilerunModule::ExecuteMergeFilterWritePreview()
{
    _prompt(19101);
    using Sets = ChannelPixelsHelperCaller::TChannelSets;
    // The tile at preview size is now the source and the final rectangle the target, so the filter
    // fills the second with repeats of the first.
    const auto write = [&](bool origin, const Sets& sets) {
        _check(ChannelPixelsHelperCaller::CallRdWrChannelPixels(_writeCommand, _port.get(), &_tile, &_repeat,
                                                                ToHost(_previewSourceRect), ToHost(_previewRect),
                                                                origin, sets, true, nullptr));
    };
    // A 'Mlth' source has no image pass; its channels go out with the alpha channels below.
    if (_sourceInfo->mode != K("Mlth")) {
        if (!_previewLayers.empty())
            _check(PSClassSelectByName(control(), descriptor(), reference(), K("Lyr "), _previewLayers.front().name,
                                       false));
        write(false, Sets{kAllChannels, 0, kAllChannels, 0, 0, 0, 0});
    }
    if (const int32_t alphas = _portAlphaCount()) {
        int32_t selected = 0;
        for (const TChannelInfo& channel : _previewChannels) {
            if (!channel.hasOptions || selected >= alphas)
                continue;
            // Selects as many channels with options as the port has alpha channels. The last
            // argument is false for the first one, which starts a new selection, and true for the
            // following ones, which are added to it.
            _check(PSClassSelectByIndex(control(), descriptor(), reference(), K("Chnl"),
                                        uint32_t(channel.itemIndex), selected > 0));
            ++selected;
        }
        write(false, Sets{0, 0, 0, 0, 0, kAllChannels, kAllChannels});
    }
    _writeOriginAndGuides(_port.get());
}

// The common end of both write steps. It relies on _scaleRecords having run: the tile's rectangle
// and the guide origin are in preview pixels here.
void TilerunModule::_writeOriginAndGuides(CPILayerPort* port)
{
    // All masks 0 with the origin flag: the hidden plug-in sets the ruler origin.
    _check(ChannelPixelsHelperCaller::CallRdWrChannelPixels(
        _writeCommand, port, &_tile, &_repeat, ToHost(_previewSourceRect), ToHost(_previewRect), true,
        ChannelPixelsHelperCaller::TChannelSets{0, 0, 0, 0, 0, 0, 0}, true, nullptr));
    if (_tile.showLines & 128) {
        const auto guide = [&](int position, const char(&orientation)[5]) {
            _check(PSGuideNew(control(), descriptor(), position, K(orientation)));
        };
        // Two guides for each direction, at the tile's edges. An origin of v 10 and h 20 with a
        // tile 50 wide and 30 high gives horizontal guides at 10 and 40 and vertical ones at 20
        // and 70.
        const qelTypes::VRect& t = _tile.rapportRect;
        guide(_guideOrigin.v, "Hrzn");
        guide(_guideOrigin.h, "Vrtc");
        guide(_guideOrigin.v + Height(t), "Hrzn");
        guide(_guideOrigin.h + Width(t), "Vrtc");
    }
}

// --- The layered entry -------------------------------------------------------------------------------

void TilerunModule::ExecuteFilterReadPreview()
{
    _prompt(19100);
    using Sets = ChannelPixelsHelperCaller::TChannelSets;
    const TDocumentInfo& info = *_sourceInfo;
    const bool multichannel = info.mode == K("Mlth");
    // A layer has to be selected when there is a choice: a background with a layer above it, or
    // more than one layer. A lone layer or background needs no selection.
    const bool select = (info.layerCount > 0 && info.hasBackground) || info.layerCount > 1;
    _layerPorts.clear();
    for (const TLayerInfo& layer : *_sourceLayers) {
        auto port = std::make_unique<CPILayerPort>(const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get()),
                                                   _portMode(), layer.name, info.depth);
        _check(port->SetBounds(_previewSourceRect));
        if (select)
            _check(PSClassSelectByName(control(), descriptor(), reference(), K("Lyr "), layer.name, false));
        // Extra channels belong to the document and not to a layer, so the first port alone takes
        // them; for 'Mlth' each port does. The write step fetches them from the front port.
        const uint64_t extra = _layerPorts.empty() || multichannel ? kAllChannels : 0;
        const Sets sets = multichannel ? Sets{0, 0, 0, 0, 0, kAllChannels, kAllChannels}
                                       : Sets{kAllChannels, kAllChannels, kAllChannels, 0, 0, extra, extra};
        _check(ChannelPixelsHelperCaller::CallRdWrChannelPixels(K("Read"), port.get(), &_tile, &_repeat,
                                                                ToHost(_sourceRect), ToHost(_previewSourceRect),
                                                                false, sets, true, nullptr));
        // The ports keep the order of the source's layers, and the write step pairs them by index.
        _layerPorts.push_back(std::move(port));
    }
}

// Decides whether an open preview can be written over in place. It compares the mode, the depth,
// the counts and the names in their order; size, resolution and pixels play no part.
bool TilerunModule::_matchesSource() const
{
    const TDocumentInfo& a = *_sourceInfo;
    const TDocumentInfo& b = _previewInfo;
    if (a.mode != b.mode || a.depth != b.depth || a.layerCount != b.layerCount ||
        a.hasBackground != b.hasBackground || a.channelCount != b.channelCount ||
        _sourceLayers->size() != _previewLayers.size() || _sourceChannels->size() != _previewChannels.size())
        return false;
    for (size_t i = 0; i < _previewLayers.size(); ++i)
        if (std::strcmp((*_sourceLayers)[i].name, _previewLayers[i].name) != 0)
            return false;
    for (size_t i = 0; i < _previewChannels.size(); ++i)
        if (std::strcmp((*_sourceChannels)[i].name, _previewChannels[i].name) != 0)
            return false;
    return true;
}

void TilerunModule::_readPreview()
{
    _check(PSGetDocumentInfo(&_previewInfo));
    _previewLayers.clear();
    _check(PSGetLayerInfo(&_previewInfo.layerCount, _previewLayers));
    _previewChannels.clear();
    _check(PSGetChannelInfo(_previewInfo.channelCount, _previewChannels));
}

// Reuses an open preview whose structure matches the source. One that does not match is closed and
// replaced by a fresh duplicate of the source, which brings the right layers and channels along.
void TilerunModule::ExecuteFilterDuplicatePreview()
{
    const int32_t open = PSGetDocumentIndexByName(_previewName.c_str());
    if (open >= 0) {
        _check(PSSelectDocumentByIndex(open));
        sPSCurrDocIndex = open;
        _readPreview();
        if (_matchesSource()) {
            // Even a matching document is asked about when it has unsaved changes and is not known
            // as a preview, since its pixels are about to be overwritten.
            _mayReplaceTarget();
            _previewIndex = open;
            return;
        }
        _mayReplaceTarget();
        int32_t id = -1;
        // The ID is taken before the document is closed, because afterwards it is no longer the
        // current one, and is forgotten once the closing has succeeded.
        _check(PSGetDocumentID(&id));
        _check(PSDocumentClose(control(), descriptor()));
        MadeDocuments().erase(id);
        // The indexes after the closed one have moved.
        sPSCurrDocIndex = 0;
        // With the preview at index 0 and the source at 1, closing the preview moves the source to
        // 0.
        if (open < _sourceIndex)
            --_sourceIndex;
    }
    // The duplicate is made of the current document, so the source has to be selected again after
    // the look at the open preview.
    _check(PSSelectDocumentByIndex(_sourceIndex));
    _check(PSDocumentDuplicate(control(), descriptor(), reference(), _previewName.c_str()));
    sPSCurrDocIndex = 0;
    _previewIndex = PSGetDocumentIndexByName(_previewName.c_str());
    if (_previewIndex < 0)
        _check(kParm);
    _check(PSSelectDocumentByIndex(_previewIndex));
    sPSCurrDocIndex = _previewIndex;
    int32_t id = -1;
    _check(PSGetDocumentID(&id));
    MadeDocuments().insert(id);
    _readPreview();
}

// Writes each port into the layer it was read from, then the extra channels once from the front
// port, then the origin and the guides.
void TilerunModule::ExecuteFilterWritePreview()
{
    _prompt(19101);
    using Sets = ChannelPixelsHelperCaller::TChannelSets;
    const auto write = [&](CPILayerPort* port, const Sets& sets) {
        _check(ChannelPixelsHelperCaller::CallRdWrChannelPixels(_writeCommand, port, &_tile, &_repeat,
                                                                ToHost(_previewSourceRect), ToHost(_previewRect),
                                                                false, sets, true, nullptr));
    };
    // A source without layer records leaves no ports, and the front port is needed below.
    if (_layerPorts.empty())
        _check(kParm);
    if (_sourceInfo->mode != K("Mlth")) {
        // The same question as in the read step, now put to the preview: is there more than one
        // layer, counting the background, to choose from?
        const bool select = _previewInfo.layerCount + (_previewInfo.hasBackground ? 1 : 0) > 1;
        for (size_t i = 0; i < _layerPorts.size() && i < _sourceLayers->size(); ++i) {
            if (select)
                _check(PSClassSelectByName(control(), descriptor(), reference(), K("Lyr "),
                                           (*_sourceLayers)[i].name, false));
            write(_layerPorts[i].get(), Sets{kAllChannels, kAllChannels, kAllChannels, 0, 0, 0, 0});
        }
    }
    CPILayerPort* first = _layerPorts.front().get();
    bool selected = false;
    for (auto* c = first->GetAlphaChannel(); c; c = static_cast<CPIChannelPort*>(c->GetNextItem())) {
        // The first channel starts a new selection and the following ones are added to it, so a
        // single write covers them together.
        _check(PSClassSelectByName(control(), descriptor(), reference(), K("Chnl"), c->GetName(), selected));
        selected = true;
    }
    if (selected)
        write(first, Sets{0, 0, 0, 0, 0, kAllChannels, kAllChannels});
    _writeOriginAndGuides(first);
}


namespace {

// The two steps of an entry inside the preview's history step; the code
// also left in gTilerunError.
int32_t suspendSteps(void* data, void (TilerunModule::*resize)(), void (TilerunModule::*write)())
{
    // Resize and write run here as one unit; a failure in the first skips the second. Exceptions
    // are turned into codes because this function is called back through the host, which knows
    // return codes and not C++ exceptions.
    auto* module = static_cast<TilerunModule*>(data);
    int32_t code = 0;
    if (!module) {
        code = TilerunModule::kParm;
    } else {
        try {
            (module->*resize)();
            (module->*write)();
        } catch (int32 thrown) {
            code = thrown;
        } catch (...) {
            code = TilerunModule::kFbar;
        }
    }
    // Set on success too, so the word tells about this step and not an earlier one.
    gTilerunError = code;
    return code;
}

} // namespace

// The history callback of the merged entry; the data pointer is the module that _suspendOnPreview
// passed.
int32_t TvexSuspendMergeTilerun(void* data)
{
    return suspendSteps(data, &TilerunModule::ExecuteMergeFilterResizePreview,
                        &TilerunModule::ExecuteMergeFilterWritePreview);
}

// The same callback for the layered entry, with that entry's own pair of steps.
int32_t TvexSuspendTilerun(void* data)
{
    return suspendSteps(data, &TilerunModule::ExecuteFilterResizePreview, &TilerunModule::ExecuteFilterWritePreview);
}
