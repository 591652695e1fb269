#pragma once

// A new element of the model's own class (through its runtime class record)
// cloned from it under `parent`, with its observers registered: how the
// layout and the object groups copy what they own. Null for a class that
// cannot be made that way.

#include "NRipBaseObject.h"

#include <memory>

namespace ripcopy {

inline std::unique_ptr<NRipBaseObject> CloneOfItsClass(NRipBaseObject& model, NBaseObject* parent)
{
    std::unique_ptr<NBaseObject> made(model.GetRuntimeClass()->CreateObject());
    if (!dynamic_cast<NRipBaseObject*>(made.get()))
        return nullptr;
    std::unique_ptr<NRipBaseObject> copy(static_cast<NRipBaseObject*>(made.release()));
    copy->SetParent(parent);
    copy->Clone(model);
    copy->AddObservers();
    return copy;
}

} // namespace ripcopy
