// Files written by ImageMagick, with an ICC profile and a resolution, read
// into layer ports.

#include "CVipsLayerPort.h"
#include "LayerFilesTestSupport.h"
#include "PeerProgram.h"
#include "QelFixed.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelCMM.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace layerfilestest {
namespace {

using RealFiles = LayerFilesTest;

// Each case has ImageMagick write a gradient, reads it into a fresh port, and checks it twice:
// against libvips' own decoding, then against the known colours of the gradient. The second check
// would catch an error that both readings share.
TEST_F(RealFiles, ImageMagickFilesArriveWithTheirPixelsProfileAndResolution)
{
    // The variable can name another program than the default one.
    const char* named = std::getenv("QEL_IMAGEMAGICK_CONVERT");
    const std::string convert = qeltest::FindProgram(named ? named : "convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const std::string icc = dir / "srgb.icc";
    qelCMM_Profile srgb = qelCMM_LoadStandardProfile(2);
    ASSERT_TRUE(srgb);
    ASSERT_EQ(qelCMM_SaveProfileToFile(srgb, qeltest::Utf8Marked(icc).c_str()), 0);
    qelCMM_CloseProfile(&srgb);
    // The bytes are read back from the file handed to ImageMagick, so the later comparison is with
    // exactly what it embedded. More than 128 are required because that is the length of an ICC
    // header alone.
    const std::string profile = qeltest::TempDir::read(icc);
    ASSERT_GT(profile.size(), 128u);

    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool lossless;
        double dpi;
        int depth;
    } cases[] = {
        {"magick.png", {"-depth", "8"}, true, 150.0, 8},
        {"magick.tif", {"-depth", "8", "-compress", "lzw"}, true, 200.0, 8},
        {"magick.jpg", {"-depth", "8", "-quality", "95"}, false, 72.0, 8},
        {"magick16.png", {"-depth", "16"}, true, 96.0, 16},
        {"magick16.tif", {"-depth", "16", "-compress", "zip"}, true, 300.0, 16},
    };
    CVipsLayerPort reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        std::vector<std::string> arguments = {convert,  "-size",          "70x50",  "gradient:red-blue",
                                              "-profile", icc,              "-units", "PixelsPerInch",
                                              "-density", std::to_string(int(c.dpi))};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(path);
        const qeltest::ProgramRun run = qeltest::RunProgram(arguments);
        ASSERT_TRUE(run.ok()) << "convert: " << run.err;
        CPILayerPort& p = port();
        int hres = 0, vres = 0;
        void* bytes = nullptr;
        unsigned int size = 0;
        ASSERT_EQ(reader.ReadFile(qeltest::Utf8(path), &p, &hres, &vres, &bytes, &size, nullptr), 0);
        EXPECT_EQ(p.GetMode(), c.depth == 16 ? 11 : 3);
        EXPECT_EQ(p.GetDepth(), c.depth);
        EXPECT_EQ(p.GetBounds().right, 70);
        EXPECT_EQ(p.GetBounds().bottom, 50);
        // The resolutions are 16.16 fixed-point. The tolerance covers rounding in the file: PNG
        // stores whole pixels per metre, so 150 per inch becomes 5906 per metre, which is 150.012.
        EXPECT_NEAR(Fix2X(hres), c.dpi, 0.05);
        EXPECT_NEAR(Fix2X(vres), c.dpi, 0.05);
        ASSERT_EQ(size, profile.size());
        EXPECT_EQ(std::string(static_cast<const char*>(bytes), size), profile);
        // The profile arrives in a buffer that the caller must free.
        std::free(bytes);

        // The pixels are the file's as libvips decodes them on its own.
        VipsImage* decoded = vips_image_new_from_file(path.c_str(), nullptr);
        ASSERT_TRUE(decoded);
        QelVImage held(decoded);
        const std::vector<uint8_t> expected = Pixels(held);
        const int bands = decoded->Bands, sampleBytes = c.depth / 8;
        ASSERT_GE(bands, 3);
        // Steps of 7 and 9 take 8 rows and 8 columns, 192 samples a file over three channels, the
        // last row among them.
        for (int y = 0; y < 50; y += 7)
            for (int x = 0; x < 70; x += 9)
                for (int k = 0; k < 3; ++k) {
                    uint32_t sample = 0;
                    // The stride uses the decoded band count, which may exceed the three compared.
                    // At x 9, y 7, k 1 with 3 bands of 2 bytes the offset is ((490 + 9) * 3 + 1) *
                    // 2 = 2996.
                    std::memcpy(&sample, &expected[((size_t(y) * 70 + x) * bands + k) * sampleBytes], size_t(sampleBytes));
                    ASSERT_EQ(at(channel(p, k), x, y, c.depth), sample) << x << "," << y << " " << k;
                }
        g_object_unref(decoded);
        // The gradient runs from red at the top to blue at the bottom.
        const int full = c.depth == 16 ? 65535 : 255;
        // One 8-bit step for lossless files: 1 at 8 bits, 257 at 16. JPEG may stray by 8.
        const int tolerance = c.lossless ? full / 255 : 8;
        EXPECT_NEAR(int(at(channel(p, 0), 35, 0, c.depth)), full, tolerance);
        EXPECT_NEAR(int(at(channel(p, 2), 35, 0, c.depth)), 0, tolerance);
        EXPECT_NEAR(int(at(channel(p, 0), 35, 49, c.depth)), 0, tolerance);
        EXPECT_NEAR(int(at(channel(p, 2), 35, 49, c.depth)), full, tolerance);
    }
}

} // namespace
} // namespace layerfilestest
