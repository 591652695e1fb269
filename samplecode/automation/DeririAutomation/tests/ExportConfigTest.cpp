/*
 * Pins down the stream form of the export configuration, a record of fixed size with big-endian
 * numbers. bytesOf saves a configuration into a string, which the tests compare with bytes built
 * by hand, load back, or alter so that loading must fail. A refused load has to leave the
 * receiving configuration as it was.
 */
#include "TExportColorationConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string bytesOf(const TExportColorationConfig& config)
{
    // Prefilled with 0x55 so that bytes left unwritten do not pass for zeros.
    std::string out(TExportColorationConfig::kStreamSize, '\x55');
    EXPECT_EQ(UExportColorationConfig::SaveToStream(config, out.data()), 0);
    return out;
}

TEST(ExportColorationConfig, DefaultsAre573BigEndianBytes)
{
    TExportColorationConfig config;
    // Init must bring this back to 0.
    config.x = 7;
    UExportColorationConfig::Init(config);
    EXPECT_EQ(UExportColorationConfig::GetStreamSize(), 573u);
    const std::string bytes = bytesOf(config);
    // version, 1.0, 0, 0, 1.0, 1.0, units 3 3 6 6, no rotation, 512 zeros.
    std::string want("\x00\x02\x00\x00", 4);
    // 1.0 as an IEEE double; the lengths are given because zero bytes would end the literals
    // early. In all 4 + 5 x 8 + 4 x 4 + 1 + 512 = 573.
    const std::string one("\x3F\xF0\x00\x00\x00\x00\x00\x00", 8), zero(8, '\0');
    want += one + zero + zero + one + one;
    want += std::string("\x00\x00\x00\x03\x00\x00\x00\x03\x00\x00\x00\x06\x00\x00\x00\x06", 16);
    want += std::string(1 + 512, '\0');
    EXPECT_EQ(bytes, want);
}

TEST(ExportColorationConfig, ValuesRoundTrip)
{
    TExportColorationConfig out;
    out.rate = 1.5;
    out.x = -12.25;
    out.y = 3;
    out.width = 0.5;
    out.height = 210;
    out.unitX = 0;
    out.unitY = 7;
    out.unitWidth = 2;
    out.unitHeight = -1;
    out.rotated = 1;
    std::string bytes = bytesOf(out);
    // The reserved bytes are skipped on reading.
    bytes[400] = '\x7F';
    TExportColorationConfig in;
    ASSERT_EQ(UExportColorationConfig::LoadFromStream(in, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(in, out);
}

TEST(ExportColorationConfig, AnotherVersionOrAShortRecordIsRefusedWithTheValuesKept)
{
    TExportColorationConfig held;
    held.x = 42;
    TExportColorationConfig stored;
    stored.x = 1;
    std::string bytes = bytesOf(stored);
    bytes[1] = '\x01'; // 0x00010000
    EXPECT_EQ(UExportColorationConfig::LoadFromStream(held, bytes.data(), bytes.size()), -1);
    EXPECT_EQ(held.x, 42);

    bytes = bytesOf(stored);
    EXPECT_EQ(UExportColorationConfig::LoadFromStream(held, bytes.data(), 572), -1);
    EXPECT_EQ(UExportColorationConfig::LoadFromStream(held, nullptr, 573), -1);
    EXPECT_EQ(held.x, 42);
}

} // namespace
