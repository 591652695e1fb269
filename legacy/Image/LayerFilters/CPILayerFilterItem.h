#pragma once

// CPILayerFilterItem: a layer filter that runs one image filter over its
// source, tile by tile, into its views. Every colour filter and the layer
// reader derive from it. The image filter is not owned (the derived class or
// the creator owns it); the view container is.
//
// DoFilter computes each tile of the requested rectangle whose status bit is
// clear: the item asks its own CalculateSrcInfo for the tile, filters the
// source port's pixels of that source into the view's port (in place on the
// view's port when the source is empty), and sets the tile's bit. The status
// bitmap is locked for the walk and unlocked on every path; busy is cleared
// on every path. Progress and the stop test come after each tile, computed
// or not.
//
// Messages heard besides the base's: kMsgFilterData (the record goes to the
// image filter's SetFilterData, then every view is marked dirty).

#include "CBitMap2D.h"
#include "CPILayerFilter.h"
#include "CPILayerView.h"
#include "CPILayerViewCTNR.h"
#include "TUnlockScope.h"
#include "UImageIterator.h"

class CImageFilter;

class CPILayerFilterItem : public CPILayerFilter {
public:
    static constexpr uint32_t kClassID = 0x4C79466C; // 'LyFl'

    CPILayerFilterItem(PSChannelPortsSuite1* suite, CMemoryController* controller, CImageFilter* filter);
    ~CPILayerFilterItem() override;

    uint32_t GetClassID() const override { return kClassID; }

    int CreateView(CListener* listener, int view) override;
    void DisposeView(int view) override;
    bool ExistView(int view) override;
    void FreeView(int view) override;
    void InvalidateView(int view, unsigned char dirty) override;

    void Dirty(unsigned char dirty, const VRect* rect) override;
    void Dirty(unsigned char dirty, int view, const VRect* rect) override;
    bool IsDirty(int view, const VRect* rect) override;
    void Dirty(unsigned char dirty, unsigned column, unsigned row) override;
    void Dirty(unsigned char dirty, unsigned column, unsigned row, int view) override;
    bool IsDirty(unsigned column, unsigned row, int view) override;

    int16_t CreateChannels(const TChannelMap* map) override;
    int16_t DisposeChannels(const TChannelMap* map) override;

    void Enable(unsigned char enable) override;
    void Enable(unsigned char enable, int view) override;
    bool IsEnable() override { return _enabled != 0; }
    bool IsEnable(int view) override;
    // The filter enabled or disabled for a view through the container it
    // sits in, so the container's chain follows; on its own when it is in
    // none.
    void EnableThroughContainer(unsigned char enable, int view);
    // The whole filter marked dirty through its container, which dirties the
    // filters after it too; on its own when it is in none.
    void DirtyThroughContainer();

    void SetTileSize(VPoint size) override;
    CPILayerPort* GetLayerPort(int view) override;
    CBitMap2D* GetLayerStatus(int view) override;

    int16_t GetColorSpace() override { return -1; }
    // Writes an empty string (when there is room) and answers false.
    bool GetColorProfileName(char* name, int length) override;

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    int16_t DoFinish(int view) override;

    void ListenToMessage(int32_t message, void* parameter) override;

    // The channel-aware marking of views that keep a bit a channel; plain
    // views mark the tiles whatever the map.
    virtual void Dirty(unsigned char dirty, const TChannelMap* map, const VRect* rect);
    virtual void Dirty(unsigned char dirty, unsigned column, unsigned row, const TChannelMap* map);
    // None in the item.
    virtual void* GetColorProfileHndl() { return nullptr; }
    virtual CImageFilter* GetLayerImageFilter() { return _filter; }
    virtual CPILayerViewCTNR* GetLayerViewCTNR() { return _views; }

    // The layouts of the tile buffers handed to the image filter (false
    // planar, true interlaced).
    void SetSrcInterlaced(bool interlaced) { _srcInterlaced = interlaced; }
    void SetDstInterlaced(bool interlaced) { _dstInterlaced = interlaced; }
    bool IsSrcInterlaced() const { return _srcInterlaced; }
    bool IsDstInterlaced() const { return _dstInterlaced; }
    VPoint GetTileSize() const { return _tileSize; }

    // The destination map with every channel word that stands for the
    // layer's (kSourceChannels) taken from the layer map, and the layer
    // map's plane map; the destination map as it is without a layer map.
    static TChannelMap SourceMapOf(const TChannelMap* dstMap, const TChannelMap* layerMap);

protected:
    // What a run reads of its view.
    struct TViewRun {
        CPILayerView* view = nullptr;
        VPoint origin{}, size{};
        VRect rect{};
        CPILayerPort* port = nullptr;
        CBitMap2D* status = nullptr;
        TChannelMap map{};
        int mode = 0;
        double rate = 0;
    };
    // Whether the item has pixel work to run: its image filter in the item.
    virtual bool _canFilter() const { return _filter != nullptr; }
    // Filters one dirty tile into the view's port: from srcPort over srcRect,
    // or in place on the view's port over the tile when srcRect is empty.
    // The item runs its image filter.
    virtual int16_t _filterTile(CPILayerPort* srcPort, const TChannelMap& srcMap, const VRect& srcRect,
                                CPILayerPort* port, const TChannelMap& viewMap, const VRect& tile);

    // The view of the id, null when there is none.
    CPILayerView* _view(int view);
    // Fills the run state: kMissingErr without the view, its port, its
    // status or a tile size; kEmptyViewErr for a view without area.
    int16_t _viewRun(int view, TViewRun& run);
    // The tiles of the area, row by row, with the status locked: each dirty
    // one is computed (compute(tile); its failure ends the walk with its
    // code), its bit set and *changed = 1; progress and the stop test come
    // after every tile (kFailedErr on a stop).
    template <typename F>
    int16_t _computeDirtyTiles(const TViewRun& run, const VRect& area, unsigned char* changed, double* done,
                               double* total, F compute)
    {
        TUnlockScope<CBitMap2D> lock(run.status, true);
        VRect tile{};
        UImageIterator::InitialVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v);
        do {
            const int column = (tile.left - run.origin.h) / run.size.h;
            const int row = (tile.top - run.origin.v) / run.size.v;
            if (run.view->IsDirty(column, row)) {
                if (const int16_t code = compute(tile); code != kNoErr)
                    return code;
                run.status->SetBit(row, column, 1);
                if (changed)
                    *changed = 1;
            }
            if (ReportAndTestAbort(tile, done, total) != kNoErr)
                return kFailedErr;
        } while (
            UImageIterator::NextVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v, true));
        return kNoErr;
    }
    // Every view in list order.
    template <typename F> void _eachView(F f);
    // Creates or disposes the channels on every view; the first error.
    int16_t _eachViewChannels(const TChannelMap* map, bool create);

    CImageFilter* _filter;
    VPoint _tileSize{};
    unsigned char _enabled = 1;
    bool _srcInterlaced = false;
    bool _dstInterlaced = false;
    CPILayerViewCTNR* _views;
};
