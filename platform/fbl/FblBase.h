#pragma once

// The embedded database's basic types: value kinds, access modes, record ids,
// the intrusive reference count and its smart pointer, the database's
// exception and its codes, and UTF-16 text.
//
// Kinds follow the database's numbering; the stand-in serves 2-5, 8-13,
// 16-19, 21 and 23 and refuses the others. Error codes are 16-bit: SQLite
// failures are kSQLiteBase plus SQLite's primary result code, the stand-in's
// own refusals come from 0x7200 on. One thread at a time.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace fbl {

using REC_ID = uint32_t;

enum VALUE_TYPE : uint16_t {
    kTypeEmpty = 0,
    kTypeBoolean = 2,
    kTypeByte = 3,
    kTypeShort = 4,
    kTypeUShort = 5,
    kTypeLong = 8,
    kTypeULong = 9,
    kTypeLLong = 10,
    kTypeULLong = 11,
    kTypeFloat = 12,
    kTypeDouble = 13,
    kTypeDate = 16,
    kTypeTime = 17,
    kTypeDateTime = 18,
    kTypeString = 19,
    kTypeFixedBinary = 21,
    kTypeBLOB = 23,
};

// Whether the stand-in serves the kind.
bool IsSupportedKind(int kind);

// How a field's value is fetched: for reading, for a record being added, for
// a record being updated.
enum EValueAccess { forReading = 0, forAdd = 1, forUpdate = 2 };

// Error codes carried by xException.
enum ErrorCode : uint16_t {
    kSQLiteBase = 0x7000,        // + SQLite's primary result code (0..255)
    kErrNotInitialised = 0x7200, // ValentinaInit was not called
    kErrNotOpen,                 // the database is not open or the object is detached
    kErrNotALibrary,             // the file is not a database of this format
    kErrBadKind,                 // a kind the stand-in does not serve, or a value of another kind
    kErrBadName,                 // an empty or duplicate name
    kErrNoRecord,                // no current record, or no such record
    kErrBadArgument,             // an argument out of range
    kErrBadFile,                 // the file's catalogue holds values out of range
    kErrIO,                      // a file could not be made, renamed or removed
    kErrFileExists,              // a new file's place is taken
};

class xException : public std::exception {
public:
    xException(uint16_t code, std::string message) : _code(code), _message(std::move(message)) {}
    uint16_t get_ErrorCode() const { return _code; }
    const char* what() const noexcept override { return _message.c_str(); }

private:
    uint16_t _code;
    std::string _message;
};

// Base of every reference-counted object. The count starts at 0; a
// smart_ptr takes the first reference.
class I_Unknown {
public:
    virtual ~I_Unknown() = default;
    void AddRef() const { ++_refs; }
    void Release() const
    {
        if (--_refs == 0)
            delete this;
    }
    long RefCount() const { return _refs; }

protected:
    I_Unknown() = default;
    I_Unknown(const I_Unknown&) = delete;
    I_Unknown& operator=(const I_Unknown&) = delete;

private:
    mutable long _refs = 0;
};

// An intrusive strong reference.
template <class T> class smart_ptr {
public:
    smart_ptr() = default;
    smart_ptr(std::nullptr_t) {}
    smart_ptr(T* p) : _p(p)
    {
        if (_p)
            _p->AddRef();
    }
    smart_ptr(const smart_ptr& o) : smart_ptr(o._p) {}
    template <class U> smart_ptr(const smart_ptr<U>& o) : smart_ptr(static_cast<T*>(o.get())) {}
    smart_ptr(smart_ptr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    ~smart_ptr()
    {
        if (_p)
            _p->Release();
    }
    smart_ptr& operator=(smart_ptr o) noexcept
    {
        std::swap(_p, o._p);
        return *this;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const smart_ptr& o) const { return _p == o._p; }
    bool operator==(std::nullptr_t) const { return _p == nullptr; }

private:
    T* _p = nullptr;
};

// Text as UTF-16 code units. From UTF-8 and back; invalid UTF-8 and unpaired
// surrogates become U+FFFD.
class String {
public:
    String() = default;
    String(const char* utf8) : String(std::string_view(utf8 ? utf8 : "")) {}
    String(std::string_view utf8);
    String(const std::string& utf8) : String(std::string_view(utf8)) {}
    String(const char16_t* utf16) : _units(utf16 ? utf16 : u"") {}
    String(std::u16string utf16) : _units(std::move(utf16)) {}

    const std::u16string& units() const { return _units; }
    const char16_t* c_str() const { return _units.c_str(); }
    size_t length() const { return _units.size(); }
    bool isEmpty() const { return _units.empty(); }
    std::string utf8() const;

    bool operator==(const String& o) const { return _units == o._units; }

private:
    std::u16string _units;
};

// UTF-8 <-> UTF-16 with U+FFFD for what does not convert.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

} // namespace fbl
