#pragma once

// The element "Conditional": a group of page elements placed only when its
// test holds. Attributes, as loaded, their variables replaced through the
// refactor's variables and sources: "SourceID" (false when the job reports
// that source as not valid; ignored without a job), "enable" (a false word
// disables), "condition", "equals" (when present: the condition equals it
// without regard to case; else the condition is not empty and not a false
// word) and "negate" (a true word inverts the test; a disabled conditional
// stays false). True words "yes", "true", "on", "enabled", "1", "Y"; false
// words "no", "false", "off", "disabled", "0", "N"; any case.
//
// When true, the refactored members are refactored clones of the loaded
// ones, with the conditional's providers; when false there are none.

#include "NRipContainer.h"

class NRipConditional : public NRipContainer {
    NDECLARE_DYNAMIC(NRipConditional)
public:
    NRipConditional();
    explicit NRipConditional(NBaseObject* parent);
    NRipConditional(NDataContainer* container, NBaseObject* parent);
    NRipConditional(const NRipConditional& other, NBaseObject* parent);
    ~NRipConditional() override;
    using NRipContainer::operator=;

    // 0, a member's non-zero refactor result, or -1.
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;
};
