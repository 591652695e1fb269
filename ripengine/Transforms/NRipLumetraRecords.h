#pragma once

// The records of the "Lumetra" (fabric simulation) transform: one texture
// record a dressed panel, read from the element's "Panel", "Group" and
// "Collection" children, the model's panel table they are expanded over, and
// the engine's form of a record.
//
// Rules:
// - Integers read as whole integers or 0 ("2.5" and "vertical" are 0), reals
//   as numbers or 0.0; "repeat" is off only for the text "none" (any case).
// - "Color": "Space" exact ("RGB" 0, "HSB" 1, "CMYK" 2, "LAB" 3, "GRAY" 4,
//   "HSL" 5, "XYZ" 6; other words leave 0); the profile from "Filename", else
//   "ProfileID" through the resolver (an unknown ID leaves it), else emptied
//   unless "Alias" is present; the text's comma-separated values kept to 8
//   bits, at most four.
// - The panel table: a 4-byte header, then one 260-byte entry a panel with
//   its group number (32 bits) at byte 256. A table shorter than its header
//   is refused; only whole entries are read.
// - A "Group" dresses every panel of its group (Id); a "Collection" the
//   panels of the Id-th group in order of first appearance, with the groups
//   beyond the collections' count counted as the first group.

#include "NDataContainer.h"
#include "QelVImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One panel's texture record; `image` is set only on a link's working copy.
struct TRipLumetraTexture {
    int32_t textureID = -1;
    const QelVImage* image = nullptr;
    int32_t Id = -1;
    int32_t mode = 0; // 0 disabled, 1 image, 2 colour
    uint8_t color[4] = {255, 255, 255, 255};
    int32_t space = 0;
    std::string profile;
    double rotation = 0.0;
    double scale = 1.0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t direction = 0;
    int32_t fractionHigh = -1;
    int32_t fractionLow = -1;
    int32_t repeat = 1;

    // The profile path the engine's record holds, terminator included.
    static constexpr size_t kProfileRoom = 512;

    // The engine's record (the profile path must fit, see kProfileRoom).
    QelVTexture ToEngine() const;
};

namespace NRipLumetraRecords {

static constexpr size_t kPanelHeader = 4;
static constexpr size_t kPanelEntry = 260;
static constexpr size_t kPanelGroupAt = 256;

// The profile path of a "ProfileID"; nullopt when the job does not know it.
using ProfileResolver = std::function<std::optional<std::string>(const std::string& id)>;

TRipLumetraTexture ReadChild(NDataContainer& child, const ProfileResolver& resolveProfile);

// The group number of each panel of the table blob, in table order; nullopt
// when the blob does not cover the header.
std::optional<std::vector<int32_t>> ParsePanelTable(const void* data, size_t size);

// The records of one "Group" (collections < 0) or "Collection" child (the
// number of "Collection" children), one copy of `record` a panel it dresses.
std::vector<TRipLumetraTexture> Expand(const TRipLumetraTexture& record, const std::vector<int32_t>& groups,
                                       int32_t collections);

} // namespace NRipLumetraRecords
