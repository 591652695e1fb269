// The rapport dialog of an interactive run: the preview's pipeline over the
// run's records with the tile's frame among its components, then the dialog
// over the run's records, run modally and destroyed before the pipeline.

#include "CPIRapportComponent.h"
#include "ItemPane.h"
#include "RepeatPreviewPipeline.h"
#include "TessoloDialog.h"
#include "TessoloPlugin.h"

int32 RunTessoloDialog(TessoloPlugin& plugin)
{
    TessoloPlugin::TDialogRecords& records = plugin.DialogRecords();
    // The frame outlives the pipeline whose container lists it.
    CPIRapportComponent frame(ItemPane::MemoryController(), &records.rapport);
    TRepeatPreviewPipeline pipeline(plugin.ChannelMap(), &records.rapport, &records.repeat);
    frame.SetLayerFilter(&pipeline.repeater);
    pipeline.components.AddComponent(&frame, 1, 1);
    TTessoloPreview preview;
    preview.filters = &pipeline.filters;
    preview.components = &pipeline.components;
    preview.repeater = &pipeline.repeater;
    preview.reader = &pipeline.reader;
    preview.frame = &frame;
    preview.draw = &pipeline.draw;
    TessoloDialog dialog(plugin, preview);
    return int32(dialog.Run());
}
