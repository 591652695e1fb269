// The repeat dialog of an interactive run: the preview's pipeline over the
// run's records, then the dialog made over the run's copies, run modally and
// destroyed before the pipeline.

#include "IterelleDialog.h"
#include "IterellePlugin.h"
#include "RepeatPreviewPipeline.h"

int32 RunIterelleDialog(IterellePlugin& plugin, IterellePlugin::TDialogRecords& records)
{
    TRepeatPreviewPipeline pipeline(plugin.ChannelMap(), &records.rapport, &records.repeat);
    TIterellePreview preview;
    preview.filters = &pipeline.filters;
    preview.components = &pipeline.components;
    preview.repeater = &pipeline.repeater;
    preview.reader = &pipeline.reader;
    preview.draw = &pipeline.draw;
    preview.profileDescription = plugin.RGBProfileName();
    IterelleDialog dialog(plugin, records, preview);
    return int32(dialog.Run());
}
