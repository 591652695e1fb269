#pragma once

// Number validators of the dialogs' numeric fields (a wxTextCtrl or a
// wxComboBox; other windows are accepted by Validate and refused by the
// transfers). Validate parses the field, replaces bad text by 0 (or the
// minimum when 0 is out of range) and out-of-range values by the nearer
// limit, writes the normalised number back and explains in a message box;
// after the field loses the focus, the next idle time re-checks it and puts
// the focus back with the text selected when the check fails.
//
// FloatingPointValidator holds floats (worked in doubles) with a display
// precision (-1: default formatting) that also gives the range tolerance
// (1 / 10^precision, 0.001 for -1); IntegerValidator holds ints (worked in
// longs). The variable is optional: without one the validator only checks.

#include "qelADMExport.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/textentry.h>
#include <wx/validate.h>

namespace qeladm {

template <typename T, typename W>
class QELADM_API NumberValidator : public wxValidator {
public:
    explicit NumberValidator(T* variable);
    NumberValidator(const NumberValidator& other);
    NumberValidator& operator=(const NumberValidator&) = delete;

    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    virtual void ResetMinMax() = 0;
    virtual bool IsInRange(W value) const = 0;
    virtual wxString ToString(W value) const = 0;
    virtual bool FromString(const wxString& text, W& value) const = 0;

    void SetMin(W value) { m_min = value; }
    void SetMax(W value) { m_max = value; }
    void SetRangeCheck(bool check) { m_rangeCheck = check; }
    W GetMin() const { return m_min; }
    W GetMax() const { return m_max; }
    bool GetRangeCheck() const { return m_rangeCheck; }

    void OnKillFocus(wxFocusEvent& event);
    void OnIdle(wxIdleEvent& event);

protected:
    wxTextEntry* entry() const;

    T* m_variable;
    W m_min{};
    W m_max{};
    bool m_rangeCheck = false;
    bool m_focusLost = false;
    bool m_refocus = false;
};

class QELADM_API FloatingPointValidator : public NumberValidator<float, double> {
public:
    explicit FloatingPointValidator(float* variable = nullptr, int precision = -1);
    FloatingPointValidator(const FloatingPointValidator& other);

    wxObject* Clone() const override;
    void ResetMinMax() override;
    bool IsInRange(double value) const override;
    wxString ToString(double value) const override;
    bool FromString(const wxString& text, double& value) const override;

    void SetPrecision(int precision) { m_precision = precision; }
    int GetPrecision() const { return m_precision; }

private:
    int m_precision;
};

class QELADM_API IntegerValidator : public NumberValidator<int, long> {
public:
    explicit IntegerValidator(int* variable = nullptr);
    IntegerValidator(const IntegerValidator& other) = default;

    wxObject* Clone() const override;
    void ResetMinMax() override;
    bool IsInRange(long value) const override;
    wxString ToString(long value) const override;
    bool FromString(const wxString& text, long& value) const override;
};

extern template class NumberValidator<float, double>;
extern template class NumberValidator<int, long>;

} // namespace qeladm
