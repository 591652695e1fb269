#pragma once

// Numbers to and from the length-prefixed texts of the older dialog code:
// one length byte, then up to 255 bytes (Mac Roman). An out text is a buffer
// of 256 bytes. The C numeric locale applies throughout.
//
// - DoubleToString writes the value truncated (never rounded) to at most
//   the given number of decimals, with no decimal point when the truncated
//   fraction is 0: 1.5 / 2 gives "1.50", 1.999 / 2 gives "1.99", 2.0 gives
//   "2", -0.5 / 1 gives "-0.5" (the sign is written whenever the value is
//   negative, also when the integer part is 0).
// - StringToDouble is lenient: only digits, ',', '-' and '.' are kept; a '-'
//   anywhere makes the value negative; the first '.' (else the first ',')
//   separates the fraction. Without a separator the kept text is read as a
//   plain integer (its own leading sign only). It always answers 0.
// - StringHexToNum reads hexadecimal digits (either case) by their place;
//   any other character contributes nothing but keeps its place. The value
//   is built in 32 bits and sign-extended ("FFFFFFFF" gives -1): places
//   beyond the last eight contribute nothing.
// - PtrToStringHex writes two upper-case digits per byte, the text stopping
//   at 255 characters.

#include <cstdint>

class UStr255 {
public:
    UStr255() = delete;

    static void DoubleToString(unsigned char* text, double value, int32_t decimals);
    static int16_t StringToDouble(const unsigned char* text, double& value);
    static void StringHexToNum(const unsigned char* text, int64_t& value);
    static void PtrToStringHex(const void* bytes, int32_t count, unsigned char* text);
};
