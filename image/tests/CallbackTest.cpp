// The callback loader: header reports, tiles of 128 x 128 from the provider,
// and names that carry only tokens of registered providers.

#include "ImageTestSupport.h"
#include "QelCallback.h"
#include "QelVImage.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace imagetest;

// The state behind one provider, handed to it through the data pointer. The lock guards fills,
// since libvips may ask for tiles from several threads at once.
struct Source {
    int width = 300, height = 200, bands = 1, bits = 8, type = VIPS_INTERPRETATION_B_W;
    double res = 300;
    int failFills = 0;
    std::mutex lock;
    std::vector<VRect> fills;
};

// Answers two kinds of call: a non-null width asks for the header, otherwise the buffer is to be
// filled for rect. The bottom and right of rect are exclusive.
int Provide(int* width, int* height, int* bands, int* bits, int* type, double* xres, double* yres, void* buffer,
            const VRect* rect, unsigned long samplesPerLine, void* data)
{
    auto* s = static_cast<Source*>(data);
    if (width) {
        *width = s->width;
        *height = s->height;
        *bands = s->bands;
        *bits = s->bits;
        *type = s->type;
        *xres = *yres = s->res;
        return 0;
    }
    std::lock_guard<std::mutex> guard(s->lock);
    // Recorded before the failure check, so refused fills are listed too.
    s->fills.push_back(*rect);
    if (s->failFills)
        return 1;
    auto* p = static_cast<uint8_t*>(buffer);
    // Each sample is row plus absolute column, modulo 256: i / bands is the column within the tile
    // and rect->left moves it to its place in the image. Rows follow one another without padding.
    for (int y = rect->top; y < rect->bottom; y++)
        for (unsigned long i = 0; i < samplesPerLine; i++)
            *p++ = uint8_t(y + int(i / unsigned(s->bands)) + rect->left);
    return 0;
}

// The length 5 takes in the literal's terminating zero, so the marker holds five bytes.
std::string Marker(qeltest::TempDir& dir)
{
    return dir.write("image.callback", std::string("CBCK", 5));
}

TEST(Callback, HeaderTypesAndTiles)
{
    qeltest::TempDir dir;
    const std::string marker = Marker(dir);
    EXPECT_TRUE(qelvips__iscallback(marker.c_str()));
    // RGB is accepted where sRGB is refused. One-bit grey gets 8-bit samples but keeps Bbits 1,
    // and 8-bit LABS is reported as LAB.
    struct Case {
        int type, bits;
        bool ok;
        VipsInterpretation interpretation;
        VipsBandFormat format;
    } cases[] = {
        {VIPS_INTERPRETATION_sRGB, 8, false, {}, {}},
        {VIPS_INTERPRETATION_RGB, 8, true, VIPS_INTERPRETATION_RGB, VIPS_FORMAT_UCHAR},
        {VIPS_INTERPRETATION_B_W, 1, true, VIPS_INTERPRETATION_B_W, VIPS_FORMAT_UCHAR},
        {VIPS_INTERPRETATION_GREY16, 16, true, VIPS_INTERPRETATION_GREY16, VIPS_FORMAT_USHORT},
        {VIPS_INTERPRETATION_LABS, 8, true, VIPS_INTERPRETATION_LAB, VIPS_FORMAT_UCHAR},
        {VIPS_INTERPRETATION_CMYK, 1, false, {}, {}},
        {VIPS_INTERPRETATION_CMYK, 12, false, {}, {}},
    };
    for (const Case& c : cases) {
        Source source;
        source.type = c.type;
        source.bits = c.bits;
        VipsImage* out = vips_image_new();
        EXPECT_EQ(qelvips__callback_read_header(marker.c_str(), out, Provide, &source) == 0, c.ok) << c.type;
        if (c.ok) {
            EXPECT_EQ(out->Type, c.interpretation);
            EXPECT_EQ(out->BandFmt, c.format);
            EXPECT_EQ(out->Bbits, c.bits);
            // 300 pixels an inch is about 11.811 a millimetre, the libvips unit. The expected
            // value passes through float because the comparison is exact to double precision.
            EXPECT_DOUBLE_EQ(out->Xres, double(float(300 / 25.4)));
        }
        g_object_unref(out);
    }
    VipsImage* none = vips_image_new();
    // Without a provider the read must fail, even though the marker is valid.
    EXPECT_EQ(qelvips__callback_read(marker.c_str(), none, nullptr, nullptr), -1);
    g_object_unref(none);

    Source source;
    char token[33];
    // A token has 32 characters, so the buffer needs 33 with the terminating zero.
    ASSERT_EQ(qel_callback_register(Provide, &source, token, sizeof token), 0);
    VipsImage* image = vips_image_new();
    ASSERT_EQ(qel_callback2vips((marker + ":" + token).c_str(), image), 0) << TakeVipsError();
    EXPECT_EQ(image->Xsize, 300);
    size_t size = 0;
    void* mem = vips_image_write_to_memory(image, &size);
    ASSERT_NE(mem, nullptr);
    const auto* pixels = static_cast<const uint8_t*>(mem);
    EXPECT_EQ(pixels[0], 0);
    // Row 150 and column 260 give 410, stored as 154. The pixel lies in the tile that starts at
    // column 256, so a wrong left offset would show here.
    EXPECT_EQ(pixels[size_t(150) * 300 + 260], uint8_t(150 + 260));
    g_free(mem);
    g_object_unref(image);
    // An image of 300 x 200 needs three columns and two rows of tiles. Those at the edges are
    // clipped: the last column is 300 - 256 = 44 wide, the second row 200 - 128 = 72 high.
    bool sawEdge = false, sawSecondRow = false;
    for (const VRect& r : source.fills) {
        EXPECT_EQ(r.top % 128, 0);
        EXPECT_EQ(r.left % 128, 0);
        sawEdge |= r.top == 0 && r.left == 256 && r.bottom == 128 && r.right == 300;
        sawSecondRow |= r.top == 128 && r.left == 0 && r.bottom == 200 && r.right == 128;
    }
    EXPECT_TRUE(sawEdge);
    EXPECT_TRUE(sawSecondRow);

    // A failing fill fails the read.
    source.failFills = 1;
    VipsImage* failing = vips_image_new();
    // Opening asks for the header, which Provide answers even with failFills set; the failure
    // appears once pixels are wanted.
    ASSERT_EQ(qel_callback2vips((marker + ":" + token).c_str(), failing), 0);
    EXPECT_EQ(vips_image_write_to_memory(failing, &size), nullptr);
    g_object_unref(failing);
    EXPECT_EQ(qel_callback_unregister(token), 0);
    vips_error_clear();
}

TEST(Callback, NamesCarryOnlyTokensOfRegisteredProviders)
{
    qeltest::TempDir dir;
    const std::string marker = Marker(dir);
    Source source;
    char token[33];
    ASSERT_EQ(qel_callback_register(Provide, &source, token, sizeof token), 0);
    EXPECT_EQ(std::strlen(token), 32u);
    char other[33];
    // Registering the same function and data again must give a different token, with a life of its
    // own.
    ASSERT_EQ(qel_callback_register(Provide, &source, other, sizeof other), 0);
    EXPECT_STRNE(token, other);

    // Addresses written into the name, as the older names had them, and
    // unknown or missing tokens open nothing.
    const std::string addresses = std::to_string(reinterpret_cast<uintptr_t>(&Provide)) + "," +
                                  std::to_string(reinterpret_cast<uintptr_t>(&source));
    // Three names that must be refused: a pair of decimal addresses, a token of the right length
    // that was never registered, and the bare marker without a colon.
    for (const std::string& option : {addresses, std::string("0123456789abcdef0123456789abcdef"), std::string()}) {
        VipsImage* out = vips_image_new();
        EXPECT_EQ(qel_callback2vips((option.empty() ? marker : marker + ":" + option).c_str(), out), -1);
        EXPECT_NE(TakeVipsError().find("unknown callback provider"), std::string::npos);
        g_object_unref(out);
    }
    EXPECT_EQ(qel_callback_unregister(token), 0);
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qel_callback2vips((marker + ":" + token).c_str(), out), -1);
    g_object_unref(out);
    // A token can be unregistered once; the second try fails. The other token is unaffected and
    // can still be removed.
    EXPECT_EQ(qel_callback_unregister(token), -1);
    EXPECT_EQ(qel_callback_unregister(other), 0);
    // Neither registering nor the refused opens may ask the provider for pixels.
    EXPECT_TRUE(source.fills.empty());
    vips_error_clear();
}

} // namespace

TEST(Callback, TheImageClassOpensAMarkerByItsTokenedName)
{
    qeltest::TempDir dir;
    const std::string marker = Marker(dir);
    Source source;
    char token[33];
    ASSERT_EQ(qel_callback_register(Provide, &source, token, sizeof token), 0);
    // The older open hands the format the whole name; the marker is tested.
    QelVImage image((marker + ":" + token).c_str(), "r");
    EXPECT_EQ(image.Xsize(), 300);
    EXPECT_EQ(image.Bands(), 1);
    // Through the class, a refused open arrives as an exception from the constructor.
    EXPECT_THROW(QelVImage((marker + ":0123456789abcdef0123456789abcdef").c_str(), "r"), vips::VError);
    EXPECT_EQ(qel_callback_unregister(token), 0);
    vips_error_clear();
}
