#include "ColorLibrarySuperViewGroup.h"

#include "ColorLibraryNewBtnPaneUI.h"
#include "ColorLibraryPanelHostUI.h"
#include "ColorLibraryPanelLibrariesUI.h"
#include "ColorLibraryProfileDialogs.h"
#include "ColorLibraryTitlePopupPaneUI.h"

#include "CLayout.h"
#include "CProofingInfo.h"
#include "CLayoutFillFromVDB.h"
#include "CStPrefFileXML.h"
#include "CVDBMarked.h"
#include "ColorationsPrefKeys.h"
#include "NXML.h"

#include <algorithm>

namespace {
TColorLibraryPanelHost* sTestHost = nullptr;
}

void ColorLibrarySuperViewGroup::SetHostForTesting(TColorLibraryPanelHost* host)
{
    sTestHost = host;
}

ColorLibrarySuperViewGroup::ColorLibrarySuperViewGroup(
    qelADMItemSuite& items, BaseADMDialog* dialog, int groupID, void* hostRef,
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
    // One view at a time: the view's own minimum is the room a layout
    // needs.
    const auto plugin = static_cast<SPPluginRef>(hostRef);
    auto assign = [dialog, &items, plugin](int16_t code, std::string& name) {
        if (!dialog)
            return false;
        ColorLibraryAssingProfileDialog ask(dialog->Suite(), items, code, NString(), false);
        const bool confirmed = ask.Run(plugin, ColorLibraryAssingProfileDialog::kResourceID) == 1;
        name = NString::RemoveBOMEncoding(ask._name.Data(NString::kEncodingUTF8));
        return confirmed;
    };
    mOwnHost = std::make_unique<ColorLibraryPanelDialogHost>(
        plugin, list.item, [this](CLayout*) { return mViewMinWidth; }, assign);
    mHost = sTestHost ? sTestHost : mOwnHost.get();
    mProofing = std::make_unique<CProofingInfo>(this);
    mLibraries = std::make_unique<ColorLibraryPanelLibraries>(
        *mHost, list.controller ? list.controller : ItemPane::MemoryController(), this);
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
    if (titlePopup) {
        mTitle = std::make_unique<ColorLibraryTitlePopupPane>(items, titlePopup, plugin);
        AddItem(mTitle.get());
        mTitle->AddListener(this);
        AddListener(mTitle.get());
    }
    for (IADMItem item : {scroll, findText, countText, lockIcon, layoutText})
        if (item)
            AddID(int(items.GetID(item)));
    AddID(searchGroupID);
    ADMRect r{};
    items.GetBoundsRect(list.item, &r);
    mViewMinWidth = r.right - r.left;
}

ColorLibrarySuperViewGroup::~ColorLibrarySuperViewGroup()
{
    ShowLibrary(nullptr);
    mLibraries.reset();
    ReleaseMembers(*this);
}

void ColorLibrarySuperViewGroup::ShowLibrary(CColorLibraryViewData* library)
{
    mShown = library;
    if (mTitle)
        mTitle->ListenToMessage(kMsgShowInGroup, library);
    if (!mList)
        return;
    if (library)
        mList->SetCTRL(library->marked, library->layout, library->layoutFill);
    else
        mList->SetCTRL(nullptr, nullptr, nullptr);
}

void ColorLibrarySuperViewGroup::LoadPreferences()
{
    mLibraries->LoadLibraries([this](CColorLibraryViewData* record) {
        mLibraries->UpdateProofingInfo(*mProofing, mLibraries->IndexOf(record));
        BroadcastMessage(kMsgLibraryOpened, record);
    });
    int32_t position = -1;
    const std::string shown = colorationsprefs::LibraryEntryKey(kColorLibSubSelectedStr, 0);
    if (CStPrefFileXML::GetInt32(shown.c_str(), &position))
        ShowLibrary(mLibraries->At(position));
}

void ColorLibrarySuperViewGroup::SavePreferences()
{
    const std::string organize(kColorLibOrganizePrefStr);
    CStPrefFileXML::SetInt32((organize + "." + kColorLibOrganizePrefStr_rows).c_str(), 1);
    CStPrefFileXML::SetInt32((organize + "." + kColorLibOrganizePrefStr_columns).c_str(), mColumns);
    CStPrefFileXML::RemoveKey(colorationsprefs::SubKey(kColorLibPrefStr, kColorLibSubSelectedStr).c_str());
    CStPrefFileXML::SetInt32(colorationsprefs::LibraryEntryKey(kColorLibSubSelectedStr, 0).c_str(),
                             mLibraries->IndexOf(mShown));
    mLibraries->SaveLibraries();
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

int16_t ColorLibrarySuperViewGroup::ImportLibrariesXML(NXML* document, void*, const std::string& folder, bool shared)
{
    // Each library imported into the view replaces the one before it there.
    return mLibraries->ImportLibrariesXML(document, NString::RemoveBOMEncoding(folder), shared,
                                          [this](CColorLibraryViewData* record) { _announce(record); });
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
