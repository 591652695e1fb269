// The error text a benchmark gives when work through the host stand-in
// fails: what failed, the result it answered and the host's own words for
// why (Host::lastFailure: a bundle that could not be loaded names its
// library), so the figure that is missing says what to mend.
#pragma once

#include "Host.h"

#include <string>

namespace qelbench {

inline std::string FailedThroughHost(const std::string& what, int result, const qelhost::Host& host)
{
    std::string text = what + " (" + std::to_string(result) + ")";
    const std::string why = host.lastFailure();
    if (!why.empty())
        text += ": " + why;
    return text;
}

} // namespace qelbench
