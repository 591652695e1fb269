#pragma once

// The fillers of the colour layout sheets over a colour framework
// coloration. CLayoutFillFromNColoration fills one repetition of a body
// from the coloration item of that repetition (the container's reordering
// of the index; -1 means no item): colour and gradient fields get the
// item's colour or gradient with the coloration's profile, proofing and ink
// levels, text and number fields its attributes and information, and the
// rest goes to the prefix dispatcher. Writing stores edited values back in
// the item. CLayoutFillMaskFromNColoration fills the mask sheet: colour
// fields black and gradient fields a black-to-white ramp, so that the mask
// shows where each item sits. Neither owns its coloration.

#include "CLayoutFillData.h"
#include "qelTypes.h"

class CLayoutFilterColorItem;
class NColoration;
class NColorationItem;

class CLayoutFillFromNColoration : public CLayoutFillData {
public:
    explicit CLayoutFillFromNColoration(NColoration* coloration = nullptr);
    ~CLayoutFillFromNColoration() override;

    // data: an NColoration.
    void SetDataContainer(void* data) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;
    // Moves the ink levels between the coloration item and the colour field.
    virtual void FillInkSet(CLayoutFilterColorItem* element, NColorationItem* item, int16_t write);

    // (type - 100) modulo 7 for the colour and gradient types 100 to 141,
    // else -1.
    static int PSColorSpaceByType(uint8_t type);

private:
    NColoration* _coloration = nullptr;
};

class CLayoutFillMaskFromNColoration : public CLayoutFillData {
public:
    explicit CLayoutFillMaskFromNColoration(NColoration* coloration = nullptr);
    ~CLayoutFillMaskFromNColoration() override;

    void SetDataContainer(void* data) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;
    virtual void InitFiller();

private:
    NColoration* _coloration = nullptr;
    unsigned char _maskColour[4] = {};
    qelTypes::TGradientType8 _maskGradient{};
};
