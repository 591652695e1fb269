#pragma once

// The base of the small elements a placed object holds as members (source
// size, source offset, repeat info). The refactor happens once until
// Unrefactor: the variables of the refactored copy are replaced through the
// providers, the last of which must know its names (its failure is reported
// and the value keeps its reference), then the member's own completion runs,
// which here validates the refactored copy with the member's table (none:
// nothing to check). Unrefactoring a refactored member also unrefactors its
// holder, so that the holder drops its resolved state too.

#include "NRipBaseObject.h"

class NRipValidationManager;

class NRipObjectMember : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipObjectMember)
public:
    NRipObjectMember();
    // `validators` ends with its terminator and outlives the member; null
    // for none.
    NRipObjectMember(const std::string& name, const NRipValidationManager* validators, NBaseObject* parent);
    NRipObjectMember(const std::string& name, const NRipValidationManager* validators,
                     NDataContainer* container, NBaseObject* parent);
    NRipObjectMember(const std::string& name, const NRipValidationManager* validators,
                     const NRipObjectMember& other, NBaseObject* parent);
    ~NRipObjectMember() override;
    using NRipBaseObject::operator=;

    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    // The validators on copy `index`: the first non-zero answer, or 0.
    int32_t Validate(int32_t index);

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    // What the member completes on its refactored copy after the
    // replacement: the validation here.
    virtual int32_t _complete();

private:
    const NRipValidationManager* _validators = nullptr;
};
