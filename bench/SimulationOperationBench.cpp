// The simulation image operation end to end: qel_lumetra over an 8192 x
// 8192 RGB image with four texture panels (one a quadrant, each a 16 x 16
// grid showing a 1024 x 1024 RGB texture, area sampling), computed into a
// sink that discards the pixels, on 1 and 8 libvips threads. Every thread
// draws with its own fork of the driver, so the drawing scales with the
// threads as the background copy does. The peer in the same
// run: libvips' vips_affine of the four textures to their quadrants, joined
// over the same area. Peak memory is the process's resident high-water
// mark.
//
// Smallest case: --benchmark_filter=/8/

#include "QelOperations.h"
#include "VipsSinkBench.h"
#include "WLumetraDriver.h"
#include "WPSRsrcController.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 8192, kQuadrant = kSize / 2, kTexture = 1024, kCells = 16;

void Start()
{
    static const bool started = [] {
        vips_init("simulation_operation_bench");
        vips_cache_set_max(0);
        return true;
    }();
    (void)started;
}

std::string GridText(int left, int top, int side)
{
    std::string text;
    for (int r = 0; r <= kCells; ++r)
        for (int c = 0; c <= kCells; ++c) {
            if (!text.empty())
                text += ';';
            text += std::to_string(left + c * side / kCells) + "," + std::to_string(top + r * side / kCells);
        }
    return R"(<Grid Rows=")" + std::to_string(kCells + 1) + R"(" Columns=")" + std::to_string(kCells + 1) +
           R"(">)" + text + "</Grid>";
}

std::string ModelText()
{
    std::string text = R"(<LumetraModel Resolution="72" SizeX="8192" SizeY="8192">)";
    for (int k = 0; k < 4; ++k)
        text += R"(<Panel Light="0"><ModelGrid>)" + GridText(k % 2 * kQuadrant, k / 2 * kQuadrant, kQuadrant) +
                "</ModelGrid><TextureGrid>" + GridText(0, 0, kTexture) + "</TextureGrid></Panel>";
    return text + "</LumetraModel>";
}

std::vector<uint8_t>& TexturePixels(int k)
{
    static std::vector<std::vector<uint8_t>> pixels = [] {
        std::vector<std::vector<uint8_t>> all(4);
        for (int t = 0; t < 4; ++t) {
            all[size_t(t)].resize(size_t(kTexture) * kTexture * 3);
            for (size_t i = 0; i < all[size_t(t)].size(); ++i)
                all[size_t(t)][i] = uint8_t(((i + size_t(t) * 7919) * 2654435761u) >> 24);
        }
        return all;
    }();
    return pixels[size_t(k)];
}

VipsImage* Texture(int k)
{
    VipsImage* t = vips_image_new_from_memory(TexturePixels(k).data(), TexturePixels(k).size(), kTexture, kTexture,
                                              3, VIPS_FORMAT_UCHAR);
    t->Type = VIPS_INTERPRETATION_sRGB;
    t->Xres = t->Yres = 72 / 25.4;
    return t;
}

void Report(benchmark::State& state)
{
    qelbench::ReportPeakAndRate(state, double(kSize) * kSize);
}

void BM_QelLumetra(benchmark::State& state)
{
    Start();
    VipsImage *black = nullptr, *in = nullptr;
    vips_black(&black, kSize, kSize, "bands", 3, nullptr);
    vips_cast_uchar(black, &in, nullptr);
    g_object_unref(black);
    in->Type = VIPS_INTERPRETATION_sRGB;
    in->Xres = in->Yres = 72 / 25.4;
    {
        WPSRsrcController resources(in);
        const std::string text = ModelText();
        resources.AddResource(0x584C4D20, 1, text.size(), const_cast<char*>(text.data()));
    }
    VipsImage* textures[4];
    std::vector<lmTxtrPrms> params(4);
    for (int k = 0; k < 4; ++k) {
        textures[k] = Texture(k);
        params[size_t(k)] = lmTxtrPrms{};
        params[size_t(k)].id = k;
        params[size_t(k)].mode = 1;
        params[size_t(k)].scale = 1;
    }
    qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
        VipsImage* out = vips_image_new();
        if (qel_lumetra(in, out, 4, textures, params.data(), nullptr, 0, 0, 0, 1, 0, 0, 0) != 0) {
            g_object_unref(out);
            return nullptr;
        }
        return out;
    });
    for (VipsImage* t : textures)
        g_object_unref(t);
    g_object_unref(in);
    Report(state);
}

void BM_VipsAffineOfTheTextures(benchmark::State& state)
{
    Start();
    VipsImage* textures[4];
    for (int k = 0; k < 4; ++k)
        textures[k] = Texture(k);
    const double scale = double(kQuadrant) / kTexture;
    qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
        VipsImage* parts[4] = {};
        for (int k = 0; k < 4; ++k)
            if (vips_affine(textures[k], &parts[k], scale, 0.0, 0.0, scale, nullptr))
                return nullptr;
        VipsImage* out = nullptr;
        const int failed = vips_arrayjoin(parts, &out, 4, "across", 2, nullptr);
        for (VipsImage* p : parts)
            g_object_unref(p);
        return failed ? nullptr : out;
    });
    for (VipsImage* t : textures)
        g_object_unref(t);
    Report(state);
}

} // namespace

BENCHMARK(BM_QelLumetra)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsAffineOfTheTextures)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
