#pragma once

// CPILayerSepColorSampler: the coloration preview of the separation through
// the colour sampler (CColorSamplerIF) instead of the plain ink filter: each
// visible item is one sampler slot reading the item's channel (its position
// over all items) through its own ramp (kind 0) or the default grey ramp
// (kind 2), multiplied by its opacity, in RGB. Kind 1 gives every slot the
// grey ramp switched off, so the paper stays white. The sampler is set to
// its simulation of methods without predominances, ink limit, curves or
// textures. Items past the first 56 are not painted. Views,
// kinds and messages are those of CPILayerSepColoration.

#include "CPILayerSepColoration.h"

#include <memory>

class CColorSamplerIF;

class CPILayerSepColorSampler : public CPILayerSepColoration {
public:
    CPILayerSepColorSampler(PSChannelPortsSuite1* suite, CMemoryController* controller,
                            CSeparation* separation);
    ~CPILayerSepColorSampler() override;

    // -108 when the separation's items cannot be held in place.
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;

    CColorSamplerIF* GetSampler() { return _sampler.get(); }

private:
    std::unique_ptr<CColorSamplerIF> _sampler;
};
