// The record buffer's values: kinds, conversions, text forms, blanks and
// their exchange with SQLite.
#include "FblImpl.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace fbl {

bool IsSupportedKind(int kind)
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
    case kTypeFloat:
    case kTypeDouble:
    case kTypeDate:
    case kTypeTime:
    case kTypeDateTime:
    case kTypeString:
    case kTypeFixedBinary:
    case kTypeBLOB:
        return true;
    default:
        return false;
    }
}

namespace detail {
namespace {

// Being a power of two, it lets a date and time be packed as date * 131072 + time and taken apart
// again with a shift by 17 and a mask.
constexpr int64_t kTimeSpan = 1 << 17; // times are below hour 24 * 4096

// Blanks and a leading plus are removed by hand because from_chars accepts neither. The whole rest
// must be digits with an optional minus; "12x", an empty text or a number beyond 64 bits answers
// false.
bool parseInt(std::string_view text, int64_t& out)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Three numbers separated by `sep`.
bool parseTriple(std::string_view text, char sep, int64_t& a, int64_t& b, int64_t& c)
{
    const size_t first = text.find(sep);
    if (first == std::string_view::npos)
        return false;
    const size_t second = text.find(sep, first + 1);
    if (second == std::string_view::npos)
        return false;
    // A further separator ends up in the third part, where parseInt refuses it: "1/2/3/4" leaves
    // "3/4".
    return parseInt(text.substr(0, first), a) && parseInt(text.substr(first + 1, second - first - 1), b) &&
           parseInt(text.substr(second + 1), c);
}

// Packs the day into the low 5 bits, the month into the next 4 and the year above them, so
// comparing packed numbers compares dates. 2021/3/7 gives 2021 * 512 + 3 * 32 + 7 = 1034855. Month
// and day may be 0, because a blank date prints as 0/0/0 and has to be readable again.
int64_t packDate(std::string_view text, char sep)
{
    int64_t y, m, d;
    // The numbers are unset when parseTriple fails, so it has to stand first in the condition.
    if (!parseTriple(text, sep, y, m, d) || y < INT32_MIN || y > INT32_MAX || m < 0 || m > 12 || d < 0 ||
        d > 31)
        Throw(kErrBadArgument, "not a date");
    return y * 512 + m * 32 + d;
}

// Seconds and minutes take 6 bits each, with the hour above: 13:45:30 gives 53248 + 2880 + 30 =
// 56158. The largest time, 23:59:59, is 98043 and stays below kTimeSpan.
int64_t packTime(std::string_view text, char sep)
{
    int64_t h, m, s;
    if (!parseTriple(text, sep, h, m, s) || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        Throw(kErrBadArgument, "not a time");
    return h * 4096 + m * 64 + s;
}

// The text forms hold UTF-16 separators while dates are parsed and printed as bytes; anything
// beyond ASCII falls back to a slash.
char narrow(char16_t c)
{
    return c < 0x80 ? static_cast<char>(c) : '/';
}

} // namespace

// The forms are kept by pointer and read at each conversion, so they must outlive the value; null
// means "/" and ":". Blank relies on the kind and length being set already.
Value::Value(VALUE_TYPE kind, uint32_t maxLength, const TextForms* forms)
    : _kind(kind), _maxLength(maxLength), _forms(forms)
{
    Blank();
}

// Dates and times count as integers because they are held packed in _bits. The number setters
// exclude them again, since a plain number is not a packed date.
bool Value::IsInteger() const
{
    switch (_kind) {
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
        return true;
    default:
        return false;
    }
}

// Tells whether the top bit of _bits is part of the number or a sign when it is turned into a real
// or a text.
bool Value::IsUnsigned() const
{
    return _kind == kTypeBoolean || _kind == kTypeByte || _kind == kTypeUShort || _kind == kTypeULong ||
           _kind == kTypeULLong;
}

// A blank value is zero or empty, not null. Fixed-length bytes keep their full length at all
// times, so blank means _maxLength zero bytes.
void Value::Blank()
{
    _null = false;
    _bits = 0;
    _bytes.clear();
    if (_kind == kTypeFixedBinary)
        _bytes.assign(_maxLength, '\0');
}

// Kinds must agree, but maximum lengths may differ, so the bytes are padded or cut again to this
// value's own limit. The text forms stay this value's own.
void Value::AssignFrom(const Value& other)
{
    if (other._kind != _kind)
        Throw(kErrBadKind, "a value of another kind");
    if (other._null) {
        SetNull();
        return;
    }
    _null = false;
    _bits = other._bits;
    _bytes = other._bytes;
    if (_kind == kTypeFixedBinary)
        _bytes.resize(_maxLength, '\0');
    else if (_kind == kTypeString && _maxLength)
        _bytes = CutToChars(_bytes, _maxLength);
}

void Value::SetNull()
{
    // Blank has to come first, as it clears the null flag; it also makes the number getters read 0
    // from a null.
    Blank();
    _null = true;
}

// Keeps _bits in one form for each kind: cut to the kind's width, then sign-extended for signed
// kinds. 53191 put into a short becomes -12345 across all 64 bits, and 300 put into a byte becomes
// 44. Getters and comparisons can then use the full _bits without looking at the width.
void Value::setInteger(uint64_t bits)
{
    switch (_kind) {
    case kTypeBoolean:
        _bits = bits != 0;
        break;
    case kTypeByte:
        _bits = static_cast<uint8_t>(bits);
        break;
    case kTypeShort:
        _bits = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(bits)));
        break;
    case kTypeUShort:
        _bits = static_cast<uint16_t>(bits);
        break;
    case kTypeLong:
        _bits = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(bits)));
        break;
    case kTypeULong:
        _bits = static_cast<uint32_t>(bits);
        break;
    default:
        _bits = bits;
        break;
    }
    _null = false;
}

void Value::putSigned(int64_t v)
{
    if (IsInteger() && _kind != kTypeDate && _kind != kTypeTime && _kind != kTypeDateTime)
        setInteger(static_cast<uint64_t>(v));
    else if (IsReal())
        putReal(static_cast<double>(v));
    else if (_kind == kTypeString)
        put_String(String(std::to_string(v)));
    else
        Throw(kErrBadKind, "a number into a field of kind " + std::to_string(_kind));
}

// Separate from putSigned because a number of 2^63 or more would turn negative on its way through
// int64_t into a real or a text.
void Value::putUnsigned(uint64_t v)
{
    if (IsInteger() && _kind != kTypeDate && _kind != kTypeTime && _kind != kTypeDateTime)
        setInteger(v);
    else if (IsReal())
        putReal(static_cast<double>(v));
    else if (_kind == kTypeString)
        put_String(String(std::to_string(v)));
    else
        Throw(kErrBadKind, "a number into a field of kind " + std::to_string(_kind));
}

// Reals are stored as their bit pattern, a float in the low 32 bits, so a NaN's payload and the
// sign of -0.0 survive.
void Value::putReal(double v)
{
    if (_kind == kTypeFloat) {
        const float f = static_cast<float>(v);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        _bits = bits;
        _null = false;
    } else if (_kind == kTypeDouble) {
        std::memcpy(&_bits, &v, 8);
        _null = false;
    } else if (IsInteger() && _kind != kTypeDate && _kind != kTypeTime && _kind != kTypeDateTime) {
        if (!std::isfinite(v) || v <= -9.3e18 || v >= 1.8e19)
            Throw(kErrBadArgument, "a real number out of the integer range");
        // The fraction is dropped toward zero. A negative real passes through int64_t because it
        // cannot be cast directly to an unsigned type: -1.7 becomes -1, which setInteger then fits
        // to the kind.
        setInteger(v < 0 ? static_cast<uint64_t>(static_cast<int64_t>(v)) : static_cast<uint64_t>(v));
    } else {
        Throw(kErrBadKind, "a real number into a field of kind " + std::to_string(_kind));
    }
}

double Value::get_Double() const
{
    if (_kind == kTypeFloat) {
        float f;
        const uint32_t bits = static_cast<uint32_t>(_bits);
        std::memcpy(&f, &bits, 4);
        return f;
    }
    if (_kind == kTypeDouble) {
        double d;
        std::memcpy(&d, &_bits, 8);
        return d;
    }
    if (IsInteger())
        return IsUnsigned() ? static_cast<double>(_bits) : static_cast<double>(static_cast<int64_t>(_bits));
    Throw(kErrBadKind, "a number from a field of kind " + std::to_string(_kind));
}

float Value::get_Float() const
{
    return static_cast<float>(get_Double());
}

// The narrower getters below go through here and cut the result, so 65535 read as a short is -1. A
// NaN, an infinity or a real out of range reads as 0, where putReal would throw; texts and bytes
// throw.
uint64_t Value::get_ULLong() const
{
    if (IsInteger())
        return _bits;
    if (IsReal()) {
        const double d = get_Double();
        if (!std::isfinite(d) || d <= -9.3e18 || d >= 1.8e19)
            return 0;
        return d < 0 ? static_cast<uint64_t>(static_cast<int64_t>(d)) : static_cast<uint64_t>(d);
    }
    Throw(kErrBadKind, "a number from a field of kind " + std::to_string(_kind));
}

bool Value::get_Boolean() const
{
    // A real is cut to an integer first, so 0.5 reads as false.
    return get_ULLong() != 0;
}
uint8_t Value::get_Byte() const
{
    return static_cast<uint8_t>(get_ULLong());
}
int16_t Value::get_Short() const
{
    return static_cast<int16_t>(get_ULLong());
}
uint16_t Value::get_UShort() const
{
    return static_cast<uint16_t>(get_ULLong());
}
int32_t Value::get_Long() const
{
    return static_cast<int32_t>(get_ULLong());
}
uint32_t Value::get_ULong() const
{
    return static_cast<uint32_t>(get_ULLong());
}
int64_t Value::get_LLong() const
{
    return static_cast<int64_t>(get_ULLong());
}

// Undoes packDate: 1034855 >> 9 is 2021, the next 4 bits are 3 and the low 5 bits are 7. The shift
// is done on a signed number, so years before 0 come out negative.
std::string Value::dateText() const
{
    const int64_t packed = static_cast<int64_t>(_kind == kTypeDateTime ? static_cast<int64_t>(_bits) >> 17
                                                                       : static_cast<int64_t>(_bits));
    const char sep = narrow(_forms ? _forms->dateSeparator : u'/');
    return std::to_string(packed >> 9) + sep + std::to_string((packed >> 5) & 15) + sep +
           std::to_string(packed & 31);
}

// The mask removes the date half of a date and time and changes nothing in a plain time. Parts are
// not zero-padded: five past nine prints as 9:5:0.
std::string Value::timeText() const
{
    const int64_t packed = static_cast<int64_t>(_bits) & (kTimeSpan - 1);
    const char sep = narrow(_forms ? _forms->timeSeparator : u':');
    return std::to_string((packed >> 12) & 31) + sep + std::to_string((packed >> 6) & 63) + sep +
           std::to_string(packed & 63);
}

String Value::get_String() const
{
    switch (_kind) {
    case kTypeDate:
        return String(dateText());
    case kTypeTime:
        return String(timeText());
    case kTypeDateTime:
        return String(dateText() + " " + timeText());
    case kTypeFloat:
    case kTypeDouble: {
        char buf[64];
        // Gives the shortest digits that read back as the same double, with a point whatever the
        // process locale is.
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, get_Double());
        return String(std::string_view(buf, ec == std::errc() ? static_cast<size_t>(ptr - buf) : 0));
    }
    case kTypeString:
    case kTypeBLOB:
    case kTypeFixedBinary:
        return String(_bytes);
    default:
        return String(IsUnsigned() ? std::to_string(_bits) : std::to_string(static_cast<int64_t>(_bits)));
    }
}

// Parses by kind and stores after the parse has succeeded, so a text that is refused leaves the
// old value and null flag as they were.
void Value::put_String(const String& v)
{
    const std::string text = v.utf8();
    const char dsep = narrow(_forms ? _forms->dateSeparator : u'/');
    const char tsep = narrow(_forms ? _forms->timeSeparator : u':');
    switch (_kind) {
    case kTypeString:
        _bytes = _maxLength ? CutToChars(text, _maxLength) : text;
        _null = false;
        return;
    case kTypeBLOB:
    case kTypeFixedBinary:
        put_Bytes(text.data(), text.size());
        return;
    case kTypeDate:
        _bits = static_cast<uint64_t>(packDate(text, dsep));
        _null = false;
        return;
    case kTypeTime:
        _bits = static_cast<uint64_t>(packTime(text, tsep));
        _null = false;
        return;
    case kTypeDateTime: {
        // The first blank parts date from time; a leading blank leaves an empty date, which
        // packDate refuses.
        const size_t space = text.find(' ');
        if (space == std::string::npos)
            Throw(kErrBadArgument, "not a date and time");
        _bits = static_cast<uint64_t>(packDate(std::string_view(text).substr(0, space), dsep) * kTimeSpan +
                                      packTime(std::string_view(text).substr(space + 1), tsep));
        _null = false;
        return;
    }
    case kTypeFloat:
    case kTypeDouble: {
        std::string_view t(text);
        double d = 0;
        auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
        if (t.empty() || ec != std::errc() || ptr != t.data() + t.size())
            Throw(kErrBadArgument, "not a number");
        putReal(d);
        return;
    }
    default: {
        int64_t n = 0;
        // Unsigned kinds parse as uint64_t because 18446744073709551615 does not fit the signed
        // path. An empty text or a minus sign goes on to parseInt.
        if (IsUnsigned() && !text.empty() && text[0] != '-') {
            uint64_t u = 0;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), u);
            if (ec != std::errc() || ptr != text.data() + text.size())
                Throw(kErrBadArgument, "not a number");
            setInteger(u);
            return;
        }
        if (!parseInt(text, n))
            Throw(kErrBadArgument, "not a number");
        setInteger(static_cast<uint64_t>(n));
        return;
    }
    }
}

// Answers the number of bytes copied, which is less than the value's length when the buffer is
// smaller; get_ByteLength gives the full size.
size_t Value::get_Bytes(void* out, size_t size) const
{
    if (IsBytes()) {
        const size_t n = std::min(size, _bytes.size());
        if (n)
            std::memcpy(out, _bytes.data(), n);
        return n;
    }
    const size_t width = get_ByteLength();
    const size_t n = std::min(size, width);
    if (n)
        std::memcpy(out, &_bits, n); // little-endian: the low bytes first
    return n;
}

// For texts this counts UTF-8 bytes, not the characters that _maxLength limits. The 64-bit
// integers, doubles and date-times share the default of 8.
size_t Value::get_ByteLength() const
{
    switch (_kind) {
    case kTypeBoolean:
    case kTypeByte:
        return 1;
    case kTypeShort:
    case kTypeUShort:
        return 2;
    case kTypeLong:
    case kTypeULong:
    case kTypeFloat:
    case kTypeDate:
    case kTypeTime:
        return 4;
    case kTypeString:
    case kTypeBLOB:
    case kTypeFixedBinary:
        return _bytes.size();
    default:
        return 8;
    }
}

void Value::put_Bytes(const void* data, size_t size)
{
    // The failure hook is asked before anything changes, so a failed write leaves the value
    // intact.
    if (gBytesWriteFailure && gBytesWriteFailure())
        Throw(kErrIO, "database: a value could not be written");
    const char* p = static_cast<const char*>(data);
    if (_kind == kTypeBLOB) {
        _bytes.assign(p, size);
    } else if (_kind == kTypeFixedBinary) {
        _bytes.assign(p, std::min<size_t>(size, _maxLength));
        _bytes.resize(_maxLength, '\0');
    } else if (_kind == kTypeString) {
        // Texts take the way through String, which replaces invalid UTF-8 and applies the
        // character limit.
        put_String(String(std::string_view(p, size)));
        return;
    } else {
        // Starts at zero so that short input leaves the high bytes clear: one byte 0xFF put into a
        // long is 255, not -1. Input longer than the kind is cut.
        uint64_t bits = 0;
        std::memcpy(&bits, p, std::min<size_t>(size, get_ByteLength()));
        if (IsReal() || _kind == kTypeDate || _kind == kTypeTime || _kind == kTypeDateTime)
            _bits = bits;
        else
            setInteger(bits);
    }
    _null = false;
}

// The copy keeps kind, maximum length and forms, so it can serve as a search value for the same
// field.
std::unique_ptr<I_Value> Value::Copy() const
{
    return std::make_unique<Value>(*this);
}

// Numbers and reals alike go in as 64-bit integers holding _bits. Bound as a double, a NaN would
// be stored by SQLite as NULL. Bytes are bound as SQLITE_TRANSIENT, so SQLite takes its own copy
// and the record buffer may change before the statement runs.
void Value::Bind(sqlite3_stmt* stmt, int index) const
{
    int rc;
    if (_null)
        rc = sqlite3_bind_null(stmt, index);
    else if (_kind == kTypeString)
        rc = sqlite3_bind_text(stmt, index, _bytes.data(), static_cast<int>(_bytes.size()), SQLITE_TRANSIENT);
    else if (_kind == kTypeBLOB || _kind == kTypeFixedBinary)
        rc = _bytes.empty() ? sqlite3_bind_zeroblob(stmt, index, 0)
                            : sqlite3_bind_blob(stmt, index, _bytes.data(), static_cast<int>(_bytes.size()),
                                                SQLITE_TRANSIENT);
    else
        rc = sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(_bits));
    if (rc != SQLITE_OK)
        ThrowSQLite(sqlite3_db_handle(stmt), rc);
}

// The reverse of Bind. The column type is asked first, because SQLite leaves it undefined once a
// getter has converted the column.
void Value::Load(sqlite3_stmt* stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) {
        SetNull();
        return;
    }
    _null = false;
    if (IsBytes()) {
        const void* data = _kind == kTypeString ? static_cast<const void*>(sqlite3_column_text(stmt, column))
                                                : sqlite3_column_blob(stmt, column);
        const int n = sqlite3_column_bytes(stmt, column);
        // SQLite gives a null pointer for a blob of no bytes, which must become an empty value and
        // not reach assign.
        _bytes.assign(static_cast<const char*>(data ? data : ""), data ? static_cast<size_t>(n) : 0);
        if (_kind == kTypeFixedBinary)
            _bytes.resize(_maxLength, '\0');
        if (_kind == kTypeString)
            _bytes = String(_bytes).utf8(); // a file's invalid UTF-8 reads as U+FFFD
        return;
    }
    // Real and packed kinds take the bits as they are; the others pass setInteger, so a number in
    // the file that is too wide for the kind is cut to it.
    const uint64_t bits = static_cast<uint64_t>(sqlite3_column_int64(stmt, column));
    if (_kind == kTypeFloat)
        _bits = static_cast<uint32_t>(bits);
    else if (_kind == kTypeDouble || _kind == kTypeDate || _kind == kTypeTime || _kind == kTypeDateTime)
        _bits = bits;
    else
        setInteger(bits);
}

} // namespace detail
} // namespace fbl
