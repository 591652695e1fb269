#pragma once

// The layout fillers of the separation lists: each row of a list is a
// colour layout whose fields are filled from one model object (direction 0)
// or stored back into it (any other direction). Field names are compared
// without regard to case; fields of other types than the table's, and
// elements other than field, filter colour and gradient items, are left as
// they are. FillElement answers false without data, element or entry at the
// index, and when a colour cannot be converted (the entry is then left as
// it was); true otherwise.
//
// CLayoutFillFromSeparation (a CSeparation): "Visible" (boolean), "Name"
// (text), "Opacity" (number), "ColorBase" and "GradientBase" (colour
// fields shown in the set's colour space and profile, a gradient field as
// the item's own record). A stored colour is converted into the set's space
// and profile unless it is in them already.
// CLayoutFillFromSepItem (a CSeparationItem): its filters' "Enable" and
// "Name".
// CLayoutFillFromColorIndexedList (a CColorIndexed): "ColorBase" and
// "GradientBase", the entry's colour (inverted when the entry is), RGB.
// CLayoutFillFromColorIndexedIntensityList (a CColorIndexed, fill only):
// "SeparationSelect" (mark bit 2) and "ColorBase", the grey the entry's
// settings make of full ink, also on icon items.

#include "CLayoutFillData.h"

#include <cstdint>

class CColorIndexed;
class CColorIndexedItem;
class CSeparation;
class CSeparationItem;

class CLayoutFillFromSeparation : public CLayoutFillData {
public:
    CLayoutFillFromSeparation() = default;
    explicit CLayoutFillFromSeparation(CSeparation* set) : _set(set) {}
    ~CLayoutFillFromSeparation() override;

    void SetDataContainer(void* data) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;

private:
    CSeparation* _set = nullptr;
};

class CLayoutFillFromSepItem : public CLayoutFillData {
public:
    CLayoutFillFromSepItem() = default;
    explicit CLayoutFillFromSepItem(CSeparationItem* item) : _item(item) {}
    ~CLayoutFillFromSepItem() override;

    void SetDataContainer(void* data) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;

private:
    CSeparationItem* _item = nullptr;
};

class CLayoutFillFromColorIndexedList : public CLayoutFillData {
public:
    CLayoutFillFromColorIndexedList() = default;
    explicit CLayoutFillFromColorIndexedList(CColorIndexed* palette) : _palette(palette) {}
    ~CLayoutFillFromColorIndexedList() override;

    void SetDataContainer(void* data) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;

private:
    CColorIndexed* _palette = nullptr;
};

class CLayoutFillFromColorIndexedIntensityList : public CLayoutFillData {
public:
    CLayoutFillFromColorIndexedIntensityList() = default;
    explicit CLayoutFillFromColorIndexedIntensityList(CColorIndexed* palette) : _palette(palette) {}
    ~CLayoutFillFromColorIndexedIntensityList() override;

    void SetDataContainer(void* data) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;

    // The grey an entry shows. A spot below 1 counts as 1.
    static uint8_t IntensityGrey(const CColorIndexedItem& entry);

private:
    CColorIndexed* _palette = nullptr;
};
