/*
 * Edits the PUB output record in place: Init copies the record's bytes, each accepted change goes
 * straight into the record, and Restore writes the copy back. UpdateParameters is the one path
 * from record to items, and ItemChanged calls it after changes that other items may depend on.
 * Most number fields go through a table of getters and setters, while the drop, the repeats and
 * the popups have their own cases.
 */
#include "StorkOutputDialog.h"

#include "CPUB_Outputdata.h"
#include "PushButtonPanes.h"
#include "StorkPopupPanes.h"
#include "UStorkFields.h"

#include <cstring>

namespace {
// The accessors of this record work in double, so the float table row of the SEP dialogs does not
// fit them.
struct TField {
    long id;
    double (CPUB_Outputdata::*get)() const;
    void (CPUB_Outputdata::*set)(double);
};
using O = CPUB_Outputdata;
const TField kFields[] = {
    {3, &O::WidthScreen, &O::SetWidthScreen},     {4, &O::HeightScreen, &O::SetHeightScreen},
    {6, &O::ResX, &O::SetResX},                   {7, &O::ResY, &O::SetResY},
    {9, &O::OutputWidth, &O::SetOutputWidth},     {10, &O::OutputHeight, &O::SetOutputHeight},
    {11, &O::OutputStart, &O::SetOutputStart},    {12, &O::StartDeltaX, &O::SetStartDeltaX},
    {13, &O::StartDeltaY, &O::SetStartDeltaY},    {14, &O::Circumference, &O::SetCircumference},
    {15, &O::CutSpeed, &O::SetCutSpeed},          {16, &O::OutputFocus, &O::SetOutputFocus},
    {17, &O::OutputPower, &O::SetOutputPower},    {18, &O::PulseLength, &O::SetPulseLength},
};
} // namespace

StorkOutputDialog::StorkOutputDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                     wxDialog* parent, CPUB_Outputdata& record)
    : StorkDialog(dialogs, items, plugin, kDialogID, parent), _record(record)
{
}

int StorkOutputDialog::Init()
{
    // The copy must be taken before any item can change the record, or Cancel would put back
    // edited values.
    std::memcpy(_copy.data(), _record.GetHeader().data(), _copy.size());
    std::vector<long> labels;
    for (long id = 21; id <= 37; ++id)
        labels.push_back(id);
    InitItems(labels, {54}, {3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {8});
    FillPopup(19, storkstrings::kOutputTypes, storkstrings::kOutputTypeCount);
    FillPopup(52, UStorkFields::kDropStrings, UStorkFields::kDropStringCount);
    FillPopup(53, storkstrings::kRepeats, storkstrings::kRepeatCount);
    AddPane(std::make_unique<PopupPane>(Items(), Item(19), -1));
    AddPane(std::make_unique<DropPopupPane>(Items(), Item(52)));
    AddPane(std::make_unique<RepeatPopupPane>(Items(), Item(53)));
    // The popups are filled by now, so the refresh can select the output type in popup 19.
    UpdateParameters();
    for (long id : {1L, 2L})
        if (wxControl* button = Item(id))
            AddPane(std::make_unique<PushButtonPane>(Items(), button));
    FinishInit({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    return 0;
}

void StorkOutputDialog::UpdateParameters()
{
    for (const TField& f : kFields)
        ShowNumber(f.id, (_record.*f.get)());
    ShowNumber(8, _record.Repeats());
    // The fraction depends on the height as well as the drop, so it is looked up again at each
    // refresh. A negative index means that no listed fraction fits, and the plain length is shown.
    const int drop = UStorkFields::ScreenDropString(_record.DropScreen(), _record.HeightScreen());
    if (drop >= 0)
        ShowText(5, String(UStorkFields::kDropStrings + drop));
    else
        ShowNumber(5, _record.DropScreen(), 3);
    if (_record.OutputType() < storkstrings::kOutputTypeCount)
        SelectPopup(19, _record.OutputType());
}

void StorkOutputDialog::ItemChanged(long id)
{
    double value = 0;
    for (const TField& f : kFields)
        if (f.id == id) {
            // Only a value that differs from the record's is stored, so leaving a field untouched
            // neither calls the setter nor refreshes the dialog.
            if (TypedDiffers(id, (_record.*f.get)(), value)) {
                (_record.*f.set)(value);
                UpdateParameters();
            }
            return;
        }
    switch (id) {
    case 5:
        // The height is passed along because a typed fraction only becomes a length relative to
        // it. The refresh then rewrites the field in its listed form or as a number.
        _record.SetDropScreen(UStorkFields::TypedScreenDrop(TypedText(5), _record.HeightScreen()));
        UpdateParameters();
        break;
    case 8:
        if (TypedDiffers(8, _record.Repeats(), value)) {
            _record.SetRepeats(int32_t(value));
            UpdateParameters();
        }
        break;
    case 19:
        // No other item shows the output type, so no refresh is needed.
        if (PopupChoice(19) >= 0)
            _record.SetOutputType(uint16_t(PopupChoice(19)));
        break;
    case 52: {
        const int position = PopupChoice(52);
        if (position < 0)
            break;
        const uint32_t q = UStorkFields::GetQuebrat(String(UStorkFields::kDropStrings + position));
        const int32_t n = UStorkFields::Numerator(q), d = UStorkFields::Denominator(q);
        // A height of 640 with the fraction 1/4 gives 640 * 1 / 4 = 160. The height is a double,
        // so nothing is cut off by integer division, and a denominator of 0 stores a drop of 0.
        _record.SetDropScreen(d == 0 ? 0.0 : _record.HeightScreen() * n / d);
        UpdateParameters();
        ActivateField(5);
        break;
    }
    case 53: {
        const int position = PopupChoice(53);
        if (position < 0 || !UStorkFields::ReadNumber(String(storkstrings::kRepeats + position), value))
            break;
        _record.SetCircumference(value);
        // Refreshing first means that field 14 shows the new circumference when it is activated.
        UpdateParameters();
        ActivateField(14);
        break;
    }
    default:
        break;
    }
}

void StorkOutputDialog::Restore()
{
    _record.SetHeader(_copy.data());
}
