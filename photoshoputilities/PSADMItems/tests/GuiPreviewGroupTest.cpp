// The preview groups over the items of a loaded dialog and a host stand-in
// document read into a filter container: the layout around the preview at
// interface scales 1 and 2, the rules shown and hidden, and the messages
// between the preview, the scroll bars, the rules, the zoom field and the
// zoom popup, also in a clone.
#include "PreviewGroups.h"

#include "EditTextPanes.h"
#include "GlobalsADMItem.h"
#include "NOffscreen.h"
#include "PopupPanes.h"
#include "PreviewPane.h"
#include "PreviewTestSupport.h"
#include "ProgressBarPane.h"
#include "RulePanes.h"
#include "SliderPanes.h"

#include <array>
#include <memory>

namespace previewtest {
namespace {

// The resource gives left, top and then width, height, while Box below is top, left, bottom,
// right: item 1 at 20,10 with size 300,200 is {10, 20, 210, 320}. make() hands the items to the
// groups by these ids, so changing an id or a size here changes the expected numbers in the tests.
inline const char* kGroupXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17001">
    <title>Groups</title>
    <size>760,560</size>
    <object class="qelCustomCtrl" name="1"><pos>20,10</pos><size>300,200</size></object>
    <object class="wxScrollBar" name="2"><pos>20,300</pos><size>200,16</size></object>
    <object class="wxScrollBar" name="3"><style>wxSB_VERTICAL</style><pos>600,10</pos><size>16,150</size></object>
    <object class="wxTextCtrl" name="4"><pos>20,340</pos><size>60,20</size></object>
    <object class="qelCustomCtrl" name="5"><pos>400,10</pos><size>300,17</size></object>
    <object class="qelCustomCtrl" name="6"><pos>400,40</pos><size>17,200</size></object>
    <object class="qelCustomCtrl" name="7"><pos>430,40</pos><size>17,17</size></object>
    <object class="qelCustomCtrl" name="8"><pos>100,400</pos><size>20,16</size></object>
    <object class="qelCustomCtrl" name="9"><pos>150,400</pos><size>40,16</size></object>
  </object>
</resource>
)";

constexpr const char* kUserChanged = "ADM User Changed Notifier";

class TestDialog : public BaseADMDialog {
public:
    using BaseADMDialog::BaseADMDialog;
};

using Box = std::array<int, 4>; // top, left, bottom, right

// Sets up a dialog of its own beside the fixture's, because the groups need a wrapped dialog and
// more items. Every test starts with this dialog and a document 1000 wide and 500 high, and calls
// make() for the kind of group it wants.
class PreviewGroups : public PreviewFixture {
protected:
    void SetUp() override
    {
        PreviewFixture::SetUp();
        host().config().brightness = "kPanelBrightnessOriginal";
        // The resource has to be loaded before Create looks for dialog 17001. It stays loaded
        // because the layout test creates the dialog again for each case.
        groupPath = dir().write("groups.xrc", kGroupXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(groupPath)));
        wrapper = std::make_unique<TestDialog>(dialogs);
        ASSERT_NE(wrapper->Create(plugin, nullptr, 17001), nullptr);
        own = wrapper->GetDialogRef();
        // The same size is repeated in make() as the layer and as the document's width and height,
        // so the three must change together.
        document(1000, 500);
    }
    void TearDown() override
    {
        // The group goes first because it was given the wrapper's address and its panes delete
        // items of that dialog.
        group.reset();
        wrapper.reset();
        qeltest::settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(groupPath));
        // The matrix is static, so a scale of 2 left by the layout test would reach later tests.
        // This puts back the identity.
        GlobalsADMItem::SetMatrix(ADMRealMatrix{1, 0, 0, 1, 0, 0});
        PreviewFixture::TearDown();
    }
    // Looks the item up on every call, so it stays right after the dialog has been replaced.
    wxControl* at(long id) { return dialogs.GetItem(own, id); }
    // A group of the kind (1, 2 or 3) over the dialog's items.
    void make(int kind)
    {
        // The map and the popup parameters are members because the group receives their addresses;
        // locals would be gone when this function returns.
        map = RGBMap();
        popup = TPictureMenuButtonParams{at(8), 100, 101, 102, nullptr};
        // Top, left, bottom, right: 500 high and 1000 wide.
        const VRect layer{0, 0, 500, 1000};
        switch (kind) {
        case 1:
            group = std::make_unique<PreviewGroup>(items, wrapper.get(), at(1), at(2), at(3), at(4), at(5),
                                                   at(6), at(7), layer, &map, 3, profile, 1000, 500, 72,
                                                   &docMap, &draw, 0, chain.get(), nullptr);
            break;
        case 2:
            group = std::make_unique<PreviewGroup2>(items, wrapper.get(), at(1), at(2), at(3), at(4), &popup,
                                                    at(5), at(6), at(7), layer, &map, 3, profile, 1000, 500,
                                                    72, &docMap, &draw, 0, chain.get(), nullptr);
            break;
        default:
            group = std::make_unique<PreviewGroup3>(items, wrapper.get(), at(1), at(2), at(3), at(4), at(9),
                                                    &popup, at(5), at(6), at(7), layer, &map, 3, profile,
                                                    1000, 500, 72, &docMap, &draw, 0, chain.get(), nullptr);
            break;
        }
    }
    static Box of(ItemPane* pane)
    {
        Rect r{};
        pane->GetBounds(&r);
        return {r.top, r.left, r.bottom, r.right};
    }
    // The preview's first draw, which runs its set-up.
    static void drawOnce(ItemADMPane& pane, qelADMItemSuite& items)
    {
        Rect b{};
        pane.GetBounds(&b);
        NOffscreen picture(b.right - b.left, b.bottom - b.top, 0L);
        NDrawer* d = picture.BeginDrawer();
        // Calls the draw procedure registered on the item, as a real repaint would, on an
        // offscreen of the pane's size. Bounds alone do not start the preview's set-up, so tests
        // that need a rate call this first.
        items.GetDrawProc(pane.GetItemRef())(pane.GetItemRef(), d);
        picture.EndDrawer(d);
    }

    std::string groupPath;
    std::unique_ptr<TestDialog> wrapper;
    wxDialog* own = nullptr;
    std::unique_ptr<PreviewGroup> group;
    TChannelMap map{};
    TPictureMenuButtonParams popup{};
    char profile[1] = {};
};

TEST_F(PreviewGroups, TheControlsAreLaidOutAroundThePreviewAtScalesOneAndTwo)
{
    // Preview at (top 10, left 20, bottom 210, right 320), zoom field 60
    // wide, popup 20 wide, progress bar 40 wide.
    const struct {
        int kind;
        float scale;
        // An empty box marks a control that this kind of group does not have. In kind 2 at scale 1
        // the zoom field starts one pixel up and left of the preview's bottom left corner, at 209,
        // 19. The popup overlaps the field by one pixel, 79 - 1 = 78, and the bar runs from the
        // popup's right edge 98 to 320. At scale 2 the field's overlaps grow to two: 208, 18 and
        // 78 - 2 = 76.
        Box zoom, popup, progress, barH, barV;
    } cases[] = {
        {1, 1, {209, 19, 229, 79}, {}, {}, {210, 79, 226, 320}, {10, 320, 210, 336}},
        {2, 1, {209, 19, 229, 79}, {209, 78, 225, 98}, {}, {209, 98, 225, 320}, {10, 319, 210, 335}},
        {3,
         1,
         {209, 19, 229, 79},
         {209, 78, 225, 98},
         {209, 97, 225, 137},
         {209, 137, 225, 320},
         {10, 319, 210, 335}},
        {2, 2, {208, 18, 228, 78}, {209, 76, 225, 96}, {}, {209, 96, 225, 320}, {10, 319, 210, 335}},
        {3,
         2,
         {208, 18, 228, 78},
         {209, 76, 225, 96},
         {209, 95, 225, 135},
         {209, 135, 225, 320},
         {10, 319, 210, 335}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.scale));
        // The scale is set before the group is built and stays in force while DoSize lays out the
        // controls.
        GlobalsADMItem::SetMatrix(ADMRealMatrix{c.scale, 0, 0, c.scale, 0, 0});
        make(c.kind);
        // Resizing to the current size inflates by nothing and still lays out.
        Rect b{};
        group->GetBounds(&b);
        group->DoSize(b.right - b.left, b.bottom - b.top);
        EXPECT_EQ(of(group->GetPreviewPane()), (Box{10, 20, 210, 320}));
        EXPECT_EQ(of(group->ZoomEdit()), c.zoom);
        EXPECT_EQ(of(group->ScrollH()), c.barH);
        EXPECT_EQ(of(group->ScrollV()), c.barV);
        // The casts pick out the kinds that have these controls, so the table's empty boxes are
        // not compared.
        if (auto* g2 = dynamic_cast<PreviewGroup2*>(group.get())) {
            EXPECT_EQ(of(g2->ZoomPopup()), c.popup);
        }
        if (auto* g3 = dynamic_cast<PreviewGroup3*>(group.get())) {
            EXPECT_EQ(of(g3->ZoomPopup()), c.popup);
            EXPECT_EQ(of(g3->Progress()), c.progress);
        }
        // The rules take the preview's size where they stand.
        EXPECT_EQ(of(group->RuleH()), (Box{10, 400, 27, 700}));
        // Item 6 stays at 400,40 and is 200 high like the preview, so it ends at 240. Its
        // thickness of 17 is kept.
        EXPECT_EQ(of(group->RuleV()), (Box{40, 400, 240, 417}));
        // Deleting the group destroys the items it stood on, so the next case needs a fresh
        // dialog. own must be read again because at() searches in it.
        group.reset();
        wrapper = std::make_unique<TestDialog>(dialogs);
        ASSERT_NE(wrapper->Create(plugin, nullptr, 17001), nullptr);
        own = wrapper->GetDialogRef();
    }
}

TEST_F(PreviewGroups, GrowingTheGroupGrowsThePreviewAndItsBarsAndAnOffsetMessageMovesAll)
{
    make(2);
    // The preview grows from its bottom right corner: 210 + 30 = 240 and 320 + 40 = 360. The
    // horizontal bar follows the new bottom edge at 239 and keeps its left edge 98, and the rule
    // becomes 340 wide, from 400 to 740.
    ADMPoint grow{30, 40}; // v, h
    group->ListenToMessage(18102, &grow);
    EXPECT_EQ(of(group->GetPreviewPane()), (Box{10, 20, 240, 360}));
    EXPECT_EQ(of(group->ScrollH()), (Box{239, 98, 255, 360}));
    EXPECT_EQ(of(group->ScrollV()), (Box{10, 359, 240, 375}));
    EXPECT_EQ(of(group->RuleH()), (Box{10, 400, 27, 740}));
    // An offset moves every pane by the same amount, including those apart from the preview: the
    // corner box goes from 40, 430 to 45, 420.
    ADMPoint move{5, -10};
    group->ListenToMessage(18101, &move);
    EXPECT_EQ(of(group->GetPreviewPane()), (Box{15, 10, 245, 350}));
    EXPECT_EQ(of(group->ZoomEdit()), (Box{244, 9, 264, 69}));
    EXPECT_EQ(of(group->Corner()), (Box{45, 420, 62, 437}));
}

TEST_F(PreviewGroups, ShowingTheRulesShiftsAndShrinksThePreviewEachTimeAndHidingUndoesOneStep)
{
    make(3);
    // One less than the 17 pixels of the item. This is the step by which the preview is shifted
    // below.
    EXPECT_EQ(group->RuleHeight(), 16);
    EXPECT_EQ(group->RuleWidth(), 16);
    // The top left corner moves back by 16, from 10, 20 to -6, 4, while the bottom right corner
    // stays, so the preview grows into the room of the rules.
    group->DoShowRules(false);
    EXPECT_FALSE(group->RuleH()->Visible());
    EXPECT_FALSE(group->RuleV()->Visible());
    EXPECT_FALSE(group->Corner()->Visible());
    EXPECT_EQ(of(group->GetPreviewPane()), (Box{-6, 4, 210, 320}));
    group->DoShowRules(true);
    EXPECT_TRUE(group->RuleH()->Visible());
    EXPECT_TRUE(group->Corner()->Visible());
    EXPECT_EQ(of(group->GetPreviewPane()), (Box{10, 20, 210, 320}));
    // The shift does not look at whether the rules are already visible. A second call moves the
    // corner on from 10, 20 to 26, 36, so showing and hiding have to be paired to get back to the
    // starting place.
    group->DoShowRules(true);
    EXPECT_EQ(of(group->GetPreviewPane()), (Box{26, 36, 210, 320}));
    group->DoHideRules();
    EXPECT_EQ(of(group->GetPreviewPane()), (Box{10, 20, 210, 320}));
    EXPECT_FALSE(group->RuleV()->Visible());
}

TEST_F(PreviewGroups, ThePreviewAndItsControlsFollowEachOtherWhicheverMoved)
{
    make(3);
    auto* g3 = static_cast<PreviewGroup3*>(group.get());
    PreviewPane& preview = *group->GetPreviewPane();
    Recorder heard;
    preview.AddListener(&heard);
    // The first draw fits the picture and announces the rate. The recorder is added before it so
    // that these messages are heard too.
    drawOnce(preview, items);
    // A view of 298 x 198 on 1000 x 500: the fit rate 0.298.
    ASSERT_DOUBLE_EQ(preview.GetRate(), 0.298);
    // The width decides the fit: 298 / 1000 = 0.298 is smaller than 198 / 500 = 0.396. The field
    // shows the rate as 29.8 percent, the rules keep it as a factor.
    EXPECT_FLOAT_EQ(items.GetFloatValue(at(4)), 29.8f);
    EXPECT_DOUBLE_EQ(group->RuleH()->Zoom(), 0.298);
    EXPECT_DOUBLE_EQ(group->RuleV()->Zoom(), 0.298);
    EXPECT_EQ(group->ScrollH()->StoredMaximum(), std::stoll(heard.of(18024)));

    // The zoom field's rate reaches the preview; the bars get the new range.
    items.SetText(at(4), "100");
    // Setting the text alone changes nothing in the preview; the notification makes the field
    // announce its factor, 1.0 for 100.
    items.SendNotify(at(4), kUserChanged);
    EXPECT_DOUBLE_EQ(preview.GetRate(), 1.0);
    EXPECT_DOUBLE_EQ(group->RuleH()->Zoom(), 1.0);
    // At rate 1 the picture is 1000 by 500 pixels and the view 298 by 198, so the bars can travel
    // 702 and 302.
    EXPECT_EQ(group->ScrollH()->StoredMaximum(), 1000 - 298);
    EXPECT_EQ(group->ScrollV()->StoredMaximum(), 500 - 198);

    // A scroll bar's value moves the preview, which tells the rules its origin.
    items.SetIntValue(at(2), 300);
    items.SendNotify(at(2), kUserChanged);
    EXPECT_EQ(preview.GetOriginH(), 300);
    // The rules take their origin from what the preview sends, 18081 for the horizontal and 18082
    // for the vertical one, and not from the scroll bar.
    EXPECT_EQ(group->RuleH()->Origin(), std::stoll(heard.of(18081)));
    items.SetIntValue(at(3), 100);
    items.SendNotify(at(3), kUserChanged);
    EXPECT_EQ(preview.GetOriginV(), 100);
    EXPECT_EQ(group->RuleV()->Origin(), std::stoll(heard.of(18082)));

    // The popup's fit command: the preview, the field and the bars follow.
    g3->ZoomPopup()->NotifyMenuMessage(0);
    EXPECT_DOUBLE_EQ(preview.GetRate(), 0.298);
    EXPECT_FLOAT_EQ(items.GetFloatValue(at(4)), 29.8f);
    EXPECT_EQ(items.GetIntValue(at(2)), 0);

    // The corner box and the progress bar hear nothing from the preview.
    EXPECT_FALSE(preview.HasListener(g3->Corner()));
    EXPECT_FALSE(preview.HasListener(g3->Progress()));
    // The link runs one way: the preview listens to the progress bar, but the bar is not among the
    // preview's listeners.
    EXPECT_TRUE(g3->Progress()->HasListener(&preview));

    // A clone is wired the same way over copies of the items.
    std::unique_ptr<ItemPane> copy(group->Clone());
    auto* clone = dynamic_cast<PreviewGroup3*>(copy.get());
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->GetPreviewPane(), nullptr);
    ASSERT_NE(clone->ZoomPopup(), nullptr);
    EXPECT_NE(clone->GetPreviewPane(), &preview);
    EXPECT_TRUE(clone->GetPreviewPane()->HasListener(clone->ZoomEdit()));
    EXPECT_TRUE(clone->ZoomPopup()->HasListener(clone->GetPreviewPane()));
    EXPECT_TRUE(clone->ScrollH()->HasListener(clone->GetPreviewPane()));
    // The clone's panes are linked among themselves only. A link across to the original's field
    // would make a zoom in one group change the other.
    EXPECT_FALSE(clone->GetPreviewPane()->HasListener(group->ZoomEdit()));
    EXPECT_EQ(clone->RuleHeight(), 16);
    EXPECT_TRUE(clone->GetPreviewPane()->HasListener(clone->RuleV()));
}

} // namespace
} // namespace previewtest
