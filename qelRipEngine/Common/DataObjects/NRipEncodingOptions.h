#pragma once

// The element "OutputEncodingOptions": the output's encoding options (compression, tiles, byte order) set by
// the engine interface. Its content is kept as read and saved back whole.

#include "NRipPlainElement.h"

class NRipEncodingOptions : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipEncodingOptions)
public:
    NRipEncodingOptions();
    explicit NRipEncodingOptions(NBaseObject* parent);
    ~NRipEncodingOptions() override;
    using NRipBaseObject::operator=;
};
