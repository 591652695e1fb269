#pragma once

// The names of layout fields that fillers serve. A name that begins "__"
// names filler data; the prefix after it (compared ignoring case) chooses
// the category, the rest is the name within it:
//   1 "DOC_"      the document's properties (read only)
//   2 "CLR_"      the coloration and its items
//   3 "SYS_"      the system: date, time, working profiles (read only)
//   4 "USR_DOC_"  the document's user data
//   5 "USR_CLR_"  the coloration's user data
//   6 "USR_SYS_"  the system's user data
//   0 none of these: the standard fields
// A name without "__" is kNoCategory, which no filler touches. Names hold at
// most kNameSize - 1 bytes.

#include <cstddef>
#include <cstdint>

namespace ULayoutFieldName {

constexpr size_t kNameSize = 256;

enum Category : int16_t {
    kStandard = 0,
    kDocument = 1,
    kColoration = 2,
    kSystem = 3,
    kUserDocument = 4,
    kUserColoration = 5,
    kUserSystem = 6,
    kNoCategory = 255,
};

// Removes a leading UTF-8 byte-order mark (names are kept with theirs).
void DropMark(char* name);
// The category of the zero-ended name in the buffer; with strip, the buffer
// keeps only the name within the category.
int16_t Category(char* name, bool strip);
// True when text begins with prefix, ignoring ASCII case.
bool HasPrefix(const char* text, const char* prefix);
// Equal texts, ignoring ASCII case.
bool Same(const char* a, const char* b);

// Coloration fields (after "__CLR_"): 0 for an item field (one that begins
// "ITM_"), -1 for a coloration field; strip removes "ITM_".
int16_t ItemFieldSet(char* name, bool strip);
// The item number of a name stripped of "ITM_": the text up to the first
// "_" read as a decimal number (0 when it is none), or -1 without "_";
// strip leaves only the field.
int32_t ItemFieldIndex(char* name, bool strip);

} // namespace ULayoutFieldName
