// The checker tile drawn into a preview view with the squares the dialog
// starts with (10 cm at the document's resolution): only the visible area
// is drawn, however large the squares, and it shows the four squares where
// the view lies across the corner they share.
#include "LayerFiltersTestSupport.h"

#include "CPILayerSquare.h"
#include "ChannelPortTraffic.h"
#include "UUnitConvert.h"

namespace layerfilterstest {
namespace {

constexpr int kTile = 64;

class CheckerTileDrawing : public LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        rgbDocument(64, 64);
        docMap = RGBMap();
        chain = std::make_unique<CPILayerFilterCTNR>(suite(), &controller, &docMap, nullptr);
        square = std::make_unique<CPILayerSquare>(suite(), &controller);
        square->SetSquareColor1(kColour1, 0);
        square->SetSquareColor2(kColour2, 0);
        square->SetSquareResolution(300);
        square->SetSquareSize(TMeasure{10, int16_t(UUnitConvert::kCentimetres)});
        const int index = chain->AddFilter(square.get());
        ASSERT_GE(index, 0);
        chain->EnableFilter(1, index);
        view = chain->CreateView(nullptr, CPILayerViewCTNR::kAutomaticID);
        chain->SetTileSize(VPoint{kTile, kTile});
    }
    void TearDown() override
    {
        chain.reset();
        square.reset();
        LayerFiltersTest::TearDown();
    }
    // The pixel writes the view's port has answered, over its channels.
    int64_t writes()
    {
        int64_t n = 0;
        CPILayerPort* port = chain->GetLayerPort(view);
        for (auto* c = port ? port->GetCompositeChannel() : nullptr; c;
             c = static_cast<CPIChannelPort*>(c->GetNextItem()))
            n += qelhost::portTraffic(host(), c->GetPIChannelPort()).writes;
        return n;
    }
    // The three samples at (x, y) of the view's port.
    std::vector<uint32_t> pixel(int32_t x, int32_t y)
    {
        std::vector<uint32_t> out;
        for (int c = 0; c < 3; ++c)
            out.push_back(samples(chain->GetLayerPort(view), c, VRect{y, x, y + 1, x + 1}).at(0));
        return out;
    }

    static constexpr uint8_t kColour1[4] = {200, 30, 40, 255};
    static constexpr uint8_t kColour2[4] = {10, 220, 90, 255};
    const std::vector<uint32_t> colour1{200, 30, 40}, colour2{10, 220, 90};
    TChannelMap docMap{};
    std::unique_ptr<CPILayerFilterCTNR> chain;
    std::unique_ptr<CPILayerSquare> square;
    int view = -1;
};

TEST_F(CheckerTileDrawing, OnlyTheVisibleAreaIsDrawnAcrossTheCornerOfTheSquares)
{
    // 10 cm at 300 pixels per inch: 1181-pixel squares, a 2362-pixel tile.
    ASSERT_EQ(square->SquarePixels(), 1181);
    const struct {
        double rate;
        int32_t corner; // where the four squares meet in the view
    } cases[] = {{1.0, 1181}, {0.25, 295}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // A 300 x 200 view around the corner, as a preview pane shows it.
        const VRect visible{c.corner - 100, c.corner - 150, c.corner + 100, c.corner + 150};
        unsigned char changed = 0;
        const TChannelMap map = RGBMap();
        ASSERT_EQ(chain->DoPrepare(visible, visible, &map, 3, c.rate, &docMap, 8, &changed, view), 0);
        const int64_t before = writes();
        ASSERT_EQ(chain->DoFilter(nullptr, &visible, &docMap, &changed, nullptr, nullptr, view), 0);
        EXPECT_EQ(changed, 1);
        // Each of the four squares writes at most the port tiles that the
        // visible area touches (5 x 4 of 64 pixels), once a channel.
        const int64_t visibleTiles = (300 / kTile + 2) * (200 / kTile + 2);
        EXPECT_LE(writes() - before, 4 * 3 * visibleTiles);
        EXPECT_EQ(pixel(c.corner - 100, c.corner - 50), colour1) << "top left";
        EXPECT_EQ(pixel(c.corner + 100, c.corner - 50), colour2) << "top right";
        EXPECT_EQ(pixel(c.corner - 100, c.corner + 50), colour2) << "bottom left";
        EXPECT_EQ(pixel(c.corner + 100, c.corner + 50), colour1) << "bottom right";
        EXPECT_FALSE(chain->IsDirty(view, nullptr));
    }
}

TEST_F(CheckerTileDrawing, AViewInsideOneSquareDrawsItsOwnTilesOnly)
{
    // A view at the tile's origin, inside the first square.
    const VRect visible{0, 0, 200, 300};
    unsigned char changed = 0;
    const TChannelMap map = RGBMap();
    ASSERT_EQ(chain->DoPrepare(visible, visible, &map, 3, 1.0, &docMap, 8, &changed, view), 0);
    const int64_t before = writes();
    ASSERT_EQ(chain->DoFilter(nullptr, &visible, &docMap, &changed, nullptr, nullptr, view), 0);
    // One square reaches the view: its 5 x 4 tiles, once a channel.
    EXPECT_LE(writes() - before, 3 * (300 / kTile + 1) * (200 / kTile + 1));
    EXPECT_EQ(pixel(0, 0), colour1);
    EXPECT_EQ(pixel(299, 199), colour1);
}

} // namespace
} // namespace layerfilterstest
