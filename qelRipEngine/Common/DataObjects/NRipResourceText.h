#pragma once

// A text that a colour-framework call writes into the caller's buffer. With
// `capacity` 0 the size is asked first (null buffer) and a buffer of that
// size plus one is offered; otherwise a buffer of `capacity` bytes. The
// answer is taken up to the size the call states and its first NUL only,
// never beyond the buffer, so a call that states more than it wrote, or
// writes no NUL, cannot make the reader run past what it holds.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace NRipResourceText {

// A text longer than this is refused, whatever size a call states.
constexpr uint64_t kMaxText = 64 * 1024 * 1024;

template <class Call> bool Read(Call&& call, uint64_t capacity, std::string& text)
{
    if (capacity == 0) {
        uint64_t needed = 0;
        if (call(nullptr, &needed) != 0 || needed == 0 || needed >= kMaxText)
            return false;
        capacity = needed + 1;
    }
    if (capacity > kMaxText)
        capacity = kMaxText;
    std::vector<char> buffer(capacity, '\0');
    uint64_t size = capacity;
    if (call(buffer.data(), &size) != 0)
        return false;
    const uint64_t stated = size < capacity ? size : capacity;
    text.assign(buffer.data(), strnlen(buffer.data(), stated));
    return true;
}

} // namespace NRipResourceText
