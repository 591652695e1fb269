#pragma once

// The registry of the fonts a job's text transforms use; a job without an
// engine above it owns one, made on first use.

#include "NBaseObject.h"

class NRipFonts : public NBaseObject {
    NDECLARE_DYNAMIC(NRipFonts)
public:
    NRipFonts() = default;
    ~NRipFonts() override;
};
