#pragma once

// The live preview's pipeline of the repeat and rapport dialogs for one
// interactive run: the document's channel map, a filter container with the
// document reader, the coloration layer (added switched off: the channel
// menu switches it on, 17320, for the composite of a document without
// colour channels, whose preview is then the first coloration's colours)
// and the repeater over the run's tile and repeat records (the repeater
// hears their changes as 17100 and 17101), the preview's component
// container and its drawer over the host's display (the plug-in's, when it
// made one at reload). The records, the coloration and the shared lists
// stay the caller's and must outlive the pipeline.

#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CPILayerReader.h"
#include "CPILayerRepeater.h"
#include "CPIPreviewComponentCTNR.h"
#include "CPSCMMDraw.h"
#include "qelRapport.h"

#include <string>

class CPIFileSharedList;
class CPIImageRectSharedList;
class NColoration;
class NColorations;
class TRepeatReloadObjects;
struct TDocumentInfo;
struct TProfileDesc;

// What a run gives its preview besides the records.
struct TRepeatPreviewSource {
    // The document's width, height (pixels) and resolution (pixels per inch).
    double width = 1, height = 1, resolution = 72;
    // The first coloration of the document, or none.
    NColoration* coloration = nullptr;
    // The lists the coloration layer reads texture files through.
    CPIFileSharedList* files = nullptr;
    CPIImageRectSharedList* images = nullptr;
    // The document's embedded profile: its host colour space (-1 none) and name.
    int16_t profileSpace = -1;
    std::string profileName;
    // The rapport's order: the coloration before the repeater (the repeat's
    // order is the repeater first).
    bool colorationFirst = false;
    // Bounds what the repeater lays out to a band around the destination.
    bool areaLimit = false;
    // The plug-in's drawer; null draws through the pipeline's own.
    CStDraw* draw = nullptr;
};

// A run's source in the repeat's order: the document's size and resolution,
// the first of its colorations (when it has any), the reload's lists and
// drawer (when there are), the embedded profile (when there is one).
TRepeatPreviewSource RepeatPreviewSourceOf(const TDocumentInfo& document, NColorations* colorations,
                                           const TRepeatReloadObjects* reload, const TProfileDesc* profile);

struct TRepeatPreviewPipeline {
    TRepeatPreviewPipeline(const qelTypes::TChannelMap& documentMap, const qelTypes::TVRapportInfo* tile,
                           const qelTypes::TRepeatInfo* repeat, const TRepeatPreviewSource& from = {});

    // The drawer the preview draws with.
    CStDraw* Drawer() { return drawer ? drawer : &draw; }

    qelTypes::TChannelMap map;
    TLayerSrcDesc source{};
    CPILayerFilterCTNR filters;
    CPILayerReader reader;
    CPILayerNColoration coloration;
    CPILayerRepeater repeater;
    CPIPreviewComponentCTNR components;
    CPSCMMDraw draw;
    CStDraw* drawer = nullptr;
};
