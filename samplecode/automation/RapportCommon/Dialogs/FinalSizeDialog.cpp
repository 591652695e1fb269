#include "FinalSizeDialog.h"

#include "PopupPanes.h"
#include "TogglePanes.h"
#include "UUnitConvert.h"
#include "qelADMDrawer.h"

#include <wx/choice.h>

#include <cstdio>
#include <map>

namespace {

using L = FinalSizeDialogModel::Length;
using R = FinalSizeDialogModel::Resolution;

constexpr long kLengthItems[4] = {5, 6, 7, 8};
constexpr long kUnitItems[4] = {9, 10, 11, 12};

std::map<wxControl*, FinalSizeDialog*>& owners()
{
    static std::map<wxControl*, FinalSizeDialog*> map;
    return map;
}

} // namespace

FinalSizeDialog::FinalSizeDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                 qelTypes::TVRapportInfo& tile, qelTypes::TRepeatInfo& repeat,
                                 double documentResolution, int32_t unit, int32_t resolutionUnit, int32_t limit)
    : RepeatDialogBase(dialogs, items, plugin, kDialogID), _tile(tile), _repeat(repeat),
      _documentResolution(documentResolution), _model(tile, repeat, documentResolution, unit, resolutionUnit, limit)
{
}

void FinalSizeDialog::FinalSizeDialogLinkIconItemDrawProc(wxControl* item, NDrawer* drawer)
{
    const auto it = owners().find(item);
    if (it == owners().end())
        return;
    it->second->Items().DefaultDraw(item, drawer);
    qelADMDrawerSuite5 drawers;
    drawers.DrawResPicture(drawer, it->second->Plugin(), int32(kLinkPicture), ADMPoint{0, 0});
}

int FinalSizeDialog::Init()
{
    Style({14, 15, 16, 17, 18, 27, 28, 36, 37, 44, 45, 46});
    for (int i = 0; i < 4; ++i) {
        FillPopup(kUnitItems[i], 17000, 7, _model.Unit(L(i)));
        Keep(std::make_unique<PopupPane>(Items(), Item(kUnitItems[i]), -1));
    }
    FillPopup(25, 17010, 2, _model.ResolutionUnit(R::kFirst));
    FillPopup(34, 17010, 2, _model.ResolutionUnit(R::kSecond));
    for (long id : {25L, 34L})
        Keep(std::make_unique<PopupPane>(Items(), Item(id), -1));
    ButtonPanes({1, 2, 19});
    if (wxControl* lines = Item(20)) {
        Keep(std::make_unique<CheckBoxPane>(Items(), lines, _model.ShowsLines()));
        Items().SetBooleanValue(lines, _model.ShowsLines());
    }
    if (wxControl* fit = Item(19))
        Items().Enable(fit, _model.CanFit());
    for (long id : {29L, 38L})
        if (wxControl* link = Item(id)) {
            owners()[link] = this;
            Items().SetDrawProc(link, &FinalSizeDialog::FinalSizeDialogLinkIconItemDrawProc);
        }
    const qelTypes::VRect& t = _tile.rapportRect;
    const auto size = [&](int32_t pixels) {
        const int32_t unit = _model.Unit(L::kWidth);
        char text[96];
        std::snprintf(text, sizeof text, "%.3f %s (%d %s)",
                      UUnitConvert::Convert(pixels, _documentResolution, pixels, 0, short(unit)),
                      String(17000 + unit).c_str(), int(pixels), String(17000).c_str());
        return std::string(text);
    };
    SetText(41, size(t.right - t.left));
    SetText(42, size(t.bottom - t.top));
    char resolution[64];
    std::snprintf(resolution, sizeof resolution, "%.3f %s", _documentResolution, String(17010).c_str());
    SetText(43, resolution);
    _showLengths();
    _showResolution(R::kFirst);
    _showResolution(R::kSecond);
    Finish({5, 6, 7, 8, 23, 24, 32, 33});
    return 0;
}

void FinalSizeDialog::_showLengths()
{
    for (int i = 0; i < 4; ++i)
        SetNumber(kLengthItems[i], _model.Value(L(i)), _model.Minimum(L(i)), _model.Maximum(L(i)));
    _showRepeats();
}

void FinalSizeDialog::_showRepeats()
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f x %.3f", _model.RepeatsWide(), _model.RepeatsHigh());
    SetText(13, text);
}

void FinalSizeDialog::_showResolution(R which)
{
    const long value = which == R::kFirst ? 23 : 32, percentage = which == R::kFirst ? 24 : 33;
    SetNumber(value, _model.ResolutionValue(which), _model.ResolutionMinimum(which), _model.ResolutionMaximum(which));
    SetNumber(percentage, _model.Percentage(which), 0, 100, 2);
}

void FinalSizeDialog::Notify(qelADMNotifier* notifier)
{
    if (IsShowWindow(notifier)) {
        ActivateAndSelect(5);
        return;
    }
    if (!IsUserChanged(notifier))
        return;
    switch (const long id = ItemOf(notifier)) {
    case 1:
        _model.Accept(_tile, _repeat);
        End(1);
        break;
    case 2:
        End(2);
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        _model.SetValue(L(id - 5), Number(id));
        if (id >= 7)
            _showRepeats();
        break;
    case 9:
    case 10:
    case 11:
    case 12: {
        const L which = L(id - 9);
        _model.SetValue(which, Number(kLengthItems[which]));
        _model.SetUnit(which, Selection(id));
        SetNumber(kLengthItems[which], _model.Value(which), _model.Minimum(which), _model.Maximum(which));
        _showRepeats();
        break;
    }
    case 19:
        _model.Fit();
        _showLengths();
        ActivateAndSelect(5);
        break;
    case 20:
        _model.ToggleLines();
        Items().SetBooleanValue(Item(20), _model.ShowsLines());
        break;
    case 23:
    case 32:
        _model.SetResolution(id == 23 ? R::kFirst : R::kSecond, Number(id));
        _showResolution(id == 23 ? R::kFirst : R::kSecond);
        _showRepeats();
        break;
    case 24:
    case 33:
        _model.SetPercentage(id == 24 ? R::kFirst : R::kSecond, Number(id));
        _showResolution(id == 24 ? R::kFirst : R::kSecond);
        _showRepeats();
        break;
    case 25:
    case 34: {
        const R which = id == 25 ? R::kFirst : R::kSecond;
        _model.SetResolutionUnit(which, Selection(id));
        _showResolution(which);
        break;
    }
    default:
        break;
    }
}
