#include "StorkDialog.h"

#include "GlobalsADMItem.h"
#include "ItemADMPane.h"
#include "UDialogBanner.h"
#include "UDialogPlacement.h"
#include "UPopupMenu.h"
#include "UStorkFields.h"
#include "qelADMBasic.h"
#include "qelADMTracker.h"

#include <wx/choice.h>
#include <wx/control.h>
#include <wx/dialog.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr const char* kUserChanged = "ADM User Changed Notifier";
constexpr const char* kShowWindow = "ADM Show Window Notifier";
constexpr ADMJustify kRightJustify = 2;
constexpr ADMFont kDialogFont = 2;
constexpr ADMFont kTitleFont = 6;

bool isNotifier(const qelADMNotifier* notifier, const char* type)
{
    return notifier && notifier->type && std::strcmp(notifier->type, type) == 0;
}
} // namespace

StorkDialog::StorkDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, SPPluginRef plugin, long dialogID,
                         wxDialog* parent)
    : BaseADMDialog(dialogs), _items(items), _plugin(plugin), _id(dialogID), _parent(parent)
{
}

StorkDialog::~StorkDialog()
{
    for (auto it = s_open.begin(); it != s_open.end();)
        it = it->second == this ? s_open.erase(it) : std::next(it);
}

long StorkDialog::Run()
{
    return Modal(_plugin, nullptr, _id, _parent ? kNestedOptions : 0, _parent);
}

wxControl* StorkDialog::Item(long id)
{
    return GetDialogRef() ? Suite().GetItem(GetDialogRef(), id) : nullptr;
}

std::string StorkDialog::String(long id)
{
    char text[256] = {};
    qelADMBasicSuite4::GetIndexString(_plugin, int32(id), 1, text, sizeof text);
    return text;
}

void StorkDialog::InitItems(const std::vector<long>& labels, const std::vector<long>& titles,
                            const std::vector<long>& numbers, const std::vector<long>& integers)
{
    wxDialog* dialog = GetDialogRef();
    Suite().SetFont(dialog, kDialogFont);
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(29);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(1);
    for (wxWindow* child : dialog->GetChildren()) {
        auto* item = dynamic_cast<wxControl*>(child);
        if (!item)
            continue;
        _items.SetFont(item, kDialogFont);
        const char* type = _items.GetItemType(item);
        if (type && std::strcmp(type, kADMTextEditType) == 0)
            continue;
        _items.SetItemForegroundColour(item, text);
        _items.SetItemBackgroundColour(item, back);
    }
    for (long id : labels)
        if (wxControl* label = Item(id))
            _items.SetJustify(label, kRightJustify);
    for (long id : titles)
        if (wxControl* title = Item(id)) {
            _items.SetFont(title, kTitleFont);
            ADMRect bounds{};
            ADMPoint best{};
            _items.GetBoundsRect(title, &bounds);
            _items.GetBestSize(title, &best);
            bounds.right = bounds.left + best.h + 1;
            bounds.bottom = bounds.top + best.v;
            _items.SetBoundsRect(title, bounds);
        }
    for (long id : numbers)
        SetLimits(id, 0, 99999.9, 3);
    for (long id : integers)
        SetLimits(id, 0, 100000, 0);
}

void StorkDialog::FinishInit(const std::vector<int>& tabOrder)
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    if (!tabOrder.empty())
        dialogs.SetTabOrder(dialog, tabOrder.data(), int(tabOrder.size()));
    dialogs.SetDefaultItemID(dialog, 1);
    dialogs.SetCancelItemID(dialog, 2);
    CenterDialogMainScreen(dialogs, dialog);
    dialogs.SetDialogBackgroundColour(dialog, *GlobalsADMItem::ColorPart(1));
    s_open[dialog] = this;
    dialogs.SetNotifyProc(dialog, &StorkDialog::_notify);
    BaseADMDialog::Init();
}

void StorkDialog::Destroy()
{
    _panes.clear();
    s_open.erase(GetDialogRef());
}

void StorkDialog::AddPane(std::unique_ptr<ItemADMPane> pane)
{
    if (pane)
        _panes.push_back(std::move(pane));
}

void StorkDialog::FillPopup(long id, long firstString, int count, int selected)
{
    wxControl* popup = Item(id);
    if (!popup)
        return;
    if (CountPopup(_items, popup) == 0)
        AddStrRangeItemPopup(_items, popup, int(firstString), int(firstString) + count - 1, -1);
    SelectPopup(id, selected);
    _items.Enable(popup, true);
}

int StorkDialog::PopupChoice(long id)
{
    auto* popup = dynamic_cast<wxChoice*>(Item(id));
    return popup ? popup->GetSelection() : -1;
}

void StorkDialog::SelectPopup(long id, int position)
{
    if (wxControl* popup = Item(id); popup && position >= 0 && position < CountPopup(_items, popup))
        SelectItemPopup(_items, popup, position);
}

void StorkDialog::SetLimits(long id, double minimum, double maximum, int decimals)
{
    _limits[id] = {minimum, maximum, decimals};
    if (wxControl* field = Item(id)) {
        _items.SetPrecision(field, decimals);
        _items.SetMinFloatValue(field, float(minimum));
        _items.SetMaxFloatValue(field, float(maximum));
    }
}

std::string StorkDialog::TypedText(long id)
{
    wxControl* field = Item(id);
    if (!field)
        return {};
    char text[256] = {};
    _items.GetText(field, text, sizeof text);
    // The items hand their text over as UTF-8 with its byte-order mark.
    std::string typed = text;
    if (typed.rfind("\xEF\xBB\xBF", 0) == 0)
        typed.erase(0, 3);
    return typed;
}

bool StorkDialog::TypedNumber(long id, double& value)
{
    double typed = 0;
    if (!UStorkFields::ReadNumber(TypedText(id), typed))
        return false;
    const auto limits = _limits.find(id);
    if (limits != _limits.end()) {
        typed = std::clamp(typed, limits->second.minimum, limits->second.maximum);
        if (limits->second.decimals == 0)
            typed = std::trunc(typed);
    }
    value = typed;
    return true;
}

bool StorkDialog::TypedDiffers(long id, double current, double& value)
{
    if (!TypedNumber(id, value))
        return false;
    const auto limits = _limits.find(id);
    const int decimals = limits == _limits.end() ? 3 : limits->second.decimals;
    const double scale = std::pow(10.0, decimals);
    return std::llround(value * scale) != std::llround(current * scale);
}

void StorkDialog::ShowNumber(long id, double value, int decimals)
{
    if (decimals < 0) {
        const auto limits = _limits.find(id);
        decimals = limits == _limits.end() ? 3 : limits->second.decimals;
    }
    ShowText(id, UStorkFields::Format(value, decimals));
}

void StorkDialog::ShowText(long id, const std::string& text)
{
    if (wxControl* item = Item(id))
        _items.SetText(item, text.c_str());
}

void StorkDialog::ActivateField(long id)
{
    if (wxControl* field = Item(id)) {
        _items.Activate(field, true);
        _items.SelectAll(field);
    }
}

void StorkDialog::_notify(wxDialog* dialog, qelADMNotifier* notifier)
{
    const auto it = s_open.find(dialog);
    if (it != s_open.end())
        it->second->Notify(notifier);
}

void StorkDialog::Notify(qelADMNotifier* notifier)
{
    if (isNotifier(notifier, kShowWindow)) {
        if (const long first = FirstField())
            ActivateField(first);
        return;
    }
    if (!isNotifier(notifier, kUserChanged) || !notifier->control)
        return;
    const long id = _items.GetID(notifier->control);
    if (id == 1) {
        Accept();
        Suite().EndModal(GetDialogRef(), 1, 0);
    } else if (id == 2) {
        Restore();
        Suite().EndModal(GetDialogRef(), 2, 1);
    } else {
        ItemChanged(id);
    }
}

void StorkDialog::ShowBanner()
{
    UpdateDialogBanner(Suite(), _items, GetDialogRef(), 3, 4, "8.5", "",
                       BannerPictureOfPluginFile(PluginFilePath(_plugin)), 10);
}
