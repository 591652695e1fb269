// The push, icon, toggle, picture and menu buttons over the "ADM User Type"
// items of a loaded dialog, heard by a recording listener: each button's
// message and data, renamed messages, silent setters, the pressed look on
// the tracker's button-down and no tracking while a push button is
// disabled, and clones over the next free id.
#include "MenuButtonPanes.h"
#include "PushButtonPanes.h"

#include "GuiItemSupport.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"
#include "qelADMList.h"
#include "qelADMTesting.h"

#include <qelsdk/PIUSupport.h>

#include <cairo.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a listener heard: the message and its data read as the sender's
// type ("-" for none).
struct Message {
    int32_t id;
    std::string data;
    bool operator==(const Message&) const = default;
};

class Recorder : public CListener {
public:
    enum class Data { None, Bool, Int };
    explicit Recorder(Data kind) : CListener(ItemPane::MemoryController()), _kind(kind) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        std::string text = "-";
        if (data && _kind == Data::Bool)
            text = *static_cast<bool*>(data) ? "true" : "false";
        else if (data && _kind == Data::Int)
            text = std::to_string(*static_cast<int32_t*>(data));
        else if (data)
            text = "?";
        heard.push_back({message, text});
    }
    std::vector<Message> heard;

private:
    Data _kind;
};

constexpr const char* kUserChanged = "ADM User Changed Notifier";

class Buttons : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        qelADMBasicSuite4::m_pluginString[plugin] = {
            {"17020", "Right"}, {"17021", "Up"}, {"17022", "Down"}, {"17023", "Left"}};
        button = item(1);
        show();
        qeladm::ResetInvalidationCounts();
    }
    void TearDown() override
    {
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        qelADMBasicSuite4::m_pluginFileSpec.erase(plugin);
        ItemDialog::TearDown();
    }
    // The item drawn by its pane into an offscreen of its size.
    void draw(wxControl* which)
    {
        NOffscreen picture(40, 30, 0L);
        NDrawer* drawer = picture.BeginDrawer();
        items.GetDrawProc(which)(which, drawer);
        picture.EndDrawer(drawer);
    }
    bool track(wxControl* which, int32 action)
    {
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{5, 5};
        return qeladm::SendTrackerEvent(items, which, event);
    }
    // A new "ADM User Type" item of the size of the resource's ones.
    wxControl* userItem(int id)
    {
        const ADMRect r{10, 100, 40, 140};
        return dialogs.CreateItem(dialog, id, "ADM User Type", &r, nullptr, nullptr, 0);
    }
    int invalidations(wxControl* which) { return qeladm::InvalidationCount(which); }
    // Makes the entry at the index the item's chosen one, as a pick in its
    // menu does, and tells the pane.
    void choose(wxControl* which, int index)
    {
        auto* menu = dynamic_cast<qelADMListMenu*>(items.GetList(which));
        ASSERT_NE(menu, nullptr);
        menu->SetActiveById(index + 1);
        items.SendNotify(which, kUserChanged);
    }
    std::vector<std::string> entries(wxControl* which)
    {
        std::vector<std::string> out;
        IADMList list = items.GetList(which);
        for (int i = 0; i < list->NumberOfEntries(); ++i) {
            char text[64] = {};
            list->IndexEntry(i)->GetText(text, sizeof text);
            out.push_back(std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text);
        }
        return out;
    }

    wxControl* button = nullptr;
};

TEST_F(Buttons, EachButtonAnnouncesAClickWithItsMessageAndData)
{
    struct Case {
        const char* name;
        std::function<ItemADMPane*(wxControl*)> make;
        Recorder::Data data;
        std::vector<Message> expected;
    };
    const std::vector<Case> cases = {
        {"push",
         [&](wxControl* c) { return new PushButtonPane(items, c); },
         Recorder::Data::None,
         {{18150, "-"}, {18150, "-"}}},
        {"icon",
         [&](wxControl* c) { return new IconPushButtonPane(items, c, 100, 101, 102); },
         Recorder::Data::None,
         {{18150, "-"}, {18150, "-"}}},
        {"picture",
         [&](wxControl* c) { return new PicturePushButtonPane(items, c, 100, 101, 102); },
         Recorder::Data::None,
         {{18150, "-"}, {18150, "-"}}},
        {"toggle",
         [&](wxControl* c) { return new IconPushToggleButtonPane(items, c, 100, 101, 102, 200, 201, 202); },
         Recorder::Data::Bool,
         {{18150, "true"}, {18150, "false"}}},
    };
    int id = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxControl* fresh = userItem(id++);
        ASSERT_NE(fresh, nullptr);
        std::unique_ptr<ItemADMPane> pane(c.make(fresh));
        Recorder recorder(c.data);
        pane->AddListener(&recorder);
        items.SendNotify(fresh, "ADM Bounds Changed Notifier");
        items.SendNotify(fresh, kUserChanged);
        items.SendNotify(fresh, kUserChanged);
        EXPECT_EQ(recorder.heard, c.expected);
        // Listening again after its own announcements.
        EXPECT_TRUE(pane->IsListening());
    }
}

TEST_F(Buttons, ARenamedPushMessageIsAnnouncedAndAnUnknownOldIdChangesNothing)
{
    PushButtonPane push(items, button);
    IconPushButtonPane icon(items, item(2), 100, 101, 102);
    Recorder recorder(Recorder::Data::None);
    push.AddListener(&recorder);
    icon.AddListener(&recorder);

    push.ChangeMessage(18151, 18400); // not its id
    EXPECT_EQ(push.PushMessage(), 18150);
    push.ChangeMessage(18150, 18400);
    icon.ChangeMessage(18150, -5);
    EXPECT_EQ(push.PushMessage(), 18400);
    EXPECT_EQ(icon.PushMessage(), -5);
    items.SendNotify(button, kUserChanged);
    items.SendNotify(item(2), kUserChanged);
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18400, "-"}, {-5, "-"}}));
}

TEST_F(Buttons, ATogglesSetterRedrawsWithTheOtherPicturesAndAnnouncesNothing)
{
    IconPushToggleButtonPane toggle(items, button, 100, 101, 102, 200, 201, 202);
    Recorder recorder(Recorder::Data::Bool);
    toggle.AddListener(&recorder);
    draw(button);
    EXPECT_EQ(toggle.CurrentPictureID(), 100);
    qeladm::ResetInvalidationCounts();

    toggle.SetValue(true);
    EXPECT_TRUE(toggle.GetValue());
    EXPECT_EQ(invalidations(button), 1);
    draw(button);
    EXPECT_EQ(toggle.CurrentPictureID(), 200);
    EXPECT_TRUE(recorder.heard.empty());

    // A click flips from the set state.
    items.SendNotify(button, kUserChanged);
    EXPECT_FALSE(toggle.GetValue());
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18150, "false"}}));
    // Disabled, the off state's disabled picture.
    items.Enable(button, false);
    draw(button);
    EXPECT_EQ(toggle.CurrentPictureID(), 102);
}

TEST_F(Buttons, ThePressedLookFollowsButtonDownAndADisabledPushButtonDoesNotTrack)
{
    PushButtonPane push(items, button);
    IconPushButtonPane icon(items, item(2), 100, 101, 102);
    draw(item(2));
    qeladm::ResetInvalidationCounts();

    // Button down presses (one invalidation), a move while down keeps the
    // flag as it is only when it is again button-down; up releases.
    EXPECT_FALSE(track(item(2), 2));
    EXPECT_EQ(icon.CurrentPictureID(), 101);
    EXPECT_EQ(invalidations(item(2)), 1);
    EXPECT_FALSE(track(item(2), 2));
    EXPECT_EQ(invalidations(item(2)), 1);
    EXPECT_FALSE(track(item(2), 4));
    EXPECT_EQ(icon.CurrentPictureID(), 100);
    EXPECT_EQ(invalidations(item(2)), 2);

    // The push button: enabled it tracks as the others do.
    EXPECT_FALSE(track(button, 2));
    EXPECT_EQ(invalidations(button), 1);
    track(button, 4);
    qeladm::ResetInvalidationCounts();
    // Disabled: answered at once, no pressed look, no message.
    items.Enable(button, false);
    Recorder recorder(Recorder::Data::None);
    push.AddListener(&recorder);
    EXPECT_TRUE(track(button, 2));
    EXPECT_EQ(invalidations(button), 0);
    EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(Buttons, APushButtonDrawsItsNormalPressedAndDisabledLooks)
{
    PushButtonPane push(items, button); // 40 x 30
    // The red of the body near its top (the gradient's top grey) and its
    // alpha, as drawn by the pane now.
    auto top = [&] {
        NOffscreen picture(40, 30, 0L);
        NDrawer* drawer = picture.BeginDrawer();
        items.GetDrawProc(button)(button, drawer);
        picture.EndDrawer(drawer);
        const auto* base = static_cast<const uint8_t*>(picture.BeginBaseAddressAccess());
        const uint8_t* p = base + (picture.GetHeight() - 1 - 3) * picture.GetByteWidth() + 20 * 4;
        const std::pair<int, int> v{p[0], p[0] ? p[1] * 255 / p[0] : 0};
        picture.EndBaseAddressAccess();
        return v;
    };
    auto [upAlpha, upRed] = top();
    EXPECT_EQ(upAlpha, 255);
    EXPECT_NEAR(upRed, 251, 4);
    track(button, 2);
    auto [downAlpha, downRed] = top();
    EXPECT_EQ(downAlpha, 255);
    EXPECT_NEAR(downRed, 168, 4);
    track(button, 4);
    // Disabled: half alpha in the normal colours, and a press changes nothing.
    items.Enable(button, false);
    track(button, 2);
    auto [offAlpha, offRed] = top();
    EXPECT_NEAR(offAlpha, 128, 2);
    EXPECT_NEAR(offRed, 251, 5);
    // Hidden, nothing is drawn.
    items.Enable(button, true);
    items.Show(button, false);
    EXPECT_EQ(top().first, 0);
}

// An icon button over a plug-in whose bundle holds its pictures: 100 green,
// 101 red, 102 blue and 200 white, each 10 x 10.
TEST_F(Buttons, AnIconButtonDrawsThePictureOfItsStateAtItsCornerAndItsFrame)
{
    const struct {
        int id;
        double r, g, b;
    } pictures[] = {{100, 0, 1, 0}, {101, 1, 0, 0}, {102, 0, 0, 1}, {200, 1, 1, 1}};
    const std::filesystem::path resources = dir.path() / "Icons.plugin" / "Contents" / "Resources";
    std::filesystem::create_directories(resources);
    for (const auto& p : pictures) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, p.r, p.g, p.b);
        cairo_paint(cr);
        cairo_destroy(cr);
        const std::string file = (resources / (std::to_string(p.id) + ".png")).string();
        ASSERT_EQ(cairo_surface_write_to_png(s, file.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    }
    std::ofstream(resources / "Localizable.strings") << "\"17020\" = \"Right\";\n";
    SPPlatformFileSpecification spec{};
    ASSERT_EQ(SPFileSpecFromPath((dir.path() / "Icons.plugin").c_str(), &spec), 0);
    ASSERT_EQ(qelADMBasicSuite4::SetPluginFileSpec(plugin, spec), 0);

    IconPushToggleButtonPane toggle(items, button, 100, 101, 102, 200, 201, 202, nullptr, true);
    IconPushButtonPane framed(items, item(2), 100, 101, 102, nullptr, true, true);
    // Red, green, blue of a pixel of the item as drawn now.
    auto pixel = [&](wxControl* which, long x, long y) {
        NOffscreen picture(40, 30, 0L);
        NDrawer* drawer = picture.BeginDrawer();
        items.GetDrawProc(which)(which, drawer);
        picture.EndDrawer(drawer);
        const auto* base = static_cast<const uint8_t*>(picture.BeginBaseAddressAccess());
        const uint8_t* p = base + (picture.GetHeight() - 1 - y) * picture.GetByteWidth() + x * 4;
        const std::array<int, 4> v{p[0], p[1], p[2], p[3]};
        picture.EndBaseAddressAccess();
        return v;
    };
    // The picture's top-left corner at (1, 1): nothing at (0, 0) without a
    // frame, green inside, nothing beyond the picture.
    EXPECT_EQ(pixel(button, 0, 0)[0], 0);
    EXPECT_EQ(pixel(button, 5, 5), (std::array<int, 4>{255, 0, 255, 0}));
    EXPECT_EQ(pixel(button, 1, 1), (std::array<int, 4>{255, 0, 255, 0}));
    EXPECT_EQ(pixel(button, 11, 11)[0], 0);
    toggle.SetValue(true);
    EXPECT_EQ(pixel(button, 5, 5), (std::array<int, 4>{255, 255, 255, 255}));
    track(item(2), 2);
    EXPECT_EQ(pixel(item(2), 5, 5), (std::array<int, 4>{255, 255, 0, 0}));
    items.Enable(item(2), false);
    EXPECT_EQ(pixel(item(2), 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
    // The frame: part 0 (white in the standard skin) around the item.
    EXPECT_EQ(pixel(item(2), 20, 0)[0], 255);
    EXPECT_EQ(pixel(item(2), 20, 15)[0], 0);
}

TEST_F(Buttons, IconAndPictureButtonsTakeTheirEnabledStateOnTheFirstDrawOrPreSelection)
{
    IconPushButtonPane icon(items, button, 100, 101, 102, nullptr, false, true);
    PicturePushButtonPane picture(items, item(2), 100, 101, 102, nullptr, false, true);
    EXPECT_TRUE(items.IsEnabled(button));
    draw(button);
    EXPECT_FALSE(items.IsEnabled(button));
    EXPECT_EQ(icon.CurrentPictureID(), 102);

    // A pre-selection before the first draw leaves the enabled state to Init.
    items.SendNotify(item(2), "ADM Pre Selection Change Notification");
    EXPECT_TRUE(items.IsEnabled(item(2)));
    EXPECT_EQ(picture.PushMessage(), 18150);
}

TEST_F(Buttons, PictureMenuStringsByMessageAndTheChosenEntryAnnounced)
{
    PictureMenuButtonPane menu(items, button, 100, 101, 102);
    CBroadcaster owner(ItemPane::MemoryController());
    owner.AddListener(&menu);
    Recorder recorder(Recorder::Data::Int);
    menu.AddListener(&recorder);

    int32_t packed = PictureMenuButtonPane::PackMenuStrID(17020, 17023);
    int first = 0, last = 0;
    PictureMenuButtonPane::UnpackMenuStrID(packed, &first, &last);
    EXPECT_EQ(first, 17020);
    EXPECT_EQ(last, 17023);
    owner.BroadcastMessage(18266, &packed);
    EXPECT_EQ(entries(button), (std::vector<std::string>{"Right", "Up", "Down", "Left"}));

    choose(button, 2);
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18201, "2"}}));

    int32_t none = 0;
    owner.BroadcastMessage(18266, &none);
    EXPECT_TRUE(entries(button).empty());

    // 18265 sets the menu and enables the item.
    items.Enable(button, false);
    int32_t menuID = 3000;
    owner.BroadcastMessage(18265, &menuID);
    EXPECT_TRUE(items.IsEnabled(button));

    long n = 0, p = 0, d = 0;
    menu.GetPictID(&n, &p, &d);
    EXPECT_EQ(n * 10000 + p * 100 + d, 100 * 10000 + 101 * 100 + 102);
}

TEST_F(Buttons, AnArrowMenuButtonAnnouncesItsChoiceAndDrawsItsTriangle)
{
    ArrowMenuButtonPane arrow(items, button, nullptr, true, false);
    Recorder recorder(Recorder::Data::Int);
    arrow.AddListener(&recorder);
    IADMList list = items.GetList(button);
    for (int i = 0; i < 3; ++i)
        list->InsertEntry(i)->SetText(std::to_string(i).c_str());
    choose(button, 2);
    EXPECT_EQ(recorder.heard, (std::vector<Message>{{18201, "2"}}));

    // The triangle's tip is at (cx + 3, cy) of the 40 x 30 item; its body in
    // the glyph grey (black in the standard skin), opaque.
    NOffscreen picture(40, 30, 0L);
    NDrawer* drawer = picture.BeginDrawer();
    items.GetDrawProc(button)(button, drawer);
    picture.EndDrawer(drawer);
    const auto* base = static_cast<const uint8_t*>(picture.BeginBaseAddressAccess());
    auto alpha = [&](long x, long y) {
        return base[(picture.GetHeight() - 1 - y) * picture.GetByteWidth() + x * 4];
    };
    EXPECT_EQ(alpha(18, 15), 255);
    EXPECT_EQ(alpha(30, 15), 0);
    EXPECT_EQ(alpha(18, 3), 0);
    picture.EndBaseAddressAccess();
}

TEST_F(Buttons, ClonesTakeTheNextFreeIdAndTheirFields)
{
    PushButtonPane push(items, button);
    push.ChangeMessage(18150, 18500);
    std::unique_ptr<ItemPane> pushCopy(push.Clone());
    ASSERT_TRUE(pushCopy);
    auto* pushClone = dynamic_cast<PushButtonPane*>(pushCopy.get());
    ASSERT_NE(pushClone, nullptr);
    EXPECT_EQ(items.GetID(pushClone->GetItemRef()), 15);
    EXPECT_EQ(pushClone->GetTypeADM(), "ADM User Type");
    EXPECT_EQ(pushClone->PushMessage(), 18500);

    IconPushToggleButtonPane toggle(items, item(2), 100, 101, 102, 200, 201, 202);
    toggle.SetValue(true);
    items.Enable(item(2), false);
    std::unique_ptr<ItemPane> toggleCopy(toggle.Clone());
    auto* toggleClone = dynamic_cast<IconPushToggleButtonPane*>(toggleCopy.get());
    ASSERT_NE(toggleClone, nullptr);
    EXPECT_EQ(items.GetID(toggleClone->GetItemRef()), 16);
    EXPECT_FALSE(toggleClone->GetValue());
    // Built with the cloned item's enabled state (disabled), taken on its
    // first draw: the off state's disabled picture.
    draw(toggleClone->GetItemRef());
    EXPECT_FALSE(items.IsEnabled(toggleClone->GetItemRef()));
    EXPECT_EQ(toggleClone->CurrentPictureID(), 102);

    PictureMenuButtonPane menu(items, userItem(17), 7, 8, 9, nullptr, true, true);
    std::unique_ptr<ItemPane> menuCopy(menu.Clone());
    ASSERT_TRUE(menuCopy);
    auto* menuClone = dynamic_cast<PictureMenuButtonPane*>(menuCopy.get());
    ASSERT_NE(menuClone, nullptr);
    long n = 0, p = 0, d = 0;
    menuClone->GetPictID(&n, &p, &d);
    EXPECT_EQ(std::to_string(n) + std::to_string(p) + std::to_string(d), "789");
}

} // namespace
