#pragma once

// The platform's tick count: sixtieths of a second, in 32 bits that wrap.
// Without a test clock the ticks follow the monotonic clock from the first
// call. A test (or the host stand-in, whose UI-hooks TickCount reads this
// same clock) sets the clock to a value: from then on it stands still at
// that value, moving only when set or advanced, until released.

#include <cstdint>

uint32_t TickCount();

namespace qelmac {

// Holds the clock at `ticks`.
void SetTestTickCount(uint32_t ticks);
// Moves a held clock on by `ticks` (holding it first at the current count).
void AdvanceTestTickCount(uint32_t ticks);
// Lets the clock follow the monotonic clock again, from the held value.
void ReleaseTestTickCount();
bool IsTestTickCountHeld();

} // namespace qelmac
