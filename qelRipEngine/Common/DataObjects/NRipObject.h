#pragma once

// An object of a job page: a transformable element placed from one source.
// These are the placement attributes that its transforms and its transform
// manager read, all from the refactored copy (index 1):
//   "SourceID"             the source the object shows; empty when absent
//   "repeat"               "rapport" (without case) repeats the source
//   "scale"                "after" 1, "before" 0, "clip" 2, other or absent 255
//   "interpolationMethod"  "default" 0, "nearest" 1, "bilinear" 2, "bicubic" 3
//   "rotation"             whole degrees, 0 when absent
//   "fullRapport"          a yes word ("yes", "true", "on", "enabled", "1", "Y")
//   "insideLeft", "insideTop", "insideWidth", "insideHeight"
//                          the inside box, lengths in points unless a unit is
//                          given; 0 when absent
// ComputeMatrix gives the placement matrix for a source image; the element
// here places the image as it is (the identity), the job tree's object
// computes it from its bounds.

#include "NRipTransformable.h"
#include "QelVTransform.h"

#include <cstdint>

class NRipObject : public NRipTransformable {
    NDECLARE_DYNAMIC(NRipObject)
public:
    enum ScaleMode : int32_t { kScaleBefore = 0, kScaleAfter = 1, kScaleClip = 2, kScaleDefault = 255 };

    using NRipTransformable::NRipTransformable;
    ~NRipObject() override;

    NString GetSourceId();
    virtual NString GetSourceUrl();
    bool GetRepeatMode();
    int32_t GetScaleMode();
    int32_t GetInterpolationMethod();
    static int32_t InterpolationMethod(const std::string& name);
    int32_t GetRotation();
    bool GetFullRapport();
    double GetInsideLeft();
    double GetInsideTop();
    double GetInsideWidth();
    double GetInsideHeight();
    virtual QelVTransform ComputeMatrix(const QelVImage& image);

private:
    std::string _text(const char* attribute);
    double _length(const char* attribute);
};
