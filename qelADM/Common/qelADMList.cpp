/*
 * Presents menus and three kinds of drop-down control as lists of entries behind one interface.
 * Each entry is the client object of its native item, so the item owns it and deleting the item
 * deletes the entry; pointers to entries must not be kept beyond that. A control owns its list in
 * the same way, and a shared map leads from the control back to the list. Menu entries hold their
 * native item and replace it when its kind has to change. Drop-down entries hold an index instead,
 * which is brought up to date when the list hands them out.
 */
#include "qelADMList.h"

#include "qelADMBitmap.h"
#include "qelADMUtils.h"

#include <wx/intl.h>

#include <map>

namespace {

const wxString kComboSeparator = wxString::FromUTF8("\xE2\x80\x95\xE2\x80\x95\xE2\x80\x95");

// Created on first use, so it does not depend on the order in which static objects are set up. It
// owns neither controls nor lists.
std::map<wxWindow*, qelADMList*>& attached()
{
    static std::map<wxWindow*, qelADMList*> a;
    return a;
}

} // namespace

// Removes every control that still points to this list, so qelADMListOf cannot return a deleted
// one. erase returns the next iterator, which keeps the loop valid while it removes.
qelADMList::~qelADMList()
{
    for (auto it = attached().begin(); it != attached().end();)
        it = it->second == this ? attached().erase(it) : std::next(it);
}

// Returns null for a control that has no list attached.
qelADMList* qelADMListOf(wxWindow* control)
{
    auto it = attached().find(control);
    return it == attached().end() ? nullptr : it->second;
}

void qelADMAttachList(wxWindow* control, qelADMList* list)
{
    attached()[control] = list;
    // The control takes ownership and deletes the list with itself, or when another client object
    // replaces it. A replaced list's destructor compares list pointers, so it leaves the new
    // mapping in place.
    static_cast<wxEvtHandler*>(control)->SetClientObject(list);
}

// The placeholder stays until SetText is called. wxWidgets takes an empty label as a request for
// the stock text of the id, so the label is not left empty.
MenuItem::MenuItem(wxMenu* menu, int id, wxItemKind kind)
    : wxMenuItem(menu, id, "dummy", wxString(), kind, nullptr)
{
}

// ---- menu list ----

qelADMListMenu::qelADMListMenu(wxMenu* menu)
    : m_menu(menu)
{
    m_menu->Bind(wxEVT_MENU, &qelADMListMenu::OnMenu, this);
}

qelADMListMenu::~qelADMListMenu()
{
    // The handler points to this list, so it is removed before the menu goes. The list owns the
    // menu, and the items and their entries go with it.
    m_menu->Unbind(wxEVT_MENU, &qelADMListMenu::OnMenu, this);
    delete m_menu;
}

qelADMEntry* qelADMListMenu::InsertEntry(int32 index)
{
    // An index equal to the number of items is allowed and appends.
    if (index < 0 || static_cast<size_t>(index) > m_menu->GetMenuItemCount())
        return nullptr;
    // The native id is one above the entry's number, so the first entry gets 1; SetID and GetID
    // make the same shift.
    auto* item = new MenuItem(m_menu, index + 1, wxITEM_NORMAL);
    auto* entry = new qelADMMenuEntry(item, this);
    item->SetClientObject(entry);
    m_menu->Insert(static_cast<size_t>(index), item);
    return entry;
}

void qelADMListMenu::RemoveEntry(int32 index)
{
    wxMenuItem* found = index >= 0 && static_cast<size_t>(index) < m_menu->GetMenuItemCount()
                            ? m_menu->FindItemByPosition(static_cast<size_t>(index))
                            : nullptr;
    // Only items created as MenuItem carry an entry. Any other item, or an index out of range,
    // asserts in debug builds and is otherwise ignored.
    auto* item = dynamic_cast<MenuItem*>(found);
    wxASSERT_MSG(item, "item");
    if (!item)
        return;
    // The active entry goes with its item: it is never handed out deleted.
    Forget(static_cast<qelADMEntry*>(item->GetClientObject()));
    // Destroy takes the item out of the menu and deletes it, and its entry with it.
    m_menu->Destroy(item);
}

qelADMEntry* qelADMListMenu::IndexEntry(int32 index)
{
    wxMenuItem* found = index >= 0 && static_cast<size_t>(index) < m_menu->GetMenuItemCount()
                            ? m_menu->FindItemByPosition(static_cast<size_t>(index))
                            : nullptr;
    auto* item = dynamic_cast<MenuItem*>(found);
    auto* entry = item ? dynamic_cast<qelADMMenuEntry*>(item->GetClientObject()) : nullptr;
    // An index outside the menu asserts in debug builds; in other builds the caller gets null.
    wxASSERT_MSG(entry, "entry");
    return entry;
}

qelADMEntry* qelADMListMenu::FindEntry(const char* text)
{
    // The search by text yields only an id, so a second lookup is needed to reach the item and its
    // entry.
    const int id = m_menu->FindItem(qelADMUtils::ADMStringToWX(text));
    if (id == wxNOT_FOUND)
        return nullptr;
    auto* item = dynamic_cast<MenuItem*>(m_menu->FindItem(id));
    auto* entry = item ? dynamic_cast<qelADMMenuEntry*>(item->GetClientObject()) : nullptr;
    wxASSERT_MSG(entry, "entry");
    return entry;
}

int32 qelADMListMenu::NumberOfEntries()
{
    return static_cast<int32>(m_menu->GetMenuItemCount());
}

// Clears the active entry only if it is this one; null is accepted.
void qelADMListMenu::Forget(qelADMEntry* entry)
{
    if (entry && entry == m_activeEntry)
        m_activeEntry = nullptr;
}

// Menu events carry just the id, from which the item and then the entry are found. An id without
// an entry leaves no active entry.
void qelADMListMenu::SetActiveById(int id)
{
    auto* item = dynamic_cast<MenuItem*>(m_menu->FindItem(id));
    m_activeEntry = item ? dynamic_cast<qelADMMenuEntry*>(item->GetClientObject()) : nullptr;
    wxASSERT_MSG(m_activeEntry, "m_activeEntry");
}

void qelADMListMenu::OnMenu(wxCommandEvent& event)
{
    SetActiveById(event.GetId());
    // Lets other handlers see the event too. The active entry is already set by then, so they can
    // ask for it.
    event.Skip();
}

// ---- menu entry ----

void qelADMMenuEntry::SetID(int32 id)
{
    m_item->SetId(id + 1);
}

int32 qelADMMenuEntry::GetID()
{
    return m_item->GetId() - 1;
}

void qelADMMenuEntry::SetText(const char* text)
{
    // Null and empty text both show a translated placeholder, which GetText and GetTextLength then
    // report as the text.
    if (text && *text)
        m_item->SetItemLabel(qelADMUtils::ADMStringToWX(text));
    else
        m_item->SetItemLabel(wxGetTranslation("<empty>"));
}

void qelADMMenuEntry::GetText(char* buffer, int32 length)
{
    qelADMUtils::WXStringToUTF8(m_item->GetItemLabel(), buffer, length);
}

int32 qelADMMenuEntry::GetTextLength()
{
    return static_cast<int32>(m_item->GetItemLabel().length());
}

void qelADMMenuEntry::Enable(bool flag)
{
    m_item->Enable(flag);
}

bool qelADMMenuEntry::IsEnabled()
{
    return m_item->IsEnabled();
}

// Ticks the item and makes it the list's active entry. Deselecting clears the active entry only if
// it is this one, so another active entry is not lost.
void qelADMMenuEntry::Select(bool flag)
{
    Check(flag);
    if (!m_list)
        return;
    if (flag)
        m_list->SetActive(this);
    else if (m_list->GetActiveEntry() == this)
        m_list->SetActive(nullptr);
}

void qelADMMenuEntry::Check(bool flag)
{
    // An item's kind is fixed when it is created, so a plain one is replaced by a checkable one
    // first, keeping its label and enabled state.
    if (!m_item->IsCheckable())
        _rebuild(wxITEM_CHECK, true);
    m_item->Check(flag);
}

bool qelADMMenuEntry::IsChecked()
{
    // Asks for the kind first, because wxWidgets does not allow IsChecked on an item that cannot
    // be checked.
    return m_item->IsCheckable() && m_item->IsChecked();
}

void qelADMMenuEntry::MakeSeparator(bool flag)
{
    // Does nothing if the kind is already right. Otherwise label and state are dropped, so an
    // entry turned back from a separator shows the placeholder label until SetText.
    if (flag != IsSeparator())
        _rebuild(flag ? wxITEM_SEPARATOR : wxITEM_NORMAL, false);
}

bool qelADMMenuEntry::IsSeparator()
{
    return m_item->IsSeparator();
}

// Replaces the native item by one of another kind while the entry object lives on, so pointers to
// the entry stay valid. Menu, index, label and state have to be read before the old item is
// destroyed.
void qelADMMenuEntry::_rebuild(wxItemKind kind, bool keep)
{
    wxMenu* menu = m_item->GetMenu();
    const int32 index = GetIndex();
    const wxString label = m_item->GetItemLabel();
    const bool enabled = m_item->IsEnabled();
    // Detached first, so that destroying the old item leaves the entry alive.
    m_item->ReleaseClientObject();
    menu->Destroy(m_item);
    auto* item = new MenuItem(menu, index + 1, kind);
    // Gives the entry to the new item, which owns it from here on.
    item->SetClientObject(this);
    m_item = item;
    // Counted after the old item is gone: for the last of three entries the index is 2 and two
    // items remain, so it is inserted at the end again. A negative index becomes 0.
    const size_t position = std::min<size_t>(index < 0 ? 0 : static_cast<size_t>(index), menu->GetMenuItemCount());
    menu->Insert(position, item);
    if (keep) {
        item->SetItemLabel(label);
        item->Enable(enabled);
    }
}

void qelADMMenuEntry::SetPictureID(SPPluginRef plugin, int32 pictureID, float, float)
{
    const wxBitmap bitmap = qelADMPictureBitmap(plugin, pictureID, 72.0);
    // Without a usable picture the item keeps the bitmap it had.
    if (bitmap.IsOk())
        m_item->SetBitmap(bitmap);
}

// ---- drop-down lists ----

template <class C>
qelADMListDropDown<C>::qelADMListDropDown(C* control)
    : m_control(control)
{
    // Only wxChoice needs its choices watched here; the selection it starts with is the first one
    // to fall back to.
    if constexpr (std::is_same_v<C, wxChoice>) {
        m_allowed = control->GetSelection();
        control->Bind(wxEVT_CHOICE, &qelADMListDropDown::OnChoice, this);
    }
}

// The list goes with its control, and its binding with it.
template <class C> qelADMListDropDown<C>::~qelADMListDropDown() = default;

template <class C> void qelADMListDropDown<C>::OnChoice(wxCommandEvent& event)
{
    event.Skip();
    if constexpr (std::is_same_v<C, wxChoice>) {
    const int chosen = event.GetInt();
    // Index and kind of client data are checked first, since GetClientObject may be called only
    // for a valid item in a container that holds client objects.
    qelADMEntry* entry = chosen >= 0 && static_cast<unsigned>(chosen) < m_control->GetCount() &&
                                 m_control->HasClientObjectData()
                             ? dynamic_cast<qelADMEntry*>(m_control->GetClientObject(chosen))
                             : nullptr;
    // Puts a refused choice back to the last allowed one. If 2 was selected and 3 is a separator,
    // the control returns to 2 and m_allowed stays 2. SetSelection sends no event, so this handler
    // is not entered again.
    if (entry && qelADMEntryRefusesChoice(entry))
        m_control->SetSelection(m_allowed);
    else
        m_allowed = chosen;
    }
}

template <class C> qelADMEntry* qelADMListDropDown<C>::InsertEntry(int32 index)
{
    wxItemContainer* items = qelDropDownItems<C>::Of(m_control);
    if (index < 0 || static_cast<unsigned>(index) > items->GetCount())
        return nullptr;
    // The container takes ownership through Insert. The item's text is empty until the entry's
    // SetText.
    auto* entry = new qelADMDropDownEntry<C>(m_control, index);
    items->Insert(wxString(), static_cast<unsigned>(index), entry);
    if constexpr (std::is_same_v<C, qelComboCtrl>)
        m_control->ResizePopup();
    return entry;
}

template <class C> void qelADMListDropDown<C>::RemoveEntry(int32 index)
{
    wxItemContainer* items = qelDropDownItems<C>::Of(m_control);
    if (index < 0 || static_cast<unsigned>(index) >= items->GetCount())
        return;
    // Removing the item also deletes its entry. The combo control is asked itself, not its item
    // container.
    if constexpr (std::is_same_v<C, qelComboCtrl>)
        m_control->Delete(static_cast<unsigned>(index));
    else
        items->Delete(static_cast<unsigned>(index));
}

template <class C> qelADMEntry* qelADMListDropDown<C>::IndexEntry(int32 index)
{
    wxItemContainer* items = qelDropDownItems<C>::Of(m_control);
    qelADMDropDownEntry<C>* entry = nullptr;
    if (index >= 0 && static_cast<unsigned>(index) < items->GetCount() && items->HasClientObjectData())
        entry = dynamic_cast<qelADMDropDownEntry<C>*>(items->GetClientObject(static_cast<unsigned>(index)));
    wxASSERT_MSG(entry, "entry");
    // Inserting or removing items shifts the ones behind them, so the stored index is renewed on
    // each access. An entry created at 2 is at 3 after an insertion at 0; a pointer kept from
    // before has the old index until it is fetched again.
    if (entry)
        entry->SetIndex(index);
    return entry;
}

template <class C> qelADMEntry* qelADMListDropDown<C>::FindEntry(const char* text)
{
    wxItemContainer* items = qelDropDownItems<C>::Of(m_control);
    // The comparison ignores case.
    const int found = items->FindString(qelADMUtils::ADMStringToWX(text), false);
    return found == wxNOT_FOUND ? nullptr : IndexEntry(found);
}

template <class C> qelADMEntry* qelADMListDropDown<C>::GetActiveEntry()
{
    wxItemContainer* items = qelDropDownItems<C>::Of(m_control);
    const int selected = items->GetSelection();
    if (selected != wxNOT_FOUND)
        return IndexEntry(selected);
    // With nothing selected the first entry counts as active, so null means the list is empty. A
    // menu list, in contrast, can have entries and no active one.
    return items->GetCount() > 0 ? IndexEntry(0) : nullptr;
}

template <class C> int32 qelADMListDropDown<C>::NumberOfEntries()
{
    return static_cast<int32>(qelDropDownItems<C>::Of(m_control)->GetCount());
}

// ---- drop-down entries ----

template <class C> qelADMList* qelADMDropDownEntry<C>::GetList()
{
    qelADMList* list = qelADMListOf(m_control);
    wxASSERT_MSG(list, "list");
    return list;
}

template <class C> void qelADMDropDownEntry<C>::Select(bool flag)
{
    if constexpr (std::is_same_v<C, qelComboCtrl>) {
        m_control->SetSelection(flag ? m_index : -1);
    } else {
        m_control->SetSelection(flag ? m_index : wxNOT_FOUND);
        // A selection made from code sends no choice event, so OnChoice does not run and the list
        // has to be told. Without this, a refused choice would go back to an older selection.
        if constexpr (std::is_same_v<C, wxChoice>)
            if (auto* list = dynamic_cast<qelADMListDropDown<wxChoice>*>(GetList()))
                list->SetAllowedSelection(m_control->GetSelection());
    }
}

template <class C> bool qelADMDropDownEntry<C>::IsSelected()
{
    return qelDropDownItems<C>::Of(m_control)->GetSelection() == m_index;
}

template <class C> void qelADMDropDownEntry<C>::SetText(const char* text)
{
    wxItemContainer* items = qelDropDownItems<C>::Of(m_control);
    // The stored index may lie outside the list by now; the call is then ignored.
    if (m_index < 0 || static_cast<unsigned>(m_index) >= items->GetCount())
        return;
    items->SetString(static_cast<unsigned>(m_index), qelADMUtils::ADMStringToWX(text));
    if constexpr (std::is_same_v<C, qelComboCtrl>)
        m_control->ResizePopup();
}

template <class C> void qelADMDropDownEntry<C>::GetText(char* buffer, int32 length)
{
    wxItemContainer* items = qelDropDownItems<C>::Of(m_control);
    // An index outside the list yields an empty text, so the buffer is still passed on for
    // writing.
    const bool valid = m_index >= 0 && static_cast<unsigned>(m_index) < items->GetCount();
    qelADMUtils::WXStringToUTF8(valid ? items->GetString(static_cast<unsigned>(m_index)) : wxString(), buffer,
                                length);
}

template <class C> int32 qelADMDropDownEntry<C>::GetTextLength()
{
    wxItemContainer* items = qelDropDownItems<C>::Of(m_control);
    if (m_index < 0 || static_cast<unsigned>(m_index) >= items->GetCount())
        return 0;
    return static_cast<int32>(items->GetString(static_cast<unsigned>(m_index)).length());
}

// The state is kept where each control can use it: in the popup of the combo control, or in the
// list's set of disabled indices for wxChoice, whose items stay clickable and are refused in
// OnChoice. For wxComboBox the call has no effect.
template <class C> void qelADMDropDownEntry<C>::Enable(bool flag)
{
    if (m_index < 0)
        return;
    if constexpr (std::is_same_v<C, qelComboCtrl>) {
        if (qelListBoxComboPopup* popup = m_control->GetListPopup())
            popup->Enable(static_cast<unsigned>(m_index), flag);
    } else if constexpr (std::is_same_v<C, wxChoice>) {
        if (auto* list = dynamic_cast<qelADMListDropDown<wxChoice>*>(GetList())) {
            if (flag)
                list->Disabled().erase(static_cast<unsigned>(m_index));
            else
                list->Disabled().insert(static_cast<unsigned>(m_index));
        }
    }
}

template <class C> bool qelADMDropDownEntry<C>::IsEnabled()
{
    if (m_index < 0)
        return true;
    if constexpr (std::is_same_v<C, qelComboCtrl>) {
        qelListBoxComboPopup* popup = m_control->GetListPopup();
        // Without a popup or a list nothing can be recorded as disabled, so the entry counts as
        // enabled.
        return !popup || !popup->IsDisabledIndex(static_cast<unsigned>(m_index));
    } else if constexpr (std::is_same_v<C, wxChoice>) {
        auto* list = dynamic_cast<qelADMListDropDown<wxChoice>*>(qelADMListOf(m_control));
        return !list || list->Disabled().count(static_cast<unsigned>(m_index)) == 0;
    } else {
        return true;
    }
}

template <class C> void qelADMDropDownEntry<C>::MakeSeparator(bool flag)
{
    // Remembered in the entry for every control kind; the combo control's popup is told as well,
    // if there is one.
    m_separator = flag;
    if constexpr (std::is_same_v<C, qelComboCtrl>) {
        if (qelListBoxComboPopup* popup = m_control->GetListPopup(); popup && m_index >= 0)
            popup->MakeSeparator(static_cast<unsigned>(m_index), flag);
    } else {
        // Neither control kind draws separators of its own: the entry
        // shows a line and cannot be chosen.
        if (flag && m_index >= 0 && static_cast<unsigned>(m_index) < m_control->GetCount())
            m_control->SetString(static_cast<unsigned>(m_index), kComboSeparator);
    }
}

// Separators are refused for every kind of entry, disabled entries only for wxChoice. Null is not
// refused.
bool qelADMEntryRefusesChoice(qelADMEntry* entry)
{
    if (!entry)
        return false;
    if (entry->IsSeparator())
        return true;
    return dynamic_cast<qelADMDropDownEntry<wxChoice>*>(entry) && !entry->IsEnabled();
}

// The template bodies are in this source file, so other sources can link only to the kinds
// instantiated here. A new control kind needs a line for its list and one for its entry.
template class qelADMListDropDown<wxChoice>;
template class qelADMListDropDown<wxComboBox>;
template class qelADMListDropDown<qelComboCtrl>;
template class qelADMDropDownEntry<wxChoice>;
template class qelADMDropDownEntry<wxComboBox>;
template class qelADMDropDownEntry<qelComboCtrl>;
