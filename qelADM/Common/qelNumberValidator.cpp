/*
 * Checks and converts the text of numeric fields; the shared template does the checking, focus and
 * transfer work, and the float and integer classes supply parsing, formatting and range tests.
 * Losing the focus only sets a flag, and OnIdle later runs Validate and returns the focus if it
 * fails. Validate corrects the field's text and may show a message but never writes the variable;
 * TransferFromWindow does that, and on bad input it returns false without a message and leaves the
 * variable alone.
 */
#include "qelNumberValidator.h"

#include "qelADMMessage.h"
#include "qelADMUtils.h"

#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace qeladm {

template <typename T, typename W>
NumberValidator<T, W>::NumberValidator(T* variable)
    : m_variable(variable)
{
    Bind(wxEVT_KILL_FOCUS, &NumberValidator::OnKillFocus, this);
}

template <typename T, typename W>
NumberValidator<T, W>::NumberValidator(const NumberValidator& other)
    : wxValidator(other)
    , m_variable(other.m_variable)
    , m_min(other.m_min)
    , m_max(other.m_max)
    , m_rangeCheck(other.m_rangeCheck)
{
    // A window keeps a clone of the validator it is given, so the copy is the one that works on
    // the field. Event bindings are not copied and are made again here; the idle handler is bound
    // on copies alone.
    Bind(wxEVT_KILL_FOCUS, &NumberValidator::OnKillFocus, this);
    Bind(wxEVT_IDLE, &NumberValidator::OnIdle, this);
}

template <typename T, typename W>
wxTextEntry* NumberValidator<T, W>::entry() const
{
    wxWindow* w = GetWindow();
    if (auto* text = dynamic_cast<wxTextCtrl*>(w))
        return text;
    if (auto* combo = dynamic_cast<wxComboBox*>(w))
        return combo;
    return nullptr;
}

template <typename T, typename W>
bool NumberValidator<T, W>::Validate(wxWindow* parent)
{
    wxTextEntry* field = entry();
    if (!field)
        return true;
    const wxString typed = field->GetValue();
    W value{};
    const bool ok = FromString(typed, value);
    bool told = false;
    if (!ok) {
        value = IsInRange(W(0)) ? W(0) : m_min;
        field->SetValue(ToString(value));
        // An empty field that becomes 0 passes without a message. An empty field with a minimum of
        // 5 becomes 5 and is reported, as is "abc" becoming 0.
        if (value != W(0) || !typed.empty()) {
            MessageBox(wxGetTranslation("Invalid number. Defaulting to: ") + ToString(value), wxString(),
                       wxICON_EXCLAMATION, parent);
            told = true;
        }
    }
    if (IsInRange(value)) {
        if (ok)
            field->SetValue(ToString(value));
        if (told)
            m_refocus = true;
        return !told;
    }
    // With limits 1 and 10, a typed 12 becomes 10.
    const W clamped = std::max(m_min, std::min(value, m_max));
    field->SetValue(ToString(clamped));
    MessageBox(wxString::Format(wxGetTranslation("%s is out of limits (%s, %s). Defaulting to closest value: %s"),
                                typed, ToString(m_min), ToString(m_max), ToString(clamped)),
               wxString(), wxICON_EXCLAMATION, parent);
    m_refocus = true;
    return false;
}

template <typename T, typename W>
bool NumberValidator<T, W>::TransferToWindow()
{
    if (!m_variable)
        return true;
    wxTextEntry* field = entry();
    if (!field)
        return false;
    field->SetValue(ToString(static_cast<W>(*m_variable)));
    return true;
}

template <typename T, typename W>
bool NumberValidator<T, W>::TransferFromWindow()
{
    if (!m_variable)
        return true;
    wxTextEntry* field = entry();
    if (!field)
        return false;
    W value{};
    if (!FromString(field->GetValue(), value) || !IsInRange(value))
        return false;
    *m_variable = static_cast<T>(value);
    return true;
}

template <typename T, typename W>
void NumberValidator<T, W>::OnKillFocus(wxFocusEvent& event)
{
    // A message box or a focus change while the focus is moving is unreliable, so the check waits
    // for idle time.
    m_focusLost = true;
    event.Skip();
}

template <typename T, typename W>
void NumberValidator<T, W>::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    wxWindow* w = GetWindow();
    wxTextEntry* field = entry();
    if (!w || !field)
        return;
    if (m_focusLost) {
        // Cleared first, so an idle event that arrives while the message box is open does not
        // start a second check.
        m_focusLost = false;
        if (!Validate(wxGetTopLevelParent(w))) {
            w->SetFocus();
            field->SelectAll();
        }
    }
    // Also serves a Validate called from elsewhere, such as when the dialog is accepted.
    if (m_refocus) {
        w->SetFocus();
        field->SelectAll();
        m_refocus = false;
    }
}

// The member bodies are visible here only, so another pair of types needs a line here and in the
// header.
template class NumberValidator<float, double>;
template class NumberValidator<int, long>;

FloatingPointValidator::FloatingPointValidator(float* variable, int precision)
    : NumberValidator(variable)
    , m_precision(precision)
{
}

FloatingPointValidator::FloatingPointValidator(const FloatingPointValidator& other)
    : NumberValidator(other)
    , m_precision(other.m_precision)
{
}

wxObject* FloatingPointValidator::Clone() const
{
    return new FloatingPointValidator(*this);
}

void FloatingPointValidator::ResetMinMax()
{
    m_min = -double(FLT_MAX);
    m_max = double(FLT_MAX);
    m_rangeCheck = false;
}

bool FloatingPointValidator::IsInRange(double value) const
{
    if (!m_rangeCheck)
        return true;
    // The tolerance lets a value pass that lies just beyond a limit: with precision 2 and a
    // maximum of 10, 10.005 passes and 10.02 does not.
    const double tolerance = m_precision == -1 ? 0.001 : 1.0 / std::pow(10.0, m_precision);
    return (m_min <= value && value <= m_max) || std::fabs(value - m_min) < tolerance ||
           std::fabs(value - m_max) < tolerance;
}

wxString FloatingPointValidator::ToString(double value) const
{
    return qelADMUtils::ValueToString(value, m_precision, false);
}

bool FloatingPointValidator::FromString(const wxString& text, double& value) const
{
    wxString s = text;
    // Comma and point both mark decimals in any locale, so "1,5" is 1.5 and "1,000" is 1, not a
    // thousand.
    s.Replace(",", ".");
    return s.ToCDouble(&value);
}

IntegerValidator::IntegerValidator(int* variable)
    : NumberValidator(variable)
{
}

wxObject* IntegerValidator::Clone() const
{
    return new IntegerValidator(*this);
}

void IntegerValidator::ResetMinMax()
{
    m_min = INT_MIN;
    m_max = INT_MAX;
    m_rangeCheck = false;
}

bool IntegerValidator::IsInRange(long value) const
{
    return !m_rangeCheck || (m_min <= value && value <= m_max);
}

wxString IntegerValidator::ToString(long value) const
{
    return wxString::Format("%ld", value);
}

bool IntegerValidator::FromString(const wxString& text, long& value) const
{
    // Base 10 reads "010" as ten; left-over characters, as in "12a", make it fail.
    return text.ToCLong(&value, 10);
}

} // namespace qeladm
