// The database object over one SQLite connection: creating, opening (a file
// this process cannot write into an in-memory copy), the catalogue, the
// write transaction, cloning, and the entry points of Fbl.h.
#include "FblImpl.h"
#include "qelsdk/SPFileSpec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fbl {
namespace {

int gInitCount = 0;
uint32_t gCreateVersion = kFormatVersion;
std::function<bool(const std::string&)> gWritableProbe;
std::function<bool(const std::string&)> gOpenFailure;

bool defaultWritable(const std::string& path)
{
    if (::access(path.c_str(), W_OK) != 0)
        return false;
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    return ::access(folder.c_str(), W_OK) == 0;
}

class Location final : public I_Location {
public:
    explicit Location(std::string path) : _path(std::move(path)) {}
    std::string get_Path() const override { return _path; }

private:
    std::string _path;
};

// A new empty file beside `target` under a name nobody can predict.
std::string makeTemporaryBeside(const std::string& target)
{
    std::string templ = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(templ.data());
    if (fd < 0)
        detail::Throw(kErrIO, "cannot make a file beside " + target + ": " + std::strerror(errno));
    ::close(fd);
    return templ;
}

[[noreturn]] void throwExists(const std::string& target)
{
    detail::Throw(kErrFileExists, "a file exists at " + target);
}

// Renames the file into a place that must be free: never over another file,
// even one that appeared since the place was looked at. Where the file
// system cannot rename so, a hard link does the same.
bool renameIntoFreePlace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    std::remove(from.c_str());
    return true;
}

// The temporary file gets the mode the target has (a replaced file) or a
// new file would get, reaches the disk, and then takes the target's place;
// without `replace` only a free place (kErrFileExists otherwise).
void putInPlace(const std::string& temporary, const std::string& target, bool replace = true)
{
    struct stat existing;
    mode_t mode;
    if (::stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool synced = false;
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        synced = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
        ::close(fd);
    }
    const bool placed = synced && (replace ? std::rename(temporary.c_str(), target.c_str()) == 0
                                           : renameIntoFreePlace(temporary, target));
    if (!placed) {
        const int err = errno;
        std::remove(temporary.c_str());
        if (err == EEXIST)
            throwExists(target);
        detail::Throw(kErrIO, "cannot put " + target + " in place: " + std::strerror(err));
    }
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 5 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    auto text = [](sqlite3_value* v) {
        const unsigned char* t = sqlite3_value_text(v);
        return std::string(reinterpret_cast<const char*>(t ? t : reinterpret_cast<const unsigned char*>("")),
                           static_cast<size_t>(sqlite3_value_bytes(v)));
    };
    const std::string value = text(argv[0]);
    const std::string pattern = text(argv[1]);
    const std::u32string escape = detail::CodePoints(text(argv[2]));
    const int strength = sqlite3_value_int(argv[3]);
    const bool fold = strength == 0;
    // The collation of the other strengths, kept with the statement once
    // this call is done with it (SQLite may drop it at once).
    const detail::Collation* collation = nullptr;
    std::unique_ptr<detail::Collation> made;
    if (!fold) {
        collation = static_cast<const detail::Collation*>(sqlite3_get_auxdata(context, 4));
        if (!collation) {
            try {
                made = std::make_unique<detail::Collation>(text(argv[4]), strength);
            } catch (const std::exception& e) {
                sqlite3_result_error(context, e.what(), -1);
                return;
            }
            collation = made.get();
        }
    }
    const std::u32string v = fold ? detail::Fold(value) : detail::CodePoints(value);
    // The escape character and the character it escapes are kept apart
    // from the folding of the rest, so that a folded pattern keeps them.
    std::u32string p;
    if (fold) {
        const std::u32string raw = detail::CodePoints(pattern);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (!escape.empty() && raw[i] == escape[0] && i + 1 < raw.size()) {
                p.push_back(raw[i]);
                const std::u32string next = detail::Fold(std::u32string(1, raw[i + 1]));
                p.append(next.empty() ? std::u32string(1, raw[i + 1]) : next.substr(0, 1));
                ++i;
            } else {
                p += detail::Fold(std::u32string(1, raw[i]));
            }
        }
    } else {
        p = detail::CodePoints(pattern);
    }
    bool matched = false;
    try {
        matched = detail::LikeMatch(v, p, escape.empty() ? 0 : escape[0], !escape.empty(), collation);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
        return;
    }
    sqlite3_result_int(context, matched ? 1 : 0);
    if (made)
        sqlite3_set_auxdata(context, 4, made.release(),
                            [](void* c) { delete static_cast<detail::Collation*>(c); });
}

void configure(sqlite3* db)
{
    // The schema of a file from outside is not trusted: no functions of ours
    // run from its triggers or views, and nothing can corrupt the file on
    // purpose through the connection.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_extended_result_codes(db, 0);
    const int rc =
        sqlite3_create_function_v2(db, "qel_like", 5, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                   nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        detail::ThrowSQLite(db, rc);
}

int64_t pragmaInt(sqlite3* db, const char* name)
{
    detail::Stmt s(db, std::string("PRAGMA ") + name);
    return s.Step() ? sqlite3_column_int64(s.get(), 0) : 0;
}

// The version of an open connection's file; 0 when it is not ours.
uint32_t versionOf(sqlite3* db)
{
    if (static_cast<uint32_t>(pragmaInt(db, "application_id")) != kApplicationId)
        return 0;
    const int64_t v = pragmaInt(db, "user_version");
    return v > 0 && v <= UINT32_MAX ? static_cast<uint32_t>(v) : 0;
}

} // namespace

namespace {

uint64_t gInitCalls = 0;
uint64_t gShutDownCalls = 0;

void trace(const char* line)
{
    const char* file = std::getenv("QEL_FBL_TRACE");
    if (!file || !*file)
        return;
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\n", line);
        std::fclose(out);
    }
}

} // namespace

void ValentinaInit(uint64_t)
{
    ++gInitCalls;
    trace("init");
    if (gInitCount++ == 0)
        sqlite3_initialize();
}

void ValentinaShutDown()
{
    ++gShutDownCalls;
    trace("shutdown");
    if (gInitCount > 0)
        --gInitCount;
}

uint64_t ValentinaInitCalls()
{
    return gInitCalls;
}

uint64_t ValentinaShutDownCalls()
{
    return gShutDownCalls;
}

bool ValentinaIsInitialised()
{
    return gInitCount > 0;
}

smart_ptr<I_Database> CreateDatabase(int storageType, bool)
{
    if (gInitCount == 0)
        detail::Throw(kErrNotInitialised, "the database is not initialised");
    if (storageType != 1)
        detail::Throw(kErrBadArgument, "only disk storage is served");
    return smart_ptr<I_Database>(new detail::Database());
}

smart_ptr<I_Location> CreateDiskLocation(const char* utf8Path)
{
    return smart_ptr<I_Location>(new Location(utf8Path ? utf8Path : ""));
}

smart_ptr<I_Location> CreateDiskLocation(const char16_t* utf16Path)
{
    return smart_ptr<I_Location>(new Location(Utf16ToUtf8(utf16Path ? utf16Path : u"")));
}

smart_ptr<I_Location> CreateDiskLocationFromFSRef(const FSRef* folder, const char16_t* name)
{
    if (!folder)
        return nullptr;
    char buffer[4096];
    if (qelhost_FileSpecPath(folder, buffer, sizeof buffer) != 0)
        return nullptr;
    const std::string dir = buffer;
    return smart_ptr<I_Location>(
        new Location((std::filesystem::path(dir) / Utf16ToUtf8(name ? name : u"")).string()));
}

uint32_t GetDatabaseVersion(smart_ptr<I_Location> location)
{
    if (!location)
        return 0;
    sqlite3* db = nullptr;
    const std::string path = location->get_Path();
    uint32_t version = 0;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        try {
            sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
            version = versionOf(db);
        } catch (const xException&) {
            version = 0; // not an SQLite file: not ours
        }
    }
    sqlite3_close_v2(db);
    return version;
}

void PropertyContainer::Add(PropertyId id, uint32_t value)
{
    if (id == Prop_MaxLen) {
        _maxLen = value;
        _hasMaxLen = true;
    } else if (id == Prop_Segment) {
        _segment = value;
        _hasSegment = true;
    }
}

bool PropertyContainer::Get(PropertyId id, uint32_t& value) const
{
    if (id == Prop_MaxLen && _hasMaxLen)
        value = _maxLen;
    else if (id == Prop_Segment && _hasSegment)
        value = _segment;
    else
        return false;
    return true;
}

namespace {
detail::Table& tableOf(I_Table* table)
{
    auto* t = dynamic_cast<detail::Table*>(table);
    if (!t)
        detail::Throw(kErrBadArgument, "no table");
    return *t;
}
} // namespace

smart_ptr<I_Field> CreateNumericField(I_Table* table, const String& name, VALUE_TYPE kind, uint16_t flags)
{
    switch (kind) {
    case kTypeBoolean:
    case kTypeByte:
    case kTypeShort:
    case kTypeUShort:
    case kTypeLong:
    case kTypeULong:
    case kTypeLLong:
    case kTypeULLong:
    case kTypeDate:
    case kTypeTime:
    case kTypeDateTime:
        return tableOf(table).AddField(name.utf8(), kind, flags, 0, 0);
    default:
        detail::Throw(kErrBadKind, "not a numeric kind: " + std::to_string(kind));
    }
}

smart_ptr<I_Field> CreateFloatField(I_Table* table, const String& name, uint16_t flags)
{
    return tableOf(table).AddField(name.utf8(), kTypeFloat, flags, 0, 0);
}

smart_ptr<I_Field> CreateDoubleField(I_Table* table, const String& name, uint16_t flags)
{
    return tableOf(table).AddField(name.utf8(), kTypeDouble, flags, 0, 0);
}

smart_ptr<I_Field> CreateStringField(I_Table* table, const String& name, uint32_t maxLength, uint16_t flags)
{
    return tableOf(table).AddField(name.utf8(), kTypeString, flags, maxLength, 0);
}

smart_ptr<I_Field> CreateBLOBField(I_Table* table, const String& name, uint32_t segment, uint16_t flags)
{
    return tableOf(table).AddField(name.utf8(), kTypeBLOB, flags, 0, segment);
}

smart_ptr<I_Field> CreateField(I_Table* table, const String& name, VALUE_TYPE kind, uint16_t flags,
                               const PropertyContainer* properties)
{
    uint32_t maxLen = 0, segment = 0;
    if (properties) {
        properties->Get(Prop_MaxLen, maxLen);
        properties->Get(Prop_Segment, segment);
    }
    if (!IsSupportedKind(kind))
        detail::Throw(kErrBadKind, "kind not served: " + std::to_string(kind));
    if (kind == kTypeFixedBinary && maxLen == 0)
        detail::Throw(kErrBadArgument, "fixed-length bytes need a maximum length");
    return tableOf(table).AddField(name.utf8(), kind, flags, maxLen, segment);
}

namespace testing {
void SetCreateVersion(uint32_t version)
{
    gCreateVersion = version ? version : kFormatVersion;
}
void SetWritableProbe(std::function<bool(const std::string&)> probe)
{
    gWritableProbe = std::move(probe);
}
void SetOpenFailure(std::function<bool(const std::string&)> fails)
{
    gOpenFailure = std::move(fails);
}
void SetUpdateFailure(std::function<bool(REC_ID)> fails)
{
    detail::gUpdateFailure = std::move(fails);
}
void SetSortFailure(std::function<bool()> fails)
{
    detail::gSortFailure = std::move(fails);
}
void SetBytesWriteFailure(std::function<bool()> fails)
{
    detail::gBytesWriteFailure = std::move(fails);
}
uint64_t ReadStatementCount()
{
    return detail::sReadStatements.load();
}
} // namespace testing

namespace detail {

void Throw(uint16_t code, const std::string& message)
{
    throw xException(code, message);
}

void ThrowSQLite(sqlite3* db, int rc)
{
    throw xException(static_cast<uint16_t>(kSQLiteBase + (rc & 0xFF)),
                     std::string("database: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

std::atomic<uint64_t> sReadStatements{0};
std::function<bool(REC_ID)> gUpdateFailure;
std::function<bool()> gSortFailure;
std::function<bool()> gBytesWriteFailure;

Stmt::Stmt(sqlite3* db, const std::string& sql) : _db(db)
{
    if (sql.compare(0, 6, "SELECT") == 0)
        ++sReadStatements;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &_stmt, nullptr);
    if (rc != SQLITE_OK)
        ThrowSQLite(db, rc);
}

Stmt::~Stmt()
{
    sqlite3_finalize(_stmt);
}

bool Stmt::Step()
{
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    ThrowSQLite(_db, rc);
}

void Stmt::BindInt(int index, int64_t v)
{
    const int rc = sqlite3_bind_int64(_stmt, index, v);
    if (rc != SQLITE_OK)
        ThrowSQLite(_db, rc);
}

void Stmt::BindText(int index, const std::string& utf8)
{
    const int rc =
        sqlite3_bind_text(_stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        ThrowSQLite(_db, rc);
}

void Stmt::BindNull(int index)
{
    const int rc = sqlite3_bind_null(_stmt, index);
    if (rc != SQLITE_OK)
        ThrowSQLite(_db, rc);
}

void Exec(sqlite3* db, const std::string& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw xException(static_cast<uint16_t>(kSQLiteBase + (rc & 0xFF)), "database: " + message);
    }
}

Database::Database() = default;

Database::~Database()
{
    if (_db) {
        try {
            Close();
        } catch (const xException& e) {
            // A destructor cannot report it to a caller: the changes since the
            // last flush are lost, and said so.
            std::fprintf(stderr, "fbl: closing %s at its last release failed: %s\n", path().c_str(),
                         e.what());
            closeConnection();
        }
    }
    if (_destroy)
        _destroy(this);
}

std::string Database::path() const
{
    return _location ? _location->get_Path() : std::string();
}

String Database::get_Name() const
{
    return String(std::filesystem::path(path()).filename().string());
}

void Database::put_DateSeparator(const String& separator)
{
    if (separator.length() == 1 && separator.c_str()[0] < 0x80 && separator.c_str()[0] > 0x20)
        _forms.dateSeparator = separator.c_str()[0];
    else
        Throw(kErrBadArgument, "a separator is one printable ASCII character");
}

void Database::put_TimeSeparator(const String& separator)
{
    if (separator.length() == 1 && separator.c_str()[0] < 0x80 && separator.c_str()[0] > 0x20)
        _forms.timeSeparator = separator.c_str()[0];
    else
        Throw(kErrBadArgument, "a separator is one printable ASCII character");
}

sqlite3* Database::Handle() const
{
    if (!_db)
        Throw(kErrNotOpen, "the database is not open");
    return _db;
}

void Database::BeginWrite()
{
    if (!_inTransaction) {
        Exec(Handle(), "BEGIN");
        _inTransaction = true;
    }
}

void Database::Commit()
{
    if (_inTransaction) {
        Exec(Handle(), "COMMIT");
        _inTransaction = false;
    }
}

void Database::Create()
{
    if (_db)
        Throw(kErrBadArgument, "the database is open");
    const std::string target = path();
    if (target.empty())
        Throw(kErrBadArgument, "no location");
    // A new library never takes the place of a file, a library or not.
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0)
        throwExists(target);
    const std::string temporary = makeTemporaryBeside(target);
    sqlite3* db = nullptr;
    try {
        int rc = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            ThrowSQLite(db, rc);
        Exec(db, "PRAGMA journal_mode=DELETE");
        // Both numbers are our own constants, never outside input.
        Exec(db, "PRAGMA application_id=" + std::to_string(static_cast<int32_t>(kApplicationId)));
        Exec(db, "PRAGMA user_version=" + std::to_string(gCreateVersion));
        Exec(db,
             "BEGIN;"
             "CREATE TABLE qel_tables(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
             " kind INTEGER NOT NULL DEFAULT 0, flags INTEGER NOT NULL DEFAULT 0);"
             "CREATE TABLE qel_fields(id INTEGER PRIMARY KEY AUTOINCREMENT, table_id INTEGER NOT NULL,"
             " name TEXT NOT NULL, kind INTEGER NOT NULL, flags INTEGER NOT NULL, maxlen INTEGER NOT NULL,"
             " segment INTEGER NOT NULL, locale TEXT NOT NULL DEFAULT '', strength INTEGER NOT NULL DEFAULT "
             "3);"
             "COMMIT;");
        rc = sqlite3_close(db);
        db = nullptr;
        if (rc != SQLITE_OK)
            Throw(kErrIO, "cannot close the new file");
    } catch (...) {
        sqlite3_close_v2(db);
        std::remove(temporary.c_str());
        throw;
    }
    putInPlace(temporary, target, false);
    // The library in place is ours alone (nothing was there before): when it
    // cannot be opened, it goes, and the location is as it was.
    try {
        Open();
    } catch (...) {
        std::remove(target.c_str());
        throw;
    }
}

void Database::openConnection(const std::string& file)
{
    if (gOpenFailure && gOpenFailure(file))
        Throw(kErrIO, "cannot open " + file);
    if (::access(file.c_str(), R_OK) != 0)
        Throw(kErrIO, "cannot open " + file + ": " + std::strerror(errno));
    const bool writable = gWritableProbe ? gWritableProbe(file) : defaultWritable(file);
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        Throw(kErrIO, "cannot open " + file);
    }
    try {
        configure(db);
        if (versionOf(db) == 0)
            Throw(kErrNotALibrary, "not a colour library database: " + file);
        if (!writable) {
            // Writes to a file we cannot change go to a copy in memory.
            sqlite3* memory = nullptr;
            rc = sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            if (rc != SQLITE_OK) {
                sqlite3_close_v2(memory);
                ThrowSQLite(db, rc);
            }
            sqlite3_backup* backup = sqlite3_backup_init(memory, "main", db, "main");
            rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(memory);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE) {
                sqlite3_close_v2(memory);
                ThrowSQLite(db, rc);
            }
            sqlite3_close_v2(db);
            db = memory;
            configure(db);
        } else {
            Exec(db, "PRAGMA journal_mode=DELETE");
        }
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    _db = db;
    _readOnly = !writable;
}

void Database::Open()
{
    if (_db)
        Throw(kErrBadArgument, "the database is open");
    openConnection(path());
    try {
        loadCatalogue();
    } catch (...) {
        closeConnection();
        throw;
    }
}

void Database::loadCatalogue()
{
    _tables.clear();
    {
        Stmt s(_db, "SELECT id, name FROM qel_tables ORDER BY id");
        while (s.Step()) {
            const unsigned char* name = sqlite3_column_text(s.get(), 1);
            if (!name || !*name)
                Throw(kErrBadFile, "a table without a name");
            _tables.push_back(smart_ptr<Table>(
                new Table(this, sqlite3_column_int64(s.get(), 0), reinterpret_cast<const char*>(name))));
        }
    }
    Stmt s(_db, "SELECT id, name, kind, flags, maxlen, segment, locale, strength FROM qel_fields"
                " WHERE table_id = ?1 ORDER BY id");
    for (auto& table : _tables) {
        sqlite3_reset(s.get());
        s.BindInt(1, table->Id());
        while (s.Step()) {
            const unsigned char* name = sqlite3_column_text(s.get(), 1);
            const int64_t kind = sqlite3_column_int64(s.get(), 2);
            const int64_t flags = sqlite3_column_int64(s.get(), 3);
            const int64_t maxLen = sqlite3_column_int64(s.get(), 4);
            const int64_t segment = sqlite3_column_int64(s.get(), 5);
            const unsigned char* locale = sqlite3_column_text(s.get(), 6);
            const int64_t strength = sqlite3_column_int64(s.get(), 7);
            if (!name || !*name || !IsSupportedKind(static_cast<int>(kind)) || kind > 0xFFFF || flags < 0 ||
                flags > 0xFFFF || maxLen < 0 || maxLen > kMaxFieldLength || segment < 0 ||
                segment > kMaxFieldLength || (kind == kTypeFixedBinary && maxLen == 0) || strength < 0 ||
                strength > 15)
                Throw(kErrBadFile, "a field description out of range");
            if (!table->Fits(static_cast<VALUE_TYPE>(kind), static_cast<uint32_t>(maxLen)))
                Throw(kErrBadFile, "a table with more fields or fixed bytes than it can hold");
            table->LoadField(smart_ptr<Field>(
                new Field(table.get(), sqlite3_column_int64(s.get(), 0), reinterpret_cast<const char*>(name),
                          static_cast<VALUE_TYPE>(kind), static_cast<uint16_t>(flags),
                          static_cast<uint32_t>(maxLen), static_cast<uint32_t>(segment),
                          locale ? reinterpret_cast<const char*>(locale) : "", static_cast<int>(strength))));
        }
    }
}

void Database::closeConnection()
{
    for (auto& table : _tables)
        table->Detach();
    _tables.clear();
    sqlite3_close_v2(_db);
    _db = nullptr;
    _inTransaction = false;
}

void Database::Close()
{
    if (!_db)
        return;
    try {
        Commit();
    } catch (...) {
        if (sqlite3_get_autocommit(_db) == 0)
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        closeConnection();
        throw;
    }
    closeConnection();
}

void Database::Clone(smart_ptr<I_Location> location, int flag)
{
    if (!location || location->get_Path().empty())
        Throw(kErrBadArgument, "no location");
    if (flag != 1)
        Throw(kErrBadArgument, "only copies with schema and records are made");
    Commit();
    const std::string target = location->get_Path();
    const std::string temporary = makeTemporaryBeside(target);
    try {
        Stmt s(Handle(), "VACUUM INTO ?1");
        s.BindText(1, temporary);
        s.Step();
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    putInPlace(temporary, target);
}

smart_ptr<I_Table> Database::get_Table(uint32_t index) const
{
    if (index < 1 || index > _tables.size())
        return nullptr;
    return _tables[index - 1];
}

smart_ptr<I_Table> Database::get_Table(const String& name) const
{
    const std::string utf8 = name.utf8();
    for (const auto& t : _tables)
        if (t->get_Name().utf8() == utf8)
            return t;
    return nullptr;
}

smart_ptr<I_Table> Database::CreateTable(const String& name, int kind, int flags, int)
{
    const std::string utf8 = name.utf8();
    if (utf8.empty() || get_Table(name))
        Throw(kErrBadName, "a table needs a new name");
    BeginWrite();
    int64_t id;
    {
        Stmt s(Handle(), "INSERT INTO qel_tables(name, kind, flags) VALUES(?1, ?2, ?3)");
        s.BindText(1, utf8);
        s.BindInt(2, kind);
        s.BindInt(3, flags);
        s.Step();
        id = sqlite3_last_insert_rowid(_db);
    }
    smart_ptr<Table> table(new Table(this, id, utf8));
    Exec(_db, "CREATE TABLE " + table->Sql() + "(id INTEGER PRIMARY KEY AUTOINCREMENT)");
    _tables.push_back(table);
    return table;
}

void Database::DropTable(I_Table* table)
{
    auto it = std::find_if(_tables.begin(), _tables.end(),
                           [&](const smart_ptr<Table>& t) { return t.get() == table; });
    if (it == _tables.end())
        Throw(kErrBadArgument, "not a table of this database");
    BeginWrite();
    Exec(Handle(), "DROP TABLE " + (*it)->Sql());
    for (const char* sql :
         {"DELETE FROM qel_fields WHERE table_id = ?1", "DELETE FROM qel_tables WHERE id = ?1"}) {
        Stmt s(_db, sql);
        s.BindInt(1, (*it)->Id());
        s.Step();
    }
    (*it)->Detach();
    _tables.erase(it);
}

} // namespace detail
} // namespace fbl
