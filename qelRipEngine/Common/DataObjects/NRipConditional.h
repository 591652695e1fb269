#pragma once

// The element "Conditional": a page element placed only when its condition holds. Its content is kept as read
// and saved back whole.

#include "NRipPlainElement.h"

class NRipConditional : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipConditional)
public:
    NRipConditional();
    explicit NRipConditional(NBaseObject* parent);
    ~NRipConditional() override;
    using NRipBaseObject::operator=;
};
