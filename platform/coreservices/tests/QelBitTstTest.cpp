/*
 * Checks that reading and setting agree on one bit numbering and that negative numbers are
 * harmless.
 */
#include "QelBitTst.h"

#include <gtest/gtest.h>

TEST(BitTst, BitZeroIsTheMostSignificantBitOfTheFirstByte)
{
    // Bits 0, 15 and 17 are set; 17 is 0x40 in byte 2.
    const unsigned char bytes[3] = {0x80, 0x01, 0x40};
    EXPECT_TRUE(BitTst(bytes, 0));
    for (long bit = 1; bit < 15; ++bit)
        EXPECT_FALSE(BitTst(bytes, bit)) << bit;
    EXPECT_TRUE(BitTst(bytes, 15)) << "the last bit of the second byte";
    EXPECT_TRUE(BitTst(bytes, 17));
    EXPECT_FALSE(BitTst(bytes, 16));
    EXPECT_FALSE(BitTst(bytes, -1));
}

TEST(BitTst, BitSetSetsTheBitBitTstReads)
{
    unsigned char bytes[2] = {0, 0};
    BitSet(bytes, 1);
    BitSet(bytes, 15);
    // Must leave both bytes unchanged.
    BitSet(bytes, -1);
    EXPECT_EQ(bytes[0], 0x40);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_TRUE(BitTst(bytes, 1));
}
