/*
 * Pure arithmetic on a grid of library views; nothing is kept between calls. FittingGrid cuts a
 * grid to the room, ArrangeViews fills its places with ids, and OrganizePanel turns it into
 * rectangles. PanelAdjustSize asks ViewAdjustSize about the shown views, and that checks against
 * ViewMinWidth, so a panel width snaps to whole cards. LayoutView splits one view's area into its
 * panes.
 */
#include "ColorLibraryPanelGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace colorlibrarypanel {

int Scaled(int n, double scale)
{
    // The conversion to int cuts toward zero, so the half is added away from zero first: 9 at 1.5
    // gives 13.5 and becomes 14, and -9 becomes -14.
    const double v = n * scale;
    return int(v >= 0 ? v + 0.5 : v - 0.5);
}

int ClampCount(int count, int most)
{
    return std::clamp(count, 1, most);
}

std::vector<uint64_t> ArrangeViews(const std::vector<uint64_t>& shownRowByRow,
                                   const std::vector<uint64_t>& openLibraries, int rows, int columns)
{
    rows = ClampCount(rows, kMaxRows);
    columns = ClampCount(columns, kMaxColumns);
    std::vector<uint64_t> shown, others = openLibraries;
    for (uint64_t id : shownRowByRow) {
        if (id == 0)
            continue;
        shown.push_back(id);
        // Ids already shown leave the rest, so that they are not placed again: shown {7, 0, 5}
        // with open {5, 6, 7} gives {7, 5, 6, 0} in a 2 by 2 grid and {7} in a 1 by 1 grid.
        if (auto at = std::find(others.begin(), others.end(), id); at != others.end())
            others.erase(at);
    }
    std::vector<uint64_t> views(size_t(rows * columns), 0);
    size_t nextShown = 0, nextOther = 0;
    for (uint64_t& view : views) {
        if (nextShown < shown.size())
            view = shown[nextShown++];
        else if (nextOther < others.size())
            view = others[nextOther++];
    }
    return views;
}

int MarginH(double scaleX)
{
    return Scaled(9, scaleX);
}

int SearchHeight(double scaleY)
{
    return Scaled(31, scaleY);
}

int PanelMinWidth(int columns, int viewMin, double scaleX)
{
    return columns * viewMin + MarginH(scaleX) * (columns - 1);
}

int PanelAdjustSize(int width, int limit, int columns, double scaleX, int minWidth,
                    const std::vector<TShownView>& shown)
{
    columns = std::max(columns, 1);
    const int gaps = MarginH(scaleX) * (columns - 1);
    // No limit (0) stays none: taking the gaps off it would make a negative
    // limit that no card count meets.
    const int perColumn = (width - gaps) / columns, perLimit = limit == 0 ? 0 : std::max(1, (limit - gaps) / columns);
    int best = 0;
    for (const TShownView& view : shown)
        best = std::max(best, ViewAdjustSize(perColumn, perLimit, view.cardWidth, view.allowance, scaleX));
    if (best == 0)
        best = perColumn;
    // One width serves all columns. At 600 wide with 2 columns, scale 1, card 140 and allowance
    // 16, the column's 295 snaps to 158 and the panel to 2 * 158 + 9 = 325.
    const int adjusted = columns * best + gaps;
    return adjusted < minWidth ? 0 : adjusted;
}

void FittingGrid(int maxWidth, int maxHeight, int singleMinWidth, double scaleX, int* rows, int* columns)
{
    // A column is counted together with one gap: at scale 1 and a minimum of 150, a room 400 wide
    // holds 400 / 159 = 2 columns.
    const int across = singleMinWidth + MarginH(scaleX);
    const int columnsFit = across > 0 ? maxWidth / across : *columns;
    const int rowsFit = maxHeight / kSingleMinHeight;
    if (rowsFit < *rows || columnsFit < *columns) {
        *rows = std::max(1, std::min(*rows, rowsFit));
        *columns = std::max(1, std::min(*columns, columnsFit));
    }
}

bool OrganizePanel(const TRect& bounds, int rows, int columns, int minWidth, double scaleX, double scaleY,
                   TRect* search, std::vector<TRect>* views)
{
    if (bounds.Width() < minWidth)
        return false;
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    const int searchHeight = SearchHeight(scaleY), gap = MarginH(scaleX);
    *search = {bounds.bottom - searchHeight, bounds.left, bounds.bottom, bounds.right};
    const float columnWidth = float(bounds.Width() - (columns - 1) * gap) / float(columns);
    const float rowHeight = float(int16_t(bounds.bottom - searchHeight) - bounds.top) / float(rows);
    views->clear();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // Positions stay in float until the rectangle is made, so the cut to whole pixels does
            // not add up from column to column or row to row.
            const float y = float(i) * rowHeight + float(bounds.top);
            const float x = float(j * gap) + float(j) * columnWidth + float(bounds.left);
            views->push_back({int(y), int(x), int(rowHeight + y), int(columnWidth + x)});
        }
    }
    return true;
}

int ViewMinWidth(int cardWidth, int allowance, double scaleX)
{
    const int least = Scaled(141, scaleX) + allowance;
    if (cardWidth == 0)
        return least;
    // At scale 1 with card 60 and allowance 16 the least is 157; the width starts at 17 and grows
    // by 61 through 78 and 139 to 200, which is three cards.
    int width = allowance + 1;
    do
        width += cardWidth + 1;
    while (width < least);
    return width;
}

int ViewAdjustSize(int width, int limit, int cardWidth, int allowance, double scaleX)
{
    if (cardWidth == 0)
        return width;
    // With that same card, 300 holds 4 cards and becomes 261. A limit of 250 drops one card and
    // gives 200; a limit of 190 leaves 139, below the minimum, so the result is 0.
    int k = (width - 1 - allowance) / (cardWidth + 1);
    width = allowance + 1 + k * (cardWidth + 1);
    while (limit != 0 && width > limit && k > 0) {
        --k;
        width = allowance + 1 + k * (cardWidth + 1);
    }
    return width < ViewMinWidth(cardWidth, allowance, scaleX) ? 0 : width;
}

TViewLayout LayoutView(const TRect& area, int titleHeight, int countHeight, int scrollWidth, double scaleX,
                       double scaleY)
{
    auto X = [scaleX](int n) { return Scaled(n, scaleX); };
    auto Y = [scaleY](int n) { return Scaled(n, scaleY); };
    auto at = [](int left, int top, int width, int height) { return TRect{top, left, top + height, left + width}; };
    TViewLayout out;
    const int w = area.Width(), h = area.Height();
    out.mode = w >= X(260) ? 2 : 0;
    // The narrow band is taller because the count text gets its own line below the buttons; in
    // wide mode it stands to their left.
    const int band = out.mode == 2 ? Y(23) : Y(37);
    out.title = at(area.left, area.top + Y(2), std::min(X(300), w - X(16) - X(3)), titleHeight);
    out.open = at(out.title.right + X(1), out.title.top + Y(2), X(17), Y(11));
    out.list = at(area.left, area.top + Y(2) + titleHeight + Y(3), w - X(16) - 1, h - titleHeight - Y(3) - band);
    out.scroll = at(out.list.right + X(1) - 1, out.list.top, scrollWidth, out.list.Height());
    const int row = out.list.bottom + Y(2);
    int right = out.list.right;
    for (int i = 0; i < 5; ++i) {
        // Placed from right to left with one pixel of overlap, so the first button is the
        // rightmost: at scale 1 a list ending at 283 gives left edges 254, 226, 198, 170 and 142.
        out.buttons.push_back(at(right - X(29), row, X(29), Y(16)));
        right = out.buttons.back().left + 1;
    }
    const TRect& newColour = out.buttons.front();
    const TRect& play = out.buttons.back();
    out.lock = at(newColour.right + X(2), newColour.top, X(14), Y(14));
    if (out.mode == 2)
        out.count = at(area.left, play.top + Y(4), play.left - area.left, countHeight);
    else
        out.count = at(area.left, area.bottom - Y(14), w - X(16) - 1, countHeight);
    return out;
}

} // namespace colorlibrarypanel
