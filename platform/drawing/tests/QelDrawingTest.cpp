#include "QelFonts.h"
#include "QelSurface.h"
#include "QelUtf8.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace qeldrawing;

TEST(QelFonts, AliasesMapToTheShippedFamilies)
{
    struct Case {
        const char* name;
        unsigned traits;
        const char* family;
        const char* style;
    };
    const Case cases[] = {
        {"Arial", 0, "Liberation Sans", "Regular"},
        {"arial narrow", kTraitBold, "Liberation Sans Narrow", "Bold"},
        {"Helvetica", kTraitItalic, "Liberation Sans", "Italic"},
        {"Geneva", kTraitBold | kTraitItalic, "Liberation Sans", "Bold Italic"},
        {"Helvetica-Bold", 0, "Liberation Sans", "Bold"},
        {"helvetica-bold", kTraitItalic, "Liberation Sans", "Bold Italic"},
        {"Times", 0, "Liberation Serif", "Regular"},
        {"Courier", kTraitCondensed, "Liberation Mono", "Regular"},
        {"Liberation Mono", 0, "Liberation Mono", "Regular"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Font> font(Font::Open(c.name, c.traits));
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->Family(), c.family) << c.name;
        EXPECT_EQ(font->StyleName(), c.style) << c.name;
    }
    // Only the private configuration's fonts are seen.
    EXPECT_EQ(Font::Open("DejaVu Sans", 0), nullptr);
    EXPECT_EQ(Font::Open("No Such Family", 0), nullptr);
    EXPECT_EQ(Font::Open("", 0), nullptr);
}

TEST(QelFonts, MetricsAndAdvancesInFontUnits)
{
    std::unique_ptr<Font> font(Font::Open("Arial", 0));
    ASSERT_TRUE(font);
    const FontMetrics& m = font->Metrics();
    EXPECT_EQ(m.unitsPerEm, 2048);
    EXPECT_GT(m.ascent, m.capHeight);
    EXPECT_LT(m.descent, 0);
    EXPECT_GE(m.leading, 0);
    EXPECT_GT(m.bboxRight, 0);
    std::vector<uint32_t> glyphs;
    std::vector<double> advances;
    font->Glyphs(U"iW", glyphs, advances);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_NE(glyphs[0], 0u);
    EXPECT_LT(advances[0], advances[1]);
}

TEST(QelUtf8, RefusesInvalidText)
{
    std::u32string out;
    EXPECT_TRUE(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC", 6, out));
    EXPECT_EQ(out, U"a\u00E9\u20AC");
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\x80"}) {
        EXPECT_FALSE(DecodeUtf8(bad, strlen(bad), out)) << bad;
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(Utf8PrefixBytes("a\xC3\xA9z", 2), 3u);
}

TEST(QelSurface, RoundTripKeepsBytesAndFlipsRows)
{
    // 2 x 2, mode 0: memory row 0 is the drawing's bottom row.
    const std::vector<uint8_t> argb = {255, 10, 20, 30, 128, 64, 0, 0, 255, 1, 2, 3, 0, 0, 0, 0};
    cairo_surface_t* s = SurfaceFromMemory(argb.data(), 2, 2, kModeARGB);
    ASSERT_TRUE(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    const auto* top = reinterpret_cast<const uint32_t*>(data);
    EXPECT_EQ(top[0], 0xFF010203u); // memory row 1 is cairo's top row
    std::vector<uint8_t> back(16, 7);
    SurfaceToMemory(s, back.data(), 2, 2, kModeARGB);
    EXPECT_EQ(back, argb);
    cairo_surface_destroy(s);

    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    s = SurfaceFromMemory(rgb.data(), 1, 2, kModeRGB);
    ASSERT_TRUE(s);
    std::vector<uint8_t> rgbBack(6, 0);
    SurfaceToMemory(s, rgbBack.data(), 1, 2, kModeRGB);
    EXPECT_EQ(rgbBack, rgb);
    cairo_surface_destroy(s);
    EXPECT_EQ(SurfaceFromMemory(rgb.data(), 1, 2, 1), nullptr);
}
