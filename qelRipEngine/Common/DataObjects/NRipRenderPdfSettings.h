#pragma once

// The element "RenderPdfSettings" of the Output: named texts that also set
// how PDF and PostScript sources render ("Vector", "Image", "Text",
// "EtcPath", "MaxBandMemory"). "RenderPdfSettings.MaxBandMemory" asked at
// the Output reaches the entry "MaxBandMemory".

#include "NRipDictionaryElement.h"

class NRipRenderPdfSettings : public NRipDictionaryElement {
    NDECLARE_DYNAMIC(NRipRenderPdfSettings)
public:
    NRipRenderPdfSettings();
    NRipRenderPdfSettings(NDataContainer* container, NBaseObject* parent);
    NRipRenderPdfSettings(const NRipRenderPdfSettings& other, NBaseObject* parent);
    ~NRipRenderPdfSettings() override;
    using NRipDictionaryElement::operator=;
    virtual NRipRenderPdfSettings& operator=(const NRipRenderPdfSettings& other);
};
