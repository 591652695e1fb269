#pragma once

// The element "OutputPrintScheme": the output print scheme: the output profile, ink set, colour-engine
// settings and map LUT that replace the output's own when the job is refactored. Its content is kept as read
// and saved back whole.

#include "NRipPlainElement.h"

class NRipOutputPrintScheme : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipOutputPrintScheme)
public:
    NRipOutputPrintScheme();
    NRipOutputPrintScheme(const NPath& folder, NBaseObject* parent);
    ~NRipOutputPrintScheme() override;
    using NRipBaseObject::operator=;
};
