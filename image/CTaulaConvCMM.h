#pragma once

// Process-wide tables that change the depth of colour components without
// arithmetic in pixel loops, each indexed directly by the input value:
//   g_word2FloatCMM  16-bit to float, v / 65535 (single precision)
//   g_byte2FloatCMM  8-bit to float, v / 255 (single precision)
//   g_word2byteCMM   16-bit to 8-bit, v / 257 rounded half away from zero
//   g_byte2wordCMM   8-bit to 16-bit, v x 257
// They are filled by the library's static initialisation, never change and
// are read without locks from any thread.

#include <cstdint>

class CTaulaConvWord2FloatCMM {
public:
    CTaulaConvWord2FloatCMM();
    float operator[](uint16_t v) const { return table[v]; }
    float table[65536];
};

class CTaulaConvByte2FloatCMM {
public:
    CTaulaConvByte2FloatCMM();
    float operator[](uint8_t v) const { return table[v]; }
    float table[256];
};

class CTaulaConvWord2ByteCMM {
public:
    CTaulaConvWord2ByteCMM();
    unsigned char operator[](uint16_t v) const { return table[v]; }
    unsigned char table[65536];
};

class CTaulaConvByte2WordCMM {
public:
    CTaulaConvByte2WordCMM();
    unsigned short operator[](uint8_t v) const { return table[v]; }
    unsigned short table[256];
};

extern const CTaulaConvWord2FloatCMM g_word2FloatCMM;
extern const CTaulaConvByte2FloatCMM g_byte2FloatCMM;
extern const CTaulaConvWord2ByteCMM g_word2byteCMM;
extern const CTaulaConvByte2WordCMM g_byte2wordCMM;
