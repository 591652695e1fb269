// One run of the trapping plug-in on the host stand-in, its dialog and
// alerts answered here: the document checks and their alerts, a shifted
// repeat, the dialog's three answers, a play without the dialog on the
// stored settings, and settings that cannot be run leaving the channels.
#include "MarginisRun.h"
#include "CNewDataController.h"
#include "CTrapping.h"
#include "HostFixture.h"
#include "PSRapportResources.h"
#include "SettingsResources.h"
#include "SettingsResourcesHostCaller.h"

#include <gtest/gtest.h>

namespace qelhost::testing {
namespace {

constexpr int kWidth = 30, kHeight = 20, kBorder = 15;

class TrappingRun : public HostFixture {
protected:
    // Channel 1 solid left of the border, channel 2 solid right of it.
    Document& twoSpots(int channels = 2)
    {
        Document& doc = multichannel(kWidth, kHeight, channels);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                doc.channelPlane(1)->setSample(x, y, x < kBorder ? 0 : 255);
                if (channels > 1)
                    doc.channelPlane(2)->setSample(x, y, x < kBorder ? 255 : 0);
            }
        return doc;
    }
    // Stores settings spreading channel 0 into channel 1 by the radius.
    void storeSpread(int radius)
    {
        CTrapping settings(&memory, nullptr);
        settings.SetTolerance(0);
        CTrappingItem* first = settings.NewItem(nullptr);
        first->SetChannelNo(0);
        first->SetChannelName("Alpha 1");
        CTrappingItemElement* e = first->NewElement(nullptr);
        e->SetChannelNo(1);
        e->SetChannelName("Alpha 2");
        e->SetRadix(radius);
        e->SetShape(2);
        ASSERT_EQ(WriteTrappingResource(&caller, &settings), 0);
    }
    int32_t run(int32_t option, int32_t answer = MarginisRun::kDialogCompute)
    {
        MarginisRun::THooks hooks;
        hooks.alert = [this](int32_t m) { alerts.push_back(m); };
        hooks.writeFailed = [this](int32_t code) { failures.push_back(code); };
        hooks.dialog = [this, answer](MarginisRun& r) {
            ++dialogs;
            storedWhenShown = resources(*doc(), "Trap").size();
            // The settings the dialog edits are in step with the channels.
            items = r.Trapping()->CountItems();
            return answer;
        };
        hooks.text = [](int32_t id) { return id == 16070 ? std::string("Trapping") : std::string("Paper"); };
        MarginisRun r(&memory, hooks);
        return r.Execute(option);
    }
    Document* doc() { return host().target(); }
    uint32_t sample(int channel, int x, int y) { return doc()->channelPlane(channel)->sample(x, y); }

    CNewDataController memory;
    SettingsResourcesHostCaller caller;
    std::vector<int32_t> alerts, failures;
    int dialogs = 0;
    size_t storedWhenShown = 0;
    int items = 0;
};

TEST_F(TrappingRun, DocumentsThatCannotBeTrappedStopWithTheirAlertBeforeAnyDialog)
{
    struct Case {
        const char* what;
        bool rgb;
        int channels, depth;
        int32_t message;
    } cases[] = {
        {"an RGB document", true, 3, 8, MarginisRun::kMsgMode},
        {"one channel", false, 1, 8, MarginisRun::kMsgChannels},
        {"16 bits a channel", false, 2, 16, MarginisRun::kMsgDepth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        if (c.rgb) {
            rgbDocument(8, 8);
        } else {
            Document& made = multichannel(8, 8, c.channels);
            made.depth = c.depth;
            for (AlphaChannel& a : made.alphas)
                if (a.plane)
                    a.plane = std::make_shared<Plane>(8, 8, c.depth, 255);
        }
        EXPECT_EQ(run(1), 0);
        EXPECT_EQ(alerts, std::vector<int32_t>{c.message});
        EXPECT_EQ(dialogs, 0);
    }
}

TEST_F(TrappingRun, AShiftedRepeatStopsTheRun)
{
    twoSpots();
    qelTypes::TVRapportInfo shifted{};
    bool found = false;
    ASSERT_EQ(ReadRapportResource(nullptr, &shifted, kWidth, kHeight, 300000, true, &found), 0);
    shifted.offsetHorizontal = 5;
    ASSERT_EQ(WriteRapportResource(nullptr, &shifted), 0);
    EXPECT_EQ(run(1), MarginisRun::kCancelled);
    EXPECT_EQ(alerts, std::vector<int32_t>{MarginisRun::kMsgShiftedRepeat});
    EXPECT_EQ(dialogs, 0);
}

TEST_F(TrappingRun, StoringFromTheDialogChangesNoPixel)
{
    twoSpots();
    EXPECT_EQ(run(1, MarginisRun::kDialogStore), 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(items, 2);
    ASSERT_EQ(resources(*doc(), "Trap").size(), 1u);
    EXPECT_EQ(sample(1, kBorder, 0), 255u);
}

TEST_F(TrappingRun, ComputingFromTheDialogRemovesTheStoredSettingsAndTrapsTheChannels)
{
    twoSpots();
    storeSpread(2);
    EXPECT_EQ(run(1, MarginisRun::kDialogCompute), 0);
    EXPECT_EQ(storedWhenShown, 1u);
    EXPECT_TRUE(resources(*doc(), "Trap").empty());
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(sample(1, x, 5), x < kBorder + 2 ? 0u : 255u) << x;
    EXPECT_EQ(sample(2, kBorder - 1, 5), 255u) << "the element channel keeps its ink";
    EXPECT_TRUE(failures.empty());
}

TEST_F(TrappingRun, CancellingChangesNothing)
{
    twoSpots();
    storeSpread(2);
    EXPECT_EQ(run(1, MarginisRun::kDialogCancel), MarginisRun::kCancelled);
    EXPECT_EQ(resources(*doc(), "Trap").size(), 1u);
    EXPECT_EQ(sample(1, kBorder, 5), 255u);
}

TEST_F(TrappingRun, APlayWithoutTheDialogUsesTheStoredSettingsAndKeepsThem)
{
    twoSpots();
    storeSpread(3);
    const std::vector<std::string> before = resources(*doc(), "Trap");
    EXPECT_EQ(run(2), 0);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(resources(*doc(), "Trap"), before);
    EXPECT_EQ(sample(1, kBorder + 2, 0), 0u);
    EXPECT_EQ(sample(1, kBorder + 3, 0), 255u);
}

TEST_F(TrappingRun, StoredRadiiTheFilterCannotRunLeaveTheChannelsWhole)
{
    twoSpots();
    // A window of 401 pixels a side is more than the search can hold.
    storeSpread(200);
    const int32_t result = run(2);
    EXPECT_NE(result, 0);
    EXPECT_EQ(failures, std::vector<int32_t>{result}) << "the failure is reported once";
    for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(sample(1, x, 0), x < kBorder ? 0u : 255u) << x;
}

} // namespace
} // namespace qelhost::testing
