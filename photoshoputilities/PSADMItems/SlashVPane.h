#pragma once

// SlashVPane: a vertical splitter bar between a left and a right pane (any
// ItemPane, groups included; either may be missing; not owned). Dragging
// the bar moves it horizontally and gives the width one side gains to the
// other side; each side may veto or snap the proposed width through its
// AdjustSize (an answer of 0 hides that side). Moving or resizing the whole
// area moves and resizes the two panes with the bar (offset and inflate;
// extra width is shared, the odd pixel to the right). The bar can collapse
// either side. Drags and moves are written to the plug-in's current log.
//
// A disabled bar neither draws its grip nor follows drags; a bar that is
// not live follows the mouse without moving anything (both are on unless a
// copy says otherwise).

#include "ItemADMPane.h"

class SlashVPane : public ItemADMPane {
public:
    SlashVPane(qelADMItemSuite& suite, IADMItem item, ItemPane* left, ItemPane* right,
               unsigned char unused = 0, void* userData = nullptr);

    ItemPane* Clone() override;
    using ItemADMPane::Copy;
    virtual void Copy(SlashVPane* source);
    // Moves the bar dx pixels to the right as far as the side panes accept;
    // the second value is not used.
    virtual bool DoHand(int dx, int unused);
    virtual void DoCollapseLeft();
    virtual void DoCollapseRight();
    void GetBounds(Rect* bounds) override;
    void DoOffset(int dx, int dy) override;
    void DoInflate(int dw, int dh) override;

    ItemPane* LeftPane() const { return mLeft; }
    ItemPane* RightPane() const { return mRight; }
    bool Enabled() const { return mEnabled; }
    bool Live() const { return mLive; }

protected:
    void Draw(IADMDrawer drawer) override;
    bool Track(IADMTracker tracker) override;

private:
    ADMRect _bounds() const;

    bool mEnabled = true;
    bool mLive = true;
    ItemPane* mLeft;
    ItemPane* mRight;
    ADMPoint mLastPoint{0, 0};
    ADMRect mPressBounds{0, 0, 0, 0};
    ADMPoint mOffset{0, 0};  // accumulated since the press (vertical, horizontal)
    ADMPoint mApplied{0, 0}; // the part last followed
};
