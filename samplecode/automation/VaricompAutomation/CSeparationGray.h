#pragma once

// The temporary set of grey separations (black, white and the greys
// between), which hue cannot tell apart: the separation list moves them
// here, sorts them by lightness and lets UpdateAutoSeparations rebuild the
// curves of their black filters so that each selects the band of
// lightness halfway to its darker and lighter neighbours. Sort mode 0
// orders by the lightness of the colour bases, 1 by the names' bytes.
// Items whose automatic flag is set are left alone.

#include "CSeparation.h"

class CSeparationGray : public CSeparation {
public:
    explicit CSeparationGray(CMemoryController* controller);
    ~CSeparationGray() override;

    int CompareItems(int i, int j) override;
    int16_t SortByValue() override;
    int16_t SortByName() override;

    using CSeparation::GetPostSeparationValue;
    using CSeparation::GetPrevSeparationValue;
    // The lightness of the last item (scanning back from the end) darker
    // than `lightness`; 0 when none.
    virtual int GetPrevSeparationValue(int lightness);
    // The lightness of the first item lighter than `lightness`; 255 when
    // none.
    virtual int GetPostSeparationValue(int lightness);

    void UpdateAutoSeparations();

    // The lightness of an item's colour base.
    static int LightnessOf(CSeparationItem* item);
};
