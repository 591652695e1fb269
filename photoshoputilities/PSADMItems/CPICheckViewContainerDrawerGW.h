#pragma once

// CPICheckViewContainerDrawerGW: draws the check-box column of a check-box
// view container into its offscreen picture. The column is a stack of cells
// of (check width + horizontal spacing) x (item height + vertical spacing),
// scaled and rounded to whole pixels; the cell of row r begins at r times
// the cell height in content coordinates. For each cell of an item of the
// container: the row's fill (the selected-row colour for mark 1, the
// unselected colour when that fill is on), the box picture centred (the
// picture base, or the next id when the row is checked, mark 2), and, when
// either spacing is not zero, a one-pixel line in the line colour along the
// cell's bottom.

#include "CPIDrawerGW.h"
#include "qelTypes.h"

#include <qelsdk/SPBasic.h>

#include <cstdint>

class CContainerMarked;

// What one drawing needs; content coordinates, pixels at 72 dpi.
struct TCheckColumnContext {
    SPPluginRef plugin;
    CContainerMarked* container;
    int32_t checkWidth;
    int32_t itemHeight; // the layout body's, without spacing
    int32_t spacingH, spacingV;
    double scale;
};

class CPICheckViewContainerDrawerGW : public CPIDrawerGW {
public:
    static constexpr uint64_t kSelected = 1, kChecked = 2;

    explicit CPICheckViewContainerDrawerGW(int64_t pictureBase);

    void SetColors(const RGBColor& line, const RGBColor& second, const RGBColor* unselectedFill,
                   const RGBColor& selectedFill);
    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) override;

    int64_t PictureBase() const { return _pictureBase; }
    const RGBColor& LineColor() const { return _line; }
    const RGBColor& SelectedColor() const { return _selected; }
    bool FillsUnselected() const { return _fillUnselected; }
    const RGBColor& UnselectedColor() const { return _unselected; }

private:
    void _drawBox(NDrawer* drawer, SPPluginRef plugin, int32_t id, double scale, long top, long left, long bottom,
                  long right);

    int64_t _pictureBase;
    RGBColor _line{0xFFFF, 0xFFFF, 0xFFFF};
    RGBColor _second{0, 0, 0};
    RGBColor _selected{0, 0, 0};
    bool _fillUnselected = false;
    RGBColor _unselected{0, 0, 0};
};
