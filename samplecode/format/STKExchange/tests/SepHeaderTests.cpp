/*
 * Checks the separation header and the output record built on the same fields: defaults derived
 * from the pattern size, limits in the setters, and what is refreshed when the record is handed
 * out for storing. Many fields depend on each other, so a setter can change values it does not
 * name, and the order of calls within a test is part of what is tested. GetHeaderIntel does more
 * than return bytes: it renews the validity marks and the flags.
 */
#include "CSTK_SEP_Outputdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

TEST(SepHeader, DefaultsFromThePattern)
{
    CSTK_SEP_Header h(1000, 2000, 0, 10, 10);
    // The pattern is 2000 / 10 = 200 mm high, and 640 / 200 + 0.5 = 3.7 is cut to 3 repeats. The
    // height is then stretched to 640 / 3 = 213.333 so that the repeats close round the cylinder.
    EXPECT_EQ(h.Repeats(), 3u);
    EXPECT_NEAR(h.HeightOnScreen(), 213.333, 1e-3);
    // The width grows by the same factor, 100 x 213.333 / 200, and the resolution drops to 1000 /
    // 106.667 = 9.375 to match.
    EXPECT_NEAR(h.WidthOnScreen(), 106.667, 1e-3);
    EXPECT_NEAR(h.EngraveResX(), 9.375, 1e-3);
    EXPECT_FLOAT_EQ(h.EngravingFocus(), 133); // round(1000 / 9.375 x 1.25)
    EXPECT_FLOAT_EQ(h.HeightOnFilm(), 200);
    EXPECT_FLOAT_EQ(h.WidthOnFilm(), 100);
    EXPECT_FLOAT_EQ(h.PlotResX(), 10);
    EXPECT_FLOAT_EQ(h.PlotFocus(), 125);
    EXPECT_EQ(h.Flags(), CSTK_SEP_Header::kFlagPreview);
    EXPECT_EQ(h.EngrDataOK(), 1);
    EXPECT_EQ(h.PlotDataOK(), 1);
    const auto& b = h.GetHeader();
    EXPECT_EQ(b[4], 0x00);
    EXPECT_EQ(b[6], 0x10);
    EXPECT_EQ(b[7], 0x41);
    EXPECT_EQ(b[124], 2); // engraving mode
    EXPECT_EQ(b[164], 1); // plotting mode
    // Engraving: 640 / 6400 x (1000 x 9.375 + 0.5) = 937.55 s.
    EXPECT_EQ(h.EngravingTime(), 937);
    // Plotting: (100 x 10 + 0.5) / 18 = 55.6 s: one minute.
    EXPECT_EQ(h.PlotTime(), 1);
}

TEST(SepHeader, SettersClampAndRecompute)
{
    CSTK_SEP_Header h(1000, 2000, 0, 10, 10);
    h.SetHeightOnScreen(300);
    // 640 / 300 + 0.5 = 2.63 gives 2 repeats, and the height asked for, 300, moves to 640 / 2 =
    // 320.
    EXPECT_EQ(h.Repeats(), 2u);
    EXPECT_FLOAT_EQ(h.HeightOnScreen(), 320);
    h.SetCircumference(50);
    EXPECT_FLOAT_EQ(h.Circumference(), 100);
    h.SetCircumference(5000);
    EXPECT_FLOAT_EQ(h.Circumference(), 1200);
    h.SetRepeats(0);
    EXPECT_EQ(h.Repeats(), 1u);
    // Equal to the pattern height of 2000, a full repeat, so it is stored as no drop.
    h.SetDrop(2000);
    EXPECT_EQ(h.Drop(), 0u);
    h.SetDrop(500);
    EXPECT_EQ(h.Drop(), 500u);
    h.SetCutSpeed(25);
    h.SetPixelX(1);
    h.SetEngraveResX(5);
    h.CalcEngravingTime();
    // One pixel column at this speed takes well under a second; 30 is the lower limit of the
    // engraving time.
    EXPECT_EQ(h.EngravingTime(), 30);
    h.SetEngravingMode(0);
    h.CalcEngravingTime();
    EXPECT_EQ(h.EngravingTime(), 30);
    h.SetPlotWidth(0);
    EXPECT_EQ(h.PlotTime(), 1);
    h.SetWidthOnScreen(10);
    h.SetEngravingStart(50);
    EXPECT_FLOAT_EQ(h.EngravingStart(), 10);
    // The preview flag follows the pointer: 0 clears it and an offset sets it again.
    h.SetPreviewPtr(0);
    EXPECT_FALSE(h.HasPreview());
    h.SetPreviewPtr(900);
    EXPECT_TRUE(h.HasPreview());
    h.SetRemark("a remark longer than twenty-six letters");
    EXPECT_EQ(h.GetRemark(), "a remark longer than twent");
    h.SetStartDeltaX(-5000);
    EXPECT_FLOAT_EQ(h.StartDeltaX(), -2000);
}

TEST(SepHeader, StoredRecordsCarryFreshValidity)
{
    CSTK_SEP_Header h(1000, 2000, 0, 10, 10);
    uint8_t bytes[256];
    auto stored = h.GetHeader();
    std::copy(stored.begin(), stored.end(), bytes);
    // A cut speed of 30 written by another program.
    const float speed = 30;
    // Written past the setter, which would have limited the speed to 25.
    std::memcpy(bytes + CSTK_SEP_Header::kCutSpeed, &speed, 4);
    CSTK_SEP_Header read(bytes);
    // The mark from the stored record still stands after loading. It has to be read before
    // GetHeaderIntel, which works it out again and turns it to 0.
    EXPECT_EQ(read.EngrDataOK(), 1);
    const auto& out = read.GetHeaderIntel();
    EXPECT_EQ(out[80], 0);
    // Only the engraving data is rejected; the plotting mark at offset 82 does not depend on the
    // cut speed and stays 1.
    EXPECT_EQ(out[82], 1);
    EXPECT_EQ(out[72] & CSTK_SEP_Header::kFlagValidated, CSTK_SEP_Header::kFlagValidated);
}

TEST(SepOutputdata, RasterRecordSuppliesTheResolutions)
{
    CSTK_SEP_Outputdata o(1000, 2000, 0, 10, 10);
    const auto& b = o.GetHeader();
    EXPECT_EQ(b[7], 0);
    EXPECT_EQ(o.Flags(), 0);
    CGRT_Rasterdata raster;
    raster.SetResX(8);
    o.SetRasterData(&raster);
    // 1250 / 8 = 156.25 for both focus values, taken from the raster's resolution and not from the
    // pattern's.
    EXPECT_FLOAT_EQ(o.EngravingFocus(), 156.25f); // not rounded
    EXPECT_FLOAT_EQ(o.PlotFocus(), 156.25f);
    o.SetPreviewPtr(500);
    o.SetCompressed(true);
    // Called for its effect: it drops the preview pointer and the compressed flag set just above
    // and leaves only the validated flag.
    o.GetHeaderIntel();
    EXPECT_EQ(o.Flags(), CSTK_SEP_Header::kFlagValidated);
    EXPECT_EQ(o.PreviewPtr(), 0u);
    // The plain header takes no raster record.
    CSTK_SEP_Header h(1000, 2000, 0, 10, 10);
    h.SetRasterData(&raster);
    EXPECT_EQ(h.Raster(), nullptr);
}
