#pragma once

// NRipScaleTransform ("Scale"): resizes the image to a target size or to a
// target resolution.
//
// Rules:
// - Horizontal: "width", else "h" (lengths; points when bare, "%" of the
//   input's size at the output resolution, pixels as they are), else
//   "ResolutionX" (dots per inch, or "pixel/cm" with "ResolutionUnits",
//   multiplied by 25.4). Vertical likewise from "height", "v",
//   "ResolutionY"; both axes come from sizes or both from resolutions.
// - Factors are rounded to four decimals; 1 on both axes passes the input
//   itself. Resolutions with "nearest" and factors of at least 1 resample;
//   everything else renders through the owner's placement matrix (global
//   times local unless the object clips) times the scale.
// - A target of 0 pixels, one beyond the image engine's size limit and a
//   factor that is not finite fail with the axis's message and never reach
//   the image engine.

#include "NRipTransformClass.h"

// What the parameters of one run read: the two values as texts, the units
// of resolutions, the interpolation name, and whether the values are
// resolutions.
struct TRipScaleParams {
    std::string horizontal;
    std::string vertical;
    std::string resolutionUnits;
    std::string interpolation = "default";
    bool byResolution = false;
};

class NRipScaleTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipScaleTransform)
public:
    static const char* const kElementName;
    NRipScaleTransform();
    NRipScaleTransform(const std::string& name, NBaseObject* parent);
    NRipScaleTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipScaleTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipScaleTransform& operator=(const NRipScaleTransform& other);

    // The record from the refactored data: 0, or -1 without it or for a
    // value that is missing, mixed or not above 0 (reported).
    int32_t _params(TRipScaleParams& params);
    // A factor rounded to four decimals, halves away from zero.
    static double RoundFactor(double factor);

protected:
    QelVImage _link(const QelVImage& input) override;
};
