#pragma once

// NRipEmbedColorationTransform ("EmbedColoration"): leaves the pixels as they
// are and appends the colorations of the job source "SourceID" (a colorations
// resource) to the image's Photoshop image resources
// ("photoshop-resources-data") as a colorations block (type 'XCM ', numbered
// among the plug-in blocks), so that a file written with those resources
// carries them. Earlier blocks, colorations blocks included, stay.
//
// The resources come from outside files: before anything is appended, every
// block is checked ("8BIM", name and size inside the blob); resources that
// do not hold whole blocks are reported ("Embed coloration transform error.
// Malformed Photoshop resources") and the link fails, the image's resources
// unchanged. An empty Id is "Embed coloration transform error. Empty source
// ID"; a source that is not colorations is "Can't find the sourceID %s".
// Outside a manager of an object of a job the failure marker leaves the
// link.

#include "NRipTransformClass.h"

#include <cstdint>
#include <vector>

QEL_DECLARE_TRANSFORM_CLASS(NRipEmbedColorationTransform, NRipTransform)

namespace NRipEmbedColoration {

// The resources `blob` followed by a colorations block holding `colorations`
// (UTF-8, no terminating zero): true, or false when `blob` does not hold
// whole resource blocks (the output then untouched).
bool Appended(const std::vector<uint8_t>& blob, const std::string& colorations, std::vector<uint8_t>& output);

} // namespace NRipEmbedColoration
