// The repeat dialog of an interactive run: the preview's pipeline over the
// run's records with the document's embedded profile and its first
// coloration on a layer the channel menu switches on, then the dialog made
// over the run's copies, run modally and destroyed before the pipeline.

#include "IterelleDialog.h"
#include "IterellePlugin.h"
#include "RepeatPreviewPipeline.h"

int32 RunIterelleDialog(IterellePlugin& plugin, IterellePlugin::TDialogRecords& records)
{
    const TDocumentInfo& doc = plugin.DocumentInfo();
    TRepeatPreviewSource from = RepeatPreviewSourceOf(doc, plugin.Colorations(), IterellePlugin::ReloadObjects(),
                                                      plugin.EmbeddedProfile());
    TRepeatPreviewPipeline pipeline(plugin.ChannelMap(), &records.rapport, &records.repeat, from);
    TIterellePreview preview;
    preview.filters = &pipeline.filters;
    preview.components = &pipeline.components;
    preview.repeater = &pipeline.repeater;
    preview.reader = &pipeline.reader;
    preview.coloration = &pipeline.coloration;
    preview.draw = pipeline.Drawer();
    preview.profileDescription = plugin.RGBProfileName();
    IterelleDialog dialog(plugin, records, preview);
    return int32(dialog.Run());
}
