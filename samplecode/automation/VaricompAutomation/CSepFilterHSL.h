#pragma once

// The hue, saturation and lightness separation filter ('sHSL'): the hue
// kinds' shape with the lightness curve as its middle curve. SubtractCurve
// takes a null table as leaving its own curve.

#include "CSepFilterHueShape.h"
#include "CSeparationHSLIF.h"

class CSepFilterHSL
    : public CSepFilterHueShape<CCurveLight, CSeparationHSLIF, &CSeparationHSLIF::TRecord::lightness, 6> {
public:
    using CSepFilterHueShape::CSepFilterHueShape;

    uint32_t GetClassID() override;
    virtual CCurveLight* GetCurveLightness() { return _middle; }

    // AddCurve with factor -1: a null table leaves its own curve only.
    int SubtractCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* lightness, int count);

protected:
    CCurveLight* MiddleCurve() override { return GetCurveLightness(); }
};
