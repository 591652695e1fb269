#pragma once

// The simulation preferences that the run hands to its layers and
// components, read from the plug-in's preference file (CStPrefFileXML):
// the checker squares' size with its unit and their two colours, and the
// selection colour of grids, rules and selectors. Each read is all or
// nothing: a missing key gives the whole default.
//
// Units are MeasureUnits (0 pixels, 1 points, 2 inches, 3 millimetres, 4
// centimetres, 5 picas, 6 repeats, 7 metres); colour spaces 0 RGB, 1 HSB,
// 2 CMYK, 3 Lab, 4 grey, 5 HSL, 6 XYZ.

#include "IADM.h"

#include <cstdint>
#include <string>

class LumetraPreferencesDialog {
public:
    LumetraPreferencesDialog() = delete;

    static constexpr const char* kSquareSizeValue = "Simulation.Square.Size.Value";
    static constexpr const char* kSquareSizeUnits = "Simulation.Square.Size.Units";
    static constexpr const char* kSquareColor1 = "Simulation.Square.Color1.FilterColor";
    static constexpr const char* kSquareColor2 = "Simulation.Square.Color2.FilterColor";
    static constexpr const char* kGridColor = "Simulation.Grid.Color";

    // Size 10 in centimetres when missing.
    static void ReadPreferencesSquareSize(double* size, int32_t* units);
    // 255, 255, 0, 255 (colour 1) or 255, 255, 255, 255 (colour 2) in RGB when missing.
    static void ReadPreferencesSquareColor1(unsigned char* colour, short* space);
    static void ReadPreferencesSquareColor2(unsigned char* colour, short* space);
    // The dialog manager's colour 2 (black) when missing.
    static void ReadPreferencesSelectionColor(ADMRGBColor* colour);

    // The unit of a stored unit name (case ignored; 0 when unknown) and the
    // colour space of a stored space name (case ignored; 0 when unknown).
    static int32_t UnitOfName(const std::string& name);
    static short SpaceOfName(const std::string& name);
};
