// The repeat dialog of an interactive run: the preview's pipeline (the
// document read into a filter container, repeated by the repeater over the
// run's records), the preview's drawer, then the dialog made over the run's
// copies, run modally and destroyed before the pipeline.

#include "IterelleDialog.h"
#include "IterellePlugin.h"

#include "CPILayerFilterCTNR.h"
#include "CPILayerReader.h"
#include "CPILayerRepeater.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPSCMMDraw.h"
#include "ItemPane.h"

#include <qelsdk/PIUSuites.h>

#include <memory>

int32 RunIterelleDialog(IterellePlugin& plugin, IterellePlugin::TDialogRecords& records)
{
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
    CPIPreviewComponentCTNR components(memory);
    CPSCMMDraw draw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, memory, nullptr, false);

    TIterellePreview preview;
    preview.filters = &filters;
    preview.components = &components;
    preview.repeater = &repeater;
    preview.reader = &reader;
    preview.draw = &draw;
    preview.profileDescription = plugin.RGBProfileName();
    IterelleDialog dialog(plugin, records, preview);
    return int32(dialog.Run());
}
