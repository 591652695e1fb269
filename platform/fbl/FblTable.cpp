// Tables and fields: the catalogue rows, the record buffer and current
// record, adding, updating and deleting records, finds and sorts.
#include "FblImpl.h"

#include <algorithm>
#include <cstring>

namespace fbl::detail {

// --- Field -------------------------------------------------------------------

Field::Field(Table* table, int64_t id, std::string name, VALUE_TYPE kind, uint16_t flags, uint32_t maxLength,
             uint32_t segment, std::string locale, int strength)
    : _table(table), _id(id), _name(std::move(name)), _kind(kind), _flags(flags), _maxLength(maxLength),
      _segment(segment), _locale(std::move(locale)), _strength(strength)
{
}

Table& Field::table() const
{
    if (!_table)
        Throw(kErrNotOpen, "the field's database is closed");
    return *_table;
}

I_Table* Field::get_Table() const
{
    return _table;
}

Value& Field::value() const
{
    return table().BufferValue(this);
}

// Only the catalogue row changes, found by id; the record table is not altered. Passing `this`
// keeps the field out of the duplicate test, so its present name is accepted. _name changes last,
// so a failed write keeps the old one.
void Field::put_Name(const String& name)
{
    const std::string utf8 = name.utf8();
    Table& t = table();
    if (utf8.empty() || t.HasFieldNamed(utf8, this))
        Throw(kErrBadName, "a field needs a new name");
    t.db().BeginWrite();
    Stmt s(t.db().Handle(), "UPDATE qel_fields SET name = ?1 WHERE id = ?2");
    s.BindText(1, utf8);
    s.BindInt(2, _id);
    s.Step();
    _name = utf8;
}

bool Field::get_IsNull() const
{
    return value().get_IsNull();
}

// The access mode has no effect: one pointer into the buffer serves reading and writing. Changes
// made through it reach the file only with AddRecord or UpdateRecord.
I_Value* Field::get_Value(EValueAccess)
{
    return &value();
}

// Writes what the members hold, so both setters change their member first and put the old value
// back when this throws. Otherwise memory and the catalogue row would disagree.
void Field::storeCollation()
{
    Table& t = table();
    t.db().BeginWrite();
    Stmt s(t.db().Handle(), "UPDATE qel_fields SET locale = ?1, strength = ?2 WHERE id = ?3");
    s.BindText(1, _locale);
    s.BindInt(2, _strength);
    s.BindInt(3, _id);
    s.Step();
}

void Field::put_LocaleName(const String& locale)
{
    const std::string previous = _locale;
    _locale = locale.utf8();
    try {
        storeCollation();
    } catch (...) {
        _locale = previous;
        throw;
    }
}

void Field::put_Attribute(int attribute, int value)
{
    if (attribute != kAttributeStrength)
        Throw(kErrBadArgument, "attribute not served: " + std::to_string(attribute));
    if (value < 0 || value > 15)
        Throw(kErrBadArgument, "strength out of range");
    const int previous = _strength;
    _strength = value;
    try {
        storeCollation();
    } catch (...) {
        _strength = previous;
        throw;
    }
}

int Field::get_Attribute(int attribute) const
{
    return attribute == kAttributeStrength ? _strength : 0;
}

// Null means comparing without ICU: for kinds other than text, and at strength 0, where folded
// text is compared. Each call builds a new collator, so FindValue and Sort fetch it once before
// comparing.
std::unique_ptr<Collation> Field::Collator() const
{
    if (_kind != kTypeString || _strength == 0)
        return nullptr;
    return std::make_unique<Collation>(_locale, _strength);
}

size_t Field::get_DataSize() const
{
    return value().get_ByteLength();
}

size_t Field::ReadData(char* out, size_t size) const
{
    return value().get_Bytes(out, size);
}

void Field::WriteData(const char* data, size_t size)
{
    value().put_Bytes(data, size);
}

namespace {

// Orders two values of one field: -1, 0, 1. Text folded, or through the
// collation when one is given, else by code point.
int compareValues(const Value& a, const Value& b, bool fold, const Collation* collation)
{
    // Only a's kind is looked at below, so both values must be of one kind. A null sorts before a
    // value; two nulls go on to be compared by content.
    if (a.get_IsNull() != b.get_IsNull())
        return a.get_IsNull() ? -1 : 1;
    if (a.IsReal()) {
        const double x = a.get_Double(), y = b.get_Double();
        // NaN is neither less than, greater than nor equal to a number, which would upset a sort.
        // Here it equals another NaN and exceeds all numbers: NaN against 3.0 gives 1.
        const bool nx = x != x, ny = y != y;
        if (nx || ny)
            return nx == ny ? 0 : (nx ? 1 : -1);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.IsInteger()) {
        // With all 64 bits set, an unsigned kind holds its largest value, while a signed one holds
        // -1 and must sort before 0; hence the two comparisons.
        if (a.IsUnsigned())
            return a.Bits() < b.Bits() ? -1 : (a.Bits() > b.Bits() ? 1 : 0);
        const int64_t x = static_cast<int64_t>(a.Bits()), y = static_cast<int64_t>(b.Bits());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (fold && a.get_Type() == kTypeString) {
        const std::u32string x = Fold(a.Raw()), y = Fold(b.Raw());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (collation && a.get_Type() == kTypeString)
        return collation->Compare(a.Raw(), b.Raw());
    const int c = a.Raw().compare(b.Raw()); // UTF-8 bytes sort as code points
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

// Compares in memory, not in SQL, so that equality follows the field's folding or collation. The
// whole column is read even with a selection, which only filters the result.
BitSet Field::FindValue(const I_Value& value, const BitSet* selection, int)
{
    // The search value in this field's kind and length: a shorter
    // fixed-length value is zero-padded, a text cut as a stored one would be.
    Value probe(_kind, _maxLength, table().db().Forms());
    if (auto* v = dynamic_cast<const Value*>(&value); v && v->get_Type() == _kind) {
        probe.AssignFrom(*v);
    } else if (probe.IsBytes()) {
        std::string bytes(value.get_ByteLength(), '\0');
        value.get_Bytes(bytes.data(), bytes.size());
        probe.put_Bytes(bytes.data(), bytes.size());
    } else {
        // Other kinds meet through their text form, so an integer field can be searched with the
        // text "42".
        probe.put_String(value.get_String());
    }
    const std::unique_ptr<Collation> collation = Collator();
    BitSet found;
    for (auto& [id, v] : table().Column(*this))
        if ((!selection || selection->IsMember(id)) &&
            compareValues(*v, probe, Folds(), collation.get()) == 0)
            found.Append(id);
    return found;
}

// SQLite does the matching through qel_like, which gets the field's strength and locale along with
// the pattern and escape. The selection is applied afterwards, to rows that arrive in id order.
BitSet Field::FindLike(const I_Value& pattern, char16_t escape, const BitSet* selection)
{
    Table& t = table();
    Stmt s(t.db().Handle(),
           "SELECT id FROM " + t.Sql() + " WHERE qel_like(" + Column() + ", ?1, ?2, ?3, ?4) ORDER BY id");
    s.BindText(1, pattern.get_String().utf8());
    s.BindText(2, escape ? Utf16ToUtf8(std::u16string(1, escape)) : std::string());
    s.BindInt(3, _strength);
    s.BindText(4, _locale);
    BitSet found;
    while (s.Step()) {
        const REC_ID id = static_cast<REC_ID>(sqlite3_column_int64(s.get(), 0));
        if (!selection || selection->IsMember(id))
            found.Append(id);
    }
    return found;
}

// --- Table -------------------------------------------------------------------

Table::Table(Database* db, int64_t id, std::string name) : _db(db), _id(id), _name(std::move(name)) {}

Database& Table::db() const
{
    if (!_db)
        Throw(kErrNotOpen, "the table's database is closed");
    return *_db;
}

I_Database* Table::get_Database() const
{
    return _db;
}

// The kept update statement must go before the connection does, since SQLite cannot fully close a
// connection with a prepared statement left on it. Fields and buffer stay in place, which is why
// BufferValue and SetBlank call db() first.
void Table::Detach()
{
    for (auto& f : _fields)
        f->Detach();
    _update.reset();
    _db = nullptr;
}

smart_ptr<I_Field> Table::get_Field(uint32_t index) const
{
    if (index < 1 || index > _fields.size())
        return nullptr;
    return _fields[index - 1];
}

// Names are compared byte for byte: "Price" and "price" are different fields.
smart_ptr<I_Field> Table::get_Field(const String& name) const
{
    const std::string utf8 = name.utf8();
    for (const auto& f : _fields)
        if (f->NameUtf8() == utf8)
            return f;
    return nullptr;
}

bool Table::HasFieldNamed(const std::string& name, const Field* except) const
{
    for (const auto& f : _fields)
        if (f.get() != except && f->NameUtf8() == name)
            return true;
    return false;
}

// The position serves both _fields and _buffer, which run in parallel. A null field, as a failed
// dynamic_cast gives, matches nothing and throws, so callers pass the cast's result on untested.
size_t Table::IndexOf(const Field* field) const
{
    for (size_t i = 0; i < _fields.size(); ++i)
        if (_fields[i].get() == field)
            return i;
    Throw(kErrBadArgument, "not a field of this table");
}

Value& Table::BufferValue(const Field* field)
{
    db();
    return *_buffer[IndexOf(field)];
}

bool Table::Fits(VALUE_TYPE kind, uint32_t maxLength) const
{
    // The record buffer holds every fixed-length value whole: a table's
    // fields, and their fixed lengths together, stay within bounds that a
    // file's catalogue cannot push the buffer past.
    if (_fields.size() >= kMaxFields)
        return false;
    if (kind != kTypeFixedBinary)
        return true;
    // Summed in 64 bits, so that many large 32-bit lengths cannot wrap round to a small total.
    uint64_t total = maxLength;
    for (const auto& f : _fields)
        if (f->get_Type() == kTypeFixedBinary)
            total += f->get_MaxLength();
    return total <= kMaxFixedBytesPerTable;
}

// Adds a field in memory only; AddField calls it once the column exists. The buffer entry is made
// first because the move empties `field`. The kept UPDATE is dropped, as its text lists the former
// columns.
void Table::LoadField(smart_ptr<Field> field)
{
    _buffer.push_back(std::make_unique<Value>(field->get_Type(), field->get_MaxLength(), db().Forms()));
    _fields.push_back(std::move(field));
    _update.reset();
}

smart_ptr<I_Field> Table::AddField(const std::string& name, VALUE_TYPE kind, uint16_t flags,
                                   uint32_t maxLength, uint32_t segment)
{
    Database& d = db();
    if (!IsSupportedKind(kind))
        Throw(kErrBadKind, "kind not served: " + std::to_string(kind));
    if (name.empty() || HasFieldNamed(name, nullptr))
        Throw(kErrBadName, "a field needs a new name");
    if (maxLength > kMaxFieldLength || segment > kMaxFieldLength)
        Throw(kErrBadArgument, "length out of range");
    if (kind != kTypeString && kind != kTypeFixedBinary)
        maxLength = 0;
    if (!Fits(kind, maxLength))
        Throw(kErrBadArgument, "the table holds as many fields or fixed bytes as it can");
    d.BeginWrite();
    int64_t id;
    {
        Stmt s(d.Handle(), "INSERT INTO qel_fields(table_id, name, kind, flags, maxlen, segment) "
                           "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        s.BindInt(1, _id);
        s.BindText(2, name);
        s.BindInt(3, kind);
        s.BindInt(4, flags & 7);
        s.BindInt(5, maxLength);
        s.BindInt(6, segment);
        s.Step();
        // The id must be read before another insert on this connection replaces it. The block also
        // ends the insert statement before the ALTER TABLE runs.
        id = sqlite3_last_insert_rowid(d.Handle());
    }
    smart_ptr<Field> field(
        new Field(this, id, name, kind, static_cast<uint16_t>(flags & 7), maxLength, segment, "", 3));
    Exec(d.Handle(), "ALTER TABLE " + Sql() + " ADD COLUMN " + field->Column());
    LoadField(field);
    return field;
}

void Table::DropField(I_Field* field)
{
    auto* f = dynamic_cast<Field*>(field);
    const size_t index = IndexOf(f);
    Database& d = db();
    d.BeginWrite();
    Exec(d.Handle(), "ALTER TABLE " + Sql() + " DROP COLUMN " + f->Column());
    Stmt s(d.Handle(), "DELETE FROM qel_fields WHERE id = ?1");
    s.BindInt(1, f->Id());
    s.Step();
    // Callers may still hold the field, so it is detached rather than just forgotten. Both vectors
    // lose the same index to stay parallel, and the UPDATE naming the dropped column is discarded.
    f->Detach();
    _fields.erase(_fields.begin() + static_cast<long>(index));
    _buffer.erase(_buffer.begin() + static_cast<long>(index));
    _update.reset();
}

uint32_t Table::get_RecordCount() const
{
    Stmt s(db().Handle(), "SELECT count(*) FROM " + Sql());
    return s.Step() ? static_cast<uint32_t>(sqlite3_column_int64(s.get(), 0)) : 0;
}

BitSet Table::SelectAllRecords() const
{
    Stmt s(db().Handle(), "SELECT id FROM " + Sql() + " ORDER BY id");
    BitSet set;
    while (s.Step()) {
        const int64_t id = sqlite3_column_int64(s.get(), 0);
        // SQLite row ids are signed 64-bit numbers; those outside 1 to 4294967295 cannot serve as
        // record ids and are passed over.
        if (id > 0 && id <= UINT32_MAX)
            set.Append(static_cast<REC_ID>(id));
    }
    return set;
}

// Column 0 of the SELECT is the id, so field i loads from column i + 1. The buffer is touched only
// once a row is found; unsaved changes in it are then overwritten.
bool Table::put_RecID(REC_ID id)
{
    if (id == 0)
        return false;
    std::string sql = "SELECT id";
    for (const auto& f : _fields)
        sql += ", " + f->Column();
    sql += " FROM " + Sql() + " WHERE id = ?1";
    Stmt s(db().Handle(), sql);
    s.BindInt(1, id);
    if (!s.Step())
        return false;
    for (size_t i = 0; i < _buffer.size(); ++i)
        _buffer[i]->Load(s.get(), static_cast<int>(i) + 1);
    _current = id;
    return true;
}

// The current record stays current, so an UpdateRecord(0) after this writes the blanks over it.
// The mode has no effect.
void Table::SetBlank(int)
{
    db();
    for (auto& v : _buffer)
        v->Blank();
}

REC_ID Table::AddRecord()
{
    Database& d = db();
    d.BeginWrite();
    std::string sql = "INSERT INTO " + Sql();
    // SQLite takes no empty column list, hence DEFAULT VALUES for a table without fields. With two
    // fields the loop gives VALUES(?1, ?2), and buffer entries 0 and 1 are bound to them in that
    // order.
    if (_fields.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        std::string columns, values;
        for (size_t i = 0; i < _fields.size(); ++i) {
            columns += (i ? ", " : "") + _fields[i]->Column();
            values += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        sql += "(" + columns + ") VALUES(" + values + ")";
    }
    Stmt s(d.Handle(), sql);
    for (size_t i = 0; i < _buffer.size(); ++i)
        _buffer[i]->Bind(s.get(), static_cast<int>(i) + 1);
    s.Step();
    const int64_t id = sqlite3_last_insert_rowid(d.Handle());
    if (id <= 0 || id > UINT32_MAX)
        Throw(kErrBadArgument, "record ids are exhausted");
    _current = static_cast<REC_ID>(id);
    return _current;
}

// Writes all fields of the buffer, changed or not. Giving an id does not make that record current.
void Table::UpdateRecord(REC_ID id)
{
    if (id == 0)
        id = _current;
    if (id == 0)
        Throw(kErrNoRecord, "no current record");
    if (gUpdateFailure && gUpdateFailure(id))
        Throw(kErrIO, "record " + std::to_string(id) + " cannot be written");
    Database& d = db();
    d.BeginWrite();
    if (_fields.empty())
        return;
    // Prepared once and kept, since a walk may update record after record. For two fields it sets
    // their columns to ?1 and ?2 and takes the id as ?3. LoadField, DropField and Detach discard
    // it.
    if (!_update) {
        std::string sql = "UPDATE " + Sql() + " SET ";
        for (size_t i = 0; i < _fields.size(); ++i)
            sql += (i ? ", " : "") + _fields[i]->Column() + " = ?" + std::to_string(i + 1);
        sql += " WHERE id = ?" + std::to_string(_fields.size() + 1);
        _update = std::make_unique<Stmt>(d.Handle(), sql);
    }
    Stmt& s = *_update;
    {
        // Reset whether the step succeeds or throws, so that the kept
        // statement never holds the write open between updates.
        struct TReset {
            sqlite3_stmt* statement;
            ~TReset()
            {
                sqlite3_reset(statement);
                sqlite3_clear_bindings(statement);
            }
        } reset{s.get()};
        for (size_t i = 0; i < _buffer.size(); ++i)
            _buffer[i]->Bind(s.get(), static_cast<int>(i) + 1);
        s.BindInt(static_cast<int>(_fields.size()) + 1, id);
        s.Step();
    }
    // SQLite counts the rows matched, even when their values stay the same, so 0 means there is no
    // such record.
    if (sqlite3_changes(d.Handle()) == 0)
        Throw(kErrNoRecord, "no record " + std::to_string(id));
}

// An id without a record passes silently. Deleting the current record leaves none current, but the
// buffer keeps its values and can still be added.
void Table::DeleteRecord(REC_ID id)
{
    if (id == 0)
        id = _current;
    if (id == 0)
        Throw(kErrNoRecord, "no current record");
    Database& d = db();
    d.BeginWrite();
    Stmt s(d.Handle(), "DELETE FROM " + Sql() + " WHERE id = ?1");
    s.BindInt(1, id);
    s.Step();
    if (id == _current)
        _current = 0;
}

void Table::DeleteRecords(const BitSet* set)
{
    Database& d = db();
    d.BeginWrite();
    if (!set) {
        Exec(d.Handle(), "DELETE FROM " + Sql());
        _current = 0;
        return;
    }
    Stmt s(d.Handle(), "DELETE FROM " + Sql() + " WHERE id = ?1");
    for (REC_ID id : set->Ids()) {
        // SQLite refuses new bindings on a statement that was stepped and not reset, so each round
        // starts with a reset; on the first it changes nothing.
        sqlite3_reset(s.get());
        s.BindInt(1, id);
        s.Step();
        if (id == _current)
            _current = 0;
    }
}

// The transaction is the database's, so this also commits pending changes to its other tables.
void Table::Flush()
{
    db().Commit();
}

std::vector<std::pair<REC_ID, std::unique_ptr<Value>>> Table::Column(const Field& field) const
{
    std::vector<std::pair<REC_ID, std::unique_ptr<Value>>> rows;
    Stmt s(db().Handle(), "SELECT id, " + field.Column() + " FROM " + Sql() + " ORDER BY id");
    while (s.Step()) {
        auto v = std::make_unique<Value>(field.get_Type(), field.get_MaxLength(), db().Forms());
        v->Load(s.get(), 1);
        rows.emplace_back(static_cast<REC_ID>(sqlite3_column_int64(s.get(), 0)), std::move(v));
    }
    return rows;
}

ArraySet Table::Sort(const BitSet& set, I_Field* field, bool ascending)
{
    auto* f = dynamic_cast<Field*>(field);
    IndexOf(f);
    if (gSortFailure && gSortFailure())
        Throw(kErrIO, "the sort cannot be made");
    auto rows = Column(*f);
    // Filtering comes before the keys are made, so that keys[i] belongs to rows[i].
    std::erase_if(rows, [&](const auto& row) { return !set.IsMember(row.first); });
    const bool fold = f->Folds() && f->get_Type() == kTypeString;
    const std::unique_ptr<Collation> collation = f->Collator();
    std::vector<std::u32string> keys;
    if (fold) {
        // Folded once per record, not once per comparison.
        for (auto& row : rows)
            keys.push_back(Fold(row.second->Raw()));
    }
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int c = fold ? (keys[a] < keys[b] ? -1 : (keys[b] < keys[a] ? 1 : 0))
                     : compareValues(*rows[a].second, *rows[b].second, false, collation.get());
        // Only the value comparison is reversed, not the tie rule below: equal values at ids 3 and
        // 7 come out as 3, 7 in both directions.
        if (!ascending)
            c = -c;
        if (c != 0)
            return c < 0;
        return rows[a].first < rows[b].first;
    });
    ArraySet result(rows.size());
    for (size_t i : order)
        result.Append(rows[i].first);
    return result;
}

// Reads the id range of the set in chunks and visits the members with the buffer loaded. With
// records 5 to 2000 all members, `after` starts at 4 and the chunks are 5 to 516, 517 to 1028,
// 1029 to 1540 and 1541 to 2000; then `after` equals `last` and the loop ends. `last` is fixed at
// the start, so records a formula adds beyond it are not visited.
template <typename Visit> void Table::Walk(const BitSet* set, Visit visit)
{
    constexpr int kChunk = 512;
    // `members` refers to this set when none is given, so it has to live as long as the loop.
    const BitSet all = set ? BitSet() : SelectAllRecords();
    const BitSet& members = set ? *set : all;
    if (members.IsEmpty())
        return;
    std::string sql = "SELECT id";
    for (const auto& f : _fields)
        sql += ", " + f->Column();
    sql += " FROM " + Sql() + " WHERE id > ?1 AND id <= ?2 ORDER BY id LIMIT " + std::to_string(kChunk);
    const REC_ID last = members.Ids().back();
    // 0 is never a member, so this cannot wrap; the query's "id > ?1" then begins with the first
    // member.
    REC_ID after = members.Ids().front() - 1;
    using Row = std::pair<REC_ID, std::vector<std::unique_ptr<Value>>>;
    // The rows' values are made once for the walk and loaded again for each
    // chunk: a value swapped into the buffer leaves the buffer's own in the
    // row, of the same field.
    const size_t fieldCount = _fields.size();
    std::vector<Row> rows;
    size_t count = 0;
    Stmt s(db().Handle(), sql);
    while (after < last) {
        count = 0;
        {
            // The chunk is read whole before any record is visited, so that
            // the formulas' writes never meet an open reading statement.
            s.BindInt(1, after);
            s.BindInt(2, last);
            while (s.Step()) {
                // Rows are built only when a chunk needs more than exist, so there are at most
                // 512. `count`, not rows.size(), says how many this chunk filled.
                if (count == rows.size()) {
                    Row row;
                    for (size_t i = 0; i < fieldCount; ++i)
                        row.second.push_back(std::make_unique<Value>(
                            _fields[i]->get_Type(), _fields[i]->get_MaxLength(), db().Forms()));
                    rows.push_back(std::move(row));
                }
                Row& row = rows[count++];
                row.first = static_cast<REC_ID>(sqlite3_column_int64(s.get(), 0));
                for (size_t i = 0; i < fieldCount; ++i)
                    row.second[i]->Load(s.get(), static_cast<int>(i) + 1);
            }
            sqlite3_reset(s.get());
        }
        if (count == 0)
            break;
        for (size_t r = 0; r < count; ++r) {
            Row& row = rows[r];
            // A chunk covers a range of ids, so records lying between members are read too and
            // skipped here.
            if (!members.IsMember(row.first))
                continue;
            // A formula may have added or dropped a field, and then the row no longer lines up
            // with the buffer.
            if (row.second.size() != _buffer.size())
                Throw(kErrBadArgument, "the table's fields changed during a walk");
            for (size_t i = 0; i < _buffer.size(); ++i)
                _buffer[i].swap(row.second[i]);
            // Set before the visit, so that UpdateRecord(0) writes to the visited record.
            _current = row.first;
            visit(row.first);
        }
        // The swaps exchanged values only, so the row still has its id, and the next chunk starts
        // after the last record read, member or not.
        after = rows[count - 1].first;
    }
}

namespace {
// The visited value's bytes: numbers in a buffer of eight bytes at least,
// text and fixed-length bytes their data; binary objects none.
bool exposes(const I_Value& value)
{
    return value.get_Type() != kTypeBLOB;
}
} // namespace

void Table::ForEach(I_Field* field, FBL_Formula& formula, const BitSet* set)
{
    const size_t index = IndexOf(dynamic_cast<Field*>(field));
    std::vector<char> scratch;
    Walk(set, [&](REC_ID id) {
        Value& value = *_buffer[index];
        bool isNull = value.get_IsNull();
        void* bytes = nullptr;
        size_t width = 0;
        if (exposes(value)) {
            // The width is taken before the call: a formula can alter a five-byte text in place
            // but not lengthen it. A 4-byte integer lies in the first 4 of 8 zeroed bytes, and
            // just those 4 are put back.
            width = value.get_ByteLength();
            scratch.assign(std::max<size_t>(width, 8), 0);
            value.get_Bytes(scratch.data(), width);
            bytes = scratch.data();
        }
        formula.DoFormula(id, bytes, isNull);
        // The null flag wins over the bytes; when a formula clears it, the bytes are stored. A
        // binary object has no bytes here, so what the formula wrote through the field is already
        // in the buffer and is saved by UpdateRecord.
        if (isNull)
            value.SetNull();
        else if (bytes)
            value.put_Bytes(bytes, width);
        UpdateRecord(0);
    });
}

void Table::ForEach(I_Field* field, FBL_ConstFormula& formula, const BitSet* set)
{
    const size_t index = IndexOf(dynamic_cast<Field*>(field));
    std::vector<char> scratch;
    Walk(set, [&](REC_ID id) {
        const Value& value = *_buffer[index];
        const void* bytes = nullptr;
        if (exposes(value)) {
            const size_t width = value.get_ByteLength();
            // Refilled for each record, so a formula may use the pointer only during its call.
            // Nothing is copied back from here.
            scratch.assign(std::max<size_t>(width, 8), 0);
            value.get_Bytes(scratch.data(), width);
            bytes = scratch.data();
        }
        formula.DoFormula(id, bytes, value.get_IsNull());
    });
}

} // namespace fbl::detail
