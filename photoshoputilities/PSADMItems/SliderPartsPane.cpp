/*
 * Adds a part count to the slider and carries it into clones; all other behaviour comes from
 * SliderPane.
 */
#include "SliderPartsPane.h"

SliderPartsPane::SliderPartsPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : SliderPane(suite, item, userData)
{
}

SliderPartsPane::~SliderPartsPane() = default;

ItemPane* SliderPartsPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    auto* pane = new SliderPartsPane(Suite(), copy, GetUserData());
    pane->Copy(this);
    return pane;
}

void SliderPartsPane::Copy(SliderPartsPane* source)
{
    // Without the base call a clone would fall back to the default message ids.
    SliderPane::Copy(source);
    mParts = source->mParts;
}
