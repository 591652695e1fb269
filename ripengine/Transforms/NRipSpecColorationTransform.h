#pragma once

// NRipSpecColorationTransform ("SpecColoration"): turns a multichannel image
// into signed 16-bit Lab (LabS, three bands whatever the input's count) from
// measured spectra: each child element, in order, names one channel's CGATS
// spectral file by "Filename" or by "SourceID" (a job source whose URL is the
// file). "Illumination" (A, B, C, D50, D55, D65, D75, E, F2, F7, F11 without
// case; anything else D65) and "Observer" (degrees, 10 when absent) choose
// the conditions.
//
// A child with neither attribute is "Source ID %s not found"; an unknown
// source is "Can't find a cgats file associated to ID %s"; an element without
// children fails the link without a message.

#include "NRipTransformClass.h"

#include <string>
#include <vector>

struct TSpecColorationParams {
    std::vector<std::string> files;
    int32_t illuminant = 5;
    int32_t observer = 10;
};

class NRipSpecColorationTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipSpecColorationTransform)
public:
    static const char* const kElementName;
    NRipSpecColorationTransform();
    NRipSpecColorationTransform(const std::string& name, NBaseObject* parent);
    NRipSpecColorationTransform(const std::string& name, NBaseObject* parent,
                                const NRipValidationManager* table);
    ~NRipSpecColorationTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipSpecColorationTransform& operator=(const NRipSpecColorationTransform& other);

    // The parameters of the refactored data: 0, or -1 without refactored
    // data, outside a manager, or for a child that does not resolve
    // (reported).
    int32_t _params(TSpecColorationParams& params);

protected:
    QelVImage _link(const QelVImage& input) override;
};
