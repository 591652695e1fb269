#pragma once

// ColorLibraryViewGroup: one view of one open colour library inside the
// colour library panel: the title popup and open button above the
// library's record list and its vertical scroll bar, the play, layout,
// space, sort and new-colour buttons under the list (right to left, each
// sharing a pixel column with the next), the lock icon below the scroll
// bar, the record count, and the two editors of the list's fields (not
// members): the in-place text editor, which places itself over the field it
// edits, and the colour editor, which edits a colour field through the
// colour picker.
//
// The group shows one library of the panel's open libraries, or none. It
// renumbers its panes so that they talk to the list on the list's own
// messages (scroll bar 17401..17409, editor 17434 and 17446, list target
// 17447, layout button 17207), forwards its header's requests 17200 ..
// 17207 to the panel as 17208 .. 17215 with itself attached
// (TLibraryViewRequest), and re-sends the panel's 17217, 17218 and 17219 to
// its panes with its own listening off ("quiet"), so that nothing they
// answer comes back into it. Any other message goes to its panes.
//
// Geometry in pixels of the dialog, design units times the skin's scale
// rounded half away from zero: DoArea lays the panes out in a rectangle,
// wide (2) from 260 units on, else narrow (0, the count on its own line).
// Widths follow the shown library's card width w: the list takes whole
// columns of w + 1 pixels plus the scroll allowance A (the room the
// scroll bar adds beside the list), at least 141 units + A.
//
// A clone shares the panel's open libraries, has copies of every pane on
// new dialog items and shows no library until the panel sends it 17218.

#include "ColorationsPanelParams.h"
#include "GroupPane.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CColorLibraryViewData;
class CDataContainer;
class CLayout;
class ColorLibraryCountSTextPane;
class ColorLibraryLayoutBtnPane;
class ColorLibraryLockIconPane;
class ColorLibraryNewBtnPane;
class ColorLibraryOpenBtnPane;
class ColorLibraryPanelLibraries;
class ColorLibraryPlayBtnPane;
class ColorLibrarySortBtnPane;
class ColorLibrarySpaceBtnPane;
class ColorLibraryTitlePopupPane;
class ColorLibraryViewContainerPane;
class EditLayoutColor;
class EditLayoutTextPane;
class ScrollBarVPane;

// What a view sends with 17208 .. 17215: the view (null: the first) and the
// data of the plain request 17200 .. 17207. It lives only during the send.
struct TLibraryViewRequest {
    void* view = nullptr;
    void* data = nullptr;
};

class ColorLibraryViewGroup : public GroupPane {
public:
    static constexpr int kNarrow = 0, kWide = 2;
    static constexpr long kLockPicture = 16210, kLockPictureSkin = 17210;

    // `texts`: the list's four texts (plain; the list takes them
    // length-prefixed); `clip`: the panel's clipboard container.
    ColorLibraryViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, SPPluginRef plugin, void* owner,
                          ColorLibraryPanelLibraries* libraries, const TViewContainerParams& list,
                          IADMItem scroll, const TPictureButtonParams& play,
                          const TPictureButtonParams& newColour, const TPictureButtonParams& sort,
                          const TPictureButtonParams& space, const TPictureButtonParams& layoutButton,
                          IADMItem title, const TPictureButtonParams& open, IADMItem lock, IADMItem count,
                          const std::vector<std::string>& texts, CDataContainer* clip, IADMItem textEditor);
    // A group without panes, showing nothing; clones start from it.
    ColorLibraryViewGroup(qelADMItemSuite& items, BaseADMDialog* dialog, SPPluginRef plugin, void* owner,
                          ColorLibraryPanelLibraries* libraries);
    ~ColorLibraryViewGroup() override;

    ItemPane* Clone() override;
    void CloneItems(void* target) override;
    void CreateFinish() override;
    void AdjustSize(int* width, int* height, int limit, int unused) override;
    void ListenToMessage(int32_t message, void* data) override;

    virtual void DoArea(Rect* area);
    int GetMinWidthByLayout(CLayout* layout);
    int GetMinWidth();
    int GetBestWidth(int limit);

    void SetSelectedLibrary(CColorLibraryViewData* library);
    CColorLibraryViewData* GetSelectedLibrary() const { return mSelected; }
    void UpdateCTRL();
    void CopyCurrentLayout(CColorLibraryViewData* target);
    void UpdateLayout();

    int LayoutMode() const { return mMode; }
    int ScrollAllowance() const { return mAllowance; }
    void* Owner() const { return mOwner; }
    ColorLibraryViewContainerPane* GetListPane() { return mList.get(); }
    ScrollBarVPane* GetScrollBar() { return mScroll.get(); }
    ColorLibraryTitlePopupPane* GetTitlePopup() { return mTitle.get(); }
    ColorLibraryOpenBtnPane* GetOpenButton() { return mOpen.get(); }
    ColorLibraryNewBtnPane* GetNewButton() { return mNew.get(); }
    ColorLibraryLayoutBtnPane* GetLayoutButton() { return mLayout.get(); }
    ColorLibraryCountSTextPane* GetCountText() { return mCount.get(); }
    EditLayoutTextPane* GetTextEditor() { return mEditor.get(); }
    EditLayoutColor* GetColorEditor() { return mColorEditor.get(); }

private:
    void _quiet(int32_t message, void* data);
    void _renumber();
    // The card width of the shown library's layout body (0: none).
    static int _cardWidth(CLayout* layout);
    void _computeAllowance();

    SPPluginRef mPlugin = nullptr;
    void* mOwner = nullptr;
    int mMode = kNarrow;
    int mAllowance = 0;
    ColorLibraryPanelLibraries* mLibraries = nullptr;
    CColorLibraryViewData* mSelected = nullptr;
    std::vector<std::string> mTexts; // the list's texts, length-prefixed
    std::unique_ptr<ColorLibraryViewContainerPane> mList;
    std::unique_ptr<ScrollBarVPane> mScroll;
    std::unique_ptr<ColorLibraryPlayBtnPane> mPlay;
    std::unique_ptr<ColorLibraryNewBtnPane> mNew;
    std::unique_ptr<ColorLibrarySortBtnPane> mSort;
    std::unique_ptr<ColorLibrarySpaceBtnPane> mSpace;
    std::unique_ptr<ColorLibraryLayoutBtnPane> mLayout;
    std::unique_ptr<ColorLibraryTitlePopupPane> mTitle;
    std::unique_ptr<ColorLibraryOpenBtnPane> mOpen;
    std::unique_ptr<ColorLibraryCountSTextPane> mCount;
    std::unique_ptr<ColorLibraryLockIconPane> mLock;
    std::unique_ptr<EditLayoutTextPane> mEditor;
    std::unique_ptr<EditLayoutColor> mColorEditor;
};
