#include "DistanceDialog.h"

#include "ColorPixel.h"
#include "ColorSwatchPanes.h"
#include "ItemPane.h"
#include "PopupPanes.h"
#include "TogglePanes.h"
#include "UUnitConvert.h"

#include <wx/choice.h>

#include <cstdio>

DistanceDialog::DistanceDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                               qelTypes::TRepeatInfo& record, const qelTypes::VRect& tile, double resolution,
                               int32_t unit, int32_t resolutionUnit, const std::string& profileDescription)
    : RepeatDialogBase(dialogs, items, plugin, kDialogID), CListener(ItemPane::MemoryController()), _record(record),
      _tile(tile), _resolution(resolution),
      _resolutionUnit(resolutionUnit), _profileDescription(profileDescription),
      _model(record, tile, resolution, unit)
{
}

int DistanceDialog::Init()
{
    Style({14, 15, 16, 17, 18, 24, 25, 26});
    FillPopup(9, 17020, 4, _model.Record().direction);
    FillPopup(10, 17030, 2, _model.MethodEntry());
    FillPopup(11, 17000, 7, _model.Unit(DistanceDialogModel::kHorizontal));
    FillPopup(12, 17000, 7, _model.Unit(DistanceDialogModel::kVertical));
    for (long id : {9L, 10L, 11L, 12L})
        if (wxControl* popup = Item(id))
            Keep(std::make_unique<PopupPane>(Items(), popup, -1));
    for (long id : {7L, 8L})
        if (wxControl* radio = Item(id))
            Keep(std::make_unique<RadioButtonPane>(Items(), radio, false));
    ButtonPanes({1, 2});
    if (wxControl* colour = Item(4)) {
        auto pane = std::make_unique<ColorPane>(Items(), colour);
        unsigned char bytes[4] = {_record.color[0], _record.color[1], _record.color[2], _record.color[3]};
        char profile[256] = {};
        std::snprintf(profile, sizeof profile, "%s", _profileDescription.c_str());
        pane->SetColor(bytes, _record.colorSpace, profile, nullptr, nullptr);
        pane->AddListener(this);
        Keep(std::move(pane));
    }
    const int32_t width = _tile.right - _tile.left, height = _tile.bottom - _tile.top;
    const int32_t unit = _model.Unit(DistanceDialogModel::kHorizontal);
    const auto length = [&](int32_t pixels) {
        char text[96];
        std::snprintf(text, sizeof text, "%.3f %s (%d %s)",
                      UUnitConvert::Convert(pixels, _resolution, pixels, 0, short(unit)), String(17000 + unit).c_str(),
                      int(pixels), String(17000).c_str());
        return std::string(text);
    };
    SetText(21, length(width));
    SetText(22, length(height));
    char resolution[64];
    std::snprintf(resolution, sizeof resolution, "%.3f %s",
                  UUnitConvert::ConvertResolution(_resolution, 0, short(_resolutionUnit)),
                  String(17010 + _resolutionUnit).c_str());
    SetText(23, resolution);
    _showAxis(DistanceDialogModel::kHorizontal);
    _showAxis(DistanceDialogModel::kVertical);
    _showDisplay();
    Finish({5, 6});
    return 0;
}

void DistanceDialog::ListenToMessage(int32_t message, void* data)
{
    if (message != ColorPane::kMsgColour || !data)
        return;
    const auto* pixel = static_cast<const TPixel*>(data);
    if (!pixel->colour)
        return;
    _model.SetColour(static_cast<const uint8_t*>(pixel->colour), pixel->space);
}

void DistanceDialog::_showAxis(DistanceDialogModel::Axis axis)
{
    const long id = axis == DistanceDialogModel::kHorizontal ? 5 : 6;
    SetNumber(id, _model.Value(axis), _model.Minimum(axis), _model.Maximum(axis));
}

void DistanceDialog::_showDisplay()
{
    if (wxControl* gaps = Item(7))
        Items().SetBooleanValue(gaps, _model.ShowsGaps());
    if (wxControl* pitches = Item(8))
        Items().SetBooleanValue(pitches, !_model.ShowsGaps());
}

void DistanceDialog::Notify(qelADMNotifier* notifier)
{
    using Axis = DistanceDialogModel::Axis;
    if (IsShowWindow(notifier)) {
        ActivateAndSelect(5);
        return;
    }
    if (!IsUserChanged(notifier))
        return;
    switch (const long id = ItemOf(notifier)) {
    case 1:
        _record = _model.Accepted();
        End(1);
        break;
    case 2:
        End(2);
        break;
    case 5:
    case 6:
        _model.SetValue(id == 5 ? Axis::kHorizontal : Axis::kVertical, Number(id));
        break;
    case 7:
    case 8:
        if (id == 7)
            _model.ShowGaps();
        else
            _model.ShowPitches();
        _showDisplay();
        _showAxis(Axis::kHorizontal);
        _showAxis(Axis::kVertical);
        break;
    case 9:
        _model.SetDirection(int16_t(Selection(9)));
        break;
    case 10:
        _model.SetMethodEntry(Selection(10));
        break;
    case 11:
    case 12: {
        const Axis axis = id == 11 ? Axis::kHorizontal : Axis::kVertical;
        _model.SetValue(axis, Number(id == 11 ? 5 : 6));
        _model.SetUnit(axis, Selection(id));
        _showAxis(axis);
        break;
    }
    default:
        break;
    }
}
