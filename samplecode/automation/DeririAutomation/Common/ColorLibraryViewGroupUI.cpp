/*
 * Builds one view of a colour library from a record list, scroll bar, buttons, title, lock, count
 * and two editors, and makes them act as a group. Panes are created or cloned, given library
 * message numbers, then linked in CreateFinish; ListenToMessage afterwards turns button requests
 * into panel messages and handles or forwards the rest. The selected library is the shared state:
 * UpdateCTRL loads it into the list, while DoArea and the width methods read its layout. The
 * allowance, measured from the panes' bounds, carries the width beside the list into those width
 * calculations.
 */
#include "ColorLibraryViewGroupUI.h"

#include "CColorLibraryViewData.h"
#include "ColorLibraryCountSTextPaneUI.h"
#include "ColorLibraryLayoutBtnPaneUI.h"
#include "ColorLibraryLockIconPaneUI.h"
#include "ColorLibraryNewBtnPaneUI.h"
#include "ColorLibraryOpenBtnPaneUI.h"
#include "ColorLibraryPanelGeometry.h"
#include "ColorLibraryPlayBtnPaneUI.h"
#include "ColorLibrarySortBtnPaneUI.h"
#include "ColorLibrarySpaceBtnPaneUI.h"
#include "ColorLibraryTitlePopupPaneUI.h"
#include "ColorLibraryViewContainerPaneUI.h"
#include "ColorationsPanelMessages.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFillFromVDB.h"
#include "CVDBMarked.h"
#include "EditLayoutColorSpectrometerPro.h"
#include "EditLayoutTextPane.h"
#include "GlobalsADMItem.h"
#include "SliderPanes.h"

#include <algorithm>

namespace msg = colorationspanels;
namespace geo = colorlibrarypanel;

namespace {

int X(int n)
{
    return geo::Scaled(n, GlobalsADMItem::ScaleX());
}

int Y(int n)
{
    return geo::Scaled(n, GlobalsADMItem::ScaleY());
}

Rect BoundsOf(ItemPane& pane)
{
    Rect r{};
    pane.GetBounds(&r);
    return r;
}

void Place(ItemPane* pane, const geo::TRect& r)
{
    if (!pane)
        return;
    pane->DoMove(r.left, r.top);
    pane->DoSize(r.Width(), r.Height());
}

// The length has to fit in the one leading byte, so the text is cut at 255 bytes: "abc" becomes a
// byte 3 and the three letters, 300 bytes become a byte 255 and the first 255, and an empty text
// becomes a single zero byte.
std::string LengthPrefixed(const std::string& text)
{
    const std::string cut = text.substr(0, 255);
    return std::string(1, char(cut.size())) + cut;
}

// The pointer leads into the string's own storage, so it holds only while that string lives and is
// not changed or moved.
const unsigned char* Bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.c_str());
}

} // namespace

// Makes a hidden group without panes. The full constructor delegates to it and then creates the
// panes; Clone calls it directly and lets CloneItems supply them.
ColorLibraryViewGroup::ColorLibraryViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog,
                                             SPPluginRef plugin, void* owner,
                                             ColorLibraryPanelLibraries* libraries)
    : GroupPane(items, dialog), mPlugin(plugin), mOwner(owner), mLibraries(libraries)
{
    DoHide();
}

ColorLibraryViewGroup::ColorLibraryViewGroup(
    qelADMItemSuite& items, BaseADMDialog* dialog, SPPluginRef plugin, void* owner,
    ColorLibraryPanelLibraries* libraries, const TViewContainerParams& list, IADMItem scroll,
    const TPictureButtonParams& play, const TPictureButtonParams& newColour, const TPictureButtonParams& sort,
    const TPictureButtonParams& space, const TPictureButtonParams& layoutButton, IADMItem title,
    const TPictureButtonParams& open, IADMItem lock, IADMItem count, const std::vector<std::string>& texts,
    CDataContainer* clip, IADMItem textEditor)
    : ColorLibraryViewGroup(items, dialog, plugin, owner, libraries)
{
    const long lockPicture =
        GlobalsADMItem::Skin() == 2 || GlobalsADMItem::Skin() == 3 ? kLockPictureSkin : kLockPicture;
    // The four strings are stored before any pointer to them is taken, because a push_back that
    // grows the vector may move them. Texts the caller did not give become empty ones.
    for (size_t i = 0; i < 4; ++i)
        mTexts.push_back(LengthPrefixed(i < texts.size() ? texts[i] : std::string()));
    mList = std::make_unique<ColorLibraryViewContainerPane>(
        items, list.item, list.controller, list.container, list.layout, list.fill, Bytes(mTexts[0]),
        Bytes(mTexts[1]), Bytes(mTexts[2]), Bytes(mTexts[3]), clip, list.userData);
    // Records can be dragged out of the list, and a drop can add records, but a drop can neither
    // move, insert nor change one.
    mList->EnableDrag(true);
    mList->EnableDropMove(false);
    mList->EnableDropInsert(false);
    mList->EnableDropChange(false);
    mList->EnableDropAdd(true);
    mList->SetDirHorizontal(1);
    mList->SetSingleSelection(0);
    mList->SetColumns(1);
    ColorListFromSkin(*mList);
    AddItem(mList.get());

    mScroll = std::make_unique<ScrollBarVPane>(items, scroll);
    AddItem(mScroll.get());
    // The bar starts at the list's right edge plus X(1) - 1, so at a scale where X(1) is 1 the two
    // touch, and where it is 2 one pixel lies between them. CreateFinish measures the allowance
    // from this position.
    const Rect l = BoundsOf(*mList);
    mScroll->DoMove(l.right + X(1) - 1, l.top);

    // The button class is deduced from the unique_ptr passed in, so a class used here must have a
    // constructor with these same arguments. The size set here stays, since DoArea only moves the
    // buttons.
    const auto button = [&](auto& pane, const TPictureButtonParams& p) {
        using Pane = typename std::remove_reference_t<decltype(pane)>::element_type;
        pane = std::make_unique<Pane>(items, p.item, int(p.normalID), int(p.pressedID), int(p.disabledID),
                                      p.userData);
        AddItem(pane.get());
        pane->DoSize(X(29), Y(16));
    };
    button(mPlay, play);
    button(mNew, newColour);
    button(mSort, sort);
    button(mSpace, space);
    button(mLayout, layoutButton);

    mTitle = std::make_unique<ColorLibraryTitlePopupPane>(items, title, plugin);
    AddItem(mTitle.get());
    mOpen =
        std::make_unique<ColorLibraryOpenBtnPane>(items, open.item, int(open.normalID), int(open.pressedID),
                                                  int(open.disabledID), open.userData, true, false);
    AddItem(mOpen.get());
    mCount = std::make_unique<ColorLibraryCountSTextPane>(items, count, ADMFont(2), ADMJustify(1), 0, plugin);
    AddItem(mCount.get());
    mLock = std::make_unique<ColorLibraryLockIconPane>(items, lock, lockPicture, false);
    AddItem(mLock.get());
    // The two editors are owned by the group but not added to its items, so the arrangement in
    // DoArea does not touch them.
    mEditor = std::make_unique<EditLayoutTextPane>(items, textEditor);
    // The colour editor measures with the spectrophotometer when asked.
    mColorEditor = std::make_unique<EditLayoutColorSpectrometerPro>(plugin);
    // Renumbering comes before the linking, so that listeners meet the library numbers from the
    // first message on.
    _renumber();
    CreateFinish();
}

ColorLibraryViewGroup::~ColorLibraryViewGroup()
{
    // Runs while the panes still exist. The explicit resets then fix the order of destruction,
    // list first, instead of leaving it to the order in which the members are declared.
    ReleaseMembers(*this);
    mList.reset();
    mScroll.reset();
    mPlay.reset();
    mNew.reset();
    mSort.reset();
    mSpace.reset();
    mLayout.reset();
    mTitle.reset();
    mOpen.reset();
    mCount.reset();
    mLock.reset();
    mEditor.reset();
    mColorEditor.reset();
}

// Replaces the general frame numbers with the library's own, which is what lets ListenToMessage
// tell, for example, that this list became the target.
void ColorLibraryViewGroup::_renumber()
{
    if (mList)
        mList->ChangeMessage(msg::kFrameBecameTarget, msg::kMsgLibraryListTarget);
    if (mScroll) {
        mScroll->ChangeMessage(18021, msg::kMsgLibraryScrollV);
        // The scroll bar's numbers go in steps of two: 18021, 18023, 18025, 18027 and 18029 become
        // the library's scroll number plus 0, 2, 4, 6 and 8.
        for (int n = 1; n <= 4; ++n)
            mScroll->ChangeMessage(18021 + 2 * n, msg::kMsgLibraryScrollV + 2 * n);
    }
    if (mLayout)
        mLayout->ChangeMessage(msg::kFramePush, msg::kMsgLibraryLayout);
    if (mEditor) {
        mEditor->ChangeMessage(msg::kFrameDoubleClick, msg::kMsgLibraryStartEdit);
        mEditor->ChangeMessage(msg::kFrameDataChanged, msg::kMsgLibraryFieldEdited);
    }
    if (mColorEditor) {
        mColorEditor->ChangeMessage(msg::kFrameDoubleClick, msg::kMsgLibraryStartEdit);
        mColorEditor->ChangeMessage(msg::kFrameDataChanged, msg::kMsgLibraryFieldEdited);
    }
}

// The copy shares the plug-in, owner and libraries pointers but not the selected library. Its
// panes have to be in place before CreateFinish links them, and UpdateCTRL needs the list, so the
// order of these calls matters.
ItemPane* ColorLibraryViewGroup::Clone()
{
    auto* group = new ColorLibraryViewGroup(Items(), Dialog(), mPlugin, mOwner, mLibraries);
    CloneItems(group);
    group->CreateFinish();
    // The list's copy came with this list's records: the clone shows none.
    group->UpdateCTRL();
    return group;
}

// The target arrives as a void pointer and is cast unchecked, so it must be a
// ColorLibraryViewGroup. Replacing its unique_ptrs frees whatever panes it held before.
void ColorLibraryViewGroup::CloneItems(void* target)
{
    auto* to = static_cast<ColorLibraryViewGroup*>(target);
    to->mTexts = mTexts;
    to->mList.reset(ClonePane(mList.get()));
    to->mScroll.reset(ClonePane(mScroll.get()));
    to->mPlay.reset(ClonePane(mPlay.get()));
    to->mNew.reset(ClonePane(mNew.get()));
    to->mSort.reset(ClonePane(mSort.get()));
    to->mSpace.reset(ClonePane(mSpace.get()));
    to->mLayout.reset(ClonePane(mLayout.get()));
    to->mTitle.reset(ClonePane(mTitle.get()));
    to->mOpen.reset(ClonePane(mOpen.get()));
    to->mCount.reset(ClonePane(mCount.get()));
    to->mLock.reset(ClonePane(mLock.get()));
    for (ItemPane* pane : {static_cast<ItemPane*>(to->mList.get()), static_cast<ItemPane*>(to->mScroll.get()),
                           static_cast<ItemPane*>(to->mPlay.get()), static_cast<ItemPane*>(to->mNew.get()),
                           static_cast<ItemPane*>(to->mSort.get()), static_cast<ItemPane*>(to->mSpace.get()),
                           static_cast<ItemPane*>(to->mLayout.get()),
                           static_cast<ItemPane*>(to->mTitle.get()), static_cast<ItemPane*>(to->mOpen.get()),
                           static_cast<ItemPane*>(to->mCount.get()), static_cast<ItemPane*>(to->mLock.get())})
        if (pane)
            to->AddItem(pane);
    to->mEditor.reset(ClonePane(mEditor.get()));
    // The clones carry the renumbered messages already; the editor's
    // numbers are set again in case its copy does not keep them.
    if (to->mEditor) {
        to->mEditor->ChangeMessage(msg::kFrameDoubleClick, msg::kMsgLibraryStartEdit);
        to->mEditor->ChangeMessage(msg::kFrameDataChanged, msg::kMsgLibraryFieldEdited);
    }
    // A measuring colour editor of its own, for the same plug-in,
    // renumbered as the first view's.
    to->mColorEditor = std::make_unique<EditLayoutColorSpectrometerPro>(mPlugin);
    to->mColorEditor->ChangeMessage(msg::kFrameDoubleClick, msg::kMsgLibraryStartEdit);
    to->mColorEditor->ChangeMessage(msg::kFrameDataChanged, msg::kMsgLibraryFieldEdited);
}

// The list is the centre: it sends to the group and the text editor, and hears the scroll bar,
// four of the buttons and that editor. The layout button has two listeners, the list and the
// group. Title and open button are linked with the group in both directions, so they can send
// requests and also receive what the group passes on.
void ColorLibraryViewGroup::CreateFinish()
{
    if (mList) {
        mList->AddListener(this);
        if (mEditor)
            mList->AddListener(mEditor.get());
        for (CBroadcaster* b :
             {static_cast<CBroadcaster*>(mScroll.get()), static_cast<CBroadcaster*>(mNew.get()),
              static_cast<CBroadcaster*>(mSort.get()), static_cast<CBroadcaster*>(mSpace.get()),
              static_cast<CBroadcaster*>(mLayout.get()), static_cast<CBroadcaster*>(mEditor.get())})
            if (b)
                b->AddListener(mList.get());
    }
    for (CBroadcaster* b : {static_cast<CBroadcaster*>(mTitle.get()), static_cast<CBroadcaster*>(mOpen.get()),
                            static_cast<CBroadcaster*>(mLayout.get())})
        if (b)
            b->AddListener(this);
    if (mTitle)
        AddListener(mTitle.get());
    if (mOpen)
        AddListener(mOpen.get());
    _computeAllowance();
}

void ColorLibraryViewGroup::_computeAllowance()
{
    if (!mList || !mScroll)
        return;
    const Rect s = BoundsOf(*mScroll), l = BoundsOf(*mList);
    // The width that list and scroll bar span together, less the list's own. A list from 0 to 200
    // with a bar from 200 to 215 gives 215 - 0 - 200 = 15.
    mAllowance = std::max(s.right, l.right) - std::min(s.left, l.left) - (l.right - l.left);
}

// A result of 0 stands for no card, when the layout or its body is missing; DoArea then leaves the
// columns as they are.
int ColorLibraryViewGroup::_cardWidth(CLayout* layout)
{
    CLayoutBody* body = layout ? layout->GetBody() : nullptr;
    return body ? int(body->GetWidthPix(72, 1, 0)) : 0;
}

void ColorLibraryViewGroup::DoArea(Rect* area)
{
    if (!area || !mList || !mTitle)
        return;
    // The fields are given in the order top, left, bottom, right.
    const geo::TRect a{area->top, area->left, area->bottom, area->right};
    // The heights of title and count and the width of the scroll bar are inputs to the layout, so
    // they are read before any pane is moved.
    const Rect title = BoundsOf(*mTitle), count = mCount ? BoundsOf(*mCount) : Rect{};
    const Rect scroll = mScroll ? BoundsOf(*mScroll) : Rect{};
    const geo::TViewLayout l =
        geo::LayoutView(a, title.bottom - title.top, count.bottom - count.top, scroll.right - scroll.left,
                        GlobalsADMItem::ScaleX(), GlobalsADMItem::ScaleY());
    mMode = l.mode;
    Place(mTitle.get(), l.title);
    Place(mOpen.get(), l.open);
    Place(mList.get(), l.list);
    Place(mScroll.get(), l.scroll);
    // This order has to match the order of l.buttons, as the two are paired by index.
    ItemPane* row[5] = {mNew.get(), mSort.get(), mSpace.get(), mLayout.get(), mPlay.get()};
    for (size_t i = 0; i < 5; ++i)
        if (row[i])
            row[i]->DoMove(l.buttons[i].left, l.buttons[i].top);
    Place(mLock.get(), l.lock);
    Place(mCount.get(), l.count);
    if (mSelected) {
        // One pixel is added to the card's width for the gap: a list 220 wide with cards of 54
        // gets 220 / 55 = 4 columns.
        if (const int w = _cardWidth(mSelected->layout); w != 0)
            mList->SetColumns(l.list.Width() / (w + 1));
    }
    // The panes have just moved, so the allowance from the earlier bounds no longer holds.
    _computeAllowance();
}

int ColorLibraryViewGroup::GetMinWidthByLayout(CLayout* layout)
{
    return geo::ViewMinWidth(_cardWidth(layout), mAllowance, GlobalsADMItem::ScaleX());
}

int ColorLibraryViewGroup::GetMinWidth()
{
    return GetMinWidthByLayout(mSelected ? mSelected->layout : nullptr);
}

// Changes only the width; the height and the last argument are ignored. Without a selected library
// the width stays as the caller gave it.
void ColorLibraryViewGroup::AdjustSize(int* width, int*, int limit, int)
{
    if (!width || !mSelected)
        return;
    *width = geo::ViewAdjustSize(*width, limit, _cardWidth(mSelected->layout), mAllowance,
                                 GlobalsADMItem::ScaleX());
}

// Starts from the group's present width, which is also the answer when no library is selected. The
// height is only there to fill the call.
int ColorLibraryViewGroup::GetBestWidth(int limit)
{
    Rect r{};
    GetBounds(&r);
    int width = r.right - r.left, height = 0;
    AdjustSize(&width, &height, limit, 0);
    return width;
}

// Keeps the pointer without taking ownership, so the library must outlive its selection here or be
// replaced first; null empties the list. Unlike the show-in-group message, this passes no message
// on to the group's listeners.
void ColorLibraryViewGroup::SetSelectedLibrary(CColorLibraryViewData* library)
{
    mSelected = library;
    UpdateCTRL();
    if (mList && mList->GetItemRef())
        Items().Invalidate(mList->GetItemRef());
}

void ColorLibraryViewGroup::UpdateCTRL()
{
    if (!mList)
        return;
    if (!mSelected) {
        mList->SetCTRL(nullptr, nullptr, nullptr);
        mList->SetFilePath(nullptr);
        return;
    }
    mList->SetCTRL(mSelected->marked, mSelected->layout, mSelected->layoutFill);
    mList->SetLayout(mSelected->layout);
    mList->SetFilePath(&mSelected->workPath);
    // DoHand is given a distance, not a position: with a saved origin of 120 and a current one of
    // 50 the list moves by 70. This brings back the place where the library was last scrolled to.
    mList->DoHand(int(mSelected->originH) - mList->GetOriginH(),
                  int(mSelected->originV) - mList->GetOriginV());
    // A library with no stored find field leaves the list's present field alone.
    if (mSelected->fieldFind[0] != 0)
        mList->SetFieldFind(mSelected->fieldFind);
    mList->SetStringFind(mSelected->stringFind);
    mList->SetColorFind(mSelected->colorFind, mSelected->colorFindSpace, NString());
}

void ColorLibraryViewGroup::CopyCurrentLayout(CColorLibraryViewData* target)
{
    if (!mSelected || !target || target == mSelected)
        return;
    // The content is assigned into the target's existing layout object, so pointers to that object
    // stay valid. The path below is copied even when one of the layouts is missing.
    if (target->layout && mSelected->layout)
        *target->layout = *mSelected->layout;
    target->layoutPath = mSelected->layoutPath;
}

// Hands the list the same layout pointer again, so that it takes up changes made inside the
// layout.
void ColorLibraryViewGroup::UpdateLayout()
{
    if (mSelected && mList)
        mList->SetLayout(mSelected->layout);
}

// For messages that need no answer during the send; requests go through BroadcastMessage instead.
void ColorLibraryViewGroup::_quiet(int32_t message, void* data)
{
    Announce(message, data);
}

void ColorLibraryViewGroup::ListenToMessage(int32_t message, void* data)
{
    if (!IsListening())
        return;
    // Tests a numeric range, so the button request numbers must stay consecutive and in the same
    // order as the panel's request numbers. The shift maps the first of one onto the first of the
    // other, the second onto the second, and so on.
    if (message >= msg::kMsgNewLibrary && message <= msg::kMsgLibraryLayout) {
        // Not quiet: what the panel sends back (17218 for the library it
        // opened) reaches this group during the send.
        TLibraryViewRequest request{this, data};
        // The request names this group as the sender beside the original data. It lives on the
        // stack, so a receiver may use it during the send but must not keep its address.
        BroadcastMessage(message + (msg::kMsgViewRequestFirst - msg::kMsgNewLibrary), &request);
        return;
    }
    switch (message) {
    case msg::kMsgLibraryOpened:
    case msg::kMsgLibraryClosing:
        _quiet(message, data);
        return;
    case msg::kMsgShowInGroup: {
        mSelected = static_cast<CColorLibraryViewData*>(data);
        // The list's own announcements of its new container reach the
        // group's panes first.
        UpdateCTRL();
        if (mList && mList->GetItemRef())
            Items().Invalidate(mList->GetItemRef());
        _quiet(message, data);
        return;
    }
    case msg::kMsgLibraryLayoutChanged:
        UpdateLayout();
        return;
    case msg::kMsgActiveLibraryView:
        // Several groups can receive this message; only the one it names gives its list the
        // target.
        if (data == this && mList)
            SetTarget(mList.get());
        return;
    case msg::kMsgProofingOn:
    case msg::kMsgProofingOff:
        if (mList && mList->GetItemRef())
            Items().Invalidate(mList->GetItemRef());
        return;
    case msg::kMsgTextSearchEmpty:
        // The data is replaced by this group, so that listeners learn which view's search ended.
        _quiet(msg::kMsgFieldSearchEnded, this);
        return;
    case msg::kMsgClipboardFilled:
    case msg::kMsgLibraryRelay:
        // The new-colour button is not among the group's listeners linked in CreateFinish, so it
        // is called directly before the message goes on.
        if (mNew)
            mNew->ListenToMessage(message, data);
        _quiet(message, data);
        return;
    case msg::kMsgLibraryListTarget:
        // The list becoming the target is reported outward as this view becoming the active one.
        _quiet(msg::kMsgActiveLibraryView, this);
        return;
    case msg::kMsgLibraryConverted:
        _quiet(msg::kMsgLibraryConverted, nullptr);
        return;
    default:
        GroupPane::ListenToMessage(message, data);
    }
}
