/*
 * Draws sheets of colour swatches from a small coloration file and compares the pixels with values
 * worked out from the layout text. The fixture writes the file, loads it and gives the layout and
 * the first coloration to the filter. DoParameters then yields the sheet's size and the item
 * count, from which the tests size the blocks that DoFilter and DoMask fill. Two tests do without
 * the fixture and check the copy from an offscreen and the numbering of cells by themselves. The
 * item marks and the global filter origin are state that outlasts a call, so some tests check that
 * both are put back.
 */
#include "CLayout.h"
#include "CLayoutIF.h"
#include "ColorLayoutSupport.h"
#include "NColorationMarked.h"
#include "NColorations.h"
#include "NOffscreen.h"
#include "QelVips.h"
#include "TempDir.h"
#include "UColorationsFile.h"
#include "Utf8Path.h"
#include "WColorLayoutFillFromColoration.h"
#include "WColorLayoutFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// A header line of 24 points and one body cell of 200 x 36 points per item:
// a 60 x 28 swatch at (6, 4) and the item's name.
const char* kCard = "<HEADER WIDTH=\"200\" HEIGHT=\"24\" <TEXT STRING=\"Card\" TOP=\"4\" LEFT=\"6\" WIDTH=\"80\" "
                    "HEIGHT=\"16\" FONT_SIZE=\"12\">><BODY WIDTH=\"200\" HEIGHT=\"36\" <FILTERCOLOR NAME=\"Color\" "
                    "TOP=\"4\" LEFT=\"6\" WIDTH=\"60\" HEIGHT=\"28\"> <FIELD NAME=\"ChannelName\" TOP=\"12\" "
                    "LEFT=\"76\" WIDTH=\"110\" HEIGHT=\"14\" FONT_SIZE=\"10\">>";

// Writes one coloration around the given profile element. An item's gradient runs from its own
// colour at 0 to white at 255, and the five colours repeat, so item 5 looks like item 0 again.
std::string colorations(const char* profile, int items = 3)
{
    static const char* colours[] = {"40,140,60", "40,110,200", "210,40,40", "240,200,30", "90,90,90"};
    std::string text = std::string("<Colorations><Coloration Name=\"Card\">") + profile;
    for (int i = 0; i < items; ++i)
        text += "<ColorationItem ChannelNo=\"" + std::to_string(i) + "\" ChannelName=\"C" + std::to_string(i) +
                "\" Method=\"Multiply\"><Gradient Space=\"RGB\" MaxIndex=\"255\">" + colours[i % 5] +
                "@0.00;255,255,255@255.00</Gradient></ColorationItem>";
    return text + "</Coloration></Colorations>";
}

const char* kRGB = "<ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>";

// An interleaved 8-bit block of the sheet's rectangle.
struct Block {
    // The bytes start at 0x55, which is neither the white of the background nor 0, so a sample the
    // filter did not write can be told from one it did.
    Block(const VRect& bounds, int planes, int version = 2, int depth = 8)
        : width(bounds.right - bounds.left), height(bounds.bottom - bounds.top), planes(planes),
          bytes(size_t(width) * size_t(height) * size_t(planes) * size_t(depth / 8), 0x55)
    {
        const int sample = depth / 8;
        rect.version = version;
        rect.depth = int16_t(depth);
        rect.bounds = bounds;
        rect.loPlane = 0;
        // The last plane is inclusive: three planes are 0 to 2.
        rect.hiPlane = int16_t(planes - 1);
        for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
            rect.planeMap[i] = int16_t(i);
        // Steps are in bytes. For 3 planes of 16 bits and a width of 5, a pixel takes 6, a row 30
        // and a plane 2.
        rect.colBytes = planes * sample;
        rect.rowBytes = int64_t(width) * planes * sample;
        rect.planeBytes = sample;
        // Points into this block's own vector, which therefore must not be resized while the
        // rectangle is in use.
        rect.data = bytes.data();
        rect.masks = nullptr;
    }
    // Samples of the pixel at sheet position (x, y).
    std::vector<int> at(int x, int y) const
    {
        std::vector<int> out;
        // Sheet positions are turned into block positions first. In a tile with top 30, left 20
        // and width 100, the pixel (21, 31) starts at (1 * 100 + 1) * 3 = 303. The index counts
        // samples of one byte, so it holds for 8-bit blocks.
        const size_t base = (size_t(y - rect.bounds.top) * size_t(width) + size_t(x - rect.bounds.left)) *
                            size_t(planes);
        for (int p = 0; p < planes; ++p)
            out.push_back(bytes[base + size_t(p)]);
        return out;
    }
    // These come before bytes because members are initialised in the order of their declaration,
    // and the vector's size is computed from them.
    int width, height, planes;
    std::vector<uint8_t> bytes;
    TImageRect rect{};
};

// Compares sample by sample with a small tolerance for rounding in the colour conversion. Lists of
// different length do not match.
bool near(const std::vector<int>& a, const std::vector<int>& b, int tolerance = 1)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// Sheets convert through the engine's colour objects.
class ColorLayoutSheet : public ::testing::Test {
protected:
    // The engine is started once for the whole suite and not per test; the sheets need it for
    // their colour conversion.
    static void SetUpTestSuite() { QelVips::InitWorld(1024, 0x20000000, 0); }
    static void TearDownTestSuite() { QelVips::Terminate(); }

    // May be called again within a test, as the parameter test does for its three profiles: the
    // new list replaces the old one and the filter gets its first coloration.
    void load(const char* profile, int items = 3)
    {
        const std::string file = dir.write("card.xcm", colorations(profile, items));
        all = UColorationsFile::Load(qeltest::Utf8Marked(file).c_str(), -1, nullptr, nullptr, nullptr,
                                     nullptr, 0);
        ASSERT_TRUE(all);
        ASSERT_EQ(all->PropagateWorkingProfiles(), 0);
        ASSERT_NE(all->GetAt(0), nullptr);
        ASSERT_EQ(filter.SetLayout(&doc.layout), 0);
        ASSERT_EQ(filter.SetColoration(all->GetAt(0)), 0);
    }
    int16_t parameters(int allItems = 0)
    {
        // Reset before the call, so a call that fails can be seen to have left the mode alone.
        mode = -1;
        return filter.DoParameters(0, allItems, 1.0, 72.0, 1, 0, 0, 0, &mode, &width, &height, &count, &profile,
                                   &profileSize);
    }

    qeltest::TempDir dir;
    layouttest::TextLayout doc{kCard};
    // Stands before the filter, so it is destroyed after it: the filter has been given a
    // coloration out of this list.
    std::unique_ptr<NColorations> all;
    WColorLayoutFilter filter;
    int16_t mode = -1;
    int width = -1, height = -1, count = -1;
    void* profile = nullptr;
    unsigned long profileSize = 0;
};

} // namespace

TEST_F(ColorLayoutSheet, ParametersGiveTheSheetOfTheColorationsSpace)
{
    // Runs before load(), so the filter has neither a layout nor a coloration.
    EXPECT_EQ(parameters(), -1); // no coloration yet
    EXPECT_EQ(mode, -1);
    struct Case {
        const char* profile;
        int16_t mode;
    } cases[] = {{kRGB, 3},
                 {"<ProfileInfo Alias=\"@EuroscaleCoated\" Space=\"CMYK\"/>", 4},
                 {"<ProfileInfo Alias=\"@CIELAB\" Space=\"Lab\"/>", 9}};
    for (const Case& c : cases) {
        load(c.profile);
        ASSERT_EQ(parameters(), 0) << c.profile;
        EXPECT_EQ(mode, c.mode) << c.profile;
        EXPECT_EQ(width, 200);
        // The header's 24 points and three cells of 36 make 132, which at 72 dots per inch are as
        // many pixels.
        EXPECT_EQ(height, 24 + 3 * 36);
        EXPECT_EQ(count, 3);
        EXPECT_NE(profile, nullptr);
        EXPECT_GT(profileSize, 0u);
    }
    // The C interface reads its values through the pointers.
    double factor = 1, resolution = 144;
    // No header and cells side by side at 144 dots per inch: a cell of 200 x 36 points becomes 400
    // x 72 pixels, so three of them are 1200 wide and 72 high.
    int header = 0, horizontal = 1, active = 0, hide = 0;
    ASSERT_EQ(qel_DoParametersColorLayoutFilter(&filter, 0, 0, &factor, &resolution, &header, &horizontal, &active,
                                                &hide, &mode, &width, &height, &count, &profile, &profileSize),
              0);
    EXPECT_EQ(width, 3 * 400);
    EXPECT_EQ(height, 72);
    EXPECT_EQ(qel_DoParametersColorLayoutFilter(nullptr, 0, 0, &factor, &resolution, &header, &horizontal,
                                                &active, &hide, &mode, &width, &height, &count, &profile,
                                                &profileSize),
              -1);
}

TEST_F(ColorLayoutSheet, SwatchesAreExactOnAWhiteSheet)
{
    load(kRGB);
    ASSERT_EQ(parameters(), 0);
    // The rectangle is top, left, bottom, right, hence the height before the width.
    Block sheet(VRect{0, 0, height, width}, 3);
    ASSERT_EQ(filter.DoFilter(&sheet.rect), 0);
    const std::vector<int> colours[] = {{40, 140, 60}, {40, 110, 200}, {210, 40, 40}};
    // (36, 42) is the middle of the first swatch: 6 + 60 / 2 across, and 24 for the header plus 4
    // + 28 / 2 down. The next swatches follow 36 pixels further down each time.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(sheet.at(36, 42 + 36 * i), colours[i])) << i;
    // Both points lie between the parts: x 195 is past the name, which ends at 186, and x 70 is in
    // the gap between the swatch's end at 66 and the name's start at 76.
    EXPECT_EQ(sheet.at(195, 30), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(sheet.at(70, 100), (std::vector<int>{255, 255, 255}));
    // The header's and the names' text is dark on the white.
    int dark = 0;
    for (int y = 4; y < 20; ++y)
        for (int x = 6; x < 40; ++x)
            dark += sheet.at(x, y)[0] < 128;
    // A low bound that proves there is text without tying the test to the exact shapes of a font.
    EXPECT_GT(dark, 10);

    // Any tile gives the same pixels as the whole sheet.
    Block tile(VRect{30, 20, 90, 120}, 3);
    // The tile's top left corner falls inside the first swatch, so parts cut by the tile's edge
    // are covered as well.
    ASSERT_EQ(filter.DoFilter(&tile.rect), 0);
    for (int y = 30; y < 90; y += 7)
        for (int x = 20; x < 120; x += 9)
            EXPECT_TRUE(near(tile.at(x, y), sheet.at(x, y))) << x << "," << y;
}

TEST_F(ColorLayoutSheet, RectanglesOutsideThePartsStayWhiteAndMode2IsEightBits)
{
    load(kRGB);
    ASSERT_EQ(parameters(), 0);
    // Below the sheet: only the background.
    Block outside(VRect{500, 0, 520, 30}, 3);
    ASSERT_EQ(filter.DoFilter(&outside.rect), 0);
    EXPECT_EQ(outside.bytes, std::vector<uint8_t>(outside.bytes.size(), 255));

    // A mode-2 block says 16 bits but is written as 8.
    Block eight(VRect{40, 30, 44, 40}, 3, 2, 8);
    // The buffer has room for one byte per sample. Samples of 16 bits, as this field claims, would
    // run past its end.
    eight.rect.depth = 16;
    ASSERT_EQ(filter.DoFilter(&eight.rect), 0);
    EXPECT_TRUE(near(eight.at(35, 42), {40, 140, 60}));
}

TEST_F(ColorLayoutSheet, MaskPlanesShowOneItemEachAndTilesAgree)
{
    load(kRGB);
    // With 1 for all items the count becomes the number of mask planes, one per item.
    ASSERT_EQ(parameters(1), 0);
    ASSERT_EQ(count, 3);
    // Without an ink setting the mask hides every item: all planes white.
    Block empty(VRect{0, 0, height, width}, 3);
    ASSERT_EQ(filter.DoMask(&empty.rect), 0);
    EXPECT_EQ(empty.bytes, std::vector<uint8_t>(empty.bytes.size(), 255));

    // Items 0 and 2 shown: their planes carry their own swatch only.
    filter.Coloration()->UnmarkItemBit(0, 8);
    // Bit 8 marks an item as hidden, so taking it off shows the item. Item 1 keeps its mark.
    filter.Coloration()->UnmarkItemBit(2, 8);
    Block mask(VRect{0, 0, height, width}, 3);
    ASSERT_EQ(filter.DoMask(&mask.rect), 0);
    // At the first swatch plane 0 alone is darkened; the third swatch does the same for plane 2
    // below.
    EXPECT_LT(mask.at(36, 42)[0], 255);
    EXPECT_EQ(mask.at(36, 42)[1], 255);
    EXPECT_EQ(mask.at(36, 42)[2], 255);
    EXPECT_EQ(mask.at(36, 42 + 72)[0], 255);
    EXPECT_LT(mask.at(36, 42 + 72)[2], 255);
    // Plane 1 belongs to the hidden item and has to stay white over the sheet, also where the
    // other items are drawn.
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 5)
            EXPECT_EQ(mask.at(x, y)[1], 255) << x << "," << y;

    // The marks are as they were, so a second tile draws the same planes.
    EXPECT_TRUE(filter.Coloration()->TestItemBit(1, 8));
    EXPECT_FALSE(filter.Coloration()->TestItemBit(0, 8));
    Block again(VRect{0, 0, height, width}, 3);
    ASSERT_EQ(filter.DoMask(&again.rect), 0);
    EXPECT_EQ(again.bytes, mask.bytes);
}

TEST_F(ColorLayoutSheet, MasksOfManyItemsAreWhiteInEveryPlane)
{
    // More planes than one run of the fill filter holds.
    load(kRGB, 130);
    ASSERT_EQ(parameters(1), 0);
    ASSERT_EQ(count, 130);
    // A small piece inside the first swatch is enough. The items are hidden for want of an ink
    // setting, so each of the 130 planes should be white; a plane that was skipped would still
    // hold 0x55.
    Block mask(VRect{40, 30, 44, 34}, 130);
    ASSERT_EQ(filter.DoMask(&mask.rect), 0);
    EXPECT_EQ(mask.bytes, std::vector<uint8_t>(mask.bytes.size(), 255));
}

TEST(ColorLayoutCopy, OffscreenPixelsLandBottomUpInTheirByteOrder)
{
    // The order tells which byte of an offscreen pixel goes to planes 0, 1 and 2. Mode 0 has four
    // bytes and its first one is passed over; mode 2 has three, taken as they come.
    struct Case {
        long mode;
        int bytesPerPixel;
        int order[3];
    } cases[] = {{0, 4, {1, 2, 3}}, {2, 3, {0, 1, 2}}};
    for (const Case& c : cases) {
        NOffscreen offscreen(4, 3, c.mode);
        // The pattern row * 64 + x * 8 + b is different for each byte and reaches at most 128 + 24
        // + 3 = 155, so it fits a byte and a wrong row, column or channel shows at once.
        auto* memory = static_cast<uint8_t*>(offscreen.BeginBaseAddressAccess());
        // Pixel bytes tell their memory row, column and byte.
        for (long row = 0; row < 3; ++row)
            for (long x = 0; x < 4; ++x)
                for (int b = 0; b < c.bytesPerPixel; ++b)
                    memory[row * offscreen.GetByteWidth() + x * c.bytesPerPixel + b] = uint8_t(row * 64 + x * 8 + b);
        offscreen.EndBaseAddressAccess();
        for (int depth : {8, 16}) {
            Block block(VRect{10, 20, 14, 25}, 3, 3, depth);
            // Cleared to 0, against which the untouched corner is checked at the end.
            std::fill(block.bytes.begin(), block.bytes.end(), 0);
            WColorLayoutFilter filter;
            // Source columns 1 to 3 of all rows, at sheet (21, 11).
            filter.CopyOffscreen(&offscreen, &block.rect, VRect{0, 1, 3, 4}, 21, 11);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const long row = 2 - i; // the last memory row is the drawing's first
                    // The block starts at (20, 10) and is 5 wide, so the copy to (21, 11) lands
                    // one pixel in from its corner: for i and j of 0 the sample index is (1 * 5 +
                    // 1) * 3 = 18.
                    const size_t at = (size_t(1 + i) * 5 + size_t(1 + j)) * 3;
                    for (int p = 0; p < 3; ++p) {
                        // For mode 0 with i, j and p of 0, the source is memory row 2, column 1,
                        // byte 1: 128 + 8 + 1 = 137.
                        const int expected = int(row * 64 + (1 + j) * 8 + c.order[p]);
                        int got;
                        if (depth == 8) {
                            got = block.bytes[at + size_t(p)];
                        } else {
                            uint16_t wide;
                            // Copied byte by byte, since a place in a byte vector need not be read
                            // as a 16-bit value directly.
                            std::memcpy(&wide, &block.bytes[(at + size_t(p)) * 2], 2);
                            got = wide;
                        }
                        // The factor 257 stretches 8 bits over the full 16: 255 becomes 65535 and
                        // 137 becomes 35209.
                        EXPECT_EQ(got, depth == 8 ? expected : expected * 257)
                            << "mode " << c.mode << " depth " << depth << " " << i << "," << j << "," << p;
                    }
                }
            // Nothing outside the copied rectangle changes.
            EXPECT_EQ(block.bytes[0], 0);
        }
    }
}

TEST(LayoutImageFilter, CellsCountAlongRowsOrColumnsPageByPage)
{
    NColoration coloration;
    // Fourteen items have the indexes 0 to 13; a cell that would need a higher one gives -1.
    layouttest::AddItems(coloration, 14);
    NColorationMarked marked(&coloration);
    layouttest::TextLayout doc("<BODY WIDTH=\"20\" HEIGHT=\"10\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"5\" HEIGHT=\"5\">>");
    // Pages count from 1 and hold rows times columns cells. In the first case page 2 starts at
    // item 6, and column 2 of row 1 adds 1 * 3 + 2, which gives 11. Counted down the columns,
    // column 1 of row 0 is item 1 * 2 + 0 = 2.
    struct Case {
        int rows, columns, page;
        uint8_t rowMajor, skipBackground;
        // A column past the grid gives -1, as 3 does with three columns. A count of -1 leaves that
        // direction open: with two rows, column 6 of row 1 is item 6 * 2 + 1 = 13. Skipping the
        // background moves the items on by one, so row 0 shows item 1 and row 13 would need item
        // 14.
        int column, row, item;
    } cases[] = {
        {2, 3, 2, 1, 0, 2, 1, 11}, {2, 3, 1, 0, 0, 1, 0, 2}, {2, 3, 1, 1, 0, 1, 0, 1},
        {2, 3, 1, 1, 0, 3, 0, -1}, {-1, 1, 1, 0, 1, 0, 0, 1}, {-1, 1, 1, 0, 1, 0, 13, -1},
        {2, -1, 1, 0, 0, 6, 1, 13},
    };
    for (const Case& c : cases) {
        TLayoutFilterData data;
        data.container = &marked;
        data.layout = &doc.layout;
        data.rows = c.rows;
        data.columns = c.columns;
        data.page = c.page;
        data.rowMajor = c.rowMajor;
        data.skipBackground = c.skipBackground;
        CLayoutIF filter;
        // The filter is handed the address of the local data, which is declared before it and so
        // outlives it.
        filter.SetFilterData(reinterpret_cast<char*>(&data));
        EXPECT_FALSE(filter.IsParallelFilter());
        EXPECT_EQ(filter.ItemOfCell(c.column, c.row), c.item) << c.rows << "x" << c.columns << " p" << c.page;
    }
    // Without a layout nothing is drawn.
    CLayoutIF empty;
    Block block(VRect{0, 0, 2, 2}, 3);
    // The call counts as a success, and the block keeps its 0x55 bytes: not even the background is
    // painted.
    EXPECT_EQ(empty.Filter(nullptr, &block.rect, nullptr, nullptr), 0);
    EXPECT_EQ(block.bytes, std::vector<uint8_t>(block.bytes.size(), 0x55));
}

TEST_F(ColorLayoutSheet, HiddenItemsAndCellsBeforeTheOriginAreNotWritten)
{
    load(kRGB);
    ASSERT_EQ(parameters(), 0);
    // Hides the middle item, so that there is one in front of the gap and one behind it.
    filter.Coloration()->MarkItemBit(1, 8);
    Block sheet(VRect{0, 0, height, width}, 3);
    ASSERT_EQ(filter.DoFilter(&sheet.rect), 0);
    EXPECT_TRUE(near(sheet.at(36, 42), {40, 140, 60}));
    // The hidden item keeps its place: the third swatch stays in the third cell.
    EXPECT_FALSE(near(sheet.at(36, 42 + 36), {40, 110, 200}, 20));
    // If the cells closed up, this place would be empty and the third colour would stand one cell
    // higher.
    EXPECT_TRUE(near(sheet.at(36, 42 + 72), {210, 40, 40}));
    // The global origin was put back.
    EXPECT_EQ(CLayoutElement::GetGlobalFilterOriginHPix(72, 1), 0);
    // The origin is static and shared by the layout elements, so a value left behind would shift
    // what is drawn afterwards.
    EXPECT_EQ(CLayoutElement::GetGlobalFilterOriginVPix(72, 1), 0);
}
