/*
 * Keeps a caller's integer and a slider in step: the constructor sets the range before it loads
 * the start value, and later changes are written back, or ignored when the pointer is null.
 */
#include "SepAutomaticSliderIntensityPane.h"

SepAutomaticSliderIntensityPane::SepAutomaticSliderIntensityPane(qelADMItemSuite& suite, IADMItem item,
                                                                 int64_t* value, void* userData)
    : SliderPartsPane(suite, item, userData), _value(value)
{
    SetParts(4);
    Suite().SetMinIntValue(GetItemRef(), 0);
    Suite().SetMaxIntValue(GetItemRef(), 4);
    if (_value)
        Suite().SetIntValue(GetItemRef(), int32(*_value));
}

void SepAutomaticSliderIntensityPane::NotifyValueMessage(long value)
{
    if (_value)
        *_value = value;
}
