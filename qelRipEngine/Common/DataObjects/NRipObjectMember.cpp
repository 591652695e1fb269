/*
 * Runs the refactor, validation and unrefactor steps of a member element. Refactor goes through
 * the base's once-only gate to _refactor, which replaces variables and then calls the virtual
 * _complete, whose answer becomes the result. The refactored copy is the state they share:
 * validating or unrefactoring does nothing while that copy does not exist.
 */
#include "NRipObjectMember.h"

#include "NRipErrorBoundary.h"
#include "NRipValidator.h"

#include <memory>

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
        // A null provider list skips the replacement but not the completion; a failed replacement
        // gives -1 before _complete runs.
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
    if (!_has(kRefactored))
        return;
    // The base goes first, so that a holder which unrefactors its members in turn meets the check
    // above and the calls end.
    NRipBaseObject::Unrefactor(flags);
    if (auto* holder = dynamic_cast<NRipBaseObject*>(Parent()))
        holder->Unrefactor(flags);
}

int32_t NRipObjectMember::Validate(int32_t index)
{
    if (!_validators || !_has(index))
        return 0;
    return HandledOr<int32_t>(-1, [&] {
        // An empty copy not made yet is judged as the empty element it stands
        // for, on one made for the check alone.
        std::unique_ptr<NDataContainer> empty(_unmade(index) ? _makeUnmade(index) : nullptr);
        NDataContainer* copy = empty ? empty.get() : _getById(index);
        return NRipValidationManager::ValidateTable(_validators, *copy);
    });
}
