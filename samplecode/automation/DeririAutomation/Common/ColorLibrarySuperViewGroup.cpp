#include "ColorLibrarySuperViewGroup.h"

#include "ColorLibraryNewBtnPaneUI.h"

#include <algorithm>

ColorLibrarySuperViewGroup::ColorLibrarySuperViewGroup(
    qelADMItemSuite& items, BaseADMDialog* dialog, int groupID, void* /*hostRef*/,
    const TViewContainerParams& list, IADMItem scroll, const TPictureButtonParams& play,
    const TPictureButtonParams& newButton, const TPictureButtonParams& sort,
    const TPictureButtonParams& space, const TPictureButtonParams& layoutButton, IADMItem findText,
    IADMItem findColor, const TPictureButtonParams& find, const TPictureButtonParams& searchPicture,
    const TPictureButtonParams& preferences, int searchGroupID, IADMItem titlePopup,
    const TPictureButtonParams& open, IADMItem countText, IADMItem lockIcon, std::vector<std::string> texts,
    IADMItem layoutText)
    : GroupPane(items, dialog, groupID), mFindText(findText), mScroll(scroll), mTexts(std::move(texts))
{
    // A new panel starts without a spectrophotometer reading.
    ColorLibraryNewBtnPane::SpectroReadTimerReset();
    mList = std::make_unique<ViewContainerPaneDD>(items, list.item, list.controller, list.container,
                                                  list.layout, list.fill, list.userData);
    AddItem(mList.get());
    for (const TPictureButtonParams* p :
         {&play, &newButton, &sort, &space, &layoutButton, &find, &searchPicture, &preferences, &open}) {
        if (!p->item)
            continue;
        mButtons.push_back(std::make_unique<IconPushButtonPane>(items, p->item, p->normalID, p->pressedID,
                                                                p->disabledID, p->userData));
        AddItem(mButtons.back().get());
    }
    if (findColor) {
        mFindColor = std::make_unique<ItemADMPane>(items, findColor);
        AddItem(mFindColor.get());
    }
    for (IADMItem item : {scroll, findText, titlePopup, countText, lockIcon, layoutText})
        if (item)
            AddID(int(items.GetID(item)));
    AddID(searchGroupID);
    ADMRect r{};
    items.GetBoundsRect(list.item, &r);
    mViewMinWidth = r.right - r.left;
}

ColorLibrarySuperViewGroup::~ColorLibrarySuperViewGroup()
{
    ReleaseMembers(*this);
}

int ColorLibrarySuperViewGroup::GetMinWidth() const
{
    return mColumns * mViewMinWidth + (mColumns - 1) * kColumnGap;
}

int ColorLibrarySuperViewGroup::GetBestWidth(int /*areaWidth*/) const
{
    return GetMinWidth();
}

void ColorLibrarySuperViewGroup::SetLayoutArea(int width, int height)
{
    mAreaWidth = width;
    mAreaHeight = height;
}

// The list takes the area's width less what the group's other items need
// beside it (the scroll bar); its height is left to the group's fitting.
void ColorLibrarySuperViewGroup::AdjustViews()
{
    Rect group{};
    GetBounds(&group);
    const int areaWidth = (mAreaWidth == 0 && mAreaHeight == 0) ? group.right - group.left : mAreaWidth;
    Rect listBounds{};
    mList->GetBounds(&listBounds);
    const int besideList = (group.right - group.left) - (listBounds.right - listBounds.left);
    const int width = std::max(mViewMinWidth, areaWidth - besideList);
    if (width == listBounds.right - listBounds.left)
        return;
    mList->DoSize(width, listBounds.bottom - listBounds.top);
    BroadcastMessage(kMsgViewsChanged, nullptr);
}

int16_t ColorLibrarySuperViewGroup::ImportLibrariesXML(NXMLDocument*, void*, const std::string&, bool)
{
    return kImportUnavailable;
}

void ColorLibrarySuperViewGroup::DoInflate(int dw, int dh)
{
    Rect bounds{};
    GetBounds(&bounds);
    const int width = bounds.right - bounds.left, wanted = width - mOwedWidth + dw;
    const int floor = std::min(width, GetMinWidth());
    const int real = std::max(wanted, floor);
    mOwedWidth = real - wanted;
    dw = real - width;
    Rect stretch{};
    mList->GetBounds(&stretch);
    InflateAnchored(
        *this, Items(), [this](int id) { return ItemOf(id); }, stretch, dw, dh);
}

void ColorLibrarySuperViewGroup::DoSize(int width, int height)
{
    Rect b{};
    GetBounds(&b);
    DoInflate(width - (b.right - b.left), height - (b.bottom - b.top));
}

void ColorLibrarySuperViewGroup::DoMove(int x, int y)
{
    Rect b{};
    GetBounds(&b);
    DoOffset(x - b.left, y - b.top);
}

void ColorLibrarySuperViewGroup::AdjustSize(int* width, int*, int, int)
{
    if (width && *width < GetMinWidth())
        *width = 0;
}
