// The special colour operations over libvips images: the checks and their
// messages, a set-up wrapper run region by region, and a wrapper built from
// a colorations file with its print scheme.

#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CNewDataController.h"
#include "CStRipSettingsList.h"
#include "QelColorLayoutOps.h"
#include "QelOperations.h"
#include "QelTiff.h"
#include "QelVips.h"
#include "TempDir.h"
#include "UXcmColoration.h"
#include "WColorSpecial.h"
#include "WColorations.h"

#include "../../../image/tests/RipSettingsTestSupport.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// 37 by 23 makes 851 pixels, that is 3404 bytes for four bands.
constexpr int kWidth = 37;
constexpr int kHeight = 23;
constexpr const char* kProfile = "Generic sRGB Profile";

// Wraps bytes as an 8 bit image with the given interpretation. libvips copies the bytes, so the
// vector may go away. The typed copy holds its own reference to the memory image, which is why
// that one can be released here; the caller releases the result.
VipsImage* Image(const Bytes& bytes, int bands, VipsInterpretation type, int width = kWidth,
                 int height = kHeight)
{
    VipsImage* memory =
        vips_image_new_from_memory_copy(bytes.data(), bytes.size(), width, height, bands, VIPS_FORMAT_UCHAR);
    VipsImage* typed = nullptr;
    EXPECT_EQ(vips_copy(memory, &typed, "interpretation", type, nullptr), 0);
    g_object_unref(memory);
    return typed;
}

// Fills an image with a repeatable pattern, so two calls with the same arguments agree and another
// seed shifts the values. With seed 1, byte 0 is 31 and byte 5 is 35 + 31 + 1 = 67.
Bytes Pattern(int bands, int seed, int width = kWidth, int height = kHeight)
{
    Bytes bytes(size_t(width) * height * bands);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t((i * 7 + seed * 31 + i / 5) % 256);
    return bytes;
}

// Computes the image and returns its samples. The operations only set up a pipeline, so this is
// where the regions really run. The buffer comes from GLib's allocator and is released with
// g_free.
Bytes Pixels(VipsImage* image)
{
    size_t size = 0;
    void* memory = vips_image_write_to_memory(image, &size);
    EXPECT_NE(memory, nullptr) << vips_error_buffer();
    Bytes bytes(static_cast<uint8_t*>(memory), static_cast<uint8_t*>(memory) + size);
    g_free(memory);
    return bytes;
}

// Takes the text out of libvips' error buffer and empties it. The buffer collects messages until
// it is cleared, so without this an exact comparison would also see those of earlier calls.
std::string Errors()
{
    std::string text = vips_error_buffer();
    vips_error_clear();
    return text;
}

class ColorSpecialOperations : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QelVips::InitWorld(1024, 0x20000000, 0);
        qel_RegisterLayoutServices();
    }
    static void TearDownTestSuite() { QelVips::Terminate(); }

    void SetUp() override { vips_error_clear(); }

    // Gives a coloration three items with different methods, opacities and ink levels. Channels 0
    // and 1 match the two bands of the reference images; -2 is no band number, but the channel the
    // wrapper tests use for the background.
    static void Fill(CColoration& coloration)
    {
        const struct {
            int channel, method, opacity;
            Bytes levels;
        } items[] = {
            {0, 2, 255, {200, 0, 30, 0}},
            {1, 4, 200, {0, 255, 0, 90}},
            {-2, 3, 255, {0, 0, 0, 20}},
        };
        for (const auto& entry : items) {
            CColorationItem* item = coloration.NewItem(nullptr);
            item->SetChannelNo(int16_t(entry.channel));
            item->SetChannelMethod(int16_t(entry.method));
            item->SetOpacity(int16_t(entry.opacity));
            item->SetVisible(1);
            item->SetInkEnable(1);
            // Starts zeroed, so entries past the count stay 0. Each item has four levels, one for
            // every ink of the four ink scheme and every band of the CMYK image.
            qelTypes::TRipInkLevels levels{};
            levels.count = int16_t(entry.levels.size());
            for (size_t k = 0; k < entry.levels.size(); ++k) {
                levels.ids[k] = uint8_t(k); // the print scheme's ink identifiers
                levels.levels[k] = entry.levels[k];
            }
            item->SetInkLevels(&levels);
        }
    }

    // The composition run directly over whole blocks.
    static Bytes Direct(WColorSpecial& wrapper, Bytes src, Bytes ref, int refBands, int width = kWidth,
                        int height = kHeight)
    {
        // Describes a vector as interleaved pixels: neighbouring bands lie 1 byte apart, pixels as
        // many bytes as there are bands, and rows follow without padding. For 37 pixels and 4
        // bands a row takes 148 bytes. The block only points into the vector, which has to outlive
        // it.
        auto block = [width, height](Bytes& bytes, int bands) {
            qelTypes::TImageRect b{};
            b.version = 2;
            b.bounds = {0, 0, height, width};
            b.hiPlane = int16_t(bands - 1);
            b.colBytes = bands;
            b.rowBytes = int64_t(width) * bands;
            b.planeBytes = 1;
            b.data = bytes.data();
            return b;
        };
        // Source and destination both have four bands, so they are equal in size. The source and
        // reference vectors are copies made for this call, so the caller's data stay as they were.
        Bytes dst(src.size());
        qelTypes::TImageRect s = block(src, 4), r = block(ref, refBands), d = block(dst, 4);
        EXPECT_EQ(wrapper.DoFilter(&s, &r, &d), 0);
        return dst;
    }

    // The fixture is built anew for every test, so files and heap are not shared between them.
    qeltest::TempDir dir;
    CNewDataController heap;
};

TEST_F(ColorSpecialOperations, ChecksInOrderWithTheirMessages)
{
    VipsImage* in = Image(Pattern(4, 1), 4, VIPS_INTERPRETATION_CMYK);
    VipsImage* ref = Image(Pattern(2, 2), 2, VIPS_INTERPRETATION_MULTIBAND);
    VipsImage* out = vips_image_new();
    // The file name and the index are both wrong here. The message names the file, which shows
    // that it is checked first.
    EXPECT_EQ(qel_colorspecial(in, ref, nullptr, out, -1, nullptr, nullptr, false, nullptr, nullptr), -1);
    EXPECT_EQ(Errors(), "qel_colorspecial: Invalid colorations file\n");
    // The index is refused before the file is opened: x.xcm is not there either, yet the message
    // is about the index.
    EXPECT_EQ(qel_colorspecial(in, ref, nullptr, out, -1, "x.xcm", nullptr, false, nullptr, nullptr), -1);
    EXPECT_EQ(Errors(), "qel_colorspecial: Invalid colorations index\n");
    EXPECT_EQ(qel_colorspecialex(in, ref, nullptr, out, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(Errors(), "qel_colorspecialex: Invalid color special module instance\n");
    WColorSpecial wrapper;
    // This failure leaves no message, so a caller has to go by the return value.
    EXPECT_EQ(qel_colorspecialex(in, nullptr, nullptr, out, &wrapper, nullptr, nullptr), -1);
    EXPECT_EQ(Errors(), ""); // no reference at all
    // Far longer than an ordinary file name. Only the prefix of the message is compared, not its
    // wording.
    const std::string longPath(600, 'a');
    EXPECT_EQ(qel_colorspecial(in, ref, nullptr, out, 0, longPath.c_str(), nullptr, false, nullptr, nullptr),
              -1);
    EXPECT_NE(Errors().find("qel_colorspecial: "), std::string::npos);
    // Every attempt below gets a fresh output image, so nothing a failed call left in the old one
    // can affect the next.
    g_object_unref(out);

    VipsImage* deep = nullptr;
    ASSERT_EQ(vips_cast(in, &deep, VIPS_FORMAT_USHORT, nullptr), 0);
    out = vips_image_new();
    EXPECT_EQ(qel_colorspecialex(deep, ref, nullptr, out, &wrapper, nullptr, nullptr), -1);
    EXPECT_EQ(Errors(), ""); // 16 bits pass the check but are not processed
    g_object_unref(out);

    VipsImage* coded = nullptr;
    // Changes only the coding in the header; the samples stay the same, so the refusal comes from
    // the coding check.
    ASSERT_EQ(vips_copy(in, &coded, "coding", VIPS_CODING_RAD, nullptr), 0);
    out = vips_image_new();
    EXPECT_EQ(qel_colorspecialex(coded, ref, nullptr, out, &wrapper, nullptr, nullptr), -1);
    EXPECT_EQ(Errors(), "qel_colorspecialex: unknown coding type\n");
    g_object_unref(out);

    VipsImage* smaller = nullptr;
    // One column less than the input, 36 against 37, is enough for the reference to be refused.
    ASSERT_EQ(vips_crop(ref, &smaller, 0, 0, kWidth - 1, kHeight, nullptr), 0);
    out = vips_image_new();
    EXPECT_EQ(qel_colorspecialex(in, smaller, nullptr, out, &wrapper, nullptr, nullptr), -1);
    EXPECT_NE(Errors().find("qel_colorspecialex: "), std::string::npos);
    g_object_unref(out);

    for (VipsImage* image : {in, ref, deep, coded, smaller})
        g_object_unref(image);
}

// Compares the operation, which libvips splits into regions, with one direct pass over the whole
// image. The coloration has to be set and the parameters worked out before either of them runs.
TEST_F(ColorSpecialOperations, TheSetUpWrapperRunsLikeTheCompositionOnAnyThreadCount)
{
    CColoration coloration(&heap, nullptr, 0, kProfile, nullptr);
    Fill(coloration);
    WColorSpecial wrapper;
    wrapper.SetColoration(&coloration);
    ASSERT_EQ(wrapper.DoParameters(7, nullptr, 0), 0);
    const Bytes src = Pattern(4, 3), spots = Pattern(2, 4);
    const Bytes expected = Direct(wrapper, src, spots, 2);
    // If the composition changed nothing, an operation that merely copied its input would pass as
    // well.
    ASSERT_NE(expected, src);
    VipsImage* in = Image(src, 4, VIPS_INTERPRETATION_CMYK);
    VipsImage* ref = Image(spots, 2, VIPS_INTERPRETATION_MULTIBAND);
    for (int threads : {1, 8}) {
        // One thread gives a run without sharing. With eight, regions may be processed at the same
        // time through the same wrapper, and the pixels must not differ.
        vips_concurrency_set(threads);
        VipsImage* out = vips_image_new();
        ASSERT_EQ(qel_colorspecialex(in, ref, nullptr, out, &wrapper, nullptr, nullptr), 0)
            << vips_error_buffer();
        EXPECT_EQ(out->Bands, 4);
        EXPECT_EQ(out->Type, VIPS_INTERPRETATION_CMYK);
        EXPECT_EQ(Pixels(out), expected) << threads;
        g_object_unref(out);
    }
    // 0 brings back libvips' default thread count, so later tests do not inherit the 8.
    vips_concurrency_set(0);
    g_object_unref(in);
    g_object_unref(ref);
}

TEST_F(ColorSpecialOperations, BuildsTheWrapperFromAColorationsFileAndItsPrintScheme)
{
    // The name Press is the link: the coloration saved below asks for this scheme by that name,
    // and its four inks match the four levels of each item.
    dir.write("rip/schemes/press.xml", riptest::Scheme("Press", riptest::InkSet(4)));
    const std::string file = dir / "spots.xcm";
    {
        // The collection lives only in this block, so everything checked afterwards has come
        // through the file.
        CColorations collection(&heap, nullptr);
        // A first coloration with one plain item makes the index matter: picking entry 0 instead
        // of 1 would give other pixels.
        CColoration* other = collection.NewItem(0, kProfile);
        other->NewItem(nullptr);
        CColoration* coloration = collection.NewItem(0, kProfile);
        Fill(*coloration);
        coloration->SetInkEnable(1);
        // This call reports success with 1, unlike the calls around it that return 0.
        ASSERT_EQ(coloration->SetInkSettingName("Press", nullptr), 1);
        ASSERT_EQ(UXcmColoration::SaveColorations(&collection, file, ""), 0);
    }
    const Bytes src = Pattern(4, 5), spots = Pattern(2, 6);
    VipsImage* in = Image(src, 4, VIPS_INTERPRETATION_CMYK);
    VipsImage* ref = Image(spots, 2, VIPS_INTERPRETATION_MULTIBAND);
    CStRipSettingsList list;
    {
        // Without the print scheme every region fails as it starts.
        VipsImage* out = vips_image_new();
        // The call itself succeeds although the scheme cannot be found yet; the failure appears
        // only when pixels are asked for.
        ASSERT_EQ(qel_colorspecial(in, ref, nullptr, out, 1, file.c_str(), nullptr, false, nullptr, nullptr),
                  0)
            << vips_error_buffer();
        size_t size = 0;
        // Called directly because Pixels expects a result, while here a null pointer is the right
        // answer. Passing null to g_free does nothing.
        void* memory = vips_image_write_to_memory(out, &size);
        EXPECT_EQ(memory, nullptr);
        g_free(memory);
        g_object_unref(out);
        vips_error_clear();
    }
    // From here on the scheme written at the start can be found by name, and the same operation
    // has to succeed.
    CStRipSettingsList::SetFolder(qeltest::Utf8Marked(dir / "rip/schemes").c_str(), false);
    // The expected pixels: the second coloration as the file gives it back,
    // composed directly.
    WColorations loaded;
    ASSERT_EQ(loaded.Load(file.c_str(), nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr), 0);
    // The load was asked for index 1 alone, so the second coloration of the file sits at position
    // 0 of the loaded collection.
    ASSERT_NE(loaded.GetColoration(0), nullptr);
    WColorSpecial wrapper;
    wrapper.SetColoration(loaded.GetColoration(0));
    ASSERT_EQ(wrapper.DoParameters(7, nullptr, 0), 0);
    // Makes sure the parameters led to a composition with entries, so the comparison below does
    // not rest on an empty one.
    ASSERT_GT(wrapper.Composition()->Data().entryCount, 0);
    const Bytes expected = Direct(wrapper, src, spots, 2);
    ASSERT_NE(expected, src);

    VipsImage* out = vips_image_new();
    ASSERT_EQ(qel_colorspecial(in, ref, nullptr, out, 1, file.c_str(), nullptr, false, nullptr, nullptr), 0)
        << vips_error_buffer();
    EXPECT_EQ(Pixels(out), expected);
    g_object_unref(out);

    out = vips_image_new();
    // A colorations file that is not there fails at the call, in contrast to a missing scheme,
    // which fails when the pixels are computed.
    EXPECT_EQ(qel_colorspecial(in, ref, nullptr, out, 0, (dir / "none.xcm").c_str(), nullptr, false, nullptr,
                               nullptr),
              -1);
    g_object_unref(out);
    g_object_unref(in);
    g_object_unref(ref);
}

// Carries the composition through the TIFF writer and back, for each file layout with 1 and with 8
// threads. Every file has to hold the pixels of the direct pass.
TEST_F(ColorSpecialOperations, ATiffFileOfTheOperationHoldsTheCompositionOnAnyThreadCount)
{
    // Several strips and tiles, so that 8 threads share the work.
    constexpr int kBigWidth = 389, kBigHeight = 263;
    CColoration coloration(&heap, nullptr, 0, kProfile, nullptr);
    Fill(coloration);
    WColorSpecial wrapper;
    wrapper.SetColoration(&coloration);
    ASSERT_EQ(wrapper.DoParameters(7, nullptr, 0), 0);
    const Bytes src = Pattern(4, 7, kBigWidth, kBigHeight), spots = Pattern(2, 8, kBigWidth, kBigHeight);
    const Bytes expected = Direct(wrapper, src, spots, 2, kBigWidth, kBigHeight);
    ASSERT_NE(expected, src);
    VipsImage* in = Image(src, 4, VIPS_INTERPRETATION_CMYK, kBigWidth, kBigHeight);
    VipsImage* ref = Image(spots, 2, VIPS_INTERPRETATION_MULTIBAND, kBigWidth, kBigHeight);
    struct Layout {
        const char* what;
        int compression, predictor, tile;
    } layouts[] = {{"strips", 0, 1, 0}, {"lzw tiles", 5, 2, 1}, {"deflate strips", 2, 2, 0}};
    for (const Layout& layout : layouts) {
        // Keeps the pixels of the run with one thread. It starts empty for each layout, and that
        // is how the first pass is recognised below.
        Bytes first;
        for (int threads : {1, 8}) {
            vips_concurrency_set(threads);
            VipsImage* out = vips_image_new();
            ASSERT_EQ(qel_colorspecialex(in, ref, nullptr, out, &wrapper, nullptr, nullptr), 0)
                << vips_error_buffer();
            // Layout and thread count are both part of the name, as in "lzw tiles8.tif", so no run
            // reads back the file of another.
            const std::string file = dir / (std::string(layout.what) + std::to_string(threads) + ".tif");
            // Writing pulls the pixels through the operation, so the composition runs here on the
            // threads set above. Once the file is written, the output image can be released.
            ASSERT_EQ(qelvips__tiff_write(out, file.c_str(), layout.compression, 75, layout.predictor,
                                          layout.tile, 300, 300, 64, 64, 0, 0, 1, 0, 0, "", -1),
                      0)
                << vips_error_buffer();
            g_object_unref(out);

            // Read back by libvips' own loader: the file holds amounts of
            // ink, the complement of the image's samples.
            VipsImage* read = nullptr;
            ASSERT_EQ(vips_tiffload(file.c_str(), &read, nullptr), 0) << vips_error_buffer();
            EXPECT_EQ(read->Xsize, kBigWidth);
            EXPECT_EQ(read->Ysize, kBigHeight);
            EXPECT_EQ(read->Bands, 4);
            EXPECT_EQ(read->Type, VIPS_INTERPRETATION_CMYK);
            VipsImage* samples = nullptr;
            // Inverting an 8 bit sample gives 255 minus its value, so a stored 55 becomes 200 and
            // can be compared with the composed pixels.
            ASSERT_EQ(vips_invert(read, &samples, nullptr), 0);
            const Bytes pixels = Pixels(samples);
            g_object_unref(samples);
            g_object_unref(read);
            // Comparing inside EXPECT_TRUE makes a mismatch print the layout and thread count
            // instead of two vectors of 389 * 263 * 4 = 409228 bytes.
            EXPECT_TRUE(pixels == expected) << layout.what << " on " << threads << " threads";
            if (first.empty())
                first = pixels;
            else
                EXPECT_TRUE(pixels == first) << layout.what << ": 1 and 8 threads differ";
        }
    }
    // Back to the default thread count once all layouts are done.
    vips_concurrency_set(0);
    g_object_unref(in);
    g_object_unref(ref);
}

} // namespace
