/*
 * Moves a vertical splitter bar and shares out the width between the panes on its two sides. Track
 * turns pointer movement into a distance from the position at the press, and the collapse methods
 * use a side's whole width as the distance; both hand it to DoHand. DoHand lets the two panes
 * correct the distance through AdjustSize before it moves or resizes anything. Track relies on the
 * press having been seen first, because the later moves are measured from what it stored.
 */
#include "SlashVPane.h"

#include "ButtonPaneSupport.h"
#include "CStLogMessages.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"

#include <algorithm>
#include <string>

using namespace buttonpane;

namespace {

// Values of the tracker's action that Track tells apart; with others it only sets the cursor and
// calls the base class.
constexpr int32 kButtonDown = 2;
constexpr int32 kMovedWhileDown = 1;
constexpr int32 kButtonUp = -2;

void log(const std::string& text, bool lineEnd)
{
    CStLogMessages::AddMessage(text.c_str(), lineEnd);
}

bool isEmpty(const Rect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

Rect boundsOf(ItemPane* pane)
{
    Rect r{0, 0, 0, 0};
    if (pane)
        pane->GetBounds(&r);
    return r;
}

// The bounds of a side that counts: present, visible and not without size.
bool counts(ItemPane* pane, Rect& r)
{
    if (!pane || !pane->Visible())
        return false;
    pane->GetBounds(&r);
    // A pane with no width but some height still counts here, unlike in isEmpty, which rejects a
    // rectangle lacking either.
    return r.right != r.left || r.bottom != r.top;
}

void unite(Rect& into, const Rect& r)
{
    into.top = std::min(into.top, r.top);
    into.left = std::min(into.left, r.left);
    into.bottom = std::max(into.bottom, r.bottom);
    into.right = std::max(into.right, r.right);
}

std::string sideText(ItemPane* pane)
{
    Rect r{0, 0, 0, 0};
    if (pane && pane->Visible())
        pane->GetBounds(&r);
    // Logged as left, top, right, bottom, although Rect stores top first; a missing or hidden pane
    // shows as four zeros.
    return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom);
}

} // namespace

SlashVPane::SlashVPane(qelADMItemSuite& suite, IADMItem item, ItemPane* left, ItemPane* right, unsigned char,
                       void* userData)
    : ItemADMPane(suite, item, userData), mLeft(left), mRight(right)
{
    if (item)
        suite.SetMask(item, -1);
}

ADMRect SlashVPane::_bounds() const
{
    ADMRect r{0, 0, 0, 0};
    Suite().GetBoundsRect(GetItemRef(), &r);
    return r;
}

ItemPane* SlashVPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // The copy gets no side panes, since the bar merely points to panes that belong elsewhere.
    // Copy then carries over the two flags and nothing else.
    auto* pane = new SlashVPane(Suite(), copy, nullptr, nullptr, 0, GetUserData());
    pane->Copy(this);
    return pane;
}

void SlashVPane::Copy(SlashVPane* source)
{
    mEnabled = source->mEnabled;
    mLive = source->mLive;
}

// The union of both sides and the bar. Empty pieces are skipped, because the zero rectangle of a
// missing pane would stretch the result to the coordinate origin. Visibility isn't asked here, in
// contrast to DoHand.
void SlashVPane::GetBounds(Rect* bounds)
{
    const ADMRect own = _bounds();
    Rect pieces[3] = {boundsOf(mLeft), boundsOf(mRight), Rect{own.top, own.left, own.bottom, own.right}};
    Rect result = pieces[0];
    for (int i = 1; i < 3; ++i) {
        if (isEmpty(result))
            result = pieces[i];
        else if (!isEmpty(pieces[i]))
            unite(result, pieces[i]);
    }
    *bounds = result;
}

void SlashVPane::DoOffset(int dx, int dy)
{
    ItemADMPane::DoOffset(dx, dy);
    if (mLeft)
        mLeft->DoOffset(dx, dy);
    if (mRight)
        mRight->DoOffset(dx, dy);
}

void SlashVPane::DoInflate(int dw, int dh)
{
    // The division rounds toward zero: for dw = 7 the left pane gains 3, the bar and the right
    // pane shift by 3, and the right pane gains 4. The bar keeps its own width.
    const int half = dw / 2;
    const ADMRect bar = _bounds();
    Suite().Move(GetItemRef(), bar.left + half, bar.top);
    Suite().Size(GetItemRef(), bar.right - bar.left, bar.bottom - bar.top + dh);
    if (mLeft)
        mLeft->DoInflate(half, dh);
    if (mRight) {
        mRight->DoOffset(half, 0);
        mRight->DoInflate(dw - half, dh);
    }
}

bool SlashVPane::DoHand(int dx, int)
{
    const ADMRect own = _bounds();
    Rect area{own.top, own.left, own.bottom, own.right};
    Rect left{0, 0, 0, 0}, right{0, 0, 0, 0};
    if (counts(mLeft, left))
        unite(area, left);
    if (counts(mRight, right))
        unite(area, right);
    const int W = area.right - area.left, H = area.bottom - area.top;
    const bool leftShown = mLeft && mLeft->Visible(), rightShown = mRight && mRight->Visible();
    // A hidden side enters the negotiation with width 0, whatever its bounds say.
    const int Lw = leftShown ? left.right - left.left : 0, Lh = leftShown ? left.bottom - left.top : 0;
    const int Rw = rightShown ? right.right - right.left : 0, Rh = rightShown ? right.bottom - right.top : 0;

    bool showLeft = true, showRight = true;
    if (mLeft && !mRight) {
        dx = W - Lw;
    } else if (!mLeft && mRight) {
        dx = Rw - W;
    } else if (mLeft && mRight) {
        // The pane on the growing side is asked first and the other gets what is left. Say the
        // widths are 200 and 300 and dx is 50: the left pane is offered 250 and snaps to 240, the
        // right pane accepts 260, and dx becomes 40. The second pass offers the corrected widths
        // again, so the first pane also hears of a change made by the second.
        for (int pass = 0; pass < 2; ++pass) {
            showLeft = showRight = true;
            if (dx > 0) {
                int w = Lw + dx, h = Lh;
                mLeft->AdjustSize(&w, &h, W, H);
                if (w == 0) {
                    showLeft = false;
                    // The left pane refused to be shown, so its whole width goes to the right one.
                    // The negative dx sends the second pass into the other branch, which offers
                    // the left pane 0 and sets the flags anew.
                    dx = -Lw;
                } else {
                    int rw = Rw - (w - Lw), rh = Rh;
                    mRight->AdjustSize(&rw, &rh, W, H);
                    showRight = rw != 0;
                    dx = Rw - rw;
                }
            } else {
                int rw = Rw - dx, rh = Rh;
                mRight->AdjustSize(&rw, &rh, W, H);
                if (rw == 0) {
                    showRight = false;
                    dx = Rw;
                } else {
                    int w = Lw + (Rw - rw), h = Lh;
                    mLeft->AdjustSize(&w, &h, W, H);
                    showLeft = w != 0;
                    dx = w - Lw;
                }
            }
        }
    }
    if (dx != 0) {
        Suite().Move(GetItemRef(), own.left + dx, own.top);
        if (mLeft) {
            mLeft->DoShow(showLeft);
            mLeft->DoInflate(dx, 0);
        }
        if (mRight) {
            mRight->DoShow(showRight);
            // Narrowing by dx and then shifting by dx keeps the right edge in place: with dx = 40,
            // a pane from 205 to 505 becomes 205 to 465 and then 245 to 505.
            mRight->DoInflate(-dx, 0);
            mRight->DoOffset(dx, 0);
        }
    }
    log("SlashVPane::DoHand", true);
    log(" mItemLeft: " + sideText(mLeft), true);
    log(" mItemRight: " + sideText(mRight), true);
    return true;
}

void SlashVPane::DoCollapseLeft()
{
    if (!mLeft)
        return;
    Rect r;
    mLeft->GetBounds(&r);
    // Proposes a width of 0 for the left pane; when both sides are present, their AdjustSize
    // answers still decide the outcome.
    DoHand(-(r.right - r.left), 0);
}

void SlashVPane::DoCollapseRight()
{
    if (!mRight)
        return;
    Rect r;
    mRight->GetBounds(&r);
    DoHand(r.right - r.left, 0);
}

void SlashVPane::Draw(IADMDrawer drawer)
{
    if (!Visible() || !mEnabled)
        return;
    const ADMRect local = LocalRect(*this);
    const short cx = short((local.right - local.left) / 2), cy = short((local.bottom - local.top) / 2);
    qelADMDrawerSuite5 d;
    for (short k = 0; k < 4; ++k) {
        d.SetRGBColor(drawer, ADMRGBColor{0, 0, 0});
        // Four black pixels left of the centre, each with a white one a row lower and a column to
        // the right. In a bar 40 high the black ones are in rows 12, 16, 20 and 24.
        const short v = short(cy - 8 + 4 * k);
        d.FillRect(drawer, ADMRect{v, short(cx - 1), short(v + 1), cx});
        d.SetRGBColor(drawer, ADMRGBColor{0xFFFF, 0xFFFF, 0xFFFF});
        const short w = short(cy - 7 + 4 * k);
        d.FillRect(drawer, ADMRect{w, cx, short(w + 1), short(cx + 1)});
    }
}

bool SlashVPane::Track(IADMTracker tracker)
{
    // One suite for the bars: it remembers each item's cursor and loads it once.
    static qelADMBasicSuite4 basic;
    basic.SetCursor(GetItemRef(), Suite().GetPluginRef(GetItemRef()), "Cursor_Move_GuideV", "png", 8, 8);
    ADMPoint point{0, 0};
    qelADMTrackerSuite().GetPoint(tracker, &point);
    const ADMRect bar = _bounds();
    // Adding the bar's position makes the point independent of the bar, which itself moves under
    // the mouse during a drag.
    const ADMPoint pt{short(point.v + bar.top), short(point.h + bar.left)};
    const int32 action = tracker ? tracker->action : 0;
    if (action == kButtonDown) {
        mLastPoint = pt;
        mPressBounds = bar;
        mOffset = mApplied = ADMPoint{0, 0};
        log("SlashVPane Track DidButtonGoDown ", false);
        log("ptTracker.h = ", false);
        log(std::to_string(pt.h), true);
    } else if (action == kMovedWhileDown && mEnabled) {
        const int dh = pt.h - mLastPoint.h, dv = pt.v - mLastPoint.v;
        log("SlashVPane Track DidMouseMoveWhileDown ", false);
        log("ptTracker.h = ", false);
        log(std::to_string(pt.h), false);
        log(" /  ", false);
        log("ptOffset.h = ", false);
        log(std::to_string(dh), true);
        if (dh != 0) {
            mOffset.v = short(mOffset.v + dv);
            mOffset.h = short(mOffset.h + dh);
            if (mOffset.h != mApplied.h) {
                if (mLive)
                    DoHand(mOffset.h + mPressBounds.left - _bounds().left, 0);
                mApplied = mOffset;
            }
        }
        mLastPoint = pt;
    } else if (action == kButtonUp) {
        log("SlashVPane Track DidButtonGoUp ", true);
    }
    return ItemADMPane::Track(tracker);
}
