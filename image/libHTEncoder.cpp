/*
 * Turns lines of byte levels into packed words through a code table fixed at creation.
 * Initialisation checks the parameters and fills the table; each line call then picks the packing
 * routine for the stored width. Lines share no packing state, since the partial word lives in the
 * routine's locals.
 */
#include "libHTEncoder.h"

#include <cstdint>
#include <new>

struct libHT_Encoder {
    int levels;
    int bits;
    // Indexed directly by a level byte, so entries 0 to 255 must exist whatever the level count
    // is.
    int32_t codes[258];
};

namespace {

void storeWord(unsigned char* out, uint32_t word)
{
    out[0] = uint8_t(word >> 24);
    out[1] = uint8_t(word >> 16);
    out[2] = uint8_t(word >> 8);
    out[3] = uint8_t(word);
}

// One packing routine a bit width, chosen once per line.
template <int Bits> void pack(const libHT_Encoder& e, const unsigned char* levels, unsigned char* out, int count)
{
    constexpr int perWord = 32 / Bits;
    uint32_t word = 0;
    int filled = 0;
    for (int p = 0; p < count; ++p) {
        const int32_t code = e.codes[levels[p]];
        // At 1 bit a nonzero code sets the bit; wider codes are or-ed in unmasked, so they must
        // lie in 0 to 2^bits - 1.
        const uint32_t field = Bits == 1 ? uint32_t(code != 0) : uint32_t(code);
        word = word << Bits | field;
        if (++filled == perWord) {
            storeWord(out, word);
            out += 4;
            word = 0;
            filled = 0;
        }
    }
    // Five pixels at 2 bits leave 10 bits, shifted up by 22. With nothing left over, the test
    // prevents an extra word and a shift by 32, which is undefined.
    if (filled)
        storeWord(out, word << (Bits * (perWord - filled)));
}

} // namespace

libHT_Encoder* libHT_InitEncoder(int levels, int bits, const int* codes)
{
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        return nullptr;
    const int span = (1 << bits) - 1;
    // Fewer than two levels leave no step to spread the codes over.
    if (levels < 2 || span + 1 < levels)
        return nullptr;
    libHT_Encoder* e = new (std::nothrow) libHT_Encoder{levels, bits, {}};
    if (!e)
        return nullptr;
    // The division truncates: 3 levels at 2 bits get codes 0, 1 and 3.
    for (int i = 0; i < levels && i < 256; ++i)
        e->codes[i] = codes ? codes[i] : i * span / (levels - 1);
    return e;
}

int libHT_EncodeLine(const libHT_Encoder* e, const unsigned char* levels, void* out, int count)
{
    if (count <= 0)
        return 0;
    unsigned char* o = static_cast<unsigned char*>(out);
    switch (e->bits) {
    case 1:
        pack<1>(*e, levels, o, count);
        break;
    case 2:
        pack<2>(*e, levels, o, count);
        break;
    case 4:
        pack<4>(*e, levels, o, count);
        break;
    default:
        pack<8>(*e, levels, o, count);
        break;
    }
    return 0;
}

int libHT_DoneEncoder(libHT_Encoder* encoder)
{
    delete encoder;
    return 0;
}
