#pragma once

// The fabric simulation model file: XML with the root "LumetraModel"
// (attributes Rate, Resolution, SizeX, SizeY and, with a rule segment,
// RuleStart and RuleEnd) and one "Panel" element per panel (attributes Name,
// MaskName, MaskIndex, ShadowsName, ShadowsIndex, GroupID, FillMode,
// Brightness, Contrast, Light, Scale; children Texture, Color, ModelGrid and
// TextureGrid, each grid holding one "Grid" element whose text is its points
// "h,v" joined by ";" row after row).
//
// Names and paths are UTF-8 in the file. Grids are written in pixels and read
// in any unit NUnitConvert knows (pixels when the unit is missing).
//
// Results: 0; -43 a file that cannot be read or written; -36 a missing
// "LumetraModel", "Panel" or "Grid" element, a grid whose rows or columns are
// not 1 to 1024 or whose text holds more points than rows x columns, a colour
// of more than four components or of an unknown space, and any unexpected
// error. Panels loaded before a failing one stay in the model.

#include <cstdint>

class CFGridSelection;
class CLumetraData;
class CLumetraPanel;
class NXML;

class UXlmLumetra {
public:
    UXlmLumetra() = delete;

    static constexpr int kMaxGridSide = 1024;
    static constexpr int16_t kBadModel = -36;
    static constexpr int16_t kFileError = -43;

    // Appends the file's panels to the data.
    static int16_t LoadModel(CLumetraData* data, const char* path);
    static int16_t LoadModel(CLumetraData* data, NXML& node, const char* path);
    static int16_t SaveModel(CLumetraData* data, const char* path);
    // Builds the "LumetraModel" document in the given container.
    static int16_t SaveModel(CLumetraData* data, NXML& document);
    static int16_t LoadPanel(CLumetraPanel* panel, NXML& node, const char* path);
    static int16_t SavePanel(CLumetraPanel* panel, NXML& document);
    static int16_t LoadGrid(CFGridSelection* grid, double resolution, NXML& node);
    static int16_t SaveGrid(CFGridSelection* grid, double resolution, NXML& document);
};
