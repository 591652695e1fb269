#include "ColorationPreviewGroup.h"

#include <algorithm>

namespace {

ADMRect BoundsOf(qelADMItemSuite& items, IADMItem item)
{
    ADMRect r{};
    items.GetBoundsRect(item, &r);
    return r;
}

void Union(Rect* into, const Rect& r)
{
    if (r.top == r.bottom && r.left == r.right)
        return;
    if (into->top == into->bottom && into->left == into->right) {
        *into = r;
        return;
    }
    into->top = std::min(into->top, r.top);
    into->left = std::min(into->left, r.left);
    into->bottom = std::max(into->bottom, r.bottom);
    into->right = std::max(into->right, r.right);
}

} // namespace

ColorationPreviewGroup::ColorationPreviewGroup(
    qelADMItemSuite& items, BaseADMDialog* dialog, void* /*hostRef*/, const TViewContainerParams& listParams,
    IADMItem listScroll, IADMItem preview, IADMItem scrollH, IADMItem scrollV, IADMItem zoomEdit,
    TPictureButtonParams zoomPopup, IADMItem ruleH, IADMItem ruleV, IADMItem corner, IADMItem staticText,
    IADMItem options, const TDisclosureParams& disclosure, qelTypes::VRect layerRect,
    qelTypes::TChannelMap* layerMap, int layerMode, char* profileName, double documentWidth,
    double documentHeight, double resolution, qelTypes::TChannelMap* documentMap, CList* /*channels*/,
    CStDraw* draw, short units, CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components,
    CColorationSettingsFolder* settingsFolder)
    : PreviewGroup2(items, dialog, preview, scrollH, scrollV, zoomEdit, &zoomPopup, ruleH, ruleV, corner,
                    layerRect, layerMap, layerMode, profileName, documentWidth, documentHeight, resolution,
                    documentMap, draw, units, filters, components),
      mSuite(items), mListScroll(listScroll), mSettingsFolder(settingsFolder)
{
    mItemsList = std::make_unique<ColorationsViewContainerPane>(items, listParams.item, listParams.controller,
                                                                listParams.container, listParams.layout,
                                                                listParams.fill, listParams.userData);
    mText = std::make_unique<StaticTextPane>(items, staticText, ADMFont(2), ADMJustify(1), false);
    mOptions = std::make_unique<ItemADMPane>(items, options);
    mDisclosure = std::make_unique<DisclosureTrianglePane>(
        items, disclosure.item, disclosure.state, disclosure.flags[0] != 0, disclosure.flags[1] != 0,
        disclosure.flags[2] != 0, disclosure.flags[3] != 0, disclosure.userData);
    mDisclosure->AddListener(this);
    Rect bounds{};
    GetBounds(&bounds);
    mMinWidth = bounds.right - bounds.left;
    mListHeight = ListHeight();
}

ColorationPreviewGroup::~ColorationPreviewGroup() = default;

int ColorationPreviewGroup::ListHeight()
{
    const ADMRect list = BoundsOf(mSuite, mItemsList->GetItemRef());
    const ADMRect scroll = mListScroll ? BoundsOf(mSuite, mListScroll) : list;
    const ADMRect text = BoundsOf(mSuite, mText->GetItemRef());
    return text.top - std::min(list.top, scroll.top);
}

void ColorationPreviewGroup::ListenToMessage(int32_t message, void* data)
{
    if (message == kMsgAllowItemsReorder && data) {
        mReorder = *static_cast<unsigned char*>(data) != 0;
        mItemsList->EnableDropMove(mReorder);
        return;
    }
    // The colorations list tells its listeners where its own view scrolled
    // to, with the numbers the preview's bars use: those are not the
    // preview's.
    for (int slot = ViewContainerPaneDD::kHorizontalValue; slot <= ViewContainerPaneDD::kVerticalSmallStep; ++slot)
        if (message == mItemsList->Message(ViewContainerPaneDD::MessageSlot(slot)))
            return;
    if (message == DisclosureTrianglePane::kMsgPush) {
        if (mCollapsed)
            ExtendColoration();
        else
            CollapseColoration();
        return;
    }
    PreviewGroup2::ListenToMessage(message, data);
}

void ColorationPreviewGroup::SetListShown(bool shown)
{
    mItemsList->DoShow(shown);
    if (mListScroll)
        mSuite.Show(mListScroll, shown);
}

// Collapsing hides the list and its bar and gives their height to the
// preview; the texts below stay where they are.
void ColorationPreviewGroup::CollapseColoration()
{
    if (mCollapsed)
        return;
    mCollapsed = true;
    mListHeight = ListHeight();
    SetListShown(false);
    PreviewGroup2::DoInflate(0, mListHeight);
}

void ColorationPreviewGroup::ExtendColoration()
{
    if (!mCollapsed)
        return;
    mCollapsed = false;
    PreviewGroup2::DoInflate(0, -mListHeight);
    SetListShown(true);
}

void ColorationPreviewGroup::PreviewBounds(Rect* bounds)
{
    PreviewGroup2::GetBounds(bounds);
}

void ColorationPreviewGroup::GetBounds(Rect* bounds)
{
    PreviewBounds(bounds);
    for (ItemPane* pane :
         {static_cast<ItemPane*>(mItemsList.get()), static_cast<ItemPane*>(mText.get()),
          static_cast<ItemPane*>(mOptions.get()), static_cast<ItemPane*>(mDisclosure.get())}) {
        if (!pane || !pane->Visible())
            continue;
        Rect r{};
        pane->GetBounds(&r);
        Union(bounds, r);
    }
    if (mListScroll && mSuite.IsVisible(mListScroll)) {
        const ADMRect r = BoundsOf(mSuite, mListScroll);
        Union(bounds, Rect{r.top, r.left, r.bottom, r.right});
    }
}

void ColorationPreviewGroup::DoOffset(int dx, int dy)
{
    PreviewGroup2::DoOffset(dx, dy);
    mItemsList->DoOffset(dx, dy);
    mText->DoOffset(dx, dy);
    mOptions->DoOffset(dx, dy);
    mDisclosure->DoOffset(dx, dy);
    if (mListScroll) {
        const ADMRect r = BoundsOf(mSuite, mListScroll);
        mSuite.Move(mListScroll, r.left + dx, r.top + dy);
    }
}

// The preview takes the new height; the list part keeps its height, moves
// down with the bottom and widens with the group; the disclosure stays at
// the right edge.
void ColorationPreviewGroup::DoInflate(int dw, int dh)
{
    PreviewGroup2::DoInflate(dw, dh);
    mItemsList->DoOffset(0, dh);
    mItemsList->DoInflate(dw, 0);
    mText->DoOffset(0, dh);
    mText->DoInflate(dw, 0);
    mOptions->DoOffset(0, dh);
    mDisclosure->DoOffset(dw, dh);
    if (mListScroll) {
        const ADMRect r = BoundsOf(mSuite, mListScroll);
        mSuite.Move(mListScroll, r.left, r.top + dh);
        mSuite.Size(mListScroll, r.right - r.left + dw, r.bottom - r.top);
    }
}

void ColorationPreviewGroup::DoMove(int x, int y)
{
    Rect b{};
    GetBounds(&b);
    DoOffset(x - b.left, y - b.top);
}

void ColorationPreviewGroup::DoSize(int width, int height)
{
    Rect b{};
    GetBounds(&b);
    DoInflate(width - (b.right - b.left), height - (b.bottom - b.top));
}

void ColorationPreviewGroup::DoShow(unsigned char show)
{
    PreviewGroup2::DoShow(show);
    mText->DoShow(show);
    mOptions->DoShow(show);
    mDisclosure->DoShow(show);
    SetListShown(show && !mCollapsed);
}

void ColorationPreviewGroup::DoHide()
{
    DoShow(0);
}
