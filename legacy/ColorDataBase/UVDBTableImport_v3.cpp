// Copying the fields and records of one colour library into another.

#include "CMemoryController.h"
#include "CStConvertColor.h"
#include "NLog.h"
#include "UColorGradient.h"
#include "UVDBArraySet_v3.h"
#include "UVDBExchange.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using TablePtr = UVDBTable_v3::TablePtr;

// ImportRecords returns this for its own failures: a null table, a missing field, a value that
// can't be read or written, an exception. A failed allocation returns the controller's code
// instead.
constexpr short kFieldError = -3108;
// The UTF-8 byte order mark, three bytes. Stored text starts with it, so readPlain skips three
// bytes and plainBytes puts them back.
const std::string kMark = "\xEF\xBB\xBF";

// The matching gradient code lies seven above the colour code, 100 with 107 up to 106 with 113.
bool is8BitColour(int type)
{
    return type >= 100 && type <= 106;
}
bool is8BitGradient(int type)
{
    return type >= 107 && type <= 113;
}

// The field's name as stored, without its "|" and tag.
std::string plainName(const fbl::smart_ptr<fbl::I_Field>& field)
{
    const std::string stored = field->get_Name().utf8();
    return stored.substr(0, stored.find('|'));
}

// The room a field's value needs in the caller's buffer: text as marked
// UTF-8 of up to four bytes a character.
int valueRoom(TablePtr table, int index, unsigned char type)
{
    const int size = UVDBTable_v3::GetFieldSize(table, index);
    // The 4 extra bytes are the three of the mark and the closing NUL: a field of 10 characters
    // needs 44.
    return type == 19 ? size * 4 + 4 : size;
}

// A plain value read in one kind and written in another.
struct TPlain {
    // readPlain fills both integer and real whatever the source kind, so plainBytes can take the
    // one its destination needs.
    bool isText = false;
    bool isFloat = false;
    int64_t integer = 0;
    double real = 0;
    std::string text;
};

// Gate for readPlain and plainBytes. Their default branches treat an unlisted kind as ink levels,
// so a kind that fails this test must not reach them.
bool plainKind(int kind)
{
    switch (kind) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 12:
    case 13:
    case 19:
    case UVDBTable_v3::kTypeInkLevels:
        return true;
    default:
        return false;
    }
}

// A number as the table stores it: its bytes in the machine's order.
template <class T> T storedNumber(const char* buffer)
{
    T x;
    // A copy rather than a cast, since the buffer need not be aligned for T.
    std::memcpy(&x, buffer, sizeof x);
    return x;
}

TPlain readPlain(unsigned char type, const char* buffer)
{
    TPlain v;
    switch (type) {
    case 2:
    case 3:
        // Through uint8_t, so that a byte of 255 reads as 255 and not as -1 where char is signed.
        v.integer = uint8_t(buffer[0]);
        break;
    case 4:
        v.integer = storedNumber<int16_t>(buffer);
        break;
    case 5:
        v.integer = storedNumber<uint16_t>(buffer);
        break;
    case 8:
        v.integer = storedNumber<int32_t>(buffer);
        break;
    case 9:
        v.integer = storedNumber<uint32_t>(buffer);
        break;
    case 12:
        v.real = storedNumber<float>(buffer);
        v.isFloat = true;
        break;
    case 13:
        v.real = storedNumber<double>(buffer);
        v.isFloat = true;
        break;
    case 19:
        v.isText = true;
        // A zero first byte means empty text with no mark. Otherwise the text starts after the
        // mark and runs to its NUL.
        v.text = buffer[0] ? std::string(buffer + 3) : std::string();
        break;
    default: // ink levels: length-prefixed
        v.isText = true;
        v.text.assign(buffer + 1, uint8_t(buffer[0]));
        break;
    }
    // The other number is derived here. Text gives the whole number it opens with, so "12 %" gives
    // 12 and "abc" gives 0. A float is cut towards zero, -2.7 to -2.
    if (v.isText) {
        v.integer = std::strtoll(v.text.c_str(), nullptr, 10);
        v.real = double(v.integer);
    } else if (v.isFloat) {
        v.integer = int64_t(std::trunc(v.real));
    } else {
        v.real = double(v.integer);
    }
    return v;
}

// The value's bytes in the destination's code.
std::vector<char> plainBytes(const TPlain& v, unsigned char type, unsigned char sourceType)
{
    std::vector<char> out;
    auto put = [&out](const void* p, size_t n) {
        out.assign(static_cast<const char*>(p), static_cast<const char*>(p) + n);
    };
    // A float is tested before truncation, so 0.4 counts as non-zero though its integer is 0.
    const bool nonZero = v.isFloat ? v.real != 0 : v.integer != 0;
    switch (type) {
    case 2: {
        const uint8_t b = nonZero ? 1 : 0;
        put(&b, 1);
        break;
    }
    case 3:
    case 4:
    case 5:
    case 8:
    case 9: {
        // Cut to the width (little-endian: the low bytes).
        const int64_t x = v.integer;
        // The value is not clamped: 300 written to kind 3 leaves 44, and -1 written to kind 5
        // reads back as 65535.
        const size_t width = type == 3 ? 1 : (type == 4 || type == 5) ? 2 : 4;
        put(&x, width);
        break;
    }
    case 12: {
        // Kind 2 counts as a truth value: a stored byte of 255 becomes 1, not 255.
        const float f = float(sourceType == 2 ? (v.integer ? 1 : 0) : v.real);
        put(&f, 4);
        break;
    }
    case 13: {
        const double d = sourceType == 2 ? (v.integer ? 1 : 0) : v.real;
        put(&d, 8);
        break;
    }
    case 19: {
        std::string text = v.text;
        if (!v.isText) {
            char number[64];
            // The %g form keeps six significant digits, so 1234567 held as a double becomes
            // "1.23457e+06".
            if (v.isFloat)
                std::snprintf(number, sizeof number, "%g", v.real);
            else
                std::snprintf(number, sizeof number, "%lld", static_cast<long long>(v.integer));
            text = number;
        }
        text = kMark + text;
        out.assign(text.begin(), text.end());
        out.push_back(0);
        break;
    }
    default: { // ink levels
        std::string text = v.text;
        if (!v.isText)
            text = std::to_string(v.integer);
        // A fixed block of 256 bytes: the length first, then up to 255 bytes of text, the rest
        // zero. Longer text is cut.
        out.assign(256, 0);
        out[0] = char(std::min<size_t>(text.size(), 255));
        std::memcpy(out.data() + 1, text.data(), uint8_t(out[0]));
        break;
    }
    }
    return out;
}

bool profilesAgree(const char* a, const char* b)
{
    return (!*a && !*b) || (*a && *b && std::strcmp(a, b) == 0);
}

// The 8-bit colour converted from one space to the other.
bool convertColour(uint8_t (&colour)[4], int from, int to, const char* fromProfile, const char* toProfile)
{
    if (from == to && profilesAgree(fromProfile, toProfile))
        return true;
    return CStConvertColor::ConvertColor(colour, short(from), short(to), *fromProfile ? fromProfile : nullptr,
                                         *toProfile ? toProfile : nullptr, -1, -1, nullptr, -1, -1, false, -1,
                                         nullptr);
}

// Writes an 8-bit colour into an 8-bit colour or gradient destination.
bool writeColour8(TablePtr table, int index, unsigned char type, const uint8_t (&colour)[4])
{
    if (is8BitColour(type))
        return UVDBTable_v3::SetFieldValue(table, index, fbl::forAdd, type,
                                           reinterpret_cast<const char*>(colour), 4);
    // A gradient destination takes a whole ramp, so the one colour is first spread into a record
    // by RampToWhite.
    qelTypes::TGradientType8 ramp;
    vdbexchange::RampToWhite(colour, UVDBTable_v3::GetColorSpace(type), ramp);
    return UVDBTable_v3::SetFieldValue(table, index, fbl::forAdd, type, reinterpret_cast<const char*>(&ramp),
                                       int(sizeof ramp));
}

// The colour of an 8-bit colour value, or position 0 of an 8-bit ramp.
void firstColour(const char* buffer, uint8_t (&colour)[4])
{
    // Both layouts open with the same four bytes, as a ramp record starts with its step 0.
    std::memcpy(colour, buffer, 4);
}

struct TEntry {
    // Above zero, the index of the field with the same name. Below zero, the negated index of the
    // other kind's field, as Color for Gradient. At zero there is no counterpart and the field is
    // skipped.
    int destination = 0;
    unsigned char sourceType = 0;
    unsigned char destinationType = 0;
};

// The value buffer from the caller's controller, released at the end.
class TValueBuffer {
public:
    explicit TValueBuffer(CMemoryController* memory) : _memory(memory) {}
    ~TValueBuffer()
    {
        // A handle may be held without a lock when the block came out too small, so the unlock
        // depends on _data.
        if (_handle && _memory) {
            if (_data)
                _memory->Unlock(_handle);
            _memory->Release(_handle);
        }
    }
    TValueBuffer(const TValueBuffer&) = delete;
    TValueBuffer& operator=(const TValueBuffer&) = delete;

    // 0 with a buffer of at least `size` bytes (or none, when the controller
    // gave none and reported nothing); else the controller's code.
    int16_t Grow(int size)
    {
        // A block that is large enough is reused, so over many records the buffer is replaced just
        // when a larger value comes.
        if (size <= _size && _data)
            return 0;
        if (!_memory)
            return 0;
        if (_data) {
            _memory->Unlock(_handle);
            _data = nullptr;
        }
        // The old bytes are not needed: a new block replaces the smaller one,
        // so controllers that cannot resize serve too.
        if (_handle) {
            _memory->Release(_handle);
            _handle = nullptr;
        }
        // Whatever code was pending before is dropped; the one read after Alloc decides.
        _memory->Error();
        _handle = _memory->Alloc(size);
        const bool grown = _handle != nullptr;
        if (const int16_t error = _memory->Error())
            return error;
        // A block smaller than asked is not locked. data() stays null, and the handle waits for
        // the next Grow or the destructor.
        if (grown && _memory->GetSize(_handle) >= uint32_t(size)) {
            _data = _memory->Lock(_handle, 0);
            _size = _data ? size : 0;
        }
        return 0;
    }
    char* data() const { return _data; }
    int size() const { return _data ? _size : 0; }

private:
    CMemoryController* _memory;
    char* _handle = nullptr;
    char* _data = nullptr;
    int _size = 0;
};

} // namespace

// Returns 1 once the listed kinds of field are added. On 0, nothing here removes the fields added
// before the failure.
unsigned char UVDBTable_v3::ImportFields(TablePtr source, TablePtr destination)
{
    if (!source || !destination)
        return 0;
    try {
        const int count = int(source->get_FieldCount());
        for (int i = 1; i <= count; ++i) {
            const FieldPtr field = source->get_Field(uint32_t(i));
            // The switch goes by the type the database reports, while AddField gets the library's
            // code from GetFieldType.
            const int kind = field->get_Type();
            const unsigned char type = GetFieldType(source, field);
            const std::string name = kMark + plainName(field);
            const unsigned int flags = field->get_Flags() & 7u;
            int added;
            switch (kind) {
            case 2:
            case 3:
            case 4:
            case 5:
            case 8:
            case 9:
            case 12:
            case 13:
            case 16:
            case 17:
            case 23:
                added = AddField(destination, name.c_str(), type, flags, 0);
                break;
            case 19:
                added = AddField(destination, name.c_str(), type, flags, field->get_MaxLength());
                break;
            default:
                continue;
            }
            if (!added)
                return 0;
        }
        return 1;
    } catch (const fbl::xException& e) {
        NLog::Error("The fields of a colour library were copied in part: database error " +
                    std::to_string(e.get_ErrorCode()));
        return 0;
    }
}

// Maps the fields first, then copies record by record: blank, mapped values, new code, AddRecord.
// A failure ends the import at that record, and nothing here takes back the records added before
// it.
short UVDBTable_v3::ImportRecords(TablePtr source, TablePtr destination, CMemoryController* memory)
{
    if (!source || !destination)
        return kFieldError;
    TValueBuffer buffer(memory);
    try {
        char sourceProfile[256], destinationProfile[256];
        GetColorProfileName(source, sourceProfile, sizeof sourceProfile);
        GetColorProfileName(destination, destinationProfile, sizeof destinationProfile);

        const int count = int(source->get_FieldCount());
        // One entry more than the fields, since field indices start at 1. Entry 0 is unused.
        std::vector<TEntry> map(size_t(count) + 1);
        for (int i = 1; i <= count; ++i) {
            const FieldPtr field = GetField(source, i);
            if (!field)
                return kFieldError;
            TEntry& entry = map[size_t(i)];
            entry.sourceType = GetFieldType(source, field);
            const std::string stored = field->get_Name().utf8();
            if (const FieldPtr same = destination->get_Field(fbl::String(stored))) {
                const int fields = int(destination->get_FieldCount());
                // The lookup by name gives the field and not its index, so the index is found by
                // comparing pointers.
                for (int d = 1; d <= fields; ++d)
                    if (destination->get_Field(uint32_t(d)).get() == same.get())
                        entry.destination = d;
            } else {
                const std::string plain = plainName(field);
                const char* other = plain == "Color" ? "Gradient" : plain == "Gradient" ? "Color" : nullptr;
                if (other)
                    entry.destination = -FindFieldByName(destination, other, 0);
            }
            if (entry.destination)
                entry.destinationType = GetFieldType(destination, std::abs(entry.destination));
        }
        const int codeIndex = GetCodeIndex(destination);
        // Source codes are not kept: with 41 as the highest code here, the new records get 42, 43
        // and so on.
        uint32_t next = UVDBArraySet_v3::GetMaxCode(destination) + 1;

        const fbl::BitSet all = source->SelectAllRecords();
        fbl::SetIterator records(all);
        for (fbl::REC_ID id = records.First(); id; id = records.Next()) {
            if (!source->put_RecID(id))
                return kFieldError;
            SetBlank(destination);
            bool failed = false;
            for (int i = 1; i <= count && !failed; ++i) {
                const TEntry& entry = map[size_t(i)];
                if (!entry.destination)
                    continue;
                const int room = valueRoom(source, i, entry.sourceType);
                if (const int16_t error = buffer.Grow(room))
                    return error;
                // Also true when there is no controller, so the first mapped field then ends the
                // import with kFieldError.
                if (!buffer.data() || buffer.size() < room ||
                    !GetFieldValue(source, i, entry.sourceType, buffer.data(), room)) {
                    failed = true;
                    break;
                }
                const int d = std::abs(entry.destination);
                const unsigned char s = entry.sourceType, t = entry.destinationType;
                const int sourceSpace = GetColorSpace(s), destinationSpace = GetColorSpace(t);
                if (entry.destination < 0 || (s != t && (IsColorType(s) || IsGradientType(s)))) {
                    // Between colours and gradients only 8-bit values travel.
                    const bool colourToColour = is8BitColour(s) && is8BitColour(t);
                    const bool gradientToGradient = is8BitGradient(s) && is8BitGradient(t);
                    // A pair that fits none of the three routes, such as a 16-bit colour into an
                    // 8-bit one, leaves the field blank without failing the record.
                    const bool cross = entry.destination < 0 && (is8BitColour(s) || is8BitGradient(s)) &&
                                       (is8BitColour(t) || is8BitGradient(t));
                    if (gradientToGradient && entry.destination > 0) {
                        qelTypes::TGradientType8 ramp;
                        std::memcpy(&ramp, buffer.data(), std::min<size_t>(size_t(room), sizeof ramp));
                        UColorGradient::ConvertGradient(
                            &ramp.colors[0][0], ramp.stops, 256, short(sourceSpace), short(destinationSpace),
                            *sourceProfile ? sourceProfile : nullptr,
                            *destinationProfile ? destinationProfile : nullptr, -1, -1);
                        failed = !SetFieldValue(destination, d, fbl::forAdd, t,
                                                reinterpret_cast<const char*>(&ramp), int(sizeof ramp));
                    } else if (cross || (colourToColour && entry.destination > 0)) {
                        uint8_t colour[4];
                        firstColour(buffer.data(), colour);
                        // A failed conversion is logged and the record goes on; a failed write
                        // ends the import.
                        if (convertColour(colour, sourceSpace, destinationSpace, sourceProfile,
                                          destinationProfile))
                            failed = !writeColour8(destination, d, t, colour);
                        else
                            NLog::Error(
                                "A colour copied between libraries could not be converted; left blank");
                    }
                    continue;
                }
                if (s == t) {
                    // The shorter room counts: text of 100 characters into a field of 40 compares
                    // 404 with 164 and passes 164 bytes.
                    const int length = std::min(room, valueRoom(destination, d, t));
                    failed = !SetFieldValue(destination, d, fbl::forAdd, t, buffer.data(), length);
                    continue;
                }
                if (!plainKind(s) || !plainKind(t))
                    continue;
                const std::vector<char> value = plainBytes(readPlain(s, buffer.data()), t, s);
                failed = !SetFieldValue(destination, d, fbl::forAdd, t, value.data(), int(value.size()));
            }
            const uint32_t code = next++;
            // Written last, so it replaces a code copied from the source. Returning here skips
            // AddRecord, so the unfinished record is not added. A destination without a code field
            // fails at the first record, while an empty source still returns 0.
            if (failed || !codeIndex ||
                !SetFieldValue(destination, codeIndex, fbl::forAdd, reinterpret_cast<const char*>(&code), 4))
                return kFieldError;
            destination->AddRecord();
        }
        destination->Flush();
        return 0;
    } catch (const std::exception& e) {
        NLog::Error(std::string("The records of a colour library were copied in part: ") + e.what());
        return kFieldError;
    }
}
