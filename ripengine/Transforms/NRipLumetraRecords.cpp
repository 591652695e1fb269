/*
 * Turns a fabric element's children into texture records and then into the engine's fixed-size
 * form. ReadChild makes one record from a child's attributes and its nested parts. ParsePanelTable
 * reads the group number of each panel from the model's blob, and Expand copies a record once for
 * each panel it dresses, putting the panel's index in Id. ToEngine packs a finished record byte
 * for byte. Nothing is kept between calls.
 */
#include "NRipLumetraRecords.h"

#include "NString.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

static_assert(sizeof(QelVTexture::description) == 568, "the engine's texture record");

namespace {

// Clears value first, because callers reuse one string for many reads and an absent attribute must
// not leave the previous text in it.
bool attribute(NDataContainer& element, const char* name, std::string& value)
{
    value.clear();
    return element.GetMainAttributeByName(name, value);
}

int32_t intOf(const std::string& text)
{
    return NString(text, NString::kEncodingUTF8).IntValue();
}

// The engine's 568-byte block, field for field.
struct TEngineBlock {
    int32_t id;
    int32_t mode;
    uint8_t color[4];
    int32_t space;
    char profile[512];
    double rotation;
    double scale;
    int32_t offsetX, offsetY;
    int32_t direction, fractionHigh, fractionLow;
    int16_t repeat;
};
// ToEngine copies this struct as raw bytes into description, so a changed field type or order
// shifts what the engine reads even if the size still matches.
static_assert(sizeof(TEngineBlock) == 568, "the engine's texture record");

} // namespace

QelVTexture TRipLumetraTexture::ToEngine() const
{
    QelVTexture engine{};
    std::memcpy(engine.reserved, &textureID, sizeof textureID);
    // The image is borrowed, not copied: whoever set the record's pointer must keep the image
    // alive while the engine record is in use.
    engine.image = const_cast<QelVImage*>(image);
    TEngineBlock block{};
    block.id = Id;
    block.mode = mode;
    std::memcpy(block.color, color, sizeof color);
    block.space = space;
    // At most 511 bytes are copied into the zeroed block, so the path keeps its terminator; a
    // longer path would be cut here.
    std::memcpy(block.profile, profile.data(), std::min(profile.size(), sizeof block.profile - 1));
    block.rotation = rotation;
    block.scale = scale;
    block.offsetX = offsetX;
    block.offsetY = offsetY;
    block.direction = direction;
    block.fractionHigh = fractionHigh;
    block.fractionLow = fractionLow;
    block.repeat = int16_t(repeat);
    std::memcpy(engine.description, &block, sizeof block);
    return engine;
}

namespace NRipLumetraRecords {

TRipLumetraTexture ReadChild(NDataContainer& child, const ProfileResolver& resolveProfile)
{
    TRipLumetraTexture r;
    std::string v;
    if (attribute(child, "Id", v))
        r.Id = intOf(v);
    if (attribute(child, "mode", v)) {
        std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        r.mode = v == "image" ? 1 : v == "color" ? 2 : 0;
    }
    if (attribute(child, "textureID", v))
        r.textureID = intOf(v);
    if (attribute(child, "rotation", v))
        r.rotation = NString(v, NString::kEncodingUTF8).DoubleValue();
    if (attribute(child, "offsetX", v))
        r.offsetX = intOf(v);
    if (attribute(child, "offsetY", v))
        r.offsetY = intOf(v);
    if (attribute(child, "scale", v))
        r.scale = NString(v, NString::kEncodingUTF8).DoubleValue();
    if (attribute(child, "repeat", v) && strcasecmp(v.c_str(), "none") == 0)
        r.repeat = 0;

    const std::string key = child.GetMainKey();
    NDataContainerArray parts;
    child.GetObjectsForKey(key, parts);
    // Parts are applied in order, so with two Color parts the later one overwrites what it sets
    // and leaves the rest as the earlier one set it.
    for (NDataContainer* part : parts) {
        const std::string name = part->GetMainKey();
        if (strcasecmp(name.c_str(), "RapportInfo") == 0) {
            if (attribute(*part, "direction", v))
                r.direction = intOf(v);
            if (attribute(*part, "fraction_high", v))
                r.fractionHigh = intOf(v);
            if (attribute(*part, "fraction_low", v))
                r.fractionLow = intOf(v);
        } else if (strcasecmp(name.c_str(), "Color") == 0) {
            if (attribute(*part, "Space", v)) {
                static const char* const kSpaces[] = {"RGB", "HSB", "CMYK", "LAB", "GRAY", "HSL", "XYZ"};
                for (int32_t s = 0; s < 7; ++s)
                    if (v == kSpaces[s])
                        r.space = s;
            }
            std::string file, profileId;
            if (attribute(*part, "Filename", file)) {
                r.profile = file;
            } else if (attribute(*part, "ProfileID", profileId)) {
                if (resolveProfile)
                    if (std::optional<std::string> path = resolveProfile(profileId))
                        r.profile = *path;
            } else if (!attribute(*part, "Alias", v)) {
                r.profile.clear();
            }
            const NString text(part->GetMainValue(), NString::kEncodingUTF8);
            // Empty text leaves the colour at its default of four times 255.
            if (!text.Empty())
                text.FilterColorValue(r.color, 4);
        }
    }
    return r;
}

std::optional<std::vector<int32_t>> ParsePanelTable(const void* data, size_t size)
{
    if (!data || size < kPanelHeader)
        return std::nullopt;
    std::vector<int32_t> groups;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The remainder is compared as size - at, which can't wrap because at grows only after a whole
    // entry was found to fit. A blob of 524 bytes gives two groups (4 + 2 * 260); 523 bytes give
    // one.
    for (size_t at = kPanelHeader; size - at >= kPanelEntry; at += kPanelEntry) {
        int32_t group = 0;
        // Copied with memcpy because the blob carries no promise of alignment for a 32-bit read;
        // the number is taken in the machine's byte order.
        std::memcpy(&group, bytes + at + kPanelGroupAt, sizeof group);
        groups.push_back(group);
    }
    return groups;
}

std::vector<TRipLumetraTexture> Expand(const TRipLumetraTexture& record, const std::vector<int32_t>& groups,
                                       int32_t collections)
{
    std::vector<TRipLumetraTexture> out;
    // Groups {5, 7, 5} and a record with Id 5 give two copies, with Ids 0 and 2.
    if (collections < 0) {
        for (size_t k = 0; k < groups.size(); ++k)
            if (groups[k] == record.Id) {
                out.push_back(record);
                out.back().Id = int32_t(k);
            }
        return out;
    }
    std::vector<int32_t> order;
    for (int32_t g : groups)
        if (std::find(order.begin(), order.end(), g) == order.end())
            order.push_back(g);
    // With groups {5, 7, 5, 9} and two collections the order is {5, 7, 9}. Group 9 stands at
    // position 2, beyond the count, and is taken as 5, so Id 0 dresses panels 0, 2 and 3 and Id 1
    // dresses panel 1.
    for (size_t k = 0; k < groups.size(); ++k) {
        int32_t effective = groups[k];
        if (order.size() > size_t(collections)) {
            const size_t position = size_t(std::find(order.begin(), order.end(), effective) - order.begin());
            if (position >= size_t(collections))
                effective = order.front();
        }
        // An Id outside the order, such as the default -1, matches no panel and yields an empty
        // list.
        if (record.Id >= 0 && size_t(record.Id) < order.size() && order[size_t(record.Id)] == effective) {
            out.push_back(record);
            out.back().Id = int32_t(k);
        }
    }
    return out;
}

} // namespace NRipLumetraRecords
