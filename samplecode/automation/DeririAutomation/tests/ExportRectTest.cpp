// The export rectangle between the configuration's units and the preview's
// pixels: conversions per unit and rotation, the limits per repeat mode,
// the clamping to a new canvas and the order of what is broadcast.
#include "ColorationsExportRect.h"
#include "TExportColorationConfigMsg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace exportrect;
using qelTypes::VRect;

const TDocument kDoc{1000, 800, 100};

TEST(ExportRect, ConversionsPerUnitAndRotation)
{
    TExportColorationConfig c; // the defaults: 0 mm, 0 mm, the whole document
    VRect r = Rectangle(c, kDoc);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 800);
    EXPECT_EQ(r.right, 1000);

    // Half of each side in the relative unit, 1 inch in at 100 pixels an inch.
    c.width = 0.5;
    c.height = 0.5;
    c.x = 1;
    c.unitX = 2;
    c.y = 72;
    c.unitY = 1;
    r = Rectangle(c, kDoc);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 100 + 400);
    EXPECT_EQ(r.right, 100 + 500);

    // Rotated: the width runs vertically, the height across.
    c.rotated = 1;
    const TPair size = Size(c, kDoc);
    EXPECT_EQ(size.v, 500);
    EXPECT_EQ(size.h, 400);
}

TEST(ExportRect, LimitsPerRepeatMode)
{
    qelTypes::TVRapportInfo rapport{};
    rapport.rapportRect = {5, 5, 305, 405};
    rapport.finalRect = {-10, -20, 900, 1200};
    VRect l = Limits(2, rapport);
    EXPECT_EQ(l.bottom, 300);
    EXPECT_EQ(l.right, 400);
    EXPECT_EQ(l.top, 0);
    l = Limits(1, rapport);
    EXPECT_EQ(l.left, -20);
    EXPECT_EQ(l.bottom, 900);
    l = Limits(0, rapport);
    EXPECT_EQ(l.top, -1000000);
    EXPECT_EQ(l.right, 1000000);
}

struct Heard {
    int32_t message;
    std::vector<int32_t> data;
};

struct Fixture {
    TExportColorationConfig config;
    std::vector<Heard> heard;
    std::vector<VRect> canvases, rects;
    ExportRectMessages messages{
        config,
        kDoc,
        [this](int32_t m, const void* d) {
            const auto* v = static_cast<const int32_t*>(d);
            heard.push_back(
                {m, m == kMsgCanvas ? std::vector<int32_t>(v, v + 4) : std::vector<int32_t>(v, v + 2)});
        },
        {[this](const VRect& r) { canvases.push_back(r); }, [this](const VRect& r) { rects.push_back(r); }}};
};

TEST(ExportRect, AdoptingAConfigurationSendsPositionThenSize)
{
    Fixture f;
    TExportColorationConfig in;
    in.x = 10;
    in.unitX = 0;
    in.y = 0.25;
    in.unitY = 6;
    in.width = 0.5;
    in.height = 300;
    in.unitHeight = 0;
    in.rotated = 1;
    f.messages.Adopt(UExportColorationConfig::ToMessage(in));
    EXPECT_EQ(f.config, in);
    ASSERT_EQ(f.heard.size(), 2u);
    EXPECT_EQ(f.heard[0].message, kMsgPosition);
    EXPECT_EQ(f.heard[0].data, (std::vector<int32_t>{200, 10}));
    EXPECT_EQ(f.heard[1].message, kMsgSize);
    EXPECT_EQ(f.heard[1].data, (std::vector<int32_t>{500, 300}));
}

TEST(ExportRect, ANewCanvasClampsSizeThenPositionAndAlwaysSetsTheCanvas)
{
    Fixture f;
    f.config.x = -10;
    f.config.unitX = 0;
    f.config.width = 1200;
    f.config.unitWidth = 0;
    f.config.height = 1;
    f.config.unitHeight = 6; // 800 pixels
    const VRect canvas{0, 0, 800, 1000};
    f.messages.ChangeCanvas(canvas);
    EXPECT_DOUBLE_EQ(f.config.x, 0);
    EXPECT_DOUBLE_EQ(f.config.width, 1000);
    EXPECT_DOUBLE_EQ(f.config.height, 1);
    ASSERT_EQ(f.heard.size(), 3u);
    EXPECT_EQ(f.heard[0].message, kMsgSize);
    EXPECT_EQ(f.heard[0].data, (std::vector<int32_t>{800, 1000}));
    EXPECT_EQ(f.heard[1].message, kMsgPosition);
    EXPECT_EQ(f.heard[1].data, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(f.heard[2].message, kMsgCanvas);
    EXPECT_EQ(f.heard[2].data, (std::vector<int32_t>{0, 0, 800, 1000}));
    ASSERT_EQ(f.canvases.size(), 1u);
    ASSERT_EQ(f.rects.size(), 1u);
    EXPECT_EQ(f.rects[0].bottom, 800);
    EXPECT_EQ(f.rects[0].right, 1000);

    // Inside the canvas: only the canvas is set and announced.
    f.heard.clear();
    f.messages.ChangeCanvas(canvas);
    ASSERT_EQ(f.heard.size(), 1u);
    EXPECT_EQ(f.heard[0].message, kMsgCanvas);
    EXPECT_EQ(f.canvases.size(), 2u);
    EXPECT_EQ(f.rects.size(), 1u);

    // Rotated, the width meets the canvas height, stored in its own unit.
    Fixture r;
    r.config.rotated = 1;
    r.config.width = 1; // the document's width: 1000 pixels, more than 700
    r.messages.ChangeCanvas({0, 0, 700, 2000});
    EXPECT_DOUBLE_EQ(r.config.width, 0.7);
    ASSERT_EQ(r.heard.size(), 2u);
    EXPECT_EQ(r.heard[0].data, (std::vector<int32_t>{700, 800}));
}

TEST(ExportRect, StoringTheUsersRectangleInTheUnits)
{
    Fixture f;
    f.config.rotated = 1;
    f.config.unitX = 0;
    f.config.unitY = 0;
    f.config.unitWidth = 0;
    f.config.unitHeight = 6;
    f.messages.Store({10, 20, 110, 320});
    EXPECT_DOUBLE_EQ(f.config.x, 20);
    EXPECT_DOUBLE_EQ(f.config.y, 10);
    EXPECT_DOUBLE_EQ(f.config.width, 100);
    EXPECT_DOUBLE_EQ(f.config.height, 300.0 / 800);
    EXPECT_TRUE(f.heard.empty());
}

} // namespace
