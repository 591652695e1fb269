// Saves by file name: TIFF, PSD, JPEG and PNG names reach the system's own
// savers, whose marks read back (the resolution in inches and the resources
// in TIFF, the channel names in PSD, the Adobe marker in JPEG, the profile
// found by its checksum in PNG), where libvips' save-to-file reaches its own
// writers without them; other names go to libvips' stream savers through a
// file beside the target.

#include "DiskFull.h"
#include "ImageTestSupport.h"
#include "QelPsdLib.h"
#include "QelSafeSave.h"
#include "QelSaveToFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

// An 8-bit RGB image with an extra channel's name in its resources and the
// sRGB profile by checksum.
VipsImage* markedImage()
{
    std::vector<uint8_t> bytes(32 * 16 * 3);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    VipsImage* raw =
        vips_image_new_from_memory_copy(bytes.data(), bytes.size(), 32, 16, 3, VIPS_FORMAT_UCHAR);
    VipsImage* image = nullptr;
    vips_copy(raw, &image, "interpretation", VIPS_INTERPRETATION_sRGB, "xres", 10.0, "yres", 10.0, nullptr);
    g_object_unref(raw);
    void* blocks = nullptr;
    size_t length = 0;
    EXPECT_EQ(_psdAddToRsrcPtr(&blocks, &length, QelFourCC("8BIM"), 1006, "\x05Tinte", 6), 0);
    vips_image_set_blob_copy(image, "photoshop-resources-data", blocks, length);
    _psdFree(blocks);
    qelCMM_Profile srgb = qelCMM_LoadProfileFromFile("@sRGB");
    qelCMM_LockProfile(srgb, 1);
    vips_image_set_int(image, "qel-icc-checksum", int(qelCMM_ChecksumProfile(srgb)));
    qelCMM_CloseProfile(&srgb);
    return image;
}

bool contains(const std::string& bytes, const std::string& part)
{
    return bytes.find(part) != std::string::npos;
}

bool tiffMarks(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return false;
    uint16_t unit = 0;
    uint32_t size = 0;
    void* resources = nullptr;
    const bool inches = TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit) && unit == RESUNIT_INCH;
    const bool names = TIFFGetField(tif, TIFFTAG_PHOTOSHOP, &size, &resources) &&
                       contains(std::string(static_cast<const char*>(resources), size), "\x05Tinte");
    TIFFClose(tif);
    return inches && names;
}

struct Format {
    const char* file;
    bool (*marked)(const std::string& path);
    bool libvipsWritesIt; // whether libvips' save-to-file has a writer of its own
};

const Format kFormats[] = {
    {"design.tif", tiffMarks, true},
    {"design.psd",
     [](const std::string& path) {
         const std::string bytes = qeltest::TempDir::read(path);
         return bytes.rfind("8BPS", 0) == 0 && contains(bytes, "\x05Tinte");
     },
     false},
    {"design.jpg",
     [](const std::string& path) {
         return contains(qeltest::TempDir::read(path).substr(0, 200), "\xFF\xEE");
     },
     true},
    {"design.png",
     [](const std::string& path) { return contains(qeltest::TempDir::read(path), "iCCPICC profile"); }, true},
};

TEST(SaveToFile, NamesOfTheSystemsFormatsReachItsOwnSavers)
{
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.file);
        qeltest::TempDir dir;
        VipsImage* image = markedImage();
        const std::string path = dir / f.file;
        ASSERT_EQ(qelvips::SaveToFile(image, path.c_str()), 0) << imagetest::TakeVipsError();
        EXPECT_TRUE(f.marked(path));
        if (f.libvipsWritesIt) {
            // libvips' own save-to-file prefers its stream writers, which
            // know nothing of these marks.
            const std::string theirs = dir / (std::string("libvips-") + f.file);
            ASSERT_EQ(vips_image_write_to_file(image, theirs.c_str(), nullptr), 0)
                << imagetest::TakeVipsError();
            EXPECT_FALSE(f.marked(theirs));
        }
        g_object_unref(image);
    }
}

TEST(SaveToFile, OtherNamesGoToLibvipsStreamSaversThroughAFileBesideTheTarget)
{
    qeltest::TempDir dir;
    VipsImage* image = markedImage();
    const std::string path = dir.write("design.ppm", "the old design");
    {
        qeltest::ScopedDiskFull full(100);
        EXPECT_EQ(qelvips::SaveToFile(image, path.c_str()), -1);
    }
    EXPECT_FALSE(imagetest::TakeVipsError().empty());
    EXPECT_EQ(qeltest::TempDir::read(path), "the old design");
    ASSERT_EQ(qelvips::SaveToFile(image, path.c_str()), 0) << imagetest::TakeVipsError();
    VipsImage* back = vips_image_new_from_file(path.c_str(), nullptr);
    ASSERT_NE(back, nullptr) << imagetest::TakeVipsError();
    EXPECT_EQ(back->Xsize, 32);
    EXPECT_EQ(back->Bands, 3);
    g_object_unref(back);

    // Options in brackets reach the saver; a name no saver takes fails.
    const std::string jpeg = dir / "small.jpg";
    ASSERT_EQ(qelvips::SaveToFile(image, (jpeg + "[Q=10]").c_str()), 0) << imagetest::TakeVipsError();
    EXPECT_TRUE(std::filesystem::exists(jpeg));
    EXPECT_EQ(qelvips::SaveToFile(image, (dir / "design.unknownformat").c_str()), -1);
    EXPECT_FALSE(imagetest::TakeVipsError().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    g_object_unref(image);
}

// The engine's own format goes through a file beside the target as well: a
// failed save leaves the old file and nothing beside it, a replaced file
// keeps its mode and a new one gets a new file's mode.
TEST(SaveToFile, TheEnginesOwnFormatReplacesTheTargetWholeAndKeepsItsMode)
{
    qeltest::TempDir dir;
    VipsImage* image = markedImage();
    const std::string path = dir.write("page.v", "the old page");
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    {
        qeltest::ScopedDiskFull full(100);
        EXPECT_EQ(qelvips::SaveToFile(image, path.c_str()), -1);
    }
    EXPECT_FALSE(imagetest::TakeVipsError().empty());
    EXPECT_EQ(qeltest::TempDir::read(path), "the old page");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    ASSERT_EQ(qelvips::SaveToFile(image, path.c_str()), 0) << imagetest::TakeVipsError();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    VipsImage* back = vips_image_new_from_file(path.c_str(), nullptr);
    ASSERT_NE(back, nullptr) << imagetest::TakeVipsError();
    EXPECT_EQ(back->Xsize, 32);
    EXPECT_EQ(back->Bands, 3);
    g_object_unref(back);

    const std::string fresh = dir / "fresh.v";
    ASSERT_EQ(qelvips::SaveToFile(image, fresh.c_str()), 0) << imagetest::TakeVipsError();
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, qelfolders::NewFileMode());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    g_object_unref(image);
}

} // namespace
