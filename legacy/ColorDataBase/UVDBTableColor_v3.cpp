// Colours and gradients of a colour table through the colour model: reading
// and writing with the library's profile, the base colour of a record, and
// the type and depth conversions of a field.
#include "CCMMWorld.h"
#include "CStConvertColor.h"
#include "CStPrefFileXML.h"
#include "CStProfileList.h"
#include "NColor.h"
#include "NGradient.h"
#include "NString.h"
#include "TProfileDesc.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "qelCMM.h"
#include "qelTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr short kLab = 3;
constexpr short kCMYK = 2;

UVDBDataBase_v3::DatabasePtr databaseOf(const UVDBTable_v3::TablePtr& table)
{
    return table ? UVDBDataBase_v3::DatabasePtr(table->get_Database()) : nullptr;
}

// Owns one reference to a profile.
struct Profile {
    qelCMM_Profile handle = nullptr;
    Profile() = default;
    explicit Profile(qelCMM_Profile h) : handle(h) {}
    ~Profile()
    {
        if (handle)
            qelCMM_CloseProfile(&handle);
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
};

// A name of the system's profile list, opened; null when not listed.
qelCMM_Profile openListed(const char* name)
{
    TProfileDesc description;
    if (!CStProfileList::GetProfileItemByName(name, description, true, CStProfileList::kAllLists))
        return nullptr;
    if (description.hasRawData && description.rawData)
        return qelCMM_LoadProfileFromBuffer(description.rawData, description.rawSize);
    return qelCMM_LoadProfileFromFile(description.path.DataBOM(NString::kEncodingUTF8).c_str());
}

std::string libraryProfileName(const UVDBTable_v3::TablePtr& table)
{
    char name[256] = {};
    int length = sizeof name;
    auto db = databaseOf(table);
    if (!db || !UVDBDataBase_v3::GetEmbededNameProfile(db, name, &length))
        return std::string();
    return std::string(name, strnlen(name, sizeof name));
}

// The profile colours of the library are read with.
qelCMM_Profile readingProfile(const UVDBTable_v3::TablePtr& table, int space)
{
    if (space == kLab)
        return qelCMM_LoadProfileFromFile("@CIELAB");
    const std::string name = libraryProfileName(table);
    if (!name.empty())
        return openListed(name.c_str());
    return qelCMM_GetWorkingProfile(CCMMWorld::PS2CMMColorSpace(space));
}

// The profile colours are converted to before they are written.
qelCMM_Profile targetProfile(const UVDBTable_v3::TablePtr& table, int space)
{
    if (space == kLab)
        return qelCMM_LoadProfileFromFile("@CIELAB");
    std::string name = libraryProfileName(table);
    if (name.empty() && (space == 0 || space == kCMYK)) {
        char working[256] = {};
        int length = sizeof working;
        auto db = databaseOf(table);
        if (db && UVDBDataBase_v3::GetWorkingNameProfile(db, space, working, &length))
            name.assign(working, strnlen(working, sizeof working));
    }
    if (!name.empty())
        return openListed(name.c_str());
    return qelCMM_GetWorkingProfile(CCMMWorld::PS2CMMColorSpace(space));
}

template <typename T> struct Depth;
template <> struct Depth<unsigned char> {
    using Record = qelTypes::TGradientType8;
};
template <> struct Depth<unsigned short> {
    using Record = qelTypes::TGradientType16;
};
template <> struct Depth<float> {
    using Record = qelTypes::TGradientType32;
};
template <typename Record> struct ComponentOf;
template <> struct ComponentOf<qelTypes::TGradientType8> {
    using T = unsigned char;
};
template <> struct ComponentOf<qelTypes::TGradientType16> {
    using T = unsigned short;
};
template <> struct ComponentOf<qelTypes::TGradientType32> {
    using T = float;
};

// A 256-step gradient of the native space or the profile with a stop at
// every flagged step; 4-component gradients are un-inverted.
template <typename Record> NGradient gradientOf(const Record& record, unsigned native, qelCMM_Profile profile)
{
    NGradient gradient =
        profile ? NGradient(256, profile, false, nullptr) : NGradient(256, native, false, nullptr);
    const unsigned count = std::min(gradient.Components(), 4u);
    for (unsigned i = 0; i < 256; ++i) {
        if (record.stops[i] != 255)
            continue;
        const NColor stop = profile ? NColor(profile, count, record.colors[i])
                                    : NColor(gradient.Space(), count, record.colors[i]);
        gradient.SetColor(i, stop, 0);
    }
    if (gradient.Components() == 4)
        gradient.InvertComponents();
    gradient.SetHSB2LCH(UVDBTable_v3::sGradientsHSL2LCH);
    return gradient;
}

template <typename T> void setComponents(NColor& color, const T* components)
{
    color.SetValue(std::min(color.Components(), 4u), components);
}

template <typename T> void takeComponents(const NColor& color, T out[4]);
template <> void takeComponents(const NColor& color, unsigned char out[4])
{
    for (unsigned i = 0; i < 4; ++i)
        out[i] = i < color.Components() ? color.Component8(i) : 0;
}
template <> void takeComponents(const NColor& color, unsigned short out[4])
{
    for (unsigned i = 0; i < 4; ++i)
        out[i] = i < color.Components() ? color.Component16(i) : 0;
}
template <> void takeComponents(const NColor& color, float out[4])
{
    for (unsigned i = 0; i < 4; ++i)
        out[i] = i < color.Components() ? color.Component32(i) : 0.0f;
}

template <typename Record>
unsigned char writeGradient(UVDBTable_v3::TablePtr table, int index, fbl::EValueAccess access,
                            unsigned char type, NGradient& gradient)
{
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof(Record));
    if (gradient.GetAsTGradient(*record) != 0)
        return 0;
    return UVDBTable_v3::SetFieldValue(table, index, access, type,
                                       reinterpret_cast<const char*>(record.get()),
                                       static_cast<int>(sizeof(Record)));
}

} // namespace

void UVDBTable_v3::ReadGradientsModePreference()
{
    int mode = 0;
    sGradientsHSL2LCH =
        CStPrefFileXML::GetInt("Colorations.DefaultSettings.GradientsMode", &mode) && mode == 1;
}

// --- Gradient records ------------------------------------------------------

template <typename Record>
bool UVDBTable_v3::_setTGradInNGrad(TablePtr table, const Record* record, short space, NGradient* gradient)
{
    if (!record || !gradient)
        return false;
    if (GetColorSpace(table) == kLab) {
        *gradient = gradientOf(*record, NColor::SpacePS2Native(space), nullptr);
        return true;
    }
    auto db = databaseOf(table);
    Profile profile(db ? UVDBDataBase_v3::GetEmbededHandleProfile(db) : nullptr);
    *gradient = gradientOf(*record, NColor::SpacePS2Native(space), profile.handle);
    gradient->SetHSB2LCH(sGradientsHSL2LCH);
    return true;
}

template <typename Record>
bool UVDBTable_v3::_loadTGradInNGrad(TablePtr table, int index, NGradient* gradient)
{
    if (!gradient)
        return false;
    auto record = std::make_unique<Record>();
    if (!GetFieldValue(table, index, GetFieldType(table, index), reinterpret_cast<char*>(record.get()),
                       static_cast<int>(sizeof(Record))))
        return false;
    const int tableSpace = GetColorSpace(table);
    return _setTGradInNGrad(table, record.get(), static_cast<short>(tableSpace == kLab ? kLab : tableSpace),
                            gradient);
}

template bool UVDBTable_v3::_setTGradInNGrad(TablePtr, const qelTypes::TGradientType8*, short, NGradient*);
template bool UVDBTable_v3::_setTGradInNGrad(TablePtr, const qelTypes::TGradientType16*, short, NGradient*);
template bool UVDBTable_v3::_setTGradInNGrad(TablePtr, const qelTypes::TGradientType32*, short, NGradient*);
template bool UVDBTable_v3::_loadTGradInNGrad<qelTypes::TGradientType8>(TablePtr, int, NGradient*);
template bool UVDBTable_v3::_loadTGradInNGrad<qelTypes::TGradientType16>(TablePtr, int, NGradient*);
template bool UVDBTable_v3::_loadTGradInNGrad<qelTypes::TGradientType32>(TablePtr, int, NGradient*);

template <typename Record>
bool UVDBTable_v3::_normalizeTGrad(TablePtr table, short space, const char* in, std::unique_ptr<char[]>& out)
{
    auto given = std::make_unique<Record>();
    std::memcpy(given.get(), in, sizeof(Record));
    auto fresh = std::make_unique<Record>();
    std::memset(fresh.get(), 0, sizeof(Record));
    int32_t result = 0;
    try {
        NGradient gradient;
        if (!_setTGradInNGrad(table, given.get(), space, &gradient))
            return false;
        result = gradient.GetAsTGradient(*fresh);
    } catch (const std::exception&) {
        return false; // the write is refused
    }
    out = std::make_unique<char[]>(sizeof(Record));
    if (result == NGradient::kErrNoStops || result == NGradient::kErrOneStop) {
        // Nothing to interpolate between: the record is kept as it came.
        std::memcpy(out.get(), in, sizeof(Record));
        return true;
    }
    if (result != 0)
        return false;
    std::memcpy(out.get(), fresh.get(), sizeof(Record));
    return true;
}

template bool UVDBTable_v3::_normalizeTGrad<qelTypes::TGradientType8>(TablePtr, short, const char*,
                                                                      std::unique_ptr<char[]>&);
template bool UVDBTable_v3::_normalizeTGrad<qelTypes::TGradientType16>(TablePtr, short, const char*,
                                                                       std::unique_ptr<char[]>&);
template bool UVDBTable_v3::_normalizeTGrad<qelTypes::TGradientType32>(TablePtr, short, const char*,
                                                                       std::unique_ptr<char[]>&);

// --- Colours ---------------------------------------------------------------

unsigned char UVDBTable_v3::GetFieldValue(TablePtr table, int index, NColor* color)
{
    if (!color)
        return 0;
    const unsigned char type = GetFieldType(table, index);
    if (!IsColorType(type))
        return 0;
    const int precision = GetTypePrecision(type);
    const int space = GetColorSpace(table);
    Profile profile(readingProfile(table, space));
    if (profile.handle) {
        *color = NColor(profile.handle);
    } else {
        *color = NColor(NColor::SpaceCMM2Native(CCMMWorld::PS2CMMColorSpace(space)));
    }
    char raw[16] = {};
    if (!GetFieldValue(table, index, type, raw, sizeof raw))
        return 0;
    if (precision == 8)
        setComponents(*color, reinterpret_cast<const unsigned char*>(raw));
    else if (precision == 16) {
        unsigned short c[4];
        std::memcpy(c, raw, 8);
        setComponents(*color, c);
    } else {
        float c[4];
        std::memcpy(c, raw, 16);
        setComponents(*color, c);
    }
    if (color->Space() == NColor::kSpaceCMYK)
        color->InvertComponents();
    color->SetDepth(static_cast<unsigned>(precision));
    return 1;
}

bool UVDBTable_v3::ConvertNColor(TablePtr table, NColor* color)
{
    if (!color)
        return false;
    Profile target(targetProfile(table, GetColorSpace(table)));
    if (!target.handle)
        return false;
    int intent = 0, flags = 0;
    void* own = color->ProfileAddr(false);
    if (qelCMM_DefaultColorSettings(static_cast<qelCMM_Profile>(own), target.handle, &intent, &flags) != 0)
        return false;
    void* profiles[1] = {target.handle};
    return color->Convert(profiles, &intent, 1, static_cast<unsigned long>(static_cast<unsigned>(flags)),
                          0) == 0;
}

unsigned char UVDBTable_v3::SetFieldValue(TablePtr table, int index, fbl::EValueAccess access, NColor color)
{
    const unsigned char type = GetFieldType(table, index);
    if (!IsColorType(type))
        return 0;
    ConvertNColor(table, &color); // a colour that cannot be converted is written as it is
    if (color.Space() == NColor::kSpaceCMYK)
        color.InvertComponents();
    char raw[16] = {};
    switch (GetTypePrecision(type)) {
    case 8:
        takeComponents(color, reinterpret_cast<unsigned char*>(raw));
        break;
    case 16: {
        unsigned short c[4];
        takeComponents(color, c);
        std::memcpy(raw, c, 8);
        break;
    }
    case 32: {
        float c[4];
        takeComponents(color, c);
        std::memcpy(raw, c, 16);
        break;
    }
    default:
        return 0;
    }
    return SetFieldValue(table, index, access, type, raw, sizeof raw);
}

unsigned char UVDBTable_v3::GetFieldValue(TablePtr table, int index, NGradient* gradient)
{
    if (!gradient)
        return 0;
    const unsigned char type = GetFieldType(table, index);
    if (!IsGradientType(type))
        return 0;
    const int precision = GetTypePrecision(type);
    bool ok = false;
    if (precision == 8)
        ok = _loadTGradInNGrad<qelTypes::TGradientType8>(table, index, gradient);
    else if (precision == 16)
        ok = _loadTGradInNGrad<qelTypes::TGradientType16>(table, index, gradient);
    else if (precision == 32)
        ok = _loadTGradInNGrad<qelTypes::TGradientType32>(table, index, gradient);
    gradient->SetDepth(static_cast<unsigned>(precision));
    return ok ? 1 : 0;
}

unsigned char UVDBTable_v3::SetFieldValue(TablePtr table, int index, fbl::EValueAccess access,
                                          NGradient& gradient)
{
    const unsigned char type = GetFieldType(table, index);
    if (!IsGradientType(type))
        return 0;
    const bool mode = gradient.HSB2LCH();
    gradient.SetHSB2LCH(sGradientsHSL2LCH);
    unsigned char result = 0;
    switch (GetTypePrecision(type)) {
    case 8:
        result = writeGradient<qelTypes::TGradientType8>(table, index, access, type, gradient);
        break;
    case 16:
        result = writeGradient<qelTypes::TGradientType16>(table, index, access, type, gradient);
        break;
    case 32:
        result = writeGradient<qelTypes::TGradientType32>(table, index, access, type, gradient);
        break;
    default:
        break;
    }
    gradient.SetHSB2LCH(mode);
    return result;
}

// --- Base colour -------------------------------------------------------------

namespace {

// Profile names compare as texts: a UTF-8 byte-order mark in front (print
// schemes keep their profile names with it) is not part of the name.
bool sameNames(const char* a, const char* b)
{
    auto text = [](const char* s) {
        if (s && std::strncmp(s, "\xEF\xBB\xBF", 3) == 0)
            s += 3;
        return s;
    };
    a = text(a), b = text(b);
    const bool emptyA = !a || !*a, emptyB = !b || !*b;
    if (emptyA || emptyB)
        return emptyA && emptyB;
    return std::strcmp(a, b) == 0;
}

// The components in the field's space and the target profile.
template <typename T>
bool convertInto(T (&components)[4], short space, const char* profile, short fieldSpace, const char* target)
{
    if (fieldSpace == space && sameNames(profile, target))
        return true;
    return CStConvertColor::ConvertColor(components, space, fieldSpace, profile, target, -1, 0, nullptr, 0, 0,
                                         false, 0, nullptr);
}

// A colour of the space's native space from the components.
template <typename T> NColor colorOf(short space, const T* components)
{
    const unsigned native = space == 1 ? NColor::kSpaceHSB : NColor::SpacePS2Native(space);
    NColor color(native);
    setComponents(color, components);
    return color;
}

} // namespace

template <typename T, int N>
unsigned char UVDBTable_v3::SetFieldBaseColor(TablePtr table, fbl::EValueAccess access, T (&components)[N],
                                              short space, char* profileName)
{
    static_assert(N == 4, "a base colour has four components");
    char target[256] = {};
    GetColorProfileName(table, target, sizeof target);
    unsigned char result = 0;
    if (const int color = FindFieldByName(table, "Color", 0)) {
        const unsigned char type = GetFieldType(table, color);
        const short fieldSpace = static_cast<short>(GetColorSpace(type));
        T converted[4];
        std::memcpy(converted, components, sizeof converted);
        if (!convertInto(converted, space, profileName, fieldSpace, target))
            return 0;
        // Through the colour model, so that the field's depth and CMYK's
        // stored inversion are met whatever the callers' component type.
        NColor value = colorOf(fieldSpace, converted);
        if (value.Space() == NColor::kSpaceCMYK)
            value.InvertComponents();
        char raw[16] = {};
        switch (GetTypePrecision(type)) {
        case 8:
            takeComponents(value, reinterpret_cast<unsigned char*>(raw));
            break;
        case 16: {
            unsigned short c[4];
            takeComponents(value, c);
            std::memcpy(raw, c, 8);
            break;
        }
        default: {
            float c[4];
            takeComponents(value, c);
            std::memcpy(raw, c, 16);
            break;
        }
        }
        result = SetFieldValue(table, color, access, type, raw, sizeof raw);
    }
    if (const int gradientField = FindFieldByName(table, "Gradient", 0)) {
        const short fieldSpace = static_cast<short>(GetColorSpace(GetFieldType(table, gradientField)));
        T converted[4];
        std::memcpy(converted, components, sizeof converted);
        if (!convertInto(converted, space, profileName, fieldSpace, target))
            return 0;
        NGradient gradient(256, colorOf(fieldSpace, converted), false, nullptr);
        result = SetFieldValue(table, gradientField, access, gradient);
    }
    return result;
}

template unsigned char UVDBTable_v3::SetFieldBaseColor(TablePtr, fbl::EValueAccess, unsigned char (&)[4],
                                                       short, char*);
template unsigned char UVDBTable_v3::SetFieldBaseColor(TablePtr, fbl::EValueAccess, unsigned short (&)[4],
                                                       short, char*);
template unsigned char UVDBTable_v3::SetFieldBaseColor(TablePtr, fbl::EValueAccess, float (&)[4], short,
                                                       char*);

unsigned char UVDBTable_v3::SetFieldBaseColor(TablePtr table, fbl::EValueAccess access, NColor& color)
{
    const short space = static_cast<short>(
        CCMMWorld::CMM2PSColorSpace(static_cast<int>(NColor::SpaceNative2CMM(color.Space()))));
    char profile[256] = {};
    if (void* handle = color.ProfileAddr(false))
        if (qelCMM_GetProfileInformation(static_cast<qelCMM_Profile>(handle), 8, profile, sizeof profile) !=
            0)
            profile[0] = 0;
    switch (GetColorDepth(table)) {
    case 8: {
        unsigned char c[4];
        takeComponents(color, c);
        return SetFieldBaseColor(table, access, c, space, profile);
    }
    case 16: {
        unsigned short c[4];
        takeComponents(color, c);
        return SetFieldBaseColor(table, access, c, space, profile);
    }
    case 32: {
        float c[4];
        takeComponents(color, c);
        return SetFieldBaseColor(table, access, c, space, profile);
    }
    default:
        return 0;
    }
}

// --- Type and depth conversions ------------------------------------------------

namespace {

constexpr short kErrNotConvertible = -50;
constexpr short kErrFieldMissing = -21;
constexpr short kErrRead = -19;
constexpr short kErrWrite = -20;

// Fills the new field from the old one for every record; the first error
// ends the walk.
template <typename Move> short fillRecords(UVDBTable_v3::TablePtr table, Move move)
{
    const fbl::BitSet all = table->SelectAllRecords();
    for (fbl::REC_ID id : all.Ids()) {
        if (!table->put_RecID(id))
            return kErrRead;
        const short error = move();
        if (error != 0)
            return error;
        table->UpdateRecord(0);
    }
    return 0;
}

// Adds "TMP" of the new type and fills it; on success the new field takes
// its name and the old one goes, on failure the new one goes and the old one
// stays as it was.
template <typename Move>
short replaceField(UVDBTable_v3::TablePtr table, int index, unsigned char newType,
                   const unsigned char* newName, Move move)
{
    unsigned char oldName[256] = {};
    if (!UVDBTable_v3::GetFieldName(table, index, oldName))
        return kErrFieldMissing;
    UVDBTable_v3::FieldPtr old = UVDBTable_v3::GetField(table, index);
    if (!old)
        return kErrFieldMissing;
    const unsigned flags = old->get_Flags() & 6u;
    if (!UVDBTable_v3::AddField(table, "TMP", newType, flags, 0))
        return kErrFieldMissing;
    const int from = UVDBTable_v3::FindFieldByName(table, oldName, 0);
    const int to = UVDBTable_v3::FindFieldByName(table, "TMP", 0);
    if (!from || !to) {
        if (UVDBTable_v3::FieldPtr added = to ? UVDBTable_v3::GetField(table, to) : nullptr)
            table->DropField(added.get());
        return kErrFieldMissing;
    }
    UVDBTable_v3::FieldPtr added = UVDBTable_v3::GetField(table, to);
    short error = 0;
    try {
        error = fillRecords(table, [&] { return move(from, to); });
        if (error == 0 && !UVDBTable_v3::SetFieldName(table, to, newName, newType))
            error = kErrWrite;
    } catch (const fbl::xException& e) {
        error = static_cast<short>(e.get_ErrorCode());
    }
    if (error == 0)
        table->DropField(old.get());
    else
        table->DropField(added.get());
    table->Flush();
    return error;
}

} // namespace

short UVDBTable_v3::ConvertColorType(TablePtr table, int index, unsigned char*)
{
    try {
        const unsigned char type = GetFieldType(table, index);
        if (!IsColorType(type) && !IsGradientType(type))
            return kErrNotConvertible;
        const bool toGradient = IsColorType(type);
        const unsigned char newType = static_cast<unsigned char>(toGradient ? type + 7 : type - 7);
        unsigned char name[256] = {}, crossName[256] = {};
        GetFieldName(table, index, name);
        GetCrossFieldName(name, crossName);
        const int depth = GetColorDepth(table);
        return replaceField(table, index, newType, crossName, [&](int from, int to) -> short {
            if (toGradient) {
                NColor color;
                if (!GetFieldValue(table, from, &color))
                    return kErrRead;
                NGradient gradient(256, color, true, nullptr);
                gradient.SetDepth(static_cast<unsigned>(depth));
                return SetFieldValue(table, to, fbl::forUpdate, gradient) ? 0 : kErrWrite;
            }
            NGradient gradient;
            if (!GetFieldValue(table, from, &gradient))
                return kErrRead;
            return SetFieldValue(table, to, fbl::forUpdate, gradient[0]) ? 0 : kErrWrite;
        });
    } catch (const fbl::xException& e) {
        return static_cast<short>(e.get_ErrorCode());
    } catch (const std::exception&) {
        return -108;
    }
}

short UVDBTable_v3::ConvertColorDepth(TablePtr table, int index, short precision, unsigned char*)
{
    try {
        const unsigned char type = GetFieldType(table, index);
        if (!IsColorType(type) && !IsGradientType(type))
            return kErrNotConvertible;
        if (GetTypePrecision(type) == precision)
            return 0;
        const bool color = IsColorType(type);
        const unsigned char newType =
            color ? TypeColorByTypeAndDepth(type, precision) : TypeGradientByTypeAndDepth(type, precision);
        if (newType == 0)
            return kErrNotConvertible;
        unsigned char name[256] = {};
        GetFieldName(table, index, name);
        return replaceField(table, index, newType, name, [&](int from, int to) -> short {
            if (color) {
                NColor value;
                if (!GetFieldValue(table, from, &value))
                    return kErrRead;
                return SetFieldValue(table, to, fbl::forUpdate, value) ? 0 : kErrWrite;
            }
            NGradient gradient;
            if (!GetFieldValue(table, from, &gradient))
                return kErrRead;
            return SetFieldValue(table, to, fbl::forUpdate, gradient) ? 0 : kErrWrite;
        });
    } catch (const fbl::xException& e) {
        return static_cast<short>(e.get_ErrorCode());
    } catch (const std::exception&) {
        return -108;
    }
}
