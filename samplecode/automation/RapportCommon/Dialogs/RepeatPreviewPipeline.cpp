#include "RepeatPreviewPipeline.h"

#include "ItemPane.h"

#include <qelsdk/PIUSuites.h>

namespace {

PSChannelPortsSuite1* ports()
{
    return const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
}

} // namespace

TRepeatPreviewPipeline::TRepeatPreviewPipeline(const qelTypes::TChannelMap& documentMap,
                                               const qelTypes::TVRapportInfo* tile,
                                               const qelTypes::TRepeatInfo* repeat)
    : map(documentMap), filters(ports(), ItemPane::MemoryController(), &map, &source),
      reader(ports(), ItemPane::MemoryController()), repeater(ports(), ItemPane::MemoryController()),
      components(ItemPane::MemoryController()),
      draw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, ItemPane::MemoryController(), nullptr, false)
{
    repeater.SetRapportInfo(tile);
    repeater.SetRepeatInfo(repeat);
    filters.EnableFilter(1, filters.AddFilter(&reader));
    filters.EnableFilter(1, filters.AddFilter(&repeater));
}
