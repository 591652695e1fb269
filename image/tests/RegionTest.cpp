#include "ImageTestSupport.h"

#include "NFileStream.h"
#include "OtherProcess.h"
#include "QelPipeline.h"
#include "QelRegion.h"
#include "TempDir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

using imagetest::TakeVipsError;
using qeltest::LockHolder;

namespace {

TEST(Region, ReadsPixelsRectangleByRectangle)
{
    QelVImage any;
    QelVImage white = any.qelWhiteRgb(50, 40, 3, 1, 1, 8);
    VipsRegion* region = qel_region_create(white.image());
    ASSERT_NE(region, nullptr);
    const VipsRect rect = {10, 5, 4, 3};
    ASSERT_EQ(qel_region_prepare(region, &rect), 0);
    EXPECT_EQ(region->valid.width, 4);
    EXPECT_EQ(*VIPS_REGION_ADDR(region, 13, 7), 255);
    qel_region_invalidate(region);
    ASSERT_EQ(qel_region_prepare(region, &rect), 0);
    qel_region_free(region);
    EXPECT_EQ(qel_region_create(nullptr), nullptr);
    EXPECT_EQ(qel_region_prepare(nullptr, &rect), -1);
    TakeVipsError();
}

TEST(Region, ReadsBinaryMetadata)
{
    std::vector<uint8_t> pixels(4);
    QelVImage image(pixels.data(), 2, 2, 1, vips::VImage::FMTUCHAR);
    static const char kProfile[] = "profile bytes";
    vips_image_set_blob_copy(image.image(), "icc-profile-data", kProfile, sizeof kProfile);
    void* data = nullptr;
    size_t length = 0;
    ASSERT_EQ(qel_meta_get_blob(image.image(), "icc-profile-data", &data, &length), 0);
    EXPECT_EQ(length, sizeof kProfile);
    EXPECT_STREQ(static_cast<const char*>(data), kProfile);
    EXPECT_EQ(qel_meta_get_blob(image.image(), "photoshop-channel-map", &data, &length), -1);
    TakeVipsError();
}

TEST(Region, DrawsRectanglesIntoImagesInMemory)
{
    std::vector<uint8_t> pixels(16, 0);
    QelVImage image(pixels.data(), 4, 4, 1, vips::VImage::FMTUCHAR);
    VipsPel ink = 9;
    ASSERT_EQ(qel_draw_rect(image.image(), 1, 1, 2, 2, 1, &ink), 0);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 9, 9, 0, 0, 9, 9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(qel_draw_rect(image.image(), 0, 0, 1, 1, 1, nullptr), -1);
    TakeVipsError();
}

// --- File locks -----------------------------------------------------------------

class FileLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.write("image.tif", "pixels");
        fd = open(path.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override { close(fd); }

    qeltest::TempDir dir;
    std::string path;
    int fd = -1;
};

TEST_F(FileLock, LocksAndUnlocksAFreeFile)
{
    EXPECT_EQ(qel_file_write_lock(fd, 0), 0);
    EXPECT_FALSE(qeltest::LockableByAnotherProcess(path, LockHolder::Kind::Shared));
    EXPECT_EQ(qel_file_rdwr_unlock(fd), 0);
    EXPECT_EQ(qel_file_read_lock(fd, 0), 0);
    EXPECT_TRUE(qeltest::LockableByAnotherProcess(path, LockHolder::Kind::Shared));
    EXPECT_FALSE(qeltest::LockableByAnotherProcess(path, LockHolder::Kind::Exclusive));
    EXPECT_EQ(qel_file_rdwr_unlock(fd), 0);
}

TEST_F(FileLock, AFileHeldElsewhereTimesOutWithItsMessage)
{
    LockHolder holder(path, LockHolder::Kind::Exclusive);
    struct Case {
        int (*lock)(int, int);
        const char* text;
    };
    for (const Case& c : {Case{qel_file_write_lock, "qel_file_write_lock: time out !!!! "},
                          Case{qel_file_read_lock, "qel_file_read_lock: time out !!!! "}}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.lock(fd, 0), EAGAIN);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string(c.text) + "file already locked by another process\n");
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(qel_file_write_lock(fd, 1), EAGAIN); // one retry a second later
    testing::internal::GetCapturedStdout();
}

TEST_F(FileLock, AFileFreedDuringTheWaitIsLocked)
{
    LockHolder holder(path, LockHolder::Kind::Shared);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.release();
    });
    testing::internal::CaptureStdout();
    const int result = qel_file_write_lock(fd, 5);
    const std::string printed = testing::internal::GetCapturedStdout();
    releaser.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(printed, "");
}

TEST_F(FileLock, AClosedDescriptorAnswersAndTellsTheSystemErrorAtOnce)
{
    const int closed = 100000; // far above any descriptor the test opens
    const std::string error = "file lock error " + std::to_string(EBADF) + "\n";
    testing::internal::CaptureStdout();
    EXPECT_EQ(qel_file_write_lock(closed, 30), EBADF); // no waiting for a lock that cannot come
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "qel_file_write_lock: time out !!!! " + error);
    testing::internal::CaptureStdout();
    EXPECT_EQ(qel_file_read_lock(closed, 30), EBADF);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "qel_file_read_lock: time out !!!! " + error);
    EXPECT_EQ(qel_file_rdwr_unlock(closed), EBADF);
}

TEST(FileCanLock, AnswersForTheVolumeKind)
{
    qeltest::TempDir dir;
    const int answer = qel_file_can_lock(dir.path().string().c_str());
    EXPECT_EQ(answer, can_lock(dir.path().string().c_str()));
    EXPECT_TRUE(answer == 0 || answer == 1);
}

// --- Pipeline helpers -------------------------------------------------------------

TEST(DemandHint, TakesUpTo99InputsAndTheNull)
{
    std::vector<uint8_t> pixels(1);
    QelVImage in(pixels.data(), 1, 1, 1, vips::VImage::FMTUCHAR);
    VipsImage* im = in.image();
    im->dhint = VIPS_DEMAND_STYLE_THINSTRIP;

    QelVImage out;
    std::vector<VipsImage*> list(99, im);
#define TEN(i) list[i], list[i + 1], list[i + 2], list[i + 3], list[i + 4], list[i + 5], list[i + 6], list[i + 7], list[i + 8], list[i + 9]
    EXPECT_EQ(qelvips_demand_hint(out.image(), VIPS_DEMAND_STYLE_ANY, TEN(0), TEN(10), TEN(20), TEN(30), TEN(40),
                                  TEN(50), TEN(60), TEN(70), TEN(80), list[90], list[91], list[92], list[93],
                                  list[94], list[95], list[96], list[97], list[98], nullptr),
              0);
    // The most restrictive hint wins.
    EXPECT_EQ(out.image()->dhint, VIPS_DEMAND_STYLE_THINSTRIP);

    QelVImage refused;
    refused.image()->dhint = VIPS_DEMAND_STYLE_FATSTRIP;
    EXPECT_EQ(qelvips_demand_hint(refused.image(), VIPS_DEMAND_STYLE_ANY, TEN(0), TEN(10), TEN(20), TEN(30),
                                  TEN(40), TEN(50), TEN(60), TEN(70), TEN(80), list[90], list[91], list[92],
                                  list[93], list[94], list[95], list[96], list[97], list[98], im, nullptr),
              -1);
    EXPECT_EQ(refused.image()->dhint, VIPS_DEMAND_STYLE_FATSTRIP);
#undef TEN
}

TEST(TileCache, HoldsTwoStripsBeyondTheTileLines)
{
    EXPECT_EQ(qelvips_tilecache_height(16, 8), 48);
    EXPECT_EQ(qelvips_tilecache_height(16, 16), 64);
    EXPECT_EQ(qelvips_tilecache_height(5, 8), 16);
    EXPECT_EQ(qelvips_tilecache_height(128, 1), 258);
}

TEST(TileCache, PassesThePixelsOfAStripReaderThrough)
{
    QelVImage any;
    QelVImage white = any.qelWhiteBW(30, 100, 1, 1, 1, 8);
    QelVImage cached;
    ASSERT_EQ(qelvips_tilecache(white.image(), cached.image(), 8), 0);
    EXPECT_EQ(imagetest::BytesOf(cached), std::vector<uint8_t>(3000, 255));
    QelVImage refused;
    EXPECT_EQ(qelvips_tilecache(white.image(), refused.image(), 0), -1);
    TakeVipsError();
}

} // namespace
