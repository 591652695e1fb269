// The fill-image slider over a slider item of a loaded dialog: a panel's
// scale shown, a move setting the panel and its grouped sibling with 17400
// before the value message, the panel's own value announcing nothing.
#include "CLumetraData.h"
#include "CNewDataController.h"
#include "GuiItemSupport.h"
#include "LumetraFillImageSliderPane.h"
#include "LumetraMessages.h"
#include "PreviewDoubles.h"

namespace {

class FillSlider : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
    }
};

TEST_F(FillSlider, SetsTheGroupAndAnnouncesInOrder)
{
    CNewDataController memory;
    CLumetraData data(&memory, 1000, 1000, 72.0);
    CLumetraPanel* a = data.NewItem(qelTypes::VRect{0, 0, 10, 10});
    CLumetraPanel* b = data.NewItem(qelTypes::VRect{0, 0, 10, 10});
    CLumetraPanel* c = data.NewItem(qelTypes::VRect{0, 0, 10, 10});
    a->SetGroupID(3);
    b->SetGroupID(3);
    a->SetScale(1.5);
    wxControl* item = dialogs.GetItem(dialog, 9);
    ASSERT_NE(item, nullptr);
    LumetraFillImageSliderPane pane(items, item);
    previewtest::RecordingListener heard(&memory);
    heard.dataSize = sizeof(int32_t);
    pane.AddListener(&heard);

    pane.NotifyValueMessage(200); // no panel yet
    EXPECT_TRUE(heard.heard.empty());
    pane.ListenToMessage(lumetramsg::kCurrentPanel, a);
    ASSERT_EQ(heard.messages(), (std::vector<int32_t>{18030}));
    EXPECT_EQ(heard.as<int32_t>(0), 150);
    EXPECT_EQ(items.GetIntValue(item), 150);

    heard.heard.clear();
    heard.dataSize = 0;
    pane.NotifyValueMessage(150); // the panel's own value
    EXPECT_TRUE(heard.heard.empty());
    heard.dataSize = 0;
    pane.NotifyValueMessage(250);
    ASSERT_EQ(heard.messages(), (std::vector<int32_t>{17400, 17407}));
    heard.dataSize = sizeof(int64_t);
    heard.heard.clear();
    pane.NotifyValueMessage(260);
    EXPECT_EQ(heard.as<int64_t>(1), 260);
    pane.NotifyValueMessage(250);
    heard.dataSize = 0;
    EXPECT_DOUBLE_EQ(a->GetScale(), 2.5);
    EXPECT_DOUBLE_EQ(b->GetScale(), 2.5);
    EXPECT_DOUBLE_EQ(c->GetScale(), 1.0);

    heard.heard.clear();
    heard.dataSize = sizeof(int32_t);
    pane.ListenToMessage(lumetramsg::kCurrentPanel, c); // no group: only the value
    heard.dataSize = 0;
    heard.heard.clear();
    pane.NotifyValueMessage(40);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17407}));
    pane.ListenToMessage(lumetramsg::kCurrentPanel, nullptr);
    EXPECT_EQ(pane.GetPanel(), nullptr);
    data.DisposeOwned();
}

} // namespace
