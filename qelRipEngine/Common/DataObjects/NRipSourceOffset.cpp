#include "NRipSourceOffset.h"

#include "NRipErrorBoundary.h"
#include "NRipValidator.h"
#include "QelRipEngineExceptions.h"

#include <cfloat>

NIMPLEMENT_DYNAMIC(NRipSourceOffset, NRipBaseObject)

namespace {

// Lengths may carry a unit word (0x08): its number is what is checked.
const NRipValidationManager kValidators[] = {
    {"SourceOffset", "x", 10, -DBL_MAX, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {"SourceOffset", "y", 10, -DBL_MAX, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {},
};

} // namespace

NRipSourceOffset::NRipSourceOffset() : NRipBaseObject("SourceOffset", nullptr) {}

NRipSourceOffset::NRipSourceOffset(NBaseObject* parent) : NRipBaseObject("SourceOffset", parent) {}

NRipSourceOffset::NRipSourceOffset(NDataContainer* container, NBaseObject* parent) : NRipBaseObject("SourceOffset", container, parent) {}

NRipSourceOffset::NRipSourceOffset(const NRipSourceOffset& other, NBaseObject* parent) : NRipBaseObject("SourceOffset", other, parent) {}

NRipSourceOffset::~NRipSourceOffset() = default;

int32_t NRipSourceOffset::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipSourceOffset::_refactor(uint64_t, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&] {
        if (providers && _replaceProvidedVariables(providers, true) != 0)
            return -1;
        return Validate(kRefactored);
    });
}

void NRipSourceOffset::Unrefactor(uint64_t flags)
{
    if (!_getById(kRefactored))
        return;
    NRipBaseObject::Unrefactor(flags);
    if (auto* holder = dynamic_cast<NRipBaseObject*>(Parent()))
        holder->Unrefactor(flags);
}

int32_t NRipSourceOffset::Validate(int32_t index)
{
    NDataContainer* copy = _getById(index);
    if (!copy)
        return 0;
    return HandledOr<int32_t>(-1, [&] { return NRipValidationManager::ValidateTable(kValidators, *copy); });
}
