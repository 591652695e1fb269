/*
 * Edits the halftone settings of a raster record directly, with a byte copy taken in Init for
 * Restore to write back. Init shows the values once; afterwards ItemChanged moves each change from
 * its item to the record, and UpdateParameters only switches the dot name item on or off. Popup
 * positions and record values differ, so UStorkFields converts between them in both directions.
 */
#include "StorkRasterDialog.h"

#include "CGRT_Rasterdata.h"
#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "StorkPopupPanes.h"
#include "UPopupMenu.h"
#include "UStorkFields.h"

#include <cstring>

namespace {
// Position 0 is the default shape and position 1 the separator, so the seven raster types start at
// position 2.
constexpr int kShapeSeparator = 1;
constexpr int kDotNameType = 6;
} // namespace

StorkRasterDialog::StorkRasterDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                     wxDialog* parent, CGRT_Rasterdata& raster)
    : StorkDialog(dialogs, items, plugin, kDialogID, parent), _raster(raster)
{
}

void StorkRasterDialog::FillPopupHalftoneShape(long id)
{
    wxControl* popup = Item(id);
    // A popup that already has entries is left alone, so a second call does not double the list.
    if (!popup || CountPopup(Items(), popup) != 0)
        return;
    AddStrResItemPopup(Items(), popup, int(storkstrings::kHalftoneShapes), 0);
    AddSeparatorPopup(Items(), popup, 1);
    // The strings 16071 to 16077 fill positions 2 to 8, which puts raster type 6 at position 8.
    AddStrRangeItemPopup(Items(), popup, int(storkstrings::kHalftoneShapes) + 1, int(storkstrings::kHalftoneShapes) + 7,
                         2);
    SelectItemPopup(Items(), popup, 0);
    Items().Enable(popup, true);
}

void StorkRasterDialog::FillPopupHalftoneThreshold(long id)
{
    FillPopup(id, storkstrings::kThresholds, storkstrings::kThresholdCount, 0);
}

int StorkRasterDialog::Init()
{
    std::memcpy(_copy.data(), _raster.GetHeader().data(), _copy.size());
    InitItems({9, 10, 11, 12, 13}, {15}, {}, {});
    SetLimits(5, 0.1, 100, 2);
    SetLimits(7, -360, 360, 2);
    FillPopupHalftoneShape(3);
    FillPopupHalftoneThreshold(4);
    // This replaces the entry 0 chosen while filling. The shape's position depends on the
    // threshold as well as the type.
    SelectPopup(3, UStorkFields::ShapePosition(_raster.Type(), _raster.Threshold()));
    SelectPopup(4, UStorkFields::ThresholdPosition(_raster.Threshold()));
    for (long id : {3L, 4L})
        AddPane(std::make_unique<PopupPane>(Items(), Item(id), -1));
    ShowNumber(5, _raster.Size());
    ShowNumber(7, _raster.Angle());
    ShowText(8, _raster.GetDotName());
    // Needed once here so that the dot name starts out enabled or disabled to match the record's
    // type.
    UpdateParameters();
    for (long id : {1L, 2L})
        if (wxControl* button = Item(id))
            AddPane(std::make_unique<PushButtonPane>(Items(), button));
    FinishInit({5, 7, 8});
    return 0;
}

void StorkRasterDialog::UpdateParameters()
{
    if (wxControl* name = Item(8))
        Items().Enable(name, _raster.Type() == kDotNameType);
}

void StorkRasterDialog::ItemChanged(long id)
{
    double value = 0;
    switch (id) {
    case 3: {
        const int position = PopupChoice(3);
        if (position >= 0 && position != kShapeSeparator)
            _raster.SetType(UStorkFields::TypeOfShapePosition(position));
        else
            SelectPopup(3, UStorkFields::ShapePosition(_raster.Type(), _raster.Threshold()));
        UpdateParameters();
        break;
    }
    case 4:
        if (PopupChoice(4) >= 0)
            _raster.SetThreshold(UStorkFields::ThresholdOfPosition(PopupChoice(4)));
        UpdateParameters();
        break;
    case 5:
        // The size is stored only when the field yields a number; otherwise the record keeps its
        // former value.
        if (TypedNumber(5, value))
            _raster.SetSize(float(value));
        break;
    case 7:
        if (TypedNumber(7, value))
            _raster.SetAngle(float(value));
        break;
    case 8:
        _raster.SetDotName(TypedText(8));
        break;
    default:
        break;
    }
}

void StorkRasterDialog::Restore()
{
    _raster.SetHeader(_copy.data());
}
