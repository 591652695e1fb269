// What the image engine's tests share: the engine world for the whole test
// program and small readers of pixels and of libvips' error buffer.
#pragma once

#include "QelVImage.h"
#include "QelVips.h"

#include "qelCMM.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace imagetest {

// Starts the engine world with the plug-ins' budget before the tests; ends it
// and shuts libvips down after them, so that its process-lifetime state goes.
class WorldEnvironment : public ::testing::Environment {
public:
    void SetUp() override { QelVips::InitWorld(1024, 0x20000000, 0); }
    void TearDown() override
    {
        QelVips::Terminate();
        vips_shutdown();
    }
};

// Ends the engine's process-wide colour objects for the life of the object,
// for tests of the classes' own life cycles (first instance, last instance,
// registration), and makes them again afterwards.
class WithoutColourGlobals {
public:
    WithoutColourGlobals() { qel_globalSettings_free(); }
    ~WithoutColourGlobals() { qel_load_globalSettings(); }
    WithoutColourGlobals(const WithoutColourGlobals&) = delete;
    WithoutColourGlobals& operator=(const WithoutColourGlobals&) = delete;
};

// Empties libvips' operation cache and keeps it working: trimmed to no
// entry, then given its size back. (vips_cache_drop_all frees the cache's
// table, which only the shutdown may do: every later cached call of the
// test program would meet no table.)
inline void DropCachedOperations()
{
    const int max = vips_cache_get_max();
    vips_cache_set_max(0);
    vips_cache_set_max(max);
}

// The text of libvips' error buffer, which is then cleared.
inline std::string TakeVipsError()
{
    std::string text = vips_error_buffer();
    vips_error_clear();
    return text;
}

// All pixels of an image, computed into memory, as bytes.
inline std::vector<uint8_t> BytesOf(QelVImage image)
{
    QelVImage memory = image.write();
    std::vector<uint8_t> bytes(size_t(memory.copy2mem(nullptr, 0)));
    memory.copy2mem(reinterpret_cast<char*>(bytes.data()), bytes.size());
    return bytes;
}

// All pixels of a libvips image, computed into memory, as bytes; empty when
// they cannot be computed.
inline std::vector<uint8_t> PixelsOf(VipsImage* image)
{
    size_t size = 0;
    void* memory = vips_image_write_to_memory(image, &size);
    if (!memory)
        return {};
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(memory), static_cast<uint8_t*>(memory) + size);
    g_free(memory);
    return bytes;
}

template <class T> std::vector<T> SamplesOf(QelVImage image)
{
    const std::vector<uint8_t> bytes = BytesOf(image);
    std::vector<T> samples(bytes.size() / sizeof(T));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(T));
    return samples;
}

// The checksum of the profile a file path or built-in key names (0 when it
// does not load).
inline uint32_t ProfileChecksum(const char* name)
{
    qelCMM_Profile profile = qelCMM_LoadProfileFromFile(name);
    const uint32_t checksum = qelCMM_ChecksumProfile(profile);
    qelCMM_CloseProfile(&profile);
    return checksum;
}

// n copies of one pixel.
template <class T> std::vector<T> Repeat(const std::vector<T>& pixel, size_t n)
{
    std::vector<T> out;
    for (size_t i = 0; i < n; ++i)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

// An 8-bit sRGB image of width x height pixels over a copy of `rgb` (three
// samples a pixel), at 10 pixels a millimetre: the pages the writers' tests
// save. The caller unrefs it; null when libvips cannot make it.
inline VipsImage* SrgbPage(const std::vector<uint8_t>& rgb, int width, int height)
{
    VipsImage* raw =
        vips_image_new_from_memory_copy(rgb.data(), rgb.size(), width, height, 3, VIPS_FORMAT_UCHAR);
    if (!raw)
        return nullptr;
    VipsImage* out = nullptr;
    vips_copy(raw, &out, "interpretation", VIPS_INTERPRETATION_sRGB, "xres", 10.0, "yres", 10.0, nullptr);
    g_object_unref(raw);
    return out;
}

// An image over a copy of the samples (freed when libvips closes it) with the
// interpretation and the bits a sample of its format.
template <class T>
QelVImage ImageOf(const std::vector<T>& samples, int width, int height, int bands, vips::VImage::TBandFmt format,
                  VipsInterpretation type = VIPS_INTERPRETATION_MULTIBAND)
{
    void* copy = malloc(samples.size() * sizeof(T));
    std::memcpy(copy, samples.data(), samples.size() * sizeof(T));
    QelVImage image(copy, width, height, bands, format, 1);
    image.image()->Type = type;
    image.image()->Bbits = int(sizeof(T) * 8);
    return image;
}

} // namespace imagetest
