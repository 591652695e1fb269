#pragma once

// The measures of the colour library panel and of its library views, in
// whole pixels of the dialog, apart from the panes that apply them:
// - which library each view of a grid shows after the grid changes (the
//   libraries shown before keep their order, new places get libraries that
//   no view showed, in list order); row and column counts are held to 1..8;
// - the panel's gaps, minimum and adjusted widths, the grid that fits its
//   room, and the rectangles of the search strip and of the views;
// - one view's minimum and adjusted widths for a layout's card width, and
//   the rectangles of its header, list, buttons and count text.
// Scaled values are n × scale rounded half away from zero.

#include <cstdint>
#include <vector>

namespace colorlibrarypanel {

constexpr int kMaxRows = 8, kMaxColumns = 8;
constexpr int kSingleMinHeight = 150;

struct TRect {
    int top = 0, left = 0, bottom = 0, right = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const TRect&) const = default;
};

int Scaled(int n, double scale);
// A grid count held to 1..8.
int ClampCount(int count, int most);

// The libraries (any ids, 0 none) that the views of a new grid show, row by
// row: first those the old grid showed, in its row-by-row order, then the
// open libraries no view showed, in list order, then none.
std::vector<uint64_t> ArrangeViews(const std::vector<uint64_t>& shownRowByRow,
                                   const std::vector<uint64_t>& openLibraries, int rows, int columns);

// The panel.
int MarginH(double scaleX);
int SearchHeight(double scaleY);
// The minimum width of a grid whose widest view needs `viewMin`.
int PanelMinWidth(int columns, int viewMin, double scaleX);
// A view of the grid that shows a library: its card width and allowance.
struct TShownView {
    int cardWidth = 0, allowance = 0;
};
// The panel's adjustment of a width: each shown view adjusts the
// per-column width within the per-column limit and the largest result
// counts (the per-column width when none gives one); 0 when the result is
// below the minimum.
int PanelAdjustSize(int width, int limit, int columns, double scaleX, int minWidth,
                    const std::vector<TShownView>& shown);
// The grid that fits the room, never larger than the one in use.
void FittingGrid(int maxWidth, int maxHeight, int singleMinWidth, double scaleX, int* rows, int* columns);
// The search strip and the views' rectangles (row by row); nothing laid out
// (false) when the bounds are narrower than the minimum.
bool OrganizePanel(const TRect& bounds, int rows, int columns, int minWidth, double scaleX, double scaleY,
                   TRect* search, std::vector<TRect>* views);

// One view: the scroll allowance A, card width w (0: no layout).
int ViewMinWidth(int cardWidth, int allowance, double scaleX);
int ViewAdjustSize(int width, int limit, int cardWidth, int allowance, double scaleX);

struct TViewLayout {
    int mode = 0; // 0 narrow, 2 wide
    TRect title, open, list, scroll, lock, count;
    std::vector<TRect> buttons; // new-colour, sort, space, layout, play
};
// The panes of a view in its area; the title popup's and count text's
// heights and the scroll bar's width are the panes' own.
TViewLayout LayoutView(const TRect& area, int titleHeight, int countHeight, int scrollWidth, double scaleX,
                       double scaleY);

} // namespace colorlibrarypanel
