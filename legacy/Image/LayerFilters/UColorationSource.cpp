/*
 * Works out the answer in local values and passes them to CPILayerFilter::AnswerSource in one
 * call. The locals start as the answer for no coloration, and a coloration then overwrites them.
 */
#include "UColorationSource.h"

#include "CPILayerFilter.h"
#include "CPILayerPort.h"
#include "NColoration.h"
#include "NColorations.h"

void UColorationSource::Answer(NColoration* coloration, const qelTypes::TChannelMap& layer, uint64_t merged,
                               uint64_t alpha, qelTypes::VRect* srcRect, qelTypes::TChannelMap* srcMap, int* srcMode,
                               double* srcRate, double* cost, const qelTypes::VRect* dstRect, double dstRate)
{
    const qelTypes::VRect rect = dstRect ? *dstRect : qelTypes::VRect{};
    qelTypes::TChannelMap map{};
    CPILayerFilter::ClearMap(map);
    qelTypes::VRect source{};
    int mode = -1;
    if (coloration) {
        source = rect;
        *CPILayerFilter::ChannelWord(map, CPILayerPort::kMergedComposite) = merged;
        *CPILayerFilter::ChannelWord(map, CPILayerPort::kAlpha) = alpha;
        bool composite = false;
        // A coloration whose parent is not an NColorations has no setting to read, so its mode
        // stays -1.
        auto* document = dynamic_cast<NColorations*>(coloration->Parent());
        if (document && document->AttributeForKey("UseCompositeChannels", &composite) && composite)
            mode = layer.mode;
    }
    // Edges 4, 8, 20, 24 give 16.0 * 16.0 = 256; multiplying as doubles keeps a large area from
    // overflowing.
    const double area =
        CPILayerFilter::EmptyRect(rect) ? 0.0 : double(rect.right - rect.left) * double(rect.bottom - rect.top);
    CPILayerFilter::AnswerSource(srcRect, srcMap, srcMode, srcRate, cost, source, map, mode, dstRate, area);
}
