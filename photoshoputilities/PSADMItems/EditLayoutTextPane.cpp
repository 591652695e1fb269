/*
 * Runs one in-place text edit at a time over a dialog item that is parked off screen between
 * edits. An edit message copies the sender's record, and the item is then filled, placed over the
 * field and activated. Keys are turned into notifications, and Notify turns those into a commit or
 * a restored text. Every commit goes through NotifyDataChangedMessage, which reads the item,
 * updates the record copy, parks the item and announces the record. mEditing marks an open edit,
 * and mGuard keeps a commit from starting inside another.
 */
#include "EditLayoutTextPane.h"

#include "qelADMDialog.h"
#include "qelADMTracker.h"

#include <wx/dialog.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kFieldClass = 0x4C494620; // 'LIF '
constexpr int16 kAway = -30000;
constexpr int32 kKeyStroke = -15;
constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kEntryChanged = "ADM Entry Text Changed Notifier";
constexpr const char* kBOM = "\xEF\xBB\xBF";

// At most max bytes of the UTF-8 text, never splitting a character.
std::string cutUTF8(const std::string& text, size_t max)
{
    if (text.size() <= max)
        return text;
    size_t end = max;
    // text[end] is the first byte dropped; while it is a continuation byte the cut would fall
    // inside a character. With max 252 and a two-byte character at bytes 251 and 252, end steps
    // back to 251 and the whole character is left out.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

EditLayoutTextPane::EditLayoutTextPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : ItemADMPane(suite, item, userData)
{
    if (item) {
        suite.Move(item, kAway, kAway);
        suite.Enable(item, false);
        suite.SetMask(item, -1);
    }
}

ItemPane* EditLayoutTextPane::Clone()
{
    IADMItem copy = CloneADM();
    if (!copy)
        return nullptr;
    // Copy hands over the message ids but neither the record nor the editing state, so a clone
    // made during an edit starts idle and commits nothing.
    auto* pane = new EditLayoutTextPane(Suite(), copy, nullptr);
    pane->Copy(this);
    return pane;
}

void EditLayoutTextPane::Copy(EditLayoutTextPane* source)
{
    ItemADMPane::Copy(source);
    mMsgOffset = source->mMsgOffset;
    mMsgInflate = source->mMsgInflate;
    mMsgEdit = source->mMsgEdit;
    mMsgChanged = source->mMsgChanged;
    mMsgEndEdit = source->mMsgEndEdit;
}

void EditLayoutTextPane::ChangeMessage(int oldMessage, int newMessage)
{
    // Every id equal to oldMessage is renamed. Two ids given the same number can no longer be told
    // apart by a later rename.
    for (int64_t* id : {&mMsgOffset, &mMsgInflate, &mMsgEdit, &mMsgChanged, &mMsgEndEdit})
        if (*id == oldMessage)
            *id = newMessage;
}

void EditLayoutTextPane::Draw(IADMDrawer drawer)
{
    if (Visible())
        BaseADMItem::Draw(drawer);
}

void EditLayoutTextPane::ListenToMessage(int32_t message, void* data)
{
    if ((message == mMsgOffset || message == mMsgInflate) && data) {
        // The data holds the vertical value first, while the methods take the horizontal one
        // first: {5, 20} becomes DoOffset(20, 5).
        const auto* point = static_cast<const int16_t*>(data); // vertical, horizontal
        if (message == mMsgOffset)
            DoOffset(point[1], point[0]);
        else
            DoInflate(point[1], point[0]);
    } else if (message == mMsgEdit && data) {
        auto* sender = static_cast<TViewItemInfo*>(data);
        mRecord = *sender;
        if (mRecord.item.classID == kFieldClass)
            _startEdit(sender);
    } else if (message == mMsgEndEdit) {
        NotifyDataChangedMessage(1);
    }
}

void EditLayoutTextPane::_startEdit(TViewItemInfo* sender)
{
    // Written to the sender's own record, not to mRecord, which was copied before this point.
    sender->handled = 1; // the pane knows an editor took the field
    IADMItem item = GetItemRef();
    // SetText reads up to a zero byte, so the last byte is forced to zero in case the text fills
    // the array.
    mRecord.value.text[TLayoutItemValue::kTextSize - 1] = 0;
    Suite().SetText(item, mRecord.value.text);
    const Rect& bounds = mRecord.bounds;
    const Rect& cell = mRecord.itemRect;
    const TLayoutItemInfo& field = mRecord.item;
    const int x = bounds.left + cell.left + field.left, y = bounds.top + cell.top + field.top;
    const int width = field.right - field.left, height = field.bottom - field.top;
    // The item starts at x - 4, so the narrowed width ends it at bounds.right - 2. With
    // bounds.right 200, x 150 and width 60, 214 exceeds 198, and the width of 52 spans 146 to 198.
    const int editorWidth = x + width + 4 > bounds.right - 2 ? bounds.right - x + 2 : width + 8;
    Suite().Size(item, editorWidth, height + 6);
    Suite().Move(item, x - 4, y - 3);
    Suite().Enable(item, true);
    mEditing = true;
    Suite().Activate(item, true);
    Suite().SelectAll(item);
    Suite().Invalidate(item);
    // Notify answers this by selecting the whole text once more, after the item has been
    // activated.
    Suite().SendNotify(item, kChangeNotifier);
}

bool EditLayoutTextPane::Track(IADMTracker tracker)
{
    if (!mEditing || !tracker)
        return false;
    if (tracker->action == kKeyStroke) {
        IADMItem item = GetItemRef();
        switch (tracker->virtualKey) {
        case 3:
        case 13:
            Suite().SendNotify(item, kUserChanged);
            break;
        case 27:
            Suite().SendNotify(item, kEscNotifier);
            break;
        case 9:
            Suite().SendNotify(item, kTabNotifier);
            break;
        default:
            break;
        }
    }
    return BaseADMItem::Track(tracker);
}

void EditLayoutTextPane::Notify(IADMNotifier notifier)
{
    if (!notifier || !notifier->type)
        return;
    const qelADMNotifierSuite2 notifiers;
    // mRecord's text changes only in a commit, so during an edit it still holds what the field
    // contained at the start. The edit stays open.
    if (notifiers.IsNotifierType(notifier, kEscNotifier))
        Suite().SetText(GetItemRef(), mRecord.value.text); // the text before editing
    else if (notifiers.IsNotifierType(notifier, kChangeNotifier))
        Suite().SelectAll(GetItemRef());
    else if (notifiers.IsNotifierType(notifier, kUserChanged) ||
             notifiers.IsNotifierType(notifier, kEntryChanged))
        NotifyDataChangedMessage(1);
    else if (notifiers.IsNotifierType(notifier, kTabNotifier))
        NotifyDataChangedMessage(2);
}

void EditLayoutTextPane::_park()
{
    IADMItem item = GetItemRef();
    Suite().Move(item, kAway, kAway);
    // Disable sends the user-changed notification again; mGuard, set by the running commit, makes
    // that second commit return at once. Without it a Tab commit's flags of 2 could be replaced by
    // 1.
    Disable();
    if (auto* dialog = dynamic_cast<wxDialog*>(Suite().GetDialog(item)))
        if (qelADMDialogSuite5* dialogs = sDialogSuite)
            dialogs->FocusHiddenPanel(dialog);
}

void EditLayoutTextPane::NotifyDataChangedMessage(int flags)
{
    if (mGuard || !mEditing)
        return;
    mGuard = true;
    char text[1024] = {};
    Suite().GetText(GetItemRef(), text, int32(sizeof text));
    std::string utf8 = text;
    // The item was filled from the record, whose text may already begin with the mark. It is
    // removed before the cut so that it is not stored twice and does not count towards the 252
    // bytes.
    if (utf8.rfind(kBOM, 0) == 0)
        utf8.erase(0, 3);
    utf8 = cutUTF8(utf8, kMaxTextBytes);
    // Clearing the array first supplies the terminating zero: the mark and the longest text take 3
    // + 252 = 255 bytes, so the array needs at least 256.
    std::memset(mRecord.value.text, 0, sizeof mRecord.value.text);
    std::memcpy(mRecord.value.text, kBOM, 3);
    std::memcpy(mRecord.value.text + 3, utf8.data(), utf8.size());
    mRecord.changeFlags = flags;
    _park();
    // Cleared before the announcement, so listeners already see Editing() as false, while mGuard
    // still blocks any commit they cause.
    mEditing = false;
    Announce(mMsgChanged, &mRecord);
    mGuard = false;
}

void EditLayoutTextPane::Deactivate()
{
    // The notification goes first so that an open edit is committed while its text can still be
    // read; an idle pane ignores it.
    Suite().SendNotify(GetItemRef(), kUserChanged);
    Suite().Enable(GetItemRef(), false);
}

void EditLayoutTextPane::Disable()
{
    Suite().SendNotify(GetItemRef(), kUserChanged);
    Suite().Enable(GetItemRef(), false);
}
