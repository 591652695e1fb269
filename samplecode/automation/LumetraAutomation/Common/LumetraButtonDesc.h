#pragma once

// A picture button of the simulation dialog as its groups are given it: the
// dialog item and its three pictures (normal, pressed, disabled). Picture
// ids add the skin offset: 1000 when the pane skin, bit 0 cleared, is 2.

#include "GlobalsADMItem.h"

#include <cstddef>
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

// Buttons stacked in one column sharing their borders: each from the
// second on moved so that its top lies one pixel above the previous bottom.
template <class Buttons> void LumetraStackButtons(Buttons& buttons)
{
    for (size_t i = 1; i < buttons.size(); ++i) {
        Rect previous{}, own{};
        buttons[i - 1]->GetBounds(&previous);
        buttons[i]->GetBounds(&own);
        buttons[i]->DoMove(own.left, previous.bottom - 1);
    }
}

// A radio group kept exclusive: the button at `index` on, the others off
// (18037 with one byte to each).
template <class Buttons> void LumetraSwitchRadio(Buttons& buttons, size_t index)
{
    for (size_t i = 0; i < buttons.size(); ++i) {
        uint8_t on = i == index ? 1 : 0;
        buttons[i]->ListenToMessage(18037, &on);
    }
}
