// The colour-library data of items and colorations: storing a library record
// on an item, and the descriptions of an item or a coloration that the
// colour-library code is handed, written into their I/O blocks.
#include "CColoration.h"
#include "CColorationItem.h"

#include "CStreamData.h"
#include "NDateTime.h"
#include "URipInk.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The data is a byte string that may contain zeros, so its length comes from size() and not from a
// terminator.
struct TField {
    uint8_t type;
    std::basic_string<unsigned char> name; // length-prefixed
    std::string data;
};

// The name's size includes its length byte, and 5 bytes go to the field's own head. A "Color"
// field of 4 bytes takes 4 + 6 + 5 = 15.
long fieldSize(const TField& f)
{
    return static_cast<long>(f.data.size() + f.name.size() + 5);
}

// Compares the length byte and the exact characters, so case matters and a longer name with the
// same beginning does not match.
bool named(const std::basic_string<unsigned char>& name, const char* text)
{
    const size_t n = std::strlen(text);
    return name.size() == n + 1 && name[0] == n && std::memcmp(name.data() + 1, text, n) == 0;
}

// The whole fields of a stream, with their types mapped to the present codes.
std::vector<TField> readFields(const char* stream, long length)
{
    std::vector<TField> fields;
    // A stream of no more than the header has no fields; a null stream is treated the same way.
    if (!stream || length <= CStreamData::kHeaderSize)
        return fields;
    CStreamData reader(length);
    reader.SetMarkerAtStart();
    char* bytes = const_cast<char*>(stream); // read only
    while (!reader.AtEnd()) {
        uint8_t type = 0;
        unsigned char name[256];
        unsigned dataLength = 0;
        const char* data = reader.ReadFieldFromStream(&type, name, &dataLength, bytes);
        // A field that can't be read ends the loop, and the fields before it are kept.
        if (!data)
            break;
        TField f;
        f.type = CColorationItem::DataTypev1tov3(static_cast<long>(dataLength), type);
        f.name.assign(name, name + name[0] + 1);
        f.data.assign(data, dataLength);
        fields.push_back(std::move(f));
    }
    return fields;
}

// Counts the header once, so an empty list still gives the header's size.
long streamSize(const std::vector<TField>& fields)
{
    long size = CStreamData::kHeaderSize;
    for (const TField& f : fields)
        size += fieldSize(f);
    return size;
}

// `size` must be the streamSize of the same fields, since the writer is bounded by it. A field for
// which it returns no place is not copied.
void writeFields(const std::vector<TField>& fields, char* stream, long size)
{
    CStreamData writer(size);
    for (const TField& f : fields)
        if (char* at = writer.WriteFieldToStream(f.type, f.name.data(), static_cast<unsigned>(f.data.size()), stream))
            std::memcpy(at, f.data.data(), f.data.size());
}

TField field(uint8_t type, const char* name, const void* data, size_t size)
{
    TField f;
    f.type = type;
    f.name.assign(1, static_cast<unsigned char>(std::strlen(name)));
    f.name.append(reinterpret_cast<const unsigned char*>(name), std::strlen(name));
    f.data.assign(static_cast<const char*>(data), size);
    return f;
}

// "Name" + '-' + suffix, within 255 characters; the field keeps its bytes
// after the name and gains a zero byte at its end.
void appendSuffix(TField& f, const unsigned char* suffix)
{
    // Without a length byte there is no name to extend.
    if (f.data.empty())
        return;
    const size_t have = std::min<size_t>(static_cast<unsigned char>(f.data[0]), f.data.size() - 1);
    // One character is set aside for the dash. A name of 250 characters leaves room for 4 of the
    // suffix, and 250 + 1 + 4 gives 255, the most a length byte can state.
    const size_t room = 255 - std::min<size_t>(have, 254) - 1;
    const size_t add = std::min<size_t>({suffix[0], 254, room});
    std::string inserted(1, '-');
    inserted.append(reinterpret_cast<const char*>(suffix + 1), add);
    // Goes in right behind the name's last character, so bytes that followed the name move back.
    // "Red" with suffix "2" becomes "Red-2" and its length byte 5.
    f.data.insert(1 + have, inserted);
    f.data.push_back('\0');
    f.data[0] = static_cast<char>(have + inserted.size());
}

// Base 107 and space 2 give 109. A space outside 0 to 6 falls back to the base, which keeps the
// codes within the ranges that SetColorLibData filters.
uint8_t spaceCode(uint8_t base, int16_t space)
{
    return static_cast<uint8_t>(space >= 0 && space <= 6 ? base + space : base);
}

} // namespace

int16_t CColorationItem::SetColorLibData(const char* stream, long length)
{
    return SetColorLibData(stream, length, nullptr);
}

// Parses the stream into copies, filters them and writes a fresh record. As the fields are copies,
// the stream may lie in the very block that is resized below.
int16_t CColorationItem::SetColorLibData(const char* stream, long length, const unsigned char* suffix)
{
    std::vector<TField> kept;
    for (TField& f : readFields(stream, length)) {
        // GetColorLibDataAddr writes these fields anew from the item's current colour, so a stored
        // copy would appear twice there. A "Color" or "Gradient" of another size is not taken for
        // one of them and is kept.
        if ((f.type >= 100 && f.type <= 106 && named(f.name, "Color") && f.data.size() == 4) ||
            (f.type >= 107 && f.type <= 113 && named(f.name, "Gradient") && f.data.size() == sizeof(TGradient)) ||
            (f.type == 90 && named(f.name, "Profile")))
            continue;
        if (f.type == 19 && named(f.name, "Name") && suffix && suffix[0])
            appendSuffix(f, suffix);
        kept.push_back(std::move(f));
    }
    // A record with no fields left is removed, so HaveColorLibData is not left to judge a bare
    // header.
    if (kept.empty()) {
        DisposeColorLibData();
        return 0;
    }
    const long size = streamSize(kept);
    if (int16_t code = ResizeColorLibData(size))
        return code;
    if (_libData.Has())
        writeFields(kept, _libData.pointer, size);
    return 0;
}

// Replaces or adds one field. Null data is accepted with length 0 and stores an empty field; a
// null name, a negative length or missing data gives -50.
int16_t CColorationItem::SetColorLibFieldData(const char* data, long length, const unsigned char* name,
                                              unsigned char type)
{
    if (!name || length < 0 || (length > 0 && !data))
        return -50;
    std::vector<TField> fields;
    if (_libData.Has())
        fields = readFields(_libData.pointer, static_cast<long>(_libData.size));
    const std::basic_string<unsigned char> key(name, name + name[0] + 1);
    // Both type and name must match. Each match is erased, so duplicates collapse into the one
    // field that is appended at the end.
    std::erase_if(fields, [&](const TField& f) { return f.type == type && f.name == key; });
    TField added;
    added.type = type;
    added.name = key;
    added.data.assign(data ? data : "", static_cast<size_t>(length));
    fields.push_back(std::move(added));
    const long size = streamSize(fields);
    // The new record is built in a separate block, and the old one is disposed of only once that
    // is filled. A failed resize therefore leaves the stored record as it was.
    CLibDataBlock block;
    if (int16_t code = block.Resize(_controller, size))
        return code;
    if (!block.Has())
        return 0;
    writeFields(fields, block.pointer, size);
    _libData.Dispose(_controller);
    _libData = block;
    return 0;
}

// Builds the stored record plus fields describing the item's present state. The pointer leads into
// _libDataIO, which the next call resizes and overwrites, so its content must be used before then.
// On failure it is null and *size is not set.
char* CColorationItem::GetColorLibDataAddr(unsigned* size)
{
    std::vector<TField> fields;
    fields.push_back(field(spaceCode(100, _colorSpace), "Color", _gradient.colors[0], 4));
    fields.push_back(field(spaceCode(107, _colorSpace), "Gradient", &_gradient, sizeof _gradient));
    char profile[65] = {};
    GetChannelColorProfile(profile, 64);
    fields.push_back(field(90, "Profile", profile, 64));
    // The level text needs the owner's ink colours, so an item without an owner gets no such
    // field.
    if (IsInkEnable() && _owner) {
        char text[256] = {};
        qelTypes::TRipInkLevels levels;
        GetInkLevels(&levels);
        URipInk::Levels2String(text, sizeof text, levels, _owner->GetInkColorsAddr(), '|');
        unsigned char pascalText[256] = {};
        const size_t n = std::min<size_t>(std::strlen(text), 255);
        pascalText[0] = static_cast<unsigned char>(n);
        std::memcpy(pascalText + 1, text, n);
        fields.push_back(field(92, "InkLevels", pascalText, 256));
    }
    unsigned char channel[33] = {};
    GetChannelName(channel);
    fields.push_back(field(19, "Channel", channel, 33));

    // The record's size already includes a header, so only the new fields are added to it; without
    // a record the bare header is counted.
    const long record = _libData.Has() ? static_cast<long>(_libData.size) : CStreamData::kHeaderSize;
    long total = record;
    for (const TField& f : fields)
        total += fieldSize(f);
    if (ResizeColorLibDataIO(total) != 0 || !_libDataIO.Has())
        return nullptr;
    CStreamData writer(total);
    // The stored fields are copied as one run of bytes without parsing, leaving out their header,
    // and stand ahead of the generated ones.
    if (record > CStreamData::kHeaderSize) {
        if (char* at = writer.WriteDataToStream(static_cast<unsigned>(record - CStreamData::kHeaderSize),
                                                _libDataIO.pointer))
            std::memcpy(at, _libData.pointer + CStreamData::kHeaderSize,
                        static_cast<size_t>(record - CStreamData::kHeaderSize));
    }
    for (const TField& f : fields)
        if (char* at = writer.WriteFieldToStream(f.type, f.name.data(), static_cast<unsigned>(f.data.size()),
                                                 _libDataIO.pointer))
            std::memcpy(at, f.data.data(), f.data.size());
    if (size)
        *size = static_cast<unsigned>(_libDataIO.size);
    return _libDataIO.pointer;
}

// Day from bit 27, month in the four bits from 23, year at the bottom: 5 March 2024 gives
// 671088640 + 25165824 + 2024 = 696256488. From day 16 on the top bit is set, and the 32-bit cast
// makes the 64-bit result negative.
int64_t CColoration::PackDate(const NDateTime& when)
{
    const uint32_t value = (static_cast<uint32_t>(when.Day()) << 27) + static_cast<uint32_t>(when.Year());
    return static_cast<int32_t>(value | ((static_cast<uint32_t>(when.Month()) & 15u) << 23));
}

// Second from bit 26, minute in the six bits from 20, hour at the bottom: 14:30:15 gives
// 1006632960 + 31457280 + 14 = 1038090254. Without the signed cast of PackDate the result stays
// positive.
int64_t CColoration::PackTime(const NDateTime& when)
{
    const uint32_t value = ((static_cast<uint32_t>(when.Minute()) & 63u) << 20) + static_cast<uint32_t>(when.Hour());
    return static_cast<int64_t>(value | (static_cast<uint32_t>(when.Second()) << 26));
}

// Date and time are those of the call, so two calls on an unchanged coloration can give different
// bytes. As with the item's version, the pointer leads into an I/O block that the next call
// reuses.
char* CColoration::GetColorLibDataAddr(unsigned* size)
{
    const NDateTime now;
    const int64_t date = PackDate(now);
    const int64_t time = PackTime(now);
    unsigned char name[33] = {};
    GetName(name);
    const TField fields[] = {field(19, "__ColorationName", name, 33), field(19, "__Comments", _comments, 256),
                             field(16, "__Date", &date, 8), field(17, "__Time", &time, 8)};
    long total = CStreamData::kHeaderSize;
    for (const TField& f : fields)
        total += fieldSize(f);
    if (ResizeColorLibDataIO(total) != 0 || !_libDataIO.Has())
        return nullptr;
    writeFields(std::vector<TField>(std::begin(fields), std::end(fields)), _libDataIO.pointer, total);
    if (size)
        *size = static_cast<unsigned>(_libDataIO.size);
    return _libDataIO.pointer;
}
