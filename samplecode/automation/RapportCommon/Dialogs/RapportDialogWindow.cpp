#include "RapportDialogWindow.h"

#include "PopupPanes.h"
#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "qelADMDrawer.h"

#include <map>
#include <string>

namespace {

std::map<wxControl*, RapportDialogWindow*>& owners()
{
    static std::map<wxControl*, RapportDialogWindow*> map;
    return map;
}

} // namespace

RapportDialogWindow::RapportDialogWindow(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin,
                                         qelTypes::TVRapportInfo& record, int32_t limit, double resolution,
                                         int32_t unit)
    : RepeatDialogBase(dialogs, items, plugin, kDialogID), _record(record),
      _model(record, limit, resolution, unit)
{
}

void RapportDialogWindow::RapportIconAlertItemDrawProc(wxControl* item, NDrawer* drawer)
{
    const auto it = owners().find(item);
    if (it == owners().end())
        return;
    RapportDialogWindow& self = *it->second;
    self.Items().DefaultDraw(item, drawer);
    if (!self._model.Uneven())
        return;
    qelADMDrawerSuite5 drawers;
    drawers.DrawResPicture(drawer, self.Plugin(), int32(kAlertPicture), ADMPoint{0, 0});
}

int RapportDialogWindow::Init()
{
    Style({8, 9});
    // The hidden formatting item: three decimals, within the drop limit.
    if (wxControl* hidden = Item(999)) {
        Items().Move(hidden, -999, -999);
        Items().ShowUnits(hidden, false);
    }
    FillPopup(7, 17000, 7, _model.unit());
    Keep(std::make_unique<PopupPane>(Items(), Item(7), -1));
    for (long id : {5L, 6L})
        if (wxControl* radio = Item(id))
            Keep(std::make_unique<RadioButtonPane>(Items(), radio, false));
    ButtonPanes({1, 2});
    if (wxControl* alert = Item(10)) {
        owners()[alert] = this;
        Items().SetDrawProc(alert, &RapportDialogWindow::RapportIconAlertItemDrawProc);
    }
    _showValue();
    _showDirection();
    Finish({4});
    return 0;
}

void RapportDialogWindow::_showValue()
{
    if (!_model.IsFraction())
        SetNumber(999, _model.value(), -_model.Limit(), _model.Limit());
    SetText(4, _model.Text());
    if (auto* popup = dynamic_cast<wxChoice*>(Item(7)))
        popup->SetSelection(_model.unit());
}

void RapportDialogWindow::_showDirection()
{
    if (wxControl* h = Item(5))
        Items().SetBooleanValue(h, _model.horizontal());
    if (wxControl* v = Item(6))
        Items().SetBooleanValue(v, !_model.horizontal());
    if (wxControl* alert = Item(10))
        Items().Invalidate(alert);
}

void RapportDialogWindow::_parseRapportValue()
{
    char text[64] = {};
    if (wxControl* field = Item(4))
        Items().GetText(field, text, sizeof text);
    // The item's text comes as marked UTF-8.
    std::string entered = text;
    if (entered.rfind("\xEF\xBB\xBF", 0) == 0)
        entered.erase(0, 3);
    _model.Parse(entered);
    if (auto* popup = dynamic_cast<wxChoice*>(Item(7)))
        popup->SetSelection(_model.unit());
}

void RapportDialogWindow::Notify(qelADMNotifier* notifier)
{
    if (IsShowWindow(notifier)) {
        ActivateAndSelect(4);
        return;
    }
    if (!IsUserChanged(notifier))
        return;
    switch (ItemOf(notifier)) {
    case 1:
        _parseRapportValue();
        _model.Accept(_record);
            End(1);
        break;
    case 2:
        End(2);
        break;
    case 4:
        _parseRapportValue();
        if (wxControl* alert = Item(10))
            Items().Invalidate(alert);
        break;
    case 5:
    case 6:
        _model.SetHorizontal(ItemOf(notifier) == 5);
        _showDirection();
        break;
    case 7:
        _parseRapportValue();
        _model.SetUnit(Selection(7));
        _showValue();
        if (wxControl* alert = Item(10))
            Items().Invalidate(alert);
        ActivateAndSelect(4);
        break;
    default:
        break;
    }
}
