#pragma once

// What the halftone channels dialog decides, without the toolkit: working
// copies of the settings, the resolution in its unit (0 per inch, 1 per
// centimetre) and the frequency in its unit (0 lines per inch, 1 per
// centimetre), the fields' limits in those units, which items are enabled,
// and the curve box's rules. The dialog shows the model and hands it the
// user's changes; OK writes the copies back, Cancel drops them.

#include "DotScreenSettings.h"

#include <functional>
#include <string>

class DotScreenDialogModel {
public:
    struct Limits {
        double min, max;
    };

    explicit DotScreenDialogModel(const DotScreenSettings& settings);

    // Item 8's limits: 1 to 30000 pixels per inch in the resolution unit.
    Limits ResolutionLimits() const;
    // Item 16's limits in the frequency unit.
    Limits FrequencyLimits() const;
    // Items 8, 12 and 15 follow apply bitmap; 16 to 19 also need the halftone screen.
    bool BitmapItemsEnabled() const { return applyBitmap; }
    bool ScreenItemsEnabled() const { return applyBitmap && method == DotScreenSettings::kHalftoneScreen; }

    // Item 12: the typed resolution converted to the new unit.
    void SetResolutionUnit(int unit);
    // Item 19: the typed frequency stays and is read in the new unit.
    void SetFrequencyUnit(int unit) { frequencyUnit = unit == 1 ? 1 : 0; }
    // Items 15 and 18 by popup entry; an entry outside the list keeps the setting.
    void SetMethodEntry(int entry);
    void SetShapeEntry(int entry);
    int MethodEntry() const;
    int ShapeEntry() const;
    // Item 25: off when on; on when a file is set; else asks for a file
    // (`choose` answers whether one was chosen, into the path) and turns on
    // only when one was.
    void ToggleCurve(const std::function<bool(std::string&)>& choose);
    // Item 27: a chosen file turns the curve on.
    void ChooseCurve(const std::function<bool(std::string&)>& choose);

    // OK: the copies in the plug-in's units (pixels per inch, lines per inch).
    DotScreenSettings Accepted() const;

    int resolutionUnit = 0;
    double resolution = 0;
    uint32_t method = DotScreenSettings::kThreshold;
    bool applyBitmap = true;
    double frequency = 0;
    int frequencyUnit = 0;
    double angle = 0;
    uint32_t shape = DotScreenSettings::kRound;
    bool applyCurve = false;
    std::string curvePath;
};
