/*
 * Adapts a database table to colour-book records by packing colours, gradients, dates and text
 * into database fields and back. The database has no colour or gradient types, so the type code
 * travels in the stored field name as a tag after a "|"; AddField and SetFieldName write that tag,
 * and GetFieldType reads it back. GetFieldValue and SetFieldValue then choose the byte layout by
 * type code, and their shorter overloads ask GetFieldType for it. SetBlank goes through the same
 * SetFieldValue path to fill a new record. Field indexes start at 1, so 0 means "not found" or
 * "failed", and database exceptions are mostly turned into such results.
 */
#include "UVDBTable_v3.h"

#include "CVDBColorManagementInfo.h"
#include "NColor.h"
#include "NGradient.h"
#include "NString.h"
#include "QelText.h"
#include "qelTypes.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

// Shared by every table: blankGradient hands it to SetHSB2LCH on the gradient it builds. A change
// takes effect at the next SetBlank and leaves gradients already stored as they are.
bool UVDBTable_v3::sGradientsHSL2LCH = false;

namespace {

// Indexed by type code minus 100, so the order is part of the stored format: three precisions (8,
// 16, 32 bits), each with seven colour spaces for colours and then the same seven for gradients.
// Each tag is exactly five characters, padded with spaces, because GetFieldType compares the last
// five characters of the stored name. Changing an entry makes fields in existing databases
// unrecognisable.
const char* const kTags[42] = {
    "RGB  ", "HSB  ", "CMYK ", "Lab  ", "Gray ", "HSL  ", "XYZ  ", // 100-106
    "gRGB ", "gHSB ", "gCMYK", "gLab ", "gGray", "gHSL ", "gXYZ ", // 107-113
    "RGB16", "HSB16", "CMYK1", "Lab16", "Gray1", "HSL16", "XYZ16", // 114-120
    "gRGB1", "gHSB1", "gCMY1", "gLab1", "gGra1", "gHSL1", "gXYZ1", // 121-127
    "RGB32", "HSB32", "CMYK3", "Lab32", "Gray3", "HSL32", "XYZ32", // 128-134
    "gRGB3", "gHSB3", "gCMY3", "gLab3", "gGra3", "gHSL3", "gXYZ3", // 135-141
};
constexpr const char* kInkTag = "InkL ";
constexpr const char kBOM[] = "\xEF\xBB\xBF";

bool hasBOM(const char* text, size_t size)
{
    return size >= 3 && std::memcmp(text, kBOM, 3) == 0;
}

// Caller text as UTF-8: after the mark UTF-8 (nothing when invalid),
// otherwise Mac OS Roman.
std::optional<std::string> callerText(const char* bytes, size_t size)
{
    if (hasBOM(bytes, size)) {
        const std::string_view rest(bytes + 3, size - 3);
        // Decoding serves only as a validity check here; the bytes themselves are returned,
        // without the mark.
        if (!qeltext::decode(rest, qeltext::Encoding::UTF8))
            return std::nullopt;
        return std::string(rest);
    }
    // Unmarked bytes are never tested for being UTF-8. An unmarked "é" in UTF-8 (C3 A9) therefore
    // comes out as the two characters "√©", so callers with UTF-8 text must put the mark in front.
    auto text = qeltext::decode(std::string_view(bytes, size), qeltext::Encoding::MacRoman);
    if (!text)
        return std::nullopt;
    return qeltext::encode(*text, qeltext::Encoding::UTF8);
}

// Compatibility composition raises the number of characters that have a single Mac OS Roman byte:
// "e" followed by a combining acute becomes one "é". It also rewrites some characters, such as the
// "fi" ligature into two letters. Invalid UTF-8 gives an empty text.
std::u32string nfkc(const std::string& utf8)
{
    auto text = qeltext::decode(utf8, qeltext::Encoding::UTF8);
    return text ? qeltext::normalize(*text, qeltext::NormalizationForm::KC) : std::u32string();
}

// Mac OS Roman bytes of the text; characters without a form become "?".
std::string macRoman(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        // Encoding one character at a time confines a failure to that character. It also keeps the
        // output at one byte per character, which lets callers cut the result at any byte.
        auto one = qeltext::encode(std::u32string_view(&c, 1), qeltext::Encoding::MacRoman);
        out += one && one->size() == 1 ? *one : std::string("?");
    }
    return out;
}

// The longest prefix of UTF-8 text of at most `bytes` bytes that ends at a
// character boundary.
size_t utf8Cut(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text.size();
    size_t n = bytes;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back until it stands
    // before a lead byte. For "aé" (61 C3 A9) and a limit of 2, text[2] is A9, n drops to 1, and
    // only "a" is kept. Indexing text[n] is in range because the text is longer than the limit at
    // this point.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

// The part of a stored name before the tag: "Color|RGB16" gives "Color". Without a "|" find
// returns npos and substr keeps the whole name.
std::string visible(const std::string& stored)
{
    return stored.substr(0, stored.find('|'));
}

std::string storedName(const UVDBTable_v3::FieldPtr& field)
{
    return field ? field->get_Name().utf8() : std::string();
}

// Reads a leading decimal number and ignores what follows it: " 12abc" gives 12. from_chars does
// not skip blanks itself, hence the loop, and it leaves v at 0 when there are no digits or the
// number overflows.
int64_t parseNumber(std::string_view part)
{
    long long v = 0;
    size_t i = 0;
    while (i < part.size() && part[i] == ' ')
        ++i;
    std::from_chars(part.data() + i, part.data() + part.size(), v);
    return v;
}

// Refuses a buffer that is too small instead of writing part of the value. The copy goes through
// memcpy because a caller's char buffer need not be aligned for T; the bytes are in the machine's
// own order.
template <typename T> bool putBytes(char* buffer, int size, T value)
{
    if (size < static_cast<int>(sizeof(T)))
        return false;
    std::memcpy(buffer, &value, sizeof(T));
    return true;
}

// The counterpart of putBytes, without a size check: the caller must guarantee sizeof(T) readable
// bytes.
template <typename T> T getBytes(const char* buffer)
{
    T value;
    std::memcpy(&value, buffer, sizeof(T));
    return value;
}

// One colour space's blank value in the three precisions. The members have the sizes of the raw
// colour forms, 4, 8 and 16 bytes, so SetBlank can copy them as they are.
struct Blank {
    uint8_t c8[4];
    uint16_t c16[4];
    float c32[4];
};
// Row order must follow GetColorSpace, which supplies the index.
const Blank kBlanks[7] = {
    {{255, 255, 255, 0}, {65535, 65535, 65535, 0}, {1, 1, 1, 0}},   // RGB
    {{0, 0, 255, 0}, {0, 0, 65535, 0}, {0, 0, 1, 0}},               // HSB
    {{255, 255, 255, 255}, {0, 0, 0, 0}, {1, 1, 1, 1}},             // CMYK
    {{255, 128, 128, 0}, {32767, 16320, 16320, 0}, {100, 0, 0, 0}}, // Lab
    {{255, 0, 0, 0}, {65535, 0, 0, 0}, {1, 0, 0, 0}},               // Gray
    {{0, 0, 255, 0}, {0, 0, 65535, 0}, {0, 0, 1, 0}},               // HSL
    {{0, 0, 0, 0}, {65535, 65535, 65535, 0}, {0, 0, 0, 0}},         // XYZ
};

// Record must be the struct that matches the precision of `type`, since SetFieldValue reads the
// buffer as the record that `type` calls for.
template <typename Record>
bool blankGradient(UVDBTable_v3::TablePtr table, int index, unsigned char type, int space)
{
    NGradient gradient(256, NColor::White(NColor::SpacePS2Native(space)), false, nullptr);
    gradient.SetHSB2LCH(UVDBTable_v3::sGradientsHSL2LCH);
    auto record = std::make_unique<Record>();
    // Clearing the record first gives defined bytes to padding and to anything GetAsTGradient
    // leaves unset, as the whole struct is passed on as raw bytes.
    std::memset(record.get(), 0, sizeof(Record));
    gradient.GetAsTGradient(*record);
    return UVDBTable_v3::SetFieldValue(table, index, fbl::forAdd, type,
                                       reinterpret_cast<const char*>(record.get()),
                                       static_cast<int>(sizeof(Record))) != 0;
}

} // namespace

// --- Type codes ------------------------------------------------------------

int UVDBTable_v3::GetTypePrecision(int type)
{
    // Each precision covers 14 consecutive codes, seven colours and seven gradients. Anything
    // outside 100-141, the ink level type included unless it lies in that range, has no precision
    // and gives -1.
    if (type >= 100 && type <= 113)
        return 8;
    if (type >= 114 && type <= 127)
        return 16;
    if (type >= 128 && type <= 141)
        return 32;
    return -1;
}

// Within each block of 14 codes the first seven are colours. For 114, (114 - 100) % 14 is 0, a
// colour; for 121 it is 7, a gradient.
bool UVDBTable_v3::IsColorType(int type)
{
    return type >= 100 && type <= 141 && (type - 100) % 14 < 7;
}

bool UVDBTable_v3::IsGradientType(int type)
{
    return type >= 100 && type <= 141 && (type - 100) % 14 >= 7;
}

// Returns nullptr for types that the database can represent by itself; AddField and SetFieldName
// then store the name without a tag.
const char* UVDBTable_v3::GetTypeTag(int type)
{
    if (type == kTypeInkLevels)
        return kInkTag;
    return type >= 100 && type <= 141 ? kTags[type - 100] : nullptr;
}

// The sizes come from the structs themselves, so a change to a struct's layout also changes which
// stored records GetFieldValue accepts. An unknown precision gives 0.
int UVDBTable_v3::GradientRecordSize(int precision)
{
    switch (precision) {
    case 8:
        return static_cast<int>(sizeof(qelTypes::TGradientType8));
    case 16:
        return static_cast<int>(sizeof(qelTypes::TGradientType16));
    case 32:
        return static_cast<int>(sizeof(qelTypes::TGradientType32));
    default:
        return 0;
    }
}

// The seven spaces repeat in the same order for colours and gradients at every precision, so the
// remainder by 7 is enough: 124 gives 24 % 7 = 3, which is Lab. Types without a colour space give
// -1.
int UVDBTable_v3::GetColorSpace(int type)
{
    return type >= 100 && type <= 141 ? (type - 100) % 7 : -1;
}

// The inverse of GetColorSpace and GetTypePrecision for colours: space 3 at depth 16 gives 117.
// Here 0 means that there is no such type.
unsigned char UVDBTable_v3::GetFieldColorType(short space, int depth)
{
    if (space < 0 || space > 6)
        return 0;
    switch (depth) {
    case 8:
        return static_cast<unsigned char>(100 + space);
    case 16:
        return static_cast<unsigned char>(114 + space);
    case 32:
        return static_cast<unsigned char>(128 + space);
    default:
        return 0;
    }
}

unsigned char UVDBTable_v3::GetFieldGradientType(short space, int depth)
{
    const unsigned char color = GetFieldColorType(space, depth);
    // A gradient code lies seven above the colour code of the same space and depth. The 0 for "no
    // such type" must be passed through, or it would come out as 7.
    return color ? static_cast<unsigned char>(color + 7) : 0;
}

// Keeps the colour space and changes the depth, and accepts gradient codes too: type 107 (gRGB) at
// depth 16 has space 0 and gives 114 (RGB16).
unsigned char UVDBTable_v3::TypeColorByTypeAndDepth(unsigned char type, int depth)
{
    const int space = GetColorSpace(type);
    return space < 0 ? 0 : GetFieldColorType(static_cast<short>(space), depth);
}

// As above but towards a gradient: type 100 (RGB) at depth 32 gives 128 + 7 = 135.
unsigned char UVDBTable_v3::TypeGradientByTypeAndDepth(unsigned char type, int depth)
{
    const int space = GetColorSpace(type);
    return space < 0 ? 0 : GetFieldGradientType(static_cast<short>(space), depth);
}

// --- Schema ----------------------------------------------------------------

int UVDBTable_v3::AddField(TablePtr table, const char* name, unsigned char type, unsigned int flags,
                           unsigned int length)
{
    if (!table || !name)
        return 0;
    try {
        // The field count before and after tells whether a field was really created, whichever of
        // the create calls below was used.
        const uint32_t before = table->get_FieldCount();
        auto utf8 = callerText(name, std::strlen(name));
        // A "|" in a visible name would let the tag be read out of it.
        if (!utf8 || utf8->empty() || utf8->find('|') != std::string::npos)
            return 0;
        // The tag is what later identifies the type, because the storage type is ambiguous:
        // "Color" with type 114 is stored as "Color|RGB16" in a plain 64-bit integer field.
        std::string stored = *utf8;
        if (const char* tag = GetTypeTag(type))
            stored += std::string("|") + tag;
        const fbl::String dbName(stored);
        fbl::I_Table* t = table.get();
        const uint16_t f = static_cast<uint16_t>(flags);
        switch (type) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
        case 9:
        case 16:
        case 17:
            fbl::CreateNumericField(t, dbName, static_cast<fbl::VALUE_TYPE>(type), f);
            break;
        case 12:
            fbl::CreateFloatField(t, dbName, f);
            break;
        case 13:
            fbl::CreateDoubleField(t, dbName, f);
            break;
        case 19:
            // `length` matters for this type only, and 0 selects the default length.
            fbl::CreateStringField(t, dbName, length ? length : kDefaultTextLength, f);
            break;
        case 23:
            fbl::CreateBLOBField(t, dbName, 512, 0);
            break;
        case kTypeInkLevels:
            fbl::CreateStringField(t, dbName, kDefaultTextLength, f);
            break;
        default:
            if (type >= 100 && type <= 106) {
                // Four 8-bit components fit one 32-bit number and four 16-bit ones a 64-bit
                // number, which is how SetFieldValue packs them. Four floats need 16 bytes, so
                // 32-bit colours go into fixed binary below.
                fbl::CreateNumericField(t, dbName, fbl::kTypeULong, f);
            } else if (type >= 114 && type <= 120) {
                fbl::CreateNumericField(t, dbName, fbl::kTypeULLong, f);
            } else if (type >= 107 && type <= 113) {
                fbl::CreateBLOBField(t, dbName, 1536, 0);
            } else if ((type >= 121 && type <= 141)) {
                fbl::PropertyContainer props;
                // The lengths are for 16-bit gradients, 32-bit colours and 32-bit gradients, in
                // that order. They have to stay in step with GradientRecordSize and the 16-byte
                // colour form, because GetFieldValue rejects a value whose byte length differs.
                props.Add(fbl::Prop_MaxLen, type <= 127 ? 2528 : (type <= 134 ? 16 : 4576));
                fbl::CreateField(t, dbName, fbl::kTypeFixedBinary, f, &props);
            } else {
                return 0;
            }
        }
        const uint32_t after = table->get_FieldCount();
        // The new field is taken to be the last one, so the new count doubles as its index.
        return after == before ? 0 : static_cast<int>(after);
    } catch (const fbl::xException&) {
        return 0;
    }
}

unsigned char UVDBTable_v3::AddPrivateFields(TablePtr table)
{
    if (!table)
        return 0;
    // Looking each field up first makes repeated calls harmless. If the second field cannot be
    // added, the first one stays in the table, and a later call continues from there.
    if (!GetCodeIndex(table) && !AddField(table, "__Code", 9, 0, 0))
        return 0;
    if (!GetStatusIndex(table) && !AddField(table, "__Status", 2, 0, 0))
        return 0;
    return 1;
}

UVDBTable_v3::FieldPtr UVDBTable_v3::GetField(TablePtr table, int index)
{
    if (!table || index < 1)
        return nullptr;
    try {
        return table->get_Field(static_cast<uint32_t>(index));
    } catch (const fbl::xException&) {
        return nullptr;
    }
}

// A tag in the stored name takes precedence over the storage type. "Color|RGB16" ends in "RGB16",
// entry 14 of kTags, and gives 114, although the database would report a 64-bit integer. Untagged
// names yield the database's own type number.
unsigned char UVDBTable_v3::GetFieldType(TablePtr table, FieldPtr field)
{
    if (!field)
        return 0;
    try {
        const std::string stored = storedName(field);
        if (stored.size() >= 5 && stored[0] != '|') {
            const std::string last = stored.substr(stored.size() - 5);
            if (last == kInkTag)
                return kTypeInkLevels;
            for (int i = 0; i < 42; ++i)
                if (last == kTags[i])
                    return static_cast<unsigned char>(100 + i);
        }
        (void)table;
        return static_cast<unsigned char>(field->get_Type());
    } catch (const fbl::xException&) {
        return 0;
    }
}

unsigned char UVDBTable_v3::GetFieldType(TablePtr table, int index)
{
    return GetFieldType(table, GetField(table, index));
}

// The number of bytes a value of this field takes, or 0 when it is unknown. For text it is the
// declared maximum rather than the current length, while for a BLOB it is the size of the data it
// holds now.
int UVDBTable_v3::GetFieldSize(TablePtr table, int index)
{
    FieldPtr field = GetField(table, index);
    if (!field)
        return 0;
    const unsigned char type = GetFieldType(table, field);
    try {
        switch (type) {
        case 2:
        case 3:
            return 1;
        case 4:
        case 5:
            return 2;
        case 8:
        case 9:
        case 12:
        case 16:
        case 17:
            return 4;
        case 13:
            return 8;
        case 19:
            return static_cast<int>(field->get_MaxLength());
        case 23: {
            auto* blob = dynamic_cast<fbl::I_FldBlob*>(field.get());
            return blob ? static_cast<int>(blob->get_DataSize()) : 0;
        }
        case kTypeInkLevels:
            // One length byte plus at most 255 characters, the form GetFieldValue writes for ink
            // levels.
            return 256;
        default:
            if (IsColorType(type))
                return GetTypePrecision(type) == 8 ? 4 : (GetTypePrecision(type) == 16 ? 8 : 16);
            if (IsGradientType(type))
                return GradientRecordSize(GetTypePrecision(type));
            return 0;
        }
    } catch (const fbl::xException&) {
        return 0;
    }
}

// `out` receives a length-prefixed string in Mac OS Roman and needs room for 256 bytes. The tag is
// removed first, so callers see only the visible name.
unsigned char UVDBTable_v3::GetFieldName(TablePtr table, FieldPtr field, unsigned char* out)
{
    if (!table || !field || !out)
        return 0;
    fblstring2pstring(fbl::String(visible(storedName(field))), out);
    return 1;
}

unsigned char UVDBTable_v3::GetFieldName(TablePtr table, int index, unsigned char* out)
{
    return GetFieldName(table, GetField(table, index), out);
}

// The tag is rebuilt from `type` and replaces the old one, while the storage stays untouched. Pass
// the field's current type for a plain rename; any other type changes what GetFieldType reports
// from then on.
unsigned char UVDBTable_v3::SetFieldName(TablePtr table, FieldPtr field, const unsigned char* name,
                                         unsigned char type)
{
    if (!table || !field || !name)
        return 0;
    auto utf8 = callerText(reinterpret_cast<const char*>(name + 1), name[0]);
    if (!utf8 || utf8->empty() || utf8->find('|') != std::string::npos)
        return 0;
    std::string stored = *utf8;
    if (const char* tag = GetTypeTag(type))
        stored += std::string("|") + tag;
    try {
        field->put_Name(fbl::String(stored));
        return 1;
    } catch (const fbl::xException&) {
        return 0;
    }
}

unsigned char UVDBTable_v3::SetFieldName(TablePtr table, int index, const unsigned char* name,
                                         unsigned char type)
{
    return SetFieldName(table, GetField(table, index), name, type);
}

namespace {
// With `whole` the comparison includes the tag, as in "Color|RGB16"; otherwise only the visible
// part counts. The first match wins. A name that callerText could not decode arrives empty and
// finds nothing.
int findByName(UVDBTable_v3::TablePtr table, const std::optional<std::string>& name, bool whole)
{
    if (!table || !name)
        return 0;
    try {
        const uint32_t count = table->get_FieldCount();
        for (uint32_t i = 1; i <= count; ++i) {
            const std::string stored = storedName(table->get_Field(i));
            if ((whole ? stored : visible(stored)) == *name)
                return static_cast<int>(i);
        }
    } catch (const fbl::xException&) {
    }
    return 0;
}
} // namespace

int UVDBTable_v3::FindFieldByName(TablePtr table, const char* name, unsigned char whole)
{
    return name ? findByName(table, callerText(name, std::strlen(name)), whole != 0) : 0;
}

int UVDBTable_v3::FindFieldByName(TablePtr table, const unsigned char* name, unsigned char whole)
{
    return name ? findByName(table, callerText(reinterpret_cast<const char*>(name + 1), name[0]), whole != 0)
                : 0;
}

// To go through all fields of a type, pass the last result plus 1 as `first`; values below 1 start
// at the first field.
int UVDBTable_v3::FindFieldByType(TablePtr table, unsigned char type, int first)
{
    if (!table)
        return 0;
    const int count = static_cast<int>(table->get_FieldCount());
    for (int i = std::max(first, 1); i <= count; ++i)
        if (GetFieldType(table, i) == type)
            return i;
    return 0;
}

// Private means that the stored name starts with two underscores, as with the fields made by
// AddPrivateFields. A missing field counts as not private.
unsigned char UVDBTable_v3::IsPrivateField(TablePtr table, int index)
{
    FieldPtr field = GetField(table, index);
    return field && storedName(field).rfind("__", 0) == 0 ? 1 : 0;
}

int UVDBTable_v3::FindFirstNoPrivateField(TablePtr table)
{
    if (!table)
        return 0;
    const int count = static_cast<int>(table->get_FieldCount());
    for (int i = 1; i <= count; ++i)
        if (!IsPrivateField(table, i))
            return i;
    return 0;
}

int UVDBTable_v3::GetCodeIndex(TablePtr table)
{
    return FindFieldByName(table, "__Code", 0);
}

int UVDBTable_v3::GetStatusIndex(TablePtr table)
{
    return FindFieldByName(table, "__Status", 0);
}

UVDBTable_v3::FieldPtr UVDBTable_v3::GetCodeField(TablePtr table)
{
    const int index = GetCodeIndex(table);
    return index ? GetField(table, index) : nullptr;
}

UVDBTable_v3::FieldPtr UVDBTable_v3::GetStatusField(TablePtr table)
{
    const int index = GetStatusIndex(table);
    return index ? GetField(table, index) : nullptr;
}

// Judged by the field named exactly "Color", or "Gradient" if there is none. A field that is found
// but has no colour or gradient type also gives -1.
int UVDBTable_v3::GetColorDepth(TablePtr table)
{
    int index = FindFieldByName(table, "Color", 0);
    if (!index)
        index = FindFieldByName(table, "Gradient", 0);
    return index ? GetTypePrecision(GetFieldType(table, index)) : -1;
}

int UVDBTable_v3::GetColorSpace(TablePtr table)
{
    if (!table)
        return -1;
    int space = -1;
    const int count = static_cast<int>(table->get_FieldCount());
    for (int i = 1; i <= count; ++i) {
        const int type = GetFieldType(table, i);
        // The loop does not stop at a match, so with several colour or gradient fields the last
        // one decides.
        if (type >= 100 && type <= 141)
            space = GetColorSpace(type);
    }
    return space;
}

// Turns a colour field's name into its gradient partner's and back: "Color 2" becomes "Gradient
// 2". Only the first occurrence is replaced, and "Color" is looked for first. With neither word
// present the name is copied unchanged and the result is 0.
unsigned char UVDBTable_v3::GetCrossFieldName(const unsigned char* name, unsigned char* out)
{
    if (!name || !out)
        return 0;
    std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    bool replaced = false;
    size_t at;
    if (text.size() >= 5 && (at = text.find("Color")) != std::string::npos) {
        text.replace(at, 5, "Gradient");
        replaced = true;
    } else if (text.size() >= 8 && (at = text.find("Gradient")) != std::string::npos) {
        text.replace(at, 8, "Color");
        replaced = true;
    }
    // Going from "Color" to "Gradient" adds three characters, so a 253-character name would reach
    // 256, more than the length byte can express. `out` is left untouched in that case.
    if (text.size() > 255)
        return 0; // the pair's name would not fit a length-prefixed string
    out[0] = static_cast<unsigned char>(text.size());
    std::memcpy(out + 1, text.data(), text.size());
    return replaced ? 1 : 0;
}

namespace {
CVDBColorManagementInfo* infoOf(UVDBTable_v3::TablePtr table)
{
    if (!table)
        return nullptr;
    fbl::I_Database* db = table->get_Database();
    // The cast is unchecked: the database's foreign plugin pointer must refer to a
    // CVDBColorManagementInfo.
    return db ? static_cast<CVDBColorManagementInfo*>(db->get_ForeignPlugin()->get_Pointer()) : nullptr;
}
} // namespace

void UVDBTable_v3::GetColorProfileName(TablePtr table, char* out, int size)
{
    if (!out || size <= 0)
        return;
    out[0] = 0;
    if (CVDBColorManagementInfo* info = infoOf(table)) {
        const std::string name = info->GetEmbededProfileDesc()->name.CStr();
        // The name is copied whole or not at all, and `out` stays empty when it does not fit. The
        // strict comparison leaves room for the NUL: a size of 10 takes at most 9 characters.
        if (static_cast<int>(name.size()) < size)
            std::memcpy(out, name.c_str(), name.size() + 1);
    }
}

unsigned char UVDBTable_v3::GetColorInkSettingName(TablePtr table, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = 0;
    CVDBColorManagementInfo* info = infoOf(table);
    if (!info || !info->IsInkEnable())
        return 0;
    const char* name = info->GetInkSettingName();
    if (static_cast<int>(std::strlen(name)) < size)
        std::strcpy(out, name);
    // The result says that ink is enabled, not that the name was copied; a name too long for `out`
    // leaves it empty and still returns 1.
    return 1;
}

unsigned char UVDBTable_v3::UpdateVersion(TablePtr, unsigned short)
{
    return 1;
}

// --- Text ------------------------------------------------------------------

void UVDBTable_v3::fblstring2nstring(const fbl::String& text, NString& out)
{
    auto utf8 = qeltext::encode(nfkc(text.utf8()), qeltext::Encoding::UTF8);
    out = NString(utf8 ? *utf8 : std::string(), NString::kEncodingUTF8);
}

void UVDBTable_v3::fblstring2cstring(const fbl::String& text, char* out, int size)
{
    if (!out || size <= 0)
        return;
    const std::string bytes = macRoman(nfkc(text.utf8()));
    // Mac OS Roman has one byte per character, so cutting at any byte is fine, and size - 1 keeps
    // room for the NUL.
    const size_t n = std::min(bytes.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, bytes.data(), n);
    out[n] = 0;
}

void UVDBTable_v3::fblstring2pstring(const fbl::String& text, unsigned char* out)
{
    if (!out)
        return;
    const std::string bytes = macRoman(nfkc(text.utf8()));
    // The length byte limits the text to 255 characters; `out` must have room for 256 bytes.
    const size_t n = std::min<size_t>(bytes.size(), 255);
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, bytes.data(), n);
}

// --- Dates and times -------------------------------------------------------

short UVDBTable_v3::DateNumToString(int year, unsigned short month, unsigned short day, char* text, int size)
{
    // Numbers are written without padding, so 5 March 2024 gives "2024/3/5". Those 8 characters
    // need a size of at least 9; otherwise the result is -108 and nothing is written.
    const std::string s = std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day);
    if (!text || static_cast<int>(s.size()) >= size)
        return -108;
    std::memcpy(text, s.c_str(), s.size() + 1);
    return 0;
}

short UVDBTable_v3::TimeNumToString(unsigned short hour, unsigned short minute, unsigned short second,
                                    char* text, int size)
{
    const std::string s = std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
    if (!text || static_cast<int>(s.size()) >= size)
        return -108;
    std::memcpy(text, s.c_str(), s.size() + 1);
    return 0;
}

namespace {
// The three parts of a text split at the first separator and the next one;
// a missing part or one without a number reads 0.
void splitThree(const char* text, char sep, int64_t out[3])
{
    out[0] = out[1] = out[2] = 0;
    if (!text)
        return;
    const std::string_view s(text);
    // For "2024/3/15" the separators are at 4 and 6, and the parts read 2024, 3 and 15. Without
    // any separator the whole text is the first part. The third part runs to the end of the text,
    // where parseNumber stops at the first non-digit.
    const size_t a = s.find(sep);
    const size_t b = a == std::string_view::npos ? std::string_view::npos : s.find(sep, a + 1);
    out[0] = parseNumber(s.substr(0, a));
    if (a != std::string_view::npos)
        out[1] =
            parseNumber(s.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1));
    if (b != std::string_view::npos)
        out[2] = parseNumber(s.substr(b + 1));
}
unsigned short toUShort(int64_t v)
{
    // Clamping avoids wraparound: 70000 becomes 65535 rather than 4464, and negative numbers
    // become 0.
    return static_cast<unsigned short>(std::clamp<int64_t>(v, 0, 65535));
}
} // namespace

// Expects year, month, day in that order and does not check that they form a real date. Output
// pointers may be null, and the result is 0 whatever the text holds.
short UVDBTable_v3::DateStringToNum(const char* text, int* year, unsigned short* month, unsigned short* day)
{
    int64_t parts[3];
    splitThree(text, '/', parts);
    if (year)
        *year = static_cast<int>(std::clamp<int64_t>(parts[0], INT32_MIN, INT32_MAX));
    if (month)
        *month = toUShort(parts[1]);
    if (day)
        *day = toUShort(parts[2]);
    return 0;
}

short UVDBTable_v3::TimeStringToNum(const char* text, unsigned short* hour, unsigned short* minute,
                                    unsigned short* second)
{
    int64_t parts[3];
    splitThree(text, ':', parts);
    if (hour)
        *hour = toUShort(parts[0]);
    if (minute)
        *minute = toUShort(parts[1]);
    if (second)
        *second = toUShort(parts[2]);
    return 0;
}

// --- Values ----------------------------------------------------------------

unsigned char UVDBTable_v3::GetFieldValue(TablePtr table, int index, unsigned char type, char* buffer,
                                          int size)
{
    if (!buffer || size <= 0)
        return 0;
    try {
        FieldPtr field = GetField(table, index);
        if (!field)
            return 0;
        // `type` selects the layout of the output and need not be the field's own type; the
        // shorter overload passes what GetFieldType reports.
        fbl::I_Value* v = field->get_Value(fbl::forReading);
        switch (type) {
        case 2:
            return putBytes<uint8_t>(buffer, size, v->get_Boolean() ? 1 : 0);
        case 3:
            return putBytes<uint8_t>(buffer, size, v->get_Byte());
        case 4:
            return putBytes<int16_t>(buffer, size, v->get_Short());
        case 5:
            return putBytes<uint16_t>(buffer, size, v->get_UShort());
        case 8:
            return putBytes<int32_t>(buffer, size, v->get_Long());
        case 9:
            return putBytes<uint32_t>(buffer, size, v->get_ULong());
        case 12:
            return putBytes<float>(buffer, size, v->get_Float());
        case 13:
            return putBytes<double>(buffer, size, v->get_Double());
        case 16: {
            int year = 0;
            unsigned short month = 0, day = 0;
            // The date goes through its text form, in the year/month/day order that SetFieldValue
            // writes.
            DateStringToNum(v->get_String().utf8().c_str(), &year, &month, &day);
            // Day in the low 5 bits, month in the next 4, year above: 2024/3/15 gives 2024 * 512 +
            // 3 * 32 + 15 = 1036399. The unsigned multiplication lets a negative year wrap in a
            // defined way. The remainders keep an oversized month or day out of the neighbouring
            // bits.
            const uint32_t packed = static_cast<uint32_t>(year) * 512u + (month % 16u) * 32u + (day % 32u);
            return putBytes<uint32_t>(buffer, size, packed);
        }
        case 17: {
            unsigned short hour = 0, minute = 0, second = 0;
            TimeStringToNum(v->get_String().utf8().c_str(), &hour, &minute, &second);
            // Hour from bit 27, minute from bit 21, second from bit 15, with the low 15 bits zero:
            // 13:45:30 gives 1840185344. Only five bits remain for the hour, so higher bits of it
            // are lost in the shift.
            const uint32_t packed =
                (uint32_t(hour) << 27) + (uint32_t(minute % 64u) << 21) + (uint32_t(second % 64u) << 15);
            return putBytes<uint32_t>(buffer, size, packed);
        }
        case 19: {
            auto utf8 = qeltext::encode(nfkc(v->get_String().utf8()), qeltext::Encoding::UTF8);
            const std::string text = utf8 ? *utf8 : std::string();
            // Mark and NUL count against the size; an empty text is a lone NUL.
            if (text.empty() || size < 5) {
                buffer[0] = 0;
                return 1;
            }
            // Three bytes go to the mark and one to the NUL, so a size of 10 leaves 6 for text.
            // The mark lets SetFieldValue take the result back as UTF-8.
            const size_t n = utf8Cut(text, static_cast<size_t>(size) - 4);
            std::memcpy(buffer, kBOM, 3);
            std::memcpy(buffer + 3, text.data(), n);
            buffer[3 + n] = 0;
            return 1;
        }
        case 23: {
            auto* blob = dynamic_cast<fbl::I_FldBlob*>(field.get());
            if (!blob)
                return 0;
            // The result does not tell how many bytes were read; GetFieldSize gives the BLOB's
            // data size.
            blob->ReadData(buffer, static_cast<size_t>(size));
            return 1;
        }
        case kTypeInkLevels: {
            const std::string bytes = macRoman(nfkc(v->get_String().utf8()));
            // Limited both by the length byte and by the buffer. The check at the top guarantees
            // size >= 1, so the subtraction cannot wrap.
            const size_t n = std::min({bytes.size(), size_t(255), static_cast<size_t>(size) - 1});
            buffer[0] = static_cast<char>(static_cast<unsigned char>(n));
            std::memcpy(buffer + 1, bytes.data(), n);
            return 1;
        }
        default:
            break;
        }
        const int precision = GetTypePrecision(type);
        if (IsColorType(type)) {
            if (precision == 8) {
                if (size < 4)
                    return 0;
                const uint32_t value = v->get_ULong();
                // The first component sits in the highest byte: 0xFF800000 comes out as 255, 128,
                // 0, 0. Shifting makes this independent of the machine's byte order.
                for (int i = 0; i < 4; ++i)
                    buffer[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
                return 1;
            }
            if (precision == 16) {
                if (size < 8)
                    return 0;
                const uint64_t value = v->get_ULLong();
                // Works on bytes, not on 16-bit components, and so hands back exactly the byte
                // sequence that SetFieldValue received.
                for (int i = 0; i < 8; ++i)
                    buffer[i] = static_cast<char>((value >> (56 - 8 * i)) & 0xFF);
                return 1;
            }
            if (size < 16 || v->get_ByteLength() != 16)
                return 0;
            v->get_Bytes(buffer, 16);
            return 1;
        }
        if (IsGradientType(type)) {
            if (precision == 8) {
                auto* blob = dynamic_cast<fbl::I_FldBlob*>(field.get());
                if (!blob)
                    return 0;
                blob->ReadData(buffer, static_cast<size_t>(size));
                return 1;
            }
            const size_t record = static_cast<size_t>(GradientRecordSize(precision));
            // A stored value of another length is refused, because the caller will read the bytes
            // as the record struct.
            if (static_cast<size_t>(size) < record || v->get_ByteLength() != record)
                return 0;
            v->get_Bytes(buffer, record);
            return 1;
        }
        return 0;
    } catch (const fbl::xException&) {
        return 0;
    }
}

unsigned char UVDBTable_v3::GetFieldValue(TablePtr table, int index, char* buffer, int size)
{
    return GetFieldValue(table, index, GetFieldType(table, index), buffer, size);
}

// `length` counts only for BLOBs, colours and gradients. For numbers the buffer must hold the full
// width of the type, and text must end with a NUL. `access` is passed to get_Value and lets the
// caller choose between adding and updating.
unsigned char UVDBTable_v3::SetFieldValue(TablePtr table, int index, fbl::EValueAccess access,
                                          unsigned char type, const char* buffer, int length)
{
    if (!buffer)
        return 0;
    const bool supported = (type >= 2 && type <= 5) || type == 8 || type == 9 || type == 12 || type == 13 ||
                           type == 16 || type == 17 || type == 19 || type == 23 || type == kTypeInkLevels ||
                           (type >= 100 && type <= 141);
    // Unknown types are turned away before the value is requested with the caller's access.
    if (!supported)
        return 0;
    try {
        FieldPtr field = GetField(table, index);
        if (!field)
            return 0;
        fbl::I_Value* v = field->get_Value(access);
        switch (type) {
        case 2:
            v->put_Boolean(buffer[0] != 0);
            return 1;
        case 3:
            v->put_Byte(getBytes<uint8_t>(buffer));
            return 1;
        case 4:
            v->put_Short(getBytes<int16_t>(buffer));
            return 1;
        case 5:
            v->put_UShort(getBytes<uint16_t>(buffer));
            return 1;
        case 8:
            v->put_Long(getBytes<int32_t>(buffer));
            return 1;
        case 9:
            v->put_ULong(getBytes<uint32_t>(buffer));
            return 1;
        case 12:
            v->put_Float(getBytes<float>(buffer));
            return 1;
        case 13:
            v->put_Double(getBytes<double>(buffer));
            return 1;
        case 16: {
            const int32_t packed = getBytes<int32_t>(buffer);
            char text[256];
            // Undoes the packing of GetFieldValue: 1036399 >> 9 is 2024, the next four bits give 3
            // and the low five 15. The value is read as signed so that a negative year keeps its
            // sign through the shift.
            if (DateNumToString(packed >> 9, static_cast<unsigned short>((packed >> 5) & 15),
                                static_cast<unsigned short>(packed & 31), text, sizeof text) != 0)
                return 0;
            v->put_String(fbl::String(text));
            return 1;
        }
        case 17: {
            const uint32_t packed = getBytes<uint32_t>(buffer);
            char text[256];
            // An unsigned value is needed here, since an hour of 16 or more sets the top bit.
            if (TimeNumToString(static_cast<unsigned short>((packed >> 27) & 31),
                                static_cast<unsigned short>((packed >> 21) & 63),
                                static_cast<unsigned short>((packed >> 15) & 63), text, sizeof text) != 0)
                return 0;
            v->put_String(fbl::String(text));
            return 1;
        }
        case 19: {
            auto utf8 = callerText(buffer, std::strlen(buffer));
            if (!utf8)
                return 0;
            v->put_String(fbl::String(*utf8));
            return 1;
        }
        case 23: {
            auto* blob = dynamic_cast<fbl::I_FldBlob*>(field.get());
            if (!blob || length < 0)
                return 0;
            blob->WriteData(buffer, static_cast<size_t>(length));
            return 1;
        }
        case kTypeInkLevels: {
            const unsigned char n = static_cast<unsigned char>(buffer[0]);
            // The length byte sets the limit, but the text also ends at an earlier NUL: a length
            // of 5 over "ab", NUL, "cd" yields "ab". The temporary copy ends in a NUL, so strlen
            // cannot run past the n bytes.
            auto utf8 = callerText(buffer + 1, std::strlen(std::string(buffer + 1, n).c_str()));
            if (!utf8)
                return 0;
            v->put_String(fbl::String(*utf8));
            return 1;
        }
        default:
            break;
        }
        const int precision = GetTypePrecision(type);
        // A length below the value's form (0 stands for the whole form)
        // would have it read past the caller's bytes.
        if (IsColorType(type) && length > 0 && length < (precision == 8 ? 4 : precision == 16 ? 8 : 16))
            return 0;
        if (IsGradientType(type) && length > 0 && length < GradientRecordSize(precision))
            return 0;
        if (IsColorType(type)) {
            if (precision == 8) {
                uint32_t value = 0;
                // Mirrors the reading loop: each step moves the earlier bytes up, so bytes 255,
                // 128, 0, 0 give 0xFF800000.
                for (int i = 0; i < 4; ++i)
                    value = (value << 8) | static_cast<unsigned char>(buffer[i]);
                v->put_ULong(value);
            } else if (precision == 16) {
                uint64_t value = 0;
                // The bytes are taken as they lie in memory, so on a little-endian machine a
                // component 0x1234 enters the number as 0x3412. GetFieldValue restores the same
                // bytes, but the number itself must not be read as four ready-made components.
                for (int i = 0; i < 8; ++i)
                    value = (value << 8) | static_cast<unsigned char>(buffer[i]);
                v->put_ULLong(value);
            } else {
                // Raw bytes go only into a fixed binary field; the tag alone does not prove that
                // the storage matches.
                if (field->get_Type() != fbl::kTypeFixedBinary)
                    return 0;
                v->put_Bytes(buffer, 16);
            }
            return 1;
        }
        const int record = GradientRecordSize(precision);
        // Only the stops of the caller's record survive: every other step is
        // the gradient model's interpolation.
        std::unique_ptr<char[]> normalized;
        const short space = static_cast<short>(GetColorSpace(type));
        const bool made = precision == 8    ? _normalizeTGrad<qelTypes::TGradientType8>(table, space, buffer, normalized)
                          : precision == 16 ? _normalizeTGrad<qelTypes::TGradientType16>(table, space, buffer, normalized)
                                            : _normalizeTGrad<qelTypes::TGradientType32>(table, space, buffer, normalized);
        // Nothing has been written to the field at this point, so a record that cannot be
        // normalised leaves the old gradient in place.
        if (!made)
            return 0;
        if (precision == 8) {
            auto* blob = dynamic_cast<fbl::I_FldBlob*>(field.get());
            // 8-bit gradients live in a BLOB field, the other precisions in fixed binary, as
            // AddField creates them.
            if (!blob || field->get_Type() != fbl::kTypeBLOB)
                return 0;
            blob->WriteData(normalized.get(), static_cast<size_t>(record));
        } else {
            if (field->get_Type() != fbl::kTypeFixedBinary)
                return 0;
            v->put_Bytes(normalized.get(), static_cast<size_t>(record));
        }
        return 1;
    } catch (const fbl::xException&) {
        return 0;
    }
}

unsigned char UVDBTable_v3::SetFieldValue(TablePtr table, int index, fbl::EValueAccess access,
                                          const char* buffer, int length)
{
    return SetFieldValue(table, index, access, GetFieldType(table, index), buffer, length);
}

void UVDBTable_v3::SetBlank(TablePtr table)
{
    if (!table)
        return;
    try {
        // The table's own blanking has to come first, because the loop then puts the blank colours
        // and gradients on top of it. Other field types keep what this call gave them.
        table->SetBlank(2);
        const int count = static_cast<int>(table->get_FieldCount());
        for (int i = 1; i <= count; ++i) {
            const unsigned char type = GetFieldType(table, i);
            const int space = GetColorSpace(type);
            const int precision = GetTypePrecision(type);
            if (IsColorType(type)) {
                const Blank& blank = kBlanks[space];
                char bytes[16];
                if (precision == 8) {
                    std::memcpy(bytes, blank.c8, 4);
                } else if (precision == 16) {
                    // The raw form holds the components' bytes as they lie in memory.
                    std::memcpy(bytes, blank.c16, 8);
                } else {
                    std::memcpy(bytes, blank.c32, 16);
                }
                // A length of 0 stands for the whole form, so SetFieldValue takes 4, 8 or 16 bytes
                // according to the type. The result is ignored, and a field that cannot be written
                // does not stop the rest.
                SetFieldValue(table, i, fbl::forAdd, type, bytes, 0);
            } else if (IsGradientType(type)) {
                if (precision == 8)
                    blankGradient<qelTypes::TGradientType8>(table, i, type, space);
                else if (precision == 16)
                    blankGradient<qelTypes::TGradientType16>(table, i, type, space);
                else
                    blankGradient<qelTypes::TGradientType32>(table, i, type, space);
            }
        }
    } catch (const fbl::xException&) {
        // Reports nothing by design: what was blanked stays blanked.
    }
}
