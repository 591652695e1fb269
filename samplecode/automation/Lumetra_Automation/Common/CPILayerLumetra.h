#pragma once

// CPILayerLumetra: the preview layer of the simulation. It copies the
// photograph of the model into its view tile by tile and paints every
// visible panel of its panel list over it with one CLumetraFilter, later
// panels over earlier ones. Per panel it keeps a TPanelFilterData, brought
// in step with the panel list before every preview pass (DoPrepare); the
// messages of the simulation dialog only invalidate.
//
// Units: the layer's scale is the view scale of the last preparation;
// panel rectangles are document pixels, scaled by it when invalidated.
// Codes: 0; -109 no view, no source port or no panel list; -2036 empty
// view; the pipeline's and the shared list's codes as they come; -108 for
// every other failure, a stop asked for by the user included (the tiles
// not painted then keep their bits clear).

#include "CLumetraFilter.h"
#include "CPILayerFilterItem.h"
#include "LumetraMessages.h"
#include "TChannelInfo.h"
#include "TPanelFilterData.h"

#include <memory>
#include <vector>

class CList;
class CLumetraPanel;
class CPIFileSharedList;
class CPIImageRectSharedList;

class CPILayerLumetra : public CPILayerFilterItem {
public:
    CPILayerLumetra(CPIFileSharedList* files, CPIImageRectSharedList* rects, int32_t channels, double resolution,
                    const TChannelMap* documentMap, const std::vector<TChannelInfo>* channelInfos,
                    PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerLumetra() override;

    void* GetUserData() override { return _panels; }
    // The panels to show: a CList of CLumetraPanel pointers (the simulation
    // data is one).
    void SetUserData(void* data) override { _panels = static_cast<CList*>(data); }

    int16_t GetVisibleMode() const { return _visibleMode; }
    void SetVisibleMode(int16_t mode) { _visibleMode = mode; }
    bool IsHiQuality() const { return _highQuality != 0; }
    void SetHiQuality(bool on) { _highQuality = on ? 1 : 0; }
    double GetScale() const { return _scale; }

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    // The record life cycle.
    void InitPanelFilterData(CLumetraPanel* panel, TPanelFilterData& record);
    int16_t UpdatePanelFilterData(CLumetraPanel* panel, TPanelFilterData& record, double scale, int32_t mode);
    int16_t UpdateFilterFilterData(TPanelFilterData& record, double scale, int32_t mode);
    void DisposePanelFilterData(TPanelFilterData& record);
    int16_t SyncPanelFilterData(double scale, int32_t mode);

    // A reader's repeat record scaled to the view and cut to the filter's
    // 16-bit record (every number keeps its low 16 bits).
    static qelTypes::TRapportInfo ScaledRapport16(qelTypes::TVRapportInfo rapport, double scale);

    int32_t CountRecords() const { return static_cast<int32_t>(_records.size()); }
    const TPanelFilterData* GetRecord(int32_t index) const;

private:
    void _invalidate(const VRect* rect);
    void _invalidatePanel(CLumetraPanel* panel);
    int16_t _updateImage(CLumetraPanel* panel, TPanelFilterData& record, double scale);
    int32_t _channelOf(const char* name) const;
    void _toDocument(uint8_t colour[4], int16_t* space, int32_t mode) const;

    CPIFileSharedList* _files;
    CPIImageRectSharedList* _rects;
    int32_t _channels;
    [[maybe_unused]] double _resolution;
    TChannelMap _documentMap{};
    const std::vector<TChannelInfo>* _channelInfos;
    CLumetraPanel* _current = nullptr;
    double _scale = 1;
    int16_t _visibleMode = 1;
    uint8_t _highQuality = 0;
    TMeasure _squareSize{0, 0};
    uint8_t _colour1[4] = {};
    int16_t _space1 = 0;
    uint8_t _colour2[4] = {};
    int16_t _space2 = 0;
    std::vector<std::unique_ptr<TPanelFilterData>> _records;
    CList* _panels = nullptr;
    std::unique_ptr<CLumetraFilter> _filter;
};
