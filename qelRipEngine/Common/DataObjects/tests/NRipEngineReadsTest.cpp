// The per-job engine's synchronous reads: the rectangle's -1 edges and
// clamping, the sizes of 8-, 16- and 1-bit images (rows packed most
// significant bit first), a 2-bit image, a short buffer and page reads.

#include "CapturedErrors.h"
#include "NRipEngine.h"
#include "NRipJob.h"
#include "RipLayoutTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// An engine without a job: the image forms need none.
struct TReader {
    // The image forms take their pixels from the argument, so both pointers can stay null; the
    // page test below has to pass a job.
    NRipEngine engine{nullptr, nullptr};
};

// A width x height image of `bands` samples whose sample (x, y, b) is
// x + 10 y + 100 b, in 8 or 16 bits.
template <class Sample> QelVImage Ramp(std::vector<Sample>& pixels, int width, int height, int bands)
{
    // The vector belongs to the caller, which declares it before the image so that it outlives it.
    // Don't resize it while the image is in use.
    pixels.resize(size_t(width) * size_t(height) * size_t(bands));
    // Bands lie next to each other and rows follow without padding: in an 8 x 6 x 3 image, sample
    // (2, 1, 0) is at (1 * 8 + 2) * 3 = 30 and holds 12. In 8 bits the value wraps, so (7, 5, 2)
    // makes 257 and is stored as 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b)
                pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(bands) + size_t(b)] =
                    Sample(x + 10 * y + 100 * b);
    return QelVImage(pixels.data(), width, height, bands,
                     sizeof(Sample) == 1 ? vips::VImage::FMTUCHAR : vips::VImage::FMTUSHORT);
}

} // namespace

TEST(NRipEngineReads, TheRectanglesEdgesAndSizes)
{
    TReader t;
    std::vector<uint8_t> pixels;
    QelVImage image = Ramp(pixels, 8, 6, 3);
    struct TCase {
        re_RECT rect;
        int width, height;
    };
    // The order is left, top, right, bottom, with right and bottom exclusive: {2, 1, 5, 4} gives 3
    // x 3. An edge of -1 stands for the image's own, and 100 is clamped to it, leaving 8 - 2 = 6
    // by 6 - 1 = 5.
    for (const TCase& row : {TCase{{-1, -1, -1, -1}, 8, 6}, TCase{{2, 1, 5, 4}, 3, 3},
                             TCase{{2, 1, 100, 100}, 6, 5}, TCase{{-1, 3, -1, -1}, 8, 3}}) {
        long size = 0;
        int width = 0, height = 0;
        // A null buffer asks for the sizes alone, so the 0 passed in as size is not refused as too
        // short.
        EXPECT_EQ(t.engine.ReadRect(image, &row.rect, &size, nullptr, &width, &height), 0);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
        EXPECT_EQ(size, long(row.width) * row.height * 3);
    }
    // The pixels of a cut, rows without padding.
    const re_RECT cut{2, 1, 5, 4};
    // With a buffer, size goes in as its capacity in bytes: 3 * 3 * 3 = 27. The cut's samples run
    // from 12 to 234, so a leftover 0xEE (238) cannot pass for one.
    long size = 27;
    std::vector<uint8_t> buffer(27, 0xEE);
    ASSERT_EQ(t.engine.ReadRect(image, &cut, &size, buffer.data(), nullptr, nullptr), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (int b = 0; b < 3; ++b)
                EXPECT_EQ(buffer[size_t((y * 3 + x) * 3 + b)], uint8_t(x + 2 + 10 * (y + 1) + 100 * b));
}

TEST(NRipEngineReads, SixteenBitSamplesTakeTwoBytes)
{
    TReader t;
    std::vector<uint16_t> pixels;
    QelVImage image = Ramp(pixels, 4, 2, 1);
    const re_RECT all{-1, -1, -1, -1};
    long size = 0;
    ASSERT_EQ(t.engine.ReadRect(image, &all, &size, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(size, 16);
    std::vector<uint16_t> buffer(8);
    // The size is still the 16 bytes the first call answered (4 * 2 * 2), while the buffer counts
    // 8 samples.
    ASSERT_EQ(t.engine.ReadRect(image, &all, &size, reinterpret_cast<unsigned char*>(buffer.data()), nullptr,
                                nullptr),
              0);
    EXPECT_EQ(buffer, (std::vector<uint16_t>{0, 1, 2, 3, 10, 11, 12, 13}));
}

TEST(NRipEngineReads, OneBitRowsArePackedFromTheMostSignificantBitAndTwoBitsCannotBeRead)
{
    TReader t;
    // Ten samples a row: the row takes two bytes, the last padded with 0.
    std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 0, 0, 0, 1, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
    QelVImage image(pixels.data(), 10, 2, 1, vips::VImage::FMTUCHAR);
    // Only the header's bit count changes; the samples stay one byte each in memory, and this
    // field alone makes the read pack them.
    image.image()->Bbits = 1;
    const re_RECT all{-1, -1, -1, -1};
    long size = 0;
    ASSERT_EQ(t.engine.ReadRect(image, &all, &size, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(size, 4);
    std::vector<uint8_t> buffer(4, 0xEE);
    ASSERT_EQ(t.engine.ReadRect(image, &all, &size, buffer.data(), nullptr, nullptr), 0);
    // The first row's samples 1001 0000 give 0x90, and its last two, 1 and 255, both set their
    // bit: 1100 0000 is 0xC0. The second row ends in 0, 255, which is 0x40.
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0x90, 0xC0, 0x00, 0x40}));

    image.image()->Bbits = 2;
    size = 4;
    buffer.assign(4, 0xEE);
    // The call answers 0 here too, so a caller must look at the size: -1 says that nothing was
    // read.
    EXPECT_EQ(t.engine.ReadRect(image, &all, &size, buffer.data(), nullptr, nullptr), 0);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(buffer, std::vector<uint8_t>(4, 0xEE));
}

TEST(NRipEngineReads, AShortBufferIsRefusedUntouchedWithTheSizeItNeeds)
{
    TReader t;
    std::vector<uint8_t> pixels;
    QelVImage image = Ramp(pixels, 4, 4, 1);
    const re_RECT all{-1, -1, -1, -1};
    qeltest::CapturedErrors errors;
    long size = 15;
    // The buffer really holds the 16 bytes while size claims 15, so a wrong write would show in
    // the compare below instead of running past the end.
    std::vector<uint8_t> buffer(16, 0xEE);
    EXPECT_EQ(t.engine.ReadRect(image, &all, &size, buffer.data(), nullptr, nullptr), -1);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0xEE));
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "Should be 16 bytes long");
}

TEST(NRipEngineReads, PagesAreReadFromTheTableAndAPageOutsideFails)
{
    qeltest::TempDir dir;
    riptest::WriteTiff(dir / "black.tif", 20, 10, 72);
    auto job = riptest::JobOver(dir, std::string(R"(<Sources><Source Id="5" URL="black.tif"/></Sources>)") +
                                         riptest::OutputAt(72) + R"(<Layout ResolutionX="72" ResolutionY="72">
        <Page Id="1" width="30" height="20"><Objects><Object Id="1" SourceID="5"/></Objects></Page></Layout>)");
    {
        // The inner scope ends the engine before the job it points to.
        NRipEngine engine(job.get(), nullptr);
        const re_RECT all{-1, -1, -1, -1};
        long size = 0;
        int width = 0, height = 0;
        // Three rows from row 2 on: the last number is a count, not an end, and the rows span the
        // page's 30 pixels, not the object's 20.
        ASSERT_EQ(engine.ReadLine(0, 2, 3, &size, nullptr, &width, &height), 0);
        EXPECT_EQ(width, 30);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(size, 30 * 3 * 3);
        std::vector<unsigned char> buffer(size_t(30 * 20 * 3));
        size = long(buffer.size());
        ASSERT_EQ(engine.ReadRect(0, &all, &size, buffer.data(), &width, &height), 0);
        // The object's black at the top left, the page's white beyond it.
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(buffer[buffer.size() - 1], 255);
        // Captured only from here on, so the single text counted belongs to the failing read.
        qeltest::CapturedErrors errors;
        EXPECT_EQ(engine.ReadRect(1, &all, &size, buffer.data(), &width, &height), -1);
        EXPECT_EQ(errors.texts.size(), 1u);
    }
}
