#pragma once

// ColorLibrarySearchGroup: the search bar of the colour library panel: the
// field menu, the search text, the search colour swatch, the clear button
// and the panel's view grid button, in one row. It does not search: it
// sends the chosen field (17413), text (17427) and colour (17429) to the
// active view group, or to every view group in search-all mode, and shows
// each library's own search state when the active view group changes
// (single mode) or a shared state (search-all mode: the field is copied
// into every open library and the fields offered are those all share).
//
// What the bar needs of the panel is the SearchPanel interface: the grid of
// view groups (row r, column c at r x 8 + c, within the current rows and
// columns), each view group's record list, and the panel's SetFindField.
// The group stops listening around what it passes on, so that echoes of
// its own messages do not come back to it, except for the two clears sent
// on 17412, whose empty values go on to the lists.

#include "ColorationsPanelParams.h"
#include "GroupPane.h"
#include "PushButtonPanes.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <memory>

class ColorLibraryFindBtnPane;
class ColorLibraryFindColorBtnPane;
class ColorLibraryFindETextPane;
class ColorLibraryPreferencesBtnPane;
class ColorLibrarySuperViewGroup;
class ColorLibraryViewContainerPane;
class CVDBMarked;

class ColorLibrarySearchGroup : public GroupPane {
public:
    // What the bar asks of the colour library panel.
    class SearchPanel {
    public:
        virtual ~SearchPanel() = default;
        virtual int SearchRows() = 0;
        virtual int SearchColumns() = 0;
        // The view group at r x 8 + c, or null.
        virtual ItemPane* SearchView(int index) = 0;
        // A view group's record list, or null.
        virtual ColorLibraryViewContainerPane* SearchList(ItemPane* view) = 0;
        virtual void SetFindField(const char* name) = 0;
    };

    // The search-all pictures of the field menu: skins 2 and 3 have their own.
    static constexpr int kAllPictures = 16124, kAllPicturesSkin = 17124;

    ColorLibrarySearchGroup(qelADMItemSuite& items, BaseADMDialog* dialog, SPPluginRef plugin,
                            SearchPanel* panel, IADMItem findText, IADMItem findColor,
                            const TPictureButtonParams& findButton, const TPictureButtonParams& clearButton,
                            const TPictureButtonParams& preferencesButton, int frameID,
                            ColorLibrarySuperViewGroup* superView = nullptr);
    ~ColorLibrarySearchGroup() override;

    void ListenToMessage(int32_t message, void* data) override;
    virtual void DoArea(Rect* area);
    void SetSearchAll(unsigned char on);
    unsigned char GetSearchAll() const { return _searchAll; }
    void UpdateCommonSearch();
    void UpdateSingleSearch();

    ColorLibraryFindETextPane* GetFindText() { return _text.get(); }
    ColorLibraryFindColorBtnPane* GetFindColorButton() { return _color.get(); }
    ColorLibraryFindBtnPane* GetFindButton() { return _find.get(); }
    PicturePushButtonPane* GetClearButton() { return _clear.get(); }
    ColorLibraryPreferencesBtnPane* GetPreferencesButton() { return _preferences.get(); }
    int GetFrameID() const { return _frameID; }
    ItemPane* ActiveView() const { return _active; }

private:
    // Sends to the items, the active view or every view with listening off.
    void _toItems(int32_t message, void* data);
    void _toViews(int32_t message, void* data);
    CVDBMarked* _libraryOf(ItemPane* view);

    [[maybe_unused]] SPPluginRef _plugin;
    SearchPanel* _panel;
    ItemPane* _active = nullptr;
    unsigned char _searchAll = 0;
    std::unique_ptr<ColorLibraryFindETextPane> _text;
    std::unique_ptr<ColorLibraryFindColorBtnPane> _color;
    std::unique_ptr<ColorLibraryFindBtnPane> _find;
    std::unique_ptr<PicturePushButtonPane> _clear;
    std::unique_ptr<ColorLibraryPreferencesBtnPane> _preferences;
    int _frameID;
};
