#pragma once

// A rectangle of a layout that shows the open design through one filter of
// a layer filter container (on the colorations' cards: the design in one
// coloration's colours). This form keeps what the cards and the
// colorations list set on it: the colorations it draws from (not owned),
// the layer filter container and the index of the filter in it (not
// owned; detached with SetFilterCTNR(nullptr) before the container goes),
// the rate type (0 a fixed rate, 1 the selection fitted, 2 the real size,
// 3 the whole source fitted), the rate (1 is 100 %), the design's origin in
// source pixels (fixed, or the selection's with origin type 1) and whether
// the design repeats to fill the rectangle, from the options "RATE=" ("S",
// "R", "F" or a percentage), "FILLREP=" ("Y" or "N"), "ORIGIN_H=" and
// "ORIGIN_V=" ("S" or a number), values compared without regard to case.
// The shown part of the scaled source is computed for a source size: the
// border height is the inset on all four sides, and the shown part is
// centred in the whole item. Rendering through the container belongs to the
// pipeline; here the item draws its frame only. Class code 'LFrI'.

#include "CLayoutItem.h"
#include "CScaledLong.h"

class CLayoutFilterColorItem;
class CPILayerFilterCTNR;

class CLayoutFilterRectItem : public CLayoutItem {
public:
    static constexpr uint32_t kClassID = layoutcodes::Code("LFrI");

    CLayoutFilterRectItem(CMemoryController* controller, CLayoutElement* parent, void* colorations,
                          CPILayerFilterCTNR* filters, int32_t filterIndex, qelTypes::VRect selection = {});
    ~CLayoutFilterRectItem() override;
    CLayoutFilterRectItem(const CLayoutFilterRectItem&) = delete;

    uint32_t GetClassID() const override;
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    // The frame inside the border height.
    void DrawSelf(void* drawer, double scale) override;
    // Without data (index -1) and with the empty area shown: the light grey
    // of the empty area, one pixel inside the item; otherwise nothing here.
    int16_t FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags, double scale,
                       const char* profileName, uint8_t preserve, int intent, char blackPoint) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;

    virtual CLayoutFilterRectItem& operator=(const CLayoutFilterRectItem& other);
    // Whether the parts of the rectangle the design leaves empty are shown;
    // the card hands its own choice on before every drawing.
    virtual void ShowEmptyArea(unsigned char show) { _showEmptyArea = show; }
    unsigned char ShowsEmptyArea() const { return _showEmptyArea; }
    virtual double GetFilterRate() const { return _rate; }
    virtual void SetFilterRate(double rate) { _rate = rate; }
    virtual int32_t GetFilterRateType() const { return _rateType; }
    virtual void SetFilterRateType(int32_t type) { _rateType = type; }
    // The fixed origin at scale 1.
    virtual long GetFilterOriginH() const { return long(_originH.GetValue(1)); }
    virtual void SetFilterOriginH(long h) { _originH.SetValue(h, 1); }
    virtual long GetFilterOriginV() const { return long(_originV.GetValue(1)); }
    virtual void SetFilterOriginV(long v) { _originV.SetValue(v, 1); }
    // The origin used at the scale: the selection's (rate type 1 or origin
    // type 1; 0 without a valid selection) or the fixed one.
    virtual long GetFilterOriginH(double scale) const;
    virtual long GetFilterOriginV(double scale) const;
    virtual int32_t GetFilterOriginHType() const { return _originHType; }
    virtual void SetFilterOriginHType(int32_t type) { _originHType = type; }
    virtual int32_t GetFilterOriginVType() const { return _originVType; }
    virtual void SetFilterOriginVType(int32_t type) { _originVType = type; }
    virtual qelTypes::VRect GetSelectionRect() const { return _selection; }
    virtual void SetSelectionRect(qelTypes::VRect selection) { _selection = selection; }
    // The shown part for a source of the size in pixels (0: unknown) at the
    // scale: the source rectangle, the effective rate and the offsets.
    virtual void CalculateLayoutFilterRectItem(double scale, double sourceWidth, double sourceHeight);
    qelTypes::VRect SourceRect() const { return _source; }
    // The last calculated source rectangle in points: each edge from pixels
    // at the item's resolution, divided by the effective rate (edges stay in
    // pixels without a resolution, unscaled without a rate).
    virtual qelTypes::DRect GetFilterSourceRectPt() const;
    double EffectiveRate() const { return _effectiveRate; }
    int32_t OffsetH() const { return _offsetH; }
    int32_t OffsetV() const { return _offsetV; }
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
    double _rate = 1.0;
    int32_t _originHType = 0;
    int32_t _originVType = 0;
    CScaledLong _originH{0, 1};
    CScaledLong _originV{0, 1};
    bool _fillRepeat = true;
    qelTypes::VRect _selection{};
    qelTypes::VRect _source{};
    double _effectiveRate = 1.0;
    int32_t _offsetH = 0;
    int32_t _offsetV = 0;
    // Paints an item without data: light grey (C4C4C4).
    CLayoutFilterColorItem* _emptyArea = nullptr;
    unsigned char _showEmptyArea = 0;
};
