#pragma once

// One "Variable" of a job ticket: its attributes "name" (compared without
// regard to case) and "value", and any structured content below it, which
// Value reaches by a dotted path ("rgb.r": the attribute "r" of the child
// "rgb"; "rgb@1": the second child named rgb).
//
// Refactoring resolves a working-path name at the start of the value
// ("$ProfilesFolder/x.icc") through the working-paths elements of the scope,
// in order, and writes what they make of it as the refactored value.

#include "NRipBaseObject.h"

#include <cstdint>

class NRipVariable : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipVariable)
public:
    NRipVariable();
    NRipVariable(NDataContainer* data, NBaseObject* parent);
    NRipVariable(const NRipVariable& other, NBaseObject* parent);
    ~NRipVariable() override;
    using NRipBaseObject::operator=;

    // 0 and `value` set when `path` names a non-empty element (its text) or
    // an attribute inside `within` (the loaded copy when null); -1 otherwise.
    virtual int32_t Value(const std::string& path, NString& value, NDataContainer* within, uint64_t flags);
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* scope) override;

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* scope) override;

private:
    int32_t _value(const std::string& path, NString& value, NDataContainer& within, size_t depth);
};
