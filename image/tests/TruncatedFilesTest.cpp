// Every reader behind a tile cache, given a file cut short: the load or the
// computation of its pixels fails with an error the caller sees; none answers
// success with made-up pixels. The whole file reads back as written.

#include "ImageTestSupport.h"
#include "QelJpeg.h"
#include "QelPksp.h"
#include "QelPng.h"
#include "QelPsd.h"
#include "QelTiff.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using imagetest::TakeVipsError;

// Runs a table of formats, each pairing a writer that puts a complete file on disk with a reader
// that opens it as a VipsImage. A writer comes from Saved, which runs a saver over a noise image,
// or from Made, which stores bytes assembled by hand. LoadAndCompute opens a file and pulls its
// pixels, so a fault counts whether it shows at load or later. The first test does this for the
// complete file and then for shortened copies; the second damages one TIFF strip in place and asks
// the same open image twice.
constexpr int kWidth = 300;
constexpr int kHeight = 280;

// Samples that neither compress away nor repeat between rows.
Bytes Noise(size_t count)
{
    Bytes b(count);
    // The fixed seed makes runs repeatable, and a shorter request is a prefix of a longer one, so
    // RgbImage and RawPsd hold the same samples.
    uint32_t x = 12345;
    for (uint8_t& v : b) {
        x = x * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods; the lowest one merely alternates.
        v = uint8_t(x >> 24);
    }
    return b;
}

// The caller owns the returned reference. The samples are copied into the image, so the local
// buffer may die on return.
VipsImage* RgbImage()
{
    const Bytes pixels = Noise(size_t(kWidth) * kHeight * 3);
    VipsImage* image =
        vips_image_new_from_memory_copy(pixels.data(), pixels.size(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
    image->Type = VIPS_INTERPRETATION_sRGB;
    // libvips keeps resolution in pixels per millimetre: 72 per inch is about 2.83.
    image->Xres = image->Yres = 72 / 25.4;
    return image;
}

// Appends the low bytes of v, highest first, as PSD stores its numbers: Put(b, 300, 4) adds 0, 0,
// 1, 44.
void Put(Bytes& b, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// An uncompressed RGB PSD (version 1) or PSB (version 2) of the image's bytes.
Bytes RawPsd(int version)
{
    Bytes f = {'8', 'B', 'P', 'S'};
    Put(f, uint64_t(version), 2);
    Put(f, 0, 6);
    Put(f, 3, 2);
    Put(f, kHeight, 4);
    Put(f, kWidth, 4);
    Put(f, 8, 2);
    Put(f, 3, 2);
    Put(f, 0, 4);                    // colour-mode data
    Put(f, 0, 4);                    // resources
    // PSB widens this length to 8 bytes, so the samples start at byte 44 there and at byte 40 in a
    // PSD.
    Put(f, 0, version == 2 ? 8 : 4); // layers
    Put(f, 0, 2);                    // raw
    const Bytes pixels = Noise(size_t(kWidth) * kHeight * 3);
    // The file is planar: all 84000 samples of one channel precede the next, while the noise is
    // interleaved, hence i * 3 + c.
    for (int c = 0; c < 3; ++c)
        for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
            f.push_back(pixels[i * 3 + size_t(c)]);
    return f;
}

// A two-channel PKSP file: a grey JPEG stream a channel.
Bytes Pksp()
{
    Bytes f(1280, 0);
    std::memcpy(f.data(), "PkSp", 4);
    // Both helpers overwrite header bytes in place, high byte first. They index f afresh on each
    // call, so they still work after an insert below has moved its buffer.
    auto put16 = [&](size_t at, int v) {
        f[at] = uint8_t(v >> 8);
        f[at + 1] = uint8_t(v);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            f[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put16(4, 1);
    put16(10, kHeight);
    put16(12, kWidth);
    put32(14, 72u << 16);
    put32(18, 72u << 16);
    put16(22, 2);
    for (size_t c = 0; c < 2; ++c) {
        // One spare sample and a start shifted by c make the second channel differ from the first,
        // so the two streams are not copies.
        const Bytes samples = Noise(size_t(kWidth) * kHeight + c);
        tjhandle h = tjInitCompress();
        // Given a null buffer, TurboJPEG allocates the output itself, which is why tjFree releases
        // it.
        unsigned char* out = nullptr;
        unsigned long size = 0;
        tjCompress2(h, samples.data() + c, kWidth, kWidth, kHeight, TJPF_GRAY, &out, &size, TJSAMP_GRAY, 90,
                    0);
        // The offset has to be read before the stream is appended; for the first channel it is
        // 1280. Entries are 72 bytes apart, putting the offsets at bytes 88 and 160 and the
        // lengths at 92 and 164.
        put32(24 + c * 72 + 64, uint32_t(f.size()));
        put32(24 + c * 72 + 68, uint32_t(size));
        f.insert(f.end(), out, out + size);
        tjFree(out);
        tjDestroy(h);
    }
    return f;
}

using Writer = std::function<bool(const std::string& path)>;
using Reader = std::function<int(const std::string& path, VipsImage* out)>;

// Builds a fresh image for each call and drops it after the save, turning the saver's 0 into true.
Writer Saved(std::function<int(VipsImage*, const char*)> save)
{
    return [save](const std::string& path) {
        VipsImage* image = RgbImage();
        const int result = save(image, path.c_str());
        g_object_unref(image);
        return result == 0;
    };
}

Writer Made(std::function<Bytes()> make)
{
    return [make](const std::string& path) {
        const Bytes b = make();
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return bool(file);
    };
}

// The name labels failures and also selects the expected band count in the test, so "PKSP" must be
// spelled the same in both places.
struct Format {
    const char* name;
    Writer write;
    Reader read;
};

// 0 when the file loads and its pixels compute; the pixels into *pixels.
int LoadAndCompute(const Format& f, const std::string& path, Bytes* pixels)
{
    // libvips computes pixels on demand, so a reader may succeed on a damaged file. Writing the
    // result to memory forces the whole image through and brings out the late failures.
    VipsImage* out = vips_image_new();
    int result = f.read(path, out);
    if (result == 0) {
        size_t size = 0;
        void* memory = vips_image_write_to_memory(out, &size);
        if (memory && pixels)
            pixels->assign(static_cast<uint8_t*>(memory), static_cast<uint8_t*>(memory) + size);
        result = memory ? 0 : -1;
        g_free(memory);
    }
    g_object_unref(out);
    return result;
}

TEST(TruncatedFiles, EveryCutFileFailsWithAnErrorTheCallerSees)
{
    const Format formats[] = {
        {"PSD PackBits", Saved([](VipsImage* in, const char* p) { return qelvips__psd_write(in, p, 0, 0); }),
         [](const std::string& p, VipsImage* out) { return qelvips__psd_read(p.c_str(), out); }},
        {"PSD raw", Made([] { return RawPsd(1); }),
         [](const std::string& p, VipsImage* out) { return qelvips__psd_read(p.c_str(), out); }},
        {"PSB raw", Made([] { return RawPsd(2); }),
         [](const std::string& p, VipsImage* out) { return qelvips__psd_read(p.c_str(), out); }},
        {"TIFF strips", Saved([](VipsImage* in, const char* p) {
             return qelvips__tiff_write(in, p, 0, 75, 1, 0, 72, 72, 128, 128, 0, 0, 1, 0, 0, nullptr, -1);
         }),
         [](const std::string& p, VipsImage* out) { return qelvips__tiff_read(p.c_str(), out, 0); }},
        {"TIFF LZW strips", Saved([](VipsImage* in, const char* p) {
             return qelvips__tiff_write(in, p, 5, 75, 2, 0, 72, 72, 128, 128, 0, 0, 1, 0, 0, nullptr, -1);
         }),
         [](const std::string& p, VipsImage* out) { return qelvips__tiff_read(p.c_str(), out, 0); }},
        {"TIFF tiles", Saved([](VipsImage* in, const char* p) {
             return qelvips__tiff_write(in, p, 5, 75, 2, 1, 72, 72, 64, 64, 0, 0, 1, 0, 0, nullptr, -1);
         }),
         [](const std::string& p, VipsImage* out) { return qelvips__tiff_read(p.c_str(), out, 0); }},
        {"JPEG",
         Saved([](VipsImage* in, const char* p) { return qelvips__jpeg_write_file(in, p, 90, nullptr); }),
         [](const std::string& p, VipsImage* out) {
             return qelvips__jpeg_read_file(p.c_str(), out, 0, 1, 0);
         }},
        {"PNG", Saved([](VipsImage* in, const char* p) { return qelvips__png_write(in, p, 6, 0); }),
         [](const std::string& p, VipsImage* out) { return qelvips__png_read(p.c_str(), out); }},
        {"PKSP", Made(Pksp),
         [](const std::string& p, VipsImage* out) { return qel_pksp2vips(p.c_str(), out); }},
    };
    const double cuts[] = {0.25, 0.5, 0.75, 0.95};
    qeltest::TempDir dir;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const std::string whole = dir / "whole";
        ASSERT_TRUE(f.write(whole)) << TakeVipsError();
        Bytes pixels;
        // The complete file must work first; otherwise a broken writer or reader would make every
        // cut fail for the wrong reason.
        ASSERT_EQ(LoadAndCompute(f, whole, &pixels), 0) << TakeVipsError();
        ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight * (std::string(f.name) == "PKSP" ? 2 : 3));
        const std::string bytes = qeltest::TempDir::read(whole);
        for (double cut : cuts) {
            SCOPED_TRACE(cut);
            // The length is rounded down. At 0.95 the raw PSD of 252040 bytes keeps 239438, so
            // even the mildest cut loses samples.
            const std::string path = dir.write("cut", bytes.substr(0, size_t(double(bytes.size()) * cut)));
            // Clearing first ties the message checked below to this read and not to an earlier
            // one.
            vips_error_clear();
            EXPECT_NE(LoadAndCompute(f, path, nullptr), 0);
            EXPECT_FALSE(TakeVipsError().empty());
        }
    }
}

// A failure inside the cache reaches every later request too, not only the
// first: the cache would answer the failed tile as black.
TEST(TruncatedFiles, AFailedAreaFailsAgainWhenAskedAgain)
{
    qeltest::TempDir dir;
    const Bytes raw = RawPsd(1);
    const std::string path = dir.write("cut.psd", std::string(raw.begin(), raw.end() - 1));
    // The header's promise is checked before any pixel: the load fails.
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qelvips__psd_read(path.c_str(), out), -1);
    g_object_unref(out);
    vips_error_clear();

    // A TIFF whose strip decodes wrong: its data is inside the file but is
    // not LZW.
    VipsImage* image = RgbImage();
    const std::string tif = dir / "bad.tif";
    ASSERT_EQ(
        qelvips__tiff_write(image, tif.c_str(), 5, 75, 1, 0, 72, 72, 128, 128, 0, 0, 1, 0, 0, nullptr, -1),
        0);
    g_object_unref(image);
    std::string bytes = qeltest::TempDir::read(tif);
    TIFF* t = TIFFOpen(tif.c_str(), "r");
    ASSERT_NE(t, nullptr);
    // Entry 1 is the second strip; the first stays intact.
    const uint64_t offset = TIFFGetStrileOffset(t, 1);
    const uint64_t count = TIFFGetStrileByteCount(t, 1);
    TIFFClose(t);
    // Overwriting in place keeps the file's length and directory as they were, so the load below
    // still succeeds and the fault appears only on decoding.
    for (uint64_t i = 0; i < count; ++i)
        bytes[size_t(offset + i)] = char(0xFF);
    dir.write("bad.tif", bytes);
    out = vips_image_new();
    ASSERT_EQ(qelvips__tiff_read(tif.c_str(), out, 0), 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        double mean = 0;
        vips_error_clear();
        // The average needs every pixel, so it reaches the bad strip. Both attempts use the same
        // open image, and the cleared error buffer means the second must report the failure anew.
        EXPECT_EQ(vips_avg(out, &mean, nullptr), -1);
        EXPECT_NE(TakeVipsError().find("tiff2vips: read error"), std::string::npos);
    }
    g_object_unref(out);
}

} // namespace
