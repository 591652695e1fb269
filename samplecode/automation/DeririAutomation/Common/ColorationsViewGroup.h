#pragma once

// The colorations side of the main dialog: the list of the document's
// colorations with its scroll bar, the play, new-coloration, synchronise
// and layout buttons and the layout text editor, moving and resizing as one
// group. The layout button asks for a colour-layout file ("lyt") and
// announces 17113 with its path (UTF-8 with the byte-order mark); nothing
// when the chooser is cancelled. The other buttons announce their push
// message; the list takes 17114 (see ColorationsViewContainerPane).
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

class CPILayerFilterCTNR;
class CPILayerLayout;
class CColorationSettingsFolder;
class NColorations;
struct TExportColorationConfig;

// The document and plug-in data the group's panes work on.
struct TColorationsViewData {
    std::string texts[3];     // the list's titles and hints, as the dialog read them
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
};

class ColorationsViewGroup : public GroupPane {
public:
    ColorationsViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, const TViewContainerParams& list,
                         IADMItem scroll, const TPictureButtonParams& play, bool enabled,
                         const TPictureButtonParams& newColoration, const TPictureButtonParams& sync,
                         const TPictureButtonParams& layoutButton, IADMItem layoutText,
                         TColorationsViewData data);
    ~ColorationsViewGroup() override;

    // The list stretches; what lies right of it or below it moves.
    void DoInflate(int dw, int dh) override;
    void DoSize(int width, int height) override;
    void DoMove(int x, int y) override;

    ColorationsViewContainerPane* GetListPane() { return mList.get(); }
    IconPushButtonPane* GetPlayButton() { return mPlay.get(); }
    IconPushButtonPane* GetNewButton() { return mNew.get(); }
    IconPushButtonPane* GetSyncButton() { return mSync.get(); }
    LayoutPushButtonPane* GetLayoutButton() { return mLayout.get(); }
    const TColorationsViewData& Data() const { return mData; }

private:
    std::unique_ptr<ColorationsViewContainerPane> mList;
    std::unique_ptr<IconPushButtonPane> mPlay, mNew, mSync;
    std::unique_ptr<LayoutPushButtonPane> mLayout;
    TColorationsViewData mData;
};
