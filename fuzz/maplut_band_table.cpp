// The MapLut band table is filled from ticket texts and a curve file's
// identifiers: whatever the counts, identifiers and "channelMap" text, every
// write must stay inside the 128-entry table and every band answer a curve
// of the file or none. Input: output channels and curve count (4 bytes
// each), then 128 identifiers (4 bytes each, as many as given), then the
// channel-map text.
#include "NRipMapLutTable.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    const auto take32 = [&](int32_t fallback) {
        int32_t v = fallback;
        if (size - at >= 4) {
            std::memcpy(&v, data + at, 4);
            at += 4;
        }
        return v;
    };
    const int32_t channels = take32(0);
    const int32_t curves = take32(1);
    int32_t ids[TRipMapLutTable::kSize];
    for (int32_t& id : ids)
        id = take32(-1);
    const std::string text(reinterpret_cast<const char*>(data + at), size - at);
    const auto report = [](const std::string&) {};

    TRipMapLutTable table;
    const std::optional<int32_t> index = (channels & 1) ? std::optional<int32_t>(curves / 2) : std::nullopt;
    const std::optional<int32_t> channel = (channels & 2) ? std::optional<int32_t>(ids[0]) : std::nullopt;
    table.Fill(channels, curves, index, channel, report);
    if (channels & 4) {
        std::vector<std::optional<int32_t>> inks;
        for (int32_t i = 0; i < (curves & 0xFF); ++i)
            inks.push_back(ids[i % TRipMapLutTable::kSize]);
        table.MatchInks(inks, ids, curves, report);
    } else {
        table.MatchIds(ids, curves);
    }
    table.ApplyChannelMap(text, report);
    for (int32_t b = -1; b <= TRipMapLutTable::kSize; ++b) {
        const int32_t p = table.CurveOf(b, curves);
        if (p != -1 && (p < 0 || p >= curves))
            __builtin_trap();
    }
    return 0;
}
