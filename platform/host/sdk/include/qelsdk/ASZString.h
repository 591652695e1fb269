#pragma once

// Host strings: reference-counted UTF-16 texts made and read through the
// ZString suite. A ZString a plug-in makes is its own until it releases it.

#include "PISuiteNames.h"
#include "SPTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16 ASUnicode;
typedef uint32 ASUInt32;
typedef uint8 ASBoolean;
typedef struct ASZByteRun* ASZString;


typedef struct ASZStringSuite {
    // A new string of `count` UTF-16 code units.
    ASErr (*MakeFromUnicode)(const ASUnicode* units, size_t count, ASZString* newZString);
    // A new string from UTF-8 text (a leading byte-order mark is dropped).
    ASErr (*MakeFromCString)(const char* text, size_t byteCount, ASZString* newZString);
    ASErr (*AddRef)(ASZString zstr);
    ASErr (*Release)(ASZString zstr);
    // Code units, without the terminator.
    ASUInt32 (*LengthAsUnicodeCString)(ASZString zstr);
    // Writes the units and a terminator into `size` units; with checkSize a
    // buffer too small fails with -50 and is left untouched, without it the
    // text is cut to fit.
    ASErr (*AsUnicodeCString)(ASZString zstr, ASUnicode* buffer, ASUInt32 size, ASBoolean checkSize);
    // UTF-8 bytes, without the terminator.
    ASUInt32 (*LengthAsCString)(ASZString zstr);
    ASErr (*AsCString)(ASZString zstr, char* buffer, ASUInt32 size, ASBoolean checkSize);
} ASZStringSuite;

#ifdef __cplusplus
}
#endif
