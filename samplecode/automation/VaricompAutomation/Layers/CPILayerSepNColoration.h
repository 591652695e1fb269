#pragma once

// CPILayerSepNColoration: the layer behind the separation layer that renders
// the item channels as a coloration, for the preview and for the coloration
// result. Every DoParameters rebuilds its own coloration from the
// separation: one coloration item a visible separation item, numbered by
// the item's position over all items (hidden ones count), with the item's
// opacity. Per view (numbers 0 to 1024; higher views use mode 0) a mode:
// 0 each channel multiplies its item's ramp, 1 the channels lie as pigments
// over the source composite (channel numbers after the composite
// channels), 2 each channel multiplies the one default ramp.
//
// Messages: 16115-16119 and 16122 make the layer dirty; 16125-16127 switch
// it off for a view; 16128 (mode 0), 16129 (mode 1), 16130 and 16131 (mode
// 2) set the view's mode and switch it on.

#include "CPILayerNColoration.h"

#include <cstdint>
#include <memory>

class CSeparation;
class NColoration;
class NGradient;
class NProfile;

class CPILayerSepNColoration : public CPILayerNColoration {
public:
    static constexpr int kViews = 1025;

    CPILayerSepNColoration(PSChannelPortsSuite1* suite, CMemoryController* controller,
                           CSeparation* separation, const NProfile& profile);
    ~CPILayerSepNColoration() override;

    void InitLayerSepColoration(CSeparation* separation, const NProfile& profile);
    void DisposeLayerSepColoration();

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    // -108 when the separation's items cannot be held in place.
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    int64_t GetViewMode(int view) const { return view >= 0 && view < kViews ? _modes[view] : 0; }
    NColoration* GetSepColoration() { return _ownColoration.get(); }
    NGradient* GetDefaultGradient() { return _default.get(); }

private:

    CSeparation* _separation = nullptr;
    int64_t _modes[kViews] = {};
    std::unique_ptr<NGradient> _default;
    std::unique_ptr<NColoration> _ownColoration;
};
