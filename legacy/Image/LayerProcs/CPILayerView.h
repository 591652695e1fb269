#pragma once

// CPILayerView: a filter's output for one consumer, kept in memory for
// previews and for reading pixels. It owns a layer port sized to the view
// rectangle, remembers the mode, depth, rate and channels it shows, and keeps
// one status bit per tile of the port's tile grid over the view rectangle:
// 1 = tile computed, 0 = tile dirty, so that after a change only the dirty
// tiles are computed again.
//
// Tile (column, row) of the status map covers the pixels from
// GetTileOrigin() + (row x size.v, column x size.h), a tile size big: the
// origin is the corner of the grid tile holding the view's top-left pixel.
//
// Every marking and Invalidate broadcast message kViewChanged with one byte
// (non-zero: dirty) to the listeners; the view does not hear its own
// broadcasts. A view listening to another view follows its changes.
//
// A channel set equal to kSourceChannels in the map given to DoPrepare
// stands for the same set of the layer's source map: the view shows (and its
// port holds) exactly the layer's channels of that set, never one channel a
// bit. Without a source map that names a channel the set is kept as given.
//
// Results are 16-bit codes: 0, the port's error, -108 a failure without one.

#include "CBroadcaster.h"
#include "CListener.h"
#include "qelTypes.h"

#include "qelsdk/PIChannelPorts.h"

#include <cstdint>
#include <memory>

class CBitMap2D;
class CMemoryController;
class CPILayerPort;

class CPILayerView : public CBroadcaster, public CListener {
public:
    using VRect = qelTypes::VRect;
    using VPoint = qelTypes::VPoint;
    using TChannelMap = qelTypes::TChannelMap;

    static constexpr uint32_t kClassID = 0x4C795649; // 'LyVI'
    static constexpr int32_t kViewChanged = 18100;
    // The set that means "the layer's own channels of this kind" (bits 0 to 56).
    static constexpr uint64_t kSourceChannels = 0x01FFFFFFFFFFFFFFull;

    CPILayerView(PSChannelPortsSuite1* suite, CMemoryController* controller);
    CPILayerView(PSChannelPortsSuite1* suite, CMemoryController* controller, const VPoint& tileSize);
    ~CPILayerView() override;
    CPILayerView(const CPILayerView&) = delete;
    CPILayerView& operator=(const CPILayerView&) = delete;

    // Stores both, sets the first values and a 1 x 1 status map; true when
    // the tile size (both parts non-zero) was kept.
    bool InitLayerView(PSChannelPortsSuite1* suite, CMemoryController* controller, const VPoint* tileSize);
    void DisposeLayerView();

    virtual uint32_t GetClassID() const { return kClassID; }
    virtual PSChannelPortsSuite1* GetChannelPortsSuite() const { return _suite; }
    virtual CMemoryController* GetMemoryController() const { return _controller; }
    // Releases the pixels (empty bounds) and marks every tile dirty.
    virtual void FreeViewPort();
    virtual void Invalidate(unsigned char dirty);
    // Without a rectangle: every tile.
    virtual void Dirty(unsigned char dirty, const VRect* rect);
    virtual bool IsDirty(const VRect* rect);
    virtual void Dirty(unsigned char dirty, int column, int row);
    virtual bool IsDirty(int column, int row);
    virtual int16_t CreateChannels(const TChannelMap& map);
    virtual int16_t DisposeChannels(const TChannelMap& map);
    virtual void Enable(bool enable) { _enabled = enable; }
    virtual bool IsEnable() const { return _enabled; }
    virtual const TChannelMap& GetViewMap() const { return _map; }
    virtual int32_t GetViewMode() const { return _mode; }
    virtual double GetViewRate() const { return _rate; }
    virtual VRect GetViewRect() const { return _rect; }
    virtual CPILayerPort* GetViewPort() const { return _port.get(); }
    virtual CBitMap2D* GetViewStatus() const { return _status.get(); }
    virtual int32_t GetViewDepth() const { return _depth; }
    virtual VRect GetViewFilterRect() const { return _filterRect; }
    virtual int16_t SetTileSize(const VPoint& size);
    virtual VPoint GetTileOrigin() const { return _tileOrigin; }
    virtual VPoint GetTileSize() const { return _tileSize; }
    virtual void* GetViewContainer() const { return _container; }
    virtual void SetViewContainer(void* container) { _container = container; }
    virtual int16_t DoPrepare(const VRect& filterRect, const VRect& rect, const TChannelMap& map, int32_t mode,
                              double rate, const TChannelMap& sourceMap, int32_t depth, bool* changed);
    void ListenToMessage(int32_t message, void* parameter) override;

    // The seven channel sets of a map in their order.
    static uint64_t* Sets(TChannelMap& map, int index);
    static uint64_t Set(const TChannelMap& map, int index);
    static bool SameMap(const TChannelMap& a, const TChannelMap& b);
    // The map with every kSourceChannels set replaced by the source map's
    // set; unchanged when the source map names no channel.
    static TChannelMap ResolveSourceSets(const TChannelMap& map, const TChannelMap& sourceMap);

protected:
    // The tiles of a grid (origin and size of tile (0, 0), rows x columns
    // tiles) that a rectangle touches, cut to the grid; false when none.
    static bool TileSpan(const VRect& rect, const VPoint& origin, const VPoint& size, int rows, int columns,
                         int& c0, int& r0, int& c1, int& r1);

private:
    void _broadcast(unsigned char dirty);
    void _mark(unsigned char dirty, int firstColumn, int firstRow, int lastColumn, int lastRow);
    // The tiles a rectangle touches, cut to the map; false when none.
    bool _tiles(const VRect& rect, int& c0, int& r0, int& c1, int& r1) const;
    static void _resetMap(TChannelMap& map);

    PSChannelPortsSuite1* _suite = nullptr;
    CMemoryController* _controller = nullptr;
    bool _enabled = true;
    TChannelMap _map{};
    VRect _rect{};
    int32_t _mode = -1;
    double _rate = 1.0;
    int32_t _depth = 8;
    std::unique_ptr<CPILayerPort> _port;
    VRect _filterRect{};
    std::unique_ptr<CBitMap2D> _status;
    VPoint _tileOrigin{};
    VPoint _tileSize{};
    bool _tileSizeSet = false;
    void* _container = nullptr;
};
