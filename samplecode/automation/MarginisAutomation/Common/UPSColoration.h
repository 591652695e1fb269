#pragma once

// The document's colorations for the image plug-ins (trapping, repeat and
// rapport): read from the resources the colorations plug-in stores (the
// XML form 'XCM ' first, else the older binary 'Cols', 'Colo' n and
// 'Clxo' n), and brought in step with the document's channels.
//
// Reading: a missing resource is no error; a present one that cannot be
// read is raised as its int code. The binary walk stops at the first
// missing 'Colo' n, or after a coloration without its 'Clxo' n; it then
// gives the colorations the RGB and CMYK working profiles by name.

#include "NColorations.h"
#include "ResourcesHelperCaller.h"
#include "TChannelInfo.h"
#include "qelTypes.h"

#include <string>
#include <vector>

class UPSColoration {
public:
    UPSColoration() = delete;

    // For data that refers to other files: two texts, a text result and the
    // caller's data.
    using TReadProc = int (*)(const char*, const char*, char**, void*);

    static int32_t ReadColorationResources(ResourcesHelperCaller* caller, NColorations& colorations,
                                           const std::string& rgbProfile, const std::string& cmykProfile,
                                           TReadProc read = nullptr, void* data = nullptr, int engine = 0);
    // Every coloration updated from the channels (the first one's items after
    // the first made visible), or, without colorations, one made from them
    // under `name` with a background item named `background`. 0.
    static int32_t UpdateColorationResources(NColorations& colorations, qelTypes::TChannelMap& map,
                                             const std::vector<TChannelInfo>& channels,
                                             const std::string& background, const std::string& name,
                                             bool composite, int engine = 0);
    // The colorations a repeat preview colours the document with: read as
    // above with the document's folder (marked or not, empty for a document
    // never saved) as their relative path, named after the title without
    // its extension, brought in step with the channels (the texts cut to 64
    // bytes; the composite flag is the collection's "UseCompositeChannels"),
    // the first one's proofing off ("Active" "N"). 0 or the first failure.
    static int32_t ReadPreviewColorations(ResourcesHelperCaller* caller, NColorations& colorations,
                                          const std::string& folder, const std::string& title,
                                          const std::string& rgbProfile, const std::string& cmykProfile,
                                          qelTypes::TChannelMap& map, const std::vector<TChannelInfo>& channels,
                                          const std::string& background, const std::string& name);
};

// The default read procedure: reads nothing; 0.
int _defaultReadResources_fn(const char*, const char*, char**, void*);
