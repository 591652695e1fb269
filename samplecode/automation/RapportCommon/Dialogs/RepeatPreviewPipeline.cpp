/*
 * Wires the preview's layer filters together for one run and gathers what they need from the
 * document. RepeatPreviewSourceOf fills a plain source struct of borrowed pointers and copied
 * values, and the constructor hands these to the reader, coloration and repeater, then adds them
 * to the filter container in the order the source asks for. The container is given the addresses
 * of the pipeline's own map and source, so the pipeline has to stay where it was built.
 */
#include "RepeatPreviewPipeline.h"

#include "CPIVipsFileSharedList.h"
#include "ItemPane.h"
#include "NColorations.h"
#include "RepeatReloadObjects.h"
#include "TDocumentInfo.h"
#include "TProfileDesc.h"

#include <qelsdk/PIUSuites.h>

namespace {

// The suite holder gives a const pointer, while the layer constructors take a mutable one.
PSChannelPortsSuite1* ports()
{
    return const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
}

} // namespace

TRepeatPreviewPipeline::TRepeatPreviewPipeline(const qelTypes::TChannelMap& documentMap,
                                               const qelTypes::TVRapportInfo* tile,
                                               const qelTypes::TRepeatInfo* repeat, const TRepeatPreviewSource& from)
    : map(documentMap), filters(ports(), ItemPane::MemoryController(), &map, &source),
      reader(ports(), ItemPane::MemoryController()),
      coloration(ports(), ItemPane::MemoryController(), from.files, from.images, from.width, from.height,
                 from.resolution),
      repeater(ports(), ItemPane::MemoryController()), components(ItemPane::MemoryController()),
      draw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, ItemPane::MemoryController(), nullptr, false),
      drawer(from.draw)
{
    reader.SetRapportInfo(tile);
    reader.SetRepeatInfo(repeat);
    // Colour space -1 means no embedded profile, and the reader then gets no colour info at all.
    if (from.profileSpace >= 0)
        reader.SetColorInfo(from.profileSpace, from.profileName.c_str());
    coloration.SetColoration(from.coloration);
    repeater.SetRapportInfo(tile);
    repeater.SetRepeatInfo(repeat);
    if (from.areaLimit)
        repeater.SetCropPreview(1);
    filters.EnableFilter(1, filters.AddFilter(&reader));
    // Exactly one of the two colorationFirst tests holds, so the coloration is added once, either
    // before or after the repeater.
    if (from.colorationFirst)
        filters.EnableFilter(0, filters.AddFilter(&coloration));
    filters.EnableFilter(1, filters.AddFilter(&repeater));
    if (!from.colorationFirst)
        filters.EnableFilter(0, filters.AddFilter(&coloration));
}

TRepeatPreviewSource RepeatPreviewSourceOf(const TDocumentInfo& document, NColorations* colorations,
                                           const TRepeatReloadObjects* reload, const TProfileDesc* profile)
{
    // colorationFirst and areaLimit keep their false defaults here; a caller that wants the
    // rapport's order sets them afterwards.
    TRepeatPreviewSource from;
    from.width = document.width;
    from.height = document.height;
    from.resolution = document.resolution;
    // The size is tested before GetAt(0), so an empty list gives no coloration, just like a null
    // one.
    from.coloration = colorations && colorations->Size(-1) > 0 ? colorations->GetAt(0) : nullptr;
    if (reload) {
        from.files = reload->Files();
        from.images = reload->Images();
        from.draw = reload->Draw();
    }
    if (profile) {
        from.profileSpace = profile->colorSpace;
        from.profileName = profile->name.Data();
    }
    return from;
}
