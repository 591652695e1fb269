// The candidate mixes of the mask separation: every colour alone, then the
// pairs and triples that the groups and the mix identifiers allow, each with
// the RGB and Lab of all its combinations of gradient steps.

#include "QelVlrsRecord.h"

#include "NColor.h"
#include "NGradient.h"
#include "NString.h"
#include "qelTypes.h"
#include "QelSaveToFile.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace qelvips::vlrs {

namespace {

void failMessage(const char* format, int mix, long a, long b = 0, long c = 0)
{
    char text[512];
    std::snprintf(text, sizeof text, format, mix, a, b, c);
    vips_error("qel_vlrs", "%s", text);
}

// The colour's 256-entry float RGBA ramp: its gradient text, or a ramp made
// from its single colour in sRGB.
bool gradientOf(const ColorInput& colour, qelTypes::TGradientType32& table)
{
    try {
        if (!colour.gradient.empty()) {
            const std::string text = "<Gradient Space=\"RGB\">" + colour.gradient + "</Gradient>";
            NGradient gradient(text.c_str(), unsigned(text.size()), nullptr, nullptr, 0, nullptr);
            return gradient.GetAsTGradient(table) == 0;
        }
        const float values[3] = {colour.rgb[0] / 255.f, colour.rgb[1] / 255.f, colour.rgb[2] / 255.f};
        NColor single(1, 3, values);
        single.Assign(NString("@sRGB"));
        NGradient gradient(256, single, false, nullptr);
        return gradient.GetAsTGradient(table) == 0;
    } catch (...) {
        return false;
    }
}

float combine(int operation, int count, const float c[3])
{
    if (count == 1)
        return c[0];
    switch (operation) {
    case 0:
        return count == 2 ? c[0] * c[1] : c[0] * c[1] * c[2];
    case 1:
        if (count == 2)
            return (1 - c[1]) + (1 - c[0]) < 1 ? 1 - ((1 - c[1]) + (1 - c[0])) : 0.f;
        else {
            float s = (1 - c[0]) + (1 - c[1]);
            if (s >= 1)
                s = 1;
            return (1 - c[2]) + s < 1 ? 1 - ((1 - c[2]) + s) : 0.f;
        }
    case 2:
        return count == 2 ? ((1 - c[1]) + c[0]) * 0.5f : ((1 - c[2]) + ((1 - c[1]) + c[0]) * 0.5f) * 0.5f;
    default:
        return 0.f;
    }
}

void writeImage(const std::string& name, const std::vector<float>& rgb, size_t offset, int width, int height)
{
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(std::min(255.f, rgb[offset + i] * 256.f));
    VipsImage* image = vips_image_new_from_memory(bytes.data(), bytes.size(), width, height, 3, VIPS_FORMAT_UCHAR);
    if (!image)
        return;
    image->Type = VIPS_INTERPRETATION_sRGB;
    if (qelvips::SaveToFile(image, name.c_str()))
        vips_error_clear(); // failures to write these images are ignored
    g_object_unref(image);
}

void exportImages(const Record& record, const ColorMix& mix, const std::vector<float>& rgb)
{
    const std::string& prefix = record.options.exportCombinationImagesPathPrefix;
    if (prefix.empty())
        return;
    char name[128];
    const int* s = mix.steps;
    if (mix.colourCount == 1) {
        std::snprintf(name, sizeof name, "%s_rgb_1way_%02d.png", prefix.c_str(), mix.colours[0]);
        writeImage(name, rgb, 0, s[0], 1);
    } else if (mix.colourCount == 2) {
        std::snprintf(name, sizeof name, "%s_rgb_2way_%02d_%02d.png", prefix.c_str(), mix.colours[0], mix.colours[1]);
        writeImage(name, rgb, 0, s[1], s[0]);
    } else {
        for (int i0 = 0; i0 < s[0]; ++i0) {
            std::snprintf(name, sizeof name, "%s_rgb_3way_%02d_%02d_%02d__%02d.png", prefix.c_str(), mix.colours[0],
                          mix.colours[1], mix.colours[2], i0);
            writeImage(name, rgb, size_t(i0) * size_t(s[1]) * size_t(s[2]) * 3, s[2], s[1]);
        }
    }
}

// Fills the mix's tables; 0, -1 or -2 (Lab conversion).
int generateMixing(const Record& record, ColorMix& mix)
{
    const VLRSOptions& o = record.options;
    int used = 0;
    for (uint8_t c : mix.colours)
        used += c != 255;
    mix.colourCount = uint8_t(used);
    if (used < 1 || used > 3) {
        std::printf("Unknown mixing number of colors");
        return -1;
    }
    const int defaults[3] = {o.maxGradientSteps, o.max2ColorSteps, o.max3ColorSteps};
    qelTypes::TGradientType32 tables[3];
    for (int k = 0; k < 3; ++k) {
        if (mix.colours[k] == 255) {
            mix.steps[k] = -1;
            continue;
        }
        const ColorInput& colour = o.colors[mix.colours[k]];
        mix.steps[k] = colour.gradientSteps == -1 ? defaults[used - 1] : colour.gradientSteps;
        // Steps are stored as bytes in the search: 1 to 256 a slot.
        if (mix.steps[k] < 1 || mix.steps[k] > 256 || !gradientOf(colour, tables[k]))
            return -1;
    }
    // Quantised tones of each slot's steps.
    std::vector<float> tones[3];
    for (int k = 0; k < used; ++k) {
        const int n = mix.steps[k];
        for (int s = 0; s < n; ++s) {
            const size_t entry = size_t(std::trunc(s * 255.0 / n));
            for (int c = 0; c < 3; ++c)
                tones[k].push_back(std::roundf(tables[k].colors[entry][c] * 255.f) / 255.f);
        }
    }
    const int n0 = mix.steps[0];
    const int n1 = used > 1 ? mix.steps[1] : 1;
    const int n2 = used > 2 ? mix.steps[2] : 1;
    const size_t total = size_t(n0) * size_t(n1) * size_t(n2);
    std::vector<float> rgb(total * 3);
    size_t index = 0;
    for (int i0 = 0; i0 < n0; ++i0)
        for (int i1 = 0; i1 < n1; ++i1)
            for (int i2 = 0; i2 < n2; ++i2, ++index)
                for (int c = 0; c < 3; ++c) {
                    const float members[3] = {tones[0][size_t(i0) * 3 + size_t(c)],
                                              used > 1 ? tones[1][size_t(i1) * 3 + size_t(c)] : 0.f,
                                              used > 2 ? tones[2][size_t(i2) * 3 + size_t(c)] : 0.f};
                    rgb[index * 3 + size_t(c)] = combine(o.colorOperation, used, members);
                }
    exportImages(record, mix, rgb);
    std::vector<float> lab(total * 3);
    if (qelCMM_ConvertColors(record.toLabTransform, rgb.data(), 7, lab.data(), 25, total, 0) != 0) {
        char text[512];
        std::snprintf(text, sizeof text, "Error converting gradient from RGB to LAB, idColor %d\n", mix.colours[0]);
        vips_error("qel_vlrs", "%s", text);
        return -2;
    }
    mix.rgb.assign(rgb.begin(), rgb.end());
    mix.lab.assign(lab.begin(), lab.end());
    return 0;
}

bool groupsAllowPair(const ColorInput& a, const ColorInput& b)
{
    return a.group == -1 || b.group == -1 || a.group == b.group;
}

bool enables(const ColorInput& a, const ColorInput& b)
{
    return b.colorID >= 0 && b.colorID < kMaxColors && a.enabledMixIDs[b.colorID] != 0;
}

bool groupsAllowTriple(const ColorInput& a, const ColorInput& c, const ColorInput& g)
{
    if (a.group == -1 || c.group == -1)
        return true;
    if (a.group == c.group)
        return g.group == a.group || g.group == -1;
    return g.group == -1;
}

} // namespace

int GenerateColorVariations(Record& record)
{
    const VLRSOptions& o = record.options;
    const int n = int(o.colors.size());
    auto add = [&](uint8_t a, uint8_t b, uint8_t c) {
        ColorMix mix;
        mix.colours[0] = a;
        mix.colours[1] = b;
        mix.colours[2] = c;
        const int status = generateMixing(record, mix);
        if (status == 0)
            record.mixes.push_back(std::move(mix));
        return status;
    };
    for (int i = 0; i < n; ++i) {
        if (const int status = add(uint8_t(i), 255, 255)) {
            if (status == -1)
                failMessage("out of memory generating color variations, mix %d, color %ld\n", 1, i);
            return status;
        }
    }
    if (o.max2ColorSteps >= 1 && n >= 2) {
        for (int m = 0; m < n; ++m)
            for (int i = m + 1; i < n; ++i) {
                const ColorInput& a = o.colors[size_t(m)];
                const ColorInput& b = o.colors[size_t(i)];
                if (!groupsAllowPair(a, b) || !enables(b, a) || !enables(a, b))
                    continue;
                if (const int status = add(uint8_t(m), uint8_t(i), 255)) {
                    if (status == -1)
                        failMessage("out of memory generating color variations, mix %d, color %ld,%ld\n", 2, m, i);
                    return status;
                }
            }
    }
    if (o.max3ColorSteps >= 1 && n >= 3) {
        for (int a = 0; a < n; ++a)
            for (int c = a + 1; c < n; ++c)
                for (int g = c + 1; g < n; ++g) {
                    const ColorInput& A = o.colors[size_t(a)];
                    const ColorInput& C = o.colors[size_t(c)];
                    const ColorInput& G = o.colors[size_t(g)];
                    if (!groupsAllowTriple(A, C, G) || !enables(A, C) || !enables(A, G) || !enables(C, A) ||
                        !enables(C, G) || !enables(G, A) || !enables(G, C))
                        continue;
                    if (const int status = add(uint8_t(a), uint8_t(c), uint8_t(g))) {
                        if (status == -1)
                            failMessage("out of memory generating color variations, mix %d, color %ld,%ld,%ld\n", 3,
                                        a, c, g);
                        return status;
                    }
                }
    }
    // The colour cache starts empty: its slots are made null as it is
    // allocated (NewRecord), right before the variations are generated.
    return 0;
}

} // namespace qelvips::vlrs
