// The stored data brought in line with a resampled or cropped document
// through the resolution and size alerts: lengths through millimetres,
// a scaled side within a pixel of the document's snapped to it, the rule
// scaled or moved with the panels, Cancel leaving everything; a silent
// play asks nothing and scales the data to the document.
#include "LumetraTesting.h"

#include "LumetraResolutionScale.h"
#include "qelsdk/PIActions.h"

#include <gtest/gtest.h>

namespace lumetratest {
namespace {

class LumetraReconcileTest : public LumetraHost {
protected:
    // A model of one panel made at `resolution` for a `w` x `h` photograph.
    void storeAt(double resolution, int32_t w, int32_t h, qelTypes::VPoint ruleStart, qelTypes::VPoint ruleEnd)
    {
        CLumetraData stored(&memory, w, h, resolution);
        colourPanel(stored, qelTypes::VRect{0, 0, 4, 4}, {9, 9, 9});
        stored.SetRuleSegment(ruleStart, ruleEnd);
        storeModel(stored);
    }
    struct Seen {
        double resolution = 0;
        int32_t w = 0, h = 0;
        qelTypes::VPoint start{}, end{};
    };
    Seen runAndLook()
    {
        Seen seen;
        run->dialogAnswer = 2;
        run->onDialog = [&](LumetraRun& r) {
            seen.resolution = r.Data()->GetResolution();
            seen.w = r.Data()->GetOriginalSizeX();
            seen.h = r.Data()->GetOriginalSizeY();
            r.Data()->GetRuleSegment(&seen.start, &seen.end);
        };
        EXPECT_EQ(play(1), -128);
        return seen;
    }
};

TEST(ScaleValueByResolution, GoesThroughMillimetresAndRoundsToWholePixels)
{
    EXPECT_EQ(_scaleValueByResolution(3000, 150, 300), 6000);
    EXPECT_EQ(_scaleValueByResolution(100, 72, 300), 417); // 416.67
    EXPECT_EQ(_scaleValueByResolution(-100, 72, 300), -417);
    EXPECT_EQ(_scaleValueByResolution(7, 300, 300), 7);
}

TEST_F(LumetraReconcileTest, ResolutionOkScalesSnapsWithinAPixelAndScalesTheRule)
{
    struct Case {
        int32_t documentWidth;
        int32_t wantWidth;
    };
    for (const Case c : {Case{6001, 6001}, Case{5000, 6000}}) {
        SCOPED_TRACE(c.documentWidth);
        qelhost::Document& doc = rgbDocument(c.documentWidth, 20, 300, "Model");
        storeAt(150, 3000, 10, {2, 10}, {4, 1000});
        run = std::make_unique<TestRun>();
        run->sizeAnswer = 2;
        const Seen seen = runAndLook();
        EXPECT_EQ(run->resolutionAlerts, 1);
        EXPECT_DOUBLE_EQ(seen.resolution, 300);
        EXPECT_EQ(seen.w, c.wantWidth);
        EXPECT_EQ(seen.h, 20) << "20 lies within a pixel of 20";
        EXPECT_EQ(seen.start.h, 20);
        EXPECT_EQ(seen.start.v, 4);
        EXPECT_EQ(seen.end.h, 2000);
        host().close(doc.id);
    }
}

TEST_F(LumetraReconcileTest, CancelInEitherAlertLeavesTheData)
{
    rgbDocument(60, 20, 300, "Model");
    storeAt(150, 40, 10, {1, 1}, {5, 5});
    run->resolutionAnswer = 2;
    run->sizeAnswer = 2;
    const Seen seen = runAndLook();
    EXPECT_EQ(run->resolutionAlerts, 1);
    EXPECT_EQ(run->sizeAlerts, 1);
    EXPECT_DOUBLE_EQ(seen.resolution, 150);
    EXPECT_EQ(seen.w, 40);
    EXPECT_EQ(seen.end.h, 5);
}

TEST_F(LumetraReconcileTest, DataWithoutPanelsIsRelabelledWithoutAsking)
{
    rgbDocument(60, 20, 300, "Model");
    CLumetraData stored(&memory, 40, 10, 150);
    storeModel(stored);
    const Seen seen = runAndLook();
    EXPECT_EQ(run->resolutionAlerts + run->sizeAlerts, 0);
    EXPECT_DOUBLE_EQ(seen.resolution, 300);
    EXPECT_EQ(seen.w, 60);
    EXPECT_EQ(seen.h, 20);
}

TEST_F(LumetraReconcileTest, SizeScaleOptionScalesTheRuleHalvesAwayFromZero)
{
    rgbDocument(60, 30, 72, "Model");
    storeAt(72, 40, 30, {3, 5}, {0, 7});
    run->onSizeAlert = [](TLumetraSizeAlertValues& v) {
        EXPECT_DOUBLE_EQ(v.offsetX, 20);
        EXPECT_DOUBLE_EQ(v.offsetY, 0) << "the equal axis still opens the alert, with no offset";
        v.option = 0;
    };
    const Seen seen = runAndLook();
    EXPECT_EQ(run->sizeAlerts, 1);
    EXPECT_EQ(seen.w, 60);
    EXPECT_EQ(seen.start.h, 8); // 5 x 1.5 = 7.5
    EXPECT_EQ(seen.end.h, 11);  // 10.5
    EXPECT_EQ(seen.start.v, 3);
}

TEST_F(LumetraReconcileTest, SizeOffsetOptionMovesByTheOffsetInItsUnit)
{
    rgbDocument(140, 30, 254, "Model");
    storeAt(254, 40, 30, {3, 5}, {9, 7});
    run->onSizeAlert = [](TLumetraSizeAlertValues& v) {
        EXPECT_DOUBLE_EQ(v.offsetX, 100);
        EXPECT_DOUBLE_EQ(v.resolution, 254);
        // 100 pixels at 254 per inch shown in millimetres.
        v.option = 1;
        v.offsetX = 10.0;
        v.unitsX = 3;
    };
    const Seen seen = runAndLook();
    EXPECT_EQ(seen.w, 140);
    EXPECT_EQ(seen.start.h, 105);
    EXPECT_EQ(seen.end.h, 107);
    EXPECT_EQ(seen.end.v, 9) << "a zero offset on the equal axis moves nothing";
}

// A silent play shows neither alert and takes what each offers first: OK,
// and the data scaled to the document. The test's answers, were the alerts
// asked, would leave the data as it was.
TEST_F(LumetraReconcileTest, ASilentPlayAsksNothingAndScalesTheDataToTheDocument)
{
    struct Case {
        const char* what;
        double resolution;
    };
    for (const Case c : {Case{"resampled", 300}, Case{"enlarged", 150}}) {
        SCOPED_TRACE(c.what);
        qelhost::Document& doc = rgbDocument(80, 60, c.resolution, "Model");
        for (int channel = 1; channel <= 3; ++channel)
            fill(doc, channel, 90);
        CLumetraData stored(&memory, 40, 30, 150);
        colourPanel(stored, qelTypes::VRect{0, 0, 30, 20}, {200, 40, 10});
        storeModel(stored);
        run = std::make_unique<TestRun>();
        run->resolutionAnswer = 2;
        run->sizeAnswer = 2;
        EXPECT_EQ(play(plugInDialogSilent), 0);
        EXPECT_EQ(run->resolutionAlerts + run->sizeAlerts, 0);
        qelhost::Document* result = find("LM-Model");
        ASSERT_NE(result, nullptr);
        // Outside the panel as stored, inside it twice as large.
        EXPECT_EQ(result->channelPlane(1)->sample(25, 25), 200u);
        EXPECT_EQ(result->channelPlane(1)->sample(70, 5), 90u);
        host().close(result->id);
        host().close(doc.id);
    }
}

} // namespace
} // namespace lumetratest
