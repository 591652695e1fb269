// The simulation preferences the run hands its layers: the stored unit and
// colour-space names as the preference file keeps them, and the defaults
// of preferences that are not there.
#include "LumetraPreferences.h"

#include <gtest/gtest.h>

namespace {

TEST(LumetraPreferences, StoredNamesGiveTheirUnitsAndSpaces)
{
    // Unknown names fall back to 0, the same value as pix, so only the rows with another number
    // prove that a name was matched.
    const std::pair<const char*, int32_t> units[] = {
        {"pix", 0},  {"P\x92XEL", 0}, {"mm", 3},  {"CM", 4},   {"m", 7},      {"metros", 7},
        {"picas", 5}, {"pt", 1},      {"Punto", 1}, {"inch", 2}, {"pulgadas", 2}, {"rep", 6},
        {"r", 6},    {"furlong", 0},  {"", 0}};
    for (const auto& [name, unit] : units)
        EXPECT_EQ(LumetraPreferencesDialog::UnitOfName(name), unit) << name;
    // A single m gives 7, so 0 here shows that a long name is not matched by its first letter.
    EXPECT_EQ(LumetraPreferencesDialog::UnitOfName(std::string(256, 'm')), 0) << "256 bytes match nothing";
    const std::pair<const char*, short> spaces[] = {{"rgb", 0}, {"HSB", 1}, {"cmyk", 2}, {"Lab", 3},
                                                    {"gray", 4}, {"HSL", 5}, {"xyz", 6}, {"grey", 0}};
    for (const auto& [name, space] : spaces)
        EXPECT_EQ(LumetraPreferencesDialog::SpaceOfName(name), space) << name;
}

TEST(LumetraPreferences, MissingPreferencesGiveTheDefaults)
{
    // Both start at 0, so the 10 and 4 below must have been written by the call.
    double size = 0;
    int32_t units = 0;
    LumetraPreferencesDialog::ReadPreferencesSquareSize(&size, &units);
    EXPECT_DOUBLE_EQ(size, 10);
    EXPECT_EQ(units, 4);
    unsigned char colour[4] = {};
    short space = 9;
    LumetraPreferencesDialog::ReadPreferencesSquareColor1(colour, &space);
    EXPECT_EQ(colour[2], 0);
    EXPECT_EQ(colour[3], 255);
    EXPECT_EQ(space, 0);
    // The array is reused: its third byte was just checked to be 0, so 255 must come from this
    // call.
    LumetraPreferencesDialog::ReadPreferencesSquareColor2(colour, &space);
    EXPECT_EQ(colour[2], 255);
}

} // namespace
