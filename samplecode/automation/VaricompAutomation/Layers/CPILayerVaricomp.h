#pragma once

// CPILayerVaricomp: the layer that turns the prepared colour planes of a
// design (the pre-layer's ten planes) into the channels of one separation.
// For every view it keeps alpha channel n for separation item n (its
// position, counted over all items), a copy of the source composite, and
// transparency channel 0 as the coverage channel: 255 only where no enabled
// item holds ink (below 255), inverted while the layer's invert flag is
// set. Views keep a status a channel (CPILayerViewPlus), so a run
// recomputes only the dirty tiles and, inside a tile, only the enabled items
// whose channel is stale; each item's filters run in order on its channel.
// An item read by an 'sSep' filter of a later item dirties that item in
// turn.
//
// Items past the ports' channel limit (56) get no channel. The view holds
// the mode's composite channels, the coverage channel and a channel for
// every item; a tile is computed while its composite, its coverage or an
// enabled item's channel is stale. A run computes the items one after the
// other over all its dirty tiles, then each tile's composite copy and
// coverage, so an item reading another around a tile reads it computed.
// Neighbouring dirty tiles are computed together, up to 64 in one call of
// each pixel procedure, so the procedures overlap the host transfers with
// the bands' work (an item that reads around its tiles keeps one tile a
// call); the tiles are still marked clean, counted and tested for a stop one
// by one, so a stop leaves the rest of a batch computed but dirty. An
// item's fill and its first design filter, and the coverage's fill and its
// steps over the enabled items, each run in one pass. Results are 16-bit codes: -109
// without the view, -2036 for an empty view, a filter's or pixel procedure's code, 20304 when the user stops
// the run, -108 for any other failure. The busy flag and the status locks never outlive a run.

#include "CPILayerFilterItem.h"
#include "qelTypes.h"

#include <cstdint>
#include <memory>

class CAlignedBandsIF;
class CBlackWhiteIC;
class CFillColorIF;
class CInvertIF;
class CPILayerViewPlus;
class CSeparation;
class CSeparationItem;

class CPILayerVaricomp : public CPILayerFilterItem {
public:
    static constexpr int kViews = 1025;
    static constexpr int kItemLimit = 56;
    static constexpr int16_t kAborted = 20304;

    // Messages of the separation dialogs.
    enum : int32_t {
        kMsgCurrentItem = 16113,
        kMsgSeparationChanged = 16115,
        kMsgItemRemoved = 16116,
        kMsgItemAdded = 16117,
        kMsgItemChanged = 16120,
        kMsgItemChanged2 = 16123,
        kMsgPreviewOff = 16125,
    };

    CPILayerVaricomp(PSChannelPortsSuite1* suite, CMemoryController* controller, CSeparation* separation);
    ~CPILayerVaricomp() override;

    void InitLayerVaricomp(CSeparation* separation);
    void DisposeLayerVaricomp();

    int CreateView(CListener* listener, int view) override;
    int16_t GetColorSpace() override { return 0; }
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;
    // The channels of the map in every view (channel-aware views).
    void Dirty(unsigned char dirty, const TChannelMap* map, const VRect* rect) override;
    void Dirty(unsigned char dirty, unsigned column, unsigned row, const TChannelMap* map) override;
    using CPILayerFilterItem::Dirty;

    // Dirties every later item that reads this one through an 'sSep' filter,
    // and the items reading those.
    virtual void RecursiveInvalidate(CSeparationItem* item);

    CSeparation* GetSeparation() const { return _separation; }
    CSeparationItem* GetCurrentItem() const { return _current; }
    int64_t GetPreviewKind(int view) const { return view >= 0 && view < kViews ? _kinds[view] : 0; }
    bool GetInvert() const { return _invert != 0; }
    CPILayerViewPlus* GetViewPlus(int view);

    // The alpha map of item position n (empty past the limit).
    static TChannelMap ItemMap(int position);

private:
    int _position(CSeparationItem* item) const;
    void _itemChanged(CSeparationItem* item);
    void _dirtyFollowing();
    int16_t _run(CPILayerPort* src, const TViewRun& run, CPILayerViewPlus& view, const VRect& area,
                 unsigned char* changed, double* done, double* total, int viewNumber);
    // Whether every filter of the item reads its source at the place it
    // writes, so that its tiles can be computed in any grouping.
    bool _readsItsPlaceOnly(const TViewRun& run, const VRect& area, int32_t kind, CSeparationItem& item);
    // The item's channel over `area` (a tile or a batch of tiles).
    int16_t _itemPixels(CPILayerPort* src, const TViewRun& run, const VRect& area, int32_t kind,
                        CSeparationItem& item, int position);
    // The composite copy and the coverage over `area`.
    int16_t _finishPixels(CPILayerPort* src, const TViewRun& run, const VRect& area, int16_t& inverted);

    CSeparation* _separation = nullptr;
    CSeparationItem* _current = nullptr;
    std::unique_ptr<int64_t[]> _kinds;
    uint8_t _invert = 0;
    std::unique_ptr<CFillColorIF> _fill;
    std::unique_ptr<CInvertIF> _invertFilter;
    std::unique_ptr<CBlackWhiteIC> _coverage;
    std::unique_ptr<CAlignedBandsIF> _median;
};
