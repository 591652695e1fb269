#pragma once

// CPILayerTrapping: the trapping stage of a layer filter chain. For every
// channel that has trapping settings (an item of the CTrapping it is given
// as user data, not owned) it computes the trapped channel from all the
// document's channels with the precise trapping filter, tile by tile, into
// its views (CPILayerViewPlus: a stale mark a channel a tile). An item that
// is disabled or whose largest radius is 0 is copied unchanged.
//
// Radii are scaled by the view's rate. Each target channel keeps its
// element patterns (drawn by CPIHalftonePatternDrawerGW into 4-byte cells)
// and redraws one only when the scale, the tolerance, or the element's
// method, shape, hardness or window size changed.
//
// The source of a tile is the tile grown by the margin (the largest radius
// at the view's rate); the part beyond the view's rectangle reads as paper.
// A tile is written into the view only once it was computed whole.
//
// Messages: 16150 (a 64-bit tolerance in percent), 16152 (a byte: enable),
// 16153 (new settings), 16154 (one item's settings changed: only its
// channel is stale). Errors: -109 without the view, the settings or the
// channel's item; a failed pattern, buffer, filter or copy ends the walk
// with its code; a stop by the user or an unexpected failure -108.

#include "CPIHalftonePatternDrawerGW.h"
#include "CPILayerFilterItem.h"
#include "TTrappingFilterData.h"
#include "qelRapport.h"

#include <array>
#include <memory>
#include <vector>

class CTrapping;
class CTrappingItem;
class CTrappingPreciseIF;
class CTileBufferPlus;
class CPILayerViewPlus;

// The patterns of one target channel and the record handed to the filter.
struct TTrappingPatternSet {
    double scale = 0;
    CTileBufferPlus* buffer[trapping::kMaxElements] = {};
    uint32_t* cells[trapping::kMaxElements] = {};
    int32_t rowBytes[trapping::kMaxElements] = {};
    int32_t shape[trapping::kMaxElements] = {};
    int32_t hardness[trapping::kMaxElements] = {};
    TTrappingFilterData data{};
};

class CPILayerTrapping : public CPILayerFilterItem {
public:
    static constexpr int kTargets = 56;
    static constexpr int32_t kMsgTolerance = 16150;
    static constexpr int32_t kMsgEnable = 16152;
    static constexpr int32_t kMsgSettings = 16153;
    static constexpr int32_t kMsgItemChanged = 16154;

    CPILayerTrapping(PSChannelPortsSuite1* suite, CMemoryController* controller, const TChannelMap* map);
    ~CPILayerTrapping() override;

    int CreateView(CListener* listener, int view) override;
    void DisposeView(int view) override;
    // Marks the map's channels of every view (the whole view without a
    // rectangle).
    void Dirty(unsigned char dirty, const TChannelMap* map, const VRect* rect) override;
    using CPILayerFilterItem::Dirty;
    void* GetUserData() override { return _trapping; }
    void SetUserData(void* settings) override;
    virtual void SetRapportInfo(const qelTypes::TVRapportInfo* repeat);
    virtual bool IsPreviewMode() const { return _previewMode != 0; }
    virtual void SetPreviewMode(bool preview) { _previewMode = preview ? 1 : 0; }

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    // Refreshes the patterns and record of target channel c at the scale;
    // 0, -109 without settings or an item at position c, or the code of a
    // pattern or buffer that could not be made.
    virtual int16_t UpdatePatternBuffer(int32_t channel, double scale);
    const TTrappingPatternSet* PatternSet(int32_t channel) const;
    CTrappingPreciseIF* GetTrappingFilter() { return _trappingFilter.get(); }

    // The map whose only channel is the document's channel number n.
    TChannelMap ChannelMapOf(int32_t channel) const;

private:
    void _markDirty();
    int16_t _tile(CPILayerPort* srcPort, const TViewRun& run, const VRect& tile, CTrappingItem& item);
    void _freePattern(TTrappingPatternSet& set, int element);

    // The ids of the views made here, each a CPILayerViewPlus.
    std::vector<int> _viewIDs;
    CTrapping* _trapping = nullptr;
    qelTypes::TVRapportInfo _repeat{};
    TChannelMap _map{};
    uint8_t _previewMode = 0;
    std::unique_ptr<CTrappingPreciseIF> _trappingFilter;
    CPIHalftonePatternDrawerGW _drawer;
    std::array<std::unique_ptr<TTrappingPatternSet>, kTargets> _sets;
};
