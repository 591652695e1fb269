#pragma once

// The number a ticket's text starts with, as the C library's strtod reads
// it in the C locale, whatever the process's locale: a program that loads
// the engine may run in its user's (the queue monitor, a Qt program, takes
// it from the environment), where strtod and atof stop at the point and read
// "0.5" as 0. Blanks before it and a '+' are skipped; digits with a point,
// an exponent, "inf" and "nan" are read, not a comma (a decimal comma is the
// ticket check's to warn of) nor a hexadecimal number.

#include <cstddef>
#include <string>

// True and the number when one begins `text`, with `length` (when given)
// the bytes it took from the text's start, blanks included; false, 0 and 0
// when none does. A number beyond a double reads as strtod reads it: 0 too
// small, endless too large.
bool RipLeadingNumber(const std::string& text, double& number, size_t* length = nullptr);
// The same as atof reads it: the number, 0 when none begins the text.
double RipNumberOf(const std::string& text);
