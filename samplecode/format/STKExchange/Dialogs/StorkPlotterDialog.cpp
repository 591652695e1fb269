/*
 * Supplies the film plotter's side of the shared SEP dialog: a table for the number fields,
 * separate handling for the plotting mode and the remark, and the accessors through which the base
 * class reaches the plotter's resolution, focus, height and validity. The base class calls
 * ShowOwnItems at each refresh and OwnItemChanged for the ids it does not handle.
 */
#include "StorkPlotterDialog.h"

#include "StorkMachineFields.h"
#include "StorkPopupPanes.h"

namespace {
using H = CSTK_SEP_Header;
const TStorkNumberField kFields[] = {
    {3, &H::WidthOnFilm, &H::SetWidthOnFilm},   {4, &H::HeightOnFilm, &H::SetHeightOnFilm},
    {8, &H::PlotStart, &H::SetPlotStart},       {9, &H::PlotWidth, &H::SetPlotWidth},
    {10, &H::PlotHeight, &H::SetPlotHeight},    {11, &H::StartDeltaX, &H::SetStartDeltaX},
    {12, &H::StartDeltaY, &H::SetStartDeltaY},  {14, &H::PlotSpeed, &H::SetPlotSpeed},
    {15, &H::PlotFocus, &H::SetPlotFocus},      {16, &H::PlotPower, &H::SetPlotPower},
};
} // namespace

StorkPlotterDialog::StorkPlotterDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                       wxDialog* parent, CSTK_SEP_Header& record, CGRT_Rasterdata* raster)
    : StorkPatternDialog(dialogs, items, plugin, kDialogID, parent, record, raster)
{
}

int StorkPlotterDialog::Init()
{
    // The plotter has no integer fields, so that list is empty.
    InitShared({3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16}, {}, 13, storkstrings::kPlotModes,
               storkstrings::kPlotModeCount);
    FinishInit({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17});
    return 0;
}

void StorkPlotterDialog::ShowOwnItems()
{
    const CSTK_SEP_Header& r = Record();
    ShowFields(kFields);
    if (r.PlottingMode() < storkstrings::kPlotModeCount)
        SelectPopup(13, r.PlottingMode());
    ShowText(17, r.GetRemark());
    // Item 26 is a sum and not a record value: a width of 1500 and a start of 200 show 1700. It
    // stays current because a change to item 8 or 9 makes OwnItemChanged return true.
    ShowNumber(26, double(r.PlotWidth()) + double(r.PlotStart()), 3);
}

bool StorkPlotterDialog::OwnItemChanged(long id)
{
    CSTK_SEP_Header& r = Record();
    // A result of -1 means that the id is not in the table, and the mode and remark are tried
    // next.
    if (const int changed = ChangeField(kFields, id); changed >= 0)
        return changed == 1;
    if (id == 13 && PopupChoice(13) >= 0)
        r.SetPlottingMode(uint16_t(PopupChoice(13)));
    else if (id == 17)
        r.SetRemark(TypedText(17));
    // The mode and the remark affect no other item, so no refresh is asked for.
    return false;
}

float StorkPlotterDialog::MachineResX() const { return Record().PlotResX(); }
void StorkPlotterDialog::SetMachineResX(float r) { Record().SetPlotResX(r); }
void StorkPlotterDialog::CalcFocus() { Record().CalcPlotFocus(); }
float StorkPlotterDialog::HeightForResolution() const { return Record().HeightOnFilm(); }
void StorkPlotterDialog::SetDataOK(bool ok) { Record().SetPlotDataOK(ok); }
bool StorkPlotterDialog::DataOK() const { return Record().PlotDataOK() != 0; }
