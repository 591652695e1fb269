#pragma once

// The kind of job element that owns transform managers (an object, a page,
// the output). Here it is only the class that a transform asks its manager's
// owner to be: the element's own managers and refactor step arrive with the
// job object tree.

#include "NRipBaseObject.h"

class NRipTransformable : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipTransformable)
public:
    using NRipBaseObject::NRipBaseObject;
    ~NRipTransformable() override;
};
