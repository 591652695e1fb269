#include "NRipSourceSize.h"

#include "NRipErrorBoundary.h"
#include "NRipValidator.h"
#include "QelRipEngineExceptions.h"

#include <cfloat>

NIMPLEMENT_DYNAMIC(NRipSourceSize, NRipBaseObject)

namespace {

// Lengths may carry a unit word (0x08): its number is what is checked.
const NRipValidationManager kValidators[] = {
    {"SourceSize", "h", 10, 0.0, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {"SourceSize", "v", 10, 0.0, DBL_MAX, QelOutOfRangeException(QelOutOfRangeException::eCode)},
    {},
};

} // namespace

NRipSourceSize::NRipSourceSize() : NRipBaseObject("SourceSize", nullptr) {}

NRipSourceSize::NRipSourceSize(NBaseObject* parent) : NRipBaseObject("SourceSize", parent) {}

NRipSourceSize::NRipSourceSize(NDataContainer* container, NBaseObject* parent) : NRipBaseObject("SourceSize", container, parent) {}

NRipSourceSize::NRipSourceSize(const NRipSourceSize& other, NBaseObject* parent) : NRipBaseObject("SourceSize", other, parent) {}

NRipSourceSize::~NRipSourceSize() = default;

int32_t NRipSourceSize::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    return _refactorOnce(flags, providers);
}

int32_t NRipSourceSize::_refactor(uint64_t, NRipBasePtrArray* providers)
{
    return HandledOr<int32_t>(-1, [&] {
        if (providers && _replaceProvidedVariables(providers, true) != 0)
            return -1;
        return Validate(kRefactored);
    });
}

void NRipSourceSize::Unrefactor(uint64_t flags)
{
    if (!_getById(kRefactored))
        return;
    NRipBaseObject::Unrefactor(flags);
    if (auto* holder = dynamic_cast<NRipBaseObject*>(Parent()))
        holder->Unrefactor(flags);
}

int32_t NRipSourceSize::Validate(int32_t index)
{
    NDataContainer* copy = _getById(index);
    if (!copy)
        return 0;
    return HandledOr<int32_t>(-1, [&] { return NRipValidationManager::ValidateTable(kValidators, *copy); });
}
