/*
 * Fills and edits popup menus, either through a bare list or through the dialog item that owns
 * one. The item versions fetch the list and plug-in, hand over to the list versions and then set
 * the item's enabled state. String resources are read by indexString, shortcuts are joined by
 * combined, and new entries are inserted by insert. The FillPopup functions share fill, which
 * selects a first entry if the popup started empty.
 */
#include "UPopupMenu.h"

#include "PSLayerInfo.h"
#include "TChannelInfo.h"
#include "TLayerInfo.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <cstring>
#include <string>

namespace {

constexpr char kMark[] = "\xEF\xBB\xBF";

// Text shorter than three bytes simply compares unequal, so no length test is needed.
bool marked(const std::string& text)
{
    return text.compare(0, 3, kMark) == 0;
}

std::string unmarked(const std::string& text)
{
    return marked(text) ? text.substr(3) : text;
}

// Entry 1 of the string resource as the dialog manager gives it (UTF-8
// with the byte-order mark).
std::string indexString(SPPluginRef plugin, int id, int32 size = 256)
{
    std::string buffer(size_t(size), '\0');
    qelADMBasicSuite4::GetIndexString(plugin, id, 1, buffer.data(), size);
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

// A position of -1 means after the last entry. It has to be resolved before the insertion, which
// changes the count.
int resolve(IADMList list, int position)
{
    return position == -1 ? CountPopup(list) : position;
}

// The shortcut text combined with the item text.
std::string combined(SPPluginRef plugin, const char* text, const char* key, int modifiers)
{
    // The pieces without their marks; the whole marked when any piece was.
    bool mark = false;
    auto piece = [&](const std::string& t) {
        mark = mark || marked(t);
        return unmarked(t);
    };
    std::string shortcut;
    // Each modifier bit adds its string and a "+", in this fixed order, with the key last. If
    // strings 17150 and 17151 read "A" and "B", modifiers 0xC0 with key "K" and text "Open" give
    // "A+B+K - Open".
    if (modifiers & 0x40)
        shortcut += piece(indexString(plugin, 17150)) + "+";
    if (modifiers & 0x80)
        shortcut += piece(indexString(plugin, 17151)) + "+";
    if (modifiers & 0x20)
        shortcut += piece(indexString(plugin, 17152)) + "+";
    if (key)
        shortcut += piece(key);
    // The item text passes through piece before mark is read, so a mark on it alone is enough to
    // mark the whole result.
    const std::string item = piece(text ? text : "");
    // With no modifier strings and no key text there is nothing to join, and the text is returned
    // as given, its own mark included.
    if (shortcut.empty())
        return text ? text : "";
    return (mark ? kMark : "") + shortcut + " - " + item;
}

// The id is the position at the time of insertion; entries already in the list are not renumbered.
// Null means that nothing was inserted.
qelADMEntry* insert(IADMList list, int position)
{
    qelADMEntry* entry = list->InsertEntry(position);
    if (entry)
        entry->SetID(position);
    return entry;
}

bool inList(IADMList list, int index)
{
    return list && index >= 0 && index < list->NumberOfEntries();
}

// Appends entries and selects the first new one when the list was empty.
template <class Add> void fill(qelADMItemSuite& items, IADMItem item, Add add)
{
    IADMList list = items.GetList(item);
    if (!list)
        return;
    // The count is taken before adding, so a popup that already had entries keeps its selection.
    const int before = CountPopup(list);
    add(list, items.GetPluginRef(item));
    if (before == 0 && CountPopup(list) > 0)
        if (qelADMEntry* first = list->IndexEntry(0))
            first->Select(true);
    items.Enable(item, true);
}

// Each string is appended as an ordinary item. Unlike AddStrRangeItemPopup, this does not turn "-"
// into a separator.
void addRange(IADMList list, SPPluginRef plugin, int first, int last)
{
    for (int id = first; id <= last; ++id)
        AddItemPopup(list, plugin, indexString(plugin, id).c_str(), -1);
}

} // namespace

void ConcatTextModifiers(SPPluginRef plugin, char* destination, size_t capacity, const char* text,
                         const char* key, int modifiers)
{
    if (!destination || capacity == 0)
        return;
    const std::string result = combined(plugin, text, key, modifiers);
    size_t n = std::min(result.size(), capacity - 1);
    // Steps back over continuation bytes so that no character is split. With capacity 4, "ab" and
    // a two-byte letter make 4 bytes: n goes from 3 to 2 and "ab" remains.
    if (n < result.size())
        while (n > 0 && (static_cast<unsigned char>(result[n]) & 0xC0) == 0x80)
            --n;
    std::memmove(destination, result.data(), n);
    destination[n] = 0;
}

int CountPopup(IADMList list)
{
    return list ? list->NumberOfEntries() : 0;
}

int CountPopup(qelADMItemSuite& items, IADMItem item)
{
    return CountPopup(items.GetList(item));
}

void EmptyPopup(IADMList list)
{
    if (!list)
        return;
    // Going from the end keeps the remaining indexes valid while entries disappear.
    for (int i = list->NumberOfEntries() - 1; i >= 0; --i)
        list->RemoveEntry(i);
}

void EmptyPopup(qelADMItemSuite& items, IADMItem item)
{
    EmptyPopup(items.GetList(item));
    items.Enable(item, true);
}

// The destination is emptied before the source is read, so the two must be different items. Text,
// separators and check marks are carried over; the selection and the enabled state of entries are
// not.
void CopyPopup(qelADMItemSuite& items, IADMItem destination, IADMItem source)
{
    EmptyPopup(items, destination);
    IADMList to = items.GetList(destination), from = items.GetList(source);
    if (to && from)
        for (int i = 0; i < from->NumberOfEntries(); ++i) {
            qelADMEntry* s = from->IndexEntry(i);
            qelADMEntry* d = to->InsertEntry(i);
            // The destination entry is inserted before this test, so an unreadable source entry
            // leaves a blank one and later entries keep their indexes.
            if (!s || !d)
                continue;
            if (s->IsSeparator()) {
                d->MakeSeparator(true);
                continue;
            }
            // Room for 256 bytes of text and a terminator; longer texts are shortened.
            char text[257] = {};
            s->GetText(text, 257);
            text[256] = 0;
            d->SetText(text);
            d->SetID(i);
            if (s->IsChecked())
                d->Check(true);
        }
    items.Enable(destination, true);
}

int AddSeparatorPopup(IADMList list, int position)
{
    if (!list)
        return position;
    position = resolve(list, position);
    if (qelADMEntry* e = insert(list, position))
        e->MakeSeparator(true);
    return position;
}

int AddSeparatorPopup(qelADMItemSuite& items, IADMItem item, int position)
{
    position = AddSeparatorPopup(items.GetList(item), position);
    items.Enable(item, false);
    return position;
}

// Answers the index actually used, so a caller passing -1 learns where the entry went. Without a
// list the position comes back unchanged, even -1. Modifiers have no effect when key is null.
int AddItemPopup(IADMList list, SPPluginRef plugin, const char* text, int position, const char* key,
                 int modifiers)
{
    if (!list)
        return position;
    position = resolve(list, position);
    const std::string entryText =
        key ? combined(plugin, text, key, modifiers) : std::string(text ? text : "");
    if (qelADMEntry* e = insert(list, position))
        e->SetText(entryText.c_str());
    return position;
}

int AddItemPopup(qelADMItemSuite& items, IADMItem item, const char* text, int position, const char* key,
                 int modifiers)
{
    position = AddItemPopup(items.GetList(item), items.GetPluginRef(item), text, position, key, modifiers);
    items.Enable(item, true);
    return position;
}

int AddStrResItemPopup(IADMList list, SPPluginRef plugin, int stringID, int position, const char* key,
                       int modifiers)
{
    std::string text = indexString(plugin, stringID, 512);
    // A string holding nothing but the mark counts as blank too. Either kind becomes a single
    // space, so the entry never gets an empty text.
    if (unmarked(text).empty())
        text = " ";
    return AddItemPopup(list, plugin, text.c_str(), position, key, modifiers);
}

int AddStrResItemPopup(qelADMItemSuite& items, IADMItem item, int stringID, int position, const char* key,
                       int modifiers)
{
    position =
        AddStrResItemPopup(items.GetList(item), items.GetPluginRef(item), stringID, position, key, modifiers);
    items.Enable(item, true);
    return position;
}

// Answers the index of the last entry: position 4 with ids 100 to 102 fills 4, 5 and 6 and gives
// 6. An empty range, or a missing list, gives one less than the position.
int AddStrRangeItemPopup(IADMList list, SPPluginRef plugin, int first, int last, int position)
{
    if (!list)
        return position - 1;
    position = resolve(list, position);
    int at = position - 1;
    for (int id = first; id <= last; ++id) {
        at = position + (id - first);
        const std::string text = indexString(plugin, id);
        // Compared without the mark, since the string may arrive with one.
        if (unmarked(text) == "-")
            AddSeparatorPopup(list, at);
        else
            AddItemPopup(list, plugin, text.c_str(), at);
    }
    return at;
}

int AddStrRangeItemPopup(qelADMItemSuite& items, IADMItem item, int first, int last, int position)
{
    position = AddStrRangeItemPopup(items.GetList(item), items.GetPluginRef(item), first, last, position);
    items.Enable(item, true);
    return position;
}

// The result is true even when the index is out of range and nothing was selected.
bool SelectItemPopup(qelADMItemSuite& items, IADMItem item, int index)
{
    IADMList list = items.GetList(item);
    if (inList(list, index))
        if (qelADMEntry* e = list->IndexEntry(index))
            e->Select(true);
    return true;
}

bool SelectTextPopup(qelADMItemSuite& items, IADMItem item, const char* text)
{
    IADMList list = items.GetList(item);
    qelADMEntry* e = list && text ? list->FindEntry(text) : nullptr;
    if (!e)
        return false;
    e->Select(true);
    return true;
}

bool RemoveItemPopup(qelADMItemSuite& items, IADMItem item, int index)
{
    IADMList list = items.GetList(item);
    // For an empty list this leaves -1, which inList rejects below.
    if (list && index == -1)
        index = list->NumberOfEntries() - 1;
    if (inList(list, index))
        list->RemoveEntry(index);
    return true;
}

// Removes the entry that FindEntry returns for the text, and answers false when there is none.
bool RemoveTextPopup(qelADMItemSuite& items, IADMItem item, const char* text)
{
    IADMList list = items.GetList(item);
    qelADMEntry* e = list && text ? list->FindEntry(text) : nullptr;
    if (!e)
        return false;
    list->RemoveEntry(e->GetIndex());
    return true;
}

void SetPictureIDItemPopup(qelADMItemSuite& items, IADMItem item, int index, SPPluginRef plugin,
                           int pictureID, float hScale, float vScale)
{
    IADMList list = items.GetList(item);
    if (inList(list, index))
        if (qelADMEntry* e = list->IndexEntry(index))
            e->SetPictureID(plugin, pictureID, hScale, vScale);
}

// Appends seven strings with repeats and six without; the extra one is the last, so the indexes of
// the others are the same in both cases.
void FillPopupUnits(qelADMItemSuite& items, IADMItem item, bool withRepeats)
{
    fill(items, item, [&](IADMList list, SPPluginRef plugin) {
        addRange(list, plugin, 17000, withRepeats ? 17006 : 17005);
    });
}

void FillPopupUnitsRes(qelADMItemSuite& items, IADMItem item)
{
    fill(items, item, [](IADMList list, SPPluginRef plugin) { addRange(list, plugin, 17010, 17011); });
}

void FillPopupRepeatDir(qelADMItemSuite& items, IADMItem item)
{
    fill(items, item, [](IADMList list, SPPluginRef plugin) { addRange(list, plugin, 17020, 17023); });
}

void FillPopupRepeatMethod(qelADMItemSuite& items, IADMItem item)
{
    fill(items, item, [](IADMList list, SPPluginRef plugin) { addRange(list, plugin, 17030, 17031); });
}

void FillPopupChannels(qelADMItemSuite& items, IADMItem item, const std::vector<TChannelInfo>& channels)
{
    fill(items, item, [&](IADMList list, SPPluginRef plugin) {
        // The name is read up to its terminator or the end of its array, whichever comes first, so
        // a name that fills the array is handled too.
        for (const TChannelInfo& c : channels)
            AddItemPopup(list, plugin, std::string(c.name, strnlen(c.name, sizeof c.name)).c_str(), -1);
    });
}

// Each layer gets one entry, a separator included, so in a popup that started empty the entry
// index equals the index in layers. Section kind -4 becomes a separator and -1 a disabled entry; a
// background layer is an ordinary entry whatever its kind.
void FillPopupLayers(qelADMItemSuite& items, IADMItem item, const std::vector<TLayerInfo>& layers)
{
    fill(items, item, [&](IADMList list, SPPluginRef plugin) {
        for (const TLayerInfo& l : layers) {
            const std::string name(l.name, strnlen(l.name, sizeof l.name));
            if (!l.isBackground && l.sectionKind == -4) {
                AddSeparatorPopup(list, -1);
                continue;
            }
            // The returned index is needed because -1 was passed: it leads back to the new entry
            // so that it can be disabled.
            const int at = AddItemPopup(list, plugin, name.c_str(), -1);
            if (!l.isBackground && l.sectionKind == -1)
                if (qelADMEntry* e = list->IndexEntry(at))
                    e->Enable(false);
        }
    });
}

// Paths are appended in the order of the vector, with names bounded by their array as for
// channels.
void FillPopupPaths(qelADMItemSuite& items, IADMItem item, const std::vector<TPathInfo>& paths)
{
    fill(items, item, [&](IADMList list, SPPluginRef plugin) {
        for (const TPathInfo& p : paths)
            AddItemPopup(list, plugin, std::string(p.name, strnlen(p.name, sizeof p.name)).c_str(), -1);
    });
}
