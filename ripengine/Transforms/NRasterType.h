#pragma once

// NRasterType: one set of halftone screen settings of the "Halftone" element
// or of one of its children (a band's own settings), with the readers of the
// element's attributes and the writer back to attributes.
//
// Rules:
// - Words of "type", "shape" and "variant" are read exactly (case-sensitive):
//   only "FM" selects FM, and only then is "variant" read; otherwise "shape".
//   An unknown name leaves the value as it was.
// - Yes/no attributes are true for "yes", "true", "on", "enabled", "1", "Y"
//   (without case). "normalized" and "mtxFlags" absent reset to false and 0,
//   "encoded" absent to true, "mtxOffsetX"/"mtxOffsetY" absent or empty to -1.
// - The level arrays ("XLevels", "YLevels", "DropSizes") hold exactly
//   `levels` values or are absent; an array left by the element that no
//   longer matches a child's level count is dropped.
// - The curve path comes from "curveID" through the caller's resolver; a
//   path the band record cannot hold (kMaxCurvePath bytes or more) is
//   refused, never cut.

#include "NDataContainer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct htCfgCh;

struct NRasterType {
    static constexpr size_t kMaxCurvePath = 262;
    static const char* const kShapeNames[16];
    static const char* const kVariantNames[7];

    int32_t kind = 0; // 1 AM, 0 FM
    int32_t levels = 2;
    std::string curve;
    std::string curveID;
    int32_t curveIndex = 0;
    int32_t shape = -1;
    double frequency = 1.0;
    double angle = 15.0;
    int32_t cell = 0;
    bool seamless = false;
    bool enhanceLevels = false;
    int32_t variant = 0;
    int32_t smoothness = 7;
    double dotGain = 0;
    uint64_t flagsFM = 0;
    uint64_t mtxFlags = 0;
    int32_t offsetX = -1;
    int32_t offsetY = -1;
    bool normalized = false;
    bool encoded = true;
    std::vector<double> xLevels;
    std::vector<double> yLevels;
    std::vector<double> dropSizes;
    double holes = 0;
    int32_t id = -1;

    // The file of a curve source ID: true and the path, false when the ID
    // names a source that is no URL resource; throws when the job does not
    // know the ID.
    using CurveResolver = std::function<bool(const std::string& id, std::string& path)>;

    // Reads the element's attributes over this record (NException on a
    // curve source the job does not know, or a curve path too long); false
    // when the curve source cannot be used.
    bool Read(NDataContainer& element, const CurveResolver& resolveCurve);
    // The pieces of the text split at "|", "," and ";" (empty pieces read
    // as 0) when there are exactly `count` of them; otherwise empty.
    static std::vector<double> ParseLevels(const std::string& text, int32_t count);
    // The attributes that save these settings, in their order.
    std::vector<std::pair<std::string, std::string>> ToAttributes() const;
    // The band record of these settings (arrays not filled).
    void Fill(htCfgCh& record, int32_t band) const;

    static bool IsYes(const std::string& text);
};
