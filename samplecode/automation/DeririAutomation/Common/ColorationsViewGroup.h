#pragma once

// ColorationsViewGroup: the colorations side of the main dialog: the list
// of the document's colorations with its vertical scroll bar, the in-place
// editor of a card's text, and a row of four tool buttons under the list,
// right to left: new (with the colorations menu), layout, sync and play.
// The group owns the seven panes; the editor is not a member of the group
// (it places itself over the field it edits).
//
// At construction the list gets its view options (a selection always kept,
// dragging, drops that move or change items, several selected, one column)
// and the skin's colours; the scroll bar and the editor are renumbered to
// the list's messages (17101, 17103..17109; 17118, 17123), the play button
// sends 17110, the new button 17111, the sync button 17112 and the layout
// button 17113 with the chosen file's path (UTF-8 with the byte-order mark;
// nothing when the chooser is cancelled). The buttons are 29 by 16 design
// units times the skin's scale, two units apart under the list's right
// edge; the play, new and layout buttons start enabled, the sync button
// not. DoInflate grows the list, runs the scroll bar beside it from top to
// bottom and lays the button row out again. The group takes 18101 (offset)
// and 18102 (inflate) with a point (vertical first) and passes nothing on.
//
// The document and plug-in data are kept for the panes and not owned.

#include "ColorationsPanelParams.h"
#include "ColorationsViewContainerPane.h"
#include "GroupPane.h"
#include "LayoutPushButtonPaneUI.h"
#include "PushButtonPanes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CColorationsRun;
class CPILayerFilterCTNR;
class CPILayerLayout;
class CColorationSettingsFolder;
class ColorationsNewBtnPane;
class ColorationsPlayBtnPane;
class ColorationsSyncBtnPane;
class EditLayoutTextPane;
class NColorationSettingsFolder;
class NColorations;
class ScrollBarVPane;
struct TDocumentInfo;
struct TExportColorationConfig;
struct TLayerInfo;
struct TLayerSrcDesc;

// The document and plug-in data the group's panes work on.
struct TColorationsViewData {
    std::string texts[3];     // the new-coloration name, the duplicate suffix and the channel name
    std::string documentPath; // UTF-8 with the byte-order mark
    TExportColorationConfig* exportConfig = nullptr;
    NColorations* colorations = nullptr;
    CPILayerFilterCTNR* filters = nullptr;
    int32_t colorationLayerID = 0;
    int32_t layerIDs[2] = {0, 0};
    CColorationSettingsFolder* settingsFolder = nullptr;
    uint32_t folderFlags = 0; // bit 0: the local folder is known, bit 1: the shared one
    CLayout* layout = nullptr;
    CPILayerLayout* layoutLayer = nullptr;
    CLayoutFillData* layoutFill = nullptr;
    // The run that the list's commands work for: without it the list is a
    // plain view of the colorations, which only selects.
    CColorationsRun* run = nullptr;
    TDocumentInfo* pageDocumentInfo = nullptr;
    TDocumentInfo* documentInfo = nullptr;
    qelTypes::TChannelMap* channelMap = nullptr;
    std::vector<TChannelInfo>* channels = nullptr;
    std::vector<TLayerInfo>* layers = nullptr;
    TLayerSrcDesc* layerSource = nullptr;
    qelTypes::TVRapportInfo* repeatTile = nullptr;
    qelTypes::TRepeatInfo* repeat = nullptr;
    void* documentData = nullptr;
    std::string workingRGB, workingCMYK;
    NColorationSettingsFolder* colorationSettings = nullptr; // the defaults of new colorations
};

class ColorationsViewGroup : public GroupPane {
public:
    // Button size and gap in design units.
    static constexpr int kButtonWidth = 29, kButtonHeight = 16, kButtonGap = 2;

    ColorationsViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, const TViewContainerParams& list,
                         IADMItem scroll, const TPictureButtonParams& play, bool enabled,
                         const TPictureButtonParams& newColoration, const TPictureButtonParams& sync,
                         const TPictureButtonParams& layoutButton, IADMItem layoutText,
                         TColorationsViewData data);
    ~ColorationsViewGroup() override;

    // The list grows; the scroll bar runs beside it and the buttons go under it.
    void DoInflate(int dw, int dh) override;
    void DoSize(int width, int height) override;
    void DoMove(int x, int y) override;
    // 18101 offsets and 18102 inflates the group; nothing else reaches it.
    void ListenToMessage(int32_t message, void* data) override;

    ColorationsViewContainerPane* GetListPane() { return mList.get(); }
    ScrollBarVPane* GetScrollBar() { return mScroll.get(); }
    ColorationsPlayBtnPane* GetPlayButton() { return mPlay.get(); }
    ColorationsNewBtnPane* GetNewButton() { return mNew.get(); }
    ColorationsSyncBtnPane* GetSyncButton() { return mSync.get(); }
    LayoutPushButtonPane* GetLayoutButton() { return mLayout.get(); }
    EditLayoutTextPane* GetEditor() { return mEditor.get(); }
    const TColorationsViewData& Data() const { return mData; }

private:
    std::unique_ptr<ColorationsViewContainerPane> mList;
    std::unique_ptr<ScrollBarVPane> mScroll;
    std::unique_ptr<ColorationsPlayBtnPane> mPlay;
    std::unique_ptr<ColorationsNewBtnPane> mNew;
    std::unique_ptr<ColorationsSyncBtnPane> mSync;
    std::unique_ptr<LayoutPushButtonPane> mLayout;
    std::unique_ptr<EditLayoutTextPane> mEditor;
    TColorationsViewData mData;
};
