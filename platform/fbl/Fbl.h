#pragma once

// The embedded database stand-in (namespace fbl) on SQLite 3: the entry
// points. A database is one SQLite file whose application_id is 'QVDB' and
// whose user_version is the format version (650 written).
//
// Inside: catalogue tables of tables and fields (stored name, kind, flags,
// maximum length, segment, locale, strength); each table's records in a
// table t<id> with columns f<id> and a record id from 1 that is never reused.
// Names never enter SQL text; every value is bound.
//
// Storage by kind: the integer kinds, dates, times and dates-with-times as
// integers (64-bit kinds by their bit pattern; dates as
// year*512+month*32+day, times as hour*4096+minute*64+second, so they sort
// as dates and times), floats and doubles as the integer of their bits (read
// back exactly, NaN and -0 included), text as UTF-8, binary objects as bytes,
// fixed-length bytes as exactly their maximum length, zero-padded.
//
// The blank buffer holds, in every kind, zero: false, 0, 0.0, the date
// 0/0/0, the time 0:0:0, empty text, an empty binary object, fixed-length
// bytes of zeros.

#include "FblBase.h"
#include "FblInterfaces.h"
#include "FblSets.h"

#include <cstdint>
#include <functional>
#include <string>

struct FSRef;

namespace fbl {

// Counted: each init needs a shut-down; a repeated init is harmless.
void ValentinaInit(uint64_t cacheBytes = 0);
void ValentinaShutDown();
bool ValentinaIsInitialised();
// How often init and shut-down were called in this deliverable, for tests.
// With QEL_FBL_TRACE naming a file, each call also appends a line "init" or
// "shutdown" to it, so a test can see the calls of a plug-in bundle too.
uint64_t ValentinaInitCalls();
uint64_t ValentinaShutDownCalls();

// A new, unopened database object (storage type 1: a disk file). Throws
// kErrNotInitialised before ValentinaInit.
smart_ptr<I_Database> CreateDatabase(int storageType = 1, bool inMemoryOnly = false);

smart_ptr<I_Location> CreateDiskLocation(const char* utf8Path);
smart_ptr<I_Location> CreateDiskLocation(const char16_t* utf16Path);
// A file named `name` in the folder of the reference.
smart_ptr<I_Location> CreateDiskLocationFromFSRef(const FSRef* folder, const char16_t* name);

// The format version of the file at the location; 0 for any other file.
uint32_t GetDatabaseVersion(smart_ptr<I_Location> location);

// Field creation on a table; each answers the new field.
smart_ptr<I_Field> CreateNumericField(I_Table* table, const String& name, VALUE_TYPE kind,
                                      uint16_t flags = 0);
smart_ptr<I_Field> CreateFloatField(I_Table* table, const String& name, uint16_t flags = 0);
smart_ptr<I_Field> CreateDoubleField(I_Table* table, const String& name, uint16_t flags = 0);
smart_ptr<I_Field> CreateStringField(I_Table* table, const String& name, uint32_t maxLength,
                                     uint16_t flags = 0);
smart_ptr<I_Field> CreateBLOBField(I_Table* table, const String& name, uint32_t segment, uint16_t flags = 0);
// Any served kind; fixed-length bytes need Prop_MaxLen.
smart_ptr<I_Field> CreateField(I_Table* table, const String& name, VALUE_TYPE kind, uint16_t flags,
                               const PropertyContainer* properties);

constexpr uint32_t kFormatVersion = 650;
constexpr uint32_t kApplicationId = 0x51564442; // 'QVDB'
// Largest maximum length of fixed-length bytes and text fields.
constexpr uint32_t kMaxFieldLength = 1u << 20;
// Most fields of a table (SQLite's own column limit is 2000), and most bytes
// of its fixed-length fields together.
constexpr size_t kMaxFields = 1999;
constexpr uint64_t kMaxFixedBytesPerTable = 16u << 20;

namespace testing {
// The format version new files are written with (650 unless set; the panels'
// conversion paths are tested with 599 and 610). 0 restores 650.
void SetCreateVersion(uint32_t version);
// Whether a file counts as writable (the default asks the file system for
// the file and its folder); null restores the default.
void SetWritableProbe(std::function<bool(const std::string& path)> probe);
// Consulted before every Open: answering true makes that open fail with
// kErrIO. Null removes it.
void SetOpenFailure(std::function<bool(const std::string& path)> fails);
// Consulted before every record update: answering true makes that update
// throw kErrIO. Null removes it.
void SetUpdateFailure(std::function<bool(REC_ID id)> fails);
// Consulted before every sort: answering true makes it throw kErrIO. Null
// removes it.
void SetSortFailure(std::function<bool()> fails);
// Consulted before every byte write into a value (colours, gradients and
// other binary values): answering true makes that write throw kErrIO. Null
// removes it.
void SetBytesWriteFailure(std::function<bool()> fails);
// The number of reading statements (SELECT) prepared so far in the process.
uint64_t ReadStatementCount();
} // namespace testing

} // namespace fbl
