#include "NRipEncodingOptions.h"

NIMPLEMENT_DYNAMIC(NRipEncodingOptions, NRipPlainElement)

NRipEncodingOptions::NRipEncodingOptions() : NRipPlainElement("OutputEncodingOptions", nullptr) {}

NRipEncodingOptions::NRipEncodingOptions(NBaseObject* parent)
    : NRipPlainElement("OutputEncodingOptions", parent)
{
}

NRipEncodingOptions::~NRipEncodingOptions() = default;
