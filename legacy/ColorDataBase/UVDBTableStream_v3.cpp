// Record streams of a colour library: a record flattened into a field
// stream and loaded back into another library by field name.
#include "CRipSettings.h"
#include "CRipSettingsFolder.h"
#include "CStConvertColor.h"
#include "CStProfileList.h"
#include "CStRipSettingsList.h"
#include "CStreamData.h"
#include "NColor.h"
#include "NGradient.h"
#include "NLog.h"
#include "NString.h"
#include "TProfileDesc.h"
#include "URipInk.h"
#include "UVDBTable_v3.h"
#include "qelCMM.h"
#include "qelTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// Size of the Library and Profile fields whatever the names in them. GetStreamSize counts with the
// same constant.
constexpr int kNameFieldSize = 256;
constexpr int kErrTooSmall = -108;
constexpr unsigned char kTagText = 19;
// Text with a tag of its own, by which LoadFromStreamSize finds the source's profile before it
// reads a colour.
constexpr unsigned char kTagProfile = 90;
constexpr unsigned char kTagColorXML = 142;
constexpr unsigned char kTagGradientXML = 143;

// Builds a name with its length in the first byte and no NUL. out must hold 256 bytes, and longer
// text is cut to 255.
const unsigned char* pname(const char* text, unsigned char* out)
{
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, text, n);
    return out;
}

struct FieldInfo {
    bool isPrivate = false;
    unsigned char type = 0;
    unsigned char name[256] = {};
    int size = 0;
};

// Takes the field's description from the descriptor if it covers the index, else asks the table.
// GetStreamSize and SaveToStreamSize both go through here, so give them the same descriptor if
// their sizes are to agree.
FieldInfo fieldInfo(UVDBTable_v3::TablePtr table, TVDBTableDescriptor* descriptor, int index)
{
    FieldInfo info;
    if (descriptor && descriptor->fields && index >= 1 &&
        static_cast<uint32_t>(index) <= descriptor->fieldCount) {
        const TVDBFieldDescriptor& d = descriptor->fields[index];
        info.isPrivate = d.isPrivate != 0;
        info.type = d.type;
        std::memcpy(info.name, d.name, sizeof info.name);
        info.size = static_cast<int>(d.size);
        return info;
    }
    info.isPrivate = UVDBTable_v3::IsPrivateField(table, index) != 0;
    info.type = UVDBTable_v3::GetFieldType(table, index);
    UVDBTable_v3::GetFieldName(table, index, info.name);
    info.size = UVDBTable_v3::GetFieldSize(table, index);
    return info;
}

int fieldCount(UVDBTable_v3::TablePtr table, TVDBTableDescriptor* descriptor)
{
    if (descriptor && descriptor->fields)
        return static_cast<int>(descriptor->fieldCount);
    return table ? static_cast<int>(table->get_FieldCount()) : 0;
}

// The size of the extra field written after a colour or gradient: a whole gradient record for a
// colour, four components for a gradient. Zero means no extra field.
int derivedSize(unsigned char type)
{
    const int precision = UVDBTable_v3::GetTypePrecision(type);
    if (UVDBTable_v3::IsColorType(type))
        return UVDBTable_v3::GradientRecordSize(precision);
    if (UVDBTable_v3::IsGradientType(type))
        return precision / 2; // 4, 8 or 16 bytes of colour
    return 0;
}

int colorSize(int precision)
{
    // Four components of precision bits each, in bytes: 4 * 16 / 8 = 8, which is 16 / 2.
    return precision / 2;
}

// Whether a stream field's data fits what its tag says it holds.
bool fitsItsTag(unsigned char tag, const char* data, unsigned length)
{
    // A NUL inside the field keeps a later strlen within it.
    auto terminated = [&] { return std::memchr(data, 0, length) != nullptr; };
    switch (tag) {
    case 2:
    case 3:
        return length == 1;
    case 4:
    case 5:
        return length == 2;
    case 8:
    case 9:
    case 12:
    case 16:
    case 17:
        return length == 4;
    case 13:
        return length == 8;
    case kTagText:
    case kTagProfile:
    case kTagColorXML:
    case kTagGradientXML:
        return length > 0 && terminated();
    case 23:
        return true;
    case UVDBTable_v3::kTypeInkLevels:
        // The length byte counts the bytes after it, so a prefix of 5 needs a field of at least 6.
        return length > 0 && static_cast<unsigned char>(data[0]) < length;
    default:
        break;
    }
    const int precision = UVDBTable_v3::GetTypePrecision(tag);
    if (UVDBTable_v3::IsColorType(tag))
        return static_cast<int>(length) == colorSize(precision);
    if (UVDBTable_v3::IsGradientType(tag))
        return static_cast<int>(length) == UVDBTable_v3::GradientRecordSize(precision);
    return false;
}

template <typename T> struct Kind;
template <> struct Kind<unsigned char> {
    using Record = qelTypes::TGradientType8;
};
template <> struct Kind<unsigned short> {
    using Record = qelTypes::TGradientType16;
};
template <> struct Kind<float> {
    using Record = qelTypes::TGradientType32;
};

unsigned nativeOf(int space)
{
    // Space 1 is handled apart from the SpacePS2Native mapping; hostSpaceOf makes the same
    // exception on the way back.
    return space == 1 ? NColor::kSpaceHSB : NColor::SpacePS2Native(space);
}

// A gradient of the record with the profile or the native space.
template <typename Record> NGradient gradientOfRecord(const Record& record, unsigned native, void* profile)
{
    // An open profile takes precedence over the native space and decides how many components are
    // read.
    NGradient gradient =
        profile ? NGradient(256, profile, false, nullptr) : NGradient(256, native, false, nullptr);
    const unsigned count = std::min(gradient.Components(), 4u);
    for (unsigned i = 0; i < 256; ++i) {
        // A step counts when its stop is 255; the others are not set.
        if (record.stops[i] != 255)
            continue;
        gradient.SetColor(i,
                          profile ? NColor(profile, count, record.colors[i])
                                  : NColor(gradient.Space(), count, record.colors[i]),
                          0);
    }
    // Four-component records store their amounts the other way round from NGradient, as the single
    // CMYK colours do from NColor.
    if (gradient.Components() == 4)
        gradient.InvertComponents();
    return gradient;
}

// Holds a profile for the length of a scope. handle stays null for a null or empty name, and
// callers test it before use.
struct OpenProfile {
    qelCMM_Profile handle = nullptr;
    explicit OpenProfile(const char* name)
    {
        if (name && *name)
            handle = qelCMM_LoadProfileFromName(name, 0);
    }
    ~OpenProfile()
    {
        if (handle)
            qelCMM_CloseProfile(&handle);
    }
    // Copying is barred because two copies would close the same handle twice.
    OpenProfile(const OpenProfile&) = delete;
    OpenProfile& operator=(const OpenProfile&) = delete;
};

template <typename T> void setFrom(NColor& color, const char* data)
{
    T c[4];
    std::memcpy(c, data, sizeof c);
    color.SetValue(std::min(color.Components(), 4u), c);
}

void setAtPrecision(NColor& color, int precision, const char* data)
{
    if (precision == 8)
        setFrom<unsigned char>(color, data);
    else if (precision == 16)
        setFrom<unsigned short>(color, data);
    else
        setFrom<float>(color, data);
}

template <typename Record> void recordFrom(Record& record, const char* data)
{
    // Copies a whole record, so the length must have been checked by fitsItsTag.
    std::memcpy(&record, data, sizeof record);
}

// Whether a stream field is the value that a writer derived from the colour
// or gradient field before it: the other kind's code of the same space and
// depth, under the cross name.
bool derivedFrom(uint8_t tag, const unsigned char* name, uint8_t previousTag, const unsigned char* previousName)
{
    const bool crossCode = UVDBTable_v3::IsColorType(previousTag) ? tag == previousTag + 7
                                                                  : UVDBTable_v3::IsGradientType(previousTag) &&
                                                                        tag == previousTag - 7;
    if (!crossCode)
        return false;
    unsigned char cross[256] = {};
    UVDBTable_v3::GetCrossFieldName(previousName, cross);
    return cross[0] == name[0] && std::memcmp(cross + 1, name + 1, name[0]) == 0;
}

// Ink levels from an ink-levels text.
bool levelsOf(qelTypes::TRipInkLevels& levels, const qelTypes::TRipInkColors& colors, const char* text)
{
    URipInk::String2Levels(&levels, &colors, text, '|');
    return true;
}

} // namespace

// --- Descriptors -------------------------------------------------------------

short UVDBTable_v3::CreateDescriptor(TablePtr table, TVDBTableDescriptor* descriptor)
{
    if (!descriptor)
        return 0;
    // A null table gives an empty descriptor. An array already held is not freed here, so dispose
    // of it before a second call.
    descriptor->fieldCount = table ? table->get_FieldCount() : 0;
    // One entry more than the fields, to match field indices that start at 1.
    descriptor->fields = new TVDBFieldDescriptor[descriptor->fieldCount + 1];
    for (uint32_t i = 1; i <= descriptor->fieldCount; ++i) {
        TVDBFieldDescriptor& d = descriptor->fields[i];
        const int index = static_cast<int>(i);
        d.isPrivate = IsPrivateField(table, index);
        d.type = GetFieldType(table, index);
        GetFieldName(table, index, d.name);
        // A negative size would turn into a huge unsigned number, so it becomes 0.
        d.size = static_cast<uint64_t>(std::max(GetFieldSize(table, index), 0));
    }
    return 0;
}

short UVDBTable_v3::DisposeDescriptor(TablePtr, TVDBTableDescriptor* descriptor)
{
    if (!descriptor)
        return 0;
    delete[] descriptor->fields;
    // Pointer and count are cleared, so a second call finds nothing to free.
    descriptor->fields = nullptr;
    descriptor->fieldCount = 0;
    return 0;
}

// --- Writing -------------------------------------------------------------------

int UVDBTable_v3::GetStreamSize(TablePtr table, TVDBTableDescriptor* descriptor)
{
    // 4 bytes up front, then the Library and Profile fields with 256 of data, 7 letters of name
    // and 6 more apiece: 542 for a library with no public field.
    int size = 4 + 2 * (kNameFieldSize + 7 + 6);
    const int count = fieldCount(table, descriptor);
    for (int i = 1; i <= count; ++i) {
        FieldInfo f = fieldInfo(table, descriptor, i);
        if (f.isPrivate)
            continue;
        // A 4-byte field with a five-letter name takes 4 + 5 + 6 = 15.
        size += f.size + f.name[0] + 6;
        if (const int derived = derivedSize(f.type)) {
            unsigned char cross[256] = {};
            GetCrossFieldName(f.name, cross);
            size += derived + cross[0] + 6;
        }
    }
    return size;
}

// Writes the extra gradient behind a colour field: the stored components become a colour, the
// colour a 256-step gradient, and that a record of T's depth. The result is 0 even when no field
// was written, as the colour itself is already in the stream.
template <typename T>
short UVDBTable_v3::SaveToStreamGradient(CStreamData& stream, char* buffer, const void* value,
                                         unsigned char type, const unsigned char* name, NString& profileName)
{
    using Record = typename Kind<T>::Record;
    T components[4];
    std::memcpy(components, value, sizeof components);
    NColor color(nativeOf(GetColorSpace(type)));
    color.SetValue(std::min(color.Components(), 4u), components);
    // CMYK is stored inverted relative to NColor, so it is turned round before the gradient is
    // built.
    if (color.Space() == NColor::kSpaceCMYK)
        color.InvertComponents();
    NGradient gradient(256, color, false, nullptr);
    // Without a profile name the gradient stays in its native space.
    if (!profileName.Data().empty())
        gradient.Assign(profileName);
    gradient.SetHSB2LCH(sGradientsHSL2LCH);
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof(Record));
    if (gradient.GetAsTGradient(*record) != 0)
        return 0;
    unsigned char cross[256] = {};
    GetCrossFieldName(name, cross);
    // Turns the colour code into the gradient code of the same space and depth, 100 into 107.
    const unsigned char gradientType = static_cast<unsigned char>(type + 7);
    if (char* data = stream.WriteFieldToStream(gradientType, cross, sizeof(Record), buffer))
        std::memcpy(data, record.get(), sizeof(Record));
    return 0;
}

// The reverse of SaveToStreamGradient: value is a gradient record, and its first four components
// go out as a colour, with no conversion.
template <typename T>
short UVDBTable_v3::SaveToStreamColor(CStreamData& stream, char* buffer, const void* value,
                                      unsigned char type, const unsigned char* name, NString&)
{
    unsigned char cross[256] = {};
    GetCrossFieldName(name, cross);
    const unsigned char colorType = static_cast<unsigned char>(type - 7);
    // Step 0 opens the record; as stored (16-bit colours in their stored
    // byte order, the components' bytes as they lie in memory).
    if (char* data = stream.WriteFieldToStream(colorType, cross, 4 * sizeof(T), buffer))
        std::memcpy(data, value, 4 * sizeof(T));
    return 0;
}

// The templates are defined in this source file, so the three depths are instantiated here for
// callers elsewhere.
template short UVDBTable_v3::SaveToStreamGradient<unsigned char>(CStreamData&, char*, const void*,
                                                                 unsigned char, const unsigned char*,
                                                                 NString&);
template short UVDBTable_v3::SaveToStreamGradient<unsigned short>(CStreamData&, char*, const void*,
                                                                  unsigned char, const unsigned char*,
                                                                  NString&);
template short UVDBTable_v3::SaveToStreamGradient<float>(CStreamData&, char*, const void*, unsigned char,
                                                         const unsigned char*, NString&);
template short UVDBTable_v3::SaveToStreamColor<unsigned char>(CStreamData&, char*, const void*, unsigned char,
                                                              const unsigned char*, NString&);
template short UVDBTable_v3::SaveToStreamColor<unsigned short>(CStreamData&, char*, const void*,
                                                               unsigned char, const unsigned char*, NString&);
template short UVDBTable_v3::SaveToStreamColor<float>(CStreamData&, char*, const void*, unsigned char,
                                                      const unsigned char*, NString&);

// Writes Library, Profile, then the fields that are not private, with an extra colour or gradient
// behind its origin. GetStreamSize gives the size to allot. Returns 0, kErrTooSmall or the
// database's error code.
short UVDBTable_v3::SaveToStreamSize(TablePtr table, char* buffer, int size, TVDBTableDescriptor* descriptor)
{
    if (!buffer || size < CStreamData::kHeaderSize)
        return kErrTooSmall;
    try {
        CStreamData stream(size);
        stream.SetMarkerAtStart();
        std::memset(buffer, 0, CStreamData::kHeaderSize);
        stream.WriteDataToStream(0, buffer); // the header of an empty stream

        char library[kNameFieldSize] = {};
        if (table && table->get_Database()) {
            const std::string name = table->get_Database()->get_Name().utf8();
            // Cut at a character boundary so that mark, text and NUL fit.
            size_t n = std::min(name.size(), size_t(kNameFieldSize - 4));
            // 252 bytes fit beside mark and NUL. While the first byte left out is a continuation
            // byte, the cut moves back: a two-byte character at offsets 251 and 252 is dropped
            // whole.
            while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
                --n;
            std::memcpy(library, "\xEF\xBB\xBF", 3);
            std::memcpy(library + 3, name.data(), n);
        }
        char profile[kNameFieldSize] = {};
        GetColorProfileName(table, profile, sizeof profile);
        NString profileName(std::string(profile), NString::kEncodingUTF8);
        unsigned char pn[256];
        char* data = stream.WriteFieldToStream(kTagText, pname("Library", pn), kNameFieldSize, buffer);
        if (!data)
            return kErrTooSmall;
        std::memcpy(data, library, kNameFieldSize);
        data = stream.WriteFieldToStream(kTagProfile, pname("Profile", pn), kNameFieldSize, buffer);
        if (!data)
            return kErrTooSmall;
        std::memcpy(data, profile, kNameFieldSize);

        const int count = fieldCount(table, descriptor);
        for (int i = 1; i <= count; ++i) {
            FieldInfo f = fieldInfo(table, descriptor, i);
            if (f.isPrivate)
                continue;
            // Returns where the data belongs in buffer, or null when the field doesn't fit.
            data = stream.WriteFieldToStream(f.type, f.name, static_cast<unsigned>(f.size), buffer);
            if (!data)
                return kErrTooSmall;
            // Zeroed first, so a value that GetFieldValue does not deliver goes out as zeros.
            std::memset(data, 0, static_cast<size_t>(f.size));
            if (f.size > 0)
                GetFieldValue(table, i, f.type, data, f.size);
            const int precision = GetTypePrecision(f.type);
            // The extra field must follow its origin at once, because derivedFrom compares
            // neighbours when the stream is read. data still points at the value just written.
            if (IsColorType(f.type)) {
                if (precision == 8)
                    SaveToStreamGradient<unsigned char>(stream, buffer, data, f.type, f.name, profileName);
                else if (precision == 16)
                    SaveToStreamGradient<unsigned short>(stream, buffer, data, f.type, f.name, profileName);
                else
                    SaveToStreamGradient<float>(stream, buffer, data, f.type, f.name, profileName);
            } else if (IsGradientType(f.type)) {
                if (precision == 8)
                    SaveToStreamColor<unsigned char>(stream, buffer, data, f.type, f.name, profileName);
                else if (precision == 16)
                    SaveToStreamColor<unsigned short>(stream, buffer, data, f.type, f.name, profileName);
                else
                    SaveToStreamColor<float>(stream, buffer, data, f.type, f.name, profileName);
            }
        }
        return 0;
    } catch (const fbl::xException& e) {
        return static_cast<short>(e.get_ErrorCode());
    } catch (const std::exception&) {
        return kErrTooSmall;
    }
}

// --- Reading -------------------------------------------------------------------

namespace {

// Converts to the target profile, or to the target's space.
template <typename Thing>
void toTarget(Thing& thing, unsigned hostSpace, void* own, unsigned char targetType,
              const char* targetProfile)
{
    // The target profile decides if it opens; otherwise only a difference of space leads to a
    // conversion.
    OpenProfile target(targetProfile);
    if (target.handle) {
        qelCMM_Profile source = static_cast<qelCMM_Profile>(own);
        qelCMM_Profile working = nullptr;
        // A colour or gradient with no profile of its own is taken to be in the working profile of
        // its space. That one is closed again below, while a profile of its own is left open.
        if (!source)
            source = working =
                qelCMM_GetWorkingProfile(static_cast<int>(NColor::SpaceNative2CMM(thing.Space())));
        int intent = 0, flags = 0;
        qelCMM_DefaultColorSettings(source, target.handle, &intent, &flags);
        if (working)
            qelCMM_CloseProfile(&working);
        void* profiles[1] = {target.handle};
        thing.Convert(profiles, &intent, 1, static_cast<unsigned long>(static_cast<unsigned>(flags)), 0);
        return;
    }
    const int targetSpace = UVDBTable_v3::GetColorSpace(targetType);
    if (targetSpace >= 0 && static_cast<int>(hostSpace) != targetSpace)
        thing.Convert(nativeOf(targetSpace));
}

int hostSpaceOf(unsigned nativeSpace)
{
    if (nativeSpace == NColor::kSpaceHSB)
        return 1;
    return NColor::SpaceNative2PS(nativeSpace);
}

} // namespace

// Turns a stream field of whichever colour or gradient form into four components of type T for a
// field of targetType. False leaves out untouched. data must have passed fitsItsTag, since strlen
// and fixed copies run on it.
template <typename T, int N>
bool UVDBTable_v3::PrepareLoadFromStreamColor(T (&out)[N], char* data, unsigned char tag,
                                              unsigned char targetType, char* sourceProfile,
                                              char* targetProfile)
{
    static_assert(N == 4, "colours have four components");
    NColor color;
    if (tag == kTagGradientXML) {
        NGradient gradient(data, static_cast<unsigned>(std::strlen(data)), nullptr, nullptr, 0, nullptr);
        color = gradient[0];
    } else if (tag == kTagColorXML) {
        color = NColor(data, static_cast<unsigned>(std::strlen(data)));
    } else {
        const int precision = GetTypePrecision(tag);
        const int space = GetColorSpace(tag);
        if (precision < 0 || space < 0)
            return false;
        OpenProfile source(sourceProfile);
        color = source.handle ? NColor(source.handle) : NColor(nativeOf(space));
        setAtPrecision(color, precision, data); // a gradient record opens with step 0
        // Inverted for the conversion and turned back after it, as the stored form runs the other
        // way. The second test looks at the space anew, so a CMYK colour converted to RGB is not
        // turned back.
        if (color.Space() == NColor::kSpaceCMYK)
            color.InvertComponents();
    }
    if (color.Components() == 0)
        return false;
    toTarget(color, static_cast<unsigned>(hostSpaceOf(color.Space())), color.ProfileAddr(false), targetType,
             targetProfile);
    if (color.Space() == NColor::kSpaceCMYK)
        color.InvertComponents();
    T values[4] = {};
    color.Value(std::min(color.Components(), 4u), values);
    std::memcpy(out, values, sizeof values);
    return true;
}

// The counterpart for gradient fields. Binary colours are refused here, while an XML colour is
// spread over 256 steps; a stream from SaveToStreamSize can carry a ready gradient behind its
// colours.
template <typename Record>
bool UVDBTable_v3::PrepareLoadFromStreamGradient(Record& out, char* data, unsigned char tag,
                                                 unsigned char targetType, char* sourceProfile,
                                                 char* targetProfile)
{
    NGradient gradient;
    if (tag == kTagGradientXML) {
        gradient = NGradient(data, static_cast<unsigned>(std::strlen(data)), nullptr, nullptr, 0, nullptr);
    } else if (tag == kTagColorXML) {
        gradient = NGradient(256, NColor(data, static_cast<unsigned>(std::strlen(data))), false, nullptr);
    } else {
        const int precision = GetTypePrecision(tag);
        const int space = GetColorSpace(tag);
        if (precision < 0 || space < 0 || !IsGradientType(tag))
            return false;
        OpenProfile source(sourceProfile);
        if (precision == 8) {
            // The record type follows the depth in the stream's tag, not that of out, so the two
            // depths may differ.
            auto record = std::make_unique<qelTypes::TGradientType8>();
            recordFrom(*record, data);
            gradient = gradientOfRecord(*record, nativeOf(space), source.handle);
        } else if (precision == 16) {
            auto record = std::make_unique<qelTypes::TGradientType16>();
            recordFrom(*record, data);
            gradient = gradientOfRecord(*record, nativeOf(space), source.handle);
        } else {
            auto record = std::make_unique<qelTypes::TGradientType32>();
            recordFrom(*record, data);
            gradient = gradientOfRecord(*record, nativeOf(space), source.handle);
        }
    }
    if (gradient.Components() == 0)
        return false;
    toTarget(gradient, static_cast<unsigned>(hostSpaceOf(gradient.Space())), gradient.ProfileAddr(false),
             targetType, targetProfile);
    // sGradientsHSL2LCH is shared with SaveToStreamGradient, so both ways treat gradients alike.
    gradient.SetHSB2LCH(sGradientsHSL2LCH);
    std::memset(&out, 0, sizeof out);
    return gradient.GetAsTGradient(out) == 0;
}

template bool UVDBTable_v3::PrepareLoadFromStreamColor(unsigned char (&)[4], char*, unsigned char,
                                                       unsigned char, char*, char*);
template bool UVDBTable_v3::PrepareLoadFromStreamColor(unsigned short (&)[4], char*, unsigned char,
                                                       unsigned char, char*, char*);
template bool UVDBTable_v3::PrepareLoadFromStreamColor(float (&)[4], char*, unsigned char, unsigned char,
                                                       char*, char*);
template bool UVDBTable_v3::PrepareLoadFromStreamGradient(qelTypes::TGradientType8&, char*, unsigned char,
                                                          unsigned char, char*, char*);
template bool UVDBTable_v3::PrepareLoadFromStreamGradient(qelTypes::TGradientType16&, char*, unsigned char,
                                                          unsigned char, char*, char*);
template bool UVDBTable_v3::PrepareLoadFromStreamGradient(qelTypes::TGradientType32&, char*, unsigned char,
                                                          unsigned char, char*, char*);

namespace {

struct BaseColor {
    // Stays false unless a colour was worked out, and the caller then writes no base colour.
    bool made = false;
    unsigned char components[4] = {};
    short space = 0;
    std::string profile;
};

// The base colour of ink levels: each ink's tint between white and its
// colour at its level, multiplied together.
BaseColor baseColorOfInks(const char* settingName, const std::string& text)
{
    BaseColor base;
    CRipSettingsFolder* folder = CStRipSettingsList::Settings();
    CRipSettings* setting = folder ? folder->SearchByName(settingName, true) : nullptr;
    if (!setting)
        return base;
    qelTypes::TRipInkColors colors{};
    if (!setting->GetInkColors(colors))
        return base;
    setting->GetProfileName(base.profile);
    qelTypes::TRipInkLevels levels{};
    if (!levelsOf(levels, colors, text.c_str()))
        return base;
    const short inkSpace = static_cast<short>(colors.colorSpace);
    // Inks and levels are paired by position, so the shorter list counts, at most kMaxInks.
    const int count =
        std::clamp<int>(std::min<int>(colors.count, levels.count), 0, qelTypes::TRipInkColors::kMaxInks);
    // White to start with: with no ink the base colour stays white.
    int running[3] = {255, 255, 255};
    for (int i = 0; i < count; ++i) {
        unsigned char ink[4];
        std::memcpy(ink, colors.colors[i], 4);
        // Inks given in another space are taken as the RGB they show.
        if (inkSpace != 0 && !CStConvertColor::ConvertColor(ink, inkSpace, 0, nullptr, nullptr, -1, -1,
                                                            nullptr, -1, -1, false, -1, nullptr))
            continue;
        const int level = levels.levels[i];
        for (int c = 0; c < 3; ++c) {
            // Level 0 leaves white and 255 gives the full ink. For an ink channel of 0 at level
            // 128 the tint is 255 - 128 = 127.
            const double tint = 255.0 - (255.0 - ink[c]) * level / 255.0;
            const int rounded = static_cast<int>(std::floor(tint + 0.5));
            // Adding 255 before the shift keeps white exact: 255 * 255 + 255 is 65280, and >> 8
            // gives 255 again. With a tint of 127 on white the result is (32385 + 255) >> 8 = 127.
            running[c] = (running[c] * rounded + 255) >> 8;
        }
    }
    short space = 0;
    unsigned char out[4] = {static_cast<unsigned char>(running[0]), static_cast<unsigned char>(running[1]),
                            static_cast<unsigned char>(running[2]), 0};
    TProfileDesc listed;
    // Space 0 holds unless the list knows the profile and has it in another space. If that
    // conversion fails, space stays 0.
    if (!base.profile.empty() &&
        CStProfileList::GetProfileItemByName(base.profile, listed, true, CStProfileList::kAllLists) &&
        listed.colorSpace != space) {
        if (CStConvertColor::ConvertColor(out, space, listed.colorSpace, nullptr, base.profile.c_str(), -1,
                                          -1, nullptr, -1, -1, false, -1, nullptr))
            space = listed.colorSpace;
    }
    std::memcpy(base.components, out, 4);
    base.space = space;
    base.made = true;
    return base;
}

} // namespace

// Reads the stream up to three times: for the source's profile, for the names of its own fields,
// then to set the values. Returns 0 in every case; exceptions go to the log. It sets fields and
// makes no call to add or update the record, which is left to the caller.
short UVDBTable_v3::LoadFromStreamSize(TablePtr table, char* buffer, int size, fbl::EValueAccess access,
                                       TVDBTableDescriptor* descriptor)
{
    if (!buffer || size < CStreamData::kHeaderSize)
        return 0;
    try {
        char target[kNameFieldSize] = {};
        GetColorProfileName(table, target, sizeof target);
        char inkSetting[64] = {};
        const bool inks = GetColorInkSettingName(table, inkSetting, sizeof inkSetting) && inkSetting[0];

        char source[kNameFieldSize] = {};
        CStreamData stream(size);
        stream.SetMarkerAtStart();
        uint8_t tag = 0;
        unsigned char name[256] = {};
        unsigned length = 0;
        // The profile is needed before the first colour is converted, so it is fetched by itself.
        // Without a Profile field source stays empty and binary colours are read by their space.
        while (char* data = stream.ReadFieldFromStream(&tag, name, &length, buffer)) {
            if (tag == kTagProfile) {
                // One byte less than the array, so the closing NUL survives.
                if (fitsItsTag(tag, data, length))
                    std::memcpy(source, data, std::min<size_t>(length, sizeof source - 1));
                break;
            }
        }

        // The names of the stream's own fields: a value derived from another
        // field gives way to the field's own value under the same name, so a
        // library with both a colour and a gradient field keeps each.
        std::set<std::string> own;
        uint8_t previousTag = 0;
        unsigned char previousName[256] = {};
        // Has a side effect: it remembers the field as the next one's predecessor, so it must run
        // once for each field, in stream order.
        auto derived = [&](const char* data) {
            const bool is = derivedFrom(tag, name, previousTag, previousName);
            // A field that doesn't fit its tag can't be an origin for the next.
            previousTag = fitsItsTag(tag, data, length) ? tag : 0;
            std::memcpy(previousName, name, sizeof previousName);
            return is;
        };
        stream.SetMarkerAtStart();
        // Say a stream holds codes 100, 107, 107, 100 with crossed names: the first 107 derives
        // from the 100 before it and the last 100 from the second 107. The first 100 and the
        // second 107 are the stream's own.
        while (char* data = stream.ReadFieldFromStream(&tag, name, &length, buffer))
            if (!derived(data) && fitsItsTag(tag, data, length))
                own.insert(std::string(reinterpret_cast<const char*>(name + 1), name[0]));

        BaseColor base;
        // Reset for the new pass, or the last field of the pass before would count as the first
        // one's predecessor.
        previousTag = 0;
        stream.SetMarkerAtStart();
        while (char* data = stream.ReadFieldFromStream(&tag, name, &length, buffer)) {
            // derived stands first so that it runs for each field. A derived value is still loaded
            // when no own field has its name, which serves a library that has just the other kind.
            if (derived(data) && own.count(std::string(reinterpret_cast<const char*>(name + 1), name[0])))
                continue;
            if (!fitsItsTag(tag, data, length))
                continue;
            const int index = FindFieldByName(table, name, 0);
            if (index <= 0)
                continue;
            FieldInfo f = fieldInfo(table, descriptor, index);
            if (f.isPrivate)
                continue;
            const unsigned char type = f.type;
            if (type == kTypeInkLevels) {
                const unsigned char n = static_cast<unsigned char>(data[0]);
                if (inks && tag == kTypeInkLevels && n > 0 && CStRipSettingsList::Settings()) {
                    const NString levels(std::string(data + 1, n));
                    BaseColor made = baseColorOfInks(inkSetting, levels.CStr(NString::kEncodingUTF8));
                    // With several ink-levels fields the last base colour made is kept. It is
                    // written after the loop, once the stream's own fields are set.
                    if (made.made)
                        base = made;
                }
                if (tag == kTypeInkLevels)
                    SetFieldValue(table, index, access, type, data, static_cast<int>(length));
                continue;
            }
            const int precision = GetTypePrecision(type);
            if (IsColorType(type)) {
                // Room for the widest case, four floats. Narrower colours fill the first 4 or 8
                // bytes and leave the rest zero.
                char raw[16] = {};
                bool ok = false;
                // The field's depth picks T and the stream's tag decides how data is read, so a
                // 16-bit colour can go into an 8-bit field.
                if (precision == 8) {
                    unsigned char c[4];
                    ok = PrepareLoadFromStreamColor(c, data, tag, type, source, target);
                    std::memcpy(raw, c, 4);
                } else if (precision == 16) {
                    unsigned short c[4];
                    ok = PrepareLoadFromStreamColor(c, data, tag, type, source, target);
                    std::memcpy(raw, c, 8);
                } else {
                    float c[4];
                    ok = PrepareLoadFromStreamColor(c, data, tag, type, source, target);
                    std::memcpy(raw, c, 16);
                }
                if (ok)
                    SetFieldValue(table, index, access, type, raw, sizeof raw);
                continue;
            }
            if (IsGradientType(type)) {
                // The pointer argument carries the record type and nothing else, hence the null
                // pointers below.
                auto load = [&]<typename Record>(Record*) {
                    auto record = std::make_unique<Record>();
                    if (PrepareLoadFromStreamGradient(*record, data, tag, type, source, target))
                        SetFieldValue(table, index, access, type, reinterpret_cast<const char*>(record.get()),
                                      static_cast<int>(sizeof(Record)));
                };
                if (precision == 8)
                    load(static_cast<qelTypes::TGradientType8*>(nullptr));
                else if (precision == 16)
                    load(static_cast<qelTypes::TGradientType16*>(nullptr));
                else
                    load(static_cast<qelTypes::TGradientType32*>(nullptr));
                continue;
            }
            // Other kinds are not converted: the tag must equal the field's type, so kind 4
            // doesn't load into kind 8.
            if (tag == type)
                SetFieldValue(table, index, access, type, data, static_cast<int>(length));
        }
        if (base.made) {
            std::string profile = base.profile;
            SetFieldBaseColor(table, access, base.components, base.space, profile.data());
        }
    } catch (const fbl::xException& e) {
        NLog::Error("A record stream was loaded in part: database error " +
                    std::to_string(e.get_ErrorCode()) + ": " + e.what());
    } catch (const std::exception& e) {
        NLog::Error(std::string("A record stream was loaded in part: ") + e.what());
    }
    return 0;
}
