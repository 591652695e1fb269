#pragma once

// ItemADMPane: the pane over one dialog-manager item, through the SDK's
// item wrapper: the item's drawing, tracking and notifications reach the
// pane's virtual operations, its geometry and visibility are the item's,
// and it holds one reference to the skin (GlobalsADMItem) and a picture
// cache for panes that draw through a bitmap. Deleting the pane destroys
// its item.
//
// Clone makes a copy of the item in the same dialog, with the next free id
// (one above the dialog's highest), and a pane of the same kind over it
// (each subclass overrides Clone and Copy in that pattern). The screen
// resolution is kept in dots per inch as a whole multiple of 72, away from
// zero.

#include "BaseADMItem.h"
#include "GlobalsADMItem.h"
#include "ItemADMOffscreen.h"
#include "ItemPane.h"

#include <string>

class ItemADMPane : public BaseADMItem, public ItemPane, public GlobalsADMItem {
public:
    ItemADMPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~ItemADMPane() override;

    virtual std::string GetTypeADM();
    ItemPane* Clone() override;
    virtual void Copy(ItemADMPane* source);
    void GetBounds(Rect* bounds) override;
    void DoOffset(int dx, int dy) override;
    void DoInflate(int dw, int dh) override;
    void DoMove(int x, int y) override;
    void DoSize(int width, int height) override;
    virtual void DoScale(double sx, double sy);
    void DoShow(unsigned char show) override;
    void DoHide() override;
    bool Visible() override;
    virtual void BeTarget();
    virtual void BeNotTarget();

    // A copy of the item in its dialog with the next free id; null when the
    // item has no dialog or the copy cannot be made.
    IADMItem CloneADM();
    // The highest item id of the dialog, at least 1.
    static long GetMaxID(wxDialog* dialog);

    static void SetScreenResolution(float dotsPerInch);
    // The stored resolution, or the main display's measured one.
    static float GetScreenResolution();
    // The value brought to a whole multiple of 72, away from zero.
    static float RoundResolution(float dotsPerInch);

    // The dialog suite that copies of items are made through.
    static void SetDialogSuite(qelADMDialogSuite5* suite)
    {
        sDialogSuite = suite;
        BaseADMItem::SetDialogSuite(suite);
    }

protected:
    ItemADMOffscreen& Offscreen() { return _offscreen; }
    // The item suite of the panes made last, for procedures (timers) that
    // find their pane from the item's custom data.
    static qelADMItemSuite* PaneItemSuite() { return sItemSuite; }
    static inline qelADMDialogSuite5* sDialogSuite = nullptr;

private:
    ItemADMOffscreen _offscreen;
    static inline float mScreenResolution = 0;
    static inline qelADMItemSuite* sItemSuite = nullptr;
};
