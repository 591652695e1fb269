// The colour library list: construction, the container set-up, columns,
// selection, keys and the dispatch of its messages.
#include "ColorLibraryViewContainerPaneUI.h"

#include "ColorLibraryNewBtnPaneUI.h"
#include "ColorationsPanelMessages.h"

#include "CDataContainer.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CStSpectrometer.h"
#include "CVDBMarked.h"
#include "UStdAlerts.h"
#include "USyncNColoration.h"
#include "UVDBArraySet_v3.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "qelADMBasic.h"

#include <algorithm>
#include <cstring>

namespace msg = colorationspanels;

namespace {

// Key codes as they arrive in the key part of a command; ObeyCommand acts on them only together
// with the Option modifier.
constexpr uint16_t kKeyEnter = 3, kKeyHome = 4, kKeyEnd = 5, kKeyPageUp = 6, kKeyPageDown = 7, kKeyLeft = 28,
                   kKeyRight = 29, kKeyUp = 30, kKeyDown = 31;

// Copies a text whose first byte is its length: a length of 4 copies 5 bytes, the length byte
// included. A null source leaves an empty text.
void copyText(unsigned char (&to)[ColorLibraryViewContainerPane::kTextSize], const unsigned char* from)
{
    to[0] = 0;
    if (from)
        std::memcpy(to, from, size_t(from[0]) + 1);
}

} // namespace

ColorLibraryViewContainerPane::ColorLibraryViewContainerPane(
    qelADMItemSuite& suite, IADMItem item, CMemoryController* controller, CContainerMarked* container,
    CLayout* layout, CLayoutFillData* fill, const unsigned char* text1, const unsigned char* text2,
    const unsigned char* importPrompt, const unsigned char* exportPrompt, CDataContainer* clip,
    void* userData)
    : ViewContainerPaneDD(suite, item, controller, container, layout, fill, userData), CCommander(controller),
      _measurements(std::make_unique<CDataContainer>(controller, "")), _clip(clip), _memory(controller)
{
    copyText(_texts[0], text1);
    copyText(_texts[1], text2);
    copyText(_texts[2], importPrompt);
    copyText(_texts[3], exportPrompt);
    // Pairs of the number a message has by default and the number this list sends it under. Code
    // that listens to a library list has to use the second number of a pair.
    static constexpr int kRenames[][2] = {
        {18020, msg::kMsgLibraryScrollH},
        {18021, msg::kMsgLibraryScrollV},
        {18022, 17402},
        {18023, 17403},
        {18024, 17404},
        {18025, 17405},
        {18026, 17406},
        {18027, 17407},
        {18028, 17408},
        {18029, 17409},
        {18201, msg::kMsgRecordSelected},
        {18202, msg::kMsgRecordDeselected},
        {18203, msg::kMsgRecordSelectionCount},
        {18204, msg::kMsgLibraryStartEdit},
        {18075, msg::kMsgLibraryFieldEdited},
    };
    for (const auto& rename : kRenames)
        ChangeMessage(rename[0], rename[1]);
}

// The timers are stopped here, before any member or base class is destroyed.
ColorLibraryViewContainerPane::~ColorLibraryViewContainerPane()
{
    FieldFindStopTimer();
    SpectroReadStopTimer();
}

// The clone shares the container, layout, fill data and clip with this pane, while the constructor
// gives it _measurements of its own. The answer is null when the item cannot be copied.
ItemPane* ColorLibraryViewContainerPane::Clone()
{
    IADMItem item = CloneADM();
    if (!item)
        return nullptr;
    auto* clone = new ColorLibraryViewContainerPane(Suite(), item, _memory, GetContainer(), GetLayout(),
                                                    GetFillLayout(), _texts[0], _texts[1], _texts[2],
                                                    _texts[3], _clip, nullptr);
    clone->Copy(this);
    return clone;
}

void ColorLibraryViewContainerPane::Copy(ColorLibraryViewContainerPane* source)
{
    ViewContainerPaneDD::Copy(source);
    _columns = source->_columns;
}

int ColorLibraryViewContainerPane::Init()
{
    const int result = ViewContainerPaneDD::Init();
    NotifySelectMessage(-1); // the list starts without a selection, whatever the container holds
    return result;
}

// ---- helpers ----

CVDBMarked* ColorLibraryViewContainerPane::_marked()
{
    // Null both without a container and when the container is not a CVDBMarked, so a single test
    // in the caller covers the two cases.
    return dynamic_cast<CVDBMarked*>(GetContainer());
}

fbl::smart_ptr<fbl::I_Table> ColorLibraryViewContainerPane::_table()
{
    CVDBMarked* marked = _marked();
    return marked ? marked->GetBaseObject() : nullptr;
}

fbl::smart_ptr<fbl::I_Database> ColorLibraryViewContainerPane::_database()
{
    auto table = _table();
    return table ? fbl::smart_ptr<fbl::I_Database>(table->get_Database()) : nullptr;
}

void ColorLibraryViewContainerPane::_redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

void ColorLibraryViewContainerPane::_cursor(const char* name)
{
    if (GetItemRef())
        qelADMBasicSuite4().SetCursor(GetItemRef(), mPlugin, name, nullptr, 0, 0);
}

std::string ColorLibraryViewContainerPane::_string(long id) const
{
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(mPlugin, int32(id), 1, buffer, sizeof buffer);
    return buffer;
}

void ColorLibraryViewContainerPane::_errorAlert(long textID, long code)
{
    AlertErrorStrResCode(mPlugin, textID, code);
}

void ColorLibraryViewContainerPane::_announce(int64_t message, void* data)
{
    Announce(message, data);
}

// Puts the table's records, sorted by code, in place of whatever set the container showed before.
// If the sort fails the set becomes null, which IsEmptyView reports as empty and which _setUp
// would build anew.
void ColorLibraryViewContainerPane::_rebuildShownSet()
{
    CVDBMarked* marked = _marked();
    if (!marked)
        return;
    fbl::smart_ptr<fbl::ArraySet> sorted;
    if (UVDBArraySet_v3::SortByCode(&sorted, _table(), nullptr) != 0)
        sorted = nullptr;
    marked->SetArraySet(sorted);
}

// ---- the container, layout and fill data ----

void ColorLibraryViewContainerPane::_setEditable(bool on)
{
    // The two flags and the drop state change together; code that set just one of them would leave
    // the list half editable.
    _editable = on;
    mEditEnabled = on;
    EnableDropAdd(on);
}

void ColorLibraryViewContainerPane::_setUp()
{
    CVDBMarked* marked = _marked();
    auto table = _table();
    if (!marked || !table)
        return;
    // A set the container already has is kept, so a narrowed or reordered view survives when the
    // container is handed to a pane again.
    if (!marked->GetArraySet()) {
        fbl::smart_ptr<fbl::ArraySet> sorted;
        if (UVDBArraySet_v3::SortByCode(&sorted, table, nullptr) == 0)
            marked->SetArraySet(sorted);
    }
    // Searching starts on the field called "Name". Field 0 stands for not found, and then the
    // first field that is not private is taken.
    _findField = UVDBTable_v3::FindFieldByName(table, "Name", 0);
    if (_findField == 0)
        _findField = UVDBTable_v3::FindFirstNoPrivateField(table);
    // A database with a password makes the list read-only. This is worked out again for each
    // container that is set.
    _setEditable(!UVDBDataBase_v3::HavePassword(_database()));
}

// The find state is reset first, because a field number belongs to the table of the container it
// was looked up in. _setUp reads the container and AdjustColumns the layout, so both have to
// follow the base class call, and the scroll bars come after the column count. The announcements
// go last, so that listeners find the pane ready.
void ColorLibraryViewContainerPane::SetCTRL(CContainerMarked* container, CLayout* layout,
                                            CLayoutFillData* fill)
{
    _findField = 0;
    _findSpace = -1;
    ViewContainerPaneDD::SetCTRL(container, layout, fill);
    _setUp();
    AdjustColumns();
    AdjustScrollBars();
    _announce(msg::kMsgLibraryContainer, GetContainer());
    _announce(msg::kMsgLibraryLayoutOf, GetLayout());
    _announce(msg::kMsgLibraryFillLayout, GetFillLayout());
    _announce(msg::kMsgShownSetChanged, GetContainer());
}

// Does the container's part of SetCTRL alone. The layout stays the same, so the columns are not
// counted again.
void ColorLibraryViewContainerPane::SetContainer(CContainerMarked* container)
{
    _findField = 0;
    _findSpace = -1;
    ViewContainerPaneDD::SetContainer(container);
    _setUp();
    _announce(msg::kMsgLibraryContainer, GetContainer());
    _announce(msg::kMsgShownSetChanged, GetContainer());
}

void ColorLibraryViewContainerPane::SetLayout(CLayout* layout)
{
    ViewContainerPaneDD::SetLayout(layout);
    AdjustColumns();
    AdjustScrollBars();
    _announce(msg::kMsgLibraryLayoutOf, layout);
}

void ColorLibraryViewContainerPane::SetFillLayout(CLayoutFillData* fill)
{
    ViewContainerPaneDD::SetFillLayout(fill);
    _announce(msg::kMsgLibraryFillLayout, fill);
}

void ColorLibraryViewContainerPane::SetFilePath(const NPath* path)
{
    _filePath = path ? *path : NPath();
}

void ColorLibraryViewContainerPane::DoInflate(int dw, int dh)
{
    ViewContainerPaneDD::DoInflate(dw, dh);
    // The column count depends on the width alone, so a change of height leaves it as it is.
    if (dw != 0)
        AdjustColumns();
}

void ColorLibraryViewContainerPane::AdjustColumns()
{
    CLayoutBody* body = GetLayout() ? GetLayout()->GetBody() : nullptr;
    if (!body)
        return;
    const long card = body->GetWidthPix(72, 1, 0);
    Rect bounds{};
    GetBounds(&bounds);
    const long width = bounds.right - bounds.left;
    // Each card is counted with one extra pixel: a list 100 pixels wide with cards of 20 gives 100
    // / 21 = 4 columns. A list narrower than one card still gets one column.
    _columns = int(std::max(1L, width / (card + 1)));
    SetColumns(_columns);
}

// ---- records and selection ----

bool ColorLibraryViewContainerPane::IsEmptyView()
{
    // A missing container, a container of another kind and a missing set all count as empty.
    CVDBMarked* marked = _marked();
    auto shown = marked ? marked->GetArraySet() : nullptr;
    return !shown || shown->get_Count() == 0;
}

int16_t ColorLibraryViewContainerPane::RegisterToDataContainer(int position, int tag, unsigned char* name,
                                                               CDataContainer* data)
{
    CVDBMarked* marked = _marked();
    auto table = _table();
    if (!marked || !table)
        return 0;
    // The container's position is turned into a record id first, since the table is addressed by
    // id and not by place in the list.
    return USyncNColoration::RegisterToDataContainer(table, marked->GetRecID(position), tag, name, data,
                                                     nullptr);
}

// Answers the selected records that are also shown: with 2, 5 and 9 selected and 1, 2 and 9 shown,
// the answer is 2 and 9. Without a shown set it is the whole selection. The set is a new one, so
// the caller can change it without touching the container; it can be empty, and it is null without
// a container, table or selection.
fbl::smart_ptr<fbl::ArraySet> ColorLibraryViewContainerPane::GetSelectedItems()
{
    CVDBMarked* marked = _marked();
    if (!marked || !_table())
        return nullptr;
    auto selection = marked->GetSelectionSet();
    if (!selection)
        return nullptr;
    auto shown = marked->GetArraySet();
    if (!shown)
        return fbl::smart_ptr<fbl::ArraySet>(new fbl::ArraySet(*selection));
    return fbl::smart_ptr<fbl::ArraySet>(new fbl::ArraySet(shown->Intersection(*selection)));
}

void ColorLibraryViewContainerPane::SetSelectedItems(fbl::smart_ptr<fbl::ArraySet> set)
{
    // The container receives its own copy, so later changes to the caller's set do not reach the
    // selection. No selection message is sent from here.
    if (CVDBMarked* marked = _marked())
        marked->SetSelectionSet(set ? fbl::smart_ptr<fbl::ArraySet>(new fbl::ArraySet(*set)) : nullptr);
}

void ColorLibraryViewContainerPane::SelectedFirstItem(fbl::smart_ptr<fbl::ArraySet>)
{
    CVDBMarked* marked = _marked();
    if (!marked)
        return;
    // The old marks go before the new one is set, and -1 tells listeners that nothing is selected
    // in between. The count message carries the net change: three records unmarked and one marked
    // give -2.
    const int unmarked = marked->UnmarkItemBit(CVDBMarked::kAllItems, kSelectionBit);
    NotifySelectMessage(-1);
    const int markedCount = marked->MarkItemBit(marked->BaseItem(), kSelectionBit);
    NotifySelectMessage(marked->BaseItem());
    NotifyChangeSelectCountMessage(markedCount - unmarked);
}

void ColorLibraryViewContainerPane::NotifyInsertMessage(int position)
{
    CVDBMarked* marked = _marked();
    if (!marked)
        return;
    // The new record joins the selection; records marked earlier are not unmarked here. The
    // position is passed on by the address of a parameter, so a listener may read it only during
    // the call.
    marked->MarkItemBit(position, kSelectionBit);
    NotifySelectMessage(position);
    _announceAdded(&position);
    _redraw();
}

void ColorLibraryViewContainerPane::_announceAdded(int32_t* position)
{
    CVDBMarked* marked = _marked();
    _announce(msg::kMsgRecordAdded, position);
    _announce(msg::kMsgShownSetRebuilt, nullptr);
    _announce(msg::kMsgShownSetChanged, marked);
    AdjustScrollBars();
    // ShowItem counts from 0 while positions count from BaseItem: with a base of 1, position 5 is
    // item 4. The scroll bars are adjusted before this, so that their range already takes in the
    // new record.
    ShowItem(*position - marked->BaseItem());
}

// ---- double click ----

void ColorLibraryViewContainerPane::NotifyDBLClickMessage(TViewItemInfo* info)
{
    // The list's own reading timer comes first; without one, the new-record button's timer is
    // looked at.
    ColorLibrarySpectroReadTimer* timer =
        sSpectroReadTimer ? sSpectroReadTimer : &ColorLibraryNewBtnPane::ReadingRecord();
    if (CStSpectrometer::GetStatus() == 1 && timer && timer->SpectroReadTimerInUse()) {
        // The editor may measure too: the button's reading waits meanwhile.
        void* item = timer->SpectroReadTimerItem();
        timer->SpectroReadTimerStop();
        ViewContainerPaneDD::NotifyDBLClickMessage(info);
        timer->SpectroReadTimerStart(item);
        return;
    }
    ViewContainerPaneDD::NotifyDBLClickMessage(info);
}

// ---- keys ----

void ColorLibraryViewContainerPane::_applyRecord(int position, uint16_t modifiers)
{
    CDataContainer record(_memory, "");
    unsigned char empty[1] = {0};
    RegisterToDataContainer(position, 0, empty, &record);
    CCommander::ProcessCommand(CCommander::CompactCommand(uint16_t(msg::kCmdApplyLibraryColor), modifiers),
                               &record);
}

// Left and Up start from the first selected record, Right and Down from the last; s is the start
// and t the target, both counted from b. At the edge of the list nothing moves, yet the answer is
// true, so the key counts as handled. The container is not tested here: the caller must have found
// a CVDBMarked.
bool ColorLibraryViewContainerPane::_arrow(uint16_t key, uint16_t modifiers)
{
    CVDBMarked* marked = _marked();
    const int n = marked->CountItems(), b = marked->BaseItem(), c = std::max(1, _columns);
    const int first = marked->FirstItemBit(kSelectionBit), last = marked->LastItemBit(kSelectionBit);
    int s = 0, t = 0;
    switch (key) {
    case kKeyLeft:
        // Without a selection Left starts one past the last record and so picks the last; Right
        // starts one before the first and picks the first. In an empty list both return without
        // marking.
        s = first != -1 ? first : b + n;
        if (s <= b)
            return true;
        t = s - 1;
        break;
    case kKeyRight:
        s = last != -1 ? last : b - 1;
        t = s + 1;
        if (t >= b + n)
            return true;
        break;
    case kKeyUp:
        s = first != -1 ? first : b + n;
        // With b 1 and 4 columns, Up from 6 goes to 2, and Up from 3 is held at 1.
        t = std::max(b, s - c);
        if (t == s)
            return true;
        break;
    default: // down
        s = last != -1 ? last : b;
        // With 10 records, b 1 and 4 columns, Down from 8 stops at 10 and not 12. In an empty list
        // t becomes b - 1, which the next test catches.
        t = std::min(b + n - 1, s + c);
        if (t == s || t < b)
            return true;
        break;
    }
    if (!(modifiers & msg::kModShift)) {
        const int unmarked = marked->UnmarkItemBit(CVDBMarked::kAllItems, kSelectionBit);
        const int markedCount = marked->MarkItemBit(t, kSelectionBit);
        NotifySelectMessage(t);
        NotifyChangeSelectCountMessage(markedCount - unmarked);
    } else {
        int added = 0;
        // One step sideways adds only the neighbour, since s is already selected or lies outside
        // the list.
        if (key == kKeyLeft || key == kKeyRight) {
            added = marked->MarkItemBit(t, kSelectionBit);
            NotifySelectMessage(t);
        } else {
            const int step = key == kKeyUp ? -1 : 1;
            // A step down takes in the whole run between the rows: from 3 to 7 it marks 3, 4, 5, 6
            // and 7. The sign of step follows the key, so that p is sure to meet t.
            for (int p = s;; p += step) {
                added += marked->MarkItemBit(p, kSelectionBit);
                NotifySelectMessage(p);
                if (p == t)
                    break;
            }
        }
        NotifyChangeSelectCountMessage(added);
    }
    VisibleItem(t);
    _redraw();
    return true;
}

// True means the command was handled, even when there was nothing to do, such as Enter without a
// selection. Commands are refused while this pane is not the target, so of several library lists
// only the targeted one reacts.
bool ColorLibraryViewContainerPane::ObeyCommand(int32_t command, void* parameter)
{
    (void)parameter;
    CVDBMarked* marked = _marked();
    if (!marked || !IsTarget(static_cast<ItemPane*>(this)))
        return false;
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    // This comes before the modifier test because the command has to work without Option.
    if (key == msg::kCmdSendFirstRecord) {
        if (const int first = marked->FirstItemBit(kSelectionBit); first != -1)
            _applyRecord(first, 0);
        return true;
    }
    if (!(modifiers & msg::kModOption))
        return false;
    const int n = marked->CountItems();
    switch (key) {
    case kKeyEnter:
        // Option is always passed on and Shift only when held; other modifiers are dropped.
        if (const int first = marked->FirstItemBit(kSelectionBit); first != -1)
            _applyRecord(first, uint16_t(msg::kModOption | (modifiers & msg::kModShift)));
        return true;
    case kKeyHome:
        ShowItem(0);
        break;
    case kKeyEnd:
        ShowItem(n - 1);
        break;
    case kKeyPageUp:
        ShowItem(GetFirstItem() - GetPagItems());
        break;
    case kKeyPageDown:
        ShowItem(GetFirstItem() + GetPagItems());
        break;
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown:
        // _arrow redraws by itself, so it skips the redraw that the scrolling keys share below.
        return _arrow(key, modifiers);
    default:
        return false;
    }
    _redraw();
    return true;
}

// ---- messages ----

void ColorLibraryViewContainerPane::ListenToMessage(int32_t message, void* data)
{
    // Without a container the base class gets every message, the library's own numbers included.
    if (!GetContainer()) {
        ViewContainerPaneDD::ListenToMessage(message, data);
        return;
    }
    if (!_table() || !_database())
        return; // an unusable library: nothing is done until another is set
    switch (message) {
    case msg::kMsgProofingOn:
    case msg::kMsgProofingOff:
        _redraw();
        return;
    case msg::kMsgLibraryCommand:
        // A null pointer skips the command, but the list still becomes the target, so that the
        // keys which follow go to it.
        if (data)
            _command(*static_cast<int32_t*>(data));
        SetTarget(static_cast<ItemPane*>(this));
        return;
    case msg::kMsgConvertToWorking:
        if (data)
            _convertToWorking(*static_cast<int16_t*>(data));
        SetTarget(static_cast<ItemPane*>(this));
        return;
    case msg::kMsgColorToGradient:
    case msg::kMsgGradientToColor:
        _exchangeKinds(message == msg::kMsgColorToGradient);
        SetTarget(static_cast<ItemPane*>(this));
        return;
    case msg::kMsgAssignSpace:
        if (data)
            _assign(*static_cast<int16_t*>(data));
        SetTarget(static_cast<ItemPane*>(this));
        return;
    case msg::kMsgConvertSpace:
        if (data)
            _convert(*static_cast<int32_t*>(data));
        SetTarget(static_cast<ItemPane*>(this));
        return;
    // Unlike the other conversions, this one leaves the target where it is.
    case msg::kMsgConvertDepth:
        if (data)
            _convertDepth(*static_cast<int16_t*>(data));
        return;
    case msg::kMsgSearchField:
        _chooseFindField(static_cast<const char*>(data));
        return;
    case msg::kMsgSortByField:
        // Only the low 16 bits are the field number: 0x00020005 sorts by field 5.
        if (data)
            _sortByField(int(*static_cast<int32_t*>(data) & 0xFFFF));
        SetTarget(static_cast<ItemPane*>(this));
        return;
    case msg::kMsgFindText:
        _findTextChanged(static_cast<const char*>(data));
        return;
    case msg::kMsgFindColor:
        _colorSearch(static_cast<const float*>(data));
        return;
    default:
        ViewContainerPaneDD::ListenToMessage(message, data);
    }
}

// Carries out the command number that ListenToMessage read from the message's data. Cut and delete
// share one method, as do the two kinds of copy; the flag passed tells them apart.
void ColorLibraryViewContainerPane::_command(int32_t command)
{
    switch (command) {
    case msg::kLibraryNew:
        _newRecord();
        break;
    case msg::kLibraryCut:
        _cutOrDelete(true);
        break;
    case msg::kLibraryCopy:
    case msg::kLibraryCopyAdding:
        _copy(command == msg::kLibraryCopyAdding);
        break;
    case msg::kLibraryPaste:
        _paste();
        break;
    case msg::kLibraryDuplicate:
        _duplicate();
        break;
    case msg::kLibraryDelete:
        _cutOrDelete(false);
        break;
    case msg::kLibraryImport:
        _import();
        break;
    case msg::kLibraryExport:
        _export();
        break;
    case msg::kLibraryLock:
        _lock();
        break;
    case msg::kLibraryUnlock:
        _unlock();
        break;
    case msg::kLibrarySpotStart:
        SpectroReadStartTimer();
        break;
    case msg::kLibrarySpotStop:
        SpectroReadStopTimer();
        break;
    case msg::kLibraryStripes:
        SpectroReadStripesProc();
        break;
    case msg::kLibraryAddMeasured:
        _addMeasured();
        break;
    default:
        break; // 7, 10, 13 and 16 do nothing
    }
}
