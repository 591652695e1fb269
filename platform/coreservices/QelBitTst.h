#pragma once

// BitTst and BitSet of the classic toolbox: whether bit `bitNumber` of the bytes is set,
// bits numbered from the most significant bit of the first byte (bit 0) to
// the least significant bit of the last (bit 8n - 1). The caller keeps the
// bit inside the bytes it holds; a negative number is never set.
#ifdef __APPLE__
#include <CoreServices/CoreServices.h>
#else
bool BitTst(const void* bytes, long bitNumber);
// Sets that bit; nothing for a negative number.
void BitSet(void* bytes, long bitNumber);
#endif
