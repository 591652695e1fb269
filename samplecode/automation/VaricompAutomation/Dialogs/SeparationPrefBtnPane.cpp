/*
 * Opens the preferences dialog from a click or Command-K and, when it ends with OK, sends the
 * chosen curve path to the button's listeners. Both triggers meet in ShowPreferencesDlg, which
 * gets the dialog from MakeDialog and its result from RunDialog, so a subclass can replace either
 * step.
 */
#include "SeparationPrefBtnPane.h"

#include "VaricompAutoPreferencesDialog.h"

namespace {
constexpr uint16_t kCommand = 0x40, kOption = 0x80;
} // namespace

SeparationPrefBtnPane::SeparationPrefBtnPane(qelADMItemSuite& suite, IADMItem item, long normalID,
                                             long pressedID, long disabledID, CMemoryController* controller,
                                             SPPluginRef plugin, void* userData)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false),
      CCommander(controller), _controller(controller), _plugin(plugin)
{
}

SeparationPrefBtnPane::~SeparationPrefBtnPane() = default;

void SeparationPrefBtnPane::NotifyPushMessage()
{
    ShowPreferencesDlg();
}

void SeparationPrefBtnPane::ListenToMessage(int32_t message, void* data)
{
    ItemPane::ListenToMessage(message, data);
}

bool SeparationPrefBtnPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    // Other modifier bits are ignored: 0x40 passes, while 0xC0 is refused because it contains
    // kOption.
    if ((key != 'K' && key != 'k') || !(modifiers & kCommand) || (modifiers & kOption))
        return false;
    ShowPreferencesDlg();
    // The key counts as handled even if the dialog was cancelled.
    return true;
}

long SeparationPrefBtnPane::RunDialog(VaricompAutoPreferencesDialog& dialog)
{
    return dialog.Run();
}

std::unique_ptr<VaricompAutoPreferencesDialog> SeparationPrefBtnPane::MakeDialog()
{
    return std::make_unique<VaricompAutoPreferencesDialog>(*sDialogSuite, Suite(), _plugin);
}

void SeparationPrefBtnPane::ShowPreferencesDlg()
{
    // MakeDialog dereferences this pointer, so the test must come first.
    if (!sDialogSuite)
        return;
    std::unique_ptr<VaricompAutoPreferencesDialog> dialog = MakeDialog();
    if (!dialog || RunDialog(*dialog) != 1)
        return;
    // Listeners get a pointer into this local string, which ends with the method.
    std::string path = VaricompAutoPreferencesDialog::StoredPath(dialog->CurvePath());
    Announce(kMsgCurvePath, path.data());
}
