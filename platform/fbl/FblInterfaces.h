#pragma once

// The embedded database's objects as callers see them: locations, databases,
// tables, fields and their values, the per-record formulas and the foreign
// plug-in slot of a database.
//
// Ownership: a database holds its tables, a table its fields; callers hold
// smart_ptr references. A table or field whose database went away is
// detached: every operation on it throws kErrNotOpen. Field indexes count
// from 1; record ids count from 1 and 0 means "none" (and ends iterations).
//
// Record buffer: each table has one buffer and one current record. Making a
// record current loads it into the buffer; field values read and write the
// buffer; AddRecord inserts the buffer as a new record, UpdateRecord writes it
// over the current record. The first write opens a transaction, which Flush
// and Close commit.

#include "FblBase.h"
#include "FblSets.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fbl {

class I_Table;
class I_Field;
class I_Database;

// A file's place: its path as UTF-8.
class I_Location : public I_Unknown {
public:
    virtual std::string get_Path() const = 0;
};

// A value of one kind. Numbers convert between the integer kinds by their
// bits; get_String and put_String use the text forms (dates year/month/day,
// times hour:minute:second, with the database's separators; numbers in
// decimal). Bytes are the raw data of text (UTF-8), binary objects and
// fixed-length bytes (zero-padded to the field's maximum length).
class I_Value {
public:
    virtual ~I_Value() = default;
    virtual VALUE_TYPE get_Type() const = 0;
    virtual bool get_IsNull() const = 0;

    virtual bool get_Boolean() const = 0;
    virtual uint8_t get_Byte() const = 0;
    virtual int16_t get_Short() const = 0;
    virtual uint16_t get_UShort() const = 0;
    virtual int32_t get_Long() const = 0;
    virtual uint32_t get_ULong() const = 0;
    virtual int64_t get_LLong() const = 0;
    virtual uint64_t get_ULLong() const = 0;
    virtual float get_Float() const = 0;
    virtual double get_Double() const = 0;
    virtual String get_String() const = 0;
    // Copies up to `size` bytes; answers the count copied.
    virtual size_t get_Bytes(void* out, size_t size) const = 0;
    virtual size_t get_ByteLength() const = 0;

    virtual void put_Boolean(bool v) = 0;
    virtual void put_Byte(uint8_t v) = 0;
    virtual void put_Short(int16_t v) = 0;
    virtual void put_UShort(uint16_t v) = 0;
    virtual void put_Long(int32_t v) = 0;
    virtual void put_ULong(uint32_t v) = 0;
    virtual void put_LLong(int64_t v) = 0;
    virtual void put_ULLong(uint64_t v) = 0;
    virtual void put_Float(float v) = 0;
    virtual void put_Double(double v) = 0;
    // Text longer than a text field's maximum length (in characters) is cut
    // at a character boundary; a date or time text that does not parse
    // throws kErrBadArgument.
    virtual void put_String(const String& v) = 0;
    virtual void put_Bytes(const void* data, size_t size) = 0;
    // Makes the value null (any put makes it a value again).
    virtual void SetNull() = 0;

    // An independent copy (kind, maximum length and content).
    virtual std::unique_ptr<I_Value> Copy() const = 0;
};

// Collation of a text field: a locale name and a strength (attribute 5).
// Strength 0 compares, sorts and matches with case folded and marks
// stripped; any other strength compares, sorts and matches (LIKE's literal
// characters one by one) with ICU's collator for the locale at that
// strength: 1 secondary (accents count, case does not), 2 tertiary, 3
// quaternary (the default), 4 to 15 identical. Both stay stored with the
// field.
class I_Localizable {
public:
    static constexpr int kAttributeStrength = 5;
    virtual ~I_Localizable() = default;
    virtual void put_LocaleName(const String& locale) = 0;
    virtual String get_LocaleName() const = 0;
    virtual void put_Attribute(int attribute, int value) = 0;
    virtual int get_Attribute(int attribute) const = 0;
};

class I_Field : public I_Unknown, public I_Localizable {
public:
    virtual I_Table* get_Table() const = 0;
    virtual String get_Name() const = 0;
    // Renames the field; the data stays. Empty or duplicate names throw.
    virtual void put_Name(const String& name) = 0;
    virtual VALUE_TYPE get_Type() const = 0;
    // Characters for text, bytes for fixed-length bytes, 0 otherwise.
    virtual uint32_t get_MaxLength() const = 0;
    virtual uint32_t get_Segment() const = 0;
    // Bits 0 to 2 as given at creation.
    virtual uint16_t get_Flags() const = 0;
    virtual bool get_IsNull() const = 0;
    // The buffer's value: for reading, or for writing a record being added
    // (forAdd) or updated (forUpdate).
    virtual I_Value* get_Value(EValueAccess access = forReading) = 0;
    // Records (of the selection, or all) whose value equals the given one.
    virtual BitSet FindValue(const I_Value& value, const BitSet* selection = nullptr, int preference = 0) = 0;
    // Records whose text matches a LIKE pattern: "%" any run, "_" one
    // character, the escape character makes the next one literal.
    virtual BitSet FindLike(const I_Value& pattern, char16_t escape, const BitSet* selection = nullptr) = 0;
};

// Binary objects: the buffer's data.
class I_FldBlob {
public:
    virtual ~I_FldBlob() = default;
    virtual size_t get_DataSize() const = 0;
    // Copies up to `size` bytes; answers the count copied.
    virtual size_t ReadData(char* out, size_t size) const = 0;
    virtual void WriteData(const char* data, size_t size) = 0;
};

// Per-record formulas: called by a table's record walk with the table
// positioned on each record and the visited field's value. The value is its
// bytes as get_Bytes gives them (numbers in their width, little-endian; text
// and fixed-length bytes their data); binary objects give null and the
// formula reads them through the field. The result is not used.
class FBL_ConstFormula {
public:
    virtual ~FBL_ConstFormula() = default;
    virtual bool DoFormula(REC_ID id, const void* value, bool isNull) = 0;
};
// A formula that may change the visited value in place (and its null flag):
// the walk stores it and writes the record back after each call.
class FBL_Formula {
public:
    virtual ~FBL_Formula() = default;
    virtual bool DoFormula(REC_ID id, void* value, bool& isNull) = 0;
};

// Creation properties of a field (fixed-length bytes take Prop_MaxLen).
enum PropertyId { Prop_MaxLen = 1, Prop_Segment = 2 };
class PropertyContainer {
public:
    void Add(PropertyId id, uint32_t value);
    bool Get(PropertyId id, uint32_t& value) const;

private:
    uint32_t _maxLen = 0, _segment = 0;
    bool _hasMaxLen = false, _hasSegment = false;
};

class I_Table : public I_Unknown {
public:
    virtual I_Database* get_Database() const = 0;
    virtual String get_Name() const = 0;
    virtual uint32_t get_FieldCount() const = 0;
    // Null outside 1..count.
    virtual smart_ptr<I_Field> get_Field(uint32_t index) const = 0;
    // By stored name; null when absent.
    virtual smart_ptr<I_Field> get_Field(const String& name) const = 0;
    virtual void DropField(I_Field* field) = 0;

    virtual uint32_t get_RecordCount() const = 0;
    virtual BitSet SelectAllRecords() const = 0;
    // Makes the record current and loads it; false (buffer unchanged) when absent.
    virtual bool put_RecID(REC_ID id) = 0;
    virtual REC_ID get_RecID() const = 0;
    // Blanks the buffer (any mode): see the stand-in's notes for each kind.
    virtual void SetBlank(int mode = 2) = 0;
    // Inserts the buffer as a new record, which becomes current; its id.
    virtual REC_ID AddRecord() = 0;
    // Writes the buffer over the current record (0) or the given one.
    virtual void UpdateRecord(REC_ID id = 0) = 0;
    virtual void DeleteRecord(REC_ID id = 0) = 0;
    // Deletes the set's records, all with null.
    virtual void DeleteRecords(const BitSet* set) = 0;
    virtual void Flush() = 0;
    // The set's records ordered by the field's value, ties by record id.
    virtual ArraySet Sort(const BitSet& set, I_Field* field, bool ascending = true) = 0;
    // The record walk: makes each record of the set (all with null) current
    // in ascending id order and hands the field's value to the formula. The
    // records are read in one pass, a few hundred to a statement, never one
    // statement a record. Exceptions of the formula or the database end the
    // walk and pass to the caller.
    virtual void ForEach(I_Field* field, FBL_Formula& formula, const BitSet* set = nullptr) = 0;
    virtual void ForEach(I_Field* field, FBL_ConstFormula& formula, const BitSet* set = nullptr) = 0;
};

// The database's slot for one caller pointer and a callback run when the
// database object is destroyed (at its last release).
class I_ForeignPlugin {
public:
    using DestroyCallback = void (*)(I_ForeignPlugin*);
    virtual ~I_ForeignPlugin() = default;
    virtual void* get_Pointer() const = 0;
    virtual void put_Pointer(void* pointer) = 0;
    virtual void put_DestroyCallback(DestroyCallback callback) = 0;
};

class I_Database : public I_Unknown {
public:
    // Settings kept from creation: date format (2: year, month, day), the
    // separators, and one further setting that has no effect here.
    virtual void put_DateFormat(int format) = 0;
    virtual void put_DateSeparator(const String& separator) = 0;
    virtual void put_TimeSeparator(const String& separator) = 0;
    virtual void put_ExtraSetting(int value) = 0;

    virtual void put_Location(smart_ptr<I_Location> location) = 0;
    virtual smart_ptr<I_Location> get_Location() const = 0;
    // Makes a new file at the location (built beside it, then put in its
    // place) and opens it. Refuses (kErrFileExists) when anything is at the
    // location: a file there is never replaced.
    virtual void Create() = 0;
    // Opens the file at the location; a file this process cannot write is
    // copied into memory and changes are never written back.
    virtual void Open() = 0;
    // Commits and closes; tables and fields are detached.
    virtual void Close() = 0;
    virtual bool get_IsOpen() const = 0;
    virtual bool get_IsReadOnly() const = 0;
    // The file's name without folder.
    virtual String get_Name() const = 0;
    // Copies schema and records (flag 1) into a new file at the location.
    virtual void Clone(smart_ptr<I_Location> location, int flag = 1) = 0;

    virtual uint32_t get_TableCount() const = 0;
    virtual smart_ptr<I_Table> get_Table(uint32_t index) const = 0;
    virtual smart_ptr<I_Table> get_Table(const String& name) const = 0;
    virtual smart_ptr<I_Table> CreateTable(const String& name, int kind = 0, int flags = 0,
                                           int options = 1) = 0;
    virtual void DropTable(I_Table* table) = 0;

    virtual I_ForeignPlugin* get_ForeignPlugin() = 0;
};

} // namespace fbl
