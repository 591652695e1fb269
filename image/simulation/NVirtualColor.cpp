/*
 * Turns the colour element's text into 8-bit component bytes and back. A load matches the "Space"
 * attribute against a name table, which gives both the space code and the depth of the numbers,
 * then parses into a side buffer before it touches the value fields. A save starts from the
 * document in _data and puts the value and "Space" held in memory over it. The constructors set
 * the defaults before they load or copy, so a load that stops early still leaves defined values.
 */
#include "NVirtualColor.h"

#include "UGridRound.h"
#include "ULogFailure.h"

#include <algorithm>
#include <cstring>

namespace {

// Sample depths of the "Space" names.
enum class TDepth { k8, k16, k32 };

// The depth matters to reading alone: a colour read as "RGB16" keeps just the code kSpaceRGB and
// is saved under "RGB".
struct TSpaceName {
    const char* name;
    unsigned space;
    TDepth depth;
};

// In the order they are compared.
constexpr TSpaceName kSpaceNames[] = {
    {"RGB", NVirtualColor::kSpaceRGB, TDepth::k8},   {"RGB16", NVirtualColor::kSpaceRGB, TDepth::k16},
    {"CMYK", NVirtualColor::kSpaceCMYK, TDepth::k8}, {"CMYK16", NVirtualColor::kSpaceCMYK, TDepth::k16},
    {"LAB", NVirtualColor::kSpaceLab, TDepth::k8},   {"LAB32", NVirtualColor::kSpaceLab, TDepth::k32},
};

unsigned char Byte(double value)
{
    return qelgrid::RoundHalfAway<unsigned char>(value);
}

// The value text as 8-bit values; the count parsed (at most 16).
int ParseValues(const NString& text, TDepth depth, unsigned char* out)
{
    constexpr size_t n = NVirtualColor::kMaxValues;
    switch (depth) {
    case TDepth::k8:
        return text.FilterColorValue(out, n);
    case TDepth::k16: {
        uint16_t wide[n] = {};
        const int count = text.FilterColorValue(wide, n);
        // Dividing by 257 maps the 16-bit range exactly onto 8 bits, since 65535 / 257 = 255;
        // 32768 gives about 127.502 and rounds to 128.
        for (int i = 0; i < count; ++i)
            out[i] = Byte(wide[i] / 257.0);
        return count;
    }
    case TDepth::k32: {
        float lab[n] = {};
        const int count = text.FilterColorValue(lab, n);
        // The index picks the scale: an L of 50 becomes 127.5 and rounds to 128, an a of -20
        // becomes 108, and a value past the third is rounded as it stands.
        for (int i = 0; i < count; ++i)
            out[i] = Byte(i == 0 ? lab[i] * 255.0 / 100.0 : i < 3 ? lab[i] + 128.0 : lab[i]);
        return count;
    }
    }
    return 0;
}

} // namespace

NVirtualColor::NVirtualColor()
{
    NVirtualColor::_init();
}

NVirtualColor::NVirtualColor(NXML& xml)
{
    NVirtualColor::_init();
    NVirtualColor::_load(xml);
}

NVirtualColor::NVirtualColor(const char* bytes, unsigned length)
{
    NVirtualColor::_init();
    NXML parsed;
    if (_parse(bytes, length, parsed))
        NVirtualColor::_load(parsed);
}

NVirtualColor::NVirtualColor(const NVirtualColor& other) : NVirtualBaseXML()
{
    NVirtualColor::_init();
    NVirtualColor::_copy(other);
}

NVirtualColor::~NVirtualColor()
{
    NVirtualColor::_dispose();
}

NVirtualColor& NVirtualColor::operator=(const NVirtualColor& other)
{
    if (this != &other)
        _copy(other);
    return *this;
}

std::string NVirtualColor::MainKey() const
{
    return "Color";
}

void NVirtualColor::_setDefaults()
{
    _space = kSpaceRGB;
    _count = 3;
    std::memset(_values, 0, sizeof _values);
    _values[0] = 255;
}

void NVirtualColor::_init()
{
    _setDefaults();
}

void NVirtualColor::_dispose() {}

void NVirtualColor::_copy(const NVirtualBaseXML& other)
{
    // The pointer cast yields null for another kind of object; then the base part is copied and
    // the colour fields here stay.
    if (const auto* color = dynamic_cast<const NVirtualColor*>(&other))
        _copy(*color);
    else
        NVirtualBaseXML::_copy(other);
}

void NVirtualColor::_copy(const NVirtualColor& other)
{
    NVirtualBaseXML::_copy(other);
    _space = other._space;
    _count = other._count;
    std::memcpy(_values, other._values, sizeof _values);
}

void NVirtualColor::_load(NXML& xml)
{
    try {
        NVirtualBaseXML::_load(xml);
        if (!_hasRoot(xml))
            return;
        const TSpaceName* found = nullptr;
        NXML element;
        std::string spaceText;
        // Without the element or its "Space" attribute, found stays null and the value text is
        // ignored, because its depth is unknown.
        if (xml.GetObjectForKey("Color", element, -1) && element.GetMainAttributeByName("Space", spaceText)) {
            NString name(spaceText, NString::kEncodingUTF8);
            name.Convert(NString::kEncodingMacRoman);
            name.Uppercase();
            const auto* match =
                std::find_if(std::begin(kSpaceNames), std::end(kSpaceNames),
                             [&](const TSpaceName& s) { return name.CompareNoCase(s.name) == 0; });
            // An unknown name ends the load before _space changes, so code, count and bytes still
            // belong together.
            if (match == std::end(kSpaceNames))
                return;
            found = match;
            _space = found->space;
        }
        const std::string text = xml.GetMainValue();
        if (text.empty() || !found)
            return;
        // Parsed aside, so that a text that fails half-way changes nothing.
        unsigned char values[kMaxValues] = {};
        const int count = ParseValues(NString(text, NString::kEncodingUTF8), found->depth, values);
        // A negative count becomes 0 here; cast to unsigned without the clamp, it would make the
        // memcpy length huge.
        const unsigned kept = static_cast<unsigned>(std::clamp(count, 0, int(kMaxValues)));
        // Bytes past the count keep what they held: "10,20" read as "RGB" over the defaults gives
        // 10, 20, 0 with a count of 2.
        std::memcpy(_values, values, kept);
        _count = kept;
    } catch (const std::exception& e) {
        ULogFailure("simulation colour values not read", e);
    }
}

void NVirtualColor::_save(NXML& out)
{
    try {
        const std::string key = MainKey();
        _assign(out, _data);
        if (!_hasRoot(out))
            out.Create(key);
        const char* name = _space == kSpaceRGB    ? "RGB"
                           : _space == kSpaceCMYK ? "CMYK"
                           : _space == kSpaceLab  ? "LAB"
                                                  : nullptr;
        if (!name) {
            // SetSpace takes any number, so a code such as 1 can arrive here; it is written with
            // an empty value.
            out.SetValueForKey(key, "");
            return;
        }
        NString text;
        text.InitWithFilterColor(_values, _space == kSpaceCMYK ? 4 : 3);
        out.SetValueForKey(key, text.Data());
        out.SetAttributeForKey(key, "Space", name);
    } catch (const std::exception& e) {
        ULogFailure("simulation colour not saved", e);
    }
}
