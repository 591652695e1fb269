#pragma once

// qelComboCtrl: the dialog manager's own popup control, a combo control
// whose drop-down is a list box (qelListBoxComboPopup) that shows separator
// lines and items that cannot be chosen, and that sizes itself to its widest
// text. Separator lines are em dashes (U+2014) as many as fit the popup's
// width (at least three). Separator and disabled marks are kept by item
// index and are not renumbered when items move. The lists and entries of
// the dialog manager drive it; dialog resources make it by its class name.

#include "qelADMExport.h"

#include <set>

#include <wx/combo.h>
#include <wx/listbox.h>

class qelComboCtrl;

class QELADM_API qelListBoxComboPopup : public wxListBox, public wxComboPopup {
public:
    qelListBoxComboPopup() = default;

    // The combo-popup interface.
    void Init() override { m_value = -1; }
    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString& text) override;
    wxString GetStringValue() const override;
    void OnPopup() override;
    void OnDismiss() override;

    using wxListBox::Enable;
    // Separator lines and items that cannot be chosen, by index.
    void MakeSeparator(unsigned int index, bool flag);
    bool IsSeparatorIndex(unsigned int index) const { return m_separators.count(index) != 0; }
    void Enable(unsigned int index, bool flag);
    bool IsDisabledIndex(unsigned int index) const { return m_disabled.count(index) != 0; }
    void ClearSeparators() { m_separators.clear(); }

    // Measures the items: the dash count of the separator lines, the
    // popup's width and height; rewrites the lines when the count changed.
    void ResetSeparators();
    void DoResetSeparators();
    void DoMakeSeparator(unsigned int index);

    int GetValueIndex() const { return m_value; }
    int GetDashCount() const { return m_dashCount; }
    int GetMeasuredWidth() const { return m_width; }
    int GetMeasuredHeight() const { return m_height; }
    void SetOwner(qelComboCtrl* owner) { m_owner = owner; }

    // Highlights the item under the pointer (wxNOT_FOUND: none); separators
    // and disabled items are never highlighted.
    void HoverAt(int index);

    void OnMouseMove(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnMouseClick(wxMouseEvent& event);

private:
    int m_value = -1;
    std::set<unsigned int> m_separators;
    std::set<unsigned int> m_disabled;
    int m_dashCount = 3;
    qelComboCtrl* m_owner = nullptr;
    int m_width = 0;
    int m_height = 0;

    wxDECLARE_EVENT_TABLE();
};

class QELADM_API qelComboCtrl : public wxComboCtrl {
public:
    qelComboCtrl() = default;
    qelComboCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                 const wxValidator& validator = wxDefaultValidator, const wxString& name = "qelComboCtrl")
        : wxComboCtrl(parent, id, value, pos, size, style, validator, name)
    {
    }

    // Attaches the list-box popup when there is none yet; then resizes it.
    void SetupPopup();
    void ResizePopup();
    bool SetFont(const wxFont& font) override;
    using wxComboCtrl::SetSelection;
    // Selects the item (-1: none) and shows its text in the control.
    void SetSelection(int index);
    // Deletes the item with its client object.
    void Delete(unsigned int index);

    qelListBoxComboPopup* GetListPopup() const { return m_listPopup; }

    // The popup's minimum width and preferred height as last set.
    int GetPopupMinWidth() const { return m_widthMinPopup; }
    int GetPopupPreferredHeight() const { return m_heightPopup; }

private:
    qelListBoxComboPopup* m_listPopup = nullptr;

    wxDECLARE_DYNAMIC_CLASS(qelComboCtrl);
};
