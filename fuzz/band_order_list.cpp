// The BandOrder table is read from ticket pairs of texts and settled over an
// image's band count and its colour-engine position block: whatever they
// hold, no write may leave the 56-entry table and a settled table must name
// only bands of the image. Input: the band count (1 byte), the block's length
// (1 byte) and bytes, then "position,old;position,old;..." text.
#include "NRipBandOrderTable.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int32_t bands = data[0];
    const size_t blockLength = data[1] <= size - 2 ? data[1] : size - 2;
    const uint8_t* block = data + 2;
    const std::string text(reinterpret_cast<const char*>(data + 2 + blockLength), size - 2 - blockLength);

    TRipBandOrderTable table;
    std::string reason;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t comma = pair.find(',');
        table.Set(pair.substr(0, comma), comma == std::string::npos ? "" : pair.substr(comma + 1), reason);
        start = end + 1;
    }
    if (table.Settle(bands, blockLength ? block : nullptr, blockLength, reason)) {
        for (int32_t i = 0; i < bands && i < TRipBandOrderTable::kSize; ++i)
            if (table.entries[i] < 0 || table.entries[i] >= bands)
                __builtin_trap();
        table.Moves(bands);
    }
    return 0;
}
