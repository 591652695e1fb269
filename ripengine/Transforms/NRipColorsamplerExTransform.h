#pragma once

// NRipColorsamplerExTransform ("Colorsampler"): the coloration transform
// under a second element name. It presents itself as "Coloration" and
// carries that element's validators, so an element named "Colorsampler" is
// not checked at load (a missing "index" reads as 0).

#include "NRipColorationExTransform.h"

class NRipColorsamplerExTransform : public NRipColorationExTransform {
    NDECLARE_DYNAMIC(NRipColorsamplerExTransform)
public:
    static const char* const kElementName;
    NRipColorsamplerExTransform();
    NRipColorsamplerExTransform(const std::string& name, NBaseObject* parent);
    ~NRipColorsamplerExTransform() override;
};
