#include "ColorationPreviewGroup.h"

#include "ColorationsPanelMessages.h"
#include "ColorationsPreviewOptionsPaneUI.h"
#include "ColorationsResourceImage.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutIconItem.h"
#include "CLayoutRules.h"
#include "CStPrefColorSettings.h"
#include "EditTextPanes.h"
#include "ItemTextFormat.h"
#include "MenuButtonPanes.h"
#include "NColor.h"
#include "NColoration.h"
#include "PopupPanes.h"
#include "PreviewPane.h"
#include "RulePanes.h"
#include "SliderPanes.h"

#include <cmath>
#include <cstring>

namespace msg = colorationspanels;

namespace {

constexpr double kRes = 72.0;
// The view container's default numbers the group renames on the list and
// the triangle, and the items bar's value, maximum, page and step.
constexpr int kFrameDoubleClick = 18204, kFrameDataChanged = 18075;
constexpr int64_t kBarValue = 18020, kBarMaximum = 18024, kBarPage = 18026, kBarStep = 18028;

Rect boundsOf(ItemPane* pane)
{
    Rect r{0, 0, 0, 0};
    if (pane)
        pane->GetBounds(&r);
    return r;
}

int width(const Rect& r)
{
    return r.right - r.left;
}

int height(const Rect& r)
{
    return r.bottom - r.top;
}

void moveTo(ItemPane* pane, int x, int y)
{
    if (pane)
        pane->DoMove(x, y);
}

void sizeTo(ItemPane* pane, int w, int h)
{
    if (pane)
        pane->DoSize(w, h);
}

// The working profile's name of a colour space of the colour framework for
// an empty profile name.
std::string profileName(NProfile* profile)
{
    NString name;
    profile->ProfileName(name);
    if (name.Data().empty()) {
        NString resolved;
        CStPrefColorSettings::ResolveProfileNames(name, int16_t(NColor::SpaceNative2PS(profile->Space())),
                                                  resolved);
        name = resolved;
    }
    return name.Data(NString::kEncodingUTF8);
}

} // namespace

ColorationPreviewGroup::ColorationPreviewGroup(
    qelADMItemSuite& items, BaseADMDialog* dialog, void* /*hostRef*/, const TViewContainerParams& listParams,
    IADMItem listScroll, IADMItem preview, IADMItem scrollH, IADMItem scrollV, IADMItem zoomEdit,
    TPictureButtonParams zoomPopup, IADMItem ruleH, IADMItem ruleV, IADMItem corner, IADMItem profileText,
    IADMItem options, const TDisclosureParams& disclosure, qelTypes::VRect layerRect,
    qelTypes::TChannelMap* layerMap, int layerMode, char* profile, double documentWidth, double documentHeight,
    double resolution, qelTypes::TChannelMap* documentMap, std::vector<TChannelInfo>* channels, CStDraw* draw,
    short units, CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components,
    NColorationSettingsFolder* settingsFolder)
    : PreviewGroup2(items, dialog, preview, scrollH, scrollV, zoomEdit, &zoomPopup, ruleH, ruleV, corner,
                    layerRect, layerMap, layerMode, profile, documentWidth, documentHeight, resolution,
                    documentMap, draw, units, filters, components),
      mSuite(items)
{
    // The padlock of locked items in the strip, in the grey that shows on
    // the skin's panels.
    const int skinKind = GlobalsADMItem::Skin();
    const char* padlock = skinKind == 2 || skinKind == 3 ? "PadlockClose_lightGray" : "PadlockClose_darkGray";
    if (listParams.item)
        mPadlock = resourceimage::LoadResourceImage(items.GetPluginRef(listParams.item), padlock, "png");

    mItemLayout = std::make_unique<CLayout>(listParams.controller, nullptr);
    mItemLayout->LoadFromStream(kItemLayoutText, long(std::strlen(kItemLayoutText)), "");

    mColorationLayout = listParams.layout;
    AddCustomItemsLayoutColoration();

    mItemsList = std::make_unique<ColorationViewContainerPane>(
        items, listParams.item, listParams.controller, listParams.container, mItemLayout.get(), listParams.fill,
        documentWidth, documentHeight, resolution, documentMap, channels, listParams.userData);
    mItemsList->EnableDrag(true);
    mItemsList->EnableDropMove(true);
    mItemsList->EnableDropInsert(false);
    mItemsList->EnableDropAdd(false);
    mItemsList->EnableDropChange(true);
    mItemsList->SetSingleSelection(0);
    ColorListFromSkin(*mItemsList);
    mItemsList->ChangeMessage(kFrameDoubleClick, msg::kMsgItemDoubleClick);
    mItemsList->ChangeMessage(kFrameDataChanged, msg::kMsgCurrentDataChanged);
    mItemsList->SetSettingsFolder(settingsFolder);

    mItemsScroll = std::make_unique<ScrollBarHPane>(items, listScroll);
    mItemsScroll->AddListener(mItemsList.get());
    mItemsScroll->DoHide();

    mItemsList->AddListener(this);

    mProfileText = std::make_unique<StaticTextPane>(items, profileText, ADMFont(2), ADMJustify(1), true);

    mOptions = std::make_unique<ColorationsPreviewOptionsPane>(items, options);
    mOptions->AddListener(mProfileText.get());

    mDisclosure = std::make_unique<DisclosureTrianglePane>(
        items, disclosure.item, disclosure.state, disclosure.flags[0] != 0, disclosure.flags[1] != 0,
        disclosure.flags[2] != 0, disclosure.flags[3] != 0, disclosure.userData, true);
    mDisclosure->ChangeMessage(int(DisclosureTrianglePane::kMsgPush), msg::kMsgItemsExtend);
    mDisclosure->AddListener(this);

    AddItem(mItemsList.get());
    AddItem(mItemsScroll.get());
    AddItem(mProfileText.get());
    AddItem(mOptions.get());
    AddItem(mDisclosure.get());

    Organize();
}

ColorationPreviewGroup::~ColorationPreviewGroup()
{
    for (ItemPane* pane : {static_cast<ItemPane*>(mItemsList.get()), static_cast<ItemPane*>(mItemsScroll.get()),
                           static_cast<ItemPane*>(mProfileText.get()), static_cast<ItemPane*>(mOptions.get()),
                           static_cast<ItemPane*>(mDisclosure.get())})
        RemoveItem(pane);
    mItemsScroll.reset();
    mItemsList.reset();
    mDisclosure.reset();
    mItemLayout.reset();
    mProfileText.reset();
    mOptions.reset();
    resourceimage::ReleaseResourceImage(mPadlock);
}

bool ColorationPreviewGroup::ItemsReorderAllowed()
{
    return mItemsList->IsEnableDropMove();
}

void ColorationPreviewGroup::GetBounds(Rect* bounds)
{
    GroupPane::GetBounds(bounds);
}

void ColorationPreviewGroup::AdjustSize(int* width, int*, int maxWidth, int)
{
    if (maxWidth != 0 && maxWidth < *width)
        *width = maxWidth;
    if (*width < GetMinWidth())
        *width = 0;
}

// ---- the padlock field ----

void ColorationPreviewGroup::AddCustomItemsLayoutColoration()
{
    CLayoutBody* body = mColorationLayout ? mColorationLayout->GetBody() : nullptr;
    if (!body)
        return;
    const double s = body->GetScale();
    const long w = body->GetWidthPix(kRes, 1, 0), h = body->GetHeightPix(kRes, 1, 0);
    const long H = long(std::trunc(double(h) + 11 * s));
    body->SetHeightPix(kRes, H, 1);
    auto* icon = new CLayoutIconItem(body->GetMemoryController(), body);
    icon->SetWidthPix(kRes, 16, 1);
    icon->SetHeightPix(kRes, 16, 1);
    icon->SetLeftPix(kRes, long(std::trunc(double(w) - 16 * s - 1)), s);
    icon->SetTopPix(kRes, long(std::trunc(double(H) - 16 * s - 1)), s);
    icon->SetFieldName(NString("LockEdit"));
    icon->SetIcon(mPadlock);
    body->AddItem(icon);
}

void ColorationPreviewGroup::ChangeLayoutColoration()
{
    AddCustomItemsLayoutColoration();
    Organize();
}

// ---- the profile text ----

void ColorationPreviewGroup::_setProfileText(const std::string& text)
{
    mProfileString = text;
    if (!mProfileText || !mProfileText->GetItemRef())
        return;
    mSuite.SetText(mProfileText->GetItemRef(), text.c_str());
    mSuite.Invalidate(mProfileText->GetItemRef());
}

void ColorationPreviewGroup::UpdateProfileInfo(NColoration* coloration)
{
    if (!coloration) {
        _setProfileText("");
        return;
    }
    const std::string profile = profileName(coloration->ProfileAddr());
    if (coloration->ProofingAddr()->Active()) {
        const std::string proofing = profileName(coloration->ProofingAddr());
        mProfileString = profile + " / " + proofing;
        if (mProfileText && mProfileText->GetItemRef()) {
            // The dialog manager's texts are marked UTF-8.
            const std::string first = "\xEF\xBB\xBF" + profile, second = "\xEF\xBB\xBF" + proofing;
            SetTextRightCrop(mSuite, mProfileText->GetItemRef(), first.c_str(), " / ", second.c_str());
            mSuite.Invalidate(mProfileText->GetItemRef());
        }
        return;
    }
    _setProfileText(profile);
}

// ---- states ----

void ColorationPreviewGroup::ExtendColoration()
{
    mCollapsed = false;
    Organize();
}

void ColorationPreviewGroup::CollapseColoration()
{
    mCollapsed = true;
    Organize();
}

void ColorationPreviewGroup::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case msg::kMsgCurrentColoration: {
        auto* coloration = static_cast<NColoration*>(data);
        if (coloration == mCurrent)
            return;
        const bool comesOrGoes = (coloration == nullptr) != (mCurrent == nullptr);
        mCurrent = coloration;
        if (comesOrGoes)
            Organize();
        UpdateProfileInfo(mCurrent);
        return;
    }
    case msg::kMsgColorationEdited:
        UpdateProfileInfo(static_cast<NColoration*>(data));
        return;
    case msg::kMsgColorationLayout:
        mColorationLayout = static_cast<CLayout*>(data);
        ChangeLayoutColoration();
        return;
    case msg::kMsgCurrentDataChanged:
        UpdateProfileInfo(mCurrent);
        return;
    case kMsgAllowItemsReorder:
        if (data)
            mItemsList->EnableDropMove(*static_cast<bool*>(data));
        return;
    case msg::kMsgItemsExtend:
        if (!data)
            return;
        if (*static_cast<int64_t*>(data) == DisclosureTrianglePane::kLeft)
            ExtendColoration();
        else if (*static_cast<int64_t*>(data) == DisclosureTrianglePane::kDown)
            CollapseColoration();
        return;
    default:
        return;
    }
}

// ---- organising ----

void ColorationPreviewGroup::_placePreview(const Rect& g, int y0)
{
    auto* preview = static_cast<ItemADMPane*>(GetPreviewPane());
    moveTo(Corner(), g.left, y0);
    const Rect origin = boundsOf(Corner());
    moveTo(RuleH(), origin.right - 1, y0);
    const int k = boundsOf(ZoomEdit()).top - origin.bottom + 2;
    moveTo(RuleV(), g.left, origin.bottom - 1);
    if (RuleV())
        sizeTo(RuleV(), width(boundsOf(RuleV())), k);
    moveTo(preview, origin.right - 1, origin.bottom - 1);
    sizeTo(preview, width(boundsOf(preview)), k);
}

void ColorationPreviewGroup::_setBar(int64_t message, int32_t value)
{
    mItemsScroll->ListenToMessage(int32_t(message), &value);
}

void ColorationPreviewGroup::Organize()
{
    Rect g{};
    GetBounds(&g);
    auto* preview = static_cast<ItemADMPane*>(GetPreviewPane());
    ItemPane* barV = ScrollV();

    if (!mCurrent) {
        mItemsList->DoSize(0, 0);
        _placePreview(g, g.top);
        sizeTo(mItemsScroll.get(), 0, height(boundsOf(mItemsScroll.get())));
        mItemsScroll->DoHide();
        const Rect p = boundsOf(preview), v = boundsOf(barV);
        moveTo(barV, v.left, p.top);
        sizeTo(barV, width(v), height(p));
        return;
    }

    if (mCollapsed) {
        mItemsList->DoHide();
        _placePreview(g, g.top);
        CLayoutBody* body = mItemLayout ? mItemLayout->GetBody() : nullptr;
        const int ih = (body ? int(body->GetHeightPix(kRes, 1, 0)) : 0) + 1;
        const int L = ih * mCurrent->Size();
        const Rect p = boundsOf(preview), v = boundsOf(barV);
        moveTo(mItemsList.get(), p.right - 1, p.top);
        sizeTo(mItemsList.get(), width(v) + 1, L + 1);
        mItemsList->SetDirHorizontal(0);
        mItemsList->SetColumns(1);
        mItemsList->SetRows(-1);
        mItemsList->SetLayout(mItemLayout.get());
        sizeTo(mItemsScroll.get(), 0, height(boundsOf(mItemsScroll.get())));
        mItemsScroll->DoHide();
        // A column taller than the preview leaves the bar no height, never
        // a negative one.
        moveTo(barV, v.left, p.top + L + 1);
        sizeTo(barV, width(v), std::max(0, height(p) - L - 1));
        mItemsList->DoShow(1);
        return;
    }

    CLayoutBody* body = mColorationLayout ? mColorationLayout->GetBody() : nullptr;
    int iw = body ? int(body->GetWidthPix(kRes, 1, 0)) : 0;
    int ih = body ? int(body->GetHeightPix(kRes, 1, 0)) : 0;
    if (mColorationLayout && mColorationLayout->HasRules())
        ih += int(mColorationLayout->GetRules()->GetHeightPix(kRes, 1, 0));
    const int S = (iw + 1) * mCurrent->Size();
    const int SH = ih + 1;
    const int R = boundsOf(preview).right - g.left;
    moveTo(mItemsList.get(), g.left, g.top);
    sizeTo(mItemsList.get(), R, SH);
    mItemsList->SetDirHorizontal(1);
    mItemsList->SetRows(1);
    mItemsList->SetColumns(-1);
    mItemsList->SetLayout(mColorationLayout);
    int Y = 0;
    const int barHeight = height(boundsOf(mItemsScroll.get()));
    if (R > S) {
        moveTo(mItemsScroll.get(), g.left, g.top);
        sizeTo(mItemsScroll.get(), 0, barHeight);
        mItemsScroll->DoHide();
        Y = boundsOf(mItemsList.get()).bottom;
    } else {
        moveTo(mItemsScroll.get(), g.left, g.top + SH);
        sizeTo(mItemsScroll.get(), R, barHeight);
        mItemsScroll->DoShow(1);
        _setBar(kBarValue, 0);
        _setBar(kBarMaximum, S + 1 - R);
        _setBar(kBarPage, R);
        _setBar(kBarStep, iw);
        Y = boundsOf(mItemsScroll.get()).bottom + 1;
    }
    _placePreview(g, Y - 1);
    const Rect p = boundsOf(preview), v = boundsOf(barV), rule = boundsOf(RuleH());
    moveTo(barV, v.left, rule.top);
    sizeTo(barV, width(v), p.bottom - rule.top);
    mItemsList->DoShow(1);
}

// ---- resizing ----

void ColorationPreviewGroup::DoInflate(int dw, int dh)
{
    auto* preview = static_cast<ItemADMPane*>(GetPreviewPane());
    const Rect p0 = boundsOf(preview);
    preview->DoInflate(mPendingWidth + dw, mPendingHeight + dh);
    const Rect p = boundsOf(preview);
    mPendingWidth += (width(p0) + dw) - width(p);
    mPendingHeight += (height(p0) + dh) - height(p);

    if (width(p) <= 2) {
        DoHide();
        return;
    }
    if (!Visible())
        DoShow(1);

    if (RuleH())
        sizeTo(RuleH(), width(p), height(boundsOf(RuleH())));
    if (RuleV())
        sizeTo(RuleV(), width(boundsOf(RuleV())), height(p));

    moveTo(ZoomEdit(), p.left - 1, p.bottom - 1);
    moveTo(ZoomPopup(), boundsOf(ZoomEdit()).right - 1, p.bottom - 1);
    moveTo(mProfileText.get(), boundsOf(ZoomPopup()).right - 1, p.bottom - 1);
    if (width(boundsOf(mProfileText.get())) <= 249)
        sizeTo(mProfileText.get(), 250, height(boundsOf(mProfileText.get())));
    moveTo(mOptions.get(), boundsOf(mProfileText.get()).right - 1, p.bottom - 1);
    const int optionsRight = boundsOf(mOptions.get()).right;
    moveTo(ScrollH(), optionsRight, p.bottom - 1);
    sizeTo(ScrollH(), p.right - optionsRight, height(boundsOf(ScrollH())));

    const Rect triangle = boundsOf(mDisclosure.get());
    moveTo(mDisclosure.get(), p.right + 2, triangle.top);

    int Y = p.top;
    if (!mCurrent || mCollapsed) {
        moveTo(mItemsList.get(), p.right - 1, p.top);
        Y = boundsOf(mItemsList.get()).bottom;
    } else {
        sizeTo(mItemsList.get(), width(p), height(boundsOf(mItemsList.get())));
        sizeTo(mItemsScroll.get(), width(p), height(boundsOf(mItemsScroll.get())));
    }
    moveTo(ScrollV(), p.right - 1, Y);
    sizeTo(ScrollV(), width(boundsOf(ScrollV())), p.bottom - Y);

    Organize();
}
