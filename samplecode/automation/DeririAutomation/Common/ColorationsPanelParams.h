#pragma once

// What the main colorations dialog hands its groups for their panes: a list
// pane's item with its container, layout and fill data, and a picture
// button's item with its three picture ids (normal, pressed, disabled) and
// user data. Picture ids are resource ids of the plug-in, before the skin's
// offset; items are the dialog's own (not owned).

#include "GroupPane.h"
#include "PreviewGroups.h"
#include "qelADMItem.h"

#include <functional>

class CContainerMarked;
class CLayout;
class CLayoutFillData;
class CMemoryController;

struct TViewContainerParams {
    IADMItem item = nullptr;
    CMemoryController* controller = nullptr;
    CContainerMarked* container = nullptr;
    CLayout* layout = nullptr;
    CLayoutFillData* fill = nullptr;
    void* userData = nullptr;
};

// The push and menu buttons take the same record as the zoom popup.
using TPictureButtonParams = TPictureMenuButtonParams;

// The disclosure triangle: its item, its first state and its four flags.
struct TDisclosureParams {
    IADMItem item = nullptr;
    int state = 0;
    int flags[4] = {0, 0, 0, 0};
    void* userData = nullptr;
};

// A group that goes leaves the group that holds it and leaves its members
// without a group (the dialog's groups hold each other and go in any
// order), so that none asks a freed group for the target afterwards.
inline void ReleaseMembers(GroupPane& group)
{
    if (auto* outer = static_cast<GroupPane*>(group.GetGroup()))
        outer->RemoveItem(&group);
    for (int i = 0; i < group.CountMembers(); ++i)
        if (ItemPane* member = group.Member(i); member && member->GetGroup() == &group)
            member->SetGroup(nullptr);
    group.DisposeGroupPane();
}

// Resizing a group around its stretching pane, each axis apart: what spans
// the stretching rectangle grows with it, what lies beyond its right or
// bottom edge (by its centre) moves with that edge, the rest stays (members
// through their own offset and inflate, plain items and the frame through
// the suite).
void InflateAnchored(GroupPane& group, qelADMItemSuite& items, const std::function<wxControl*(int)>& itemOf,
                     const Rect& stretch, int dw, int dh);

// Colours a list of the panels from the current skin: background part 18,
// item separators 11, items 1, the selection 20 and the text 29.
class ViewContainerPaneDD;
void ColorListFromSkin(ViewContainerPaneDD& list);

// A design size times the skin's display scale, halves away from zero.
int ScaledSize(double units, double scale);

// The entries of a menu button's item list: enabling one (nothing beyond
// the list) and whether one can be chosen (false for a separator and
// beyond the list).
class ItemADMPane;
void EnableMenuEntry(ItemADMPane& button, int index, bool on);
bool MenuEntryEnabled(ItemADMPane& button, int index);
