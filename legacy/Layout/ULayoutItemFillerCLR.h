#pragma once

// Fills the fields of a coloration and its items (the names after "__CLR_")
// and writes the editable ones back. A name beginning "ITM_" is an item
// field: the text up to the next "_" is the item number (text that is no
// number reads as 0; without "_" the number is -1 and the whole text is the
// field), the rest the field. Other names are coloration fields.
// ULayoutItemFillerCLR serves the older coloration model,
// ULayoutItemFillerNCLR the colour framework's colorations; the framework
// filler hides an item field whose item does not exist.

#include <cstdint>

class CColoration;
class CLayoutFieldItem;
class NColoration;

class ULayoutItemFillerCLR {
public:
    static constexpr int16_t kListLocked = 206;

    ULayoutItemFillerCLR() = delete;
    // 0 for an item field, -1 for a coloration field; strip removes "ITM_".
    static int16_t FieldSet(char* name, bool strip);
    // The item number of a stripped item field name; strip leaves the field.
    static int32_t FieldIndex(char* name, bool strip);
    static int16_t FillLayoutItem(CLayoutFieldItem* element, const char* name, CColoration* coloration);
    static int16_t FillDataItem(CLayoutFieldItem* element, const char* name, CColoration* coloration);
};

class ULayoutItemFillerNCLR {
public:
    ULayoutItemFillerNCLR() = delete;
    static int16_t FieldSet(char* name, bool strip);
    static int32_t FieldIndex(char* name, bool strip);
    static int16_t FillLayoutItem(CLayoutFieldItem* element, const char* name, NColoration* coloration);
    static int16_t FillDataItem(CLayoutFieldItem* element, const char* name, NColoration* coloration);
};
