/*
 * Checks the fixed 1466-byte settings stream byte by byte and through a round trip. One settings
 * object with mostly distinct values is saved, and single slices are compared with big-endian
 * literals. Loading is then tried on good, wrongly sized, wrongly versioned and out-of-range
 * bytes: the wrong size or version must leave the target untouched, while a bad value inside a
 * good stream is corrected field by field.
 */
#include "MulticolorationPagSetupStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

namespace S = UMulticolorationPagSetupStream;

// The buffer is filled with 0x55 beforehand, so a byte that the writer skips shows up as 0x55 and
// cannot pass for a written zero.
std::string bytesOf(const TMulticolorationPagSetupSettings& settings)
{
    std::string out(S::kStreamSize, '\x55');
    EXPECT_EQ(S::SaveToStream(settings, out.data()), 0);
    return out;
}

std::string at(const std::string& bytes, size_t offset, size_t count)
{
    return bytes.substr(offset, count);
}

// Neighbouring fields mostly get different values, so that two swapped fields change the bytes.
// 0.25, 1.5 and -2 are exact in binary, which keeps the equality checks exact.
TMulticolorationPagSetupSettings sample()
{
    TMulticolorationPagSetupSettings s;
    s.adjustMode = true;
    s.widthSize = 297;
    s.heightSize = 210;
    s.widthUnits = 4;
    s.heightUnits = 7;
    s.resolution = 150;
    s.resUnits = 1;
    s.horizontal = true;
    s.multicoloration = true;
    s.samplesH = 3;
    s.samplesV = 2;
    s.sampleOriginHPos = 1.5;
    s.sampleOriginVPos = -2;
    s.sampleOriginHUnits = 6;
    s.sampleOriginVUnits = 0;
    s.separationHSize = 5;
    s.separationVSize = 6;
    s.separationHUnits = 2;
    s.separationVUnits = 1;
    s.sampleSizeMode = 2;
    s.sampleWidthSize = 80;
    s.sampleHeightSize = 60;
    s.sampleWidthUnits = 5;
    s.sampleHeightUnits = 4;
    s.sampleScale = 1.0;
    s.sampleFilled = true;
    s.exportSamples = true;
    for (size_t i = 0; i < s.reserved.size(); ++i)
        s.reserved[i] = static_cast<uint8_t>(i * 7 + 1);
    s.scale = 0.25;
    s.position = 2;
    s.justification = 3;
    s.compactSamples = 1;
    s.backOutOfSamples = 1;
    s.saveToDisk = true;
    return s;
}

// Fields are packed with no padding: the one-byte flag at 4 puts the first double at the odd
// offset 5. Moving or resizing one field shifts the offsets after it and breaks streams already
// stored in documents.
TEST(MulticolorationStream, FieldsSitAtTheirOffsetsBigEndian)
{
    EXPECT_EQ(S::GetStreamSize(), 1466u);
    const std::string b = bytesOf(sample());
    EXPECT_EQ(at(b, 0, 4), std::string("\x00\x02\x00\x00", 4));
    EXPECT_EQ(b[4], '\x01');
    // 297 is 1.16015625 * 2^8, hence exponent bits 0x407 and a mantissa that starts with 29.
    EXPECT_EQ(at(b, 5, 8), std::string("\x40\x72\x90\x00\x00\x00\x00\x00", 8)); // 297
    EXPECT_EQ(at(b, 21, 4), std::string("\x00\x00\x00\x04", 4));
    EXPECT_EQ(at(b, 25, 4), std::string("\x00\x00\x00\x07", 4));
    EXPECT_EQ(at(b, 37, 4), std::string("\x00\x00\x00\x01", 4));
    EXPECT_EQ(b[41], '\x01');
    EXPECT_EQ(b[42], '\x01');
    EXPECT_EQ(at(b, 43, 4), std::string("\x00\x00\x00\x03", 4));
    EXPECT_EQ(at(b, 47, 4), std::string("\x00\x00\x00\x02", 4));
    EXPECT_EQ(at(b, 59, 8), std::string("\xc0\x00\x00\x00\x00\x00\x00\x00", 8)); // -2
    EXPECT_EQ(at(b, 67, 4), std::string("\x00\x00\x00\x06", 4));
    EXPECT_EQ(at(b, 91, 4), std::string("\x00\x00\x00\x02", 4));
    EXPECT_EQ(at(b, 99, 4), std::string("\x00\x00\x00\x02", 4));
    EXPECT_EQ(at(b, 119, 4), std::string("\x00\x00\x00\x05", 4));
    EXPECT_EQ(at(b, 127, 8), std::string("\x3f\xf0\x00\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(b[135], '\x01');
    EXPECT_EQ(b[136], '\x01');
    EXPECT_EQ(static_cast<uint8_t>(b[137]), 1);
    // The last of the 268 reserved bytes: 267 * 7 + 1 is 1870, which is 78 once cut to a byte.
    EXPECT_EQ(static_cast<uint8_t>(b[137 + 267]), static_cast<uint8_t>(267 * 7 + 1));
    EXPECT_EQ(at(b, 405, 8), std::string("\x3f\xd0\x00\x00\x00\x00\x00\x00", 8)); // 0.25
    // Four 16-bit values in a row: position 2, justification 3, compactSamples 1 and
    // backOutOfSamples 1.
    EXPECT_EQ(at(b, 413, 8), std::string("\x00\x02\x00\x03\x00\x01\x00\x01", 8));
    EXPECT_EQ(at(b, 421, 20), std::string(20, '\0'));
    EXPECT_EQ(b[441], '\x01');
    // The closing zero area ends at 442 + 1024 = 1466, the stream size.
    EXPECT_EQ(at(b, 442, 1024), std::string(1024, '\0'));
}

TEST(MulticolorationStream, ALoadedStreamReproducesEveryFieldAndTheReservedBytes)
{
    const TMulticolorationPagSetupSettings written = sample();
    const std::string b = bytesOf(written);
    TMulticolorationPagSetupSettings read;
    ASSERT_EQ(S::LoadFromStream(read, b.data(), b.size()), 0);
    EXPECT_EQ(read, written);
    // Saving the loaded object again compares bytes too, independent of what operator== covers.
    EXPECT_EQ(bytesOf(read), b);
}

TEST(MulticolorationStream, AnotherVersionOrSizeIsIgnored)
{
    const TMulticolorationPagSetupSettings before;
    std::string b = bytesOf(sample());
    // The sizes lie one byte below and one above 1466, so a check for "at least" or "at most"
    // would not pass.
    const struct {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"version 1", std::string("\x00\x01\x00\x00", 4) + b.substr(4)},
        {"short", b.substr(0, 1465)},
        {"long", b + '\0'},
        {"empty", std::string()},
    };
    for (const auto& c : cases) {
        TMulticolorationPagSetupSettings s = before;
        EXPECT_EQ(S::LoadFromStream(s, c.bytes.data(), c.bytes.size()), -1) << c.why;
        EXPECT_EQ(s, before) << c.why;
    }
    TMulticolorationPagSetupSettings s = before;
    // The size is right here, so the null pointer itself has to be refused.
    EXPECT_EQ(S::LoadFromStream(s, nullptr, S::kStreamSize), -1);
}

TEST(MulticolorationStream, StoredValuesAreClampedAndTheZeroAreasSkipped)
{
    std::string b = bytesOf(sample());
    // Writes the highest byte first, shifting by 24, 16, 8 and 0, to match the stream's byte
    // order.
    auto put32 = [&](size_t offset, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[offset + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    put32(43, 0);          // samplesH
    put32(47, 0x7fffffff); // samplesV
    put32(21, 0xffffffff); // widthUnits -1
    put32(37, 9);          // resUnits
    put32(99, 4);          // sampleSizeMode
    // Only the high byte changes; the low byte 2 from the sample stays, giving 0x7f02 = 32514,
    // which is limited to 4.
    b[413] = '\x7f';       // position 0x7f02
    b[415] = '\x80';       // justification negative
    // Eight 0xff bytes form a NaN. It cannot be clamped to a range, so the target keeps the 210 it
    // held before loading.
    std::memset(&b[5], 0xff, 8);           // widthSize NaN
    std::memset(&b[127], 0, 8);            // sampleScale 0
    std::memset(&b[421], 0x33, 20);        // not zero: skipped all the same
    std::memset(&b[442], 0x44, 1024);
    TMulticolorationPagSetupSettings s;
    s.widthSize = 210;
    ASSERT_EQ(S::LoadFromStream(s, b.data(), b.size()), 0);
    EXPECT_EQ(s.samplesH, 1);
    EXPECT_EQ(s.samplesV, 100);
    EXPECT_EQ(s.widthUnits, 0);
    EXPECT_EQ(s.resUnits, 1);
    EXPECT_EQ(s.sampleSizeMode, 3);
    EXPECT_EQ(s.position, 4);
    EXPECT_EQ(s.justification, 1);
    EXPECT_EQ(s.widthSize, 210);
    EXPECT_EQ(s.sampleScale, 1.0);
    // This flag at 441 lies between the two skipped areas and must still be read.
    EXPECT_TRUE(s.saveToDisk);
    EXPECT_EQ(at(bytesOf(s), 421, 20), std::string(20, '\0'));
}

} // namespace
