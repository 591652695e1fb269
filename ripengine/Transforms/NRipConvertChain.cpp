/*
 * Turns a list of conversion steps into parallel per-step arrays and runs an image through them.
 * Build fills the arrays. Apply looks at the last step's space to choose between retagging and
 * converting, so the earlier steps count only once pixels are really converted. An image with a
 * trailing transparency band is split, its colour part is sent through Apply again, and the two
 * are joined. MatchedEngine is asked only on the converting path, so a plain retag needs no
 * engine.
 */
#include "NRipConvertChain.h"

#include "NRipImageTags.h"
#include "NRipTransformExceptions.h"
#include "NRipUtils.h"
#include "NString.h"
#include "qelCMM.h"

namespace {

// These are compared with the space code of the last step; a step given by profile path carries -1
// and equals none of them.
constexpr int32_t kMultichannel = 0;
constexpr int32_t kGray = 1;
constexpr int32_t kLab = 3;
constexpr int32_t kCmyk = 4;
constexpr int32_t kRgb = 6;

// The band of an image's transparency when it follows its colour bands
// (grey with alpha, RGBA, CMYK with alpha), else -1.
int32_t trailingAlpha(const QelVImage& image)
{
    // With four bands and transparency at index 3 the answer is 3; at index 1 it is -1, because
    // cutting the image there would lose colour bands.
    const int32_t alpha = NRipUtils::_getTransparencyIndex(image);
    return alpha > 0 && alpha == image.Bands() - 1 ? alpha : -1;
}

bool isLab(const QelVImage& image)
{
    return image.Type() == VIPS_INTERPRETATION_LAB || image.Type() == VIPS_INTERPRETATION_LABQ ||
           image.Type() == VIPS_INTERPRETATION_LABS;
}

} // namespace

// Each step adds one entry to every vector, because the indexes must agree: Count reads spaces
// while Apply walks names. With engineInForce 2 and steps naming -1, 5 and -1, the engine ends as
// 5. The shadow optimiser is overwritten each time, so the last step's value stands even when it
// is zero.
TRipConvertChain TRipConvertChain::Build(const NColorConversionList& steps, int32_t engineInForce,
                                         uint64_t jobFlags)
{
    TRipConvertChain chain;
    chain.engine = engineInForce;
    for (const auto& step : steps) {
        if (step->space == -1) {
            chain.names.push_back(step->profilePath.Data(NString::kEncodingUTF8));
            chain.named.push_back(true);
            chain.models.push_back(0);
        } else {
            const NColorConversion::TSpace* entry = NColorConversion::SpaceByCode(step->space);
            // An unknown code, or one without a chain name, stores an empty string to hold its
            // index; named then makes Apply pass null for it.
            chain.names.push_back(entry && entry->chain ? entry->chain : "");
            chain.named.push_back(entry && entry->chain);
            chain.models.push_back(entry ? entry->model : 0);
        }
        chain.spaces.push_back(step->space);
        chain.intents.push_back(step->intent);
        if (step->engine != -1)
            chain.engine = step->engine;
        chain.shadowOptimizer = step->shadowOptimizer;
    }
    chain.flags = NColorConversion::FlagsOf(steps, jobFlags);
    return chain;
}

int32_t TRipConvertChain::MatchedEngine() const
{
    const int32_t id = qelCMM_MatchEngine(engine, flags);
    if (qelCMM_IsEngineAvailable(id) == 0)
        throw NRipCMMConvertTransformException(
            NString::StringWithFormat("CMM Engine not available (%d)", id));
    return id;
}

bool TRipConvertChain::KeepsPixels(int32_t destination, const QelVImage& input, int32_t outputChannels)
{
    if (destination == kMultichannel || (destination == kGray && outputChannels >= 2))
        return true;
    const int type = input.Type();
    // A grey image's transparency is no second ink: grey with alpha is colour.
    const int32_t colourBands = input.Bands() - (trailingAlpha(input) != -1 ? 1 : 0);
    // A B_W image of two bands, the second being transparency, counts 2 - 1 = 1 colour band and is
    // not kept here; with two colour bands it is kept, unless a matching profile says what they
    // mean.
    return !NRipImageTags::HasMatchingProfile(input) &&
           (type == VIPS_INTERPRETATION_MULTIBAND || (type == VIPS_INTERPRETATION_B_W && colourBands >= 2));
}

QelVImage TRipConvertChain::Apply(const QelVImage& input, int32_t outputChannels) const
{
    if (spaces.empty())
        return input;
    const int32_t destination = spaces.back();
    if (destination == kMultichannel)
        return NRipImageTags::Retagged(input, VIPS_INTERPRETATION_MULTIBAND);
    if (destination == kGray && outputChannels >= 2)
        return NRipImageTags::Retagged(input, VIPS_INTERPRETATION_B_W);
    if (KeepsPixels(destination, input, outputChannels)) {
        switch (destination) {
        case kGray:
            return NRipImageTags::Retagged(input, VIPS_INTERPRETATION_B_W);
        case kLab:
            return NRipImageTags::Retagged(input, VIPS_INTERPRETATION_LAB);
        case kCmyk:
            return NRipImageTags::Retagged(input, VIPS_INTERPRETATION_CMYK);
        case kRgb:
            return NRipImageTags::Retagged(input, VIPS_INTERPRETATION_RGB);
        // A profile destination (-1) ends here too: it names no interpretation to tag with.
        default:
            return input;
        }
    }
    // The colour is converted and the transparency goes along unchanged: the
    // framework's conversion gives the destination's colour bands only.
    if (const int32_t alpha = trailingAlpha(input); alpha != -1) {
        QelVImage source(input);
        // For RGBA alpha is 3, so bands 0 to 2 go into the nested call, which repeats the tests
        // above on them.
        QelVImage converted = Apply(source.extract_bands(0, alpha), outputChannels);
        // The coverage is one plain channel, whatever the source's space.
        QelVImage coverage = NRipImageTags::Retagged(source.extract_band(alpha), VIPS_INTERPRETATION_B_W);
        QelVImage joined;
        if (isLab(converted)) {
            // Lab carries further bands only as LabS does: after its signed
            // 16-bit colour, 16-bit samples in signed ones; its depth change
            // and the page keep them so (packed Lab, or float Lab, holds none).
            QelVImage labs = converted.Coding() == VIPS_CODING_LABQ ? converted.qelLabQ2LabS()
                             : VipsBandFormat(converted.BandFmt()) == VIPS_FORMAT_FLOAT
                                 ? converted.qelLab2LabS()
                                 : converted;
            joined = labs.bandjoin(NRipImageTags::Reformatted(coverage.qelBpc(16), VIPS_FORMAT_SHORT));
        } else {
            // The coverage must have the colour's sample size before the join: two-byte samples
            // give 2 * 8 = 16 bits.
            const int bits = int(vips_format_sizeof(VipsBandFormat(converted.BandFmt())) * 8);
            joined = converted.bandjoin(coverage.qelBpc(bits));
        }
        if (NRipUtils::_updateChannelMap(joined) != 0)
            throw NRipCMMConvertTransformException("The converted image's channels cannot be described");
        return joined;
    }
    const int32_t id = MatchedEngine();
    std::vector<char*> entries;
    // The pointers borrow the strings held in names, so this object must stay alive and unchanged
    // until the call below returns.
    for (size_t i = 0; i < names.size(); ++i)
        entries.push_back(named[i] ? const_cast<char*>(names[i].c_str()) : nullptr);
    // These are copies because the call takes pointers to writable ints, which a const method
    // cannot give from its own vectors.
    std::vector<int> stepIntents = intents;
    std::vector<int> stepModels = models;
    return QelVImage(input).qelProfileCMM(entries.data(), stepIntents.data(), stepModels.data(), int(Count()),
                                          flags, shadowOptimizer, id);
}
