#include "NRipConditional.h"

NIMPLEMENT_DYNAMIC(NRipConditional, NRipPlainElement)

NRipConditional::NRipConditional() : NRipPlainElement("Conditional", nullptr) {}

NRipConditional::NRipConditional(NBaseObject* parent) : NRipPlainElement("Conditional", parent) {}

NRipConditional::~NRipConditional() = default;
