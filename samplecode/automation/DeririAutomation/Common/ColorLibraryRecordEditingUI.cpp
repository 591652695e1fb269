// The colour library list's record editing: new, cut, copy, paste,
// duplicate, delete, the lock and the right-click menu. Records reach the
// clip container as 'fvBO' record streams; every record the list adds takes
// the code after the highest and status 1, and is added only once all of
// its data could be read (a half-read record is never kept).
#include "ColorLibraryViewContainerPaneUI.h"

#include "ColorPickerPrefKeys.h"
#include "ColorationPasswordDialogs.h"
#include "ColorationsPanelMessages.h"

#include "CDataContainer.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CStPrefFileXML.h"
#include "CVDBMarked.h"
#include "StdContextualPopup.h"
#include "USyncNColoration.h"
#include "UVDBArraySet_v3.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "qelADMBasic.h"

#include <wx/dialog.h>

#include <vector>

namespace msg = colorationspanels;

namespace {

constexpr const char* kWatch = "Photoshop Cursor Watch";
constexpr const char* kArrow = "Photoshop Cursor Arrow";

// Gives the table's current record its code and status 1 and adds it: the
// new record's id, or 0 when the code or status cannot be written.
fbl::REC_ID addWithCode(fbl::smart_ptr<fbl::I_Table> table, uint32_t code)
{
    const char status = 1;
    // Both fields go into the record being prepared before AddRecord stores it; if either write
    // fails, nothing is added and the caller gets 0.
    if (!UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd,
                                     reinterpret_cast<const char*>(&code), int(sizeof code)) ||
        !UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetStatusIndex(table), fbl::forAdd, &status, 1))
        return 0;
    return table->AddRecord();
}

// The descriptor of one run of record conversions.
class TDescriptorRun {
public:
    explicit TDescriptorRun(fbl::smart_ptr<fbl::I_Table> table) : _table(table)
    {
        UVDBTable_v3::CreateDescriptor(_table, &descriptor);
    }
    // Disposal in the destructor covers the loops that break off on an error. The table pointer
    // held here keeps the table alive until then.
    ~TDescriptorRun() { UVDBTable_v3::DisposeDescriptor(_table, &descriptor); }
    // Copying is forbidden because two objects would each dispose of the same descriptor.
    TDescriptorRun(const TDescriptorRun&) = delete;
    TDescriptorRun& operator=(const TDescriptorRun&) = delete;
    TVDBTableDescriptor descriptor;

private:
    fbl::smart_ptr<fbl::I_Table> _table;
};

} // namespace

// ---- new ----

void ColorLibraryViewContainerPane::_newRecord()
{
    CVDBMarked* marked = _marked();
    auto table = _table();
    // With 41 as the highest code in use the new record gets 42, so it cannot clash with an
    // existing one.
    const uint32_t code = UVDBArraySet_v3::GetMaxCode(table) + 1;
    UVDBTable_v3::SetBlank(table);
    const fbl::REC_ID record = addWithCode(table, code);
    // A failed add leaves before the shown set, the selection or the current item has changed.
    if (record == 0)
        return;
    table->Flush();
    // The shown set must be rebuilt before its items are counted, or the new record would be
    // missing from n, which is used as its position.
    _rebuildShownSet();
    const int n = marked->CountItems();
    _current = n;
    marked->UnmarkItemBit(CVDBMarked::kAllItems, kSelectionBit);
    marked->MarkRecIDBit(record, kSelectionBit);
    NotifySelectMessage(n);
    _announceAdded(&_current);

    // Unless the colour picker is the host's, the new card opens its colour
    // editor at once, as a double click on its colour would.
    int picker = 0;
    CStPrefFileXML::GetInt(kPickerDialogTypePrefStr, &picker);
    CLayoutBody* body = GetLayout() ? GetLayout()->GetBody() : nullptr;
    if (picker != 1 && body) {
        TLayoutItemInfo field{};
        int32_t index = body->GetItemInfoByFieldName("Color", field, nullptr);
        // A layout without a colour field may show a gradient instead. If it has neither, the
        // index stays -1 and no editor opens.
        if (index == -1)
            index = body->GetItemInfoByFieldName("Gradient", field, nullptr);
        if (index != -1) {
            TViewItemInfo info{};
            info.Clear();
            GetItemInfo(index, n, 0, &info);
            NotifyDBLClickMessage(&info);
        }
    }
    _redraw();
}

// ---- cut and delete ----

void ColorLibraryViewContainerPane::_cutOrDelete(bool cut)
{
    qelADMBasicSuite4 basic;
    basic.SetAlertButtonText(nullptr, nullptr, "");
    // Any answer but 1 leaves before the clipboard, the selection or the table is touched.
    if (basic.QuestionAlert(_string(kStrDeleteQuestion).c_str()) != 1)
        return;
    CVDBMarked* marked = _marked();
    auto table = _table();
    _cursor(kWatch);
    int16_t error = 0;
    if (auto selection = GetSelectedItems()) {
        // The clipboard is emptied only for a cut with a selection; a plain delete keeps what it
        // holds.
        if (cut)
            _clip->Empty();
        bool written = true;
        {
            // The inner block ends the descriptor's life before any record is deleted.
            TDescriptorRun run(table);
            for (fbl::REC_ID id : selection->Ids()) {
                if (cut)
                    error = USyncNColoration::RegisterToDataContainer(table, id, _clip, &run.descriptor);
                // For a plain delete the error stays 0, so every selected record is unmarked and
                // all of them go on to the deletion.
                marked->UnmarkRecIDBit(id, kSelectionBit);
                if (error != 0) {
                    written = false;
                    break;
                }
            }
        }
        // A cut that could not place every record on the clipboard removes
        // none of them: nothing is lost.
        if (written && selection->get_Count() > 0) {
            // DeleteRecords takes a set of record ids, so the selection is gathered first and
            // removed in one call.
            fbl::BitSet doomed;
            for (fbl::REC_ID id : selection->Ids())
                doomed.Append(id);
            table->DeleteRecords(&doomed);
        }
    }
    table->Flush();
    _rebuildShownSet();
    // Positions from before the rebuild no longer match the shown set, so no item is current
    // afterwards.
    _current = -1;
    NotifySelectMessage(-1);
    _announce(cut ? msg::kMsgClipboardFilled : msg::kMsgRecordsDeleted, &_current);
    _announce(msg::kMsgShownSetRebuilt, nullptr);
    _announce(msg::kMsgShownSetChanged, marked);
    AdjustScrollBars();
    AdjustOrigin();
    _redraw();
    _cursor(kArrow);
    // The alert waits until the list is consistent and the arrow cursor is back.
    if (error != 0)
        _errorAlert(kStrEditError, error);
}

// ---- copy ----

void ColorLibraryViewContainerPane::_copy(bool adding)
{
    auto table = _table();
    _cursor(kWatch);
    int16_t error = 0;
    if (auto selection = GetSelectedItems()) {
        // When adding, the records already on the clipboard stay and the selected ones join them.
        if (!adding)
            _clip->Empty();
        TDescriptorRun run(table);
        // The first failure ends the copying. Unlike a cut, which then keeps its records in the
        // table, there is nothing to hold back here, and records already placed stay on the
        // clipboard.
        for (fbl::REC_ID id : selection->Ids())
            if ((error = USyncNColoration::RegisterToDataContainer(table, id, _clip, &run.descriptor)) != 0)
                break;
    }
    _announce(msg::kMsgLibraryRelay, &_current);
    _cursor(kArrow);
    if (error != 0)
        _errorAlert(kStrEditError, error);
}

// ---- paste and duplicate ----

void ColorLibraryViewContainerPane::_paste()
{
    // The count is taken before the adding starts; an empty clipboard adds nothing but still
    // passes through _endOfAdding.
    _addRecordsFrom(_clip, _clip->CountItems(kClipTag, 0), msg::kMsgRecordsPasted);
}

void ColorLibraryViewContainerPane::_addMeasured()
{
    _addRecordsFrom(_measurements.get(), _measurements->CountItems(kMeasuredTag, 0), msg::kMsgRecordsDuplicated);
}

void ColorLibraryViewContainerPane::_addRecordsFrom(CDataContainer* source, int n, int64_t message)
{
    CVDBMarked* marked = _marked();
    auto table = _table();
    _cursor(kWatch);
    // The old selection is cleared first, so that only the records added below end up selected.
    marked->UnmarkItemBit(CVDBMarked::kAllItems, kSelectionBit);
    const uint32_t first = UVDBArraySet_v3::GetMaxCode(table) + 1;
    // Codes run on from the highest in use: with 10 as the maximum, three items get 11, 12 and 13,
    // and _endOfAdding receives first 11 and added 3.
    uint32_t code = first;
    int added = 0;
    int16_t error = 0;
    if (n > 0) {
        TDescriptorRun run(table);
        for (int i = 1; i <= n && error == 0; ++i) {
            // Blanking before each item keeps values of the previous one out of fields that the
            // next does not fill.
            UVDBTable_v3::SetBlank(table);
            error =
                USyncNColoration::DataContainerToRegister(table, 0, source, i, fbl::forAdd, &run.descriptor);
            if (error != 0)
                break; // the unreadable item's record is not added
            // A record that cannot be added ends the run with error still 0, so no alert follows;
            // the records added before it stay.
            if (!_addMarked(code++))
                break;
            ++added;
        }
    }
    _endOfAdding(message, first, added, error);
}

void ColorLibraryViewContainerPane::_duplicate()
{
    CVDBMarked* marked = _marked();
    auto table = _table();
    _cursor(kWatch);
    // The selection must be fetched before the marks are cleared on the next line, otherwise there
    // would be nothing left to duplicate.
    auto selection = GetSelectedItems();
    marked->UnmarkItemBit(CVDBMarked::kAllItems, kSelectionBit);
    const uint32_t first = UVDBArraySet_v3::GetMaxCode(table) + 1;
    uint32_t code = first;
    int added = 0;
    int16_t error = 0;
    if (selection) {
        std::vector<char> buffer;
        for (fbl::REC_ID id : selection->Ids()) {
            // A record that cannot be made current, or that has no stream, is skipped and uses up
            // no code; only a failed read ends the run.
            if (!table->put_RecID(id))
                continue;
            const int size = UVDBTable_v3::GetStreamSize(table, nullptr);
            if (size <= 0)
                continue;
            // One buffer serves all records and only grows: sizes 300, 200 and 500 resize it for
            // the first and the third. The true size is therefore passed along separately.
            if (buffer.size() < size_t(size))
                buffer.resize(size_t(size));
            // The original has to be read out before SetBlank, which clears the way for the copy
            // in the same table.
            if ((error = UVDBTable_v3::SaveToStreamSize(table, buffer.data(), size, nullptr)) != 0)
                break;
            UVDBTable_v3::SetBlank(table);
            UVDBTable_v3::LoadFromStreamSize(table, buffer.data(), size, fbl::forAdd, nullptr);
            // The code and status are written after the stream has been loaded, so they replace
            // whatever the original carried in those fields.
            if (!_addMarked(code++))
                break;
            ++added;
        }
    }
    _endOfAdding(msg::kMsgRecordsDuplicated, first, added, error);
}

bool ColorLibraryViewContainerPane::_addMarked(uint32_t code)
{
    const fbl::REC_ID record = addWithCode(_table(), code);
    if (record == 0)
        return false;
    // The mark goes by record id because the new record has no position until _endOfAdding
    // rebuilds the shown set.
    _marked()->MarkRecIDBit(record, kSelectionBit);
    return true;
}

void ColorLibraryViewContainerPane::_endOfAdding(int64_t message, uint32_t first, int added, int16_t error)
{
    CVDBMarked* marked = _marked();
    _table()->Flush();
    _rebuildShownSet();
    _current = -1;
    // Listeners get the address of this local, so it is valid only while the message is being
    // sent. It holds the first code tried, even when nothing was added.
    int32_t code = int32_t(first);
    _announce(message, &code);
    _announce(msg::kMsgShownSetRebuilt, nullptr);
    _announce(msg::kMsgShownSetChanged, marked);
    AdjustScrollBars();
    // The new records sort last: the first of them is shown at the top.
    if (added > 0)
        ShowItem(marked->CountItems() - added);
    _redraw();
    _cursor(kArrow);
    if (error != 0)
        _errorAlert(kStrEditError, error);
}

// ---- lock ----

long ColorLibraryViewContainerPane::RunLockDialog(NString& password)
{
    if (!sDialogSuite)
        return 2;
    ColorLibraryLockDialog dialog(*sDialogSuite, Suite());
    const long result = dialog.Run(mPlugin, ColorLibraryLockDialog::kResourceID);
    // The password is copied whatever the answer was, so callers must look at the result first.
    password = dialog._password;
    return result;
}

long ColorLibraryViewContainerPane::RunUnlockDialog(ColorLibraryUnlockDialog& dialog)
{
    return dialog.Run(mPlugin, ColorLibraryUnlockDialog::kResourceID);
}

void ColorLibraryViewContainerPane::_lock()
{
    NString password;
    // An empty password is refused because _unlock stores exactly that to lift the lock.
    if (RunLockDialog(password) != 1 || password.Empty())
        return;
    // The library keeps only the password's one-way form.
    if (!UVDBDataBase_v3::SetPassword(_database(), password.Data(NString::kEncodingUTF8)))
        return;
    // Editing is switched off only after the password has been stored; if storing fails, the
    // library stays as it was.
    _setEditable(false);
    SpectroReadStopTimer();
    _announce(msg::kMsgLibraryContainer, GetContainer());
}

void ColorLibraryViewContainerPane::_unlock()
{
    if (!sDialogSuite)
        return;
    ColorLibraryUnlockDialog dialog(*sDialogSuite, Suite());
    std::string stored;
    UVDBDataBase_v3::GetPassword(_database(), stored);
    dialog._passwords.push_back(NString(stored, NString::kEncodingUTF8));
    // When the dialog sees no need for a test, the question is left out and the lock is lifted
    // directly.
    if (dialog.NeedTestPassword() && RunUnlockDialog(dialog) != 1)
        return;
    if (!UVDBDataBase_v3::SetPassword(_database(), std::string()))
        return;
    _setEditable(true);
    _announce(msg::kMsgLibraryContainer, GetContainer());
}

// ---- the right-click menu ----

int ColorLibraryViewContainerPane::RunContextMenu(const std::vector<MenuEntry>& entries, Point at)
{
    if (!sDialogSuite || !GetItemRef())
        return -1;
    StdContextualPopup popup(*sDialogSuite, dynamic_cast<wxDialog*>(wxGetTopLevelParent(GetItemRef())));
    // Separators take an index too, so i matches the popup's numbering and the selected index can
    // be used directly in entries.
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = entries[i];
        if (entry.textID == 0) {
            popup.AddSeparatorPopup(-1);
            continue;
        }
        popup.AddItemPopup(_string(entry.textID).c_str(), -1, entry.key, entry.modifiers);
        if (entry.enabled)
            popup.Enable(long(i));
        else
            popup.Disable(long(i));
    }
    if (popup.Show(ADMPoint{at.v, at.h}) < 0)
        return -1;
    return popup.GetIndexSelected();
}

void ColorLibraryViewContainerPane::NotifyRightClickMessage(TViewItemInfo* info)
{
    CVDBMarked* marked = _marked();
    if (!info || !marked || !FillDataItemInfo(info))
        return;
    const int position = info->dataIndex;
    bool onRecord = false;
    // A click beside the records clears the selection. One on an unselected record makes it the
    // only selected one, and one on a selected record keeps the whole selection, so that a command
    // can act on several records.
    if (position == -1) {
        marked->UnmarkItemBit(CVDBMarked::kAllItems, kSelectionBit);
        NotifySelectMessage(-1);
        _redraw();
    } else if (!marked->TestItemBit(position, kSelectionBit)) {
        marked->UnmarkItemBit(CVDBMarked::kAllItems, kSelectionBit);
        NotifySelectMessage(-1);
        marked->MarkItemBit(position, kSelectionBit);
        NotifySelectMessage(position);
        _redraw();
        onRecord = true;
    } else {
        onRecord = true;
    }
    const bool clip = _clip && _clip->CountItems(kClipTag, 0) > 0;
    // The order matters, because an entry's index is sent as the command number. The separator
    // occupies index 7, which puts the last entry at 8, the number tested below.
    const std::vector<MenuEntry> entries = {
        {kStrMenuFirst + 0, "N", 0xC0, _editable},
        {kStrMenuFirst + 1, "X", 0xC0, onRecord && _editable},
        {kStrMenuFirst + 2, "C", 0xC0, onRecord},
        {kStrMenuFirst + 3, "C", 0xE0, onRecord && clip},
        {kStrMenuFirst + 4, "V", 0xC0, _editable && clip},
        {kStrMenuFirst + 5, "D", 0xC0, onRecord && _editable},
        {kStrMenuFirst + 6, "Del", 0x80, onRecord && _editable},
        {0, nullptr, 0, false},
        {kStrMenuFirst + 7, "Intro", 0x80, onRecord},
    };
    // The click is relative to the item, so the item's origin is added: a click at v 12 in an item
    // with top 40 gives 52.
    const Point at{int16_t(info->clickPoint.v + info->itemRect.top),
                   int16_t(info->clickPoint.h + info->itemRect.left)};
    const int chosen = RunContextMenu(entries, at);
    // Checking the enabled flag again also rejects the separator, whose flag is false.
    if (chosen < 0 || chosen >= int(entries.size()) || !entries[size_t(chosen)].enabled)
        return;
    if (chosen <= msg::kLibraryDelete) {
        int32_t command = chosen;
        ListenToMessage(msg::kMsgLibraryCommand, &command);
    } else if (chosen == 8) {
        // This entry is enabled only on a record, so the position cannot be -1 here.
        _applyRecord(position, 0);
    }
}
