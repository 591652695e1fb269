// Texts of outside origin (settings, dialog fields) through the lenient
// number readers of the length-prefixed texts, and the writers fed back with
// what they read. The first byte chooses the number of decimals.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "UStr255.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t decimals = static_cast<int8_t>(data[0]) % 24;
    const size_t length = size - 1 < 255 ? size - 1 : 255;
    unsigned char text[256];
    text[0] = static_cast<unsigned char>(length);
    std::memcpy(text + 1, data + 1, length);

    double value = 0.0;
    if (UStr255::StringToDouble(text, value) != 0)
        std::abort();
    int64_t number = 0;
    UStr255::StringHexToNum(text, number);
    if (number < INT32_MIN || number > INT32_MAX)
        std::abort(); // a 32-bit value, sign-extended

    unsigned char out[256];
    UStr255::DoubleToString(out, value, decimals);
    UStr255::DoubleToString(out, static_cast<double>(number), decimals);
    UStr255::PtrToStringHex(data + 1, static_cast<int32_t>(length), out);
    if (out[0] != (2 * length < 255 ? 2 * length : 255))
        std::abort();
    return 0;
}
