#include "NRipObjectMember.h"

#include "NRipErrorBoundary.h"
#include "NRipValidator.h"

NIMPLEMENT_DYNAMIC(NRipObjectMember, NRipBaseObject)

NRipObjectMember::NRipObjectMember() = default;

NRipObjectMember::NRipObjectMember(const std::string& name, const NRipValidationManager* validators,
                                   NBaseObject* parent)
    : NRipBaseObject(name, parent), _validators(validators)
{
}

NRipObjectMember::NRipObjectMember(const std::string& name, const NRipValidationManager* validators,
                                   NDataContainer* container, NBaseObject* parent)
    : NRipBaseObject(name, container, parent), _validators(validators)
{
}

NRipObjectMember::NRipObjectMember(const std::string& name, const NRipValidationManager* validators,
                                   const NRipObjectMember& other, NBaseObject* parent)
    : NRipBaseObject(name, other, parent), _validators(validators)
{
}

NRipObjectMember::~NRipObjectMember() = default;

int32_t NRipObjectMember::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipObjectMember::_refactor(uint64_t, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&] {
        if (providers && _replaceProvidedVariables(providers, true) != 0)
            return -1;
        return _complete();
    });
}

int32_t NRipObjectMember::_complete()
{
    return Validate(kRefactored);
}

void NRipObjectMember::Unrefactor(uint64_t flags)
{
    if (!_getById(kRefactored))
        return;
    NRipBaseObject::Unrefactor(flags);
    if (auto* holder = dynamic_cast<NRipBaseObject*>(Parent()))
        holder->Unrefactor(flags);
}

int32_t NRipObjectMember::Validate(int32_t index)
{
    NDataContainer* copy = _getById(index);
    if (!copy || !_validators)
        return 0;
    return HandledOr<int32_t>(-1, [&] { return NRipValidationManager::ValidateTable(_validators, *copy); });
}
