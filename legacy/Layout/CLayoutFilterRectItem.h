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
// centred in the whole item. The item renders the design through its filter
// into the card layer's pixel blocks (converting where the block's mode or
// profile differs from the filter's) and draws it into the preview through
// the container's views, one view a key its callers choose (-1 as a key:
// all). Results are 16-bit codes: -50 nothing to render, -360 the data
// object or the filter missing, -108 no view, a failed conversion or an
// unsupported mode. Class code 'LFrI'.

#include "CLayoutItem.h"
#include "CScaledLong.h"

#include <vector>

class CDummyBuffer;
class CListener;
class CLayoutFilterColorItem;
class CPILayerDrawer;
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
    // The design through the view under key -2, then the frame inside the
    // border height; a failed rendering still draws the frame.
    void DrawSelf(void* drawer, double scale) override;
    // Without data (index -1): the light grey of the empty area one pixel
    // inside the item when it is shown, else nothing. With data: the shown
    // part through the view under the key (flags), clipped to the image.
    int16_t FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode, int flags, double scale,
                       const char* profileName, uint8_t preserve, int intent, char blackPoint) override;
    int SetOptionValue(const char* name, const char* value, long length, const char* basePath) override;

    void Reset() override;
    void SetResolution(double resolution) override;
    void SetDataIndex(int32_t index) override;

    virtual CLayoutFilterRectItem& operator=(const CLayoutFilterRectItem& other);
    // Child views: per key, views of the filter container.
    virtual int CreateChildView(CListener* listener, int key);
    virtual void DisposeChildView(int key);
    virtual bool ExistChildView(int key) const;
    virtual void FreeChildView(int key);
    virtual void InvalidateChildView(int key, unsigned char dirty);
    virtual int GetFilterChildViewID(int key) const;
    virtual void Dirty(unsigned char dirty) { DirtySelf(dirty); }
    // Marks the filter dirty in every child view.
    virtual void DirtySelf(unsigned char dirty);
    virtual void DrawListener(CListener* listener) { _listener = listener; }
    // The source's size in pixels (0: unknown) for the calculations of
    // drawing and rendering.
    virtual void SetSourceSize(double width, double height)
    {
        _sourceWidth = width;
        _sourceHeight = height;
    }
    // 0, -50 or -360: hands the data object to the filter and takes its mode
    // and profile name.
    virtual int16_t PrepareLayoutFilterRectItem();
    virtual int16_t FilterLayoutFilterRectItem(qelTypes::VRect destination, const qelTypes::VRect* source,
                                               int depth, int view, double scale);
    // Sizes the conversion buffer for the rectangle; kept while size and
    // depth stay.
    virtual int16_t UpdateConversionBuffer(const qelTypes::VRect* rect, int depth);
    const qelTypes::TImageRect& ConversionImage() const { return _conversionImage; }
    uint32_t ConversionBufferBytes() const;
    int16_t GetImageMode() const { return _imageMode; }
    const char* GetProfileName() const { return _profileName; }
    CPILayerDrawer* GetLayerDrawer() const { return _drawer; }
    // Whether the parts of the rectangle the design leaves empty are shown;
    // the card hands its own choice on before every drawing.
    virtual void ShowEmptyArea(unsigned char show) { _showEmptyArea = show; }
    unsigned char ShowsEmptyArea() const { return _showEmptyArea; }
    virtual double GetFilterRate() const { return _rate; }
    virtual void SetFilterRate(double rate) { _rate = rate; DirtySelf(1); }
    virtual int32_t GetFilterRateType() const { return _rateType; }
    virtual void SetFilterRateType(int32_t type) { _rateType = type; DirtySelf(1); }
    // The fixed origin at scale 1.
    virtual long GetFilterOriginH() const { return long(_originH.GetValue(1)); }
    virtual void SetFilterOriginH(long h) { _originH.SetValue(h, 1); DirtySelf(1); }
    virtual long GetFilterOriginV() const { return long(_originV.GetValue(1)); }
    virtual void SetFilterOriginV(long v) { _originV.SetValue(v, 1); DirtySelf(1); }
    // The origin used at the scale: the selection's (rate type 1 or origin
    // type 1; 0 without a valid selection) or the fixed one.
    virtual long GetFilterOriginH(double scale) const;
    virtual long GetFilterOriginV(double scale) const;
    virtual int32_t GetFilterOriginHType() const { return _originHType; }
    virtual void SetFilterOriginHType(int32_t type) { _originHType = type; DirtySelf(1); }
    virtual int32_t GetFilterOriginVType() const { return _originVType; }
    virtual void SetFilterOriginVType(int32_t type) { _originVType = type; DirtySelf(1); }
    virtual qelTypes::VRect GetSelectionRect() const { return _selection; }
    virtual void SetSelectionRect(qelTypes::VRect selection) { _selection = selection; DirtySelf(1); }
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
    virtual void SetFilterFillRepeat(bool flag) { _fillRepeat = flag; DirtySelf(1); }
    virtual void* GetDataCTNR() const { return _colorations; }
    virtual void SetDataCTNR(void* colorations) { _colorations = colorations; DirtySelf(1); }
    // What the data container is: a std::vector<NBaseObject*> (the cards'
    // records, the default) or an NColorations collection, whose coloration
    // at the data index the filter gets (the colorations' own cards).
    enum TDataKind { kObjectList = 0, kColorationCollection = 1 };
    virtual void SetDataKind(TDataKind kind) { _dataKind = kind; DirtySelf(1); }
    virtual TDataKind GetDataKind() const { return _dataKind; }
    virtual CPILayerFilterCTNR* GetFilterCTNR() const { return _filters; }
    // Drops every child view and the layer drawer, then makes a drawer for
    // the new container.
    virtual void SetFilterCTNR(CPILayerFilterCTNR* filters);
    virtual int32_t GetFilterIndex() const { return _filterIndex; }
    virtual void SetFilterIndex(int32_t index) { _filterIndex = index; DirtySelf(1); }
    virtual void CopyLayoutFilterRectItem(const CLayoutFilterRectItem& other);

private:
    struct ChildView {
        int key;
        int view;
    };
    void _createLayerDrawer();

    void* _colorations = nullptr;
    TDataKind _dataKind = kObjectList;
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
    int16_t _imageMode = 3;
    char _profileName[256] = {};
    CListener* _listener = nullptr;
    std::vector<ChildView> _views;
    CPILayerDrawer* _drawer = nullptr;
    double _sourceWidth = 0;
    double _sourceHeight = 0;
    qelTypes::VRect _conversionRect{};
    qelTypes::TImageRect _conversionImage{};
    CDummyBuffer* _conversion = nullptr;
};
