// The main colorations dialog's groups over the plug-in's own dialog
// resource: what each group announces, the layout button's chooser, the
// current coloration from the list, the page set-up and preferences steps,
// the preview's list collapsed and extended in the same bounds, the items'
// reordering switch, and the library group's widths.
#include "ColorLibrarySuperViewGroup.h"
#include "EditLayoutColorSpectrometerPro.h"
#include "ColorationPreviewGroup.h"
#include "ColorationsDialogGroups.h"
#include "ColorationPagSetupDialog.h"
#include "ColorationsEditGroup.h"
#include "ColorationsGlobals.h"
#include "ColorationsPagSetupBtnPaneUI.h"
#include "ColorationsPreferencesBtnPaneUI.h"
#include "ColorationsPreferencesDialog.h"
#include "ColorationsShowLibPaneUI.h"
#include "ColorationsPreviewOptionsPaneUI.h"
#include "ColorationsTextColorValuePane.h"
#include "ColorationsViewGroup.h"
#include "TExportColorationConfigMsg.h"

#include "CCommander.h"
#include "CColorLibraryViewData.h"
#include "CVDBMarked.h"
#include "CProofingInfo.h"
#include "CVDBColorManagementInfo.h"
#include "NProofing.h"
#include "CStPrefFileXML.h"
#include "ColorLibraryPanelLibrariesUI.h"
#include "ColorLibraryTitlePopupPaneUI.h"
#include "ColorLibraryOpenBtnPaneUI.h"
#include "ColorLibraryCountSTextPaneUI.h"
#include "ColorLibraryFindETextPaneUI.h"
#include "GlobalsADMItem.h"
#include "ColorLibraryViewContainerPaneUI.h"
#include "ColorLibraryViewGroupUI.h"
#include "QelFilePanels.h"
#include "../ColorLibraryPanelTestHost.h"
#include "ColorLibraryTestSupport.h"
#include "ColorationsPrefKeys.h"
#include "Fbl.h"
#include "NXML.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFillFromNColoration.h"
#include "CLayoutIconItem.h"
#include "CListener.h"
#include "CPILayerFilterCTNR.h"
#include "GuiItemSupport.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NColorationCommonMarked.h"
#include "NColorationItem.h"
#include "NColorationsMarked.h"
#include "PreviewPane.h"
#include "EditTextPanes.h"
#include "SlashVPane.h"
#include "SliderPanes.h"
#include "UColorDelta.h"
#include "UColorGradient.h"
#include "UPopupMenu.h"
#include "qelADMMessage.h"
#include "qelADMTesting.h"

#include <wx/xrc/xmlres.h>

#include <array>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    // The message is recorded first, then known data is copied, and the hook runs last, so a hook
    // can already read heard and last. The copies matter because the sender's data may live no
    // longer than this call. Each cast relies on the type that its message carries.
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
        if (hook)
            hook(message);
    }
    // Lets a test act while a message is still being delivered, for example to copy data or to
    // send a message back.
    std::function<void(int32_t)> hook;
    std::vector<int32_t> heard;
    // Just the pointer of the latest message. Compare it freely, but read through it only while
    // the data is known to live, as in a hook.
    void* last = nullptr;
    std::string path;
    TExportColorationConfigMsg record{};
    // Stays -1 until a preview mode has been announced, a value none of the tests announces.
    int32_t mode = -1;
};

using Box = std::array<int, 4>;

// The bounds come in the order top, left, bottom, right, so [2] - [0] is a height and [3] - [1] a
// width wherever a Box is used below.
Box Of(ItemPane& pane)
{
    Rect r{};
    pane.GetBounds(&r);
    return {r.top, r.left, r.bottom, r.right};
}

// Base of the fixtures below: it creates dialog 16000 from the plug-in's resource, and the tests
// build their groups on that dialog's items.
class MainGroups : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(resources)));
        // The suite is handed to the pane class as a whole, not to one pane, so it is set before a
        // test builds its first pane.
        ItemADMPane::SetDialogSuite(&dialogs);
        wrapper = std::make_unique<TestDialog>(dialogs);
        ASSERT_NE(wrapper->Create(plugin, nullptr, 16000), nullptr);
        own = wrapper->GetDialogRef();
        // Blue gets index 0 and Red index 1, so an index of 2 or more lies past the end of the
        // list.
        for (const char* name : {"Blue", "Red"}) {
            auto* coloration = new NColoration();
            coloration->SetAttributeForKey("Name", name);
            colorations.PushBack(coloration, false);
        }
    }
    void TearDown() override
    {
        // The dialog goes while its resource is still loaded. Groups that use its items must be
        // gone by then, which is why the derived fixtures release theirs before calling this
        // method.
        wrapper.reset();
        qeltest::settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(resources));
        ItemDialog::TearDown();
    }
    // Looks the item up in the dialog that own points to at the moment, so a test that replaces
    // the dialog must also replace own.
    wxControl* at(long id) { return dialogs.GetItem(own, id); }
    // The buttons share one set of picture numbers, because the tests look at what a button sends
    // and not at its picture.
    TPictureButtonParams button(long id, void* data = nullptr) { return {at(id), 16100, 16101, 16102, data}; }
    // Builds the group over items 5 to 9, 16 and 17 of the current dialog. The list works on
    // marked, and through it on the two colorations of the fixture.
    std::unique_ptr<ColorationsViewGroup> viewGroup()
    {
        return std::make_unique<ColorationsViewGroup>(
            items, wrapper.get(), TViewContainerParams{at(5), nullptr, &marked, nullptr, nullptr, nullptr},
            at(6), button(8), true, button(9), button(16), button(17), at(7), TColorationsViewData{});
    }

    const std::string resources = std::string(QEL_DERIRI_RESOURCES) + "/ColorationsUI.xrc";
    std::unique_ptr<TestDialog> wrapper;
    // Borrowed from wrapper and valid as long as that dialog lives.
    wxDialog* own = nullptr;
    NColorations colorations;
    // Refers to colorations, so it is declared after it and destroyed before it.
    NColorationsMarked marked{&colorations};
    Ear ear;
};

TEST_F(MainGroups, TheDialogResourceHoldsEveryItemOfTheMainDialog)
{
    for (long id = 1; id <= 70; ++id) {
        // Items 1 to 20, 30 to 43 and 51 to 70 must exist. The numbers 21 to 29 and 44 to 50 are
        // passed over and not checked either way.
        if (id <= 20 || (id >= 30 && id <= 43) || id >= 51) {
            EXPECT_NE(at(id), nullptr) << "item " << id;
        }
    }
}

TEST_F(MainGroups, TheLayoutButtonAnnouncesTheChosenFileAndNothingWhenCancelled)
{
    auto group = viewGroup();
    group->GetLayoutButton()->AddListener(&ear);
    // The chooser takes the place of the file dialog. Returning false means that the user
    // cancelled, and then the push must send nothing.
    group->GetLayoutButton()->SetChooser([](std::string&) { return false; });
    group->GetLayoutButton()->NotifyPushMessage();
    EXPECT_TRUE(ear.heard.empty());

    // On true the chooser has written the path into its argument. The button passes it on as it
    // is, byte order mark included.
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
    // Two valid indexes out of order and one past the end. Index 5 is still announced, with null
    // instead of a coloration, so three messages are heard in total.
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
    // DoOffset takes the horizontal distance first and the vertical one second, while a Box starts
    // with the top. So 20 is added to entries 0 and 2, and 10 to entries 1 and 3.
    group->DoOffset(10, 20);
    EXPECT_EQ(Of(*group), (Box{before[0] + 20, before[1] + 10, before[2] + 20, before[3] + 10}));
    ADMRect scroll{};
    items.GetBoundsRect(at(6), &scroll);
    // The scroll bar's dialog item must move too, not just the pane's stored bounds: its left edge
    // is at 232 before the move and at 242 after it.
    EXPECT_EQ(scroll.left, 242);
}

TEST_F(MainGroups, TheEditGroupAnnouncesAcceptedPageSetupAndChangedPreviewModeOnly)
{
    auto view = viewGroup();
    TExportColorationConfig config{};
    qelTypes::TVRapportInfo rapport{};
    ColorationsTextColorValuePane values(items, at(12));
    // The group gets the addresses of config and values and the pointer of the view group. These
    // are declared before it and so outlive it.
    ColorationsEditGroup group(items, wrapper.get(), 30, 3, 4, 1, 2, 19, view.get(), 14, nullptr, &values, 15,
                               button(10), button(11), button(18), button(20), true, &config, &colorations,
                               nullptr, 3, 72, 1000, 500, rapport, 1);
    // One ear hears three buttons, so the order of the messages it records is the order in which
    // they were sent. The casts give the three different button types one common type for the
    // list.
    for (CBroadcaster* b : {static_cast<CBroadcaster*>(group.GetShowLibraryButton()),
                            static_cast<CBroadcaster*>(group.GetPageSetupButton()),
                            static_cast<CBroadcaster*>(group.GetPreferencesButton())})
        b->AddListener(&ear);
    // As the main dialog wires it: the page setup button follows the preview mode.
    group.GetPreferencesButton()->AddListener(group.GetPageSetupButton());

    group.GetShowLibraryButton()->NotifyPushMessage();
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17226}));
    ear.heard.clear();

    // The step replaces running the dialog. Its result 2 is Cancel, and a cancelled page set-up
    // must announce nothing.
    group.GetPageSetupButton()->SetDialogStep([](ColorationPagSetupDialog&) { return 2L; });
    group.GetPageSetupButton()->NotifyPushMessage();
    EXPECT_TRUE(ear.heard.empty());
    // Result 1 is OK. The step changes the rate in the dialog's own config, so the value must
    // travel from there to the group's config and into the message.
    group.GetPageSetupButton()->SetDialogStep([](ColorationPagSetupDialog& d) {
        d.config.rate = 2.5;
        return 1L;
    });
    group.GetPageSetupButton()->NotifyPushMessage();
    // An accepted set-up sends three messages in this order. The new rate then has to be found in
    // two places: in the config given at construction, and in the record that the ear copied from
    // the message.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17650, 17502, 17500}));
    EXPECT_EQ(config.rate, 2.5);
    EXPECT_EQ(UExportColorationConfig::FromMessage(ear.record).rate, 2.5);
    ear.heard.clear();

    using Outcome = ColorationsPreferencesBtnPane::TOutcome;
    // Fills the outcome with the values now in force, so that an answer changes nothing but the
    // mode passed in, and the global colour settings are the same after the test.
    const auto answer = [](long result, int32_t mode) {
        Outcome o;
        o.result = result;
        o.colorDelta = UColorDelta::sMethod;
        o.gamma = float(UColorGradient::sGamma);
        o.compositeChannels = sUseCompositeChannelsNextCall;
        o.openingMode = 1;
        o.mode = mode;
        return o;
    };
    // The group starts in preview mode 1. Result 1 with mode 1 is no change, result 2 with mode 2
    // is a cancelled one, and neither may be announced. Result 1 with mode 2, further down, is the
    // one that sends 17701.
    group.GetPreferencesButton()->SetDialogStep([&](ColorationsPreferencesDialog&) { return answer(1, 1); });
    group.GetPreferencesButton()->NotifyPushMessage(); // the same mode
    group.GetPreferencesButton()->SetDialogStep([&](ColorationsPreferencesDialog&) { return answer(2, 2); });
    group.GetPreferencesButton()->NotifyPushMessage(); // cancelled
    EXPECT_TRUE(ear.heard.empty());
    group.GetPreferencesButton()->SetDialogStep([&](ColorationsPreferencesDialog&) { return answer(1, 2); });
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
    // Giving the pane new message numbers must leave alone the colour space and the arrangement
    // that were set before.
    values.ChangeMessage(18250, 17600);
    values.ChangeMessage(18251, 17700);
    EXPECT_EQ(values.GetColorSpace(), 3);
    EXPECT_FALSE(values.GetArrange());
}

// Adds the preview group with what it needs around it: a channel map, layer filters, the items'
// marks and a layout fill.
class PreviewGroupTest : public MainGroups {
protected:
    // Builds the group in one of its two presentations. The triangle's start value, 3 for
    // collapsed and 0 for extended, and the call at the end must agree. The group keeps plain
    // pointers to map and filters, and each call replaces filters, so keep no more than one group
    // alive at a time.
    std::unique_ptr<ColorationPreviewGroup> make(bool collapsedState, CLayout* layout = nullptr)
    {
        map = qelTypes::TChannelMap{};
        filters =
            std::make_unique<CPILayerFilterCTNR>(nullptr, ItemPane::MemoryController(), nullptr, nullptr);
        auto group = std::make_unique<ColorationPreviewGroup>(
            items, wrapper.get(), nullptr,
            TViewContainerParams{at(38), ItemPane::MemoryController(), &itemsMarked, layout, &itemsFill, nullptr},
            at(43), at(31), at(32), at(33), at(34), TPictureButtonParams{at(41), 16127, 16128, 16129, nullptr},
            at(35), at(36), at(37), at(39), at(40),
            TDisclosureParams{at(42), collapsedState ? 3 : 0, {1, 0, 0, 1}, nullptr},
            qelTypes::VRect{0, 0, 500, 1000}, &map, 3, profile, 1000, 500, 72, &map, nullptr, nullptr, 0,
            filters.get(), nullptr, nullptr);
        if (collapsedState)
            group->CollapseColoration();
        else
            group->ExtendColoration();
        return group;
    }
    // Appends n fresh items. The tests use their number alone, which decides the height of the
    // collapsed column.
    static void fill(NColoration* c, int n)
    {
        for (int i = 0; i < n; ++i)
            c->PushBack(new NColorationItem(), false);
    }
    // Builds a layout from a single BODY tag with tabs between its attributes. The length passed
    // leaves out the closing zero, and a result of 0 means that the text was read.
    std::unique_ptr<CLayout> layoutOf(int width, int height)
    {
        auto layout = std::make_unique<CLayout>(ItemPane::MemoryController(), nullptr);
        const std::string text = "<BODY\tWIDTH=\"" + std::to_string(width) + "\"\tHEIGHT=\"" +
                                 std::to_string(height) + "\">";
        EXPECT_EQ(layout->LoadFromStream(text.c_str(), long(text.size()), ""), 0);
        return layout;
    }
    Box preview(ColorationPreviewGroup& g) { return Of(*static_cast<ItemADMPane*>(g.GetPreviewPane())); }
    // The vertical bar of the preview itself, not the one that scrolls the items list.
    Box barV(ColorationPreviewGroup& g) { return Of(*g.ScrollV()); }

    qelTypes::TChannelMap map{};
    char profile[256] = {};
    // Owned here and lent to the group, so it has to stay until the group is gone.
    std::unique_ptr<CPILayerFilterCTNR> filters;
    NColorationCommonMarked itemsMarked{ItemPane::MemoryController(), nullptr};
    CLayoutFillFromNColoration itemsFill{nullptr};
    // Lives in the fixture and so outlasts the group that a test holds in a local variable. It has
    // no items until fill gives it some.
    NColoration five;
};

TEST_F(PreviewGroupTest, WithoutAColorationTheItemsListHasNoSize)
{
    auto group = make(false);
    // The group needs 480 pixels at least. The width tests further down use the same limit.
    EXPECT_EQ(group->GetMinWidth(), 480);
    const Box list = Of(*group->GetItemsListPane());
    // Height and width are both checked, since a list with one of them left over would still take
    // room beside the preview.
    EXPECT_EQ(list[2] - list[0], 0);
    EXPECT_EQ(list[3] - list[1], 0);
    EXPECT_FALSE(group->GetItemsScrollBar()->Visible());
    // The preview's vertical bar stands beside the whole preview.
    EXPECT_EQ(barV(*group)[0], preview(*group)[0]);
    EXPECT_EQ(barV(*group)[2] - barV(*group)[0], preview(*group)[2] - preview(*group)[0]);
}

TEST_F(PreviewGroupTest, CollapsedTheColumnIsAsTallAsItsItemsBesideThePreview)
{
    auto group = make(true);
    fill(&five, 5);
    // 17116 delivers the current coloration, and the group lays itself out anew for it before the
    // call returns.
    group->ListenToMessage(17116, &five);
    const Box p = preview(*group), list = Of(*group->GetItemsListPane()), v = barV(*group);
    // Five items give 5 * 15 + 1 = 76 pixels, the last one closing the column.
    EXPECT_EQ(list[2] - list[0], 5 * 15 + 1); // 14-high swatches and their separators
    EXPECT_EQ(list[0], p[0]);
    // The column overlaps the preview's right border by one pixel, so the two frames share a line.
    // For the same reason it is one pixel wider than the scroll bar below it.
    EXPECT_EQ(list[1], p[3] - 1);
    EXPECT_EQ(list[3] - list[1], v[3] - v[1] + 1);
    // The scroll bar gives up the column's 76 pixels at its top. Its bottom stays level with the
    // preview's, so its height shrinks by the same 76.
    EXPECT_EQ(v[0], p[0] + 76);
    EXPECT_EQ(v[2] - v[0], p[2] - p[0] - 76);
    EXPECT_TRUE(group->GetItemsListPane()->Visible());
    EXPECT_FALSE(group->GetItemsListPane()->IsDirHorizontal());
    EXPECT_EQ(group->GetItemsListPane()->GetLayout(), group->GetItemLayout());

    // Back to no coloration: the list has no size, the bar goes, the text empties.
    group->ListenToMessage(17116, nullptr);
    const Box none = Of(*group->GetItemsListPane());
    EXPECT_EQ(none[2] - none[0], 0);
    EXPECT_FALSE(group->GetItemsScrollBar()->Visible());
    EXPECT_EQ(group->ProfileText(), "");
}

TEST_F(PreviewGroupTest, ExtendedTheStripsBarShowsUnlessTheRoomIsWiderThanTheStrip)
{
    auto group = make(false);
    fill(&five, 1);
    group->ListenToMessage(17116, &five);
    Rect g{};
    group->GetBounds(&g);
    // The room for the strip reaches from the group's left edge to the preview's right edge.
    const int room = preview(*group)[3] - g.left;
    struct Case {
        int width; // of the layout's body
        bool shown;
    };
    // S = (width + 1) x 1 against R: equal shows the bar with maximum 1.
    for (const Case c : {Case{room - 1, true}, Case{room - 2, false}, Case{room + 40, true}}) {
        auto layout = layoutOf(c.width, 30);
        group->ListenToMessage(17124, layout.get());
        EXPECT_EQ(group->GetItemsScrollBar()->Visible(), c.shown) << c.width;
        const Box list = Of(*group->GetItemsListPane());
        // The body's 30 pixels, 11 more for the padlock field and one for the border make 42.
        EXPECT_EQ(list[2] - list[0], 30 + 11 + 1) << c.width; // the padlock's room
        EXPECT_TRUE(group->GetItemsListPane()->IsDirHorizontal());
        if (c.shown) {
            // The maximum is the strip's width less the room, plus 1. That gives 1 in the first
            // case and 42 in the last.
            EXPECT_EQ(group->GetItemsScrollBar()->StoredMaximum(), c.width + 1 + 1 - room) << c.width;
            EXPECT_EQ(Of(*group->GetItemsScrollBar())[0], list[2]);
        }
        // The group holds a plain pointer to the layout, which is destroyed at the end of this
        // round, so it is taken away first.
        group->ListenToMessage(17124, nullptr); // the test's layout goes
    }
    // No items: S is 0, the bar stays hidden.
    NColoration empty;
    // A layout that would otherwise have a strip to show. The bar must stay away because of the
    // missing items, not because of a missing layout.
    auto layout = layoutOf(40, 30);
    group->ListenToMessage(17124, layout.get());
    group->ListenToMessage(17116, &empty);
    EXPECT_FALSE(group->GetItemsScrollBar()->Visible());
    group->ListenToMessage(17124, nullptr);
}

TEST_F(PreviewGroupTest, ThePadlockFieldFollowsTheBodysScale)
{
    // Declared before the group, so that it is still there when the group is destroyed.
    auto layout = layoutOf(100, 50);
    auto group = make(false, layout.get());
    CLayoutBody* body = layout->GetBody();
    // Handing the layout to the group has already changed it: the body grew by 11 for the padlock,
    // from 50 to 61 pixels at 72 dots per inch.
    EXPECT_EQ(body->GetHeightPix(72, 1, 0), 61);
    ASSERT_EQ(body->CountItems(), 1);
    auto* icon = dynamic_cast<CLayoutIconItem*>(body->GetItem(0));
    ASSERT_NE(icon, nullptr);
    char name[64] = {};
    icon->GetFieldName(name, sizeof name);
    EXPECT_STREQ(name, "LockEdit");
    // The 16 pixel icon sits one pixel inside the lower right corner of the enlarged body: 100 -
    // 16 - 1 = 83 across and 61 - 16 - 1 = 44 down.
    EXPECT_EQ(icon->GetLeftPix(72, 1), 100 - 16 - 1);
    EXPECT_EQ(icon->GetTopPix(72, 1), 61 - 16 - 1);
    EXPECT_EQ(icon->GetWidthPix(72, 1, 0), 16);
    // The bundle's picture in the grey of the skin's panels.
    EXPECT_EQ(icon->GetIcon(), group->PadlockPicture());

    // Each delivered layout gets its field once more.
    group->ListenToMessage(17124, layout.get());
    // The same body grows by another 11, from 61 to 72, and holds a second icon. Delivering a
    // layout therefore changes it every time, even if the group has it already.
    EXPECT_EQ(body->GetHeightPix(72, 1, 0), 72);
    EXPECT_EQ(body->CountItems(), 2);
}

TEST_F(PreviewGroupTest, TheTriangleAndTheMessagesSwitchThePresentations)
{
    auto group = make(false);
    // The message's data is read through a pointer, so the variable must have the 64-bit type that
    // the receiver expects.
    int64_t direction = 3;
    group->ListenToMessage(17501, &direction);
    EXPECT_TRUE(group->IsCollapsedColoration());
    // The group is collapsed at this point, so a wrong reaction to 1 would show as a change to
    // extended.
    direction = 1; // neither 0 nor 3: nothing
    group->ListenToMessage(17501, &direction);
    EXPECT_TRUE(group->IsCollapsedColoration());
    direction = 0;
    group->ListenToMessage(17501, &direction);
    EXPECT_FALSE(group->IsCollapsedColoration());
    // The triangle's own message is 17501.
    EXPECT_EQ(group->GetDisclosurePane()->PushMessage(), 17501);

    // For this message the data is a bool. The group keeps the switch and passes it on to the
    // list, where it decides whether items can be moved by dropping.
    bool allowed = false;
    group->ListenToMessage(17448, &allowed);
    EXPECT_FALSE(group->ItemsReorderAllowed());
    EXPECT_FALSE(group->GetItemsListPane()->IsEnableDropMove());
    allowed = true;
    group->ListenToMessage(17448, &allowed);
    EXPECT_TRUE(group->GetItemsListPane()->IsEnableDropMove());
}

TEST_F(PreviewGroupTest, TheProfileTextNamesTheProofingWhileItIsActive)
{
    auto group = make(false);
    NString own, proof;
    // The expected names are asked from the coloration itself, so the test does not depend on
    // which profiles it starts with.
    five.ProfileAddr()->ProfileName(own);
    five.ProofingAddr()->ProfileName(proof);
    const std::string profile = own.Data(NString::kEncodingUTF8), both = profile + " / " + proof.Data();
    ASSERT_FALSE(profile.empty());
    group->ListenToMessage(17116, &five);
    EXPECT_EQ(group->ProfileText(), profile);
    // Changing the coloration alone does not reach the group. The 17318 sent next makes it build
    // the text again.
    five.ProofingAddr()->SetActive(true);
    group->ListenToMessage(17318, nullptr);
    EXPECT_EQ(group->ProfileText(), both);

    // The options menu switches proofing off and tells the group.
    group->GetOptionsPane()->AddListener(group.get());
    group->GetOptionsPane()->ListenToMessage(17116, &five);
    group->GetOptionsPane()->NotifyMenuMessage(0);
    EXPECT_FALSE(five.ProofingAddr()->Active());
    EXPECT_EQ(group->ProfileText(), profile);

    // 17116 with the coloration shown changes nothing, not even the text.
    five.ProofingAddr()->SetActive(true);
    group->ListenToMessage(17116, &five);
    EXPECT_EQ(group->ProfileText(), profile);
    group->ListenToMessage(17123, &five);
    EXPECT_EQ(group->ProfileText(), both);
}

TEST_F(PreviewGroupTest, NarrowWidthsAreRefusedAndATooSmallPreviewHidesTheGroup)
{
    auto group = make(false);
    struct Case {
        int width, maximum, expected;
    };
    // A limit of 450 lies below the minimum of 480, so the answer is 0, which means refused. A
    // limit of 0 means none, so 500 stays. 479 is one pixel short, and 700 is cut to 600. The
    // height comes back unchanged.
    for (const Case c : {Case{500, 450, 0}, Case{500, 0, 500}, Case{479, 0, 0}, Case{700, 600, 600}}) {
        int w = c.width, h = 300;
        group->AdjustSize(&w, &h, c.maximum, 0);
        EXPECT_EQ(w, c.expected) << c.width << " " << c.maximum;
        EXPECT_EQ(h, 300);
    }

    const Box before = preview(*group);
    const int width = before[3] - before[1];
    // Leaves the preview just 2 pixels wide, which is too small to show. Growing by the same
    // amount plus 20 brings the group back 20 pixels wider than before.
    group->DoInflate(-(width - 2), 0);
    EXPECT_FALSE(group->Visible());
    group->DoInflate(width - 2 + 20, 0);
    EXPECT_TRUE(group->Visible());
    EXPECT_EQ(preview(*group)[3] - preview(*group)[1], width + 20);
    // The bottom row follows the preview: the zoom text below its left edge,
    // the bar from the options menu to the preview's right.
    const Box p = preview(*group);
    EXPECT_EQ(Of(*group->ZoomEdit())[1], p[1] - 1);
    EXPECT_EQ(Of(*group->ScrollH())[3], p[3]);
    // The triangle stands 2 pixels to the right of the preview, and the text line keeps a width of
    // at least 250.
    EXPECT_EQ(Of(*group->GetDisclosurePane())[1], p[3] + 2);
    EXPECT_GE(Of(*group->GetStaticTextPane())[3] - Of(*group->GetStaticTextPane())[1], 250);
}

// Tests of single panes, built straight on the dialog's items without the preview group.
class PreviewPanes : public MainGroups {};

TEST_F(PreviewPanes, TheProofEntrySwitchesProofingAndAnnouncesTheColoration)
{
    ColorationsPreviewOptionsPane options(items, at(40));
    options.AddListener(&ear);
    EXPECT_EQ(CountPopup(items, at(40)), 1);

    // Without a coloration: checked, announced with null.
    options.NotifyMenuMessage(0);
    EXPECT_TRUE(options.EntryChecked(0));
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17123}));
    EXPECT_EQ(ear.last, nullptr);
    options.ListenToMessage(17322, nullptr); // the items list's answer
    EXPECT_FALSE(options.EntryChecked(0));

    NColoration coloration;
    options.ListenToMessage(17116, &coloration);
    // Forgets the message sent without a coloration, so that the two recorded below are those of
    // the two choices that follow.
    ear.heard.clear();
    options.NotifyMenuMessage(0);
    EXPECT_TRUE(coloration.ProofingAddr()->Active());
    EXPECT_TRUE(options.EntryChecked(0));
    options.NotifyMenuMessage(0);
    EXPECT_FALSE(coloration.ProofingAddr()->Active());
    EXPECT_FALSE(options.EntryChecked(0));
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17123, 17123}));
    EXPECT_EQ(ear.last, &coloration);
    // 17321 sets the mark by itself: it brings no coloration here, and the last choice had just
    // switched proofing off. 17322 above is its counterpart and clears the mark.
    options.ListenToMessage(17321, nullptr);
    EXPECT_TRUE(options.EntryChecked(0));
    // False tells the caller that the pane did not take this command.
    EXPECT_FALSE(options.ObeyCommand(CCommander::CompactCommand('Y', 0x40), nullptr));
}

TEST_F(PreviewPanes, TheColourValueMenuOpensOnTheRightButtonsReleaseAndMapsEntriesToSpaces)
{
    ColorationsTextColorValuePane values(items, at(12));
    int shown = 0;
    int choice = 3;
    std::vector<bool> checked;
    // Answers a menu in the user's place. It notes which entries are checked, then returns the id
    // of the entry at position choice, or wxID_NONE for a negative choice, which is a menu closed
    // without choosing. Positions count the separator too.
    auto former = qeladm::SetMenuResponder([&](wxMenu& menu) {
        ++shown;
        checked.clear();
        for (wxMenuItem* entry : menu.GetMenuItems())
            checked.push_back(entry->IsCheckable() && entry->IsChecked());
        return choice < 0 ? int(wxID_NONE) : int(menu.FindItemByPosition(size_t(choice))->GetId());
    });
    // Sends a mouse event to the values' item by way of its tracker, the path a real click takes.
    // Calls to DoContextualMenu further down skip that path.
    auto track = [&](int32 action, unsigned short modifiers) {
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{5, 5};
        event.modifiers = modifiers;
        qeladm::SendTrackerEvent(items, at(12), event);
    };
    track(2, 256); // the press does nothing
    EXPECT_EQ(shown, 0);
    track(-2, 0); // a left release neither
    EXPECT_EQ(shown, 0);
    // The action is the same as in the line for the left button. The modifier alone makes the
    // difference, and now the menu opens.
    track(-2, 256);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(checked.size(), 9u);
    EXPECT_TRUE(checked[0]); // the colour's own space, -1
    EXPECT_EQ(values.GetColorSpace(), 0); // entry 3: RGB

    // Indexed by menu position: position 4 gives space 2, and position 0 gives -1. The value at
    // position 1 stands for the separator and is never compared. Position 3 was chosen above and
    // is left out of the loop.
    const short expected[] = {-1, 0, 4, 0, 2, 5, 1, 3, 6};
    for (int entry : {2, 4, 5, 6, 7, 8, 0}) {
        choice = entry;
        values.DoContextualMenu(IASPoint{0, 0});
        EXPECT_EQ(values.GetColorSpace(), expected[entry]) << entry;
    }
    // Space 5 is not what the loop ended with, so a dismissed menu that reset the space would be
    // noticed.
    values.SetColorSpace(5);
    for (int dismissed : {-1, 1}) { // no choice, or the separator
        choice = dismissed;
        values.DoContextualMenu(IASPoint{0, 0});
        EXPECT_EQ(values.GetColorSpace(), 5);
    }
    // The responder refers to variables of this test, so the former one must be back before they
    // go out of scope.
    qeladm::SetMenuResponder(former);
}

TEST_F(MainGroups, TheLibraryPanelsWidthsAndAnImportWithoutDocument)
{
    ColorLibrarySuperViewGroup group(
        items, wrapper.get(), 60, nullptr,
        TViewContainerParams{at(53), nullptr, nullptr, nullptr, nullptr, nullptr}, at(52), button(55),
        button(56), button(57), button(58), button(59), at(63), at(66), button(64), button(67), button(69),
        65, at(61), button(70), at(68), at(62), {"a", "b", "c", "d"}, at(54));
    group.AddListener(&ear);
    EXPECT_EQ(group.GetColumns(), 1);
    EXPECT_EQ(group.GetRows(), 1);
    ColorLibraryViewGroup* view = group.GetView(0, 0);
    ASSERT_NE(view, nullptr);
    // Asking for a place outside the grid gives null and not the nearest view.
    EXPECT_EQ(group.GetView(0, 1), nullptr);
    // No library shown: 141 units and the scroll allowance.
    const int least = 141 + view->ScrollAllowance();
    EXPECT_EQ(view->GetMinWidth(), least);
    EXPECT_EQ(group.GetMinWidth(), least);
    // The group takes its bounds from the dialog: 1000 - 640 = 360 pixels wide and 700 high.
    EXPECT_EQ(Of(group), (Box{0, 640, 700, 1000}));
    EXPECT_EQ(group.GetBestWidth(2000), 360); // every column width is left as it is
    EXPECT_EQ(group.GetMarginH(), 9);
    EXPECT_EQ(group.GetSingleMinWidth(), 0);
    EXPECT_EQ(group.GetFindText(), at(63));

    // Room for the grid in use: nothing changes; the grid never grows.
    group.SetLayoutArea(400, 684);
    group.AdjustViews();
    EXPECT_TRUE(ear.heard.empty());
    // Three rows of two columns. The height of 320 then costs one row, while two columns of 141 +
    // 16 pixels with a margin of 9 between them need 323 and still fit into 400.
    group.SetViews(3, 2, false);
    ear.heard.clear();
    group.SetLayoutArea(400, 320);
    group.AdjustViews();
    EXPECT_EQ(group.GetRows(), 2);
    EXPECT_EQ(group.GetColumns(), 2);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17224, 17225}));

    // Without a document the import reports that nothing was available, and the list of libraries
    // stays empty.
    EXPECT_EQ(group.ImportLibrariesXML(nullptr, nullptr, "", true),
              ColorLibrarySuperViewGroup::kImportUnavailable);
    EXPECT_EQ(group.Libraries().Count(), 0);
}

// The library group opens the stored libraries, shows the stored one,
// imports shared libraries into its view and stores them all again.
TEST_F(MainGroups, TheLibraryGroupKeepsItsLibrariesBetweenRuns)
{
    // The database library must be running before the first file is created. It is shut down after
    // the inner block, when the group with its open libraries and the preferences are gone.
    fbl::ValentinaInit(1 << 20);
    qeltest::TempDir dir;
    const std::string cotton = dir / "Cotton.vdb";
    // Created and closed at once: what counts is the file on the disk, which the group opens when
    // it loads its preferences.
    UVDBDataBase_v3::Close(UVDBDataBase_v3::Create(cotton.c_str()));
    {
        CStPrefFileXML prefs{NPath(qeltest::Utf8(dir / "prefs.xprf"))};
        using colorationsprefs::LibraryEntryKey;
        // Entry 0 holds both the path of the first library and, under the other key, the index of
        // the library that the first view shows.
        CStPrefFileXML::SetString(LibraryEntryKey(kColorLibSubFilePathStr, 0).c_str(), qeltest::Utf8Marked(cotton));
        CStPrefFileXML::SetInt32(LibraryEntryKey(kColorLibSubSelectedStr, 0).c_str(), 0);
        // An entry for a fourth view that the grid of one does not have. Saving has to remove it,
        // as checked below.
        CStPrefFileXML::SetInt32(LibraryEntryKey(kColorLibSubSelectedStr, 3).c_str(), 0); // stale
        auto group = std::make_unique<ColorLibrarySuperViewGroup>(
            items, wrapper.get(), 60, nullptr,
            TViewContainerParams{at(53), nullptr, nullptr, nullptr, nullptr, nullptr}, at(52), button(55),
            button(56), button(57), button(58), button(59), at(63), at(66), button(64), button(67), button(69),
            65, at(61), button(70), at(68), at(62), std::vector<std::string>{"a", "b", "c", "d"}, at(54));
        group->AddListener(&ear);
        group->LoadPreferences();
        ASSERT_EQ(group->Libraries().Count(), 1);
        EXPECT_EQ(ear.heard, (std::vector<int32_t>{17217}));
        CColorLibraryViewData* shown = group->GetSelectedLibrary();
        ASSERT_EQ(shown, group->Libraries().At(0));
        // Selecting a library is not enough: its list must show that library's records too. Both
        // sides are cast so that pointers of one type are compared.
        EXPECT_EQ(static_cast<ViewContainerPaneDD*>(group->GetListPane())->GetContainer(), static_cast<CContainerMarked*>(shown->marked));
        // The lock file stands beside the library while it is open and must be gone once the group
        // is destroyed.
        EXPECT_TRUE(std::filesystem::exists(dir / "Cotton.usr"));

        NXML xml;
        std::istringstream in("<ColorLibraries><ColorLibrary Name=\"Server\" iccProfilePath=\"NULL\">"
                              "</ColorLibrary></ColorLibraries>");
        ASSERT_TRUE(xml.LoadFromStream(in));
        // The import creates Server.vdb in the given folder, marks it as shared and shows it in
        // place of Cotton. Its file is protected by a password.
        ASSERT_EQ(group->ImportLibrariesXML(&xml, nullptr, "\xEF\xBB\xBF" + dir.path().string(), true), 0);
        ASSERT_EQ(group->Libraries().Count(), 2);
        CColorLibraryViewData* server = group->Libraries().At(1);
        EXPECT_TRUE(server->sharedFlag);
        EXPECT_EQ(group->GetSelectedLibrary(), server);
        EXPECT_EQ(static_cast<ViewContainerPaneDD*>(group->GetListPane())->GetContainer(), static_cast<CContainerMarked*>(server->marked));
        EXPECT_TRUE(UVDBDataBase_v3::CheckPassword(server->database, "QJX"));

        group->SavePreferences();
        // Starts with a number that is no valid index, so a read that leaves the variable alone
        // cannot pass for the expected 1, the place of Server in the list.
        int32_t value = -2;
        EXPECT_TRUE(CStPrefFileXML::GetInt32(LibraryEntryKey(kColorLibSubSelectedStr, 0).c_str(), &value));
        EXPECT_EQ(value, 1);
        EXPECT_FALSE(CStPrefFileXML::GetInt32(LibraryEntryKey(kColorLibSubSelectedStr, 3).c_str(), &value));
        std::string stored;
        EXPECT_TRUE(CStPrefFileXML::GetString(LibraryEntryKey(kColorLibSubFilePathStr, 1).c_str(), stored));
        EXPECT_EQ(NString::RemoveBOMEncoding(stored), dir / "Server.vdb");
        // Destroys the group while the block is still open, so that the closed lock file can be
        // checked.
        group.reset();
        EXPECT_FALSE(std::filesystem::exists(dir / "Cotton.usr"));
    }
    fbl::ValentinaShutDown();
}

// The library group's commands on its one view, with its alerts and
// dialogs answered by the test.
class LibraryCommands : public MainGroups {
protected:
    void SetUp() override
    {
        MainGroups::SetUp();
        fbl::ValentinaInit(1 << 20);
        // The host answers alerts and dialogs for every group of this class, so it is set before
        // the group exists.
        ColorLibrarySuperViewGroup::SetHostForTesting(&host);
        group = std::make_unique<ColorLibrarySuperViewGroup>(
            items, wrapper.get(), 60, nullptr,
            TViewContainerParams{at(53), nullptr, nullptr, nullptr, nullptr, nullptr}, at(52), button(55),
            button(56), button(57), button(58), button(59), at(63), at(66), button(64), button(67), button(69),
            65, at(61), button(70), at(68), at(62), std::vector<std::string>{"a", "b", "c", "d"}, at(54));
        group->AddListener(&ear);
    }
    void TearDown() override
    {
        // The group closes its databases while the database library still runs. The host pointer
        // is cleared as well, since the host itself dies with the fixture.
        group.reset();
        ColorLibrarySuperViewGroup::SetHostForTesting(nullptr);
        fbl::ValentinaShutDown();
        MainGroups::TearDown();
    }
    // Creates an empty library in the temporary folder and closes it again, so that the group can
    // open it. The path comes back without a mark, as shownPath returns it.
    std::string library(const std::string& name)
    {
        const std::string path = dir / name;
        UVDBDataBase_v3::Close(UVDBDataBase_v3::Create(path.c_str()));
        return path;
    }
    // The path as the file panels hand it over: UTF-8 behind the mark.
    void send(int32_t message, const std::string& path)
    {
        // Messages and alerts are those of this one request afterwards. The host's questions and
        // assign codes are not cleared and add up over a test.
        ear.heard.clear();
        host.alerts.clear();
        std::string text = path.empty() ? path : qeltest::Utf8Marked(path);
        group->ListenToMessage(message, &text);
    }
    // Returns an empty string if the view shows no library, so a test can compare paths without
    // asking first.
    std::string shownPath() const
    {
        CColorLibraryViewData* shown = group->GetSelectedLibrary();
        return shown ? NString::RemoveBOMEncoding(shown->libraryPath.Data(NString::kEncodingUTF8)) : "";
    }

    qeltest::TempDir dir;
    colorlibrarypaneltest::RecordingHost host;
    std::unique_ptr<ColorLibrarySuperViewGroup> group;
};

TEST_F(LibraryCommands, OpeningShowsTheLibraryAndAnOpenOneIsRefused)
{
    const std::string a = library("A.vdb"), b = library("B.vdb");
    send(17201, a);
    EXPECT_EQ(shownPath(), a);
    // Opening one library sends four messages, and the expectation fixes their order too.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17217, 17221, 17224, 17225}));
    // The same file a second time gives an alert, and the list does not grow.
    send(17201, a);
    EXPECT_EQ(host.alerts, std::vector<std::string>{"S16018"});
    EXPECT_EQ(group->Libraries().Count(), 1);
    // The view's own request carries the pair.
    std::string path = qeltest::Utf8Marked(b);
    // The request names a view and the data. With no view named, the panel still opens the library
    // and shows it.
    TLibraryViewRequest request{nullptr, &path};
    group->ListenToMessage(17209, &request);
    EXPECT_EQ(shownPath(), b);
    EXPECT_EQ(group->Libraries().Count(), 2);
}

TEST_F(LibraryCommands, ShowingByIdClosingAndCopying)
{
    const std::string a = library("A.vdb"), b = library("B.vdb");
    send(17201, a);
    send(17201, b);
    uint32_t id = group->Libraries().At(0)->libraryID;
    group->ListenToMessage(17202, &id);
    EXPECT_EQ(shownPath(), a);
    // Id 0 stands for no library and is a normal choice. An id that no open library has, such as
    // 12345, raises an alert instead.
    id = 0;
    group->ListenToMessage(17202, &id);
    EXPECT_EQ(group->GetSelectedLibrary(), nullptr);
    id = 12345;
    host.alerts.clear();
    group->ListenToMessage(17202, &id);
    EXPECT_EQ(host.alerts, std::vector<std::string>{"S16013-109"});

    id = group->Libraries().At(1)->libraryID;
    group->ListenToMessage(17202, &id);
    // The copy is made of the library shown, B. It is opened at once as the third in the list, is
    // shown, and carries no password.
    send(17203, dir / "Copy.vdb");
    ASSERT_EQ(group->Libraries().Count(), 3);
    EXPECT_EQ(shownPath(), dir / "Copy.vdb");
    EXPECT_FALSE(UVDBDataBase_v3::HavePassword(group->GetSelectedLibrary()->database));
    // The destination is now an open library, so the empty copy is refused and the file is left
    // alone.
    send(17204, dir / "Copy.vdb");
    EXPECT_EQ(host.alerts, std::vector<std::string>{"S16018"});

    // Closing shows the first library in list order.
    ear.heard.clear();
    // Closes the copy, which is the library shown. Its entry leaves the list but its file stays on
    // the disk.
    group->ListenToMessage(17205, nullptr);
    EXPECT_EQ(group->Libraries().Count(), 2);
    EXPECT_EQ(shownPath(), a);
    EXPECT_EQ(ear.heard.front(), 17219);
    EXPECT_EQ(ear.heard.back(), 17225);
    EXPECT_TRUE(std::filesystem::exists(dir / "Copy.vdb"));
}

TEST_F(LibraryCommands, ANewLibraryFromATemplateHasNoRecordsAndNeverItsTemplatesPath)
{
    const std::string model = library("Model.vdb");
    // The template's own name, typed without extension: the forced
    // extension names an existing file, and the user keeps it.
    host.putAnswer = dir / "Model";
    send(17200, model);
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_EQ(host.questions, std::vector<std::string>{"S16273"});
    // With the extension typed, the answer is the template's path exactly. This is refused with an
    // alert, and no question about replacing comes first.
    host.putAnswer = model;
    send(17200, model);
    EXPECT_EQ(host.alerts, std::vector<std::string>{"S16002-48"});
    EXPECT_EQ(group->Libraries().Count(), 0);
    // A free name gets the extension added, and the new library is opened and shown.
    host.putAnswer = dir / "Fresh";
    send(17200, model);
    EXPECT_TRUE(host.alerts.empty());
    ASSERT_EQ(group->Libraries().Count(), 1);
    EXPECT_EQ(shownPath(), dir / "Fresh.vdb");
    // The template was opened only for the copy.
    EXPECT_FALSE(std::filesystem::exists(dir / "Model.usr"));
    // An empty answer is a cancelled save dialog.
    host.putAnswer.clear();
    send(17200, model); // cancelled: nothing
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_EQ(group->Libraries().Count(), 1);
}

TEST_F(LibraryCommands, ATextColourFileBecomesALibraryWithTheChosenProfile)
{
    const std::string list = dir / "lab.csv";
    // Each stream is a temporary that closes at the end of its line, so the file is complete
    // before it is read. The first line names the columns, the second is the one colour.
    std::ofstream(list) << "NAME;L;A;B\n";
    std::ofstream(list, std::ios::app) << "Sand;80;5;20\n";
    // Cancelled in the assign-profile dialog: a new, empty library is shown.
    host.putAnswer = dir / "Lab";
    send(17201, list);
    // The panel asks for a profile once for this file. Cancelling there still creates and shows
    // the library, with no records in it.
    EXPECT_EQ(host.assignCodes, std::vector<int16_t>{3});
    ASSERT_EQ(group->Libraries().Count(), 1);
    EXPECT_EQ(shownPath(), dir / "Lab.vdb");
    EXPECT_EQ(UVDBDataBase_v3::GetColorTable(group->GetSelectedLibrary()->database)->get_RecordCount(), 0u);
    // Confirmed: the colours come in.
    host.assignConfirm = true;
    // This name has its extension already and must not get a second one.
    host.putAnswer = dir / "Lab2.vdb";
    send(17201, list);
    EXPECT_TRUE(host.alerts.empty());
    ASSERT_EQ(group->Libraries().Count(), 2);
    // One record, since the header line is no colour.
    EXPECT_EQ(UVDBDataBase_v3::GetColorTable(group->GetSelectedLibrary()->database)->get_RecordCount(), 1u);
    // An open destination is refused, and the dialog asked nothing more.
    send(17201, list);
    EXPECT_EQ(host.alerts, std::vector<std::string>{"S16018"});
    EXPECT_EQ(group->Libraries().Count(), 2);
}

TEST_F(LibraryCommands, ProofingChangesReachEveryLibraryAndTheOnesOpenedLater)
{
    send(17201, library("A.vdb"));
    // Reads the proofing that is stored with a library's database, so the test sees what reached
    // the library and not just what the panel remembers.
    auto proofingOf = [](CColorLibraryViewData* record) {
        return static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(record->database))
            ->GetProofingInfoPtr();
    };
    NColoration coloration;
    NProofing proofing = coloration.Proofing();
    // A value that differs from the default, so that both its arrival and its later reset can be
    // seen.
    proofing.SetWhitePaper(1);
    coloration.SetProofing(proofing);
    group->ListenToMessage(17321, &coloration);
    EXPECT_EQ(proofingOf(group->Libraries().At(0))->GetWhitePaper(), 1);
    // B is opened after the change, and no message is sent for it. The panel must have kept the
    // proofing to apply it here.
    send(17201, library("B.vdb"));
    EXPECT_EQ(proofingOf(group->Libraries().At(1))->GetWhitePaper(), 1);
    // 17322 ends the proofing, and each library goes back to the values of a newly made
    // CProofingInfo.
    group->ListenToMessage(17322, nullptr);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(proofingOf(group->Libraries().At(i))->GetWhitePaper(), CProofingInfo(nullptr).GetWhitePaper());
}

TEST_F(LibraryCommands, TheTitlePopupListsLibrariesByIdAndChoosesThem)
{
    std::filesystem::create_directory(dir.path() / "other");
    // Two files of the same name in different folders, so a popup that went by name would confuse
    // them.
    const std::string first = library("Colors.vdb"), second = library("other/Colors.vdb");
    send(17201, first);
    send(17201, second);
    ColorLibraryTitlePopupPane& title = *group->GetTitlePopup();
    const uint32_t one = group->Libraries().At(0)->libraryID, two = group->Libraries().At(1)->libraryID;
    // The two zeros are the entry for no library and the separator, so the libraries start at
    // position 2.
    EXPECT_EQ(title.EntryIDs(), (std::vector<uint32_t>{0, 0, one, two}));
    EXPECT_EQ(CountPopup(items, at(61)), 4);
    // The second of the two libraries named alike is selected as shown.
    EXPECT_EQ(title.SelectedIndex(), 3);
    // Choosing the first entry of the pair shows that library.
    title.NotifyMenuMessage(2);
    EXPECT_EQ(shownPath(), first);
    EXPECT_EQ(title.SelectedIndex(), 2);
    // Closing it removes its entry only.
    group->ListenToMessage(17205, nullptr);
    // The second library moves up to position 2, and the view shows it because it is now the first
    // in the list.
    EXPECT_EQ(title.EntryIDs(), (std::vector<uint32_t>{0, 0, two}));
    EXPECT_EQ(shownPath(), second);
    EXPECT_EQ(title.SelectedIndex(), 2);
    title.NotifyMenuMessage(0);
    EXPECT_EQ(group->GetSelectedLibrary(), nullptr);
    EXPECT_EQ(title.SelectedIndex(), 0);
}

TEST_F(LibraryCommands, ReloadingClosesTheSharedLibrariesAndATooWideLayoutIsRefused)
{
    NXML xml;
    std::istringstream in("<ColorLibraries><ColorLibrary Name=\"S\" iccProfilePath=\"NULL\"></ColorLibrary>"
                          "</ColorLibraries>");
    ASSERT_TRUE(xml.LoadFromStream(in));
    // The shared library is imported and an own one opened after it, so that reloading has one of
    // each kind to tell apart.
    ASSERT_EQ(group->ImportLibrariesXML(&xml, nullptr, dir.path().string(), true), 0);
    send(17201, library("Own.vdb"));
    ASSERT_EQ(group->Libraries().Count(), 2);
    const std::string layout = dir / "wide.lay";
    std::ofstream(layout) << "<BODY\tWIDTH=\"2000\"\tHEIGHT=\"60\"\t>";
    // A layout 2000 wide is too wide for the panel. It is refused with an alert.
    send(17207, layout);
    EXPECT_EQ(host.alerts, std::vector<std::string>{"S16931"});
    ear.heard.clear();
    // Reloading closes the shared library and keeps the own one. The first message it sends is the
    // one for a closed library.
    group->ListenToMessage(17206, nullptr);
    ASSERT_EQ(group->Libraries().Count(), 1);
    EXPECT_FALSE(group->Libraries().At(0)->sharedFlag);
    EXPECT_EQ(ear.heard.front(), 17219);
}

// The whole dialog's groups arranged over one display and over two.
class Arrangement : public PreviewGroupTest {
protected:
    void SetUp() override
    {
        PreviewGroupTest::SetUp();
        preview = make(false);
        view = viewGroup();
        // The groups are built in the order in which they refer to each other: the edit group
        // takes the view group, the divider takes the preview and the library, and the last object
        // holds references to four of them.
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
        // This object and the divider refer to the other groups, so they go first.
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
    // Wide enough for the preview's 480 and the library's minimum beside the
    // edit group: 141 and the list's scroll allowance of 16 with no library shown.
    constexpr int kLibrary = 141 + 16;
    // Starts with no width known. OrganizeGroups fills it in, and the later calls go on with the
    // same state.
    dialoglayout::TLibraryState state;
    // The empty second rectangle means that there is one display. A rectangle ending at 699 gives
    // groups 700 pixels high.
    dialoglayout::OrganizeGroups(*groups, {0, 0, 699, 1100}, {}, true, state);
    EXPECT_TRUE(state.show);
    EXPECT_EQ(state.width, kLibrary);
    EXPECT_EQ(width(Of(*library)), kLibrary);
    EXPECT_EQ(Of(*divider)[3], 1100);
    EXPECT_EQ(Of(*edit)[2] - Of(*edit)[0], 700);
    // The lock icon sits in the scroll bar's column, 14 wide, below the bar.
    ADMRect lock{};
    items.GetBoundsRect(at(62), &lock);
    EXPECT_EQ(lock.right - lock.left, 14);
    EXPECT_EQ(lock.right, 1100 - 1);

    // Hidden, the library keeps the width it had; shown again it takes it.
    const int previewWidth = width(Of(*preview));
    // Hiding gives the library's 157 pixels to the preview, while the state keeps the number for
    // the next time. Shown again, the library starts at 1100 - 157 = 943.
    dialoglayout::ShowColorLibrarySize(*groups, {0, 0, 699, 1100}, {}, false, state);
    EXPECT_EQ(state.width, kLibrary);
    EXPECT_FALSE(library->Visible());
    EXPECT_EQ(width(Of(*preview)), previewWidth + kLibrary);
    dialoglayout::ShowColorLibrarySize(*groups, {0, 0, 699, 1100}, {}, true, state);
    EXPECT_TRUE(library->Visible());
    EXPECT_EQ(Of(*library), (Box{0, 1100 - kLibrary, 700, 1100}));
}

TEST_F(Arrangement, TwoDisplaysPutTheColorationsSideOnTheMainOneEitherSideFirst)
{
    // The displays differ in width and height, so a group placed by the wrong one is noticed. They
    // stand side by side and meet at 1000.
    const dialoglayout::VRect main{0, 0, 700, 1000}, second{0, 1000, 900, 1600};
    for (bool mainFirst : {true, false}) {
        dialoglayout::TLibraryState state;
        dialoglayout::OrganizeGroups(*groups, main, second, mainFirst, state);
        // The display named first gets the edit group with the preview beside it, and the library
        // fills the other one. The divider has nothing to divide between two displays and is
        // hidden.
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

// The panel's grid of library views, cloned from the first one.
class LibraryGrid : public LibraryCommands {
protected:
    ColorLibraryViewGroup* view(int row, int column) { return group->GetView(row, column); }
    // Gives null both for a view without a library and for a place outside the grid. Check the
    // view itself where the difference matters.
    CColorLibraryViewData* shownIn(int row, int column)
    {
        ColorLibraryViewGroup* v = view(row, column);
        return v ? v->GetSelectedLibrary() : nullptr;
    }
    // By place in the list, which for the libraries opened here is the order of opening.
    CColorLibraryViewData* lib(int index) { return group->Libraries().At(index); }
    // Rows go into the low 16 bits and columns into the high 16 bits, so 2 rows by 3 columns are
    // sent as 0x00030002. The messages are cleared first, so ear holds those of this change.
    void grid(int32_t rows, int32_t columns)
    {
        int32_t packed = int32_t(uint32_t(rows & 0xFFFF) | (uint32_t(columns & 0xFFFF) << 16));
        ear.heard.clear();
        group->ListenToMessage(17450, &packed);
    }
    // Asks for a library in one view. Null is sent as id 0, which empties the view. The id lives
    // in this method, and the request is handled before it returns.
    void showIn(int row, int column, CColorLibraryViewData* library)
    {
        uint32_t id = library ? library->libraryID : 0;
        TLibraryViewRequest request{view(row, column), &id};
        group->ListenToMessage(17210, &request);
    }
    // Each library opened is shown in place of the one before, so afterwards the last name is the
    // one on view.
    void openAll(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            send(17201, library(std::string(name) + ".vdb"));
    }
};

TEST_F(LibraryGrid, GrowingAndShrinkingKeepsTheShownLibrariesInOrder)
{
    openAll({"A", "B", "C"});
    showIn(0, 0, lib(0));
    grid(2, 3);
    EXPECT_EQ(group->GetRows(), 2);
    EXPECT_EQ(group->GetColumns(), 3);
    // The view at the start keeps A. The new views take the libraries not yet shown, in list
    // order, and run out after C, so the second row exists but is empty.
    EXPECT_EQ((std::vector<CColorLibraryViewData*>{shownIn(0, 0), shownIn(0, 1), shownIn(0, 2)}),
              (std::vector<CColorLibraryViewData*>{lib(0), lib(1), lib(2)}));
    for (int c = 0; c < 3; ++c) {
        ASSERT_NE(view(1, c), nullptr);
        EXPECT_EQ(shownIn(1, c), nullptr);
    }
    // Each view has its own panes on items of its own.
    EXPECT_NE(view(0, 1)->GetListPane()->GetItemRef(), view(0, 0)->GetListPane()->GetItemRef());
    EXPECT_EQ(static_cast<ViewContainerPaneDD*>(view(0, 2)->GetListPane())->GetContainer(),
              static_cast<CContainerMarked*>(lib(2)->marked));
    EXPECT_EQ(ear.heard.back(), 17225);

    // 2 x 2 showing B, none, A, C: back to 1 x 1 keeps B.
    grid(2, 2);
    showIn(0, 0, lib(1));
    showIn(0, 1, nullptr);
    showIn(1, 0, lib(0));
    showIn(1, 1, lib(2));
    // The single view that remains is the first one. What the three others showed is still open
    // but no longer on view.
    grid(1, 1);
    EXPECT_EQ(shownIn(0, 0), lib(1));
    EXPECT_EQ(view(0, 1), nullptr);
    EXPECT_EQ(view(1, 0), nullptr);
    // The change of grid ends with the same pair of messages as opening a library does.
    const std::vector<int32_t> tail(ear.heard.end() - 2, ear.heard.end());
    EXPECT_EQ(tail, (std::vector<int32_t>{17224, 17225}));

    // Counts out of range are held to 1..8.
    grid(0, 12);
    EXPECT_EQ(group->GetRows(), 1);
    EXPECT_EQ(group->GetColumns(), 8);
    grid(-3, 2);
    EXPECT_EQ(group->GetRows(), 1);
    EXPECT_EQ(group->GetColumns(), 2);
}

TEST_F(LibraryGrid, ViewsAskForThemselvesAndSwapLibrariesShownElsewhere)
{
    openAll({"A", "B", "C", "D"});
    grid(1, 2);
    showIn(0, 0, lib(3));
    showIn(0, 1, lib(1));
    // Growing 1 x 2 showing D and B to 2 x 2 shows D, B, A, C.
    grid(2, 2);
    EXPECT_EQ(
        (std::vector<CColorLibraryViewData*>{shownIn(0, 0), shownIn(0, 1), shownIn(1, 0), shownIn(1, 1)}),
        (std::vector<CColorLibraryViewData*>{lib(3), lib(1), lib(0), lib(2)}));
    // A view asking for a library another view shows: they swap.
    showIn(1, 1, lib(1));
    EXPECT_EQ(shownIn(1, 1), lib(1));
    EXPECT_EQ(shownIn(0, 1), lib(2));

    // The view's own open button: the file opens in that view only.
    const std::string e = library("E.vdb");
    std::string path = qeltest::Utf8Marked(e);
    ear.heard.clear();
    Ear viewEar;
    view(1, 0)->AddListener(&viewEar);
    // The view does not open the file itself. It turns 17201 into 17209 with its own address
    // added, and so the panel knows where to show E.
    view(1, 0)->ListenToMessage(17201, &path);
    // The panel's answers come back through the view during the request.
    EXPECT_EQ(std::count(viewEar.heard.begin(), viewEar.heard.end(), 17209), 1);
    EXPECT_EQ(shownIn(1, 0), lib(4));
    EXPECT_EQ(shownIn(0, 0), lib(3));
    view(1, 0)->RemoveListener(&viewEar);

    // Closing in a view shows there the first library no view shows (A).
    group->ListenToMessage(
        17213, std::make_unique<TLibraryViewRequest>(TLibraryViewRequest{view(1, 0), nullptr}).get());
    // E had pushed A out of this view, so A is the one library without a view when E is closed.
    EXPECT_EQ(shownIn(1, 0), lib(0));
    EXPECT_EQ(group->Libraries().Count(), 4);
}

TEST_F(LibraryGrid, ShowingAnotherLibraryKeepsTheListsScrollAndSearchInTheFormerOne)
{
    openAll({"A", "B"});
    showIn(0, 0, lib(0));
    ColorLibraryViewContainerPane* list = view(0, 0)->GetListPane();
    // The search is set on the list itself. The records must get it at the moment when another
    // library is shown.
    list->SetStringFind("Sand");
    const float colour[4] = {0.25f, 0.5f, 0.75f, 0.0f};
    list->SetColorFind(colour, 3, NString());
    showIn(0, 0, lib(1));
    // The former library's record now holds the text, the colour and its space. B has none of its
    // own, so the list's search is empty while B is shown.
    EXPECT_STREQ(lib(0)->stringFind, "Sand");
    EXPECT_FLOAT_EQ(lib(0)->colorFind[0], 0.25f);
    EXPECT_EQ(lib(0)->colorFindSpace, 3);
    // Shown again, the list takes its search back.
    char text[256] = {};
    list->GetStringFind(text);
    EXPECT_STREQ(text, "");
    showIn(0, 0, lib(0));
    list->GetStringFind(text);
    EXPECT_STREQ(text, "Sand");
}

TEST_F(LibraryGrid, AViewRelaysItsRequestsAndResendsThePanelsMessagesQuietly)
{
    openAll({"A"});
    ColorLibraryViewGroup* first = view(0, 0);
    Ear viewEar;
    first->AddListener(&viewEar);
    // 17200 .. 17207 go out as 17208 .. 17215 with the view and the data.
    TLibraryViewRequest seen{};
    std::string data = "x";
    // Copies the request while the message is being delivered, since the view may build it just
    // for the call.
    viewEar.hook = [&](int32_t message) {
        if (message == 17215)
            seen = *static_cast<TLibraryViewRequest*>(viewEar.last);
    };
    first->RemoveListener(group.get()); // the panel would act on it
    // 17207 goes out as 17215, a shift of 8. The request carries the view and the very pointer
    // that came in.
    first->ListenToMessage(17207, &data);
    EXPECT_EQ(viewEar.heard, std::vector<int32_t>{17215});
    EXPECT_EQ(seen.view, static_cast<void*>(first));
    EXPECT_EQ(seen.data, static_cast<void*>(&data));
    first->AddListener(group.get());

    // A quiet re-send: what a listener sends back meanwhile is not heard.
    viewEar.heard.clear();
    // Answers the re-sent message with a close request. If the view heard it, 17213 would go out
    // and the panel would close the library.
    viewEar.hook = [&](int32_t message) {
        if (message == 17218)
            first->ListenToMessage(17205, nullptr);
    };
    first->ListenToMessage(17218, lib(0));
    EXPECT_EQ(std::count(viewEar.heard.begin(), viewEar.heard.end(), 17213), 0);
    EXPECT_EQ(std::count(viewEar.heard.begin(), viewEar.heard.end(), 17218), 1);
    EXPECT_EQ(group->Libraries().Count(), 1);
    // Dropped before the ear is detached, as the hook would answer later messages as well.
    viewEar.hook = nullptr;
    first->RemoveListener(&viewEar);

    // A clone shows nothing until the panel names a library for it.
    std::unique_ptr<ItemPane> copy(first->Clone());
    auto* clone = dynamic_cast<ColorLibraryViewGroup*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetSelectedLibrary(), nullptr);
    EXPECT_EQ(static_cast<ViewContainerPaneDD*>(clone->GetListPane())->GetContainer(), nullptr);
    // Its own editors.
    ASSERT_NE(clone->GetColorEditor(), nullptr);
    // Editors shared with the first view would write into that view's library, so the clone must
    // bring its own.
    EXPECT_NE(clone->GetColorEditor(), first->GetColorEditor());
    // Both measure with the spectrophotometer when the Option key asks, for
    // the panel's plug-in.
    auto* measuring = dynamic_cast<EditLayoutColorSpectrometerPro*>(first->GetColorEditor());
    auto* cloned = dynamic_cast<EditLayoutColorSpectrometerPro*>(clone->GetColorEditor());
    ASSERT_NE(measuring, nullptr);
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->Plugin(), measuring->Plugin());
    EXPECT_NE(clone->GetTextEditor(), first->GetTextEditor());
    EXPECT_EQ(clone->GetTitlePopup()->EntryIDs(), first->GetTitlePopup()->EntryIDs());
}

TEST_F(LibraryGrid, TheViewsLayoutAtScalesOneAndOneAndAHalf)
{
    ColorLibraryViewGroup* first = view(0, 0);
    auto width = [](ItemPane* pane) { return Of(*pane)[3] - Of(*pane)[1]; };
    // Bounds are top, left, bottom, right: this area is 400 wide and 300 high. The height stays
    // the same throughout, and the layout mode follows the width.
    Rect area{0, 0, 300, 400};
    first->DoArea(&area);
    EXPECT_EQ(first->LayoutMode(), 2);
    EXPECT_EQ(width(first->GetTitlePopup()), 300);
    EXPECT_EQ(width(first->GetListPane()), 383);
    area = Rect{0, 0, 300, 200};
    first->DoArea(&area);
    EXPECT_EQ(width(first->GetTitlePopup()), 181);
    // The limit at scale 1 is 260: that width still has mode 2, and 259 falls back to mode 0.
    area = Rect{0, 0, 300, 260};
    first->DoArea(&area);
    EXPECT_EQ(first->LayoutMode(), 2);
    area = Rect{0, 0, 300, 259};
    first->DoArea(&area);
    EXPECT_EQ(first->LayoutMode(), 0);
    // The count text has a line of its own under the buttons.
    EXPECT_EQ(Of(*first->GetCountText())[0], 300 - 14);

    // The matrix is shared by the panes, not set for one view. At 1.5 the margin of 9 becomes
    // 13.5, rounded to 14, and the width limit of 260 becomes 390.
    GlobalsADMItem::SetMatrix({1.5, 0, 0, 1.5, 0, 0});
    EXPECT_EQ(group->GetMarginH(), 14);
    area = Rect{0, 0, 300, 390};
    first->DoArea(&area);
    EXPECT_EQ(first->LayoutMode(), 2);
    area = Rect{0, 0, 300, 389};
    first->DoArea(&area);
    EXPECT_EQ(first->LayoutMode(), 0);
    EXPECT_EQ(first->GetMinWidth(), 212 + first->ScrollAllowance()); // 141 × 1.5 rounded
    // Put back, because the tests that follow count on scale 1.
    GlobalsADMItem::SetMatrix({1, 0, 0, 1, 0, 0});
}

TEST_F(LibraryGrid, TheGridTheShownLibrariesAndSearchAllAreKeptBetweenRuns)
{
    CStPrefFileXML prefs{NPath(qeltest::Utf8(dir / "prefs.xprf"))};
    openAll({"A", "B", "C"});
    grid(2, 2);
    // Empties the view of A, so that saving has to keep a gap in the middle and not just at the
    // end.
    showIn(0, 1, nullptr);
    unsigned char all = 1;
    // For this message the data is one byte, here 1 for searching in all views.
    group->GetSearchGroup()->ListenToMessage(17414, &all);
    group->SavePreferences();
    using colorationsprefs::LibraryEntryKey;
    std::vector<int32_t> stored;
    for (int k = 0; k < 5; ++k) {
        int32_t value = -9;
        if (CStPrefFileXML::GetInt32(LibraryEntryKey(kColorLibSubSelectedStr, k).c_str(), &value))
            stored.push_back(value);
    }
    // C was shown last; the grid added A and B; A's view was emptied.
    EXPECT_EQ(stored, (std::vector<int32_t>{2, -1, 1, -1}));

    // Another run: a new dialog (the panes took their items with them).
    group.reset();
    wrapper = std::make_unique<TestDialog>(dialogs);
    ASSERT_NE(wrapper->Create(plugin, nullptr, 16000), nullptr);
    // The helpers at and button look in this dialog from now on, so the new group is built on the
    // new items.
    own = wrapper->GetDialogRef();
    group = std::make_unique<ColorLibrarySuperViewGroup>(
        items, wrapper.get(), 60, nullptr,
        TViewContainerParams{at(53), nullptr, nullptr, nullptr, nullptr, nullptr}, at(52), button(55),
        button(56), button(57), button(58), button(59), at(63), at(66), button(64), button(67), button(69),
        65, at(61), button(70), at(68), at(62), std::vector<std::string>{"a", "b", "c", "d"}, at(54));
    group->LoadPreferences();
    EXPECT_EQ(group->GetRows(), 2);
    EXPECT_EQ(group->GetColumns(), 2);
    ASSERT_EQ(group->Libraries().Count(), 3);
    EXPECT_EQ(
        (std::vector<CColorLibraryViewData*>{shownIn(0, 0), shownIn(0, 1), shownIn(1, 0), shownIn(1, 1)}),
        (std::vector<CColorLibraryViewData*>{lib(2), nullptr, lib(1), nullptr}));
    EXPECT_EQ(group->GetSearchGroup()->GetSearchAll(), 1);
}

TEST_F(LibraryGrid, ReloadingFetchesTheSharedLibrariesFirst)
{
    int fetched = 0;
    // The callback stands for fetching the shared libraries' data. Reloading calls it once.
    group->SetSharedLibrariesFetch([&] { ++fetched; });
    group->ListenToMessage(17206, nullptr);
    EXPECT_EQ(fetched, 1);
    // Without a data file there is nothing to import and nothing to report.
    EXPECT_TRUE(host.alerts.empty());
}

TEST_F(LibraryGrid, TheOpenMenuFollowsTheShownLibraryAndProposesTheCopysName)
{
    ColorLibraryOpenBtnPane& open = *view(0, 0)->GetOpenButton();
    // Seven entries with two separators, at 2 and 5. Entries 3 and 4 make copies and 6 closes the
    // library, so these three need a library on view.
    EXPECT_EQ(CountPopup(items, open.GetItemRef()), 7); // no server
    for (int entry : {3, 4, 6})
        EXPECT_FALSE(MenuEntryEnabled(open, entry)) << entry;
    EXPECT_TRUE(MenuEntryEnabled(open, 0));
    EXPECT_TRUE(MenuEntryEnabled(open, 1));
    openAll({"Cotton"});
    for (int entry : {3, 4, 6})
        EXPECT_TRUE(MenuEntryEnabled(open, entry)) << entry;
    // The flag is set by hand, so the view is sent 17218 to look at its library again. A shared
    // library can be copied but not closed here.
    lib(0)->sharedFlag = true;
    view(0, 0)->ListenToMessage(17218, lib(0));
    EXPECT_TRUE(MenuEntryEnabled(open, 3));
    EXPECT_FALSE(MenuEntryEnabled(open, 6));

    std::vector<qelmacui::PanelRequest> requests;
    std::string answer = dir / "Cotton copy";
    // Answers the file panels in the user's place and keeps each request for checking. An empty
    // answer is a cancelled panel.
    auto former = qelmacui::SetFilePanelResponder(
        [&](const qelmacui::PanelRequest& request) -> std::optional<std::vector<std::string>> {
            requests.push_back(request);
            if (answer.empty())
                return std::nullopt;
            return std::vector<std::string>{answer};
        });
    CStPrefFileXML prefs{NPath(qeltest::Utf8(dir / "prefs.xprf"))};
    // The stored folder of the libraries, which the save panel must propose below.
    CStPrefFileXML::SetString(kColorationsFoldersLibrariesPrefStr, NPath(qeltest::Utf8(dir.path())).DataBOM());
    Ear buttonEar;
    std::string sent;
    buttonEar.hook = [&](int32_t message) {
        if (message == 17203)
            sent = NString::RemoveBOMEncoding(*static_cast<std::string*>(buttonEar.last));
    };
    // With the view detached, the request stops at the ear and no copy is made.
    open.RemoveListener(view(0, 0));
    open.AddListener(&buttonEar);
    open.NotifyMenuMessage(3);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    // The name, " (", the copy text, ")" and the extension.
    EXPECT_EQ(requests[0].name.rfind("Cotton (", 0), 0u) << requests[0].name;
    EXPECT_TRUE(requests[0].name.ends_with(").vdb")) << requests[0].name;
    EXPECT_EQ(NPath(qeltest::Utf8(requests[0].folder)), NPath(qeltest::Utf8(dir.path())));
    EXPECT_EQ(buttonEar.heard, std::vector<int32_t>{17203});
    // The answer had no extension. The button adds it before it sends the path.
    EXPECT_EQ(sent, dir / "Cotton copy.vdb");
    // Cancelled: nothing is sent.
    answer.clear();
    buttonEar.heard.clear();
    // Entry 1 opens a file. Its request is recorded although the answer is a cancel, so the list
    // of offered file types can be checked.
    open.NotifyMenuMessage(1);
    EXPECT_TRUE(buttonEar.heard.empty());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].types, (std::vector<std::string>{"vdb", "csv", "aco", "txt", "xml"}));
    open.RemoveListener(&buttonEar);
    // The view listens again, and the former responder returns before the variables that this one
    // refers to are gone.
    open.AddListener(view(0, 0));
    qelmacui::SetFilePanelResponder(former);
}

TEST_F(LibraryGrid, SearchingAllViewsMakesTheFirstViewWithRecordsTheTarget)
{
    const std::string full = dir / "Full.vdb";
    {
        // The inner block ends the use of the file before the panel opens it. One colour is enough
        // to make the library count as filled.
        libraryfind::Library made{std::filesystem::path(full)};
        made.add(1, "Sand");
    }
    send(17201, library("Empty.vdb"));
    grid(1, 2);
    std::string path = qeltest::Utf8Marked(full);
    // Full goes into the second view by name, while the first keeps Empty, so the view with
    // records is not the first in the grid.
    TLibraryViewRequest request{view(0, 1), &path};
    group->ListenToMessage(17209, &request);
    ASSERT_EQ(group->Libraries().Count(), 2);
    // 17221 makes the list of the view it names the target. Here that is the empty one, so that a
    // later move can be seen.
    group->ListenToMessage(17221, view(0, 0));
    ASSERT_EQ(group->GetTarget(), static_cast<ItemPane*>(view(0, 0)->GetListPane()));
    // Searching one view only: the target stays.
    group->ListenToMessage(17222, view(0, 0));
    EXPECT_EQ(group->GetTarget(), static_cast<ItemPane*>(view(0, 0)->GetListPane()));
    unsigned char all = 1;
    // Switching to all views does not move the target yet. The 17222 that follows does, and skips
    // the first view because its list is empty.
    group->GetSearchGroup()->ListenToMessage(17414, &all);
    ASSERT_TRUE(view(0, 0)->GetListPane()->IsEmptyView());
    ASSERT_FALSE(view(0, 1)->GetListPane()->IsEmptyView());
    EXPECT_EQ(group->GetSearchGroup()->GetSearchAll(), 1);
    group->ListenToMessage(17222, view(0, 0));
    EXPECT_EQ(group->GetTarget(), static_cast<ItemPane*>(view(0, 1)->GetListPane()));
    // The search bar follows: its searches start with that view.
    EXPECT_EQ(group->GetSearchGroup()->ActiveView(), static_cast<ItemPane*>(view(0, 1)));
}

TEST_F(LibraryGrid, TheGridIsLaidOutInRowsAboveTheSearchStripAndShownAndHiddenAsOne)
{
    grid(2, 1);
    EXPECT_EQ(Of(*group), (Box{0, 640, 700, 1000}));
    group->DoOrganize();
    // Rows of (700 - 31) / 2 pixels; each title popup 2 pixels below its row's top.
    EXPECT_EQ(Of(*view(0, 0)->GetTitlePopup())[0], 2);
    EXPECT_EQ(Of(*view(1, 0)->GetTitlePopup())[0], 334 + 2);
    EXPECT_LE(Of(*view(0, 0)->GetListPane())[2], 334 + 2);
    EXPECT_GE(Of(*group->GetSearchGroup()->GetFindText())[0], 669);

    // Height of item 65, which the group folds to 0 while it is hidden and gives back its one
    // pixel when it is shown.
    auto extraHeight = [&] {
        ADMRect r{};
        items.GetBoundsRect(at(65), &r);
        return r.bottom - r.top;
    };
    group->DoHide();
    EXPECT_FALSE(group->Visible());
    EXPECT_FALSE(view(1, 0)->Visible());
    EXPECT_FALSE(group->GetSearchGroup()->Visible());
    EXPECT_EQ(extraHeight(), 0);
    // A view the grid adds while hidden stays hidden.
    grid(2, 2);
    EXPECT_FALSE(view(1, 1)->Visible());
    group->DoShow(1);
    EXPECT_TRUE(group->Visible());
    EXPECT_TRUE(view(1, 1)->Visible());
    EXPECT_EQ(extraHeight(), 1);

    // Asked to be narrower than its views need, the panel keeps their
    // minimum width (the rest is owed to the divider).
    group->DoSize(100, 700);
    EXPECT_EQ(Of(*group)[3] - Of(*group)[1], group->GetMinWidth());
}

TEST_F(LibraryGrid, TheGridsWidthsFollowTheShownLibrariesCards)
{
    openAll({"A", "B", "C"});
    grid(1, 3);
    ColorLibraryViewGroup* first = view(0, 0);
    // The standard layout has cards: a view takes whole columns of them.
    const int single = first->GetMinWidth();
    ASSERT_GT(single, 141 + first->ScrollAllowance() - 1);
    EXPECT_EQ(group->GetSingleMinWidth(), single);
    // Three columns of the single width with a margin of 9 between neighbours, which makes 2 * 9 =
    // 18.
    EXPECT_EQ(group->GetMinWidth(), 3 * single + 2 * 9);
    // The width offered is rounded down until the three columns are equal, so after taking off the
    // 18 pixels of margins the rest divides by 3.
    int width = 1000, height = 0;
    group->AdjustSize(&width, &height, 0, 0);
    EXPECT_LE(width, 1000);
    EXPECT_GE(width, group->GetMinWidth());
    EXPECT_EQ((width - 18) % 3, 0);
    // Each column is a whole number of cards.
    int column = (width - 18) / 3, unused = 0;
    const int asked = column;
    // A view adjusts a width to whole cards. If the column comes back unchanged, it was a whole
    // number of cards already.
    first->AdjustSize(&column, &unused, 0, 0);
    EXPECT_EQ(column, asked);
    // Below the minimum the panel does not fit.
    width = group->GetMinWidth() - 1;
    group->AdjustSize(&width, &height, 0, 0);
    // 0 is the answer for a width that cannot hold the grid. It is not a width to use.
    EXPECT_EQ(width, 0);
    // A limit caps the columns' widths.
    width = 1000;
    group->AdjustSize(&width, &height, group->GetMinWidth() + 5, 0);
    // Five pixels above the minimum are not enough for one more card in each column, so the result
    // falls back to the minimum.
    EXPECT_EQ(width, group->GetMinWidth());
}
