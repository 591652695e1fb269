/*
 * Builds the row of search controls, lays it out and routes messages between those controls and
 * the library views. Messages come in through ListenToMessage: view changes and refreshes reload
 * the controls, while a new field, text or colour goes out through _toViews. Two members decide
 * the routing: _active, the current view, and _searchAll, which picks between that view and a
 * broadcast. Replies to the group's own messages are kept out by turning listening off around
 * them, so the places that leave it on do so to let the controls' answers through.
 */
#include "ColorLibrarySearchGroupUI.h"

#include "ColorLibraryFindBtnPaneUI.h"
#include "ColorLibraryFindColorBtnPaneUI.h"
#include "ColorLibraryFindETextPaneUI.h"
#include "ColorLibraryPreferencesBtnPaneUI.h"
#include "ColorLibraryViewContainerPaneUI.h"
#include "ColorLibrarySearchList.h"
#include "ColorationsPanelMessages.h"

#include "CVDBMarked.h"
#include "GlobalsADMItem.h"

#include <cmath>
#include <vector>

namespace msg = colorationspanels;

namespace {

// Stride of the view index as well as the cap on rows and columns: row 2, column 3 is view 2 x 8 +
// 3 = 19.
constexpr int kGrid = 8;


// Scales a horizontal design measure and rounds to the nearest pixel, halves away from zero: at a
// scale of 1.5, X(29) is 43.5 and gives 44.
int X(double n)
{
    return int(std::lround(n * GlobalsADMItem::ScaleX()));
}

int Y(double n)
{
    return int(std::lround(n * GlobalsADMItem::ScaleY()));
}

Rect BoundsOf(ItemPane& pane)
{
    Rect r{};
    pane.GetBounds(&r);
    return r;
}

} // namespace

// The group owns the controls through its unique_ptr members and hands AddItem plain pointers, so
// the two must be taken apart together in the destructor. Listeners are connected last, once all
// the controls exist.
ColorLibrarySearchGroup::ColorLibrarySearchGroup(qelADMItemSuite& items, BaseADMDialog* dialog, SPPluginRef plugin,
                                                 SearchPanel* panel, IADMItem findText, IADMItem findColor,
                                                 const TPictureButtonParams& findButton,
                                                 const TPictureButtonParams& clearButton,
                                                 const TPictureButtonParams& preferencesButton, int frameID,
                                                 ColorLibrarySuperViewGroup* superView)
    : GroupPane(items, dialog), _plugin(plugin), _panel(panel), _frameID(frameID)
{
    _text = std::make_unique<ColorLibraryFindETextPane>(items, findText);
    AddItem(_text.get());

    _color = std::make_unique<ColorLibraryFindColorBtnPane>(items, findColor);
    _color->mPlugin = plugin;
    _color->EnableDrag(true);
    _color->EnableDrop(true);
    AddItem(_color.get());

    // First of three consecutive picture numbers for search-all mode, passed as all, all + 1 and
    // all + 2, for example 17124 to 17126 for skins 2 and 3.
    const int all = GlobalsADMItem::Skin() == 2 || GlobalsADMItem::Skin() == 3 ? kAllPicturesSkin : kAllPictures;
    _find = std::make_unique<ColorLibraryFindBtnPane>(
        items, findButton.item, int(findButton.normalID), int(findButton.pressedID), int(findButton.disabledID), all,
        all + 1, all + 2, findButton.userData);
    _find->mPlugin = plugin;
    AddItem(_find.get());
    if (findColor && findButton.item) {
        // The swatch sits at the top of the menu button's item, keeping its left edge.
        const Rect swatch = BoundsOf(*_color), button = BoundsOf(*_find);
        _color->DoMove(swatch.left, button.top);
    }
    _find->DoSize(X(29), Y(16));

    _clear = std::make_unique<PicturePushButtonPane>(items, clearButton.item, clearButton.normalID,
                                                     clearButton.pressedID, clearButton.disabledID,
                                                     clearButton.userData);
    AddItem(_clear.get());
    _clear->DoSize(X(29), Y(16));
    _clear->ChangeMessage(int(PicturePushButtonPane::kMsgPush), msg::kMsgClearSearch);

    _preferences = std::make_unique<ColorLibraryPreferencesBtnPane>(
        items, preferencesButton.item, int(preferencesButton.normalID), int(preferencesButton.pressedID),
        int(preferencesButton.disabledID), superView, preferencesButton.userData);
    _preferences->mPlugin = plugin;
    AddItem(_preferences.get());
    _preferences->DoSize(X(29), Y(16));
    _preferences->ChangeMessage(int(PicturePushButtonPane::kMsgPush), msg::kMsgLibraryViewGrid);

    AddID(frameID);

    _text->AddListener(this);
    _color->AddListener(this);
    _find->AddListener(this);
    _clear->AddListener(this);
    // The text and the swatch hear the field menu and the clear button directly, besides the
    // group. This is why the group itself has nothing to do on kMsgClearSearch.
    _find->AddListener(_text.get());
    _find->AddListener(_color.get());
    _clear->AddListener(_text.get());
    _clear->AddListener(_color.get());
}

ColorLibrarySearchGroup::~ColorLibrarySearchGroup()
{
    // Comes before the resets, while the plain pointers given to AddItem still point to living
    // panes.
    ReleaseMembers(*this);
    _text.reset();
    _color.reset();
    _find.reset();
    _clear.reset();
    _preferences.reset();
}

// Places the row from right to left, each control measured against the one before it. At scale 1
// with an area from 0 to 300, the field menu starts at 300 - 17 - 29 = 254, the clear button at
// 254 - 29 + 1 = 226, the text and swatch at 226 - 192 = 34, and the last button at 34 - 1 - 29 =
// 4.
void ColorLibrarySearchGroup::DoArea(Rect* area)
{
    if (!area)
        return;
    const int off = Y(8);
    if (wxControl* frame = ItemOf(_frameID)) {
        Items().Show(frame, true);
        const wxSize size = frame->GetSize();
        Items().Size(frame, area->right - area->left, size.GetHeight());
        Items().Move(frame, area->left, area->top);
    }
    const int top = area->top + off;
    Rect find = BoundsOf(*_find);
    const int findWidth = find.right - find.left;
    _find->DoMove(area->right - (X(16) + 1) - findWidth, top);
    // The bounds are read again after the move, because the next control is placed against the new
    // position.
    find = BoundsOf(*_find);
    Rect clear = BoundsOf(*_clear);
    const int clearWidth = clear.right - clear.left;
    _clear->DoMove(find.left - clearWidth + 1, top);
    clear = BoundsOf(*_clear);
    // At most 192 scaled units wide; a narrower area shrinks the width so that a button's width
    // stays free at the left. In the example above the limit is 226 - 29 = 197, so 192 holds.
    const int w = std::min(X(192), clear.left - X(29) - area->left);
    // The text and the swatch share one place and width, each keeping its own height.
    for (ItemADMPane* pane : {static_cast<ItemADMPane*>(_text.get()), static_cast<ItemADMPane*>(_color.get())}) {
        const Rect r = BoundsOf(*pane);
        pane->DoMove(clear.left - w, top);
        pane->DoSize(w, r.bottom - r.top);
    }
    // Applies each pane's own show status again after the move and resize, so a hidden one stays
    // hidden.
    if (_text->GetShowStatus())
        _text->DoShow(1);
    else
        _text->DoHide();
    if (_color->GetShowStatus())
        _color->DoShow(1);
    else
        _color->DoHide();
    // Works as the anchor even while the swatch is hidden, since the text has the same left edge.
    const Rect swatch = BoundsOf(*_color);
    const Rect preferences = BoundsOf(*_preferences);
    _preferences->DoMove(swatch.left - 1 - (preferences.right - preferences.left), top);
}

// Calls the base class's handler by name. Going through this class's override would end in its
// default case, which calls _toItems again without end.
void ColorLibrarySearchGroup::_toItems(int32_t message, void* data)
{
    StopListening();
    GroupPane::ListenToMessage(message, data);
    StartListening();
}

// In single mode the message is dropped when there is no active view or when that view is not
// listening.
void ColorLibrarySearchGroup::_toViews(int32_t message, void* data)
{
    StopListening();
    if (_searchAll)
        BroadcastMessage(message, data);
    else if (_active && _active->IsListening())
        _active->ListenToMessage(message, data);
    StartListening();
}

// Gives null when the view, the panel or the view's record list is missing, so callers can pass
// the result on without checks of their own but must expect null.
CVDBMarked* ColorLibrarySearchGroup::_libraryOf(ItemPane* view)
{
    ColorLibraryViewContainerPane* list = view && _panel ? _panel->SearchList(view) : nullptr;
    return list ? static_cast<CVDBMarked*>(list->GetContainer()) : nullptr;
}

// The flag and the field menu are switched before the update, because UpdateCommonSearch reads the
// field from that menu and _toViews routes by the flag. Setting the same mode again still
// refreshes the controls.
void ColorLibrarySearchGroup::SetSearchAll(unsigned char on)
{
    _searchAll = on ? 1 : 0;
    _find->SetSearchAll(_searchAll);
    if (_searchAll)
        UpdateCommonSearch();
    else
        UpdateSingleSearch();
}

// The library goes to the controls first and the stored search values after it, so whatever the
// controls do on the library message cannot overwrite those values.
void ColorLibrarySearchGroup::UpdateSingleSearch()
{
    _toItems(msg::kMsgActiveLibrary, _libraryOf(_active));
    ColorLibraryViewContainerPane* list = _active && _panel ? _panel->SearchList(_active) : nullptr;
    // Without a record list there is no search state to show, so values left from the previous
    // view are removed.
    if (!list) {
        _find->ClearValue();
        _text->ClearValue();
        _color->ClearValue();
        return;
    }
    char field[256] = {};
    list->GetFieldFind(field);
    char text[256] = {};
    list->GetStringFind(text);
    float colour[4] = {};
    int16_t space = 3;
    NString profile;
    list->GetColorFind(colour, &space, &profile);
    _find->SetField(field);
    _text->SetValue(text);
    _text->SetField(field);
    _color->SetColor(colour, 3, NString());
    _color->SetField(field);
}

// Collects the libraries, offers them to the controls, then spreads the resulting field to the
// panel and the views. The last message goes straight to the base class and not through _toItems,
// because listening has to be on for the controls' answers to reach ListenToMessage.
void ColorLibrarySearchGroup::UpdateCommonSearch()
{
    std::vector<CVDBMarked*> libraries;
    if (_active)
        libraries.push_back(_libraryOf(_active));
    if (_panel) {
        // Capping the columns at 8 keeps the index within its row: column 8 of row 0 would be
        // index 8, which is row 1, column 0.
        const int rows = std::min(_panel->SearchRows(), kGrid), columns = std::min(_panel->SearchColumns(), kGrid);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (ItemPane* view = _panel->SearchView(r * kGrid + c); view && view != _active)
                    libraries.push_back(_libraryOf(view));
    }
    // The list borrows the vector's storage, which is gone when this method returns, so a receiver
    // must not keep the pointer. Views without a library stay in it as null and still count.
    TColorLibrarySearchList list{int32_t(libraries.size()), libraries.data()};
    _toItems(msg::kMsgSearchAllLibraries, &list);
    char field[256] = {};
    // Read only after the controls have received the list, so it is the field the menu holds for
    // this set of libraries.
    _find->GetField(field);
    if (_panel)
        _panel->SetFindField(field);
    // Reaches every listener only while _searchAll is set; called in single mode, it would go to
    // the active view alone.
    _toViews(msg::kMsgSearchField, field);
    // The text and the swatch report their values again (17426, 17428),
    // which go to every view as the searches.
    GroupPane::ListenToMessage(msg::kMsgSearchAgain, nullptr);
}

void ColorLibrarySearchGroup::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case msg::kMsgActiveLibraryView:
        _active = static_cast<ItemPane*>(data);
        // In search-all mode the controls only learn the new active library; the shared text,
        // colour and field are not reloaded from its list.
        if (_searchAll)
            _toItems(msg::kMsgActiveLibraryAll, _libraryOf(_active));
        else
            UpdateSingleSearch();
        break;
    case msg::kMsgRefreshSearchBar:
        if (_searchAll)
            UpdateCommonSearch();
        else
            UpdateSingleSearch();
        break;
    case msg::kMsgSearchFieldChosen: {
        // Still listening: the cleared values go on to the lists first.
        if (_text->IsListening())
            _text->ListenToMessage(msg::kMsgShownSetRebuilt, nullptr);
        if (_color->IsListening())
            _color->ListenToMessage(msg::kMsgShownSetRebuilt, nullptr);
        auto* name = static_cast<char*>(data);
        if (_searchAll && _panel)
            _panel->SetFindField(name);
        _toViews(msg::kMsgSearchField, name);
        break;
    }
    case msg::kMsgSearchAll:
        if (data)
            SetSearchAll(*static_cast<unsigned char*>(data));
        break;
    case msg::kMsgClearSearch:
        // Stops here so that the default case does not send it to the items as well.
        break;
    case msg::kMsgSearchTextChanged:
        _toViews(msg::kMsgFindText, data);
        break;
    case msg::kMsgSearchColorChanged:
        _toViews(msg::kMsgFindColor, data);
        break;
    // Messages without a case of their own go to the controls, not to the views.
    default:
        _toItems(message, data);
        break;
    }
}
