#pragma once

// The element "Sources": the job's sources (each an image, a file or inline data with its Id). Its content is
// kept as read and saved back whole.

#include "NRipPlainElement.h"

class NRipSources : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipSources)
public:
    NRipSources();
    NRipSources(const NPath& folder, NBaseObject* parent);
    ~NRipSources() override;
    using NRipBaseObject::operator=;
};
