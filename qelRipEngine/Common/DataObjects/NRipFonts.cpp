#include "NRipFonts.h"

NIMPLEMENT_DYNAMIC(NRipFonts, NBaseObject)

NRipFonts::~NRipFonts() = default;
