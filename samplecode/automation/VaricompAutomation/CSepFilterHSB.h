#pragma once

// The hue, saturation and brightness separation filter ('sHSB'): the hue
// kinds' shape with the brightness curve as its middle curve. SubtractCurve
// needs all three tables.

#include "CSepFilterHueShape.h"
#include "CSeparationHSBIF.h"

class CSepFilterHSB
    : public CSepFilterHueShape<CCurveBright, CSeparationHSBIF, &CSeparationHSBIF::TRecord::brightness, 5> {
public:
    using CSepFilterHueShape::CSepFilterHueShape;

    uint32_t GetClassID() override;
    virtual CCurveBright* GetCurveBrightness() { return _middle; }

    // AddCurve with factor -1; nothing and 0 when any pointer is null.
    int SubtractCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* brightness, int count);

protected:
    CCurveBright* MiddleCurve() override { return GetCurveBrightness(); }
};
