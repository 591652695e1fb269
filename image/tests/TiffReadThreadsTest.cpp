// The TIFF reader's pixels across compressions, strip and tile layouts, bit
// depths and partial strips and tiles: every layout of one image gives the
// same bytes, those bytes are the ones the reader gave before it read on
// several threads (a checksum per pixel path), and many areas read at once
// from eight threads give the bytes of one whole read through one open file.

#include "QelTiff.h"
#include "TempDir.h"
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

namespace {

using namespace tifftest;

constexpr uint32_t kWidth = 301;
constexpr uint32_t kHeight = 203;

struct Format {
    const char* name;
    uint16_t samples;
    uint16_t bits;
    uint16_t photometric;
    uint16_t sampleFormat; // 0: not written
    uint16_t inkSet;       // 0: not written
    bool bigEndian;
    uint64_t checksum; // of the whole image's bytes, as the single-handle reader gave them
};

struct Layout {
    const char* name;
    bool tiled;
    uint32_t rows; // rows a strip, or the tile height
    uint32_t tileWidth;
};

uint64_t fnv(const Bytes& b)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t v : b)
        h = (h ^ v) * 1099511628211ull;
    return h;
}

// Stored samples of the image: smooth runs (so the compressors have work)
// broken by noise; floats stay ordinary numbers.
Bytes samplesOf(const Format& f)
{
    const size_t line = (size_t(kWidth) * f.samples * f.bits + 7) / 8;
    Bytes b(line * kHeight);
    std::mt19937 random(f.samples * 1000u + f.bits);
    for (size_t y = 0; y < kHeight; ++y)
        for (size_t i = 0; i < line; ++i) {
            uint8_t v = uint8_t(i / 5 + y * 3);
            if (random() % 7 == 0)
                v = uint8_t(random());
            b[y * line + i] = v;
        }
    if (f.sampleFormat == SAMPLEFORMAT_IEEEFP)
        for (size_t i = 0; i + 4 <= b.size(); i += 4) {
            const float v = float(b[i]) / 7.0f - float(b[i + 1] % 16);
            std::memcpy(&b[i], &v, 4);
        }
    return b;
}

// A file of the image with the compression (and horizontal predictor where
// it applies) and layout; stored samples in the file's byte order.
std::string writeFile(const std::string& path, const Format& f, const Layout& l, uint16_t compression,
                      const Bytes& pixels)
{
    Spec s;
    s.width = kWidth;
    s.height = kHeight;
    s.samples = f.samples;
    s.bits = f.bits;
    s.photometric = f.photometric;
    s.sampleFormat = f.sampleFormat;
    s.inkSet = f.inkSet;
    s.bigEndian = f.bigEndian;
    s.compression = compression;
    if ((compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE) &&
        (f.bits == 8 || f.bits == 16))
        s.predictor = PREDICTOR_HORIZONTAL;
    s.tiled = l.tiled;
    s.tileWidth = l.tileWidth;
    s.tileHeight = l.rows;
    s.rowsPerStrip = l.tiled ? 0 : l.rows;
    s.pixels = pixels;
    return write(path, s);
}

const Format kFormats[] = {
    {"RGB 8", 3, 8, PHOTOMETRIC_RGB, 0, 0, false, 0xdc85b36b4c76397ull},
    {"RGBA 16 big-endian", 4, 16, PHOTOMETRIC_RGB, 0, 0, true, 0x1332418f001cb76full},
    {"grey 1 bit", 1, 1, PHOTOMETRIC_MINISWHITE, 0, 0, false, 0xd4958d6106b64d09ull},
    {"grey 4 bit", 1, 4, PHOTOMETRIC_MINISBLACK, 0, 0, false, 0xd8f4eb3698dc8adcull},
    {"grey 16", 1, 16, PHOTOMETRIC_MINISWHITE, 0, 0, false, 0x32d84bf784561ce7ull},
    {"grey float", 1, 32, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP, 0, false, 0x7457530670f98de3ull},
    {"CMYK 8", 4, 8, PHOTOMETRIC_SEPARATED, 0, INKSET_CMYK, false, 0x341732694cd784ddull},
    {"Lab 8", 3, 8, PHOTOMETRIC_CIELAB, 0, 0, false, 0x1bbe1aacd43c83d5ull},
    {"six inks 16", 6, 16, PHOTOMETRIC_SEPARATED, 0, INKSET_MULTIINK, false, 0xb14808848e834783ull},
};

const Layout kLayouts[] = {
    {"one-row strips", false, 1, 0},  {"7-row strips", false, 7, 0},   {"64-row strips", false, 64, 0},
    {"one strip", false, kHeight, 0}, {"tiles 32 x 48", true, 48, 32}, {"tiles 64 x 16", true, 16, 64},
};

const uint16_t kCompressions[] = {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE,
                                  COMPRESSION_PACKBITS};

// An area of the image through a region of its own.
Bytes areaOf(VipsRegion* region, const VipsRect& r, size_t pixelBytes, bool* ok)
{
    VipsRect want = r;
    *ok = vips_region_prepare(region, &want) == 0;
    Bytes out;
    if (!*ok)
        return out;
    out.resize(size_t(r.width) * r.height * pixelBytes);
    for (int y = 0; y < r.height; ++y)
        std::memcpy(out.data() + size_t(y) * r.width * pixelBytes,
                    VIPS_REGION_ADDR(region, r.left, r.top + y), size_t(r.width) * pixelBytes);
    return out;
}

long openFiles()
{
    return long(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                              std::filesystem::directory_iterator()));
}

// Eight threads each read many areas of a fresh image at once; every area
// must hold the bytes of the whole read, and the image keeps one open file.
void readAtOnceFromEightThreads(const std::string& path, const Bytes& whole)
{
    const long filesBefore = openFiles();
    VipsImage* image = read(path);
    ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
    const size_t pixelBytes = VIPS_IMAGE_SIZEOF_PEL(image);
    std::atomic<int> wrong{0}, failed{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            VipsRegion* region = vips_region_new(image);
            std::mt19937 random(uint32_t(t) * 77u + 5u);
            ready.fetch_add(1);
            while (ready.load() < 8)
                std::this_thread::yield();
            for (int i = 0; i < 40; ++i) {
                VipsRect r;
                r.left = int(random() % kWidth);
                r.top = int(random() % kHeight);
                r.width = 1 + int(random() % (kWidth - uint32_t(r.left)));
                r.height = 1 + int(random() % std::min<uint32_t>(90, kHeight - uint32_t(r.top)));
                if (i % 5 == 0) { // whole lines, as a sink asks for them
                    r.left = 0;
                    r.width = int(kWidth);
                }
                bool ok = false;
                const Bytes area = areaOf(region, r, pixelBytes, &ok);
                if (!ok) {
                    failed.fetch_add(1);
                    continue;
                }
                for (int y = 0; y < r.height; ++y)
                    if (std::memcmp(area.data() + size_t(y) * r.width * pixelBytes,
                                    whole.data() + (size_t(r.top + y) * kWidth + size_t(r.left)) * pixelBytes,
                                    size_t(r.width) * pixelBytes) != 0) {
                        wrong.fetch_add(1);
                        break;
                    }
            }
            g_object_unref(region);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failed.load(), 0) << imagetest::TakeVipsError();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(openFiles(), filesBefore + 1);
    g_object_unref(image);
}

TEST(TiffReadThreads, EveryLayoutAndCompressionGivesTheRecordedBytesFromEightThreads)
{
    qeltest::TempDir dir;
    const int concurrency = vips_concurrency_get();
    vips_concurrency_set(8);
    for (const Format& f : kFormats) {
        const Bytes stored = samplesOf(f);
        Bytes reference;
        for (const Layout& l : kLayouts)
            for (uint16_t compression : kCompressions) {
                SCOPED_TRACE(testing::Message()
                             << f.name << ", " << l.name << ", compression " << compression);
                const std::string path =
                    writeFile(dir / (std::string(l.name) + std::to_string(compression) + f.name + ".tif"), f,
                              l, compression, stored);
                VipsImage* image = read(path);
                ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
                const Bytes whole = pixelsOf(image);
                g_object_unref(image);
                if (reference.empty()) {
                    reference = whole;
                    EXPECT_EQ(fnv(whole), f.checksum) << std::hex << "0x" << fnv(whole) << "ull";
                }
                EXPECT_EQ(whole, reference);
                if (f.photometric == PHOTOMETRIC_RGB && f.bits == 8) {
                    EXPECT_EQ(whole, stored);
                }
                readAtOnceFromEightThreads(path, reference);
            }
    }
    vips_concurrency_set(concurrency);
}

// A file rewritten with another layout after it was opened fails the read
// with a message, whichever handles read it, instead of filling buffers
// sized for the first layout.
TEST(TiffReadThreads, AFileRewrittenWhileOpenFailsItsRead)
{
    qeltest::TempDir dir;
    const int concurrency = vips_concurrency_get();
    vips_concurrency_set(8);
    const Format& rgb = kFormats[0];
    Bytes stored = samplesOf(rgb);
    const std::string path = writeFile(dir / "image.tif", rgb, kLayouts[1], COMPRESSION_LZW, stored);
    VipsImage* image = read(path);
    ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
    // Other strips, other samples: a handle made now would decode them.
    for (uint8_t& v : stored)
        v = uint8_t(~v);
    writeFile(path, rgb, kLayouts[2], COMPRESSION_LZW, stored);
    size_t size = 0;
    void* pixels = vips_image_write_to_memory(image, &size);
    EXPECT_EQ(pixels, nullptr);
    g_free(pixels);
    // The message of a handle made after the change ("the file changed while
    // it was read") shows only where the threads needed one; the failure
    // always does.
    const std::string error = imagetest::TakeVipsError();
    EXPECT_NE(error.find("tiff2vips: read error"), std::string::npos) << error;
    g_object_unref(image);
    vips_concurrency_set(concurrency);
}

} // namespace
