#pragma once

// UPIDrawGridComponent: draws a panel's deformation grid or texture grid
// over the simulation preview, through the dialog's drawer calls
// (CPIPreviewADM). Grid points are image pixels, vertical first; the
// visible area is in scaled image coordinates, its top-left the scroll
// origin; a point lands on the screen at R(p x scale) - origin, each
// coordinate cut to 16 bits, where R rounds half away from zero. A texture
// grid is turned by its angle (degrees) about the top-left corner of its
// bounding box before it is placed.
//
// Lines are one pixel wide without anti-aliasing; handles are 5-pixel
// boxes around the points, filled for a selected point, outlined and
// white inside for an unselected one. Every function answers 0 and draws
// nothing for a null grid; the view index, item and user data are not
// read.

#include "IADM.h"
#include "qelTypes.h"

#include <cstdint>

class CFGridSelection;
class NDrawer;

class UPIDrawGridComponent {
public:
    UPIDrawGridComponent() = delete;

    // The outline: first and last row, first and last column.
    static int16_t FrameGrid(CFGridSelection* grid, const ADMRGBColor& colour, qelTypes::VRect area,
                             double scale, int32_t view, NDrawer* drawer, void* item, void* userData);
    // Every row, then every column, and a handle on every point when asked.
    static int16_t DrawGrid(CFGridSelection* grid, const ADMRGBColor& colour, uint8_t handles,
                            qelTypes::VRect area, double scale, int32_t view, NDrawer* drawer, void* item,
                            void* userData);
    static int16_t FrameTextureGrid(CFGridSelection* grid, double angle, const ADMRGBColor& colour,
                                    qelTypes::VRect area, double scale, int32_t view, NDrawer* drawer, void* item,
                                    void* userData);
    // The origin cross (10 screen pixels each way), the turned grid's lines
    // and, when asked, handles on its border points (corners twice).
    static int16_t DrawTextureGrid(CFGridSelection* grid, double angle, const ADMRGBColor& colour,
                                   uint8_t handles, qelTypes::VRect area, double scale, int32_t view,
                                   NDrawer* drawer, void* item, void* userData);
};
