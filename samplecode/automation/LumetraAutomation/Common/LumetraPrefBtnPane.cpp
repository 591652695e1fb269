/*
 * Runs the preferences dialog on a push or its shortcut and passes the accepted values on to the
 * listeners. Both ways in meet in NotifyPushMessage, and Tell does the sending while the dialog
 * object still exists.
 */
#include "LumetraPrefBtnPane.h"

#include "LumetraPreferences.h"

LumetraPrefBtnPane::LumetraPrefBtnPane(qelADMItemSuite& items, IADMItem item, qelADMDialogSuite5& dialogs,
                                       SPPluginRef plugin, double resolution, long normalID, long pressedID,
                                       long disabledID)
    : PicturePushButtonPane(items, item, normalID, pressedID, disabledID), CCommander(ItemPane::MemoryController()),
      _dialogs(dialogs), _plugin(plugin), _resolution(resolution)
{
}

void LumetraPrefBtnPane::NotifyPushMessage()
{
    LumetraPreferencesDialog dialog(_dialogs, Suite(), _plugin);
    // Must be set before Run, because the dialog converts its size limits with it.
    dialog.resolution = _resolution;
    if (dialog.Run(_plugin) == 1)
        Tell(dialog);
}

void LumetraPrefBtnPane::Tell(const LumetraPreferencesDialog& dialog)
{
    TMeasure size{dialog.squareSize, int16_t(dialog.units)};
    // The message points into the dialog's own colour array, so listeners can count on it only
    // during the announcement.
    TLumetraColorMessage first{this, dialog.colour1, dialog.space1};
    TLumetraColorMessage second{this, dialog.colour2, dialog.space2};
    ADMRGBColor selection = dialog.selection;
    double zoom = dialog.defaultScale;
    Announce(lumetramsg::kSquareSize, &size);
    Announce(lumetramsg::kSquareColor1, &first);
    Announce(lumetramsg::kSquareColor2, &second);
    Announce(kMsgSelectionColour, &selection);
    Announce(kMsgZoom, &zoom);
}

bool LumetraPrefBtnPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command);
    // Only this one modifier bit is tested, so further modifiers do not stop the shortcut.
    if ((key != 'k' && key != 'K') || !(CommandModifiers(command) & 0x40))
        return false;
    NotifyPushMessage();
    return true;
}
