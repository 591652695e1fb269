// The filter editors' mode and separation popups over popup items of a
// fixture dialog, bound to filters of a separation: the entry shown by
// kind, the mode choice that is always one undo step, the separation
// choice that is one only on a change, the separations a filter may not
// refer to, and the choices announced without a filter.
#include "SepFilterPopupPanes.h"

#include "CSepFilterHSL.h"
#include "CSepFilterSeparation.h"
#include "CSeparation.h"
#include "CSeparationItem.h"

#include "CListener.h"
#include "GuiItemSupport.h"
#include "UPopupMenu.h"
#include "qelADMList.h"
#include "qelADMTesting.h"

#include <vector>

namespace {

class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        values.push_back(data ? *static_cast<int32_t*>(data) : 0);
    }
    std::vector<int32_t> messages, values;
};

class FilterPopups : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
        set.InitSeparation();
        a = set.NewItem(nullptr);
        b = set.NewItem(nullptr);
        c = set.NewItem(nullptr);
        a->SetName("A");
        b->SetName("B");
        c->SetName("C");
        hsl = static_cast<CSepFilterHSL*>(b->NewFilter(QelFourCC("sHSL")));
        sep = static_cast<CSepFilterSeparation*>(b->NewFilter(QelFourCC("sSep")));
        ASSERT_TRUE(hsl && sep);
        while (set.CanUndo())
            set.RemoveState();
    }
    wxControl* popup()
    {
        const ADMRect r{10, 10, 30, 150};
        return dialogs.CreateItem(dialog, ++_next, "ADM Popup Menu Type", &r, nullptr, nullptr, 0);
    }
    int undoSteps()
    {
        int n = 0;
        while (set.CanUndo()) {
            set.RemoveState();
            ++n;
        }
        return n;
    }
    int shown(wxControl* at)
    {
        qelADMEntry* entry = items.GetList(at)->GetActiveEntry();
        return entry ? int(entry->GetIndex()) : -1;
    }
    bool enabled(wxControl* at, int index) { return items.GetList(at)->IndexEntry(index)->IsEnabled(); }

    long _next = 40;
    CSeparation set{ItemPane::MemoryController()};
    CSeparationItem *a = nullptr, *b = nullptr, *c = nullptr;
    CSepFilterHSL* hsl = nullptr;
    CSepFilterSeparation* sep = nullptr;
    Heard heard;
};

TEST_F(FilterPopups, TheModeIsShownByAnyFilterAndEveryChoiceIsOneUndoStep)
{
    wxControl* at = popup();
    SepFilterModePopupPane mode(items, at);
    mode.AddListener(&heard);
    EXPECT_EQ(CountPopup(items, at), 5);
    EXPECT_FALSE(items.IsEnabled(at));

    hsl->SetMode(2);
    mode.ListenToMessage(16163, hsl);
    EXPECT_TRUE(items.IsEnabled(at));
    EXPECT_EQ(shown(at), 2);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{18030}));
    EXPECT_EQ(heard.values, (std::vector<int32_t>{2}));

    mode.NotifyMenuMessage(2);
    mode.NotifyMenuMessage(3);
    EXPECT_EQ(hsl->GetMode(), 3);
    EXPECT_EQ(undoSteps(), 2) << "the same mode chosen again is a step too";

    mode.ListenToMessage(16163, nullptr);
    EXPECT_FALSE(items.IsEnabled(at));
    heard.messages.clear();
    mode.NotifyMenuMessage(1);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16201})) << "announced without a filter";
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(FilterPopups, TheSeparationPopupOffersOnlyTheSeparationsBeforeItsOwn)
{
    wxControl* at = popup();
    SepFilterSeparationPopupPane popupPane(items, at, &set);
    popupPane.AddListener(&heard);
    EXPECT_FALSE(items.IsEnabled(at));
    popupPane.ListenToMessage(16163, hsl);
    EXPECT_FALSE(items.IsEnabled(at)) << "another kind";

    sep->SetSeparationNo(-1);
    popupPane.ListenToMessage(16163, sep);
    EXPECT_TRUE(items.IsEnabled(at));
    ASSERT_EQ(CountPopup(items, at), 5);
    EXPECT_EQ(shown(at), 0);
    EXPECT_TRUE(enabled(at, 0));
    EXPECT_TRUE(enabled(at, 2)) << "A";
    EXPECT_FALSE(enabled(at, 3)) << "B, the filter's own";
    EXPECT_FALSE(enabled(at, 4)) << "C, after it";
    EXPECT_EQ(heard.values.back(), -1);

    popupPane.NotifyMenuMessage(2);
    EXPECT_EQ(sep->GetSeparationNo(), 0);
    popupPane.NotifyMenuMessage(2);
    EXPECT_EQ(undoSteps(), 1) << "the separation it already has adds none";

    heard.messages.clear();
    const int32_t none = 0;
    popupPane.ListenToMessage(18200, const_cast<int32_t*>(&none));
    EXPECT_EQ(sep->GetSeparationNo(), -1);
    EXPECT_EQ(shown(at), 0);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16551}));
    EXPECT_EQ(undoSteps(), 1);

    popupPane.ListenToMessage(16163, sep);
    EXPECT_EQ(heard.values.back(), -1);
    sep->SetSeparationNo(0);
    popupPane.ListenToMessage(16163, sep);
    EXPECT_EQ(shown(at), 2);
    EXPECT_EQ(heard.values.back(), 0);
}

} // namespace
