#include "LumetraPreferences.h"

#include "CStPrefFileXML.h"

#include <cctype>
#include <cstring>

namespace {

bool ReadColour(const char* key, unsigned char* colour, short* space)
{
    unsigned char read[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::string component = std::string(key) + ".Comp" + char('0' + i);
        if (!CStPrefFileXML::GetUChar(component.c_str(), &read[i]))
            return false;
    }
    std::string name;
    if (!CStPrefFileXML::GetString((std::string(key) + ".Space").c_str(), name))
        return false;
    std::memcpy(colour, read, 4);
    *space = LumetraPreferencesDialog::SpaceOfName(name);
    return true;
}

} // namespace

int32_t LumetraPreferencesDialog::UnitOfName(const std::string& name)
{
    if (name.size() >= 256)
        return 0;
    std::string lower = name;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    struct Entry {
        const char* name;
        int32_t unit;
    };
    // "píxel" and "píxels" as Mac Roman stores them (í is 0x92).
    static const Entry kNames[] = {{"pix", 0},      {"p\x92xel", 0},      {"p\x92xels", 0},  {"mm", 3},
                                   {"cm", 4},       {"m", 7},             {"metros", 7},     {"pc", 5},
                                   {"pica", 5},     {"picas", 5},         {"pt", 1},         {"punto", 1},
                                   {"puntos", 1},   {"pul", 2},           {"pulgada", 2},    {"pulgadas", 2},
                                   {"inch", 2},     {"r", 6},             {"rep", 6},        {"repeticiones", 6}};
    for (const Entry& e : kNames)
        if (lower == e.name)
            return e.unit;
    return 0;
}

short LumetraPreferencesDialog::SpaceOfName(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    static const char* kNames[] = {"RGB", "HSB", "CMYK", "LAB", "GRAY", "HSL", "XYZ"};
    for (short i = 0; i < 7; ++i)
        if (upper == kNames[i])
            return i;
    return 0;
}

void LumetraPreferencesDialog::ReadPreferencesSquareSize(double* size, int32_t* units)
{
    double value = 0;
    std::string unit;
    if (CStPrefFileXML::GetDouble(kSquareSizeValue, &value) && CStPrefFileXML::GetString(kSquareSizeUnits, unit)) {
        *size = value;
        *units = UnitOfName(unit);
        return;
    }
    *size = 10;
    *units = 4;
}

void LumetraPreferencesDialog::ReadPreferencesSquareColor1(unsigned char* colour, short* space)
{
    if (ReadColour(kSquareColor1, colour, space))
        return;
    const unsigned char yellow[4] = {255, 255, 0, 255};
    std::memcpy(colour, yellow, 4);
    *space = 0;
}

void LumetraPreferencesDialog::ReadPreferencesSquareColor2(unsigned char* colour, short* space)
{
    if (ReadColour(kSquareColor2, colour, space))
        return;
    std::memset(colour, 255, 4);
    *space = 0;
}

void LumetraPreferencesDialog::ReadPreferencesSelectionColor(ADMRGBColor* colour)
{
    uint16_t red = 0, green = 0, blue = 0;
    const std::string key(kGridColor);
    if (CStPrefFileXML::GetUInt16((key + ".red").c_str(), &red) &&
        CStPrefFileXML::GetUInt16((key + ".green").c_str(), &green) &&
        CStPrefFileXML::GetUInt16((key + ".blue").c_str(), &blue)) {
        *colour = ADMRGBColor{red, green, blue};
        return;
    }
    *colour = ADMRGBColor{0, 0, 0};
}
