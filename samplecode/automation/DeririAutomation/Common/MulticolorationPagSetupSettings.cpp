#include "MulticolorationPagSetupSettings.h"

#include "CStPrefFileXML.h"
#include "UUnitConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace UMulticolorationPagSetupSettings {

namespace {

using Settings = TMulticolorationPagSetupSettings;

struct UnitWord {
    const char* word;
    int32_t unit;
};

// The accented words hold the Mac Roman byte of "í" (0x92).
constexpr UnitWord kUnitWords[] = {
    {"pix", 0}, {"p\x92xel", 0}, {"p\x92xels", 0}, {"pt", 1},  {"punto", 1},   {"puntos", 1},
    {"pul", 2}, {"pulgada", 2},  {"pulgadas", 2},  {"inch", 2}, {"mm", 3},      {"cm", 4},
    {"pc", 5},  {"pica", 5},     {"picas", 5},     {"r", 6},    {"rep", 6},     {"repeticiones", 6},
    {"m", 7},   {"metros", 7},
};

constexpr const char* kUnitNames[] = {"pix", "pt", "inch", "mm", "cm", "pica", "rep", "m"};

template <class T> struct Field {
    const char* group;
    const char* name;
    T Settings::*member;
};

constexpr Field<bool> kBools[] = {
    {kDocumentGroup, "adjustMode", &Settings::adjustMode},
    {kDocumentGroup, "horizontal", &Settings::horizontal},
    {kColorationsGroup, "multicoloration", &Settings::multicoloration},
    {kColorationsGroup, "sampleFilled", &Settings::sampleFilled},
    {kColorSamplesGroup, "exportSamples", &Settings::exportSamples},
};

constexpr Field<int32_t> kUnits[] = {
    {kDocumentGroup, "widthUnits", &Settings::widthUnits},
    {kDocumentGroup, "heightUnits", &Settings::heightUnits},
    {kColorationsGroup, "separationHUnits", &Settings::separationHUnits},
    {kColorationsGroup, "separationVUnits", &Settings::separationVUnits},
    {kColorationsGroup, "sampleOriginHUnits", &Settings::sampleOriginHUnits},
    {kColorationsGroup, "sampleOriginVUnits", &Settings::sampleOriginVUnits},
    {kColorationsGroup, "sampleWidthUnits", &Settings::sampleWidthUnits},
    {kColorationsGroup, "sampleHeightUnits", &Settings::sampleHeightUnits},
};

constexpr Field<double> kDoubles[] = {
    {kDocumentGroup, "widthSize", &Settings::widthSize},
    {kDocumentGroup, "heightSize", &Settings::heightSize},
    {kDocumentGroup, "resolution", &Settings::resolution},
    {kColorationsGroup, "sampleScale", &Settings::sampleScale},
    {kColorationsGroup, "separationHSize", &Settings::separationHSize},
    {kColorationsGroup, "separationVSize", &Settings::separationVSize},
    {kColorationsGroup, "sampleOriginHPos", &Settings::sampleOriginHPos},
    {kColorationsGroup, "sampleOriginVPos", &Settings::sampleOriginVPos},
    {kColorationsGroup, "sampleWidthSize", &Settings::sampleWidthSize},
    {kColorationsGroup, "sampleHeightSize", &Settings::sampleHeightSize},
    {kColorSamplesGroup, "scale", &Settings::scale},
};

constexpr Field<int32_t> kInts[] = {
    {kColorationsGroup, "samplesH", &Settings::samplesH},
    {kColorationsGroup, "samplesV", &Settings::samplesV},
    {kColorationsGroup, "sampleSizeMode", &Settings::sampleSizeMode},
};

constexpr Field<int16_t> kShorts[] = {
    {kColorSamplesGroup, "position", &Settings::position},
    {kColorSamplesGroup, "justification", &Settings::justification},
    {kColorSamplesGroup, "compactSamples", &Settings::compactSamples},
    {kColorSamplesGroup, "backOutOfSamples", &Settings::backOutOfSamples},
};

std::string Key(const char* group, const char* name)
{
    return std::string(group) + "." + name;
}

template <class T> T Within(T value, T low, T high)
{
    return std::clamp(value, low, high);
}

void Positive(double& value, double fallback)
{
    if (!std::isfinite(value) || value <= 0.0)
        value = fallback;
}

void Finite(double& value, double fallback)
{
    if (!std::isfinite(value))
        value = fallback;
}

// A size left at its default follows the unit read for it, so that it
// keeps its length; the resolution follows its unit the same way.
void FollowUnit(Settings& s, const Settings& fallback, double Settings::*member, const TSheetDocument& document)
{
    struct Sized {
        double Settings::*size;
        int32_t Settings::*unit;
        bool horizontal;
    };
    static constexpr Sized kSized[] = {
        {&Settings::widthSize, &Settings::widthUnits, true},
        {&Settings::heightSize, &Settings::heightUnits, false},
        {&Settings::sampleWidthSize, &Settings::sampleWidthUnits, true},
        {&Settings::sampleHeightSize, &Settings::sampleHeightUnits, false},
    };
    if (member == &Settings::resolution) {
        s.resolution = UUnitConvert::ConvertResolution(fallback.resolution, static_cast<short>(fallback.resUnits),
                                                       static_cast<short>(s.resUnits));
        return;
    }
    for (const Sized& sized : kSized)
        if (sized.size == member && s.*sized.unit != fallback.*sized.unit)
            s.*member = UUnitConvert::Convert(fallback.*member, document.resolution,
                                              sized.horizontal ? document.width : document.height,
                                              static_cast<short>(fallback.*sized.unit),
                                              static_cast<short>(s.*sized.unit));
}

} // namespace

int32_t UnitFromWord(std::string_view macRoman)
{
    if (macRoman.size() > 255)
        return 0;
    std::string lower(macRoman);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const UnitWord& entry : kUnitWords)
        if (lower == entry.word)
            return entry.unit;
    return 0;
}

const char* WordFromUnit(int32_t unit)
{
    return unit >= 0 && unit < 8 ? kUnitNames[unit] : kUnitNames[0];
}

int32_t ResUnitFromWord(std::string_view word)
{
    return word == "ppcm" ? 1 : 0;
}

const char* WordFromResUnit(int32_t unit)
{
    return unit == 1 ? "ppcm" : "dpis";
}

TMulticolorationPagSetupSettings Defaults(const TSheetDocument& document, const TExportColorationConfig& setup)
{
    Settings settings;
    const double r = document.resolution;
    settings.widthSize = UUnitConvert::Convert(setup.width, r, document.width, static_cast<short>(setup.unitWidth),
                                               static_cast<short>(settings.widthUnits));
    settings.heightSize = UUnitConvert::Convert(setup.height, r, document.height,
                                                static_cast<short>(setup.unitHeight),
                                                static_cast<short>(settings.heightUnits));
    settings.resolution = r;
    settings.horizontal = setup.rotated != 0;
    settings.sampleWidthSize =
        UUnitConvert::Convert(document.width, r, document.width, 0, static_cast<short>(settings.sampleWidthUnits));
    settings.sampleHeightSize = UUnitConvert::Convert(document.height, r, document.height, 0,
                                                      static_cast<short>(settings.sampleHeightUnits));
    return settings;
}

void Clamp(TMulticolorationPagSetupSettings& s, const TMulticolorationPagSetupSettings& fallback)
{
    s.samplesH = Within(s.samplesH, 1, 100);
    s.samplesV = Within(s.samplesV, 1, 100);
    for (const Field<int32_t>& unit : kUnits)
        s.*unit.member = Within(s.*unit.member, 0, 7);
    s.resUnits = Within(s.resUnits, 0, 1);
    s.position = Within<int16_t>(s.position, 1, 4);
    s.justification = Within<int16_t>(s.justification, 1, 3);
    s.sampleSizeMode = Within(s.sampleSizeMode, 0, 3);
    Positive(s.widthSize, fallback.widthSize);
    Positive(s.heightSize, fallback.heightSize);
    Positive(s.resolution, fallback.resolution);
    Positive(s.sampleWidthSize, fallback.sampleWidthSize);
    Positive(s.sampleHeightSize, fallback.sampleHeightSize);
    Positive(s.sampleScale, fallback.sampleScale);
    Positive(s.scale, fallback.scale);
    Finite(s.separationHSize, fallback.separationHSize);
    Finite(s.separationVSize, fallback.separationVSize);
    Finite(s.sampleOriginHPos, fallback.sampleOriginHPos);
    Finite(s.sampleOriginVPos, fallback.sampleOriginVPos);
}

void ReadPreferences(TMulticolorationPagSetupSettings& settings, const TSheetDocument& document)
{
    const Settings fallback = settings;
    for (const Field<bool>& field : kBools) {
        bool value = false;
        if (CStPrefFileXML::GetBool(Key(field.group, field.name).c_str(), &value))
            settings.*field.member = value;
    }
    for (const Field<int32_t>& field : kUnits) {
        char word[1024] = {0};
        if (CStPrefFileXML::GetCString(Key(field.group, field.name).c_str(), word, 0, sizeof word))
            settings.*field.member = UnitFromWord(std::string_view(word, strnlen(word, sizeof word)));
    }
    char resWord[1024] = {0};
    if (CStPrefFileXML::GetCString(Key(kDocumentGroup, "resUnits").c_str(), resWord, 0, sizeof resWord))
        settings.resUnits = ResUnitFromWord(resWord);
    for (const Field<double>& field : kDoubles) {
        double value = 0.0;
        if (CStPrefFileXML::GetDouble(Key(field.group, field.name).c_str(), &value))
            settings.*field.member = value;
        else
            FollowUnit(settings, fallback, field.member, document);
    }
    for (const Field<int32_t>& field : kInts) {
        int32_t value = 0;
        if (CStPrefFileXML::GetInt32(Key(field.group, field.name).c_str(), &value))
            settings.*field.member = value;
    }
    for (const Field<int16_t>& field : kShorts) {
        int16_t value = 0;
        if (CStPrefFileXML::GetInt16(Key(field.group, field.name).c_str(), &value))
            settings.*field.member = value;
    }
    Clamp(settings, fallback);
}

bool WritePreferences(const TMulticolorationPagSetupSettings& settings)
{
    bool ok = true;
    for (const Field<bool>& field : kBools)
        ok = CStPrefFileXML::SetBool(Key(field.group, field.name).c_str(), settings.*field.member) && ok;
    for (const Field<int32_t>& field : kUnits)
        ok = CStPrefFileXML::SetCString(Key(field.group, field.name).c_str(), WordFromUnit(settings.*field.member)) &&
             ok;
    ok = CStPrefFileXML::SetCString(Key(kDocumentGroup, "resUnits").c_str(), WordFromResUnit(settings.resUnits)) &&
         ok;
    for (const Field<double>& field : kDoubles)
        ok = CStPrefFileXML::SetDouble(Key(field.group, field.name).c_str(), settings.*field.member) && ok;
    for (const Field<int32_t>& field : kInts)
        ok = CStPrefFileXML::SetInt32(Key(field.group, field.name).c_str(), settings.*field.member) && ok;
    for (const Field<int16_t>& field : kShorts)
        ok = CStPrefFileXML::SetInt16(Key(field.group, field.name).c_str(), settings.*field.member) && ok;
    return ok;
}

} // namespace UMulticolorationPagSetupSettings
