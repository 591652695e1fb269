#pragma once

// The live preview's pipeline of the repeat and rapport dialogs for one
// interactive run: the document's channel map, a filter container with the
// document reader and the repeater over the run's tile and repeat records
// (the repeater hears their changes as 17100 and 17101), the preview's
// component container and its drawer over the host's display. The records
// stay the caller's and must outlive the pipeline.

#include "CPILayerFilterCTNR.h"
#include "CPILayerReader.h"
#include "CPILayerRepeater.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPSCMMDraw.h"
#include "qelRapport.h"

struct TRepeatPreviewPipeline {
    TRepeatPreviewPipeline(const qelTypes::TChannelMap& documentMap, const qelTypes::TVRapportInfo* tile,
                           const qelTypes::TRepeatInfo* repeat);

    qelTypes::TChannelMap map;
    TLayerSrcDesc source{};
    CPILayerFilterCTNR filters;
    CPILayerReader reader;
    CPILayerRepeater repeater;
    CPIPreviewComponentCTNR components;
    CPSCMMDraw draw;
};
