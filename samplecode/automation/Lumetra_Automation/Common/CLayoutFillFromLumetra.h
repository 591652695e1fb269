#pragma once

// CLayoutFillFromLumetra: the layout filler of the simulation's panel list.
// Each panel's layout item carries three fields tied to the panel at the
// item's index: "Visible" (a boolean field, both ways), "Name" (a text
// field, both ways) and "GroupColor" (colour items only, towards the item:
// the panel's group colour, the item hidden for a panel in no group).
// Field names compare without regard to case. The filler also owns the
// table of the six group colours (RGB bytes, fourth byte 255) that groups
// 1 to 6 take, and then again cyclically.

#include "CLayoutFillData.h"

#include <cstdint>

class CLumetraData;

class CLayoutFillFromLumetra : public CLayoutFillData {
public:
    CLayoutFillFromLumetra() = default;
    explicit CLayoutFillFromLumetra(CLumetraData* data) : _data(data) {}
    ~CLayoutFillFromLumetra() override = default;

    void SetDataContainer(void* data) override;
    // write nonzero: from the element into the panel; zero: from the panel
    // into the element. False without an element or a panel at the index.
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;

    static int32_t GetGroupColorsCount();
    static const uint8_t (*GetGroupColorsAddr())[4];
    // The colour of a group id other than 0: (id - 1) modulo the table.
    static const uint8_t* GroupColor(int32_t group);

private:
    CLumetraData* _data = nullptr;
};
