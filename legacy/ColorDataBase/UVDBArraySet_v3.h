#pragma once

// The orders of a colour library's records and the operations that rewrite
// every record: sorts by a field, by code or by colour, renumbering of the
// codes, conversion of a colour field to another colour space, the ramps of
// 8-bit gradients, code shifts and the largest code.
//
// Results: 0; the database's error code (its low 16 bits) when it raises
// one; the value of an int thrown inside; -108 for anything else. An output
// set is cleared first and stays empty on failure. The passes over every
// record run through the record walk; a failure inside one ends it, after
// which the operation still renames, sorts and answers as usual.
//
// Colour sort keys (sorted ascending into the codes): from one colour of the
// record (step 0 of a gradient), reduced to 8 bits and taken to HSB: kind 1
// NOT(B<<24 | S<<12 | H), kind 2 H<<24 | S<<12 | B, kind 3
// NOT(S<<24 | B<<12 | H), kind 4 B<<24 | S<<12 | H; any other kind keeps the
// code. Records with a null colour keep their code. Host thread only.

#include "Fbl.h"

class UVDBArraySet_v3 {
public:
    using TablePtr = fbl::smart_ptr<fbl::I_Table>;
    using FieldPtr = fbl::smart_ptr<fbl::I_Field>;
    using SetPtr = fbl::smart_ptr<fbl::ArraySet>;

    UVDBArraySet_v3() = delete;

    // The input's records (all with null) ascending by the field.
    static short Sort(SetPtr* out, TablePtr table, FieldPtr field, SetPtr input);
    static short SortByCode(SetPtr* out, TablePtr table, SetPtr input);
    static short SortByColor(SetPtr* out, TablePtr table, FieldPtr colorField, unsigned char kind);
    // All records by the field (by code with null), renumbered 1, 2, 3, ...
    static short Indexed(SetPtr* out, TablePtr table, FieldPtr field);
    // The new type must be of the field's depth and kind (-50 otherwise).
    static short ChangeColorSpace(SetPtr* out, TablePtr table, FieldPtr field, unsigned char newType,
                                  char* sourceProfile, char* destinationProfile, short intent,
                                  char blackPoint);
    static short UpdateGradients(SetPtr* out, TablePtr table, FieldPtr field);
    static short AddValueToCode(TablePtr table, SetPtr input, unsigned int start, int value);
    // Never fails: 0, or the largest code seen before any failure.
    static unsigned int GetMaxCode(TablePtr table);
};
