#pragma once

// Fills fields of the document's properties: the tile name and its base
// name, the size in pixels and in lengths (points, inches, millimetres,
// centimetres, metres; doubles shown with "%.2f" unless the field has a
// format), the resolution per inch and per centimetre ("%.3f"), and the
// repeat's drop ("RappOffset") and direction ("RappDir"). The first getter
// that fails gives its result and sets nothing.

#include <cstdint>

class CLayoutFieldItem;
class CPSProperties;

class ULayoutItemFillerDOC {
public:
    ULayoutItemFillerDOC() = delete;
    static int16_t FillLayoutItem(CLayoutFieldItem* element, const char* name, CPSProperties* properties);
};
