#pragma once

// Preview groups: a PreviewPane with the controls that steer it, over items
// the dialog's resource already places: a horizontal and a vertical scroll
// bar, a zoom field, a horizontal and a vertical rule with their corner box
// and, in the later kinds, a zoom popup (PreviewGroup2) or a zoom popup and
// a progress bar (PreviewGroup3). The group makes and owns the panes, wires
// their messages once, lays the controls out around the preview when it is
// resized and shows or hides the rules.
//
// Wiring: the preview speaks to the zoom field, the scroll bars and the
// rules (rate, ranges, visible rectangle, resolution, origins); the zoom
// field, the scroll bars, the popup and the progress bar speak to the
// preview. The corner box hears nothing.
//
// Layout (dialog coordinates, one pixel of overlap at the interface scale
// s, o = -round(s)): the zoom field's top-left goes to (preview left + o,
// preview bottom + o); the popup right of it, the progress bar right of
// the popup; the horizontal bar fills the rest of the preview's width
// below it, the vertical bar stands on its right edge at its height. The
// rules take the preview's width and height but are not moved by a resize.
//
// Showing the rules moves the preview right and down by the rules' width
// and height and shrinks it by as much; hiding undoes one such step. The
// group keeps no shown state: each show moves the preview again.

#include "ADMHandles.h"
#include "GroupPane.h"
#include "qelTypes.h"

#include <cstdint>

class CPILayerFilterCTNR;
class CPIPreviewComponentCTNR;
class CStDraw;
class EditTextZoomPane;
class PopupZoomPane;
class PreviewPane;
class ProgressBarPlusPane;
class RulePane;
class RulesOriginPane;
class ScrollBarHPane;
class ScrollBarVPane;

// The zoom popup's item, its normal, pressed and disabled picture ids and
// its user data.
struct TPictureMenuButtonParams {
    IADMItem item;
    long normalID;
    long pressedID;
    long disabledID;
    void* userData;
};

class PreviewGroup : public GroupPane {
public:
    // The items of the preview, the horizontal and vertical scroll bars,
    // the zoom field, the horizontal and vertical rules and the corner box;
    // the preview's layer (rectangle, channel map, mode, profile name), the
    // document (width, height, resolution, channel map), the draw, the
    // rules' measure units and the two containers.
    PreviewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, IADMItem preview, IADMItem scrollH,
                 IADMItem scrollV, IADMItem zoomEdit, IADMItem ruleH, IADMItem ruleV, IADMItem corner,
                 qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap, int layerMode, char* profileName,
                 double documentWidth, double documentHeight, double resolution,
                 qelTypes::TChannelMap* documentMap, CStDraw* draw, short units, CPILayerFilterCTNR* filters,
                 CPIPreviewComponentCTNR* components);
    // The group part alone, filled by CloneItems.
    PreviewGroup(qelADMItemSuite& items, BaseADMDialog* dialog);
    ~PreviewGroup() override;

    ItemPane* Clone() override;
    void DoInflate(int dw, int dh) override;
    void DoSize(int width, int height) override;
    void ListenToMessage(int32_t message, void* data) override;
    void CreateFinish() override;
    void CloneItems(void* group) override;

    virtual PreviewPane* GetPreviewPane() { return mPreview; }
    virtual void DoShowRules(unsigned char show);
    virtual void DoHideRules();

    ScrollBarHPane* ScrollH() { return mScrollH; }
    ScrollBarVPane* ScrollV() { return mScrollV; }
    EditTextZoomPane* ZoomEdit() { return mZoomEdit; }
    // A clone's rules are plain rules (a rule's clone is of the base kind).
    RulePane* RuleH() { return mRuleH; }
    RulePane* RuleV() { return mRuleV; }
    RulesOriginPane* Corner() { return mCorner; }
    int64_t RuleHeight() const { return mRuleHeight; }
    int64_t RuleWidth() const { return mRuleWidth; }

protected:
    // The layout's first steps: the preview inflated, the rules brought to
    // its size, the zoom field placed below its left edge. Answers the
    // preview's bounds through p and the zoom field's through z; o is the
    // one-pixel overlap at the interface scale.
    void LayoutPreview(int dw, int dh, Rect& p, Rect& z, int& ox, int& oy);
    // The horizontal bar from left edge l to the preview's right at v, the
    // vertical bar at h on the preview's right at its height.
    void LayoutBars(const Rect& p, int l, int v, int h);
    // Clones of this group's panes added to the other group (its fields
    // set), in field order.
    void CloneBaseItems(PreviewGroup* into);

private:
    PreviewPane* mPreview = nullptr;
    ScrollBarHPane* mScrollH = nullptr;
    ScrollBarVPane* mScrollV = nullptr;
    EditTextZoomPane* mZoomEdit = nullptr;
    RulePane* mRuleH = nullptr;
    RulePane* mRuleV = nullptr;
    RulesOriginPane* mCorner = nullptr;
    int64_t mRuleHeight = 0;
    int64_t mRuleWidth = 0;
};

// The part the kinds with a zoom popup share: the popup right of the zoom
// field, owned, speaking to the preview and cloned with the group.
class ZoomPopupPreviewGroup : public PreviewGroup {
public:
    using PreviewGroup::PreviewGroup;
    ~ZoomPopupPreviewGroup() override;

    void ListenToMessage(int32_t message, void* data) override;
    void CreateFinish() override;

    PopupZoomPane* ZoomPopup() { return mPopup; }

protected:
    // Makes the popup over the given item when there is one.
    void AddZoomPopup(qelADMItemSuite& items, TPictureMenuButtonParams* popup);
    void ReleaseZoomPopup();
    // The base panes' and the popup's clones added to the other group.
    void CloneWithPopup(ZoomPopupPreviewGroup* into);
    // Lays the preview and the zoom field out, then the popup right of the
    // field; answers the preview's bounds through p, the field's through z
    // and the left edge for what follows through left.
    void LayoutWithPopup(int dw, int dh, Rect& p, Rect& z, int& ox, int& left);

private:
    PopupZoomPane* mPopup = nullptr;
};

class PreviewGroup2 : public ZoomPopupPreviewGroup {
public:
    PreviewGroup2(qelADMItemSuite& items, BaseADMDialog* dialog, IADMItem preview, IADMItem scrollH,
                  IADMItem scrollV, IADMItem zoomEdit, TPictureMenuButtonParams* popup, IADMItem ruleH,
                  IADMItem ruleV, IADMItem corner, qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap,
                  int layerMode, char* profileName, double documentWidth, double documentHeight,
                  double resolution, qelTypes::TChannelMap* documentMap, CStDraw* draw, short units,
                  CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components);
    PreviewGroup2(qelADMItemSuite& items, BaseADMDialog* dialog);

    ItemPane* Clone() override;
    void DoInflate(int dw, int dh) override;
    void CloneItems(void* group) override;
};

class PreviewGroup3 : public ZoomPopupPreviewGroup {
public:
    PreviewGroup3(qelADMItemSuite& items, BaseADMDialog* dialog, IADMItem preview, IADMItem scrollH,
                  IADMItem scrollV, IADMItem zoomEdit, IADMItem progress, TPictureMenuButtonParams* popup,
                  IADMItem ruleH, IADMItem ruleV, IADMItem corner, qelTypes::VRect layerRect,
                  qelTypes::TChannelMap* layerMap, int layerMode, char* profileName, double documentWidth,
                  double documentHeight, double resolution, qelTypes::TChannelMap* documentMap, CStDraw* draw,
                  short units, CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components);
    PreviewGroup3(qelADMItemSuite& items, BaseADMDialog* dialog);
    ~PreviewGroup3() override;

    ItemPane* Clone() override;
    void DoInflate(int dw, int dh) override;
    void CreateFinish() override;
    void CloneItems(void* group) override;

    ProgressBarPlusPane* Progress() { return mProgress; }

private:
    ProgressBarPlusPane* mProgress = nullptr;
};
