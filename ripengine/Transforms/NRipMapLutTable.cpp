/*
 * Decides which curve a band goes through by filling and reading a fixed array of curve positions.
 * Fill starts from a clean array, while the two matching methods and ApplyChannelMap overwrite
 * just the entries they address, so the caller's order decides which source wins. Positions are
 * stored as given and judged when CurveOf reads them.
 */
#include "NRipMapLutTable.h"

#include "NString.h"
#include "NStringTokenizer.h"

#include <algorithm>

TRipMapLutTable::TRipMapLutTable()
{
    // Position 0 is a real curve, so a zeroed table would not mean "no curve".
    std::fill(std::begin(entries), std::end(entries), -1);
}

void TRipMapLutTable::Set(int64_t band, int32_t position, const Report& report)
{
    if (band < 0 || band >= kSize) {
        report(NString::StringWithFormat("Band %lld is outside the curve table of %d bands, ignored",
                                         static_cast<long long>(band), kSize));
        return;
    }
    // The position is not checked here: one at or past the curve count stays stored and reads back
    // as -1 through CurveOf.
    entries[band] = position;
}

void TRipMapLutTable::Fill(int32_t outputChannels, int32_t curveCount, std::optional<int32_t> curveIndex,
                           std::optional<int32_t> channel, const Report& report)
{
    std::fill(std::begin(entries), std::end(entries), -1);
    if (!curveIndex && !channel) {
        // With 4 output channels and 2 curves, bands 0 and 1 get curves 0 and 1, and bands 2 and 3
        // stay at -1.
        for (int32_t i = 0; i < std::min({outputChannels, curveCount, kSize}); ++i)
            entries[i] = i;
    } else if (!curveIndex) {
        Set(*channel, 0, report);
    } else if (!channel) {
        if (outputChannels > kSize)
            report(NString::StringWithFormat("Output channels %d beyond the curve table of %d bands, ignored",
                                             outputChannels, kSize));
        for (int32_t i = 0; i < std::min(outputChannels, kSize); ++i)
            entries[i] = *curveIndex;
    } else {
        Set(*channel, *curveIndex, report);
    }
}

void TRipMapLutTable::MatchInks(const std::vector<std::optional<int32_t>>& inkIds, const int32_t* ids,
                                int32_t curveCount, const Report& report)
{
    const int32_t known = std::min(curveCount, kSize);
    for (size_t ink = 0; ink < inkIds.size(); ++ink) {
        // Such an ink keeps the entry its band already has.
        if (!inkIds[ink] || *inkIds[ink] == -1)
            continue;
        for (int32_t k = 0; k < known; ++k) {
            if (ids[k] == *inkIds[ink]) {
                Set(int64_t(ink), k, report);
                break;
            }
        }
    }
}

void TRipMapLutTable::MatchIds(const int32_t* ids, int32_t curveCount)
{
    const int32_t known = std::min(curveCount, kSize);
    // Ascending order makes the last duplicate win: identifiers 3, 3 leave band 3 at position 1.
    for (int32_t k = 0; k < known; ++k)
        if (ids[k] >= 0 && ids[k] < kSize)
            entries[ids[k]] = k;
}

bool TRipMapLutTable::ApplyChannelMap(const std::string& text, const Report& report)
{
    const NStringTokenizer tokens(text, ",", NStringTokenizer::kTrim | NStringTokenizer::kIgnoreEmpty);
    // A text without tokens also passes this test, and the loop below then changes nothing.
    if (tokens.Count() == 1) {
        if (NString(tokens[0], NString::kEncodingUTF8).IntValue() != -1)
            return false;
        for (int32_t i = 0; i < kSize; ++i)
            entries[i] = i;
        return true;
    }
    // Dropped empty tokens shift the rest: "2,,0" sets band 0 to 2 and band 1 to 0, and later
    // bands keep their entries.
    for (size_t i = 0; i < tokens.Count(); ++i)
        Set(int64_t(i), NString(tokens[i], NString::kEncodingUTF8).IntValue(), report);
    return true;
}

int32_t TRipMapLutTable::CurveOf(int32_t band, int32_t curveCount) const
{
    if (band < 0 || band >= kSize)
        return -1;
    const int32_t p = entries[band];
    return p < 0 || p >= curveCount ? -1 : p;
}
