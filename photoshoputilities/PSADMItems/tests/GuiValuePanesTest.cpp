// The value panes over the items of a loaded dialog: renaming that can
// merge two numbers, the editable field's announcements and its first
// pre-selection notice, the static integer text, the picture pane's inset
// and frame by its pixels, and the colour swatch that announces after a
// cancelled picker too.
#include "ValuePanes.h"

#include "GlobalsADMItem.h"
#include "GuiItemSupport.h"
#include "PaneRecorder.h"
#include "qelADMTesting.h"

#include <memory>

using panetest::Message;
using panetest::Recorder;

namespace {

class ValuePanes : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
    }
};

TEST_F(ValuePanes, TheEditableFieldAnnouncesWhatTheUserConfirmsOnlyOnce)
{
    EditTextIntValuePane pane(items, item(3));
    Recorder heard(Recorder::Data::Int64);
    pane.AddListener(&heard);
    EXPECT_EQ(items.GetIntValue(item(3)), 0);

    int32_t shown = 12;
    // Reads a 32-bit integer, while the announcing number further down is given a 64-bit one; the
    // variable's width has to match the message.
    pane.ListenToMessage(18030, &shown);
    EXPECT_EQ(items.GetIntValue(item(3)), 12);
    EXPECT_TRUE(heard.heard.empty()) << "a set value is silent";

    // Writes to the item behind the pane's back, as typing would. Nothing is heard until the
    // notification makes the pane read the value and announce it.
    items.SetIntValue(item(3), 42);
    items.SendNotify(item(3), "ADM User Changed Notifier");
    EXPECT_EQ(heard.heard, (std::vector<Message>{{18053, "42"}}));

    int64_t announced = -7;
    // Sent as a message, this number both sets the field and announces, in contrast to the silent
    // 18030.
    pane.ListenToMessage(18053, &announced);
    EXPECT_EQ(items.GetIntValue(item(3)), -7);
    EXPECT_EQ(heard.heard.back(), (Message{18053, "-7"}));
    EXPECT_TRUE(pane.IsListening());

    // The enabling message takes a pointer to a single byte; 0 disables the item.
    unsigned char off = 0;
    pane.ListenToMessage(18103, &off);
    EXPECT_FALSE(items.IsEnabled(item(3)));
}

TEST_F(ValuePanes, OnlyTheFirstPreSelectionNoticeGivesTheFocusUp)
{
    EditTextIntValuePane pane(items, item(3));
    EXPECT_TRUE(pane.FirstActivation());
    // The pane's flag is true from construction and is cleared by the first notice, so later
    // notices find it already false.
    items.SendNotify(item(3), "ADM Pre Selection Change Notification");
    EXPECT_FALSE(pane.FirstActivation());
}

TEST_F(ValuePanes, ChangeMessageRenamesEveryEqualNumber)
{
    EditTextIntValuePane pane(items, item(3));
    Recorder heard(Recorder::Data::Int64);
    pane.AddListener(&heard);
    // The set-value number becomes the announcing one: 16200 now does both
    // (the announcing number is compared after the set value).
    pane.ChangeMessage(18053, 16200);
    pane.ChangeMessage(18030, 16200);
    int32_t old = 3;
    pane.ListenToMessage(18030, &old);
    EXPECT_EQ(items.GetIntValue(item(3)), 0) << "the old number is no longer heard";
    int32_t value = 9;
    pane.ListenToMessage(16200, &value);
    EXPECT_EQ(items.GetIntValue(item(3)), 9);
    items.SendNotify(item(3), "ADM User Changed Notifier");
    // The one entry comes from the user's notification. The message with 16200 was taken as the
    // silent setter and so added nothing, although the number is the announcing one as well.
    EXPECT_EQ(heard.heard, (std::vector<Message>{{16200, "9"}}));

    std::unique_ptr<ItemPane> copy(pane.Clone());
    auto* clone = dynamic_cast<EditTextIntValuePane*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->AnnounceMessage(), 16200);
}

TEST_F(ValuePanes, TheStaticIntegerShowsItsValueAndUnitsOnRequest)
{
    StaticTextIntValuePane pane(items, item(10), ADMFont(2), ADMJustify(0), false);
    EXPECT_EQ(items.GetIntValue(item(10)), 0);
    int32_t value = 37;
    pane.ListenToMessage(18030, &value);
    EXPECT_EQ(items.GetIntValue(item(10)), 37);
    // The old number has to be dead and the new one live: 5 is ignored under 18030, which leaves
    // 37, and taken under 16301.
    pane.ChangeMessage(18030, 16301);
    value = 5;
    pane.ListenToMessage(18030, &value);
    EXPECT_EQ(items.GetIntValue(item(10)), 37);
    pane.ListenToMessage(16301, &value);
    EXPECT_EQ(items.GetIntValue(item(10)), 5);
    pane.ChangeUnits(0);
}

TEST_F(ValuePanes, APictureKeepsItsInsetAndDrawsItsFrameOnlyWhenAsked)
{
    // Items 1 and 2 are 40 x 30; its picture (none in this plug-in) leaves the
    // inside clear, the frame is skin part 11.
    const ADMRGBColor* part = GlobalsADMItem::ColorPart(11);
    // Alpha comes first and is opaque; the skin's 16-bit components are cut to their high byte to
    // match the 8-bit pixels.
    const std::array<int, 4> frame{255, part->red >> 8, part->green >> 8, part->blue >> 8};
    {
        PicturePane framed(items, item(1), 16109, nullptr, true);
        panetest::Drawn drawn(items, item(1), 40, 30);
        // Samples the middle of the top, bottom, left and right edges; in 40 x 30 the last column
        // is 39 and the last row 29.
        EXPECT_EQ(drawn.at(20, 0), frame);
        EXPECT_EQ(drawn.at(20, 29), frame);
        EXPECT_EQ(drawn.at(0, 15), frame);
        EXPECT_EQ(drawn.at(39, 15), frame);
        // Well inside the outline, so a pane that filled its whole area with the frame colour
        // would fail here.
        EXPECT_NE(drawn.at(5, 5), frame);
        std::unique_ptr<ItemPane> copy(framed.Clone());
        auto* clone = dynamic_cast<PicturePane*>(copy.get());
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->Framed());
        EXPECT_EQ(clone->PictureID(), 16109);
    }
    PicturePane plain(items, item(2), 16109, nullptr, false);
    panetest::Drawn drawn(items, item(2), 40, 30);
    EXPECT_NE(drawn.at(20, 0), frame) << "no outline without the flag";
    EXPECT_NE(drawn.at(38, 15), frame);
}

// Replaces the picker dialog by a fixed answer, so that a click can be tested without a user. It
// counts its calls and remembers which listener it was given.
class Picker : public ColorProfilePane {
public:
    using ColorProfilePane::ColorProfilePane;
    short RunPicker(unsigned char* colour, short* space, char*, CListener* listener) override
    {
        ++runs;
        live = listener;
        // The colour is written only on success; with any other result the buffer is left as the
        // pane passed it in.
        if (result == 0) {
            colour[0] = 10;
            colour[1] = 20;
            colour[2] = 30;
            *space = 0;
        }
        return result;
    }
    short result = 0;
    int runs = 0;
    CListener* live = nullptr;
};

TEST_F(ValuePanes, TheColourSwatchAnnouncesAfterEveryClickAndTakesOnlyAPickedColour)
{
    Picker pane(items, item(2));
    Recorder heard(Recorder::Data::None);
    pane.AddListener(&heard);
    unsigned char start[4] = {200, 100, 50, 0};
    pane.SetColor(start, 0, nullptr, nullptr, nullptr);

    pane.result = -128;
    items.SendNotify(item(2), "ADM User Changed Notifier");
    // Starts at zero, so that the 200 found below must have come out of the pane.
    unsigned char now[5] = {};
    short space = 0;
    pane.GetColor(now, &space, nullptr, 0);
    EXPECT_EQ(now[0], 200) << "cancelled: the colour stays";
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(heard.heard[0].id, 18250) << "but the swatch still announces";
    // The pane hands itself to the picker as the listener.
    EXPECT_EQ(pane.live, &pane);

    // Now the picker succeeds, and the same click replaces the colour with 10, 20, 30. The total
    // of two announcements shows one for each click, whatever the picker returned.
    pane.result = 0;
    items.SendNotify(item(2), "ADM User Changed Notifier");
    pane.GetColor(now, &space, nullptr, 0);
    EXPECT_EQ(now[0], 10);
    EXPECT_EQ(now[2], 30);
    EXPECT_EQ(heard.heard.size(), 2u);

    items.SendNotify(item(2), "ADM Bounds Changed Notifier");
    EXPECT_EQ(pane.runs, 2) << "only a click opens the picker";
}

} // namespace
