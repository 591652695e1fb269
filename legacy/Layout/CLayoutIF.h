#pragma once

// CLayoutIF: the image filter that writes a colour layout's body into a
// block of pixels, once per item of a marked coloration. The body is laid
// as a grid of equal cells from the layouts' global filter origin; each cell
// shows the body filled from one item, page by page, and its colour and
// gradient elements write their pixels straight into the block in the
// block's own colour space. There is no source block; the destination's
// bounds are in sheet pixels. Items marked hidden (8) keep their cell
// empty; with `markedOnly` items marked disabled (4) take no place.
//
// Not parallel: drawing moves the class-wide filter origin of the layout
// elements, which every element reads.

#include "CImageFilter.h"
#include "NString.h"

class CContainerMarked;
class CLayout;
class CLayoutFillData;

struct TLayoutFilterData {
    // A marked coloration or the records of a colour library.
    CContainerMarked* container = nullptr;
    CLayout* layout = nullptr;
    CLayoutFillData* filler = nullptr;
    int32_t rows = -1;    // cells per page down, -1 no limit
    int32_t columns = -1; // cells per page across, -1 no limit
    int32_t page = 1;     // from 1
    uint8_t rowMajor = 0;
    uint8_t markedOnly = 0;
    uint8_t skipBackground = 0;
    int32_t hGap = 0; // pixels added to the body's width for a cell
    int32_t vGap = 0;
    double scale = 1.0;
    int16_t mode = 3; // host mode of the block: 1 grey, 3 RGB, 4 CMYK, 9 Lab
    NString text;     // handed to every element (the profile name)
    uint8_t elementOption1 = 0;
    int32_t elementOption2 = 0;
    int8_t elementOption3 = 0;
};

class CLayoutIF : public CImageFilter {
public:
    CLayoutIF() = default;

    // Copies the TLayoutFilterData at data.
    void SetFilterData(char* data) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    bool IsParallelFilter() override;

    const TLayoutFilterData& Data() const { return _data; }

    // The item a cell shows (column and row from the origin), or -1: the
    // arrangement of the record, without drawing.
    int32_t ItemOfCell(int32_t column, int32_t row) const;

private:
    TLayoutFilterData _data;
};
