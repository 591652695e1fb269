#pragma once

// XML colour libraries into a library's colour table. The document's root
// ("ColorLibrary") may name an ICC profile by "iccProfilePath" (only its
// file name is used; empty or "null" in any case is none); each child
// element named exactly "Gradient" is one gradient of the colour model's XML
// form, its "GradientName" attribute the record's name. Other children are
// skipped. There is no export.
//
// A table without a caller's field pair gets "__Code", "__Status",
// "Gradient" (the first gradient's space, which must be RGB, CMYK or Lab,
// at the table's depth, float when it has none) and "Name" (text of 63).
// New codes follow the largest code present when appending, 1 otherwise.
// A gradient that cannot be stored does not stop the import; the result is
// the first failure's code: -150 a first gradient of another space, -3108 a
// field that cannot be added or written, the reader's code for a gradient
// that cannot be read (which ends the import), a database error's code,
// -108 anything else. The document has passed the nesting limit of every
// reader of outside XML when it was loaded.

#include "Fbl.h"

class NXML;

class UXMLvsViewDB {
public:
    using TablePtr = fbl::smart_ptr<fbl::I_Table>;

    UXMLvsViewDB() = delete;

    static short AddFieldsFromColorLib(TablePtr table, short space, int* pair, int depth);
    static void GetFieldsFromColorLib(TablePtr table, int* pair);
    static void SearchFieldsFromColorLib(TablePtr table, int* pair);
    static short ImportFromColorLib(TablePtr table, NXML* document, unsigned char append, int* pair,
                                    unsigned char* prompt);
    // Not offered: -1.
    static short ExportToColorLib(TablePtr table, NXML* document, unsigned int unused, int* pair,
                                  unsigned char* prompt);
};
