#pragma once

// A picture button of the simulation dialog as its groups are given it: the
// dialog item and its three pictures (normal, pressed, disabled). Picture
// ids add the skin offset: 1000 when the pane skin, bit 0 cleared, is 2.

#include "GlobalsADMItem.h"

#include <cstdint>
#include "ADMHandles.h"

struct TLumetraButtonDesc {
    IADMItem item = nullptr;
    long normal = 0, pressed = 0, disabled = 0;
};

inline long LumetraSkinOffset()
{
    return (GlobalsADMItem::Skin() & ~1) == 2 ? 1000 : 0;
}

// The vertical and horizontal delta that 18101 and 18102 carry.
struct TLumetraDelta {
    int16_t v, h;
};
