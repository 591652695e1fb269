/*
 * Checks the eyedropper by feeding scripted mouse events straight to its Track and reading what a
 * recording listener heard. The fixture fills an 8 by 8 port with a known pattern, hands it over
 * through a preview filter, and compares sampled values with that same pattern. An event that
 * samples is heard as two messages, first the button message and then the record, so records sit
 * at odd indexes and the last message heard is a record. Further tests cover cursors, profile
 * names, transparency and ports with many channels.
 */
#include "PreviewDoubles.h"

#include "CPIEyedropperComponent.h"
#include "CPILayerFilterCTNR.h"
#include "CPIPreviewComponentCTNR.h"

#include "../../LayerProcs/tests/LayerProcsTestSupport.h"

namespace previewtest {
namespace {

using layerprocstest::Pattern;
using Sample = CPIEyedropperComponent::TSample;

class Eyedropper : public layerprocstest::LayerProcsTest {
protected:
    void SetUp() override
    {
        LayerProcsTest::SetUp();
        port = &layer(VRect{0, 0, 8, 8}, 7, false, 3, 8, 8);
        fillAll(*port, layerprocstest::Map(7), 3, VRect{0, 0, 8, 8});
        filter = std::make_unique<PreviewFilter>(suite(), &controller);
        filter->port = port;
        // The parent item set on the container is the control the cursor calls are expected to
        // carry, although events go to the dropper directly.
        container.SetParentItem(&control);
        container.AddComponent(&dropper, 0, 1);
        dropper.SetLayerFilter(filter.get());
        dropper.AddListener(&listener);
        listener.dataSize = sizeof(Sample);
    }
    void TearDown() override
    {
        // The filter points at a port made by the base fixture, so it goes before the base tears
        // down.
        filter.reset();
        LayerProcsTest::TearDown();
    }

    // Takes the point as v, h in preview pixels and makes it relative to the view. Both flags are
    // cleared first, so a 1 seen afterwards was written by this Track call; a test that needs
    // handled preset has to call Track itself.
    int32_t event(int32_t v, int32_t h, int32_t action, uint32_t modifiers = 0, double rate = 1.0)
    {
        tracker.at(int16_t(v - view.top), int16_t(h - view.left), action, modifiers);
        go = 0;
        handled = 0;
        return dropper.Track(&view, rate, 0, &go, &handled, &tracker, nullptr, nullptr);
    }
    // The values of the last record heard.
    std::vector<int> values(int count)
    {
        // Needs at least one message heard, since size() - 1 wraps on an empty list.
        const Sample s = listener.as<Sample>(listener.heard.size() - 1);
        return std::vector<int>(s.values, s.values + count);
    }
    // Takes x before y, the reverse of event: event(3, 5) is checked against Pixel(5, 3).
    static std::vector<int> Pixel(int x, int y)
    {
        return {int(Pattern(0, x, y)), int(Pattern(1, x, y)), int(Pattern(2, x, y))};
    }

    ADMScope scope;
    CPILayerPort* port = nullptr;
    std::unique_ptr<PreviewFilter> filter;
    int control = 0;
    CPIPreviewComponentCTNR container{&controller};
    CPIEyedropperComponent dropper{&controller};
    RecordingListener listener{&controller};
    ScriptedTracker tracker;
    const VRect view{0, 0, 8, 8};
    unsigned char go = 0, handled = 0;
};

// A square starts at the point minus size / 2 and is size wide, so even sizes reach one pixel
// further up and left: size 4 at 5 starts at 5 - 2 = 3 and ends before 7. Size 0 gives one pixel,
// as size 1 does.
TEST(EyedropperRules, SampleSquaresAndColourSpaces)
{
    struct Square {
        long size;
        VRect rect;
    } const squares[] = {{0, {5, 5, 6, 6}}, {1, {5, 5, 6, 6}}, {2, {4, 4, 6, 6}},
                         {3, {4, 4, 7, 7}}, {4, {3, 3, 7, 7}}, {5, {3, 3, 8, 8}}};
    for (const Square& s : squares) {
        const VRect r = CPIEyedropperComponent::SampleRect(5, 5, s.size);
        EXPECT_EQ(r.top, s.rect.top) << s.size;
        EXPECT_EQ(r.left, s.rect.left) << s.size;
        EXPECT_EQ(r.bottom, s.rect.bottom) << s.size;
        EXPECT_EQ(r.right, s.rect.right) << s.size;
    }
    const int16_t spaces[16] = {0, 4, 2, 0, 2, 5, 1, 4, 4, 3, 4, 0, 3, 2, 4, 4};
    for (int mode = 0; mode < 16; ++mode)
        EXPECT_EQ(CPIEyedropperComponent::ColorSpaceOfMode(mode), spaces[mode]) << mode;
}

TEST_F(Eyedropper, AButtonDownOnTheFirstRowSamplesThePixelAndSendsTheRecord)
{
    filter->profile = "Display RGB";
    EXPECT_EQ(event(0, 3, CPIPreviewADM::kButtonDown, CPIPreviewADM::kOptionKey | CPIPreviewADM::kShiftKey),
              1);
    EXPECT_EQ(go, 1);
    EXPECT_EQ(listener.messages(), (std::vector<int32_t>{18252, 18250}));
    const Sample s = listener.as<Sample>(1);
    EXPECT_EQ(s.kind, 2);
    EXPECT_EQ(s.colorSpace, 0);
    EXPECT_EQ(s.map.composite, 7u);
    // Both keys held during the event must show up in the record, 0x40 | 0x80 = 0xC0.
    EXPECT_EQ(s.modifiers, 0x40u | 0x80u);
    EXPECT_STREQ(s.profile, "Display RGB");
    EXPECT_EQ(values(3), Pixel(3, 0));
    EXPECT_EQ(dropper.CountValues(), 3);
    EXPECT_TRUE(dropper.IsPressed());
}

// The square is cut to the port before averaging, and the sum is divided by the pixels left. Size
// 3 at (0, 0) would span -1 to 2, is cut to 0 to 2 and so averages 4 pixels, not 9; size 5 at (7,
// 7) keeps 5 to 8, which is 9 pixels.
TEST_F(Eyedropper, LargerDroppersAverageTheSquareTruncatedAndCutToThePort)
{
    struct Case {
        long size;
        int32_t v, h;
        VRect rect;
    } const cases[] = {
        {3, 4, 4, {3, 3, 6, 6}}, {2, 4, 4, {3, 3, 5, 5}}, {3, 0, 0, {0, 0, 2, 2}}, {5, 7, 7, {5, 5, 8, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        dropper.SetDropperSize(c.size);
        event(c.v, c.h, CPIPreviewADM::kButtonDown);
        const VRect r = dropper.GetLastSampleRect();
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        EXPECT_EQ(r.right, c.rect.right);
        std::vector<int> want;
        for (int k = 0; k < 3; ++k) {
            int sum = 0, n = 0;
            for (int y = c.rect.top; y < c.rect.bottom; ++y)
                for (int x = c.rect.left; x < c.rect.right; ++x, ++n)
                    sum += int(Pattern(k, x, y));
            // Integer division drops the fraction, which is the truncation expected of the
            // dropper.
            want.push_back(sum / n);
        }
        EXPECT_EQ(values(3), want);
        // Ends the press, so the next size starts with a fresh button down.
        event(c.v, c.h, CPIPreviewADM::kButtonUp);
    }
    // The size message sets it; its identifier is fixed.
    int64_t size = 7;
    // Tries to rename the size message; the original identifier must still work in the next line,
    // with the size passed as a 64-bit integer.
    dropper.ChangeMessage(CPIEyedropperComponent::kMsgDropperSize, 1);
    dropper.ListenToMessage(CPIEyedropperComponent::kMsgDropperSize, &size);
    EXPECT_EQ(dropper.GetDropperSize(), 7);
}

TEST_F(Eyedropper, EventsAndTheLastSample)
{
    // A move without the button carries nothing.
    EXPECT_EQ(event(2, 2, CPIPreviewADM::kDragged), 1);
    EXPECT_EQ(event(2, 2, CPIPreviewADM::kMoved), 1);
    EXPECT_TRUE(listener.heard.empty());
    // Before any sample, a press outside the port sends nothing.
    event(2, 8, CPIPreviewADM::kButtonDown);
    EXPECT_TRUE(listener.heard.empty());

    event(2, 2, CPIPreviewADM::kButtonDown);
    event(3, 5, CPIPreviewADM::kDragged);
    EXPECT_EQ(values(3), Pixel(5, 3));
    // Outside the port (h = right) the last sample is repeated.
    event(3, 8, CPIPreviewADM::kDragged);
    EXPECT_EQ(values(3), Pixel(5, 3));
    // A release outside the port still sends its pair, with the old sample, and ends the press.
    event(3, 8, CPIPreviewADM::kButtonUp);
    EXPECT_FALSE(dropper.IsPressed());
    // The double click travels in the modifiers argument. It turns the release message from 18254
    // into 18255 and samples anew, even though no button down came before it.
    event(1, 1, CPIPreviewADM::kButtonUp, CPIPreviewADM::kDoubleClick);
    EXPECT_EQ(values(3), Pixel(1, 1));
    // One pair per event that sent something: the press, two drags, the release and the double
    // click. The earlier moves and the press outside left no trace.
    EXPECT_EQ(listener.messages(),
              (std::vector<int32_t>{18252, 18250, 18253, 18250, 18253, 18250, 18254, 18250, 18255, 18250}));

    // Renamed sent messages.
    listener.heard.clear();
    // The button message and the record message are renamed separately, and their order stays the
    // same.
    dropper.ChangeMessage(18252, 9252);
    dropper.ChangeMessage(18250, 9250);
    event(1, 1, CPIPreviewADM::kButtonDown);
    EXPECT_EQ(listener.messages(), (std::vector<int32_t>{9252, 9250}));
}

// A dirty view, a missing port and a missing filter each suppress the messages, yet Track still
// answers 1; only the space bar makes it answer 0. The listener is checked once, after all three.
TEST_F(Eyedropper, NothingIsSentWhileTheViewIsDirtyOrWithoutAPort)
{
    filter->dirty = true;
    EXPECT_EQ(event(2, 2, CPIPreviewADM::kButtonDown), 1);
    filter->dirty = false;
    filter->port = nullptr;
    EXPECT_EQ(event(2, 2, CPIPreviewADM::kButtonDown), 1);
    dropper.SetLayerFilter(nullptr);
    EXPECT_EQ(event(2, 2, CPIPreviewADM::kButtonDown), 1);
    EXPECT_TRUE(listener.heard.empty());
    // Space bar: nothing, not even a cursor.
    scope.adm.cursors.clear();
    EXPECT_EQ(event(2, 2, CPIPreviewADM::kButtonDown, CPIPreviewADM::kSpaceKey), 0);
    EXPECT_TRUE(scope.adm.cursors.empty());
}

// Command alone selects the plus cursor and command with shift the minus one. Option cancels the
// plus, and shift without command changes nothing.
TEST_F(Eyedropper, CursorsFollowTheModifiersUnlessAnotherComponentSetOne)
{
    struct Case {
        uint32_t modifiers;
        const char* cursor;
    } const cases[] = {{0, "Cursor_Eyedropper"},
                       {CPIPreviewADM::kCommandKey, "Cursor_EyedropperPlus"},
                       {CPIPreviewADM::kCommandKey | CPIPreviewADM::kShiftKey, "Cursor_EyedropperMinus"},
                       {CPIPreviewADM::kCommandKey | CPIPreviewADM::kOptionKey, "Cursor_Eyedropper"},
                       {CPIPreviewADM::kShiftKey, "Cursor_Eyedropper"}};
    for (const Case& c : cases) {
        scope.adm.cursors.clear();
        event(2, 2, CPIPreviewADM::kMoved, c.modifiers);
        ASSERT_EQ(scope.adm.cursors.size(), 1u);
        EXPECT_EQ(scope.adm.cursors[0].name, c.cursor);
        EXPECT_EQ(scope.adm.cursors[0].type, "png");
        EXPECT_EQ(scope.adm.cursors[0].hotX, 0);
        EXPECT_EQ(scope.adm.cursors[0].hotY, 15);
        EXPECT_EQ(scope.adm.cursors[0].control, &control);
        EXPECT_EQ(handled, 1);
    }
    scope.adm.cursors.clear();
    // Calls Track directly because event would reset handled to 0; the preset 1 stands for a
    // component that has already set its cursor.
    tracker.at(2, 2, CPIPreviewADM::kMoved);
    handled = 1;
    dropper.Track(&view, 1.0, 0, &go, &handled, &tracker, nullptr, nullptr);
    EXPECT_TRUE(scope.adm.cursors.empty());
}

TEST_F(Eyedropper, AboveRate1ThePointIsMappedBackToDocumentPixels)
{
    // Preview point (6, 2) at rate 2 is document row 3, column 1, hence Pixel(1, 3).
    event(6, 2, CPIPreviewADM::kButtonDown, 0, 2.0);
    EXPECT_EQ(values(3), Pixel(1, 3));
}

TEST_F(Eyedropper, TheProfileNameComesFromTheFilterChainWhenThereIsOne)
{
    // The dropper is given own, which has the port but no name set here, so the name in the record
    // must come from the other filter of the chain.
    PreviewFilter named(suite(), &controller), own(suite(), &controller);
    named.profile = "Chain Profile";
    own.port = port;
    CPILayerFilterCTNR chain(suite(), &controller, nullptr, nullptr);
    chain.EnableFilter(1, chain.AddFilter(&named));
    chain.EnableFilter(1, chain.AddFilter(&own));
    dropper.SetLayerFilter(&own);
    event(1, 1, CPIPreviewADM::kButtonDown);
    EXPECT_STREQ(listener.as<Sample>(1).profile, "Chain Profile");
    // Without a name the field is zero-filled.
    named.profile.clear();
    event(1, 1, CPIPreviewADM::kButtonUp);
    const Sample s = listener.as<Sample>(3);
    // Checks every byte, not just the first, so leftovers of the longer name sent before would be
    // noticed.
    for (char c : s.profile)
        EXPECT_EQ(c, 0);
}

// The read copies colour planes only: a transparency channel's value is 0.
TEST_F(Eyedropper, ATransparencyChannelCountsAndReadsAs0)
{
    CPILayerPort& clear = layer(VRect{0, 0, 4, 4}, 7, true, 3, 8, 8);
    const TChannelMap map = layerprocstest::Map(7, 1);
    // Fills four planes, transparency included, so the 0 expected below does not come from a plane
    // left unfilled.
    fillAll(clear, map, 4, VRect{0, 0, 4, 4});
    filter->port = &clear;
    dropper.SetDropperSize(3);
    event(1, 1, CPIPreviewADM::kButtonDown);
    // Three colour channels plus the transparency channel.
    EXPECT_EQ(dropper.CountValues(), 4);
    EXPECT_EQ(values(4)[3], 0);
}

// The record holds 64 values: channels after the 64th are not read.
TEST_F(Eyedropper, APortOfMoreThan64ChannelsGivesItsFirst64)
{
    TChannelMap map{};
    // Three composite bits plus 32 extra and 32 further ones make the 67 channels expected below,
    // three more than a record holds.
    map.composite = 7;
    map.extra = 0xFFFFFFFFu;
    map.further = 0xFFFFFFFFu;
    CPILayerPort big(suite(), 3, "big", 8);
    ASSERT_EQ(big.SetChannelMap(map), 0);
    ASSERT_EQ(big.SetBounds(VRect{0, 0, 2, 2}), 0);
    PIChannelPort channels[80];
    int32_t count = 0, transparency = -1;
    big.GetChannelPortArray(map, channels, count, transparency);
    ASSERT_EQ(count, 67);
    // Each plane holds one constant, its index plus 1, so a value in the record tells which
    // channel it was read from.
    for (int c = 0; c < count; ++c)
        fill(channels[c], VRect{0, 0, 2, 2}, [c](int, int) { return uint32_t(c + 1); });
    // Read counts are taken after the filling, so that whatever is added later comes from the
    // dropper.
    std::vector<uint64_t> before;
    for (int c = 0; c < count; ++c)
        before.push_back(traffic(channels[c]).reads);
    filter->port = &big;
    event(1, 1, CPIPreviewADM::kButtonDown);
    EXPECT_EQ(dropper.CountValues(), 64);
    std::vector<int> want;
    for (int c = 0; c < 64; ++c)
        want.push_back(c + 1);
    EXPECT_EQ(values(64), want);
    // Only the values stop at 64; the channel map is sent whole.
    EXPECT_EQ(listener.as<Sample>(1).map.further, 0xFFFFFFFFu);
    // Channels 64 to 66 must show no new reads, so they are skipped and not merely read and
    // dropped.
    for (int c = 64; c < count; ++c)
        EXPECT_EQ(traffic(channels[c]).reads, before[size_t(c)]) << c;
}

} // namespace
} // namespace previewtest
