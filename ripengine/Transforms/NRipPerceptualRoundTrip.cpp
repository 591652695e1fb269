/*
 * Run brackets a caller's adjustment between two colour conversions, and ChildNumber reads the
 * numbers that set such an adjustment up. The four one-element arrays describe the destination of
 * a conversion, so they are filled for the working space first and refilled for the way back.
 */
#include "NRipPerceptualRoundTrip.h"

#include "NRipImageTags.h"
#include "NRipLayoutServices.h"
#include "NRipUtils.h"

#include <memory>
#include <vector>

namespace NRipPerceptualRoundTrip {

namespace {

constexpr unsigned long kFloatOutput = 0x40000;
constexpr unsigned long kShortOutput = 0x20000;
constexpr int kAbsoluteColorimetric = 3;

} // namespace

QelVImage Run(const QelVImage& input, int32_t workingSpace, int32_t engine,
              const std::function<QelVImage(QelVImage)>& adjust)
{
    QelVImage source(input);
    int32_t space = NRipUtils::_cmmSpaceFromVipsSpaceInt(source.Type());
    auto profile = std::make_shared<std::vector<uint8_t>>();
    int32_t cachedSpace = -1;
    // The space derived from the image type stands unless a cached profile is found, whose own
    // space then replaces it.
    if (NRipImageTags::CachedProfileBytes(source, *profile, &cachedSpace))
        space = cachedSpace;

    char* buffers[] = {nullptr};
    unsigned long sizes[] = {0};
    int intents[] = {kAbsoluteColorimetric};
    int spaces[] = {int(workingSpace)};
    QelVImage working = source.qelProfilesCMM(buffers, sizes, intents, spaces, 1, kFloatOutput, 0.0, engine);
    QelVImage adjusted = adjust(working);

    buffers[0] = profile->empty() ? nullptr : reinterpret_cast<char*>(profile->data());
    sizes[0] = static_cast<unsigned long>(profile->size());
    spaces[0] = int(space);
    QelVImage back = adjusted.qelProfilesCMM(buffers, sizes, intents, spaces, 1, kShortOutput, 0.0, engine);
    // The image takes a share in the bytes because Run's own share ends when it returns.
    if (!profile->empty())
        NRipLayoutServices::KeepWith(back, profile);
    return back;
}

double ChildNumber(NDataContainer& child, const char* name, double fallback)
{
    std::string text;
    return child.GetMainAttributeByName(name, text) ? NString(text, NString::kEncodingUTF8).DoubleValue()
                                                    : fallback;
}

} // namespace NRipPerceptualRoundTrip
