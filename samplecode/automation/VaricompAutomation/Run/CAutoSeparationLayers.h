#pragma once

// CAutoSeparationLayers: the automatic separation over the host's document.
// Each run of the search is one pass of its own filter container over the
// reduced view: the document reader (with the repeat records), the HSLB
// conversion and the search's histogram mask filter, all enabled; the mask
// filter is marked dirty for the view before every pass. The cursor around
// the search is the host's, through the UI hooks.

#include "CAutoSeparation.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <memory>

class CMemoryController;
class CPILayerCConvertHSLBColorSpace;
class CPILayerFilterCTNR;
class CPILayerFilterItem;
class CPILayerReader;
struct PSChannelPortsSuite1;

class CAutoSeparationLayers : public CAutoSeparation {
public:
    CAutoSeparationLayers(CSeparation* separation, const TTexts& texts, const THistogramHSLB& histogram,
                          const TAutoSeparationPalette& palette, int64_t documentWidth, int64_t documentHeight,
                          PSChannelPortsSuite1* ports, CMemoryController* memory,
                          const qelTypes::TChannelMap& channelMap, const qelTypes::TVRapportInfo& rapport,
                          const qelTypes::TRepeatInfo& repeat);
    ~CAutoSeparationLayers() override;

protected:
    int16_t SearchColorsExecuteFilter() override;
    bool CreateView() override;
    void DisposeView() override;
    void SetCursor(const char* name) override;

private:
    qelTypes::TChannelMap _channelMap;
    qelTypes::TVRapportInfo _rapport;
    qelTypes::TRepeatInfo _repeat;
    std::unique_ptr<CPILayerFilterCTNR> _container;
    std::unique_ptr<CPILayerReader> _reader;
    std::unique_ptr<CPILayerCConvertHSLBColorSpace> _convert;
    std::unique_ptr<CPILayerFilterItem> _maskItem;
    int _view = -1;
};
