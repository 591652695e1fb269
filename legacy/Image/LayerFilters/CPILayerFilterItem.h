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

#include "CPILayerFilter.h"
#include "CPILayerViewCTNR.h"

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

protected:
    // Whether the item has pixel work to run: its image filter in the item.
    virtual bool _canFilter() const { return _filter != nullptr; }
    // Filters one dirty tile into the view's port: from srcPort over srcRect,
    // or in place on the view's port over the tile when srcRect is empty.
    // The item runs its image filter.
    virtual int16_t _filterTile(CPILayerPort* srcPort, const TChannelMap& srcMap, const VRect& srcRect,
                                CPILayerPort* port, const TChannelMap& viewMap, const VRect& tile);

    // The view of the id, null when there is none.
    CPILayerView* _view(int view);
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
