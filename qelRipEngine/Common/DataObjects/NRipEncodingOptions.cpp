/*
 * Binds the dictionary element to one fixed element name and adds no behaviour: loading, look-up
 * and saving are inherited, assignment goes through the inherited Clone, and the copy constructor
 * passes on the other object instead of the name.
 */
#include "NRipEncodingOptions.h"

NIMPLEMENT_DYNAMIC(NRipEncodingOptions, NRipDictionaryElement)

namespace {
constexpr const char* kName = "OutputEncodingOptions";
}

NRipEncodingOptions::NRipEncodingOptions() : NRipDictionaryElement(kName, nullptr) {}

NRipEncodingOptions::NRipEncodingOptions(NBaseObject* parent) : NRipDictionaryElement(kName, parent) {}

NRipEncodingOptions::NRipEncodingOptions(NDataContainer* container, NBaseObject* parent)
    : NRipDictionaryElement(kName, container, parent)
{
}

NRipEncodingOptions::NRipEncodingOptions(const NRipEncodingOptions& other, NBaseObject* parent)
    : NRipDictionaryElement(other, parent)
{
}

NRipEncodingOptions::~NRipEncodingOptions() = default;

NRipEncodingOptions& NRipEncodingOptions::operator=(const NRipEncodingOptions& other)
{
    Clone(const_cast<NRipEncodingOptions&>(other));
    return *this;
}
