// The repeated document ('Aply'): a duplicate of the source named with the
// document prefix, resampled to the output resolution, enlarged to the
// final size and filled layer by layer, then for the alpha channels, with
// copies of the tile through the channel-pixels plug-in; guides at the tile
// when the record shows them, and the whole new document made one tile.

#include "IterelleRepeat.h"

#include "IterelleExports.h"

#include "CStProgress.h"
#include "PSActionsBase.h"
#include "PSChannelInfo.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PSGuideActions.h"
#include "PSLayerCommands.h"
#include "PSLayerInfo.h"
#include "PSLayerSection.h"
#include "PSRapportResources.h"
#include "RapportResultReport.h"
#include "ULiveObjects.h"
#include "UScale.h"

#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The char[5] parameter takes four letters and the terminator, so a key of another length does not
// compile. Short keys are padded with a space, as in "Top " and "Lyr ".
constexpr uint32_t K(const char (&s)[5])
{
    return FourCC(s);
}

int32_t Width(const VRect& r)
{
    return r.right - r.left;
}

int32_t Height(const VRect& r)
{
    return r.bottom - r.top;
}

// Both rectangle types are filled by position in the order top, left, bottom, right. Swapping two
// members here would still compile and would transpose the tile.
VRect ToHost(const qelTypes::VRect& r)
{
    return VRect{r.top, r.left, r.bottom, r.right};
}

} // namespace

// Runs the whole repeat and leaves its outcome in _error, letting no exception out. The scaled
// values go into _workRapport and _workRepeat, so the records in _rapportInfo and _repeatInfo keep
// their unscaled numbers.
void IterelleRepeat::ExecuteFilter()
{
    _error = 0;
    try {
        if (_progress) {
            CStProgress::DoStartProgress();
            CStProgress::DoUpdateProgress(0, 0);
        }
        const double resolution = _documentInfo.resolution;
        // The tile is only ever reduced: 150 wanted from a 300 document gives 0.5, while 600 from
        // 300 is held at 1.0 and keeps its pixels. A document resolution of zero also gives 1.0
        // instead of a division by zero.
        _scale =
            resolution > 0 ? std::min(1.0, double(float(_repeatInfo.firstResolution / resolution))) : 1.0;
        qelTypes::VRect source{0, 0, int32_t(_documentInfo.height), int32_t(_documentInfo.width)};
        UScale::ScaleVRect(source, _scale);
        _sourceRect = ToHost(source);
        // The final rectangle is not multiplied by _scale, so it has to be in output pixels
        // already.
        _destinationRect = ToHost(_rapportInfo.finalRect);
        _workRapport = _rapportInfo;
        // With a zero denominator the numerator is a length and shrinks with the tile. Otherwise
        // the two form a fraction, which holds at any scale.
        if (_workRapport.dropDenominator == 0)
            UScale::ScaleLong(_workRapport.dropNumerator, _scale);
        _workRapport.rapportRect = source;
        UScale::ScaleLong(_workRapport.offsetVertical, _scale);
        UScale::ScaleLong(_workRapport.offsetHorizontal, _scale);
        _workRepeat = _repeatInfo;
        UScale::ScaleShort(_workRepeat.verticalDistance, _scale);
        UScale::ScaleShort(_workRepeat.horizontalDistance, _scale);
        _pixelCommand = K("RdWr");

        // The duplicate has to exist and be current before history is suspended, because the
        // suspension addresses the target document.
        ExecuteFilterDuplicate();
        _check(_suspendOnNewDocument());
        _check(PSSetDocumentVisible(_newInfo.layerCount, _newLayers, _newChannels));
        ResultFilter2XML(_script.result, _resultXML);
    } catch (int32 code) {
        _error = code;
    } catch (...) {
        _error = kFbar;
    }
    // Reached after success and failure alike, since both handlers above end here.
    if (_progress)
        CStProgress::DoStopProgress();
}

// Runs IterelleSuspend inside one suspended history state named by DisplayName. Each step is
// skipped once err is set, but the reference and the name are released on every path.
int32 IterelleRepeat::_suspendOnNewDocument()
{
    ASZString name = nullptr;
    PIActionReference reference = nullptr;
    int32 err = CString2ASZString(DisplayName().c_str(), &name) ? 0 : kParm;
    if (!err)
        err = sPSActionReference->Make(&reference);
    if (!err)
        err = sPSActionReference->PutEnumerated(reference, K("Dcmn"), K("Ordn"), K("Trgt"));
    if (!err) {
        gError = 0;
        err = sPSActionControl->SuspendHistory(reference, &IterelleSuspend, this, name);
        // An error from the host call itself wins; only when there is none is the one the callback
        // left in gError taken. It is cleared before, so that no old code is read, and after, so
        // that none stays behind.
        if (!err)
            err = gError;
        gError = 0;
    }
    if (reference)
        sPSActionReference->Free(reference);
    if (name)
        sASZString->Release(name);
    return err;
}

// Replaces an open document of the result's name, duplicates the source under that name and reads
// the duplicate's info, layers and channels. Indexes shift when documents close or open, so they
// are looked up again by name after each such step.
void IterelleRepeat::ExecuteFilterDuplicate()
{
    const int32_t open = PSGetDocumentIndexByName(_newName);
    if (open >= 0) {
        _check(PSSelectDocumentByIndex(open));
        int32_t id = -1;
        uint8_t dirty = 0;
        _check(PSGetDocumentID(&id));
        _check(PSGetDocumentIsDirty(&dirty));
        // A document of that name with changes of the user's own is never
        // thrown away unasked: only this plug-in's results, or a document
        // without unsaved changes, are replaced silently.
        if (dirty && !MadeDocuments().count(id)) {
            // Only play mode 1 may ask the user; in the others a changed foreign document ends the
            // run with kParm.
            if (_playMode != 1)
                _check(kParm);
            if (AskQuestion(16003, Text(16003)) != 1)
                _check(kCancelled);
        }
        _check(PSDocumentClose(sPSActionControl.get(), sPSActionDescriptor.get()));
        MadeDocuments().erase(id);
        // The indexes after the closed one have moved.
        sPSCurrDocIndex = 0;
        _sourceIndex = PSGetDocumentIndexByName(_title);
        if (_sourceIndex < 0)
            _check(kParm);
    }
    _check(PSSelectDocumentByIndex(_sourceIndex));
    _check(PSDocumentDuplicate(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get(),
                               _newName));
    // The duplicate is the host's current document now.
    sPSCurrDocIndex = 0;
    _newIndex = PSGetDocumentIndexByName(_newName);
    if (_newIndex < 0)
        _check(kParm);
    _check(PSSelectDocumentByIndex(_newIndex));
    _check(PSGetDocumentInfo(&_newInfo));
    // Registered before any pixel is written, so a result left half done by a later failure can
    // still be replaced by the next run without a question.
    MadeDocuments().insert(_newInfo.documentID);
    _newLayers.clear();
    _check(PSGetLayerInfo(&_newInfo.layerCount, _newLayers));
    _newChannels.clear();
    _check(PSGetChannelInfo(_newInfo.channelCount, _newChannels));
}

void IterelleRepeat::ExecuteFilterResize()
{
    _check(PSGuideDeleteAll(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get()));
    _check(PSDocumentImageSize(sPSActionControl.get(), sPSActionDescriptor.get(), Width(_sourceRect),
                               Height(_sourceRect), float(_repeatInfo.firstResolution), K("Bcbc")));
    // The canvas takes the larger of tile and result on each axis: a tile of 400 x 300 and a
    // result of 1000 x 200 give 1000 x 300. The tile thus stays whole at the top left while it is
    // read, and ExecuteFilterCanvas cuts the excess afterwards.
    _check(PSDocumentCanvasSize(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get(),
                                std::max(Width(_sourceRect), Width(_destinationRect)),
                                std::max(Height(_sourceRect), Height(_destinationRect)), K("Left"),
                                K("Top ")));
    _check(PSDocumentSelectAll(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get()));
    _check(PSDocumentCrop(sPSActionControl.get(), sPSActionDescriptor.get()));
    _check(PSDocumentDeselect(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get()));
}

void IterelleRepeat::ExecuteFilterReadWrite()
{
    const std::string prefix = Text(19101) + "  ";
    if (_progress)
        CStProgress::DoUpdateProgress(0, 0);
    // The channel-pixels plug-in's 'RdWr' names the caller's memory
    // controller, lent for the length of each call.
    const TLiveObject lentMemory(ULiveObjects::kMemoryController, _memory, 0);
    // The call's parameter is typed as a layer port, but what travels in it is the address of the
    // memory controller.
    auto* const pointer = reinterpret_cast<CPILayerPort*>(_memory);
    const auto pixels = [&](bool origin, const TChannelSets& sets, CStProgress* progress) {
        _check(CallRdWrChannelPixels(_pixelCommand, pointer, &_workRapport, &_workRepeat, _sourceRect,
                                     _destinationRect, origin, sets, true, progress));
    };
    if (_documentInfo.mode != K("Mlth")) {
        // A lone layer needs no selecting. The background counts as a layer here.
        const int32_t count = _documentInfo.layerCount + (_documentInfo.hasBackground ? 1 : 0);
        for (const TLayerInfo& layer : _layers) {
            if (count >= 2)
                _check(PSClassSelectByID(sPSActionControl.get(), sPSActionDescriptor.get(),
                                         sPSActionReference.get(), K("Lyr "), uint32_t(layer.layerID),
                                         false));
            // A mask of zero means there is nothing to fill, and the layer is passed over below.
            uint64_t mask = 0;
            if ((layer.sectionKind >= 0 && layer.sectionKind != 2) || layer.userMaskEnabled ||
                layer.usrsFlag) {
                mask = kAllChannels;
                // A layer that is no pixel layer is rasterized first; one that
                // cannot be is left as it is.
                if (layer.sectionKind != 1 &&
                    PSLayerRasterize(sPSActionControl.get(), sPSActionDescriptor.get(),
                                     sPSActionReference.get()))
                    mask = 0;
            }
            const bool locked = layer.protectAll || layer.protectPosition || layer.lockedByGroup;
            // Composite protection empties only the first and third sets. A protected layer with a
            // user mask gives {0, all, 0}, so the call is still made for the second set.
            const uint64_t composite = layer.protectComposite ? 0 : mask;
            SetProgressPrompt(_progress, prefix + layer.name);
            if (!locked && mask)
                pixels(false, TChannelSets{composite, mask, composite, 0, 0, 0, 0}, _progress);
        }
    }
    _check(PSSingleLayerSelection(_layers));
    bool selected = false;
    // The first channel replaces the selection and later ones are added to it, so a single call
    // fills them all.
    for (const TChannelInfo& channel : _channels)
        if (channel.hasOptions) {
            _check(PSClassSelectByIndex(sPSActionControl.get(), sPSActionDescriptor.get(),
                                        sPSActionReference.get(), K("Chnl"), uint32_t(channel.itemIndex),
                                        selected));
            selected = true;
        }
    if (selected) {
        SetProgressPrompt(_progress, prefix + Text(16010));
        pixels(false, TChannelSets{0, 0, 0, 0, 0, kAllChannels, kAllChannels}, _progress);
    }
    // Made for every document, whatever its mode: all sets are empty and only the origin flag is
    // set.
    pixels(true, TChannelSets{0, 0, 0, 0, 0, 0, 0}, nullptr);
    if (_rapportInfo.showLines & 128) {
        const auto guide = [&](int position, const char(&orientation)[5]) {
            _check(PSGuideNew(sPSActionControl.get(), sPSActionDescriptor.get(), position, K(orientation)));
        };
        // Positions come from the scaled record: an offset of 10 and a tile 50 high put the
        // horizontal guides at 10 and 60.
        const qelTypes::VRect& tile = _workRapport.rapportRect;
        guide(_workRapport.offsetVertical, "Hrzn");
        guide(_workRapport.offsetHorizontal, "Vrtc");
        guide(_workRapport.offsetVertical + (tile.bottom - tile.top), "Hrzn");
        guide(_workRapport.offsetHorizontal + (tile.right - tile.left), "Vrtc");
    }
}

void IterelleRepeat::ExecuteFilterCanvas()
{
    _check(PSDocumentCanvasSize(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get(),
                                Width(_destinationRect), Height(_destinationRect), K("Left"), K("Top ")));
    _check(PSDocumentSelectAll(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get()));
    _check(PSDocumentCrop(sPSActionControl.get(), sPSActionDescriptor.get()));
    _check(PSDocumentDeselect(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get()));
}

// Writes a record that makes the whole result one tile. The final rectangle is moved to the
// origin: top 20, left 10, bottom 220, right 310 becomes 0, 0, 200, 300.
void IterelleRepeat::ExecuteCleanResources()
{
    _check(PSSelectDocumentByIndex(_newIndex));
    qelTypes::TVRapportInfo whole{};
    const qelTypes::VRect& f = _workRapport.finalRect;
    whole.horizontal = 1;
    whole.dropNumerator = 1;
    // Must not be zero, which ExecuteFilter reads as a drop given in pixels.
    whole.dropDenominator = 1;
    // The same bit ExecuteFilterReadWrite tests before it sets guides.
    whole.showLines = 128;
    whole.showRepeats = 0;
    whole.rapportRect = qelTypes::VRect{0, 0, f.bottom - f.top, f.right - f.left};
    whole.finalRect = whole.rapportRect;
    _check(WriteRapportResource(this, &whole));
    _check(CleanRepeatResource(this));
    _check(CleanAutoRapportResource(this));
}

// Callback for SuspendHistory, with the IterelleRepeat object as its argument. Exceptions are
// turned into codes here so that none passes through the host, and gError carries the code back to
// _suspendOnNewDocument.
int32_t IterelleSuspend(void* plugin)
{
    auto* self = static_cast<IterelleRepeat*>(plugin);
    gError = 0;
    if (!self)
        return gError = IterelleRepeat::kParm;
    try {
        // The order matters: the fill needs the enlarged canvas, and the final cut may remove part
        // of the tile the fill reads.
        self->ExecuteFilterResize();
        self->ExecuteFilterReadWrite();
        self->ExecuteFilterCanvas();
    } catch (int32 code) {
        gError = code;
    } catch (...) {
        gError = IterelleRepeat::kFbar;
    }
    return gError;
}
