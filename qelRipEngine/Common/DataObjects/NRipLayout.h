#pragma once

// The element "Layout": the job's layout with its "Page" children. Its content is kept as read and saved back
// whole.

#include "NRipPlainElement.h"

class NRipLayout : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipLayout)
public:
    NRipLayout();
    explicit NRipLayout(NBaseObject* parent);
    ~NRipLayout() override;
    using NRipBaseObject::operator=;
};
