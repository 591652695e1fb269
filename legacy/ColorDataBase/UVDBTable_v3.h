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
// A colour or gradient write takes the whole form of its value: a length of
// 0 stands for it, a shorter one is refused.
// Every read is bounded by the caller's size: numbers, colours and the
// 16/32-bit gradients need their whole width (else the read fails); text is
// cut at a UTF-8 character boundary and always NUL-terminated, mark and NUL
// counted; binary objects and 8-bit gradients give min(size, data size)
// bytes; ink levels at most min(size - 1, 255) bytes after the length byte.
// Characters without a Mac OS Roman form become "?" in Mac OS Roman output.
// Nothing throws out of these members.

#include "Fbl.h"

#include <cstdint>
#include <memory>
#include <string>

class CStreamData;
class NColor;
class NGradient;
class NString;

// The field list of a library table at one moment: entry i (from 1) of
// `fields` describes field i; entry 0 is not used. Made again after the
// table's fields change.
struct TVDBFieldDescriptor {
    unsigned char isPrivate = 0;
    unsigned char type = 0;
    unsigned char name[256] = {}; // length-prefixed
    uint64_t size = 0;
};
struct TVDBTableDescriptor {
    uint32_t fieldCount = 0;
    TVDBFieldDescriptor* fields = nullptr;
};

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
    // Sets the hue mode from the current preference file's
    // "Colorations.DefaultSettings.GradientsMode": 1 sets it, any other
    // value, a missing one or no preference file clears it. Run once when
    // the colorations plug-in starts.
    static void ReadGradientsModePreference();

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

    // --- Record streams --------------------------------------------------
    // A record stream is the current record flattened into a field stream:
    // "Library" (tag 19, 256 bytes: the database's name in UTF-8 with the
    // mark), "Profile" (tag 90, 256 bytes: the library's profile
    // description), then every non-private field under its type code, name
    // and size, each colour field followed by the ramp to white derived from
    // it and each gradient field by its step 0, under the cross code and
    // name. Streams come from drag and drop and the clipboard, so the reader
    // checks every field's length against its tag (colours 4, 8 or 16
    // bytes, gradients 1504, 2528 or 4576, numbers their width, "Library",
    // "Profile", texts and XML NUL-terminated within their bytes, ink levels
    // within theirs) and skips a field that does not fit. Reading matches
    // fields by name and converts colours from the stream's profile to the
    // library's; it fills the table's record buffer and always answers 0.
    // Descriptors: null means "ask the table".
    static short CreateDescriptor(TablePtr table, TVDBTableDescriptor* descriptor);
    static short DisposeDescriptor(TablePtr table, TVDBTableDescriptor* descriptor);
    static int GetStreamSize(TablePtr table, TVDBTableDescriptor* descriptor);
    // 0, or -108 when the buffer is too small for one of the record's own
    // fields (the stream then ends before it); derived fields that do not
    // fit are left out.
    static short SaveToStreamSize(TablePtr table, char* buffer, int size, TVDBTableDescriptor* descriptor);
    static short LoadFromStreamSize(TablePtr table, char* buffer, int size, fbl::EValueAccess access,
                                    TVDBTableDescriptor* descriptor);
    // The derived field after a colour (`value` its four stored components
    // of type T) or after a gradient (`value` its stored record); `type` and
    // `name` are the source field's. A field that does not fit is left out.
    template <typename T>
    static short SaveToStreamGradient(CStreamData& stream, char* buffer, const void* value, unsigned char type,
                                      const unsigned char* name, NString& profileName);
    template <typename T>
    static short SaveToStreamColor(CStreamData& stream, char* buffer, const void* value, unsigned char type,
                                   const unsigned char* name, NString& profileName);
    // One stream value (tag, data of the checked length) as a value of the
    // target code: the target's components or gradient record. False when
    // the value has no space or depth, or a gradient target gets a colour.
    template <typename T, int N>
    static bool PrepareLoadFromStreamColor(T (&out)[N], char* data, unsigned char tag, unsigned char targetType,
                                           char* sourceProfile, char* targetProfile);
    template <typename Record>
    static bool PrepareLoadFromStreamGradient(Record& out, char* data, unsigned char tag, unsigned char targetType,
                                              char* sourceProfile, char* targetProfile);

    // --- Copying between libraries ---------------------------------------
    // ImportFields gives the destination every source field the database
    // keeps in a plain kind (numbers, dates, times, text and ink levels,
    // 8-bit colours and 8-bit gradients under their tags, binary objects),
    // with the same code and flags; 16-bit colours and the fixed-length
    // values are left out. False at the first field refused (those before
    // stay). ImportRecords appends every source record, fields matched by
    // stored name ("Color" meeting "Gradient" and back between 8-bit fields,
    // converted between the libraries' spaces and profiles), numbered after
    // the destination's largest code: 0, -3108 a value or code that cannot be
    // read or written (records added before stay, no flush), or the memory
    // controller's code when the value buffer cannot be had.
    static unsigned char ImportFields(TablePtr source, TablePtr destination);
    static short ImportRecords(TablePtr source, TablePtr destination, class CMemoryController* memory);

    // --- Search ------------------------------------------------------------
    // The records whose value in the field matches the text (UTF-8 after the
    // mark, Mac OS Roman without), over all records. Numbers, fixed bytes,
    // dates and times are matched by equal value; text exactly (mode 0) or
    // contained (any other mode) as a LIKE pattern with "\\" escaping, so
    // that the database's pattern characters keep their meaning; a contains
    // search first gives the field the collation "en_EN" at primary
    // strength, which it keeps. Ink levels take a length-prefixed text whose
    // percentages become levels. Null for kinds that are not searched and
    // on a database error (which is logged).
    static fbl::smart_ptr<fbl::BitSet> Search(TablePtr table, int index, char* text, unsigned char mode);

    // --- Colours and gradients through the colour model -----------------
    // Reading gives the colour the library's profile (a Lab library the
    // built-in Lab profile; else the listed profile of the library's name;
    // else the working profile of its space) and the field's depth; writing
    // converts to the library's target profile first (ConvertNColor; a
    // colour that cannot be converted is written as it is). CMYK is
    // un-inverted on reading and inverted on writing. Gradients carry the
    // hue mode of sGradientsHSL2LCH; a written gradient is resampled to 256
    // steps and stored normalised to its stops (every other step
    // recomputed). 1 on success, 0 otherwise.
    static unsigned char GetFieldValue(TablePtr table, int index, NColor* color);
    static unsigned char SetFieldValue(TablePtr table, int index, fbl::EValueAccess access, NColor color);
    static unsigned char GetFieldValue(TablePtr table, int index, NGradient* gradient);
    static unsigned char SetFieldValue(TablePtr table, int index, fbl::EValueAccess access, NGradient& gradient);
    // Converts in place to the library's profile, or, without a name, the
    // working-profile name it keeps for RGB and CMYK, or the working profile
    // of its space; false (unchanged) when there is none or it fails.
    static bool ConvertNColor(TablePtr table, NColor* color);
    // One colour of four components of the space index and profile name
    // into "Color" and, as a ramp to white, into "Gradient", each converted
    // to its field's space and the library's profile description and
    // rescaled to the field's depth. CMYK components are ink values. The
    // result of the last field written; 0 without either field.
    template <typename T, int N>
    static unsigned char SetFieldBaseColor(TablePtr table, fbl::EValueAccess access, T (&components)[N],
                                           short space, char* profileName);
    static unsigned char SetFieldBaseColor(TablePtr table, fbl::EValueAccess access, NColor& color);
    // Turns a colour field into a gradient field or back (ConvertColorType),
    // or changes its depth (ConvertColorDepth), for every record: the new
    // field is added, filled and given the old name's counterpart, and the
    // old one dropped. 0; -50 a field that cannot be converted; -21 a field
    // not found after adding; -19 a value not read; -20 not written. On any
    // error the new field is dropped and the old one stays as it was.
    static short ConvertColorType(TablePtr table, int index, unsigned char* unused);
    static short ConvertColorDepth(TablePtr table, int index, short precision, unsigned char* unused);
    // A gradient record of the table's field, or one given with its space
    // index, as a gradient of the library (its profile, or a Lab library's
    // native Lab); false when the record cannot be read.
    template <typename Record> static bool _loadTGradInNGrad(TablePtr table, int index, NGradient* gradient);
    template <typename Record>
    static bool _setTGradInNGrad(TablePtr table, const Record* record, short space, NGradient* gradient);
    // The record as it is stored: rebuilt from its stops, reserved bytes and
    // unused components 0; kept as given when it has fewer than two stops.
    template <typename Record>
    static bool _normalizeTGrad(TablePtr table, short space, const char* in, std::unique_ptr<char[]>& out);
};
