/*
 * Checks both PrepareDraw forms of the swap drawer against a fake filter container that logs its
 * requests as text and answers with a code the test sets. The fixture puts the container, the view
 * number and two channel maps into one draw record. The drawer gets that record as its untyped
 * last argument, so what it read from the record shows up in the log.
 */
#include "CPILayerFilterCTNR.h"
#include "CPILayerFilterDrawerSwapGW.h"

#include "CNewDataController.h"
#include "CStDraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using VRect = qelTypes::VRect;

std::string str(const VRect& r)
{
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}

// A container that hands out a strip in pieces of 8 rows and records what
// it is asked.
class Filters : public CPILayerFilterCTNR {
public:
    explicit Filters(CMemoryController* controller)
        : CPILayerFilterCTNR(nullptr, controller, nullptr, nullptr)
    {
    }
    int16_t DoFilter(CPILayerPort* port, const VRect* rect, const TChannelMap* map, unsigned char*,
                     double* done, double* total, int view) override
    {
        // The port leaves a trace only when it is not null, so an expected string without " port"
        // proves that none was passed.
        calls.push_back("filter " + str(*rect) + " view " + std::to_string(view) + (port ? " port" : "") +
                        " mode " + std::to_string(map->mode));
        *done = *total = 1;
        return code;
    }
    int16_t DoProcessNextRect(const VRect* area, VRect* tile, const TChannelMap* map, int view) override
    {
        calls.push_back("next " + str(*area) + " after " + str(*tile) + " view " + std::to_string(view) +
                        " mode " + std::to_string(map->mode));
        // An empty tile means the start of the area, any other tile means go on below it. For rows
        // 10 to 30 this yields 10-18, 18-26, 26-30 and then an empty tile. The tile is overwritten
        // even when the code is an error.
        const int32_t from = tile->bottom > tile->top ? tile->bottom : area->top;
        *tile = from >= area->bottom ? VRect{}
                                     : VRect{from, area->left, std::min(from + 8, area->bottom), area->right};
        return code;
    }
    std::vector<std::string> calls;
    int16_t code = 0;
};

class LayerFilterDrawer : public ::testing::Test {
protected:
    CNewDataController controller;
    CStDraw draw{false};
    // Declared after the controller because it is built with a pointer to it.
    Filters filters{&controller};
    TPILayerDrawRecord record{};
    void SetUp() override
    {
        record.filters = &filters;
        record.view = 2;
        // The two modes differ so that the log tells which map was used.
        record.filterMap.mode = 4;
        record.drawMap.mode = 3;
    }
};

TEST_F(LayerFilterDrawer, TheWholeIsFilteredWithTheFilteringMapAndNoPort)
{
    CPILayerFilterDrawerSwapGW drawer(nullptr, &draw, &controller, 0);
    const VRect source{0, 0, 10, 20}, destination{0, 0, 20, 40};
    EXPECT_EQ(drawer.PrepareDraw(&source, &destination, &record), 0);
    filters.code = -108;
    EXPECT_EQ(drawer.PrepareDraw(&source, &destination, &record), -108);
    EXPECT_EQ(filters.calls,
              (std::vector<std::string>{"filter 0,0,10,20 view 2 mode 4", "filter 0,0,10,20 view 2 mode 4"}));
}

TEST_F(LayerFilterDrawer, PiecesOfAStripArePlacedInThePicture)
{
    CPILayerFilterDrawerSwapGW drawer(nullptr, &draw, &controller, 0);
    // Twice the source's size in the view.
    VRect rateSource{0, 0, 100, 100}, rateDestination{0, 0, 200, 200};
    drawer.SetRate(&rateSource, &rateDestination);
    // A strip whose view place (20, 180) lies at (20, 80) of the picture.
    const VRect strip{10, 90, 30, 100}, stripDestination{20, 80, 60, 100};
    VRect piece{}, pieceDestination{};
    std::vector<std::string> placed;
    // Three pieces and a fourth call for the empty end. The rate is two, so source row 18 lands at
    // 20 + (18 - 10) x 2 = 36.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(drawer.PrepareDraw(&strip, &stripDestination, &piece, &pieceDestination, &record), 0);
        placed.push_back(str(piece) + " -> " + str(pieceDestination));
    }
    EXPECT_EQ(placed,
              (std::vector<std::string>{"10,90,18,100 -> 20,80,36,100", "18,90,26,100 -> 36,80,52,100",
                                        "26,90,30,100 -> 52,80,60,100", "0,0,0,0 -> 0,0,0,0"}));
    EXPECT_EQ(filters.calls[1], "next 10,90,30,100 after 10,90,18,100 view 2 mode 4");
    // An error comes back and leaves the piece as it was.
    filters.code = -36;
    piece = {10, 90, 18, 100};
    // The container has already moved its tile to rows 18-26 here, so the unchanged piece shows
    // that the drawer hands it a copy.
    EXPECT_EQ(drawer.PrepareDraw(&strip, &stripDestination, &piece, &pieceDestination, &record), -36);
    EXPECT_EQ(str(piece), "10,90,18,100");
}

} // namespace
