#pragma once

// The two coloration attributes the colorations list reads everywhere: a
// text attribute (empty when missing) and the lock ("LockEdit" as a
// boolean, unlocked when missing).

#include "NColoration.h"
#include "NString.h"

namespace colorationslist {

inline NString attribute(const NColoration* coloration, const char* key)
{
    NString value;
    coloration->AttributeForKey(key, value);
    return value;
}

inline bool locked(const NColoration* coloration)
{
    bool on = false;
    coloration->AttributeForKey("LockEdit", &on);
    return on;
}

} // namespace colorationslist
