// The engine's file writers replace a file only with a whole image: a full
// disk or a cancelled save leaves the old file byte for byte, with nothing
// left beside it; a finished save keeps the old file's permissions.

#include "DiskFull.h"
#include "ImageTestSupport.h"
#include "QelJpeg.h"
#include "QelPng.h"
#include "QelPsd.h"
#include "QelSafeSave.h"
#include "QelTiff.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

struct Writer {
    const char* name;
    const char* file;
    const char* magic; // the first bytes of a file it wrote
    int (*write)(VipsImage* image, const char* path);
};

const Writer kWriters[] = {
    {"TIFF strips", "design.tif", "II*",
     [](VipsImage* im, const char* path) {
         return qelvips__tiff_write(im, path, 0, 75, 1, 0, 72, 72, 0, 0, 0, 0, 1, 0, 0, nullptr, -1);
     }},
    {"TIFF tiles", "design.tif", "II*",
     [](VipsImage* im, const char* path) {
         return qelvips__tiff_write(im, path, 0, 75, 1, 1, 72, 72, 64, 64, 0, 0, 1, 0, 0, nullptr, -1);
     }},
    {"TIFF pyramid", "design.tif", "II*",
     [](VipsImage* im, const char* path) {
         return qelvips__tiff_write(im, path, 0, 75, 1, 1, 72, 72, 64, 64, 1, 0, 1, 0, 0, nullptr, -1);
     }},
    {"PSD", "design.psd", "8BPS",
     [](VipsImage* im, const char* path) { return qelvips__psd_write(im, path, 0, 0); }},
    {"JPEG", "design.jpg", "\xFF\xD8",
     [](VipsImage* im, const char* path) { return qelvips__jpeg_write_file(im, path, 75, nullptr); }},
    {"PNG", "design.png", "\x89PNG",
     [](VipsImage* im, const char* path) { return qelvips__png_write(im, path, 6, 0); }},
};

// An RGB image of noise, so that no writer compresses it below a few pages.
VipsImage* noise(int width, int height)
{
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 3);
    std::mt19937 random(7);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return imagetest::SrgbPage(bytes, width, height);
}

// The image of `source` whose computation is cancelled, as a user's cancel
// reaches it, once the rows from 512 on are asked for: every later request
// of pixels fails. The image owns `source`.
int generateUntilCancelled(VipsRegion* out, void* sequence, void*, void* image, gboolean*)
{
    auto* in = static_cast<VipsRegion*>(sequence);
    if (out->valid.top >= 512)
        vips_image_set_kill(static_cast<VipsImage*>(image), TRUE);
    if (vips_region_prepare(in, &out->valid))
        return -1;
    return vips_region_region(out, in, &out->valid, out->valid.left, out->valid.top);
}

VipsImage* cancelledAtRow512(VipsImage* source)
{
    VipsImage* out = vips_image_new();
    vips_object_local(out, source);
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, source, nullptr) ||
        vips_image_generate(out, vips_start_one, generateUntilCancelled, vips_stop_one, source, out)) {
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

mode_t modeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ImageSave, AFullDiskOrACancelLeavesTheOldFileWhole)
{
    enum class Failure { DiskFullAtOnce, DiskFullInTheImage, Cancel };
    const std::string old = std::string(6000, 'o') + "the old design";
    for (const Writer& w : kWriters)
        for (Failure failure : {Failure::DiskFullAtOnce, Failure::DiskFullInTheImage, Failure::Cancel}) {
            SCOPED_TRACE(std::string(w.name) + ", failure " + std::to_string(int(failure)));
            qeltest::TempDir dir;
            const std::string path = dir.write(w.file, old);
            ASSERT_EQ(chmod(path.c_str(), 0640), 0);
            VipsImage* image =
                failure == Failure::Cancel ? cancelledAtRow512(noise(256, 2048)) : noise(256, 384);
            ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
            int result = 0;
            if (failure == Failure::Cancel) {
                result = w.write(image, path.c_str());
            } else {
                qeltest::ScopedDiskFull full(failure == Failure::DiskFullAtOnce ? 0 : 4096);
                result = w.write(image, path.c_str());
            }
            g_object_unref(image);
            EXPECT_EQ(result, -1);
            EXPECT_FALSE(imagetest::TakeVipsError().empty());
            const std::string kept = qeltest::TempDir::read(path);
            EXPECT_TRUE(kept == old) << kept.size() << " bytes, not the old file";
            EXPECT_EQ(modeOf(path), 0640u);
            EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{w.file});
        }
}

TEST(ImageSave, AFinishedSaveReplacesTheFileAndKeepsItsPermissions)
{
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        qeltest::TempDir dir;
        const std::string path = dir.write(w.file, "the old design");
        ASSERT_EQ(chmod(path.c_str(), 0604), 0);
        VipsImage* image = noise(256, 384);
        ASSERT_EQ(w.write(image, path.c_str()), 0) << imagetest::TakeVipsError();
        EXPECT_EQ(qeltest::TempDir::read(path).rfind(w.magic, 0), 0u);
        EXPECT_EQ(modeOf(path), 0604u);
        const std::string fresh = dir / (std::string("new-") + w.file);
        ASSERT_EQ(w.write(image, fresh.c_str()), 0) << imagetest::TakeVipsError();
        EXPECT_EQ(modeOf(fresh), mode_t(qelfolders::NewFileMode()));
        EXPECT_EQ(namesIn(dir.path()).size(), 2u);
        g_object_unref(image);
    }
}

} // namespace
