// The plug-in object's share of the run's second stage: the fitting its
// dialogs call, the duplicate question of the merge and the list of the
// coloration files that did not load, shown in the plug-in's dialogs.
#include "ColorationsPlugin.h"

#include "CPSCMMDraw.h"
#include "ColorationsDuplicateDialog.h"
#include "ColorationsListAlert.h"

CPSCMMDraw* ColorationsPreviewDraw();

void ColorationsPlugin::UpdateColorationHybrid(NColoration* coloration, bool apply, bool setProfile)
{
    CColorationsRun::UpdateColorationHybrid(coloration, apply, setProfile);
}

int ColorationsPlugin::AskDuplicate(NColoration* existing, NColoration* incoming, bool& applyToAll)
{
    ColorationsDuplicateDialog dialog(mDialogs, mItems);
    dialog.documentInfo = &mDocumentInfo;
    dialog.channelMap = &mChannelMap;
    dialog.layerSource = &mLayerSource;
    dialog.rapport = &mRapport;
    dialog.repeat = &mRepeat;
    dialog.existing = existing;
    dialog.incoming = incoming;
    dialog.previewDraw = ColorationsPreviewDraw();
    const long answer = dialog.Run(mPlugin, ColorationsDuplicateDialog::kResourceID);
    applyToAll = dialog.applyToAll;
    return int(answer);
}

void ColorationsPlugin::TellUnreadableFiles(int16_t message, const std::vector<std::string>& files)
{
    CColorationsRun::TellUnreadableFiles(message, files);
    ColorationsListAlert alert(mDialogs, mItems, String(message), files);
    alert.Modal(mPlugin, nullptr, ColorationsListAlert::kDialogID);
}
