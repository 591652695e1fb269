#pragma once

// The layout switches the colour-layout and layout-special transforms read
// alike from their refactored data, as the layout filter takes them:
// "specialcolor" and "index" (integers, 0), "resolution" (pixels per inch,
// 0.0), "factor" (percent, used divided by 100; 1.0 when absent), "header"
// (1 unless "no", "false", "off", "disabled", "0" or "N"), "bodyDir" (0,
// vertical, only for "V"), "bodyCompact" and "bodyHideBack" (1 for "yes",
// "true", "on", "enabled", "1" or "Y"); texts compared without case.

#include "NPath.h"
#include "NRipBaseObject.h"
#include "NRipValidator.h"

#include <cstdint>

struct TRipColorlayoutSwitches {
    int32_t specialColor = 0;
    int32_t index = 0;
    double resolution = 0.0;
    double factor = 1.0;
    int header = 1;
    int bodyDirection = 1;
    int bodyCompact = 0;
    int bodyHideBack = 0;
    bool resolutionGiven = false;

    void Read(NRipBaseObject& element);
};

// The validators both colour-layout classes check their element with:
// "coloID" (0 to 999999) and "index" (0 to 999), required, and "enable".
extern const NRipValidationManager kColorlayoutValidators[];

// The parameters of one link of the file-based colour-layout transform.
struct TRipColorlayoutParams {
    NPath colorationId;
    NPath informationDataId;
    NPath layoutId;
    NPath systemId;
    TRipColorlayoutSwitches switches;
    NPath sourceFile;
    NPath systemFile;
    NPath colorationFile;
    NPath informationDataFile;
    NPath layoutFile;
};
