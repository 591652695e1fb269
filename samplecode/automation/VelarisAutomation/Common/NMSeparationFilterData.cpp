// The mask operation's options of a mask separation: the settings by their
// attribute names, one colour input an item.

#include "NMSeparation.h"

#include "QelVlrs.h"

#include <algorithm>
#include <cmath>

namespace {

// A colour component in 0..1 as a byte, halves rounded away from zero; a
// value that is not a number gives 0.
unsigned char componentByte(float component)
{
    if (!std::isfinite(component))
        return component > 0 ? 255 : 0;
    return static_cast<unsigned char>(std::lround(std::clamp(double(component), 0.0, 1.0) * 255.0));
}

// The operation's distance for a tolerance t: t log10(t) / 7, with t taken
// in 0..255; t at or below 1 (where the formula is 0, undefined or
// negative) gives 0.
double operationTolerance(double t)
{
    if (!(t > 1.0))
        return 0.0;
    t = std::min(t, 255.0);
    return t * std::log10(t) / 7.0;
}

int indexOf(const NString& text, std::initializer_list<const char*> names)
{
    int i = 0;
    for (const char* name : names) {
        if (text.CompareNoCase(name) == 0)
            return i;
        ++i;
    }
    return -1;
}

} // namespace

void NMSeparation::SeparationFilterData(VLRSOptions* out) const
{
    if (!out)
        return;
    VLRSOptions options;
    NString text;
    if (AttributeForKey("deltaE", text)) {
        const int method = indexOf(text, {"sumRGBs", "powRGBs", "lab", "labCIE94", "labCMC", "labCIE2000"});
        if (method >= 0)
            options.deltaE = method;
    }
    AttributeForKey("targetDeltaE", &options.targetDeltaE);
    AttributeForKey("maxGradientSteps", &options.maxGradientSteps);
    AttributeForKey("max2ColorSteps", &options.max2ColorSteps);
    AttributeForKey("max3ColorSteps", &options.max3ColorSteps);
    AttributeForKey("exportDeltaEChannel", &options.exportDeltaEChannel);
    AttributeForKey("exportICCSegmentsSize", &options.exportICCSegmentsSize);
    if (options.exportICCSegmentsSize != 0) {
        NPath link = NPath::Temp();
        link.Append("DeviceLink.icc");
        options.exportICCFilePath = link.Data(NString::kEncodingUTF8);
    }
    AttributeForKey("exportRGB", &options.exportRGB);
    if (AttributeForKey("substractSeparationsFromRGB", text)) {
        const int method = indexOf(text, {"NoSubstraction", "DivideRGB", "RemoveRGB"});
        if (method >= 0)
            options.substractSeparationsFromRGB = method;
    }
    for (const NMSeparationItem* item : _items) {
        ColorInput colour;
        float rgb[4];
        item->SeparationRGB(rgb);
        for (int c = 0; c < 3; ++c)
            colour.rgb[c] = componentByte(rgb[c]);
        colour.gradientSteps = item->GradientSteps();
        item->AttributeForKey("group", &colour.group);
        // The operation refuses identifiers outside 0..55, so each colour is named by its position.
        colour.colorID = int(options.colors.size());
        std::fill(std::begin(colour.enabledMixIDs), std::end(colour.enabledMixIDs), 1);
        colour.tolerance = operationTolerance(item->Tolerance());
        colour.Fuzziness = 0;
        VLRSOptions::insert_color(options, colour);
    }
    *out = options;
}
