#pragma once

// CPILayerSepCurve: the preview layer behind the separation layer that maps
// its input through the user's curve (256 bytes, the identity at first),
// optionally read from a curve file. Each view (numbers 0 to 1024) has an
// enabled flag, set by the preview messages, and a toggle flag, flipped by
// kMsgToggle: an enabled view shows the curve while its toggle is set.
// Views above 1024 keep no flags: the preview messages switch them on and
// off, the toggle does not reach them.
//
// kMsgCurveFile carries a UTF-8 path (a zero-terminated string): the file's
// first curve replaces the layer's curve, and the whole layer becomes dirty;
// a file that cannot be read changes nothing.

#include "CPILayerFilterItem.h"

#include <cstdint>
#include <memory>

class CCurveIF;

class CPILayerSepCurve : public CPILayerFilterItem {
public:
    static constexpr int kViews = 1025;
    static constexpr int32_t kMsgToggle = 16132;
    static constexpr int32_t kMsgCurveFile = 16601;

    CPILayerSepCurve(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerSepCurve() override;

    uint8_t* GetCurve() { return _curve; }
    // Copies the curve into the image filter's table.
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    bool IsViewEnabled(int view) const { return view >= 0 && view < kViews && _enabled[view] != 0; }
    bool IsViewToggled(int view) const { return view >= 0 && view < kViews && _toggled[view] != 0; }

private:
    // False when the file cannot be read.
    bool _loadCurve(const char* path);

    uint8_t _curve[256];
    uint8_t _enabled[kViews] = {};
    uint8_t _toggled[kViews] = {};
    std::unique_ptr<CCurveIF> _curveFilter;
};
