#pragma once

// The element "SourceSize" of a placed object: the extent of the part of the
// source it shows, attributes "h" and "v", lengths of at least 0 with an
// optional unit word (points without one). Refactor, validation and
// Unrefactor as the source offset's.

#include "NRipBaseObject.h"

class NRipSourceSize : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipSourceSize)
public:
    NRipSourceSize();
    explicit NRipSourceSize(NBaseObject* parent);
    NRipSourceSize(NDataContainer* container, NBaseObject* parent);
    NRipSourceSize(const NRipSourceSize& other, NBaseObject* parent);
    ~NRipSourceSize() override;
    using NRipBaseObject::operator=;

    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    int32_t Validate(int32_t index);

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;
};
