#include "LayoutPixels.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using layouttest::Ink;
using layouttest::Inked;
using layouttest::Near;
using layouttest::Pixel;

namespace {

const NRGBColor kRed(65535, 0, 0);
const NRGBColor kGreen(0, 65535, 0);
const std::array<int, 4> kRedPixel{255, 255, 0, 0};
const std::array<int, 4> kGreenPixel{255, 0, 255, 0};
const std::array<int, 4> kClear{0, 0, 0, 0};

// Fills the whole drawing of a fresh drawer with a colour.
void fillAll(NDrawer* d, const NOffscreen& o, const NRGBColor& c)
{
    d->SetRGBColor(c);
    d->FillRect(NRect<long>{0, 0, o.GetHeight(), o.GetWidth()});
}

} // namespace

TEST(Offscreen, ModesSizesAndRefusedModes)
{
    NOffscreen argb(100, 50, 0);
    EXPECT_EQ(argb.GetResolution(), 72.0f);
    EXPECT_EQ(argb.GetByteWidth(), 400);
    EXPECT_EQ(argb.GetBitsPerPixel(), 32);
    NOffscreen rgb(100, 50, 144.0f, 2);
    EXPECT_EQ(rgb.GetResolution(), 144.0f);
    EXPECT_EQ(rgb.GetByteWidth(), 300);
    EXPECT_EQ(rgb.GetBitsPerPixel(), 24);
    for (long mode : {1L, 3L, -1L}) {
        try {
            NOffscreen bad(10, 10, mode);
            ADD_FAILURE() << mode;
        } catch (int code) {
            EXPECT_EQ(code, -1);
        }
    }
    EXPECT_THROW(NOffscreen(-1, 10, 0), int);
}

TEST(Offscreen, ARedRectangleReadsBackAsExactBytesRowsBottomUp)
{
    for (long mode : {0L, 2L}) {
        NOffscreen o(20, 20, mode);
        NDrawer* d = o.BeginDrawer();
        d->SetRGBColor(kRed);
        d->FillRect(NRect<long>{0, 0, 10, 20});
        o.EndDrawer(d);
        layouttest::SavePng(o, mode == 0 ? "-argb" : "-rgb");
        auto* mem = static_cast<const uint8_t*>(o.BeginBaseAddressAccess());
        const uint8_t red4[4] = {0xFF, 0xFF, 0x00, 0x00};
        const uint8_t red3[3] = {0xFF, 0x00, 0x00};
        const int bpp = mode == 0 ? 4 : 3;
        for (long row = 0; row < 20; ++row)
            for (long x = 0; x < 20; ++x) {
                const uint8_t* p = mem + row * o.GetByteWidth() + x * bpp;
                const bool filled = row >= 10;
                const uint8_t zero[4] = {0, 0, 0, 0};
                const void* expected = filled ? (mode == 0 ? (const void*)red4 : (const void*)red3) : zero;
                ASSERT_EQ(std::memcmp(p, expected, size_t(bpp)), 0) << "mode " << mode << " row " << row;
            }
        o.EndBaseAddressAccess();
    }
}

TEST(Offscreen, DrawersNestAndCopiesKeepOrientation)
{
    NOffscreen o(8, 8, 2);
    NDrawer* first = o.BeginDrawer();
    EXPECT_EQ(o.BeginDrawer(), first);
    fillAll(first, o, kGreen);
    first->SetRGBColor(kRed);
    first->FillRect(NRect<long>{0, 0, 4, 8}); // top half red
    // Pixel access while drawing sees the drawing so far.
    EXPECT_EQ(Pixel(o, 0, 0), kRedPixel);
    o.EndDrawer(first);
    EXPECT_EQ(o.CurrentDrawer(), first);
    o.EndDrawer(first);
    EXPECT_EQ(o.CurrentDrawer(), nullptr);

    NOffscreen copy(o);
    EXPECT_EQ(copy.GetMode(), 0);
    EXPECT_EQ(copy.GetResolution(), 72.0f);
    EXPECT_EQ(Pixel(copy, 3, 1), kRedPixel);
    EXPECT_EQ(Pixel(copy, 3, 6), kGreenPixel);

    NOffscreen half(o, 4, 4);
    EXPECT_EQ(half.GetWidth(), 4);
    EXPECT_TRUE(Near(Pixel(half, 1, 0), kRedPixel));
    EXPECT_TRUE(Near(Pixel(half, 1, 3), kGreenPixel));
}

// The drawing surface is kept between drawers: what the memory is given
// between two drawers is neither lost by the next drawer nor hidden from a
// snapshot, and the memory always shows every drawer's drawing.
TEST(Offscreen, MemoryWritesBetweenDrawersAndDrawingAfterThemAllStay)
{
    for (long mode : {0L, 2L}) {
        NOffscreen o(8, 8, mode);
        NDrawer* d = o.BeginDrawer();
        fillAll(d, o, kRed);
        o.EndDrawer(d);
        {
            // Pixel (row 2, column 3) made green through the memory; rows lie bottom-up.
            auto* mem = static_cast<uint8_t*>(o.BeginBaseAddressAccess());
            uint8_t* p = mem + (8 - 1 - 2) * o.GetByteWidth() + 3 * (mode == 0 ? 4 : 3);
            const uint8_t green4[4] = {0xFF, 0x00, 0xFF, 0x00}, green3[3] = {0x00, 0xFF, 0x00};
            std::memcpy(p, mode == 0 ? green4 : green3, mode == 0 ? 4 : 3);
            o.EndBaseAddressAccess();
        }
        d = o.BeginDrawer();
        d->SetRGBColor(kGreen);
        d->FillRect(NRect<long>{6, 0, 8, 8}); // the last two rows
        o.EndDrawer(d);
        EXPECT_EQ(Pixel(o, 3, 2), kGreenPixel) << mode;
        EXPECT_EQ(Pixel(o, 4, 2), kRedPixel) << mode;
        EXPECT_EQ(Pixel(o, 0, 7), kGreenPixel) << mode;
        // A copy is drawn from the snapshot: it shows the same three.
        NOffscreen copy(o);
        EXPECT_EQ(Pixel(copy, 3, 2), kGreenPixel) << mode;
        EXPECT_EQ(Pixel(copy, 4, 2), kRedPixel) << mode;
        EXPECT_EQ(Pixel(copy, 0, 7), kGreenPixel) << mode;
    }
}

TEST(Drawer, DrawImageScalesByTheSourceResolution)
{
    NOffscreen source(20, 20, 144.0f, 0);
    NDrawer* s = source.BeginDrawer();
    fillAll(s, source, kRed);
    source.EndDrawer(s);

    NOffscreen target(40, 40, 0);
    NDrawer* d = target.BeginDrawer();
    d->DrawImage(source, NPoint<long>{5, 5});
    d->DrawImage(source, NRect<long>{20, 20, 30, 40}); // 20 x 10 at 144: drawn 10 x 5
    target.EndDrawer(d);
    layouttest::SavePng(target);
    EXPECT_EQ(Pixel(target, 5, 5), kRedPixel);
    EXPECT_EQ(Pixel(target, 14, 14), kRedPixel);
    EXPECT_EQ(Pixel(target, 15, 15), kClear);
    EXPECT_TRUE(Near(Pixel(target, 29, 24), kRedPixel)); // a scaled edge
    EXPECT_EQ(Pixel(target, 30, 24), kClear);
    EXPECT_EQ(Pixel(target, 29, 25), kClear);
}

TEST(Drawer, TranslateOriginAndClip)
{
    NOffscreen o(30, 30, 0);
    NDrawer* d = o.BeginDrawer();
    d->SetRGBColor(kRed);
    d->Translate(10, -5); // moves drawing by (10, 5)
    d->FillRect(NRect<long>{0, 0, 2, 2});
    d->Translate(-10, 5);
    d->SetOrigin(NPoint<long>{20, 20}); // moves drawing by (h 20, v 20)
    d->FillRect(NRect<long>{0, 0, 2, 2});
    NPoint<long> origin;
    d->GetOrigin(origin);
    EXPECT_EQ(origin.v, 20);
    d->SetOrigin(NPoint<long>{0, 0});
    o.EndDrawer(d);
    EXPECT_EQ(Pixel(o, 10, 5), kRedPixel);
    EXPECT_EQ(Pixel(o, 11, 6), kRedPixel);
    EXPECT_EQ(Pixel(o, 12, 5), kClear);
    EXPECT_EQ(Pixel(o, 21, 21), kRedPixel);

    NOffscreen c(10, 10, 0);
    d = c.BeginDrawer();
    d->SetRGBColor(kRed);
    d->SetClipRect(NRect<long>{2, 2, 4, 4});
    d->SetRGBColor(kGreen);
    d->FillRect(NRect<long>{0, 0, 10, 10});
    NRect<long> clip;
    d->GetClipRect(clip);
    EXPECT_EQ(clip.bottom, 4);
    d->SetClipRect(NRect<long>{0, 0, 10, 10}); // the bounds: clip and fill colour undone
    d->GetClipRect(clip);
    EXPECT_EQ(clip.bottom, 10);
    NRGBColor stored;
    d->GetRGBColor(stored);
    EXPECT_EQ(stored, kGreen); // strokes and text still use the stored colour
    d->FillRect(NRect<long>{6, 6, 10, 10});
    d->DrawLine(NPoint<long>{5, 0}, NPoint<long>{5, 10}, 2, 0); // rows 4 and 5
    c.EndDrawer(d);
    layouttest::SavePng(c);
    EXPECT_EQ(Pixel(c, 3, 3), kGreenPixel);
    EXPECT_EQ(Pixel(c, 1, 3), kClear);
    EXPECT_EQ(Pixel(c, 7, 7), kRedPixel);
    EXPECT_EQ(Pixel(c, 1, 4), kGreenPixel);
    EXPECT_EQ(Pixel(c, 1, 5), kGreenPixel);
    EXPECT_EQ(Pixel(c, 1, 6), kClear);
}

TEST(Drawer, OutlinesFollowThePenPathExactlyWithoutAntialiasing)
{
    NOffscreen o(12, 12, 0);
    NDrawer* d = o.BeginDrawer();
    d->SetRGBColor(kRed);
    d->DrawRect(NRect<long>{2, 2, 10, 10}, 1.0, 0);
    d->FillRect(NRect<long>{0, 0, 0, 0});
    o.EndDrawer(d);
    layouttest::SavePng(o);
    // Path: (2.5, 2.5) to (9.5, 2.5) to (9.5, 9.5) to (2.5, 9.5): the sides
    // cover the rectangle's outermost rows 2 and 9 and columns 2 and 9, and
    // nothing outside it.
    for (long x = 2; x <= 9; ++x) {
        EXPECT_EQ(Pixel(o, x, 2), kRedPixel) << x;
        EXPECT_EQ(Pixel(o, x, 9), kRedPixel) << x;
    }
    for (long y = 2; y <= 9; ++y) {
        EXPECT_EQ(Pixel(o, 2, y), kRedPixel) << y;
        EXPECT_EQ(Pixel(o, 9, y), kRedPixel) << y;
    }
    for (long y = 3; y < 9; ++y)
        EXPECT_EQ(Pixel(o, 5, y), kClear) << y;
    for (long i = 0; i < 12; ++i) {
        EXPECT_EQ(Pixel(o, 1, i), kClear) << i;
        EXPECT_EQ(Pixel(o, 10, i), kClear) << i;
        EXPECT_EQ(Pixel(o, i, 1), kClear) << i;
        EXPECT_EQ(Pixel(o, i, 10), kClear) << i;
    }
}

TEST(Drawer, ClearRectAndAClipWithARectangleTakenOut)
{
    NOffscreen o(12, 12, 0);
    NDrawer* d = o.BeginDrawer();
    fillAll(d, o, kRed);
    // NRect is top, left, bottom, right.
    d->ClearRect(NRect<long>{2, 3, 5, 9});
    for (long y = 0; y < 12; ++y)
        for (long x = 0; x < 12; ++x)
            ASSERT_EQ(Pixel(o, x, y), (y >= 2 && y < 5 && x >= 3 && x < 9) ? kClear : kRedPixel) << x << "," << y;

    // Within a clip, with a rectangle taken out of it: only the rest is painted.
    fillAll(d, o, kRed);
    d->SetClipRect(NRect<long>{0, 0, 10, 10});
    d->SubtractClipRect(NRect<long>{4, 4, 6, 6});
    NRect<long> clip;
    d->GetClipRect(clip);
    EXPECT_EQ(clip.right, 10) << "the clip's rectangle is still the one set";
    d->ClearRect(NRect<long>{0, 0, 12, 12});
    for (long y = 0; y < 12; ++y)
        for (long x = 0; x < 12; ++x) {
            const bool inside = y < 10 && x < 10;
            const bool takenOut = y >= 4 && y < 6 && x >= 4 && x < 6;
            ASSERT_EQ(Pixel(o, x, y), inside && !takenOut ? kClear : kRedPixel) << x << "," << y;
        }
    // Without a clip of its own, and a later SetClipRect gives everything back.
    d->SetClipRect(NRect<long>{0, 0, 12, 12});
    fillAll(d, o, kGreen);
    d->SubtractClipRect(NRect<long>{0, 0, 6, 12});
    fillAll(d, o, kRed);
    EXPECT_EQ(Pixel(o, 3, 2), kGreenPixel);
    EXPECT_EQ(Pixel(o, 3, 8), kRedPixel);
    d->SetClipRect(NRect<long>{0, 0, 12, 12});
    fillAll(d, o, kRed);
    EXPECT_EQ(Pixel(o, 3, 2), kRedPixel);
    o.EndDrawer(d);
}

TEST(Drawer, ShapesAntialiasOnlyWhenAsked)
{
    NOffscreen o(40, 20, 0);
    NDrawer* d = o.BeginDrawer();
    d->SetRGBColor(kRed);
    d->FillOval(NRect<long>{0, 0, 20, 20});
    d->DrawOval(NRect<long>{2, 22, 18, 38}, 1.0, 0);
    const NPoint<long> tri[3] = {{0, 20}, {0, 20}, {0, 20}};
    d->FillPolygon(tri, 1); // one point: nothing visible
    d->DrawCurve(tri, 3, 1, 0);
    o.EndDrawer(d);
    layouttest::SavePng(o);
    EXPECT_EQ(Pixel(o, 10, 10), kRedPixel);
    EXPECT_EQ(Pixel(o, 0, 0), kClear);
    // The plain stroke has only full or empty pixels.
    for (long y = 0; y < 20; ++y)
        for (long x = 20; x < 40; ++x) {
            const int a = Pixel(o, x, y)[0];
            ASSERT_TRUE(a == 0 || a == 255) << x << "," << y;
        }
    // The filled oval's edge is antialiased.
    bool partial = false;
    for (long x = 0; x < 20 && !partial; ++x)
        partial = Pixel(o, x, 3)[0] > 0 && Pixel(o, x, 3)[0] < 255;
    EXPECT_TRUE(partial);
}

TEST(Drawer, FontCacheByNameAndStyle)
{
    NOffscreen o(4, 4, 0);
    NDrawer* d = o.BeginDrawer();
    EXPECT_STREQ(d->GetTextFontName(), "Arial Narrow");
    EXPECT_EQ(d->GetTextSize(), 12.0);
    EXPECT_EQ(d->CachedFonts(), 1u);
    EXPECT_TRUE(d->IsFontCached("Arial Narrow-0"));

    d->SetTextFont("Times", 1);
    d->SetTextFont("Times", 0);
    EXPECT_EQ(d->CachedFonts(), 3u);
    d->SetTextFont("Times", 1);
    EXPECT_EQ(d->CachedFonts(), 3u);
    d->SetTextFont(7, 0); // numbered fonts change nothing
    EXPECT_STREQ(d->GetTextFontName(), "Times");

    d->SetTextFont("No Such Face", 2);
    EXPECT_STREQ(d->GetTextFontName(), "Arial");
    EXPECT_TRUE(d->IsFontCached("No Such Face-2"));

    // A name beyond the field's 255 bytes is cut, not copied past it.
    const std::string longName(400, 'x');
    d->SetTextFont(longName.c_str(), 0);
    EXPECT_STREQ(d->GetTextFontName(), "Arial");
    EXPECT_TRUE(d->IsFontCached((std::string(255, 'x') + "-0").c_str()));
    o.EndDrawer(d);

    NOffscreen context(4, 4, 0);
    cairo_surface_t* s = context.CreateSnapshot();
    cairo_t* cr = cairo_create(s);
    {
        NDrawer native(cr, 4, 4);
        EXPECT_STREQ(native.GetTextFontName(), "Arial Narrow");
        EXPECT_EQ(native.CachedFonts(), 1u);
        NRect<long> bounds;
        native.GetBoundsRect(bounds);
        EXPECT_EQ(bounds.right, 4);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

TEST(Drawer, TextMetricsAndWidths)
{
    NOffscreen o(4, 4, 0);
    NDrawer* d = o.BeginDrawer();
    d->SetTextFont("Arial", 0);
    d->SetTextSize(20);
    NDrawerFontInfo info;
    d->GetFontInfo(info);
    EXPECT_NEAR(info.ascent, 18.1, 0.1); // Liberation Sans: 1854 of 2048 units
    EXPECT_NEAR(info.descent, 4.2, 0.1);
    EXPECT_NEAR(info.capHeight, 13.76, 0.01); // 1409 units
    EXPECT_DOUBLE_EQ(info.height, info.ascent + info.descent + info.leading);
    EXPECT_EQ(d->GetTextWidth(""), 0);
    EXPECT_EQ(d->GetTextWidth("\xC3"), 0); // not UTF-8
    const long ab = d->GetTextWidth("AB");
    EXPECT_EQ(ab, 27); // 1366 + 1366 units at 20 / 2048 = 26.68, rounded
    d->SetTextSize(40);
    EXPECT_EQ(d->GetTextWidth("AB"), 53); // 53.36
    o.EndDrawer(d);
}

TEST(Drawer, OneLineHangsFromThePoint)
{
    NOffscreen o(60, 30, 0);
    NDrawer* d = o.BeginDrawer();
    d->SetRGBColor(kRed);
    d->SetTextFont("Arial", 0);
    d->SetTextSize(20);
    d->DrawText("H", NPoint<long>{5, 10}, 0);
    NDrawerFontInfo info;
    d->GetFontInfo(info);
    o.EndDrawer(d);
    layouttest::SavePng(o);
    const auto box = Ink(o);
    // Capitals begin one unit below the point; the baseline is at v + cap + 1.
    EXPECT_NEAR(box.top, 6, 1);
    EXPECT_NEAR(box.bottom, long(5 + info.capHeight + 1) - 1, 1);
    EXPECT_NEAR(box.left, 11, 2);
    const auto color = Pixel(o, (box.left + 1), (box.top + box.bottom) / 2);
    EXPECT_EQ(color[1], color[0]); // premultiplied red only
    EXPECT_EQ(color[2], 0);
}

TEST(Drawer, WrappedTextLinesAlignmentAndBreaks)
{
    struct Case {
        const char* text;
        int alignment;
        int lines;
    };
    NOffscreen probe(4, 4, 0);
    NDrawer* p = probe.BeginDrawer();
    p->SetTextFont("Arial", 0);
    p->SetTextSize(10);
    NDrawerFontInfo info;
    p->GetFontInfo(info);
    const long fourBlanks = p->GetTextWidth("    ");
    const long wWidth = p->GetTextWidth("W");
    probe.EndDrawer(p);
    const double advance = info.ascent + info.descent + info.leading;

    // Counts the drawn lines by their ink bands.
    auto bands = [](NOffscreen& o) {
        std::vector<std::pair<long, long>> out;
        long start = -1;
        for (long y = 0; y <= o.GetHeight(); ++y) {
            const bool ink = y < o.GetHeight() && Inked(o, 0, y, o.GetWidth(), y + 1);
            if (ink && start < 0)
                start = y;
            if (!ink && start >= 0) {
                out.push_back({start, y - 1});
                start = -1;
            }
        }
        return out;
    };
    auto render = [&](const char* text, int alignment, long width) {
        auto o = std::make_unique<NOffscreen>(width, 100, 0);
        NDrawer* d = o->BeginDrawer();
        d->SetRGBColor(kRed);
        d->SetTextFont("Arial", 0);
        d->SetTextSize(10);
        d->DrawText(text, NRect<long>{0, 10, 100, width - 10}, alignment, 0);
        o->EndDrawer(d);
        return o;
    };

    const Case cases[] = {
        {"HIJ\n\n\nKLM", 0, 2},
        {"", 0, 0},
        {"HH HH HH", 0, 1},
        {"HHHHHHHHHHHHHHHH", 0, 0 /* several */},
    };
    for (const auto& c : cases) {
        auto o = render(c.text, c.alignment, 80);
        const auto b = bands(*o);
        if (c.lines)
            EXPECT_EQ(int(b.size()), c.lines) << c.text;
        else if (*c.text)
            EXPECT_GE(b.size(), 2u) << c.text;
        else
            EXPECT_TRUE(b.empty());
    }
    // Two lines one advance apart (capital letters: equal bands).
    {
        auto o = render("HIJ\n\n\nKLM", 0, 80);
        layouttest::SavePng(*o, "-newlines");
        const auto b = bands(*o);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_NEAR(double(b[1].first - b[0].first), advance, 1.0);
    }
    // A word wider than the rectangle breaks into pieces as wide as fit.
    {
        auto o = render("WWWWWWWW", 0, 10 + 3 * wWidth + 10 + 2);
        layouttest::SavePng(*o, "-broken");
        const auto b = bands(*o);
        EXPECT_EQ(b.size(), 3u); // 3 + 3 + 2
    }
    // Right alignment: every line ends at the rectangle's right edge.
    {
        auto o = render("H\nHHH", -1, 80);
        layouttest::SavePng(*o, "-right");
        const auto b = bands(*o);
        ASSERT_EQ(b.size(), 2u);
        for (const auto& band : b) {
            long right = -1;
            for (long x = 0; x < 80; ++x)
                if (Inked(*o, x, band.first, x + 1, band.second + 1))
                    right = x;
            EXPECT_NEAR(right, 69, 2);
        }
    }
    // Centred: a single H lies in the middle of the rectangle.
    {
        auto o = render("H", 1, 80);
        const auto box = Ink(*o);
        EXPECT_NEAR((box.left + box.right) / 2.0, 39.5, 1.5);
    }
    // A tab is four blanks wide.
    {
        auto tab = render("\tH", 0, 80);
        auto plain = render("H", 0, 80);
        EXPECT_NEAR(double(Ink(*tab).left - Ink(*plain).left), double(fourBlanks), 1.0);
    }
}

TEST(Drawer, IconsTransformsAndDirectPixelAccess)
{
    NOffscreen o(20, 20, 0);
    NDrawer* d = o.BeginDrawer();
    // An icon is drawn upright with its top-left corner at the point.
    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 3);
    cairo_t* cr = cairo_create(icon);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 2, 1); // its first row is red
    cairo_fill(cr);
    cairo_destroy(cr);
    d->DrawIcon(icon, NPoint<long>{3, 4});
    d->DrawIcon(icon, NRect<long>{10, 10, 11, 11}); // the rectangle's size is not used
    d->DrawIcon(nullptr, NPoint<long>{0, 0});
    cairo_surface_destroy(icon);

    // A singular scale is refused; a rotation about a point keeps the point.
    NDrawerTransform t;
    d->Scale(0, 1);
    d->GetTransform(t);
    EXPECT_EQ(t.a, 1);
    d->Rotate(15, -15, std::acos(0.0));
    d->GetTransform(t);
    EXPECT_NEAR(15 * t.a + 15 * t.c + t.tx, 15, 1e-4);
    EXPECT_NEAR(15 * t.b + 15 * t.d + t.ty, 15, 1e-4);
    d->Rotate(15, -15, -std::acos(0.0));

    // Bytes written straight into the memory while drawing reach the
    // surface and survive the drawer's end.
    auto* mem = static_cast<uint8_t*>(o.BeginBaseAddressAccess());
    uint8_t* p = mem + (20 - 1 - 18) * o.GetByteWidth() + 18 * 4; // drawing pixel (18, 18)
    p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 0;
    o.EndBaseAddressAccess();
    d->SetRGBColor(kRed);
    d->FillRect(NRect<long>{0, 18, 1, 19});
    o.EndDrawer(d);
    layouttest::SavePng(o);
    EXPECT_EQ(Pixel(o, 4, 3), kRedPixel);
    EXPECT_EQ(Pixel(o, 5, 3), kRedPixel);
    EXPECT_EQ(Pixel(o, 4, 4), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(o, 4, 5), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(o, 4, 6), kClear);
    EXPECT_EQ(Pixel(o, 10, 10), kRedPixel);
    EXPECT_EQ(Pixel(o, 18, 18), kGreenPixel);
    EXPECT_EQ(Pixel(o, 18, 0), kRedPixel);
}

TEST(Drawer, ClipChangesKeepTheOriginInForce)
{
    // Ending a clip restores the state saved when it began; origin moves
    // made meanwhile stay, so the stored origin and the drawing agree.
    NOffscreen o(20, 20, 0);
    NDrawer* d = o.BeginDrawer();
    d->SetRGBColor(kRed);
    d->SetClipRect(NRect<long>{0, 0, 20, 20});
    d->SetOrigin(NPoint<long>{5, 5});
    d->SetClipRect(NRect<long>{0, 0, 20, 20}); // removes the clip
    d->FillRect(NRect<long>{0, 0, 1, 1});
    d->SetClipRect(NRect<long>{0, 0, 2, 2}); // in origin coordinates
    d->SetOrigin(NPoint<long>{10, 10});
    d->SetClipRect(NRect<long>{0, 0, 4, 4}); // replaces the clip, keeps the origin
    d->FillRect(NRect<long>{0, 0, 10, 10});
    d->SetOrigin(NPoint<long>{0, 0});
    d->SetClipRect(NRect<long>{0, 0, 20, 20});
    d->FillRect(NRect<long>{19, 19, 20, 20});
    o.EndDrawer(d);
    layouttest::SavePng(o);
    EXPECT_EQ(Pixel(o, 5, 5), kRedPixel);
    EXPECT_EQ(Pixel(o, 6, 6), kClear);
    EXPECT_EQ(Pixel(o, 10, 10), kRedPixel);
    EXPECT_EQ(Pixel(o, 13, 13), kRedPixel);
    EXPECT_EQ(Pixel(o, 14, 14), kClear);
    EXPECT_EQ(Pixel(o, 19, 19), kRedPixel);
}
