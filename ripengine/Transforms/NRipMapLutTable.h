#pragma once

// The band table of the "MapLut" transform: entry b is the position (0-based,
// in file order) of the curve that band b is mapped through; -1, or any
// negative position, means no curve (the identity). It holds bands 0 to 127
// (kSize): an image of more bands is refused by the transform.
//
// Rules:
// - Every write checks its band number: one outside the table is ignored and
//   reported through `report`, never written.
// - Fill: no curve index and no channel map bands below the output channel
//   count and the curve count through their own position; a channel alone
//   maps that band through curve 0; a curve index alone maps the output's
//   channels through it; both map that one band.
// - MatchInks: each ink (in ink-set order) whose "Id" equals a curve's
//   identifier maps through the first such curve. MatchIds (no ink set):
//   every band b maps through the last curve whose identifier is b.
//   An identifier of -1 never matches.
// - ApplyChannelMap: the "channelMap" text split at "," (tokens trimmed,
//   empty ones dropped); more than one token, or one that is not -1, sets
//   entry i from token i; exactly one token of -1 maps every band through
//   its own position; any other single token throws "Curves error" (reason
//   out). A token that is not an integer reads as 0.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TRipMapLutTable {
    static constexpr int32_t kSize = 128;
    using Report = std::function<void(const std::string&)>;

    int32_t entries[kSize];

    TRipMapLutTable();
    void Set(int64_t band, int32_t position, const Report& report);
    void Fill(int32_t outputChannels, int32_t curveCount, std::optional<int32_t> curveIndex,
              std::optional<int32_t> channel, const Report& report);
    void MatchInks(const std::vector<std::optional<int32_t>>& inkIds, const int32_t* ids, int32_t curveCount,
                   const Report& report);
    void MatchIds(const int32_t* ids, int32_t curveCount);
    // false for the single token that is not -1.
    bool ApplyChannelMap(const std::string& text, const Report& report);
    // The curve of band b, or -1 for the identity.
    int32_t CurveOf(int32_t band, int32_t curveCount) const;
};
