#pragma once

// The element "SourceOffset" of a placed object: the origin of the part of
// the source it shows, attributes "x" and "y", lengths of any sign with an
// optional unit word (points without one). The refactor replaces variables
// (the last provider must know its names) and validates both values; a value
// still holding a variable, or an absent one, passes. Unrefactoring also
// unrefactors the holder.

#include "NRipObjectMember.h"

class NRipSourceOffset : public NRipObjectMember {
    NDECLARE_DYNAMIC(NRipSourceOffset)
public:
    NRipSourceOffset();
    explicit NRipSourceOffset(NBaseObject* parent);
    NRipSourceOffset(NDataContainer* container, NBaseObject* parent);
    NRipSourceOffset(const NRipSourceOffset& other, NBaseObject* parent);
    ~NRipSourceOffset() override;
    using NRipBaseObject::operator=;
};
