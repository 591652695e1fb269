/*
 * Runs the preferences dialog when the button is pushed or Command-K arrives, then copies the
 * confirmed choices into process-wide settings. Both triggers go through NotifyPushMessage, which
 * fills a TOutcome from an injected step or from the dialog's working values. What follows reads
 * the outcome alone, so a step can stand in for the real dialog without changes to the apply code.
 */
#include "ColorationsPreferencesBtnPaneUI.h"

#include "ColorationsGlobals.h"
#include "ColorationsPanelMessages.h"
#include "ColorationsPreferencesDialog.h"

#include "UColorDelta.h"
#include "UColorGradient.h"

namespace msg = colorationspanels;

ColorationsPreferencesBtnPane::ColorationsPreferencesBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID,
                                                             int pressedID, int disabledID,
                                                             NColorations* colorations,
                                                             NColorationSettingsFolder* folder, int folderFlags,
                                                             void* userData)
    : PicturePushButtonPane(suite, item, normalID, pressedID, disabledID, userData, true, false),
      CCommander(ItemPane::MemoryController()), _colorations(colorations), _folder(folder),
      _folderFlags(folderFlags)
{
}

ColorationsPreferencesBtnPane::~ColorationsPreferencesBtnPane() = default;

void ColorationsPreferencesBtnPane::NotifyPushMessage()
{
    if (!sDialogSuite)
        return;
    ColorationsPreferencesDialog dialog(*sDialogSuite, Suite());
    dialog.mSettingsFolder = _folder;
    dialog.mLocalFlag = uint32_t(_folderFlags);
    TOutcome outcome;
    // A step has to fill the outcome itself: fields it leaves alone keep the TOutcome defaults,
    // including result 2, which applies nothing.
    if (_step) {
        outcome = _step(dialog);
    } else {
        outcome.result = dialog.Run(GetItemRef() ? Suite().GetPluginRef(GetItemRef()) : nullptr, kDialogID);
        const ColorationsPreferencesDialog::Values& values = dialog.Working();
        outcome.colorDelta = int16_t(values.colorDelta);
        outcome.gamma = values.gamma;
        outcome.compositeChannels = values.compositeChannels;
        outcome.openingMode = dialog.OpeningTilerun();
        outcome.mode = values.tilerun;
    }
    if (outcome.result != 1)
        return;
    UColorDelta::sMethod = outcome.colorDelta;
    UColorGradient::sGamma = double(outcome.gamma);
    sUseCompositeChannelsNextCall = outcome.compositeChannels;
    if (outcome.mode != outcome.openingMode) {
        // The message data points at this local, so the pointer is valid only until the block
        // ends.
        int32_t mode = outcome.mode;
        Announce(msg::kMsgRepeatPreviewMode, &mode);
    }
}

void ColorationsPreferencesBtnPane::ListenToMessage(int32_t message, void* data)
{
    ItemPane::ListenToMessage(message, data);
}

bool ColorationsPreferencesBtnPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command);
    // Both letter cases count, and further modifiers do not matter as long as the Command bit is
    // set.
    if ((key != 'K' && key != 'k') || (CommandModifiers(command) & msg::kModCommand) == 0)
        return false;
    NotifyPushMessage();
    return true;
}
