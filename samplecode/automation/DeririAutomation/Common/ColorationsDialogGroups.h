#pragma once

// The main dialog's groups as its arrangement sees them: the edit group,
// the coloration preview group, the colour library group and the divider
// between preview and library (whose bounds span both). None is owned.

#include "ColorationsDialogLayout.h"

class ColorLibrarySuperViewGroup;
class ColorationPreviewGroup;
class ColorationsEditGroup;
class ItemPane;
class SlashVPane;

class ColorationsDialogGroups : public dialoglayout::TGroups {
public:
    ColorationsDialogGroups(ColorationsEditGroup& edit, ColorationPreviewGroup& preview,
                            ColorLibrarySuperViewGroup& library, SlashVPane& divider);

    dialoglayout::VRect Bounds(Group group) override;
    void Inflate(Group group, int32_t dh, int32_t dv) override;
    void Move(Group group, int32_t h, int32_t v) override;
    void DividerHand(int32_t dh) override;
    void DividerCollapseRight() override;
    void DividerShow(bool show) override;
    int32_t PreviewMinWidth() override;
    int32_t LibraryMinWidth() override;
    int32_t LibraryBestWidth(int32_t areaWidth) override;
    void LibraryLayoutArea(int32_t width, int32_t height) override;
    void LibraryAdjustViews() override;

private:
    ItemPane& PaneOf(Group group);

    ColorationsEditGroup& mEdit;
    ColorationPreviewGroup& mPreview;
    ColorLibrarySuperViewGroup& mLibrary;
    SlashVPane& mDivider;
};
