/*
 * Checks CLayoutItem and CLayoutTextItem without a whole document: how option strings become
 * colours, fonts and text, how strings are padded, cropped and copied, and which pixels drawing
 * produces. Most tests make an item on a local CNewDataController, feed it options, give it a
 * place and read its state back. The drawing tests go on to paint it into an NOffscreen and
 * compare single pixels. Where an option string also touches the geometry, place has to run after
 * it.
 */
#include "CLayoutContainer.h"
#include "CLayoutFieldItem.h"
#include "CLayoutItem.h"
#include "CLayoutTextItem.h"
#include "LayoutPixels.h"
#include "LayoutTestDocument.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <gtest/gtest.h>

#include <string>

using layouttest::Ink;
using layouttest::Options;
using layouttest::Pixel;

namespace {

// Pixels compare as alpha, red, green, blue, so an untouched pixel (alpha 0) differs from opaque
// black.
const std::array<int, 4> kRed{255, 255, 0, 0};
const std::array<int, 4> kBlue{255, 0, 0, 255};
const std::array<int, 4> kClear{0, 0, 0, 0};

void place(CLayoutElement& e, double top, double left, double width, double height)
{
    e.SetTopPt(top, 1);
    e.SetLeftPt(left, 1);
    e.SetWidthPt(width, 1);
    e.SetHeightPt(height, 1);
}

// Draws one element into a fresh offscreen of the size at the element's
// resolution and keeps it as a PNG.
std::unique_ptr<NOffscreen> render(CLayoutElement& e, long width, long height, const char* suffix = "")
{
    // The offscreen is written out after EndDrawer, when drawing is finished. A test that renders
    // twice passes a suffix to tell its images apart.
    auto o = std::make_unique<NOffscreen>(width, height, 0);
    NDrawer* d = o->BeginDrawer();
    e.DrawSelf(d, 1);
    o->EndDrawer(d);
    layouttest::SavePng(*o, suffix);
    return o;
}

// Expected strings are written without an encoding mark, so the copy passes through
// RemoveBOMEncoding first. Text too long for the 300 bytes comes back cut short.
std::string text(const CLayoutTextItem& t)
{
    char buffer[300];
    t.GetString(buffer, sizeof buffer);
    return NString::RemoveBOMEncoding(buffer);
}

} // namespace

TEST(LayoutItem, ColourOptions)
{
    struct Case {
        const char* option;
        RGBColor fore, back, border;
        bool useBack;
    };
    const RGBColor black{0, 0, 0}, white{65535, 65535, 65535};
    // A hex pair becomes the high byte of a 16-bit component: 80 is 128 * 256 = 32768, and FF
    // gives 65280, not 65535. Without the leading # the value is ignored, and a BACKGROUND that is
    // accepted also switches the back colour on.
    const Case cases[] = {
        {R"(FORECOLOR="#FF8000")", {65280, 32768, 0}, white, black, false},
        {R"(BACKGROUND="#00FF00")", black, {0, 65280, 0}, black, true},
        {R"(BACKGROUND="00FF00")", black, white, black, false},
        {R"(BORDER_COLOR="#0a0B0c")", black, white, {2560, 2816, 3072}, false},
        // Short values read only their own digits.
        {R"(FORECOLOR="#FF")", {65280, 0, 0}, white, black, false},
        {R"(FORECOLOR="#F" BACKGROUND="#123456")",
         {15 * 256, 0, 0},
         {0x12 * 256, 0x34 * 256, 0x56 * 256},
         black,
         true},
    };
    CNewDataController heap;
    for (const auto& c : cases) {
        // A fresh item per case makes the colours an option does not name show their defaults.
        CLayoutItem item(&heap, nullptr);
        Options(item, c.option);
        RGBColor fore, back, border;
        item.GetForeColor(fore);
        item.GetBackColor(back);
        item.GetBorderColor(border);
        EXPECT_TRUE(fore.red == c.fore.red && fore.green == c.fore.green && fore.blue == c.fore.blue)
            << c.option;
        EXPECT_TRUE(back.red == c.back.red && back.green == c.back.green && back.blue == c.back.blue)
            << c.option;
        EXPECT_TRUE(border.red == c.border.red && border.green == c.border.green &&
                    border.blue == c.border.blue)
            << c.option;
        EXPECT_EQ(item.GetUseBackColor(), c.useBack) << c.option;
    }
}

TEST(LayoutItem, DrawsBackgroundAndAOneUnitBorder)
{
    CNewDataController heap;
    CLayoutItem item(&heap, nullptr);
    // 144 dots per inch make two pixels per point, so the 0.5 point border is one pixel thick and
    // an offset of 2 points starts at pixel 4.
    item.SetResolution(144);
    Options(item, R"(BACKGROUND="#FF0000" BORDER_COLOR="#0000FF" BORDER_HEIGHT="0.5")");
    // "HEIGHT=" was found inside "BORDER_HEIGHT=": the geometry comes after.
    EXPECT_EQ(item.GetHeightPt(1), 0.5);
    place(item, 2, 2, 6, 6); // 12 x 12 pixels from (4, 4)
    EXPECT_EQ(item.GetBorderHeightPix(144, 1), 1);
    auto o = render(item, 20, 20);
    EXPECT_EQ(Pixel(*o, 8, 8), kRed);
    EXPECT_EQ(Pixel(*o, 8, 4), kBlue); // the top side
    EXPECT_EQ(Pixel(*o, 8, 14), kRed);
    EXPECT_EQ(Pixel(*o, 8, 15), kBlue); // the bottom side: bottom - 1 + 0.5
    EXPECT_EQ(Pixel(*o, 8, 16), kClear);
    EXPECT_EQ(Pixel(*o, 4, 8), kBlue); // the left side, on the item's first column
    EXPECT_EQ(Pixel(*o, 3, 8), kClear);
    EXPECT_EQ(Pixel(*o, 15, 8), kBlue); // the right side: right - 1 + 0.5
    EXPECT_EQ(Pixel(*o, 16, 8), kClear);

    // No border sizes: no outline.
    CLayoutItem plain(&heap, nullptr);
    place(plain, 0, 0, 4, 4);
    // A border colour alone draws nothing: the corner pixels keep the background.
    Options(plain, R"(BACKGROUND="#FF0000" BORDER_COLOR="#0000FF")");
    auto p = render(plain, 6, 6, "-plain");
    EXPECT_EQ(Pixel(*p, 0, 0), kRed);
    EXPECT_EQ(Pixel(*p, 3, 3), kRed);
}

TEST(LayoutItem, AnInvisibleItemKeepsItsPlace)
{
    CNewDataController heap;
    CLayoutContainer box(&heap, nullptr);
    place(box, 0, 0, 10, 30);
    for (bool visible : {false, true}) {
        auto* item = new CLayoutItem(&heap, &box);
        // No top is set, as the box stacks its children. The hidden item still takes rows 0 to 9,
        // which puts the visible one at 10 to 19.
        item->SetLeftPt(0, 1);
        item->SetWidthPt(10, 1);
        item->SetHeightPt(10, 1);
        item->SetUseBackColor(true);
        item->SetBackColor(RGBColor{65535, 0, 0});
        item->Show(visible);
        box.AddItem(item);
    }
    auto o = render(box, 10, 30);
    EXPECT_EQ(Pixel(*o, 5, 5), kClear);
    EXPECT_EQ(Pixel(*o, 5, 15), kRed);
    EXPECT_EQ(Pixel(*o, 5, 25), kClear);
}

TEST(LayoutTextItem, DefaultsAndStringForms)
{
    CNewDataController heap;
    CLayoutTextItem t(&heap, nullptr);
    EXPECT_STREQ(t.FontName(), "Helvetica");
    EXPECT_EQ(t.GetFontSize(1), 9);
    EXPECT_EQ(t.GetTextJust(), 0);
    EXPECT_EQ(t.GetMaxLength(), 255);
    EXPECT_EQ(t.GetFillChar(), 32);
    EXPECT_EQ(t.GetClassID(), layoutcodes::Code("LIT "));

    t.SetMaxLength(5);
    t.SetFillChar('.');
    // Filling pads with the fill character up to the maximum length, here three dots after two
    // letters; unfilling strips them from the end again.
    t.SetStringFilled(NString("ab", 4));
    EXPECT_EQ(text(t), "ab...");
    t.SetStringUnfilled(NString("ab...", 4));
    EXPECT_EQ(text(t), "ab");
    t.SetStringCroped(NString("abcdefg", 4));
    EXPECT_EQ(text(t), "abcde");
    // Characters, not bytes, of UTF-8 text.
    t.SetStringCroped(NString("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4));
    EXPECT_EQ(text(t), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    // The byte-bounded getters never cut inside a character.
    char buffer[16];
    // The maximum of 5 counts bytes here: two characters of two bytes fit, and the fifth byte
    // would split the third character.
    t.GetStringCroped(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "\xC3\xA9\xC3\xA9");
    // Three bytes leave two for text after the terminator, which is one whole character.
    t.GetStringFilled(buffer, 3); // the caller's size bounds the copy
    EXPECT_EQ(std::strlen(buffer), 2u);
    // A getter with a small buffer copies only what fits.
    t.SetString(NString(std::string(400, 'x'), 4));
    t.GetString(buffer, sizeof buffer);
    EXPECT_EQ(std::strlen(buffer), sizeof buffer - 1);
}

TEST(LayoutTextItem, Options)
{
    CNewDataController heap;
    struct Case {
        const char* options;
        int style, just;
        const char* font;
    };
    const std::string longName(60, 'N');
    // Style names match in any case, and an unknown one such as WIDE adds nothing. Geneva ends as
    // Helvetica, which is also the default, while Times is kept.
    const Case cases[] = {
        {R"(FONT_STYLE="bold" X FONT_STYLE="ITALIC")", 1, 0, "Helvetica"}, // the first occurrence only
        {R"(TEJUST="L")", 0, 0, "Helvetica"},
        {R"(TEJUST="R")", 0, -1, "Helvetica"},
        {R"(TEJUST="C")", 0, 1, "Helvetica"},
        {R"(TEJUST="")", 0, 0, "Helvetica"},
        {R"(FONT_NAME="Geneva" FONT_STYLE="Condense")", 32, 0, "Helvetica"},
        {R"(FONT_NAME="Times" FONT_STYLE="WIDE")", 0, 0, "Times"},
    };
    for (const auto& c : cases) {
        CLayoutTextItem t(&heap, nullptr);
        Options(t, c.options);
        EXPECT_EQ(t.GetFontStyle(), c.style) << c.options;
        EXPECT_EQ(t.GetTextJust(), c.just) << c.options;
        EXPECT_STREQ(t.FontName(), c.font) << c.options;
    }
    CLayoutTextItem t(&heap, nullptr);
    // Several style options add up.
    t.SetOptionValue("FONT_STYLE=", "BOLD", 4, "");
    t.SetOptionValue("FONT_STYLE=", "italic", 6, "");
    EXPECT_EQ(t.GetFontStyle(), 3);
    t.SupFontStyle(1);
    EXPECT_EQ(t.GetFontStyle(), 2);
    Options(t,
            "FONT_NAME=\"" + longName + "\" FILLCHAR=\"302\" MAXLENGTH=\"7\" FONT_SIZE=\"14\" STRING=\"Hi\"");
    EXPECT_EQ(std::string(t.FontName()), longName.substr(0, 32)); // held in 32 bytes
    // The fill character is given as a decimal number and keeps its low byte: 302 - 256 = 46, a
    // full stop.
    EXPECT_EQ(t.GetFillChar(), 302 & 0xFF);
    EXPECT_EQ(t.GetMaxLength(), 7);
    EXPECT_EQ(t.GetFontSize(1), 14);
    EXPECT_EQ(text(t), "Hi");
}

TEST(LayoutTextItem, ScalingTheFont)
{
    CNewDataController heap;
    CLayoutTextItem t(&heap, nullptr);
    place(t, 10, 0, 20, 8);
    t.Scale(2);
    EXPECT_EQ(t.GetFontSize(1), 18);
    // Scale sets a factor relative to the unscaled size and does not multiply the current one: 9
    // becomes 18 and stays 18 when 2 is given again.
    t.Scale(2);
    EXPECT_EQ(t.GetFontSize(1), 18);
    t.Scale(0); // ignored
    EXPECT_EQ(t.GetFontSize(1), 18);
    CLayoutTextItem u(&heap, nullptr);
    place(u, 10, 0, 20, 8);
    u.TextScale(0.5);
    // 9 * 0.5 = 4.5 is cut to 4, and the height of 8 is halved along with the font.
    EXPECT_EQ(u.GetFontSize(1), 4);
    EXPECT_EQ(u.GetHeightPt(1), 4);
}

TEST(LayoutTextItem, DrawsItsStringInTheForeColour)
{
    CNewDataController heap;
    CLayoutTextItem t(&heap, nullptr);
    place(t, 2, 4, 60, 20);
    Options(t, R"(STRING="HI" FONT_SIZE="16" FORECOLOR="#FF0000" TEJUST="R")");
    auto o = render(t, 80, 30);
    const auto box = Ink(*o);
    // The pixel read below needs a real ink box, so a negative top ends the test here.
    ASSERT_GE(box.top, 0);
    EXPECT_GE(box.left, 40); // right-justified in 4..64
    EXPECT_LE(box.right, 64);
    EXPECT_GE(box.top, 3);
    // This pixel may be partly covered by the glyph. Red equal to alpha, with no green or blue,
    // holds for pure red at any coverage.
    const auto p = Pixel(*o, box.left + 1, (box.top + box.bottom) / 2);
    EXPECT_EQ(p[1], p[0]);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 0);

    // Selected: a fore colour close to the selection colour is complemented.
    struct Case {
        const char* fore;
        uint32_t selection;
        std::array<int, 4> ink;
    };
    const Case cases[] = {
        {"#000000", 0x00000000u, {255, 255, 255, 255}}, // near: drawn white
        {"#000000", 0xFFFFFF00u, {255, 0, 0, 0}},       // far: drawn black
    };
    for (const auto& c : cases) {
        CLayoutTextItem s(&heap, nullptr);
        place(s, 0, 0, 60, 30);
        Options(s,
                std::string(R"(STRING="HI" FONT_SIZE="24" FONT_STYLE="BOLD" FORECOLOR=")") + c.fore + "\"");
        // The helper render calls DrawSelf, so the selected drawing sets up its own offscreen.
        NOffscreen off(60, 30, 0);
        NDrawer* d = off.BeginDrawer();
        s.DrawSelfSelected(d, c.selection, 1);
        off.EndDrawer(d);
        // Smoothed glyph edges give mixed colours, so one pixel of exactly the expected ink is
        // enough; the large bold type provides fully covered ones.
        bool seen = false;
        for (long y = 0; y < 30 && !seen; ++y)
            for (long x = 0; x < 60 && !seen; ++x)
                seen = Pixel(off, x, y) == c.ink;
        EXPECT_TRUE(seen) << c.selection;
        // The complement is for drawing alone: the item's stored fore colour is still black
        // afterwards.
        RGBColor after;
        s.GetForeColor(after);
        EXPECT_EQ(after.red, 0);
    }
}
