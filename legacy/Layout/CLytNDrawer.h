#pragma once

// The part drawers of a colour layout sheet: each redraws one part of a
// layout (header, rules, body) for an update rectangle into an RGB offscreen
// of its own (mode 0, 72 units per inch when the caller asks so), which the
// colour layout filter then copies into the sheet. The offscreen is kept
// while the size and resolution asked for stay the same.
//
// The context of UpdateOffscreen and UpdateDraw is the part's record below.
// Geometry is in pixels of the layout at its resolution; the update
// rectangle is in the part's own coordinates and the offscreen's (0, 0) is
// its top left corner. Body cells repeat the body over the items of a
// marked container, numbered along rows or along columns, page by page.
//
// Results: 0, a plain integer thrown while drawing, or -108 for any other
// failure or an offscreen without a drawer.

#include "NDrawerTypes.h"

#include <cstdint>

class CContainerMarked;
class CLayout;
class CLayoutFillData;
class NDrawer;
class NOffscreen;

struct TLytHeaderContext {
    CLayout* layout;
    CLayoutFillData* filler;
    double scale;
};

struct TLytRulesContext {
    CLayout* layout;
    long hLineWidth;
    long vLineWidth;
    double scale;
    long columns; // columns of cells drawn
};

struct TLytBodyContext {
    CContainerMarked* container;
    CLayout* layout;
    CLayoutFillData* filler;
    long rows;    // per page, -1 unlimited
    long columns; // per page, -1 unlimited
    long page;    // from 1
    bool horizontal;
    bool activeOnly;
    bool hideBackground;
    long hLineWidth;
    long vLineWidth;
    double scale;
    bool highlightSelected;
    bool color; // false: the selection colour is drawn in grey
};

class CLytNDrawer {
public:
    CLytNDrawer();
    CLytNDrawer(const CLytNDrawer&) = delete;
    CLytNDrawer& operator=(const CLytNDrawer&) = delete;
    virtual ~CLytNDrawer();

    // background: null for none (the offscreen stays cleared).
    virtual int16_t UpdateOffscreen(const NRect<long>& rect, void* context, const NRGBColor* background,
                                    float resolution);
    virtual int16_t DrawOffscreen(long h, long v, NDrawer* drawer);
    virtual NOffscreen* GetOffscreen();
    virtual int16_t UpdateDraw(const NRect<long>& rect, NDrawer* drawer, void* context) = 0;

    virtual int16_t InitLytNDrawer();
    virtual int16_t DisposeLytNDrawer();

protected:
    // Draws every line of a cell's right and bottom edges, one unit wide.
    static void DrawCellEdges(NDrawer* drawer, long cellWidth, long cellHeight, const NRGBColor& color);

private:
    NOffscreen* _offscreen = nullptr;
    long _width = 0;
    long _height = 0;
};

class CLytHeaderNDrawer : public CLytNDrawer {
public:
    int16_t UpdateDraw(const NRect<long>& rect, NDrawer* drawer, void* context) override;
};

class CLytRulesContainerNDrawer : public CLytNDrawer {
public:
    explicit CLytRulesContainerNDrawer(const NRGBColor* line = nullptr, const NRGBColor* second = nullptr,
                                       const NRGBColor* fore = nullptr);
    int16_t UpdateDraw(const NRect<long>& rect, NDrawer* drawer, void* context) override;

private:
    NRGBColor _line{65535, 65535, 65535};
    NRGBColor _second{0, 0, 0};
    NRGBColor _fore{0, 0, 0};
};

class CLytBodyContainerNDrawer : public CLytNDrawer {
public:
    explicit CLytBodyContainerNDrawer(const NRGBColor* line = nullptr, const NRGBColor* second = nullptr,
                                      const NRGBColor* background = nullptr, const NRGBColor* selection = nullptr,
                                      const NRGBColor* fore = nullptr);
    int16_t UpdateDraw(const NRect<long>& rect, NDrawer* drawer, void* context) override;

    // The item shown by the cell at (column, row) of the layout's grid, or -1
    // for an empty cell: the arrangement of the context, without drawing.
    static long ItemOfCell(const TLytBodyContext& context, long column, long row);

private:
    NRGBColor _line{65535, 65535, 65535};
    NRGBColor _second{0, 0, 0};
    NRGBColor _background{65535, 65535, 65535};
    bool _hasBackground = false;
    NRGBColor _selection{32768, 32768, 32768};
    NRGBColor _fore{0, 0, 0};
};
