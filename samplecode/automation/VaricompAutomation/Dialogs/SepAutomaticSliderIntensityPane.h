#pragma once

// SepAutomaticSliderIntensityPane: a slider of four parts over the range 0
// to 4 bound to a caller's integer, which it starts from and into which
// every value change is written.

#include "SliderPartsPane.h"

#include <cstdint>

class SepAutomaticSliderIntensityPane : public SliderPartsPane {
public:
    SepAutomaticSliderIntensityPane(qelADMItemSuite& suite, IADMItem item, int64_t* value, void* userData = nullptr);

    void NotifyValueMessage(long value) override;

private:
    int64_t* _value;
};
