// The trapping window's channel list on a fixture dialog: the rows' check
// boxes show or hide a channel of the coloration and tell the coloration
// stage (17318), a selected row announces its trapping item (16111), and
// Command with a digit selects that row, the main keys and the keypad's;
// the bundle's check-box pictures of both skins, as the list draws them.
#include "TrappingViewContainerPane.h"

#include "CCommander.h"
#include "CLayout.h"
#include "CLayoutFillFromNColoration.h"
#include "CListener.h"
#include "CNewDataController.h"
#include "CTrapping.h"
#include "GuiItemSupport.h"
#include "MarginisRun.h"
#include "NColoration.h"
#include "NColorationCommonMarked.h"
#include "NColorationItem.h"
#include "PaneRecorder.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSupport.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        if (message >= 18020 && message <= 18029)
            return; // the scroll bar's values
        heard.push_back({message, data});
    }
    std::vector<std::pair<int32_t, void*>> heard;
};

class ChannelList : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        layout = std::make_unique<CLayout>(ItemPane::MemoryController(), nullptr);
        ASSERT_EQ(layout->LoadFromStream(MarginisRun::kRowLayoutText, long(MarginisRun::kRowLayoutSize), ""),
                  0);
        for (const char* name : {"Cyan", "Magenta", "Black"}) {
            auto* item = new NColorationItem();
            item->SetAttributeForKey("ChannelName", name);
            item->SetAttributeForKey("Visible", "Y");
            coloration.PushBack(item, false);
            CTrappingItem* trap = trapping.NewItem(nullptr);
            trap->SetChannelName(name);
        }
        marked = std::make_unique<NColorationCommonMarked>(ItemPane::MemoryController(), &coloration);
        marked->MarkItemBit(INT_MAX, TrappingViewContainerPane::kCheckedBit);
        fill = std::make_unique<CLayoutFillFromNColoration>(&coloration);
        show();
        const ADMRect r{10, 10, 250, 120};
        listItem = dialogs.CreateItem(dialog, 90, "ADM User Type", &r, nullptr, nullptr, 0);
        ASSERT_NE(listItem, nullptr);
        list = std::make_unique<TrappingViewContainerPane>(items, listItem, ItemPane::MemoryController(),
                                                           marked.get(), layout.get(), fill.get(), 18000,
                                                           &trapping);
        list->AddListener(&ear);
    }
    void TearDown() override
    {
        list.reset();
        ItemDialog::TearDown();
    }
    std::string visible(int row)
    {
        NString value;
        coloration.GetAt(unsigned(row))->AttributeForKey("Visible", value);
        return value.Data(NString::kEncodingUTF8);
    }
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < marked->CountItems(); ++i)
            if (marked->TestItemBit(i, TrappingViewContainerPane::kSelectedBit))
                out.push_back(i);
        return out;
    }
    // The last 16111 heard, as the item's index among the settings (-1 for null).
    int lastSelected()
    {
        for (auto it = ear.heard.rbegin(); it != ear.heard.rend(); ++it)
            if (it->first == TrappingViewContainerPane::kMsgRowSelected) {
                for (int i = 0; i < trapping.CountItems(); ++i)
                    if (trapping.ItemAt(i) == it->second)
                        return i;
                return -1;
            }
        return -2;
    }

    CNewDataController memory;
    CTrapping trapping{&memory, nullptr};
    NColoration coloration;
    std::unique_ptr<CLayout> layout;
    std::unique_ptr<NColorationCommonMarked> marked;
    std::unique_ptr<CLayoutFillFromNColoration> fill;
    wxControl* listItem = nullptr;
    std::unique_ptr<TrappingViewContainerPane> list;
    Ear ear;
};

TEST_F(ChannelList, ItsBoxesShowAndHideTheChannelAndTellTheColorationStage)
{
    list->NotifyUncheckMessage(1);
    EXPECT_EQ(visible(1), "N");
    ASSERT_EQ(ear.heard.size(), 1u);
    EXPECT_EQ(ear.heard[0].first, TrappingViewContainerPane::kMsgChanged);
    EXPECT_EQ(ear.heard[0].second, coloration.GetAt(1));
    list->NotifyCheckMessage(1);
    EXPECT_EQ(visible(1), "Y");
    // A row without an item sends null and changes nothing.
    list->NotifyCheckMessage(7);
    ASSERT_EQ(ear.heard.size(), 3u);
    EXPECT_EQ(ear.heard[2].first, TrappingViewContainerPane::kMsgChanged);
    EXPECT_EQ(ear.heard[2].second, nullptr);
    EXPECT_EQ(visible(0) + visible(1) + visible(2), "YYY");
}

TEST_F(ChannelList, ASelectedRowAnnouncesItsTrappingItem)
{
    int64_t row = 2;
    list->ListenToMessage(TrappingViewContainerPane::kMsgSelectRow, &row);
    EXPECT_EQ(selected(), std::vector<int>{2});
    EXPECT_EQ(lastSelected(), 2);
    // -1 selects nothing and says nothing.
    ear.heard.clear();
    row = -1;
    list->ListenToMessage(TrappingViewContainerPane::kMsgSelectRow, &row);
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(selected(), std::vector<int>{2});
}

TEST_F(ChannelList, CommandWithADigitSelectsThatRow)
{
    struct Case {
        uint16_t key, modifiers;
        bool handled;
        int row; // selected afterwards
    } cases[] = {
        {50, 0x40, true, 1},  // Command-2
        {225, 0x40, true, 0}, // the keypad's 1
        {51, 0x40 | 0x20, true, 2}, // Command-Shift-3: the Command bit is enough
        {57, 0x40, true, 2},  // Command-9: no ninth row, the selection stays
        {49, 0, false, 2},    // 1 alone is not the list's
        {65, 0x40, false, 2}, // Command-A neither
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CCommander::ProcessCommand(CCommander::CompactCommand(c.key, c.modifiers), nullptr), c.handled);
        EXPECT_EQ(selected(), std::vector<int>{c.row});
    }
    EXPECT_EQ(lastSelected(), 2);
}

// The rows' boxes are the bundle's pictures at their own size (14 pixels,
// also where the column is drawn for a finer screen): the picture base for
// an unchecked row and the next one for a checked row, for the light skins'
// base 18000 (a dark tick) and the dark skins' 19000 (a light tick). Rows
// are the layout's 30 pixels and a separator line.
TEST_F(ChannelList, TheBoxesAreTheBundlesPicturesOfEitherSkin)
{
    SPPlatformFileSpecification spec{};
    ASSERT_EQ(SPFileSpecFromPath(QEL_MARGINIS_BUNDLE, &spec), 0);
    ASSERT_EQ(qelADMBasicSuite4::SetPluginFileSpec(plugin, spec), 0);
    marked->UnmarkItemBit(1, TrappingViewContainerPane::kCheckedBit);
    struct Case {
        int32_t base;
        bool lightTick;
    } cases[] = {{18000, false}, {19000, true}};
    int id = 91;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const ADMRect r{10, 130, 250, 240};
        wxControl* item = dialogs.CreateItem(dialog, id++, "ADM User Type", &r, nullptr, nullptr, 0);
        ASSERT_NE(item, nullptr);
        TrappingViewContainerPane pane(items, item, ItemPane::MemoryController(), marked.get(), layout.get(),
                                       fill.get(), c.base, &trapping);
        panetest::Drawn drawn(items, item, 240, 110);
        // A row's box: the pixels of its cell unlike the row's background,
        // their extent, and the tick's pixels inside the box's frame.
        struct Box {
            long width = 0, height = 0;
            int tick = 0;
        };
        const auto box = [&](int row) {
            const long top = 31 * row + 1, bottom = 31 * (row + 1) - 1;
            const int background = drawn.at(2, top)[1];
            long x0 = LONG_MAX, y0 = LONG_MAX, x1 = -1, y1 = -1;
            for (long y = top; y < bottom; ++y)
                for (long x = 1; x < ViewContainerCheckPaneDD::kCheckWidth; ++x)
                    if (std::abs(drawn.at(x, y)[1] - background) > 40) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x);
                        y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
            Box b;
            if (x1 < 0)
                return b;
            b.width = x1 - x0 + 1;
            b.height = y1 - y0 + 1;
            for (long y = y0 + 2; y <= y1 - 2; ++y)
                for (long x = x0 + 2; x <= x1 - 2; ++x) {
                    const int v = drawn.at(x, y)[1];
                    b.tick += (c.lightTick ? v > 195 : v < 72) ? 1 : 0;
                }
            return b;
        };
        const Box checked = box(0), unchecked = box(1);
        EXPECT_NEAR(checked.width, 14, 1);
        EXPECT_NEAR(checked.height, 14, 1);
        EXPECT_GT(checked.tick, 8) << "a checked row's box has its tick";
        EXPECT_NEAR(unchecked.width, 14, 1);
        EXPECT_NEAR(unchecked.height, 14, 1);
        EXPECT_EQ(unchecked.tick, 0) << "an unchecked row's box has none";
    }
}
} // namespace
