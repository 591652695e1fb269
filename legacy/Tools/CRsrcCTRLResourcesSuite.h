#pragma once

// The resource procedures on a resource controller (set as the target; none
// at construction): count is the controller's (0 without one); get copies
// the index-th resource of the type into a new platform handle of the
// caller's (null when absent, without a controller, or on failure); delete
// removes it from the controller; add appends the handle's bytes with an
// empty name (-1 without a controller).

#include "CStResourcesSuite.h"

class CPSRsrcController;

class CRsrcCTRLResourcesSuite : public CStResourcesSuite {
public:
    CRsrcCTRLResourcesSuite() = default;

    int16 CustomCountResources(ResType type) override;
    Handle CustomGetResource(ResType type, int16 index) override;
    void CustomDeleteResource(ResType type, int16 index) override;
    OSErr CustomAddResource(ResType type, Handle data) override;
    // The target is a CPSRsrcController (or null).
    void CustomSetResourceCTRL(void* target) override;

private:
    CPSRsrcController* _controller = nullptr;
};
