#pragma once

// CLayoutFillFromNMSeparation: fills the cards of a colour layout from the
// items of a mask separation (direction 0) and stores edited values back
// (any other direction). The element's field name, compared without regard
// to case, names the value:
//   "Visible" (boolean)           the item's Visible
//   "SeparationRGB", "ColorationRGB" (a colour element) the item's colours,
//                                  0..1 RGB, with the separation's ProfileName
//   "Name" (text)                 the item's Name
//   "ColorationRGBName" (text)    the coloration colour as "r,g,b" bytes
//                                  (halves away from zero); stored back as
//                                  up to three bytes, each / 255 (the
//                                  fourth component is kept)
//   "ID" (short)                  the item's colorID
//   "GroupColor" (a colour element, fill only) hidden for a negative group,
//                                  else kNMSeparationGroupColors[group mod 6]
// A field whose type is not the one named is left alone. Only field,
// filter colour, gradient and icon elements are looked at.
//
// FillElement answers false without a separation and for an index without
// an item (the element is then hidden), true otherwise. The separation is
// not owned.

#include "CLayoutFillData.h"

#include <cstdint>

class NMSeparation;

// The colours of the six groups: red, green, blue and 255.
extern const uint8_t kNMSeparationGroupColors[6][4];

class CLayoutFillFromNMSeparation : public CLayoutFillData {
public:
    CLayoutFillFromNMSeparation() = default;
    explicit CLayoutFillFromNMSeparation(NMSeparation* separation) : _separation(separation) {}
    ~CLayoutFillFromNMSeparation() override;

    void SetDataContainer(void* data) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;

    NMSeparation* GetSeparation() const { return _separation; }

private:
    NMSeparation* _separation = nullptr;
};
