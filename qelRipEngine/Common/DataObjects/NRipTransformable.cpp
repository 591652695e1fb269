#include "NRipTransformable.h"

NIMPLEMENT_DYNAMIC_NOFACTORY(NRipTransformable, NRipBaseObject)

NRipTransformable::~NRipTransformable() = default;
