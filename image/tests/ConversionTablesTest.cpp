#include "CTaulaConvCMM.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ConversionTables, DepthChangesByTable)
{
    struct Word2Byte {
        uint16_t in;
        int out;
    };
    for (const Word2Byte c : {Word2Byte{0, 0}, Word2Byte{128, 0}, Word2Byte{129, 1}, Word2Byte{257, 1},
                              Word2Byte{385, 1}, Word2Byte{386, 2}, Word2Byte{65535, 255}})
        EXPECT_EQ(g_word2byteCMM[c.in], c.out) << c.in;
    EXPECT_EQ(g_byte2wordCMM[255], 65535);
    EXPECT_EQ(g_byte2wordCMM[0], 0);
    EXPECT_EQ(g_byte2wordCMM[1], 257);
    EXPECT_EQ(g_word2FloatCMM[65535], 1.0f);
    EXPECT_EQ(g_word2FloatCMM[0], 0.0f);
    EXPECT_EQ(g_byte2FloatCMM[255], 1.0f);
    EXPECT_EQ(g_byte2FloatCMM[51], 51.0f / 255.0f);
    // Every byte survives the way to 16 bits and back.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(g_word2byteCMM[g_byte2wordCMM[uint8_t(v)]], v);
    for (int v = 0; v < 65536; v += 4097)
        EXPECT_EQ(g_word2FloatCMM[uint16_t(v)], float(v) / 65535.0f);
}

} // namespace
