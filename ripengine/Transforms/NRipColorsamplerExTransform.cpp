#include "NRipColorsamplerExTransform.h"

NIMPLEMENT_DYNAMIC(NRipColorsamplerExTransform, NRipColorationExTransform)

const char* const NRipColorsamplerExTransform::kElementName = "Colorsampler";

NRipColorsamplerExTransform::NRipColorsamplerExTransform()
    : NRipColorationExTransform(NRipColorationExTransform::kElementName, nullptr)
{
}

// The name given is not kept: the transform is a coloration transform.
NRipColorsamplerExTransform::NRipColorsamplerExTransform(const std::string&, NBaseObject* parent)
    : NRipColorationExTransform(NRipColorationExTransform::kElementName, parent)
{
}

NRipColorsamplerExTransform::~NRipColorsamplerExTransform() = default;
