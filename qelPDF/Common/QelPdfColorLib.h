#pragma once

// The host colour libraries a caller registered with the PDF framework: a
// (function, data) pair is kept under an opaque token, and the render
// settings name the token (QelColorLib token="..."), so no address is ever
// read from settings text. Unknown tokens name nothing.

#include "QelPdfParams.h"

#include <cstdint>

extern "C" {
// A nonzero token, or 0 for a null function.
__attribute__((visibility("default"))) uint64_t qelPDFColorLib_Register(QelColorLibFn fn, void* data);
__attribute__((visibility("default"))) void qelPDFColorLib_Unregister(uint64_t token);
}

// False for an unknown token.
bool LookUpColorLib(uint64_t token, QelColorLibFn& fn, void*& data);
