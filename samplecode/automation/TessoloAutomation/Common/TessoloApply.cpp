// Applying the rapport to the document's layers: the apply list, one
// nested history step an application, the pixel shift of every layer
// (the origin shift, or the layer's accumulated automatic moves), the
// calls of the repeat-pixels plug-in for each layer and once for the
// document's extra channels, and the history callbacks of the automatic
// repeat.

#include "TessoloRapport.h"

#include "TessoloExports.h"

#include "CStProgress.h"
#include "PSActionsBase.h"
#include "PSChannelCommands.h"
#include "PSChannelInfo.h"
#include "PSDocumentInfo.h"
#include "PSLayerCommands.h"
#include "PSLayerInfo.h"
#include "PSLayerSection.h"

#include "qelsdk/PIProperties.h"
#include "qelsdk/PIUSuites.h"
#include "qelsdk/PIUSupport.h"

#include <cmath>
#include <cstring>

namespace {

// Fetches the four action suite pointers together, for the helper calls that take them as
// arguments.
struct Suites {
    PSControl c = sPSActionControl.get();
    PSDescriptor d = sPSActionDescriptor.get();
    PSReference r = sPSActionReference.get();
    PSList l = sPSActionList.get();
};

// The comparison is bounded by the field's size, so a stored version that fills the field without
// a terminator is not read past its end.
bool SameVersion(const qelTypes::TAutoRapportInfo& a, const char* version)
{
    return std::strncmp(a.writerVersion, version, sizeof a.writerVersion) == 0;
}

// The pointer must have been made from a TessoloRapport pointer, as _suspend does; one made from a
// base class pointer could hold another address.
TessoloRapport* Rapport(void* plugin)
{
    return static_cast<TessoloRapport*>(plugin);
}

// Whether the target channel is an alpha channel (it carries 'AChn'). A
// document whose target is not one channel (a layer's composite) answers no.
bool TargetChannelIsAlpha()
{
    PIActionDescriptor channel = nullptr;
    if (PIUGetInfo(FourCC("Chnl"), 0, &channel, nullptr) != 0 || !channel)
        return false;
    Boolean has = false;
    // The descriptor belongs to this function and is freed before the result is judged, so a
    // failed key test releases it too. Any failure counts as no alpha channel.
    const OSErr err = sPSActionDescriptor->HasKey(channel, FourCC("AChn"), &has);
    sPSActionDescriptor->Free(channel);
    return err == 0 && has;
}

// A history callback's body: a code it throws is its result, any other
// exception 'fbar'.
template <class Body> int32 Guarded(Body&& body)
{
    try {
        return body();
    } catch (int32 code) {
        return code;
    } catch (...) {
        return TessoloRapport::kFbar;
    }
}

} // namespace

// --- The apply list ----------------------------------------------------------------------------

void TessoloRapport::GetAllLayerApply(int32_t* ids, int32_t& backgroundID, char* backgroundName,
                                      int32_t& count) const
{
    // With null ids the layers are only counted; otherwise the array needs room for every entry of
    // _layers. A backgroundID of -1 means there is no background layer.
    backgroundID = -1;
    if (backgroundName)
        backgroundName[0] = '\0';
    count = 0;
    for (const TLayerInfo& layer : _layers) {
        if (ids)
            ids[count] = layer.layerID;
        ++count;
        if (layer.isBackground) {
            backgroundID = layer.layerID;
            if (backgroundName) {
                // strncpy writes no terminator when the name has 255 characters or more, so the
                // last byte is set by hand. The caller's buffer must hold 256 bytes.
                std::strncpy(backgroundName, layer.name, 255);
                backgroundName[255] = '\0';
            }
        }
    }
}

// Lists the target layer first and the layers linked to it after. Null ids only count, so a caller
// can size the array from a first call, but that call sets sEventSelectMultiLayer as well.
void TessoloRapport::GetLayerApply(int32_t* ids, int32_t& count)
{
    sEventSelectMultiLayer = 0;
    bool multiple = false, group = false;
    _check(PSIsMultilayerSelection(&multiple));
    _check(PSIsGroupSelection(&group, false));
    sEventSelectMultiLayer = multiple || group;
    int32 target = 0;
    _check(PIUGetInfo(FourCC("Lyr "), FourCC("LyrI"), &target, nullptr));
    count = 0;
    if (ids)
        ids[count] = target;
    ++count;
    PIActionList linked = nullptr;
    _check(PIUGetInfo(FourCC("Lyr "), FourCC("LnkL"), &linked, nullptr));
    if (!linked)
        return;
    uint32 items = 0;
    int32 err = sPSActionList->GetCount(linked, &items);
    // Stops at the first error; count then covers only the entries read so far.
    for (uint32 i = 0; !err && i < items; ++i) {
        int32 id = 0;
        err = sPSActionList->GetInteger(linked, i, &id);
        if (!err && ids)
            ids[count] = id;
        if (!err)
            ++count;
    }
    // Freed before the error is checked, so the list is released on failure too.
    sPSActionList->Free(linked);
    _check(err);
}

// Replaces the shared list, so a pointer taken from the earlier sApplyLayerID is no longer valid
// after this call. The extra entry keeps the array from being empty: three layers give four
// entries, the last one zero.
void TessoloRapport::_makeApplyList()
{
    delete[] sApplyLayerID;
    sApplyLayerID = new int32_t[_layers.size() + 1]();
    GetAllLayerApply(sApplyLayerID, sApplyLayerBackgroundID, sApplyLayerBackgroundName, sApplyLayerCount);
}

// The first layer stands in when no name matches, and -1 when there are no layers. The loop does
// not stop at a match, so among layers with the same name the last one wins: with A, B, B and the
// name B it is the third.
void TessoloRapport::_findReferenceLayer()
{
    _referenceLayerID = _layers.empty() ? -1 : _layers.front().layerID;
    for (const TLayerInfo& layer : _layers)
        if (std::strncmp(layer.name, _autoRapportInfo.referenceLayer,
                         sizeof _autoRapportInfo.referenceLayer) == 0)
            _referenceLayerID = layer.layerID;
}

// --- One application -----------------------------------------------------------------------------

void TessoloRapport::_setWatch(bool on)
{
    if (sPSProperty.get())
        _check(sPSProperty->SetProperty(kPhotoshopSignature, propWatchSuspension, 0, on ? 1 : 0, nullptr));
}

// Runs a callback as one named history step on the current document. Each step runs only if the
// ones before succeeded, and the first error is the answer. Name and reference are released on
// every path, which is why both start as null.
int32 TessoloRapport::_suspend(int32_t (*callback)(void*))
{
    ASZString name = nullptr;
    PIActionReference reference = nullptr;
    int32 err = CString2ASZString(DisplayName().c_str(), &name) ? 0 : kParm;
    if (!err)
        err = sPSActionReference->Make(&reference);
    if (!err)
        err = sPSActionReference->PutEnumerated(reference, FourCC("Dcmn"), FourCC("Ordn"), FourCC("Trgt"));
    // The cast fixes the type behind the void pointer that Rapport turns back into a
    // TessoloRapport.
    if (!err)
        err = sPSActionControl->SuspendHistory(reference, callback, static_cast<TessoloRapport*>(this), name);
    if (reference)
        sPSActionReference->Free(reference);
    if (name)
        sASZString->Release(name);
    return err;
}

// Runs one application and then puts the document's state back. A mode other than kRpNO and kRpYO
// runs no callback. An error from the application takes precedence: one from the restoring step is
// reported only when the application itself gave 0.
int32 TessoloRapport::ApplyRapport(uint32 mode)
{
    int32 result = Guarded([&]() -> int32 {
        if (_progress) {
            CStProgress::DoStartProgress();
            CStProgress::DoUpdateProgress(1, 1);
        }
        _setWatch(true);
        int32 err = 0;
        if (mode == kRpNO)
            err = _suspend(&TessoloSuspendNoOffset);
        else if (mode == kRpYO)
            err = _suspend(&TessoloSuspendOffset);
        _setWatch(false);
        return err;
    });
    // Visibility and selection come back whatever happened.
    const int32 restored = Guarded([&]() -> int32 {
        _restoreAfterApply();
        return 0;
    });
    if (!result)
        result = restored;
    if (_progress)
        CStProgress::DoStopProgress();
    return result;
}

// Puts back visibility and selection as recorded in _layers and _channels, so those lists must
// still describe the state before the application. Layers come first, because the channel loop
// depends on whether a layer was selected.
void TessoloRapport::_restoreAfterApply()
{
    const Suites s;
    bool selected = false;
    // The background is counted separately: one layer plus a background makes 2 and is restored, a
    // single layer or a lone background is not.
    const int32_t layered = _documentInfo.layerCount + (_documentInfo.hasBackground ? 1 : 0);
    if (layered >= 2)
        for (const TLayerInfo& layer : _layers) {
            // By id: names may repeat in a document, ids never do.
            _check(PSSetLayerVisible(s.c, s.d, s.r, s.l, uint32_t(layer.layerID), layer.visible != 0));
            if (layer.selected) {
                _check(PSLayerSelectByID(s.c, s.d, s.r, uint32_t(layer.layerID), false));
                selected = true;
            }
        }
    bool first = true;
    for (const TChannelInfo& channel : _channels) {
        _check(PSSetChannelVisible(s.c, s.d, s.r, s.l, channel.itemIndex, channel.visible != 0));
        if (!channel.visible)
            continue;
        // Once a layer has been selected above, channels with options get their visibility back
        // but are not selected.
        if (selected && channel.hasOptions && _documentInfo.layerCount > 0)
            continue;
        _check(PSClassSelectByIndex(s.c, s.d, s.r, FourCC("Chnl"), uint32_t(channel.itemIndex), !first));
        first = false;
    }
}

// Gives each listed layer the same origin shift. The shifts must be stored before
// ExecuteFilterRapport runs, since it takes them from _shifts. Layers without a slot are passed
// over.
int32 TessoloRapport::DoSuspendNoOffset()
{
    return Guarded([&]() -> int32 {
        for (int32_t i = 0; i < sApplyLayerCount; ++i) {
            const int slot = SlotOf(sApplyLayerID[i], true);
            if (slot >= 0)
                _shifts[slot] = _originShift;
        }
        ExecuteFilterRapport(kRpNO);
        return 0;
    });
}

// Turns each layer's accumulated moves into one pixel shift. A slot holds vertical and horizontal
// pairs: pixels in 0 and 1, points in 2 and 3, percent in 4 and 5.
int32 TessoloRapport::DoSuspendOffset()
{
    return Guarded([&]() -> int32 {
        const double r = _documentInfo.resolution, W = _documentInfo.width, H = _documentInfo.height;
        // Points to whole pixels; percent of a side to pixels (the product
        // rounded, then divided with truncation); pixels truncated.
        const auto points = [&](double v) { return int64_t(std::round(v / 72.0 * r)); };
        const auto percent = [](double v, double side) { return int64_t(std::round(v * side)) / 100; };
        const auto pixels = [](double v) { return int64_t(std::trunc(v)); };
        for (int32_t i = 0; i < sApplyLayerCount; ++i) {
            const int slot = SlotOf(sApplyLayerID[i], false);
            if (slot < 0)
                continue;
            const double* m = _autoRapportInfo.layerSlots[slot];
            // Each part becomes whole pixels before the sum. At resolution 300 and height 1001, 36
            // points give 150, 12.5 percent gives 12512.5, rounded to 12513 and divided to 125,
            // and 7.9 pixels give 7: a shift of 282.
            _shifts[slot].v = int32_t(points(m[2]) + percent(m[4], H) + pixels(m[0]));
            _shifts[slot].h = int32_t(points(m[3]) + percent(m[5], W) + pixels(m[1]));
        }
        ExecuteFilterRapport(kRpYO);
        return 0;
    });
}

// Needs _shifts filled and _referenceLayerID set. Each layer that moves is selected, made pixels
// where needed and handed to CallRdWrRappPix; the extra channels come last, because they use the
// reference layer's shift found on the way. A failed check ends the whole run, not just the layer.
void TessoloRapport::ExecuteFilterRapport(uint32 mode)
{
    const Suites s;
    const std::string base = Text(19102) + "  ";
    bool referenceMoves = false;
    VPoint referenceShift{0, 0};
    for (int32_t i = 0; i < sApplyLayerCount; ++i) {
        const int32_t id = sApplyLayerID[i];
        const int slot = SlotOf(id, false);
        if (slot < 0)
            continue;
        const VPoint shift = _shifts[slot];
        // Noted before the lock and kind tests below, so the extra channels follow the reference
        // layer's shift even when that layer itself is skipped. A zero shift leaves them
        // untouched.
        if (id == _referenceLayerID && (shift.v != 0 || shift.h != 0)) {
            referenceMoves = true;
            referenceShift = shift;
        }
        if (shift.v == 0 && shift.h == 0)
            continue;
        const TLayerInfo* layer = nullptr;
        for (const TLayerInfo& l : _layers)
            if (l.layerID == id)
                layer = &l;
        if (!layer)
            continue;
        // The only layer, when it is the background, is already the target.
        if (!(layer->isBackground && sApplyLayerCount == 1))
            _check(PSLayerSelectByID(s.c, s.d, s.r, uint32_t(id), false));
        SetProgressPrompt(_progress, base + layer->name);
        const int32_t kind = layer->sectionKind;
        // An enabled user mask or usrsFlag is enough to let a layer through, whatever its section
        // kind.
        bool pixels = (kind >= 0 && kind != 2) || layer->userMaskEnabled || layer->usrsFlag;
        // A layer of another kind (text, shape) is made pixels first; when it
        // cannot be, its pixels stay where they are.
        if (pixels && kind != 1)
            pixels = PSLayerRasterize(s.c, s.d, s.r) == 0;
        // A position lock, a full lock or a locked group stops the layer altogether.
        // protectComposite alone only withholds the composite channels: composite is then false
        // and mask true, so the call gets 0, all, 0.
        const bool locked = layer->protectPosition || layer->protectAll || layer->lockedByGroup;
        const bool mask = pixels && !locked;
        const bool composite = mask && !layer->protectComposite;
        if (!mask && !composite)
            continue;
        const uint64_t all = kAllChannels;
        _check(CallRdWrRappPix(mode, &_rapportInfo, shift, id == _referenceLayerID, composite ? all : 0,
                               mask ? all : 0, composite ? all : 0, 0, 0, _progress));
    }
    if (!referenceMoves)
        return;
    // The extra channels follow the reference layer, once, always without the offset.
    bool selected = false;
    for (const TChannelInfo& channel : _channels)
        if (channel.hasOptions) {
            // The flag is false for the first channel and true for those after it, so that they
            // are selected together.
            _check(
                PSClassSelectByIndex(s.c, s.d, s.r, FourCC("Chnl"), uint32_t(channel.itemIndex), selected));
            selected = true;
        }
    if (!selected)
        return;
    SetProgressPrompt(_progress, base + Text(16010));
    _check(CallRdWrRappPix(kRpNO, &_rapportInfo, referenceShift, false, 0, 0, 0, kAllChannels, kAllChannels,
                           _progress));
}

// --- The automatic repeat's callbacks --------------------------------------------------------------

int32 TessoloRapport::DoSuspendUpdate()
{
    // Refreshes the recorded state of the document. The document record is read first because its
    // layer and channel counts drive the reads that follow, and the layer list must be filled
    // before its sections are prepared.
    return Guarded([&]() -> int32 {
        // Cleared first, so a failure or the early return below leaves the automatic repeat marked
        // off.
        sAutoRapportActive = 0;
        _check(PSGetDocumentInfo(&sSrcDocInfo));
        sSrcLayersInfo.clear();
        _check(PSGetLayerInfoV2(&sSrcDocInfo.layerCount, sSrcLayersInfo));
        sSrcChannelsInfo.clear();
        _check(PSGetChannelInfo(sSrcDocInfo.channelCount, sSrcChannelsInfo));
        _check(PSPrepareLayerSection(sSrcLayersInfo));
        if (!HiddenResourcesIsEnable(this))
            return 0;
        ExecuteReadAutoRapportResources();
        // Comes after the resources are read, since _automaticRepeatOn looks at the switch and
        // version they supply. The document is then registered with either answer, on or off.
        if (_automaticRepeatOn())
            sAutoRapportActive = 1;
        TessoloSetAutoRapportDocID(sSrcDocInfo.documentID, sAutoRapportActive);
        return 0;
    });
}

// Settings stored by another writer version count as off, even when their switch is on.
bool TessoloRapport::_automaticRepeatOn() const
{
    return _autoRapportInfo.enabled && _listenerActive && SameVersion(_autoRapportInfo, kWriterVersion);
}

// The message about several selected layers does not stop the event; only disabled hidden
// resources do, and then false tells the caller that nothing was read.
bool TessoloRapport::_readForEvent()
{
    if (sEventSelectMultiLayer)
        ShowMessage(16052, _messageTexts[0]);
    if (!HiddenResourcesIsEnable(this))
        return false;
    ExecuteReadAutoRapportResources();
    return true;
}

// Adds the latest move to the stored totals of each moved layer, so the settings must be read
// first and written back after. Moves of 10 and then -4 pixels leave 6 in the slot, which
// DoSuspendOffset later turns into a shift.
int32 TessoloRapport::DoSuspendAcumulate()
{
    return Guarded([&]() -> int32 {
        if (!_readForEvent())
            return 0;
        if (TargetChannelIsAlpha()) {
            // Moves of an alpha channel are not the layers' moves: nothing is added.
            ShowMessage(16051, _messageTexts[1]);
            return 0;
        }
        for (int32_t i = 0; i < sEventMoveLayerCount && sEventMoveLayerID; ++i) {
            const int slot = SlotOf(sEventMoveLayerID[i], true);
            if (slot < 0)
                continue;
            // The six offsets use the slot's own order, so each unit adds up separately and
            // nothing is rounded here.
            for (int k = 0; k < 6; ++k)
                _autoRapportInfo.layerSlots[slot][k] += sEventMoveOffset[k];
        }
        ExecuteWriteAutoRapportResources();
        return 0;
    });
}

// Rescales the stored moves after the document changed size. With the automatic repeat off it
// answers 'stop' and writes nothing.
int32 TessoloRapport::DoSuspendResize()
{
    return Guarded([&]() -> int32 {
        if (!_readForEvent())
            return 0;
        if (!_automaticRepeatOn())
            return int32(FourCC("stop"));
        _check(PSGetDocumentInfo(&_documentInfo));
        // The stored tile, at the size it was made for: the moves scale by
        // the new size over that one.
        ExecuteReadRappResizeResources();
        // Widened to 64 bits before subtracting, so edges far apart cannot overflow.
        const double tileW = double(int64_t(_rapportInfo.rapportRect.right) - _rapportInfo.rapportRect.left);
        const double tileH = double(int64_t(_rapportInfo.rapportRect.bottom) - _rapportInfo.rapportRect.top);
        // A tile 200 wide in a document now 300 wide gives 1.5, so a move of 10 pixels becomes 15.
        // An empty or inverted tile gives 1.0, which avoids a division by zero and keeps the
        // moves.
        const double hr = tileW > 0 ? _documentInfo.width / tileW : 1.0;
        const double vr = tileH > 0 ? _documentInfo.height / tileH : 1.0;
        // Entries 4 and 5 are left out: they are percentages of the document's sides and follow
        // the new size by themselves.
        for (auto& slot : _autoRapportInfo.layerSlots) {
            slot[0] *= vr;
            slot[2] *= vr;
            slot[1] *= hr;
            slot[3] *= hr;
        }
        ExecuteWriteAutoRapportResources();
        ExecuteWriteRappResizeResources();
        return 0;
    });
}

// This and the two methods below run their callback through _suspend, so the answer may also be an
// error from building the name or the reference.
int32 TessoloRapport::ApplyUpdate()
{
    return _suspend(&TessoloSuspendUpdate);
}

int32 TessoloRapport::ApplyAcumulate()
{
    return _suspend(&TessoloSuspendAcumulate);
}

int32 TessoloRapport::ApplyResize()
{
    return _suspend(&TessoloSuspendResize);
}

// --- The callbacks (exported by the bundle under their host names) --------------------------------

int32_t TessoloSuspendOffset(void* plugin)
{
    // A null plugin gives kParm, here and in the callbacks below; otherwise the matching method
    // runs under Guarded, so its exceptions come back as codes.
    return plugin ? Rapport(plugin)->DoSuspendOffset() : TessoloRapport::kParm;
}

int32_t TessoloSuspendNoOffset(void* plugin)
{
    return plugin ? Rapport(plugin)->DoSuspendNoOffset() : TessoloRapport::kParm;
}

int32_t TessoloSuspendUpdate(void* plugin)
{
    return plugin ? Rapport(plugin)->DoSuspendUpdate() : TessoloRapport::kParm;
}

int32_t TessoloSuspendAcumulate(void* plugin)
{
    return plugin ? Rapport(plugin)->DoSuspendAcumulate() : TessoloRapport::kParm;
}

int32_t TessoloSuspendResize(void* plugin)
{
    return plugin ? Rapport(plugin)->DoSuspendResize() : TessoloRapport::kParm;
}
