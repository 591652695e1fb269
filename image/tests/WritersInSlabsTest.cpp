// The engine's file writers take a tall page in several slabs: what they
// write reads back in ImageMagick with the page's pixels, every row in its
// place, in each of their layouts and compressions.

#include "ImageTestSupport.h"
#include "PeerProgram.h"
#include "QelJpeg.h"
#include "QelPng.h"
#include "QelPsd.h"
#include "QelSinkSlabs.h"
#include "QelTiff.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4096, kHeight = 1500;

// An RGB page of 8 x 8 blocks of random colours: JPEG keeps them within
// some 9 levels on average (its halved chroma blurs the blocks' edges), and
// a row out of place shows in every format as a difference of some 85.
VipsImage* blocks(std::vector<uint8_t>& bytes)
{
    bytes.assign(size_t(kWidth) * kHeight * 3, 0);
    std::mt19937 random(11);
    const int across = kWidth / 8;
    std::vector<uint8_t> colours(size_t(across) * ((kHeight + 7) / 8) * 3);
    for (uint8_t& c : colours)
        c = uint8_t(random());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int b = 0; b < 3; ++b)
                bytes[(size_t(y) * kWidth + size_t(x)) * 3 + size_t(b)] =
                    colours[((size_t(y / 8) * across) + size_t(x / 8)) * 3 + size_t(b)];
    return imagetest::SrgbPage(bytes, kWidth, kHeight);
}

int tiff(VipsImage* im, const char* path, int compression, int tile, int pyramid)
{
    return qelvips__tiff_write(im, path, compression, 75, 1, tile, 72, 72, 64, 64, pyramid, 0, 1, 0, 0,
                               nullptr, -1);
}

TEST(WritersInSlabs, ATallPageReadsBackInImageMagickWithItsPixels)
{
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const struct {
        const char* name;
        const char* file;
        int (*write)(VipsImage* image, const char* path);
        double meanDifference; // at most, over all samples
    } cases[] = {
        {"TIFF strips", "page.tif", [](VipsImage* im, const char* p) { return tiff(im, p, 0, 0, 0); }, 0},
        {"TIFF strips, deflate", "page.tif",
         [](VipsImage* im, const char* p) { return tiff(im, p, 2, 0, 0); }, 0},
        {"TIFF strips, LZW", "page.tif", [](VipsImage* im, const char* p) { return tiff(im, p, 5, 0, 0); },
         0},
        {"TIFF tiles", "page.tif", [](VipsImage* im, const char* p) { return tiff(im, p, 0, 1, 0); }, 0},
        {"TIFF tiles, deflate", "page.tif", [](VipsImage* im, const char* p) { return tiff(im, p, 2, 1, 0); },
         0},
        {"TIFF pyramid", "page.tif", [](VipsImage* im, const char* p) { return tiff(im, p, 0, 1, 1); }, 0},
        {"PSD", "page.psd", [](VipsImage* im, const char* p) { return qelvips__psd_write(im, p, 0, 0); }, 0},
        {"PNG", "page.png", [](VipsImage* im, const char* p) { return qelvips__png_write(im, p, 6, 0); }, 0},
        {"PNG interlaced", "page.png",
         [](VipsImage* im, const char* p) { return qelvips__png_write(im, p, 6, 1); }, 0},
        {"JPEG", "page.jpg",
         [](VipsImage* im, const char* p) { return qelvips__jpeg_write_file(im, p, 90, nullptr); }, 12},
    };
    std::vector<uint8_t> bytes;
    VipsImage* page = blocks(bytes);
    ASSERT_NE(page, nullptr) << imagetest::TakeVipsError();
    // The page is more than two slabs tall for every writer.
    ASSERT_LT(2 * qelvips::SlabRows(page, 64), kHeight);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qeltest::TempDir dir;
        const std::string path = (dir.path() / c.file).string();
        ASSERT_EQ(c.write(page, path.c_str()), 0) << imagetest::TakeVipsError();
        const qeltest::ProgramRun run = qeltest::RunProgram({convert, path + "[0]", "-depth", "8", "rgb:-"});
        ASSERT_TRUE(run.ok()) << run.err;
        ASSERT_EQ(run.out.size(), bytes.size());
        double total = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
            total += std::abs(int(uint8_t(run.out[i])) - int(bytes[i]));
        EXPECT_LE(total / double(bytes.size()), c.meanDifference);
    }
    g_object_unref(page);
}

} // namespace
