/*
 * Draws a selection grid over the preview, as an outline or with all its lines and optional
 * handles. Each entry point sets the colour, builds a TPlacer that turns grid points into view
 * points, and passes it to the shared line helpers, which read the grid point by point. The
 * drawer's current colour is shared state: the helpers draw in whatever was set last, so
 * DrawHandle puts the grid's colour back after changing it. A null grid draws nothing.
 */
#include "UPIDrawGridComponent.h"

#include "CFGridSelection.h"
#include "CPIPreviewADM.h"
#include "UScale.h"

#include <cmath>

namespace {

using qelTypes::FPoint;

using TPoint16 = CPIPreviewADM::TPoint16;
using TRect16 = CPIPreviewADM::TRect16;

// Half away from zero, as a 32-bit integer, then as a float.
float Round(double x)
{
    // Halves move outwards on both sides of zero: 2.5 gives 3 and -2.5 gives -3.
    return float(static_cast<int32_t>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5)));
}

// Where a grid point lands: turned about the grid's corner when the grid
// is a texture grid, then scaled and moved by the scroll origin.
struct TPlacer {
    qelTypes::VRect area{};
    double scale = 1;
    // Stays true for a texture grid even at angle 0, so its points are still rounded to whole
    // units from the corner before scaling.
    bool turned = false;
    double sn = 0, cs = 1;
    double T = 0, L = 0;

    TPlacer(const qelTypes::VRect& a, double s) : area(a), scale(s) {}
    TPlacer(CFGridSelection* grid, double angle, const qelTypes::VRect& a, double s) : area(a), scale(s), turned(true)
    {
        // At angle 0 the defaults, sine 0 and cosine 1, already give the exact result.
        if (angle != 0) {
            const double r = angle * 3.141592654 / 180;
            sn = std::sin(r);
            cs = std::cos(r);
        }
        // The pivot is the top left of the grid's own box, read once here; a placer is therefore
        // good only while the grid keeps its shape. The grid must not be null.
        qelTypes::VRect box{};
        grid->RectGrid(&box);
        T = box.top;
        L = box.left;
    }
    TPoint16 Place(FPoint p) const
    {
        if (turned) {
            // With the angle at 90, a point 10 to the right of the corner (dh 10, dv 0) lands at v
            // + 10 and h + 0. Both offsets are taken before p is overwritten, as each result needs
            // the two of them.
            const double dh = p.h - L, dv = p.v - T;
            p = FPoint{float(Round(sn * dh + cs * dv) + T), float(Round(cs * dh - sn * dv) + L)};
        }
        // Rounding comes before the scroll origin is subtracted, so scrolling moves points by
        // whole pixels and never changes their spacing. For p.h 7 at scale 1.5 and left 20, 10.5
        // rounds to 11 and gives -9; subtracting first would round -9.5 to -10.
        return TPoint16{static_cast<int16_t>(static_cast<int32_t>(Round(p.v * scale)) - area.top),
                        static_cast<int16_t>(static_cast<int32_t>(Round(p.h * scale)) - area.left)};
    }
};

FPoint GridPoint(CFGridSelection* grid, int row, int column)
{
    FPoint p{0, 0};
    grid->GetPoint(row, column, &p);
    return p;
}

void Segment(NDrawer* drawer, TPoint16 from, TPoint16 to)
{
    CPIPreviewADM::DoDrawLine(drawer, from, to, 1.0f, 0);
}

// A chain of lines through the points (row, column) + k x (dRow, dColumn)
// for k = 0 .. count - 1.
void Polyline(NDrawer* drawer, CFGridSelection* grid, const TPlacer& at, int row, int column, int dRow, int dColumn,
              int count)
{
    // Each step joins a point to the one before it, so 4 points give 3 lines, and a count of 1 or
    // 0 draws nothing.
    for (int k = 1; k < count; ++k)
        Segment(drawer, at.Place(GridPoint(grid, row + (k - 1) * dRow, column + (k - 1) * dColumn)),
             at.Place(GridPoint(grid, row + k * dRow, column + k * dColumn)));
}

void Outline(NDrawer* drawer, CFGridSelection* grid, const TPlacer& at)
{
    int rows = 0, columns = 0;
    grid->GetNumOfPoints(&rows, &columns);
    // An empty grid has no last row or column, and rows - 1 would ask for point -1.
    if (rows < 1 || columns < 1)
        return;
    Polyline(drawer, grid, at, 0, 0, 0, 1, columns);
    Polyline(drawer, grid, at, rows - 1, 0, 0, 1, columns);
    Polyline(drawer, grid, at, 0, 0, 1, 0, rows);
    Polyline(drawer, grid, at, 0, columns - 1, 1, 0, rows);
}

// Needs no test for an empty grid, since the loops then do not run.
void AllLines(NDrawer* drawer, CFGridSelection* grid, const TPlacer& at)
{
    int rows = 0, columns = 0;
    grid->GetNumOfPoints(&rows, &columns);
    for (int r = 0; r < rows; ++r)
        Polyline(drawer, grid, at, r, 0, 0, 1, columns);
    for (int c = 0; c < columns; ++c)
        Polyline(drawer, grid, at, 0, c, 1, 0, rows);
}

CPIPreviewADM::TRGB16 Colour(const ADMRGBColor& c)
{
    return CPIPreviewADM::TRGB16{c.red, c.green, c.blue};
}

void DrawHandle(NDrawer* drawer, CFGridSelection* grid, const TPlacer& at, int row, int column,
            const ADMRGBColor& colour)
{
    const TPoint16 p = at.Place(GridPoint(grid, row, column));
    // A box of 5 x 5 with the point in its middle: a point at 10 gives 8 to 13.
    const TRect16 box{int16_t(p.v - 2), int16_t(p.h - 2), int16_t(p.v + 3), int16_t(p.h + 3)};
    // A selected point is a solid box in the current colour, so the caller must have set the
    // grid's colour beforehand.
    if (grid->IsSelectedPoint(row, column)) {
        CPIPreviewADM::DoFillRect(drawer, box);
        return;
    }
    CPIPreviewADM::DoDrawRect(drawer, box, 1.0f, 0);
    CPIPreviewADM::DoSetADMColor(drawer, 1);
    CPIPreviewADM::DoFillRect(
        drawer, TRect16{int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1), int16_t(box.right - 1)});
    // The inside was filled in another colour; without this the next handle would be drawn in it.
    CPIPreviewADM::DoSetRGBColor(drawer, Colour(colour));
}

} // namespace

int16_t UPIDrawGridComponent::FrameGrid(CFGridSelection* grid, const ADMRGBColor& colour, qelTypes::VRect area, double scale,
                                        int32_t, NDrawer* drawer, void*, void*)
{
    if (!grid)
        return 0;
    CPIPreviewADM::DoSetRGBColor(drawer, Colour(colour));
    Outline(drawer, grid, TPlacer(area, scale));
    return 0;
}

int16_t UPIDrawGridComponent::DrawGrid(CFGridSelection* grid, const ADMRGBColor& colour, uint8_t handles,
                                       qelTypes::VRect area, double scale, int32_t, NDrawer* drawer, void*, void*)
{
    if (!grid)
        return 0;
    CPIPreviewADM::DoSetRGBColor(drawer, Colour(colour));
    const TPlacer at(area, scale);
    // Lines go first so that the handles cover them where they cross.
    AllLines(drawer, grid, at);
    if (!handles)
        return 0;
    int rows = 0, columns = 0;
    grid->GetNumOfPoints(&rows, &columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            DrawHandle(drawer, grid, at, r, c, colour);
    return 0;
}

int16_t UPIDrawGridComponent::FrameTextureGrid(CFGridSelection* grid, double angle, const ADMRGBColor& colour,
                                               qelTypes::VRect area, double scale, int32_t, NDrawer* drawer, void*, void*)
{
    if (!grid)
        return 0;
    CPIPreviewADM::DoSetRGBColor(drawer, Colour(colour));
    Outline(drawer, grid, TPlacer(grid, angle, area, scale));
    return 0;
}

int16_t UPIDrawGridComponent::DrawTextureGrid(CFGridSelection* grid, double angle, const ADMRGBColor& colour,
                                              uint8_t handles, qelTypes::VRect area, double scale, int32_t, NDrawer* drawer,
                                              void*, void*)
{
    if (!grid)
        return 0;
    CPIPreviewADM::DoSetRGBColor(drawer, Colour(colour));
    const TPlacer at(grid, angle, area, scale);

    // The origin cross, 10 view pixels each way, in the grid's own frame.
    int32_t m = 10;
    // Converts the arm to grid units because Place scales it again: at scale 0.5, 10 becomes 20
    // and is drawn 10 long.
    UScale::UnscaleLong(m, scale);
    const FPoint o = GridPoint(grid, 0, 0);
    // The ends pass through the placer like the grid points, so the cross turns with the grid.
    Segment(drawer, at.Place(FPoint{o.v, o.h - float(m)}), at.Place(FPoint{o.v, o.h + float(m)}));
    Segment(drawer, at.Place(FPoint{o.v - float(m), o.h}), at.Place(FPoint{o.v + float(m), o.h}));

    AllLines(drawer, grid, at);
    if (!handles)
        return 0;
    int rows = 0, columns = 0;
    grid->GetNumOfPoints(&rows, &columns);
    // Unlike DrawGrid, only border points get handles: first the left and right columns, then the
    // top and bottom rows. The corners belong to both and are drawn twice. The tests for more than
    // one column or row keep a single one from being taken as both edges.
    for (int r = 0; r < rows; ++r) {
        DrawHandle(drawer, grid, at, r, 0, colour);
        if (columns > 1)
            DrawHandle(drawer, grid, at, r, columns - 1, colour);
    }
    if (rows > 1)
        for (int r : {0, rows - 1})
            for (int c = 0; c < columns; ++c)
                DrawHandle(drawer, grid, at, r, c, colour);
    return 0;
}
