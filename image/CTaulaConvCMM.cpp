/*
 * Fills the depth conversion tables once, in the constructors of the global objects defined at the
 * end.
 */
#include "CTaulaConvCMM.h"

#include <cmath>

CTaulaConvWord2FloatCMM::CTaulaConvWord2FloatCMM()
{
    for (int v = 0; v < 65536; ++v)
        table[v] = static_cast<float>(v) / 65535.0f;
}

CTaulaConvByte2FloatCMM::CTaulaConvByte2FloatCMM()
{
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<float>(v) / 255.0f;
}

CTaulaConvWord2ByteCMM::CTaulaConvWord2ByteCMM()
{
    // 65535 / 257 is exactly 255; near the bottom, 128 gives 0.498 and becomes 0, while 129 gives
    // 0.502 and becomes 1.
    for (int v = 0; v < 65536; ++v)
        table[v] = static_cast<unsigned char>(std::round(v / 257.0));
}

CTaulaConvByte2WordCMM::CTaulaConvByte2WordCMM()
{
    // Repeats the byte in both halves, so 0xAB becomes 0xABAB and 255 reaches 65535.
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<unsigned short>(v * 257);
}

const CTaulaConvWord2FloatCMM g_word2FloatCMM;
const CTaulaConvByte2FloatCMM g_byte2FloatCMM;
const CTaulaConvWord2ByteCMM g_word2byteCMM;
const CTaulaConvByte2WordCMM g_byte2wordCMM;
