/*
 * Keeps a row of tabs and the pages they name in step. SetTabData copies the owner's record, hides
 * the old pages, places the new ones under the tab row and shows the chosen one; SetTabIndex only
 * swaps which placed page is visible. Both store the index before they announce it and ask for a
 * redraw. Draw leaves the tab rectangles in _rects, and Track uses them to turn a click into a
 * call of SetTabIndex.
 */
#include "TabPane.h"

#include "GlobalsADMItem.h"
#include "qelADMDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Halves round away from zero, so 17 at a scale of 1.5 (25.5) gives 26.
long nearest(double v)
{
    return long(std::round(v));
}

// Takes x before y, while ADMPoint is built with the vertical value first, hence the swap below.
void line(IADMDrawer drawer, int part, long x0, long y0, long x1, long y1)
{
    qelADMDrawerSuite5 d;
    d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(part));
    d.DrawLine(drawer, ADMPoint{int16(y0), int16(x0)}, ADMPoint{int16(y1), int16(x1)}, 1, 0);
}

// The arrays hold 32 entries, so a count of 40 becomes 32 and -1 becomes 0 before it bounds a
// loop.
int64_t clampedCount(int64_t count)
{
    return std::clamp<int64_t>(count, 0, TTabData::kMaxTabs);
}

} // namespace

TabPane::TabPane(qelADMItemSuite& suite, IADMItem item, bool hideWhenEmpty, void* userData)
    : ItemADMPane(suite, item, userData), _hideWhenEmpty(hideWhenEmpty)
{
    InitTabData(&_data);
    if (_hideWhenEmpty && item)
        DoHide();
}

TabPane::~TabPane() = default;

void TabPane::InitTabData(TTabData* data)
{
    if (!data)
        return;
    std::memset(data, 0, sizeof *data);
}

// The user data is not handed on. Copy takes over the page pointers themselves, so both panes name
// the same pages, and the copy moves them into its own bounds.
ItemPane* TabPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new TabPane(Suite(), copy, _hideWhenEmpty, nullptr);
    pane->Copy(this);
    return pane;
}

void TabPane::Copy(TabPane* other)
{
    _hideWhenEmpty = other->_hideWhenEmpty;
    _msgOffset = other->_msgOffset;
    _msgInflate = other->_msgInflate;
    _msgSetTabData = other->_msgSetTabData;
    _msgTabValue = other->_msgTabValue;
    _msgTabPage = other->_msgTabPage;
    // Comes last because it announces at once, under the ids copied above.
    SetTabData(&other->_data, long(other->_index));
}

void TabPane::ChangeMessage(int oldID, int newID)
{
    for (int64_t* id : {&_msgOffset, &_msgInflate, &_msgSetTabData, &_msgTabValue, &_msgTabPage})
        if (*id == oldID)
            *id = newID;
}

void TabPane::_announce()
{
    // Static, so the pointer handed out stays valid after this returns.
    static int32_t none = 0;
    if (_data.count > 0) {
        // _index must lie below the count here; both callers see to that first.
        Announce(_msgTabValue, &_data.values[_index]);
        Announce(_msgTabPage, _data.pages[_index]);
    } else {
        Announce(_msgTabValue, &none);
        Announce(_msgTabPage, nullptr);
    }
}

void TabPane::SetTabData(TTabData* data, long index)
{
    if (!data || index < 0)
        return;
    // The old pages must be hidden before the copy below overwrites this pane's pointers to them.
    for (int64_t i = 0; i < clampedCount(_data.count); ++i)
        if (_data.pages[i])
            _data.pages[i]->DoHide();
    // A pane copied onto itself passes its own record, and memcpy must not be given overlapping
    // memory.
    if (data != &_data)
        std::memcpy(&_data, data, sizeof _data);
    _data.count = clampedCount(_data.count);
    // With 3 tabs an index of 7 becomes 2; without tabs it becomes 0.
    if (index >= _data.count)
        index = _data.count > 0 ? long(_data.count - 1) : 0;
    _index = index;
    if (_data.count == 0) {
        if (_hideWhenEmpty)
            DoHide();
        _announce();
        Suite().Invalidate(GetItemRef());
        return;
    }
    if (_hideWhenEmpty)
        DoShow(1);
    Rect b{};
    GetBounds(&b);
    // The content box starts this far below the item's top: 20 pixels at scale 1, 30 at scale 1.5.
    const long c = nearest(20.0 * GlobalsADMItem::ScaleY());
    for (int64_t i = 0; i < _data.count; ++i)
        if (ItemPane* page = _data.pages[i]) {
            // The chosen page is shown only after the loop, so it ends up visible even if other
            // tabs name it too.
            page->DoHide();
            page->DoMove(int(b.left + _data.offsets[i].h), int(b.top + c + _data.offsets[i].v));
        }
    if (ItemPane* page = _data.pages[_index])
        page->DoShow(1);
    _announce();
    Suite().Invalidate(GetItemRef());
}

void TabPane::SetTabIndex(long index)
{
    if (index < 0 || index >= _data.count)
        return;
    // Hiding comes before showing, so a page that both tabs share stays visible. No move is
    // needed, since SetTabData has already placed the pages.
    if (ItemPane* page = _data.pages[_index])
        page->DoHide();
    _index = index;
    if (ItemPane* page = _data.pages[_index])
        page->DoShow(1);
    _announce();
    Suite().Invalidate(GetItemRef());
}

void TabPane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    const auto* point = static_cast<const int16_t*>(data); // vertical, horizontal
    // The first match wins when ids coincide. A record heard this way selects tab 0.
    if (message == _msgOffset)
        DoOffset(point[1], point[0]);
    else if (message == _msgInflate)
        DoInflate(point[1], point[0]);
    else if (message == _msgSetTabData)
        SetTabData(static_cast<TTabData*>(data), 0);
}

std::vector<int> TabPane::DrawOrder(int count, int current)
{
    // For 5 tabs with 2 current the order is 0, 1, 4, 3, 2.
    std::vector<int> order;
    for (int i = 0; i < current; ++i)
        order.push_back(i);
    for (int i = count - 1; i > current; --i)
        order.push_back(i);
    if (current >= 0 && current < count)
        order.push_back(current);
    return order;
}

std::vector<Rect> TabPane::Layout(const std::vector<long>& widths, int right, double sx, double sy)
{
    const long h = nearest(17 * sy);
    std::vector<Rect> rects;
    long left = 0, largest = 0;
    for (long w : widths) {
        // The two margins are rounded apart; at scale 1 a title 50 wide makes a tab of 64.
        const long r = left + w + nearest(6 * sx) + nearest(8 * sx);
        rects.push_back(Rect{0, int16_t(left), int16_t(h), int16_t(r)});
        largest = std::max(largest, r);
        left = r;
    }
    // The row must end short of the right edge: with right at 180 and scale 1, at 179 - 17 - 8 =
    // 154.
    const long end = (right - 1) - h - nearest(8 * sx);
    const long e = largest - end;
    if (e > 0 && rects.size() >= 2) {
        // Tabs keep their widths and slide over one another. Widths 50, 60 and 40 end at 64, 138
        // and 192, which is 38 past 154; two gaps share that, so the step is 19 and the ends
        // become 64, 119 and 154. Rounding up makes the last tab fit.
        const long step = long(std::ceil(double(e) / double(rects.size() - 1)));
        for (size_t i = 0; i < rects.size(); ++i) {
            rects[i].left = int16_t(rects[i].left - long(i) * step);
            rects[i].right = int16_t(rects[i].right - long(i) * step);
        }
    }
    return rects;
}

void TabPane::Draw(IADMDrawer drawer)
{
    if (!Visible())
        return;
    qelADMDrawerSuite5 d;
    ADMRect l{};
    Suite().GetLocalRect(GetItemRef(), &l);
    const double sx = GlobalsADMItem::ScaleX(), sy = GlobalsADMItem::ScaleY();
    const long T = l.top, Lf = l.left, B = l.bottom, R = l.right;
    const long h = nearest(17 * sy);
    const long y0 = T + h;

    line(drawer, 11, R - 1, y0, R - 1, B - 1);
    line(drawer, 11, R, B - 1, Lf, B - 1);
    line(drawer, 11, Lf, B - 1, Lf, y0);
    line(drawer, 23, Lf, B, R - 1, B);

    const int count = int(_data.count);
    if (count > 0) {
        // The font must be set before the titles are measured, as Layout works from these widths.
        d.SetFontName(drawer, "Helvetica-Bold", float(nearest(9 * sy)));
        ADMFontInfo info{};
        d.GetFontInfo(drawer, &info);
        std::vector<long> widths;
        for (int i = 0; i < count; ++i)
            widths.push_back(d.GetTextWidth(drawer, _data.titles[i]));
        const std::vector<Rect> rects = Layout(widths, int(R), sx, sy);
        // Kept for Track, which tests clicks against what was last drawn.
        for (int i = 0; i < count; ++i)
            _rects[i] = rects[size_t(i)];
        auto title = [&](int i) {
            const Rect& r = _rects[i];
            d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(29));
            // Centres the text in height: a tab of 17 and a font height of 11 give 8 - 5 + 1 = 4.
            const int16 top = int16(r.top + (r.bottom - r.top) / 2 - long(info.height) / 2 + 1);
            d.DrawTextCentered(drawer, _data.titles[i], ADMRect{top, r.left, r.bottom, r.right});
        };
        long m = Lf;
        const int current = int(_index);
        for (int i : DrawOrder(count, current)) {
            const Rect& r = _rects[i];
            const long t = r.top, lf = r.left, b = r.bottom, rt = r.right;
            if (i != current) {
                line(drawer, 11, lf, b, lf, t);
                line(drawer, 11, lf, t + 1, rt, t + 1);
                line(drawer, 11, rt, t, rt, b);
                line(drawer, 11, rt, b, lf, b);
                d.SetRGBColor(drawer, *GlobalsADMItem::ColorPart(19));
                d.FillRect(drawer, ADMRect{int16(t), int16(lf), int16(b), int16(rt)});
                line(drawer, 24, lf + 1, t + 2, rt - 1, t + 2);
                title(i);
            } else {
                line(drawer, 11, lf, b, lf, t);
                line(drawer, 11, lf, t + 1, rt, t + 1);
                line(drawer, 11, rt, t, rt, b);
                line(drawer, 23, lf + 1, t + 2, rt - 1, t + 2);
                line(drawer, 11, m, y0, R, y0);
                line(drawer, 23, rt, y0 + 1, R - 2, y0 + 1);
                if (current != 0)
                    line(drawer, 23, Lf + 1, y0 + 1, lf, y0 + 1);
                title(i);
            }
            m = std::max(m, rt);
        }
    }
    if (_menuButton && _menuButton->GetItemRef())
        _menuButton->Suite().Update(_menuButton->GetItemRef());
}

bool TabPane::Track(IADMTracker tracker)
{
    qelADMTrackerSuite t;
    if (t.GetAction(tracker) == -2) {
        ADMPoint p{};
        t.GetPoint(tracker, &p);
        for (int i = 0; i < int(_data.count); ++i) {
            const Rect& r = _rects[i];
            // All four edges count as inside, and where tabs overlap the lowest index takes the
            // click. A click on the current tab ends the search and announces nothing.
            if (p.h >= r.left && p.h <= r.right && p.v >= r.top && p.v <= r.bottom) {
                if (i != int(_index))
                    SetTabIndex(i);
                break;
            }
        }
    }
    return ItemADMPane::Track(tracker);
}

void TabPane::Notify(IADMNotifier notifier)
{
    ItemADMPane::Notify(notifier);
}
