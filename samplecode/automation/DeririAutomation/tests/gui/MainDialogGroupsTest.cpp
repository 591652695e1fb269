// The main colorations dialog's groups over the plug-in's own dialog
// resource: what each group announces, the layout button's chooser, the
// current coloration from the list, the page set-up and preferences steps,
// the preview's list collapsed and extended in the same bounds, the items'
// reordering switch, and the library group's widths.
#include "ColorLibrarySuperViewGroup.h"
#include "ColorationPreviewGroup.h"
#include "ColorationsDialogGroups.h"
#include "ColorationsEditGroup.h"
#include "ColorationsTextColorValuePane.h"
#include "ColorationsViewGroup.h"
#include "TExportColorationConfigMsg.h"

#include "CListener.h"
#include "CPILayerFilterCTNR.h"
#include "GuiItemSupport.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NColorationsMarked.h"
#include "PreviewPane.h"
#include "SlashVPane.h"

#include <wx/xrc/xmlres.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

class TestDialog : public BaseADMDialog {
public:
    using BaseADMDialog::BaseADMDialog;
};

// Records every message it hears, with the data the test asks for.
class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        heard.push_back(message);
        last = data;
        if (message == LayoutPushButtonPane::kMsgLayoutChosen)
            path = *static_cast<std::string*>(data);
        if (message == ColorationsEditGroup::kMsgExportConfig)
            record = *static_cast<TExportColorationConfigMsg*>(data);
        if (message == ColorationsEditGroup::kMsgPreviewMode)
            mode = *static_cast<int32_t*>(data);
    }
    std::vector<int32_t> heard;
    void* last = nullptr;
    std::string path;
    TExportColorationConfigMsg record{};
    int32_t mode = -1;
};

using Box = std::array<int, 4>;

Box Of(ItemPane& pane)
{
    Rect r{};
    pane.GetBounds(&r);
    return {r.top, r.left, r.bottom, r.right};
}

class MainGroups : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ASSERT_TRUE(wxXmlResource::Get()->Load(resources));
        ItemADMPane::SetDialogSuite(&dialogs);
        wrapper = std::make_unique<TestDialog>(dialogs);
        ASSERT_NE(wrapper->Create(plugin, nullptr, 16000), nullptr);
        own = wrapper->GetDialogRef();
        for (const char* name : {"Blue", "Red"}) {
            auto* coloration = new NColoration();
            coloration->SetAttributeForKey("Name", name);
            colorations.PushBack(coloration, false);
        }
    }
    void TearDown() override
    {
        wrapper.reset();
        qeltest::settle();
        wxXmlResource::Get()->Unload(resources);
        ItemDialog::TearDown();
    }
    wxControl* at(long id) { return dialogs.GetItem(own, id); }
    TPictureButtonParams button(long id, void* data = nullptr) { return {at(id), 16100, 16101, 16102, data}; }
    std::unique_ptr<ColorationsViewGroup> viewGroup()
    {
        return std::make_unique<ColorationsViewGroup>(
            items, wrapper.get(), TViewContainerParams{at(5), nullptr, &marked, nullptr, nullptr, nullptr},
            at(6), button(8), true, button(9), button(16), button(17), at(7), TColorationsViewData{});
    }

    const std::string resources = std::string(QEL_DERIRI_RESOURCES) + "/ColorationsUI.xrc";
    std::unique_ptr<TestDialog> wrapper;
    wxDialog* own = nullptr;
    NColorations colorations;
    NColorationsMarked marked{&colorations};
    Ear ear;
};

TEST_F(MainGroups, TheDialogResourceHoldsEveryItemOfTheMainDialog)
{
    for (long id = 1; id <= 70; ++id) {
        if (id <= 20 || (id >= 30 && id <= 43) || id >= 51) {
            EXPECT_NE(at(id), nullptr) << "item " << id;
        }
    }
}

TEST_F(MainGroups, TheLayoutButtonAnnouncesTheChosenFileAndNothingWhenCancelled)
{
    auto group = viewGroup();
    group->GetLayoutButton()->AddListener(&ear);
    group->GetLayoutButton()->SetChooser([](std::string&) { return false; });
    group->GetLayoutButton()->NotifyPushMessage();
    EXPECT_TRUE(ear.heard.empty());

    group->GetLayoutButton()->SetChooser([](std::string& path) {
        path = "\xEF\xBB\xBF/layouts/cards.lyt";
        return true;
    });
    group->GetLayoutButton()->NotifyPushMessage();
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17113}));
    EXPECT_EQ(ear.path, "\xEF\xBB\xBF/layouts/cards.lyt");
}

TEST_F(MainGroups, TheListMakesTheColorationOfAnIndexCurrent)
{
    auto group = viewGroup();
    group->GetListPane()->AddListener(&ear);
    for (int32_t index : {1, 0, 5}) {
        group->GetListPane()->ListenToMessage(17114, &index);
        ASSERT_EQ(ear.heard.back(), 17116);
        EXPECT_EQ(ear.last, index < 2 ? colorations.GetAt(unsigned(index)) : nullptr) << index;
    }
    EXPECT_EQ(ear.heard.size(), 3u);
}

TEST_F(MainGroups, TheViewGroupMovesItsPanesAndItemsAsOne)
{
    auto group = viewGroup();
    const Box before = Of(*group);
    group->DoOffset(10, 20);
    EXPECT_EQ(Of(*group), (Box{before[0] + 20, before[1] + 10, before[2] + 20, before[3] + 10}));
    ADMRect scroll{};
    items.GetBoundsRect(at(6), &scroll);
    EXPECT_EQ(scroll.left, 242);
}

TEST_F(MainGroups, TheEditGroupAnnouncesAcceptedPageSetupAndChangedPreviewModeOnly)
{
    auto view = viewGroup();
    TExportColorationConfig config{};
    qelTypes::TVRapportInfo rapport{};
    ColorationsTextColorValuePane values(items, at(12));
    ColorationsEditGroup group(items, wrapper.get(), 30, 3, 4, 1, 2, 19, view.get(), 14, nullptr, &values, 15,
                               button(10), button(11), button(18), button(20), true, &config, &colorations,
                               nullptr, 3, 72, 1000, 500, rapport, 1);
    for (IconPushButtonPane* b :
         {group.GetShowLibraryButton(), group.GetPageSetupButton(), group.GetPreferencesButton()})
        b->AddListener(&ear);

    group.GetShowLibraryButton()->NotifyPushMessage();
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17226}));
    ear.heard.clear();

    group.GetPageSetupButton()->NotifyPushMessage(); // no step: nothing
    group.SetPageSetupStep([](TExportColorationConfig&) { return false; });
    group.GetPageSetupButton()->NotifyPushMessage();
    EXPECT_TRUE(ear.heard.empty());
    group.SetPageSetupStep([](TExportColorationConfig& c) {
        c.rate = 2.5;
        return true;
    });
    group.GetPageSetupButton()->NotifyPushMessage();
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17650, 17502, 17500}));
    EXPECT_EQ(config.rate, 2.5);
    EXPECT_EQ(UExportColorationConfig::FromMessage(ear.record).rate, 2.5);
    ear.heard.clear();

    group.SetPreferencesStep([](int32_t&) { return true; });
    group.GetPreferencesButton()->NotifyPushMessage(); // the same mode
    group.SetPreferencesStep([](int32_t& mode) {
        mode = 2;
        return false;
    });
    group.GetPreferencesButton()->NotifyPushMessage(); // cancelled
    EXPECT_TRUE(ear.heard.empty());
    group.SetPreferencesStep([](int32_t& mode) {
        mode = 2;
        return true;
    });
    group.GetPreferencesButton()->NotifyPushMessage();
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17701}));
    EXPECT_EQ(ear.mode, 2);
    EXPECT_EQ(group.PreviewMode(), 2);
}

TEST_F(MainGroups, TheColourValuesTakeTheEyedroppersMessages)
{
    ColorationsTextColorValuePane values(items, at(12));
    values.SetColorSpace(3);
    values.SetArrange(false);
    values.ChangeMessage(18250, 17600);
    values.ChangeMessage(18251, 17700);
    EXPECT_EQ(values.GetColorSpace(), 3);
    EXPECT_FALSE(values.GetArrange());
}

class PreviewGroupTest : public MainGroups {
protected:
    std::unique_ptr<ColorationPreviewGroup> make(bool collapsedState)
    {
        map = qelTypes::TChannelMap{};
        filters =
            std::make_unique<CPILayerFilterCTNR>(nullptr, ItemPane::MemoryController(), nullptr, nullptr);
        return std::make_unique<ColorationPreviewGroup>(
            items, wrapper.get(), nullptr,
            TViewContainerParams{at(38), nullptr, nullptr, nullptr, nullptr, nullptr}, at(43), at(31), at(32),
            at(33), at(34), TPictureButtonParams{at(41), 16127, 16128, 16129, nullptr}, at(35), at(36),
            at(37), at(39), at(40), TDisclosureParams{at(42), collapsedState ? 3 : 0, {1, 0, 0, 1}, nullptr},
            qelTypes::VRect{0, 0, 500, 1000}, &map, 3, profile, 1000, 500, 72, &map, nullptr, nullptr, 0,
            filters.get(), nullptr, nullptr);
    }
    qelTypes::TChannelMap map{};
    char profile[256] = {};
    std::unique_ptr<CPILayerFilterCTNR> filters;
};

TEST_F(PreviewGroupTest, CollapsingGivesTheListsHeightToThePreviewWithinTheSameBounds)
{
    auto group = make(false);
    const Box bounds = Of(*group);
    const Box preview = Of(*static_cast<ItemADMPane*>(group->GetPreviewPane()));
    EXPECT_FALSE(group->IsCollapsedColoration());
    EXPECT_EQ(group->GetMinWidth(), bounds[3] - bounds[1]);

    group->CollapseColoration();
    EXPECT_TRUE(group->IsCollapsedColoration());
    EXPECT_FALSE(items.IsVisible(at(43)));
    EXPECT_GT(Of(*static_cast<ItemADMPane*>(group->GetPreviewPane()))[2], preview[2]);
    const Box collapsed = Of(*group);
    EXPECT_EQ((std::array<int, 3>{collapsed[0], collapsed[1], collapsed[2]}),
              (std::array<int, 3>{bounds[0], bounds[1], bounds[2]}));

    group->ExtendColoration();
    EXPECT_FALSE(group->IsCollapsedColoration());
    EXPECT_TRUE(items.IsVisible(at(43)));
    EXPECT_EQ(Of(*static_cast<ItemADMPane*>(group->GetPreviewPane())), preview);

    // The disclosure triangle switches between the two.
    group->ListenToMessage(DisclosureTrianglePane::kMsgPush, nullptr);
    EXPECT_TRUE(group->IsCollapsedColoration());
}

TEST_F(PreviewGroupTest, TheListPartFollowsTheGroupsGrowthAndTheReorderSwitch)
{
    auto group = make(false);
    const Box list = Of(*group->GetItemsListPane());
    group->DoInflate(40, 30);
    EXPECT_EQ(Of(*group->GetItemsListPane()), (Box{list[0] + 30, list[1], list[2] + 30, list[3] + 40}));

    unsigned char allowed = 0;
    group->ListenToMessage(17448, &allowed);
    EXPECT_FALSE(group->ItemsReorderAllowed());
    EXPECT_FALSE(group->GetItemsListPane()->IsEnableDropMove());
    allowed = 1;
    group->ListenToMessage(17448, &allowed);
    EXPECT_TRUE(group->GetItemsListPane()->IsEnableDropMove());
}

TEST_F(MainGroups, TheLibraryGroupsWidthsAndItsUnavailableImport)
{
    ColorLibrarySuperViewGroup group(
        items, wrapper.get(), 60, nullptr,
        TViewContainerParams{at(53), nullptr, nullptr, nullptr, nullptr, nullptr}, at(52), button(55),
        button(56), button(57), button(58), button(59), at(63), at(66), button(64), button(67), button(69),
        65, at(61), button(70), at(68), at(62), {"a", "b", "c", "d"}, at(54));
    group.AddListener(&ear);
    EXPECT_EQ(group.GetColumns(), 1);
    EXPECT_EQ(group.GetMinWidth(), 326);
    EXPECT_EQ(group.GetBestWidth(2000), 326);
    EXPECT_EQ(Of(group), (Box{0, 640, 700, 1000}));
    EXPECT_EQ(group.GetFindText(), at(63));

    group.SetLayoutArea(0, 0); // the group's own bounds: the list already fits
    group.AdjustViews();
    EXPECT_TRUE(ear.heard.empty());
    group.SetLayoutArea(400, 684);
    group.AdjustViews();
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17225}));
    EXPECT_EQ(Of(*group.GetListPane())[3] - Of(*group.GetListPane())[1], 400 - (360 - 326));

    EXPECT_EQ(group.ImportLibrariesXML(nullptr, nullptr, "", true),
              ColorLibrarySuperViewGroup::kImportUnavailable);
}

// The whole dialog's groups arranged over one display and over two.
class Arrangement : public PreviewGroupTest {
protected:
    void SetUp() override
    {
        PreviewGroupTest::SetUp();
        preview = make(false);
        view = viewGroup();
        edit = std::make_unique<ColorationsEditGroup>(items, wrapper.get(), 30, 3, 4, 1, 2, 19, view.get(),
                                                      14, nullptr, nullptr, 15, button(10), button(11),
                                                      button(18), button(20), true, &config, &colorations,
                                                      nullptr, 3, 72, 1000, 500, rapport, 1);
        library = std::make_unique<ColorLibrarySuperViewGroup>(
            items, wrapper.get(), 60, nullptr,
            TViewContainerParams{at(53), nullptr, nullptr, nullptr, nullptr, nullptr}, at(52), button(55),
            button(56), button(57), button(58), button(59), at(63), at(66), button(64), button(67),
            button(69), 65, at(61), button(70), at(68), at(62), std::vector<std::string>{}, at(54));
        divider = std::make_unique<SlashVPane>(items, at(51), preview.get(), library.get(), 1);
        groups = std::make_unique<ColorationsDialogGroups>(*edit, *preview, *library, *divider);
    }
    void TearDown() override
    {
        groups.reset();
        divider.reset();
        preview.reset();
        view.reset();
        library.reset();
        edit.reset();
        PreviewGroupTest::TearDown();
    }
    static int width(const Box& b) { return b[3] - b[1]; }

    TExportColorationConfig config{};
    qelTypes::TVRapportInfo rapport{};
    std::unique_ptr<ColorationPreviewGroup> preview;
    std::unique_ptr<ColorationsViewGroup> view;
    std::unique_ptr<ColorationsEditGroup> edit;
    std::unique_ptr<ColorLibrarySuperViewGroup> library;
    std::unique_ptr<SlashVPane> divider;
    std::unique_ptr<ColorationsDialogGroups> groups;
};

TEST_F(Arrangement, OneDisplayGivesTheLibraryItsMinimumWidthUntilItsWidthIsKnown)
{
    dialoglayout::TLibraryState state;
    dialoglayout::OrganizeGroups(*groups, {0, 0, 699, 1000}, {}, true, state);
    EXPECT_TRUE(state.show);
    EXPECT_EQ(state.width, 326);
    EXPECT_EQ(width(Of(*library)), 326);
    EXPECT_EQ(Of(*divider)[3], 1000);
    EXPECT_EQ(Of(*edit)[2] - Of(*edit)[0], 700);
    // Items beside the stretching list move; they keep their size.
    ADMRect lock{};
    items.GetBoundsRect(at(62), &lock);
    EXPECT_EQ(lock.right - lock.left, 20);
    EXPECT_EQ(lock.right, 1000 - 14);

    // Hidden, the library keeps the width it had; shown again it takes it.
    const int previewWidth = width(Of(*preview));
    dialoglayout::ShowColorLibrarySize(*groups, {0, 0, 699, 1000}, {}, false, state);
    EXPECT_EQ(state.width, 326);
    EXPECT_FALSE(library->Visible());
    EXPECT_EQ(width(Of(*preview)), previewWidth + 326);
    dialoglayout::ShowColorLibrarySize(*groups, {0, 0, 699, 1000}, {}, true, state);
    EXPECT_TRUE(library->Visible());
    EXPECT_EQ(Of(*library), (Box{0, 1000 - 326, 700, 1000}));
}

TEST_F(Arrangement, TwoDisplaysPutTheColorationsSideOnTheMainOneEitherSideFirst)
{
    const dialoglayout::VRect main{0, 0, 700, 1000}, second{0, 1000, 900, 1600};
    for (bool mainFirst : {true, false}) {
        dialoglayout::TLibraryState state;
        dialoglayout::OrganizeGroups(*groups, main, second, mainFirst, state);
        const dialoglayout::VRect& a = mainFirst ? main : second;
        const dialoglayout::VRect& b = mainFirst ? second : main;
        EXPECT_EQ(Of(*edit)[1], a.left) << mainFirst;
        EXPECT_EQ(Of(*edit)[2] - Of(*edit)[0], a.bottom - a.top) << mainFirst;
        EXPECT_EQ(Of(*preview)[1], Of(*edit)[3]) << mainFirst;
        EXPECT_EQ(Of(*library)[1], b.left) << mainFirst;
        EXPECT_EQ(width(Of(*library)), b.right - b.left) << mainFirst;
        EXPECT_FALSE(items.IsVisible(at(51))) << mainFirst;
    }
}

} // namespace
