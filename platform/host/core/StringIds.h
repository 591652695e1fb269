#pragma once

// String identifiers and their runtime codes. Codes are handed out from
// 0x7F000001 on, a range no four-character code of the host uses; the terms
// the plug-ins rely on are registered at start so their codes are stable
// within a process.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qelhost {

class StringIds {
public:
    StringIds();
    // The code of the string, registered on first use.
    uint32_t id(const std::string& text);
    // The string of a runtime code; nullopt for a code no string was given for.
    std::optional<std::string> text(uint32_t code) const;

private:
    std::unordered_map<std::string, uint32_t> _ids;
    std::vector<std::string> _texts;
};

} // namespace qelhost
