/*
 * Renders the card into the views tile by tile, working only on tiles whose status bit is clear.
 * DoPrepare derives the channel map from the layer's colour space, and DoFilter then runs paper
 * fill, card drawing and port write through one reused tile buffer. View calls are passed on to
 * the card under the same view ids. Messages change the space or the card and mark views dirty,
 * which also reaches the filters after this layer.
 */
#include "CPILayerCard.h"

#include "CCard.h"
#include "CFillColorIF.h"
#include "CPILayerFilterCTNR.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "CTileBufferPlus.h"
#include "LayerProcsSupport.h"
#include "UPSLayerProcs.h"

#include <cstring>
#include <new>

namespace {

using qelTypes::TChannelMap;
using qelTypes::VRect;

// Unlocks what is still locked and clears the busy flag however the update
// ends.
class TUpdateScope {
public:
    TUpdateScope(CPILayerFilter& layer, CBitMap2D* status) : _layer(layer), _status(status)
    {
        _layer.SetBusy(1);
    }
    ~TUpdateScope()
    {
        // The normal path has already unlocked the status bitmap, hence the test. The tile buffer
        // is unlocked only here.
        if (_status && _status->IsLocked())
            _status->Unlock();
        if (_tile && _tile->IsLocked())
            _tile->Unlock();
        _layer.SetBusy(0);
    }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;
    void Tile(CTileBufferPlus* tile) { _tile = tile; }

private:
    CPILayerFilter& _layer;
    CBitMap2D* _status;
    CTileBufferPlus* _tile = nullptr;
};

} // namespace

CPILayerCard::CPILayerCard(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, new CFillColorIF)
{
    InitLayerCard();
}

CPILayerCard::~CPILayerCard()
{
    DisposeLayerCard();
}

void CPILayerCard::InitLayerCard()
{
    _card = nullptr;
    _space = 0;
    _profile[0] = 0;
    _intent = -1;
    _blackPoint = 255;
    // The fill filter sits in the item's image-filter slot, so that the
    // item's fill-data message reaches it; the layer owns it.
    _fill = static_cast<CFillColorIF*>(GetLayerImageFilter());
    _tile = nullptr;
}

void CPILayerCard::DisposeLayerCard()
{
    // This runs from the destructor body, before the base class is destroyed, so clearing _filter
    // as well keeps the base from meeting a pointer to the deleted fill.
    delete _fill;
    _fill = nullptr;
    _filter = nullptr;
    DisposeTileBuffers();
}

int CPILayerCard::CreateView(CListener* listener, int view)
{
    // The item creates its view first because the card needs the resulting id; -1 means there is
    // no view to attach to. The card's child view gets that view as its listener, or null when it
    // can't be found.
    const int id = CPILayerFilterItem::CreateView(listener, view);
    if (id != -1 && _card) {
        CPILayerView* created = GetLayerViewCTNR() ? GetLayerViewCTNR()->GetView(id) : nullptr;
        _card->CreateChildView(created ? static_cast<CListener*>(created) : nullptr, id);
    }
    return id;
}

void CPILayerCard::DisposeView(int view)
{
    // The card's child view goes first, as it was created with the layer's view as its listener.
    if (_card)
        _card->DisposeChildView(view);
    CPILayerFilterItem::DisposeView(view);
}

void CPILayerCard::FreeView(int view)
{
    if (_card)
        _card->FreeChildView(view);
    CPILayerFilterItem::FreeView(view);
}

void CPILayerCard::InvalidateView(int view, unsigned char dirty)
{
    if (_card)
        _card->InvalidateChildView(view, dirty);
    CPILayerFilterItem::InvalidateView(view, dirty);
}

void CPILayerCard::SetCropPreview(unsigned char on)
{
    if (_card)
        _card->SetCropPreview(on);
}

bool CPILayerCard::GetColorProfileName(char* name, int length)
{
    if (!name)
        return true;
    const size_t size = std::strlen(_profile);
    // The terminator needs room too: a name of 10 characters fits a length of 11, while a length
    // of 10 yields an empty string, not a shortened name.
    if (length > 0 && size + 1 <= size_t(length))
        std::memcpy(name, _profile, size + 1);
    else if (length > 0)
        name[0] = 0;
    return true;
}

void CPILayerCard::SetColorProfileName(const char* name)
{
    const size_t size = name ? std::strlen(name) : 0;
    if (!name || size > size_t(kProfileNameSize - 1)) {
        _profile[0] = 0;
        return;
    }
    // The copy includes the terminator, so the longest accepted name, 256 characters, fills the
    // 257 bytes exactly.
    std::memcpy(_profile, name, size + 1);
}

int16_t CPILayerCard::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                       double* cost, const VRect* dstRect, const TChannelMap*, int,
                                       double dstRate, const TChannelMap*, int)
{
    // No source: an empty rectangle and map, no mode; the cost is the area.
    TChannelMap none{};
    ClearMap(none);
    // The sides are converted to double before multiplying, so a large area can't overflow an int:
    // 200 by 100 gives 20000. Without a destination the cost is 0.
    const double area =
        dstRect ? double(dstRect->right - dstRect->left) * double(dstRect->bottom - dstRect->top) : 0;
    AnswerSource(srcRect, srcMap, srcMode, srcRate, cost, VRect{}, none, -1, dstRate, area);
    return kNoErr;
}

int16_t CPILayerCard::DoParameters(const TChannelMap*, int)
{
    return kNoErr;
}

int16_t CPILayerCard::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap*, int mode, double rate,
                                const TChannelMap* srcMap, int depth, unsigned char* changed, int view)
{
    // The caller's channel map is ignored; the one built here from _space is handed to the base
    // class. An unlisted space keeps mode -1 and empty channels.
    TChannelMap map{};
    map.mode = -1;
    switch (_space) {
    case 0:
        map.mode = 3;
        map.composite = 7;
        map.transparency = 1;
        break;
    case 2:
        map.mode = 4;
        map.composite = 15;
        map.transparency = 1;
        break;
    case 3:
        map.mode = 9;
        map.composite = 7;
        map.transparency = 1;
        break;
    default:
        break;
    }
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &map, mode, rate, srcMap, depth, changed, view);
}

bool CPILayerCard::PaperWhite(int16_t space, int depth, char* data)
{
    static constexpr uint8_t kRGB8[] = {0xFF, 0xFF, 0xFF, 0x00}, kCMYK8[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00},
                             kLab8[] = {0xFF, 0x80, 0x80, 0x00};
    // Full scale at 16 bits is 0x8000, as Photoshop counts, and not 0xFFFF.
    static constexpr uint16_t kRGB16[] = {0x8000, 0x8000, 0x8000, 0},
                              kCMYK16[] = {0x8000, 0x8000, 0x8000, 0x8000, 0},
                              kLab16[] = {0x8000, 0x3FC0, 0x3FC0, 0};
    if (!data || (space != 0 && space != 2 && space != 3))
        return false;
    if (depth == 16) {
        const uint16_t* words = space == 0 ? kRGB16 : space == 2 ? kCMYK16 : kLab16;
        // The buffer must hold the largest case: CMYK at 16 bits copies five words, 10 bytes,
        // while RGB and Lab copy four, 8 bytes. Any depth other than 16 takes the 8-bit tables.
        std::memcpy(data, words, space == 2 ? sizeof kCMYK16 : sizeof kRGB16);
    } else {
        const uint8_t* bytes = space == 0 ? kRGB8 : space == 2 ? kCMYK8 : kLab8;
        std::memcpy(data, bytes, space == 2 ? sizeof kCMYK8 : sizeof kRGB8);
    }
    return true;
}

void CPILayerCard::UpdateTileBuffer(const VRect& bounds, int32_t depth, int32_t channels, bool interlaced)
{
    UPSLayerProcs::UpdateTileBuffer(_tile, GetMemoryController(), bounds, depth, channels, interlaced);
}

void CPILayerCard::DisposeTileBuffers()
{
    delete _tile;
    _tile = nullptr;
}

int16_t CPILayerCard::DoFilter(CPILayerPort*, const VRect* dstRect, const TChannelMap*,
                               unsigned char* changed, double* done, double* total, int view)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    const VPoint origin = v->GetTileOrigin(), size = v->GetTileSize();
    const VRect viewRect = v->GetViewRect();
    CPILayerPort* port = v->GetViewPort();
    CBitMap2D* status = v->GetViewStatus();
    const TChannelMap map = v->GetViewMap();
    const int mode = v->GetViewMode();
    const double rate = v->GetViewRate();
    VRect filterRect = v->GetViewFilterRect();
    const int depth = v->GetViewDepth();
    if (EmptyRect(viewRect))
        return kEmptyViewErr;

    // Made outside the try block, so it outlives the handlers below and cleans up after early
    // returns and exceptions alike.
    TUpdateScope scope(*this, status);
    if (changed)
        *changed = 0;
    try {
        // The tile size is a divisor further down, so zero or negative sizes must stop here.
        if (!port || !status || size.h <= 0 || size.v <= 0)
            return kMissingErr;
        PIChannelPort ports[qelTypes::kMaxPlanes];
        int32_t count = 0, transparency = -1;
        port->GetChannelPortArray(map, ports, count, transparency);

        // The buffer has the full tile size even for tiles cut off at an edge. It may be replaced
        // by this call, so the scope is given the pointer only afterwards.
        UpdateTileBuffer(VRect{0, 0, size.v, size.h}, port->GetDepth(), count, false);
        scope.Tile(_tile);
        char* data = _tile->Lock(nullptr);
        if (!data)
            return kFailedErr;
        qelTypes::TImageRect image{};
        layerprocs::TTransparencyView transparencyView{};
        layerprocs::DescribeTile(*_tile, data, _tile->GetDepth(), count, transparency, image,
                                 transparencyView);

        // A status bit stands for a whole tile, so the requested area is widened to tile edges.
        // Drawing part of a tile and then setting its bit would leave the rest stale.
        const VRect area = SnapToTiles(dstRect ? *dstRect : viewRect, size, origin, viewRect);
        // The setters don't touch the fill filter, so the paper colour is written again on every
        // update.
        PaperWhite(_space, depth, _fill->GetFilterDataAddr());

        status->Lock();
        if (!EmptyRect(area)) {
            VRect tile{};
            UImageIterator::InitialVRect(area, tile, size.h, size.v, origin.h, origin.v);
            do {
                // Tiles are counted from the origin: with origin 0 and tiles 256 wide, a tile at
                // left 512 is column 2.
                const int column = (tile.left - origin.h) / size.h;
                const int row = (tile.top - origin.v) / size.v;
                if (!status->GetBit(row, column)) {
                    image.bounds = tile;
                    // The image bounds stay in view coordinates, while the fill takes the same
                    // size starting at 0, 0: a tile from left 512 to right 600 gives a width of
                    // 88.
                    VRect local{0, 0, tile.bottom - tile.top, tile.right - tile.left};
                    // The fill also wipes what the previous tile left in the shared buffer, so it
                    // has to come before the card. Without a card the tile is plain paper.
                    if (const int16_t code = _fill->Filter(nullptr, &image, nullptr, &local); code != kNoErr)
                        return code;
                    if (_card)
                        if (const int16_t code = _card->FilterSelf(&filterRect, &image, mode, view, rate,
                                                                   _profile, 0, _intent, char(_blackPoint));
                            code != kNoErr)
                            return code;
                    if (const int16_t code =
                            UPSLayerProcs::PSSetImageRect(GetChannelPortsSuite(), GetMemoryController(),
                                                          &image, port, map, tile, tile.left, tile.top);
                        code != kNoErr)
                        return code;
                    // The bit is set only after the port write succeeded; a tile that failed at
                    // any step stays invalid and is drawn by a later update.
                    status->SetBit(row, column, 1);
                    if (changed)
                        *changed = 1;
                }
                // Tiles skipped as valid are counted too, so progress covers the whole area. A 256
                // by 256 tile adds 65536.
                if (done && total) {
                    *done += double(tile.right - tile.left) * double(tile.bottom - tile.top);
                    CStProgress::DoUpdateProgress(*done, *total);
                }
                // The stop is tested after a tile is complete, so finished tiles keep their bits
                // and a later update goes on with the others.
                if (CStTestAbort::DoTest() != 0)
                    return kAbortRaised;
            } while (UImageIterator::NextVRect(area, tile, size.h, size.v, origin.h, origin.v, true));
        }
        status->Unlock();
        return kNoErr;
    } catch (int16_t code) {
        // Only a thrown int16_t keeps its value as the result; every other exception type ends in
        // the general failure code.
        return code;
    } catch (...) {
        return kFailedErr;
    }
}

void CPILayerCard::_dirty(const int* view)
{
    auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer());
    if (view) {
        Dirty(1, *view, nullptr);
        // Later filters are marked as well, or they would keep results made from the old pixels.
        if (container)
            container->DirtyNextFilter(1, this, *view, nullptr);
        return;
    }
    Dirty(1, nullptr);
    if (container)
        container->DirtyNextFilter(1, this, nullptr);
}

void CPILayerCard::ListenToMessage(int32_t message, void* parameter)
{
    switch (message) {
    case kMsgColorSpace:
        // Without a parameter the space stays, but everything is still marked dirty.
        if (parameter)
            SetColorSpace(*static_cast<int16_t*>(parameter));
        _dirty(nullptr);
        return;
    case kMsgCard:
        if (static_cast<CCard*>(parameter) == _card)
            return;
        // The previous card is dropped without being deleted. A null parameter leaves the layer
        // without a card.
        _card = static_cast<CCard*>(parameter);
        _dirty(nullptr);
        return;
    case kMsgDirtyView:
        if (parameter) {
            const int view = *static_cast<int32_t*>(parameter);
            _dirty(&view);
        }
        return;
    default:
        CPILayerFilterItem::ListenToMessage(message, parameter);
    }
}
