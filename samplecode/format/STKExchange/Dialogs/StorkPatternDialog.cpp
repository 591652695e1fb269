/*
 * Runs the part of a SEP dialog that does not depend on the machine, and reaches the machine's own
 * values through virtual methods. A derived Init calls InitShared, which copies the record, sets
 * up the items and does the first refresh. After that ItemChanged stores a change and calls
 * UpdateParameters, which recalculates the pattern before showing anything. With a raster record
 * the resolutions live there, and each change to them is handed to the SEP record again through
 * SetRasterData.
 */
#include "StorkPatternDialog.h"

#include "CGRT_Rasterdata.h"
#include "CSTK_SEP_Header.h"
#include "StorkPopupPanes.h"
#include "StorkRasterDialog.h"
#include "TogglePanes.h"
#include "PushButtonPanes.h"
#include "UStorkFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

StorkPatternDialog::StorkPatternDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                       long dialogID, wxDialog* parent, CSTK_SEP_Header& record,
                                       CGRT_Rasterdata* raster)
    : StorkDialog(dialogs, items, plugin, dialogID, parent), _record(record), _raster(raster)
{
}

// Call this from Init and not from a constructor: the refresh and DataOK reach pure virtual
// methods that only the finished derived object provides.
void StorkPatternDialog::InitShared(const std::vector<long>& numbers, const std::vector<long>& integers,
                                    long popupItem, long popupFirstString, int popupCount)
{
    // This comes before the first refresh, because UpdateParameters already works on the record
    // through UpdatePattern.
    std::memcpy(_copy.data(), _record.GetHeader().data(), _copy.size());
    std::vector<long> labels;
    for (long id = 29; id <= 53; ++id)
        labels.push_back(id);
    InitItems(labels, {54, 56, 58}, numbers, integers);
    FillPopup(popupItem, popupFirstString, popupCount);
    AddPane(std::make_unique<PopupPane>(Items(), Item(popupItem), -1));
    FillPopup(63, UStorkFields::kDropStrings, UStorkFields::kDropStringCount);
    AddPane(std::make_unique<PatternDropPopupPane>(Items(), Item(63)));
    UpdateParameters();
    for (long id : {1L, 2L, 74L})
        if (wxControl* button = Item(id))
            AddPane(std::make_unique<PushButtonPane>(Items(), button));
    if (wxControl* box = Item(27))
        AddPane(std::make_unique<CheckBoxPane>(Items(), box, DataOK()));
    // The button opens the raster dialog, which needs a raster record to edit.
    if (wxControl* button = Item(74))
        Items().Enable(button, _raster != nullptr);
}

void StorkPatternDialog::_showDrop()
{
    const uint32_t P = _record.PixelY();
    const int index = UStorkFields::PatternDropString(_record.Drop(), P);
    // The drop is held in pixels. A listed fraction of the pattern height is shown as its string,
    // and any other drop as a length: 500 pixels at a resolution of 250 show as 2.
    if (index >= 0)
        ShowText(5, String(UStorkFields::kDropStrings + index));
    else
        ShowNumber(5, double(_record.Drop()) / double(_record.ResY()), 3);
}

void StorkPatternDialog::UpdateParameters()
{
    // The read-outs below come from the pattern, so it has to be brought up to date first.
    _record.UpdatePattern();
    _showDrop();
    if (_raster) {
        ShowNumber(6, _raster->ResX());
        ShowNumber(7, _raster->ResY());
    } else {
        ShowNumber(6, MachineResX());
        const float height = HeightForResolution();
        // Without a raster record this resolution is derived: 1000 pixels over a height of 500
        // give 2. A height of 0 or less shows 0 instead of dividing.
        ShowNumber(7, height > 0 ? double(_record.PixelY()) / height : 0.0);
    }
    const CSTK_Pattern& p = _record.Pattern();
    ShowNumber(18, double(p.pixelsX) / p.resX, 3);
    ShowNumber(19, double(p.pixelsY) / p.resY, 3);
    ShowNumber(20, double(p.drop) / p.resY, 3);
    ShowNumber(21, p.resX, 3);
    ShowNumber(22, p.resY, 3);
    for (long id : {23L, 24L, 25L})
        ShowText(id, "--");
    if (wxControl* box = Item(27))
        Items().SetBooleanValue(box, DataOK());
    const auto& bytes = _record.GetHeader();
    const size_t at = StatusOffset();
    // The word is stored low byte first, so the bytes 0x34 0x12 show as 4660 (0x1234). The shift
    // binds tighter than the bitwise or.
    ShowText(28, std::to_string(unsigned(bytes[at]) | unsigned(bytes[at + 1]) << 8));
    ShowOwnItems();
}

void StorkPatternDialog::ItemChanged(long id)
{
    double value = 0;
    switch (id) {
    case 5: {
        const uint32_t P = _record.PixelY();
        const uint32_t drop = UStorkFields::TypedPatternDrop(TypedText(5), P, _record.ResY());
        // The drop cannot exceed the pattern height: with 1000 pixels, a typed drop of 1200 pixels
        // is stored as 1000.
        _record.SetDrop(std::min(drop, P));
        UpdateParameters();
        return;
    }
    case 6: {
        // The field shows the resolution rounded to 3 decimals: only another value is stored.
        const double shown = _raster ? _raster->ResX() : MachineResX();
        if (!TypedDiffers(6, shown, value))
            return;
        if (_raster) {
            _raster->SetResX(float(value));
            // The record gets the changed raster before CalcFocus works on that record.
            _record.SetRasterData(_raster);
            CalcFocus();
        } else {
            SetMachineResX(float(value));
        }
        UpdateParameters();
        return;
    }
    case 7:
        // Without a raster record item 7 is a calculated value with nowhere to store a typed one,
        // so the change is ignored.
        if (_raster && TypedDiffers(7, _raster->ResY(), value)) {
            _raster->SetResY(float(value));
            _record.SetRasterData(_raster);
            UpdateParameters();
        }
        return;
    case 27:
        // The record's state is flipped rather than the box read, and the refresh then sets the
        // box from the record.
        SetDataOK(!DataOK());
        UpdateParameters();
        return;
    case 63: {
        const int position = PopupChoice(63);
        if (position < 0)
            return;
        const uint32_t q = UStorkFields::GetQuebrat(String(UStorkFields::kDropStrings + position));
        const int32_t n = UStorkFields::Numerator(q), d = UStorkFields::Denominator(q);
        const uint32_t P = _record.PixelY();
        // The drop is a whole number of pixels, rounded down: 1001 pixels at 1/4 give 250.25,
        // stored as 250. Calculating in double keeps the product from overflowing 32 bits.
        _record.SetDrop(d == 0 ? 0 : uint32_t(std::floor(double(P) * n / d)));
        UpdateParameters();
        ActivateField(5);
        return;
    }
    case 74:
        if (_raster) {
            StorkRasterDialog raster(Suite(), Items(), Plugin(), GetDialogRef(), *_raster);
            raster.Run();
            // The raster is handed over whichever way the dialog ended; after Cancel it holds its
            // former bytes again.
            _record.SetRasterData(_raster);
            UpdateParameters();
        }
        return;
    default:
        if (OwnItemChanged(id))
            UpdateParameters();
        return;
    }
}

void StorkPatternDialog::Restore()
{
    _record.SetHeader(_copy.data());
}

void StorkPatternDialog::ShowFields(std::span<const TStorkNumberField> fields)
{
    for (const TStorkNumberField& f : fields)
        ShowNumber(f.id, (_record.*f.get)());
}

int StorkPatternDialog::ChangeField(std::span<const TStorkNumberField> fields, long id)
{
    // The first row with the id decides, so an id should stand in a table only once.
    for (const TStorkNumberField& f : fields)
        if (f.id == id) {
            double value = 0;
            if (!TypedDiffers(id, (_record.*f.get)(), value))
                return 0;
            (_record.*f.set)(float(value));
            return 1;
        }
    return -1;
}
