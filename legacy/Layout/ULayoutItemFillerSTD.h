#pragma once

// Fills the standard fields (names without a category prefix):
// "DocumentName" (the tile name), "ColorationName", "Comments", "Date",
// "Time", and any other name as a document property. A name whose source is
// missing falls through to the next rows, so "ColorationName" without a
// coloration is looked up as a document property. The older coloration
// model (ULayoutItemFillerSTD) and the colour framework's colorations
// (ULayoutItemFillerNSTD) share the vocabulary.

#include <cstdint>

class CColoration;
class CLayoutFieldItem;
class CPSProperties;
class NColoration;

class ULayoutItemFillerSTD {
public:
    ULayoutItemFillerSTD() = delete;
    static int16_t FillLayoutItem(CLayoutFieldItem* element, const char* name, CPSProperties* properties,
                                  CColoration* coloration);
    // "ColorationName" and "Comments" are stored in the coloration.
    static int16_t FillDataItem(CLayoutFieldItem* element, const char* name, CColoration* coloration);
};

class ULayoutItemFillerNSTD {
public:
    ULayoutItemFillerNSTD() = delete;
    static int16_t FillLayoutItem(CLayoutFieldItem* element, const char* name, CPSProperties* properties,
                                  NColoration* coloration);
    static int16_t FillDataItem(CLayoutFieldItem* element, const char* name, NColoration* coloration);
};
