/*
 * Fills the colour sampler's parameter record from the separation at every parameter call, packing
 * the visible items into consecutive slots. The preview kinds, the grey ramp, the source rectangle
 * and channels and the message handling come from the base class; this class only puts its own
 * sampler where the base had its coloration filter. An empty or absent separation gives a record
 * with no slots.
 */
#include "CPILayerSepColorSampler.h"

#include "CColorSamplerIF.h"
#include "CColorationIF.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "TColorSamplerData.h"

#include <cmath>
#include <cstring>

CPILayerSepColorSampler::CPILayerSepColorSampler(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                                 CSeparation* separation)
    : CPILayerSepColoration(suite, controller, separation), _sampler(std::make_unique<CColorSamplerIF>())
{
    // The base constructor has already pointed _filter at its coloration filter; this body runs
    // after it, so the sampler wins.
    _filter = _sampler.get();
}

CPILayerSepColorSampler::~CPILayerSepColorSampler()
{
    // _sampler is released right after this body, so the borrowed pointer is dropped first.
    _filter = nullptr;
}

int16_t CPILayerSepColorSampler::DoParameters(const TChannelMap*, int view)
{
    const int64_t kind = GetPreviewKind(view);
    auto& data = *reinterpret_cast<TColorSamplerData*>(_sampler->GetFilterDataAddr());
    // Wipes slots left by an earlier call that had more visible items.
    std::memset(static_cast<void*>(&data), 0, sizeof data);
    data.version = 2;
    data.colorSpace = 0;
    auto* grey = const_cast<unsigned char*>(GetDefaultGradient());
    int k = 0;
    if (CSeparation* set = GetSeparation(); set && set->CountItems() > 0) {
        if (!set->Lock())
            return kFailedErr;
        // The layer reads the first 56 item channels, as the ink preview.
        for (int j = 0; j < set->CountItems() && j < CColorationIF::kChannels; ++j) {
            CSeparationItem* item = set->GetSeparationItem(j);
            if (!item || !item->GetVisible())
                continue;
            unsigned char* table =
                kind == 0 ? reinterpret_cast<unsigned char*>(item->GetGradientBase()->colors) : grey;
            // k counts packed slots and j the item's position: with items 0 and 2 visible, slot 1
            // reads channel 2.
            data.channelGradient[k] = table;
            data.channelGradientRGB[k] = table;
            data.channelNo[k] = j;
            // Percent to 0 to 255, rounded: 50 gives 127.5 and is stored as 128.
            data.transparency[k] = int32_t(std::lround(double(item->GetOpacity()) * 255.0 / 100.0));
            data.channelMethod[k] =
                kind == 1 ? CColorSamplerIF::kMethodDisable : CColorSamplerIF::kMethodMultiply;
            data.channelCurve[k] = nullptr;
            data.textureRect[k] = nullptr;
            data.textureValue[k] = -1;
            data.textureRepeat[k] = nullptr;
            ++k;
        }
        set->Unlock();
    }
    data.channelCount = k;
    // Methods simulation without predominances, paper, ink limit or curves.
    data.globalCurve = nullptr;
    data.simulationType = 0;
    data.backPredominance = 255;
    data.forePredominance = 255;
    data.darkPredominance = 0;
    data.darkMode = 0;
    data.supportDensity = 0;
    data.maxInk = 255 * TColorSamplerData::kSlots;
    data.convertToLab = 0;
    return kNoErr;
}
