#pragma once

// CPILayerPreConvertHSLG: a pre-layer that converts its source once,
// through the host's colour-space suite, into a private port of hue,
// saturation and lightness (composite channels 0-2) and grey (alpha 0), and
// then serves its views from that port as CPILayerPreReader does. The
// source space follows the document's mode: 0 RGB for mode 3, 2 CMYK for
// 4, 3 Lab for 9, 4 grey for 1; other modes are read as RGB. It takes its
// source from the layer before it, as any filter item does.

#include "CPILayerPrivatePortItem.h"

#include "qelsdk/PIColorSpace.h"

#include <memory>

class CConvertHSLGColorSpaceIF;

class CPILayerPreConvertHSLG : public CPILayerPrivatePortItem {
public:
    CPILayerPreConvertHSLG(PSChannelPortsSuite1* suite, PSColorSpaceSuite1* colorSpace,
                           CMemoryController* controller, int documentMode, VRect bounds);
    ~CPILayerPreConvertHSLG() override;

    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;

    // Converts the source port into the private port.
    virtual int16_t DoPreFilter(CPILayerPort* srcPort);

protected:
    int16_t _fill(CPILayerPort* srcPort) override { return DoPreFilter(srcPort); }

private:
    std::unique_ptr<CConvertHSLGColorSpaceIF> _converter;
    TChannelMap _map{};
    VRect _bounds;
};
