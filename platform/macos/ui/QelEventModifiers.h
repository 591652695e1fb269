#pragma once

// The stand-in for the platform's current event flags: the modifier keys
// held while the current event happened, as the platform's flag bits
// (shift 0x20000, control 0x40000, option 0x80000, command 0x100000). When
// a host stand-in runs, the keys its responders say are held; else none.

#include <cstdint>

namespace qelmacui {

constexpr uint32_t kEventShiftFlag = 0x20000;
constexpr uint32_t kEventControlFlag = 0x40000;
constexpr uint32_t kEventOptionFlag = 0x80000;
constexpr uint32_t kEventCommandFlag = 0x100000;

uint32_t CurrentEventModifierFlags();

} // namespace qelmacui
