#include "NRipLayout.h"

NIMPLEMENT_DYNAMIC(NRipLayout, NRipPlainElement)

NRipLayout::NRipLayout() : NRipPlainElement("Layout", nullptr) {}

NRipLayout::NRipLayout(NBaseObject* parent) : NRipPlainElement("Layout", parent) {}

NRipLayout::~NRipLayout() = default;
