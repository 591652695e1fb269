#pragma once

// NRipChromundTransform ("Chromund"): separates an RGB image into the ink
// channels of a Chromund engine configuration ("BaseConfig", with the
// engine's "ExtraParams"). The channels' count, order and names are the
// configuration's. The job makes one itself from its output's Chromund
// settings (NRipJob::CheckChromund).
//
// Rules:
// - The engine works on 16 bits: the input is raised to 16 bits first and
//   16-bit results come back at 8 bits, so the transform always yields 8-bit
//   channels (a multiband input passes through, only its depth changes).
// - RGB, sRGB and RGB16 inputs with more than three bands send their first
//   three to the engine and append the others after the engine's channels.
// - Any other interpretation fails with "Invalid space".
// - Without refactored data the bare failure marker leaves Link.

#include "NRipTransformClass.h"

QEL_DECLARE_TRANSFORM_CLASS(NRipChromundTransform, NRipTransform)

namespace ripchromund {
// RGB, sRGB or RGB16.
bool IsRgb(int interpretation);
// `engine` over the first `colourBands` bands of `image`, the bands beyond
// them appended after the engine's result.
template <class Engine> QelVImage WithExtraBands(QelVImage image, int colourBands, Engine engine)
{
    if (image.Bands() <= colourBands)
        return engine(image);
    QelVImage extra = image.extract_bands(colourBands, image.Bands() - colourBands);
    QelVImage converted = engine(image.extract_bands(0, colourBands));
    return converted.bandjoin(extra);
}
} // namespace ripchromund
