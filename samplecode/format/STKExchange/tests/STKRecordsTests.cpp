/*
 * Checks the byte layout and the value limits of the PUB, GRT, raster and repeat records, with no
 * host and no files. Values go in through constructors and setters and are read back twice over:
 * through the getters and at fixed offsets in the raw record bytes. The two helpers read
 * little-endian numbers from those bytes, while the repeat record is big-endian and is checked
 * byte by byte. In the setter tests one object is changed step by step, so an expectation can
 * depend on the calls above it and the order matters.
 */
#include "CGRT_Rasterdata.h"
#include "CPUB_Header.h"
#include "CPUB_Outputdata.h"
#include "CSTK_GRT_Header.h"
#include "TRapportRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// The shifts bind tighter than the ors, so bytes 2C 01 00 00 give 0x2C + 0x01 x 256 = 300 on a
// host of either byte order.
template <size_t N> uint32_t U32At(const std::array<uint8_t, N>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
template <size_t N> double F64At(const std::array<uint8_t, N>& b, size_t at)
{
    uint64_t v = 0;
    // i is tested before it is lowered, so the body sees 7 down to 0: the byte at the highest
    // offset ends up on top, and the unsigned counter does not wrap inside the loop.
    for (size_t i = 8; i-- > 0;)
        v = v << 8 | b[at + i];
    double d;
    // The bits are copied because a cast from uint64_t to double would convert the number instead.
    std::memcpy(&d, &v, 8);
    return d;
}
} // namespace

TEST(PubHeader, ClampsAndExactBytes)
{
    CPUB_Header h;
    h.SetPixelX(0);
    h.SetPixelY(200000);
    h.SetDrop(150000); // above the pixels per row: equal, so 0
    h.SetResX(50);
    h.SetResY(0);
    h.SetOutputOffset(0x01020304);
    h.SetFileType(CPUB_Header::kRGB32);
    const auto& b = h.GetHeaderIntel();
    EXPECT_EQ(U32At(b, 4), 1u);
    EXPECT_EQ(U32At(b, 8), 100000u);
    EXPECT_EQ(U32At(b, 12), 0u);
    EXPECT_EQ(U32At(b, 16), 50u);
    EXPECT_EQ(U32At(b, 20), 1u);
    EXPECT_EQ(b[28], 0x04);
    EXPECT_EQ(b[31], 0x01);
    EXPECT_EQ(b[32], 4);
    EXPECT_EQ(b[33], 0);
    h.SetDrop(40);
    EXPECT_EQ(h.Drop(), 40u);
    // b was taken before the drop became 40, so this comparison also needs b to show the record's
    // current bytes and not an earlier snapshot.
    const CPUB_Header copy(b.data());
    EXPECT_EQ(copy.GetHeader(), h.GetHeader());
}

TEST(PubOutputdata, DefaultsAndClamps)
{
    CPUB_Outputdata o(200, 100, 0, 10, 10);
    EXPECT_EQ(o.Repeats(), 3); // 640 / 200 + 0.5
    EXPECT_EQ(o.Present(), 1);
    EXPECT_DOUBLE_EQ(o.Circumference(), 640);
    // The focus is 1250 divided by the resolution: 1250 / 10 = 125 here, and 1250 / 100 = 12.5
    // further down.
    EXPECT_DOUBLE_EQ(o.OutputFocus(), 125);
    EXPECT_DOUBLE_EQ(o.CutSpeed(), 6.4);
    const auto& b = o.GetHeader();
    EXPECT_EQ(b[146], 2);    // raster type
    EXPECT_EQ(b[148], 0xFF); // threshold -1
    EXPECT_EQ(b[149], 0xFF);
    EXPECT_DOUBLE_EQ(F64At(b, 152), 27.0); // lines
    EXPECT_DOUBLE_EQ(F64At(b, 160), 15.0); // angle
    EXPECT_EQ(b[188], 255);                // gradation 255 down to 0
    EXPECT_EQ(b[188 + 2 * 255], 0);

    o.SetResX(1000);
    EXPECT_DOUBLE_EQ(o.ResX(), 100);
    EXPECT_DOUBLE_EQ(o.OutputFocus(), 13); // round(12.5) half away from zero
    o.SetResX(0.01);
    // 1250 divided by so small a resolution is far above 500, the upper limit of the focus.
    EXPECT_DOUBLE_EQ(o.OutputFocus(), 500);
    o.SetHeightScreen(5000);
    EXPECT_DOUBLE_EQ(o.HeightScreen(), 640);
    EXPECT_EQ(o.Repeats(), 1);
    // A drop of one full height puts the pattern back where it was, so it is kept as 0.
    o.SetDropScreen(640);
    EXPECT_DOUBLE_EQ(o.DropScreen(), 0);
    o.SetCircumference(0);
    EXPECT_DOUBLE_EQ(o.Circumference(), 1);
    o.SetOutputStart(1e9);
    EXPECT_DOUBLE_EQ(o.OutputStart(), o.OutputWidth());
    o.SetWidthScreen(10);
    // The start was at the old width; narrowing the screen to 10 has to pull it along, or it would
    // lie outside the output.
    EXPECT_DOUBLE_EQ(o.OutputStart(), 10);
    o.SetCutSpeed(30);
    EXPECT_DOUBLE_EQ(o.CutSpeed(), 25);
    const CPUB_Outputdata copy(o.GetHeader().data());
    EXPECT_EQ(copy.GetHeader(), o.GetHeader());
}

TEST(GrtHeader, DefaultsClampsAndImageOffset)
{
    CSTK_GRT_Header g(300, 200, 50, 10000, 10000);
    const auto& b = g.GetHeaderIntel();
    EXPECT_EQ(b[30], 0x01);
    EXPECT_EQ(b[34], 0);
    EXPECT_EQ(U32At(b, 4), 300u);
    g.SetResX(50);
    EXPECT_EQ(g.ResX(), 100u);
    // 500 is larger than both pixel counts, 300 and 200, and falls back to 0 instead of to the
    // nearest limit.
    g.SetDrop(500);
    EXPECT_EQ(g.Drop(), 0u);
    g.SetRstDataPointer(1234);
    EXPECT_TRUE(g.HasRaster());
    EXPECT_EQ(b[34], 0x02);
    g.SetSepDataPointer(4321);
    // Bit 0x01 was there from the constructor; the separation pointer adds 0x04 and must leave it
    // standing.
    EXPECT_EQ(b[30], 0x05);
    // Each offset is read from the object and again from a second one built from its bytes, so the
    // stored form must carry the whole value, 0 and 2000000 included.
    for (int32_t offset : {23780, 0, 356, 2000000}) {
        g.SetImagePointer(offset);
        EXPECT_EQ(g.GetImagePointer(), offset);
        EXPECT_EQ(CSTK_GRT_Header(b.data()).GetImagePointer(), offset);
    }
}

TEST(RasterRecord, DefaultsAndClamps)
{
    CGRT_Rasterdata r;
    const auto& b = r.GetHeader();
    EXPECT_EQ(std::memcmp(b.data(), "RSTDATEN\0\0\0\0", 12), 0);
    EXPECT_EQ(r.Type(), 1);
    EXPECT_EQ(r.Threshold(), -1);
    EXPECT_FLOAT_EQ(r.Size(), 27);
    EXPECT_EQ(b[32], 255);     // graph entry 0
    // Entries take two bytes. Entry 1 loses 2.55 cut to 2, which gives 253; entry 100 loses the
    // full 255.
    EXPECT_EQ(b[32 + 2], 253); // 255 - 255 / 100
    EXPECT_EQ(b[32 + 200], 0);
    r.SetThreshold(300);
    EXPECT_EQ(r.Threshold(), 255);
    r.SetThreshold(-2);
    EXPECT_EQ(r.Threshold(), -2);
    r.SetThreshold(120);
    r.SetType(3);
    // Changing the type discards the threshold of 120 set just before, so a caller has to set the
    // type first.
    EXPECT_EQ(r.Threshold(), -1);
    r.SetDotName("a dot name longer than twenty-two");
    EXPECT_EQ(r.GetDotName(), "a dot name longer than");
    r.SetResX(0);
    EXPECT_FLOAT_EQ(r.ResX(), 0.1f);
    r.SetAngle(400);
    // The angle is cut off at 360 and not wrapped round to 40.
    EXPECT_FLOAT_EQ(r.Angle(), 360);
}

TEST(RapportRecord, BigEndianFractionsAndWriterDrops)
{
    const TRapportRecord r = TRapportRecord::FromDrop(50, 200, 200, 300);
    const auto& b = r.Bytes();
    // 200 / (200 - 50) is no whole number: numerator 150 pixels, denominator 0.
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 150);
    EXPECT_EQ(b[4], 0);
    EXPECT_EQ(b[5], 0);
    EXPECT_EQ(b[12] << 8 | b[13], 200);
    EXPECT_EQ(b[14] << 8 | b[15], 300);
    EXPECT_EQ(b[24] << 8 | b[25], 200);
    EXPECT_EQ(b[26] << 8 | b[27], 300);
    EXPECT_EQ(r.WriterDrop(200), 50u);

    struct Case {
        // With height 200, a drop of 150 leaves 50, and 200 / 50 = 4 gives 1/4; a drop of 50
        // leaves 150, which does not divide 200, so the pixels themselves are stored over 0. Drops
        // of 0 and 200 both become 1/1 and read back as 0.
        uint32_t drop, height;
        int16_t num, den;
    } cases[] = {{0, 200, 1, 1}, {200, 200, 1, 1}, {100, 200, 1, 2}, {150, 200, 1, 4}, {50, 200, 150, 0}};
    for (const Case& c : cases) {
        const TRapportRecord x = TRapportRecord::FromDrop(c.drop, c.height, 1, 1);
        EXPECT_EQ(x.Numerator(), c.num) << c.drop;
        EXPECT_EQ(x.Denominator(), c.den) << c.drop;
        EXPECT_EQ(x.WriterDrop(c.height), c.drop == c.height ? 0u : c.drop) << c.drop;
    }
    // Bytes 2 to 5 hold the fraction 1/2, which would mean a drop of 100 for height 200; with the
    // first byte set to 1 the answer is 0.
    uint8_t flagged[32] = {1, 0, 0, 1, 0, 2};
    EXPECT_EQ(TRapportRecord(flagged).WriterDrop(200), 0u);
}
