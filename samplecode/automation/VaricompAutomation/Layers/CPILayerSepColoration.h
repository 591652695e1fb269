#pragma once

// CPILayerSepColoration: the preview layer that paints the separation's
// item channels as coloured inks on white paper (CColorationIF). Each
// visible item multiplies its own colour ramp (preview kind 0) or the one
// default grey ramp (kind 2) by its opacity; hidden items leave the paper.
// Kind 1 gives the items no ramp, so the paper stays white. The kinds are
// kept for views 0 to 1024; higher views show kind 0. Items past the
// coloration record's 56 channels are not painted.
//
// Messages: the separation's changes (16115-16119, 16122) make the whole
// layer dirty; 16125-16127 switch it off for a view; 16128 (kind 0), 16129
// (kind 1), 16130 and 16131 (kind 2) set the view's kind and switch it on.

#include "CPILayerFilterItem.h"

#include <cstdint>
#include <memory>

class CColorationIF;
class CSeparation;

class CPILayerSepColoration : public CPILayerFilterItem {
public:
    static constexpr int kViews = 1025;

    CPILayerSepColoration(PSChannelPortsSuite1* suite, CMemoryController* controller,
                          CSeparation* separation);
    ~CPILayerSepColoration() override;

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    int64_t GetPreviewKind(int view) const { return view >= 0 && view < kViews ? _kinds[view] : 0; }
    // Black (entry 0) to white (entry 255), four bytes an entry.
    const uint8_t* GetDefaultGradient() const { return _gradient; }
    CColorationIF* GetColorationFilter() { return _coloration.get(); }
    CSeparation* GetSeparation() const { return _separation; }

private:

    CSeparation* _separation;
    int64_t _kinds[kViews] = {};
    uint8_t _gradient[256 * 4];
    uint8_t _stops[256];
    std::unique_ptr<CColorationIF> _coloration;
};
