#include "ColorationsViewGroup.h"

#include "UNavigationDialogs.h"

#include <vector>

namespace {

std::unique_ptr<IconPushButtonPane> Button(qelADMItemSuite& items, const TPictureButtonParams& p,
                                           bool enabled)
{
    return std::make_unique<IconPushButtonPane>(items, p.item, p.normalID, p.pressedID, p.disabledID,
                                                p.userData, enabled);
}

} // namespace

ColorationsViewGroup::ColorationsViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                                           const TViewContainerParams& list, IADMItem scroll,
                                           const TPictureButtonParams& play, bool enabled,
                                           const TPictureButtonParams& newColoration,
                                           const TPictureButtonParams& sync,
                                           const TPictureButtonParams& layoutButton, IADMItem layoutText,
                                           TColorationsViewData data)
    : GroupPane(items, dialog), mData(std::move(data))
{
    mList = std::make_unique<ColorationsViewContainerPane>(items, list.item, list.controller, list.container,
                                                           list.layout, list.fill, list.userData);
    mPlay = Button(items, play, enabled);
    mNew = Button(items, newColoration, true);
    mSync = Button(items, sync, true);
    mLayout = std::make_unique<LayoutPushButtonPane>(items, layoutButton);
    mLayout->ChangeMessage(int(PicturePushButtonPane::kMsgPush), LayoutPushButtonPane::kMsgLayoutChosen);
    AddItem(mList.get());
    AddItem(mPlay.get());
    AddItem(mNew.get());
    AddItem(mSync.get());
    AddItem(mLayout.get());
    for (IADMItem item : {scroll, layoutText})
        if (item)
            AddID(int(items.GetID(item)));
}

ColorationsViewGroup::~ColorationsViewGroup()
{
    ReleaseMembers(*this);
}

void ColorationsViewGroup::DoInflate(int dw, int dh)
{
    Rect stretch{};
    mList->GetBounds(&stretch);
    InflateAnchored(
        *this, Items(), [this](int id) { return ItemOf(id); }, stretch, dw, dh);
}

void ColorationsViewGroup::DoSize(int width, int height)
{
    Rect b{};
    GetBounds(&b);
    DoInflate(width - (b.right - b.left), height - (b.bottom - b.top));
}

void ColorationsViewGroup::DoMove(int x, int y)
{
    Rect b{};
    GetBounds(&b);
    DoOffset(x - b.left, y - b.top);
}
