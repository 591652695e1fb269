// The rapport dialog of an interactive run: the preview's pipeline over the
// run's tile record and a repeat record of its own reset for the document's
// resolution (the preview shows the tile at the document's size whatever
// the stored repeat says), with the document's embedded profile, the first
// coloration on a layer the channel menu switches on, the repeater bounded
// to a band around what is shown, and the tile's frame among its
// components; then the dialog over the run's records, run modally and
// destroyed before the pipeline.

#include "CPIRapportComponent.h"
#include "ItemPane.h"
#include "RepeatPreviewPipeline.h"
#include "TessoloDialog.h"
#include "TessoloPlugin.h"

int32 RunTessoloDialog(TessoloPlugin& plugin)
{
    TessoloPlugin::TDialogRecords& records = plugin.DialogRecords();
    const TDocumentInfo& doc = plugin.DocumentInfo();
    qelTypes::TRepeatInfo previewRepeat{};
    qelRapp_ResetRepeat(&previewRepeat, doc.resolution);

    TRepeatPreviewSource from = RepeatPreviewSourceOf(doc, plugin.Colorations(), TessoloPlugin::ReloadObjects(),
                                                      plugin.EmbeddedProfile());
    from.colorationFirst = true;
    from.areaLimit = true;

    // The frame outlives the pipeline whose container lists it.
    CPIRapportComponent frame(ItemPane::MemoryController(), &records.rapport);
    TRepeatPreviewPipeline pipeline(plugin.ChannelMap(), &records.rapport, &previewRepeat, from);
    frame.SetLayerFilter(&pipeline.repeater);
    pipeline.components.AddComponent(&frame, 1, 1);
    TTessoloPreview preview;
    preview.filters = &pipeline.filters;
    preview.components = &pipeline.components;
    preview.repeater = &pipeline.repeater;
    preview.reader = &pipeline.reader;
    preview.coloration = &pipeline.coloration;
    preview.frame = &frame;
    preview.draw = pipeline.Drawer();
    preview.profileName = from.profileName;
    TessoloDialog dialog(plugin, preview);
    return int32(dialog.Run());
}
