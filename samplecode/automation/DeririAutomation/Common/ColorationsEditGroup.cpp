/*
 * Builds the four buttons of the column, registers them with the borrowed views and item IDs in
 * the base group, and shares out size changes among them. DoSize and DoMove turn an absolute
 * target into a difference from the current bounds, then call DoInflate or DoOffset. Layout
 * depends on array positions: mIDs 0 to 4 stay in place, while 5 and 6 are the two frames that
 * move down. mPanes holds the view group first, which grows, then the swatch and the values, which
 * move.
 */
#include "ColorationsEditGroup.h"

#include "ColorationsCardPlayBtnPaneUI.h"
#include "ColorationsPagSetupBtnPaneUI.h"
#include "ColorationsPreferencesBtnPaneUI.h"
#include "ColorationsShowLibPaneUI.h"
#include "ColorationsViewGroup.h"

ColorationsEditGroup::ColorationsEditGroup(
    qelADMItemSuite& items, BaseADMDialog* dialog, int frameID, int bannerID, int versionID, int okID,
    int cancelID, int titleID, ColorationsViewGroup* viewGroup, int swatchFrameID, ItemPane* swatch,
    ItemPane* values, int valuesFrameID, const TPictureButtonParams& showLibrary,
    const TPictureButtonParams& pageSetup, const TPictureButtonParams& preferences,
    const TPictureButtonParams& card, bool /*enabled*/, TExportColorationConfig* exportConfig,
    NColorations* colorations, NColorationSettingsFolder* settingsFolder, uint64_t folderFlags, double resolution,
    double width, double height, const qelTypes::TVRapportInfo& rapport, int32_t previewMode)
    : GroupPane(items, dialog, frameID), mIDs{bannerID, versionID, okID, cancelID, titleID, swatchFrameID,
                                              valuesFrameID},
      mPanes{viewGroup, swatch, values}
{
    const auto& s = showLibrary;
    mShowLibrary =
        std::make_unique<ColorationsShowLibPane>(items, s.item, s.normalID, s.pressedID, s.disabledID, s.userData);
    const auto& p = pageSetup;
    mPageSetup = std::make_unique<ColorationsPagSetupBtnPane>(items, p.item, int(p.normalID), int(p.pressedID),
                                                              int(p.disabledID), exportConfig, resolution, width,
                                                              height, rapport, previewMode, p.userData);
    const auto& f = preferences;
    mPreferences = std::make_unique<ColorationsPreferencesBtnPane>(
        items, f.item, int(f.normalID), int(f.pressedID), int(f.disabledID), colorations, settingsFolder,
        int(folderFlags), f.userData);
    const auto& c = card;
    mCard = std::make_unique<ColorationsCardPlayBtnPane>(items, c.item, int(c.normalID), int(c.pressedID),
                                                         int(c.disabledID), c.userData);

    // The IDs and panes are registered from top to bottom, with the view group between the title
    // and the swatch frame. A null view, swatch or values pane is left out.
    for (int i = 0; i < 5; ++i)
        AddID(mIDs[i]);
    if (mPanes[0])
        AddItem(mPanes[0]);
    AddID(mIDs[5]);
    for (ItemPane* pane : {mPanes[1], mPanes[2]})
        if (pane)
            AddItem(pane);
    AddID(mIDs[6]);
    // This loop has no null test, so the four buttons must be made before it runs.
    for (ItemPane* pane : {static_cast<ItemPane*>(mShowLibrary.get()), static_cast<ItemPane*>(mPageSetup.get()),
                           static_cast<ItemPane*>(mPreferences.get()), static_cast<ItemPane*>(mCard.get())})
        AddItem(pane);
}

ColorationsEditGroup::~ColorationsEditGroup()
{
    // The group registered plain pointers to the buttons, and its base part outlives them, so the
    // members are released before the buttons are destroyed.
    ReleaseMembers(*this);
    mShowLibrary.reset();
    mPageSetup.reset();
    mPreferences.reset();
    mCard.reset();
}

// The mode is read from the page setup button on each call; the group keeps no copy that would
// have to be kept in step.
int32_t ColorationsEditGroup::PreviewMode() const
{
    return int32_t(mPageSetup->PreviewMode());
}

// Only the frame takes dw. With (20, 60) the frame grows by 20 and 60, the view group gets 60
// taller, and what lies below it moves down 60.
void ColorationsEditGroup::DoInflate(int dw, int dh)
{
    if (wxControl* frame = ItemOf(FrameID())) {
        ADMRect b{};
        Items().GetBoundsRect(frame, &b);
        Items().Size(frame, (b.right - b.left) + dw, (b.bottom - b.top) + dh);
    }
    if (mPanes[0])
        mPanes[0]->DoInflate(0, dh);
    // Move takes an absolute position, so the current bounds are read first; the two frames keep
    // their size.
    for (int id : {mIDs[5], mIDs[6]})
        if (wxControl* item = ItemOf(id)) {
            ADMRect b{};
            Items().GetBoundsRect(item, &b);
            Items().Move(item, b.left, b.top + dh);
        }
    for (ItemPane* pane : {mPanes[1], mPanes[2], static_cast<ItemPane*>(mShowLibrary.get()),
                           static_cast<ItemPane*>(mPageSetup.get()), static_cast<ItemPane*>(mPreferences.get()),
                           static_cast<ItemPane*>(mCard.get())})
        if (pane)
            pane->DoOffset(0, dh);
}

// For bounds of 200 by 500, DoSize(220, 560) becomes DoInflate(20, 60).
void ColorationsEditGroup::DoSize(int width, int height)
{
    Rect b{};
    GetBounds(&b);
    DoInflate(width - (b.right - b.left), height - (b.bottom - b.top));
}

void ColorationsEditGroup::DoMove(int x, int y)
{
    Rect b{};
    GetBounds(&b);
    DoOffset(x - b.left, y - b.top);
}
