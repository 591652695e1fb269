#pragma once

// The stand-in's inner classes: the value of the record buffer, fields,
// tables and the database over one SQLite connection, and the SQLite helpers
// they share. Not part of the interface.

#include "Fbl.h"

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ICU's collator (unicode/ucol.h).
struct UCollator;

namespace fbl::detail {

[[noreturn]] void ThrowSQLite(sqlite3* db, int rc);
// Reading statements prepared so far (a test's window on the walks).
extern std::atomic<uint64_t> sReadStatements;
// The test seam that makes record updates fail.
extern std::function<bool(REC_ID)> gUpdateFailure;
extern std::function<bool()> gSortFailure;
extern std::function<bool()> gBytesWriteFailure;
[[noreturn]] void Throw(uint16_t code, const std::string& message);

// One prepared statement; finalized on destruction.
class Stmt {
public:
    Stmt(sqlite3* db, const std::string& sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return _stmt; }
    // True on a row, false when done; throws on failure.
    bool Step();
    void BindInt(int index, int64_t v);
    void BindText(int index, const std::string& utf8);
    void BindNull(int index);

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

void Exec(sqlite3* db, const std::string& sql);

// Code points of UTF-8 text (invalid bytes become U+FFFD).
std::u32string CodePoints(std::string_view utf8);
// The text with case folded and marks stripped (strength 0).
std::u32string Fold(std::string_view utf8);
std::u32string Fold(const std::u32string& text);
// How a text field compares at its strength other than 0: ICU's collator
// for the field's locale (the root order for an empty or unknown one) at
// that strength, 1 secondary (case ignored), 2 tertiary, 3 quaternary and
// 4 to 15 identical, with canonically equivalent texts equal.
class Collation {
public:
    // Throws kErrBadArgument when ICU gives no collator.
    Collation(const std::string& locale, int strength);
    ~Collation();
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // -1, 0 or 1 for two UTF-8 texts.
    int Compare(std::string_view a, std::string_view b) const;
    // Whether two characters are equal (LIKE's literal characters).
    bool Same(char32_t a, char32_t b) const;

private:
    ::UCollator* _collator = nullptr;
};

// LIKE matching over code points; literal characters compare by code point,
// or through the collation when one is given.
bool LikeMatch(const std::u32string& text, const std::u32string& pattern, char32_t escape, bool hasEscape,
               const Collation* collation = nullptr);
// Cuts UTF-8 text to at most `maxChars` characters.
std::string CutToChars(const std::string& utf8, uint32_t maxChars);

struct TextForms {
    char16_t dateSeparator = u'/';
    char16_t timeSeparator = u':';
};

class Value final : public I_Value {
public:
    Value(VALUE_TYPE kind, uint32_t maxLength, const TextForms* forms);
    VALUE_TYPE get_Type() const override { return _kind; }
    bool get_IsNull() const override { return _null; }

    bool get_Boolean() const override;
    uint8_t get_Byte() const override;
    int16_t get_Short() const override;
    uint16_t get_UShort() const override;
    int32_t get_Long() const override;
    uint32_t get_ULong() const override;
    int64_t get_LLong() const override;
    uint64_t get_ULLong() const override;
    float get_Float() const override;
    double get_Double() const override;
    String get_String() const override;
    size_t get_Bytes(void* out, size_t size) const override;
    size_t get_ByteLength() const override;

    void put_Boolean(bool v) override { putSigned(v ? 1 : 0); }
    void put_Byte(uint8_t v) override { putUnsigned(v); }
    void put_Short(int16_t v) override { putSigned(v); }
    void put_UShort(uint16_t v) override { putUnsigned(v); }
    void put_Long(int32_t v) override { putSigned(v); }
    void put_ULong(uint32_t v) override { putUnsigned(v); }
    void put_LLong(int64_t v) override { putSigned(v); }
    void put_ULLong(uint64_t v) override { putUnsigned(v); }
    void put_Float(float v) override { putReal(v); }
    void put_Double(double v) override { putReal(v); }
    void put_String(const String& v) override;
    void put_Bytes(const void* data, size_t size) override;
    std::unique_ptr<I_Value> Copy() const override;

    // The other value of the same kind, held to this value's maximum length.
    void AssignFrom(const Value& other);
    // The blank of the kind (see Fbl.h).
    void Blank();
    void SetNull() override;
    void Bind(sqlite3_stmt* stmt, int index) const;
    void Load(sqlite3_stmt* stmt, int column);

    bool IsInteger() const;
    bool IsReal() const { return _kind == kTypeFloat || _kind == kTypeDouble; }
    bool IsBytes() const { return _kind == kTypeString || _kind == kTypeBLOB || _kind == kTypeFixedBinary; }
    bool IsUnsigned() const;
    uint64_t Bits() const { return _bits; }
    const std::string& Raw() const { return _bytes; }
    uint32_t MaxLength() const { return _maxLength; }

private:
    void putSigned(int64_t v);
    void putUnsigned(uint64_t v);
    void putReal(double v);
    void setInteger(uint64_t bits); // normalised to the kind
    std::string dateText() const;
    std::string timeText() const;

    VALUE_TYPE _kind;
    uint32_t _maxLength;
    const TextForms* _forms;
    bool _null = false;
    uint64_t _bits = 0;
    std::string _bytes;
};

class Table;
class Database;

class Field final : public I_Field, public I_FldBlob {
public:
    Field(Table* table, int64_t id, std::string name, VALUE_TYPE kind, uint16_t flags, uint32_t maxLength,
          uint32_t segment, std::string locale, int strength);

    I_Table* get_Table() const override;
    String get_Name() const override { return String(_name); }
    void put_Name(const String& name) override;
    VALUE_TYPE get_Type() const override { return _kind; }
    uint32_t get_MaxLength() const override { return _maxLength; }
    uint32_t get_Segment() const override { return _segment; }
    uint16_t get_Flags() const override { return _flags; }
    bool get_IsNull() const override;
    I_Value* get_Value(EValueAccess access) override;
    BitSet FindValue(const I_Value& value, const BitSet* selection, int preference) override;
    BitSet FindLike(const I_Value& pattern, char16_t escape, const BitSet* selection) override;

    void put_LocaleName(const String& locale) override;
    String get_LocaleName() const override { return String(_locale); }
    void put_Attribute(int attribute, int value) override;
    int get_Attribute(int attribute) const override;

    size_t get_DataSize() const override;
    size_t ReadData(char* out, size_t size) const override;
    void WriteData(const char* data, size_t size) override;

    int64_t Id() const { return _id; }
    const std::string& NameUtf8() const { return _name; }
    std::string Column() const { return "f" + std::to_string(_id); }
    bool Folds() const { return _strength == 0; }
    // The collation of a text field whose strength is not 0; null otherwise.
    std::unique_ptr<Collation> Collator() const;
    const std::string& Locale() const { return _locale; }
    int Strength() const { return _strength; }
    void Detach() { _table = nullptr; }
    Table& table() const;

private:
    Value& value() const;
    void storeCollation();

    Table* _table;
    int64_t _id;
    std::string _name;
    VALUE_TYPE _kind;
    uint16_t _flags;
    uint32_t _maxLength, _segment;
    std::string _locale;
    int _strength;
};

class Table final : public I_Table {
public:
    Table(Database* db, int64_t id, std::string name);

    I_Database* get_Database() const override;
    String get_Name() const override { return String(_name); }
    uint32_t get_FieldCount() const override { return static_cast<uint32_t>(_fields.size()); }
    smart_ptr<I_Field> get_Field(uint32_t index) const override;
    smart_ptr<I_Field> get_Field(const String& name) const override;
    void DropField(I_Field* field) override;
    uint32_t get_RecordCount() const override;
    BitSet SelectAllRecords() const override;
    bool put_RecID(REC_ID id) override;
    REC_ID get_RecID() const override { return _current; }
    void SetBlank(int mode) override;
    REC_ID AddRecord() override;
    void UpdateRecord(REC_ID id) override;
    void DeleteRecord(REC_ID id) override;
    void DeleteRecords(const BitSet* set) override;
    void Flush() override;
    ArraySet Sort(const BitSet& set, I_Field* field, bool ascending) override;
    void ForEach(I_Field* field, FBL_Formula& formula, const BitSet* set) override;
    void ForEach(I_Field* field, FBL_ConstFormula& formula, const BitSet* set) override;

    // Walks the set's records in chunks, loading each into the buffer and
    // calling visit with the id.
    template <typename Visit> void Walk(const BitSet* set, Visit visit);

    // Adds a field (catalogue, column, buffer value).
    smart_ptr<I_Field> AddField(const std::string& name, VALUE_TYPE kind, uint16_t flags, uint32_t maxLength,
                                uint32_t segment);
    // Whether one more field of the kind and length stays within the bounds.
    bool Fits(VALUE_TYPE kind, uint32_t maxLength) const;
    // Registers a field read from the catalogue.
    void LoadField(smart_ptr<Field> field);
    int64_t Id() const { return _id; }
    std::string Sql() const { return "t" + std::to_string(_id); }
    Database& db() const;
    Value& BufferValue(const Field* field);
    size_t IndexOf(const Field* field) const;
    bool HasFieldNamed(const std::string& name, const Field* except) const;
    void Detach();
    // (id, value) of every record, in id order.
    std::vector<std::pair<REC_ID, std::unique_ptr<Value>>> Column(const Field& field) const;

private:
    Database* _db;
    int64_t _id;
    std::string _name;
    std::vector<smart_ptr<Field>> _fields;
    std::vector<std::unique_ptr<Value>> _buffer;
    REC_ID _current = 0;
    // The record update, prepared once for the table's columns: a pass that
    // writes every record costs one preparation, not one a record. Dropped
    // when the table leaves its database or its columns change, and made
    // again at the next update.
    std::unique_ptr<Stmt> _update;
};

class Database final : public I_Database, public I_ForeignPlugin {
public:
    Database();
    ~Database() override;

    void put_DateFormat(int format) override { _dateFormat = format; }
    void put_DateSeparator(const String& separator) override;
    void put_TimeSeparator(const String& separator) override;
    void put_ExtraSetting(int value) override { _extra = value; }
    void put_Location(smart_ptr<I_Location> location) override { _location = location; }
    smart_ptr<I_Location> get_Location() const override { return _location; }
    void Create() override;
    void Open() override;
    void Close() override;
    bool get_IsOpen() const override { return _db != nullptr; }
    bool get_IsReadOnly() const override { return _readOnly; }
    String get_Name() const override;
    void Clone(smart_ptr<I_Location> location, int flag) override;
    uint32_t get_TableCount() const override { return static_cast<uint32_t>(_tables.size()); }
    smart_ptr<I_Table> get_Table(uint32_t index) const override;
    smart_ptr<I_Table> get_Table(const String& name) const override;
    smart_ptr<I_Table> CreateTable(const String& name, int kind, int flags, int options) override;
    void DropTable(I_Table* table) override;
    I_ForeignPlugin* get_ForeignPlugin() override { return this; }

    void* get_Pointer() const override { return _xtra; }
    void put_Pointer(void* pointer) override { _xtra = pointer; }
    void put_DestroyCallback(DestroyCallback callback) override { _destroy = callback; }

    sqlite3* Handle() const;
    // Opens the write transaction unless one is open.
    void BeginWrite();
    void Commit();
    const TextForms* Forms() const { return &_forms; }

private:
    std::string path() const;
    void openConnection(const std::string& path);
    void loadCatalogue();
    void closeConnection();

    sqlite3* _db = nullptr;
    smart_ptr<I_Location> _location;
    bool _readOnly = false;
    bool _inTransaction = false;
    std::vector<smart_ptr<Table>> _tables;
    TextForms _forms;
    int _dateFormat = 2;
    int _extra = 0;
    void* _xtra = nullptr;
    DestroyCallback _destroy = nullptr;
};

} // namespace fbl::detail
