#pragma once

// The colour library side of the main dialog: a grid of 1 to 8 rows and 1
// to 8 columns of library views (ColorLibraryViewGroup: title popup, open
// button, record list with its scroll bar, tool buttons, lock icon and
// count), and the search bar (ColorLibrarySearchGroup) in a strip under the
// grid, all inside the panel's frame item. The panel builds the first view
// from the dialog's items and makes the others by cloning it.
//
// The panel keeps the open colour libraries (ColorLibraryPanelLibraries,
// at most 20) and decides which library each view shows: SetViews keeps
// the shown libraries in grid order and gives new places the libraries no
// view showed, in list order; views outside a smaller grid go, columns
// first. LoadPreferences opens the stored libraries and restores the grid,
// the shown libraries and the search-all flag; SavePreferences writes them
// back; ImportLibrariesXML creates the libraries an XML document
// describes. The views' requests (17208 .. 17215, the view attached) and
// the plain ones (17200 .. 17207, on the first view) open, create, copy,
// show and close libraries; 17450 sets the grid. The proofing settings of
// 17321 and 17322 (a coloration's, or the defaults for none) are handed to
// every open library and to each one opened later.
//
// Geometry in pixels of the dialog: views 9 units apart side by side and
// none apart in height, at least 150 pixels high; the search strip 31
// units high. A width below the grid's minimum lays out nothing (and
// AdjustSize answers 0: the panel does not fit). AdjustViews shrinks the
// grid to the room maxWidth and maxHeight give (0: the bounds' own size).
//
// Whenever the panel sends a message itself, its own listening is off, so
// that its messages coming back through the views are not heard.

#include "ColorLibrarySearchGroupUI.h"
#include "ColorLibraryViewGroupUI.h"
#include "ColorationsPanelParams.h"
#include "GroupPane.h"
#include "PushButtonPanes.h"
#include "ViewContainerPaneDD.h"

#include <array>
#include <cstdint>
#include <functional>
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
class CDataContainer;
class ColorLibraryViewContainerPane;

class ColorLibrarySuperViewGroup : public GroupPane, public ColorLibrarySearchGroup::SearchPanel {
public:
    static constexpr int32_t kMsgViewsChanged = 17225;
    static constexpr int32_t kMsgLibraryOpened = 17217;
    static constexpr int32_t kMsgShowInGroup = 17218;
    // What an import without a document answers (no library described).
    static constexpr int16_t kImportUnavailable = -36;
    static constexpr int kGrid = 8;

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

    // Geometry: the bounds change, the views and the search strip are laid
    // out again. The panel never gets narrower than its minimum width: a
    // divider that takes more (to hide the library) is owed the rest, paid
    // back first when the library grows again.
    void GetBounds(Rect* bounds) override;
    void DoOffset(int dx, int dy) override;
    void DoInflate(int dw, int dh) override;
    void DoMove(int x, int y) override;
    void DoSize(int width, int height) override;
    void DoShow(unsigned char show) override;
    void DoHide() override;
    bool Visible() override { return mVisible; }
    // A width below the minimum hides the panel (0).
    void AdjustSize(int* width, int* height, int limit, int unused) override;

    int GetMarginH() const;
    int GetMarginV() const { return 0; }
    int GetSingleMinHeight() const;
    int GetSingleMinWidth();
    int GetMaxWidth() const;
    int GetMaxHeight() const;
    int GetMinWidth();
    int GetBestWidth(int limit);
    // The room the main dialog gives the panel (0: the bounds' own).
    void SetLayoutArea(int width, int height);
    void AdjustViews();
    void DoOrganize();

    // The grid: rows and columns held to 1..8.
    void SetViews(int rows, int columns, bool makeFirstTarget);
    int GetRows() const { return mRows; }
    int GetColumns() const { return mColumns; }
    // The view at row r, column c (null outside the grid).
    ColorLibraryViewGroup* GetView(int row, int column) const;
    ColorLibrarySearchGroup* GetSearchGroup() { return mSearch.get(); }
    void UpdateProfingInfo(int index);

    // The library commands, the grid and the search messages; others go to
    // the views.
    void ListenToMessage(int32_t message, void* data) override;
    // Tests answer the panel's alerts and dialogs: panels made while one is
    // set use it (null: the dialog's own).
    static void SetHostForTesting(TColorLibraryPanelHost* host);
    // What reloading the shared libraries asks of the run first (fetching
    // them from the server again); none: the stored data file is read as it
    // is.
    void SetSharedLibrariesFetch(std::function<void()> fetch) { mFetchShared = std::move(fetch); }

    void LoadPreferences();
    void SavePreferences();
    int16_t ImportLibrariesXML(NXML* document, void* viewGroup, const std::string& folder, bool shared);

    ColorLibraryPanelLibraries& Libraries() { return *mLibraries; }
    // The first view's panes and library.
    ColorLibraryTitlePopupPane* GetTitlePopup();
    ColorLibraryViewContainerPane* GetListPane();
    CColorLibraryViewData* GetSelectedLibrary() const;
    IADMItem GetFindText() const { return mFindText; }
    ItemADMPane* GetFindColorButton();

    // SearchPanel.
    int SearchRows() override { return mRows; }
    int SearchColumns() override { return mColumns; }
    ItemPane* SearchView(int index) override;
    ColorLibraryViewContainerPane* SearchList(ItemPane* view) override;
    void SetFindField(const char* name) override;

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
    // Broadcasts with the panel's own listening off.
    void _send(int32_t message, void* data);
    // Sends to one view with the panel's own listening off.
    void _sendTo(ColorLibraryViewGroup* view, int32_t message, void* data);
    void _showIn(ColorLibraryViewGroup* view, CColorLibraryViewData* library);
    // The library the command's view shows.
    CColorLibraryViewData* _shown() const;
    // Keeps a view's list state (scroll origin, search) in its library.
    void _storeListState(ColorLibraryViewGroup* view);
    void _announce(CColorLibraryViewData* record);
    void _linkSearchGroup(ColorLibraryViewGroup* view);
    ColorLibraryViewGroup* _viewOf(void* view) const;

    std::unique_ptr<CProofingInfo> mProofing; // what every open library is given
    std::unique_ptr<ColorLibraryPanelDialogHost> mOwnHost;
    TColorLibraryPanelHost* mHost = nullptr;
    std::unique_ptr<ColorLibraryPanelLibraries> mLibraries;
    std::unique_ptr<CDataContainer> mClipboard;
    std::array<std::unique_ptr<ColorLibraryViewGroup>, kGrid * kGrid> mViews;
    std::unique_ptr<ColorLibrarySearchGroup> mSearch;
    ColorLibraryViewGroup* mView = nullptr; // the view the running command acts on
    std::function<void()> mFetchShared;
    IADMItem mFindText = nullptr;
    Rect mBounds{};
    int mRows = 1, mColumns = 1;
    int mMaxWidth = 0, mMaxHeight = 0;
    int mOwedWidth = 0; // how much narrower the panel is asked to be than it is
    bool mVisible = true;
};
