/*
 * Shows the records of a run as formatted texts and edits them in place. Init derives the steps
 * and percentages, styles the items and fills the texts; Notify then turns a user's click into a
 * sub-dialog, a detection or a choice of curves file. The final size, rapport and distance dialogs
 * work on copies, which replace the records when the sub-dialog returns 1. The output steps and
 * percentages are cached in members, so _steps runs before UpdateTextRepeats, both in Init and
 * after the final size and distance dialogs.
 */
#include "TilerunDialog.h"

#include "TilerunExports.h"
#include "TilerunIdentity.h"
#include "TilerunPlugin.h"

#include "ColorSwatchPanes.h"
#include "DistanceDialog.h"
#include "FinalSizeDialog.h"
#include "ItemTextFormat.h"
#include "PushButtonPanes.h"
#include "RapportDialog.h"
#include "RapportDialogWindow.h"
#include "TogglePanes.h"
#include "UDialogBanner.h"
#include "UNavigationDialogs.h"
#include "UUnitConvert.h"

#include <wx/dialog.h>

#include <cstdio>
#include <vector>

namespace {
constexpr uint32_t kMultiply = 0x4D6C7470; // 'Mltp'
}

// The plug-in and the records are held by reference: both must outlive the dialog, and an edit
// lands in the caller's records at once.
TilerunDialog::TilerunDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, TilerunPlugin& plugin,
                             TTilerunDialogRecords& records)
    : RepeatDialogBase(dialogs, items, plugin.PluginRef(), kDialogID), _plugin(plugin), _records(records)
{
}

// Derives the cached steps and percentages from the records. A tile 200 pixels wide with a
// distance of 20 has a step of 220; at a document resolution of 100 and an output resolution of 50
// the output step is 220 * 50 / 100 = 110 and the output percentage 50.
void TilerunDialog::_steps()
{
    const qelTypes::VRect& t = _records.rapport.rapportRect;
    const qelTypes::TRepeatInfo& r = _records.repeat;
    // A resolution of zero or less counts as 72, which keeps the divisions below away from zero.
    const double resolution = _records.resolution > 0 ? _records.resolution : 72;
    _outputPercentage = r.firstResolution * 100 / resolution;
    _previewPercentage = r.secondResolution * 100 / resolution;
    _horizontalStep = (t.right - t.left) + r.horizontalDistance;
    _verticalStep = (t.bottom - t.top) + r.verticalDistance;
    _horizontalOutputStep = _horizontalStep * r.firstResolution / resolution;
    _verticalOutputStep = _verticalStep * r.firstResolution / resolution;
}

// Formats a pixel count in the records' measure unit, with three decimals and the unit's name from
// string 17000 + unit. The resolution must be the one the pixels are counted at; the reference is
// the step or tile side that the length is compared with. The cast lets this const method call
// String.
std::string TilerunDialog::_length(double pixels, double resolution, double reference) const
{
    const int32_t unit = _records.measureUnits;
    char text[96];
    std::snprintf(text, sizeof text, "%.3f %s",
                  UUnitConvert::Convert(pixels, resolution, reference, 0, short(unit)),
                  const_cast<TilerunDialog*>(this)->String(17000 + unit).c_str());
    return text;
}

// The steps come first because the rapport and repeat texts below read them.
int TilerunDialog::Init()
{
    _steps();
    Style({25, 26, 27, 28, 29, 30, 31, 32, 33, 41, 42, 54, 55, 56, 57, 58, 59});
    wxDialog* dialog = GetDialogRef();
    // The mark is taken off and put back, so the title starts with one whether or not the identity
    // text brought its own.
    Suite().SetText(dialog, ("\xEF\xBB\xBF" + TilerunUnmarked(qelIdentityText(&VendorGetPlugInName))).c_str());
    // Each title is paired with the item numbered one higher, so 34 goes with 35.
    for (long id : {34L, 43L, 60L, 63L})
        if (wxControl* title = Item(id))
            SetTextTitleGroupStyleWithSeparator(Items(), title, Item(id + 1));
    UpdateDialogBanner(Suite(), Items(), dialog, 5, 6, "8.5", "", BannerPictureOfPluginFile(PluginFilePath(Plugin())),
                       10);
    UpdateTextRapport();
    // Detection is offered while the tile sits at the origin; an offset in either direction
    // disables the button.
    if (wxControl* detect = Item(67)) {
        // The pane enables its item as it was made.
        const bool enabled = _records.rapport.offsetHorizontal == 0 && _records.rapport.offsetVertical == 0;
        Keep(std::make_unique<IconPushButtonPane>(Items(), detect, 16121, 16122, 16123, nullptr, enabled));
        Items().Enable(detect, enabled);
    }
    _showColour();
    UpdateTextRepeats();
    UpdateTextDistance();
    if (wxControl* box = Item(63)) {
        Keep(std::make_unique<CheckBoxPane>(Items(), box, _records.applyCurve));
        Items().SetBooleanValue(box, _records.applyCurve);
    }
    // The item's own label serves as the text for "no file", so it has to be read before
    // UpdateCurvePath writes over it.
    if (wxControl* path = Item(66))
        _emptyPathText = wxString(path->GetLabel()).utf8_string();
    UpdateCurvePath();
    ButtonPanes({1, 2, 36, 7, 45, 65});
    // The drop of a tile moved off its origin is not edited here.
    if (_records.rapport.offsetHorizontal != 0)
        if (wxControl* item = Item(36))
            Items().Enable(item, false);
    Finish({});
    return 0;
}

// Builds the swatch from the gap colour's four bytes, its colour space and the profile
// description. The item is disabled afterwards because the colour is shown here and edited in the
// distance dialog's records.
void TilerunDialog::_showColour()
{
    if (wxControl* colour = Item(51)) {
        auto pane = std::make_unique<ColorPane>(Items(), colour);
        unsigned char bytes[4] = {_records.repeat.color[0], _records.repeat.color[1], _records.repeat.color[2],
                                  _records.repeat.color[3]};
        char profile[256] = {};
        std::snprintf(profile, sizeof profile, "%s", _records.profileDescription.c_str());
        pane->SetColor(bytes, _records.repeat.colorSpace, profile, nullptr, nullptr);
        Keep(std::move(pane));
        Items().Enable(colour, false);
        Items().Invalidate(colour);
    }
}

// A non-zero denominator marks the drop as a fraction, such as 1 over 2. With a zero denominator
// the numerator is itself a length in pixels, measured against the step that runs in the drop's
// direction.
void TilerunDialog::UpdateTextRapport()
{
    const qelTypes::TVRapportInfo& t = _records.rapport;
    if (t.dropDenominator != 0) {
        char fraction[64] = {};
        RapportDialog::SeFraction(fraction, sizeof fraction, t.dropNumerator, t.dropDenominator);
        SetText(37, fraction);
    } else {
        SetText(37, _length(t.dropNumerator, _records.resolution, t.horizontal ? _horizontalStep : _verticalStep));
    }
    SetText(38, String(t.horizontal ? 17015 : 17016));
}

// The final rectangle is counted in output pixels, so its lengths are converted at the output
// resolution and compared with the output steps, not with the document's.
void TilerunDialog::UpdateTextRepeats()
{
    const qelTypes::VRect& f = _records.rapport.finalRect;
    const double output = _records.repeat.firstResolution;
    SetText(8, _length(f.left, output, _horizontalOutputStep));
    SetText(9, _length(f.top, output, _verticalOutputStep));
    const auto size = [&](double pixels, double step) {
        std::string text = _length(pixels, output, step);
        // Outside unit 6 the count of repeats follows the length: a width of 440 with a step of
        // 110 adds 4.00. A step of zero or less gives 0.00 instead of a division by zero.
        if (_records.measureUnits != 6) {
            char repeats[64];
            std::snprintf(repeats, sizeof repeats, " (%.2f %s)", step > 0 ? pixels / step : 0.0,
                          String(17006).c_str());
            text += repeats;
        }
        return text;
    };
    SetText(10, size(f.right - f.left, _horizontalOutputStep));
    SetText(11, size(f.bottom - f.top, _verticalOutputStep));
    const auto resolution = [&](double perInch) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f %s",
                      UUnitConvert::ConvertResolution(perInch, 0, short(_records.resolutionUnits)),
                      String(17010 + _records.resolutionUnits).c_str());
        return std::string(text);
    };
    const auto percentage = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f %%", value);
        return std::string(text);
    };
    SetText(12, resolution(_records.repeat.firstResolution));
    SetText(13, percentage(_outputPercentage));
    SetText(14, resolution(_records.repeat.secondResolution));
    SetText(15, percentage(_previewPercentage));
    // The same bit 128 makes the module lay guides along the tile's edges.
    SetText(16, String((_records.rapport.showLines & 128) ? 17045 : 17046));
}

// With gapFlag set the texts give the gap alone, otherwise the way from one tile to the next: a
// tile 200 wide with a distance of 20 reads as 20 or as 220 pixels, converted to the unit.
void TilerunDialog::UpdateTextDistance()
{
    const qelTypes::VRect& t = _records.rapport.rapportRect;
    const qelTypes::TRepeatInfo& r = _records.repeat;
    const double width = t.right - t.left, height = t.bottom - t.top;
    const bool relative = r.gapFlag != 0;
    SetText(46, _length(relative ? r.horizontalDistance : width + r.horizontalDistance, _records.resolution, width));
    SetText(47, _length(relative ? r.verticalDistance : height + r.verticalDistance, _records.resolution, height));
    SetText(48, String(relative ? 17040 : 17041));
    SetText(50, String(17020 + r.direction));
    SetText(49, String(r.blendMode == kMultiply ? 17031 : 17030));
    if (wxControl* colour = Item(51))
        Items().Invalidate(colour);
}

void TilerunDialog::UpdateCurvePath()
{
    wxControl* path = Item(66);
    if (!path)
        return;
    if (_records.curvePath.empty())
        Items().SetText(path, _emptyPathText.c_str());
    else
        SetTextMiddleCrop(Items(), path, _records.curvePath.c_str());
}

// The caller's path is left as it was unless the panel returns 0 with a name that is not empty, so
// a cancelled panel changes nothing.
bool TilerunDialog::SetCurvePath(std::string& path)
{
    const std::vector<std::string> types = {"amp", "acv"};
    std::string chosen;
    if (CustomGetFileExtDlg(GetDialogRef(), chosen, &types, "", String(16000), "") != 0 || chosen.empty())
        return false;
    path = TilerunUnmarked(chosen);
    return true;
}

void TilerunDialog::Notify(qelADMNotifier* notifier)
{
    if (!IsUserChanged(notifier))
        return;
    switch (ItemOf(notifier)) {
    case 1:
        End(1);
        break;
    case 2:
        End(2);
        break;
    // The sub-dialog gets both records and both are taken over together; the steps depend on the
    // two of them and are derived again before the texts.
    case 7: {
        qelTypes::TVRapportInfo tile = _records.rapport;
        qelTypes::TRepeatInfo repeat = _records.repeat;
        FinalSizeDialog sub(Suite(), Items(), Plugin(), tile, repeat, _records.resolution, _records.measureUnits,
                            _records.resolutionUnits, sImageMaxSize);
        if (sub.Run(GetDialogRef()) == 1) {
            _records.rapport = tile;
            _records.repeat = repeat;
            _steps();
            UpdateTextRepeats();
        }
        break;
    }
    case 36: {
        qelTypes::TVRapportInfo tile = _records.rapport;
        RapportDialogWindow sub(Suite(), Items(), Plugin(), tile, sImageMaxSize, _records.resolution,
                                _records.measureUnits);
        if (sub.Run(GetDialogRef()) == 1) {
            _records.rapport = tile;
            UpdateTextRapport();
        }
        break;
    }
    case 45: {
        qelTypes::TRepeatInfo repeat = _records.repeat;
        // A description longer than 256 bytes is handed over as an empty text, not cut short.
        const std::string profile =
            _records.profileDescription.size() > 256 ? std::string() : _records.profileDescription;
        DistanceDialog sub(Suite(), Items(), Plugin(), repeat, _records.rapport.rapportRect, _records.resolution,
                           _records.measureUnits, _records.resolutionUnits, profile);
        if (sub.Run(GetDialogRef()) == 1) {
            _records.repeat = repeat;
            _steps();
            UpdateTextRepeats();
            UpdateTextDistance();
        }
        break;
    }
    // A click switches an applied curve off and keeps its path. Without a path it asks for a file
    // first and stays off when none is chosen; with one it switches the curve on again.
    case 63:
        if (_records.applyCurve) {
            _records.applyCurve = false;
        } else if (_records.curvePath.empty()) {
            std::string path;
            if (SetCurvePath(path)) {
                _records.curvePath = path;
                _records.applyCurve = true;
                UpdateCurvePath();
            }
        } else {
            _records.applyCurve = true;
        }
        // Written back in each case, so the box shows the record even after a cancelled panel.
        Items().SetBooleanValue(Item(63), _records.applyCurve);
        break;
    // Choosing a file also switches the curve on, hence the box is ticked here as well.
    case 65: {
        std::string path;
        if (SetCurvePath(path)) {
            _records.curvePath = path;
            _records.applyCurve = true;
            UpdateCurvePath();
            Items().SetBooleanValue(Item(63), true);
        }
        break;
    }
    // Detection fills a copy, and just the direction and the drop are taken from it; whatever else
    // it sets there does not reach the records.
    case 67: {
        qelTypes::TVRapportInfo detected = _records.rapport;
        _plugin.ExecuteRappDetection(detected, GetDialogRef());
        _records.rapport.horizontal = detected.horizontal;
        _records.rapport.dropNumerator = detected.dropNumerator;
        _records.rapport.dropDenominator = detected.dropDenominator;
        UpdateTextRapport();
        break;
    }
    default:
        break;
    }
}
