// The candidate mixes of the mask separation: every colour alone, then the
// pairs and triples that the groups and the mix identifiers allow, each with
// the RGB and Lab of all its combinations of gradient steps.
//
// The mixes are listed in their order first, then filled at once on the
// shared worker pool and the caller's thread (each mix by one call, reading
// only the options and the thread-safe transform, so its tables are the
// same whichever thread fills it), and then taken in order on the caller's thread: the first that failed
// reports its failure and ends the build, as if they had been filled one by
// one, and the combination images are written there, in mix order.

#include "QelVlrsRecord.h"

#include "NColor.h"
#include "NGradient.h"
#include "NString.h"
#include "NThreadPool.h"
#include "qelTypes.h"
#include "QelSaveToFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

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

// The table holds the combined floats widened to doubles, so narrowing them
// again gives back the floats exactly.
void writeImage(const std::string& name, const std::vector<double>& rgb, size_t offset, int width, int height)
{
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(std::min(255.f, float(rgb[offset + i]) * 256.f));
    VipsImage* image = vips_image_new_from_memory(bytes.data(), bytes.size(), width, height, 3, VIPS_FORMAT_UCHAR);
    if (!image)
        return;
    image->Type = VIPS_INTERPRETATION_sRGB;
    if (qelvips::SaveToFile(image, name.c_str()))
        vips_error_clear(); // failures to write these images are ignored
    g_object_unref(image);
}

void exportImages(const Record& record, const ColorMix& mix)
{
    const std::string& prefix = record.options.exportCombinationImagesPathPrefix;
    if (prefix.empty())
        return;
    const std::vector<double>& rgb = mix.rgb;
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

// What filling one mix came to: 0, -1 (steps, gradient or memory: the
// caller reports it), -2 (Lab conversion; the RGB table is kept for the
// images), or -3 with the reason in text.
struct Filling {
    int status = 0;
    std::string text;
};

// Fills the mix's tables; 0, -1 or -2 (Lab conversion). Records no error
// and writes no file, so that mixes can be filled at once.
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
    // Both float tables are written whole before they are read: left
    // uninitialised.
    const std::unique_ptr<float[]> rgb(new float[total * 3]);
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
    mix.rgb.assign(rgb.get(), rgb.get() + total * 3);
    const std::unique_ptr<float[]> lab(new float[total * 3]);
    if (qelCMM_ConvertColors(record.toLabTransform, rgb.get(), 7, lab.get(), 25, total, 0) != 0)
        return -2;
    mix.lab.assign(lab.get(), lab.get() + total * 3);
    return 0;
}

Filling fill(const Record& record, ColorMix& mix)
{
    Filling result;
    try {
        result.status = generateMixing(record, mix);
    } catch (const std::bad_alloc&) {
        result.status = -1;
    } catch (const std::exception& e) {
        result = {-3, e.what()};
    } catch (...) {
        result = {-3, "unexpected failure"};
    }
    return result;
}

// Fills every mix, on as many workers as libvips may use and the pool has,
// and on the caller's thread.
std::vector<Filling> fillAll(const Record& record, std::vector<ColorMix>& mixes)
{
    std::vector<Filling> results(mixes.size());
    if (mixes.empty())
        return results;
    // Mixes differ in size by hundreds of times: each run takes the next.
    std::atomic<size_t> next{0};
    auto run = [&](unsigned) {
        for (size_t m = next.fetch_add(1); m < mixes.size(); m = next.fetch_add(1))
            results[m] = fill(record, mixes[m]);
    };
    NThreadPool* pool = nullptr;
    try {
        pool = &NThreadPool::Shared();
    } catch (const std::system_error&) {
        // No workers could be started: the caller fills every mix itself.
        run(0);
        return results;
    }
    const unsigned runs = unsigned(std::min<size_t>(
        {mixes.size(), size_t(std::max(1, vips_concurrency_get())), size_t(std::max(1U, pool->Workers()))}));
    // The caller takes mixes beside the workers instead of only waiting.
    NThreadPool::Job job;
    pool->Start(
        job, runs, [](void* data, unsigned index) { (*static_cast<decltype(run)*>(data))(index); }, &run);
    run(runs);
    pool->Wait(job);
    return results;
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
    std::vector<ColorMix> mixes;
    auto add = [&](uint8_t a, uint8_t b, uint8_t c) {
        ColorMix& mix = mixes.emplace_back();
        mix.colours[0] = a;
        mix.colours[1] = b;
        mix.colours[2] = c;
    };
    for (int i = 0; i < n; ++i)
        add(uint8_t(i), 255, 255);
    if (o.max2ColorSteps >= 1 && n >= 2) {
        for (int m = 0; m < n; ++m)
            for (int i = m + 1; i < n; ++i) {
                const ColorInput& a = o.colors[size_t(m)];
                const ColorInput& b = o.colors[size_t(i)];
                if (groupsAllowPair(a, b) && enables(b, a) && enables(a, b))
                    add(uint8_t(m), uint8_t(i), 255);
            }
    }
    if (o.max3ColorSteps >= 1 && n >= 3) {
        for (int a = 0; a < n; ++a)
            for (int c = a + 1; c < n; ++c)
                for (int g = c + 1; g < n; ++g) {
                    const ColorInput& A = o.colors[size_t(a)];
                    const ColorInput& C = o.colors[size_t(c)];
                    const ColorInput& G = o.colors[size_t(g)];
                    if (groupsAllowTriple(A, C, G) && enables(A, C) && enables(A, G) && enables(C, A) &&
                        enables(C, G) && enables(G, A) && enables(G, C))
                        add(uint8_t(a), uint8_t(c), uint8_t(g));
                }
    }
    const std::vector<Filling> filled = fillAll(record, mixes);
    record.mixes.reserve(mixes.size());
    for (size_t k = 0; k < mixes.size(); ++k) {
        ColorMix& mix = mixes[k];
        const Filling& f = filled[k];
        // A mix whose Lab conversion failed has its RGB table, and its
        // images were written before the conversion was tried.
        if (f.status == 0 || f.status == -2)
            exportImages(record, mix);
        if (f.status == 0) {
            record.mixes.push_back(std::move(mix));
            continue;
        }
        const long a = mix.colours[0], b = mix.colours[1], c = mix.colours[2];
        if (f.status == -2) {
            char text[512];
            std::snprintf(text, sizeof text, "Error converting gradient from RGB to LAB, idColor %d\n",
                          mix.colours[0]);
            vips_error("qel_vlrs", "%s", text);
            return -2;
        }
        if (f.status == -3)
            vips_error("qel_vlrs", "%s", f.text.c_str());
        else if (mix.colourCount == 1)
            failMessage("out of memory generating color variations, mix %d, color %ld\n", 1, a);
        else if (mix.colourCount == 2)
            failMessage("out of memory generating color variations, mix %d, color %ld,%ld\n", 2, a, b);
        else
            failMessage("out of memory generating color variations, mix %d, color %ld,%ld,%ld\n", 3, a, b, c);
        return -1;
    }
    // The colour cache starts empty: its slots are made null as it is
    // allocated (NewRecord), right before the variations are generated.
    return 0;
}

} // namespace qelvips::vlrs
