#pragma once

// The two preview groups of the simulation dialog, over PreviewGroup2 (the
// preview with its scroll bars, zoom field, rules, their origin and the zoom
// popup): LumetraPreviewGroup shows the model with the simulated panels,
// VirtualTexturePreviewGroup the texture images with their panel areas;
// the texture group's rules follow the resolution of the current panel's
// texture (17213, 17406; the document's without a panel, sent as 18080).
//
// Size rule (AdjustSize, used by the dialog's splitter): a width is cut to
// a multiple of 20 pixels, then to the limit when one is given and it is
// smaller; below 250 pixels the preview collapses to 0. Heights pass.
//
// Growing (DoInflate) asks the preview for the growth plus what it did not
// take before, keeps what it does not take now for the next request, hides
// the group while the preview is 2 pixels wide or less and otherwise lays
// the parts around the preview: the rules as wide and as tall as it, the
// zoom field at its bottom-left, the zoom popup right of the field, the
// horizontal bar from the popup to its right edge, the vertical bar on its
// right edge from the top of the horizontal rule to its bottom.

#include "PreviewGroups.h"

#include <cstdint>

class CLumetraPanel;

// The growth of one preview with the pending rest; `after` is the preview's
// bounds once it grew.
struct TLumetraPendingGrowth {
    int32_t width = 0, height = 0;
    void Inflate(ItemPane& preview, int dx, int dy, Rect& after);
};

// The size rule of both groups.
void LumetraAdjustPreviewSize(int* width, int limit);

class LumetraPreviewGroup : public PreviewGroup2 {
public:
    using PreviewGroup2::PreviewGroup2;

    void AdjustSize(int* width, int* height, int maxWidth, int maxHeight) override;
    void DoInflate(int dx, int dy) override;

    const TLumetraPendingGrowth& Pending() const { return _pending; }

private:
    TLumetraPendingGrowth _pending;
};

class VirtualTexturePreviewGroup : public PreviewGroup2 {
public:
    static constexpr int32_t kMsgCurrentPanel = 17213, kMsgTextureImage = 17406, kMsgRuleResolution = 18080;

    VirtualTexturePreviewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, IADMItem preview, IADMItem scrollH,
                               IADMItem scrollV, IADMItem zoomEdit, TPictureMenuButtonParams* popup, IADMItem ruleH,
                               IADMItem ruleV, IADMItem corner, qelTypes::VRect layerRect,
                               qelTypes::TChannelMap* layerMap, int layerMode, char* profileName,
                               double documentWidth, double documentHeight, double resolution,
                               qelTypes::TChannelMap* documentMap, CStDraw* draw, short units,
                               CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components);

    void AdjustSize(int* width, int* height, int maxWidth, int maxHeight) override;
    void DoInflate(int dx, int dy) override;
    void ListenToMessage(int32_t message, void* data) override;

    CLumetraPanel* CurrentPanel() const { return _panel; }
    // The resolution the rules are given now.
    double RuleResolution() const;

private:
    TLumetraPendingGrowth _pending;
    double _resolution;
    CLumetraPanel* _panel = nullptr;
};

// The parts' layout around a preview grown to `preview` (both groups).
void LumetraLayoutPreviewParts(PreviewGroup2& group, const Rect& preview);
