#pragma once

// The colour library side of the main dialog: the library colours list with
// its scroll bar, layout text editor, play, new, sort, colour-space, layout,
// open and preferences buttons, title popup, lock icon and count text, and
// the search group (find text, find button, find-by-colour and picture
// buttons), moving and resizing as one group inside its frame item.
//
// The group shows one column of views. Its minimum width is the columns
// times the widest view's minimum width (the list's width in the dialog
// resource) plus the gaps between columns; its best width for any area is
// that minimum. The layout area (both zero: the group's own bounds) is where
// AdjustViews fits the list, announcing 17225 when the views changed.
//
// The group keeps the open colour libraries (ColorLibraryPanelLibraries):
// LoadPreferences opens the stored ones and shows the one stored for the
// view, SavePreferences writes them back with the grid and the shown
// library, and ImportLibrariesXML creates the libraries an XML document
// describes, each shown in the list as it is made (17217 broadcast with
// its record). The title popup lists the open libraries and shows the one
// in the view; choosing an entry shows that library. The proofing settings of 17321 and 17322 (a coloration's, or
// the defaults for none) are handed to every open library and to each one
// opened later.

#include "ColorationsPanelParams.h"
#include "GroupPane.h"
#include "PushButtonPanes.h"
#include "ViewContainerPaneDD.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NXML;
class ColorLibraryPanelLibraries;
class ColorLibraryPanelDialogHost;
class TColorLibraryPanelHost;
class CProofingInfo;
class ColorLibraryTitlePopupPane;
class CColorLibraryViewData;

// What a view sends with 17208 .. 17215: the view (null: the first) and the
// data of the plain request 17200 .. 17207.
struct TLibraryViewRequest {
    void* view = nullptr;
    void* data = nullptr;
};

class ColorLibrarySuperViewGroup : public GroupPane {
public:
    static constexpr int32_t kMsgViewsChanged = 17225;
    static constexpr int32_t kMsgLibraryOpened = 17217;
    static constexpr int32_t kMsgShowInGroup = 17218;
    // What an import without a document answers (no library described).
    static constexpr int16_t kImportUnavailable = -36;
    static constexpr int kColumnGap = 4;

    ColorLibrarySuperViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, int groupID, void* hostRef,
                               const TViewContainerParams& list, IADMItem scroll,
                               const TPictureButtonParams& play, const TPictureButtonParams& newButton,
                               const TPictureButtonParams& sort, const TPictureButtonParams& space,
                               const TPictureButtonParams& layoutButton, IADMItem findText,
                               IADMItem findColor, const TPictureButtonParams& find,
                               const TPictureButtonParams& searchPicture,
                               const TPictureButtonParams& preferences, int searchGroupID,
                               IADMItem titlePopup, const TPictureButtonParams& open, IADMItem countText,
                               IADMItem lockIcon, std::vector<std::string> texts, IADMItem layoutText);
    ~ColorLibrarySuperViewGroup() override;

    // The list stretches; what lies right of it or below it moves. The
    // group never gets narrower than its minimum width: a divider that
    // takes more (to hide the library) is owed the rest, paid back first
    // when the library grows again.
    void DoInflate(int dw, int dh) override;
    // A width below the minimum hides the group (0).
    void AdjustSize(int* width, int* height, int maxWidth, int maxHeight) override;
    void DoSize(int width, int height) override;
    void DoMove(int x, int y) override;

    ViewContainerPaneDD* GetListPane() { return mList.get(); }
    IADMItem GetFindText() const { return mFindText; }
    ItemADMPane* GetFindColorButton() { return mFindColor.get(); }

    int GetColumns() const { return mColumns; }
    int GetMinWidth() const;
    int GetBestWidth(int areaWidth) const;
    void SetLayoutArea(int width, int height);
    void AdjustViews();
    // The library commands (17200 .. 17215) on the group's one view, the
    // layout message and the search refresh; other messages go to the
    // group's panes.
    void ListenToMessage(int32_t message, void* data) override;
    // Tests answer the group's alerts and dialogs: groups made while one is
    // set use it (null: the dialog's own).
    static void SetHostForTesting(TColorLibraryPanelHost* host);

    void LoadPreferences();
    void SavePreferences();
    int16_t ImportLibrariesXML(NXML* document, void* viewGroup, const std::string& folder, bool shared);

    ColorLibraryPanelLibraries& Libraries() { return *mLibraries; }
    ColorLibraryTitlePopupPane* GetTitlePopup() { return mTitle.get(); }
    // The library the list shows (null: none).
    CColorLibraryViewData* GetSelectedLibrary() const { return mShown; }
    void ShowLibrary(CColorLibraryViewData* library);

private:
    int16_t _command(int32_t message, void* data);
    int16_t _newFromTemplate(const std::string& templatePath);
    int16_t _openFile(const std::string& path);
    // A swatch file into a new library.
    int16_t _importSwatches(CColorLibraryViewData* library, const std::string& path);
    // A text colour file into a new library, its profile or ink setting
    // chosen in the assign-profile dialog.
    int16_t _importText(CColorLibraryViewData* library, const std::string& path);
    // Alerts a failed open, import or copy and closes the library it made.
    int16_t _failOpening(int16_t code, int index);
    int16_t _showByID(uint32_t id);
    int16_t _copyShown(const std::string& path, bool records);
    int16_t _closeShown();
    int16_t _reloadShared();
    int16_t _openLayout(const std::string& path);
    // Broadcasts with the group's own listening off, so that its own
    // messages coming back through the panes are not heard.
    void _send(int32_t message, void* data);
    void _announce(CColorLibraryViewData* record);

    std::unique_ptr<CProofingInfo> mProofing; // what every open library is given
    std::unique_ptr<ColorLibraryPanelDialogHost> mOwnHost;
    TColorLibraryPanelHost* mHost = nullptr;
    std::unique_ptr<ColorLibraryPanelLibraries> mLibraries;
    CColorLibraryViewData* mShown = nullptr;
    std::unique_ptr<ViewContainerPaneDD> mList;
    std::unique_ptr<ColorLibraryTitlePopupPane> mTitle;
    std::vector<std::unique_ptr<IconPushButtonPane>> mButtons;
    std::unique_ptr<ItemADMPane> mFindColor;
    IADMItem mFindText = nullptr;
    IADMItem mScroll = nullptr;
    std::vector<std::string> mTexts;
    int mColumns = 1;
    int mViewMinWidth = 0;
    int mAreaWidth = 0, mAreaHeight = 0;
    int mOwedWidth = 0; // how much narrower the group is asked to be than it is
};
