#pragma once

// The drag flavours of a colour swatch, as the drag-and-drop swatch writes
// and reads them in the per-object container of a drag: a swatch writes
// the 'f' colour of its space (four floats, 16 bytes; spaces outside 1..6
// count as RGB) and 'fvPf' (the profile name, 256 bytes), each with id 0
// under the name "Color". It reads every colour flavour: the 'f' colours
// (the last present of RGB, HSB, CMYK, Lab, Gray, HSL, XYZ wins), else the
// colour records of other drag sources ('r' with the Option modifier, then
// 'g'; their first three floats, the fourth 0), and the profile, ink
// levels ('fIkL') and ink colours ('fIkC') beside them. A dropped profile
// name that does not end within its 256 bytes is read as empty.

#include "qelTypes.h"

#include <cstdint>

class CDataContainer;
class CLayoutFilterColorItem;

class UColorSwatchFlavors {
public:
    UColorSwatchFlavors() = delete;

    static constexpr uint32_t kProfile = 0x66765066;    // 'fvPf'
    static constexpr uint32_t kInkLevels = 0x66496B4C;  // 'fIkL'
    static constexpr uint32_t kInkColours = 0x66496B43; // 'fIkC'
    static constexpr uint32_t kOptionModifier = 128;

    // What a drop brings.
    struct TDrop {
        float colour[4];
        int16_t space;
        char profile[256];
        bool haveLevels;
        qelTypes::TRipInkLevels levels;
        bool haveColours;
        qelTypes::TRipInkColors colours;
    };

    // The first non-zero code of the container, else 0.
    static int16_t AddFlavors(CDataContainer* container, const float colour[4], int16_t space,
                              const char* profile);
    // The swatch's own colour, space and profile as flavours.
    static int16_t AddFlavors(CDataContainer* container, const CLayoutFilterColorItem& item);
    // Whether the container holds any of the 21 colour flavours.
    static bool IsAvailableFlavor(CDataContainer* container);
    // False when no colour flavour is present (nothing then changes).
    static bool ReadFlavors(CDataContainer* container, uint32_t modifiers, TDrop& drop);
    // The item takes the drop: its colour, space and profile; ink levels
    // (without them the ink display goes off) and ink colours when present.
    static void ApplyDrop(CLayoutFilterColorItem& item, const TDrop& drop);
};
