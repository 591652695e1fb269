// The colour swatch over a custom item with the host stand-in's colour
// picker answering a scripted colour: the picker's colour announced as a
// colour message record, the record's layout and versions decoded into the
// swatch, the drag flavours written by one swatch and read by another, and
// drags between drag-and-drop swatches with the mouse held by the display
// stand-in.
#include "ColorSwatchPanes.h"

#include "CDataContainer.h"
#include "CLayoutFilterColorItem.h"
#include "ColorPixel.h"
#include "ColorSwatchFlavors.h"
#include "GlobalsADMItem.h"
#include "NOffscreen.h"
#include "PreviewTestSupport.h"
#include "QelDisplays.h"
#include "Responders.h"
#include "qelADMTesting.h"

#include <cstring>

namespace previewtest {
namespace {

// Records what a pane announces. The message list takes each number heard, so a test can compare
// the whole sequence, while the record is copied for message 18250 with data. The copy still holds
// the sender's colour pointer, which may not outlive the broadcast, so four bytes behind it are
// saved at once. Those bytes are a colour only for a byte record: at depth 32 they are just the
// first float.
class PixelHeard : public CListener {
public:
    PixelHeard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        if (message == 18250 && data) {
            last = *static_cast<const TPixel*>(data);
            std::memcpy(bytes, last.colour, 4);
        }
    }
    std::vector<int32_t> messages;
    TPixel last{};
    unsigned char bytes[4] = {};
};

// The listener is a member of the fixture and the panes are locals of the tests, so a pane is
// destroyed while its listener still exists.
class Swatch : public PreviewFixture {
protected:
    // Reads the item back as four floats whatever its space; a caller that compares a
    // three-component colour must leave out the fourth or expect 0 there. The space is handed out
    // only when asked for.
    std::vector<float> floats(CLayoutFilterColorItem& item, uint8_t* space = nullptr)
    {
        float c[4] = {};
        uint8_t s = 0;
        char profile[256] = {};
        item.GetFieldAsFilterColor(c, &s, profile, sizeof profile);
        if (space)
            *space = s;
        return {c[0], c[1], c[2], c[3]};
    }
    // Counts journal lines that begin with the text: rfind with position 0 can match at the start
    // alone, and the comparison adds 0 or 1. The count runs over the whole journal, so later
    // checks in a test include the earlier calls.
    int picks()
    {
        int n = 0;
        for (const std::string& line : host().journal().entries())
            n += line.rfind("pick colour", 0) == 0;
        return n;
    }
    PixelHeard heard;
};

TEST_F(Swatch, AClickOpensThePickerAndAnnouncesThePickedColourAsAVersion2Record)
{
    ColorPane pane(items, item(5));
    pane.AddListener(&heard);
    unsigned char start[4] = {200, 100, 50, 0};
    pane.SetColor(start, 0, nullptr, nullptr, nullptr);
    // The scripted answer stays until it is reset, so the Lab and RGB clicks further down get 10,
    // 20, 30 as well.
    host().responders().pickedColor = std::array<uint8_t, 3>{10, 20, 30};
    items.SendNotify(item(5), "ADM User Changed Notifier");
    EXPECT_EQ(picks(), 1);
    unsigned char now[4] = {};
    short space = -1;
    EXPECT_EQ(pane.GetColor(now, &space, nullptr, 0), 0);
    EXPECT_EQ(std::vector<int>(now, now + 3), (std::vector<int>{10, 20, 30}));
    ASSERT_EQ(heard.messages, (std::vector<int32_t>{18250}));
    EXPECT_EQ(heard.last.version, 2);
    EXPECT_EQ(heard.last.space, 0);
    EXPECT_EQ(std::vector<int>(heard.bytes, heard.bytes + 3), (std::vector<int>{10, 20, 30}));
    // The channel table is read as 16-bit numbers, two bytes an entry, so entry 55 starts at byte
    // 110. It must hold its own index.
    int16_t plane = 0;
    std::memcpy(&plane, heard.last.channels + 2 * 55, 2);
    EXPECT_EQ(plane, 55);
    // A Lab colour goes to the picker and comes back in the item's order.
    unsigned char lab[4] = {128, 140, 100, 0};
    // The picker answers in RGB, so the pane has to convert back to Lab before it stores the
    // colour. The exact bytes are left open: the checks ask that the space stays 3, the fourth
    // byte is 0 and the first is above 0.
    pane.SetColor(lab, 3, nullptr, nullptr, nullptr);
    items.SendNotify(item(5), "ADM User Changed Notifier");
    pane.GetColor(now, &space, nullptr, 0);
    EXPECT_EQ(space, 3);
    EXPECT_EQ(now[3], 0);
    EXPECT_GT(now[0], 0);
    // Goes back to RGB and accepts one more pick, so that the cancel below has a known colour, 10,
    // 20, 30, to leave in place.
    pane.SetColor(start, 0, nullptr, nullptr, nullptr);
    items.SendNotify(item(5), "ADM User Changed Notifier");
    // Cuts the list to its first message; an announcement after the cancel would then show as a
    // second one.
    heard.messages.resize(1);
    // A cancel: nothing changes, nothing is sent; other notifications are ignored.
    host().responders().pickedColor.reset();
    items.SendNotify(item(5), "ADM User Changed Notifier");
    items.SendNotify(item(5), "ADM Bounds Changed Notifier");
    // Four calls: the first click, the Lab one, the RGB one and the cancelled one. A cancel still
    // opens the picker, while the bounds notification adds none.
    EXPECT_EQ(picks(), 4);
    EXPECT_EQ(heard.messages.size(), 1u);
    pane.GetColor(now, &space, nullptr, 0);
    // 10 is the last accepted pick. A pane that fell back to its starting colour would give 200.
    EXPECT_EQ(now[0], 10);
}

// Sends hand-made records straight to the pane's listener method and reads its item back. With
// versions 2 and 3 the depth is 0 and the colour is bytes; with 4 and 5 the depth selects floats,
// 16-bit words or bytes. A depth that fits none of these, 12 in the last row, gives zeros.
TEST_F(Swatch, EveryRecordVersionAndDepthIsDecoded)
{
    ColorPane pane(items, item(5));
    // Lab bytes: the first runs from 0 to 100, so 255 gives 100; the other two are offset by 128,
    // so 128 gives 0 and 0 gives -128.
    const unsigned char lab[4] = {255, 128, 0, 0};
    const float real[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Words are divided by 65535, so 65535 gives 1 and 32768 gives slightly more than one half.
    const unsigned short wide[4] = {65535, 0, 32768, 0};
    // Bytes are divided by 255: 51 gives 0.2, 102 gives 0.4 and 255 gives 1.
    const unsigned char rgb[4] = {51, 102, 255, 0};
    const struct {
        int64_t version;
        const void* colour;
        int16_t space, depth;
        std::vector<float> want;
    } cases[] = {
        {3, lab, 3, 0, {100, 0, -128, 0}},
        {2, rgb, 0, 0, {0.2f, 0.4f, 1, 0}},
        {4, real, 2, 32, {0.25f, 0.5f, 0.75f, 1.0f}},
        {4, wide, 0, 16, {1, 0, 32768 / 65535.0f, 0}},
        {5, rgb, 0, 8, {0.2f, 0.4f, 1, 0}},
        {4, rgb, 0, 12, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // A fresh zeroed record for each row, so that no field is carried over from the row
        // before.
        TPixel p{};
        p.version = c.version;
        p.colour = const_cast<void*>(c.colour);
        p.space = c.space;
        p.depth = c.depth;
        pane.ListenToMessage(18250, &p);
        uint8_t space = 0;
        const std::vector<float> got = floats(pane.ColourItem(), &space);
        EXPECT_EQ(space, c.space) << c.version << "/" << c.depth;
        // Space 2 has four components; the other rows compare three.
        for (size_t k = 0; k < (c.space == 2 ? 4u : 3u); ++k)
            EXPECT_NEAR(got[k], c.want[k], 1e-3) << c.version << "/" << c.depth << " #" << k;
    }
}

// Uses an item without a pane, so that the conversion between record and item is tested alone,
// first from record to item and then back.
TEST_F(Swatch, InksFollowTheRecordsVersionAndFlag)
{
    CLayoutFilterColorItem item(ItemPane::MemoryController(), nullptr, nullptr);
    float c[4] = {0.1f, 0.2f, 0.3f, 0};
    TPixel p{};
    p.colour = c;
    p.depth = 32;
    p.inkFlag = 1;
    p.inkLevels.count = 2;
    // A marker in the second entry shows that the levels themselves arrive, not just the flag that
    // switches them on.
    p.inkLevels.levels[1] = 77;
    p.version = 5;
    UColorPixel::ApplyToItem(item, p, true);
    EXPECT_TRUE(item.IsInkEnable());
    EXPECT_TRUE(item.GetCompositionCompact());
    qelTypes::TRipInkLevels levels{};
    item.GetInkLevels(levels);
    EXPECT_EQ(levels.levels[1], 77);
    p.version = 4; // carries levels, but they are not valid before version 5
    // The flag and the levels are the same as before and the item's inks are still on, so the
    // version alone must switch them off.
    UColorPixel::ApplyToItem(item, p, true);
    EXPECT_FALSE(item.IsInkEnable());

    // A record written from the item: version 5, floats, depth 32, its inks.
    item.SetInkEnable(true);
    TPixel out;
    // The caller provides the colour buffer and the record only points to it, so the buffer must
    // live as long as the record is read.
    float written[4];
    UColorPixel::FillFromItem(item, out, written);
    EXPECT_EQ(out.version, 5);
    EXPECT_EQ(out.depth, 32);
    EXPECT_EQ(out.inkFlag, 1);
    EXPECT_EQ(out.colour, written);
    // 0.2 is the second component of the colour applied above, carried through the item and out
    // again.
    EXPECT_NEAR(written[1], 0.2f, 1e-6);
    EXPECT_EQ(out.reserved, 0);
}

TEST_F(Swatch, AProfileNameThatDoesNotEndInItsFieldIsReadAsEmpty)
{
    CLayoutFilterColorItem item(ItemPane::MemoryController(), nullptr, nullptr);
    unsigned char c[4] = {1, 2, 3, 0};
    TPixel p{};
    p.version = 2;
    p.colour = c;
    // Fills the field to its last byte, leaving no terminator. The name must come back empty, not
    // cut short and not read past the field.
    std::memset(p.profile, 'x', sizeof p.profile);
    char name[256];
    UColorPixel::ProfileOf(p, name);
    EXPECT_STREQ(name, "");
    // A zero at index 255 makes the longest name that can be read: 255 characters, which with
    // their terminator exactly fill the 256 bytes of name.
    p.profile[255] = 0;
    UColorPixel::ProfileOf(p, name);
    EXPECT_EQ(std::strlen(name), 255u);
}

TEST_F(Swatch, FlavoursAreWrittenInTheirSpaceAndReadInTheirOrder)
{
    // Declared before the containers that are given its address, so it is destroyed after them.
    CNewDataController mem;
    // A swatch in Lab writes 'fLab' and 'fvPf', named "Color".
    CLayoutFilterColorItem lab(ItemPane::MemoryController(), nullptr, nullptr);
    const float labColour[4] = {50, 10, -20, 0};
    lab.SetFieldAsFilterColor(labColour, 3, "Lab Profile", nullptr, nullptr);
    CDataContainer written(&mem);
    ASSERT_EQ(UColorSwatchFlavors::AddFlavors(&written, lab), 0);
    // Two flavours, the colour and the profile: the item has no ink levels, so none are written.
    // That is why haveLevels is false when this container is read below.
    EXPECT_EQ(written.CountItems(), 2);
    // Both lookups answer 1 although the container holds two items, so an index counts from 1
    // within its flavour.
    EXPECT_EQ(written.GetItemIndexByName(CLayoutFilterColorItem::FlavorOf('f', 3), 0, "Color"), 1);
    EXPECT_EQ(written.GetItemIndexByName(UColorSwatchFlavors::kProfile, 0, "Color"), 1);
    // A space outside 1..6 counts as RGB.
    CDataContainer odd(&mem);
    UColorSwatchFlavors::AddFlavors(&odd, labColour, 9, nullptr);
    EXPECT_EQ(odd.CountItems(CLayoutFilterColorItem::FlavorOf('f', 0), 0), 1);

    // A drop with 'fRGB' and 'fLab' sets the Lab colour; onto another swatch.
    const float rgb[4] = {1, 0, 0, 0};
    written.AddItem(CLayoutFilterColorItem::FlavorOf('f', 0), 0, "Color", rgb, 16, nullptr);
    EXPECT_TRUE(UColorSwatchFlavors::IsAvailableFlavor(&written));
    // The same drop is filled again by the later reads, so each read has to replace the space, the
    // colour and the levels flag of the one before.
    UColorSwatchFlavors::TDrop drop{};
    ASSERT_TRUE(UColorSwatchFlavors::ReadFlavors(&written, 0, drop));
    EXPECT_EQ(drop.space, 3);
    EXPECT_STREQ(drop.profile, "Lab Profile");
    EXPECT_FALSE(drop.haveLevels);
    ColorPane other(items, item(6));
    // Switched on beforehand so that the drop has something to change: a drop without levels must
    // turn the inks off.
    other.ColourItem().SetInkEnable(true);
    UColorSwatchFlavors::ApplyDrop(other.ColourItem(), drop);
    uint8_t space = 0;
    EXPECT_EQ(floats(other.ColourItem(), &space), (std::vector<float>{50, 10, -20, 0}));
    EXPECT_EQ(space, 3);
    EXPECT_FALSE(other.ColourItem().IsInkEnable());

    // Records of other sources: 'g' without Option, 'r' first with it; three floats.
    CDataContainer records(&mem);
    // 1144 floats of 4 bytes make the 4576 bytes given as the size below. The two records hold
    // different values, so the colour read tells which record was taken.
    std::vector<float> g(1144, 0.5f), r(1144, 0.25f);
    records.AddItem(CLayoutFilterColorItem::FlavorOf('g', 2), 0, "", g.data(), 4576, nullptr);
    records.AddItem(CLayoutFilterColorItem::FlavorOf('r', 1), 0, "", r.data(), 4576, nullptr);
    qelTypes::TRipInkLevels levels{};
    levels.count = 1;
    records.AddItem(UColorSwatchFlavors::kInkLevels, 0, "", &levels, int32_t(sizeof levels), nullptr);
    ASSERT_TRUE(UColorSwatchFlavors::ReadFlavors(&records, 0, drop));
    EXPECT_EQ(drop.space, 2);
    // The source holds 0.5 throughout, yet the fourth component is 0, since three floats are taken
    // even in space 2.
    EXPECT_EQ(std::vector<float>(drop.colour, drop.colour + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0}));
    EXPECT_TRUE(drop.haveLevels);
    // With modifier 128 the same container gives the other record: space 1 and 0.25.
    ASSERT_TRUE(UColorSwatchFlavors::ReadFlavors(&records, 128, drop));
    EXPECT_EQ(drop.space, 1);
    EXPECT_EQ(drop.colour[0], 0.25f);

    // Without any colour flavour nothing is offered or taken.
    CDataContainer none(&mem);
    // A profile without a colour must be refused by both functions, so that a swatch never offers
    // to take what it could not read.
    none.AddItem(UColorSwatchFlavors::kProfile, 0, "Color", "x", 2, nullptr);
    EXPECT_FALSE(UColorSwatchFlavors::IsAvailableFlavor(&none));
    EXPECT_FALSE(UColorSwatchFlavors::ReadFlavors(&none, 0, drop));
}

TEST_F(Swatch, TheFirstDrawSetsUpTheColourItemFramedInTheSkin)
{
    ColorPane pane(items, item(5)); // 60 x 40
    unsigned char red[4] = {255, 0, 0, 0};
    pane.SetColor(red, 0, nullptr, nullptr, nullptr);
    NOffscreen picture(60, 40, 0L);
    NDrawer* d = picture.BeginDrawer();
    // Calls the draw procedure installed on the item as the host would. Initialising must be over
    // afterwards, so the setup is done by the draw and not by the constructor.
    items.GetDrawProc(item(5))(item(5), d);
    picture.EndDrawer(d);
    EXPECT_FALSE(pane.Initialising());
    RGBColor border{};
    pane.ColourItem().GetBorderColor(border);
    // Colour components have 16 bits; the shift compares the high bytes and ignores a difference
    // in the low ones.
    EXPECT_EQ(border.red >> 8, GlobalsADMItem::ColorPart(11)->red >> 8);
    // Moving the item keeps the layout's bounds at the local rectangle.
    pane.DoSize(80, 50);
    // Clone hands over ownership. The copy is declared after the pane and so is destroyed before
    // it.
    std::unique_ptr<ItemPane> copy(pane.Clone());
    ASSERT_NE(dynamic_cast<ColorPane*>(copy.get()), nullptr);
}

class SwatchDrag : public Swatch {
protected:
    void SetUp() override
    {
        Swatch::SetUp();
        show();
    }
    // Lets go of the scripted mouse before the dialog is torn down, so that the position cannot
    // reach a later test.
    void TearDown() override
    {
        qelmacui::SetTestMousePosition(std::nullopt);
        Swatch::TearDown();
    }
    // The point is relative to the item, and ADMPoint takes v before h. Action 2 is the press, 1 a
    // move and -2 the release.
    bool track(wxControl* on, int32 action, short h, short v)
    {
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{v, h};
        return qeladm::SendTrackerEvent(items, on, event);
    }
    void mouseAt(short h, short v)
    {
        const wxPoint screen = dialog->ClientToScreen(wxPoint(h, v));
        qelmacui::SetTestMousePosition(std::make_pair(screen.x, screen.y));
    }
    // Presses at (5, 5) in the swatch and moves far enough to start a drag.
    void startDrag(ColorPaneDD& pane)
    {
        Rect r;
        pane.GetBounds(&r);
        mouseAt(short(r.left + 5), short(r.top + 5));
        track(pane.GetItemRef(), 2, 5, 5);
        // Ten pixels down from the press, well past the start threshold.
        track(pane.GetItemRef(), 1, 5, 15);
    }
    static void dd(ColorPaneDD& pane)
    {
        pane.EnableDrag(true);
        pane.EnableDrop(true);
    }
};

TEST_F(SwatchDrag, AClickOpensThePickerOnlyWhileTrackIsEnabled)
{
    ColorPaneDD pane(items, item(5));
    pane.AddListener(&heard);
    dd(pane);
    float start[4] = {0.5f, 0.5f, 0.5f, 0};
    pane.SetColor(start, 0, nullptr, nullptr, nullptr);
    host().responders().pickedColor = std::array<uint8_t, 3>{255, 0, 51};
    // A press and a release at the same point make a click; with tracking off it must neither open
    // the picker nor send a message.
    pane.EnableTrack(false);
    track(item(5), 2, 5, 5);
    track(item(5), -2, 5, 5);
    EXPECT_EQ(picks(), 0);
    EXPECT_TRUE(heard.messages.empty());
    pane.EnableTrack(true);
    track(item(5), 2, 5, 5);
    track(item(5), -2, 5, 5);
    EXPECT_EQ(picks(), 1);
    ASSERT_EQ(heard.messages, (std::vector<int32_t>{18250}));
    // This pane announces floats in a version 5 record, where the plain swatch above sends version
    // 2.
    EXPECT_EQ(heard.last.version, 5);
    EXPECT_EQ(heard.last.depth, 32);
    EXPECT_FALSE(ColorPaneDD::PickerOpen());
    EXPECT_EQ(floats(pane.ColourItem()), (std::vector<float>{1, 0, 0.2f, 0}));
    // A record of version 4 turns the ink display off.
    pane.SetInkLevels(&heard.last.inkLevels);
    // Makes sure the inks are on, or the check after the version 4 record would prove nothing.
    ASSERT_TRUE(pane.IsInkEnable());
    float c[4] = {0.1f, 0.2f, 0.3f, 0};
    TPixel p{};
    p.version = 4;
    p.depth = 32;
    p.colour = c;
    p.inkFlag = 1;
    pane.ListenToMessage(18250, &p);
    EXPECT_FALSE(pane.IsInkEnable());
    std::unique_ptr<ItemPane> copy(pane.Clone());
    ASSERT_NE(dynamic_cast<ColorPaneDD*>(copy.get()), nullptr);
}

TEST_F(SwatchDrag, ASwatchRefusesItsOwnDragAndAReleaseEndingADragOpensNoPicker)
{
    ColorPaneDD pane(items, item(5));
    pane.AddListener(&heard);
    dd(pane);
    host().responders().pickedColor = std::array<uint8_t, 3>{1, 2, 3};
    float start[4] = {0.25f, 0.5f, 0.75f, 0};
    pane.SetColor(start, 0, nullptr, nullptr, nullptr);
    startDrag(pane);
    ASSERT_TRUE(pane.Dragging());
    CDataContainer* object = DragAndDropADMPane::ObjectContainer(DragAndDropADMPane::DropContainer(), 1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->CountItems(), 2);
    // The pane is passed as source and as target. Both questions must be refused, the one about a
    // single object and the one about the whole drop.
    EXPECT_FALSE(pane.IsAvailableFlavor(&pane, object, 0, Point{5, 5}));
    EXPECT_FALSE(pane.IsValidDrop(&pane, DragAndDropADMPane::DropContainer(), 0, Point{5, 5}));
    // The mouse stays over the swatch itself: it never becomes the target.
    mouseAt(420, 320);
    // The outline starts at 400 and moves when the drag timer has seen the mouse. Without this
    // wait the null target could simply mean that nothing had been tested yet.
    qeltest::runUntil([&] { return pane.DragRect().left != 400; });
    EXPECT_EQ(pane.CurrentTarget(), nullptr);
    track(item(5), -2, 20, 20);
    EXPECT_FALSE(pane.Dragging());
    // A drop handed to it directly from itself changes nothing either.
    CNewDataController mem;
    CDataContainer other(&mem);
    // Red differs from the pane's colour, so a drop that was taken would show in the last check.
    const float red[4] = {1, 0, 0, 0};
    UColorSwatchFlavors::AddFlavors(&other, red, 0, nullptr);
    EXPECT_EQ(pane.ReciveFlavors(&pane, &other, 0, Point{1, 1}), 0);
    EXPECT_EQ(picks(), 0);
    EXPECT_TRUE(heard.messages.empty());
    EXPECT_EQ(floats(pane.ColourItem()), (std::vector<float>{0.25f, 0.5f, 0.75f, 0}));
}

TEST_F(SwatchDrag, ADropFromOneSwatchToAnotherTakesItsColourAndProfile)
{
    ColorPaneDD from(items, item(5)), to(items, item(6));
    dd(from);
    dd(to);
    to.AddListener(&heard);
    float lab[4] = {60, -20, 30, 0};
    char profile[] = "Swatch Lab";
    from.SetColor(lab, 3, profile, nullptr, nullptr);
    qelTypes::TRipInkLevels levels{};
    levels.count = 1;
    // Gives the target inks that the source lacks, so that their loss proves the drop replaced
    // them.
    to.SetInkLevels(&levels);
    startDrag(from);
    ASSERT_TRUE(from.Dragging());
    mouseAt(500, 320); // over the other swatch
    // The target is set while the drag timer follows the mouse, so it has to be waited for before
    // the release.
    qeltest::runUntil([&] { return from.CurrentTarget() == &to; });
    ASSERT_EQ(from.CurrentTarget(), &to);
    track(item(5), -2, 100, 20);
    EXPECT_FALSE(from.Dragging());
    EXPECT_EQ(picks(), 0);
    float got[4] = {};
    short space = -1;
    char name[256] = {};
    EXPECT_EQ(to.GetColor(got, &space, name, sizeof name), 3);
    EXPECT_EQ(std::vector<float>(got, got + 4), (std::vector<float>{60, -20, 30, 0}));
    EXPECT_STREQ(name, "Swatch Lab");
    EXPECT_FALSE(to.IsInkEnable()); // the drag carried no ink levels
    // One announcement, from the target, for the whole drop.
    ASSERT_EQ(heard.messages, (std::vector<int32_t>{18250}));
    EXPECT_EQ(heard.last.version, 5);
    EXPECT_EQ(heard.last.space, 3);
    EXPECT_STREQ(heard.last.profile, "Swatch Lab");
}

} // namespace
} // namespace previewtest
