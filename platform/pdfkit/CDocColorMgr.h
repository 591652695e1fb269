#pragma once

// A colour manager that takes the page's colours over from the interpreter:
// with one installed on a document, the kit draws each band as CMYK plus one
// plane for each spot colorant the page names (at most four; further spots
// the interpreter turns into their alternate process colours), at the
// target's bits, and hands the drawn band to the manager, which writes the
// target's output channels. The kit writes the opaque alpha sample after
// them. Samples are 8 or 16 bits (native order for 16), 0 meaning no ink.
// A manager that cannot convert answers false; the band then fails.

#include "PdfKitDocument.h"

#include <cstdint>
#include <string>
#include <vector>

class CDocColorMgr {
public:
    virtual ~CDocColorMgr() = default;
    // The output colour channels the manager writes for each pixel.
    virtual int OutputChannels() const = 0;
    // Before the first band of a page: the spot planes in plane order after
    // C, M, Y and K, with their alternate colours as the document gives them.
    virtual bool BeginPage(const std::vector<TPdfColorant>& spots, int bits) = 0;
    // Converts pixels: the source holds 4 + spots + 1 samples a pixel, the
    // destination OutputChannels() + 1 (both alpha samples left alone).
    virtual bool Convert(const uint8_t* source, uint8_t* destination, int64_t pixels) = 0;
    // Why the last call failed, for the failure report.
    virtual std::string Error() const = 0;
};
