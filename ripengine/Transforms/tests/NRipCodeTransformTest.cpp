// The code transform: QR codes as large as the object's smaller side with
// their frame, compared with libqrencode's own module matrix; the refused
// EAN-13 type, texts no code can hold, symbols that do not fit, nearest-
// neighbour turning, colour matching and the inputs it needs.
#include "TextTransformTestSupport.h"

#include "NRipCodeTransform.h"

#include <qrencode.h>

using colourtest::TColorJob;
using texttest::Plain;
using transformtest::Bytes;
using transformtest::TCapturedErrors;

namespace {

class CodeTransform : public colourtest::THandleBalance {
protected:
    // An object of width x height points at 72 pixels per inch.
    static std::string Object(int width, int height)
    {
        // At 72 pixels per inch one point is one pixel, so the sizes given here can be compared
        // directly with the output's.
        return "Id=\"1\" SourceID=\"5\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\"";
    }
    // Gives -1 when the list does not load, which differs from the link's own 0 and 1. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    int32_t Run(TColorJob& job, const QelVImage& input, QelVImage& output)
    {
        const int32_t loaded = job.Load();
        EXPECT_EQ(loaded, 0);
        return loaded == 0 ? job.First()->Link(input, output) : -1;
    }
};

// libqrencode's modules of the text, as the code transform encodes it.
struct TModules {
    // Version 0 lets libqrencode choose the smallest symbol that holds the text, and the last
    // argument keeps upper and lower case apart. The result is null when encoding fails, so `code`
    // has to be checked before Dark is called.
    explicit TModules(const char* text) : code(QRcode_encodeString(text, 0, QR_ECLEVEL_H, QR_MODE_8, 1)) {}
    ~TModules() { QRcode_free(code); }
    // The lowest bit of a module's byte is its colour; the higher bits describe its role in the
    // symbol and must be masked off.
    bool Dark(int row, int column) const { return code->data[row * code->width + column] & 1; }
    QRcode* code;
};

TEST_F(CodeTransform, TheSymbolFillsTheSmallerSideWithinItsFrameAndDecodesToTheModules)
{
    const char* text = "https://example.org/ticket?id=42";
    const TModules modules(text);
    ASSERT_NE(modules.code, nullptr);
    // The frame is given in pixels or with a unit: 0.25 inch at 72 pixels per inch is 18 pixels.
    const struct {
        int width, height;
        const char* frame;
        int framePixels;
    } rows[] = {{300, 200, "10", 10}, {200, 300, "0", 0}, {150, 150, "0.25in", 18}};
    for (const auto& row : rows) {
        TColorJob job(std::string("<code type=\"QR\" value=\"") + text + "\" frame=\"" + row.frame + "\"/>",
                      "ResolutionX=\"72\" ResolutionY=\"72\"", "", Object(row.width, row.height));
        QelVImage output;
        ASSERT_EQ(Run(job, Plain(8, 8, 0), output), 0) << row.frame;
        const int size = std::min(row.width, row.height);
        ASSERT_EQ(output.Xsize(), size);
        ASSERT_EQ(output.Ysize(), size);
        const int n = modules.code->width;
        // Modules are whole pixels, so the division rounds down and the remainder widens the
        // margin. With 33 modules, a side of 200 and a frame of 10, a module is 180 / 33 = 5
        // pixels and the origin is 100 - 165 / 2 = 18. Without a frame the module grows to 6 and
        // the origin falls to 1.
        const int module = (size - 2 * row.framePixels) / n;
        const int origin = size / 2 - n * module / 2;
        EXPECT_GE(origin, row.framePixels);
        const std::vector<uint8_t> pixels = Bytes(output);
        // Every module read at its centre; the margin is white.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // The index takes one byte per pixel and rows of `size` bytes, which fits the grey
                // 8-bit output expected here.
                const uint8_t v = pixels[size_t(origin + r * module + module / 2) * size +
                                         size_t(origin + c * module + module / 2)];
                ASSERT_EQ(v, modules.Dark(r, c) ? 0 : 255) << row.frame << " " << r << "," << c;
            }
        for (int x = 0; x < origin; ++x)
            EXPECT_EQ(pixels[size_t(size / 2) * size + x], 255);
    }
}

TEST_F(CodeTransform, RefusedCodesAndTextsReachTheHandlerAndFailTheLink)
{
    // The largest QR symbol holds 1273 bytes at error correction level H, so 4000 characters
    // cannot be encoded.
    std::string tooLong(4000, 'x');
    const struct {
        std::string element;
        std::string objectAttributes;
        std::string message;
    } rows[] = {
        {"<code type=\"EAN13\" value=\"4006381333931\"/>", Object(100, 100),
         "There's no support to EAN13 code bar"},
        {"<code type=\"qr\" value=\"" + tooLong + "\"/>", Object(400, 400),
         "Code transformation error: Can't draw the QR code: "},
        // 21 modules do not fit 20 pixels.
        {"<code type=\"qr\" value=\"a\"/>", Object(20, 20), "Code transformation error: Can't draw the QR code: "},
    };
    for (const auto& row : rows) {
        TCapturedErrors errors;
        TColorJob job(row.element, "ResolutionX=\"72\" ResolutionY=\"72\"", "", row.objectAttributes);
        QelVImage output;
        // All three elements load; the refusal comes from the link, as 1 with a message.
        EXPECT_EQ(Run(job, Plain(8, 8, 0), output), 1) << row.message;
        ASSERT_FALSE(errors.texts.empty()) << row.message;
        EXPECT_NE(errors.texts.back().find(row.message), std::string::npos) << errors.texts.back();
    }
}

TEST_F(CodeTransform, TheTypeAndValueAreRequired)
{
    TCapturedErrors errors;
    // A missing type, an empty value and an unknown type are refused at load, whereas EAN13 is a
    // known type that gets as far as the link.
    for (const char* element : {"<code value=\"a\"/>", "<code type=\"qr\" value=\"\"/>", "<code type=\"bar\" value=\"a\"/>"}) {
        TColorJob job(element);
        EXPECT_NE(job.Load(), 0) << element;
    }
}

TEST_F(CodeTransform, ATurnedObjectGetsSharpModules)
{
    TColorJob job("<code type=\"qr\" value=\"turn\"/>", "ResolutionX=\"72\" ResolutionY=\"72\"", "",
                  Object(100, 100));
    // This matrix is a quarter turn. Interpolated resampling would leave greys along the module
    // edges, so finding just 0 and 255 below shows that pixels were picked and not blended.
    job.object->SetGlobalMatrix(QelVTransform(0, 1, -1, 0, 0, 0));
    QelVImage output;
    ASSERT_EQ(Run(job, Plain(8, 8, 0), output), 0);
    for (uint8_t v : Bytes(output))
        ASSERT_TRUE(v == 0 || v == 255) << int(v);
}

TEST_F(CodeTransform, TheCodeTakesTheImagesColourSpaceAndDepth)
{
    TColorJob job("<code type=\"qr\" value=\"rgb\"/>", "ResolutionX=\"72\" ResolutionY=\"72\"", "",
                  Object(60, 60));
    QelVImage output;
    // The 8 x 8 input supplies the colour space and the depth, while the size of 60 comes from the
    // object.
    ASSERT_EQ(Run(job, Plain(8, 8, 0, 3, VIPS_INTERPRETATION_sRGB).qelBpc(16), output), 0);
    EXPECT_EQ(output.Bands(), 3);
    EXPECT_EQ(output.Bbits(), 16);
    EXPECT_EQ(output.Xsize(), 60);
}

TEST_F(CodeTransform, WithoutAnInputTheOutputIsThatInput)
{
    TColorJob job("<code type=\"qr\" value=\"a\"/>", "ResolutionX=\"72\" ResolutionY=\"72\"", "",
                  Object(60, 60));
    QelVImage output;
    // The list loads without an image; the link then returns 1 and leaves the output invalid.
    EXPECT_EQ(Run(job, QelVImage(), output), 1);
    EXPECT_FALSE(output.isValid());
}

} // namespace
