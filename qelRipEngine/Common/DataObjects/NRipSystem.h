#pragma once

// The element "System": a variable provider without data of its own that
// answers ${System.Date} ("%d-%m-%y") and ${System.Time} ("%H:%M") with the
// current local date and time, or with the format written after the first
// "#" of options holding "formater" (${System.Date.formater#%Y}); formats
// are the POCO date-time specifiers, printed without a time-zone offset.
// Any other System name is the empty text under kReplaceEmptyIfUnknown
// (the flags, or the replace mode when they are 0) and otherwise reported
// and left unresolved. Names of other elements are not its own (-1).

#include "NRipVariableProvider.h"

#include <cstdint>

class NRipSystem : public NRipVariableProvider {
    NDECLARE_DYNAMIC(NRipSystem)
public:
    // Microseconds since 1970 UTC.
    using Clock = int64_t (*)();

    NRipSystem();
    NRipSystem(const NRipSystem& other, NBaseObject* parent);
    ~NRipSystem() override;
    using NRipVariableProvider::operator=;

    void Clone(NRipBaseObject& other) override;
    int32_t ReplaceValue(const std::string& name, NString& value, int32_t index, uint64_t flags) override;
    virtual NRipSystem& operator=(const NRipSystem& other);

    // The clock every System element reads; null restores the system clock.
    static void SetClock(Clock clock);

private:
    int32_t _provider(const std::string& name, NString& value, uint64_t flags);
};
