#pragma once

// ULumetraPanel and ULumetraData: readers of the binary panel records that
// documents stored before simulation models became XML (one record a
// panel, versions 1 to 8, big-endian except the little-endian point blocks
// of the fixed 33 x 33 grids), and of the model stream that puts a header of
// 1032 bytes in front of a sequence of such records.
//
// Records are outside input: every read is bounded by the length given. A
// record that ends early (a short buffer, a negative path length, a fixed
// grid above 33 rows or columns, a grid stream its reader refuses) stops
// there: the fields read so far are applied, the rest of the panel keeps its
// defaults, and the reader answers 1. Records of versions 1 to 6 carry no
// light; their panels get "Light" 0, since the panel's default of 255 would
// saturate the tone table and draw the panel plain white. An unknown version
// takes one byte and changes nothing.

#include "NLumetraData.h"
#include "NLumetraPanel.h"

class ULumetraPanel {
public:
    // 0 for a whole record, 1 for one that ended early; *used is the number
    // of bytes the record took (at most length).
    static int LoadFromStream(const char* buffer, unsigned long length, NLumetraPanel* panel,
                              unsigned long* used);
};

class ULumetraData {
public:
    // A stream whose tag is not 0x10000 leaves the model as it was and takes
    // 4 bytes. Otherwise the model's panels are replaced by the records read;
    // the count is bounded by the bytes that remain, and reading stops after
    // a record that ended early. 0, or 1 when the stream ended early; *used
    // is the distance to the end of the last record read.
    static int LoadFromStream(const char* buffer, unsigned long length, NLumetraData* data, unsigned long* used);
};
