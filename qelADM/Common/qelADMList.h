#pragma once

// Lists and entries of the dialog manager's popup items and popup menus.
// A list (qelADMList) is the client object of its control, or of nothing
// for a free-standing popup menu; an entry (qelADMEntry) is the client
// object of one item of that control or menu, so the toolkit deletes both
// with what they are attached to and the suites delete none.
//
// Two families: the menu family (qelADMListMenu over a wxMenu whose items
// are MenuItem objects; an entry's id is its item's id minus 1, the position
// at which the item is rebuilt) and the drop-down family over a wxChoice, a
// wxComboBox or a qelComboCtrl (an entry's id is its index, refreshed each
// time the list hands the entry out). Texts passed in carry their encoding
// mark; texts handed out are EF BB BF, UTF-8 and a NUL.
//
// A choice control has no separators, disabled items or pictures of its
// own here: a separator or a disabled entry is one that cannot be chosen
// (choosing it puts the selection back and notifies nothing), and pictures
// on its entries are not shown.

#include "qelADMExport.h"
#include "qelComboCtrl.h"

#include <IADM.h>
#include <qelsdk/SPPlugins.h>

#include <set>

#include <wx/choice.h>
#include <wx/clntdata.h>
#include <wx/combobox.h>
#include <wx/menu.h>

class qelADMEntry;

class QELADM_API qelADMList : public wxClientData {
public:
    ~qelADMList() override;
    virtual qelADMEntry* InsertEntry(int32 index) = 0;
    virtual void RemoveEntry(int32 index) = 0;
    virtual qelADMEntry* IndexEntry(int32 index) = 0;
    virtual qelADMEntry* FindEntry(const char* text) = 0;
    virtual qelADMEntry* GetActiveEntry() = 0;
    virtual int32 NumberOfEntries() = 0;
};

class QELADM_API qelADMEntry : public wxClientData {
public:
    ~qelADMEntry() override = default;
    virtual void SetID(int32 id) = 0;
    virtual int32 GetID() = 0;
    virtual int32 GetIndex() = 0;
    virtual qelADMList* GetList() = 0;
    virtual void Select(bool flag) = 0;
    virtual bool IsSelected() = 0;
    virtual void SetText(const char* text) = 0;
    virtual void GetText(char* buffer, int32 length) = 0;
    virtual int32 GetTextLength() = 0;
    virtual void Enable(bool flag) = 0;
    virtual bool IsEnabled() = 0;
    virtual void Check(bool flag) = 0;
    virtual bool IsChecked() = 0;
    virtual void MakeSeparator(bool flag) = 0;
    virtual bool IsSeparator() = 0;
    virtual void SetPictureID(SPPluginRef plugin, int32 pictureID, float hScale, float vScale) = 0;
};

// The list attached to a control (its client object), or null.
QELADM_API qelADMList* qelADMListOf(wxWindow* control);
// Makes the list the control's client object (deleted with the control).
QELADM_API void qelADMAttachList(wxWindow* control, qelADMList* list);

// A menu item that owns its entry. Its label starts as "dummy".
class QELADM_API MenuItem : public wxMenuItem, public wxClientDataContainer {
public:
    MenuItem(wxMenu* menu, int id, wxItemKind kind);
    // Gives up the client object without deleting it.
    wxClientData* ReleaseClientObject()
    {
        wxClientData* object = m_clientObject;
        m_clientObject = nullptr;
        return object;
    }
};

class qelADMMenuEntry;

class QELADM_API qelADMListMenu : public qelADMList {
public:
    // Takes the menu (deleted with the list).
    explicit qelADMListMenu(wxMenu* menu);
    ~qelADMListMenu() override;

    qelADMEntry* InsertEntry(int32 index) override;
    void RemoveEntry(int32 index) override;
    qelADMEntry* IndexEntry(int32 index) override;
    qelADMEntry* FindEntry(const char* text) override;
    qelADMEntry* GetActiveEntry() override { return m_activeEntry; }
    int32 NumberOfEntries() override;

    wxMenu* GetMenu() const { return m_menu; }
    // Makes the entry of the item with the toolkit id the active one.
    void SetActiveById(int id);
    // Forgets the active entry when it is that of an item going away.
    void Forget(qelADMEntry* entry);
    // Makes the entry the active one (the one a popup shows), as a
    // drop-down list's selection does.
    void SetActive(qelADMEntry* entry) { m_activeEntry = entry; }

private:
    void OnMenu(wxCommandEvent& event);

    wxMenu* m_menu;
    qelADMEntry* m_activeEntry = nullptr;
};

class QELADM_API qelADMMenuEntry : public qelADMEntry {
public:
    // The list, when given, is the one whose active entry a selection makes
    // this one.
    explicit qelADMMenuEntry(MenuItem* item, qelADMListMenu* list = nullptr)
        : m_item(item), m_list(list)
    {
    }

    void SetID(int32 id) override;
    int32 GetID() override;
    int32 GetIndex() override { return GetID(); }
    qelADMList* GetList() override { return nullptr; }
    // Checks the entry; selected, it is also its list's active entry (the
    // one a popup shows), deselected it is no longer.
    void Select(bool flag) override;
    bool IsSelected() override { return IsChecked(); }
    void SetText(const char* text) override;
    void GetText(char* buffer, int32 length) override;
    int32 GetTextLength() override;
    void Enable(bool flag) override;
    bool IsEnabled() override;
    void Check(bool flag) override;
    bool IsChecked() override;
    void MakeSeparator(bool flag) override;
    bool IsSeparator() override;
    void SetPictureID(SPPluginRef plugin, int32 pictureID, float hScale, float vScale) override;

    MenuItem* GetItem() const { return m_item; }

private:
    // Rebuilds the item at its place with another kind; the label and the
    // enabled state come along when `keep` is set.
    void _rebuild(wxItemKind kind, bool keep);

    MenuItem* m_item;
    qelADMListMenu* m_list;
};

// Where the items of each drop-down control kind live.
template <class C> struct qelDropDownItems {
    static wxItemContainer* Of(C* control) { return control; }
};
template <> struct qelDropDownItems<qelComboCtrl> {
    static wxItemContainer* Of(qelComboCtrl* control)
    {
        if (!control->GetListPopup())
            control->SetupPopup();
        return control->GetListPopup();
    }
};

template <class C> class QELADM_API qelADMListDropDown : public qelADMList {
public:
    explicit qelADMListDropDown(C* control);
    ~qelADMListDropDown() override;

    qelADMEntry* InsertEntry(int32 index) override;
    void RemoveEntry(int32 index) override;
    qelADMEntry* IndexEntry(int32 index) override;
    qelADMEntry* FindEntry(const char* text) override;
    qelADMEntry* GetActiveEntry() override;
    int32 NumberOfEntries() override;

    C* GetControl() const { return m_control; }

    // Choices only: the items that cannot be chosen, and the last
    // selection that was allowed.
    std::set<unsigned int>& Disabled() { return m_disabled; }
    int GetAllowedSelection() const { return m_allowed; }
    void SetAllowedSelection(int index) { m_allowed = index; }

private:
    void OnChoice(wxCommandEvent& event);

    C* m_control;
    std::set<unsigned int> m_disabled;
    int m_allowed = wxNOT_FOUND;
};

template <class C> class QELADM_API qelADMDropDownEntry : public qelADMEntry {
public:
    qelADMDropDownEntry(C* control, int32 index)
        : m_control(control)
        , m_index(index)
    {
    }

    void SetID(int32) override {}
    int32 GetID() override { return m_index; }
    int32 GetIndex() override { return m_index; }
    qelADMList* GetList() override;
    void Select(bool flag) override;
    bool IsSelected() override;
    void SetText(const char* text) override;
    void GetText(char* buffer, int32 length) override;
    int32 GetTextLength() override;
    void Enable(bool flag) override;
    bool IsEnabled() override;
    void Check(bool) override {}
    bool IsChecked() override { return false; }
    void MakeSeparator(bool flag) override;
    bool IsSeparator() override { return m_separator; }
    void SetPictureID(SPPluginRef, int32, float, float) override {}

    void SetIndex(int32 index) { m_index = index; }

private:
    C* m_control;
    int32 m_index;
    bool m_separator = false;
};

extern template class qelADMListDropDown<wxChoice>;
extern template class qelADMListDropDown<wxComboBox>;
extern template class qelADMListDropDown<qelComboCtrl>;
extern template class qelADMDropDownEntry<wxChoice>;
extern template class qelADMDropDownEntry<wxComboBox>;
extern template class qelADMDropDownEntry<qelComboCtrl>;

// Whether the entry is one that cannot be chosen: a separator, or for a
// choice control an entry made disabled.
QELADM_API bool qelADMEntryRefusesChoice(qelADMEntry* entry);

class QELADM_API qelADMListSuite {
public:
    qelADMEntry* InsertEntry(qelADMList* list, int32 index) { return list->InsertEntry(index); }
    void RemoveEntry(qelADMList* list, int32 index) { list->RemoveEntry(index); }
    qelADMEntry* IndexEntry(qelADMList* list, int32 index) { return list->IndexEntry(index); }
    qelADMEntry* FindEntry(qelADMList* list, const char* text) { return list->FindEntry(text); }
    qelADMEntry* GetActiveEntry(qelADMList* list) { return list->GetActiveEntry(); }
    int32 NumberOfEntries(qelADMList* list) { return list->NumberOfEntries(); }

    qelADMEntry* GetEntry(qelADMList*, int32) { return nullptr; }
    qelADMEntry* IndexSelectedEntry(qelADMList*, int32) { return nullptr; }
    wxControl* GetItem(qelADMList*) { return nullptr; }
    void* GetUserData(qelADMList*) { return nullptr; }
    int32 GetMenuID(qelADMList*) { return 0; }
    void SetMenuID(qelADMList*, int32) {}
    void SetUserData(qelADMList*, void*) {}
    void SetInitProc(qelADMList*, void*) {}
    void SetDrawProc(qelADMList*, void*) {}
    void SetTrackProc(qelADMList*, void*) {}
    void SetNotifyProc(qelADMList*, void*) {}
    void SetDestroyProc(qelADMList*, void*) {}
    void* GetInitProc(qelADMList*) { return nullptr; }
    void* GetDrawProc(qelADMList*) { return nullptr; }
    void* GetTrackProc(qelADMList*) { return nullptr; }
    void* GetNotifyProc(qelADMList*) { return nullptr; }
    void* GetDestroyProc(qelADMList*) { return nullptr; }
};

class QELADM_API qelADMEntrySuite {
public:
    void SetID(qelADMEntry* e, int32 id) { e->SetID(id); }
    int32 GetID(qelADMEntry* e) { return e->GetIndex(); }
    int32 GetIndex(qelADMEntry* e) { return e->GetIndex(); }
    qelADMList* GetList(qelADMEntry* e) { return e->GetList(); }
    void Select(qelADMEntry* e, bool flag) { e->Select(flag); }
    bool IsSelected(qelADMEntry* e) { return e->IsSelected(); }
    void SetText(qelADMEntry* e, const char* text) { e->SetText(text); }
    void GetText(qelADMEntry* e, char* buffer, int32 length) { e->GetText(buffer, length); }
    int32 GetTextLength(qelADMEntry* e) { return e->GetTextLength(); }
    void Enable(qelADMEntry* e, bool flag) { e->Enable(flag); }
    bool IsEnabled(qelADMEntry* e) { return e->IsEnabled(); }
    void Check(qelADMEntry* e, bool flag) { e->Check(flag); }
    bool IsChecked(qelADMEntry* e) { return e->IsChecked(); }
    void MakeSeparator(qelADMEntry* e, bool flag) { e->MakeSeparator(flag); }
    bool IsSeparator(qelADMEntry* e) { return e->IsSeparator(); }
    void SetPictureID(qelADMEntry* e, SPPluginRef plugin, int32 id, float h, float v)
    {
        e->SetPictureID(plugin, id, h, v);
    }

    qelADMEntry* Create(qelADMList*) { return nullptr; }
    void Destroy(qelADMEntry*) {}
    void DefaultDraw(qelADMEntry*, void*) {}
    void DefaultNotify(qelADMEntry*, void*) {}
    void SendNotify(qelADMEntry*, const char*) {}
    void SetUserData(qelADMEntry*, void*) {}
    void Activate(qelADMEntry*, bool) {}
    bool DefaultTrack(qelADMEntry*, void*) { return true; }
    void* GetUserData(qelADMEntry*) { return nullptr; }
    bool IsActive(qelADMEntry*) { return true; }
};
