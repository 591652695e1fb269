/*
 * Runs the modal choice between three generate modes and writes the caller's variable only when OK
 * is pressed. Run enters the modal loop, Init turns the incoming mode into an index and builds the
 * panes, Notify moves the index or ends the dialog, and Destroy drops the panes. Until OK the
 * choice lives in the index alone, so Cancel has nothing to restore.
 */
#include "VaricompGenerateDialog.h"

#include "PushButtonPanes.h"
#include "TogglePanes.h"
#include "VaricompPreferencesTag.h"

using namespace varicompdialogs;

namespace {

// The radio item of each index.
constexpr long kRadioOf[3] = {3, 5, 4};

} // namespace

VaricompGenerateDialog::VaricompGenerateDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                               SPPluginRef plugin, uint32_t& mode)
    : VaricompDialogFrame(dialogs, items, plugin, kVaricompAutoExportPositionDLOGStr), _mode(mode)
{
}

VaricompGenerateDialog::~VaricompGenerateDialog() = default;

long VaricompGenerateDialog::Run(long resource)
{
    return Modal(_plugin, nullptr, resource);
}

int VaricompGenerateDialog::IndexOf(uint32_t mode)
{
    return mode == kModes[1] ? 1 : mode == kModes[2] ? 2 : 0;
}

int VaricompGenerateDialog::Init()
{
    _index = IndexOf(_mode);
    SkinItems();
    for (long id : {3L, 4L, 5L})
        if (wxControl* radio = Item(id))
            _radios.push_back(std::make_unique<RadioButtonPane>(_items, radio, kRadioOf[_index] == id));
    Suite().SetDefaultItemID(GetDialogRef(), 1);
    Suite().SetCancelItemID(GetDialogRef(), 2);
    for (long id : {1L, 2L})
        if (wxControl* button = Item(id))
            _buttons.push_back(std::make_unique<PushButtonPane>(_items, button));
    FinishInit();
    return 0;
}

void VaricompGenerateDialog::Destroy()
{
    // The panes were built on this dialog's items, so they are released before SaveAndStop.
    _buttons.clear();
    _radios.clear();
    SaveAndStop();
}

void VaricompGenerateDialog::_choose(int index)
{
    _index = index;
    // Each radio is written, not just the new one, so the old choice goes off: index 2 sets item 4
    // and clears items 3 and 5.
    for (int i = 0; i < 3; ++i)
        if (wxControl* radio = Item(kRadioOf[i]))
            _items.SetBooleanValue(radio, i == index);
}

void VaricompGenerateDialog::Notify(qelADMNotifier* notifier)
{
    if (!notifier)
        return;
    if (IsNotifier(notifier, kShowWindow)) {
        if (wxControl* field = Item(99)) {
            _items.Activate(field, true);
            _items.SelectAll(field);
        }
        return;
    }
    if (!notifier->control || !IsNotifier(notifier, kUserChanged))
        return;
    switch (_items.GetID(notifier->control)) {
    case 1:
        _mode = kModes[_index];
        Suite().EndModal(GetDialogRef(), 1, 0);
        break;
    case 2:
        Suite().EndModal(GetDialogRef(), 2, 1);
        break;
    // These cases are the inverse of kRadioOf and must change together with it.
    case 3:
        _choose(0);
        break;
    case 4:
        _choose(2);
        break;
    case 5:
        _choose(1);
        break;
    default:
        break;
    }
}
