/*
 * Carries out the layout code's requests on the dialog's real panes. A request that names a group
 * goes through PaneOf, which picks the pane, while divider and library requests go straight to
 * their own member. No geometry is cached here, so Bounds asks the pane afresh on every call,
 * which the layout's repeated fitting relies on.
 */
#include "ColorationsDialogGroups.h"

#include "ColorLibrarySuperViewGroup.h"
#include "ColorationPreviewGroup.h"
#include "ColorationsEditGroup.h"
#include "SlashVPane.h"

ColorationsDialogGroups::ColorationsDialogGroups(ColorationsEditGroup& edit, ColorationPreviewGroup& preview,
                                                 ColorLibrarySuperViewGroup& library, SlashVPane& divider)
    : mEdit(edit), mPreview(preview), mLibrary(library), mDivider(divider)
{
}

// The divider is returned after the switch, so every path has a result; a value outside the enum
// would get the divider too.
ItemPane& ColorationsDialogGroups::PaneOf(Group group)
{
    switch (group) {
    case kEdit:
        return mEdit;
    case kPreview:
        return mPreview;
    case kLibrary:
        return mLibrary;
    case kDivider:
        break;
    }
    return mDivider;
}

// VRect takes top, left, bottom, right, hence the order of the fields.
dialoglayout::VRect ColorationsDialogGroups::Bounds(Group group)
{
    Rect r{};
    PaneOf(group).GetBounds(&r);
    return {r.top, r.left, r.bottom, r.right};
}

void ColorationsDialogGroups::Inflate(Group group, int32_t dh, int32_t dv)
{
    PaneOf(group).DoInflate(int(dh), int(dv));
}

void ColorationsDialogGroups::Move(Group group, int32_t h, int32_t v)
{
    PaneOf(group).DoMove(int(h), int(v));
}

// The vertical step is fixed at 0, so the divider is only asked to move sideways.
void ColorationsDialogGroups::DividerHand(int32_t dh)
{
    mDivider.DoHand(int(dh), 0);
}

void ColorationsDialogGroups::DividerCollapseRight()
{
    mDivider.DoCollapseRight();
}

void ColorationsDialogGroups::DividerShow(bool show)
{
    mDivider.DoShow(show ? 1 : 0);
}

int32_t ColorationsDialogGroups::PreviewMinWidth()
{
    return mPreview.GetMinWidth();
}

int32_t ColorationsDialogGroups::LibraryMinWidth()
{
    return mLibrary.GetMinWidth();
}

int32_t ColorationsDialogGroups::LibraryBestWidth(int32_t areaWidth)
{
    return mLibrary.GetBestWidth(int(areaWidth));
}

void ColorationsDialogGroups::LibraryLayoutArea(int32_t width, int32_t height)
{
    mLibrary.SetLayoutArea(int(width), int(height));
}

void ColorationsDialogGroups::LibraryAdjustViews()
{
    mLibrary.AdjustViews();
}
