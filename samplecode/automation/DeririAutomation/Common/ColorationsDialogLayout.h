#pragma once

// The main colorations dialog across the displays: where the dialog goes,
// how its four groups (edit group, coloration preview group, colour
// library group and the divider between preview and library) are
// arranged on one display or on two, how the library keeps its width on
// one display, and the preview's first zoom and scroll.
//
// Rectangles are (top, left, bottom, right) in pixels; empty means top =
// bottom and left = right. On one display the colorations side and the
// library share the display, split by the divider; on two, the colorations
// side fills one display (the main one when the main-first flag is set)
// and the library the other.
//
// Every repeated fitting of a group stops after kMaxRounds rounds, and as
// soon as a group refuses the size it is asked to take (its bounds stay as
// they were), so a pane with limits of its own never holds the dialog up.

#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>

namespace dialoglayout {

using qelTypes::VRect;

constexpr int kMaxRounds = 8;

inline int32_t Width(const VRect& r)
{
    return r.right - r.left;
}
inline int32_t Height(const VRect& r)
{
    return r.bottom - r.top;
}
inline bool IsEmpty(const VRect& r)
{
    return r.top == r.bottom && r.left == r.right;
}

struct TPlacement {
    bool placed = false; // false: no main display, the resource's place kept
    VRect bounds{};      // the dialog's bounds
    VRect main{};        // the colorations side's display (dialog coordinates on two displays)
    VRect second{};      // the second display in dialog coordinates, or empty
    int32_t minWidth = 0, minHeight = 0;
};

// The placement of a dialog whose resource bounds are `resource`, over the
// main display's visible rectangle (none: `hasMain` false) and the second
// display's (empty when there is none).
TPlacement Place(const VRect& resource, bool hasMain, const VRect& mainDisplay, const VRect& secondDisplay);

// What the arrangement needs of the dialog's groups.
class TGroups {
public:
    enum Group { kEdit, kPreview, kLibrary, kDivider };
    virtual ~TGroups() = default;
    virtual VRect Bounds(Group group) = 0;
    virtual void Inflate(Group group, int32_t dh, int32_t dv) = 0;
    virtual void Move(Group group, int32_t h, int32_t v) = 0;
    // The divider moved dh to the right (the preview grows, the library shrinks).
    virtual void DividerHand(int32_t dh) = 0;
    virtual void DividerCollapseRight() = 0;
    virtual void DividerShow(bool show) = 0;
    virtual int32_t PreviewMinWidth() = 0;
    virtual int32_t LibraryMinWidth() = 0;
    virtual int32_t LibraryBestWidth(int32_t areaWidth) = 0;
    // Both zero: the library's own bounds.
    virtual void LibraryLayoutArea(int32_t width, int32_t height) = 0;
    virtual void LibraryAdjustViews() = 0;
};

// The library's remembered state on one display.
struct TLibraryState {
    bool show = true;
    int32_t width = 0; // 0 or less: not known yet
};

void OrganizeGroups(TGroups& groups, const VRect& main, const VRect& second, bool mainFirst,
                    TLibraryState& library);
void UpdateColorLibrarySize(TGroups& groups, const VRect& main, const VRect& second, TLibraryState& library);
void ShowColorLibrarySize(TGroups& groups, const VRect& main, const VRect& second, bool show,
                          TLibraryState& library);

// The preview's first zoom and scroll: the whole tile one and a half times
// into the preview (never above 1, four decimals, then the zoom steps),
// its centre (moved by the tile's shift) in the middle. A tile without
// width or height is shown at zoom 1.
struct TFirstView {
    double zoom = 1;
    int32_t h = 0, v = 0;
};
TFirstView FirstView(int32_t previewWidth, int32_t previewHeight, const qelTypes::TVRapportInfo& rapport);

} // namespace dialoglayout
