// Four-character codes and event ids as the probe plug-ins name them in the
// descriptors their tests send: a four-character text is its code, any other
// text a string id the host turns into its event id.
#pragma once

#include "qelsdk/PIUSuites.h"

#include <cstdint>
#include <cstring>

namespace probe {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

inline uint32_t EventOf(const char* text)
{
    if (std::strlen(text) == 4)
        return K(*reinterpret_cast<const char(*)[5]>(text));
    uint32_t id = 0;
    sPSActionControl->StringIDToTypeID(text, &id);
    return id;
}

} // namespace probe
