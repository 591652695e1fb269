/*
 * Runs a modal dialog on working copies of the caller's options and writes them back in a single
 * step on OK. The constructor copies and adjusts the values, Init puts them into the items and
 * attaches the panes, Notify follows the user's changes in the copies, and Destroy drops the
 * panes. Sub-groups and share are each shown twice, as slider and number, so a change of one item
 * is passed on to its partner. The caller's record is held by reference and must outlive the
 * dialog.
 */
#include "SeparationAutomaticDialog.h"

#include "ItemTextFormat.h"
#include "PushButtonPanes.h"
#include "SliderPanes.h"
#include "TogglePanes.h"
#include "GlobalsADMItem.h"

#include <wx/dialog.h>

#include <algorithm>

using namespace varicompdialogs;

namespace {
constexpr ADMJustify kRightJustify = 2;
// The items that count for the search method; item 7, the light group, is not among them and stays
// usable with both methods.
constexpr long kSearchItems[] = {5, 11, 6, 9, 10};
} // namespace

// A count of 32 still allows the palette method; 33 forces method 1 whatever the record says. A
// maximum of 0 becomes 1 in the copy, so OK without any edit writes 1 back, though 0 can still be
// chosen in the items.
SeparationAutomaticDialog::SeparationAutomaticDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                                     SPPluginRef plugin, DlgParam& record)
    : VaricompDialogFrame(dialogs, items, plugin, kPositionKey), _record(record), _method(record.method),
      _paletteAllowed(record.paletteCount <= kMaxPaletteMethod),
      _maxSubGroups(record.maxSubGroups == 0 ? 1 : record.maxSubGroups), _minimumShare(record.minimumShare),
      _extend(record.extend), _reserved(record.reserved), _lightGroup(record.lightGroup)
{
    if (!_paletteAllowed)
        _method = 1;
}

SeparationAutomaticDialog::~SeparationAutomaticDialog() = default;

long SeparationAutomaticDialog::Run()
{
    return Modal(_plugin, nullptr, kDialogID);
}

void SeparationAutomaticDialog::_enableSearch(bool on)
{
    for (long id : kSearchItems)
        if (wxControl* item = Item(id))
            _items.Enable(item, on);
}

int SeparationAutomaticDialog::Init()
{
    wxDialog* dialog = GetDialogRef();
    qelADMDialogSuite5& dialogs = Suite();
    SkinItems();
    const ADMRGBColor line = *GlobalsADMItem::ColorPart(11);
    for (long id : {20L, 21L})
        if (wxControl* separator = Item(id))
            _items.SetItemBackgroundColour(separator, line);
    if (wxControl* title = Item(13); title && Item(20))
        SetTextTitleGroupStyleWithSeparator(_items, title, Item(20));
    for (long id : {15L, 16L})
        if (wxControl* label = Item(id))
            _items.SetJustify(label, kRightJustify);
    if (wxControl* palette = Item(3)) {
        _radios.push_back(std::make_unique<RadioButtonPane>(_items, palette, _method == 0));
        _items.Enable(palette, _paletteAllowed);
    }
    if (wxControl* search = Item(4))
        _radios.push_back(std::make_unique<RadioButtonPane>(_items, search, _method == 1));
    if (wxControl* box = Item(6))
        _boxes.push_back(std::make_unique<CheckBoxPane>(_items, box, _extend != 0));
    if (wxControl* box = Item(7))
        _boxes.push_back(std::make_unique<CheckBoxPane>(_items, box, _lightGroup != 0));
    // Sets both bounds and then the value; an id the dialog lacks is skipped.
    auto range = [&](long id, int32 low, int32 high, int64_t value) {
        if (wxControl* item = Item(id)) {
            _items.SetMinIntValue(item, low);
            _items.SetMaxIntValue(item, high);
            _items.SetIntValue(item, int32(value));
        }
    };
    for (long id : {5L, 10L})
        if (wxControl* slider = Item(id))
            _sliders.push_back(std::make_unique<SliderPane>(_items, slider));
    range(11, 0, 4, _maxSubGroups);
    range(5, 0, 4, _maxSubGroups);
    range(10, 0, 16, _minimumShare);
    range(9, 0, 16, _minimumShare);
    // Only method 1 gives item 11 the focus here, since method 0 disables it along with the other
    // search items.
    if (_method == 1) {
        FocusNumber(11);
    } else {
        _enableSearch(false);
    }
    dialogs.SetDefaultItemID(dialog, 1);
    dialogs.SetCancelItemID(dialog, 2);
    for (long id : {1L, 2L})
        if (wxControl* button = Item(id))
            _buttons.push_back(std::make_unique<PushButtonPane>(_items, button));
    // SeparationAutomatic_itemTab: the keyboard moves between the two numbers.
    static const int kItemTab[] = {11, 9};
    dialogs.SetTabOrder(dialog, kItemTab, 2);
    FinishInit();
    return 0;
}

void SeparationAutomaticDialog::Destroy()
{
    _buttons.clear();
    _radios.clear();
    _sliders.clear();
    _boxes.clear();
    SaveAndStop();
}

void SeparationAutomaticDialog::Notify(qelADMNotifier* notifier)
{
    if (IsNotifier(notifier, kShowWindow)) {
        FocusNumber(11);
        return;
    }
    // Drags count as well as finished changes, so the copies follow a moving slider; whatever
    // arrives while Echo() holds is dropped.
    if (!(IsNotifier(notifier, kUserChanged) || IsNotifier(notifier, kIntermediateChanged)) || !notifier->control ||
        Echo())
        return;
    const long id = _items.GetID(notifier->control);
    // Clamps what the item holds: 7 typed into item 11 is stored as 4 and shown as 4 on slider 5.
    // The edited item itself is not rewritten here.
    auto value = [&](long item, int32 low, int32 high) {
        return int64_t(std::clamp(_items.GetIntValue(Item(item)), low, high));
    };
    auto show = [&](long item, int64_t v) { ShowPaired(item, int32(v)); };
    switch (id) {
    // The one place that writes the record; paletteCount is left as the caller set it.
    case 1:
        _record.method = _method;
        _record.maxSubGroups = _maxSubGroups;
        _record.minimumShare = _minimumShare;
        _record.extend = _extend;
        _record.reserved = _reserved;
        _record.lightGroup = _lightGroup;
        Suite().EndModal(GetDialogRef(), 1, 0);
        break;
    case 2:
        Suite().EndModal(GetDialogRef(), 2, 1);
        break;
    case 3:
        _method = 0;
        _enableSearch(false);
        break;
    case 4:
        _method = 1;
        _enableSearch(true);
        break;
    case 5:
        _maxSubGroups = value(5, 0, 4);
        show(11, _maxSubGroups);
        break;
    case 11:
        _maxSubGroups = value(11, 0, 4);
        show(5, _maxSubGroups);
        break;
    case 10:
        _minimumShare = value(10, 0, 16);
        show(9, _minimumShare);
        break;
    case 9:
        _minimumShare = value(9, 0, 16);
        show(10, _minimumShare);
        break;
    case 6:
        _extend = _items.GetBooleanValue(Item(6)) ? 1 : 0;
        break;
    case 7:
        _lightGroup = _items.GetBooleanValue(Item(7)) ? 1 : 0;
        break;
    default:
        break;
    }
}
