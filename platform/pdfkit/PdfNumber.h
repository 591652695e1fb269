#pragma once

// A number as PDF files and PostScript programs write it (an optional sign,
// digits with a decimal point, an exponent), read as the C library's strtod
// reads it in the C locale whatever the process's locale: the program that
// loads the kit may run in one of a decimal comma, where strtod (and qpdf's
// readers, which use it) stop at the point and read 595.28 as 595.

#include <cstdlib>
#include <locale.h>

namespace pdfkit {

// The C locale, made once (null when the system cannot make it).
inline locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// strtod of the C locale: the value, and where the number ends in `end`
// (`text` when none begins there).
inline double ReadNumber(const char* text, char** end)
{
    return CLocale() ? strtod_l(text, end, CLocale()) : std::strtod(text, end);
}

// The same as a float (strtof).
inline float ReadFloat(const char* text, char** end)
{
    return CLocale() ? strtof_l(text, end, CLocale()) : std::strtof(text, end);
}

} // namespace pdfkit
