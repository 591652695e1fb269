#pragma once

// The colour table's schema and field values: the system's type codes laid
// over the database's fields, and the raw exchange of every value between a
// record buffer and a caller's bytes.
//
// Type codes (8-bit): below 92 the database's kinds; 92 ink levels (text of
// 256 tagged "InkL "); 100 + space (+14 at 16 bits, +28 at 32 bits) colours
// and 107 + space (likewise) gradients, spaces 0 RGB, 1 HSB, 2 CMYK, 3 Lab,
// 4 Gray, 5 HSL, 6 XYZ. Fields of codes 92 and 100-141 are stored under their
// name, "|" and a five-character tag; the name callers see is the part before
// the first "|", so a visible name never holds one. Field indexes count from
// 1; 0 means none.
//
// Value buffers (little-endian): numbers by their width; dates packed
// year<<9 | month<<5 | day, times hour<<27 | minute<<21 | second<<15; text
// read as the UTF-8 mark, NFKC UTF-8 and a NUL, written as a C string (UTF-8
// after the mark, Mac OS Roman without); ink levels a length-prefixed Mac OS
// Roman string; 8-bit colours 4 bytes, 16-bit 8 bytes (four components),
// floats 16 bytes; gradients their 1504, 2528 or 4576-byte records.
//
// Every read is bounded by the caller's size: numbers, colours and the
// 16/32-bit gradients need their whole width (else the read fails); text is
// cut at a UTF-8 character boundary and always NUL-terminated, mark and NUL
// counted; binary objects and 8-bit gradients give min(size, data size)
// bytes; ink levels at most min(size - 1, 255) bytes after the length byte.
// Characters without a Mac OS Roman form become "?" in Mac OS Roman output.
// Nothing throws out of these members.

#include "Fbl.h"

#include <cstdint>
#include <string>

class NString;

class UVDBTable_v3 {
public:
    using TablePtr = fbl::smart_ptr<fbl::I_Table>;
    using FieldPtr = fbl::smart_ptr<fbl::I_Field>;

    static constexpr unsigned char kTypeInkLevels = 92;
    static constexpr unsigned char kFirstColorType = 100;
    static constexpr unsigned char kLastColorType = 141;
    static constexpr int kDefaultTextLength = 256;

    // Hue mode of every gradient built for a library record (true: LCh).
    static bool sGradientsHSL2LCH;

    // --- Schema ----------------------------------------------------------
    static int AddField(TablePtr table, const char* name, unsigned char type, unsigned int flags,
                        unsigned int length);
    static unsigned char AddPrivateFields(TablePtr table);
    static unsigned char GetFieldType(TablePtr table, int index);
    static unsigned char GetFieldType(TablePtr table, FieldPtr field);
    static int GetFieldSize(TablePtr table, int index);
    static FieldPtr GetField(TablePtr table, int index);
    // Length-prefixed Mac OS Roman name (the out buffer holds 256 bytes).
    static unsigned char GetFieldName(TablePtr table, int index, unsigned char* out);
    static unsigned char GetFieldName(TablePtr table, FieldPtr field, unsigned char* out);
    static unsigned char SetFieldName(TablePtr table, int index, const unsigned char* name,
                                      unsigned char type);
    static unsigned char SetFieldName(TablePtr table, FieldPtr field, const unsigned char* name,
                                      unsigned char type);
    static int FindFieldByName(TablePtr table, const char* name, unsigned char whole);
    static int FindFieldByName(TablePtr table, const unsigned char* name, unsigned char whole);
    static int FindFieldByType(TablePtr table, unsigned char type, int first);
    static int FindFirstNoPrivateField(TablePtr table);
    static unsigned char IsPrivateField(TablePtr table, int index);
    static int GetCodeIndex(TablePtr table);
    static int GetStatusIndex(TablePtr table);
    static FieldPtr GetCodeField(TablePtr table);
    static FieldPtr GetStatusField(TablePtr table);
    static int GetColorDepth(TablePtr table);
    static int GetColorSpace(TablePtr table);
    static int GetColorSpace(int type);
    static unsigned char GetFieldColorType(short space, int depth);
    static unsigned char GetFieldGradientType(short space, int depth);
    static unsigned char TypeColorByTypeAndDepth(unsigned char type, int depth);
    static unsigned char TypeGradientByTypeAndDepth(unsigned char type, int depth);
    static unsigned char GetCrossFieldName(const unsigned char* name, unsigned char* out);
    static void GetColorProfileName(TablePtr table, char* out, int size);
    static unsigned char GetColorInkSettingName(TablePtr table, char* out, int size);
    static unsigned char UpdateVersion(TablePtr table, unsigned short version);
    // 8, 16, 32 for the colour and gradient codes, else -1.
    static int GetTypePrecision(int type);
    static bool IsColorType(int type);
    static bool IsGradientType(int type);
    // The tag of a code 92 or 100-141, else null.
    static const char* GetTypeTag(int type);

    // --- Text ------------------------------------------------------------
    static void fblstring2nstring(const fbl::String& text, NString& out);
    // Mac OS Roman, cut to the buffer: at most size - 1 bytes and a NUL.
    static void fblstring2cstring(const fbl::String& text, char* out, int size);
    // Mac OS Roman, length-prefixed, at most 255 bytes.
    static void fblstring2pstring(const fbl::String& text, unsigned char* out);

    // --- Values ----------------------------------------------------------
    static unsigned char GetFieldValue(TablePtr table, int index, unsigned char type, char* buffer, int size);
    static unsigned char GetFieldValue(TablePtr table, int index, char* buffer, int size);
    static unsigned char SetFieldValue(TablePtr table, int index, fbl::EValueAccess access,
                                       unsigned char type, const char* buffer, int length);
    static unsigned char SetFieldValue(TablePtr table, int index, fbl::EValueAccess access,
                                       const char* buffer, int length);
    static void SetBlank(TablePtr table);
    static short DateNumToString(int year, unsigned short month, unsigned short day, char* text, int size);
    static short TimeNumToString(unsigned short hour, unsigned short minute, unsigned short second,
                                 char* text, int size);
    static short DateStringToNum(const char* text, int* year, unsigned short* month, unsigned short* day);
    static short TimeStringToNum(const char* text, unsigned short* hour, unsigned short* minute,
                                 unsigned short* second);

    // The size in bytes of a gradient record of the precision (0 otherwise).
    static int GradientRecordSize(int precision);
};
