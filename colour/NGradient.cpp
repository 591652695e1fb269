/*
 * Keeps a colour ramp as a short list of stops on a scale of 256 or 65536 steps and expands it on
 * request into a buffer, a single colour, a fixed table or an XML element. Stops enter through
 * SetColor, which brings them into the gradient's profile and keeps the list sorted with one stop
 * per index; lookups and ramp code rely on that order. Loading builds a separate gradient from the
 * element and then copies its members over. For output, RGB and Lab interpolate through a hue,
 * other spaces linearly per component. The bit depth is a member that output calls change for
 * their own duration and put back.
 */
#include "NGradient.h"
#include "UColorAttributes.h"
#include "UProfileRef.h"

#include "qelCMM.h"
#include "ULogFailure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>
#include <type_traits>

NIMPLEMENT_DYNAMIC(NGradient, NColorBaseXML)
NIMPLEMENT_DYNAMIC(NSRGBGradient, NGradient)

// The two polar interpolations differ only in their space, the order of the
// components and the size of a hue turn.
struct NGradient::TPolar {
    unsigned space;       // the space the ramp is interpolated in
    unsigned hue;         // index of the hue; saturation or chroma is 1
    unsigned light;       // index of brightness or lightness
    double turn;          // a full turn of the hue
    double whiteDistance; // an end colour this close to white keeps the start's hue
};

// HSB: h 0..1, s, b. LCH: L 0..100, C, h in degrees.
const NGradient::TPolar NGradient::_hsbPolar{NColor::kSpaceHSB, 0, 2, 1.0, 2.0 / 255};
const NGradient::TPolar NGradient::_lchPolar{NColor::kSpaceLCH, 2, 0, 360.0, 50.0};

namespace {

// The last indices, 255 and 65535, differ by exactly the factor 257, so scaling by 257 takes the
// first and last step of the short ramp onto those of the long one.
constexpr unsigned kSteps256 = 256;
constexpr unsigned kSteps65536 = 65536;

constexpr unsigned kChroma = 1;

unsigned validSteps(unsigned steps)
{
    // Any count other than 65536 becomes 256, so after _init the expression _steps - 1 cannot wrap
    // below zero.
    return steps == kSteps65536 ? kSteps65536 : kSteps256;
}

unsigned initialDepth(unsigned steps)
{
    // 32 bits is not chosen here; that depth comes from a space name in the element, from the
    // colour given to Reset or from the caller of BufferAddr.
    return steps == kSteps65536 ? 16 : 8;
}

// The 0 for other depths gives BufferAddr a size of 0 and leads it to the branch that only reports
// whether there is a ramp.
size_t bytesPerValue(unsigned depth)
{
    switch (depth) {
    case 8:
        return 1;
    case 16:
        return 2;
    case 32:
        return 4;
    default:
        return 0;
    }
}

// --- Reading and mixing values in the form of an output ----------------------------------

template <typename T> void readValues(const NColor& color, unsigned count, T* out)
{
    // Doubles are read as floats and widened, so a caller working in double still gets float
    // precision.
    if constexpr (std::is_same_v<T, double>) {
        float narrow[NColor::kMaxComponents] = {};
        color.Value(count, narrow);
        std::copy(narrow, narrow + count, out);
    } else {
        color.Value(count, out);
    }
}

// Blends into what is already there: at weight 0.4 the old value keeps 60 percent. The old value
// is read even at weight 1, so out must hold a defined, finite number beforehand; 0 times a NaN is
// still NaN.
template <typename T> void mix(T& out, T value, double weight)
{
    // Integers round to the nearest, halves upwards: 10 and 21 at weight 0.5 give 15.5, and adding
    // 0.5 before truncating makes 16. Truncation alone would pull blends downwards.
    if constexpr (std::is_integral_v<T>)
        out = static_cast<T>(std::trunc(out * (1 - weight) + value * weight + 0.5));
    else
        out = static_cast<T>(out * (1 - weight) + value * weight);
}

// The colour's values read in the form of the output, mixed into its place.
template <typename T> void mixInto(const NColor& color, unsigned count, T* place, double weight)
{
    // count must not exceed the size of this array; the callers take it from _valuesPerStep, which
    // caps it.
    T read[NColor::kMaxComponents] = {};
    readValues(color, count, read);
    for (unsigned i = 0; i < count; ++i)
        mix(place[i], read[i], weight);
}

// The steps strictly between stops at a and b that lie within first to
// last; false when there are none.
bool stepsBetween(unsigned a, unsigned b, unsigned first, unsigned last, unsigned& from, unsigned& to)
{
    // Neighbouring stops such as 10 and 11 have no step between them. Testing this first also
    // keeps b - 1 from wrapping around when b is 0.
    if (b <= a + 1)
        return false;
    from = std::max(first, a + 1);
    to = std::min(last, b - 1);
    return from <= to;
}

// Reads a component directly at the depth of the output, so a stop is stored without passing
// through mix.
template <typename T> T stopComponent(const NColor& color, unsigned index)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return color.Component8(index);
    else if constexpr (std::is_same_v<T, uint16_t>)
        return color.Component16(index);
    else
        return static_cast<T>(color.Component32(index));
}

// The saturation (or chroma) fraction p after the gamma curve. An end above
// the start makes p negative, which has no real power: that ramp stays linear.
float gammaFraction(float p, double gamma)
{
    // Written as !(p >= 0) so that a NaN also leaves here unchanged.
    if (gamma == 1.0 || !(p >= 0))
        return p;
    const float curved = std::pow(p, static_cast<float>(gamma));
    // A negative gamma makes the power of 0 infinite; the linear fraction stands in for it.
    return std::isfinite(curved) ? curved : p;
}

// The "Space" names and what each stands for.
struct TSpaceName {
    const char* name;
    unsigned space;
    unsigned steps;
    unsigned depth;
};

// The 8-bit names go with 256 steps, the 16 and 32-bit names with 65536. The NCHA names exist at
// 16 bits only, which is why _save treats the other depths of those spaces apart. A pair of space
// and depth occurs once, so the search by pair has a single answer.
constexpr TSpaceName kSpaceNames[] = {
    {"RGB", 1, 256, 8},          {"RGB16", 1, 65536, 16},          {"RGB32", 1, 65536, 32},
    {"CMYK", 4, 256, 8},         {"CMYK16", 4, 65536, 16},         {"CMYK32", 4, 65536, 32},
    {"LAB", 3, 256, 8},          {"LAB16", 3, 65536, 16},          {"LAB32", 3, 65536, 32},
    {"MULTICHANNEL", 9, 256, 8}, {"MULTICHANNEL16", 9, 65536, 16}, {"MULTICHANNEL32", 9, 65536, 32},
    {"NCHA5", 10, 65536, 16},    {"NCHA6", 11, 65536, 16},         {"NCHA7", 12, 65536, 16},
    {"NCHA8", 13, 65536, 16},    {"NCHA9", 14, 65536, 16},         {"NCHA10", 15, 65536, 16},
    {"NCHA11", 16, 65536, 16},   {"NCHA12", 17, 65536, 16},
};

const TSpaceName& spaceFromName(const std::string& utf8)
{
    // Static because the function returns a reference that the caller goes on using. An absent or
    // unknown name thus reads as no space, 256 steps and 8 bits.
    static constexpr TSpaceName kUnknown{"", NColor::kSpaceNone, 256, 8};
    NString text(utf8, NString::kEncodingUTF8);
    text.Convert(NString::kEncodingMacRoman);
    text.Uppercase();
    for (const TSpaceName& row : kSpaceNames)
        if (text.CompareNoCase(row.name) == 0)
            return row;
    return kUnknown;
}

// The "Space" name of a space at a depth; empty when there is none.
std::string nameOfSpace(unsigned space, unsigned depth)
{
    // RGB at 16 bits gives RGB16. At a depth such as 24 no row fits, the result is empty and _save
    // writes no "Space".
    for (const TSpaceName& row : kSpaceNames)
        if (row.space == space && row.depth == depth)
            return row.name;
    return {};
}

bool hasSpaceName(unsigned space)
{
    return space == NColor::kSpaceRGB || space == NColor::kSpaceCMYK || space == NColor::kSpaceLab ||
           space == NColor::kSpaceMultichannel || IsNCHASpace(space);
}

// Removes the root attribute whose name matches without regard to case,
// under the spelling it is stored with.
void removeAttribute(NXML& xml, const std::string& key, const std::string& name)
{
    const NDataContainerAttributesList* attributes = xml.GetMainAttributesPtr();
    if (!attributes)
        return;
    for (const NDataContainerAttributes& attribute : *attributes) {
        if (NString(attribute.name).CompareNoCase(name) == 0) {
            // The name is copied and the loop left right after the removal, so nothing reads the
            // list once it has changed.
            const std::string stored = attribute.name;
            xml.RemoveAttributeForKey(key, stored);
            return;
        }
    }
}

// A profile text of the framework (UTF-8), or empty.
std::string profileText(void* profile, int selector)
{
    // A failing query gives the same empty string as a profile without the text; callers treat
    // both as nothing to write.
    char buffer[512] = {};
    if (qelCMM_GetProfileInformation(profile, selector, buffer, sizeof buffer) != 0)
        return {};
    return buffer;
}

std::string fileNameOf(const std::string& utf8Path)
{
    if (utf8Path.empty())
        return {};
    return NPath(NString(utf8Path, NString::kEncodingUTF8)).GetFileName().Data(NString::kEncodingUTF8);
}

// 32-bit components into the range of their space: L* 0..100 and a*, b*
// -128..127 for LAB, 0..1 for RGB, CMYK and multichannel. A finite value far
// beyond it would overflow the ramp's conversions into infinities and NaN.
void clampToDomain(unsigned space, float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // These bounds suit the spaces other than Lab, where the range also depends on the
        // position: an L* of 120 becomes 100, an a* of 120 stays.
        float low = 0.0f, high = 1.0f;
        if (space == NColor::kSpaceLab)
            low = i == 0 ? 0.0f : -128.0f, high = i == 0 ? 100.0f : 127.0f;
        values[i] = std::clamp(values[i], low, high);
    }
}

// The components of a values entry in the form T into the colour; CMYK is
// stored as the complement of the ink. Throws for a piece that is no number.
template <typename T> void readComponents(const NString& text, unsigned space, T full, NColor& color)
{
    T values[NColor::kMaxComponents] = {};
    const int32_t n = UColorAttributes::ReadComponents(text, values, NColor::kMaxComponents);
    // The count is held to the size of the array, so the loops below stay inside it however many
    // numbers the text has.
    const int32_t read = std::clamp<int32_t>(n, 0, NColor::kMaxComponents);
    // With a full value of 255, a stored 55 becomes 200. _valuesText does the reverse when it
    // writes.
    for (int32_t i = 0; space == NColor::kSpaceCMYK && i < read; ++i)
        values[i] = static_cast<T>(full - values[i]);
    // Comes after the complement, so the range applies to the values the colour receives. Integer
    // forms are already bounded by their type.
    if constexpr (std::is_floating_point_v<T>)
        clampToDomain(space, values, read);
    color.SetValue(static_cast<unsigned>(n), values);
}

// Covers the whole table, also places the ramp did not write. At 8 bits 200 becomes 55, and a
// second call would turn it back.
template <typename Table> void complement(Table& table)
{
    using T = std::remove_reference_t<decltype(table.colors[0][0])>;
    for (auto& step : table.colors)
        for (T& value : step)
            value = static_cast<T>(std::numeric_limits<T>::max() - value);
}

} // namespace

// --- Construction -------------------------------------------------------------------------

NGradient::NGradient(NColorBaseXML* parent) : _profile(this), _parent(parent) {}

NGradient::NGradient(unsigned steps, NColorBaseXML* parent) : _profile(this), _parent(parent)
{
    _init(steps, NColor::kSpaceNone, nullptr, false);
}

// The gradient has a space but no stops yet: until SetColor has placed two of them, operator[] has
// nothing to interpolate and BufferAddr returns an error instead of filling a buffer.
NGradient::NGradient(unsigned steps, unsigned space, bool useProfile, NColorBaseXML* parent)
    : _profile(this), _parent(parent)
{
    _init(steps, space, nullptr, useProfile);
}

NGradient::NGradient(unsigned steps, void* profile, bool useProfile, NColorBaseXML* parent)
    : _profile(this), _parent(parent)
{
    _init(steps, NColor::kSpaceNone, profile, useProfile);
}

NGradient::NGradient(unsigned steps, const NPath& profileFile, int, bool useProfile, NColorBaseXML* parent)
    : _profile(this), _parent(parent)
{
    // loaded holds the handle until the constructor ends, so it is valid while _init passes it to
    // _profile. A null handle leaves the gradient without a space.
    UProfileRef loaded(UProfileRef::LoadFile(profileFile));
    _init(steps, NColor::kSpaceNone, loaded.get(), useProfile);
}

NGradient::NGradient(unsigned steps, const NString& profileName, int, bool useProfile, NColorBaseXML* parent)
    : _profile(this), _parent(parent)
{
    UProfileRef loaded(UProfileRef::LoadName(profileName));
    _init(steps, NColor::kSpaceNone, loaded.get(), useProfile);
}

NGradient::NGradient(unsigned steps, const NColor& color, bool useProfile, NColorBaseXML* parent)
    : _profile(this), _parent(parent)
{
    // _init comes first because Reset places the white end by _steps. The space and profile set
    // here are then replaced by those of the colour.
    _init(steps, NColor::kSpaceNone, nullptr, useProfile);
    Reset(color, 0, useProfile);
}

NGradient::NGradient(const NGradient& other, NColorBaseXML* parent)
    : NColorBaseXML(other), _profile(this), _parent(parent)
{
    // _profile is first bound to this object and only then takes over the other's profile. _parent
    // comes from the caller, not from other.
    _copyMembers(other);
}

NGradient::NGradient(const NGradient& other, double opacity, NColorBaseXML* parent)
    : _profile(this), _parent(parent)
{
    if (opacity == 1.0) {
        NColorBaseXML::operator=(other);
        _copyMembers(other);
    } else if (opacity > 0 && opacity < 1) {
        // The other's ramp from step c on, stretched over the whole gradient.
        NColorBaseXML::operator=(other);
        _copyMembers(other);
        _stops.clear();
        // With opacity 0.5 and 256 steps c is 127.5: step 0 takes the other's colour at 128, a
        // stop at 200 moves to (200 - 127.5) / 0.5 = 145, and 255 stays at 255. The colour is
        // asked of other because the stops here have just been cleared.
        const double c = (1 - opacity) * (_steps - 1);
        SetColor(0, other[static_cast<unsigned>(std::round(c))], 0);
        for (const NColorIndexed& stop : other._stops)
            if (stop.Index() > c)
                SetColor(static_cast<unsigned>(std::round((stop.Index() - c) / opacity)), stop, 0);
    } else {
        // Reached for an opacity of 0 or less, above 1 or not a number. The result is white from
        // end to end in the other's space, with 256 steps whatever the other had.
        _init(kSteps256, NColor::kSpaceNone, nullptr, false);
        Reset(NColor::White(other._space, other._components), 0, false);
    }
}

NGradient::NGradient(const char* text, unsigned length, TProfileResolverProc resolver, void* user, int engine,
                     NColorBaseXML* parent)
    : _profile(this), _parent(parent)
{
    // _load asks MainKey while this constructor runs, so the answer is the one of NGradient and
    // the element sought is "Gradient", even when a subclass is being built.
    _loadText(text, length, resolver, user, engine);
}

NGradient::NGradient(NXML& element, TProfileResolverProc resolver, void* user, int engine,
                     NColorBaseXML* parent)
    : _profile(this), _parent(parent)
{
    _load(element, nullptr, resolver, user, engine);
}

NGradient::~NGradient() = default;

// Empties the gradient for a new space. A given profile decides the space over the argument, and
// _space must be settled before _components is derived from it. Gamma and the _hsb2lch flag are
// left alone, so a caller that needs other values sets them itself.
void NGradient::_init(unsigned steps, unsigned space, void* profile, bool useProfile)
{
    _steps = validSteps(steps);
    _depth = initialDepth(_steps);
    _space = profile ? NColor::SpaceFromProfile(profile) : space;
    _components = NColor::ComponentsBySpace(_space);
    _profile.SetProfile(profile);
    _useProfile = useProfile;
    _stops.clear();
}

// Copies what makes up the ramp but neither the element in _data nor _parent, so a gradient can
// take over a freshly loaded ramp and keep its place in its document.
void NGradient::_copyMembers(const NGradient& other)
{
    if (this == &other)
        return;
    _useProfile = other._useProfile;
    _profile = other._profile;
    _space = other._space;
    _depth = other._depth;
    _steps = other._steps;
    _components = other._components;
    _gamma = other._gamma;
    _stops = other._stops;
    _hsb2lch = other._hsb2lch;
}

NGradient& NGradient::operator=(const NGradient& other)
{
    if (this == &other)
        return *this;
    // Between a gradient and its sRGB twin only the gradient is copied: each
    // keeps its own element.
    if (GetRuntimeClass() == other.GetRuntimeClass())
        NColorBaseXML::operator=(other);
    _copyMembers(other);
    return *this;
}

std::string NGradient::MainKey() const
{
    return "Gradient";
}

// --- Stops --------------------------------------------------------------------------------

bool NGradient::SetColor(unsigned index, const NColor& color, int engine)
{
    // The result is false when the colour was not stored: for an index outside the ramp, or for a
    // colour of another space while the profile is only promised.
    if (index >= _steps)
        return false;
    NColorIndexed stop(color, index);
    // A promised profile is not looked up for the sake of a stop. With no profile to convert into,
    // the colour must already be in the gradient's space and goes in unchanged.
    if (_profile.IsPromised()) {
        if (color.Space() != _space)
            return false;
    } else {
        // Both handles are asked for retained and held by a UProfileRef until the block ends, so
        // they last through the conversion.
        UProfileRef mine(_profile.ProfileAddr(true));
        UProfileRef theirs(color.ProfileAddr(true));
        // A colour without a profile is taken to be in a working profile: the parent's for its
        // space first, then the framework's.
        if (!theirs.get() && _parent)
            theirs.reset(_parent->WorkingProfileBySpace(color.Space()));
        if (!theirs.get())
            theirs.reset(qelCMM_GetWorkingProfile(static_cast<int>(NColor::SpaceNative2CMM(color.Space()))));
        if (qelCMM_CompareProfiles(mine.get(), theirs.get()) != 0) {
            int intent = qelCMM_IntentDefault;
            int flags = 0;
            // Intent and flags start at the defaults and can be changed by this call for the pair
            // of profiles, so it has to precede the conversion that uses them.
            qelCMM_DefaultColorSettings(theirs.get(), mine.get(), &intent, &flags);
            // The paper keeps its values; every other stop is brought into the profile.
            if (index == _steps - 1) {
                stop.Assign(mine.get());
            } else {
                void* target = mine.get();
                stop.Convert(&target, &intent, 1, static_cast<unsigned long>(flags), engine, nullptr);
            }
        }
    }
    // lower_bound finds the first stop at or past the index. Replacing it on a match and inserting
    // before it otherwise keeps the order and the single stop per index that operator[] and
    // _calculateMethod need.
    auto at = std::lower_bound(_stops.begin(), _stops.end(), index,
                               [](const NColorIndexed& s, unsigned i) { return s.Index() < i; });
    if (at != _stops.end() && at->Index() == index)
        *at = stop;
    else
        _stops.insert(at, stop);
    return true;
}

void NGradient::Reset(const NColor& color, int engine, bool useProfile)
{
    _profile.CloseProfile();
    // Space and component count are set before SetColor runs, because a promised profile makes it
    // compare the colour with _space, and the white end is built from both.
    _space = color.Space();
    _components = color.Components();
    _profile.SetProfile(color.ProfileAddr(false));
    _useProfile = useProfile;
    _gamma = 1.0;
    _hsb2lch = true;
    _stops.clear();
    // The two ends together are the least that BufferAddr accepts for a ramp.
    SetColor(0, color, engine);
    SetColor(_steps - 1, NColor::White(_space, _components), engine);
    // The depth follows the colour and not the step count, so a ramp of 256 steps can hold 16 or
    // 32-bit values.
    _depth = color.Depth();
}

void NGradient::SetSteps(unsigned steps)
{
    // Other counts are ignored here, whereas _init turns them into 256. The depth does not change
    // with the steps.
    if ((steps != kSteps256 && steps != kSteps65536) || steps == _steps)
        return;
    for (NColorIndexed& stop : _stops) {
        // Going up, 128 becomes 32896. Going down, 128 gives 513 / 514, which is 0, and 129 gives
        // 515 / 514, which is 1. The last index, 65535, comes down to 255 and so stays on the last
        // step.
        const unsigned index = stop.Index();
        // Down: index / 257 rounded to the nearest step.
        stop.SetIndex(steps == kSteps65536 ? index * 257 : (2 * index + 257) / 514);
    }
    // Stops that now share an index: the later one stands there.
    for (size_t i = 0; i + 1 < _stops.size();) {
        // Going down, 300 and 330 both become 1 and the colour from 330 stays. i does not advance
        // after an erase, so a longer run is reduced to its last stop. The loop condition adds to
        // i instead of subtracting from size(), which would wrap for an empty list.
        if (_stops[i].Index() == _stops[i + 1].Index())
            _stops.erase(_stops.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    _steps = steps;
}

unsigned NGradient::OpacityIndex(double opacity) const
{
    const double index = (_steps - 1) * opacity;
    // Also catches a NaN, which must not reach the cast to unsigned.
    if (!(index > 0))
        return 0;
    // Half of a 256-step ramp is 127.5 and gives 128; an opacity above 1 stays on the last step.
    return index >= _steps - 1 ? _steps - 1 : static_cast<unsigned>(std::round(index));
}

void NGradient::InvertComponents()
{
    for (NColorIndexed& stop : _stops)
        stop.InvertComponents();
}

void NGradient::ClipComponents()
{
    for (NColorIndexed& stop : _stops)
        for (unsigned c = 0; c < stop.Components(); ++c) {
            const double v = stop.Component32(c);
            // A component already within range is not written back, so it keeps its stored value.
            if (v < 0.0 || v > 1.0)
                stop.SetComponent(c, std::clamp(v, 0.0, 1.0));
        }
}

// --- Profile ------------------------------------------------------------------------------

void* NGradient::ProfileAddr(bool retain) const
{
    return _profile.ProfileAddr(retain);
}

NProfile NGradient::Profile() const
{
    void* handle = _profile.ProfileAddr(false);
    if (!handle)
        return NProfile(_space, 0, nullptr);
    NProfile profile(handle, 0, nullptr);
    // Name and file come from the framework, and each is set only when there is text for it, so
    // the caller does not meet an empty attribute.
    const std::string description = profileText(handle, qelCMM_InfoDescription);
    if (!description.empty())
        profile.SetAttributeForKey("ProfileName", NString(description, NString::kEncodingUTF8));
    const std::string alias = fileNameOf(profileText(handle, qelCMM_InfoPath));
    if (!alias.empty())
        profile.SetAttributeForKey("Alias", NString(alias, NString::kEncodingUTF8));
    return profile;
}

int32_t NGradient::Assign(void* profile)
{
    // The stops are assigned the profile, not converted into it as SetColor does for most stops. A
    // null profile leaves _space as it was. Exceptions end here and become kErrFailed.
    try {
        _profile.SetProfile(profile);
        if (profile)
            _space = NColor::SpaceFromProfile(profile);
        for (NColorIndexed& stop : _stops)
            stop.Assign(profile);
        return 0;
    } catch (...) {
        return kErrFailed;
    }
}

int32_t NGradient::Assign(const NPath& profileFile)
{
    UProfileRef loaded(UProfileRef::LoadFile(profileFile));
    return Assign(loaded.get());
}

int32_t NGradient::Assign(const NString& profileName)
{
    UProfileRef loaded(UProfileRef::LoadName(profileName));
    return Assign(loaded.get());
}

// --- Comparison and checksum ------------------------------------------------------------

bool NGradient::operator==(const NGradient& other) const
{
    if (_space != other._space || _steps != other._steps || _components != other._components ||
        _gamma != other._gamma || _hsb2lch != other._hsb2lch || _profile != other._profile ||
        _stops.size() != other._stops.size())
        return false;
    for (size_t i = 0; i < _stops.size(); ++i)
        if (static_cast<const NColor&>(_stops[i]) != static_cast<const NColor&>(other._stops[i]))
            return false;
    return true;
}

bool NGradient::operator!=(const NGradient& other) const
{
    return !(*this == other);
}

void NGradient::UpdateChecksum(NChecksum* checksum)
{
    if (!checksum)
        return;
    // The order of these updates and the text form of the numbers are part of the result; changing
    // either changes the checksum of an unchanged gradient.
    checksum->Update(NString::StringWithUInt(_space));
    checksum->Update(NString::StringWithUInt(_steps));
    checksum->Update(NString::StringWithUInt(_depth));
    checksum->Update(NString::StringWithUInt(_components));
    checksum->Update(NString::StringWithDoubleFP(_gamma));
    checksum->Update(std::string(_hsb2lch ? "Y" : "N"));
    // The profile enters through its own checksum. Without a handle nothing is added for it.
    if (void* handle = _profile.ProfileAddr(false))
        checksum->Update(NString::StringWithInt(static_cast<int32_t>(qelCMM_ChecksumProfile(handle))));
    for (NColorIndexed& stop : _stops)
        stop.UpdateChecksum(checksum);
}

// --- XML ------------------------------------------------------------------------------------

int32_t NGradient::SetData(NXML& element, void* profile, TProfileResolverProc resolver, void* user,
                           int engine)
{
    return _load(element, profile, resolver, user, engine);
}

void NGradient::_loadText(const char* text, unsigned length, TProfileResolverProc resolver, void* user,
                          int engine)
{
    NXML parsed;
    // The text is copied by its length, so it need not end in a zero byte. Null text, or text that
    // does not parse, hands _load a document without content.
    if (text) {
        try {
            std::istringstream input(std::string(text, length));
            if (!parsed.LoadFromStream(input))
                parsed.Init();
        } catch (...) {
            parsed.Init();
        }
    }
    _load(parsed, nullptr, resolver, user, engine);
}

int32_t NGradient::_load(NXML& element, void* proposal, TProfileResolverProc resolver, void* user, int engine)
{
    // The base runs first because the lines below read the element from _data.
    NColorBaseXML::_load(element);
    try {
        NXML gradient;
        // A missing element is no error: the members return to those of a default gradient and the
        // result is 0. An exception while reading, by contrast, ends in a white ramp and
        // kErrFailed.
        if (!_hasDocument(_data) || !_data.GetObjectForKey(MainKey(), gradient, -1)) {
            _copyMembers(NGradient());
            return 0;
        }

        std::string text;
        // The reference points to a static row, so it stays valid although text is reused for the
        // attributes that follow.
        const TSpaceName& read =
            spaceFromName(gradient.GetMainAttributeByName("Space", text) ? text : std::string());
        // Gamma keeps its present value when the attribute is missing, and so does the flag below,
        // also when its text is neither Y nor N.
        if (gradient.GetMainAttributeByName("Gamma", text))
            _gamma = NString::DoubleValue(text);
        if (gradient.GetMainAttributeByName("HSB2LCH", text)) {
            if (NString(text).CompareNoCase("Y") == 0)
                _hsb2lch = true;
            else if (NString(text).CompareNoCase("N") == 0)
                _hsb2lch = false;
        }

        // The profile: none for multichannel; the caller's proposal when it is
        // of the gradient's space; otherwise what the attributes name.
        UProfileRef found;
        void* profile = nullptr;
        bool useProfile = false;
        NString name;
        NPath alias;
        // Tries the parent's embedded profile by checksum first. Failing that, a name or alias
        // goes to the resolver, and with neither the parent's working profile for the space is
        // taken. found may still be empty afterwards; useProfile is true then, and the name and
        // alias read here go into the promise below.
        auto lookUp = [&]() {
            useProfile = true;
            if (_parent && gradient.GetMainAttributeByName("Checksum", text))
                found.reset(_parent->EmbeddedProfile(NString::UIntValue(text)));
            if (found.get())
                return;
            if (gradient.GetMainAttributeByName("ProfileName", text)) {
                name = NString(text, NString::kEncodingUTF8);
                name.Convert(NString::kEncodingMacRoman);
            }
            if (gradient.GetMainAttributeByName("Alias", text)) {
                alias = NPath(NString(text, NString::kEncodingUTF8));
                alias.Convert(NString::kEncodingMacRoman);
            }
            if (name.Empty() && alias.Empty())
                found.reset(_parent ? _parent->WorkingProfileBySpace(read.space) : nullptr);
            else
                found.reset(
                    NPromisedProfile::_resolveColorProfile(alias, name, resolver, user, engine, true));
        };
        if (read.space == NColor::kSpaceMultichannel) {
            useProfile = false;
        } else if (gradient.GetMainAttributeByName("UseProfile", text) &&
                   NString(text).CompareNoCase("Y") == 0) {
            lookUp();
        } else if (proposal) {
            // The proposal's space is translated from the framework's numbering before it is
            // compared. A CMYK proposal for an RGB element is passed over and the attributes are
            // searched instead; an accepted one leaves useProfile false. If its space cannot be
            // read, the gradient gets no profile.
            int32_t cmmSpace = 0;
            if (qelCMM_GetProfileInformation(proposal, qelCMM_InfoSpace, &cmmSpace, sizeof cmmSpace) == 0) {
                if (NColor::SpaceCMM2Native(cmmSpace) == read.space)
                    profile = proposal;
                else
                    lookUp();
            }
        }
        if (!profile)
            profile = found.get();

        // The ramp is built in a gradient of its own, so the stops and profile of this object
        // change only through _copyMembers, after the values have been read.
        NGradient loaded;
        if (profile) {
            loaded._init(read.steps, NColor::kSpaceNone, profile, useProfile);
        } else {
            loaded._init(read.steps, read.space, nullptr, useProfile);
            // A profile not at hand: a promise, looked up when first used.
            if (useProfile) {
                // Name and alias are kept as read, so _save can write them back even if the
                // profile is never found.
                loaded._profile.SetProfile(name, alias);
                loaded._profile.SetSpace(read.space);
            }
        }
        // loaded has been given the handle by now and profile is not used again, so this reference
        // can be dropped.
        found.reset(nullptr);
        // Must follow _init, which derives 8 or 16 from the step count, and precede _parseValues,
        // which reads the components by it. RGB32 has 65536 steps, so _init sets 16 and this line
        // makes it 32.
        loaded._depth = read.depth;
        double maxIndex = 0;
        if (gradient.GetMainAttributeByName("MaxIndex", text))
            maxIndex = NString::DoubleValue(text);
        loaded._parseValues(gradient.GetMainValue(), maxIndex, engine);

        // The paper: white at the last step (and at 0 when nothing was read).
        const unsigned count = loaded[0].Components();
        if (loaded._stops.empty())
            loaded.SetColor(0, NColor::White(loaded._space, count), engine);
        // SetColor can refuse a colour, so the list may still be empty here; the first test keeps
        // back() from being called on it.
        if (loaded._stops.empty() || loaded._stops.back().Index() != loaded._steps - 1)
            loaded.SetColor(loaded._steps - 1, NColor::White(loaded._space, count), engine);

        // _init does not set these two, and _copyMembers takes them from loaded, so without this
        // step the values read above would be lost.
        loaded._gamma = _gamma;
        loaded._hsb2lch = _hsb2lch;
        _copyMembers(loaded);
        return 0;
    } catch (...) {
        // _copyMembers does not touch _data, so the element is still held although the ramp is now
        // white.
        _copyMembers(NGradient(kSteps256, NColor::White(NColor::kSpaceRGB), false, nullptr));
        return kErrFailed;
    }
}

void NGradient::_parseValues(const std::string& list, double maxIndex, int engine)
{
    // A promise is not looked up just to parse. The working colour then has only the space, which
    // is what SetColor checks in that case.
    void* handle = _profile.IsPromised() ? nullptr : _profile.ProfileAddr(false);
    NColor working = handle ? NColor(handle) : NColor(_space);
    std::string text = list;

    // One colour alone stands for the whole ramp: from the first step to the
    // last. The end is given in the positions' own scale ("MaxIndex", else 255,
    // which 16 and 32 bits scale by 257), so it lands on the last step; a fixed
    // 65535 would put it outside a deep ramp that has no "MaxIndex".
    const size_t semicolon = text.find(';');
    const size_t at = text.find('@');
    // A trailing semicolon still counts as one colour. At 8 bits 255,0,0@40 becomes
    // 255,0,0@0;255,0,0@255, its own position dropped. Without an @ the colour stays a single stop
    // at 0 and runs towards the white that _load adds.
    if ((semicolon == std::string::npos || semicolon + 1 == text.size()) && at != std::string::npos) {
        const std::string color = text.substr(0, at);
        const double last = maxIndex != 0 ? maxIndex : 255;
        text = color + "@0;" + color + "@" + NString::StringWithDoubleFP(last);
    }

    try {
        while (!text.empty()) {
            const size_t end = text.find(';');
            const std::string entry = text.substr(0, end);
            // An entry without an @ is taken as components throughout, at position 0.
            const size_t mark = entry.find('@');
            const NString components(entry.substr(0, mark));
            const double position =
                mark == std::string::npos ? 0 : NString::DoubleValue(entry.substr(mark + 1));

            switch (_depth) {
            case 8:
                readComponents<unsigned char>(components, _space, 255, working);
                break;
            case 16:
                readComponents<unsigned short>(components, _space, 65535, working);
                break;
            case 32:
                readComponents<float>(components, _space, 1.0f, working);
                break;
            default:
                return;
            }

            double index = position;
            // With a "MaxIndex" of 100 at 8 bits, position 50 gives 127.5 and rounds to step 128.
            // Without one, deeper ramps take positions on a scale up to 255, so 128 becomes 32896.
            if (_depth == 8)
                index = maxIndex != 0 ? position * 255 / maxIndex : position;
            else
                index = maxIndex != 0 ? position * 65535 / maxIndex : position * 257;
            index = std::round(index);
            // A position outside the ramp loses its entry.
            if (index >= 0 && index < _steps)
                SetColor(static_cast<unsigned>(index), working, engine);

            // When no semicolon is left the whole text is erased, which ends the loop.
            text.erase(0, end == std::string::npos ? std::string::npos : end + 1);
        }
    } catch (const std::exception& e) {
        // An entry that does not read ends the list; the stops read so far stay.
        ULogFailure("gradient stops read in part", e);
    }
}

std::string NGradient::_valuesText() const
{
    // Produces the form _parseValues reads: components joined by commas, an @ and the index,
    // entries joined by semicolons. The index is on the ramp's own scale, so _save has to write
    // the matching "MaxIndex" beside it.
    const bool cmyk = _space == NColor::kSpaceCMYK;
    std::string text;
    for (const NColorIndexed& stop : _stops) {
        // RGB, Lab and CMYK write a fixed number of components whatever the stop carries; other
        // spaces write as many as the stop has.
        unsigned count = stop.Components();
        if (_space == NColor::kSpaceRGB || _space == NColor::kSpaceLab)
            count = 3;
        else if (cmyk)
            count = 4;
        if (!text.empty())
            text += ';';
        for (unsigned i = 0; i < count; ++i) {
            std::string value;
            switch (_depth) {
            case 8:
                value = NString::StringWithInt(cmyk ? 255 - stop.Component8(i) : stop.Component8(i));
                break;
            case 16:
                value = NString::StringWithInt(cmyk ? 65535 - stop.Component16(i) : stop.Component16(i));
                break;
            case 32: {
                const float v = stop.Component32(i);
                value = NString::StringWithDoubleFP(cmyk ? 1.0f - v : v);
                break;
            }
            default:
                // At any other depth the components are left out and the entry holds only its
                // position.
                continue;
            }
            if (i > 0)
                text += ',';
            text += value;
        }
        text += '@';
        text += NString::StringWithDouble(stop.Index(), 2);
    }
    return text;
}

NXML NGradient::Data()
{
    NXML output;
    _save(output);
    return output;
}

void NGradient::_save(NXML& output)
{
    try {
        // Starting from the loaded element keeps attributes this code does not know. It also keeps
        // old ones, which is why a value at its default is removed below and not merely left
        // unwritten.
        if (_hasDocument(_data))
            output = _data;
        const std::string key = MainKey();
        if (!_hasDocument(output))
            output.Create(key);
        output.SetValueForKey(key, _valuesText());
        output.SetAttributeForKey(key, "MaxIndex", _steps == kSteps65536 ? "65535" : "255");

        // Spaces without a name end the element here; a named space at a
        // depth without a name goes on without "Space".
        if (!hasSpaceName(_space) || (IsNCHASpace(_space) && (_depth == 8 || _depth == 32)))
            return;
        const std::string space = nameOfSpace(_space, _depth);
        if (!space.empty())
            output.SetAttributeForKey(key, "Space", space);

        if (_gamma != 1.0)
            output.SetAttributeForKey(key, "Gamma", NString::StringWithDoubleFP(_gamma));
        else
            removeAttribute(output, key, "Gamma");
        if (!_hsb2lch)
            output.SetAttributeForKey(key, "HSB2LCH", "N");
        else
            removeAttribute(output, key, "HSB2LCH");

        // A promise (a name or an alias) is not looked up again here and goes
        // back out as it came. An open profile stands for the working profile,
        // which is taken now, so that what is saved does not depend on whether
        // anything asked for the profile before.
        NString name;
        NPath alias;
        bool promise = false;
        // A promise with neither name nor alias has nothing to write back, so it is handled like
        // an open profile and ProfileAddr is asked.
        if (_profile.IsPromised()) {
            _profile.ProfileName(name);
            _profile.ProfileAlias(alias);
            promise = !name.Empty() || !alias.Empty();
        }
        void* handle = promise ? nullptr : _profile.ProfileAddr(false);
        auto setOrRemove = [&](const char* attribute, const std::string& value) {
            if (value.empty())
                removeAttribute(output, key, attribute);
            else
                output.SetAttributeForKey(key, attribute, value);
        };
        // The checksum lets _load find the profile embedded in the parent; the name and alias
        // serve when it is not there.
        if (handle) {
            setOrRemove("ProfileName", profileText(handle, qelCMM_InfoDescription));
            setOrRemove("Alias", fileNameOf(profileText(handle, qelCMM_InfoPath)));
            output.SetAttributeForKey(key, "Checksum",
                                      NString::StringWithUInt(qelCMM_ChecksumProfile(handle)));
        } else {
            setOrRemove("ProfileName", name.Data(NString::kEncodingUTF8));
            setOrRemove("Alias", alias.Data(NString::kEncodingUTF8));
            // A name or alias going back out keeps the checksum already in the element, since it
            // can still lead _load to an embedded profile. With neither, there is no profile left
            // for it to describe.
            if (name.Empty() && alias.Empty())
                removeAttribute(output, key, "Checksum");
        }
        // Reads as (handle || _useProfile). An open profile gives Y even when the flag is off, so
        // a later load looks the profile up by the attributes written above.
        output.SetAttributeForKey(key, "UseProfile", handle || _useProfile ? "Y" : "N");
    } catch (const std::exception& e) {
        // The element keeps what was written so far.
        ULogFailure("gradient element saved in part", e);
    }
}

// --- Ramp -------------------------------------------------------------------------------------

unsigned NGradient::_valuesPerStep(TMethod method) const
{
    // The polar methods compute three values, so they write at most three per step, while the
    // distance between steps remains _components. The cap below protects the arrays of
    // kMaxComponents.
    const unsigned count = method == TMethod::Native ? _components : std::min(3u, _components);
    return std::min(count, NColor::kMaxComponents);
}

std::vector<float> NGradient::_fromPolar(unsigned polarSpace, const std::vector<float>& polar,
                                         size_t count) const
{
    if (_space == polarSpace)
        return polar;
    void* transform = qelCMM_CreateDirectColorTrans(nullptr);
    // Errors are thrown as int32_t because BufferAddr catches exactly that type and returns the
    // code; operator[] answers them with white.
    if (!transform)
        throw int32_t(kErrFailed);
    // At least one value per step, so that neither this block nor the width the caller derives
    // from it is 0 for a space without components.
    std::vector<float> converted(count * std::max(1u, NColor::ComponentsBySpace(_space)));
    const int result =
        qelCMM_ConvertColors(transform, polar.data(), NColor::FormatColorFromSpace(polarSpace, 32),
                             converted.data(), NColor::FormatColorFromSpace(_space, 32), count, nullptr);
    // Closed before the result is tested, so that the throw does not leave the transform open.
    qelCMM_CloseTransform(&transform, nullptr);
    if (result != 0)
        throw int32_t(result);
    return converted;
}

template <typename T>
size_t NGradient::_interpolatePolar(const TPolar& polar, const NColor& start, const NColor& end, unsigned a,
                                    unsigned b, T* out, double weight, unsigned first, unsigned last) const
{
    const unsigned n = _valuesPerStep(TMethod::HSB);
    unsigned from = 0, to = 0;
    if (n == 0 || !stepsBetween(a, b, first, last, from, to))
        return 0;

    // Convert works in place, so it is given copies and the stops keep their own space.
    NColor s(start);
    NColor e(end);
    if (const int32_t result = s.Convert(polar.space))
        throw result;
    if (const int32_t result = e.Convert(polar.space))
        throw result;
    const double c1 = s[kChroma], l1 = s[polar.light];
    const double c2 = e[kChroma], l2 = e[polar.light];
    const NColor white = NColor::White(polar.space);
    const auto countsAsWhite = [&](const NColor& color) {
        // With the hue set to 0, near-whites that differ only in hue measure the same distance to
        // white.
        NColor hueless(color);
        hueless.SetComponent(polar.hue, 0.0);
        return hueless.Distance(&white) < polar.whiteDistance;
    };
    // A start without saturation (white or a grey) has no hue of its own: the
    // ramp takes its end's hue, and its saturation rises from the start's own
    // (0 for a true grey) as the mirror image of a ramp into white. Holding it
    // at 0 would draw a white-to-red pair as white up to the red stop.
    const bool fromGrey = c2 != 0 && (c1 == 0 || (countsAsWhite(s) && !countsAsWhite(e)));
    double h2 = e[polar.hue];
    // From grey to red both hues are that of the red, so the hue does not move along the ramp.
    // This comes before the next test, which may replace h2.
    const double h1 = fromGrey ? h2 : s[polar.hue];
    // A ramp into white keeps the hue of its coloured end.
    if (countsAsWhite(e))
        h2 = h1;

    const size_t count = to - from + 1;
    // Three floats per step, gathered for the whole stretch so that one call to _fromPolar
    // converts them together.
    std::vector<float> values(count * 3);
    for (size_t j = 0; j < count; ++j) {
        const unsigned k = from + static_cast<unsigned>(j);
        // The share of the start colour: with a at 0, b at 10 and k at 2 it is 0.8. The stops
        // themselves are excluded, so it stays strictly between 0 and 1.
        const double t = double(b - k) / double(b - a);
        double hue;
        // In LCH 350 and 10 degrees are 340 apart, more than half of 360. Counting 10 as 370 puts
        // the midpoint at 370 - 20 * 0.5 = 360, which fmod brings to 0; the plain formula would
        // pass through 180.
        if (std::fabs(h2 - h1) >= polar.turn / 2) {
            // The short way round.
            if (h1 > h2)
                hue = std::fmod((h2 + polar.turn) - ((h2 + polar.turn) - h1) * t, polar.turn);
            else
                hue = std::fmod(h2 - (h2 - h1 - polar.turn) * t, polar.turn);
        } else {
            hue = h2 - (h2 - h1) * t;
        }
        double chroma = 0;
        if (c1 != 0 && !fromGrey) {
            // p is the part of the start's chroma lost so far. From 80 to 20 the linear value
            // halfway is 50, so p is 1 - 50 / 80 = 0.375. Gamma 1 gives 80 * 0.625 = 50; gamma 2
            // squares p and gives 68.75, so the colour fades later.
            const float p = static_cast<float>(1 - (c1 - double(k - a) * (c1 - c2) / double(b - a)) / c1);
            chroma = c1 * (1 - gammaFraction(p, _gamma));
        } else if (fromGrey) {
            // From 0 to 60 halfway, gamma 1 gives 30 and gamma 2 gives 60 - 60 * 0.25 = 45.
            // Dividing by c1, as the branch above does, is not possible for a true grey.
            chroma = c2 - (c2 - c1) * gammaFraction(static_cast<float>(t), _gamma);
        }
        float* value = &values[j * 3];
        value[polar.hue] = static_cast<float>(hue);
        value[kChroma] = static_cast<float>(chroma);
        value[polar.light] = static_cast<float>(l2 - (l2 - l1) * t);
    }

    const std::vector<float> converted = _fromPolar(polar.space, values, count);
    // The width follows what came back: 3 if the ramp stayed in the polar space, otherwise that of
    // the gradient's space.
    const unsigned width = static_cast<unsigned>(converted.size() / count);
    // out points at step first, not at step 0, so positions are counted from there. Steps lie
    // _components apart even when only n values are written.
    for (size_t j = 0; j < count; ++j)
        mixInto(NColor(_space, width, &converted[j * width]), n, out + (from + j - first) * _components,
                weight);
    // operator[] asks for a single step and uses this number as its component count.
    return count * n;
}

template <typename T>
size_t NGradient::_interpolateNative(const NColor& start, const NColor& end, unsigned a, unsigned b, T* out,
                                     double weight, unsigned first, unsigned last) const
{
    const unsigned n = _valuesPerStep(TMethod::Native);
    unsigned from = 0, to = 0;
    if (n == 0 || !stepsBetween(a, b, first, last, from, to))
        return 0;
    for (unsigned k = from; k <= to; ++k) {
        // Each component moves in a straight line: from 10 to 20 over ten steps, step 2 gives 20 -
        // 10 * 0.8 = 12. Gamma plays no part here.
        const double t = double(b - k) / double(b - a);
        double values[NColor::kMaxComponents] = {};
        for (unsigned i = 0; i < n; ++i)
            values[i] = end[i] - (end[i] - start[i]) * t;
        mixInto(NColor(_space, n, values), n, out + size_t(k - first) * _components, weight);
    }
    return size_t(to - from + 1) * n;
}

// These variants fix the polar space and the output type, which gives _family members of one
// signature for each type.
template <std::floating_point T>
size_t NGradient::_intermediateColorsHSB(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                         T* out, double weight, unsigned first, unsigned last) const
{
    return _interpolatePolar(_hsbPolar, start, end, a, b, out, weight, first, last);
}

size_t NGradient::_intermediateColorsHSB16(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                           uint16_t* out, double weight, unsigned first, unsigned last) const
{
    return _interpolatePolar(_hsbPolar, start, end, a, b, out, weight, first, last);
}

size_t NGradient::_intermediateColorsHSB8(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                          uint8_t* out, double weight, unsigned first, unsigned last) const
{
    return _interpolatePolar(_hsbPolar, start, end, a, b, out, weight, first, last);
}

// _fill uses the LCH variants alone for Lab, and for RGB as a second pass over the HSB result.
template <std::floating_point T>
size_t NGradient::_intermediateColorsLCH(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                         T* out, double weight, unsigned first, unsigned last) const
{
    return _interpolatePolar(_lchPolar, start, end, a, b, out, weight, first, last);
}

size_t NGradient::_intermediateColorsLCH16(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                           uint16_t* out, double weight, unsigned first, unsigned last) const
{
    return _interpolatePolar(_lchPolar, start, end, a, b, out, weight, first, last);
}

size_t NGradient::_intermediateColorsLCH8(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                          uint8_t* out, double weight, unsigned first, unsigned last) const
{
    return _interpolatePolar(_lchPolar, start, end, a, b, out, weight, first, last);
}

// The native variants stay in the gradient's own space, so they need no colour transform.
template <std::floating_point T>
size_t NGradient::_intermediateColorsNative(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                            T* out, double weight, unsigned first, unsigned last) const
{
    return _interpolateNative(start, end, a, b, out, weight, first, last);
}

size_t NGradient::_intermediateColorsNative16(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                              uint16_t* out, double weight, unsigned first,
                                              unsigned last) const
{
    return _interpolateNative(start, end, a, b, out, weight, first, last);
}

size_t NGradient::_intermediateColorsNative8(const NColor& start, const NColor& end, unsigned a, unsigned b,
                                             uint8_t* out, double weight, unsigned first, unsigned last) const
{
    return _interpolateNative(start, end, a, b, out, weight, first, last);
}

// The output type is settled at compile time and only members of that type are named; the method
// is chosen at run time. Anything other than HSB and LCH gets the native ramp.
template <typename T> NGradient::TFamily<T> NGradient::_family(TMethod method)
{
    TFamily<T> hsb, lch, native;
    if constexpr (std::is_same_v<T, uint8_t>) {
        hsb = &NGradient::_intermediateColorsHSB8;
        lch = &NGradient::_intermediateColorsLCH8;
        native = &NGradient::_intermediateColorsNative8;
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        hsb = &NGradient::_intermediateColorsHSB16;
        lch = &NGradient::_intermediateColorsLCH16;
        native = &NGradient::_intermediateColorsNative16;
    } else {
        hsb = &NGradient::_intermediateColorsHSB<T>;
        lch = &NGradient::_intermediateColorsLCH<T>;
        native = &NGradient::_intermediateColorsNative<T>;
    }
    switch (method) {
    case TMethod::HSB:
        return hsb;
    case TMethod::LCH:
        return lch;
    default:
        return native;
    }
}

template <typename T> int32_t NGradient::_calculateMethodHSB(T* buffer, double weight) const
{
    return _calculateMethod(TMethod::HSB, buffer, weight);
}

template <typename T> int32_t NGradient::_calculateMethodLCH(T* buffer, double weight) const
{
    return _calculateMethod(TMethod::LCH, buffer, weight);
}

template <typename T> int32_t NGradient::_calculateMethodNative(T* buffer, double weight) const
{
    return _calculateMethod(TMethod::Native, buffer, weight);
}

template <typename T> int32_t NGradient::_calculateMethod(TMethod method, T* buffer, double weight) const
{
    // BufferAddr returns these codes to its caller. operator[] differs: it answers white without
    // stops, and with a single one that stop's colour.
    if (_stops.empty())
        return kErrNoStops;
    if (_stops.size() == 1)
        return kErrOneStop;
    const size_t stride = _components;
    const unsigned n = _valuesPerStep(method);
    // A space without components has nothing to write and counts as success.
    if (n == 0)
        return 0;

    // Every step is written at its own index, never past the last step.
    auto put = [&](const NColor& stop, unsigned k) {
        if (k >= _steps)
            return;
        // Stops are set outright, without a weight. A second pass at a smaller weight writes the
        // same values again, so the blend between stops leaves the stops exact.
        T* place = buffer + size_t(k) * stride;
        for (unsigned i = 0; i < n; ++i)
            place[i] = stopComponent<T>(stop, i);
    };
    const TFamily<T> family = _family<T>(method);
    // Covers the open stretch between two stops: for 0 and 100 it passes steps 1 to 99, with the
    // buffer already moved to step 1. The returned count is not needed, since failures arrive as
    // exceptions.
    auto between = [&](const NColor& start, const NColor& end, unsigned a, unsigned b) {
        (this->*family)(start, end, a, b, buffer + size_t(a + 1) * stride, weight, a + 1, b - 1);
    };

    // Before the first stop and after the last the ramp holds that stop.
    const NColorIndexed& head = _stops.front();
    for (unsigned k = 0; k < head.Index() && k < _steps; ++k)
        put(head, k);
    put(head, head.Index());
    for (size_t i = 1; i < _stops.size(); ++i) {
        const NColorIndexed& previous = _stops[i - 1];
        const NColorIndexed& stop = _stops[i];
        const unsigned b = std::min(stop.Index(), _steps - 1);
        // Makes sure at least one step lies between, so that b - 1 is not below a + 1.
        if (b > previous.Index() + 1)
            between(previous, stop, previous.Index(), b);
        // On an index that two stops share the later one stands.
        put(stop, stop.Index());
    }
    for (unsigned k = _stops.back().Index() + 1; k < _steps; ++k)
        put(_stops.back(), k);
    return 0;
}

// Gives the share of the HSB ramp in an RGB gradient, judged by the first stop alone: its L plus
// its chroma, capped at 25 and divided by 25. L 10 with chroma 5 gives 0.6, so LCH is mixed in at
// 0.4; black gives 0 and leaves LCH alone. Without stops, or when the conversion fails, 1.0 means
// HSB only.
double NGradient::_averageHSBLCH() const
{
    if (_stops.empty())
        return 1.0;
    NColor start(_stops.front());
    if (start.Convert(NColor::kSpaceLCH) != 0)
        return 1.0;
    const float sum = start.Component32(0) + start.Component32(1);
    return std::min(sum, 25.0f) / 25.0;
}

template <typename T> int32_t NGradient::_fill(unsigned method, T* buffer) const
{
    // method is the number of a colour space here, not a TMethod.
    switch (method) {
    case NColor::kSpaceLab:
        return _calculateMethodLCH(buffer, 1.0);
    case NColor::kSpaceRGB: {
        // The HSB ramp is laid down first at full weight because the LCH pass is mixed into it;
        // the other order would wipe the LCH values out.
        int32_t result = _calculateMethodHSB(buffer, 1.0);
        if (result == 0 && _hsb2lch) {
            const double hsb = _averageHSBLCH();
            if (hsb < 1)
                result = _calculateMethodLCH(buffer, 1 - hsb);
        }
        return result;
    }
    default:
        return _calculateMethodNative(buffer, 1.0);
    }
}

// Meant for two calls: a null buffer gets the needed bytes in length, a real one is filled, or
// refused with kErrFailed if length is too small. Three components in 256 steps need 768 bytes at
// 8 bits and 1536 at 16. Depth 0 stands for the gradient's own depth, method 0 for its own space.
int32_t NGradient::BufferAddr(void* buffer, size_t& length, unsigned depth, unsigned method)
{
    // The requested depth replaces the member while the call runs. Exceptions from filling are
    // caught below and nothing returns early, so the last lines put it back.
    const unsigned saved = _depth;
    if (depth != 0)
        _depth = depth;
    if (method == 0)
        method = _space;
    const size_t size = size_t(_components) * _steps * bytesPerValue(_depth);
    int32_t result = 0;
    if (!buffer) {
        length = size;
    } else if (length < size) {
        result = kErrFailed;
    } else {
        // mix reads the old contents even at full weight, so leftover bytes that form a NaN would
        // stay in a float ramp.
        std::memset(buffer, 0, size);
        try {
            switch (_depth) {
            case 8:
                result = _fill(method, static_cast<uint8_t*>(buffer));
                break;
            case 16:
                result = _fill(method, static_cast<uint16_t*>(buffer));
                break;
            case 32:
                result = _fill(method, static_cast<float*>(buffer));
                break;
            default:
                // No form to write in: only whether there is a ramp at all.
                result = _stops.empty() ? kErrNoStops : _stops.size() == 1 ? kErrOneStop : 0;
                break;
            }
        } catch (int32_t code) {
            result = code;
        } catch (...) {
            result = kErrFailed;
        }
    }
    _depth = saved;
    return result;
}

NColor NGradient::operator[](unsigned index) const
{
    if (index >= _steps || _stops.empty())
        return NColor::White(_space);
    if (_stops.size() == 1)
        return _stops.front();
    // The binary search depends on the order SetColor keeps.
    auto after = std::lower_bound(_stops.begin(), _stops.end(), index,
                                  [](const NColorIndexed& s, unsigned i) { return s.Index() < i; });
    if (after != _stops.end() && after->Index() == index)
        return *after;
    // Before the first stop and after the last: that stop.
    if (after == _stops.begin())
        return *after;
    if (after == _stops.end())
        return _stops.back();
    // after is neither the first stop nor the end at this point, so there is a stop before it and
    // index lies strictly between the two.
    const NColorIndexed& before = *(after - 1);
    if (_space == NColor::kSpaceXYZ)
        return NColor::White(NColor::kSpaceXYZ);

    NColor color(_space, _components);
    UProfileRef profile(_profile.ProfileAddr(true));
    if (profile.get())
        color.Assign(profile.get());
    // Zeroed for the same reason as the buffer in BufferAddr: mix reads the old value.
    double values[NColor::kMaxComponents] = {};
    size_t count = 0;
    try {
        const unsigned a = before.Index(), b = after->Index();
        if (_space == NColor::kSpaceLab) {
            // A range of the single step index puts its values at the start of the array.
            count = _intermediateColorsLCH(before, *after, a, b, values, 1.0, index, index);
        } else if (_space == NColor::kSpaceRGB) {
            count = _intermediateColorsHSB(before, *after, a, b, values, 1.0, index, index);
            // The same blend as in _fill, so that a single step follows the RGB buffer; a change
            // to one belongs in the other too.
            const double hsb = _hsb2lch ? _averageHSBLCH() : 1.0;
            if (hsb < 1)
                _intermediateColorsLCH(before, *after, a, b, values, 1 - hsb, index, index);
        } else {
            count = _intermediateColorsNative(before, *after, a, b, values, 1.0, index, index);
        }
    } catch (...) {
        return NColor::White(_space);
    }
    color.SetValue(static_cast<unsigned>(count), values);
    return color;
}

// --- Gradient tables -------------------------------------------------------------------------

template <typename Table> int32_t NGradient::_table(Table& table, unsigned depth)
{
    using T = std::remove_reference_t<decltype(table.colors[0][0])>;
    // A table step has four places: more components would not fit.
    if (_components > Table::kComponents)
        return kErrTooManyComponents;
    // The BufferAddr calls below pass depth 0 and so use _depth. The old value is put back on
    // success and on the failed allocation alike.
    const unsigned saved = _depth;
    _depth = depth;
    // stops becomes a map of the ramp: 255 where a stop sits, 0 elsewhere. Stops beyond the
    // table's steps are left out.
    std::fill(std::begin(table.stops), std::end(table.stops), uint8_t(0));
    for (const NColorIndexed& stop : _stops)
        if (stop.Index() < Table::kSteps)
            table.stops[stop.Index()] = 255;

    size_t size = 0;
    int32_t result = BufferAddr(nullptr, size, 0, 0);
    if (result == 0) {
        std::vector<T> ramp;
        try {
            // At least one element, because data() of an empty vector may be null and BufferAddr
            // would take that as another question for the size.
            ramp.resize(std::max<size_t>(1, size / sizeof(T)));
        } catch (const std::bad_alloc&) {
            _depth = saved;
            return kErrFailed;
        }
        result = BufferAddr(ramp.data(), size, 0, 0);
        // The copy runs whatever the fill returned, so only a result of 0 vouches for the colours.
        // Places past _components in a step are not written and keep what the caller had there.
        const unsigned steps = std::min<unsigned>(_steps, Table::kSteps);
        for (unsigned step = 0; step < steps; ++step)
            for (unsigned c = 0; c < _components; ++c)
                table.colors[step][c] = ramp[size_t(step) * _components + c];
    }
    _depth = saved;
    return result;
}

int32_t NGradient::_tgradient(qelTypes::TGradientType8& table)
{
    return _table(table, 8);
}

int32_t NGradient::_tgradient16(qelTypes::TGradientType16& table)
{
    return _table(table, 16);
}

int32_t NGradient::_tgradient32(qelTypes::TGradientType32& table)
{
    return _table(table, 32);
}

template <typename Table> int32_t NGradient::_asTable(Table& table)
{
    // Chooses the member by table type, so that one call serves both this gradient and the reduced
    // copy.
    auto produce = [&table](NGradient& gradient) {
        if constexpr (std::is_same_v<Table, qelTypes::TGradientType8>)
            return gradient._tgradient(table);
        else if constexpr (std::is_same_v<Table, qelTypes::TGradientType16>)
            return gradient._tgradient16(table);
        else
            return gradient._tgradient32(table);
    };
    int32_t result;
    if (_steps == kSteps256) {
        result = produce(*this);
    } else {
        // SetSteps moves stops and can drop some, so the reduction is done on a copy and this
        // gradient keeps its 65536 steps.
        NGradient copy(*this, nullptr);
        copy.SetSteps(kSteps256);
        result = produce(copy);
    }
    // The tables carry CMYK as the complement of the stops.
    if (result == 0 && _space == NColor::kSpaceCMYK) {
        if constexpr (std::is_same_v<Table, qelTypes::TGradientType32>)
            InvertTGradient(table);
        else
            complement(table);
    }
    return result;
}

int32_t NGradient::GetAsTGradient(qelTypes::TGradientType8& table)
{
    return _asTable(table);
}

int32_t NGradient::GetAsTGradient(qelTypes::TGradientType16& table)
{
    return _asTable(table);
}

int32_t NGradient::GetAsTGradient(qelTypes::TGradientType32& table)
{
    return _asTable(table);
}

// Works in place on the full table, and a second call undoes the first: 0.25 becomes 0.75 and then
// 0.25 again.
void NGradient::InvertTGradient(qelTypes::TGradientType32& table)
{
    for (auto& step : table.colors)
        for (float& value : step)
            value = 1.0f - value;
}

// --- The sRGB gradient ------------------------------------------------------------------------

NSRGBGradient::NSRGBGradient(NColorBaseXML* parent) : NGradient(parent) {}

NSRGBGradient::NSRGBGradient(const NSRGBGradient& other, NColorBaseXML* parent) : NGradient(other, parent) {}

NSRGBGradient::NSRGBGradient(const NGradient& other, NColorBaseXML* parent) : NGradient(parent)
{
    // Assigned in the body and not passed to the base constructor: operator= compares the runtime
    // classes and leaves out the element of a plain gradient, which is stored under another key.
    NGradient::operator=(other);
}

NSRGBGradient::NSRGBGradient(const char* text, unsigned length, TProfileResolverProc resolver, void* user,
                             int engine, NColorBaseXML* parent)
    : NGradient(parent)
{
    // Loading happens in this body, not in the base constructor, because only here does MainKey
    // answer "sRGBGradient".
    _loadText(text, length, resolver, user, engine);
}

NSRGBGradient::NSRGBGradient(NXML& element, TProfileResolverProc resolver, void* user, int engine,
                             NColorBaseXML* parent)
    : NGradient(parent)
{
    // Called here for the same reason, so that the element is sought under the sRGB key.
    _load(element, nullptr, resolver, user, engine);
}

NSRGBGradient::~NSRGBGradient() = default;

NSRGBGradient& NSRGBGradient::operator=(const NGradient& other)
{
    // An assignment operator of the subclass hides that of the base, so assigning a plain gradient
    // needs this overload.
    NGradient::operator=(other);
    return *this;
}

NSRGBGradient& NSRGBGradient::operator=(const NSRGBGradient& other)
{
    NGradient::operator=(other);
    return *this;
}

std::string NSRGBGradient::MainKey() const
{
    // The inherited _load and _save find and write their element under this key, which keeps both
    // kinds of gradient apart in a document.
    return "sRGBGradient";
}
