/*
 * Builds an image preview with its scroll bars, zoom field and rulers as one group, connects them
 * as listeners and lays them out together. The group creates its panes, adds them and deletes them
 * again in its destructors. CreateFinish has to run once the panes exist, because it measures the
 * rulers and makes the connections; this holds for new groups and for clones. In every layout the
 * preview is resized first and the other panes are placed from the bounds it then reports. The
 * larger groups put a zoom popup, and one of them also a progress bar, between the zoom field and
 * the horizontal scroll bar, reusing the shared layout steps.
 */
#include "PreviewGroups.h"

#include "EditTextPanes.h"
#include "GlobalsADMItem.h"
#include "PopupPanes.h"
#include "PreviewPane.h"
#include "ProgressBarPane.h"
#include "RulePanes.h"
#include "SliderPanes.h"

#include <cmath>
#include <initializer_list>

namespace {


int width(const Rect& r)
{
    return r.right - r.left;
}

int height(const Rect& r)
{
    return r.bottom - r.top;
}

// A missing pane gives a rectangle of zeros, so its width and height can still be used in the sums
// below.
Rect boundsOf(ItemPane* pane)
{
    Rect r{0, 0, 0, 0};
    if (pane)
        pane->GetBounds(&r);
    return r;
}

// `from` speaks to `to`; either may be missing in a clone whose copy failed.
void link(ItemPane* from, ItemPane* to)
{
    if (from && to)
        from->AddListener(to);
}

// Takes the pane out of the group before deleting it, so the group does not hold a dead pointer.
// Setting the pointer to null makes a second call harmless, which the zoom popup relies on:
// PreviewGroup3 releases it and the base destructor asks again.
template <class T> void release(GroupPane& group, T*& pane)
{
    if (!pane)
        return;
    group.RemoveItem(pane);
    delete pane;
    pane = nullptr;
}

} // namespace

PreviewGroup::PreviewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, IADMItem preview, IADMItem scrollH,
                           IADMItem scrollV, IADMItem zoomEdit, IADMItem ruleH, IADMItem ruleV,
                           IADMItem corner, qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap,
                           int layerMode, char* profileName, double documentWidth, double documentHeight,
                           double resolution, qelTypes::TChannelMap* documentMap, CStDraw* draw, short units,
                           CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components)
    : GroupPane(items, dialog)
{
    mPreview = new PreviewPane(items, preview, layerRect, layerMap, layerMode, profileName, documentWidth,
                               documentHeight, resolution, documentMap, draw, filters, components, nullptr);
    AddItem(mPreview);
    mScrollH = new ScrollBarHPane(items, scrollH);
    AddItem(mScrollH);
    mScrollV = new ScrollBarVPane(items, scrollV);
    AddItem(mScrollV);
    mZoomEdit = new EditTextZoomPane(items, zoomEdit);
    AddItem(mZoomEdit);
    mRuleH = new RuleHPane(items, ruleH, documentWidth, resolution, units);
    AddItem(mRuleH);
    mRuleV = new RuleVPane(items, ruleV, documentHeight, resolution, units);
    AddItem(mRuleV);
    mCorner = new RulesOriginPane(items, corner);
    AddItem(mCorner);
    // A constructor cannot reach overrides of a derived class, so groups with more panes call
    // their own CreateFinish after making them.
    PreviewGroup::CreateFinish();
}

// Makes a group without panes, for Clone to fill.
PreviewGroup::PreviewGroup(qelADMItemSuite& items, BaseADMDialog* dialog) : GroupPane(items, dialog) {}

PreviewGroup::~PreviewGroup()
{
    release(*this, mPreview);
    release(*this, mScrollH);
    release(*this, mScrollV);
    release(*this, mZoomEdit);
    release(*this, mRuleH);
    release(*this, mRuleV);
    release(*this, mCorner);
}

void PreviewGroup::CreateFinish()
{
    GroupPane::CreateFinish();
    if (mRuleH) {
        ADMRect l{};
        Items().GetLocalRect(mRuleH->GetItemRef(), &l);
        // One less than the ruler's thickness: a ruler 17 high gives 16. DoShowRules and
        // DoHideRules shift the preview by these values, so they must be measured before either is
        // called.
        mRuleHeight = int64_t(l.bottom - l.top) - 1;
    }
    if (mRuleV) {
        ADMRect l{};
        Items().GetLocalRect(mRuleV->GetItemRef(), &l);
        mRuleWidth = int64_t(l.right - l.left) - 1;
    }
    // The preview speaks to the zoom field, both bars and both rulers. Only the zoom field and the
    // bars speak back; the rulers just follow.
    for (ItemPane* to : std::initializer_list<ItemPane*>{mZoomEdit, mScrollH, mScrollV, mRuleH, mRuleV})
        link(mPreview, to);
    for (ItemPane* from : std::initializer_list<ItemPane*>{mZoomEdit, mScrollH, mScrollV})
        link(from, mPreview);
}

ItemPane* PreviewGroup::Clone()
{
    auto* group = new PreviewGroup(Items(), Dialog());
    // Must come before CreateFinish, which can only measure and connect panes that are already
    // there.
    CloneItems(group);
    group->CreateFinish();
    return group;
}

void PreviewGroup::CloneItems(void* group)
{
    // The pointer carries no type, so the caller must pass a PreviewGroup. Derived groups override
    // this and cast to their own type.
    CloneBaseItems(static_cast<PreviewGroup*>(group));
}

// Copies the seven panes that every kind of preview group has. It is separate from the virtual
// CloneItems so that derived groups can call it and then add their own panes.
void PreviewGroup::CloneBaseItems(PreviewGroup* into)
{
    if (!into)
        return;
    into->mPreview = ClonePane(mPreview);
    into->AddItem(into->mPreview);
    into->mScrollH = ClonePane(mScrollH);
    into->AddItem(into->mScrollH);
    into->mScrollV = ClonePane(mScrollV);
    into->AddItem(into->mScrollV);
    into->mZoomEdit = ClonePane(mZoomEdit);
    into->AddItem(into->mZoomEdit);
    into->mRuleH = ClonePane(mRuleH);
    into->AddItem(into->mRuleH);
    into->mRuleV = ClonePane(mRuleV);
    into->AddItem(into->mRuleV);
    into->mCorner = ClonePane(mCorner);
    into->AddItem(into->mCorner);
}

void PreviewGroup::LayoutPreview(int dw, int dh, Rect& p, Rect& z, int& ox, int& oy)
{
    // A one-unit overlap at the current scale, negative so that adding it moves a pane left or up:
    // a scale of 1 gives -1, a scale of 1.5 rounds to -2.
    ox = -int(std::lround(GlobalsADMItem::ScaleX()));
    oy = -int(std::lround(GlobalsADMItem::ScaleY()));
    if (mPreview)
        mPreview->DoInflate(dw, dh);
    // Read back after the resize, so the rest follows the size the preview really has and not the
    // one asked for.
    p = boundsOf(mPreview);
    // Inflates by the difference, so the ruler ends up as wide as the preview whatever it was
    // before: 380 against 400 gives 20. Its thickness stays.
    if (mRuleH)
        mRuleH->DoInflate(width(p) - width(boundsOf(mRuleH)), 0);
    if (mRuleV)
        mRuleV->DoInflate(0, height(p) - height(boundsOf(mRuleV)));
    // Goes under the preview's lower left corner. With the preview's left at 10, its bottom at 300
    // and a scale of 1, the field lands at 9, 299.
    if (mZoomEdit)
        mZoomEdit->DoMove(p.left + ox, p.bottom + oy);
    // Taken after the move, since callers line up the next pane with its right edge.
    z = boundsOf(mZoomEdit);
}

// Here l and v are the left and top of the horizontal bar, and h is the left of the vertical one.
// The horizontal bar fills the space from l to the preview's right edge, so l of 109 and a right
// edge of 410 give 301. The vertical bar takes the preview's height, and both keep their
// thickness.
void PreviewGroup::LayoutBars(const Rect& p, int l, int v, int h)
{
    if (mScrollH) {
        mScrollH->DoSize(p.right - l, height(boundsOf(mScrollH)));
        mScrollH->DoMove(l, v);
    }
    if (mScrollV) {
        mScrollV->DoSize(width(boundsOf(mScrollV)), height(p));
        mScrollV->DoMove(h, p.top);
    }
}

void PreviewGroup::DoInflate(int dw, int dh)
{
    Rect p{}, z{};
    int ox = 0, oy = 0;
    LayoutPreview(dw, dh, p, z, ox, oy);
    // The bars start exactly at the preview's edges here, while the groups with a popup let them
    // overlap it by one unit.
    LayoutBars(p, z.right, p.bottom, p.right);
}

void PreviewGroup::DoSize(int w, int h)
{
    Rect b{};
    GetBounds(&b);
    // Turns the wanted size into a change: 300 wide now and 340 wanted gives 40. DoInflate is
    // virtual, so each group uses its own layout.
    DoInflate(w - width(b), h - height(b));
}

void PreviewGroup::DoShowRules(unsigned char show)
{
    if (!show) {
        DoHideRules();
        return;
    }
    // The preview makes room before the rulers appear: it moves by their measured thickness and
    // loses the same amount in size.
    if (mPreview) {
        mPreview->DoOffset(int(mRuleWidth), int(mRuleHeight));
        mPreview->DoInflate(-int(mRuleWidth), -int(mRuleHeight));
    }
    for (ItemPane* rule : std::initializer_list<ItemPane*>{mRuleH, mRuleV, mCorner})
        if (rule)
            rule->DoShow(true);
}

void PreviewGroup::DoHideRules()
{
    // Runs DoShowRules backwards: the rulers go first, then the preview takes back the same
    // amounts, so a show followed by a hide cancels out.
    for (ItemPane* rule : std::initializer_list<ItemPane*>{mRuleH, mRuleV, mCorner})
        if (rule)
            rule->DoHide();
    if (mPreview) {
        mPreview->DoOffset(-int(mRuleWidth), -int(mRuleHeight));
        mPreview->DoInflate(int(mRuleWidth), int(mRuleHeight));
    }
}

void PreviewGroup::ListenToMessage(int32_t message, void* data)
{
    // Data must point to an ADMPoint holding the change in h and v. A message without data is left
    // to the base class.
    if ((message == kMsgOffset || message == kMsgInflate) && data) {
        const auto* point = static_cast<const ADMPoint*>(data);
        if (message == kMsgOffset)
            DoOffset(point->h, point->v);
        else
            DoInflate(point->h, point->v);
        // Handled here in full; the base class does not see these two messages.
        return;
    }
    GroupPane::ListenToMessage(message, data);
}

ZoomPopupPreviewGroup::~ZoomPopupPreviewGroup()
{
    ReleaseZoomPopup();
}

void ZoomPopupPreviewGroup::AddZoomPopup(qelADMItemSuite& items, TPictureMenuButtonParams* popup)
{
    // Without parameters the group simply has no popup; the layout and the connections below cope
    // with that.
    if (!popup)
        return;
    mPopup = new PopupZoomPane(items, popup->item, popup->normalID, popup->pressedID, popup->disabledID,
                               popup->userData);
    AddItem(mPopup);
}

void ZoomPopupPreviewGroup::ReleaseZoomPopup()
{
    release(*this, mPopup);
}

void ZoomPopupPreviewGroup::CreateFinish()
{
    PreviewGroup::CreateFinish();
    // One way only: the zoom commands chosen in the popup go to the preview.
    link(mPopup, GetPreviewPane());
}

void ZoomPopupPreviewGroup::CloneWithPopup(ZoomPopupPreviewGroup* into)
{
    CloneBaseItems(into);
    if (into) {
        into->mPopup = ClonePane(mPopup);
        into->AddItem(into->mPopup);
    }
}

void ZoomPopupPreviewGroup::LayoutWithPopup(int dw, int dh, Rect& p, Rect& z, int& ox, int& left)
{
    int oy = 0;
    LayoutPreview(dw, dh, p, z, ox, oy);
    // Tells the caller where the next pane in the row begins: at the zoom field's right edge, or
    // at the popup's if there is one.
    left = z.right;
    if (mPopup) {
        // Overlaps the zoom field by the scaled unit. With the field ending at 60 and ox at -1,
        // the popup goes to 59; if it is 20 wide, left becomes 79.
        mPopup->DoMove(z.right + ox, p.bottom - 1);
        left = boundsOf(mPopup).right;
    }
}

void ZoomPopupPreviewGroup::ListenToMessage(int32_t message, void* data)
{
    PreviewGroup::ListenToMessage(message, data);
}

PreviewGroup2::PreviewGroup2(qelADMItemSuite& items, BaseADMDialog* dialog, IADMItem preview,
                             IADMItem scrollH, IADMItem scrollV, IADMItem zoomEdit,
                             TPictureMenuButtonParams* popup, IADMItem ruleH, IADMItem ruleV, IADMItem corner,
                             qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap, int layerMode,
                             char* profileName, double documentWidth, double documentHeight,
                             double resolution, qelTypes::TChannelMap* documentMap, CStDraw* draw,
                             short units, CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components)
    : ZoomPopupPreviewGroup(items, dialog, preview, scrollH, scrollV, zoomEdit, ruleH, ruleV, corner,
                            layerRect, layerMap, layerMode, profileName, documentWidth, documentHeight,
                            resolution, documentMap, draw, units, filters, components)
{
    // Has to come before CreateFinish, which connects the popup to the preview.
    AddZoomPopup(items, popup);
    PreviewGroup2::CreateFinish();
}

PreviewGroup2::PreviewGroup2(qelADMItemSuite& items, BaseADMDialog* dialog)
    : ZoomPopupPreviewGroup(items, dialog)
{
}

ItemPane* PreviewGroup2::Clone()
{
    auto* group = new PreviewGroup2(Items(), Dialog());
    CloneItems(group);
    group->CreateFinish();
    return group;
}

void PreviewGroup2::CloneItems(void* group)
{
    // The pointer must be a PreviewGroup2, as Clone passes it.
    CloneWithPopup(static_cast<PreviewGroup2*>(group));
}

void PreviewGroup2::DoInflate(int dw, int dh)
{
    Rect p{}, z{};
    int ox = 0, left = 0;
    LayoutWithPopup(dw, dh, p, z, ox, left);
    // The horizontal bar begins where the popup ends, and both bars lie one unit over the
    // preview's edges.
    LayoutBars(p, left, p.bottom - 1, p.right - 1);
}

PreviewGroup3::PreviewGroup3(qelADMItemSuite& items, BaseADMDialog* dialog, IADMItem preview,
                             IADMItem scrollH, IADMItem scrollV, IADMItem zoomEdit, IADMItem progress,
                             TPictureMenuButtonParams* popup, IADMItem ruleH, IADMItem ruleV, IADMItem corner,
                             qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap, int layerMode,
                             char* profileName, double documentWidth, double documentHeight,
                             double resolution, qelTypes::TChannelMap* documentMap, CStDraw* draw,
                             short units, CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components)
    : ZoomPopupPreviewGroup(items, dialog, preview, scrollH, scrollV, zoomEdit, ruleH, ruleV, corner,
                            layerRect, layerMap, layerMode, profileName, documentWidth, documentHeight,
                            resolution, documentMap, draw, units, filters, components)
{
    AddZoomPopup(items, popup);
    mProgress = new ProgressBarPlusPane(items, progress);
    AddItem(mProgress);
    PreviewGroup3::CreateFinish();
}

PreviewGroup3::PreviewGroup3(qelADMItemSuite& items, BaseADMDialog* dialog)
    : ZoomPopupPreviewGroup(items, dialog)
{
}

PreviewGroup3::~PreviewGroup3()
{
    ReleaseZoomPopup();
    release(*this, mProgress);
}

void PreviewGroup3::CreateFinish()
{
    ZoomPopupPreviewGroup::CreateFinish();
    // Added on top of the popup's connection, so mProgress must have been created or cloned by
    // now.
    link(mProgress, GetPreviewPane());
}

ItemPane* PreviewGroup3::Clone()
{
    auto* group = new PreviewGroup3(Items(), Dialog());
    CloneItems(group);
    group->CreateFinish();
    return group;
}

void PreviewGroup3::CloneItems(void* group)
{
    auto* into = static_cast<PreviewGroup3*>(group);
    // A null target is accepted there, and is checked again here before the progress bar is
    // copied.
    CloneWithPopup(into);
    if (into) {
        into->mProgress = ClonePane(mProgress);
        into->AddItem(into->mProgress);
    }
}

void PreviewGroup3::DoInflate(int dw, int dh)
{
    Rect p{}, z{};
    int ox = 0, left = 0;
    LayoutWithPopup(dw, dh, p, z, ox, left);
    if (mProgress) {
        // Continues the row with a fixed overlap of one unit. With left at 79 the bar goes to 78;
        // if it is 100 wide, the scroll bar starts at 178.
        mProgress->DoMove(left - 1, p.bottom - 1);
        left = boundsOf(mProgress).right;
    }
    LayoutBars(p, left, p.bottom - 1, p.right - 1);
}
