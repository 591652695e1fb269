/*
 * Builds the list of colorations first, then the panes around it, and joins them in a star with
 * the list at the centre: the scroll bar, the play, new and sync buttons and the editor hear the
 * list, and the list hears them. DoInflate does the layout: it resizes the list and derives the
 * places of the scroll bar and the four buttons from the list's new bounds. DoSize and DoMove turn
 * an absolute target into the difference that DoInflate and DoOffset take, and ListenToMessage
 * reaches the same two from frame messages.
 */
#include "ColorationsViewGroup.h"

#include "ColorationsNewBtnPaneUI.h"
#include "ColorationsPanelMessages.h"
#include "ColorationsPlayBtnPaneUI.h"
#include "ColorationsSyncBtnPaneUI.h"
#include "ColorationsViewContainerPaneUI.h"

#include "EditLayoutTextPane.h"
#include "GlobalsADMItem.h"
#include "SliderPanes.h"

#include <vector>

namespace msg = colorationspanels;

ColorationsViewGroup::ColorationsViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                                           const TViewContainerParams& list, IADMItem scroll,
                                           const TPictureButtonParams& play, bool /*enabled*/,
                                           const TPictureButtonParams& newColoration,
                                           const TPictureButtonParams& sync,
                                           const TPictureButtonParams& layoutButton, IADMItem layoutText,
                                           TColorationsViewData data)
    : GroupPane(items, dialog), mData(std::move(data))
{
    // One scaled size serves the four buttons. The constructor sizes them but gives them no
    // places; that is left to DoInflate.
    const int w = ScaledSize(kButtonWidth, GlobalsADMItem::ScaleX());
    const int h = ScaledSize(kButtonHeight, GlobalsADMItem::ScaleY());

    // The initialiser list has already moved the data parameter into mData, so the body must read
    // mData. The c_str() pointers passed here point into the group's own strings for the same
    // reason.
    if (mData.run) {
        mList = std::make_unique<ColorationsViewContainerPane>(
            items, mData.run, list.item, list.controller, list.container, list.layout, list.fill,
            mData.texts[0].c_str(), mData.texts[1].c_str(), mData.texts[2].c_str(), mData.channelMap,
            mData.channels, mData.documentInfo, mData.layers, mData.layerSource, mData.repeatTile, mData.repeat,
            mData.documentData, mData.workingRGB.c_str(), mData.workingCMYK.c_str(), int(mData.folderFlags),
            list.userData);
    } else {
        mList = std::make_unique<ColorationsViewContainerPane>(items, list.item, list.controller, list.container,
                                                               list.layout, list.fill, list.userData);
    }
    mList->SetAllwaysSelection(1);
    mList->EnableDrag(true);
    mList->EnableDropMove(true);
    mList->EnableDropInsert(false);
    mList->EnableDropAdd(false);
    mList->EnableDropChange(true);
    mList->SetSingleSelection(0);
    mList->SetColumns(1);
    ColorListFromSkin(*mList);
    // Neither constructor call above passes these values, so they are set after the branch and the
    // plain list gets them too. For the pointers only the address is handed on, and the objects
    // behind them must outlive the list.
    mList->mPageDocumentInfo = mData.pageDocumentInfo;
    mList->mDocumentPath = mData.documentPath;
    mList->mExportConfig = mData.exportConfig;
    mList->mGroupColorations = mData.colorations;
    mList->mLayerFilters = mData.filters;
    mList->mColorationFilterIndex = mData.colorationLayerID;
    mList->mSettingsFolder = mData.colorationSettings;
    mList->mFilterIndex2 = mData.layerIDs[0];
    mList->mFilterIndex3 = mData.layerIDs[1];
    mList->mPreviewLayout = mData.layout;
    mList->mLayoutLayer = mData.layoutLayer;
    mList->mPreviewFill = mData.layoutFill;
    AddItem(mList.get());

    mScroll = std::make_unique<ScrollBarVPane>(items, scroll);
    // Both number ranges advance in steps of two, so one loop maps the five messages pairwise:
    // 18021 to 17101, 18023 to 17103 and so on up to 18029 to 17109.
    for (int n = 0; n < 5; ++n)
        mScroll->ChangeMessage(18021 + 2 * n, msg::kMsgListScrollV + 2 * n);
    AddItem(mScroll.get());

    // The play button starts enabled and then follows the current coloration.
    mPlay = std::make_unique<ColorationsPlayBtnPane>(items, play.item, play.normalID, play.pressedID,
                                                     play.disabledID, play.userData);
    AddItem(mPlay.get());
    mPlay->DoSize(w, h);

    mNew = std::make_unique<ColorationsNewBtnPane>(items, newColoration.item, newColoration.normalID,
                                                   newColoration.pressedID, newColoration.disabledID,
                                                   newColoration.userData);
    AddItem(mNew.get());
    mNew->DoSize(w, h);

    mSync = std::make_unique<ColorationsSyncBtnPane>(items, sync.item, sync.normalID, sync.pressedID,
                                                     sync.disabledID, sync.userData, false);
    mSync->DoSize(w, h);
    AddItem(mSync.get());

    mLayout = std::make_unique<LayoutPushButtonPane>(items, layoutButton);
    AddItem(mLayout.get());
    mLayout->DoSize(w, h);
    // This takes effect because the button's push message still equals kFramePush at this point;
    // ChangeMessage ignores a number that the button does not hold.
    mLayout->ChangeMessage(msg::kFramePush, LayoutPushButtonPane::kMsgLayoutChosen);

    mEditor = std::make_unique<EditLayoutTextPane>(items, layoutText);
    mEditor->ChangeMessage(msg::kFrameDoubleClick, msg::kMsgStartEdit);
    mEditor->ChangeMessage(msg::kFrameDataChanged, msg::kMsgColorationEdited);

    // The casts give the braced list a single element type; pointers to different pane classes
    // would not compile as a loop range. This loop lets five panes hear the list, and the next one
    // lets the list hear the same five.
    for (CListener* listener : {static_cast<CListener*>(mScroll.get()), static_cast<CListener*>(mPlay.get()),
                                static_cast<CListener*>(mNew.get()), static_cast<CListener*>(mSync.get()),
                                static_cast<CListener*>(mEditor.get())})
        mList->AddListener(listener);
    for (CBroadcaster* broadcaster :
         {static_cast<CBroadcaster*>(mScroll.get()), static_cast<CBroadcaster*>(mNew.get()),
          static_cast<CBroadcaster*>(mSync.get()), static_cast<CBroadcaster*>(mPlay.get()),
          static_cast<CBroadcaster*>(mEditor.get())})
        broadcaster->AddListener(mList.get());
}

ColorationsViewGroup::~ColorationsViewGroup()
{
    // Runs while the seven panes still exist, so it must stay ahead of the resets.
    ReleaseMembers(*this);
    // mData is declared after the pane pointers, so implicit destruction would free its strings
    // before the panes. The explicit resets let each pane go while mData is still whole.
    mList.reset();
    mScroll.reset();
    mPlay.reset();
    mNew.reset();
    mSync.reset();
    mLayout.reset();
    mEditor.reset();
}

// The list must change first, since the rest is measured from its new bounds. The scroll bar grows
// by the difference in height: beside a list 300 high, a bar 280 high grows by 20. Calling this
// with 0, 0 is valid and simply lays the row out again.
void ColorationsViewGroup::DoInflate(int dw, int dh)
{
    const int gap = ScaledSize(kButtonGap, GlobalsADMItem::ScaleY());
    mList->DoInflate(dw, dh);
    Rect list{};
    mList->GetBounds(&list);

    Rect bar{};
    mScroll->GetBounds(&bar);
    mScroll->DoMove(list.right, list.top);
    mScroll->DoInflate(0, (list.bottom - list.top) - (bar.bottom - bar.top));

    // Right to left, each button overlapping its right neighbour by one pixel.
    int right = list.right;
    // Widths are read from the buttons, so the row follows the scaled size. With list.right at 500
    // and buttons 29 wide, new goes to 471, layout to 443, sync to 415 and play to 387.
    for (ItemPane* button : {static_cast<ItemPane*>(mNew.get()), static_cast<ItemPane*>(mLayout.get()),
                             static_cast<ItemPane*>(mSync.get()), static_cast<ItemPane*>(mPlay.get())}) {
        Rect b{};
        button->GetBounds(&b);
        const int left = right - (b.right - b.left);
        button->DoMove(left, list.bottom + gap);
        right = left + 1;
    }
}

void ColorationsViewGroup::ListenToMessage(int32_t message, void* data)
{
    // Other messages and a null point end here, which the cast below relies on.
    if ((message != msg::kFrameOffset && message != msg::kFrameInflate) || !data)
        return;
    // The DoOffset and DoInflate calls take the horizontal part first, hence the swapped indexes:
    // the point {5, -3} becomes (-3, 5).
    const auto* point = static_cast<const int16_t*>(data); // vertical first
    if (message == msg::kFrameOffset)
        DoOffset(point[1], point[0]);
    else
        DoInflate(point[1], point[0]);
}
// A group of 300 by 200 asked for 320 by 190 calls DoInflate(20, -10), so the scroll bar and the
// button row are laid out again with the list.
void ColorationsViewGroup::DoSize(int width, int height)
{
    Rect b{};
    GetBounds(&b);
    DoInflate(width - (b.right - b.left), height - (b.bottom - b.top));
}

// From (10, 40) to (0, 50) gives DoOffset(-10, 10).
void ColorationsViewGroup::DoMove(int x, int y)
{
    Rect b{};
    GetBounds(&b);
    DoOffset(x - b.left, y - b.top);
}
