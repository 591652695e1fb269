#include "NRipTransformable.h"

#include "NRipTransformManager.h"

NIMPLEMENT_DYNAMIC_NOFACTORY(NRipTransformable, NRipBaseObject)

NRipTransformable::~NRipTransformable() = default;

NRipTransformManager* NRipTransformable::GetTransformationManager(int32_t index) const
{
    return index == kLoaded || index == kRefactored ? _managers[index].get() : nullptr;
}

void NRipTransformable::ResetTransformationManager(int32_t index)
{
    if (index == kLoaded) {
        _managers[kLoaded] = std::make_unique<NRipTransformManager>();
        _managers[kLoaded]->SetParent(this);
    } else if (index == kRefactored) {
        _managers[kRefactored].reset();
        if (_managers[kLoaded]) {
            _managers[kRefactored] = std::make_unique<NRipTransformManager>();
            _managers[kRefactored]->SetParent(this);
            _managers[kRefactored]->Clone(*_managers[kLoaded]);
        }
    }
}

void NRipTransformable::_clearManagers()
{
    _managers[kLoaded].reset();
    _managers[kRefactored].reset();
}

void NRipTransformable::_copyManagers(const NRipTransformable& other)
{
    _clearManagers();
    for (int32_t i : {kLoaded, kRefactored})
        if (other._managers[i]) {
            _managers[i] = std::make_unique<NRipTransformManager>();
            _managers[i]->SetParent(this);
            _managers[i]->Clone(*other._managers[i]);
        }
}
