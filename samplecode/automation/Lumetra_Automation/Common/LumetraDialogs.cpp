/*
 * Runs small modal forms whose public members hold the values being edited. Init applies the
 * shared look, lets the derived class fill its items and then registers the window, so that the
 * static notification procedure can find its object again. Notify ends the dialog for items 1 and
 * 2 and hands other items to Changed, which updates the members at once. CLumetraTransformDialogs
 * copies them back to its caller only after OK.
 */
#include "LumetraDialogs.h"

#include "GlobalsADMItem.h"
#include "UDialogPlacement.h"
#include "UPopupMenu.h"
#include "UUnitConvert.h"
#include "qelADMList.h"

#include <wx/control.h>
#include <wx/dialog.h>

#include <cstring>
#include <map>

namespace {

constexpr int kTextPart = 29, kBackPart = 1, kSeparatorPart = 11;
constexpr int32 kRightJustify = 2;
constexpr const char* kUserChanged = "ADM User Changed Notifier";

// The notification procedure is static and receives just the window, so this map leads back to the
// object. It is created on first use.
std::map<wxDialog*, LumetraADMDialog*>& dialogsByWindow()
{
    static std::map<wxDialog*, LumetraADMDialog*> all;
    return all;
}

} // namespace

LumetraADMDialog::LumetraADMDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items)
    : BaseADMDialog(dialogs), _items(items)
{
}

LumetraADMDialog::~LumetraADMDialog()
{
    // Searches by object, not by window, and so also removes an entry that Destroy did not. One
    // left behind would let a notification reach a destroyed object.
    for (auto it = dialogsByWindow().begin(); it != dialogsByWindow().end();)
        it = it->second == this ? dialogsByWindow().erase(it) : std::next(it);
}

long LumetraADMDialog::Run(SPPluginRef plugin, wxDialog* parent)
{
    return Modal(plugin, nullptr, ResourceID(), 0, parent);
}

wxControl* LumetraADMDialog::Item(long id)
{
    return Suite().GetItem(GetDialogRef(), id);
}

int LumetraADMDialog::Init()
{
    qelADMDialogSuite5& dialogs = Suite();
    wxDialog* dialog = GetDialogRef();
    ResizeDialogItemsADMVersion(dialog);
    dialogs.SetFont(dialog, 2);
    const ADMRGBColor text = *GlobalsADMItem::ColorPart(kTextPart);
    const ADMRGBColor back = *GlobalsADMItem::ColorPart(kBackPart);
    for (wxWindow* child : dialog->GetChildren()) {
        auto* item = dynamic_cast<wxControl*>(child);
        if (!item)
            continue;
        _items.SetFont(item, 2);
        const char* type = _items.GetItemType(item);
        // Text edits have received the font by now but keep their own colours.
        if (type && std::strcmp(type, kADMTextEditType) == 0)
            continue;
        _items.SetItemForegroundColour(item, text);
        _items.SetItemBackgroundColour(item, back);
    }
    // Has to follow the loop above, which would otherwise paint the background of part 1 over the
    // separator colour set by the derived class.
    InitItems();
    for (long button : {1L, 2L})
        if (wxControl* item = Item(button))
            _items.Activate(item, false);
    dialogs.SetDefaultItemID(dialog, 1);
    dialogs.SetCancelItemID(dialog, 2);
    CenterDialogMainScreen(dialogs, dialog);
    dialogs.SetDialogBackgroundColour(dialog, back);
    // Registered before the procedure is installed, so the first notification already finds its
    // object. InitItems has finished by then, so the values it sets do not come back through this
    // procedure as user changes.
    dialogsByWindow()[dialog] = this;
    dialogs.SetNotifyProc(dialog, notifyProc);
    return 0;
}

void LumetraADMDialog::Destroy()
{
    dialogsByWindow().erase(GetDialogRef());
}

void LumetraADMDialog::notifyProc(wxDialog* dialog, qelADMNotifier* notifier)
{
    auto it = dialogsByWindow().find(dialog);
    if (it != dialogsByWindow().end())
        it->second->Notify(notifier);
}

void LumetraADMDialog::Notify(qelADMNotifier* notifier)
{
    // Other notifier types are dropped here, as are notifiers without a control, whose id could
    // not be read.
    if (!notifier || !notifier->type || std::strcmp(notifier->type, kUserChanged) != 0 || !notifier->control)
        return;
    const long id = _items.GetID(notifier->control);
    if (id == 1)
        Suite().EndModal(GetDialogRef(), 1, 0);
    else if (id == 2)
        Suite().EndModal(GetDialogRef(), 2, 1);
    else
        Changed(id);
}

void LumetraADMDialog::NumberField(long id, double value, int precision, double low, double high)
{
    wxControl* item = Item(id);
    if (!item)
        return;
    _items.SetUnits(item, 0);
    _items.SetPrecision(item, precision);
    // Limits are set only when low is below high; callers pass 0 and 0 to skip them. Limits and
    // value are narrowed to float for the control, while the dialog's member keeps its double.
    if (low < high) {
        _items.SetMinFloatValue(item, float(low));
        _items.SetMaxFloatValue(item, float(high));
    }
    _items.SetFloatValue(item, float(value));
}

double LumetraADMDialog::FieldValue(long id)
{
    wxControl* item = Item(id);
    return item ? double(_items.GetFloatValue(item)) : 0.0;
}

void LumetraADMDialog::UnitPopup(long id, int32_t unit)
{
    wxControl* item = Item(id);
    if (!item)
        return;
    FillPopupUnits(_items, item, false);
    // The unit code is used directly as the entry index, and PopupIndex hands the index back as a
    // unit code. The order in which the popup is filled therefore has to match the codes
    // UUnitConvert takes.
    if (qelADMList* list = _items.GetList(item))
        if (qelADMEntry* entry = list->IndexEntry(unit))
            entry->Select(true);
}

int32_t LumetraADMDialog::PopupIndex(long id)
{
    wxControl* item = Item(id);
    qelADMList* list = item ? _items.GetList(item) : nullptr;
    qelADMEntry* entry = list ? list->GetActiveEntry() : nullptr;
    // A missing item, list or active entry gives -1, which UnitChanged takes as no choice.
    return entry ? entry->GetIndex() : -1;
}

bool LumetraADMDialog::UnitChanged(long popup, long field, double& value, int32_t& unit, double resolution)
{
    const int32_t chosen = PopupIndex(popup);
    if (chosen < 0)
        return false;
    // The conversion needs the old unit, so the new one is stored afterwards. It starts from the
    // double in the dialog and not from the field's text, so switching units back and forth does
    // not pick up the field's rounding.
    value = UUnitConvert::Convert(value, resolution, 0, short(unit), short(chosen));
    unit = chosen;
    if (wxControl* edit = Item(field))
        _items.SetFloatValue(edit, float(value));
    return true;
}

void LumetraADMDialog::FocusField(long id)
{
    if (wxControl* edit = Item(id)) {
        _items.Activate(edit, true);
        _items.SelectAll(edit);
    }
}

void LumetraADMDialog::Separator(long id)
{
    if (wxControl* item = Item(id))
        _items.SetItemBackgroundColour(item, *GlobalsADMItem::ColorPart(kSeparatorPart));
}

void LumetraOffsetDialog::InitItems()
{
    NumberField(3, horizontal, 3, 0, 0);
    NumberField(4, vertical, 3, 0, 0);
    UnitPopup(5, horizontalUnit);
    UnitPopup(6, verticalUnit);
    for (long label : {7L, 8L})
        if (wxControl* item = Item(label))
            _items.SetJustify(item, kRightJustify);
    Separator(9);
}

void LumetraOffsetDialog::Changed(long id)
{
    if (id == 3)
        horizontal = FieldValue(3);
    else if (id == 4)
        vertical = FieldValue(4);
    else if (id == 5 || id == 6) {
        // Popup 5 belongs to field 3 and popup 6 to field 4; value and unit are picked by the same
        // test so that they stay paired.
        const long field = id == 5 ? 3 : 4;
        if (UnitChanged(id, field, id == 5 ? horizontal : vertical, id == 5 ? horizontalUnit : verticalUnit,
                        resolution))
            FocusField(field);
    }
}

void LumetraRotateDialog::InitItems()
{
    NumberField(3, angle, 3, -360, 360);
    if (wxControl* item = Item(4))
        _items.SetJustify(item, kRightJustify);
    Separator(9);
}

void LumetraRotateDialog::Changed(long id)
{
    if (id == 3)
        angle = FieldValue(3);
}

void LumetraScaleDialog::InitItems()
{
    // The members are factors and the fields percent: 0.5 is shown as 50, and Changed divides by
    // 100 to get 0.5 back. The limits of 1 and 10000 stand for factors of 0.01 and 100.
    NumberField(3, horizontal * 100, 3, 1, 10000);
    NumberField(4, vertical * 100, 3, 1, 10000);
    for (long label : {5L, 6L})
        if (wxControl* item = Item(label))
            _items.SetJustify(item, kRightJustify);
    Separator(9);
}

void LumetraScaleDialog::Changed(long id)
{
    if (id == 3)
        horizontal = FieldValue(3) / 100;
    else if (id == 4)
        vertical = FieldValue(4) / 100;
}

void kLumetraResolutionAlert::InitItems()
{
    Separator(4);
}

void LumetraSizeAlert::InitItems()
{
    // The separator is item 12 here because item 9 is a unit popup in this dialog.
    Separator(12);
    for (long label : {10L, 11L})
        if (wxControl* item = Item(label))
            _items.SetJustify(item, kRightJustify);
    if (wxControl* rescale = Item(4))
        _items.SetIntValue(rescale, choice == 0 ? 1 : 0);
    if (wxControl* move = Item(5))
        _items.SetIntValue(move, choice == 1 ? 1 : 0);
    NumberField(6, horizontal, 3, 0, 0);
    NumberField(7, vertical, 3, 0, 0);
    UnitPopup(8, horizontalUnit);
    UnitPopup(9, verticalUnit);
    Update();
}

void LumetraSizeAlert::Update()
{
    // Reads choice, so it has to run after each change to it. Disabling the fields leaves the
    // offsets in the members as they were.
    for (long id : {6L, 7L, 8L, 9L})
        if (wxControl* item = Item(id))
            _items.Enable(item, choice == 1);
}

void LumetraSizeAlert::Changed(long id)
{
    switch (id) {
    case 4:
    case 5:
        choice = id == 5 ? 1 : 0;
        // Items 4 and 5 work as a pair: the one not chosen is cleared here so that only one stays
        // marked.
        if (wxControl* other = Item(id == 5 ? 4 : 5))
            _items.SetIntValue(other, 0);
        Update();
        break;
    case 6:
        horizontal = FieldValue(6);
        break;
    case 7:
        vertical = FieldValue(7);
        break;
    case 8:
    case 9:
        // The result is ignored: without a chosen entry nothing changes, and the focus stays where
        // it is, unlike in the offset dialog.
        UnitChanged(id, id == 8 ? 6 : 7, id == 8 ? horizontal : vertical,
                    id == 8 ? horizontalUnit : verticalUnit, resolution);
        break;
    default:
        break;
    }
}

CLumetraTransformDialogs::CLumetraTransformDialogs(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                                   SPPluginRef plugin, wxDialog* parent)
    : _dialogs(dialogs), _items(items), _plugin(plugin), _parent(parent)
{
    SetTemporary(this);
}

CLumetraTransformDialogs::~CLumetraTransformDialogs()
{
    // Restores only while this object is still the current one, so an asker installed later is not
    // displaced.
    if (Current() == this)
        Restore();
}

long CLumetraTransformDialogs::AskOffset(TLumetraOffsetAsk& values)
{
    LumetraOffsetDialog d(_dialogs, _items);
    d.horizontal = values.horizontal;
    d.vertical = values.vertical;
    d.horizontalUnit = values.horizontalUnit;
    d.verticalUnit = values.verticalUnit;
    d.resolution = values.resolution;
    const long result = d.Run(_plugin, _parent);
    // The dialog's members follow each edit, so copying them only on OK is what keeps the caller's
    // values unchanged after Cancel. The initialiser depends on the field order of
    // TLumetraOffsetAsk.
    if (result == kOK)
        values = TLumetraOffsetAsk{d.horizontal, d.vertical, d.horizontalUnit, d.verticalUnit, d.resolution};
    return result;
}

long CLumetraTransformDialogs::AskRotate(double& angle)
{
    LumetraRotateDialog d(_dialogs, _items);
    d.angle = angle;
    const long result = d.Run(_plugin, _parent);
    if (result == kOK)
        angle = d.angle;
    return result;
}

long CLumetraTransformDialogs::AskScale(double& horizontal, double& vertical)
{
    LumetraScaleDialog d(_dialogs, _items);
    d.horizontal = horizontal;
    d.vertical = vertical;
    const long result = d.Run(_plugin, _parent);
    if (result == kOK) {
        // These are factors again and not percent, since the dialog has already divided by 100.
        horizontal = d.horizontal;
        vertical = d.vertical;
    }
    return result;
}
