#pragma once

// The records a container's item access fills: the description of one
// child (index, class code, rectangle in points at scale 1 truncated, field
// type and name, and for gradient items the step and label of the column
// under a point) and the value of one child whatever its field type.

#include "qelTypes.h"

#include <cstdint>

struct TLayoutItemInfo {
    static constexpr int kNameSize = 259;

    int32_t index;
    uint32_t classID;
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
    uint8_t fieldType;
    char fieldName[kNameSize];
    uint32_t gradientPercentage;
    uint8_t gradientPart;
};

struct TLayoutItemValue {
    static constexpr int kTextSize = 256;

    char text[kTextSize];
    unsigned char colour[16];
    unsigned char gradient[4584];
    char colourName[kTextSize];
    uint8_t inkDataPresent;
    uint8_t inkEnabled;
    qelTypes::TRipInkLevels inkLevels;
    qelTypes::TRipInkColors inkColours;
    int32_t engineVersion;
    int16_t engineSpace;
    char engineBase[kTextSize];
    char engineExtra[kTextSize];
};

static_assert(sizeof(qelTypes::TGradientType32) <= sizeof(TLayoutItemValue::gradient),
              "a float gradient fits the value record");
