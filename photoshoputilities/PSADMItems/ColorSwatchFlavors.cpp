/*
 * Turns a swatch's colour into drag data and back. AddFlavors puts the colour floats and the
 * profile name into the container; on the receiving side IsAvailableFlavor only counts items,
 * ReadFlavors gathers what is present into a TDrop, and ApplyDrop hands that record to an item.
 * Reading thus stays apart from applying, and no state is kept between calls.
 */
#include "ColorSwatchFlavors.h"

#include "CDataContainer.h"
#include "CLayoutFilterColorItem.h"

#include <cstring>

namespace {

constexpr const char* kName = "Color";

// The last of the seven colours of a kind present in the container, read
// into `out` (`bytes` of each); its space, -1 when none is.
int16_t readKind(CDataContainer* c, char kind, void* out, int32_t bytes)
{
    int16_t found = -1;
    // The loop runs on after a hit, so a later space overwrites `out`: with 'f' colours of spaces
    // 0 and 3 present, the floats of space 3 and the number 3 come back.
    for (int16_t space = 0; space <= 6; ++space) {
        int32_t size = bytes;
        if (c->GetItemIndexed(CLayoutFilterColorItem::FlavorOf(kind, space), 0, 1, out, &size) == 0)
            found = space;
    }
    return found;
}

} // namespace

int16_t UColorSwatchFlavors::AddFlavors(CDataContainer* c, const float colour[4], int16_t space,
                                        const char* profile)
{
    if (!c)
        return -50;
    if (space < 1 || space > 6)
        space = 0;
    char name[256] = {};
    CLayoutFilterColorItem::NameOut(profile ? profile : "", name, sizeof name);
    // A failure here returns at once, so the profile is added only after its colour went in.
    if (int16_t err = c->AddItem(CLayoutFilterColorItem::FlavorOf('f', space), 0, kName, colour, 16, nullptr))
        return err;
    return c->AddItem(kProfile, 0, kName, name, int32_t(sizeof name), nullptr);
}

int16_t UColorSwatchFlavors::AddFlavors(CDataContainer* c, const CLayoutFilterColorItem& item)
{
    float colour[4] = {};
    uint8_t space = 0;
    char profile[256] = {};
    item.GetFieldAsFilterColor(colour, &space, profile, sizeof profile);
    return AddFlavors(c, colour, int16_t(space), profile);
}

bool UColorSwatchFlavors::IsAvailableFlavor(CDataContainer* c)
{
    if (!c)
        return false;
    for (char kind : {'f', 'g', 'r'})
        for (int16_t space = 0; space <= 6; ++space)
            if (c->CountItems(CLayoutFilterColorItem::FlavorOf(kind, space), 0) > 0)
                return true;
    return false;
}

bool UColorSwatchFlavors::ReadFlavors(CDataContainer* c, uint32_t modifiers, TDrop& drop)
{
    if (!c)
        return false;
    std::memset(&drop, 0, sizeof drop);
    char profile[256] = {};
    int32_t size = int32_t(sizeof profile);
    // strnlen gives 256 when the name has no ending zero, and the copy is then skipped;
    // drop.profile stays empty from the memset.
    if (c->GetItemIndexed(kProfile, 0, 1, profile, &size) == 0 &&
        strnlen(profile, sizeof profile) < sizeof profile)
        std::memcpy(drop.profile, profile, sizeof profile);
    size = int32_t(sizeof drop.levels);
    // The size must match exactly, so a record of another length does not count as levels.
    drop.haveLevels =
        c->GetItemIndexed(kInkLevels, 0, 1, &drop.levels, &size) == 0 && size == int32_t(sizeof drop.levels);
    size = int32_t(sizeof drop.colours);
    drop.haveColours = c->GetItemIndexed(kInkColours, 0, 1, &drop.colours, &size) == 0 &&
                       size == int32_t(sizeof drop.colours);

    float buffer[4] = {};
    int16_t space = readKind(c, 'f', buffer, 16);
    if (space < 0) {
        float record[3] = {};
        // If no 'r' record is found, space is still -1 and the 'g' records are tried next.
        if (modifiers & kOptionModifier)
            space = readKind(c, 'r', record, 12);
        if (space < 0)
            space = readKind(c, 'g', record, 12);
        if (space < 0)
            return false;
        buffer[0] = record[0];
        buffer[1] = record[1];
        buffer[2] = record[2];
        buffer[3] = 0;
    }
    std::memcpy(drop.colour, buffer, sizeof buffer);
    drop.space = space;
    return true;
}

void UColorSwatchFlavors::ApplyDrop(CLayoutFilterColorItem& item, const TDrop& drop)
{
    item.SetFieldAsFilterColor(drop.colour, drop.space, drop.profile, nullptr, nullptr);
    if (drop.haveLevels) {
        item.SetInkEnable(true);
        item.SetInkLevels(drop.levels);
    } else {
        item.SetInkEnable(false);
    }
    if (drop.haveColours)
        item.SetInkColors(drop.colours);
}
