#pragma once

// The stored trapping settings ('Trap' resource stream) of the tests that
// play the trapping sample: channel 0 (cyan) spread into channel 1
// (magenta) by `radius` pixels, a hard square at tolerance 0.

#include "CNewDataController.h"
#include "CTrapping.h"

#include <string>

namespace trappingtest {

inline std::string CyanIntoMagenta(int radius)
{
    CNewDataController memory;
    CTrapping settings(&memory, nullptr);
    settings.SetTolerance(0);
    CTrappingItem* cyan = settings.NewItem(nullptr);
    cyan->SetChannelNo(0);
    cyan->SetChannelName("Cyan");
    CTrappingItemElement* spread = cyan->NewElement(nullptr);
    spread->SetChannelNo(1);
    spread->SetChannelName("Magenta");
    spread->SetRadix(radius);
    spread->SetShape(2);
    spread->SetHardness(100);
    std::string stored(settings.GetStreamSize(), '\0');
    if (settings.SaveToStream(stored.data()) != 0)
        return {};
    return stored;
}

} // namespace trappingtest
