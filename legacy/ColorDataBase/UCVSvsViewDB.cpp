/*
 * Reads and writes colour lists as text: a header line names the columns between ";", and each
 * later line holds one record or one gradient stop. Import decodes the bytes, turns the header
 * into columns, gathers a line's values, converts the colour to the table's space and then adds a
 * record or updates the one of the same name. Export sorts the records by code, builds the whole
 * text in memory and saves it at the end. Both work from a map of field indexes: colour (negative
 * for a gradient), name, code, then further fields, with 0 for none. The table's current record is
 * shared state, so a record must be selected or blanked before its fields are read or written.
 */
#include "UCVSvsViewDB.h"

#include "CStConvertColor.h"
#include "CStProgress.h"
#include "NLog.h"
#include "NString.h"
#include "QelSafeSave.h"
#include "U8BCOvsViewDB.h"
#include "UColorGradient.h"
#include "URipInk.h"
#include "UVDBArraySet_v3.h"
#include "UVDBExchange.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using TablePtr = UCVSvsViewDB::TablePtr;

constexpr short kFieldError = -3108;
constexpr short kShort = -36;
constexpr short kMissing = -43;
constexpr short kConvert = -108;
constexpr int kRGB = 0, kCMYK = 2, kLab = 3;
// The UTF-8 byte order mark. Text values carry it in the table, which is why text read back is
// taken from its fourth byte.
const std::string kMark = "\xEF\xBB\xBF";

enum class Column { kName, kCode, kPercent, kInk, kComponent, kText };
// What a header field says about the values below it. The component counts only for kComponent;
// field is the table field of a text or ink column, and 0 there means the values are dropped.
struct TColumn {
    Column kind = Column::kText;
    int component = 0;
    int field = 0;
};

// Folds ASCII letters only, so the bytes of a multi-byte UTF-8 character pass unchanged whatever
// the locale.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// CR, LF and CR LF all end a line, because the empty line between CR and LF is dropped. Blank
// lines therefore take no index: "a\r\n\r\nb" gives two lines, and the header is the first line
// that is not empty.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Fields between ";", empty ones kept; a final ";" adds none.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> out;
    std::string field;
    for (char c : line) {
        if (c == ';') {
            // A field is cut at 255 bytes, the most that a length-prefixed text can hold. "a;;b;"
            // gives "a", "" and "b".
            out.push_back(field.substr(0, 255));
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty())
        out.push_back(field.substr(0, 255));
    return out;
}

// Digits, "-", "." and "," only; any "-" makes it negative; the first "." or,
// without one, the first "," starts the fraction.
double number(const std::string& text)
{
    // With a "." present, commas are skipped as separators: "1,234.5" is 1234.5, while "12,5" is
    // 12.5.
    const size_t dot = text.find('.') != std::string::npos ? text.find('.') : text.find(',');
    double whole = 0, fraction = 0, scale = 0.1;
    bool negative = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-')
            negative = true;
        else if (c >= '0' && c <= '9') {
            // Digits before the separator build the whole part and later ones the fraction. A
            // second "." is passed over, so "1.2.3" reads as 1.23, and a text without digits gives
            // 0.
            if (dot == std::string::npos || i < dot)
                whole = whole * 10 + (c - '0');
            else {
                fraction += (c - '0') * scale;
                scale /= 10;
            }
        }
    }
    const double v = whole + fraction;
    return negative ? -v : v;
}

// Rounds halves away from zero in both directions: 2.5 becomes 3 and -2.5 becomes -3.
double roundAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// The space the letter stands for, given the space chosen so far; -1 when
// it is a text column.
int letterSpace(const std::string& word, int space, int* component)
{
    if (word.size() != 1)
        return -1;
    const char c = word[0];
    // While no space is chosen, a letter may choose one; afterwards only letters of that space
    // count as components. In "R;G;B;K" the K therefore becomes a text column. The component is
    // set even when -1 comes back, so callers must look at the result first.
    const bool open = space < 0;
    switch (c) {
    case 'R':
    case 'G':
        *component = c == 'R' ? 0 : 1;
        return open || space == kRGB ? kRGB : -1;
    case 'B':
        // B belongs to two spaces. After L or A it is the third Lab component; as the first letter
        // of a header it chooses RGB, and a later L is then a text column.
        if (space == kLab) {
            *component = 2;
            return kLab;
        }
        *component = 2;
        return open || space == kRGB ? kRGB : -1;
    case 'C':
    case 'M':
    case 'Y':
    case 'K':
        *component = c == 'C' ? 0 : c == 'M' ? 1 : c == 'Y' ? 2 : 3;
        return open || space == kCMYK ? kCMYK : -1;
    case 'L':
    case 'A':
        *component = c == 'L' ? 0 : 1;
        return open || space == kLab ? kLab : -1;
    default:
        return -1;
    }
}

bool readWhole(const std::string& path, std::string& out)
{
    // Binary mode keeps the bytes as they are, which the search for a mark and the 16-bit units of
    // a UTF-16 list depend on.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The text in the encoding of its mark, UTF-8 without; the encoding tag
// for the table's text values (UTF-8 or Mac OS Roman).
std::string decode(const std::string& bytes, int32_t* encoding)
{
    const int32_t bom = NString::DetectBOMEncoding(bytes);
    *encoding = NString::kEncodingUTF8;
    // The two bytes of the mark are skipped and the length is passed in 16-bit units, so ten bytes
    // give four units and an odd last byte is left out.
    if (bom == NString::kEncodingUTF16)
        return NString(bytes.data() + 2, (bytes.size() - 2) / 2, NString::kEncodingUTF16).Data();
    if (bom == NString::kEncodingUTF8)
        return bytes.substr(3);
    return bytes;
}

// A text value as the table takes it.
std::string tableText(const std::string& text, int32_t encoding)
{
    // An empty UTF-8 text becomes the mark alone, which the readers here turn back into an empty
    // string by skipping three bytes.
    return encoding == NString::kEncodingUTF8 ? kMark + text : text;
}

// Writes into the current record and turns the table's nonzero success into true. The access must
// fit how the record was opened: forAdd after SetBlank, forUpdate after put_RecID.
bool writeValue(TablePtr table, int index, fbl::EValueAccess access, const void* value, int size)
{
    return UVDBTable_v3::SetFieldValue(table, index, access, static_cast<const char*>(value), size) != 0;
}

bool writeCode(TablePtr table, int index, fbl::EValueAccess access, uint32_t code)
{
    const unsigned char type = UVDBTable_v3::GetFieldType(table, index);
    switch (type) {
    case 3:
    case 4:
    case 5:
    case 8:
    case 9: {
        const int width = UVDBTable_v3::GetFieldSize(table, index);
        return writeValue(table, index, access, &code, width);
    }
    // A text field takes the code as decimal digits, without the mark that other texts get.
    case 19: {
        const std::string text = std::to_string(code);
        return writeValue(table, index, access, text.c_str(), int(text.size()));
    }
    // A field of another type takes no code, yet this counts as success, so the line is still
    // imported.
    default:
        return true;
    }
}

// The components of one line at the table's depth, as stored.
struct TLineColour {
    // The colour is kept at three depths side by side, and colourBytes later picks the one that
    // the table uses. CMYK is stored inverted, so 255 here means no ink.
    uint8_t c8[4] = {255, 255, 255, 255};
    uint16_t c16[4] = {};
    float c32[4] = {};
    float lab16[4] = {}; // L*, a*, b* of a 16-bit Lab line, converted at the end
};

// Clamps a list value and stores it at the three depths; space and component must come from
// letterSpace. The list has RGB as 0 to 255, CMYK and L as 0 to 100, and a and b as -128 to 127.
void setComponent(TLineColour& colour, int space, int component, double v)
{
    if (space == kRGB) {
        v = std::clamp(v, 0.0, 255.0);
        colour.c8[component] = uint8_t(roundAway(v));
        // 257 is 65535 / 255, so 255 reaches exactly 65535. A value of 128 is stored as 128, 32896
        // and about 0.502.
        colour.c16[component] = uint16_t(roundAway(v * 257));
        colour.c32[component] = float(v / 255);
    } else if (space == kCMYK) {
        v = std::clamp(v, 0.0, 100.0);
        // The 8-bit form rounds to whole percent before scaling, while the other depths keep the
        // fraction. 33.4 becomes 33, then 84, and is stored as 171; the 16-bit value is 65535 -
        // 21889 = 43646.
        colour.c8[component] = uint8_t(255 - roundAway(roundAway(v) * 255 / 100));
        colour.c16[component] = uint16_t(65535 - roundAway(v * 655.35));
        colour.c32[component] = float(1 - v / 100);
    } else if (component == 0) {
        v = std::clamp(v, 0.0, 100.0);
        colour.c8[0] = uint8_t(roundAway(roundAway(v) * 255 / 100));
        // L, a and b fill lab16 and leave c16 alone. The 16-bit form is made by one call over all
        // three components, which the import runs after the line's last value.
        colour.c32[0] = colour.lab16[0] = float(v);
    } else {
        v = std::clamp(v, -128.0, 127.0);
        // The offset moves -128..127 onto a byte's 0..255: a value of -20 is stored as 108.
        // Without the clamp above, the byte could wrap.
        colour.c8[component] = uint8_t(roundAway(v) + 128);
        colour.c32[component] = colour.lab16[component] = float(v);
    }
}

// Converts the colour in place, with the overload chosen by the component type. False makes the
// import stop with kConvert.
template <typename T> bool convert(T* colour, int from, int to)
{
    return CStConvertColor::ConvertColor(colour, short(from), short(to), nullptr, nullptr, -1, -1, nullptr,
                                         -1, -1, false, -1, nullptr);
}

// The colour's bytes of the depth.
const void* colourBytes(const TLineColour& c, int depth, int* size)
{
    *size = depth == 8 ? 4 : depth == 16 ? 8 : 16;
    // The pointer looks into the colour passed in, so it holds only as long as that object. The
    // size is that of four components, for RGB and Lab too.
    return depth == 8    ? static_cast<const void*>(c.c8)
           : depth == 16 ? static_cast<const void*>(c.c16)
                         : static_cast<const void*>(c.c32);
}

// Puts one colour into a gradient of 256 entries, where entry 0 is 100 percent and entry 255 is 0
// percent. Record must be the ramp type of the table's depth, since it is read and written as raw
// bytes.
template <typename Record, typename T>
bool writeStop(TablePtr table, int field, unsigned char type, fbl::EValueAccess access, bool existing,
               const T* colour, int index, int space)
{
    Record ramp;
    if (existing) {
        // An existing ramp is read back first, so that the stops set by earlier lines of the same
        // name survive this write.
        if (!UVDBTable_v3::GetFieldValue(table, field, type, reinterpret_cast<char*>(&ramp),
                                         int(sizeof ramp)))
            return false;
    } else {
        vdbexchange::RampToWhite(colour, space, ramp);
    }
    std::memcpy(ramp.colors[index], colour, sizeof ramp.colors[index]);
    // A new ramp gets the colour at its full end as well. If "Red%50" comes first, entries 0 and
    // 127 both hold that colour until a "Red%100" line replaces entry 0.
    if (!existing)
        std::memcpy(ramp.colors[0], colour, sizeof ramp.colors[0]);
    // 255 marks the entry as a stop set by hand. The export looks for this value to decide which
    // entries get a line of their own.
    ramp.stops[index] = 255;
    UColorGradient::UpdateGradient(&ramp.colors[0][0], ramp.stops, 256, short(space));
    return UVDBTable_v3::SetFieldValue(table, field, access, type, reinterpret_cast<const char*>(&ramp),
                                       int(sizeof ramp)) != 0;
}

// A field name whose last five characters are a type tag reads as a colour,
// gradient or ink-levels field whatever it holds.
bool endsWithTag(const std::string& name)
{
    if (name.size() < 5)
        return false;
    // Tags are compared as exactly five characters and with regard to case. Types without a tag
    // give null and are passed over.
    const std::string last = name.substr(name.size() - 5);
    for (int type = UVDBTable_v3::kTypeInkLevels; type <= UVDBTable_v3::kLastColorType; ++type)
        if (const char* tag = UVDBTable_v3::GetTypeTag(type); tag && last == tag)
            return true;
    return false;
}

bool caseEqual(const std::string& a, const std::string& b)
{
    // Only ASCII case is ignored, as in upper: "RED" equals "Red", but two accented letters of
    // different case stay different.
    return upper(a) == upper(b);
}

// The first record whose name equals the name without regard to case, 0 for none.
fbl::REC_ID findByName(TablePtr table, int nameField, const std::string& name)
{
    // The search takes a writable buffer, hence the copy.
    std::string text = name;
    fbl::smart_ptr<fbl::BitSet> found = UVDBTable_v3::Search(table, nameField, text.data(), 1);
    if (!found)
        return 0;
    // Stored names are compared as UTF-8 without the mark, so the wanted name is brought to the
    // same form: the mark is cut off, or a name without one is converted.
    const std::string wanted =
        name.rfind(kMark, 0) == 0 ? name.substr(3) : NString(name).Data(NString::kEncodingUTF8);
    fbl::SetIterator it(*found);
    for (fbl::REC_ID id = it.First(); id; id = it.Next()) {
        // Selecting a candidate moves the table's current record. After a call the caller must
        // select or blank a record before it writes.
        if (!table->put_RecID(id))
            continue;
        char stored[1024] = {};
        UVDBTable_v3::GetFieldValue(table, nameField, 19, stored, sizeof stored);
        const std::string storedText = stored[0] ? std::string(stored + 3) : std::string();
        // The search result serves as a list of candidates; this comparison decides, so a hit that
        // is not equal as a whole is passed over.
        if (caseEqual(storedText, wanted))
            return id;
    }
    return 0;
}

} // namespace

// Looks at the header line alone. "NAME;C;M;Y;K" gives 2; an INKLEVELS column gives 1024 whatever
// letters stand beside it; a file that cannot be read, is empty or names no component gives -1.
short UCVSvsViewDB::GetColorSpaceFromColorLib(const std::string& path)
{
    std::string bytes;
    if (!readWhole(path, bytes))
        return -1;
    const std::vector<std::string> lines = splitLines(bytes);
    if (lines.empty())
        return -1;
    int space = -1;
    bool ink = false;
    for (const std::string& field : splitFields(lines[0])) {
        if (field.empty())
            continue;
        const std::string word = upper(field);
        int component = 0;
        if (word == "INKLEVELS")
            ink = true;
        else if (const int s = letterSpace(word, space, &component); s >= 0)
            space = s;
    }
    return short(ink ? 1024 : space);
}

short UCVSvsViewDB::AddFieldsFromColorLib(TablePtr table, int* map, int depth)
{
    // The colour field starts as RGB because the list's space is not known yet. The import gives
    // it the right type once the header has been read.
    const unsigned char type = UVDBTable_v3::GetFieldColorType(kRGB, depth);
    if (!type || !UVDBTable_v3::AddPrivateFields(table))
        return kFieldError;
    const int colour = UVDBTable_v3::AddField(table, "Color", type, 0, 0);
    // Each field is added only if the one before it succeeded, so testing the last index covers
    // all three. The map is filled on success only.
    const int name = colour ? UVDBTable_v3::AddField(table, "Name", 19, 0, 64) : 0;
    const int code = name ? UVDBTable_v3::AddField(table, "Code", 9, 0, 0) : 0;
    if (!code)
        return kFieldError;
    if (map) {
        map[0] = colour;
        map[1] = name;
        map[2] = code;
    }
    return 0;
}

short UCVSvsViewDB::AddCustomTextField(TablePtr table, const char* name, int* field, unsigned char type,
                                       unsigned int flags, unsigned int length)
{
    // Type 0 stands for 19, a text field. The index is handed back on failure too, and is then 0.
    const int index = UVDBTable_v3::AddField(table, name, type ? type : 19, flags, length);
    if (field)
        *field = index;
    return index ? 0 : kFieldError;
}

void UCVSvsViewDB::GetFieldsFromColorLib(TablePtr table, int* map)
{
    map[0] = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    map[1] = UVDBTable_v3::FindFieldByName(table, "Name", 0);
    map[2] = UVDBTable_v3::FindFieldByName(table, "Code", 0);
}

void UCVSvsViewDB::SearchFieldsFromColorLib(TablePtr table, int* map)
{
    GetFieldsFromColorLib(table, map);
    // A flat colour field wins over a gradient. When neither exists the entry stays 0, which means
    // no colour.
    if (!map[0])
        map[0] = -UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
}

int UCVSvsViewDB::SearchFieldsFromColorLib(TablePtr table, int* map, TVDBFieldDescriptor* descriptors,
                                           int capacity)
{
    // The first three entries are written in any case, so a smaller array is refused before it is
    // touched.
    if (capacity < 3)
        return 0;
    SearchFieldsFromColorLib(table, map);
    int used = 3;
    const int count = table ? int(table->get_FieldCount()) : 0;
    for (int i = 1; i <= count && used < capacity; ++i) {
        // The colour, name and code fields already have their fixed places, and private fields are
        // not offered. With Color 1, Name 2, Code 3 and a text field 6, the map becomes 1, 2, 3,
        // 6.
        if (i == std::abs(map[0]) || i == map[1] || i == map[2] || UVDBTable_v3::IsPrivateField(table, i))
            continue;
        // A field of type 23 is entered negated. The export takes only positive entries after the
        // third, so such a field gets no column there.
        map[used++] = UVDBTable_v3::GetFieldType(table, i) == 23 ? -i : i;
    }
    for (int e = 0; descriptors && e < used; ++e) {
        TVDBFieldDescriptor& d = descriptors[e];
        d = TVDBFieldDescriptor{};
        const int index = std::abs(map[e]);
        // A field that was not found keeps a blank descriptor, so descriptor e still belongs to
        // map entry e.
        if (!index)
            continue;
        d.type = UVDBTable_v3::GetFieldType(table, index);
        UVDBTable_v3::GetFieldName(table, index, d.name);
        // A negative size is raised to 0 first; cast to an unsigned type as it is, it would become
        // a huge number.
        d.size = uint64_t(std::max(UVDBTable_v3::GetFieldSize(table, index), 0));
    }
    return used;
}

int UCVSvsViewDB::SearchCustomTextField(TablePtr table, const char* name)
{
    return UVDBTable_v3::FindFieldByName(table, name, 0);
}

short UCVSvsViewDB::ImportFromColorLib(TablePtr table, const std::string& path, unsigned char append,
                                       const int* map, int mapSize, unsigned char* prompt,
                                       const qelTypes::TRipInkColors* inks)
{
    std::error_code error;
    // The error code overload does not throw. A folder at this path also counts as missing.
    if (!std::filesystem::is_regular_file(path, error))
        return kMissing;
    std::string bytes;
    if (!readWhole(path, bytes))
        return kShort;
    return ImportFromBytes(table, bytes, append, map, mapSize, prompt, inks);
}

short UCVSvsViewDB::ImportFromBytes(TablePtr table, const std::string& bytes, unsigned char append,
                                    const int* map, int mapSize, unsigned char* prompt,
                                    const qelTypes::TRipInkColors* inks)
{
    vdbexchange::TProgressRun progress(prompt);
    short result = 0;
    try {
        int depth = UVDBTable_v3::GetColorDepth(table);
        // Any other depth is treated as 32, so the choices between 8, 16 and the rest below cover
        // every case.
        if (depth != 8 && depth != 16)
            depth = 32;
        uint32_t counter = vdbexchange::FirstImportCode(table, append);
        int fields[3] = {0, 0, 0};
        bool isNew = false;
        // Entries beyond mapSize stay 0 and mean no such field. Without a map the fields are added
        // here, and isNew then allows the colour field to be retyped and turned into a gradient.
        if (map) {
            for (int i = 0; i < std::min(mapSize, 3); ++i)
                fields[i] = map[i];
        } else {
            if (const short added = AddFieldsFromColorLib(table, fields, depth))
                return added;
            isNew = true;
        }
        int32_t encoding = NString::kEncodingUTF8;
        const std::vector<std::string> lines = splitLines(decode(bytes, &encoding));
        if (lines.empty())
            return 0;

        // Header.
        std::vector<TColumn> columns;
        int listSpace = -1;
        for (const std::string& field : splitFields(lines[0])) {
            if (field.empty())
                continue;
            if (columns.size() == size_t(kMaxColumns))
                break;
            const std::string word = upper(field);
            TColumn column;
            int component = 0;
            if (word == "NAME") {
                column.kind = Column::kName;
            } else if (word == "CODE") {
                column.kind = Column::kCode;
            } else if (word == "PERCENT") {
                column.kind = Column::kPercent;
            } else if (word == "INKLEVELS") {
                column.kind = Column::kInk;
                column.field = SearchCustomTextField(table, "InkLevels");
                // A nonzero result means failure. The new index arrives through the pointer, so
                // the column is ready for use after this test.
                if (!column.field && AddCustomTextField(table, "InkLevels", &column.field,
                                                        UVDBTable_v3::kTypeInkLevels, 0, 256))
                    return kFieldError;
            } else if (const int s = letterSpace(word, listSpace, &component); s >= 0) {
                listSpace = s;
                column.kind = Column::kComponent;
                column.component = component;
            } else {
                // A "|" would make the name read as a tagged field and "__" as
                // a private one.
                if (field.find('|') != std::string::npos || field.rfind("__", 0) == 0 || endsWithTag(field))
                    return kFieldError;
                // Field names are held in Mac OS Roman, and the export converts them back from it.
                // Looking up the unconverted name would miss a field with accents and add it a
                // second time.
                const std::string name =
                    encoding == NString::kEncodingUTF8
                        ? NString(field, NString::kEncodingUTF8).Data(NString::kEncodingMacRoman)
                        : field;
                column.field = SearchCustomTextField(table, name.c_str());
                if (!column.field && AddCustomTextField(table, name.c_str(), &column.field, 19, 0, 256))
                    return kFieldError;
            }
            // A list may name a field of the library that holds no text (a
            // colour, a number): its values have no form there and are left out.
            if (column.field) {
                const unsigned char type = UVDBTable_v3::GetFieldType(table, column.field);
                if (type != 19 && type != UVDBTable_v3::kTypeInkLevels) {
                    NLog::Error("A colour list's column \"" + field +
                                "\" names a library field that holds no text; its values are left out");
                    // The column itself stays in the list, so the values after it still meet their
                    // own columns; field 0 makes the write loop pass over it.
                    column.field = 0;
                }
            }
            columns.push_back(column);
        }
        if (isNew) {
            const unsigned char type =
                UVDBTable_v3::GetFieldColorType(short(listSpace < 0 ? kRGB : listSpace), depth);
            // The name is length-prefixed: 5, then the letters. It does not change; the call is
            // made for the type, which follows the list's space, or RGB for a list without
            // component letters.
            unsigned char name[6] = {5, 'C', 'o', 'l', 'o', 'r'};
            if (!UVDBTable_v3::SetFieldName(table, fields[0], name, type))
                return kFieldError;
        }
        const int codeIndex = UVDBTable_v3::GetCodeIndex(table);
        const int statusIndex = UVDBTable_v3::GetStatusIndex(table);
        // The type is asked for anew at each use because fields[0] can change from the flat field
        // to the gradient during the first line.
        auto colourType = [&] { return UVDBTable_v3::GetFieldType(table, std::abs(fields[0])); };
        int tableSpace = fields[0] ? UVDBTable_v3::GetColorSpace(colourType()) : -1;
        // When either space is unknown there is nothing to convert between, and the two count as
        // the same.
        const bool sameSpace = listSpace == tableSpace || listSpace < 0 || tableSpace < 0;
        // Colours are worked out from ink levels only when the list has no components of its own,
        // an ink set was passed in and the table has a colour field.
        const bool fromInk = listSpace < 0 && inks && tableSpace >= 0;
        for (size_t l = 1; l < lines.size() && !result; ++l) {
            // A line under five bytes, such as "1;;;", makes no record.
            if (lines[l].size() < 5)
                continue;
            const std::vector<std::string> values = splitFields(lines[l]);
            TLineColour colour;
            std::string name, ink;
            int percent = 0;
            // Text and ink values wait here because the NAME column may come after them, and the
            // name decides which record they go to.
            std::vector<std::pair<int, std::string>> texts;
            for (size_t c = 0; c < columns.size() && c < values.size(); ++c) {
                const std::string& v = values[c];
                if (v.empty())
                    continue;
                switch (columns[c].kind) {
                case Column::kName:
                    name = v;
                    break;
                case Column::kCode:
                    // A listed code also moves the counter: after a new record with code 40, a
                    // following line with an empty code gets 41. Going through int64_t makes a
                    // negative number wrap; converting a negative double straight to an unsigned
                    // type is undefined.
                    counter = uint32_t(int64_t(number(v)));
                    break;
                case Column::kPercent:
                    percent = int(number(v));
                    break;
                case Column::kComponent:
                    setComponent(colour, listSpace, columns[c].component, number(v));
                    break;
                case Column::kInk:
                    // The ink text is used twice: it is stored in its field and may later supply
                    // the colour.
                    ink = v;
                    texts.emplace_back(columns[c].field, v);
                    break;
                case Column::kText:
                    texts.emplace_back(columns[c].field, v);
                    break;
                }
            }
            if (depth == 16 && listSpace == kLab)
                CStConvertColor::ConvertColor32to16(colour.lab16, colour.c16, kLab);
            if (!sameSpace) {
                const bool converted = depth == 8    ? convert(colour.c8, listSpace, tableSpace)
                                       : depth == 16 ? convert(colour.c16, listSpace, tableSpace)
                                                     : convert(colour.c32, listSpace, tableSpace);
                if (!converted) {
                    result = kConvert;
                    break;
                }
            }
            // A "%" in the name on the first data line shows that the list holds gradients. This
            // is decided only there, before any record exists, and only for fields that this
            // import has added.
            if (isNew && l == 1 && fields[0] > 0 && name.find('%') != std::string::npos) {
                if (UVDBTable_v3::ConvertColorType(table, fields[0], nullptr) != 0) {
                    result = kFieldError;
                    break;
                }
                // The new field comes last: the fields after the old one move up.
                const auto moved = [&](int index) { return index > fields[0] ? index - 1 : index; };
                // With colour 4, name 5 and code 6, the name moves to 4 and the code to 5. Text
                // columns move in the same way, and 0 stays 0.
                for (TColumn& column : columns)
                    column.field = moved(column.field);
                fields[1] = moved(fields[1]);
                fields[2] = moved(fields[2]);
                // This must come after the moves above, because they compare with the old colour
                // index still held in fields[0].
                fields[0] = -UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
                if (!fields[0]) {
                    result = kFieldError;
                    break;
                }
            }
            if (fields[0] < 0) {
                if (const size_t at = name.find('%'); at != std::string::npos) {
                    // The share in the name overrides a PERCENT column: "Red%40" leaves the name
                    // "Red" and 40 percent. With a flat colour field the "%" stays part of the
                    // name.
                    percent = int(number(name.substr(at + 1)));
                    name.erase(at);
                }
            }
            // 100 percent gives entry 0, 0 percent entry 255, and 50 percent is 127.5, rounded to
            // 128, so entry 127. A share outside 0 to 100 goes to entry 255.
            const int stop = percent < 0 || percent > 100 ? 255 : 255 - int(roundAway(percent * 255.0 / 100));

            // The texts were gathered before the gradient step could move the fields, so their
            // indexes are taken again from the columns. The walk must use the same order and the
            // same filter as the loop that filled them, or values would land in the wrong fields.
            if (l == 1)
                for (size_t c = 0, t = 0; c < columns.size() && c < values.size() && t < texts.size(); ++c)
                    if (!values[c].empty() &&
                        (columns[c].kind == Column::kText || columns[c].kind == Column::kInk))
                        texts[t++].first = columns[c].field;
            const std::string nameText = tableText(name, encoding);
            const bool nameIsText = fields[1] && UVDBTable_v3::GetFieldType(table, fields[1]) == 19;
            // The share has been cut off by now, so "Red%100" and "Red%40" find the same record
            // and become two stops of one gradient. A line without a name adds a new record.
            fbl::REC_ID existing = nameIsText && !name.empty() ? findByName(table, fields[1], nameText) : 0;
            fbl::EValueAccess access = fbl::forAdd;
            if (existing) {
                table->put_RecID(existing);
                access = fbl::forUpdate;
            } else {
                // The search may have left another record current; blanking starts the new one
                // without its values.
                UVDBTable_v3::SetBlank(table);
            }
            const char status = 0;
            // A matched record keeps its own code: the counter goes to new
            // records only, so that no two records share one.
            if (!codeIndex || !statusIndex || (!existing && !writeValue(table, codeIndex, access, &counter, 4)) ||
                !writeValue(table, statusIndex, access, &status, 1)) {
                result = kFieldError;
                break;
            }
            // A list without components writes no colour here; the ink levels may still supply one
            // further down.
            if (listSpace >= 0 && fields[0]) {
                const int field = std::abs(fields[0]);
                const unsigned char type = colourType();
                bool written;
                if (fields[0] > 0) {
                    int size = 0;
                    const void* data = colourBytes(colour, depth, &size);
                    written = UVDBTable_v3::SetFieldValue(table, field, access, type,
                                                          static_cast<const char*>(data), size) != 0;
                } else if (depth == 8) {
                    written = writeStop<qelTypes::TGradientType8>(table, field, type, access, existing != 0,
                                                                  colour.c8, stop, tableSpace);
                } else if (depth == 16) {
                    written = writeStop<qelTypes::TGradientType16>(table, field, type, access, existing != 0,
                                                                   colour.c16, stop, tableSpace);
                } else {
                    written = writeStop<qelTypes::TGradientType32>(table, field, type, access, existing != 0,
                                                                   colour.c32, stop, tableSpace);
                }
                if (!written) {
                    result = kFieldError;
                    break;
                }
            }
            // A matched record keeps its name and its code as they are. The other values of the
            // line are written in both cases.
            if (!existing) {
                if (nameIsText) {
                    // One byte of the field is kept back, so a size of 64 leaves 63 for the name.
                    // The cut is made before the mark is added and counts the name's own bytes.
                    const int limit = std::max(UVDBTable_v3::GetFieldSize(table, fields[1]) - 1, 0);
                    std::string cut = name.substr(0, size_t(limit));
                    cut = tableText(cut, encoding);
                    if (!writeValue(table, fields[1], access, cut.c_str(), int(cut.size()))) {
                        result = kFieldError;
                        break;
                    }
                }
                if (fields[2] && !writeCode(table, fields[2], access, counter)) {
                    result = kFieldError;
                    break;
                }
            }
            for (const auto& [field, value] : texts) {
                if (!field)
                    continue;
                bool written;
                if (UVDBTable_v3::GetFieldType(table, field) == UVDBTable_v3::kTypeInkLevels) {
                    unsigned char pascal[256];
                    // Ink levels are stored with a length byte in front and without a mark; the
                    // export reads them back by that length.
                    pascal[0] = static_cast<unsigned char>(std::min<size_t>(value.size(), 255));
                    std::memcpy(pascal + 1, value.data(), pascal[0]);
                    written = writeValue(table, field, access, pascal, 256);
                } else {
                    const std::string text = tableText(value, encoding);
                    written = writeValue(table, field, access, text.c_str(), int(text.size()));
                }
                if (!written) {
                    result = kFieldError;
                    break;
                }
            }
            // The break above leaves only the loop over the texts. This one leaves the line loop
            // before the record is stored.
            if (result)
                break;
            if (fromInk && fields[0] > 0 && !ink.empty()) {
                qelTypes::TRipInkLevels levels{};
                URipInk::String2Levels(&levels, inks, ink, '|');
                // The colour starts as white, and each ink then darkens it. If the inks are not
                // given in RGB, it stays white.
                uint8_t rgb[4] = {255, 255, 255, 0};
                if (inks->colorSpace == qelTypes::TRipInkColors::kSpaceRGB) {
                    const int count = std::clamp<int>(inks->count, 0, qelTypes::TRipInkColors::kMaxInks);
                    const uint8_t white[4] = {255, 255, 255, 0};
                    // Both limits are needed: the ink set and the parsed levels may hold different
                    // numbers of inks.
                    for (int i = 0; i < count && i < levels.count; ++i) {
                        uint8_t tint[4];
                        UColorGradient::ColorBetween2Colors(inks->colors[i], white, levels.levels[i], tint,
                                                            256);
                        // Multiplies the tints as overlaid inks. Adding 255 before dividing by 256
                        // keeps the ends exact: 255 with 255 gives 65280 / 256 = 255, 255 with 128
                        // gives 128, and a tint of 0 gives 0.
                        for (int k = 0; k < 3; ++k)
                            rgb[k] = uint8_t((rgb[k] * tint[k] + 255) / 256);
                    }
                }
                TLineColour derived;
                std::memcpy(derived.c8, rgb, 4);
                // The other depths are made from the 8-bit result, and only the one that the table
                // uses is then converted to its space.
                CStConvertColor::ConvertColor8to16(rgb, derived.c16, kRGB);
                CStConvertColor::ConvertColor8to32(rgb, derived.c32, kRGB);
                if (tableSpace != kRGB) {
                    const bool converted = depth == 8    ? convert(derived.c8, kRGB, tableSpace)
                                           : depth == 16 ? convert(derived.c16, kRGB, tableSpace)
                                                         : convert(derived.c32, kRGB, tableSpace);
                    if (!converted) {
                        result = kConvert;
                        break;
                    }
                }
                int size = 0;
                const void* data = colourBytes(derived, depth, &size);
                if (!UVDBTable_v3::SetFieldValue(table, fields[0], access, colourType(),
                                                 static_cast<const char*>(data), size)) {
                    result = kFieldError;
                    break;
                }
            }
            if (existing) {
                // The record is stored only here, so a line that failed earlier leaves neither a
                // new nor a changed record.
                table->UpdateRecord(existing);
            } else {
                table->AddRecord();
                // The counter moves on for added records only, so lines that update a record use
                // up no code.
                ++counter;
            }
            if (l % 26 == 0)
                table->Flush();
            CStProgress::DoUpdateProgress(double(l), double(lines.size()));
        }
        // This also runs after a line has failed, so the records of the lines before it are
        // written out.
        table->Flush();
    } catch (const std::exception& e) {
        return vdbexchange::CodeOf("A colour list was imported in part", e);
    }
    return result;
}

short UCVSvsViewDB::ExportToColorLib(TablePtr table, const std::string& path, unsigned int,
                                     const int* givenMap, int mapSize, unsigned char* prompt)
{
    vdbexchange::TProgressRun progress(prompt);
    try {
        std::vector<int> map(kMaxColumns + 3, 0);
        int used = 3;
        if (givenMap) {
            // The size is limited to the room in the map, so the copy cannot run past its end.
            // With fewer than three entries given, the rest stay 0 and mean no field.
            used = std::clamp(mapSize, 0, int(map.size()));
            std::copy(givenMap, givenMap + used, map.begin());
            used = std::max(used, 3);
        } else {
            used = SearchFieldsFromColorLib(table, map.data(), nullptr, int(map.size()));
        }
        const int colourField = std::abs(map[0]);
        const unsigned char colourType = colourField ? UVDBTable_v3::GetFieldType(table, colourField) : 0;
        const bool gradient = map[0] < 0;
        const bool nameIsText = map[1] && UVDBTable_v3::GetFieldType(table, map[1]) == 19;

        std::vector<std::string> header;
        // The order is code, components, name, further fields. The record lines and stop lines
        // below must add their parts in the same order and under the same conditions, or values
        // would slip into other columns.
        if (map[2])
            header.push_back("CODE");
        if (colourField) {
            switch (UVDBTable_v3::GetColorSpace(colourType)) {
            case kRGB:
                header.insert(header.end(), {"R", "G", "B"});
                break;
            case kCMYK:
                header.insert(header.end(), {"C", "M", "Y", "K"});
                break;
            case kLab:
                header.insert(header.end(), {"L", "A", "B"});
                break;
            default:
                // A space without component letters ends the export before anything is saved.
                return -1;
            }
        }
        if (map[1])
            header.push_back("NAME");
        std::vector<int> extra;
        for (int e = 3; e < used; ++e) {
            if (map[e] <= 0)
                continue;
            extra.push_back(map[e]);
            unsigned char name[256];
            UVDBTable_v3::GetFieldName(table, map[e], name);
            header.push_back(
                NString(std::string(reinterpret_cast<char*>(name + 1), name[0]), NString::kEncodingMacRoman)
                    .Data(NString::kEncodingUTF8));
        }
        auto join = [](const std::vector<std::string>& parts) {
            std::string line;
            // The separator stands between parts, so empty ones keep their place: "1", "" and "x"
            // give "1;;x".
            for (size_t i = 0; i < parts.size(); ++i)
                line += (i ? ";" : "") + parts[i];
            return line + "\r\n";
        };
        std::string out = join(header);

        UVDBArraySet_v3::SetPtr order;
        if (const short sorted = UVDBArraySet_v3::SortByCode(&order, table, nullptr))
            return sorted;
        // With no set there are no records, and the file holds the header alone.
        const std::vector<fbl::REC_ID> ids = order ? order->Ids() : std::vector<fbl::REC_ID>{};
        short result = 0;
        // Reads from the current record. A failure is noted in result and gives an empty text; the
        // line is finished and the loop over the records then ends.
        auto text = [&](int index) {
            char buffer[1100] = {};
            if (!UVDBTable_v3::GetFieldValue(table, index, 19, buffer, sizeof buffer)) {
                result = kFieldError;
                return std::string();
            }
            return buffer[0] ? std::string(buffer + 3) : std::string();
        };
        auto numberText = [&](int index) {
            const unsigned char type = UVDBTable_v3::GetFieldType(table, index);
            switch (type) {
            case 3:
            case 4:
            case 5:
            case 8:
            case 9: {
                const fbl::smart_ptr<fbl::I_Field> field = UVDBTable_v3::GetField(table, index);
                return field ? std::to_string(field->get_Value()->get_LLong()) : std::string();
            }
            case 19:
                return text(index);
            case UVDBTable_v3::kTypeInkLevels: {
                char pascal[256] = {};
                if (!UVDBTable_v3::GetFieldValue(table, index, pascal, 256)) {
                    result = kFieldError;
                    return std::string();
                }
                // The length byte must be read as unsigned: where char is signed, a length of 200
                // would come out negative.
                return std::string(pascal + 1, uint8_t(pascal[0]));
            }
            default:
                return std::string();
            }
        };
        // The component text without its closing ";", the line's separator.
        auto colourText = [&](const void* value) {
            // The three pointers are views of the same bytes, and the field type decides which one
            // is read. For a gradient the bytes begin with entry 0, its 100 percent colour.
            unsigned char serialized[256];
            U8BCOvsViewDB::_serializeColor(colourType, static_cast<const uint8_t*>(value),
                                           static_cast<const uint16_t*>(value),
                                           static_cast<const float*>(value), serialized);
            std::string s(reinterpret_cast<char*>(serialized + 1), serialized[0]);
            if (!s.empty() && s.back() == ';')
                s.pop_back();
            return s;
        };
        // The buffer has the size of the 32-bit ramp, so flat colours and the smaller ramps fit as
        // well; a field that is larger is refused below.
        std::vector<char> value(sizeof(qelTypes::TGradientType32), 0);
        for (size_t r = 0; r < ids.size() && !result; ++r) {
            table->put_RecID(ids[r]);
            std::vector<std::string> parts;
            if (map[2])
                parts.push_back(numberText(map[2]));
            if (colourField) {
                const int size = UVDBTable_v3::GetFieldSize(table, colourField);
                std::fill(value.begin(), value.end(), 0);
                if (size <= 0 || size > int(value.size()) ||
                    !UVDBTable_v3::GetFieldValue(table, colourField, colourType, value.data(), size))
                    result = kFieldError;
                parts.push_back(colourText(value.data()));
            }
            std::string name;
            if (nameIsText) {
                name = text(map[1]);
                parts.push_back(gradient ? name + "%100" : name);
            } else if (map[1]) {
                // A name field that holds no text still has its NAME column, so an empty part
                // keeps the later columns in place.
                parts.emplace_back();
            }
            for (int index : extra)
                parts.push_back(numberText(index));
            out += join(parts);
            if (gradient && nameIsText && !result) {
                const int precision = UVDBTable_v3::GetTypePrecision(colourType);
                const size_t stride = precision == 8 ? 4 : precision == 16 ? 8 : 16;
                // The stop marks follow the 256 colours. At 16 bits a colour takes 8 bytes, so the
                // mark of entry i is at byte 2048 + i.
                const size_t stops = 256 * stride;
                // Entry 0 is already written as the record's own line with "%100", so the stops
                // start at 1.
                for (int i = 1; i < 256; ++i) {
                    if (uint8_t(value[stops + size_t(i)]) != 255)
                        continue;
                    std::vector<std::string> stopParts;
                    if (map[2])
                        stopParts.emplace_back();
                    stopParts.push_back(colourText(value.data() + size_t(i) * stride));
                    // The reverse of the import's step: entry 127 gives 50.2, so "%50", which is
                    // read back into entry 127, and entry 255 gives "%0".
                    stopParts.push_back(name + "%" +
                                        std::to_string(long(roundAway((255 - i) * 100 / 255.0))));
                    for (size_t e = 0; e < extra.size(); ++e)
                        stopParts.emplace_back();
                    out += join(stopParts);
                }
            }
            CStProgress::DoUpdateProgressL(int32_t(r + 1), int32_t(ids.size()));
        }
        // The save also runs when a record could not be read: the lines gathered so far go to the
        // file, and the result still reports the failure.
        const int saved = qelfolders::SaveFile(path, out.data(), out.size());
        if (saved) {
            NLog::Error("A colour list could not be saved: " + std::string(std::strerror(saved)));
            // A missing folder or denied access gives kMissing; any other failure to save gives
            // kShort.
            return saved == ENOENT || saved == EACCES ? kMissing : kShort;
        }
        return result;
    } catch (const std::exception& e) {
        return vdbexchange::CodeOf("A colour list was not exported", e);
    }
}
