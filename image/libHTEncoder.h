#pragma once

// The halftoning library's level encoder: packs one level a pixel (a byte)
// into 1, 2, 4 or 8 bits a pixel for output files. The code table maps each
// byte value to the code stored for it; the packed fields go most significant
// first into 32-bit words stored big-endian, the last word filled with zero
// bits, so a line of n pixels takes ceil(n x bits / 32) x 4 bytes. Internal to
// the image framework; an encoder is read-only after creation and may be
// shared between threads.

struct libHT_Encoder;

// Null when bits is not 1, 2, 4 or 8, levels is below 2 or 2^bits is below
// levels. Without
// codes, level i below levels gets i x (2^bits - 1) / (levels - 1); entries
// from levels on are 0.
libHT_Encoder* libHT_InitEncoder(int levels, int bits, const int* codes);
// Packs count levels; count 0 or less writes nothing. Returns 0.
int libHT_EncodeLine(const libHT_Encoder* encoder, const unsigned char* levels, void* out, int count);
// Frees the encoder; null is accepted. Returns 0.
int libHT_DoneEncoder(libHT_Encoder* encoder);
