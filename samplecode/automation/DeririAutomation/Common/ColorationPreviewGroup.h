#pragma once

// The coloration preview of the main dialog: the document's preview under
// the current coloration with its bars, rules, zoom text and zoom popup
// (PreviewGroup2), and around it the items of the current coloration, the
// disclosure triangle that switches them between two presentations, the
// profile text and the preview options menu.
//
// Presentations: collapsed, a column of small swatches (the item layout, a
// 14 x 14 body with one "Color" field) at the preview's right edge, the
// preview's vertical bar below it; extended, a strip of items drawn with
// the coloration layout above the preview, with a horizontal bar of its own
// when the strip is not narrower than the room. Without a coloration the
// items list has no size. Pixels, dialog coordinates; layout sizes at 72
// dpi and scale 1.
//
// Messages: 17116 the current coloration (re-organises only when it comes
// or goes), 17123 / 17318 the profile text again, 17124 a new coloration
// layout (a padlock field "LockEdit" is added to it), 17448 a bool: items may
// be reordered by dragging, 17501 an int64_t direction from the triangle (0
// extend, 3 collapse). Every other message is ignored.
//
// Widths below GetMinWidth (480) are refused (AdjustSize makes them 0); the
// group hides itself while the preview is 2 pixels wide or less and keeps
// the part of a resize the preview could not take for later.

#include "ColorationViewContainerPaneUI.h"
#include "ColorationsPanelParams.h"
#include "PreviewGroups.h"
#include "StaticTextPanes.h"
#include "TogglePanes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLayout;
class ColorationsPreviewOptionsPane;
class NColoration;
class NColorationSettingsFolder;
typedef struct _cairo_surface cairo_surface_t;

class ColorationPreviewGroup : public PreviewGroup2 {
public:
    static constexpr int32_t kMsgAllowItemsReorder = 17448;
    static constexpr int kMinWidth = 480;
    // The item layout of the collapsed column.
    static constexpr const char* kItemLayoutText =
        "<TITLE\tSTRING=\"Channel\">"
        "<BODY\tWIDTH=\"14\"\tHEIGHT=\"14\""
        "\t<FILTERCOLOR\t\tNAME=\"Color\"\t\tTOP=\"1\"\t\tLEFT=\"1\"\t\tWIDTH=\"12\"\t\tHEIGHT=\"12\"\t>"
        ">";

    // Items of the preview part: 31 preview, 32 and 33 scroll bars, 34 zoom
    // text, 41 zoom popup, 35 and 36 rules, 37 rules origin; of the items
    // part: 38 list (listParams), 43 its scroll bar, 39 profile text, 40
    // options menu, 42 disclosure triangle.
    ColorationPreviewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, void* hostRef,
                           const TViewContainerParams& listParams, IADMItem listScroll, IADMItem preview,
                           IADMItem scrollH, IADMItem scrollV, IADMItem zoomEdit,
                           TPictureButtonParams zoomPopup, IADMItem ruleH, IADMItem ruleV, IADMItem corner,
                           IADMItem profileText, IADMItem options, const TDisclosureParams& disclosure,
                           qelTypes::VRect layerRect, qelTypes::TChannelMap* layerMap, int layerMode,
                           char* profileName, double documentWidth, double documentHeight, double resolution,
                           qelTypes::TChannelMap* documentMap, std::vector<TChannelInfo>* channels,
                           CStDraw* draw, short units, CPILayerFilterCTNR* filters,
                           CPIPreviewComponentCTNR* components, NColorationSettingsFolder* settingsFolder);
    ~ColorationPreviewGroup() override;

    ColorationViewContainerPane* GetItemsListPane() { return mItemsList.get(); }
    ScrollBarHPane* GetItemsScrollBar() { return mItemsScroll.get(); }
    StaticTextPane* GetStaticTextPane() { return mProfileText.get(); }
    ColorationsPreviewOptionsPane* GetOptionsPane() { return mOptions.get(); }
    DisclosureTrianglePane* GetDisclosurePane() { return mDisclosure.get(); }
    CLayout* GetItemLayout() { return mItemLayout.get(); }
    CLayout* GetColorationLayout() { return mColorationLayout; }
    NColoration* CurrentColoration() const { return mCurrent; }
    cairo_surface_t* PadlockPicture() const { return mPadlock; }
    // The text the profile text shows.
    const std::string& ProfileText() const { return mProfileString; }
    bool ItemsReorderAllowed();

    void GetBounds(Rect* bounds) override;
    void AdjustSize(int* width, int* height, int maxWidth, int maxHeight) override;
    void DoInflate(int dw, int dh) override;
    void ListenToMessage(int32_t message, void* data) override;

    virtual int GetMinWidth() const { return kMinWidth; }
    virtual void UpdateProfileInfo(NColoration* coloration);
    virtual void ExtendColoration();
    virtual void CollapseColoration();
    virtual bool IsCollapsedColoration() const { return mCollapsed; }
    virtual void ChangeLayoutColoration();
    virtual void AddCustomItemsLayoutColoration();
    virtual void Organize();

private:
    // The rules and the preview placed from the top edge y0.
    void _placePreview(const Rect& g, int y0);
    void _setProfileText(const std::string& text);
    void _setBar(int64_t message, int32_t value);

    qelADMItemSuite& mSuite;
    std::unique_ptr<CLayout> mItemLayout;
    CLayout* mColorationLayout = nullptr;
    NColoration* mCurrent = nullptr;
    bool mCollapsed = true;
    int32_t mPendingWidth = 0, mPendingHeight = 0;
    cairo_surface_t* mPadlock = nullptr;
    std::unique_ptr<ColorationViewContainerPane> mItemsList;
    std::unique_ptr<ScrollBarHPane> mItemsScroll;
    std::unique_ptr<DisclosureTrianglePane> mDisclosure;
    std::unique_ptr<StaticTextPane> mProfileText;
    std::unique_ptr<ColorationsPreviewOptionsPane> mOptions;
    std::string mProfileString;
};
