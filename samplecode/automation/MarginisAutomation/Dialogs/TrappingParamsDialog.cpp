/*
 * Runs the modal dialog that edits trapping settings as a square grid, one row and one column per
 * item. Init copies the settings for a later cancel, clones the hidden template items into headers
 * and cells, enlarges the dialog to fit and wires the panes together. The panes write into the
 * live settings at once; their messages reach ListenToMessage, which passes them on to the main
 * window's broadcaster while _live is set. Notices from the dialog manager arrive through a static
 * function that finds the object in s_shown. Destroy releases the panes and the copy.
 */
#include "TrappingParamsDialog.h"

#include "CTrapping.h"
#include "GlobalsADMItem.h"
#include "ItemPane.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "TrappingChannelColor.h"
#include "TrappingPanes.h"
#include "UDialogPlacement.h"
#include "UMacWindows.h"
#include "UPopupMenu.h"
#include "qelADMList.h"

#include <wx/control.h>
#include <wx/dialog.h>

#include <cstring>

using namespace trappingmsg;

namespace {

constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kShowWindow = "ADM Show Window Notifier";

bool isType(const qelADMNotifier* notifier, const char* type)
{
    return notifier && notifier->type && std::strcmp(notifier->type, type) == 0;
}

// Works on a copy and shifts both edges of each axis by the same amount, so the size is kept and
// the caller's rectangle is unchanged.
ADMRect moved(ADMRect r, int dx, int dy)
{
    r.left = int16(r.left + dx);
    r.right = int16(r.right + dx);
    r.top = int16(r.top + dy);
    r.bottom = int16(r.bottom + dy);
    return r;
}

// 8-bit components as the 16-bit ones of the swatches (255 is 65280).
void setSwatch(ChannelColorPane& pane, const uint8_t rgb[3])
{
    pane.SetColor(uint16_t(rgb[0] * 256), uint16_t(rgb[1] * 256), uint16_t(rgb[2] * 256));
}

} // namespace

TrappingParamsDialog::TrappingParamsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin)
    : BaseADMDialog(dialogs), CBroadcaster(ItemPane::MemoryController()), CListener(ItemPane::MemoryController()),
      _items(items), _plugin(plugin)
{
}

TrappingParamsDialog::~TrappingParamsDialog()
{
    // Cleared only if it still points here, so that _notify cannot call a destroyed object and
    // another dialog's entry is left alone.
    if (s_shown == this)
        s_shown = nullptr;
}

long TrappingParamsDialog::Run(wxDialog* parent)
{
    return Modal(_plugin, nullptr, kDialogID, 0, parent);
}

// Broadcasts in the main window's name with its listener switched off, so that the main window
// does not hear the message back. The listener is switched on again only if it was listening
// before; without a broadcaster nothing is sent.
void TrappingParamsDialog::_tellStage(int32_t message, void* data)
{
    if (!_mainBroadcaster)
        return;
    const bool muted = _mainListener && _mainListener->IsListening();
    if (muted)
        _mainListener->StopListening();
    _mainBroadcaster->BroadcastMessage(message, data);
    if (muted)
        _mainListener->StartListening();
}

int TrappingParamsDialog::Init()
{
    // The settings have to be given before the dialog runs; without them it is refused here.
    if (!_trapping)
        return -1;
    // The copy is taken before any cell exists, as the cells change _trapping directly and cancel
    // needs the values from before.
    _saved = std::make_unique<CTrapping>(*_trapping, nullptr);
    // Must agree with the check box made below with true, because a click flips this value without
    // reading the box.
    _live = 1;
    wxDialog* dialog = GetDialogRef();
    Suite().SetFont(dialog, 2);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(1);
    SkinTrappingItems(_items, dialog);
    // Starts above the highest ID in use. _makeHeaders and _makeCells take it by reference and
    // count it on, so no two created items share an ID.
    long nextID = ItemADMPane::GetMaxID(dialog) + 1;

    // The templates, hidden; the pitch makes neighbouring frames share a border.
    for (long id = 4; id <= 13; ++id)
        if (wxControl* t = Suite().GetItem(dialog, id))
            _items.Show(t, false);
    ADMRect frame{};
    // Template 13 is the cell frame and sets the grid's step. A frame 61 wide gives a pitch of 60,
    // so the next frame begins on the last pixel column of the one before.
    if (wxControl* t = Suite().GetItem(dialog, 13))
        _items.GetBoundsRect(t, &frame);
    const int pitchX = frame.right - frame.left - 1, pitchY = frame.bottom - frame.top - 1;
    // Items beyond kMaxItems get no row or column. The same count is used for both directions.
    _rows = std::min(_trapping->CountItems(), kMaxItems);
    _makeHeaders(nextID, pitchX, pitchY);
    _makeCells(nextID, pitchX, pitchY);

    // The dialog grows by the grid and is centred on a display.
    const int growX = (_rows > 0 ? _rows - 1 : 0) * pitchX, growY = (_rows > 0 ? _rows - 1 : 0) * pitchY;
    ADMRect bounds{};
    Suite().GetBoundsRect(dialog, &bounds);
    // The dialog's layout already has room for one cell, so the growth is one pitch less than the
    // number of rows: three rows at a pitch of 60 add 120.
    const int width = bounds.right - bounds.left + growX, height = bounds.bottom - bounds.top + growY;
    ADMRect display{}, second{};
    const bool haveMain = UMacWindows::GetDisplayMainRect(display);
    // A second display with a real area is preferred to the main one; if neither is known, the
    // dialog is centred on its own old bounds.
    if (UMacWindows::GetDisplay2Rect(second) && second.right > second.left && second.bottom > second.top)
        display = second;
    else if (!haveMain)
        display = bounds;
    // On a display from 0 to 1920, a dialog 600 wide gets left = 0 + 960 - 300 = 660.
    const int left = display.left + (display.right - display.left) / 2 - width / 2;
    const int top = display.top + (display.bottom - display.top) / 2 - height / 2;
    // ADMRect is filled in the order top, left, bottom, right.
    Suite().SetBoundsRect(dialog, ADMRect{int16(top), int16(left), int16(top + height), int16(left + width)});

    // Moves an item of the dialog and returns it, or null if the dialog has none with that ID, so
    // the callers test the result.
    const auto shift = [&](long id, int dx, int dy) {
        if (wxControl* item = Suite().GetItem(dialog, id)) {
            ADMRect r{};
            _items.GetBoundsRect(item, &r);
            _items.SetBoundsRect(item, moved(r, dx, dy));
        }
        return Suite().GetItem(dialog, id);
    };
    if (wxControl* box = shift(3, 0, growY))
        _liveBox = std::make_unique<CheckBoxPane>(_items, box, true);
    wxControl* popup = shift(14, 0, growY);
    wxControl* label = shift(15, 0, growY);
    if (popup) {
        FillPopupUnits(_items, popup, false);
        _unitsPopup = std::make_unique<PopupPane>(_items, popup, _units);
        SelectItemPopup(_items, popup, _units);
        // With one or two rows the label is hidden and the popup moves left by its own width and 2
        // more: one 60 wide moves by 62.
        if (_rows <= 2) {
            if (label)
                _items.Show(label, false);
            ADMRect r{};
            _items.GetBoundsRect(popup, &r);
            _items.SetBoundsRect(popup, moved(r, -(r.right - r.left) - 2, 0));
        }
    }
    // The two buttons follow the lower right corner, so they move by the growth in both
    // directions.
    for (long id : {1L, 2L})
        if (wxControl* button = shift(id, growX, growY))
            _buttons.push_back(std::make_unique<PushButtonPane>(_items, button));

    // Tabbing visits just the size fields, row by row. Diagonal cells have none, so a full grid of
    // three rows gives six stops.
    std::vector<int> tabs;
    for (int r = 0; r < _rows; ++r)
        for (int c = 0; c < _rows; ++c)
            if (Cell(r, c).size)
                tabs.push_back(int(_items.GetID(Cell(r, c).size->GetItemRef())));
    if (!tabs.empty())
        Suite().SetTabOrder(dialog, tabs.data(), int(tabs.size()));
    Suite().SetDefaultItemID(dialog, 1);
    Suite().SetCancelItemID(dialog, 2);
    // Comes after the centring, so that a stored position takes its place.
    LoadDialogPosition(Suite(), dialog, kPositionKey);
    Suite().SetDialogBackgroundColour(dialog, back);
    // Set before the notify procedure is installed, because _notify drops every notice while this
    // is null.
    s_shown = this;
    Suite().SetNotifyProc(dialog, &TrappingParamsDialog::_notify);
    return 0;
}

// Each pass makes one column header, one row header and one row name, then steps the column
// rectangle right and the other two down. Without a coloration the swatches stay black and the
// names empty.
void TrappingParamsDialog::_makeHeaders(long& nextID, int pitchX, int pitchY)
{
    wxDialog* dialog = GetDialogRef();
    ADMRect column{}, row{}, name{};
    _items.GetBoundsRect(Suite().GetItem(dialog, 4), &column);
    _items.GetBoundsRect(Suite().GetItem(dialog, 5), &row);
    _items.GetBoundsRect(Suite().GetItem(dialog, 6), &name);
    for (int r = 0; r < _rows; ++r) {
        wxControl* c = Suite().CreateItem(dialog, nextID++, kADMUserType, &column, nullptr, nullptr, 0);
        wxControl* h = Suite().CreateItem(dialog, nextID++, kADMUserType, &row, nullptr, nullptr, 0);
        wxControl* t = Suite().CreateItem(dialog, nextID++, kADMTextStaticType, &name, nullptr, nullptr, 0);
        _columnHeaders.push_back(std::make_unique<ChannelColorPane>(_items, c));
        _rowHeaders.push_back(std::make_unique<ChannelColorPane>(_items, h));
        // No pane owns this control, so it is kept in a list of its own and destroyed by hand in
        // Destroy.
        _rowNames.push_back(t);
        CTrappingItem* item = _trapping->ItemAt(r);
        if (item && _coloration) {
            uint8_t rgb[3] = {0, 0, 0};
            if (TrappingChannelColorRGB(_coloration, r, rgb)) {
                setSwatch(*_columnHeaders.back(), rgb);
                setSwatch(*_rowHeaders.back(), rgb);
            }
        }
        if (t) {
            _items.SetFont(t, 2);
            _items.SetJustify(t, 2);
            _items.SetItemForegroundColour(t, *GlobalsADMItem::ColorPart(29));
            _items.SetText(t, item && _coloration ? item->ChannelName().Data().c_str() : "");
        }
        column = moved(column, pitchX, 0);
        row = moved(row, 0, pitchY);
        name = moved(name, 0, pitchY);
    }
}

void TrappingParamsDialog::_makeCells(long& nextID, int pitchX, int pitchY)
{
    wxDialog* dialog = GetDialogRef();
    ADMRect templates[14] = {};
    // Indexed by item ID, so entries 0 to 6 stay unused.
    for (long id = 7; id <= 13; ++id)
        if (wxControl* t = Suite().GetItem(dialog, id))
            _items.GetBoundsRect(t, &templates[id]);
    // The hardness text sits one pixel lower and three narrower.
    templates[12].top = int16(templates[12].top + 1);
    templates[12].bottom = int16(templates[12].bottom + 1);
    templates[12].right = int16(templates[12].right - 3);
    // Skins 2 and 3 have their pictures 1000 higher: shape 1 then starts at 17110 instead of
    // 16110.
    const int base = (GlobalsADMItem::Skin() == 2 || GlobalsADMItem::Skin() == 3) ? 1000 : 0;
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(1);
    // Sized once before any TCell reference is taken, since a later resize could move the cells.
    _cells.resize(size_t(_rows * _rows));
    const auto make = [&](long id, const char* type, int r, int c) {
        const ADMRect at = moved(templates[id], c * pitchX, r * pitchY);
        return Suite().CreateItem(dialog, nextID++, type, &at, nullptr, nullptr, 0);
    };
    for (int r = 0; r < _rows; ++r) {
        CTrappingItem* item = _trapping->ItemAt(r);
        // Counts the elements of the row, which has none for its own channel. In row 1 of three,
        // column 0 takes element 0, column 1 is the diagonal and column 2 takes element 1. It goes
        // up even for a null element, so the later columns keep their place.
        int k = 0;
        for (int c = 0; c < _rows; ++c) {
            TCell& cell = Cell(r, c);
            cell.frame = std::make_unique<UserFramePane>(_items, make(13, kADMUserType, r, c));
            if (c == r) {
                cell.frame->SetFillColor(1);
                continue;
            }
            CTrappingItemElement* element = item ? item->ElementAt(k) : nullptr;
            ++k;
            if (!element)
                continue;
            wxControl* size = make(7, kADMTextEditType, r, c);
            cell.size = std::make_unique<ChannelSizeETextPane>(_items, size, _units, _resolution);
            _items.SetFont(size, 2);
            cell.size->AddListener(this);
            cell.size->SetData(element);
            // The size field also listens to the dialog, which tells it of a new unit.
            AddListener(cell.size.get());

            wxControl* text = make(12, kADMTextStaticType, r, c);
            _items.SetItemBackgroundColour(text, back);
            cell.hardnessText = std::make_unique<ChannelHardnessSTextPane>(_items, text);
            cell.hardnessText->SetData(element);

            wxControl* slider = make(8, kADMSliderType, r, c);
            _items.SetItemBackgroundColour(slider, back);
            _items.SetFont(slider, 2);
            cell.hardness = std::make_unique<ChannelHardnessSliderPane>(_items, slider);
            cell.hardness->AddListener(this);
            // The text must be listening before SetData below, which announces the hardness at
            // once. The dialog hears that message too but ignores it.
            cell.hardness->AddListener(cell.hardnessText.get());
            cell.hardness->SetData(element);

            wxControl* shape = make(9, kADMPicturePushButtonType, r, c);
            _items.SetItemBackgroundColour(shape, back);
            cell.shape = std::make_unique<ChannelShapeMenuButtonPane>(_items, shape, base);
            cell.shape->AddListener(this);
            cell.shape->SetData(element);

            wxControl* method = make(10, kADMPicturePushButtonType, r, c);
            _items.SetItemBackgroundColour(method, back);
            cell.method = std::make_unique<ChannelMethodMenuButtonPane>(_items, method, base);
            cell.method->AddListener(this);
            cell.method->SetData(element);

            wxControl* fill = make(11, kADMPicturePushButtonType, r, c);
            _items.SetItemBackgroundColour(fill, back);
            cell.fill = std::make_unique<ChannelFillMenuButtonPane>(_items, fill, base);
            cell.fill->AddListener(this);
            cell.fill->SetData(element);

            // The radius decides whether these four are visible, so they listen to the size field
            // and show or hide themselves when it goes to or from 0.
            for (CListener* pane : {static_cast<CListener*>(cell.hardnessText.get()),
                                    static_cast<CListener*>(cell.hardness.get()),
                                    static_cast<CListener*>(cell.shape.get()),
                                    static_cast<CListener*>(cell.method.get())})
                cell.size->AddListener(pane);
        }
    }
    // Every fill button refreshes every cell.
    for (TCell& from : _cells) {
        if (!from.fill)
            continue;
        // A fill may change any row, so each button needs the panes of all cells as listeners,
        // apart from itself. Three full rows make six cells of six panes, which is 35 listeners
        // per button.
        for (TCell& to : _cells) {
            if (!to.size)
                continue;
            for (CListener* pane :
                 {static_cast<CListener*>(to.size.get()), static_cast<CListener*>(to.hardnessText.get()),
                  static_cast<CListener*>(to.hardness.get()), static_cast<CListener*>(to.shape.get()),
                  static_cast<CListener*>(to.method.get()), static_cast<CListener*>(to.fill.get())})
                if (pane != from.fill.get())
                    from.fill->AddListener(pane);
        }
    }
}

// The notify procedure is static and gets no object, so the dialog set last in s_shown receives
// the notice.
void TrappingParamsDialog::_notify(wxDialog*, qelADMNotifier* notifier)
{
    if (s_shown)
        s_shown->Notify(notifier);
}

void TrappingParamsDialog::Notify(qelADMNotifier* notifier)
{
    if (!notifier || isType(notifier, kShowWindow))
        return;
    if (!notifier->control || !isType(notifier, kUserChanged))
        return;
    wxDialog* dialog = GetDialogRef();
    const long id = _items.GetID(notifier->control);
    if (id == 1 || id == 2) {
        // The bounds while the dialog is still shown: once ended, a nested
        // dialog no longer answers where it was.
        SaveDialogBoundsRect(Suite(), dialog, kPositionKey);
        // Tells Destroy not to save the bounds a second time.
        _boundsSaved = true;
    }
    switch (id) {
    case 1:
        // The panes have already written into _trapping, so there is nothing to copy; the main
        // window is told here only if it was not kept up to date.
        if (!_live)
            _tellStage(kSettings, _trapping);
        Suite().EndModal(dialog, 1, 0);
        break;
    // The copy is written back before the main window is told, so that it reads the restored
    // values.
    case 2:
        *_trapping = *_saved;
        if (_live)
            _tellStage(kSettings, _trapping);
        Suite().EndModal(dialog, 2, 1);
        break;
    case 3:
        _live = _live ? 0 : 1;
        _tellStage(kLive, &_live);
        break;
    case 14: {
        // The size panes read the message data as int64_t while _units is an int32_t, hence the
        // local. Without an active entry the present unit is sent again.
        int64_t units = _units;
        if (qelADMList* list = qelADMListOf(notifier->control))
            if (qelADMEntry* active = list->GetActiveEntry())
                units = active->GetIndex();
        _units = int32_t(units);
        BroadcastMessage(kUnits, &units);
        break;
    }
    default:
        break;
    }
}

// A changed element goes on as its whole item under kItem, so the main window gets items or
// complete settings. Other messages, such as kHardness during a drag, stop here.
void TrappingParamsDialog::ListenToMessage(int32_t message, void* data)
{
    if (!_live || !data)
        return;
    if (message == kSettings || message == kItem)
        _tellStage(message, data);
    else if (message == kElement)
        _tellStage(kItem, static_cast<CTrappingItemElement*>(data)->GetSuper());
}

void TrappingParamsDialog::Destroy()
{
    // Cleared first, so that notices arising while the items are taken down no longer reach this
    // object.
    if (s_shown == this)
        s_shown = nullptr;
    // Applies when the dialog closes without button 1 or 2, which save the bounds themselves.
    if (!_boundsSaved)
        SaveDialogBoundsRect(Suite(), GetDialogRef(), kPositionKey);
    _buttons.clear();
    _liveBox.reset();
    _unitsPopup.reset();
    _saved.reset();
    _cells.clear();
    _columnHeaders.clear();
    _rowHeaders.clear();
    for (wxControl* name : _rowNames)
        if (name)
            Suite().DestroyItem(GetDialogRef(), name);
    _rowNames.clear();
}
