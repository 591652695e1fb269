// PSD files through the engine's loader and saver classes.
#include "ImageTestSupport.h"

#include "QelPsd.h"
#include "PeerProgram.h"
#include "QelPsdLib.h"
#include "TempDir.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using imagetest::ImageOf;
using imagetest::SamplesOf;
using imagetest::TakeVipsError;
using F = vips::VImage;

namespace {

constexpr uint32_t k8BIM = QelFourCC("8BIM");

// Holds one reference to a loaded image and drops it at the end. The image is null when loading
// failed, so tests check it first. Declare it after the TempDir: it is then released before the
// folder is.
struct Loaded {
    VipsImage* image = nullptr;
    explicit Loaded(const std::string& path) : image(vips_image_new_from_file(path.c_str(), nullptr)) {}
    ~Loaded()
    {
        if (image)
            g_object_unref(image);
    }
};

std::string Blob(VipsImage* im, const char* name)
{
    const void* data = nullptr;
    size_t size = 0;
    // Asking for the type first keeps a missing field from leaving a message in the vips error
    // buffer. A missing field and one that is no blob both give an empty string.
    if (!vips_image_get_typeof(im, name) || vips_image_get_blob(im, name, &data, &size))
        return "";
    // The data belongs to the image, so it is copied and stays valid after the image is released.
    return std::string(static_cast<const char*>(data), size);
}

} // namespace

TEST(PsdFormat, LoadsGhostscriptSpotChannels)
{
    Loaded in(std::string(QEL_IMAGE_FIXTURES) + "/gs-psdcmyk.psd");
    ASSERT_NE(in.image, nullptr) << TakeVipsError();
    // Makes sure that this project's loader was picked for the file, and not another one that can
    // also read PSD.
    EXPECT_STREQ(vips_foreign_find_load((std::string(QEL_IMAGE_FIXTURES) + "/gs-psdcmyk.psd").c_str()), "VipsForeignLoadPsd");
    EXPECT_EQ(in.image->Bands, 6);
    EXPECT_EQ(in.image->Type, VIPS_INTERPRETATION_CMYK);
    // vips counts in pixels per millimetre, so 72 per inch is 72 / 25.4, about 2.835.
    EXPECT_NEAR(in.image->Xres, 72 / 25.4, 1e-5);
    EXPECT_TRUE(vips_image_get_typeof(in.image, "qel-icc-checksum"));
    const std::string map = Blob(in.image, "photoshop-channel-map");
    // 22 words of 8 bytes are 176 bytes. They are copied out with memcpy because the string's
    // bytes need not be aligned for 64-bit access.
    ASSERT_EQ(map.size(), 176u);
    int64_t words[22];
    std::memcpy(words, map.data(), sizeof words);
    // Word 1 holds the colour channels and word 6 the extra ones, as bit masks: four CMYK bits and
    // two spot bits.
    EXPECT_EQ(words[1], 0xF);
    EXPECT_EQ(words[6], 0x3);
    const auto s = SamplesOf<uint8_t>(QelVImage(in.image));
    // The samples are interleaved by band, 24 pixels to a row and 6 bands to a pixel: (20, 15) in
    // band 4 is at (15 x 24 + 20) x 6 + 4 = 2284.
    auto at = [&](int x, int y, int band) { return s[size_t((y * 24 + x) * 6 + band)]; };
    EXPECT_EQ(at(20, 15, 4), 0);
    EXPECT_EQ(at(2, 15, 4), 255);
    EXPECT_NEAR(at(20, 0, 5), 128, 1);
    EXPECT_NEAR(at(2, 0, 0), 128, 1);
}

TEST(PsdFormat, SavesAndReadsBackIdentically)
{
    qeltest::TempDir dir;
    // Five bands in an RGB image: three colours and two extra channels, matching the two names
    // below and the masks 7 and 3 at the end.
    std::vector<uint8_t> pixels(size_t(40 * 30 * 5));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 13 % 256);
    QelVImage image = ImageOf<uint8_t>(pixels, 40, 30, 5, F::FMTUCHAR, VIPS_INTERPRETATION_RGB);
    image.image()->Xres = image.image()->Yres = 300 / 25.4;
    // Names, display information and the XMP packet stay; the thumbnail
    // goes; typed blocks stay.
    void* blob = nullptr;
    size_t length = 0;
    // The literal is split before "Blue" because B is a hex digit and would be drawn into the
    // escape. Two names of four letters with their length bytes make 10 bytes.
    _psdAddToRsrcPtr(&blob, &length, k8BIM, 1006, "\x04" "Gold\x04" "Blue", 10);
    _psdAddToRsrcPtr(&blob, &length, k8BIM, 1036, "thumb", 5);
    _psdAddToRsrcPtr(&blob, &length, k8BIM, 1060, "<xmp/>", 6);
    _psdAddToRsrcPtr(&blob, &length, QelFourCC("VRap"), 0, "tile", 4);
    // vips takes a copy, so the block can be freed right after this.
    vips_image_set_blob_copy(image.image(), "photoshop-resources-data", blob, length);
    std::free(blob);
    const std::string path = dir / "out.psd";
    ASSERT_EQ(vips_image_write_to_file(image.image(), path.c_str(), nullptr), 0) << TakeVipsError();

    Loaded back(path);
    ASSERT_NE(back.image, nullptr) << TakeVipsError();
    EXPECT_EQ(back.image->Bands, 5);
    EXPECT_EQ(SamplesOf<uint8_t>(QelVImage(back.image)), pixels);
    // The resolution goes through pixels per inch in the file and back, so it is compared with a
    // small tolerance, unlike the pixels.
    EXPECT_NEAR(back.image->Xres, 300 / 25.4, 1e-4);
    const std::string resources = Blob(back.image, "photoshop-resources-data");
    void* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(_psdGetFromRsrcPtr(resources.data(), resources.size(), k8BIM, 1006, &data, &size), 0);
    // A thumbnail carried over would still show the old picture, so the lookup of 1036 must fail
    // after saving.
    EXPECT_NE(_psdGetFromRsrcPtr(resources.data(), resources.size(), k8BIM, 1036, &data, &size), 0);
    ASSERT_EQ(_psdGetFromRsrcPtr(resources.data(), resources.size(), k8BIM, 1060, &data, &size), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "<xmp/>");
    EXPECT_EQ(_psdGetFromRsrcPtr(resources.data(), resources.size(), QelFourCC("VRap"), 1, &data, &size), 0);
    const std::string map = Blob(back.image, "photoshop-channel-map");
    int64_t words[22];
    std::memcpy(words, map.data(), sizeof words);
    EXPECT_EQ(words[1], 7);
    EXPECT_EQ(words[6], 3);
}

TEST(PsdFormat, DepthsLabAndBitmaps)
{
    qeltest::TempDir dir;
    // 16-bit Lab: L 32767 and a neutral a and b come back as they were.
    QelVImage labs = ImageOf<int16_t>({32767, 0, 0, 16383, 256, -256}, 2, 1, 3, F::FMTSHORT,
                                      VIPS_INTERPRETATION_LABS);
    const std::string labPath = dir / "lab.psd";
    ASSERT_EQ(vips_image_write_to_file(labs.image(), labPath.c_str(), nullptr), 0) << TakeVipsError();
    Loaded lab(labPath);
    ASSERT_NE(lab.image, nullptr) << TakeVipsError();
    EXPECT_EQ(lab.image->Type, VIPS_INTERPRETATION_LABS);
    // The samples must match exactly, the negative b included, so the conversion to the file's
    // unsigned samples and back may not lose a step for these values.
    EXPECT_EQ(SamplesOf<int16_t>(QelVImage(lab.image)), (std::vector<int16_t>{32767, 0, 0, 16383, 256, -256}));

    // A one-bit B_W image saves as a bitmap: non-zero samples are set bits,
    // which read back as black.
    QelVImage bits = ImageOf<uint8_t>({0, 1, 0, 9, 0, 0, 0, 0, 0, 1}, 10, 1, 1, F::FMTUCHAR, VIPS_INTERPRETATION_B_W);
    // The samples are still bytes; this field is what tells the saver to write one bit per pixel.
    bits.image()->Bbits = 1;
    const std::string bitPath = dir / "bits.psd";
    ASSERT_EQ(vips_image_write_to_file(bits.image(), bitPath.c_str(), nullptr), 0) << TakeVipsError();
    EXPECT_TRUE(qelvips__ispsdonebit(bitPath.c_str()));
    // A file that cannot be opened counts as not being a bitmap; it is not an error.
    EXPECT_FALSE(qelvips__ispsdonebit((dir / "missing.psd").c_str()));
    Loaded bitmap(bitPath);
    ASSERT_NE(bitmap.image, nullptr) << TakeVipsError();
    EXPECT_EQ(SamplesOf<uint8_t>(QelVImage(bitmap.image)),
              (std::vector<uint8_t>{255, 0, 255, 0, 255, 255, 255, 255, 255, 0}));

    // 16-bit RGB keeps its samples; a 32-bit B_W image is refused.
    QelVImage rgb16 = ImageOf<uint16_t>({1, 2, 65535}, 1, 1, 3, F::FMTUSHORT, VIPS_INTERPRETATION_RGB16);
    const std::string rgbPath = dir / "rgb16.psd";
    ASSERT_EQ(vips_image_write_to_file(rgb16.image(), rgbPath.c_str(), nullptr), 0) << TakeVipsError();
    Loaded rgb(rgbPath);
    ASSERT_NE(rgb.image, nullptr);
    EXPECT_EQ(SamplesOf<uint16_t>(QelVImage(rgb.image)), (std::vector<uint16_t>{1, 2, 65535}));
    QelVImage grey32 = ImageOf<float>({0.5f}, 1, 1, 1, F::FMTFLOAT, VIPS_INTERPRETATION_B_W);
    EXPECT_NE(vips_image_write_to_file(grey32.image(), (dir / "g32.psd").c_str(), nullptr), 0);
    // Empties the error buffer, which the refused save has filled, so that the message does not
    // turn up in a later test.
    TakeVipsError();
}

TEST(PsdFormat, OlderInterfaceAndImageMethod)
{
    qeltest::TempDir dir;
    QelVImage image = ImageOf<uint8_t>({1, 2, 3, 4, 5, 6}, 2, 1, 3, F::FMTUCHAR, VIPS_INTERPRETATION_sRGB);
    const std::string path = dir / "older.psd";
    EXPECT_EQ(image.qelVips2psd(path.c_str()), 0);
    // The older call fills an image that the caller has made, so this test holds the reference and
    // releases it itself.
    VipsImage* out = vips_image_new();
    // The part after the colon is not taken as part of the file name: the file is called older.psd
    // and must be found all the same.
    ASSERT_EQ(qel_psd2vips((path + ":x").c_str(), out), 0) << TakeVipsError();
    EXPECT_EQ(SamplesOf<uint8_t>(QelVImage(out)), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    g_object_unref(out);
    // The image method throws on failure where the plain function returns a code. The reason is
    // also left in the vips error buffer, which the next line reads and empties.
    EXPECT_THROW(image.qelVips2psd((dir / "no/such/folder.psd").c_str()), vips::VError);
    EXPECT_NE(TakeVipsError().find("unable to open"), std::string::npos);
}

TEST(PsdFormat, EightBitLabLoadsAsLabQ)
{
    qeltest::TempDir dir;
    // The host's 8-bit Lab: L x 255 / 100, a + 128, b + 128.
    QelVImage lab = ImageOf<uint8_t>({255, 128, 128, 0, 128, 128}, 2, 1, 3, F::FMTUCHAR, VIPS_INTERPRETATION_LAB);
    const std::string path = dir / "lab8.psd";
    ASSERT_EQ(vips_image_write_to_file(lab.image(), path.c_str(), nullptr), 0) << TakeVipsError();
    Loaded back(path);
    ASSERT_NE(back.image, nullptr) << TakeVipsError();
    // The packed coding uses four bytes a pixel, hence four bands for a three-channel file and 8
    // bytes for the two pixels.
    EXPECT_EQ(back.image->Coding, VIPS_CODING_LABQ);
    EXPECT_EQ(back.image->Bands, 4);
    uint8_t white[4] = {};
    // The expected bytes come from the colour library's own conversion and are not written out, so
    // loader and library must agree. The temporary vector lives until the call has returned, which
    // keeps its data valid.
    ASSERT_EQ(qelCMM_ConvertLab2Lab(std::vector<uint8_t>{255, 128, 128}.data(), 26, white, 28, 1), 0);
    const auto s = SamplesOf<uint8_t>(QelVImage(back.image));
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(s.begin(), s.begin() + 4), std::vector<uint8_t>(white, white + 4));
}

namespace {

// The handler takes its arguments as a va_list, which can be had only inside a function with
// variable arguments; this wrapper supplies one.
void RaiseError(const char* domain, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    qelvips__psd_thandler_error(domain, format, ap);
    va_end(ap);
}

void RaiseWarning(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    qelvips__psd_thandler_warning("psd", format, ap);
    va_end(ap);
}

// Has the form that GLib asks of a log handler. `data` must point to a std::string, and each
// message replaces the one before, so the string holds the latest.
void KeepWarning(const gchar*, GLogLevelFlags, const gchar* message, gpointer data)
{
    *static_cast<std::string*>(data) = message;
}

} // namespace

TEST(PsdFormat, DiagnosticsGoToTheErrorBufferAndTheLog)
{
    // Messages pile up in the vips buffer, so it is emptied first; otherwise an earlier one would
    // stand in front of the text compared below.
    TakeVipsError();
    RaiseError("PSDReadStart", "bad channel %d of %s", 7, "art.psd");
    // The buffer puts the domain and a colon in front of the formatted message and a line end
    // after it.
    EXPECT_EQ(TakeVipsError(), "PSDReadStart: bad channel 7 of art.psd\n");

    std::string logged;
    // Catches warnings of the VIPS log domain alone. The handler points to a local string, so it
    // has to be removed before the test ends.
    const guint id = g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, KeepWarning, &logged);
    RaiseWarning("short %s", "row");
    EXPECT_EQ(logged, "short row");
    // Long warnings are cut to 255 characters.
    RaiseWarning("%s", std::string(400, 'w').c_str());
    // The cut message is taken whole into `logged`, so its length shows both that the limit holds
    // and that nothing was appended.
    EXPECT_EQ(logged, std::string(255, 'w'));
    g_log_remove_handler("VIPS", id);
}

namespace {

// Reads `size` bytes, at most 4, with the high byte first: 00 00 03 00 gives 768. The checked
// access with at() makes a wrong offset throw and fail the test instead of reading past the end.
uint32_t Big(const std::string& bytes, size_t at, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v = v << 8 | uint8_t(bytes.at(at + size_t(i)));
    return v;
}

} // namespace

// A multichannel image of two plates is written as the format describes it:
// version 1, two channels of 8 bits in mode 7 (Multichannel), every section's
// length true to what follows and PackBits row counts for both channels to
// the file's end. ImageMagick 6 refuses such a file ("improper image
// header") because it takes multichannel files of three channels or more
// only: the same writer's three-plate file it reads.
TEST(PsdFormat, ATwoPlateMultichannelFileIsAsTheFormatSays)
{
    qeltest::TempDir dir;
    const int width = 6, height = 4;
    // The checks are the same for both counts, and just the answer of ImageMagick at the end
    // differs. Two plates make 8 rows and three make 12.
    for (const int plates : {2, 3}) {
        SCOPED_TRACE(plates);
        std::vector<uint8_t> pixels(size_t(width * height * plates));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i * 29 % 256);
        QelVImage image = ImageOf<uint8_t>(pixels, width, height, plates, F::FMTUCHAR, VIPS_INTERPRETATION_MULTIBAND);
        const std::string path = dir / ("plates" + std::to_string(plates) + ".psd");
        ASSERT_EQ(qel_vips2psd(image.image(), path.c_str()), 0) << TakeVipsError();
        const std::string file = qeltest::TempDir::read(path);
        ASSERT_GE(file.size(), 26u);
        EXPECT_EQ(file.substr(0, 4), "8BPS");
        EXPECT_EQ(Big(file, 4, 2), 1u);
        EXPECT_EQ(file.substr(6, 6), std::string(6, '\0'));
        EXPECT_EQ(Big(file, 12, 2), uint32_t(plates));
        EXPECT_EQ(Big(file, 14, 4), uint32_t(height));
        EXPECT_EQ(Big(file, 18, 4), uint32_t(width));
        EXPECT_EQ(Big(file, 22, 2), 8u);
        EXPECT_EQ(Big(file, 24, 2), 7u);
        size_t at = 26;
        // Steps over the length field and as many bytes as it states. From here on every offset
        // builds on the lengths in the file, so a wrong one upsets the checks that follow.
        at += 4 + Big(file, at, 4); // colour mode data
        const size_t resourcesEnd = at + 4 + Big(file, at, 4);
        for (at += 4; at < resourcesEnd;) {
            EXPECT_EQ(file.substr(at, 4), "8BIM");
            // The name has a length byte and is padded to an even size: (0 + 2) & ~1 = 2 for an
            // empty name, 4 for three letters and 6 for four.
            const size_t nameField = (uint8_t(file.at(at + 6)) + 2) & ~size_t(1);
            const uint32_t size = Big(file, at + 6 + nameField, 4);
            EXPECT_GT(size, 0u) << "an empty block makes readers refuse the file";
            // Signature and id take 6 bytes, the size field 4, and data of odd length is followed
            // by one padding byte. With an empty name and 16 bytes of data the step is 6 + 2 + 4 +
            // 16 = 28.
            at += 6 + nameField + 4 + size + (size & 1);
        }
        // The blocks must fill the section exactly. This stops the test when they do not, since
        // the sections after it would be read from the wrong place.
        ASSERT_EQ(at, resourcesEnd);
        at += 4 + Big(file, at, 4); // layer and mask information
        EXPECT_EQ(Big(file, at, 2), 1u); // PackBits
        at += 2;
        size_t data = 0;
        // The table has a two-byte count for each row of each plate, one plate after the other;
        // their sum is the size of the packed data.
        for (int row = 0; row < plates * height; ++row)
            data += Big(file, at + size_t(row) * 2, 2);
        // Table and data must reach the end of the file exactly: a missing byte and a left-over
        // one both fail here.
        EXPECT_EQ(at + size_t(plates * height) * 2 + data, file.size());

        // The outside program is needed from here on; the checks of the bytes above come first and
        // do without it.
        const std::string identify = qeltest::FindProgram("identify");
        QEL_REQUIRE_PEER(!identify.empty(), "ImageMagick's identify");
        const qeltest::ProgramRun read = qeltest::RunProgram({identify, path});
        // The refusal is expected, so a release of ImageMagick that accepts two plates would fail
        // here without any change in the file written.
        if (plates == 2)
            EXPECT_NE(read.err.find("improper image header"), std::string::npos) << read.out << read.err;
        else
            EXPECT_TRUE(read.ok()) << read.err;
    }
}
