#pragma once

// The element "Repetition": a page element repeated over a variable set. Its content is kept as read and
// saved back whole.

#include "NRipPlainElement.h"

class NRipRepetition : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipRepetition)
public:
    NRipRepetition();
    explicit NRipRepetition(NBaseObject* parent);
    ~NRipRepetition() override;
    using NRipBaseObject::operator=;
};
