#include "TextureFileKind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A PNG's first 26 bytes with the colour type given.
std::string png(unsigned char colourType)
{
    std::string b = "\x89PNG\r\n\x1A\n";
    b += std::string("\0\0\0\x0D", 4) + "IHDR" + std::string("\0\0\0\x10\0\0\0\x10", 8) + "\x08";
    b += char(colourType);
    return b;
}

TEST(TextureFileKind, OnlyAPalettePNGIsIndexed)
{
    const auto indexed = [](const std::string& b) {
        return TextureFileKind::IsIndexedImage(reinterpret_cast<const unsigned char*>(b.data()), b.size());
    };
    EXPECT_TRUE(indexed(png(3)));
    for (unsigned char type : {0, 2, 4, 6})
        EXPECT_FALSE(indexed(png(type))) << int(type);
    EXPECT_FALSE(indexed(png(3).substr(0, 25)));       // too short to tell
    EXPECT_FALSE(indexed("II*\0" + png(3).substr(4))); // not a PNG
    EXPECT_FALSE(TextureFileKind::IsIndexedImageFile("/nowhere/at/all.png"));
}

} // namespace
