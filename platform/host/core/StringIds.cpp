/*
 * Interns strings in both directions: a code is the first runtime id plus the string's position in
 * _texts, so entries must never be removed or reordered. The third string registered gets
 * 0x7F000003.
 */
#include "StringIds.h"

#include "qelsdk/PITerminology.h"

namespace qelhost {

namespace {
constexpr uint32_t kFirstRuntimeId = 0x7F000001;
}

StringIds::StringIds()
{
    // A repeated term simply gets its earlier code back.
    for (const char* s : kStringIDs)
        id(s);
}

uint32_t StringIds::id(const std::string& text)
{
    auto it = _ids.find(text);
    if (it != _ids.end())
        return it->second;
    const uint32_t code = kFirstRuntimeId + uint32_t(_texts.size());
    _texts.push_back(text);
    _ids.emplace(text, code);
    return code;
}

std::optional<std::string> StringIds::text(uint32_t code) const
{
    if (code < kFirstRuntimeId || code - kFirstRuntimeId >= _texts.size())
        return std::nullopt;
    return _texts[code - kFirstRuntimeId];
}

} // namespace qelhost
