#pragma once

// Colour lists as semicolon-separated text: a header naming the columns,
// then one colour a line. The probe tells a list's colour space before a
// library is made from it; the import fills a new or an existing colour
// table (missing fields created, existing colours matched by name without
// regard to case, gradients built from stops named "base%p" or given by a
// "PERCENT" column, colours derived from ink levels); the export writes a
// table back in the form the import reads.
//
// Columns (names without regard to case): "NAME", "CODE", "PERCENT",
// "INKLEVELS", the component letters (R G B 0..255; C M Y K ink percent;
// L 0..100, A and B -128..127; the first letter seen picks the space and B is
// Lab b* only once the space is Lab), and text columns of any other name,
// which may not hold "|" or begin with "__" (they would name a tagged or a
// private field). Components are clamped and rounded half away from zero
// to the table's depth. Lines end at any CR or LF; a byte-order mark picks
// the text's encoding, UTF-8 without one. The export writes UTF-8, CR LF.
//
// Field map: entry 0 the colour field (the gradient field negated), 1 the
// name, 2 the code, then the other non-private fields (a binary object
// negated); 0 is absent. New codes follow the largest code present when
// appending, 1 otherwise; a "CODE" value sets the counter. A record matched
// by name keeps its code.
//
// Results: 0; -1 an export of a space other than RGB, CMYK or Lab, or a
// probe of an unreadable list or one without colour columns; -36 a list
// that cannot be read or written whole; -43 a missing list or a list that
// cannot be saved; -108 a colour that cannot be converted or an unexpected
// failure; -3108 a field that cannot be added, read or written. Records
// written before a failure stay. Saving replaces the file whole.

#include "Fbl.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <string>

class UCVSvsViewDB {
public:
    using TablePtr = fbl::smart_ptr<fbl::I_Table>;
    static constexpr int kMaxColumns = 32;

    UCVSvsViewDB() = delete;

    // 0 RGB, 2 CMYK, 3 Lab, 1024 with an "INKLEVELS" column, else -1.
    static short GetColorSpaceFromColorLib(const std::string& path);
    static short AddFieldsFromColorLib(TablePtr table, int* map, int depth);
    static short AddCustomTextField(TablePtr table, const char* name, int* field, unsigned char type,
                                    unsigned int flags, unsigned int length);
    static void GetFieldsFromColorLib(TablePtr table, int* map);
    static void SearchFieldsFromColorLib(TablePtr table, int* map);
    // The whole map (at most `capacity` entries) with a descriptor for each;
    // the number of entries used, at least 3.
    static int SearchFieldsFromColorLib(TablePtr table, int* map, TVDBFieldDescriptor* descriptors,
                                        int capacity);
    static int SearchCustomTextField(TablePtr table, const char* name);
    static short ImportFromColorLib(TablePtr table, const std::string& path, unsigned char append,
                                    const int* map, int mapSize, unsigned char* prompt,
                                    const qelTypes::TRipInkColors* inks);
    // The same from the list's bytes.
    static short ImportFromBytes(TablePtr table, const std::string& bytes, unsigned char append,
                                 const int* map, int mapSize, unsigned char* prompt,
                                 const qelTypes::TRipInkColors* inks);
    static short ExportToColorLib(TablePtr table, const std::string& path, unsigned int unused,
                                  const int* map, int mapSize, unsigned char* prompt);
};
