// The item suite's texts, values, limits, precision and stepping.
#include "qelADMItem.h"

#include "qelADMMessage.h"
#include "qelADMUtils.h"
#include "qelNumberValidator.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Stands in a Limits pair for a bound that has not been set; _limits returns it for both ends when
// the item has no entry in m_limits.
constexpr float kUnset = -1.0f;

// One known end is not enough for clamping. After a minimum of 5 alone the pair is (5, -1), which
// counts as not set, so _clamp lets values pass unchanged.
bool bothSet(const qelADMItemSuite::Limits& l)
{
    return l.first != kUnset && l.second != kUnset;
}

// Accepts null and returns null for it, which gives a message box without a parent.
wxWindow* topLevelOf(wxWindow* w)
{
    return w ? wxGetTopLevelParent(w) : nullptr;
}

// The message of a value asked of a control that holds none.
void invalidNumber(wxControl* item, const char* shown)
{
    // The shown string is only the wording of the default; the caller has to return the matching
    // number itself.
    qeladm::MessageBox(wxGetTranslation("Invalid number. Defaulting to: ") + shown, wxString(), wxICON_EXCLAMATION,
                       topLevelOf(item));
}

// The text a value is read from: a field's value, another control's label.
wxString valueText(wxControl* item)
{
    // A text field's content is its value and not its window label, so it has to be asked first.
    if (auto* text = dynamic_cast<wxTextCtrl*>(item))
        return text->GetValue();
    return item->GetLabel();
}

// wxTextEntry is the base that text fields and combo boxes share, so ApplyIncrement can read and
// write both through one pointer. Other controls give null.
wxTextEntry* numericEntry(wxControl* item)
{
    if (auto* text = dynamic_cast<wxTextCtrl*>(item))
        return text;
    if (auto* combo = dynamic_cast<wxComboBox*>(item))
        return combo;
    return nullptr;
}

// Sets one limit of a field's validator in its own value type.
void setValidatorLimit(wxControl* item, bool minimum, double value)
{
    // The limit has to go to the validator the control holds, because SetValidator stores a clone
    // of what it is given. With no validator, or one of another kind, both casts fail and nothing
    // is changed.
    wxValidator* v = item->GetValidator();
    if (auto* fp = dynamic_cast<qeladm::FloatingPointValidator*>(v)) {
        minimum ? fp->SetMin(value) : fp->SetMax(value);
        fp->SetRangeCheck(true);
    } else if (auto* in = dynamic_cast<qeladm::IntegerValidator*>(v)) {
        // An integer validator takes whole limits only, so a fraction is cut towards zero: 2.9
        // becomes 2.
        minimum ? in->SetMin(static_cast<long>(value)) : in->SetMax(static_cast<long>(value));
        in->SetRangeCheck(true);
    }
}

} // namespace

qelADMItemSuite::Limits qelADMItemSuite::_limits(wxControl* item) const
{
    auto it = m_limits.find(item);
    return it == m_limits.end() ? Limits(kUnset, kUnset) : it->second;
}

// Returns -1 for an item without a set precision; DefaultFloatToText passes that on to
// ValueToString as it is.
int32 qelADMItemSuite::_precision(wxControl* item) const
{
    auto it = m_precision.find(item);
    return it == m_precision.end() ? -1 : static_cast<int32>(it->second);
}

// Applies only once both ends are known. With limits 0 to 100, a value of 150 becomes 100 and -5
// becomes 0; with one end missing the value comes back as it was.
float qelADMItemSuite::_clamp(wxControl* item, float value) const
{
    const Limits l = _limits(item);
    if (!bothSet(l))
        return value;
    return std::max(l.first, std::min(value, l.second));
}

// Keeps whatever validator is already there, so the first one installed decides how the field is
// treated. A field that got a floating point validator through SetPrecision keeps it when
// SetIntValue is called later.
void qelADMItemSuite::_installIntegerValidator(wxControl* item)
{
    if (!item->GetValidator())
        item->SetValidator(qeladm::IntegerValidator());
}

void qelADMItemSuite::_installFloatValidator(wxControl* item)
{
    if (!item->GetValidator())
        item->SetValidator(qeladm::FloatingPointValidator(nullptr, -1));
}

// ---- texts ----

void qelADMItemSuite::SetText(wxControl* item, const char* text)
{
    const wxString s = qelADMUtils::ADMStringToWX(text);
    // ChangeValue, unlike SetValue, sends no text event, so setting a text from code does not look
    // like typing to the handlers.
    if (auto* field = dynamic_cast<wxTextCtrl*>(item))
        field->ChangeValue(s);
    else
        item->SetLabel(s);
}

void qelADMItemSuite::GetText(wxControl* item, char* buffer, int32 length)
{
    qelADMUtils::WXStringToUTF8(valueText(item), buffer, length);
}

// Counts the characters of the wxString, before the conversion to UTF-8 that GetText makes.
int32 qelADMItemSuite::GetTextLength(wxControl* item)
{
    return static_cast<int32>(valueText(item).length());
}

void qelADMItemSuite::SetMaxTextLength(wxControl* item, int32 length)
{
    // Negative lengths are raised to 0 before the cast to unsigned, where they would turn into
    // huge numbers. For wxTextCtrl a maximum of 0 means no limit.
    if (auto* field = dynamic_cast<wxTextCtrl*>(item))
        field->SetMaxLength(static_cast<unsigned long>(std::max<int32>(length, 0)));
}

void qelADMItemSuite::SetAllowedChars(wxControl* item, const char* characters)
{
    const wxString allowed = qelADMUtils::ADMStringToWX(characters);
    // A text validator already in place is changed directly. Otherwise a text field gets a new
    // one, which replaces any validator of another kind, such as a numeric one.
    if (auto* text = dynamic_cast<wxTextValidator*>(item->GetValidator())) {
        text->SetCharIncludes(allowed);
        return;
    }
    if (!dynamic_cast<wxTextCtrl*>(item))
        return;
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes(allowed);
    item->SetValidator(validator);
}

void qelADMItemSuite::SelectAll(wxControl* item)
{
    if (auto* field = dynamic_cast<wxTextCtrl*>(item))
        field->SelectAll();
}

void qelADMItemSuite::SetJustify(wxControl* item, ADMJustify justify)
{
    // Code 1 is centred and 2 is right; other codes give no flag and leave the style alone.
    long flag = justify == 1 ? wxALIGN_CENTRE_HORIZONTAL : justify == 2 ? wxALIGN_RIGHT : 0;
    if (flag)
        item->SetWindowStyleFlag(item->GetWindowStyleFlag() | flag);
}

ADMJustify qelADMItemSuite::GetJustify(wxControl* item)
{
    const long style = item->GetWindowStyleFlag();
    if (style & wxALIGN_CENTRE_HORIZONTAL)
        return 1;
    return style & wxALIGN_RIGHT ? 2 : 0;
}

// ---- on/off ----

void qelADMItemSuite::SetBooleanValue(wxControl* item, int32 value)
{
    if (auto* check = dynamic_cast<wxCheckBox*>(item))
        check->SetValue(value != 0);
    else if (auto* radio = dynamic_cast<wxRadioButton*>(item))
        radio->SetValue(value != 0);
}

int32 qelADMItemSuite::GetBooleanValue(wxControl* item)
{
    // The result is exactly 1 or 0, and a control that is neither a check box nor a radio button
    // reads as 0.
    if (auto* check = dynamic_cast<wxCheckBox*>(item))
        return check->GetValue() ? 1 : 0;
    if (auto* radio = dynamic_cast<wxRadioButton*>(item))
        return radio->GetValue() ? 1 : 0;
    return 0;
}

// ---- numbers ----

void qelADMItemSuite::SetIntValue(wxControl* item, int32 value)
{
    // The control's class decides how the value is stored: in the native control, as a scroll
    // offset or as text. Controls of other classes ignore the call.
    if (auto* slider = dynamic_cast<wxSlider*>(item)) {
        slider->SetValue(value);
        slider->Refresh();
    } else if (auto* bar = dynamic_cast<wxScrollBar*>(item)) {
        // Before a range exists the toolkit would clamp the thumb to 0; the
        // value waits for the range instead.
        if (!m_limits.count(item)) {
            // GetIntValue answers from here until SetMinMaxIntValue sets the range, takes the
            // value over and erases it.
            m_pendingValues[item] = value;
            _watch(item);
            return;
        }
        // The thumb counts from 0, so the minimum is taken off here and added again in
        // GetIntValue. In a range of 10 to 50, the value 30 is thumb position 20.
        const float position = static_cast<float>(value) - _limits(item).first;
        bar->SetThumbPosition(static_cast<int>(std::trunc(position)));
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(item)) {
        field->ChangeValue(wxString::Format("%d", value));
        _installIntegerValidator(item);
        SetupKeyDownHandler(item);
    } else if (dynamic_cast<wxStaticTextBase*>(item)) {
        item->SetLabel(wxString::Format("%d", value));
    }
}

int32 qelADMItemSuite::GetIntValue(wxControl* item)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item))
        return slider->GetValue();
    if (auto* bar = dynamic_cast<wxScrollBar*>(item)) {
        // Without a range the thumb position means nothing yet, so the waiting value is returned,
        // or 0 if none was set.
        if (!m_limits.count(item)) {
            auto pending = m_pendingValues.find(item);
            return pending == m_pendingValues.end() ? 0 : pending->second;
        }
        return static_cast<int32>(std::trunc(static_cast<float>(bar->GetThumbPosition()) + _limits(item).first));
    }
    if (dynamic_cast<wxTextCtrl*>(item) || dynamic_cast<wxStaticTextBase*>(item)) {
        const wxString text = valueText(item);
        // An empty text counts as 0 and brings up no message.
        if (text.empty())
            return 0;
        long value = 0;
        // The whole text has to be a decimal number. "12abc" fails, and like a control of an
        // unsupported kind it falls through to the message and 0.
        if (text.ToCLong(&value, 10))
            return static_cast<int32>(value);
    }
    invalidNumber(item, "0");
    return 0;
}

void qelADMItemSuite::SetFloatValue(wxControl* item, float value)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item)) {
        // A slider holds whole numbers, so the fraction is dropped towards zero: 2.7 becomes 2 and
        // -2.7 becomes -2.
        slider->SetValue(static_cast<int>(std::trunc(value)));
        slider->Refresh();
        return;
    }
    auto* field = dynamic_cast<wxTextCtrl*>(item);
    if (!field && !dynamic_cast<wxStaticTextBase*>(item))
        return;
    if (field)
        _installFloatValidator(item);
    char buffer[32];
    // Going through DefaultFloatToText applies the item's limits and precision, so the text shown
    // can differ from the value passed in.
    DefaultFloatToText(item, value, buffer, sizeof buffer);
    // The same conversion is used in the other direction by GetFloatValue, so text written here is
    // read back alike.
    const wxString text(buffer, wxConvLibc);
    if (field) {
        field->ChangeValue(text);
        SetupKeyDownHandler(item);
    } else {
        item->SetLabel(text);
    }
}

float qelADMItemSuite::GetFloatValue(wxControl* item)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item))
        return static_cast<float>(slider->GetValue());
    if (dynamic_cast<wxTextCtrl*>(item) || dynamic_cast<wxStaticTextBase*>(item)) {
        const wxString text = valueText(item);
        // Empty text returns 0 directly and skips the limits, while other text is clamped by
        // DefaultTextToFloat.
        if (text.empty())
            return 0;
        float value = 0;
        DefaultTextToFloat(item, text.mb_str(wxConvLibc), &value);
        return value;
    }
    invalidNumber(item, "0.0");
    return 0;
}

void qelADMItemSuite::SetMinIntValue(wxControl* item, int32 value)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item)) {
        slider->SetRange(value, slider->GetMax());
    } else if (dynamic_cast<wxScrollBar*>(item)) {
        // A scroll bar takes its range as a whole, so the other end is fetched and both are set
        // together.
        SetMinMaxIntValue(item, value, GetMaxIntValue(item));
    } else if (dynamic_cast<wxTextCtrl*>(item)) {
        _installIntegerValidator(item);
        setValidatorLimit(item, true, value);
        SetupKeyDownHandler(item);
    }
}

void qelADMItemSuite::SetMaxIntValue(wxControl* item, int32 value)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item)) {
        slider->SetRange(slider->GetMin(), value);
    } else if (dynamic_cast<wxScrollBar*>(item)) {
        // Before any range the minimum reads as 0, so a first maximum of 100 gives a range of 0 to
        // 100.
        SetMinMaxIntValue(item, GetMinIntValue(item), value);
    } else if (dynamic_cast<wxTextCtrl*>(item)) {
        _installIntegerValidator(item);
        setValidatorLimit(item, false, value);
        SetupKeyDownHandler(item);
    }
}

void qelADMItemSuite::SetMinMaxIntValue(wxControl* item, int32 minimum, int32 maximum)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item)) {
        slider->SetRange(minimum, maximum);
    } else if (auto* bar = dynamic_cast<wxScrollBar*>(item)) {
        // A range without extent is ignored: the earlier range and a waiting value both stay.
        if (minimum == maximum)
            return;
        ADMRect r;
        qelADMUtils::GetBoundsRect(bar, &r);
        const int length = (bar->GetWindowStyleFlag() & wxSB_VERTICAL) ? r.bottom - r.top : r.right - r.left;
        // The value stays where it was (a value set before the first range
        // included), brought into the new range.
        const int32 value = std::max(minimum, std::min(GetIntValue(item), maximum));
        // Erased only after GetIntValue has read it, since that is how a value set before the
        // first range gets into the bar.
        m_pendingValues.erase(item);
        // The bar's length in pixels serves as thumb and page size, and it is added to the range
        // because the thumb stops at range minus thumb size. For 0 to 100 on a bar 200 long, the
        // range is 300 and the last position is 100, the maximum.
        bar->SetScrollbar(value - minimum, length, (maximum - minimum) + length, length, true);
        // Stored after the value was read, because GetIntValue adds the old minimum. Going from 0
        // to 100 with the thumb at 30 to a range of 20 to 50, the value stays 30; with the new
        // minimum already stored it would read as 50.
        m_limits[item] = Limits(static_cast<float>(minimum), static_cast<float>(maximum));
        _watch(item);
    } else if (dynamic_cast<wxTextCtrl*>(item)) {
        _installIntegerValidator(item);
        setValidatorLimit(item, true, minimum);
        setValidatorLimit(item, false, maximum);
        SetupKeyDownHandler(item);
    }
}

// A scroll bar's range is the last one set; 0 to 0 before any.
int32 qelADMItemSuite::GetMinIntValue(wxControl* item)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item))
        return slider->GetMin();
    if (dynamic_cast<wxScrollBar*>(item))
        return m_limits.count(item) ? static_cast<int32>(_limits(item).first) : 0;
    // Other controls answer -1, text fields too: their integer limits are kept in the validator
    // only.
    return -1;
}

int32 qelADMItemSuite::GetMaxIntValue(wxControl* item)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item))
        return slider->GetMax();
    if (dynamic_cast<wxScrollBar*>(item))
        return m_limits.count(item) ? static_cast<int32>(_limits(item).second) : 0;
    return -1;
}

void qelADMItemSuite::SetMinFloatValue(wxControl* item, float value)
{
    _setFloatLimit(item, true, value);
}

void qelADMItemSuite::SetMaxFloatValue(wxControl* item, float value)
{
    _setFloatLimit(item, false, value);
}

// A text field's limit is kept twice: in the validator, which ApplyIncrement asks, and in
// m_limits, which _clamp uses when numbers are turned into text and back. Both have to be updated
// together.
void qelADMItemSuite::_setFloatLimit(wxControl* item, bool minimum, float value)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item)) {
        const int v = static_cast<int>(std::trunc(value));
        minimum ? slider->SetRange(v, slider->GetMax()) : slider->SetRange(slider->GetMin(), v);
    } else if (dynamic_cast<wxTextCtrl*>(item)) {
        _installFloatValidator(item);
        setValidatorLimit(item, minimum, value);
        SetupKeyDownHandler(item);
    }
    // Reads the pair first so that the other end survives; that end stays kUnset until it gets a
    // value of its own.
    Limits l = _limits(item);
    (minimum ? l.first : l.second) = value;
    m_limits[item] = l;
    _watch(item);
}

float qelADMItemSuite::GetMinFloatValue(wxControl* item)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item))
        return static_cast<float>(slider->GetMin());
    // Reads -1 as long as no limit was set.
    return _limits(item).first;
}

float qelADMItemSuite::GetMaxFloatValue(wxControl* item)
{
    if (auto* slider = dynamic_cast<wxSlider*>(item))
        return static_cast<float>(slider->GetMax());
    return _limits(item).second;
}

void qelADMItemSuite::SetPrecision(wxControl* item, int32 precision)
{
    // -1 is what _precision reports for no precision; passing it in leaves the earlier setting as
    // it is.
    if (precision == -1)
        return;
    if (!dynamic_cast<wxTextCtrl*>(item)) {
        wxLogDebug("Precision can only be set to wxTextCtrl");
        return;
    }
    // A floating point validator already there is adjusted in place, which keeps its limits. A
    // validator of another kind is left alone, but the precision is still recorded below for
    // DefaultFloatToText.
    if (!item->GetValidator()) {
        qeladm::FloatingPointValidator validator(nullptr, precision);
        validator.ResetMinMax();
        item->SetValidator(validator);
    } else if (auto* fp = dynamic_cast<qeladm::FloatingPointValidator*>(item->GetValidator())) {
        fp->SetPrecision(precision);
    }
    m_precision[item] = precision;
    _watch(item);
}

int32 qelADMItemSuite::GetPrecision(wxControl* item)
{
    return _precision(item);
}

// Clamps before formatting, so with limits 0 to 10 a value of 12.5 is written as 10. The result is
// 1 in every case.
unsigned char qelADMItemSuite::DefaultFloatToText(wxControl* item, float value, char* buffer, int32 length)
{
    qelADMUtils::ValueToString(_clamp(item, value), buffer, length, _precision(item), false);
    return 1;
}

// Text that cannot be read counts as 0 and is then clamped, so with limits 5 to 10 it gives 5. The
// result is 1 even then, so the caller cannot tell the two apart.
unsigned char qelADMItemSuite::DefaultTextToFloat(wxControl* item, const char* text, float* value)
{
    float v = 0;
    if (!qelADMUtils::StringToValue(text, &v))
        v = 0;
    *value = _clamp(item, v);
    return 1;
}

// Replaces both ends in m_limits and touches neither the control's own range nor its validator.
void qelADMItemSuite::SetItemLimits(wxControl* item, const Limits& limits)
{
    m_limits[item] = limits;
    _watch(item);
}

qelADMItemSuite::Limits qelADMItemSuite::GetItemLimits(wxControl* item)
{
    return _limits(item);
}

void qelADMItemSuite::SetSmallIncrement(wxControl* item, float increment)
{
    m_smallIncrements[item] = increment;
    SetupKeyDownHandler(item);
}

void qelADMItemSuite::SetLargeIncrement(wxControl* item, float increment)
{
    m_largeIncrements[item] = increment;
    SetupKeyDownHandler(item);
}

float qelADMItemSuite::GetSmallIncrement(wxControl* item)
{
    auto it = m_smallIncrements.find(item);
    // Steps that were not set default to 1 here and to 10 for the large one.
    return it == m_smallIncrements.end() ? 1.0f : it->second;
}

float qelADMItemSuite::GetLargeIncrement(wxControl* item)
{
    auto it = m_largeIncrements.find(item);
    return it == m_largeIncrements.end() ? 10.0f : it->second;
}

// Moves the number in a field one step up or down. The validator's type decides how the text is
// parsed and written; without a numeric validator, or with text that is no number, nothing
// happens.
void qelADMItemSuite::ApplyIncrement(wxControl* item, bool up, bool large)
{
    wxTextEntry* field = numericEntry(item);
    if (!field)
        return;
    const wxString text = field->GetValue();
    double step = large ? GetLargeIncrement(item) : GetSmallIncrement(item);
    if (!up)
        step = -step;
    if (auto* fp = dynamic_cast<qeladm::FloatingPointValidator*>(item->GetValidator())) {
        double value = 0;
        // A step that would leave the range is refused, not shortened: at 8 in a range of 0 to 10,
        // a step of 5 leaves 8. SetValue sends a text event, so handlers see the step as an edit,
        // unlike the setters' ChangeValue.
        if (fp->FromString(text, value) && fp->IsInRange(value + step))
            field->SetValue(fp->ToString(value + step));
    } else if (auto* in = dynamic_cast<qeladm::IntegerValidator*>(item->GetValidator())) {
        long value = 0;
        if (in->FromString(text, value)) {
            // The step may have a fraction, which is cut from the sum: 4 with a step of 2.5 gives
            // 6.
            const long next = static_cast<long>(std::trunc(static_cast<float>(value) + step));
            if (in->IsInRange(next))
                field->SetValue(in->ToString(next));
        }
    }
}
