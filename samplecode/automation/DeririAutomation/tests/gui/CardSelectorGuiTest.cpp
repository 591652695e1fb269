// The card selector over a real preview item of a dialog: the item's mouse
// events reach it through the dialog manager's tracker, which it reads for
// the pointer, the action and the modifiers, and whose tracking it ends on
// a double click.

#include "GuiItemSupport.h"

#include "CCard.h"
#include "CLayoutFilterRectItem.h"
#include "CNewDataController.h"
#include "CPICardSelectorComponent.h"
#include "CPILayerCard.h"
#include "CPIPreviewADMSuites.h"
#include "CPIPreviewComponentCTNR.h"
#include "qelADMBasic.h"

#include <vector>

namespace {

using qelTypes::VRect;

CPIPreviewComponentCTNR* gComponents = nullptr;
VRect gView{};

unsigned char trackPreview(wxControl* item, qelADMTracker* tracker)
{
    unsigned char go = 1, handled = 0;
    gComponents->Track(&gView, 1.0, 0, &go, &handled, tracker, item, nullptr);
    return 0;
}

class Heard : public CListener {
public:
    using CListener::CListener;
    std::vector<int32_t> messages;
    std::vector<void*> data;
    void ListenToMessage(int32_t message, void* parameter) override
    {
        messages.push_back(message);
        data.push_back(parameter);
    }
};

bool mouseAt(wxWindow* window, wxEventType type, wxPoint at, bool down, int clicks = 1)
{
    wxMouseEvent e(type);
    e.SetEventObject(window);
    e.SetId(window->GetId());
    e.SetPosition(at);
    e.SetLeftDown(down && (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK));
    e.m_clickCount = clicks;
    return window->GetEventHandler()->ProcessEvent(e);
}

class CardSelectorItem : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        gComponents = &components;
        first = card.NewFilterRect(nullptr, nullptr, 0);
        first->SetTopPt(5, 1);
        first->SetLeftPt(5, 1);
        first->SetWidthPt(10, 1);
        first->SetHeightPt(10, 1);
        second = card.NewFilterRect(nullptr, nullptr, 0);
        second->SetTopPt(20, 1);
        second->SetLeftPt(5, 1);
        second->SetWidthPt(10, 1);
        second->SetHeightPt(8, 1);
        layer.ListenToMessage(CPILayerCard::kMsgCard, &card);
        selector.SetLayerFilter(&layer);
        selector.AddListener(&heard);
        components.AddComponent(&selector, 1, 1);
    }
    void TearDown() override
    {
        ItemDialog::TearDown();
        gComponents = nullptr;
        layer.ListenToMessage(CPILayerCard::kMsgCard, nullptr);
    }

    CNewDataController controller;
    qelADMBasicSuite4 basic;
    CPIPreviewADMSuites suites{&basic, &items, true};
    CCard card{&controller, nullptr};
    CLayoutFilterRectItem* first = nullptr;
    CLayoutFilterRectItem* second = nullptr;
    CPILayerCard layer{nullptr, &controller};
    CPIPreviewComponentCTNR components{&controller};
    CPICardSelectorComponent selector{&controller};
    Heard heard{&controller};
};

TEST_F(CardSelectorItem, TheItemsMouseEventsSelectOpenAndReportContext)
{
    show();
    wxControl* preview = item(1);
    components.SetParentItem(preview);
    const wxSize size = preview->GetClientSize();
    gView = VRect{0, 0, size.y, size.x};
    items.SetTrackProc(preview, trackPreview);
    qeltest::settle();

    mouseAt(preview, wxEVT_LEFT_DOWN, wxPoint(10, 10), true);
    mouseAt(preview, wxEVT_LEFT_UP, wxPoint(10, 10), false);
    qeltest::settle();
    ASSERT_FALSE(heard.messages.empty());
    EXPECT_EQ(heard.messages[0], CPICardSelectorComponent::kMsgSelect);
    EXPECT_EQ(heard.data[0], first);
    EXPECT_EQ(selector.GetCurrentElement(), first);
    EXPECT_EQ(selector.GetRect().bottom, 15);

    // The secondary button's press selects, its release reports the element
    // for its context.
    heard.messages.clear();
    mouseAt(preview, wxEVT_RIGHT_DOWN, wxPoint(8, 24), true);
    mouseAt(preview, wxEVT_RIGHT_UP, wxPoint(8, 24), false);
    qeltest::settle();
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{CPICardSelectorComponent::kMsgSelect,
                                                    CPICardSelectorComponent::kMsgContext}));
    EXPECT_EQ(selector.GetCurrentElement(), second);

    // A double click opens.
    heard.messages.clear();
    mouseAt(preview, wxEVT_LEFT_DCLICK, wxPoint(10, 10), true, 2);
    mouseAt(preview, wxEVT_LEFT_UP, wxPoint(10, 10), false, 2);
    qeltest::settle();
    ASSERT_FALSE(heard.messages.empty());
    EXPECT_EQ(heard.messages[0], CPICardSelectorComponent::kMsgOpen);
    EXPECT_EQ(selector.GetCurrentElement(), first);

    // Paper: deselected.
    heard.messages.clear();
    mouseAt(preview, wxEVT_LEFT_DOWN, wxPoint(40, 40), true);
    mouseAt(preview, wxEVT_LEFT_UP, wxPoint(40, 40), false);
    qeltest::settle();
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{CPICardSelectorComponent::kMsgDeselect}));
    EXPECT_EQ(selector.GetCurrentElement(), nullptr);
    EXPECT_FALSE(selector.IsTracking());
}

} // namespace
