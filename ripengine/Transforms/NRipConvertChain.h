#pragma once

// TRipConvertChain: what a profile conversion hands the image engine's
// profile chain, built once from the steps: one name (a profile path in
// UTF-8, a built-in name such as "@sRGB", or none), intent, colour model
// (the colour-management framework's code) and space (the ticket's code) a
// step, the flags byte, the last step's shadow optimiser and the engine code
// in force (the caller's, replaced by each step that names a CMM).
//
// Apply decides first whether a conversion is made at all: a multichannel
// destination retags the image MULTIBAND; a grey one retags it B_W when the
// job's output has two or more channels; a multiband image, or a grey image
// of two or more bands, without an embedded profile of its band count is
// retagged by the destination (grey B_W, Lab LAB, CMYK CMYK, RGB RGB) and
// keeps its pixels; a transparency band after the colour bands is no such
// band (grey with alpha is grey). Otherwise the framework's engine for the
// code and flags must be available ("CMM Engine not available (%d)") and the
// image's colour goes through the chain, its transparency band joined back
// after the converted colour at the result's depth. Without steps the input
// comes back.

#include "NColorConversion.h"
#include "QelVImage.h"

#include <cstdint>
#include <string>
#include <vector>

struct TRipConvertChain {
    std::vector<std::string> names;
    std::vector<bool> named; // false where the chain has no entry
    std::vector<int> intents;
    std::vector<int> models;
    std::vector<int> spaces;
    uint32_t flags = 0;
    double shadowOptimizer = 0.0;
    int32_t engine = 0;

    static TRipConvertChain Build(const NColorConversionList& steps, int32_t engineInForce,
                                  uint64_t jobFlags);
    size_t Count() const { return spaces.size(); }
    // The engine id the framework answers for the engine and flags; throws
    // NRipCMMConvertTransformException when it cannot be used.
    int32_t MatchedEngine() const;
    QelVImage Apply(const QelVImage& input, int32_t outputChannels) const;
    // Whether Apply to the destination space code (-1 for a profile) keeps
    // the input's pixels, only retagging them, in a job whose output has
    // `outputChannels` channels.
    static bool KeepsPixels(int32_t destination, const QelVImage& input, int32_t outputChannels);
};
