/*
 * Runs CVipsLayerPort over small images whose samples the fixture can predict. Most tests read an
 * image into a port and check the port's channels, or write the port out again and compare pixels,
 * so reading and writing vouch for each other. Others cover refused input, colour profiles,
 * resources, tile traffic, files on disk and rendered text. The tests on files work in a temporary
 * directory, and those that change wider state, such as a full disk or registered bundles, undo it
 * before they end.
 */
#include "CVipsLayerPort.h"
#include "CPSRsrcController.h"
#include "DiskFull.h"
#include "LayerFilesTestSupport.h"
#include "QelBundle.h"
#include "QelFixed.h"
#include "QelVips.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelCMM.h"

#include <tiffio.h>

#include <filesystem>

namespace layerfilestest {
namespace {

using VipsLayerPort = LayerFilesTest;

// Each row gives an image and the port state it must produce. A fresh port is taken for every row,
// while one reader serves them all, so state left in the reader by one row would show in the next.
TEST_F(VipsLayerPort, ImagesBecomePortsOfTheirModeDepthAndChannels)
{
    // The last three fields are channel sets, one bit a channel: 0x7 is three channels, 0xF four.
    struct Case {
        const char* what;
        int bands, interpretation, bits, coding;
        int32_t mode, depth;
        uint64_t composite, transparency, alpha;
    };
    // The mode depends on the depth as well as the colour: RGB becomes 3, 11 or 16 at 8, 16 or 32
    // bits. A multiband image has no composite channels; its four bands become one transparency
    // and three alpha channels (0x7).
    const Case cases[] = {
        {"1-bit grey", 1, VIPS_INTERPRETATION_B_W, 1, 0, 0, 1, 0x1, 0, 0},
        {"8-bit grey", 1, VIPS_INTERPRETATION_B_W, 8, 0, 1, 8, 0x1, 0, 0},
        {"16-bit grey", 1, VIPS_INTERPRETATION_GREY16, 16, 0, 10, 16, 0x1, 0, 0},
        {"grey with transparency", 2, VIPS_INTERPRETATION_B_W, 8, 0, 1, 8, 0x1, 0x1, 0},
        {"RGB", 3, VIPS_INTERPRETATION_sRGB, 8, 0, 3, 8, 0x7, 0, 0},
        {"RGB and transparency", 4, VIPS_INTERPRETATION_sRGB, 8, 0, 3, 8, 0x7, 0x1, 0},
        {"RGB, transparency, alpha", 5, VIPS_INTERPRETATION_RGB, 8, 0, 3, 8, 0x7, 0x1, 0x1},
        {"16-bit RGB", 3, VIPS_INTERPRETATION_RGB16, 16, 0, 11, 16, 0x7, 0, 0},
        {"16-bit RGB with transparency", 4, VIPS_INTERPRETATION_RGB16, 16, 0, 11, 16, 0x7, 0x1, 0},
        {"32-bit RGB", 3, VIPS_INTERPRETATION_sRGB, 32, 0, 16, 32, 0x7, 0, 0},
        {"CMYK", 4, VIPS_INTERPRETATION_CMYK, 8, 0, 4, 8, 0xF, 0, 0},
        {"16-bit CMYK", 5, VIPS_INTERPRETATION_CMYK, 16, 0, 13, 16, 0xF, 0x1, 0},
        {"Lab", 3, VIPS_INTERPRETATION_LAB, 8, 0, 9, 8, 0x7, 0, 0},
        {"16-bit Lab", 3, VIPS_INTERPRETATION_LAB, 16, 0, 12, 16, 0x7, 0, 0},
        {"multiband", 4, VIPS_INTERPRETATION_MULTIBAND, 8, 0, 7, 8, 0, 0x1, 0x7},
        {"16-bit multiband", 2, VIPS_INTERPRETATION_MULTIBAND, 16, 0, 14, 16, 0, 0x1, 0x1},
    };
    CVipsLayerPort reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 70 pixels are more than one 64-pixel tile, so each row of the table crosses a tile edge.
        // The two resolutions differ so that swapped axes would fail.
        QelVImage image = MakeImage(70, 9, c.bands, c.interpretation, c.bits, 5.0, 4.0, c.coding);
        CPILayerPort& p = port();
        int hres = 0, vres = 0;
        // Marker values: the read must not touch these outputs when the image has no profile to
        // give, and a null or zero start could not show that.
        void* profile = reinterpret_cast<void*>(1);
        unsigned int size = 7;
        ASSERT_EQ(reader.ReadFile(&image, &p, &hres, &vres, &profile, &size, nullptr), 0);
        EXPECT_EQ(p.GetMode(), c.mode);
        EXPECT_EQ(p.GetDepth(), c.depth);
        const TChannelMap map = p.GetChannelMap();
        EXPECT_EQ(map.composite, c.composite);
        EXPECT_EQ(map.transparency, c.transparency);
        EXPECT_EQ(map.extra, c.alpha);
        const VRect b = p.GetBounds();
        EXPECT_EQ(b.bottom, 9);
        EXPECT_EQ(b.right, 70);
        // 5 pixels a millimetre are about 127 an inch. The comparison is exact, so the factor has
        // to be the single-precision 25.4f widened to double; a plain 25.4 is a slightly different
        // number and could change the last bits.
        EXPECT_EQ(hres, X2Fix(5.0 * double(25.4f)));
        EXPECT_EQ(vres, X2Fix(4.0 * double(25.4f)));
        // No embedded profile and no checksum: the outputs stay.
        EXPECT_EQ(profile, reinterpret_cast<void*>(1));
        EXPECT_EQ(size, 7u);
        // Every band reaches its channel: colour, transparency, alpha in turn.
        for (int band = 0; band < c.bands; ++band)
            for (auto [x, y] : {std::pair{0, 0}, {69, 8}, {33, 4}, {64, 3}}) {
                // The points include the first pixel, the last one (69,8) and (64,3), which lies
                // in the second tile column.
                uint32_t expected = Sample(band, x, y, c.bits);
                // A 32-bit channel holds floats. The sample is scaled by 1/256 and its bit pattern
                // compared, so 128 is expected as the bits of 0.5f.
                if (c.bits == 32) {
                    const float f = float(expected) / 256.0f;
                    std::memcpy(&expected, &f, 4);
                } else if (c.bits == 1) {
                    // A 1-bit channel stores 0 or 1, so any non-zero sample is expected as 1.
                    expected = expected ? 1 : 0;
                }
                ASSERT_EQ(at(channel(p, band), x, y, c.depth), expected) << "band " << band << " at " << x << "," << y;
            }
    }
}

// The ports start at mode 1 and depth 8. Finding both unchanged after -1 shows that the image is
// refused before the port is set up.
TEST_F(VipsLayerPort, UnsupportedImagesLeaveThePortAlone)
{
    struct Case {
        const char* what;
        int bands, interpretation, bits;
    } cases[] = {
        {"32-bit grey", 1, VIPS_INTERPRETATION_B_W, 32},
        {"1-bit RGB", 3, VIPS_INTERPRETATION_sRGB, 1},
        {"32-bit CMYK", 4, VIPS_INTERPRETATION_CMYK, 32},
        {"XYZ", 3, VIPS_INTERPRETATION_XYZ, 8},
        {"LabQ label without LabQ coding", 4, VIPS_INTERPRETATION_LABQ, 8},
    };
    CVipsLayerPort reader;
    for (const auto& c : cases) {
        // The 1-bit row is made with 8-bit samples and relabelled through Bbits below, so the
        // refusal rests on the declared depth.
        QelVImage image = MakeImage(4, 4, c.bands, c.interpretation, c.bits == 1 ? 8 : c.bits);
        image.image()->Bbits = c.bits;
        CPILayerPort& p = port();
        EXPECT_EQ(reader.ReadFile(&image, &p, nullptr, nullptr, nullptr, nullptr, nullptr), -1) << c.what;
        EXPECT_EQ(p.GetMode(), 1) << c.what;
        EXPECT_EQ(p.GetDepth(), 8) << c.what;
    }
    CPILayerPort& p = port();
    QelVImage image = MakeImage(4, 4, 1, VIPS_INTERPRETATION_B_W, 8);
    // A missing port gives -29998 and a missing image -29997, in the public calls and in the tile
    // helpers alike. The cast on the null image picks the overload that takes an image instead of
    // a path.
    EXPECT_EQ(reader.ReadFile(&image, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -29998);
    EXPECT_EQ(reader.ReadFile(static_cast<QelVImage*>(nullptr), &p, nullptr, nullptr, nullptr, nullptr, nullptr),
              -29997);
    EXPECT_EQ(reader._readRect(&p, nullptr), -29997);
    EXPECT_EQ(reader._writeRect(image.image(), nullptr), -29998);
    EXPECT_EQ(reader.InfoFile(&image, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 777);
}

TEST_F(VipsLayerPort, LabQPixelsArriveUnpackedAndTheEngineMemoryStaysPacked)
{
    // Lab floats of known values, packed to LabQ by libvips.
    std::vector<float> values(size_t(66) * 5 * 3);
    // i steps by three, one pixel at a time. L runs from 0 to 99, a from -25 to 24 and b from -35
    // to 34, so both signs of a and b are covered.
    for (size_t i = 0; i < values.size(); i += 3) {
        values[i] = float((i / 3) % 100);
        values[i + 1] = float(int(i % 50) - 25);
        values[i + 2] = float(int(i % 70) - 35);
    }
    // libvips uses this memory without copying it, so the vector has to outlive the images built
    // on it.
    VipsImage* in = vips_image_new_from_memory(values.data(), values.size() * 4, 66, 5, 3, VIPS_FORMAT_FLOAT);
    ASSERT_TRUE(in);
    in->Type = VIPS_INTERPRETATION_LAB;
    VipsImage* packed = nullptr;
    ASSERT_EQ(vips_Lab2LabQ(in, &packed, nullptr), 0);
    // The packed image keeps its own reference to its input, so this one can go before any pixel
    // is computed.
    g_object_unref(in);
    std::vector<uint8_t> before;
    {
        // The operation's result is rendered into memory here, which gives the reader real pixels
        // that unpacking in place would overwrite.
        VipsImage* copy = vips_image_copy_memory(packed);
        ASSERT_TRUE(copy);
        QelVImage held(copy);
        before = Pixels(held);
        // Reading the memory copy: its own pixels must stay packed.
        CPILayerPort& p = port();
        CVipsLayerPort reader;
        ASSERT_EQ(reader.ReadFile(&held, &p, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(Pixels(held), before);
        EXPECT_EQ(p.GetMode(), 9);
        EXPECT_EQ(p.GetChannelMap().composite, 0x7u);
        EXPECT_EQ(p.GetChannelMap().transparency, 0u);
        for (auto [x, y] : {std::pair{0, 0}, {65, 4}, {10, 2}}) {
            // A LabQ pixel takes 4 bytes and a row 66 pixels: (10,2) starts at (2 * 66 + 10) * 4 =
            // 568.
            const uint8_t* q = before.data() + (size_t(y) * 66 + x) * 4;
            uint8_t expected[3];
            // The expected bytes come from the colour library's own conversion of the packed
            // pixel, not from the floats above, which lost precision in packing.
            ASSERT_EQ(qelCMM_ConvertLab2Lab(q, qelCMM_LabQ, expected, qelCMM_LabPS, 1), 0);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(at(channel(p, k), x, y, 8), expected[k]) << x << "," << y << " " << k;
        }
        g_object_unref(copy);
    }
    g_object_unref(packed);
}

// The same profile is delivered in two ways, as a blob in the image and by checksum alone, and
// both must return identical bytes.
TEST_F(VipsLayerPort, ProfilesComeEmbeddedOrFromTheCacheByChecksum)
{
    CVipsLayerPort reader;
    qelCMM_Profile srgb = qelCMM_LoadStandardProfile(2);
    ASSERT_TRUE(srgb);
    const void* address = nullptr;
    uint64_t bytes = 0;
    ASSERT_EQ(qelCMM_GetProfileInformation(srgb, qelCMM_InfoDataAddress, &address, sizeof address), 0);
    ASSERT_EQ(qelCMM_GetProfileInformation(srgb, qelCMM_InfoDataSize, &bytes, sizeof bytes), 0);
    // Copied out, so that the comparisons do not depend on the profile's own storage, which ends
    // with the close below.
    const std::vector<uint8_t> expected(static_cast<const uint8_t*>(address),
                                        static_cast<const uint8_t*>(address) + bytes);
    {
        QelVImage image = MakeImage(3, 3, 3, VIPS_INTERPRETATION_sRGB, 8);
        vips_image_set_blob_copy(image.image(), "icc-profile-data", expected.data(), expected.size());
        void* profile = nullptr;
        unsigned int size = 0;
        ASSERT_EQ(reader.ReadFile(&image, &port(), nullptr, nullptr, &profile, &size, nullptr), 0);
        ASSERT_EQ(size, expected.size());
        EXPECT_EQ(std::memcmp(profile, expected.data(), size), 0);
        // The caller owns the returned profile bytes and releases them with free.
        std::free(profile);
    }
    {
        QelVImage image = MakeImage(3, 3, 3, VIPS_INTERPRETATION_sRGB, 8);
        // This image carries no profile bytes, just the checksum, so matching bytes can come only
        // from a lookup by that number.
        vips_image_set_int(image.image(), "qel-icc-checksum", int(qelCMM_ChecksumProfile(srgb)));
        void* profile = nullptr;
        unsigned int size = 0;
        ASSERT_EQ(reader.ReadFile(&image, &port(), nullptr, nullptr, &profile, &size, nullptr), 0);
        ASSERT_EQ(size, expected.size());
        EXPECT_EQ(std::memcmp(profile, expected.data(), size), 0);
        std::free(profile);
    }
    qelCMM_CloseProfile(&srgb);
}

TEST_F(VipsLayerPort, ResourcesOfTheImageLoadIntoTheController)
{
    // One '8BIM' block: id 1005, empty name, four bytes.
    const uint8_t blob[] = {'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4};
    QelVImage image = MakeImage(3, 3, 1, VIPS_INTERPRETATION_B_W, 8);
    vips_image_set_blob_copy(image.image(), "photoshop-resources-data", blob, sizeof blob);
    // Declared before the controller that uses it, so it is destroyed after it.
    CNewDataController memory;
    CPSRsrcController resources(&memory);
    CVipsLayerPort reader;
    ASSERT_EQ(reader.ReadFile(&image, &port(), nullptr, nullptr, nullptr, nullptr, &resources), 0);
    void* address = nullptr;
    // The lookup and the comparison both happen between Lock and Unlock; the data pointer is not
    // used after the release.
    ASSERT_TRUE(resources.Lock(&address));
    int32_t length = 0;
    void* data = nullptr;
    ASSERT_EQ(resources.GetResource(CPSRsrcController::kStandardType, 1005, nullptr, &length, &data), 0);
    EXPECT_EQ(length, 4);
    // The header takes 12 bytes: 4 of signature, 2 of id (0x03ED = 1005), 2 of empty padded name
    // and 4 of length. The data follows.
    EXPECT_EQ(std::memcmp(data, blob + 12, 4), 0);
    resources.Unlock();
}

// Counts host calls as well as pixels, because the tile size a walk uses does not show in the
// result.
TEST_F(VipsLayerPort, ReadingWalks64PixelTilesAndWritingWalksHostTiles)
{
    CVipsLayerPort reader;
    QelVImage image = MakeImage(65, 65, 1, VIPS_INTERPRETATION_B_W, 8);
    // A host tile of 128 is larger than the reader's 64, so no step of the reader is split at a
    // host tile edge and the count equals the number of steps.
    CPILayerPort& p = port(128);
    ASSERT_EQ(reader.ReadFile(&image, &p, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // 64 x 64, 1 x 64, 64 x 1 and 1 x 1: one host write each.
    EXPECT_EQ(traffic(channel(p, 0)).writes, 4);
    CPILayerPort& q = port(32);
    ASSERT_EQ(reader.ReadFile(&image, &q, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // Taken before the write and subtracted after it, since filling the port may already have
    // counted reads.
    const int64_t reads = traffic(channel(q, 0)).reads;
    QelVImage out;
    ASSERT_EQ(reader.WriteFile(&out, &q, 0x480000, 0x480000, nullptr), 0);
    EXPECT_EQ(traffic(channel(q, 0)).reads - reads, 9); // 3 x 3 host tiles of 32
    EXPECT_EQ(Pixels(out), Pixels(image));
}

// A full round trip. The interpretation may change on the way: sRGB comes back as RGB, and 16-bit
// Lab as LABS, hence the separate column for the written one.
TEST_F(VipsLayerPort, PortsWriteBackToImagesWithEqualPixels)
{
    struct Case {
        const char* what;
        int bands, interpretation, bits, writtenInterpretation;
    } cases[] = {
        {"1-bit grey", 1, VIPS_INTERPRETATION_B_W, 1, VIPS_INTERPRETATION_B_W},
        {"grey", 1, VIPS_INTERPRETATION_B_W, 8, VIPS_INTERPRETATION_B_W},
        {"16-bit grey", 1, VIPS_INTERPRETATION_GREY16, 16, VIPS_INTERPRETATION_GREY16},
        {"RGB", 3, VIPS_INTERPRETATION_sRGB, 8, VIPS_INTERPRETATION_RGB},
        {"RGB with transparency and alpha", 5, VIPS_INTERPRETATION_sRGB, 8, VIPS_INTERPRETATION_RGB},
        {"16-bit RGB with transparency", 4, VIPS_INTERPRETATION_RGB16, 16, VIPS_INTERPRETATION_RGB16},
        {"CMYK", 4, VIPS_INTERPRETATION_CMYK, 8, VIPS_INTERPRETATION_CMYK},
        {"16-bit CMYK", 4, VIPS_INTERPRETATION_CMYK, 16, VIPS_INTERPRETATION_CMYK},
        {"Lab", 3, VIPS_INTERPRETATION_LAB, 8, VIPS_INTERPRETATION_LAB},
        {"16-bit Lab", 3, VIPS_INTERPRETATION_LAB, 16, VIPS_INTERPRETATION_LABS},
        {"multiband", 3, VIPS_INTERPRETATION_MULTIBAND, 8, VIPS_INTERPRETATION_MULTIBAND},
    };
    CVipsLayerPort reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With host tiles of 64, 130 x 70 makes three columns (64, 64, 2) and two rows (64, 6), so
        // partial tiles occur on both edges.
        QelVImage image = MakeImage(130, 70, c.bands, c.interpretation, c.bits);
        CPILayerPort& p = port(64);
        int hres = 0, vres = 0;
        ASSERT_EQ(reader.ReadFile(&image, &p, &hres, &vres, nullptr, nullptr, nullptr), 0);
        QelVImage out;
        ASSERT_EQ(reader.WriteFile(&out, &p, hres, vres, nullptr), 0);
        EXPECT_EQ(out.Bands(), c.bands);
        EXPECT_EQ(out.Type(), c.writtenInterpretation);
        EXPECT_EQ(out.Coding(), VIPS_CODING_NONE);
        // The resolution passes through 16.16 pixels per inch and back, 5.0 to about 127 and to
        // 5.0 again, so rounding calls for a tolerance.
        EXPECT_NEAR(out.Xres(), 5.0, 1e-4);
        EXPECT_NEAR(out.Yres(), 4.0, 1e-4);
        // The 1-bit row can match because WriteFile spreads each bit to 0 or 255.
        EXPECT_EQ(Pixels(out), Pixels(image));
    }
    // RGB 96 has no written form.
    QelVImage floats = MakeImage(4, 4, 3, VIPS_INTERPRETATION_sRGB, 32);
    CPILayerPort& p = port();
    // Reading succeeds and sets mode 16 at depth 32; the refusal comes from the write, whose table
    // has no entry for that pair.
    ASSERT_EQ(reader.ReadFile(&floats, &p, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    QelVImage out;
    EXPECT_EQ(reader.WriteFile(&out, &p, 0, 0, nullptr), -1);
}

TEST_F(VipsLayerPort, PathsMustNameRegularFilesAndWritingSavesThem)
{
    qeltest::TempDir dir;
    CVipsLayerPort reader;
    // Opening for writing also demands an existing regular file: a missing path and a directory
    // both give -43, and the image pointer stays null.
    for (const char* mode : {"r", "w"}) {
        QelVImage* image = nullptr;
        EXPECT_EQ(reader._open(qeltest::Utf8(dir / "missing.tif"), &image, mode), -43) << mode;
        EXPECT_EQ(reader._open(qeltest::Utf8(dir.path()), &image, mode), -43) << mode;
        EXPECT_EQ(image, nullptr);
    }
    CPILayerPort& p = port();
    EXPECT_EQ(
        reader.ReadFile(qeltest::Utf8(dir / "missing.png"), &p, nullptr, nullptr, nullptr, nullptr, nullptr),
        -43);
    EXPECT_EQ(reader.InfoFile(qeltest::Utf8(dir / "missing.png"), nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr),
              -43);
    // The file exists, so the path check passes and the failure comes from decoding: -1 instead of
    // -43.
    const std::string garbage = dir.write("garbage.png", "not an image");
    EXPECT_EQ(reader.ReadFile(qeltest::Utf8(garbage), &p, nullptr, nullptr, nullptr, nullptr, nullptr), -1);

    // The port saved to a file, the format by the extension, and read back.
    QelVImage image = MakeImage(40, 30, 4, VIPS_INTERPRETATION_sRGB, 8, 11.811, 11.811);
    // The port filled here is the source of all the saves below.
    ASSERT_EQ(reader.ReadFile(&image, &p, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    for (const char* name : {"saved.tif", "saved.png"}) {
        SCOPED_TRACE(name);
        // An empty file is made first because writing refuses a path that does not exist.
        const std::string path = dir.write(name, "");
        ASSERT_EQ(reader.WriteFile(qeltest::Utf8(path), &p, 300 << 16, 300 << 16, nullptr), 0);
        CPILayerPort& back = port();
        int hres = 0;
        ASSERT_EQ(reader.ReadFile(qeltest::Utf8(path), &back, &hres, nullptr, nullptr, nullptr, nullptr), 0);
        // 11.811 pixels a millimetre are about 300 an inch. The file formats keep resolution in
        // their own units, so the value may come back slightly off.
        EXPECT_NEAR(Fix2X(hres), 300.0, 0.05);
        QelVImage again;
        // The reloaded port is written to a memory image so that its pixels can be compared with
        // the source whatever the file format.
        ASSERT_EQ(reader.WriteFile(&again, &back, hres, hres, nullptr), 0);
        EXPECT_EQ(Pixels(again), Pixels(image));
    }
    // A save the engine cannot make is a failure, not a success.
    const std::string odd = dir.write("saved.unknownformat", "");
    // The file exists, so what fails here is the choice of a saver for the unknown extension.
    EXPECT_EQ(reader.WriteFile(qeltest::Utf8(odd), &p, 0, 0, nullptr), -1);
}

TEST_F(VipsLayerPort, SavesByNameReachTheSystemsSaverAndKeepTheOldFileOnFailure)
{
    qeltest::TempDir dir;
    CVipsLayerPort reader;
    QelVImage image = MakeImage(40, 30, 3, VIPS_INTERPRETATION_sRGB, 8, 11.811, 11.811);
    CPILayerPort& p = port();
    ASSERT_EQ(reader.ReadFile(&image, &p, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    const std::string path = dir.write("saved.tif", "the old design");
    {
        // The block ends the simulated full disk before the second save, which has to succeed.
        qeltest::ScopedDiskFull full(100);
        EXPECT_EQ(reader.WriteFile(qeltest::Utf8(path), &p, 300 << 16, 300 << 16, nullptr), -1);
    }
    // The old content must survive whole, so a save may not truncate or write over the target
    // before the new data is complete.
    EXPECT_EQ(qeltest::TempDir::read(path), "the old design");
    ASSERT_EQ(reader.WriteFile(qeltest::Utf8(path), &p, 300 << 16, 300 << 16, nullptr), 0);
    // The system's TIFF saver gives the resolution in inches; libvips' own
    // gives it in centimetres.
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    // Read with libtiff itself: the resolution unit tells the two savers apart, which the pixels
    // could not.
    ASSERT_NE(tif, nullptr);
    uint16_t unit = 0;
    EXPECT_TRUE(TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit));
    EXPECT_EQ(unit, RESUNIT_INCH);
    TIFFClose(tif);
}

TEST_F(VipsLayerPort, TextRendersDarkOnLightWithTheBundledFont)
{
    // The text draws from the engine's own font configuration, which the
    // engine's world start makes, as the plug-ins' runs start it.
    struct World {
        // Declared first in the test, so the engine is shut down after the text image and the
        // reader are gone.
        World() { QelVips::InitWorld(1024, 0x20000000, 0); }
        ~World() { QelVips::Terminate(); }
    } world;
    CVipsLayerPort reader;
    QelVImage text;
    // A registered bundle without a font file gives an empty path, and TextFile then fails with
    // -1.
    qelbundle::registerLoadedBundle("/nonexistent/None.plugin");
    EXPECT_EQ(CVipsLayerPort::DefaultFontPath(), "");
    EXPECT_EQ(reader.TextFile(&text, NString("Sample"), 24, 0, 72 << 16, 72 << 16, nullptr), -1);

    qeltest::TempDir dir;
    // The test needs this variable to name a font file. The font is copied under the file name the
    // default path looks for, so any usable font can stand there.
    const char* liberation = std::getenv("QEL_LIBERATION_SANS");
    ASSERT_TRUE(liberation);
    const auto bundle = dir.path() / "Fonts.plugin";
    std::filesystem::create_directories(bundle / "Contents/Resources");
    std::filesystem::copy_file(liberation, bundle / "Contents/Resources/HelveticaLight.ttf");
    // Registered while the first bundle is still listed; the path must now come from this one.
    qelbundle::registerLoadedBundle(bundle);
    EXPECT_EQ(CVipsLayerPort::DefaultFontPath(), (bundle / "Contents/Resources/HelveticaLight.ttf").string());
    // Different resolutions across and down, 144 and 72 pixels an inch, show that each reaches its
    // own axis: about 5.669 and 2.835 a millimetre.
    ASSERT_EQ(reader.TextFile(&text, NString("Sample"), 24, 0, 144 << 16, 72 << 16, nullptr), 0);
    // Both registrations are process-wide state for the font lookup and are withdrawn before the
    // checks, so that later tests do not find them.
    qelbundle::unregisterLoadedBundle(bundle);
    qelbundle::unregisterLoadedBundle("/nonexistent/None.plugin");
    EXPECT_EQ(text.Bands(), 1);
    EXPECT_GT(text.Xsize(), 10);
    EXPECT_NEAR(text.Xres(), 144.0 / 25.4, 1e-4);
    EXPECT_NEAR(text.Yres(), 72.0 / 25.4, 1e-4);
    double minimum = 0, maximum = 0;
    ASSERT_EQ(vips_min(text.image(), &minimum, nullptr), 0);
    ASSERT_EQ(vips_max(text.image(), &maximum, nullptr), 0);
    // Smoothed edges and thin strokes need not reach 0, so the darkest pixel just has to lie below
    // 64, while the background must be exactly 255.
    EXPECT_LT(minimum, 64.0);  // ink is dark
    EXPECT_EQ(maximum, 255.0); // paper is white
    // The font was there for the call only.
    EXPECT_TRUE(std::filesystem::exists(bundle / "Contents/Resources/HelveticaLight.ttf"));
}

} // namespace
} // namespace layerfilestest
