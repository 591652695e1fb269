/*
 * Reads and sets single bits in a byte buffer on platforms other than Apple's.
 */
#include "QelBitTst.h"

#ifndef __APPLE__
bool BitTst(const void* bytes, long bitNumber)
{
    if (!bytes || bitNumber < 0)
        return false;
    const unsigned char byte = static_cast<const unsigned char*>(bytes)[bitNumber / 8];
    // Bit 10 lies in byte 1 under mask 0x80 >> 2, 0x20.
    return (byte & (0x80u >> (bitNumber % 8))) != 0;
}

void BitSet(void* bytes, long bitNumber)
{
    if (!bytes || bitNumber < 0)
        return;
    static_cast<unsigned char*>(bytes)[bitNumber / 8] |= static_cast<unsigned char>(0x80u >> (bitNumber % 8));
}
#endif
