#pragma once

// The element "ProcessingOptions" of a print scheme's job settings: named
// texts that the job keeps and saves unchanged. Unlike the render-PDF
// settings it answers keyed child look-ups as every element does (its root's
// attributes), not from its entries.

#include "NRipDictionaryElement.h"

class NRipProcessingOptions : public NRipDictionaryElement {
    NDECLARE_DYNAMIC(NRipProcessingOptions)
public:
    NRipProcessingOptions();
    NRipProcessingOptions(NDataContainer* container, NBaseObject* parent);
    NRipProcessingOptions(const NRipProcessingOptions& other, NBaseObject* parent);
    ~NRipProcessingOptions() override;
    using NRipDictionaryElement::ChildAttributeForKey;
    using NRipDictionaryElement::operator=;
    bool ChildAttributeForKey(const std::string& key, NString& value, int32_t index) override;
    virtual NRipProcessingOptions& operator=(const NRipProcessingOptions& other);
};
