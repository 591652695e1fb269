/*
 * Fills, edits and queries a menu list that the object creates in its constructor and frees in
 * Destroy or the destructor. The operations reach the list through the virtual GetList, while
 * creation and freeing work on mList directly, so a list supplied by an override is not freed
 * here. Entries are added first, Show then displays the menu, and GetIndexSelected reads the
 * choice back from the list's active entry. The adding methods turn a caller's position into a
 * list index through _position, and Enable, Disable, Check and Uncheck do so through _entry.
 */
#include "StdContextualPopup.h"

#include "UPopupMenu.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kMark = "\xEF\xBB\xBF";
constexpr int32 kStringSize = 256;
constexpr size_t kEntryTextSize = 1024;

// Puts the byte-order mark in front of text that lacks it. Null and empty text both come back
// empty and unmarked, so an empty result can still be recognised by its length.
std::string withMark(const char* text)
{
    if (!text || !*text)
        return text ? text : "";
    return std::strncmp(text, kMark, 3) == 0 ? text : std::string(kMark) + text;
}

} // namespace

StdContextualPopup::StdContextualPopup(qelADMDialogSuite5& dialogs, wxDialog* dialog)
    : mDialogs(dialogs), mDialog(dialog)
{
    qelADMBasicSuite4().CreateMenu(&mList);
}

StdContextualPopup::~StdContextualPopup()
{
    if (mList)
        qelADMBasicSuite4().DestroyMenu(mList);
}

// Clearing mList keeps the destructor from freeing the list a second time. It also makes GetList
// answer null, which the other methods test for.
void StdContextualPopup::Destroy()
{
    if (mList)
        qelADMBasicSuite4().DestroyMenu(mList);
    mList = nullptr;
}

SPPluginRef StdContextualPopup::_plugin()
{
    return mDialog ? mDialogs.GetPluginRef(mDialog) : nullptr;
}

// Turns a caller's position into a list index: with base 3, position 0 becomes index 3. Callers
// must resolve a position once, before inserting, because -1 depends on the current count.
int StdContextualPopup::_position(int position)
{
    return (position == -1 ? CountItems() : position) + GetBase();
}

// With base 3, index 2 reads list entry 5. The sum is checked against the list's bounds while
// still a long, before it is narrowed to int32; outside them the answer is null.
qelADMEntry* StdContextualPopup::_entry(long index)
{
    IADMList list = GetList();
    const long at = index + GetBase();
    if (!list || at < 0 || at >= list->NumberOfEntries())
        return nullptr;
    return list->IndexEntry(int32(at));
}

int StdContextualPopup::CountItems()
{
    IADMList list = GetList();
    return list ? list->NumberOfEntries() : 0;
}

void StdContextualPopup::EmptyContextualPopup()
{
    IADMList list = GetList();
    if (!list)
        return;
    // Removal runs from the last entry down, so the indexes still to be visited do not shift.
    for (int i = list->NumberOfEntries() - 1; i >= 0; --i)
        list->RemoveEntry(i);
}

// The index is returned even when no entry could be inserted, so the result is no proof of
// success.
int StdContextualPopup::AddSeparatorPopup(int position)
{
    const int at = _position(position);
    if (IADMList list = GetList())
        if (qelADMEntry* entry = list->InsertEntry(at)) {
            entry->SetID(at);
            entry->MakeSeparator(true);
        }
    return at;
}

// The leading :: selects the free function of UPopupMenu.h; the bare name would find this member
// instead. That function marks its result only when one of its pieces was marked, so withMark adds
// the mark where it is still absent.
void StdContextualPopup::ConcatTextModifiers(char* destination, size_t capacity, const char* text,
                                             const char* key, long modifiers)
{
    if (!destination || capacity == 0)
        return;
    ::ConcatTextModifiers(_plugin(), destination, capacity, text, key, int(modifiers));
    const std::string marked = withMark(destination);
    size_t n = std::min(marked.size(), capacity - 1);
    // If the first byte cut off is a continuation byte, the cut moves back to the start of that
    // character. With capacity 8, the mark, "abc" and a two-byte letter make 8 bytes: n starts at
    // 7, falls to 6, and the letter is dropped whole.
    if (n < marked.size())
        while (n > 0 && (static_cast<unsigned char>(marked[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(destination, marked.data(), n);
    destination[n] = 0;
}

int StdContextualPopup::AddItemPopup(const char* text, int position, const char* key, long modifiers)
{
    const int at = _position(position);
    IADMList list = GetList();
    if (!list)
        return at;
    qelADMEntry* entry = list->InsertEntry(at);
    if (!entry)
        return at;
    // The combined text is built here; the caller's text stays as it is.
    std::string entryText = text ? text : "";
    // The modifiers count only together with a key; with a null key the text is used unchanged.
    if (key) {
        char combined[kEntryTextSize] = {};
        ConcatTextModifiers(combined, sizeof combined, text, key, modifiers);
        entryText = combined;
    }
    entry->SetText(entryText.c_str());
    entry->SetID(at);
    return at;
}

int StdContextualPopup::AddStrResItemPopup(long stringID, int position, const char* key, long modifiers)
{
    const int at = _position(position);
    IADMList list = GetList();
    if (!list)
        return at;
    qelADMEntry* entry = list->InsertEntry(at);
    if (!entry)
        return at;
    // The id is set before the dialog is tested, so an entry left blank for want of a dialog still
    // carries its id.
    entry->SetID(at);
    if (!mDialog)
        return at;
    char text[kStringSize] = {};
    qelADMBasicSuite4::GetIndexString(_plugin(), int32(stringID), 1, text, kStringSize);
    text[kStringSize - 1] = 0;
    if (key) {
        char combined[kEntryTextSize] = {};
        ConcatTextModifiers(combined, sizeof combined, text, key, modifiers);
        entry->SetText(combined);
    } else {
        entry->SetText(text);
    }
    return at;
}

// Adds one entry for each id and answers the index of the last one. With base 2, position 0 and
// ids 100 to 102, the entries go to 2, 3 and 4 and the result is 4. An empty range answers one
// less than the starting index.
int StdContextualPopup::AddStrRangeItemPopup(long firstID, long lastID, int position)
{
    int at = _position(position);
    if (lastID < firstID)
        return at - 1;
    IADMList list = GetList();
    // The index advances with the id even when an insertion fails, so the result depends only on
    // the start and the length of the range.
    for (long id = firstID; id <= lastID; ++id, ++at) {
        if (!list)
            continue;
        qelADMEntry* entry = list->InsertEntry(at);
        if (!entry)
            continue;
        entry->SetID(at);
        if (!mDialog)
            continue;
        char text[kStringSize] = {};
        qelADMBasicSuite4::GetIndexString(_plugin(), int32(id), 1, text, kStringSize);
        text[kStringSize - 1] = 0;
        // The mark is skipped for the comparison, so "-" makes a separator whether or not the
        // string is marked.
        const char* plain = std::strncmp(text, kMark, 3) == 0 ? text + 3 : text;
        if (std::strcmp(plain, "-") == 0)
            entry->MakeSeparator(true);
        else
            entry->SetText(text);
    }
    return at - 1;
}

bool StdContextualPopup::SelectItemPopup(int index)
{
    IADMList list = GetList();
    if (list && index >= 0 && index < list->NumberOfEntries())
        list->IndexEntry(index)->Select(true);
    return true;
}

bool StdContextualPopup::SelectTextPopup(const char* text)
{
    IADMList list = GetList();
    qelADMEntry* entry = list && text ? list->FindEntry(text) : nullptr;
    if (!entry)
        return false;
    entry->Select(true);
    return true;
}

bool StdContextualPopup::RemoveItemPopup(int index)
{
    IADMList list = GetList();
    if (!list)
        return true;
    // For an empty list -1 resolves to -1 again, which the bounds test below rejects.
    const int at = index == -1 ? list->NumberOfEntries() - 1 : index;
    if (at >= 0 && at < list->NumberOfEntries())
        list->RemoveEntry(at);
    return true;
}

bool StdContextualPopup::RemoveTextPopup(const char* text)
{
    IADMList list = GetList();
    qelADMEntry* entry = list && text ? list->FindEntry(text) : nullptr;
    if (!entry)
        return false;
    // RemoveEntry takes an index, so the entry found by its text is looked up again by pointer.
    for (int i = 0; i < list->NumberOfEntries(); ++i)
        if (list->IndexEntry(i) == entry) {
            list->RemoveEntry(i);
            return true;
        }
    return false;
}

void StdContextualPopup::Deselected()
{
    IADMList list = GetList();
    if (!list)
        return;
    qelADMEntrySuite entries;
    // One round at most: an entry whose deactivation leaves it active is
    // forgotten as the active one directly.
    for (int round = list->NumberOfEntries(); round >= 0; --round) {
        qelADMEntry* active = list->GetActiveEntry();
        if (!active)
            return;
        // Normal deactivation is tried first; Forget is the fallback for an entry that stays
        // active, and only a qelADMListMenu offers it. The counter bounds the loop even if neither
        // step clears the active entry.
        entries.Activate(active, false);
        if (list->GetActiveEntry() == active)
            if (auto* menu = dynamic_cast<qelADMListMenu*>(list))
                menu->Forget(active);
    }
}

int StdContextualPopup::Show(ADMPoint point)
{
    IADMList list = GetList();
    if (!mDialog || !list)
        return -1;
    Deselected();
    return qelADMBasicSuite4().DisplayMenu(list, mDialog, point);
}

// The result is a plain list index with the base still in it: with base 3, the entry added at
// position 0 is reported as 3. Without a list or an active entry it is -1.
int StdContextualPopup::GetIndexSelected()
{
    IADMList list = GetList();
    qelADMEntry* active = list ? list->GetActiveEntry() : nullptr;
    if (!active)
        return -1;
    for (int i = 0; i < list->NumberOfEntries(); ++i)
        if (list->IndexEntry(i) == active)
            return i;
    return -1;
}

bool StdContextualPopup::GetTextSelected(char*)
{
    return true;
}

bool StdContextualPopup::_enable(long index, bool on)
{
    qelADMEntry* entry = _entry(index);
    if (!entry)
        return false;
    entry->Enable(on);
    return true;
}

bool StdContextualPopup::Enable(long index)
{
    return _enable(index, true);
}

bool StdContextualPopup::Disable(long index)
{
    return _enable(index, false);
}

// An index without an entry is ignored silently, whereas Enable and Disable report it with false.
void StdContextualPopup::Check(long index)
{
    if (qelADMEntry* entry = _entry(index))
        entry->Check(true);
}

void StdContextualPopup::Uncheck(long index)
{
    if (qelADMEntry* entry = _entry(index))
        entry->Check(false);
}
