/*
 * Tests CLumetraPanel, which pairs a model grid with a texture ("image area") grid and carries
 * names, colour, fill and undo states. The first half covers geometry, scaling, copying and undo;
 * the second covers the binary stream, from the current version 11 back to version 1. TOldPanel
 * writes the older layouts by hand, and the tests load them and check the values each version's
 * rules should give. Save supplies byte images for comparing states, and the small grid helpers
 * read points and bounds.
 */
#include "CFGridSelection.h"
#include "CGridSelection.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "CSerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<char>;
using qelTypes::FPoint;
using qelTypes::VRect;

Bytes Save(CLumetraPanel& panel)
{
    Bytes bytes(panel.GetStreamSize(), '\x55');
    EXPECT_EQ(panel.SaveToStream(bytes.data()), 0);
    return bytes;
}

FPoint At(CFGridSelection* grid, int r, int c)
{
    // Starts at -1 so that a point GetPoint did not fill in cannot pass for a real coordinate.
    FPoint p{-1, -1};
    grid->GetPoint(r, c, &p);
    return p;
}

VRect Rect(CFGridSelection* grid)
{
    VRect r{};
    grid->RectGrid(&r);
    return r;
}

// VRect is ordered top, left, bottom, right, so VRect{10, 20, 60, 120} is 50 high and 100 wide.
bool SameRect(const VRect& a, const VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

class LumetraPanel : public ::testing::Test {
protected:
    CNewDataController memory;
};

TEST_F(LumetraPanel, Defaults)
{
    CLumetraPanel panel(&memory, 150.0);
    EXPECT_TRUE(SameRect(Rect(panel.GetGrid()), VRect{0, 0, 100, 100}));
    EXPECT_TRUE(SameRect(Rect(panel.GetImageAreaGrid()), VRect{0, 0, 100, 100}));
    int rows = 0, columns = 0;
    panel.GetGrid()->GetNumOfPoints(&rows, &columns);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(panel.Shadows().Data(), "ShadowsImage");
    EXPECT_EQ(panel.GetMaskNo(), -1);
    EXPECT_EQ(panel.GetShadowsNo(), -1);
    uint8_t colour[4] = {};
    // Starts at -1 so the expected 0 must have been written by GetColor.
    int16_t space = -1;
    EXPECT_EQ(panel.GetColor(colour, &space), 0);
    EXPECT_EQ(space, 0);
    for (uint8_t c : colour)
        EXPECT_EQ(c, 0xFF);
    EXPECT_EQ(panel.GetImageAreaRes(), 150.0);
    EXPECT_EQ(panel.GetScale(), 1.0);
    EXPECT_EQ(panel.GetVisible(), 1);
    EXPECT_FALSE(panel.HaveImageFile());
}

TEST_F(LumetraPanel, RectangleGridsAndSetRect)
{
    CLumetraPanel panel(&memory, 72.0, VRect{10, 20, 60, 120});
    EXPECT_TRUE(SameRect(panel.GetRect(), VRect{10, 20, 60, 120}));
    // The texture grid takes the size of the rectangle but starts at the origin: 60 - 10 = 50 by
    // 120 - 20 = 100.
    EXPECT_TRUE(SameRect(Rect(panel.GetImageAreaGrid()), VRect{0, 0, 50, 100}));
    EXPECT_EQ(At(panel.GetGrid(), 0, 1).h, 120.f);
    EXPECT_EQ(At(panel.GetGrid(), 1, 0).v, 60.f);
    panel.SetImageAreaAngle(30);
    // The factor multiplies the model coordinates, so top 10 becomes 20 and right 120 becomes 240.
    // The texture grid is rebuilt from the unscaled rectangle and its angle returns to 0, which is
    // why 30 was set just before.
    panel.SetRect(VRect{10, 20, 60, 120}, 2.0);
    EXPECT_TRUE(SameRect(panel.GetRect(), VRect{20, 40, 120, 240}));
    EXPECT_TRUE(SameRect(Rect(panel.GetImageAreaGrid()), VRect{0, 0, 50, 100}));
    EXPECT_EQ(panel.GetImageAreaAngle(), 0);
    // The first argument moves horizontally and the second vertically: left 40 becomes 45 and top
    // 20 becomes 15.
    panel.OffsetGrid(5, -5);
    EXPECT_TRUE(SameRect(panel.GetRect(), VRect{15, 45, 115, 245}));
}

TEST_F(LumetraPanel, NamesLevelsAndImageFile)
{
    CLumetraPanel panel(&memory, 72.0);
    panel.SetName(std::string(80, 'n').c_str());
    // Names are cut to 63 bytes, which leaves room for one more byte in the 64-byte stream field.
    EXPECT_EQ(panel.Name().Data().size(), 63u);
    panel.SetName("Front");
    // "Front" needs six bytes with its terminator. A buffer of five is left untouched rather than
    // given a shortened name, and the '#' filler proves it.
    char exact[5] = {'#', '#', '#', '#', '#'};
    panel.GetName(exact, sizeof exact);
    EXPECT_EQ(std::string(exact, 5), "#####");
    char larger[6];
    panel.GetName(larger, sizeof larger);
    EXPECT_STREQ(larger, "Front");
    // A UTF-8 name keeps its mark and whole characters.
    panel.SetMask((std::string("\xEF\xBB\xBF") + std::string(59, 'a') + "\xE2\x82\xAC").c_str());
    // The mark, 59 letters and a three-byte character make 65 bytes. Cutting at 63 would split the
    // last character, so it is dropped whole: 3 + 59 = 62.
    EXPECT_EQ(panel.Mask().DataBOM().size(), 62u);

    panel.SetLevel(75);
    // Level and brightness are two scales for one value, matching brightness = 2 * level - 100: 75
    // gives 50. In the other direction -99 gives 0.5, which becomes 0.
    EXPECT_EQ(panel.GetBrightness(), 50);
    panel.SetBrightness(-99);
    EXPECT_EQ(panel.GetLevel(), 0);

    struct Case {
        int16_t fill, after;
    } cases[] = {{1, 0}, {2, 2}, {3, 3}, {0, 0}};
    // Deleting the image turns fill mode 1 into 0, since that mode depends on the image; modes 2,
    // 3 and 0 stay.
    for (const Case& c : cases) {
        panel.SetImageFile(NString("/textures/silk.tif"));
        panel.SetFillMode(c.fill);
        EXPECT_TRUE(panel.HaveImageFile());
        EXPECT_EQ(panel.DeleteImageFile(), 0);
        EXPECT_FALSE(panel.HaveImageFile());
        EXPECT_EQ(panel.GetFillMode(), c.after) << c.fill;
    }
}

TEST_F(LumetraPanel, ImageAreaResolutionKeepsPhysicalSize)
{
    CLumetraPanel panel(&memory, 100.0);
    const Bytes before = Save(panel);
    // Setting the resolution it already has must not alter a single saved byte, even with scaling
    // requested.
    panel.SetImageAreaRes(100.0, true);
    EXPECT_EQ(Save(panel), before);
    // With true the pixel size follows the resolution, 100 * 200/100 = 200, so the physical size
    // stays the same. With false, below, just the stored resolution changes and the grid keeps its
    // 200 pixels.
    panel.SetImageAreaRes(200.0, true);
    EXPECT_TRUE(SameRect(Rect(panel.GetImageAreaGrid()), VRect{0, 0, 200, 200}));
    EXPECT_EQ(panel.GetImageAreaRes(), 200.0);
    panel.SetImageAreaRes(50.0, false);
    EXPECT_TRUE(SameRect(Rect(panel.GetImageAreaGrid()), VRect{0, 0, 200, 200}));
    EXPECT_EQ(panel.GetImageAreaRes(), 50.0);
}

TEST_F(LumetraPanel, ProportionsAndTextureScale)
{
    // Model 200 x 100 pixels at 100 ppi, texture 100 x 50 at 100 ppi.
    CLumetraPanel panel(&memory, 100.0, VRect{0, 0, 100, 200});
    panel.ApplyImageScale(0.5);
    EXPECT_TRUE(SameRect(Rect(panel.GetImageAreaGrid()), VRect{0, 0, 50, 100}));
    // The model is 200 wide and the texture now 100 at the same resolution, hence 2.0.
    EXPECT_DOUBLE_EQ(panel.GetGridsProportion(100.0), 2.0);
    // The limit comes to 32100 / 100 = 321 times the present size. Measured against the model it
    // is divided by the proportion of 2, giving 160.5.
    EXPECT_DOUBLE_EQ(panel.GetMaxImageScale(), (100.0 + 32000) / 100.0);
    EXPECT_DOUBLE_EQ(panel.GetMaxImageRealScale(100.0), (100.0 + 32000) / 100.0 / 2.0);
    // A real scale of 1.0 makes the texture as large as the model, so the 50 by 100 grid doubles.
    panel.ApplyImageRealScale(100.0, 1.0);
    EXPECT_TRUE(SameRect(Rect(panel.GetImageAreaGrid()), VRect{0, 0, 100, 200}));
}

TEST_F(LumetraPanel, CopyTakesTheSourceButNotItsNumbersOrUndo)
{
    CLumetraData data(&memory, 1000, 800, 72.0);
    CLumetraPanel source(&memory, 300.0, VRect{5, 5, 50, 80});
    source.SetMaskNo(4);
    source.SetShadowsNo(5);
    source.SetName("Sleeve");
    source.SetGroupID(9);
    // Gives the source an undo state, so that CanUndo being false on the copy shows the history
    // was not taken over.
    ASSERT_EQ(source.SaveState(0), 0);
    CLumetraPanel* copy = data.NewItem(&source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMaskNo(), -1);
    EXPECT_EQ(copy->GetShadowsNo(), -1);
    EXPECT_FALSE(copy->CanUndo());
    EXPECT_EQ(copy->GetOwner(), &data);
    EXPECT_EQ(copy->GetGroupID(), 9);
    EXPECT_EQ(copy->Name().Data(), "Sleeve");
    EXPECT_TRUE(SameRect(copy->GetRect(), VRect{5, 5, 50, 80}));
}

TEST_F(LumetraPanel, UndoAndRedo)
{
    CLumetraPanel panel(&memory, 72.0);
    // With no saved state both calls return 1 and change nothing.
    EXPECT_EQ(panel.DoUndo(), 1);
    EXPECT_EQ(panel.DoRedo(), 1);
    panel.SetBrightness(10);
    ASSERT_EQ(panel.SaveState(0), 0);
    panel.SetBrightness(20);
    // Undo must also keep the current state, brightness 20, because the redo below has to bring it
    // back.
    ASSERT_EQ(panel.DoUndo(), 0);
    EXPECT_EQ(panel.GetBrightness(), 10);
    ASSERT_EQ(panel.DoRedo(), 0);
    EXPECT_EQ(panel.GetBrightness(), 20);
    // More states than the history holds: it keeps 20 and drops the oldest. Of the values 0 to 24
    // saved here, 5 to 24 remain, so the last undo that succeeds restores 5.
    for (int i = 0; i < 25; ++i) {
        panel.SetBrightness(int16_t(i));
        ASSERT_EQ(panel.SaveState(0), 0);
    }
    int undone = 0;
    while (panel.DoUndo() == 0)
        ++undone;
    EXPECT_EQ(undone, 20);
    EXPECT_EQ(panel.GetBrightness(), 5);
    panel.SaveState(0);
    panel.EmptyUndo();
    EXPECT_FALSE(panel.CanUndo());
    EXPECT_EQ(panel.DoUndo(), 1);
}

TEST_F(LumetraPanel, GridSelectionGivesTheModelGridAndAFlatTexture)
{
    CFGridSelection grid(&memory);
    // Corners are given as v, h in the order top left, top right, bottom left, bottom right.
    grid.Create(FPoint{10, 10}, FPoint{10, 110}, FPoint{60, 10}, FPoint{60, 110}, 2, 2);
    CLumetraData data(&memory, 200, 200, 72.0);
    CLumetraPanel* panel = data.NewItem(&grid);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(SameRect(panel->GetRect(), VRect{10, 10, 60, 110}));
    int rows = 0, columns = 0;
    panel->GetImageAreaGrid()->GetNumOfPoints(&rows, &columns);
    // The 2, 2 passed to Create count divisions, so there are three points each way.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 3);
    // At rate 1 the texture area has the physical size of the model area.
    EXPECT_TRUE(SameRect(Rect(panel->GetImageAreaGrid()), VRect{0, 0, 50, 100}));
}

TEST_F(LumetraPanel, UndoWithoutMemoryAnswersNoRoom)
{
    // The base controller provides no memory for the saved state. The panel can still be
    // constructed with it, but SaveState fails with -108 and must leave no half-made undo entry
    // behind.
    CMemoryController none;
    CLumetraPanel panel(&none, 72.0);
    EXPECT_EQ(panel.SaveState(0), -108);
    EXPECT_FALSE(panel.CanUndo());
    EXPECT_EQ(panel.DoUndo(), 1);
}

// --- Stream -----------------------------------------------------------------------

TEST_F(LumetraPanel, Version11Layout)
{
    CLumetraPanel panel(&memory, 72.0);
    // Seventy characters are cut to 63, which fills the name field at bytes 1 to 64 up to its
    // closing zero.
    panel.SetName(std::string(70, 'x').c_str());
    panel.SetBrightness(-3);
    panel.SetContrast(4);
    panel.SetLight(5);
    panel.SetScale(1.5);
    const uint8_t colour[4] = {1, 2, 3, 4};
    panel.SetColor(colour, 2);
    panel.SetFillMode(2);
    const long t = long(panel.GetImageAreaGrid()->GetStreamSize());
    const long m = long(panel.GetGrid()->GetStreamSize());
    Bytes b = Save(panel);
    // 345 bytes is the fixed part when there is no image path; the texture grid and then the model
    // grid follow.
    ASSERT_EQ(long(b.size()), 345 + t + m);
    EXPECT_EQ(b[0], 11);
    EXPECT_EQ(std::string(&b[1]), std::string(63, 'x'));
    EXPECT_EQ(b[64], 0);
    EXPECT_EQ(std::string(&b[129]), "ShadowsImage");
    // Brightness is a big-endian 16-bit value at 193 and 194; -3 is 0xFFFD, so its low byte is
    // 0xFD.
    EXPECT_EQ(uint8_t(b[194]), 0xFD);
    // The path length, a 32-bit zero while no image is set.
    EXPECT_EQ(b[211] | b[212] | b[213] | b[214], 0);
    EXPECT_EQ(b[216], 2);
    EXPECT_EQ(std::memcmp(&b[217], colour, 4), 0);
    EXPECT_EQ(b[222], 2);
    EXPECT_EQ(b[224], 4);
    EXPECT_EQ(b[226], 5);
    EXPECT_EQ(uint8_t(b[227]), 0x3F); // 1.5 as a big-endian double
    EXPECT_EQ(uint8_t(b[228]), 0xF8);
    // These 110 bytes are unused but must be written as zeros. The filler in Save would show
    // through if they were skipped.
    for (int i = 235; i < 345; ++i)
        ASSERT_EQ(b[i], 0) << i;

    panel.SetImageFile(NString("a"));
    b = Save(panel);
    ASSERT_EQ(long(b.size()), 345 + 2 + t + m);
    // The path length counts the terminator, so "a" takes two bytes and the fields after it move
    // by two.
    EXPECT_EQ(b[214], 2);
    EXPECT_EQ(b[215], 'a');
    EXPECT_EQ(b[216], 0);
}

TEST_F(LumetraPanel, Version11RoundTrip)
{
    CLumetraPanel panel(&memory, 200.0, VRect{3, 4, 30, 40});
    // The leading mark makes the name UTF-8; Data returns it without the mark, DataBOM with it.
    panel.SetName("\xEF\xBB\xBF" "Br\xC3\xBCst");
    panel.SetMask("Mask 1");
    panel.SetImageFile(NString("/tex/a b.tif"));
    panel.SetFillMode(1);
    panel.SetImageAreaAngle(12.5);
    // Point selection belongs to the saved grid too, so it has to survive the round trip.
    panel.GetGrid()->ChangeSelectionPoint(1, 1, 1);
    const Bytes b = Save(panel);
    // Built with another resolution and the default rectangle, so values left over from
    // construction would make the second save differ.
    CLumetraPanel loaded(&memory, 72.0);
    ASSERT_EQ(loaded.LoadFromStream(b.data(), long(b.size())), 0);
    EXPECT_EQ(Save(loaded), b);
    EXPECT_EQ(loaded.Name().Data(), "Br\xC3\xBCst");
    EXPECT_EQ(loaded.Name().Encoding(), NString::kEncodingUTF8);
    EXPECT_EQ(loaded.GetImageAreaRes(), 200.0);
    EXPECT_EQ(loaded.GetGrid()->IsSelectedPoint(1, 1), 1);
}

// Writes an older panel stream field by field, as each version laid it out.
struct TOldPanel {
    int version = 1;
    // Versions 1 to 6 store a level here and later ones a brightness, so the same 75 loads as
    // brightness 50 or as 75.
    int16_t levelOrBrightness = 75;
    // Written for version 1 alone; later versions show an image by a text length above zero.
    uint8_t hasImage = 0;
    std::string image; // discarded name (2-8) or path (9, 10)
    int16_t fill = 1;
    const char* shadows = "";
    std::string name = "Old"; // any bytes, zero bytes included

    Bytes Build(CMemoryController* memory) const
    {
        // Zeroed and larger than needed: the two fixed tables of the early versions take 2 * 33 *
        // 33 * 4 = 8712 bytes. Bytes passed over with += therefore stay zero, and the end is cut
        // to size before returning.
        Bytes b(20000, 0);
        char* at = b.data();
        // The serializer advances at itself, so at marks the current end of the stream throughout.
        CSerializer s(&at);
        s << uint8_t(version);
        const std::string names[] = {name, "MaskA", shadows};
        for (const std::string& text : names) {
            char field[64] = {};
            // Older names begin with a count byte instead of ending in a zero. The text may hold
            // zero bytes but must not exceed 63 bytes, or the copy would overrun the field.
            field[0] = char(text.size());
            std::memcpy(field + 1, text.data(), text.size());
            s.Write(field, 64);
        }
        s << levelOrBrightness;
        if (version == 1) {
            s << hasImage;
            s += 70;
        }
        if (version >= 3)
            s << 7.5;
        if (version >= 6)
            s << 144.0;
        if (version >= 2) {
            // From version 9 the text is a path whose counted length includes its terminator;
            // versions 2 to 8 store the bare text.
            const std::string bytes = version >= 9 && !image.empty() ? image + '\0' : image;
            s << int32_t(bytes.size());
            s.Write(bytes.data(), int(bytes.size()));
        }
        if (version >= 4) {
            s << int16_t(2);
            s.Write("\x10\x20\x30\x40", 4);
            s << fill;
        }
        if (version >= 7)
            s << int16_t(6) << int16_t(7);
        // The scale takes the first 8 of the 118 bytes that versions 7 to 9 leave empty: 8 + 110 =
        // 118, so the grids start at the same distance.
        if (version >= 10) {
            s << 2.25;
            s += 110;
        } else if (version >= 7) {
            s += 118;
        }
        // Texture grid (0,0)-(10,20), model grid (1,2)-(31,42).
        const Point texture[4] = {{0, 0}, {0, 20}, {10, 0}, {10, 20}};
        const Point model[4] = {{1, 2}, {1, 42}, {31, 2}, {31, 42}};
        for (const Point* grid : {texture, model}) {
            // The early layout has two counts and then a table of 33 by 33 points, whatever number
            // is in use. A row is 33 entries apart, so point 3, at row 1 and column 1, lies at (33
            // + 1) * 4 = 136 bytes.
            if (version <= 4) {
                s << int16_t(2) << int16_t(2);
                char* table = at;
                for (int k = 0; k < 4; ++k) {
                    char* entry = table + ((k / 2) * 33 + k % 2) * 4;
                    // A second serializer writes through entry, so at stays at the start of the
                    // table until the whole table is skipped.
                    CSerializer e(&entry);
                    e << grid[k].v << grid[k].h;
                }
                s += 33 * 33 * 4;
            } else if (version <= 7) {
                CGridSelection g(memory);
                g.Create(grid[0], grid[1], grid[2], grid[3]);
                // Writes at the current position without moving it; the += after it does that.
                g.SaveToStream(at);
                s += int(g.GetStreamSize());
            } else {
                CFGridSelection g(memory);
                const auto f = [](Point p) { return FPoint{float(p.v), float(p.h)}; };
                g.Create(f(grid[0]), f(grid[1]), f(grid[2]), f(grid[3]));
                g.SaveToStream(at);
                s += int(g.GetStreamSize());
            }
        }
        b.resize(size_t(at - b.data()));
        return b;
    }
};

TEST_F(LumetraPanel, OlderVersionsLoadWithTheirRules)
{
    // Expected fill modes follow the version. Versions 1 to 3 store none, so an image gives 1 and
    // no image gives 0. Versions 4 to 6 store one, but mode 1 without an image becomes 0. From
    // version 7 the stored mode is kept even without an image.
    struct Case {
        int version;
        uint8_t hasImage;
        std::string image;
        int16_t fill;
        int16_t brightness, loadedFill;
        double angle, resolution;
        bool contrast, path;
    } cases[] = {
        {1, 1, "", 2, 50, 1, 0, 72, false, false},
        {1, 0, "", 2, 50, 0, 0, 72, false, false},
        {2, 0, "pic", 2, 50, 1, 0, 72, false, false},
        {3, 0, "", 2, 50, 0, 7.5, 72, false, false},
        {4, 0, "", 1, 50, 0, 7.5, 72, false, false},
        {4, 0, "pic", 1, 50, 1, 7.5, 72, false, false},
        {5, 0, "", 3, 50, 3, 7.5, 72, false, false},
        {6, 0, "", 1, 50, 0, 7.5, 144, false, false},
        {7, 0, "", 1, 75, 1, 7.5, 144, true, false},
        {8, 0, "pic", 1, 75, 1, 7.5, 144, true, false},
        {9, 0, "/t/pic.tif", 1, 75, 1, 7.5, 144, true, true},
        {10, 0, "/t/pic.tif", 3, 75, 3, 7.5, 144, true, true},
    };
    for (const Case& c : cases) {
        TOldPanel old;
        old.version = c.version;
        old.hasImage = c.hasImage;
        old.image = c.image;
        old.fill = c.fill;
        const Bytes b = old.Build(&memory);
        CLumetraPanel panel(&memory, 72.0);
        // Both values are set beforehand to see what a load does with them: the old path must
        // disappear for versions that store none, while contrast keeps -1 where the stream has no
        // such field.
        panel.SetImageFile(NString("/before.tif"));
        panel.SetContrast(-1);
        long used = 0;
        ASSERT_EQ(panel.LoadFromStream(b.data(), long(b.size()), &used), 0) << c.version;
        // The reported length must match exactly, because a container finds its next panel by it.
        EXPECT_EQ(used, long(b.size())) << c.version;
        EXPECT_EQ(panel.Name().Data(), "Old") << c.version;
        EXPECT_EQ(panel.Mask().Data(), "MaskA") << c.version;
        EXPECT_EQ(panel.Shadows().Data(), "ShadowsImage") << c.version;
        EXPECT_EQ(panel.GetBrightness(), c.brightness) << c.version;
        EXPECT_EQ(panel.GetFillMode(), c.loadedFill) << c.version;
        EXPECT_EQ(panel.GetImageAreaAngle(), c.angle) << c.version;
        EXPECT_EQ(panel.GetImageAreaRes(), c.resolution) << c.version;
        EXPECT_EQ(panel.GetContrast(), c.contrast ? 6 : -1) << c.version;
        EXPECT_EQ(panel.HaveImageFile(), c.path) << c.version;
        if (c.path) {
            EXPECT_EQ(panel.ImageFile().Data(), c.image);
        }
        EXPECT_EQ(panel.GetScale(), c.version >= 10 ? 2.25 : 1.0) << c.version;
        EXPECT_TRUE(SameRect(panel.GetRect(), VRect{1, 2, 31, 42})) << c.version;
        EXPECT_TRUE(SameRect(Rect(panel.GetImageAreaGrid()), VRect{0, 0, 10, 20})) << c.version;
    }
}

// Text is normalised while loading, not at the next save, so a panel that is loaded, saved and
// loaded again gives the same text and bytes.
TEST_F(LumetraPanel, NamesAndPathAreReadIntoWhatTheFirstSaveReadsBack)
{
    using namespace std::string_literals;
    const std::string mark = "\xEF\xBB\xBF";
    // In turn: text ends at a zero byte; a doubled mark shrinks to one; a byte that is invalid in
    // marked UTF-8 becomes the three-byte replacement character; the same kind of byte in unmarked
    // text is left alone.
    const struct {
        std::string stored, read;
    } cases[] = {
        {"Ab\0cd"s, "Ab"},
        {mark + mark + "Ab", mark + "Ab"},
        {mark + "A\xE9", mark + "A\xEF\xBF\xBD"},
        {"Caf\x8E", "Caf\x8E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TOldPanel old;
        old.version = 10;
        old.name = c.stored;
        // Ends the path at the first zero byte before adding the suffix, giving "Ab/pic.tif".
        // Without a zero byte, find returns npos and substr takes the whole text.
        old.image = c.stored.substr(0, c.stored.find('\0')) + "/pic.tif";
        const Bytes b = old.Build(&memory);
        CLumetraPanel panel(&memory, 72.0);
        ASSERT_EQ(panel.LoadFromStream(b.data(), long(b.size())), 0);
        EXPECT_EQ(panel.Name().DataBOM(), c.read);
        EXPECT_EQ(panel.ImageFile().DataBOM(), c.read + "/pic.tif");

        const Bytes first = Save(panel);
        CLumetraPanel loaded(&memory, 72.0);
        ASSERT_EQ(loaded.LoadFromStream(first.data(), long(first.size())), 0);
        EXPECT_EQ(loaded.Name().DataBOM(), c.read);
        EXPECT_EQ(loaded.Name().Encoding(), panel.Name().Encoding());
        EXPECT_EQ(loaded.ImageFile().DataBOM(), c.read + "/pic.tif");
        EXPECT_EQ(Save(loaded), first);
    }
}

TEST_F(LumetraPanel, DataStreamOfOlderPanelsReadsEachInItsOwnLength)
{
    // A version 3 panel (fixed grids) before a version 11 one: the reader
    // moves on by the bytes each version took.
    TOldPanel old;
    old.version = 3;
    const Bytes first = old.Build(&memory);
    CLumetraPanel second(&memory, 72.0, VRect{0, 0, 7, 9});
    second.SetName("New");
    const Bytes newer = Save(second);
    // A hand-made container header: version 0x00010000 in the first bytes and a count of 2 in the
    // last.
    Bytes stream(1032, 0);
    stream[1] = 1;
    stream[1031] = 2;
    stream.insert(stream.end(), first.begin(), first.end());
    stream.insert(stream.end(), newer.begin(), newer.end());
    CLumetraData data(&memory, 100, 100, 72.0);
    ASSERT_EQ(data.LoadFromStream(stream.data(), long(stream.size())), 0);
    ASSERT_EQ(data.CountItems(), 2);
    EXPECT_EQ(data.PanelAt(0)->Name().Data(), "Old");
    EXPECT_EQ(data.PanelAt(1)->Name().Data(), "New");
    // The second rectangle is right only if the reader skipped the first panel by exactly its own
    // length, fixed tables included.
    EXPECT_TRUE(SameRect(data.PanelAt(1)->GetRect(), VRect{0, 0, 7, 9}));
}

TEST_F(LumetraPanel, RefusedStreamsLeaveThePanel)
{
    CLumetraPanel panel(&memory, 72.0);
    panel.SetName("Keep");
    const Bytes before = Save(panel);

    TOldPanel fixed;
    fixed.version = 3;
    Bytes tooLarge = fixed.Build(&memory);
    // The fixed texture grid's row count follows the image name's length.
    const size_t rowsAt = 1 + 3 * 64 + 2 + 8 + 4;
    // The count is big-endian, so its low byte is the second one. 34 is one more than the 33 rows
    // the table can hold.
    tooLarge[rowsAt + 1] = 34;
    TOldPanel named;
    named.version = 9;
    named.image = "x";
    Bytes negative = named.Build(&memory);
    const size_t nAt = 1 + 3 * 64 + 2 + 8 + 8;
    // Byte 211 is the top byte of the path length, and 0x80 sets its sign bit. Version 9 has the
    // 8-byte resolution before it, which version 3 lacks.
    negative[nAt] = char(0x80);
    const Bytes whole = Save(panel);

    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut in the names", Bytes(whole.begin(), whole.begin() + 100)},
        {"cut in the grids", Bytes(whole.begin(), whole.end() - 3)},
        {"fixed grid of 34 rows", tooLarge},
        {"negative path length", negative},
    };
    for (const Case& c : cases) {
        // Even a stream cut in the grids, after the names and numbers could be read, must leave
        // the panel as it was; a loader that stored fields while reading would fail here.
        EXPECT_EQ(panel.LoadFromStream(c.bytes.data(), long(c.bytes.size())), -1) << c.what;
        EXPECT_EQ(Save(panel), before) << c.what;
    }
    // A version above 11 is answered with 0 instead of -1 and changes nothing, although three
    // bytes could not hold a panel.
    const char unknown[] = {12, 0, 0};
    EXPECT_EQ(panel.LoadFromStream(unknown, sizeof unknown), 0);
    EXPECT_EQ(Save(panel), before);
}

} // namespace
