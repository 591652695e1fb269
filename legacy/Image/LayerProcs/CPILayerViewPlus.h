#pragma once

// CPILayerViewPlus: a layer view that keeps, for every tile, which of its
// channels are out of date: one channel map a tile whose seven channel sets
// (composite, transparency, the three further groups, extra, further; bit n
// = position n of that list) have a bit set for each stale channel. All
// dirty is positions 0..56 in every set.
//
// The plain view's tile bit (set = computed) is derived: after any change of
// a tile's status it is set exactly when the tile has no stale channel in
// common with the view's own channel map. The plain forms of Dirty mark the
// view's own channels. Every change broadcasts kViewChanged with its flag
// (1 for channel creation and removal); the view does not hear itself.
//
// Adding or removing channels moves the positions as the port does; the
// positions from 31 up are kept as one block that errs towards stale.

#include "CPILayerView.h"

#include <functional>
#include <memory>

class CArray2D;

class CPILayerViewPlus : public CPILayerView {
public:
    static constexpr uint32_t kClassIDPlus = 0x4C795663; // 'LyVc'
    static constexpr uint64_t kAllDirty = 0x01FFFFFFFFFFFFFFull;

    CPILayerViewPlus(PSChannelPortsSuite1* suite, CMemoryController* controller);
    CPILayerViewPlus(PSChannelPortsSuite1* suite, CMemoryController* controller, const VPoint& tileSize);
    ~CPILayerViewPlus() override;

    void InitLayerViewPlus();
    void DisposeLayerViewPlus();

    uint32_t GetClassID() const override { return kClassIDPlus; }
    void FreeViewPort() override;
    void Dirty(unsigned char dirty, const VRect* rect) override;
    void Dirty(unsigned char dirty, int column, int row) override;
    // The map's channels of the tiles the rectangle covers (all without one).
    virtual void Dirty(unsigned char dirty, const TChannelMap& map, const VRect* rect);
    virtual void Dirty(unsigned char dirty, int column, int row, const TChannelMap& map);
    // Whether a tile in the rectangle (cut to the view rectangle; all tiles
    // without one) has a stale channel of the map.
    virtual bool IsDirty(const TChannelMap& map, const VRect* rect);
    virtual bool IsDirty(int column, int row, const TChannelMap& map);
    using CPILayerView::IsDirty;
    int16_t CreateChannels(const TChannelMap& map) override;
    int16_t DisposeChannels(const TChannelMap& map) override;
    int16_t DoPrepare(const VRect& filterRect, const VRect& rect, const TChannelMap& map, int32_t mode,
                      double rate, const TChannelMap& sourceMap, int32_t depth, bool* changed) override;

    // The status array, one TChannelMap a tile; owned by the view.
    virtual CArray2D* GetViewChannelStatus() const { return _channels.get(); }

private:
    // Rows and columns of the plain view's tile map.
    void _gridSize(int& rows, int& columns) const;
    // The array follows the tile map's shape; contents all dirty when it
    // changed or `fill` is set.
    int16_t _follow(bool fill);
    // Sets each tile's plain bit from its status.
    void _derive(int c0, int r0, int c1, int r1);
    bool _range(const VRect& rect, int& c0, int& r0, int& c1, int& r1) const;
    void _mark(unsigned char dirty, const TChannelMap& map, int c0, int r0, int c1, int r1);
    void _notify(unsigned char dirty);
    // Rewrites every tile's seven channel sets in place, under the array's lock.
    void _rewriteSets(const std::function<void(int index, uint64_t* set)>& rewrite);

    std::unique_ptr<CArray2D> _channels;
};
