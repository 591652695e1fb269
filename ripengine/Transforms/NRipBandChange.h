#pragma once

// What the "BandAddition" and "BandCount" transforms share: their parameters
// and the band change itself. Both add white bands, drop trailing bands,
// extract a run of bands, or append the bands of another source of the job
// fitted to the image; they differ only in how their number reads (a
// difference, or the band count wanted) and in the exception they raise.
//
// Rules:
// - Without a source ID, N >= 1 joins N white bands of the input's
//   interpretation, size, resolutions and depth; N <= 0 keeps the first
//   B + N bands, or with a start s >= 0 the -N bands from s on.
// - With a source ID the source (one band of it when "channel" names one)
//   goes through the object's placement matrix (local times global) into
//   the object's bounds at the output resolution, scaled by the global
//   matrix's scale (a repeating object: the whole placed extent), is fitted
//   to the input's size and joined after the input's bands.
// - The result's "photoshop-channel-map" is rebuilt for the new bands.
// Failures throw the transform's exception with the messages below, or the
// bare -1 where the run ends without a message.

#include "NString.h"
#include "QelVImage.h"

#include <cstdint>
#include <functional>
#include <string>

class NRipTransform;

struct TRipBandTParams {
    int32_t number = 0;
    NString sourceID;
    int32_t channel = -1;
    int32_t start = -1;
};

namespace NRipBandChange {

// The record from the transform's refactored copy; -1 without one.
int32_t Read(NRipTransform& transform, TRipBandTParams& params);

// The band change of the input by the difference `difference`; `raise`
// throws the transform's exception with the given message.
QelVImage Apply(NRipTransform& transform, const QelVImage& input, const TRipBandTParams& params,
                int32_t difference, const std::function<void(const std::string&)>& raise);

// The bits per sample of the image's band format.
int32_t BitsPerSample(const QelVImage& image);

} // namespace NRipBandChange
