#pragma once

// What the filter editors' pane tests share: the fixture dialog shown with
// a separation of one item (`own`) whose filters the panes bind to, user
// items made in it, mouse events on them, and the separation's undo
// steps counted (and dropped) after an action.

#include "CSeparation.h"
#include "CSeparationItem.h"
#include "ItemADMPane.h"

#include "GuiItemSupport.h"
#include "qelADMTesting.h"

namespace septest {

class SeparationDialog : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
        set.InitSeparation();
        own = set.NewItem(nullptr);
    }
    wxControl* userItem(const ADMRect& bounds)
    {
        return dialogs.CreateItem(dialog, ++_next, "ADM User Type", &bounds, nullptr, nullptr, 0);
    }
    // A tracker event at the item's local point (h, v).
    void track(wxControl* at, int32 action, int h, int v, ADMModifiers modifiers = 0)
    {
        qeladm::TrackerEvent e;
        e.action = action;
        e.point = ADMPoint{short(v), short(h)};
        e.modifiers = modifiers;
        qeladm::SendTrackerEvent(items, at, e);
    }
    // How many undo steps the separation holds; they are dropped.
    int undoSteps()
    {
        int n = 0;
        while (set.CanUndo()) {
            set.RemoveState();
            ++n;
        }
        return n;
    }
    void base(uint8_t r, uint8_t g, uint8_t b)
    {
        const uint8_t colour[4] = {r, g, b, 0};
        own->SetColorBase(colour, 0);
    }

    long _next = 40;
    CSeparation set{ItemPane::MemoryController()};
    CSeparationItem* own = nullptr;
};

} // namespace septest
