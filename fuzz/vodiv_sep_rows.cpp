// The SEP row decoder takes any codes: the first two bytes give the row's
// pixels, the rest are codes. Decoding stays inside the row, and a decoded
// row codes and decodes to itself.
#include "USepRows.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t pixels = 1 + (uint32_t(data[0]) << 8 | data[1]) % 32767;
    const size_t B = USepRows::RowBytes(pixels);
    std::vector<uint8_t> row(B), codes(8 * B), back(B);
    if (USepRows::DecompressData(data + 2, size - 2, row.data(), B) > 8 * B)
        std::abort();
    const size_t n = USepRows::CompressRow(row.data(), B, codes.data(), nullptr);
    if (n > 8 * B)
        std::abort();
    USepRows::DecompressData(codes.data(), n, back.data(), B);
    if (back != row)
        std::abort();
    return 0;
}
