/*
 * Turns the colour forms met in the mask dialog into one another and passes undo calls on to
 * SeparationUndo(). A message record or a pick comes in as four floats; going out, Byte does the
 * rounding for both Bytes and PickName, so a swatch and an item's name show the same numbers.
 * SeparationOf leads from an item to the separation that ProfileName and the undo calls take, and
 * each of these accepts null.
 */
#include "MaskColorValues.h"

#include "CStConvertColor.h"
#include "ColorPixel.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"
#include "NMSeparationUndo.h"
#include "UColor32.h"

#include <cmath>
#include <cstring>

namespace maskcolor {

void FromPixel(const TPixel& pixel, float out[4])
{
    // Cleared first, so a record without colour data gives zeros and a space with fewer than four
    // components leaves zeros behind them.
    out[0] = out[1] = out[2] = out[3] = 0;
    if (!pixel.colour)
        return;
    if (pixel.version >= 4 && pixel.depth == 16) {
        UColor32::Color16ToColor32(static_cast<const unsigned short*>(pixel.colour), out, pixel.space);
    } else if (pixel.version >= 4 && pixel.depth == 32) {
        const auto* in = static_cast<const float*>(pixel.colour);
        int count = 0;
        switch (pixel.space) {
        case 0:
        case 1:
        case 3:
        case 5:
        case 6:
            count = 3;
            break;
        case 2:
        case -1:
            count = 4;
            break;
        case 4:
            count = 1;
            break;
        default:
            break;
        }
        // The count stays 0 for a space not listed above, so nothing is copied and the zeros
        // stand.
        std::memcpy(out, in, sizeof(float) * size_t(count));
    } else {
        const auto* in = static_cast<const unsigned char*>(pixel.colour);
        for (int i = 0; i < 4; ++i)
            out[i] = float(in[i]) / 255.0f;
    }
}

void FromPick(const CPIEyedropperComponent::TSample& pick, float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = pick.values ? float(pick.values[i]) / 255.0f : 0.0f;
}

uint8_t Byte(float component)
{
    const double scaled = std::round(double(component) * 255.0); // halves away from zero
    // Clamped before the cast, so 1.2 (306) gives 255 and -0.1 gives 0; 0.5 scales to 127.5 and
    // rounds to 128.
    return uint8_t(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
}

void Bytes(const float colour[4], uint8_t out[4])
{
    for (int i = 0; i < 3; ++i)
        out[i] = Byte(colour[i]);
    out[3] = 0;
}

std::string PickName(const float colour[4])
{
    return std::to_string(Byte(colour[0])) + "," + std::to_string(Byte(colour[1])) + "," +
           std::to_string(Byte(colour[2]));
}

std::string ProfileName(const NMSeparation* separation)
{
    NString name;
    if (!separation || !separation->AttributeForKey("ProfileName", name))
        return std::string();
    return name.Data();
}

void ToRGB(float colour[4], int16_t space, const char* profile, const std::string& toProfile)
{
    CStConvertColor::ConvertColor(colour, space, 0, profile, toProfile.c_str(), 2, -1, nullptr, -1, -1, false,
                                  -1, nullptr);
}

NMSeparation* SeparationOf(const NMSeparationItem* item)
{
    // The cast relies on an item's parent being an NMSeparation; a null parent comes out as null,
    // which the undo calls below ignore.
    return item ? static_cast<NMSeparation*>(item->Parent()) : nullptr;
}

int16_t SaveState(NMSeparation* separation, bool clearRedo)
{
    if (separation)
        SeparationUndo().SaveState(separation, clearRedo);
    return 0;
}

int16_t RemoveState(NMSeparation* separation)
{
    if (separation)
        SeparationUndo().RemoveState(separation);
    return 0;
}

void EmptyRedo(NMSeparation* separation)
{
    if (separation)
        SeparationUndo().EmptyRedo(separation);
}

} // namespace maskcolor
