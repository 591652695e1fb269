/*
 * Moves colour swatches between a table and a big-endian swatch file, and prints single colours as
 * text. An import brings each record to 16-bit components of a library space, then to the depth
 * and space of the table's colour field. An export walks the records in code order, turns colours
 * back to the file's numbering and builds the file in memory before saving it. Both directions
 * must agree on section layout and on the scaling of Lab and gray. They share a pair of field
 * indexes, colour then name, where a negative colour index marks a gradient field.
 */
#include "U8BCOvsViewDB.h"

#include "CStConvertColor.h"
#include "CStProgress.h"
#include "NLog.h"
#include "NString.h"
#include "QelSafeSave.h"
#include "UVDBArraySet_v3.h"
#include "UVDBExchange.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using TablePtr = U8BCOvsViewDB::TablePtr;

constexpr short kMissingFile = -43;
constexpr short kCannotOpen = -1;
// Covers data that ends early, a read error, a version other than 1 or 2, and a save that fails
// for a reason other than a missing or refused path.
constexpr short kShort = -36;
constexpr short kBadSpace = -150;
constexpr short kFieldError = -3108;
// Together with the length byte in front, a name of this length fits the 256-byte buffer of the
// importer.
constexpr int kMaxNameUnits = 127;

// Mac OS Roman codes of Latin-1 192 to 255; "." where it has no such letter.
constexpr unsigned char ASCII_C0toFF[64] = {
    0xCB, 0xE7, 0xE5, 0xCC, 0x80, 0x81, '.',  0x82, 0xE9, 0x83, 0xE6, 0xE8, 0xED, 0xEA, 0xEB, 0xEC,
    '.',  0x84, 0xF1, 0xEE, 0xEF, 0xCD, 0x85, '.',  '.',  0xF4, 0xF2, 0xF3, 0x86, '.',  '.',  0xA7,
    0x88, 0x87, 0x89, 0x8B, 0x8A, 0x8C, '.',  0x8D, 0x8F, 0x8E, 0x90, 0x91, 0x93, 0x92, 0x94, 0x95,
    '.',  0x96, 0x98, 0x97, 0x99, 0x9B, 0x9A, '.',  '.',  0x9D, 0x9C, 0x9E, 0x9F, '.',  '.',  '.'};

// The library space of a file space, -1 for none.
int librarySpace(int fileSpace)
{
    // The file numbers Lab as 7 and gray as 8. `exportColour` returns the reverse mapping, so a
    // change of numbering must be made in both places.
    switch (fileSpace) {
    case 0:
    case 1:
    case 2:
        return fileSpace;
    case 7:
        return 3;
    case 8:
        return 4;
    default:
        return -1;
    }
}

// Big-endian reads over the file's bytes that never pass their end.
class TReader {
public:
    // Borrows the bytes: the buffer must outlive the reader.
    TReader(const unsigned char* bytes, size_t size) : _bytes(bytes), _size(size) {}
    // Cannot wrap below zero, because each move of `_at` is checked against the size first.
    size_t left() const { return _size - _at; }
    bool seek(size_t at)
    {
        // The end itself is a valid position, with nothing left to read. A refused seek leaves the
        // position as it was.
        if (at > _size)
            return false;
        _at = at;
        return true;
    }
    bool u16(uint16_t& out)
    {
        if (left() < 2)
            return false;
        out = static_cast<uint16_t>(_bytes[_at] << 8 | _bytes[_at + 1]);
        _at += 2;
        return true;
    }
    bool u32(uint32_t& out)
    {
        uint16_t high = 0, low = 0;
        // All four bytes are checked before the first half is read, so a failed read consumes
        // nothing.
        if (left() < 4 || !u16(high) || !u16(low))
            return false;
        out = uint32_t(high) << 16 | low;
        return true;
    }
    bool skip(size_t n)
    {
        // Comparing with what is left, instead of adding `n` to the position, keeps a huge `n`
        // from overflowing the sum.
        if (left() < n)
            return false;
        _at += n;
        return true;
    }

private:
    const unsigned char* _bytes;
    size_t _size;
    size_t _at = 0;
};

// High byte first, the order `TReader::u16` reads back.
void put16(std::vector<unsigned char>& out, uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value & 0xFF));
}

void put32(std::vector<unsigned char>& out, uint32_t value)
{
    put16(out, static_cast<uint16_t>(value >> 16));
    put16(out, static_cast<uint16_t>(value & 0xFFFF));
}

bool writeNumber(TablePtr table, int index, uint32_t value, int width)
{
    // One byte is passed by its value. Any other width passes the four bytes of `value` as they
    // lie in memory, so callers give 1 or 4.
    if (width == 1) {
        const char byte = static_cast<char>(value);
        return UVDBTable_v3::SetFieldValue(table, index, fbl::forAdd, &byte, 1) != 0;
    }
    return UVDBTable_v3::SetFieldValue(table, index, fbl::forAdd, reinterpret_cast<const char*>(&value), 4) !=
           0;
}

// Writes the colour (16-bit components of the library space) into the field
// at the table's depth; false when it cannot be converted (the record is
// skipped), with `failed` set when a write failed.
template <typename T, typename Record>
bool storeColour(TablePtr table, int field, unsigned char type, T (&colour)[4], int recordSpace,
                 int fieldSpace, bool& failed)
{
    // Equal spaces skip the conversion, so the components are stored exactly as given. On a
    // refused conversion `failed` keeps the caller's value.
    if (recordSpace != fieldSpace &&
        !CStConvertColor::ConvertColor(colour, static_cast<short>(recordSpace),
                                       static_cast<short>(fieldSpace), nullptr, nullptr, -1, -1, nullptr, -1,
                                       -1, false, -1, nullptr))
        return false;
    bool written;
    // A gradient field cannot take a plain colour, so it gets a ramp built from the colour,
    // already in the field's space.
    if (UVDBTable_v3::IsGradientType(type)) {
        Record ramp;
        vdbexchange::RampToWhite(colour, fieldSpace, ramp);
        written = UVDBTable_v3::SetFieldValue(table, field, fbl::forAdd, type,
                                              reinterpret_cast<const char*>(&ramp), int(sizeof ramp)) != 0;
    } else {
        written = UVDBTable_v3::SetFieldValue(table, field, fbl::forAdd, type,
                                              reinterpret_cast<const char*>(colour), int(sizeof colour)) != 0;
    }
    // A failed write still returns true: the caller must test `failed` as well as the result,
    // since the one ends the import and the other skips a record.
    failed = !written;
    return true;
}

// The 16-bit library components of a swatch at 8 bits. A swatch's Lab and
// gray were scaled to the library's 16-bit forms (L over 0..65535, a and b
// around 32768; gray lightness over 0..65535), whose high bytes are the 8-bit
// forms (L 0..255, a and b around 128; lightness 0..255); the colour
// services' depth change reads 16-bit Lab and gray in the host's record forms
// (L 0..10000 with signed a and b, gray ink 0..10000) and would make another
// colour of them.
bool to8Bits(const uint16_t (&c16)[4], uint8_t (&c8)[4], int space)
{
    if (space != 3 && space != 4)
        return CStConvertColor::ConvertColor16to8(c16, c8, short(space));
    // Takes the high byte: 32768, the neutral a or b, gives 128, and 65535 gives 255.
    for (int i = 0; i < 4; ++i)
        c8[i] = static_cast<uint8_t>(c16[i] >> 8);
    return true;
}

// The 8-bit Lab or gray of a record in the library's 16-bit forms, the other
// way of `to8Bits`: L and gray lightness over 0..65535 (255 reaches 65535),
// a and b around 32768 (128 is 0). The colour services' depth change would
// give the host's record forms, which the file numbering does not read.
bool to16Bits(const uint8_t (&c8)[4], uint16_t (&c16)[4], int space)
{
    if (space != 3 && space != 4)
        return CStConvertColor::ConvertColor8to16(c8, c16, short(space));
    // 257 spreads a byte over the full range: 255 * 257 = 65535. The a and b of Lab are shifted
    // instead, because 128 * 257 = 32896 would miss the neutral 32768.
    c16[0] = static_cast<uint16_t>(c8[0] * 257);
    for (int i = 1; i < 4; ++i)
        c16[i] = static_cast<uint16_t>(space == 3 && i < 3 ? c8[i] << 8 : c8[i] * 257);
    return true;
}

// The record's colour at 16 bits in the file's numbering; the file space.
int exportColour(TablePtr table, int field, unsigned char type, uint16_t (&out)[4])
{
    const int space = UVDBTable_v3::GetColorSpace(type);
    const int depth = UVDBTable_v3::GetTypePrecision(type);
    // Sized for the largest gradient record, so one buffer serves plain colours and gradients at
    // each depth. The first four components of the record are the colour exported.
    char buffer[sizeof(qelTypes::TGradientType32)] = {};
    const int size = UVDBTable_v3::GetFieldSize(table, field);
    if (size <= 0 || size > int(sizeof buffer) ||
        !UVDBTable_v3::GetFieldValue(table, field, type, buffer, size))
        return -1;
    int target = space;
    // Spaces 5 and 6 have no number in the file, so their colours are converted to Lab and leave
    // as file space 7.
    if (space == 5 || space == 6)
        target = 3;
    bool converted = true;
    if (depth == 8) {
        uint8_t c[4];
        std::memcpy(c, buffer, sizeof c);
        if (target != space)
            converted = CStConvertColor::ConvertColor(c, short(space), short(target), nullptr, nullptr, -1,
                                                      -1, nullptr, -1, -1, false, -1, nullptr);
        converted = converted && to16Bits(c, out, target);
    } else if (depth == 16) {
        std::memcpy(out, buffer, sizeof out);
        if (target != space)
            converted = CStConvertColor::ConvertColor(out, short(space), short(target), nullptr, nullptr, -1,
                                                      -1, nullptr, -1, -1, false, -1, nullptr);
    } else {
        // Any depth other than 8 and 16 is read as floats. The space is changed before the depth,
        // so the conversion works at full precision.
        float c[4];
        std::memcpy(c, buffer, sizeof c);
        if (target != space)
            converted = CStConvertColor::ConvertColor(c, short(space), short(target), nullptr, nullptr, -1,
                                                      -1, nullptr, -1, -1, false, -1, nullptr);
        converted = converted && CStConvertColor::ConvertColor32to16(c, out, short(target));
    }
    if (!converted)
        return -1;
    // Rescales from the library's 16-bit forms to the file's. This undoes the scaling in
    // `ImportFromBytes`, apart from truncation.
    switch (target) {
    case 4:
        out[0] = static_cast<uint16_t>(out[0] * 10000.0 / 65535.0);
        return 8;
    case 3:
        out[0] = static_cast<uint16_t>(out[0] * 10000.0 / 65535.0);
        // 32768 * 0.390625 - 12800 = 0, and 0 gives -12800. The step through a signed type is
        // needed because converting a negative floating value straight to an unsigned type is
        // undefined; the file holds the two's complement bits.
        out[1] = static_cast<uint16_t>(static_cast<int16_t>(out[1] * 0.390625 - 12800));
        out[2] = static_cast<uint16_t>(static_cast<int16_t>(out[2] * 0.390625 - 12800));
        return 7;
    default:
        return target;
    }
}

} // namespace

// Codes below 192 pass unchanged. 196 (A with diaeresis) takes entry 4 of the table and becomes
// 0x80.
unsigned char U8BCOvsViewDB::AccentToMacRoman(unsigned char latin1)
{
    return latin1 >= 192 ? ASCII_C0toFF[latin1 - 192] : latin1;
}

// Creates the fields an import needs, for a colour of the given library space and depth. `pair`
// may be null and is filled after both fields exist, so an error leaves it untouched.
short U8BCOvsViewDB::AddFieldsFromColorLib(TablePtr table, short space, int* pair, int depth)
{
    const unsigned char type = UVDBTable_v3::GetFieldColorType(space, depth);
    if (!type || !UVDBTable_v3::AddPrivateFields(table))
        return kFieldError;
    const int colour = UVDBTable_v3::AddField(table, "Color", type, 0, 0);
    // The name field is not attempted once the colour field has failed.
    const int name = colour ? UVDBTable_v3::AddField(table, "Name", 19, 0, 63) : 0;
    if (!colour || !name)
        return kFieldError;
    if (pair) {
        pair[0] = colour;
        pair[1] = name;
    }
    return 0;
}

void U8BCOvsViewDB::GetFieldsFromColorLib(TablePtr table, int* pair)
{
    pair[0] = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    pair[1] = UVDBTable_v3::FindFieldByName(table, "Name", 0);
}

// Unlike `GetFieldsFromColorLib`, falls back to a gradient field and returns its index negated.
// Users of the pair must take the absolute value before passing it to the table; 0 still means no
// field.
void U8BCOvsViewDB::SearchFieldsFromColorLib(TablePtr table, int* pair)
{
    pair[0] = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    if (!pair[0])
        pair[0] = -UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    pair[1] = UVDBTable_v3::FindFieldByName(table, "Name", 0);
}

short U8BCOvsViewDB::ImportFromColorLib(TablePtr table, std::string path, unsigned char append, int* pair,
                                        unsigned char* prompt)
{
    // The overload with an error code does not throw for an unreachable path. A folder also ends
    // here as missing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return kMissingFile;
    std::vector<unsigned char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return kCannotOpen;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Reaching the end of the file is the normal way out of the read; a real read error sets
        // the bad state.
        if (in.bad())
            return kShort;
    }
    return ImportFromBytes(table, bytes.data(), bytes.size(), append, pair, prompt);
}

// Imports from memory. Without `givenPair` the fields are created from the first record's space;
// with it the caller's fields are filled. A failure inside the loop keeps the records added so far
// and returns its code.
short U8BCOvsViewDB::ImportFromBytes(TablePtr table, const unsigned char* bytes, size_t size,
                                     unsigned char append, int* givenPair, unsigned char* prompt)
{
    vdbexchange::TProgressRun progress(prompt);
    short result = 0;
    try {
        // A table that reports no depth, -1, gets 32-bit fields if this call has to create them.
        int depth = UVDBTable_v3::GetColorDepth(table);
        if (depth == -1)
            depth = 32;
        uint32_t code = vdbexchange::FirstImportCode(table, append);
        int pair[2] = {0, 0};
        if (givenPair) {
            pair[0] = givenPair[0];
            pair[1] = givenPair[1];
        }

        TReader in(bytes, size);
        uint16_t version = 0, count = 0;
        if (!in.u16(version) || !in.u16(count))
            return kShort;
        // A version 1 section has a 4-byte header and 10 bytes per swatch. Bytes beyond it mean a
        // second section follows, which is read in its place because it can carry names. With 3
        // swatches the second header is at 4 + 30 = 34; a file of exactly 34 bytes is read as
        // version 1.
        if (version == 1 && 4 + 10 * size_t(count) < size) {
            if (!in.seek(4 + 10 * size_t(count)) || !in.u16(version) || !in.u16(count))
                return kShort;
        }
        if (version != 1 && version != 2)
            return kShort;

        int codeIndex = 0, statusIndex = 0, fieldSpace = -1;
        for (uint32_t i = 0; i < count; ++i) {
            uint16_t fileSpace = 0, w[4] = {};
            // The four components are always present, also for spaces that use fewer, so each
            // record starts with 10 bytes.
            if (!in.u16(fileSpace) || !in.u16(w[0]) || !in.u16(w[1]) || !in.u16(w[2]) || !in.u16(w[3])) {
                result = kShort;
                break;
            }
            unsigned char name[256] = {};
            if (version == 2) {
                uint32_t units = 0;
                // A count beyond what is left cannot be a name of this file.
                if (!in.u32(units) || units > in.left() / 2) {
                    result = kShort;
                    break;
                }
                // Long names are cut, but the whole name is still consumed below, so the next
                // record is read from its true start.
                const uint32_t kept = std::min<uint32_t>(units, kMaxNameUnits);
                for (uint32_t u = 0; u < kept; ++u) {
                    uint16_t unit = 0;
                    // Cannot fail: the count was checked against the bytes left.
                    in.u16(unit);
                    name[1 + u] = AccentToMacRoman(static_cast<unsigned char>(unit & 0xFF));
                }
                // `name` is length-prefixed. A version 1 record leaves the length at 0 and so
                // gives an empty name.
                name[0] = static_cast<unsigned char>(kept);
                in.skip(2 * size_t(units - kept));
            }
            const int recordSpace = librarySpace(fileSpace);
            // The fields are settled once, on the first record. Its space fixes the space of a
            // created colour field, and later records of other spaces are converted to it.
            if (i == 0) {
                if (!givenPair) {
                    // An unknown space stops the import here because there is nothing to create a
                    // field from. With given fields such a record is merely skipped.
                    if (recordSpace < 0) {
                        result = kBadSpace;
                        break;
                    }
                    result = AddFieldsFromColorLib(table, short(recordSpace), pair, depth);
                    if (result)
                        break;
                }
                codeIndex = UVDBTable_v3::GetCodeIndex(table);
                statusIndex = UVDBTable_v3::GetStatusIndex(table);
                fieldSpace =
                    UVDBTable_v3::GetColorSpace(UVDBTable_v3::GetFieldType(table, std::abs(pair[0])));
            }
            const int field = std::abs(pair[0]);
            // Skipping is possible at this point because the record has been read to its end. No
            // code has been taken yet, so these records leave no gap in the numbering.
            if (!field || recordSpace < 0 || fieldSpace < 0)
                continue;
            uint16_t c16[4] = {w[0], w[1], w[2], w[3]};
            if (fileSpace == 7) {
                // Brings L from 0..10000 to 0..65535: 10000 * 6.5535 = 65535. Larger file values
                // are held at the top, since they would not fit 16 bits.
                c16[0] = static_cast<uint16_t>(std::min(w[0] * 6.5535, 65535.0));
                // a and b are signed hundredths around 0: 0 becomes 12800 * 2.56 = 32768 and
                // -12800 becomes 0. The clamp comes before the cast because a value out of range
                // has no defined conversion.
                c16[1] = static_cast<uint16_t>(std::clamp((int16_t(w[1]) + 12800) * 2.56, 0.0, 65535.0));
                c16[2] = static_cast<uint16_t>(std::clamp((int16_t(w[2]) + 12800) * 2.56, 0.0, 65535.0));
            } else if (fileSpace == 8) {
                c16[0] = static_cast<uint16_t>(std::min(w[0] * 6.5535, 65535.0));
            }
            // The colour services convert nothing from gray: into a field of
            // another space a gray swatch goes as the RGB grey of its lightness.
            int colourSpace = recordSpace;
            // `colourSpace` now differs from the record's space, and the steps below must use it,
            // or three equal RGB values would be taken for gray.
            if (recordSpace == 4 && fieldSpace != 4) {
                c16[1] = c16[2] = c16[0];
                c16[3] = 0;
                colourSpace = 0;
            }
            const unsigned char type = UVDBTable_v3::GetFieldType(table, field);
            const int fieldDepth = UVDBTable_v3::GetTypePrecision(type);

            // Clears what the previous record, or one skipped after its fields were partly filled,
            // left in the current record.
            UVDBTable_v3::SetBlank(table);
            // The code is taken before the colour is converted, so a swatch that cannot be
            // converted leaves a gap in the codes.
            const uint32_t recordCode = code++;
            // Stops at the first failure: a missing code or status field prevents both writes.
            bool failed = !codeIndex || !statusIndex || !writeNumber(table, codeIndex, recordCode, 4) ||
                          !writeNumber(table, statusIndex, 0, 1);
            bool stored = true;
            if (!failed) {
                // The converters write the space's components only: the rest
                // of the stored colour is zero, never what the stack held.
                if (fieldDepth == 8) {
                    uint8_t c[4] = {};
                    // The depth changes first, then `storeColour` changes the space. If the depth
                    // change is refused, `stored` is false and nothing is written to the colour
                    // field.
                    stored = to8Bits(c16, c, colourSpace) &&
                             storeColour<uint8_t, qelTypes::TGradientType8>(table, field, type, c,
                                                                            colourSpace, fieldSpace, failed);
                } else if (fieldDepth == 16) {
                    stored = storeColour<uint16_t, qelTypes::TGradientType16>(
                        table, field, type, c16, colourSpace, fieldSpace, failed);
                } else {
                    float c[4] = {};
                    stored = CStConvertColor::ConvertColor16to32(c16, c, short(colourSpace)) &&
                             storeColour<float, qelTypes::TGradientType32>(table, field, type, c, colourSpace,
                                                                           fieldSpace, failed);
                }
            }
            // The record was never added, so leaving here drops this swatch alone and the import
            // goes on.
            if (!stored)
                continue;
            if (!failed && pair[1] && UVDBTable_v3::GetFieldType(table, pair[1]) == 19) {
                // One byte of the field is reserved for the terminator. A size of 0 gives limit 0,
                // not a negative length for the copy.
                const int limit = std::max(UVDBTable_v3::GetFieldSize(table, pair[1]) - 1, 0);
                char text[256] = {};
                // `text` starts zeroed, so the copy is always terminated. The length written comes
                // from `strlen`, which also drops a closing zero counted in the file's name.
                std::memcpy(text, name + 1, std::min<int>(name[0], limit));
                failed =
                    !UVDBTable_v3::SetFieldValue(table, pair[1], fbl::forAdd, text, int(std::strlen(text)));
            }
            if (failed) {
                result = kFieldError;
                break;
            }
            // Added after all fields are set, so a failed write never leaves a half-filled record.
            table->AddRecord();
            CStProgress::DoUpdateProgressL(int32_t(i + 1), count);
        }
        // Reached after an early break too, which is how the records before an error are kept. An
        // exception bypasses it.
        table->Flush();
    } catch (const std::exception& e) {
        return vdbexchange::CodeOf("A swatch file was imported in part", e);
    }
    return result;
}

// Writes the same swatches twice, as a version 1 section and then a version 2 section with names.
// The importer relies on this order and on both sections having the same layout up to the name.
short U8BCOvsViewDB::ExportToColorLib(TablePtr table, std::string path, unsigned int, int* givenPair,
                                      unsigned char* prompt)
{
    vdbexchange::TProgressRun progress(prompt);
    try {
        int pair[2] = {0, 0};
        if (givenPair) {
            pair[0] = givenPair[0];
            pair[1] = givenPair[1];
        } else {
            SearchFieldsFromColorLib(table, pair);
        }
        UVDBArraySet_v3::SetPtr order;
        if (const short sorted = UVDBArraySet_v3::SortByCode(&order, table, nullptr))
            return sorted;
        // No order means no records; the file then consists of two headers with count 0.
        const std::vector<fbl::REC_ID> ids = order ? order->Ids() : std::vector<fbl::REC_ID>{};
        const int field = std::abs(pair[0]);
        const unsigned char type = field ? UVDBTable_v3::GetFieldType(table, field) : 0;
        const bool named = pair[1] && UVDBTable_v3::GetFieldType(table, pair[1]) == 19;
        // The count field has 16 bits, so records after the first 65535 in code order are not
        // written. The cap also lets the 16-bit loop index reach its end without wrapping.
        const uint16_t count = static_cast<uint16_t>(std::min<size_t>(ids.size(), 65535));

        std::vector<unsigned char> out;
        for (uint16_t version = 1; version <= 2; ++version) {
            put16(out, version);
            put16(out, count);
            for (uint16_t i = 0; i < count; ++i) {
                table->put_RecID(ids[i]);
                // White in space 0, used as it stands when the table has no colour field.
                uint16_t c[4] = {65535, 65535, 65535, 0};
                int fileSpace = 0;
                if (type) {
                    fileSpace = exportColour(table, field, type, c);
                    if (fileSpace < 0) {
                        NLog::Error("A swatch export wrote white for a colour it could not read or convert");
                        fileSpace = 0;
                        // Set again because `exportColour` may have overwritten components before
                        // it failed. A record is still written, so the count in the header stays
                        // true.
                        c[0] = c[1] = c[2] = 65535;
                        c[3] = 0;
                    }
                }
                put16(out, static_cast<uint16_t>(fileSpace));
                for (uint16_t component : c)
                    put16(out, component);
                if (version == 2) {
                    std::u16string units;
                    if (named) {
                        char text[1024] = {};
                        // Grows with the field but never exceeds `text`: a size of 63 asks for 256
                        // bytes, and from 255 on the cap of 1024 holds.
                        const int size = std::min(UVDBTable_v3::GetFieldSize(table, pair[1]) * 4 + 4, 1024);
                        if (UVDBTable_v3::GetFieldValue(table, pair[1], 19, text, size)) {
                            const NString name(text);
                            const std::string utf16 = name.Data(NString::kEncodingUTF16);
                            // Joins byte pairs low byte first; `put16` later writes each unit high
                            // byte first. The casts to unsigned keep a byte above 127 from
                            // spreading its sign into the high half.
                            for (size_t b = 0; b + 1 < utf16.size(); b += 2)
                                units.push_back(char16_t(uint8_t(utf16[b]) | uint8_t(utf16[b + 1]) << 8));
                        }
                    }
                    // A byte order mark would otherwise be stored as the first letter of the name.
                    if (!units.empty() && units[0] == 0xFEFF)
                        units.erase(0, 1);
                    // The count includes the closing zero: a two-letter name is written as 3, the
                    // two units and 0. An empty name is written as 1 and 0.
                    put32(out, static_cast<uint32_t>(units.size() + 1));
                    for (char16_t unit : units)
                        put16(out, unit);
                    put16(out, 0);
                }
                CStProgress::DoUpdateProgressL(int32_t(i + 1), count);
            }
        }
        // The result is an errno value, 0 for success. Nothing is saved before this point, so an
        // earlier error does not touch the file at `path`.
        const int saved = qelfolders::SaveFile(path, out.data(), out.size());
        if (saved) {
            NLog::Error("A swatch file could not be saved: " + std::string(std::strerror(saved)));
            return saved == ENOENT || saved == EACCES ? kMissingFile : kShort;
        }
        return 0;
    } catch (const std::exception& e) {
        return vdbexchange::CodeOf("A swatch file was not exported", e);
    }
}

// `out` receives a length byte and the digits, without a terminator: -128 gives 4 and then "-128".
// The caller provides the room; 256 bytes are enough for any value.
void U8BCOvsViewDB::_numToString(long value, unsigned char* out)
{
    const std::string text = std::to_string(value);
    out[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
    std::memcpy(out + 1, text.data(), out[0]);
}

void U8BCOvsViewDB::_floatToString(float value, int decimals, unsigned char* out)
{
    char text[320];
    // The buffer holds the longest case: a sign, 39 digits of the largest float, the point and 20
    // decimals.
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 20), double(value));
    std::string s(text);
    // Zeros are stripped after a point only, otherwise "100" printed with no decimals would become
    // "1". With 3 decimals 12.5 goes from "12.500" to "12.5", and 100 from "100.000" to "100".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    out[0] = static_cast<unsigned char>(std::min<size_t>(s.size(), 255));
    std::memcpy(out + 1, s.data(), out[0]);
}

// Lists the components, each followed by a semicolon: 8-bit values 255, 0, 10 give "255;0;10;".
// The type decides which pointer is read: `v8` for 100 to 110, `v16` for 114 to 124, `v32` for 128
// to 138. That pointer must be valid; the others are not used. An unlisted type gives an empty
// string.
void U8BCOvsViewDB::_serializeColor(unsigned char type, const uint8_t* v8, const uint16_t* v16,
                                    const float* v32, unsigned char* out)
{
    std::string text;
    auto add = [&](const unsigned char* part) {
        std::string piece(reinterpret_cast<const char*>(part + 1), part[0]);
        piece += ';';
        // Cuts the text at 255 characters, the most a length byte can express. The inner minimum
        // keeps the subtraction from wrapping.
        text += piece.substr(0, 255 - std::min<size_t>(text.size(), 255));
    };
    auto number = [&](long value) {
        unsigned char part[256];
        _numToString(value, part);
        add(part);
    };
    auto decimal = [&](double value) {
        unsigned char part[256];
        _floatToString(static_cast<float>(value), 3, part);
        add(part);
    };
    switch (type) {
    case 100:
    case 107:
        for (int i = 0; i < 3; ++i)
            number(v8[i]);
        break;
    case 102:
    case 109:
        // These components are stored inverted, so 0 prints as 100 and 255 as 0. Adding 0.5 before
        // the cast rounds: 128 gives 49.8, printed as 50.
        for (int i = 0; i < 4; ++i)
            number(long((255 - v8[i]) * 100 / 255.0 + 0.5));
        break;
    case 103:
    case 110:
        number(long(v8[0] * 100 / 255.0 + 0.5));
        // Moves the neutral 128 to 0, for a range of -128 to 127. The value is widened to a signed
        // type before the subtraction.
        number(long(v8[1]) - 128);
        number(long(v8[2]) - 128);
        break;
    case 114:
    case 121:
        // Printed on the 0..255 scale of the 8-bit types but with decimals: 65535 gives "255" and
        // 32768 gives "127.502".
        for (int i = 0; i < 3; ++i)
            decimal(v16[i] * 255.0 / 65535.0);
        break;
    case 116:
    case 123:
        // Inverted like the 8-bit form, as a percentage with up to three decimals.
        for (int i = 0; i < 4; ++i)
            decimal((65535.0 - v16[i]) * 100.0 / 65535.0);
        break;
    case 117:
    case 124: {
        float lab[4] = {};
        CStConvertColor::ConvertColor16to32(v16, lab, 3);
        for (int i = 0; i < 3; ++i)
            decimal(lab[i]);
        break;
    }
    case 128:
    case 135:
        for (int i = 0; i < 3; ++i)
            decimal(v32[i] * 255.0);
        break;
    case 130:
    case 137:
        // The same inversion for floats over 0..1: 0.25 prints as "75".
        for (int i = 0; i < 4; ++i)
            decimal((1.0 - v32[i]) * 100.0);
        break;
    case 131:
    case 138:
        // Float Lab is printed unscaled, as is the Lab converted from 16 bits above.
        for (int i = 0; i < 3; ++i)
            decimal(v32[i]);
        break;
    default:
        break;
    }
    const size_t n = std::min<size_t>(text.size(), 255);
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, text.data(), n);
}
