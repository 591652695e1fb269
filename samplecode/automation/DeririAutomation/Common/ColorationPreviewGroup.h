#pragma once

// The coloration preview of the main dialog: the document's preview under
// the current coloration with its bars, rules, zoom text and zoom popup on
// top, and below it the list of the current coloration's items with its
// horizontal scroll bar, a static text, the preview options and the
// disclosure triangle that collapses the list (the preview then takes its
// height) or extends it again.
//
// Message 17448 with a byte allows (true) or forbids (false) reordering the
// coloration's items by dragging. The group's minimum width is the width the
// dialog resource gave it; collapsing and extending keep the group's bounds.

#include "ColorationsPanelParams.h"
#include "ColorationsViewContainerPane.h"
#include "PreviewGroups.h"
#include "StaticTextPanes.h"
#include "TogglePanes.h"

#include <cstdint>
#include <memory>

class CColorationSettingsFolder;
class CList;

class ColorationPreviewGroup : public PreviewGroup2 {
public:
    static constexpr int32_t kMsgAllowItemsReorder = 17448;

    // Items of the preview part: 31 preview, 32 and 33 scroll bars, 34 zoom
    // text, 41 zoom popup, 35 and 36 rules, 37 rules origin; of the list
    // part: 38 list (listParams), 43 its scroll bar, 39 static text, 40
    // preview options, 42 disclosure.
    ColorationPreviewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, void* hostRef,
                           const TViewContainerParams& listParams, IADMItem listScroll, IADMItem preview,
                           IADMItem scrollH, IADMItem scrollV, IADMItem zoomEdit,
                           TPictureButtonParams zoomPopup, IADMItem ruleH, IADMItem ruleV, IADMItem corner,
                           IADMItem staticText, IADMItem options, const TDisclosureParams& disclosure,
                           qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap, int layerMode,
                           char* profileName, double documentWidth, double documentHeight, double resolution,
                           qelTypes::TChannelMap* documentMap, CList* channels, CStDraw* draw, short units,
                           CPILayerFilterCTNR* filters, CPIPreviewComponentCTNR* components,
                           CColorationSettingsFolder* settingsFolder);
    ~ColorationPreviewGroup() override;

    ColorationsViewContainerPane* GetItemsListPane() { return mItemsList.get(); }
    StaticTextPane* GetStaticTextPane() { return mText.get(); }
    ItemADMPane* GetOptionsPane() { return mOptions.get(); }
    DisclosureTrianglePane* GetDisclosurePane() { return mDisclosure.get(); }

    void ListenToMessage(int32_t message, void* data) override;
    int GetMinWidth() const { return mMinWidth; }
    void ExtendColoration();
    void CollapseColoration();
    bool IsCollapsedColoration() const { return mCollapsed; }
    bool ItemsReorderAllowed() const { return mReorder; }

    void GetBounds(Rect* bounds) override;
    void DoOffset(int dx, int dy) override;
    void DoInflate(int dw, int dh) override;
    void DoMove(int x, int y) override;
    void DoSize(int width, int height) override;
    void DoShow(unsigned char show) override;
    void DoHide() override;

private:
    void PreviewBounds(Rect* bounds);
    // The list part's height above the static text: list and scroll bar.
    int ListHeight();
    void SetListShown(bool shown);

    qelADMItemSuite& mSuite;
    std::unique_ptr<ColorationsViewContainerPane> mItemsList;
    IADMItem mListScroll = nullptr;
    std::unique_ptr<StaticTextPane> mText;
    std::unique_ptr<ItemADMPane> mOptions;
    std::unique_ptr<DisclosureTrianglePane> mDisclosure;
    CColorationSettingsFolder* mSettingsFolder = nullptr;
    int mMinWidth = 0;
    int mListHeight = 0;
    bool mCollapsed = false;
    bool mReorder = true;
};
