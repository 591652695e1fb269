#pragma once

// CPILayerNMSepNColoration: the coloration layer behind the mask layer. It
// shows the mask channels (and the colour-difference channel) as colours:
// its coloration is rebuilt from the mask separation at every DoParameters,
// a background item first, then one item a visible mask colour, painting
// the channel of that colour's position (hidden colours keep their number).
//
// Per view (0 to 1024) a mode: 0 the masks in their coloration colours, 1
// the same laid over the exported RGB (the hybrid result's coloration), 2
// the colour-difference channel in the highlight ramp with the masks off, 3
// the masks in black. A view outside the table reads mode 0 and keeps no
// mode. Channel numbers start after the composite channels of the map's
// image mode when RGB is exported, else at 0.
//
// Messages: 16115-16119 and 16122 mark it dirty; 16128, 16129 and 16130 set
// the view's mode to 0, 2 and 3 and switch it on for that view; 16125
// switches it off. The separation is not owned. Host thread only.

#include "CPILayerNColoration.h"
#include "ColorationOptions.h"

#include <cstdint>
#include <memory>

class NColoration;
class NGradient;
class NMSeparation;
class NProfile;

class CPILayerNMSepNColoration : public CPILayerNColoration {
public:
    static constexpr int kViews = 1025;
    // The background item's channel number.
    static constexpr int kBackgroundChannel = -2;

    CPILayerNMSepNColoration(PSChannelPortsSuite1* suite, CMemoryController* controller,
                             NMSeparation* separation, const NProfile* profile);
    ~CPILayerNMSepNColoration() override;

    void InitLayerNMSepNColoration(NMSeparation* separation, const NProfile* profile);
    void DisposeLayerNMSepNColoration();

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;
    // Rebuilds the coloration for the map in that mode (0 to 3).
    virtual void Separation2Coloration(const TChannelMap* map, long mode);

    int GetViewMode(int view) const { return view >= 0 && view < kViews ? _modes[view] : 0; }
    NColoration* GetMaskColoration() { return _ownColoration.get(); }
    const ColorationOptions& GetColorationOptions() const { return _colorationOptions; }
    // The composite channels ahead of the mask channels for an image mode.
    static int CompositeChannels(int imageMode);

private:

    NMSeparation* _separation = nullptr;
    ColorationOptions _colorationOptions;
    int _modes[kViews] = {};
    std::unique_ptr<NGradient> _black;
    std::unique_ptr<NGradient> _highlight;
    std::unique_ptr<NColoration> _ownColoration;
};
