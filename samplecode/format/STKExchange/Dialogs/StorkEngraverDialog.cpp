/*
 * Ties the engraver's items to the SEP record, most of them through one table that serves both
 * showing and storing. The base class drives it: its refresh calls ShowOwnItems, and its
 * ItemChanged hands over the ids it does not handle itself. OwnItemChanged answers true to ask for
 * a full refresh, and false when nothing else on show depends on the change or the refresh has
 * already run.
 */
#include "StorkEngraverDialog.h"

#include "StorkMachineFields.h"
#include "StorkPopupPanes.h"
#include "UStorkFields.h"

namespace {
using H = CSTK_SEP_Header;
// Item 8 is not in the table because the setters here take a float, while the repeat setter takes
// an integer count.
const TStorkNumberField kFields[] = {
    {3, &H::WidthOnScreen, &H::SetWidthOnScreen},    {4, &H::HeightOnScreen, &H::SetHeightOnScreen},
    {9, &H::EngravingStart, &H::SetEngravingStart},  {10, &H::OutputWidth, &H::SetOutputWidth},
    {12, &H::CutSpeed, &H::SetCutSpeed},             {13, &H::EngravingFocus, &H::SetEngravingFocus},
    {14, &H::LaserPower, &H::SetLaserPower},         {15, &H::PulseLength, &H::SetPulseLength},
    {16, &H::Circumference, &H::SetCircumference},
};
} // namespace

StorkEngraverDialog::StorkEngraverDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                         wxDialog* parent, CSTK_SEP_Header& record, CGRT_Rasterdata* raster)
    : StorkPatternDialog(dialogs, items, plugin, kDialogID, parent, record, raster)
{
}

int StorkEngraverDialog::Init()
{
    FillPopup(73, storkstrings::kRepeats, storkstrings::kRepeatCount);
    AddPane(std::make_unique<EngraverRepeatPopupPane>(Items(), Item(73)));
    InitShared({3, 4, 6, 7, 9, 10, 12, 13, 14, 15, 16}, {8}, 11, storkstrings::kOutputTypes,
               storkstrings::kOutputTypeCount);
    // Items 5 and 17 are listed here but not among InitShared's number fields, since the drop may
    // be typed as a fraction and the remark is text.
    FinishInit({3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17});
    return 0;
}

void StorkEngraverDialog::ShowOwnItems()
{
    CSTK_SEP_Header& r = Record();
    ShowFields(kFields);
    ShowNumber(8, r.Repeats());
    // A mode of 6 or more has no popup entry, so the popup's choice is left alone.
    if (r.EngravingMode() < storkstrings::kOutputTypeCount)
        SelectPopup(11, r.EngravingMode());
    ShowText(17, r.GetRemark());
    ShowNumber(26, r.OutputWidth(), 3);
}

bool StorkEngraverDialog::OwnItemChanged(long id)
{
    CSTK_SEP_Header& r = Record();
    if (const int changed = ChangeField(kFields, id); changed >= 0)
        return changed == 1;
    switch (id) {
    case 8: {
        double value = 0;
        if (!TypedDiffers(8, r.Repeats(), value))
            return false;
        SetRepeatsAsNumber(r, value);
        return true;
    }
    case 11:
        if (PopupChoice(11) >= 0)
            r.SetEngravingMode(uint16_t(PopupChoice(11)));
        return false;
    case 17:
        r.SetRemark(TypedText(17));
        return false;
    case 73: {
        const int position = PopupChoice(73);
        double circumference = 0;
        if (position < 0 || !UStorkFields::ReadNumber(String(storkstrings::kRepeats + position), circumference))
            return false;
        // The number is read from the chosen list string itself. The refresh comes before the
        // activation, so field 16 already holds the new circumference, and false spares a second
        // refresh.
        r.SetCircumference(float(circumference));
        UpdateParameters();
        ActivateField(16);
        return false;
    }
    default:
        return false;
    }
}

float StorkEngraverDialog::MachineResX() const { return Record().EngraveResX(); }
void StorkEngraverDialog::SetMachineResX(float r) { Record().SetEngraveResX(r); }
void StorkEngraverDialog::CalcFocus() { Record().CalcEngravingFocus(); }
float StorkEngraverDialog::HeightForResolution() const
{
    return Record().HeightOnScreen();
}
void StorkEngraverDialog::SetDataOK(bool ok) { Record().SetEngrDataOK(ok); }
bool StorkEngraverDialog::DataOK() const { return Record().EngrDataOK() != 0; }
