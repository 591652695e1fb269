#pragma once

// The group members of a simulation panel: the other panels of the
// simulation data that owns it sharing its non-zero group id, in list
// order. Grouped panels always carry the same fill.

#include "CLumetraData.h"
#include "CLumetraPanel.h"

// Runs fn on each group member; whether there was one.
template <class F> bool ForEachGroupMember(CLumetraPanel* panel, F fn)
{
    auto* data = panel ? static_cast<CLumetraData*>(panel->GetOwner()) : nullptr;
    if (!data || panel->GetGroupID() == 0)
        return false;
    bool any = false;
    for (int i = 0, n = data->CountItems(); i < n; ++i) {
        CLumetraPanel* other = data->PanelAt(i);
        if (other && other != panel && other->GetGroupID() == panel->GetGroupID()) {
            fn(other);
            any = true;
        }
    }
    return any;
}
