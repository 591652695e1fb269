#include "NRipProcessingOptions.h"

NIMPLEMENT_DYNAMIC(NRipProcessingOptions, NRipDictionaryElement)

namespace {
constexpr const char* kName = "ProcessingOptions";
}

NRipProcessingOptions::NRipProcessingOptions() : NRipDictionaryElement(kName, nullptr) {}

NRipProcessingOptions::NRipProcessingOptions(NDataContainer* container, NBaseObject* parent)
    : NRipDictionaryElement(kName, container, parent)
{
}

NRipProcessingOptions::NRipProcessingOptions(const NRipProcessingOptions& other, NBaseObject* parent)
    : NRipDictionaryElement(other, parent)
{
}

NRipProcessingOptions::~NRipProcessingOptions() = default;

bool NRipProcessingOptions::ChildAttributeForKey(const std::string& key, NString& value, int32_t index)
{
    return NRipBaseObject::ChildAttributeForKey(key, value, index);
}

NRipProcessingOptions& NRipProcessingOptions::operator=(const NRipProcessingOptions& other)
{
    Clone(const_cast<NRipProcessingOptions&>(other));
    return *this;
}
