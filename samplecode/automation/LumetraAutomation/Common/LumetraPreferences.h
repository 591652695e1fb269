#pragma once

// The simulation preferences in the plug-in's preference file
// (CStPrefFileXML) and the dialog that edits them (resource 16010): the
// checker squares' size with its unit and their two colours, the selection
// colour of grids, rules and selectors, the default zoom of the texture
// preview, which display shows it, how far the repeat preview goes and the
// colour picker's type. Each read is all or nothing: a missing key gives
// the whole default. The keys are in LumetraPreferenceKeys.h.
//
// Units are MeasureUnits (0 pixels, 1 points, 2 inches, 3 millimetres, 4
// centimetres, 5 picas, 6 repeats, 7 metres), stored by name ("pix", "pt",
// "inch", "mm", "cm", "pica", "rep", "m"); colour spaces 0 RGB, 1 HSB,
// 2 CMYK, 3 Lab, 4 grey, 5 HSL, 6 XYZ, stored as "RGB", "HSB", "CMYK",
// "LAB", "GRAY", "HSL", "XYZ" ("RGB" for any other number). A colour is
// five keys below its own: "Comp0" to "Comp3" (bytes) and "Space".
//
// Items: 1 OK (writes every preference, ends with 1), 2 Cancel (writes
// nothing, ends with 2), 3 square size (3 decimals, 10 to 4096 pixels in
// the chosen unit), 4 its unit (pixels to picas), 5 and 6 the square
// colours (messages 17308, 17309), 7 the selection colour (16012, kept in
// RGB), 16 picker type, 20 preview screen, 21 repeat preview, 27 default
// zoom in per cent (0.2 to 1600, 2 decimals); 11 to 14, 18, 19, 25, 26
// group titles with their separators, 15 a separator, 8, 9, 10, 17, 22,
// 23, 28 labels. The position is kept under
// "Interface.Preferences.PositionDLOG".

#include "CListener.h"
#include "IADM.h"
#include "LumetraDialogs.h"

#include <cstdint>
#include <string>

class LumetraPreferencesDialog : public LumetraADMDialog, public CListener {
public:
    static constexpr long kResourceID = 16010;
    static constexpr int32_t kMsgColour1 = 17308, kMsgColour2 = 17309, kMsgSelectionColour = 16012;
    static constexpr const char* kSquareSizeValue = "Simulation.Square.Size.Value";
    static constexpr const char* kSquareSizeUnits = "Simulation.Square.Size.Units";
    static constexpr const char* kSquareColor1 = "Simulation.Square.Color1.FilterColor";
    static constexpr const char* kSquareColor2 = "Simulation.Square.Color2.FilterColor";
    static constexpr const char* kGridColor = "Simulation.Grid.Color";

    LumetraPreferencesDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin);
    ~LumetraPreferencesDialog() override;
    long ResourceID() const override { return kResourceID; }
    void Notify(qelADMNotifier* notifier) override;
    void ListenToMessage(int32_t message, void* data) override;

    // Size 10 in centimetres when missing.
    static void ReadPreferencesSquareSize(double* size, int32_t* units);
    // 255, 255, 0, 255 (colour 1) or 255, 255, 255, 255 (colour 2) in RGB when missing.
    static void ReadPreferencesSquareColor1(unsigned char* colour, short* space);
    static void ReadPreferencesSquareColor2(unsigned char* colour, short* space);
    // The dialog manager's colour 2 (black) when missing.
    static void ReadPreferencesSelectionColor(ADMRGBColor* colour);
    static void WritePreferencesSquareSize(double size, int32_t units);
    static void WritePreferencesSquareColor1(const unsigned char* colour, short space);
    static void WritePreferencesSquareColor2(const unsigned char* colour, short space);
    static void WritePreferencesSelectionColor(ADMRGBColor colour);

    // The unit of a stored unit name (case ignored; 0 when unknown) and the
    // colour space of a stored space name (case ignored; 0 when unknown),
    // and the names written for them.
    static int32_t UnitOfName(const std::string& name);
    static short SpaceOfName(const std::string& name);
    static const char* NameOfUnit(int32_t unit);
    static const char* NameOfSpace(short space);

    // The values the dialog holds: read at Init, changed by the items.
    double resolution = 72; // of the document, pixels per inch (the caller's)
    double squareSize = 10;
    int32_t units = 4;
    unsigned char colour1[4] = {}, colour2[4] = {};
    short space1 = 0, space2 = 0;
    ADMRGBColor selection{0, 0, 0};
    unsigned char selectionBytes[4] = {};
    short selectionSpace = 0;
    int32_t repeatPreview = 0, previewScreen = 0, pickerType = 0;
    double defaultScale = 0.25;

protected:
    int Init() override;
    void InitItems() override;
    void Destroy() override;
    void Changed(long id) override;

private:
    void _readPreferences();
    void _writePreferences();
    void _sizeRange();
    void _focusSize();
    void _menu(long id, std::initializer_list<int32_t> strings, int32_t chosen);

    SPPluginRef _plugin;
    class Panes;
    Panes* _panes = nullptr;
};
