#pragma once

// A rectangle of a layout that shows the open design through one filter of
// a layer filter container (on the colorations' cards: the design in one
// coloration's colours). This form keeps what the cards and the
// colorations list set on it: the colorations it draws from (not owned),
// the layer filter container and the index of the filter in it (not
// owned; detached with SetFilterCTNR(nullptr) before the container goes),
// the rate type (0 a fixed percentage, 1 the selection fitted, 2 the real
// size, 3 the whole source fitted), the rate, the design's pixel origin
// and whether the design repeats to fill the rectangle. Drawing and
// rendering through the container belong to the card model; here the item
// draws its frame only. Class code 'LFrI'.

#include "CLayoutItem.h"

class CPILayerFilterCTNR;

class CLayoutFilterRectItem : public CLayoutItem {
public:
    static constexpr uint32_t kClassID = layoutcodes::Code("LFrI");

    CLayoutFilterRectItem(CMemoryController* controller, CLayoutElement* parent, void* colorations,
                          CPILayerFilterCTNR* filters, int32_t filterIndex);
    ~CLayoutFilterRectItem() override;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    void DrawSelf(void* drawer, double scale) override;

    virtual CLayoutFilterRectItem& operator=(const CLayoutFilterRectItem& other);
    // Whether the parts of the rectangle the design leaves empty are shown;
    // the card hands its own choice on before every drawing.
    virtual void ShowEmptyArea(unsigned char show) { _showEmptyArea = show; }
    unsigned char ShowsEmptyArea() const { return _showEmptyArea; }
    virtual double GetFilterRate() const { return _rate; }
    virtual void SetFilterRate(double rate) { _rate = rate; }
    virtual int32_t GetFilterRateType() const { return _rateType; }
    virtual void SetFilterRateType(int32_t type) { _rateType = type; }
    virtual long GetFilterOriginH() const { return _originH; }
    virtual void SetFilterOriginH(long h) { _originH = h; }
    virtual long GetFilterOriginV() const { return _originV; }
    virtual void SetFilterOriginV(long v) { _originV = v; }
    virtual bool GetFilterFillRepeat() const { return _fillRepeat; }
    virtual void SetFilterFillRepeat(bool flag) { _fillRepeat = flag; }
    virtual void* GetDataCTNR() const { return _colorations; }
    virtual void SetDataCTNR(void* colorations) { _colorations = colorations; }
    virtual CPILayerFilterCTNR* GetFilterCTNR() const { return _filters; }
    virtual void SetFilterCTNR(CPILayerFilterCTNR* filters) { _filters = filters; }
    virtual int32_t GetFilterIndex() const { return _filterIndex; }
    virtual void SetFilterIndex(int32_t index) { _filterIndex = index; }
    virtual void CopyLayoutFilterRectItem(const CLayoutFilterRectItem& other);

private:
    void* _colorations = nullptr;
    CPILayerFilterCTNR* _filters = nullptr;
    int32_t _filterIndex = -1;
    int32_t _rateType = 0;
    double _rate = 100.0;
    long _originH = 0;
    long _originV = 0;
    bool _fillRepeat = true;
    unsigned char _showEmptyArea = 0;
};
