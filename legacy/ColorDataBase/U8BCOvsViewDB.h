#pragma once

// Colour swatch files ("aco") into and out of a library's colour table, and
// the component text of a colour value that the text lists also write.
//
// File (big-endian): version (1 or 2), count n, n records of the version;
// a version-1 section may be followed by a version-2 section (version,
// count, records) at 4 + 10 n. A record is the file space (0 RGB, 1 HSB,
// 2 CMYK, 7 Lab, 8 Gray) and four 16-bit components; version 2 adds the
// name: its length in UTF-16 units with the closing zero unit (4 bytes) and
// the units. The writer writes both sections.
//
// Reading: file Lab L is 0..10000 and a, b signed hundredths; file Gray
// 0..10000; both become 16-bit library values (L × 6.5535, (a + 12800) × 2.56)
// and then the table's depth. A name keeps at most 127 units of what its
// count announces (the count checked against the bytes left), each unit's low
// byte, 192 to 255 through the accent table to Mac OS Roman; a record that
// ends before its bytes do, or a version other than 1 or 2, gives -36.
// New codes follow the largest code present when appending, 1 otherwise.
//
// Field pair: the colour field's index, or the gradient field's negated, and
// the name field's (0 none).
//
// Results: 0; -43 a missing file to import or a file that cannot be saved;
// -1 a file that cannot be opened; -36 a short read or write; -150 a first
// colour of a space the file format has not; -3108 a field that cannot be
// added or written; a database error's code; -108 anything else. Saving
// replaces the file whole (a failed save leaves the old one).

#include "Fbl.h"

#include <cstddef>
#include <cstdint>
#include <string>

class U8BCOvsViewDB {
public:
    using TablePtr = fbl::smart_ptr<fbl::I_Table>;

    U8BCOvsViewDB() = delete;

    static short AddFieldsFromColorLib(TablePtr table, short space, int* pair, int depth);
    static void GetFieldsFromColorLib(TablePtr table, int* pair);
    static void SearchFieldsFromColorLib(TablePtr table, int* pair);
    static short ImportFromColorLib(TablePtr table, std::string path, unsigned char append, int* pair,
                                    unsigned char* prompt);
    // The same from the file's bytes.
    static short ImportFromBytes(TablePtr table, const unsigned char* bytes, size_t size,
                                 unsigned char append, int* pair, unsigned char* prompt);
    static short ExportToColorLib(TablePtr table, std::string path, unsigned int unused, int* pair,
                                  unsigned char* prompt);

    // Length-prefixed texts of at most 255 bytes.
    static void _numToString(long value, unsigned char* out);
    // `decimals` places, trailing zeros and then a trailing point removed.
    static void _floatToString(float value, int decimals, unsigned char* out);
    // Every component followed by ";" (empty for codes it has no form for):
    // 8-bit RGB bytes; 8-bit CMYK ink percent (255 - b) × 100 / 255 rounded;
    // 8-bit Lab L × 100 / 255 rounded, a - 128, b - 128; 16-bit RGB × 255 /
    // 65535, CMYK (65535 - v) × 100 / 65535, Lab as float Lab; float RGB × 255,
    // CMYK (1 - v) × 100, Lab as it is; three decimals for 16-bit and float.
    static void _serializeColor(unsigned char type, const uint8_t* value8, const uint16_t* value16,
                                const float* value32, unsigned char* out);

    // The Mac OS Roman code of a Latin-1 byte from 192 to 255 ("." for the
    // letters Mac OS Roman has not).
    static unsigned char AccentToMacRoman(unsigned char latin1);
};
