#pragma once

// The rapport dialog's fraction texts, which the repeat plug-ins also use
// outside the dialog (script parameters, questions): a drop as "a/b".
//
// GetFraction reads a text: without "/" both numbers become 0; a text that
// does not parse leaves both as they were. SeFraction writes the fraction of
// the two values cut to integers into the caller's buffer (of `size` bytes,
// zero-terminated); a buffer too small, or values beyond the integer range,
// leave it as it was.

#include <cstddef>

class RapportDialog {
public:
    static void GetFraction(const char* text, double& numerator, double& denominator);
    static void SeFraction(char* text, size_t size, double numerator, double denominator);
};
