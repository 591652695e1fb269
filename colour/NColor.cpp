#include "NColor.h"

#include "NException.h"
#include "NPromisedProfile.h"
#include "NStringTokenizer.h"
#include "UColorAttributes.h"
#include "qelCMM.h"
#include "ULogFailure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

NIMPLEMENT_DYNAMIC(NColor, NBaseObject)
NIMPLEMENT_DYNAMIC(NColorIndexed, NColor)

NColorIndexed::~NColorIndexed() = default;

namespace {

struct TSpaceRow {
    unsigned components;
    unsigned cmm;
    int host;
    int format8, format16, format32;
    const char* name;
};

// Rows 1 to 17 of the native spaces.
constexpr TSpaceRow kSpaces[] = {
    {3, 0, 0, 8, 9, 7, "RGB"},          {1, 1, 4, 2, 3, 1, "GRAY"},
    {3, 2, 3, 26, 27, 25, "LAB"},       {4, 4, 2, 11, 12, 10, "CMYK"},
    {3, 10, 5, 34, 35, 33, "HSL"},      {3, 9, -1, 31, 32, 30, "HSB"},
    {3, 11, 6, 0, 0, 38, "XYZ"},        {3, 12, -1, 37, 0, 36, "LCH"},
    {0, 0xFFFF, -1, 0, 0, 0, ""},       {5, 5, -1, 14, 15, 13, "NCHA5"},
    {6, 6, -1, 17, 18, 16, "NCHA6"},    {7, 7, -1, 20, 21, 19, "NCHA7"},
    {8, 8, -1, 23, 24, 22, "NCHA8"},    {9, 13, -1, 44, 45, 43, "NCHA9"},
    {10, 14, -1, 47, 48, 46, "NCHA10"}, {11, 15, -1, 50, 51, 49, "NCHA11"},
    {12, 16, -1, 53, 54, 52, "NCHA12"},
};

const TSpaceRow* rowOf(unsigned space)
{
    return space >= 1 && space <= 17 ? &kSpaces[space - 1] : nullptr;
}

constexpr int kLabFloat = 25;
constexpr int kLab8 = 26;
constexpr int kLab16 = 27;

// The names a "Color" element's "Space" may carry, with the value form each
// stands for.
struct TXmlSpace {
    const char* name;
    unsigned space;
    unsigned depth;
};

constexpr TXmlSpace kXmlSpaces[] = {
    {"RGB", 1, 8},          {"RGB16", 1, 16},          {"RGB32", 1, 32},
    {"CMYK", 4, 8},         {"CMYK16", 4, 16},         {"CMYK32", 4, 32},
    {"LAB", 3, 8},          {"LAB16", 3, 16},          {"LAB32", 3, 32},
    {"MULTICHANNEL", 9, 8}, {"MULTICHANNEL16", 9, 16}, {"MULTICHANNEL32", 9, 32},
    {"NCHA5", 10, 16},      {"NCHA6", 11, 16},         {"NCHA7", 12, 16},
    {"NCHA8", 13, 16},      {"NCHA9", 14, 16},         {"NCHA10", 15, 16},
    {"NCHA11", 16, 16},     {"NCHA12", 17, 16},
};

// The "Space" text of a colour, or empty when its depth has none. `named` is
// false for spaces that the element cannot name at all.
std::string xmlSpaceName(unsigned space, unsigned depth, bool& named)
{
    named = false;
    for (const TXmlSpace& s : kXmlSpaces) {
        if (s.space != space)
            continue;
        if (space >= NColor::kSpaceNCHA5) {
            // The n-colour names stand for 16-bit values only.
            if (depth == 16) {
                named = true;
                return s.name;
            }
            return {};
        }
        named = true;
        if (s.depth == depth)
            return s.name;
    }
    return {};
}

// A product rounded half away from zero and truncated, kept in a range where
// the conversion is defined; the callers keep the low bits or clamp.
int64_t roundAway(double product)
{
    if (std::isnan(product))
        return 0;
    constexpr double kLimit = 9.0e15;
    product = std::clamp(product, -kLimit, kLimit);
    return static_cast<int64_t>(product < 0 ? product - 0.5 : product + 0.5);
}

// The transforms of single-colour conversions, kept by the colour management
// module under their profiles' checksums, intents and flags: a library walk
// converts thousands of colours between the same two profiles, and making the
// transform costs far more than converting one colour through it.
qelCMM_Cache conversionCache()
{
    static qelCMM_Cache cache = qelCMM_CreateLRUTransformCache(32);
    return cache;
}

void closeTransform(void*& transform, void** cache)
{
    if (!transform)
        return;
    if (cache && !*cache) {
        *cache = transform;
        transform = nullptr;
        return;
    }
    qelCMM_CloseTransform(&transform, conversionCache());
}

std::string infoText(void* profile, int selector)
{
    char text[512] = {};
    if (qelCMM_GetProfileInformation(profile, selector, text, sizeof text) != 0)
        return {};
    return text;
}

} // namespace

// --- Construction ---------------------------------------------------------------------

NColor::NColor() = default;

NColor::NColor(unsigned space)
{
    _init(space, ComponentsBySpace(space), nullptr);
}

NColor::NColor(unsigned space, unsigned count)
{
    _init(space, count, nullptr);
}

NColor::NColor(unsigned space, unsigned count, const double* values)
{
    _init(space, count, nullptr);
    SetValue(count, values);
}

NColor::NColor(unsigned space, unsigned count, const float* values)
{
    _init(space, count, nullptr);
    SetValue(count, values);
}

NColor::NColor(unsigned space, unsigned count, const unsigned short* values)
{
    _init(space, count, nullptr);
    SetValue(count, values);
}

NColor::NColor(unsigned space, unsigned count, const unsigned char* values)
{
    _init(space, count, nullptr);
    SetValue(count, values);
}

NColor::NColor(unsigned space, unsigned depth, const char* text)
{
    NStringTokenizer tokens(std::string(text ? text : ""), std::string(","));
    const unsigned count = static_cast<unsigned>(std::min<size_t>(tokens.Count(), kMaxComponents));
    _init(space, count, nullptr);
    if (depth == 8) {
        unsigned char v[kMaxComponents];
        for (unsigned i = 0; i < count; ++i)
            v[i] = static_cast<unsigned char>(NString::IntValue(tokens[i]));
        SetValue(count, v);
    } else if (depth == 16) {
        unsigned short v[kMaxComponents];
        for (unsigned i = 0; i < count; ++i)
            v[i] = static_cast<unsigned short>(NString::IntValue(tokens[i]));
        SetValue(count, v);
    } else if (depth == 32) {
        for (unsigned i = 0; i < count; ++i)
            _values[i] = UColorAttributes::FiniteComponent(tokens[i]);
    }
}

NColor::NColor(void* profile)
{
    const unsigned space = SpaceFromProfile(profile);
    _init(space, ComponentsBySpace(space), profile);
}

NColor::NColor(void* profile, unsigned count, const double* values)
{
    _init(SpaceFromProfile(profile), count, profile);
    SetValue(count, values);
}

NColor::NColor(void* profile, unsigned count, const float* values)
{
    _init(SpaceFromProfile(profile), count, profile);
    SetValue(count, values);
}

NColor::NColor(void* profile, unsigned count, const unsigned short* values)
{
    _init(SpaceFromProfile(profile), count, profile);
    SetValue(count, values);
}

NColor::NColor(void* profile, unsigned count, const unsigned char* values)
{
    _init(SpaceFromProfile(profile), count, profile);
    SetValue(count, values);
}

namespace {

void* loadFile(const NPath& file)
{
    return qelCMM_LoadProfileFromFile(file.DataBOM(NString::kEncodingUTF8).c_str());
}

void* loadName(const NString& name)
{
    return qelCMM_LoadProfileFromName(name.DataBOM().c_str(), 0);
}

} // namespace

NColor::NColor(const NPath& file, int)
{
    void* profile = loadFile(file);
    const unsigned space = SpaceFromProfile(profile);
    _init(space, profile ? ComponentsBySpace(space) : 0, profile);
    qelCMM_CloseProfile(&profile);
}

NColor::NColor(const NString& name, int)
{
    void* profile = loadName(name);
    const unsigned space = SpaceFromProfile(profile);
    _init(space, profile ? ComponentsBySpace(space) : 0, profile);
    qelCMM_CloseProfile(&profile);
}

#define NCOLOR_FILE_CONSTRUCTOR(T)                                                                           \
    NColor::NColor(const NPath& file, int, unsigned count, const T* values)                                  \
    {                                                                                                        \
        void* profile = loadFile(file);                                                                      \
        _init(SpaceFromProfile(profile), count, profile);                                                    \
        SetValue(count, values);                                                                             \
        qelCMM_CloseProfile(&profile);                                                                       \
    }
NCOLOR_FILE_CONSTRUCTOR(double)
NCOLOR_FILE_CONSTRUCTOR(float)
NCOLOR_FILE_CONSTRUCTOR(unsigned short)
NCOLOR_FILE_CONSTRUCTOR(unsigned char)
#undef NCOLOR_FILE_CONSTRUCTOR

NColor::NColor(const NColor& other) : NBaseObject(other)
{
    _copy(other);
}

NColor::NColor(NXML& element, TProfileResolverProc resolver, void* user, int engine)
{
    _load(element, nullptr, resolver, user, engine);
}

NColor::NColor(const char* text, unsigned length, TProfileResolverProc resolver, void* user, int engine)
{
    if (!text)
        return;
    try {
        NXML parsed;
        if (parsed.SetAsString(std::string(text, length)))
            _load(parsed, nullptr, resolver, user, engine);
    } catch (...) {
        _dispose();
    }
}

NColor::~NColor()
{
    _dispose();
}

NColor& NColor::operator=(const NColor& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

void NColor::_space(unsigned space, unsigned count, void* profile)
{
    // Retained first: the given profile may be the one held.
    void* kept = profile ? qelCMM_RetainProfile(profile) : nullptr;
    qelCMM_CloseProfile(&_profile);
    _profile = kept;
    _colorSpace = space;
    _count = std::min(count, kMaxComponents);
}

void NColor::_init(unsigned space, unsigned count, void* profile)
{
    _depth = 32;
    std::fill(std::begin(_values), std::end(_values), 0.0);
    _space(space, count, profile);
}

void NColor::_copy(const NColor& other)
{
    _space(other._colorSpace, other._count, other._profile);
    _depth = other._depth;
    std::copy(std::begin(other._values), std::end(other._values), std::begin(_values));
}

void NColor::_dispose()
{
    qelCMM_CloseProfile(&_profile);
    _colorSpace = kSpaceNone;
    _count = 0;
}

// --- Tables ---------------------------------------------------------------------------------

unsigned NColor::ComponentsBySpace(unsigned space)
{
    const TSpaceRow* row = rowOf(space);
    return row ? row->components : 0;
}

unsigned NColor::SpaceNative2CMM(unsigned space)
{
    const TSpaceRow* row = rowOf(space);
    return row ? row->cmm : 0xFFFF;
}

unsigned NColor::SpaceCMM2Native(int space)
{
    static constexpr unsigned kNative[] = {1, 2, 3, 1, 4, 10, 11, 12, 13, 6, 5, 7, 8, 14, 15, 16, 17};
    return space >= 0 && space <= 16 ? kNative[space] : kSpaceNone;
}

int NColor::SpaceNative2PS(unsigned space)
{
    const TSpaceRow* row = rowOf(space);
    return row ? row->host : -1;
}

unsigned NColor::SpacePS2Native(int mode)
{
    static constexpr unsigned kNative[] = {1, kSpaceNone, 4, 3, 2, 5, 7};
    return mode >= 0 && mode <= 6 ? kNative[mode] : kSpaceNone;
}

int NColor::FormatColorFromSpace(unsigned space, unsigned depth)
{
    const TSpaceRow* row = rowOf(space);
    if (!row)
        return 0;
    switch (depth) {
    case 8:
        return row->format8;
    case 16:
        return row->format16;
    case 32:
        return row->format32;
    default:
        return 0;
    }
}

namespace {

// The space and depth of a pixel format: the inverse of the space table.
bool formatOwner(int format, unsigned& space, unsigned& depth)
{
    if (format <= 0)
        return false;
    for (unsigned s = 1; s <= 17; ++s) {
        for (unsigned d : {8u, 16u, 32u}) {
            if (NColor::FormatColorFromSpace(s, d) == format) {
                space = s;
                depth = d;
                return true;
            }
        }
    }
    return false;
}

} // namespace

unsigned NColor::SpaceFromFormatColor(int format)
{
    unsigned space = kSpaceNone, depth = 0;
    return formatOwner(format, space, depth) ? space : kSpaceNone;
}

unsigned NColor::DepthFromFormatColor(int format)
{
    unsigned space = kSpaceNone, depth = 0;
    return formatOwner(format, space, depth) ? depth : 0;
}

unsigned NColor::SpaceFromString(const std::string& text)
{
    const NString name(text);
    if (name.CompareNoCase("GRAY") == 0)
        return kSpaceGray;
    if (name.CompareNoCase("XYZ") == 0)
        return kSpaceXYZ;
    for (const TXmlSpace& s : kXmlSpaces)
        if (name.CompareNoCase(s.name) == 0)
            return s.space;
    return kSpaceNone;
}

std::string NColor::SpaceToString(unsigned space)
{
    const TSpaceRow* row = rowOf(space);
    return row ? row->name : "";
}

unsigned NColor::SpaceFromProfile(void* profile)
{
    if (!profile)
        return kSpaceNone;
    int32_t space = -1;
    if (qelCMM_GetProfileInformation(profile, qelCMM_InfoSpace, &space, sizeof space) != 0)
        return kSpaceNone;
    return SpaceCMM2Native(space);
}

NColor NColor::White(unsigned space)
{
    return White(space, ComponentsBySpace(space));
}

NColor NColor::White(unsigned space, unsigned count)
{
    double white[kMaxComponents] = {};
    switch (space) {
    case kSpaceRGB:
        white[0] = white[1] = white[2] = 1;
        break;
    case kSpaceGray:
        white[0] = 1;
        break;
    case kSpaceLab:
    case kSpaceLCH:
        white[0] = 100;
        break;
    case kSpaceHSB:
        white[2] = 1;
        break;
    case kSpaceXYZ: {
        void* working = qelCMM_GetWorkingProfile(qelCMM_SpaceXYZ);
        float xyz[3] = {};
        if (qelCMM_GetProfileInformation(working, qelCMM_InfoWhitePoint, xyz, sizeof xyz) == 0)
            std::copy(std::begin(xyz), std::end(xyz), white);
        qelCMM_CloseProfile(&working);
        break;
    }
    case kSpaceMultichannel:
        std::fill(std::begin(white), std::end(white), 1.0);
        break;
    default:
        break;
    }
    NColor color(space, count);
    color.SetValue(color._count, white);
    return color;
}

// --- Accessors --------------------------------------------------------------------------------

void* NColor::ProfileAddr(bool retain) const
{
    return retain && _profile ? qelCMM_RetainProfile(_profile) : _profile;
}

double NColor::operator[](unsigned index) const
{
    return index < _count ? _values[index] : 0.0;
}

float NColor::Component32(unsigned index) const
{
    return static_cast<float>((*this)[index]);
}

// --- Integer scaling ----------------------------------------------------------------------------

double NColor::_factor(unsigned index, bool sixteen) const
{
    if (_colorSpace == kSpaceLCH && index < 2)
        return sixteen ? 655.35 : 2.55;
    if (_colorSpace == kSpaceLCH && index == 2)
        return sixteen ? 65535.0 / 360.0 : 255.0 / 360.0;
    return sixteen ? 65535.0 : 255.0;
}

int64_t NColor::_scaled(unsigned index, double factor) const
{
    return roundAway(_values[index] * factor);
}

void NColor::_labInts(int format, void* out) const
{
    const float lab[3] = {static_cast<float>(_values[0]), static_cast<float>(_values[1]),
                          static_cast<float>(_values[2])};
    qelCMM_ConvertLab2Lab(lab, kLabFloat, out, format, 1);
}

namespace {

template <typename T> constexpr int labFormat()
{
    return sizeof(T) == 1 ? kLab8 : kLab16;
}

} // namespace

template <typename T> void NColor::_setIntegers(unsigned count, const T* values, unsigned depth)
{
    count = std::min(count, kMaxComponents);
    _count = count;
    _depth = depth;
    if (!values)
        return;
    const bool sixteen = sizeof(T) == 2;
    unsigned first = 0;
    if (_colorSpace == kSpaceLab) {
        T lab[3] = {};
        for (unsigned i = 0; i < 3 && i < count; ++i)
            lab[i] = values[i];
        float out[3] = {};
        if (qelCMM_ConvertLab2Lab(lab, labFormat<T>(), out, kLabFloat, 1) == 0)
            for (unsigned i = 0; i < 3 && i < count; ++i)
                _values[i] = out[i];
        first = 3;
    }
    for (unsigned i = first; i < count; ++i)
        _values[i] = values[i] / _factor(i, sixteen);
}

void NColor::SetValue(unsigned count, const double* values)
{
    _count = std::min(count, kMaxComponents);
    _depth = 32;
    for (unsigned i = 0; values && i < _count; ++i)
        _values[i] = values[i];
}

void NColor::SetValue(unsigned count, const float* values)
{
    _count = std::min(count, kMaxComponents);
    _depth = 32;
    for (unsigned i = 0; values && i < _count; ++i)
        _values[i] = values[i];
}

void NColor::SetValue(unsigned count, const unsigned short* values)
{
    _setIntegers(count, values, 16);
}

void NColor::SetValue(unsigned count, const unsigned char* values)
{
    _setIntegers(count, values, 8);
}

void NColor::SetComponent(unsigned index, double value)
{
    if (index < _count)
        _values[index] = value;
    _depth = 32;
}

void NColor::SetComponent(unsigned index, float value)
{
    SetComponent(index, static_cast<double>(value));
}

template <typename T> void NColor::_setComponentInteger(unsigned index, T value, unsigned depth)
{
    _depth = depth;
    const bool firstThree = index < 3 && (_colorSpace == kSpaceLab || _colorSpace == kSpaceLCH);
    if (!firstThree && index >= _count)
        return;
    if (_colorSpace == kSpaceLab && index < 3) {
        // Each Lab component is encoded on its own, so the others may be anything.
        T lab[3] = {};
        lab[index] = value;
        float out[3] = {};
        if (qelCMM_ConvertLab2Lab(lab, labFormat<T>(), out, kLabFloat, 1) == 0)
            _values[index] = out[index];
        return;
    }
    _values[index] = value / _factor(index, sizeof(T) == 2);
}

void NColor::SetComponent(unsigned index, unsigned short value)
{
    _setComponentInteger(index, value, 16);
}

void NColor::SetComponent(unsigned index, unsigned char value)
{
    _setComponentInteger(index, value, 8);
}

void NColor::AppendComponent(double value)
{
    if (_count < kMaxComponents)
        _values[_count++] = value;
}

void NColor::ResetComponents()
{
    std::fill(std::begin(_values), std::end(_values), 0.0);
}

void NColor::InvertComponents()
{
    for (unsigned i = 0; i < _count; ++i)
        _values[i] = 1.0 - _values[i];
}

void NColor::SetSpace(unsigned space)
{
    qelCMM_CloseProfile(&_profile);
    _colorSpace = space;
    _count = ComponentsBySpace(space);
}

int32_t NColor::Assign(void* profile)
{
    try {
        unsigned space = _colorSpace, count = _count;
        if (profile) {
            space = SpaceFromProfile(profile);
            count = ComponentsBySpace(space);
        }
        _space(space, count, profile);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t NColor::Assign(const NPath& file)
{
    void* profile = file.Empty() ? nullptr : loadFile(file);
    const int32_t result = Assign(profile);
    qelCMM_CloseProfile(&profile);
    return result;
}

int32_t NColor::Assign(const NString& name)
{
    void* profile = name.Empty() ? nullptr : loadName(name);
    const int32_t result = Assign(profile);
    qelCMM_CloseProfile(&profile);
    return result;
}

// --- Reading values ------------------------------------------------------------------------------

void NColor::Value(unsigned count, double* values) const
{
    for (unsigned i = 0; values && i < std::min(count, kMaxComponents); ++i)
        values[i] = _values[i];
}

void NColor::Value(unsigned count, float* values) const
{
    for (unsigned i = 0; values && i < std::min(count, kMaxComponents); ++i)
        values[i] = static_cast<float>(_values[i]);
}

template <typename T> void NColor::_readIntegers(unsigned count, T* values, bool clamp) const
{
    if (!values)
        return;
    count = std::min(count, kMaxComponents);
    const bool sixteen = sizeof(T) == 2;
    unsigned first = 0;
    if (_colorSpace == kSpaceLab) {
        T lab[3] = {};
        _labInts(labFormat<T>(), lab);
        for (unsigned i = 0; i < 3 && i < count; ++i)
            values[i] = lab[i];
        first = 3;
    }
    for (unsigned i = first; i < count && i < _count; ++i) {
        const int64_t v = _scaled(i, _factor(i, sixteen));
        values[i] = clamp ? static_cast<T>(std::clamp<int64_t>(v, 0, 255)) : static_cast<T>(v);
    }
}

void NColor::Value(unsigned count, unsigned short* values) const
{
    _readIntegers(count, values, false);
}

void NColor::Value(unsigned count, unsigned char* values) const
{
    _readIntegers(count, values, true);
}

template <typename T> T NColor::_componentInteger(unsigned index) const
{
    const bool firstThree = index < 3 && (_colorSpace == kSpaceLab || _colorSpace == kSpaceLCH);
    if (!firstThree && index >= _count)
        return 0;
    if (_colorSpace == kSpaceLab && index < 3) {
        T lab[3] = {};
        _labInts(labFormat<T>(), lab);
        return lab[index];
    }
    return static_cast<T>(_scaled(index, _factor(index, sizeof(T) == 2)));
}

unsigned short NColor::Component16(unsigned index) const
{
    return _componentInteger<unsigned short>(index);
}

unsigned char NColor::Component8(unsigned index) const
{
    return _componentInteger<unsigned char>(index);
}

int32_t NColor::_copyText(const std::string& text, char* buffer, size_t size) const
{
    if (!buffer || text.size() >= size)
        return -1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

std::string NColor::_text32() const
{
    std::string text;
    for (unsigned i = 0; i < _count; ++i) {
        if (i)
            text += ',';
        text += NString::StringWithDoubleFP(static_cast<double>(static_cast<float>(_values[i])));
    }
    return text;
}

template <typename T> std::string NColor::_textInts() const
{
    T values[kMaxComponents] = {};
    Value(_count, values);
    std::string text;
    for (unsigned i = 0; i < _count; ++i) {
        if (i)
            text += ',';
        text += std::to_string(static_cast<unsigned>(values[i]));
    }
    return text;
}

int32_t NColor::ValueString32(char* buffer, size_t size) const
{
    return _copyText(_text32(), buffer, size);
}

int32_t NColor::ValueString16(char* buffer, size_t size) const
{
    return _copyText(_textInts<unsigned short>(), buffer, size);
}

int32_t NColor::ValueString8(char* buffer, size_t size) const
{
    return _copyText(_textInts<unsigned char>(), buffer, size);
}

// --- XML ------------------------------------------------------------------------------------------

std::string NColor::MainKey() const
{
    return "Color";
}

void NColor::_save(NXML& output)
{
    try {
        const std::string key = MainKey();
        output.Create(key);
        std::string text;
        if (_depth == 8 || _depth == 16) {
            for (unsigned i = 0; i == 0 || i < _count; ++i) {
                if (i)
                    text += ',';
                text += std::to_string(_depth == 8 ? unsigned(Component8(i)) : unsigned(Component16(i)));
            }
        } else if (_depth == 32) {
            text = _count ? _text32() : "0";
        }
        output.SetValueForKey(key, text);

        bool named = false;
        const std::string space = xmlSpaceName(_colorSpace, _depth, named);
        if (!named)
            return;
        if (!space.empty())
            output.SetAttributeForKey(key, "Space", space);
        if (!_profile)
            return;
        const std::string name = infoText(_profile, qelCMM_InfoDescription);
        if (!name.empty())
            output.SetAttributeForKey(key, "ProfileName", name);
        const std::string path = infoText(_profile, qelCMM_InfoPath);
        const std::string file =
            NPath(path, NString::kEncodingUTF8).GetFileName().Data(NString::kEncodingUTF8);
        if (!file.empty())
            output.SetAttributeForKey(key, "Alias", file);
    } catch (const std::exception& e) {
        ULogFailure("colour profile names not saved", e);
    }
}

NXML NColor::Data()
{
    NXML output;
    _save(output);
    return output;
}

int32_t NColor::SetData(NXML& element, void* profile, TProfileResolverProc resolver, void* user, int engine)
{
    return _load(element, profile, resolver, user, engine);
}

void* NColor::_resolveProfile(const NPath& alias, const NString& name, TProfileResolverProc resolver,
                              void* user, int engine)
{
    return NPromisedProfile::_resolveColorProfile(alias, name, resolver, user, engine, false);
}

namespace {

// An attribute of the element's root as Mac Roman text (UTF-8 when it has no
// Mac Roman form); empty when missing.
NString macRomanAttribute(NXML& element, const char* name)
{
    std::string value;
    if (!element.GetMainAttributeByName(name, value))
        return NString();
    NString text(value, NString::kEncodingUTF8);
    text.Convert(NString::kEncodingMacRoman);
    return text;
}

} // namespace

int32_t NColor::_load(NXML& source, void* profile, TProfileResolverProc resolver, void* user, int engine)
{
    try {
        NXML element;
        if (!source.GetObjectForKey(MainKey(), element, -1)) {
            NColor empty;
            *this = empty;
            return 0;
        }

        NString spaceName = macRomanAttribute(element, "Space");
        spaceName.Uppercase();
        const TXmlSpace* form = nullptr;
        for (const TXmlSpace& s : kXmlSpaces)
            if (spaceName.CompareNoCase(s.name) == 0) {
                form = &s;
                break;
            }
        if (!form)
            throw QelDataFormatException("Unknown colour space", spaceName.Data());

        NColor scratch;
        if (form->space == kSpaceMultichannel) {
            scratch = NColor(kSpaceMultichannel);
        } else if (profile && SpaceFromProfile(profile) == form->space) {
            scratch = NColor(profile);
        } else {
            const NString name = macRomanAttribute(element, "ProfileName");
            const NPath alias(macRomanAttribute(element, "Alias"));
            if (name.Empty() && alias.Empty()) {
                scratch = NColor(form->space);
            } else {
                void* resolved = _resolveProfile(alias, name, resolver, user, engine);
                if (!resolved)
                    throw QelNotFoundException("Colour profile not found");
                scratch = NColor(resolved);
                qelCMM_CloseProfile(&resolved);
            }
        }

        // One place more than a colour holds tells a text with too many values.
        const NString text(element.GetMainValue(), NString::kEncodingUTF8);
        constexpr size_t kProbe = kMaxComponents + 1;
        int32_t count = 0;
        if (form->depth == 8) {
            unsigned char v[kProbe];
            count = UColorAttributes::ReadComponents(text, v, kProbe);
            if (count <= int32_t(kMaxComponents))
                scratch.SetValue(unsigned(count), v);
        } else if (form->depth == 16) {
            uint16_t v[kProbe];
            count = UColorAttributes::ReadComponents(text, v, kProbe);
            if (count <= int32_t(kMaxComponents))
                scratch.SetValue(unsigned(count), v);
        } else {
            float v[kProbe];
            count = UColorAttributes::ReadComponents(text, v, kProbe);
            if (count <= int32_t(kMaxComponents))
                scratch.SetValue(unsigned(count), v);
        }
        if (count > int32_t(kMaxComponents))
            throw QelDataFormatException("More colour components than a colour holds");

        *this = scratch;
        return 0;
    } catch (...) {
        *this = White(kSpaceRGB);
        return -1;
    }
}

void NColor::UpdateChecksum(NChecksum* checksum)
{
    if (!checksum)
        return;
    checksum->Update(NString::StringWithInt(int32_t(_colorSpace)));
    checksum->Update(NString::StringWithInt(int32_t(_depth)));
    checksum->Update(NString::StringWithInt(int32_t(_count)));
    if (_profile)
        checksum->Update(NString::StringWithInt(int32_t(qelCMM_ChecksumProfile(_profile))));
    for (unsigned i = 0; i < _count; ++i)
        checksum->Update(NString::StringWithDoubleFP(_values[i]));
}

// --- Conversion -----------------------------------------------------------------------------------

int32_t NColor::_convertValues(void* transform, unsigned target, float* out) const
{
    float in[kMaxComponents] = {};
    const unsigned n = ComponentsBySpace(_colorSpace);
    for (unsigned i = 0; i < n; ++i)
        in[i] = static_cast<float>(_values[i]);
    return qelCMM_ConvertColors(transform, in, FormatColorFromSpace(_colorSpace, 32), out,
                                FormatColorFromSpace(target, 32), 1, nullptr);
}

int32_t NColor::Convert(unsigned space, void** cache)
{
    if (space == _colorSpace)
        return 0;
    auto throughProfiles = [](unsigned s) {
        return s == kSpaceRGB || s == kSpaceLab || s == kSpaceCMYK || s == kSpaceXYZ;
    };
    if (throughProfiles(_colorSpace) && throughProfiles(space)) {
        void* target = qelCMM_GetWorkingProfile(int(SpaceNative2CMM(space)));
        if (!_profile)
            _profile = qelCMM_GetWorkingProfile(int(SpaceNative2CMM(_colorSpace)));
        int intent = qelCMM_IntentDefault, flags = 0;
        qelCMM_DefaultColorSettings(_profile, target, &intent, &flags);
        const int32_t result = Convert(&target, &intent, 1, static_cast<unsigned>(flags), 0, cache);
        qelCMM_CloseProfile(&target);
        return result;
    }

    void* transform = qelCMM_CreateDirectColorTrans(conversionCache());
    if (!transform)
        return -1;
    float out[kMaxComponents] = {};
    const int32_t result = _convertValues(transform, space, out);
    closeTransform(transform, cache);
    if (result != 0)
        return result;
    qelCMM_CloseProfile(&_profile);
    _colorSpace = space;
    _count = ComponentsBySpace(space);
    _depth = 32;
    for (unsigned i = 0; i < _count; ++i)
        _values[i] = out[i];
    return 0;
}

int32_t NColor::Convert(void* const* profiles, const int* intents, int count, unsigned long flags,
                        int options, void** cache)
{
    std::vector<void*> chain;
    std::vector<int> links;
    const bool ownProfile = _profile != nullptr;
    chain.push_back(ownProfile ? qelCMM_RetainProfile(_profile)
                               : qelCMM_GetWorkingProfile(int(SpaceNative2CMM(_colorSpace))));
    for (int i = 0; profiles && i < count; ++i) {
        if (qelCMM_CompareProfiles(profiles[i], chain.back()) != 0) {
            chain.push_back(qelCMM_RetainProfile(profiles[i]));
            links.push_back(intents ? intents[i] : qelCMM_IntentDefault);
        }
    }
    const bool appended = chain.size() > 1;

    void* transform = appended ? qelCMM_CreateProfileColorTrans(chain.data(), links.data(), int(chain.size()),
                                                                uint32_t(flags), options, conversionCache())
                               : qelCMM_CreateDirectColorTrans(conversionCache());
    int32_t result = -108;
    if (transform) {
        const unsigned target = SpaceFromProfile(chain.back());
        if (!appended && FormatColorFromSpace(_colorSpace, 32) == FormatColorFromSpace(target, 32)) {
            result = 0;
        } else {
            float out[kMaxComponents] = {};
            result = _convertValues(transform, target, out);
            if (result == 0) {
                void* last = profiles && count > 0 ? profiles[count - 1] : (ownProfile ? _profile : nullptr);
                _space(target, ComponentsBySpace(target), last);
                _depth = 32;
                for (unsigned i = 0; i < _count; ++i)
                    _values[i] = out[i];
            }
        }
        closeTransform(transform, cache);
    }
    for (void*& p : chain)
        qelCMM_CloseProfile(&p);
    return result;
}

namespace {

int32_t convertTo(NColor& color, void* target, int intent, unsigned long flags, int options, void** cache)
{
    if (!target)
        return -1;
    if (intent == qelCMM_IntentDefault) {
        int defaultFlags = 0;
        qelCMM_DefaultColorSettings(color.ProfileAddr(false), target, &intent, &defaultFlags);
        flags = static_cast<unsigned>(defaultFlags);
    }
    const int32_t result = color.Convert(&target, &intent, 1, flags, options, cache);
    qelCMM_CloseProfile(&target);
    return result;
}

} // namespace

int32_t NColor::Convert(const NPath& file, int intent, unsigned long flags, int options, void** cache)
{
    return convertTo(*this, loadFile(file), intent, flags, options, cache);
}

int32_t NColor::Convert(const NString& name, int intent, unsigned long flags, int options, void** cache)
{
    return convertTo(*this, loadName(name), intent, flags, options, cache);
}

// --- Comparison and arithmetic --------------------------------------------------------------------

bool NColor::operator==(const NColor& other) const
{
    if (_colorSpace != other._colorSpace || _count != other._count)
        return false;
    if (qelCMM_CompareProfiles(_profile, other._profile) != 0)
        return false;
    for (unsigned i = 0; i < _count; ++i)
        if (_values[i] != other._values[i])
            return false;
    return true;
}

bool NColor::operator!=(const NColor& other) const
{
    return !(*this == other);
}

NColor& NColor::operator+=(const NColor& other)
{
    const unsigned count = std::max(_count, other._count);
    for (unsigned i = 0; i < count; ++i) {
        const double s = (1.0 - other[i]) + (1.0 - (*this)[i]);
        _values[i] = s < 1.0 ? 1.0 - s : 0.0;
    }
    _count = count;
    return *this;
}

NColor& NColor::operator*=(const NColor& other)
{
    if (_colorSpace != kSpaceLab) {
        const unsigned count = std::max(_count, other._count);
        for (unsigned i = 0; i < count; ++i)
            _values[i] = (*this)[i] * other[i];
        _count = count;
        return *this;
    }
    uint16_t mine[3] = {}, theirs[3] = {};
    _labInts(kLab16, mine);
    other._labInts(kLab16, theirs);
    constexpr int64_t kNeutral = 32896;
    auto blend = [&](int64_t c1, int64_t c2) {
        const double scaled = double((65536 - 2 * std::llabs(c1 - kNeutral)) * (c2 - kNeutral)) / 65536.0;
        return static_cast<uint16_t>((c1 + static_cast<int64_t>(std::floor(scaled))) & 0xFFFF);
    };
    const uint16_t result[3] = {
        static_cast<uint16_t>((uint64_t(mine[0]) * theirs[0] + 65535) >> 16),
        blend(mine[1], theirs[1]),
        blend(mine[2], theirs[2]),
    };
    float lab[3] = {};
    if (qelCMM_ConvertLab2Lab(result, kLab16, lab, kLabFloat, 1) == 0)
        for (unsigned i = 0; i < 3; ++i)
            _values[i] = lab[i];
    return *this;
}
