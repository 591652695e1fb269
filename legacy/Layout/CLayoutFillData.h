#pragma once

// The filler protocol of the colour layouts: an object that puts values from
// outside data (a document, a coloration, the system, user data) into the
// field elements of a layout container, or writes the values a user edited
// back into the data.
//
// FillData walks the container's elements in order: when filling, a field
// element (field item, filter colour item or gradient item) is blanked
// first, so a field the filler finds no data for ends up blank; then every
// element goes to FillElement; a false answer ends the walk with false.
// Writing back leaves the fields as the user edited them.

#include <cstdint>

class CLayoutContainer;
class CLayoutElement;
class CLayoutFieldItem;

class CLayoutFillData {
public:
    CLayoutFillData() = default;
    CLayoutFillData(const CLayoutFillData&) = delete;
    CLayoutFillData& operator=(const CLayoutFillData&) = delete;
    virtual ~CLayoutFillData();

    virtual void SetDataContainer(void* data) = 0;
    // Blanks every field element of the container; null does nothing.
    virtual void FillBlank(CLayoutContainer* container);
    // write 0 fills the elements for the repetition index, 1 writes them back.
    virtual bool FillData(int32_t index, CLayoutContainer* container, int16_t write);
    virtual bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) = 0;
    virtual int16_t FillPrepareData(CLayoutContainer* container);
    virtual int16_t FillDisposeData();

    // The element as a field element ('LIF ', 'LIC ' or 'LIG '), else null.
    static CLayoutFieldItem* FieldElement(CLayoutElement* element);
};
