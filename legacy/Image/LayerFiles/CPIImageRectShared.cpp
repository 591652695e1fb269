/*
 * Runs a filter chain for one key and keeps the resulting block for repeat requests.
 * FilterImageRectItem answers from the kept pixels when the request matches, and otherwise
 * rewrites the key and lets _compute prepare and filter the chain in a temporary view, fetch the
 * pixels from that view's port and enlarge them for rates above 1. _describe must follow a change
 * of buffer, because the descriptor and its mask hold raw pointers into it. The item handed out
 * points into the entry's own storage, so a later different request makes its pointers stale.
 */
#include "CPIImageRectShared.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerPort.h"
#include "QelTicks.h"
#include "UCopyBits.h"
#include "UPSLayerProcs.h"
#include "UScale.h"
#include "VipsTileTransfer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The view of a chain, disposed on every way out.
class TChainView {
public:
    // A negative id means no view was made, and the destructor then leaves the chain alone.
    TChainView(CPILayerFilterCTNR* chain, int id) : _chain(chain), _id(id) {}
    ~TChainView()
    {
        if (_chain && _id >= 0)
            _chain->DisposeView(_id);
    }
    TChainView(const TChainView&) = delete;
    TChainView& operator=(const TChainView&) = delete;

private:
    CPILayerFilterCTNR* _chain;
    int _id;
};

// Adds up the channels of the lists in the map: three colour bits and one transparency bit give 4
// planes.
int32_t countAll(const qelTypes::TChannelMap& map)
{
    int32_t n = 0;
    for (int list = 0; list < CPILayerPort::kLists; ++list)
        n += vipslayer::CountChannels(CPILayerPort::MaskOf(map, list));
    return n;
}

} // namespace

CPIImageRectShared::CPIImageRectShared(CMemoryController* controller, const TImageRectSharedKey& key)
    : _controller(controller), _key(key)
{
    // Set here so that a snapshot taken before any filtering already carries the version and
    // depth, with no data.
    _imageRect.version = 3;
    _imageRect.depth = 8;
}

int64_t CPIImageRectShared::AddImageRectRef()
{
    _lastUse = TickCount();
    return ++_refCount;
}

int64_t CPIImageRectShared::RemoveImageRectRef()
{
    // The count stops at 0, so a surplus release cannot make it negative and hide the entry from
    // the list's clean-up, which tests for exactly 0.
    if (_refCount > 0)
        --_refCount;
    return _refCount;
}

// Computes nothing: an entry that has not been filtered yet gives an item without pixel data.
int16_t CPIImageRectShared::GetImageRectItem(TImageRectSharedItem* item)
{
    _snapshot(item);
    return 0;
}

void CPIImageRectShared::_snapshot(TImageRectSharedItem* item)
{
    if (!item)
        return;
    item->refCount = _refCount;
    item->identifier = _key.identifier;
    item->imageRect = _imageRect;
    item->mask = _mask;
    item->transparencyPlane = _transparencyPlane;
    item->rect = _key.rect;
    item->map = _key.map;
    item->value = _key.value;
    std::memcpy(item->name, _key.name, sizeof item->name);
    item->rate = _key.rate;
    item->lastUse = _lastUse;
}

// For 100 x 50 pixels with three colour planes and transparency, channels is 4, hiPlane 3,
// rowBytes 100 and planeBytes 5000, and the mask starts at byte 15000. The vector must already
// have its final size, since its address is stored.
void CPIImageRectShared::_describe(std::vector<uint8_t>& bytes, int32_t width, int32_t height)
{
    const int32_t channels = countAll(_key.map);
    const bool transparency = CPILayerPort::MaskOf(_key.map, CPILayerPort::kTransparency) != 0;
    qelTypes::TImageRect& r = _imageRect;
    // The full reset also drops the masks pointer of the previous block, which is set again only
    // when the map has transparency and there are bytes.
    r = qelTypes::TImageRect{};
    r.version = 3;
    r.depth = 8;
    r.bounds = qelTypes::VRect{0, 0, height, width};
    r.loPlane = 0;
    r.hiPlane = int16_t(channels - 1);
    r.colBytes = 1;
    r.rowBytes = width;
    r.planeBytes = int64_t(width) * height;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        r.planeMap[i] = qelTypes::kNormalPlaneMap[size_t(i)];
    r.data = bytes.empty() ? nullptr : bytes.data();
    _mask = layerprocs::TTransparencyView{};
    _transparencyPlane = -1;
    if (transparency && !bytes.empty()) {
        // After the colour planes (and any other channel, so no two share a
        // plane).
        _transparencyPlane = int16_t(channels - 1);
        _mask.data = reinterpret_cast<char*>(bytes.data()) + int64_t(_transparencyPlane) * r.planeBytes;
        _mask.rowBytes = width;
        _mask.colBytes = 1;
        r.masks = &_mask;
    }
}

int16_t CPIImageRectShared::FilterImageRectItem(const qelTypes::VRect* rect, const qelTypes::TChannelMap& map,
                                                long value, double rate, CPILayerFilterCTNR* chain,
                                                TImageRectSharedItem* item, const char* name)
{
    const qelTypes::VRect wanted = rect ? *rect : qelTypes::VRect{};
    // The key alone is not enough: a new entry is built with its key already set but has no pixels
    // until its first filtering.
    if (HasPixels() && _key.SameRequest(wanted, map, value, rate, name)) {
        _snapshot(item);
        return 0;
    }
    // A new request: the old pixels go, whatever comes of the new ones.
    _pixels.clear();
    // clear() keeps the capacity. Asking for it back here keeps the old block from adding to the
    // memory used while the new one is computed.
    _pixels.shrink_to_fit();
    // The key changes before the computation, so after a failure the entry stands under the new
    // request without pixels.
    _key.rect = wanted;
    _key.map = map;
    _key.value = value;
    _key.rate = rate;
    _key.SetName(name);
    _describe(_pixels, 0, 0);
    int16_t result = -108;
    try {
        result = _compute(wanted, map, value, rate, chain);
    } catch (int16_t code) {
        result = code;
    } catch (...) {
        result = -108;
    }
    if (result != 0) {
        // _compute may have left the descriptor pointing into one of its local buffers, which is
        // gone by now. Describing the empty vector removes those pointers.
        _pixels.clear();
        _describe(_pixels, 0, 0);
        return result;
    }
    _snapshot(item);
    return 0;
}

int16_t CPIImageRectShared::_compute(const qelTypes::VRect& wanted, const qelTypes::TChannelMap& map, long value,
                                     double rate, CPILayerFilterCTNR* chain)
{
    if (!chain)
        return -108;
    const int view = chain->CreateView(nullptr, -2);
    if (view < 0)
        return -108;
    // From here the early returns and exceptions below also dispose the view. The port fetched
    // from it is used only while this guard lives.
    TChainView held(chain, view);
    // The chain never works above rate 1. With a wanted width of 100 and rate 1.5 it produces 100
    // columns, and the enlargement below makes 150 of them.
    const double r = std::min(rate, 1.0);
    qelTypes::VRect scaled = wanted;
    UScale::ScaleVRect(scaled, r);
    unsigned char changed = 0;
    if (int16_t err = chain->DoPrepare(scaled, scaled, &map, int(value), r, nullptr, 8, &changed, view))
        return err;
    if (int16_t err = chain->DoFilter(nullptr, &scaled, nullptr, &changed, nullptr, nullptr, view))
        return err;
    const int32_t width = scaled.right - scaled.left, height = scaled.bottom - scaled.top;
    const int32_t channels = countAll(map);
    // Checked before the product below, where a negative size converted to size_t would become a
    // huge allocation.
    if (width <= 0 || height <= 0 || channels <= 0)
        return -108;
    std::vector<uint8_t> computed(size_t(width) * size_t(height) * size_t(channels));
    _describe(computed, width, height);
    CPILayerPort* port = chain->GetLayerPort(view);
    if (!port)
        return -108;
    // The transfer gets a copy of the descriptor, so whatever it changes there does not reach
    // _imageRect, whose bounds are read again at the end.
    qelTypes::TImageRect target = _imageRect;
    if (int16_t err = UPSLayerProcs::PSGetImageRect(port->GetChannelPortsSuite(), _controller, port, map, &target,
                                                    scaled, 0, 0))
        return err;
    if (rate > 1.0) {
        // Scaled from the wanted rectangle rather than from the computed one, so the result has
        // the size that the key's rate asks for.
        qelTypes::VRect full = wanted;
        UScale::ScaleVRect(full, rate);
        const int32_t fw = full.right - full.left, fh = full.bottom - full.top;
        if (fw <= 0 || fh <= 0)
            return -108;
        const qelTypes::TImageRect small = _imageRect;
        std::vector<uint8_t> enlarged(size_t(fw) * size_t(fh) * size_t(channels));
        _describe(enlarged, fw, fh);
        if (int16_t err =
                UCopyBits::Copy(small, _imageRect, qelTypes::VRect{0, 0, height, width}, qelTypes::VRect{0, 0, fh, fw}))
            return err;
        // Swapping moves the block without copying it, and its address stays the same.
        _pixels.swap(enlarged);
    } else {
        _pixels.swap(computed);
    }
    // The descriptor follows the buffer it now describes.
    _describe(_pixels, _imageRect.bounds.right, _imageRect.bounds.bottom);
    return 0;
}
