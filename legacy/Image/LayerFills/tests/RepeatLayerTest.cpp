/*
 * Calls CPILayerRepeater::RepeatLayer directly on a source and a destination port, without a
 * filter chain, and compares each destination channel with a formula. The fixture keeps the
 * rapport and repeat records, which a test edits before run() hands them to the repeater, sets up
 * the rate, sets the area and repeats the tile. The tests go from edge-to-edge layouts through
 * gaps and overlaps to refused settings. Where the destination is painted with a marker
 * beforehand, pixels that were not written can be told from those that were.
 */
#include "../../LayerProcs/tests/LayerProcsTestSupport.h"

#include "CPILayerRepeater.h"

#include "qelsdk/PIDocumentDesc.h"

#include <functional>

namespace layerprocstest {
namespace {

// An 8 x 6 tile repeated over 40 x 24, in host tiles of 16.
constexpr int kTileW = 8, kTileH = 6;
constexpr VRect kTile{0, 0, kTileH, kTileW};
constexpr VRect kArea{0, 0, 24, 40};
constexpr uint32_t kMarker = 7;

int mod(int a, int b)
{
    return ((a % b) + b) % b;
}

class RepeatLayer : public LayerProcsTest {
protected:
    void SetUp() override
    {
        LayerProcsTest::SetUp();
        host().config().tileSize = 16;
        repeater = std::make_unique<CPILayerRepeater>(suite(), &controller);
        qelRapp_ResetVRapport(&rapport, kTileW, kTileH, 1 << 20);
        qelRapp_ResetRepeat(&options, 72.0);
    }
    void TearDown() override
    {
        // The repeater and the ports were created with the base class's suite, so they are
        // released before it is torn down.
        repeater.reset();
        ports.clear();
        LayerProcsTest::TearDown();
    }

    // The fixture owns the port until TearDown. The vector holds pointers, so a reference returned
    // earlier stays valid when a later call makes the vector grow.
    CPILayerPort& port(const VRect& bounds, const TChannelMap& map, int32_t mode = 3)
    {
        ports.push_back(std::make_unique<CPILayerPort>(suite(), mode, "layer", 8));
        CPILayerPort& p = *ports.back();
        EXPECT_EQ(p.SetChannelMap(map), 0);
        EXPECT_EQ(p.SetBounds(bounds), 0);
        return p;
    }
    // Each channel of the map at its place, by f(channel, x, y).
    void paint(CPILayerPort& p, const TChannelMap& map, int n, const VRect& r,
               const std::function<uint32_t(int, int, int)>& f)
    {
        for (int c = 0; c < n; ++c)
            fill(channel(p, map, c), r, [&f, c](int x, int y) { return f(c, x, y); });
    }
    // The records must be in place before SetUpForRate, which judges them, and the area before
    // RepeatLayer. Rate 1.0 keeps distances in whole tile pixels. This helper expects the set-up
    // to succeed, so the refusal test goes through the same steps by hand.
    int16_t run(CPILayerPort& src, CPILayerPort& dst, const TChannelMap& map)
    {
        repeater->SetRapportInfo(&rapport);
        repeater->SetRepeatInfo(&options);
        EXPECT_EQ(repeater->SetUpForRate(1.0), 0);
        repeater->SetRepeatArea(kArea);
        return repeater->RepeatLayer(&src, &dst, map);
    }
    // Channel c of the destination against expect(c, x, y) over the area.
    void expectArea(CPILayerPort& dst, const TChannelMap& map, int n,
                    const std::function<uint32_t(int, int, int)>& expect)
    {
        for (int c = 0; c < n; ++c) {
            const std::vector<uint32_t> got = read(channel(dst, map, c), kArea);
            std::vector<uint32_t> want;
            for (int y = kArea.top; y < kArea.bottom; ++y)
                for (int x = kArea.left; x < kArea.right; ++x)
                    want.push_back(expect(c, x, y));
            EXPECT_EQ(got, want) << "channel " << c;
        }
    }

public:
    std::unique_ptr<CPILayerRepeater> repeater;
    qelTypes::TVRapportInfo rapport{};
    qelTypes::TRepeatInfo options{};
    std::vector<std::unique_ptr<CPILayerPort>> ports;
};

TEST_F(RepeatLayer, LaysTheTileOutEdgeToEdgeWithDropsAndBricksInEveryDirection)
{
    struct Case {
        const char* what;
        uint8_t horizontal;
        int32_t a, b;
        int16_t direction;
        std::function<std::pair<int, int>(int, int)> source; // tile pixel of (x, y)
    };
    const auto plain = [](int x, int y) { return std::make_pair(mod(x, kTileW), mod(y, kTileH)); };
    const auto halfDrop = [](int x, int y) {
        // Columns move down by half a tile: at (8, 0) the source row is mod(-3, 6) = 3.
        return std::make_pair(mod(x, kTileW), mod(y - (x / kTileW) * (kTileH / 2), kTileH));
    };
    const auto halfBrick = [](int x, int y) {
        // Rows move right by half a tile: at (0, 6) the source column is mod(-4, 8) = 4.
        return std::make_pair(mod(x - (y / kTileH) * (kTileW / 2), kTileW), mod(y, kTileH));
    };
    const auto pixelDrop = [](int x, int y) {
        // With a denominator of 0 the numerator counts pixels instead of a fraction: at (8, 0) the
        // source row is mod(-2, 6) = 4.
        return std::make_pair(mod(x, kTileW), mod(y - (x / kTileW) * 2, kTileH));
    };
    // A shift of 1/1 moves by a whole tile and so looks like none. The directions must give the
    // same picture, because tiles that only touch do not depend on the order in which they are
    // laid.
    const Case cases[] = {
        {"edge to edge", 1, 1, 1, 0, plain},
        {"half drop", 0, 1, 2, 0, halfDrop},
        {"half brick", 1, 1, 2, 0, halfBrick},
        {"a drop of 2 pixels", 0, 2, 0, 0, pixelDrop},
        {"half brick, direction 1", 1, 1, 2, 1, halfBrick},
        {"half brick, direction 2", 1, 1, 2, 2, halfBrick},
        {"half brick, direction 3", 1, 1, 2, 3, halfBrick},
    };
    const TChannelMap map = Map(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPILayerPort& src = port(kTile, map);
        CPILayerPort& dst = port(kArea, map);
        paint(src, map, 3, kTile, [](int k, int x, int y) { return Pattern(k, x, y); });
        // A pixel that the repeat fails to cover would keep this value and show up in the
        // comparison.
        paint(dst, map, 3, kArea, [](int, int, int) { return kMarker; });
        rapport.horizontal = c.horizontal;
        rapport.dropNumerator = c.a;
        rapport.dropDenominator = c.b;
        options.direction = c.direction;
        ASSERT_EQ(run(src, dst, map), 0);
        expectArea(dst, map, 3, [&c](int k, int x, int y) {
            const auto [sx, sy] = c.source(x, y);
            return Pattern(k, sx, sy);
        });
    }
}

TEST_F(RepeatLayer, FillsTheGapsWithTheBackgroundOfEachChannelType)
{
    struct Case {
        const char* what;
        int32_t mode;
        uint64_t composite;
        uint8_t colour[4];
        uint32_t gaps[4]; // composite channels in order
    };
    // In RGB the colour's fourth byte is not used: the 40 of the second case appears in no
    // channel, and the fourth gap entry is never compared because the mask takes that place.
    const Case cases[] = {
        {"RGB on white", 3, 7, {0xFF, 0xFF, 0xFF, 0x00}, {255, 255, 255, 0}},
        {"RGB on a colour", 3, 7, {10, 20, 30, 40}, {10, 20, 30, 0}},
        {"CMYK: black takes the fourth byte", 4, 15, {10, 20, 30, 40}, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TChannelMap map = Map(c.composite);
        // The mask is one more channel after the composite ones, which is why painting and
        // comparing go to composites + 1.
        map.groups[0] = 1; // a layer mask
        const int composites = c.mode == 4 ? 4 : 3;
        CPILayerPort& src = port(kTile, map, c.mode);
        CPILayerPort& dst = port(kArea, map, c.mode);
        // Keeping tile samples at 127 or below sets them apart from the 255 expected in the mask's
        // gaps and in the gaps on white.
        paint(src, map, composites + 1, kTile, [](int k, int x, int y) { return Pattern(k, x, y) & 0x7F; });
        paint(dst, map, composites + 1, kArea, [](int, int, int) { return kMarker; });
        options.verticalDistance = 2;
        options.horizontalDistance = 2;
        std::memcpy(options.color, c.colour, 4);
        ASSERT_EQ(run(src, dst, map), 0);
        // Tiles step by 10 across and 8 down; the mask's gaps are 255.
        expectArea(dst, map, composites + 1, [&](int k, int x, int y) -> uint32_t {
            const int sx = mod(x, kTileW + 2), sy = mod(y, kTileH + 2);
            if (sx >= kTileW || sy >= kTileH)
                return k < composites ? c.gaps[k] : 255;
            return Pattern(k, sx, sy) & 0x7F;
        });
    }
}

TEST_F(RepeatLayer, OverlapsComposeThroughATransparencyMadeFromTheGapColourAndRemovedAgain)
{
    const TChannelMap map = Map(7);
    CPILayerPort& src = port(kTile, map);
    CPILayerPort& dst = port(kArea, map);
    // The tile's first two columns are the gap colour (white): transparent.
    const auto tile = [](int k, int x, int y) -> uint32_t { return x < 2 ? 255 : Pattern(k, x, y) & 0x7F; };
    paint(src, map, 3, kTile, tile);
    options.horizontalDistance = -2;
    ASSERT_EQ(run(src, dst, map), 0);
    // The source came without transparency. The one made for composing the overlaps must be gone
    // again, or the caller's port would come back with an extra channel.
    EXPECT_EQ(src.GetTransparencyChannel(), nullptr);
    EXPECT_EQ(src.FindChannelByType(ctTransparency, 0), nullptr);
    // Tiles step by 6: where a tile's transparent columns lie over the one
    // before it, the one before shows.
    expectArea(dst, map, 3, [&tile](int k, int x, int y) {
        const int sx = mod(x, kTileW - 2);
        // At x = 6 a new tile begins with transparent column 0, so column 6 of the tile before
        // shows. The same holds at x = 0, where that earlier tile starts at -6, outside the area;
        // the layout has to begin left of it.
        return sx < 2 ? tile(k, sx + kTileW - 2, y % kTileH) : tile(k, sx, y % kTileH);
    });
}

TEST_F(RepeatLayer, MultiplyComposesTheOverlapsOfAnOpaqueTile)
{
    TChannelMap map = Map(7, 1);
    CPILayerPort& src = port(kTile, map);
    CPILayerPort& dst = port(kArea, map);
    paint(src, map, 3, kTile, [](int k, int x, int y) { return Pattern(k, x, y); });
    // Channel 3 is the transparency, and 255 makes the whole tile opaque, so the overlaps change
    // through the blend mode and not through see-through pixels.
    fill(channel(src, map, 3), kTile, [](int, int) { return 255u; });
    options.horizontalDistance = -2;
    options.blendMode = CPILayerRepeater::kModeMultiply;
    ASSERT_EQ(run(src, dst, map), 0);
    ASSERT_NE(src.GetTransparencyChannel(), nullptr) << "the source's own transparency stays";
    expectArea(dst, map, 3, [](int k, int x, int y) -> uint32_t {
        const int sx = mod(x, kTileW - 2), sy = y % kTileH;
        if (sx < 2)
            return (Pattern(k, sx + kTileW - 2, sy) * Pattern(k, sx, sy) + 255) >> 8;
        return Pattern(k, sx, sy);
    });
    // The transparency of the tiles is the lighter of the overlapping ones.
    const std::vector<uint32_t> alpha = read(channel(dst, map, 3), kArea);
    EXPECT_EQ(alpha, std::vector<uint32_t>(alpha.size(), 255u));
}

TEST_F(RepeatLayer, RefusesModesAndGeometryBeforeWritingAnyPixel)
{
    struct Case {
        const char* what;
        std::function<void(RepeatLayer&)> change;
    };
    // The mode case must stay first, since the check on the set-up result below skips it by
    // position. With width 0 and a gap of 4 the step is 4, not 0, so the tile's own width has to
    // be tested as well as the step.
    const Case cases[] = {
        {"an unknown blend mode", [](RepeatLayer& t) { t.options.blendMode = 0x44617278; }},
        {"a tile of no width", [](RepeatLayer& t) { t.rapport.rapportRect.right = 0; }},
        {"a spacing that cancels the tile's height", [](RepeatLayer& t) { t.options.verticalDistance = -kTileH; }},
        {"a tile of no width with a gap after it",
         [](RepeatLayer& t) {
             t.rapport.rapportRect.right = 0;
             t.options.horizontalDistance = 4;
         }},
        {"a direction outside 0 to 3", [](RepeatLayer& t) { t.options.direction = 4; }},
    };
    const TChannelMap map = Map(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qelRapp_ResetVRapport(&rapport, kTileW, kTileH, 1 << 20);
        qelRapp_ResetRepeat(&options, 72.0);
        options.verticalDistance = 2; // a fill would come first
        c.change(*this);
        CPILayerPort& src = port(kTile, map);
        CPILayerPort& dst = port(kArea, map);
        paint(src, map, 3, kTile, [](int k, int x, int y) { return Pattern(k, x, y); });
        paint(dst, map, 3, kArea, [](int, int, int) { return kMarker; });
        repeater->SetRapportInfo(&rapport);
        repeater->SetRepeatInfo(&options);
        const int16_t setUp = repeater->SetUpForRate(1.0);
        repeater->SetRepeatArea(kArea);
        // RepeatLayer must refuse by itself even though the failed set-up was ignored here.
        EXPECT_EQ(repeater->RepeatLayer(&src, &dst, map), -50);
        // c refers to the array element itself, so its address identifies the case. A bad geometry
        // has to be reported at set-up already; for the unknown mode that result is left open.
        if (&c != &cases[0]) {
            EXPECT_EQ(setUp, -50);
        }
        // The vertical gap of 2 would call for a background fill, so an untouched marker shows
        // that the checks came before the fill and not just before the tiles.
        expectArea(dst, map, 3, [](int, int, int) { return kMarker; });
    }
}

} // namespace
} // namespace layerprocstest
