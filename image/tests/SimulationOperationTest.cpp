// The simulation image operation through QelVImage::qelLumetra: texture,
// colour and checker panels over grey, RGB and CMYK images, backgrounds,
// the extra band, texture alpha, refusals, thread counts and the TIFF
// writer's round trip.
#include "ImageTestSupport.h"
#include "QelOperations.h"
#include "QelVImage.h"
#include "TempDir.h"
#include "WLumetraDriver.h"
#include "WPSRsrcController.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using imagetest::BytesOf;
using imagetest::ImageOf;

// The size matches SizeX and SizeY in ModelText, and At uses kW as its row length.
constexpr int kW = 40, kH = 30;

// Panel 0 over (2, 2)-(18, 18) showing texture cell (0, 0)-(16, 16); panel
// 1 over (22, 4)-(34, 16).
std::string ModelText(const std::string& extra = "")
{
    // Grid points run row by row, each as horizontal, vertical. Light is 0 in place of a fresh
    // panel's 255, and the exact comparisons in the tests are written for that value. The extra
    // text goes into the attributes of the first panel only.
    return R"(<LumetraModel Resolution="72" SizeX="40" SizeY="30">)"
           R"(<Panel Name="t" Light="0" )" + extra + R"(>)"
           R"(<ModelGrid><Grid Rows="2" Columns="2">2,2;18,2;2,18;18,18</Grid></ModelGrid>)"
           R"(<TextureGrid><Grid Rows="2" Columns="2">0,0;16,0;0,16;16,16</Grid></TextureGrid></Panel>)"
           R"(<Panel Name="c" Light="0">)"
           R"(<ModelGrid><Grid Rows="2" Columns="2">22,4;34,4;22,16;34,16</Grid></ModelGrid>)"
           R"(<TextureGrid><Grid Rows="2" Columns="2">0,0;12,0;0,12;12,12</Grid></TextureGrid></Panel>)"
           R"(</LumetraModel>)";
}

VipsInterpretation TypeOf(int channels)
{
    return channels == 1 ? VIPS_INTERPRETATION_B_W : channels == 4 ? VIPS_INTERPRETATION_CMYK : VIPS_INTERPRETATION_sRGB;
}

QelVImage Pattern(int w, int h, int bands, VipsInterpretation type, int seed)
{
    std::vector<uint8_t> samples(size_t(w) * size_t(h) * size_t(bands));
    // Samples run from 0 to 250, so a patterned pixel can never be taken for white, 255.
    // Neighbours differ, as each step adds 37 modulo 251: with seed 0, sample 7 is 259 % 251 = 8.
    // Another seed shifts the whole pattern.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t((i * 37 + size_t(seed)) % 251);
    QelVImage image = ImageOf(samples, w, h, bands, vips::VImage::FMTUCHAR, type);
    // libvips keeps resolution in pixels per millimetre, so 72 ppi is 72 / 25.4. This equals the
    // resolution of the model text, and grid units and image pixels coincide.
    image.image()->Xres = image.image()->Yres = 72 / 25.4;
    return image;
}

QelVTexture Entry(QelVImage* image, int id, int mode, std::vector<uint8_t> colour = {}, int space = 0)
{
    // The entry stores only the pointer, so the caller's image has to outlive the use of the
    // entry. All fields not set below stay zero.
    QelVTexture t{};
    t.image = image;
    lmTxtrPrms r{};
    // The id is the number of the panel that the record applies to, counted from 0. Mode 1 shows
    // the image and mode 2 the plain colour.
    r.id = id;
    r.mode = mode;
    r.scale = 1;
    r.space = space;
    // The loop does not check against the size of the colour array; the callers pass at most four
    // values.
    for (size_t c = 0; c < colour.size(); ++c)
        r.color[c] = colour[c];
    // The parameters travel as raw bytes inside the description. Tests that need another field
    // cast the description back to the record and change it there.
    std::memcpy(t.description, &r, sizeof r);
    return t;
}

// The order of members matters: path is built from dir, so dir has to be declared first. The
// stream is a temporary that closes at the end of its statement, so the model file is complete
// before a test opens it.
struct Fixture {
    qeltest::TempDir dir;
    std::string path = dir / "model.xlm";
    explicit Fixture(const std::string& extra = "") { std::ofstream(path) << ModelText(extra); }
};

// Valid only for images kW wide with tightly packed rows. With 3 bands, pixel (8, 8) starts at (8
// * 40 + 8) * 3 = 984. The pointer lives no longer than the vector.
const uint8_t* At(const std::vector<uint8_t>& bytes, int bands, int x, int y)
{
    return bytes.data() + (size_t(y) * kW + size_t(x)) * size_t(bands);
}

} // namespace

TEST(SimulationOperation, DrawsTextureAndColourPanelsOverEachMode)
{
    Fixture f;
    for (int channels : {1, 3, 4}) {
        SCOPED_TRACE(channels);
        QelVImage in = Pattern(kW, kH, channels, TypeOf(channels), 0);
        QelVImage texture = Pattern(16, 16, channels, TypeOf(channels), 99);
        const std::vector<uint8_t> source = BytesOf(in), pixels = BytesOf(texture);
        // Flags 0 keeps the input as background, while 0x40 and 0xC0 give white. White is expected
        // as 255 in every band, for CMYK too, which agrees with the complemented colours below.
        for (int flags : {0, 0x40, 0xC0}) {
            SCOPED_TRACE(flags);
            QelVImage out = in.qelLumetra({Entry(&texture, 0, 1), Entry(nullptr, 1, 2, {10, 20, 30, 40}, channels == 4 ? 2 : 0)},
                                          f.path.c_str(), 0, 0, 0, 1, 0, 0, flags);
            // The outside points include (20, 25), which is below both panels and between their
            // columns. Inside panel 0 the grids differ only by the offset (2, 2), so output pixel
            // (5, 5) has to equal texture pixel (3, 3).
            const std::vector<uint8_t> bytes = BytesOf(out);
            ASSERT_EQ(bytes.size(), source.size());
            // Outside the panels: the input, or white.
            for (auto [x, y] : {std::pair{0, 0}, {39, 29}, {20, 25}})
                for (int b = 0; b < channels; ++b)
                    EXPECT_EQ(At(bytes, channels, x, y)[b], flags ? 255 : At(source, channels, x, y)[b]);
            // The texture cell shown pixel for pixel.
            for (auto [x, y] : {std::pair{5, 5}, {10, 12}, {16, 3}})
                for (int b = 0; b < channels; ++b)
                    EXPECT_EQ(At(bytes, channels, x, y)[b], pixels[(size_t(y - 2) * 16 + size_t(x - 2)) * size_t(channels) + size_t(b)])
                        << x << "," << y;
            // The colour panel; CMYK colours (space 2) are complemented.
            const uint8_t colour[4] = {10, 20, 30, 40};
            // Pixel (28, 10) is the centre of panel 1. In CMYK the first value, 10, is expected as
            // 255 - 10 = 245.
            for (int b = 0; b < channels; ++b)
                EXPECT_EQ(At(bytes, channels, 28, 10)[b], channels == 4 ? 255 - colour[b] : colour[b]);
        }
    }
}

TEST(SimulationOperation, SameOnOneAndEightThreadsAndThroughTiff)
{
    Fixture f;
    qeltest::TempDir dir;
    for (int channels : {1, 3, 4}) {
        SCOPED_TRACE(channels);
        QelVImage in = Pattern(kW, kH, channels, TypeOf(channels), 5);
        // At 7 by 9 the texture is smaller than the 16 by 16 texture cell, so the repeats setting
        // below has an area to fill.
        QelVImage texture = Pattern(7, 9, channels, TypeOf(channels), 11);
        auto run = [&](int threads) {
            // The thread count is global to libvips, so it is saved and put back for the tests
            // that follow.
            const int saved = vips_concurrency_get();
            vips_concurrency_set(threads);
            QelVTexture repeated = Entry(&texture, 0, 1);
            reinterpret_cast<lmTxtrPrms*>(repeated.description)->repeats = 1;
            QelVImage out = in.qelLumetra({repeated, Entry(nullptr, 1, 2, {1, 2, 3, 4})}, f.path.c_str(), 0, 0, 0,
                                          1, 0, 0, 0);
            // libvips computes pixels on demand. They are read here, before the old thread count
            // returns, so that the work runs with the requested number of threads.
            std::vector<uint8_t> bytes = BytesOf(out);
            vips_concurrency_set(saved);
            return std::pair{out, bytes};
        };
        auto [out, one] = run(1);
        EXPECT_EQ(one, run(8).second);
        const std::string file = dir / ("out" + std::to_string(channels) + ".tif");
        // The image from the single-thread run is written, and its samples have to come back from
        // the file byte for byte, with the same number of bands.
        ASSERT_EQ(out.qelVips2tiff(file.c_str()), 0);
        VipsImage* back = vips_image_new_from_file(file.c_str(), nullptr);
        ASSERT_NE(back, nullptr) << imagetest::TakeVipsError();
        EXPECT_EQ(back->Bands, channels);
        EXPECT_EQ(BytesOf(QelVImage(back)), one);
    }
}

TEST(SimulationOperation, TextureAlphaExtraBandCheckersAndResources)
{
    Fixture f;
    // Four bands marked sRGB mean three colour channels and one extra band.
    QelVImage in = Pattern(kW, kH, 4, VIPS_INTERPRETATION_sRGB, 3);
    const std::vector<uint8_t> source = BytesOf(in);
    // An RGB texture with alpha 0 leaves the background; the extra band
    // keeps the input's fourth band.
    std::vector<uint8_t> rgba(16 * 16 * 4, 200);
    // Every fourth sample, starting at index 3, is the alpha of a pixel; the colour samples stay
    // 200.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 0;
    QelVImage clear = ImageOf(rgba, 16, 16, 4, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_sRGB);
    clear.image()->Xres = 72 / 25.4;
    // With 0x200 the output keeps all four bands, hence the equal size. Pixel (8, 8) lies in panel
    // 0, so comparing its 4 bytes checks the transparent texture and the extra band at once.
    std::vector<uint8_t> bytes =
        BytesOf(in.qelLumetra({Entry(&clear, 0, 1)}, f.path.c_str(), 0, 0, 0, 1, 0, 0, 0x200));
    ASSERT_EQ(bytes.size(), source.size());
    EXPECT_EQ(std::memcmp(At(bytes, 4, 8, 8), At(source, 4, 8, 8), 4), 0);
    // Opaque, the texture shows.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    QelVImage opaque = ImageOf(rgba, 16, 16, 4, vips::VImage::FMTUCHAR, VIPS_INTERPRETATION_sRGB);
    opaque.image()->Xres = 72 / 25.4;
    // Without 0x200 the extra band is dropped, so from here on the output is read with 3 bands per
    // pixel.
    bytes = BytesOf(in.qelLumetra({Entry(&opaque, 0, 1)}, f.path.c_str(), 0, 0, 0, 1, 0, 0, 0));
    EXPECT_NEAR(At(bytes, 3, 8, 8)[0], 200, 1); // blended through alpha 255

    // The checker preview paints group 0's yellow or white.
    bytes = BytesOf(in.qelLumetra({Entry(&opaque, 0, 1)}, f.path.c_str(), 0, 0, 0, 1, 0, 0, 0x1));
    const uint8_t* p = At(bytes, 3, 8, 8);
    EXPECT_TRUE((p[0] == 255 && p[1] == 255 && (p[2] == 0 || p[2] == 255))) << int(p[2]);

    // The model from the input's own 'XLM ' resource.
    QelVImage resourced = Pattern(kW, kH, 3, VIPS_INTERPRETATION_sRGB, 3);
    {
        // The inner scope destroys the controller before the operation runs on the same image.
        WPSRsrcController resources(resourced.image());
        const std::string text = ModelText();
        ASSERT_EQ(resources.AddResource(0x584C4D20, 1, text.size(), const_cast<char*>(text.data())), 0);
    }
    // With a null path the model comes from the resource. The white background of 0x40 makes an
    // undrawn panel visible as 255, and panel 1 shows 8, the second value of its colour.
    bytes = BytesOf(resourced.qelLumetra({Entry(nullptr, 1, 2, {9, 8, 7, 0})}, nullptr, 0, 0, 0, 1, 0, 0, 0x40));
    EXPECT_EQ(At(bytes, 3, 28, 10)[1], 8);
    EXPECT_EQ(At(bytes, 3, 8, 8)[1], 255); // the texture panel has no record
    // A texture entry without its image draws nothing.
    bytes = BytesOf(resourced.qelLumetra({Entry(nullptr, 0, 1)}, nullptr, 0, 0, 0, 1, 0, 0, 0x40));
    EXPECT_EQ(At(bytes, 3, 8, 8)[1], 255);
}

TEST(SimulationOperation, RefusesWhatItCannotDraw)
{
    Fixture f;
    QelVImage rgb = Pattern(kW, kH, 3, VIPS_INTERPRETATION_sRGB, 0);
    QelVImage lab = Pattern(kW, kH, 3, VIPS_INTERPRETATION_LAB, 0);
    QelVImage wide = ImageOf(std::vector<uint16_t>(size_t(kW) * kH * 3), kW, kH, 3, vips::VImage::FMTUSHORT,
                             VIPS_INTERPRETATION_RGB16);
    // The vector has its full size from the start, so the addresses taken in the loop stay valid.
    // Each slot then gets an image of its own, which makes the 56 textures distinct.
    std::vector<QelVImage> many(56, Pattern(2, 2, 3, VIPS_INTERPRETATION_sRGB, 0));
    std::vector<QelVTexture> distinct, entries57;
    for (int k = 0; k < 56; ++k) {
        many[size_t(k)] = Pattern(2, 2, 3, VIPS_INTERPRETATION_sRGB, k);
        // All the records name panel 0, so the number of textures is what counts here, not the
        // number of panels.
        distinct.push_back(Entry(&many[size_t(k)], 0, 1));
    }
    // These entries carry no image, so this case is refused without any distinct texture being
    // involved.
    entries57.assign(57, Entry(nullptr, 1, 2));
    // The strings need names because the cases keep only the pointers from c_str().
    const std::string missing = f.dir / "none.xlm", notModel = f.dir / "model.xml";
    struct Case {
        const char* name;
        QelVImage* image;
        std::vector<QelVTexture> textures;
        const char* path;
        int flags;
    } cases[] = {
        {"a Lab input", &lab, {}, f.path.c_str(), 0},
        {"16-bit bands", &wide, {}, f.path.c_str(), 0},
        {"57 entries", &rgb, entries57, f.path.c_str(), 0},
        {"56 distinct textures", &rgb, distinct, f.path.c_str(), 0},
        {"no band after the colour channels", &rgb, {}, f.path.c_str(), 0x200},
        {"a file that does not load", &rgb, {}, missing.c_str(), 0},
        {"not a simulation file", &rgb, {}, notModel.c_str(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal has to come from the call itself, as no pixels are read here. Clearing the
        // error buffer afterwards keeps one case's message from piling up in the next, since
        // libvips appends to it.
        EXPECT_THROW(c.image->qelLumetra(c.textures, c.path, 0, 0, 0, 1, 0, 0, c.flags), vips::VError);
        vips_error_clear();
    }
    // 55 distinct textures are fine.
    distinct.pop_back();
    // Reading the bytes forces the pixels to be computed, so the check covers the drawing as well
    // as the setup.
    EXPECT_NO_THROW(BytesOf(rgb.qelLumetra(distinct, f.path.c_str(), 0, 0, 0, 1, 0, 0, 0)));
}

namespace {

// A panel of cells x cells grid cells over the square (left, top, side),
// its texture grid over (0, 0, textureSide), the model grid's inner points
// pushed off the square lattice so that cells are not rectangles.
std::string GridPanel(int left, int top, int side, int cells, int textureSide, const std::string& extra)
{
    // A side of n cells needs n + 1 points, so both loops include the last index, and Rows and
    // Columns are written as cells + 1.
    auto grid = [&](int x0, int y0, int s, bool bend) {
        std::string points;
        for (int r = 0; r <= cells; ++r)
            for (int c = 0; c <= cells; ++c) {
                // Only inner points are moved. The outline stays an exact square, and the panel
                // covers the same area as an unbent one.
                const bool inner = r > 0 && r < cells && c > 0 && c < cells;
                // The shift is between -3 and 3: at r = 1, c = 1 it is 8 % 7 - 3 = -2 across and 7
                // % 7 - 3 = -3 down. The cells in use are at least 75 pixels wide, so the shifts
                // cannot fold them over.
                const int dx = bend && inner ? (r * 5 + c * 3) % 7 - 3 : 0;
                const int dy = bend && inner ? (r * 2 + c * 5) % 7 - 3 : 0;
                // Multiplying before dividing puts the last point exactly on the far edge even
                // when the side does not divide evenly: 260 over 3 cells gives 0, 86, 173, 260.
                points += (points.empty() ? "" : ";") + std::to_string(x0 + c * s / cells + dx) + "," +
                          std::to_string(y0 + r * s / cells + dy);
            }
        return R"(<Grid Rows=")" + std::to_string(cells + 1) + R"(" Columns=")" + std::to_string(cells + 1) +
               R"(">)" + points + "</Grid>";
    };
    return R"(<Panel Light="0" )" + extra + "><ModelGrid>" + grid(left, top, side, true) + "</ModelGrid><TextureGrid>" +
           grid(0, 0, textureSide, false) + "</TextureGrid></Panel>";
}

} // namespace

TEST(SimulationOperation, ManyRegionsDrawnAtOnceMatchOneThread)
{
    // Large enough for many regions, so that eight threads draw them at
    // once: two texture panels (one repeated, one point-sampled through
    // the flags) and a colour panel.
    constexpr int kSide = 900;
    qeltest::TempDir dir;
    const std::string path = dir / "many.xlm";
    // Panels 0 and 1 overlap from (450, 300) to (600, 600), so the result there also depends on a
    // drawing order that must not change with the thread count. Panel 2 lies clear of both.
    std::ofstream(path) << R"(<LumetraModel Resolution="72" SizeX="900" SizeY="900">)" +
                               GridPanel(0, 0, 600, 8, 64, "") + GridPanel(450, 300, 450, 6, 48, "") +
                               GridPanel(100, 620, 260, 3, 30, "") + "</LumetraModel>";
    QelVImage in = Pattern(kSide, kSide, 3, VIPS_INTERPRETATION_sRGB, 21);
    QelVImage first = Pattern(64, 64, 3, VIPS_INTERPRETATION_sRGB, 4);
    // At 37 by 29 this image is smaller than the 48 by 48 texture grid of panel 1, so repeating
    // has an effect.
    QelVImage second = Pattern(37, 29, 3, VIPS_INTERPRETATION_sRGB, 8);
    for (int flags : {0, 0x4, 0x1}) {
        SCOPED_TRACE(flags);
        auto run = [&](int threads) {
            const int saved = vips_concurrency_get();
            vips_concurrency_set(threads);
            QelVTexture repeated = Entry(&second, 1, 1);
            reinterpret_cast<lmTxtrPrms*>(repeated.description)->repeats = 1;
            reinterpret_cast<lmTxtrPrms*>(repeated.description)->rotation = 20;
            QelVImage out = in.qelLumetra({Entry(&first, 0, 1), repeated, Entry(nullptr, 2, 2, {90, 30, 200, 0})},
                                          path.c_str(), 0, 0, 0, 1, 0, 0, flags);
            // As in the smaller thread test, the pixels are read while the requested thread count
            // is still set.
            std::vector<uint8_t> bytes = BytesOf(out);
            vips_concurrency_set(saved);
            return bytes;
        };
        const std::vector<uint8_t> one = run(1);
        ASSERT_EQ(one.size(), size_t(kSide) * kSide * 3);
        // The panels drew: the image is not the input any more.
        EXPECT_NE(one, BytesOf(in));
        // How regions fall to threads can differ from run to run, so one match could be luck;
        // three rounds give a timing fault more chances to show.
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(run(8), one) << "round " << round;
    }
}
