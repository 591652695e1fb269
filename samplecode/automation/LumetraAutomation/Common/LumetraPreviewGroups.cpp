/*
 * Fits the preview groups to the dialog by turning a requested growth into the growth the preview
 * really takes, then moving and stretching the surrounding parts to match. Both group classes pass
 * DoInflate to GrowGroup and AdjustSize to LumetraAdjustPreviewSize, so they size alike, and each
 * keeps its own pending rest. The texture group also tracks the current panel and hands its
 * resolution to the rules.
 */
#include "LumetraPreviewGroups.h"

#include "CLumetraPanel.h"
#include "PreviewPane.h"
#include "RulePanes.h"
#include "SliderPanes.h"
#include "PopupPanes.h"
#include "EditTextPanes.h"

namespace {

Rect BoundsOf(ItemPane* pane)
{
    // A missing pane gives an empty rectangle at 0, 0.
    Rect r{};
    if (pane)
        pane->GetBounds(&r);
    return r;
}

// Grows the preview and places the parts, or hides the group while the
// preview has no room.
template <class Group> void GrowGroup(Group& group, TLumetraPendingGrowth& pending, int dx, int dy)
{
    ItemPane* preview = static_cast<ItemPane*>(group.GetPreviewPane());
    if (!preview)
        return;
    Rect after{};
    pending.Inflate(*preview, dx, dy, after);
    // The pending rest is already updated here, so growth requested while the group is hidden
    // still counts towards its return. The parts are not placed until the preview has room again.
    if (after.right - after.left <= 2) {
        group.DoHide();
        return;
    }
    if (!group.Visible())
        group.DoShow(1);
    LumetraLayoutPreviewParts(group, after);
}

} // namespace

void TLumetraPendingGrowth::Inflate(ItemPane& preview, int dx, int dy, Rect& after)
{
    const Rect before = BoundsOf(&preview);
    preview.DoInflate(width + dx, height + dy);
    after = BoundsOf(&preview);
    const int w = after.right - after.left, h = after.bottom - after.top;
    // The rest becomes the old rest plus the request less what was taken. With no rest, a request
    // of 30 on a preview 300 wide that ends at 320 leaves 10, and a next request of 15 then asks
    // for 25.
    width += (before.right - before.left + dx) - w;
    height += (before.bottom - before.top + dy) - h;
}

void LumetraAdjustPreviewSize(int* width, int limit)
{
    if (!width)
        return;
    *width = *width / 20 * 20;
    // The limit comes after the rounding, so the result need not be a multiple of 20: 617 becomes
    // 600, and a limit of 590 makes it 590.
    if (limit != 0 && limit < *width)
        *width = limit;
    // Tested last, on the reduced width: 259 is first cut to 240 and so collapses to 0.
    if (*width < 250)
        *width = 0;
}

void LumetraLayoutPreviewParts(PreviewGroup2& group, const Rect& a)
{
    const int w = a.right - a.left, h = a.bottom - a.top;
    if (RulePane* rule = group.RuleH()) {
        const Rect r = BoundsOf(rule);
        rule->DoInflate(w - (r.right - r.left), 0);
    }
    if (RulePane* rule = group.RuleV()) {
        const Rect r = BoundsOf(rule);
        rule->DoInflate(0, h - (r.bottom - r.top));
    }
    ItemPane* zoom = static_cast<ItemPane*>(group.ZoomEdit());
    if (zoom)
        zoom->DoMove(a.left, a.bottom);
    // Each part in the bottom row starts where the one before it ends, so its bounds are read only
    // after that part has moved. A missing part leaves no gap.
    int left = zoom ? BoundsOf(zoom).right : a.left;
    if (ItemPane* popup = static_cast<ItemPane*>(group.ZoomPopup())) {
        popup->DoMove(left, a.bottom - 1);
        left = BoundsOf(popup).right;
    }
    if (ItemPane* bar = static_cast<ItemPane*>(group.ScrollH())) {
        const Rect r = BoundsOf(bar);
        bar->DoMove(left, a.bottom - 1);
        // DoInflate takes a difference, not a size, so the bar's present width is subtracted from
        // the wanted one; a negative result shrinks it.
        bar->DoInflate((a.right - left) - (r.right - r.left), 0);
    }
    if (ItemPane* bar = static_cast<ItemPane*>(group.ScrollV())) {
        const int top = group.RuleH() ? BoundsOf(group.RuleH()).top : a.top;
        const Rect r = BoundsOf(bar);
        bar->DoMove(a.right - 1, top);
        bar->DoInflate(0, (a.bottom - top) - (r.bottom - r.top));
    }
}

void LumetraPreviewGroup::AdjustSize(int* width, int*, int maxWidth, int)
{
    LumetraAdjustPreviewSize(width, maxWidth);
}

void LumetraPreviewGroup::DoInflate(int dx, int dy)
{
    GrowGroup(*this, _pending, dx, dy);
}

VirtualTexturePreviewGroup::VirtualTexturePreviewGroup(
    qelADMItemSuite& items, BaseADMDialog* dialog, IADMItem preview, IADMItem scrollH, IADMItem scrollV,
    IADMItem zoomEdit, TPictureMenuButtonParams* popup, IADMItem ruleH, IADMItem ruleV, IADMItem corner,
    qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap, int layerMode, char* profileName,
    double documentWidth, double documentHeight, double resolution, qelTypes::TChannelMap* documentMap,
    CStDraw* draw, short units, CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components)
    : PreviewGroup2(items, dialog, preview, scrollH, scrollV, zoomEdit, popup, ruleH, ruleV, corner, layerRect,
                    layerMap, layerMode, profileName, documentWidth, documentHeight, resolution, documentMap, draw,
                    units, filters, components),
      _resolution(resolution)
{
}

void VirtualTexturePreviewGroup::AdjustSize(int* width, int*, int maxWidth, int)
{
    LumetraAdjustPreviewSize(width, maxWidth);
}

void VirtualTexturePreviewGroup::DoInflate(int dx, int dy)
{
    GrowGroup(*this, _pending, dx, dy);
}

double VirtualTexturePreviewGroup::RuleResolution() const
{
    // The panel is asked at each call, so a changed texture resolution is picked up without being
    // stored here.
    return _panel ? _panel->GetImageAreaRes() : _resolution;
}

void VirtualTexturePreviewGroup::ListenToMessage(int32_t message, void* data)
{
    // The panel is stored before the resolution is read below, so the rules get the new panel's
    // value. A null panel brings back the document's resolution.
    if (message == kMsgCurrentPanel)
        _panel = static_cast<CLumetraPanel*>(data);
    if (message == kMsgCurrentPanel || message == kMsgTextureImage) {
        double resolution = RuleResolution();
        for (RulePane* rule : {RuleH(), RuleV()})
            if (rule)
                rule->ListenToMessage(kMsgRuleResolution, &resolution);
        // Neither message reaches the base class.
        return;
    }
    PreviewGroup2::ListenToMessage(message, data);
}
