/*
 * Checks a texture layer that switches between a checker and an image file reader, then the
 * checker on its own, and finally a drawer that hands out a strip. On a message the texture picks
 * its active sub-layer from the show mode, the current panel's fill mode and whether the image
 * file exists. When an update is due it sends 17100 and then 17101 to its listener. The listener
 * and the counting container accumulate what they receive, so the tests clear them between steps.
 * The maximum image size is static and shared by all tests, so it has to be put back to 30000
 * after a change.
 */
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "CPIVipsFileSharedList.h"
#include "CPILayerSquare.h"
#include "CPILayerVirtualTexture.h"
#include "LumetraMessages.h"
#include "LumetraPluginInfo.h"
#include "PreviewDoubles.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using previewtest::CountingContainer;
using previewtest::RecordingListener;
using qelTypes::TRepeatInfo;
using qelTypes::TVRapportInfo;
using qelTypes::VRect;

struct TextureLayers : ::testing::Test {
    CNewDataController memory;
    CPIVipsFileSharedList files{nullptr, &memory};
    CountingContainer container{nullptr, &memory};
    CPILayerVirtualTexture texture{&files, nullptr, &memory};
    RecordingListener heard{&memory};
    CLumetraPanel panel{&memory, 72.0, VRect{0, 0, 10, 10}};

    TextureLayers()
    {
        container.AddFilter(&texture);
        texture.AddListener(&heard);
        panel.SetImageAreaRes(72.0, false);
    }
    ~TextureLayers() override { LumetraPluginInfo::SetMaxImageSize(30000); }
};

TEST_F(TextureLayers, TheTwoSubLayersAreItsChain)
{
    EXPECT_NE(dynamic_cast<CPILayerSquare*>(texture.GetFilter(0)), nullptr);
    EXPECT_NE(dynamic_cast<CPILayerFileSharedReader*>(texture.GetFilter(1)), nullptr);
    // Only 0 and 1 are filled; an index past the end or below zero answers null.
    EXPECT_EQ(texture.GetFilter(2), nullptr);
    EXPECT_EQ(texture.GetFilter(-1), nullptr);
    EXPECT_EQ(texture.GetActiveIndex(), 0);
    EXPECT_EQ(texture.GetVisibleMode(), 1);
}

TEST_F(TextureLayers, FirstUpdateTellsTheRepeatOnceAndLaterOnlyWhenSomethingChanges)
{
    // The show mode is still the initial checker, yet the first panel to arrive causes one full
    // update: both messages, and one invalidation from the next filter on.
    texture.ListenToMessage(lumetramsg::kCurrentPanel, &panel);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17100, 17101}));
    EXPECT_EQ(container.dirtyNextFilter, 1);
    heard.heard.clear();
    container.reset();
    // Already in checker mode: nothing.
    texture.ListenToMessage(lumetramsg::kShowChecker, nullptr);
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_EQ(container.dirtyNextFilter, 0);
    // A panel filled with a colour shows the checker in fill mode too, but
    // the mode change forces one update.
    panel.SetFillMode(CLumetraPanel::kFillColor);
    texture.ListenToMessage(lumetramsg::kShowFill, nullptr);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17100, 17101}));
    EXPECT_EQ(texture.GetActiveIndex(), 0);
    heard.heard.clear();
    // Going from fill to high quality fill leaves the same checker active, so the repeat is not
    // announced again.
    texture.ListenToMessage(lumetramsg::kShowFillHiQuality, nullptr);
    EXPECT_TRUE(heard.heard.empty());
    // Panel changes 17404 to 17407 only update: nothing changed.
    texture.ListenToMessage(17405, nullptr);
    EXPECT_TRUE(heard.heard.empty());
}

TEST_F(TextureLayers, MissingImageKeepsTheCheckerAndForcesNothing)
{
    texture.ListenToMessage(lumetramsg::kCurrentPanel, &panel);
    texture.ListenToMessage(lumetramsg::kShowFill, nullptr);
    // The switch to fill mode announces the repeat by itself, so the list is cleared to leave just
    // the effect of the panel change below.
    heard.heard.clear();
    panel.SetFillMode(CLumetraPanel::kFillImage);
    panel.SetImageFile(NString("/nowhere/at/all/texture.tif"));
    texture.ListenToMessage(17404, nullptr);
    // The panel asks for an image, but the path leads to no file, so the reader is not chosen and
    // the checker stays without a new announcement.
    EXPECT_EQ(texture.GetActiveIndex(), 0);
    EXPECT_TRUE(heard.heard.empty());
}

TEST_F(TextureLayers, ExistingImageFileChoosesTheReader)
{
    const auto path = std::filesystem::temp_directory_path() / "lumetra_texture_layer_test.tif";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // texture looks for it. Its content is no image: choosing the reader depends on the file being
    // there, not on decoding it.
    std::ofstream(path) << "not read here";
    texture.ListenToMessage(lumetramsg::kCurrentPanel, &panel);
    heard.heard.clear();
    panel.SetFillMode(CLumetraPanel::kFillImage);
    panel.SetImageFile(qeltest::Utf8(path));
    // Fill mode and file name are set on the panel first, so this one message finds everything it
    // needs to switch to the reader.
    texture.ListenToMessage(lumetramsg::kShowFill, nullptr);
    EXPECT_EQ(texture.GetActiveIndex(), 1);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17100, 17101}));
    // Back to the checker.
    heard.heard.clear();
    texture.ListenToMessage(lumetramsg::kShowChecker, nullptr);
    EXPECT_EQ(texture.GetActiveIndex(), 0);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17100, 17101}));
    // The checks above are EXPECTs, which do not leave the test, so a failed one still gets to
    // this removal.
    std::filesystem::remove(path);
}

TEST_F(TextureLayers, SquareSizeMessageReachesTheCheckerAndItsRepeat)
{
    TMeasure size{32, 0};
    texture.ListenToMessage(lumetramsg::kSquareSize, &size);
    ASSERT_EQ(heard.messages(), (std::vector<int32_t>{17100, 17101}));
    TVRapportInfo rapport{};
    ASSERT_EQ(texture.GetRapportInfo(&rapport), 0);
    // A repeat is two squares wide and high, so 32-pixel squares give 64.
    EXPECT_EQ(rapport.rapportRect.bottom, 64);
    EXPECT_EQ(rapport.rapportRect.right, 64);
}

TEST_F(TextureLayers, ColourInfoKeepsShortNamesOnly)
{
    char name[8] = "x";
    EXPECT_EQ(texture.GetColorSpace(), -1);
    texture.SetColorInfo(2, "Fogra");
    EXPECT_EQ(texture.GetColorSpace(), 2);
    EXPECT_TRUE(texture.GetColorProfileName(name, sizeof name));
    EXPECT_STREQ(name, "Fogra");
    // Three bytes cannot hold "Fogra". The call still answers true but yields an empty string
    // rather than a shortened name, and a null buffer of size 0 is accepted as well.
    char tiny[3] = "x";
    EXPECT_TRUE(texture.GetColorProfileName(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
    EXPECT_TRUE(texture.GetColorProfileName(nullptr, 0));
    const std::string tooLong(257, 'a');
    texture.SetColorInfo(0, tooLong.c_str());
    // The 257-character name also reads back as empty, not cut to the buffer's length.
    EXPECT_TRUE(texture.GetColorProfileName(name, sizeof name));
    EXPECT_STREQ(name, "");
    EXPECT_EQ(texture.GetRapportInfo(nullptr), -108);
}

// The layer has no container here, so its setters must also work while there is nobody to tell
// about an invalidation.
struct SquareLayer : ::testing::Test {
    CNewDataController memory;
    CPILayerSquare square{nullptr, &memory};
};

TEST_F(SquareLayer, RepeatAndRepeatInfoFollowTheSquareSize)
{
    square.SetSquareSize(TMeasure{64, 0});
    TVRapportInfo r{};
    ASSERT_EQ(square.GetRapportInfo(&r), 0);
    EXPECT_EQ(r.horizontal, 1);
    EXPECT_EQ(r.dropNumerator, 1);
    EXPECT_EQ(r.dropDenominator, 1);
    EXPECT_EQ(r.showLines, 128);
    EXPECT_EQ(r.showRepeats, 0);
    EXPECT_EQ(r.rapportRect.top, 0);
    // The repeat is two 64-pixel squares, 128, and the final rectangle three repeats, 384, as long
    // as the maximum image size allows it.
    EXPECT_EQ(r.rapportRect.bottom, 128);
    EXPECT_EQ(r.rapportRect.right, 128);
    EXPECT_EQ(r.finalRect.bottom, 384);
    EXPECT_EQ(r.finalRect.right, 384);
    // The limit now cuts the 384 down to 300. This fixture has no destructor that resets it, so
    // the test sets it back itself.
    LumetraPluginInfo::SetMaxImageSize(300);
    ASSERT_EQ(square.GetRapportInfo(&r), 0);
    EXPECT_EQ(r.finalRect.right, 300);
    LumetraPluginInfo::SetMaxImageSize(30000);
    // One inch at 72 dots per inch: 72-pixel squares.
    square.SetSquareSize(TMeasure{1, 2});
    ASSERT_EQ(square.GetRapportInfo(&r), 0);
    // One inch is 72 pixels, and two squares make 144.
    EXPECT_EQ(r.rapportRect.right, 144);

    TRepeatInfo info{};
    ASSERT_EQ(square.GetRepeatInfo(&info), 0);
    EXPECT_EQ(info.version, 16);
    EXPECT_EQ(info.verticalDistance, 0);
    EXPECT_EQ(info.direction, 0);
    uint32_t colour = 0;
    // The colour is stored as separate bytes, so it is copied into an integer for one comparison.
    // On a little-endian machine 0xFFFFFF means three bytes of 255 followed by a 0.
    std::memcpy(&colour, info.color, 4);
    EXPECT_EQ(colour, 0xFFFFFFu);
    EXPECT_EQ(info.gapFlag, 1);
    EXPECT_EQ(info.blendMode, 0x4E726D6Cu); // 'Nrml'
    EXPECT_DOUBLE_EQ(info.firstResolution, 150);
    // The second pair fits the first: 25 percent of 150 is 37.5.
    EXPECT_DOUBLE_EQ(info.secondResolution, 37.5);
    EXPECT_DOUBLE_EQ(info.firstPercentage, 100);
    EXPECT_DOUBLE_EQ(info.secondPercentage, 25);
}

TEST_F(SquareLayer, SettersInvalidateThroughTheContainerAndTheSourceIsEmpty)
{
    CountingContainer container(nullptr, &memory);
    container.AddFilter(&square);
    const uint8_t red[4] = {255, 0, 0, 255};
    square.SetSquareColor1(red, 0);
    square.SetSquareColor2(red, 0);
    square.SetSquareSize(TMeasure{8, 0});
    square.SetSquareResolution(300);
    // Each of the four setters invalidates once, including the resolution, although the square
    // size was given in pixels.
    EXPECT_EQ(container.dirtyFilter, 4);
    uint8_t got[4] = {};
    // Starts at a value the layer was not given, so the 0 checked below proves that the getter
    // wrote it.
    int16_t space = 9;
    square.GetSquareColor2(got, &space);
    EXPECT_EQ(std::memcmp(got, red, 4), 0);
    EXPECT_EQ(space, 0);

    // The rectangle and the map start with non-zero values to show that the call really clears
    // them. The same map is passed as input and output.
    VRect src{1, 1, 1, 1};
    qelTypes::TChannelMap map{};
    map.composite = 7;
    int mode = 0;
    double rate = 0, cost = 0;
    const VRect dst{0, 0, 10, 20};
    ASSERT_EQ(square.CalculateSrcInfo(&src, &map, &mode, &rate, &cost, &dst, &map, 3, 0.5, nullptr, 0), 0);
    EXPECT_EQ(src.bottom, 0);
    EXPECT_EQ(src.right, 0);
    EXPECT_EQ(map.mode, -1);
    EXPECT_EQ(map.composite, 0u);
    EXPECT_DOUBLE_EQ(rate, 0.5);
    // The cost is the destination's area, 10 x 20 = 200, and the rate is the scale passed in.
    EXPECT_DOUBLE_EQ(cost, 200);
    // No view.
    EXPECT_EQ(square.DoFilter(nullptr, &dst, nullptr, nullptr, nullptr, nullptr, 5), -109);
}

} // namespace

#include "CPILayerDrawerSwapGW.h"

namespace {

TEST(LayerDrawerSwap, AStripIsOnePieceThenEnds)
{
    CNewDataController memory;
    CPILayerDrawerSwapGW drawer(nullptr, nullptr, &memory, 0);
    const VRect strip{0, 0, 10, 20}, to{5, 5, 15, 25};
    VRect piece{}, at{};
    ASSERT_EQ(drawer.PrepareDraw(&strip, &to, &piece, &at, nullptr), 0);
    EXPECT_EQ(piece.right, 20);
    EXPECT_EQ(at.top, 5);
    // The drawer remembers that it has handed out this strip, so the identical call now answers 0
    // with an empty piece. A caller has to stop on the empty rectangle, not on the return value.
    ASSERT_EQ(drawer.PrepareDraw(&strip, &to, &piece, &at, nullptr), 0);
    EXPECT_EQ(piece.right, 0) << "the strip is finished";
    // The piece may be null here, whereas UpdateDraw below answers -50 to its null arguments.
    EXPECT_EQ(drawer.PrepareDraw(&strip, &to, nullptr), 0);
    EXPECT_EQ(drawer.UpdateDraw(&strip, &to, nullptr, nullptr), -50);
}

} // namespace
