// The binary panel records and the model stream: sizes and fields of every
// version, and records that end early.
#include "NGridSelection.h"
#include "ULumetraStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds big-endian records.
struct Bytes {
    // Holds raw bytes, zeros included, so records must be passed on as data() with size(), not as
    // C strings.
    std::string s;
    Bytes& u8(int v)
    {
        s += char(v);
        return *this;
    }
    // The shift binds tighter than the mask, so -20 & 0xFFFF goes out as FF EC, high byte first.
    Bytes& u16(int v) { return u8(v >> 8 & 0xFF).u8(v & 0xFF); }
    // Takes 64 bits so that both halves of a double and negative lengths fit: -1 becomes FF FF FF
    // FF.
    Bytes& u32(int64_t v) { return u16(int(v >> 16 & 0xFFFF)).u16(int(v & 0xFFFF)); }
    Bytes& real(double v)
    {
        // The bits are copied into an integer and split by shifts, so the high word comes first
        // whatever the host's byte order.
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return u32(int64_t(bits >> 32)).u32(int64_t(bits & 0xFFFFFFFF));
    }
    // A name field takes 64 bytes whatever its text: one length byte and 63 of text. The filler is
    // 'x', not zero, so a reader that ignores the length returns "panelxxx..." and fails the
    // comparison. Text over 63 bytes would wrap the filler's count.
    Bytes& name(const std::string& text)
    {
        u8(int(text.size()));
        s += text;
        s.append(63 - text.size(), 'x');
        return *this;
    }
    Bytes& zeros(size_t n)
    {
        s.append(n, '\0');
        return *this;
    }
    // A fixed grid of rows x cols points (v = 10 i + base, h = 10 j), little-endian.
    Bytes& fixedGrid(int rows, int cols, int base)
    {
        // The two counts are big-endian, unlike the points after them. All 33 x 33 slots are
        // written whatever the counts say, unused ones as zero, so a grid takes 4 + 1089 * 4 =
        // 4360 bytes, even for the invalid 34 rows.
        u16(rows).u16(cols);
        for (int i = 0; i < 33; ++i)
            for (int j = 0; j < 33; ++j) {
                const int v = i < rows && j < cols ? 10 * i + base : 0, h = i < rows && j < cols ? 10 * j : 0;
                u8(v & 0xFF).u8(v >> 8 & 0xFF).u8(h & 0xFF).u8(h >> 8 & 0xFF);
            }
        return *this;
    }
    // The part common to all versions: 1 + 3 * 64 = 193 bytes.
    Bytes& head(int version, const std::string& shadows = "shade")
    {
        return u8(version).name("panel").name("mask").name(shadows);
    }
    // Eight bytes: the space, four one-byte values and the fill mode.
    Bytes& colour(int space, int fill) { return u16(space).u8(1).u8(2).u8(3).u8(4).u16(fill); }
    // Takes its bytes from the grid class's own SaveToStream, so these records check that the
    // panel reader agrees with that writer; the layout itself is not spelled out here.
    Bytes& selection(int rows, int cols)
    {
        NGridSelection grid;
        grid.SetNumOfPoints(rows, cols);
        grid.SetPoint(rows - 1, cols - 1, Point{20, 30});
        std::string out(grid.GetStreamSize(), '\0');
        grid.SaveToStream(out.data());
        s += out;
        return *this;
    }
};

std::string Attribute(NLumetraPanel& panel, const char* key)
{
    NString value;
    panel.AttributeForKey(key, value);
    return value.Data();
}

// Packs both counts into one number: 2 rows of 3 columns give 203, and an empty grid gives 0.
// Columns must stay below 100 to keep this unambiguous.
int Points(NVirtualGrid* grid)
{
    int rows = 0, cols = 0;
    grid->Grid()->GetNumOfPoints(&rows, &cols);
    return rows * 100 + cols;
}

} // namespace

TEST(SimulationStream, ReadsEveryVersionWithItsSize)
{
    const std::string v1 = Bytes().head(1).u16(75).u8(1).zeros(70).fixedGrid(2, 3, 0).fixedGrid(2, 3, 5).s;
    const std::string v2 = Bytes().head(2).u16(50).u32(0).fixedGrid(2, 2, 0).fixedGrid(2, 2, 0).s;
    // The path length of 3 is followed by three path bytes; the grids are read correctly only if
    // those are stepped over.
    const std::string v3 = Bytes().head(3).u16(50).real(30).u32(3).zeros(3).fixedGrid(2, 2, 0).fixedGrid(2, 2, 0).s;
    const std::string v4 =
        Bytes().head(4).u16(50).real(30).u32(0).colour(2, 7).fixedGrid(2, 2, 0).fixedGrid(2, 2, 0).s;
    // Version 6 carries a second real, the resolution, after the angle; versions 3 to 5 have the
    // angle alone.
    const std::string v6 = Bytes().head(6, "").u16(50).real(0).real(150).u32(0).colour(0, 2).selection(3, 4).selection(3, 4).s;
    const std::string v7 = Bytes()
                               .head(7)
                               .u16(-20 & 0xFFFF)
                               .real(45)
                               .real(96)
                               .u32(2)
                               .zeros(2)
                               .colour(3, 3)
                               .u16(12)
                               .u16(40)
                               .zeros(118)
                               .selection(2, 2)
                               .selection(2, 2)
                               .s;
    struct Case {
        const char* name;
        std::string record;
        // Versions 1 and 2 are pinned to literal sizes: 193 + 2 + 1 + 70 + 2 * 4360 = 8986 and 193
        // + 2 + 4 + 2 * 4360 = 8919. The other records must be consumed to their last byte.
        unsigned long size;
        // Brightness is rescaled in the older versions: a stored 75 is expected as 50 and a stored
        // 50 as 0, while version 7 gives its signed -20 unchanged. Fill values 2 and 3 read as
        // "color" and "backimage"; the unlisted 7 reads as "image". An empty shadows name comes
        // back as "ShadowsImage".
        std::string brightness, light, fill, shadows;
        int points;
    } cases[] = {
        {"version 1", v1, 8986, "50", "0", "image", "shade", 203},
        {"version 2, no path", v2, 8919, "0", "0", "image", "shade", 202},
        {"version 3", v3, v3.size(), "0", "0", "image", "shade", 202},
        {"version 4, fill mode 7 kept", v4, v4.size(), "0", "0", "image", "shade", 202},
        {"version 6, empty shadows name", v6, v6.size(), "0", "0", "color", "ShadowsImage", 304},
        {"version 7, negative brightness", v7, v7.size(), "-20", "40", "backimage", "shade", 202},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NLumetraPanel panel;
        unsigned long used = 0;
        EXPECT_EQ(ULumetraPanel::LoadFromStream(c.record.data(), c.record.size(), &panel, &used), 0);
        EXPECT_EQ(used, c.size);
        EXPECT_EQ(Attribute(panel, "Name"), "panel");
        EXPECT_EQ(Attribute(panel, "MaskName"), "mask");
        EXPECT_EQ(Attribute(panel, "ShadowsName"), c.shadows);
        EXPECT_EQ(Attribute(panel, "Brightness"), c.brightness);
        EXPECT_EQ(Attribute(panel, "Light"), c.light);
        EXPECT_EQ(Attribute(panel, "FillMode"), c.fill);
        EXPECT_EQ(Points(panel.TextureGridAddr()), c.points);
        EXPECT_EQ(Points(panel.ModelGridAddr()), c.points);
    }
    // The first fixed grid is the texture grid, the second the model grid.
    NLumetraPanel panel;
    unsigned long used = 0;
    ULumetraPanel::LoadFromStream(v1.data(), v1.size(), &panel, &used);
    qelTypes::FPoint p{};
    // Row 1, column 2 of the grid with base 5: v = 10 * 1 + 5 = 15 and h = 10 * 2 = 20. The
    // texture grid has base 0, so its v of 10 tells the two apart.
    ASSERT_TRUE(panel.ModelGridAddr()->Grid()->GetPoint(1, 2, &p));
    EXPECT_EQ(p.v, 15);
    EXPECT_EQ(p.h, 20);
    ASSERT_TRUE(panel.TextureGridAddr()->Grid()->GetPoint(1, 2, &p));
    EXPECT_EQ(p.v, 10);
    // Version 7 angles, resolution, contrast and colour.
    ULumetraPanel::LoadFromStream(v7.data(), v7.size(), &panel, &used);
    EXPECT_DOUBLE_EQ(panel.TextureAngle(), 45);
    EXPECT_DOUBLE_EQ(panel.TextureRes(), 96);
    EXPECT_EQ(panel.Contrast(), 12);
    EXPECT_EQ(panel.ColorAddr()->Space(), 3u);
    EXPECT_EQ(panel.ColorAddr()->ValueAddr()[3], 4);
}

TEST(SimulationStream, UnknownVersionsAndRecordsThatEndEarly)
{
    const std::string whole = Bytes().head(2).u16(50).u32(0).fixedGrid(2, 2, 0).fixedGrid(2, 2, 0).s;
    struct Case {
        const char* name;
        std::string record;
        // An unknown version is not an error: it gives 0 with just the version byte used. A record
        // that ends early or holds a bad count gives 1.
        int result;
        // Counts up to the last field read whole. The cut name leaves 1 + 64 = 65, as the second
        // name would end at 129. A negative path length still counts its own four bytes, 193 + 2 +
        // 4 = 199, and 34 rows count the grid's two counts as well, 203. The refused selection
        // adds nothing to the 215 before it.
        unsigned long used;
        // A grid that fails stays empty, but one read before the failure is kept: the cut second
        // grid leaves the texture grid at 202.
        int texturePoints, modelPoints;
    } cases[] = {
        {"version 0", std::string(1, '\0') + whole.substr(1), 0, 1, 0, 0},
        {"version 9", std::string(1, '\x09') + whole.substr(1), 0, 1, 0, 0},
        {"cut in the name", whole.substr(0, 100), 1, 65, 0, 0},
        {"cut in the second grid", whole.substr(0, whole.size() - 1), 1, whole.size() - 4360, 202, 0},
        {"negative path length", Bytes().head(2).u16(50).u32(-1).fixedGrid(2, 2, 0).s, 1, 199, 0, 0},
        {"34 rows", Bytes().head(2).u16(50).u32(0).fixedGrid(34, 2, 0).fixedGrid(2, 2, 0).s, 1, 203, 0, 0},
        {"a refused selection stream",
         Bytes().head(5).u16(50).real(0).u32(0).colour(0, 1).u32(-5).u32(3).u32(8).s, 1, 215, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NLumetraPanel panel;
        unsigned long used = 0;
        EXPECT_EQ(ULumetraPanel::LoadFromStream(c.record.data(), c.record.size(), &panel, &used), c.result);
        EXPECT_EQ(used, c.used);
        EXPECT_LE(used, c.record.size());
        EXPECT_EQ(Points(panel.TextureGridAddr()), c.texturePoints);
        EXPECT_EQ(Points(panel.ModelGridAddr()), c.modelPoints);
        // One byte used marks the unknown versions. Light tells a load from none here, since the
        // version 2 layout would have set it to 0.
        if (c.used == 1) {
            EXPECT_EQ(Attribute(panel, "Light"), "255"); // untouched defaults
        }
    }
}

TEST(SimulationStream, ModelStreams)
{
    const std::string record = Bytes().head(2).u16(50).u32(0).fixedGrid(2, 2, 0).fixedGrid(2, 2, 0).s;
    // The header is 4 + 1024 + 4 = 1032 bytes. The announced count and the number of records
    // appended are separate, so that they can disagree.
    auto model = [&](int64_t tag, int64_t count, int records) {
        Bytes b;
        b.u32(tag).zeros(1024).u32(count);
        for (int k = 0; k < records; ++k)
            b.s += record;
        return b.s;
    };
    struct Case {
        const char* name;
        std::string stream;
        int result;
        unsigned long used;
        // The list starts with one panel. Another tag or a short header leaves it there; once the
        // header is read whole, it is dropped, so a zero or negative count ends with 0. The
        // oversized count ends with 1, the single record that was present, not 2.
        unsigned panels;
    } cases[] = {
        {"another tag", model(0x20000, 1, 1), 0, 4, 1},
        {"no panels", model(0x10000, 0, 0), 0, 1032, 0},
        {"two panels", model(0x10000, 2, 2), 0, 1032 + 2 * record.size(), 2},
        {"a count beyond the bytes", model(0x10000, 0x7FFFFFFF, 1), 1, 1032 + record.size(), 1},
        {"a negative count", model(0x10000, -3, 0), 0, 1032, 0},
        {"a short header", model(0x10000, 0, 0).substr(0, 600), 1, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NLumetraData data(0, 0, 72);
        NLumetraPanel existing;
        data.PushBack(&existing);
        unsigned long used = 0;
        EXPECT_EQ(ULumetraData::LoadFromStream(c.stream.data(), c.stream.size(), &data, &used), c.result);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(data.Size(), c.panels);
    }
}
