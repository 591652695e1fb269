// The rapport dialog of an interactive run: the preview's pipeline (the
// document read into a filter container, repeated over the run's records,
// the tile's frame over the preview), the preview's drawer, then the dialog
// over the run's records, run modally and destroyed before the pipeline.

#include "CPIRapportComponent.h"
#include "TessoloDialog.h"
#include "TessoloPlugin.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerReader.h"
#include "CPILayerRepeater.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPSCMMDraw.h"
#include "ItemPane.h"

#include <qelsdk/PIUSuites.h>

int32 RunTessoloDialog(TessoloPlugin& plugin)
{
    TessoloPlugin::TDialogRecords& records = plugin.DialogRecords();
    CMemoryController* memory = ItemPane::MemoryController();
    auto* ports = const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
    qelTypes::TChannelMap map = plugin.ChannelMap();
    TLayerSrcDesc source{};
    CPILayerFilterCTNR filters(ports, memory, &map, &source);
    CPILayerReader reader(ports, memory);
    CPILayerRepeater repeater(ports, memory);
    repeater.SetRapportInfo(&records.rapport);
    repeater.SetRepeatInfo(&records.repeat);
    filters.EnableFilter(1, filters.AddFilter(&reader));
    filters.EnableFilter(1, filters.AddFilter(&repeater));
    // The frame outlives the container that lists it.
    CPIRapportComponent frame(memory, &records.rapport);
    CPIPreviewComponentCTNR components(memory);
    frame.SetLayerFilter(&repeater);
    components.AddComponent(&frame, 1, 1);
    CPSCMMDraw draw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, memory, nullptr, false);

    TTessoloPreview preview;
    preview.filters = &filters;
    preview.components = &components;
    preview.repeater = &repeater;
    preview.reader = &reader;
    preview.frame = &frame;
    preview.draw = &draw;
    TessoloDialog dialog(plugin, preview);
    return int32(dialog.Run());
}
