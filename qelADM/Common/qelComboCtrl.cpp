/*
 * Shows a combo control whose drop-down list box highlights the item under the pointer and commits
 * it on a click. Two indexes are kept apart: while the list is open its selection is only the
 * highlight, and m_value is the committed choice. OnPopup copies the selection into m_value, mouse
 * moves change the selection alone, a click commits it, and OnDismiss puts the selection back when
 * nothing was committed. SetupPopup has to run before the control has a list to work on.
 */
#include "qelComboCtrl.h"

#include <wx/settings.h>

#include <algorithm>

namespace {

const wxString kEmDash = wxString::FromUTF8("\xE2\x80\x94");

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(qelComboCtrl, wxComboCtrl);

wxBEGIN_EVENT_TABLE(qelListBoxComboPopup, wxListBox)
    EVT_MOTION(qelListBoxComboPopup::OnMouseMove)
    EVT_MOUSEWHEEL(qelListBoxComboPopup::OnMouseWheel)
    EVT_LEFT_DOWN(qelListBoxComboPopup::OnMouseClick)
wxEND_EVENT_TABLE()

bool qelListBoxComboPopup::Create(wxWindow* parent)
{
    return wxListBox::Create(parent, wxID_ANY, wxPoint(0, 0), wxDefaultSize, 0, nullptr,
                             wxLB_SINGLE | wxLB_OWNERDRAW | wxLB_INT_HEIGHT);
}

// The search ignores case; a text that is no item leaves the selection and the value as they were.
void qelListBoxComboPopup::SetStringValue(const wxString& text)
{
    const int found = FindString(text, false);
    if (found == wxNOT_FOUND)
        return;
    wxListBox::SetSelection(found);
    m_value = found;
}

wxString qelListBoxComboPopup::GetStringValue() const
{
    if (m_value < 0 || static_cast<unsigned int>(m_value) >= GetCount())
        return wxString();
    return GetString(m_value);
}

void qelListBoxComboPopup::OnPopup()
{
    m_value = GetSelection();
}

void qelListBoxComboPopup::OnDismiss()
{
    if (GetSelection() != m_value) {
        if (m_value >= 0 && static_cast<unsigned int>(m_value) < GetCount())
            wxListBox::SetSelection(m_value);
        else
            wxListBox::SetSelection(wxNOT_FOUND);
    }
}

// The dashes overwrite the item's text, and clearing the mark does not bring that text back.
void qelListBoxComboPopup::MakeSeparator(unsigned int index, bool flag)
{
    if (flag) {
        m_separators.insert(index);
        DoMakeSeparator(index);
    } else {
        m_separators.erase(index);
    }
}

void qelListBoxComboPopup::Enable(unsigned int index, bool flag)
{
    if (flag)
        m_disabled.erase(index);
    else
        m_disabled.insert(index);
}

void qelListBoxComboPopup::ResetSeparators()
{
    const int controlWidth = m_owner ? m_owner->GetSize().x : 0;
    int w = controlWidth;
    for (unsigned int i = 0; i < GetCount(); ++i) {
        // A separator's own dashes must not count, or an earlier wide line would keep the popup
        // from shrinking.
        if (IsSeparatorIndex(i))
            continue;
        w = std::max(w, GetTextExtent(GetString(i)).x);
    }
    const int dash = std::max(1, GetTextExtent(kEmDash).x);
    const int oldCount = m_dashCount;
    // With a control 120 wide, a widest text of 200 and a dash of 12 this gives 200 / 12 = 16
    // dashes and a width of 200 plus one W. If no text is wider than the control, the width stays
    // 120, with 10 dashes.
    m_dashCount = w / dash;
    if (m_dashCount > 2) {
        m_width = w == controlWidth ? w : w + GetTextExtent("W").x;
    } else {
        m_dashCount = 3;
        m_width = GetBestSize().x;
    }
    if (m_dashCount != oldCount)
        DoResetSeparators();
    InvalidateBestSize();
    SetSize(GetBestSize());
    m_height = GetBestSize().y;
}

void qelListBoxComboPopup::DoResetSeparators()
{
    for (unsigned int index : m_separators)
        DoMakeSeparator(index);
}

void qelListBoxComboPopup::DoMakeSeparator(unsigned int index)
{
    if (index >= GetCount())
        return;
    wxString line;
    for (int i = 0; i < std::max(m_dashCount, 3); ++i)
        line += kEmDash;
    SetString(index, line);
}

void qelListBoxComboPopup::HoverAt(int index)
{
    if (index != wxNOT_FOUND && !IsSeparatorIndex(index) && !IsDisabledIndex(index))
        wxListBox::SetSelection(index);
    else
        wxListBox::SetSelection(wxNOT_FOUND);
}

void qelListBoxComboPopup::OnMouseMove(wxMouseEvent& event)
{
    HoverAt(HitTest(event.GetPosition()));
    event.Skip();
}

void qelListBoxComboPopup::OnMouseWheel(wxMouseEvent& event)
{
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL)
        ScrollLines(event.GetWheelRotation() > 0 ? -event.GetLinesPerAction() : event.GetLinesPerAction());
    event.Skip();
}

void qelListBoxComboPopup::OnMouseClick(wxMouseEvent&)
{
    // The click takes the highlighted item and not the pointer position; HoverAt never highlights
    // a separator.
    const int selected = GetSelection();
    if (selected == wxNOT_FOUND || IsDisabledIndex(selected))
        return;
    // Set before Dismiss, so that OnDismiss finds selection and value equal and keeps the new
    // choice.
    m_value = selected;
    Dismiss();
    if (!m_owner)
        return;
    // Queued, so handlers run after this click has been dealt with; the queue then owns the event.
    auto* event = new wxCommandEvent(wxEVT_COMBOBOX, m_owner->GetId());
    event->SetEventObject(m_owner);
    event->SetInt(selected);
    m_owner->GetEventHandler()->QueueEvent(event);
}

void qelComboCtrl::SetupPopup()
{
    if (!m_listPopup) {
        m_listPopup = new qelListBoxComboPopup();
        // The owner is set before ResizePopup because measuring uses its width, and
        // SetPopupControl creates the list window that the font and colour calls need.
        m_listPopup->SetOwner(this);
        SetPopupControl(m_listPopup);
        m_listPopup->SetFont(GetFont());
        m_listPopup->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BACKGROUND));
    }
    ResizePopup();
}

void qelComboCtrl::ResizePopup()
{
    if (!m_listPopup)
        return;
    m_listPopup->ResetSeparators();
    SetPopupMinWidth(m_listPopup->GetMeasuredWidth());
    SetPopupMaxHeight(m_listPopup->GetMeasuredHeight());
}

bool qelComboCtrl::SetFont(const wxFont& font)
{
    const bool changed = wxComboCtrl::SetFont(font);
    if (m_listPopup) {
        m_listPopup->SetFont(font);
        ResizePopup();
    }
    return changed;
}

void qelComboCtrl::SetSelection(int index)
{
    if (!m_listPopup)
        return;
    // Only the list's selection changes here; m_value takes it over at the next OnPopup.
    m_listPopup->wxListBox::SetSelection(index < 0 ? wxNOT_FOUND : index);
    SetText(index >= 0 && static_cast<unsigned int>(index) < m_listPopup->GetCount()
                 ? m_listPopup->GetString(index)
                 : wxString());
}

void qelComboCtrl::Delete(unsigned int index)
{
    if (!m_listPopup || index >= m_listPopup->GetCount())
        return;
    m_listPopup->wxListBox::Delete(index);
    if (m_listPopup->GetCount() > 0)
        ResizePopup();
    else
        m_listPopup->ClearSeparators();
}
