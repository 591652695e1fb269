#pragma once

// The element "SourceSize" of a placed object: the extent of the part of the
// source it shows, attributes "h" and "v", lengths of at least 0 with an
// optional unit word (points without one). Refactor, validation and
// Unrefactor as the source offset's.

#include "NRipObjectMember.h"

class NRipSourceSize : public NRipObjectMember {
    NDECLARE_DYNAMIC(NRipSourceSize)
public:
    NRipSourceSize();
    explicit NRipSourceSize(NBaseObject* parent);
    NRipSourceSize(NDataContainer* container, NBaseObject* parent);
    NRipSourceSize(const NRipSourceSize& other, NBaseObject* parent);
    ~NRipSourceSize() override;
    using NRipBaseObject::operator=;
};
