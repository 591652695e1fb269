#include "NRipRenderPdfSettings.h"

NIMPLEMENT_DYNAMIC(NRipRenderPdfSettings, NRipDictionaryElement)

namespace {
constexpr const char* kName = "RenderPdfSettings";
}

NRipRenderPdfSettings::NRipRenderPdfSettings() : NRipDictionaryElement(kName, nullptr) {}

NRipRenderPdfSettings::NRipRenderPdfSettings(NDataContainer* container, NBaseObject* parent)
    : NRipDictionaryElement(kName, container, parent)
{
}

NRipRenderPdfSettings::NRipRenderPdfSettings(const NRipRenderPdfSettings& other, NBaseObject* parent)
    : NRipDictionaryElement(other, parent)
{
}

NRipRenderPdfSettings::~NRipRenderPdfSettings() = default;

NRipRenderPdfSettings& NRipRenderPdfSettings::operator=(const NRipRenderPdfSettings& other)
{
    Clone(const_cast<NRipRenderPdfSettings&>(other));
    return *this;
}
