// The view item pane over a user item of a loaded dialog (local 102 x 102,
// a view of 100 x 100) and a test layout larger than the view: reserved
// fields painted in the disabled colour unless editing is on, scrolling to
// an element and the step to the next field after it, double clicks by
// field set, the caption of a field widening its hit area, and the
// long-press timer.
#include "CLayoutFieldItem.h"
#include "CLytBodyItemNDrawer.h"
#include "GuiItemSupport.h"
#include "NOffscreen.h"
#include "PaneRecorder.h"
#include "ViewContainerTestSupport.h"
#include "ViewItemPane.h"
#include "qelADMTesting.h"

#include <wx/timer.h>

#include <memory>

namespace {

// Elements: 0 "__DOC_Title" (document, reserved), 1 "__USR_DOC_Note"
// (user), 2 "Plain" (no set), 3 "__Standard" (reserved), 4 "Ink" with a
// caption, 5 "__USR_SYS_Far" low down.
constexpr const char* kItemBody =
    "<BODY WIDTH=\"299\" HEIGHT=\"199\" "
    "<FIELD NAME=\"__DOC_Title\" TOP=\"0\" LEFT=\"0\" WIDTH=\"40\" HEIGHT=\"9\">"
    "<FIELD NAME=\"__USR_DOC_Note\" TOP=\"10\" LEFT=\"0\" WIDTH=\"40\" HEIGHT=\"9\">"
    "<FIELD NAME=\"Plain\" TOP=\"20\" LEFT=\"0\" WIDTH=\"40\" HEIGHT=\"9\">"
    "<FIELD NAME=\"__Standard\" TOP=\"30\" LEFT=\"0\" WIDTH=\"40\" HEIGHT=\"9\">"
    "<FIELD NAME=\"__USR_CLR_Ink\" CAPTION=\"Ink\" TOP=\"50\" LEFT=\"10\" WIDTH=\"80\" HEIGHT=\"12\">"
    "<FIELD NAME=\"__USR_SYS_Far\" TOP=\"180\" LEFT=\"0\" WIDTH=\"40\" HEIGHT=\"9\">>";

class ItemPaneTest : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        ItemADMPane::SetScreenResolution(72);
        show();
    }
    std::unique_ptr<ViewItemPane> pane(CLayout* layout)
    {
        const ADMRect r{10, 10, 112, 112};
        wxControl* item = dialogs.CreateItem(dialog, ++_next, "ADM User Type", &r, nullptr, nullptr, 0);
        EXPECT_NE(item, nullptr);
        auto p = std::make_unique<ViewItemPane>(items, item, nullptr, layout, &filler);
        p->AddListener(&heard);
        return p;
    }
    bool track(ViewItemPane& p, int32 action, short h, short v, unsigned short modifiers = 0)
    {
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{v, h};
        event.modifiers = modifiers;
        return qeladm::SendTrackerEvent(items, p.GetItemRef(), event);
    }
    static RGBColor foreOf(CLayout& layout, int index)
    {
        RGBColor c{};
        static_cast<CLayoutFieldItem*>(layout.GetBody()->GetItem(index))->GetForeColor(c);
        return c;
    }

    viewtest::Filler filler;
    viewtest::Heard heard;

private:
    long _next = 40;
};

TEST_F(ItemPaneTest, ReservedFieldsAreGreyedUnlessEditingIsOnAndEveryFieldWhenItIsOff)
{
    struct Case {
        bool editing;
        std::vector<bool> grey; // elements 0 to 3
    };
    const Case cases[] = {{true, {true, false, false, true}}, {false, {true, true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editing);
        viewtest::Layout layout{kItemBody};
        auto p = pane(nullptr);
        RGBColor grey{30000, 30000, 30000};
        p->SetDisableColorItems(&grey);
        p->SetEditEnable(c.editing);
        p->SetShowAutoItems(true);
        p->SetCTRL(&layout.layout, &filler);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(foreOf(layout.layout, i).red == 30000, c.grey[size_t(i)]);
        }
        // Drawing the body keeps the grey of the fields it marks.
        panetest::Drawn drawn(items, p->GetItemRef(), 102, 102);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(foreOf(layout.layout, i).red == 30000, c.grey[size_t(i)]) << "after drawing";
        }
    }
}

TEST_F(ItemPaneTest, TheBodyScrollsToAnElementAndTheNextFieldFollowsOnTheTimer)
{
    viewtest::Layout layout{kItemBody};
    auto p = pane(&layout.layout);
    heard.ignoreScroll = false;
    p->SetCTRL(&layout.layout, &filler);
    // 300 x 200 in a view of 100 x 100: maxima 300 - 100 - 1 and 200 - 100 - 1.
    EXPECT_EQ(heard.heard,
              (std::vector<std::string>{"18020:0", "18021:0", "18022:0", "18024:199", "18026:100", "18028:4",
                                        "18023:0", "18025:99", "18027:100", "18029:4", "18209"}));
    heard.ignoreScroll = true;
    EXPECT_FALSE(p->VisibleElement(1));
    EXPECT_TRUE(p->VisibleElement(5));
    // The field (180..189) grown by 3 ends at 192: the view's bottom.
    EXPECT_EQ(p->GetOriginV(), 192 - 100);
    EXPECT_FALSE(p->VisibleElement(5));
    EXPECT_TRUE(p->VisibleElement(0));
    EXPECT_EQ(p->GetOriginV(), 0);

    // After an edit of element 4 with the next-field flag: a tick scrolls
    // to element 5, the next tick announces it at its new place.
    heard.heard.clear();
    TViewItemInfo info;
    info.Clear();
    p->GetItemInfo(4L, 0, &info);
    info.changeFlags = 2;
    p->ListenToMessage(18075, &info);
    EXPECT_EQ(heard.heard, std::vector<std::string>{"18075:0/4"});
    ASSERT_NE(p->FieldStepTimer(), nullptr);
    p->FieldStepTimer()->Notify();
    EXPECT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(p->GetOriginV(), 92);
    TViewItemInfo announced;
    heard.onHeard = [&](int32_t message, void* data) {
        if (message == 18204)
            announced = *static_cast<TViewItemInfo*>(data);
    };
    p->FieldStepTimer()->Notify();
    EXPECT_EQ(p->FieldStepTimer(), nullptr);
    EXPECT_EQ(heard.heard.back(), "18204:0/5");
    EXPECT_EQ(announced.itemRect.top, 1 - 92);
    heard.onHeard = nullptr;
}

TEST_F(ItemPaneTest, DoubleClicksOpenTheFieldsThePaneEditsAndACaptionBelongsToItsField)
{
    viewtest::Layout layout{kItemBody};
    auto p = pane(&layout.layout);
    p->SetCTRL(&layout.layout, &filler);
    // Drawing measures the caption.
    panetest::Drawn drawn(items, p->GetItemRef(), 102, 102);
    ASSERT_NE(p->BodyDrawer(), nullptr);

    struct Case {
        const char* name;
        bool userOnly;
        short h, v;
        std::string heard;
    };
    const std::vector<Case> cases = {
        {"a document field", false, 5, 1 + 3, "18204:0/0"},
        {"a document field, user-only", true, 5, 1 + 3, ""},
        {"a user field, user-only", true, 5, 1 + 13, "18204:0/1"},
        {"a plain field, user-only", true, 5, 1 + 23, ""},
        {"the caption of a user field", true, 1 + 12, 1 + 55, "18204:0/4"},
        {"no element", false, 80, 1 + 45, "18204:0/-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p->SetEditUSROnly(c.userOnly);
        TViewItemInfo got;
        heard.onHeard = [&](int32_t message, void* data) {
            if (message == 18204)
                got = *static_cast<TViewItemInfo*>(data);
        };
        heard.heard.clear();
        track(*p, 2, c.h, c.v, 2048);
        track(*p, -2, c.h, c.v, 2048);
        EXPECT_EQ(heard.heard,
                  c.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard});
        if (std::string(c.name) == "the caption of a user field") {
            // The editor goes over the field beside its caption.
            EXPECT_GT(got.item.left, 10);
            EXPECT_EQ(got.item.right, 90);
        }
    }
    heard.onHeard = nullptr;
}

TEST_F(ItemPaneTest, TheLongPressFiresOnceAndItsAbortFollowsTheRelease)
{
    viewtest::Layout layout{kItemBody};
    auto p = pane(&layout.layout);
    p->ChangeMessage(0, 18300);
    track(*p, 2, 5, 5);
    ASSERT_NE(p->MouseDownTimer(), nullptr);
    p->MouseDownTimer()->Notify();
    EXPECT_EQ(p->MouseDownTimer(), nullptr);
    EXPECT_EQ(heard.heard, std::vector<std::string>{"18300:-"});
    track(*p, -2, 5, 5);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"18300:-", "18300:-"}));
    heard.heard.clear();
    track(*p, 2, 5, 5);
    track(*p, -2, 5, 5);
    EXPECT_TRUE(heard.heard.empty());
}

} // namespace
