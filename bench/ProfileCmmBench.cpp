// sRGB to CMYK of an 8192 x 8192 8-bit image through the engine's profile
// conversion, against libvips' own vips_icc_transform with the same two
// profiles (saved from the colour-management framework's built-ins) and the
// same intent (relative colorimetric, no black-point compensation), in the
// same run, on 1 and 8 worker threads. Both pipelines run into a sink that
// discards the pixels.
//
// Smallest case: --benchmark_filter=/8/

#include "QelOperations.h"
#include "QelVips.h"
#include "VipsSinkBench.h"

#include "qelCMM.h"
#include "RunFolder.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>


#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 8192;

struct Fixture {
    qelbench::TRunFolder folder{"qel-profilecmm-bench-XXXXXX"};
    std::vector<uint8_t> pixels;
    VipsImage* image = nullptr;  // untagged, for libvips
    VipsImage* tagged = nullptr; // naming the sRGB profile, for the engine
    std::string srgb;
    std::string cmyk;
};

std::string saved(const char* builtin, const std::string& path)
{
    qelCMM_Profile p = qelCMM_LoadProfileFromFile(builtin);
    qelCMM_SaveProfileToFile(p, path.c_str());
    qelCMM_CloseProfile(&p);
    return path;
}

Fixture& fixture()
{
    static Fixture f;
    static const bool ready = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        vips_cache_set_max(0); // every iteration computes afresh
        f.srgb = saved("@sRGB", (f.folder.path() / "srgb.icc").string());
        f.cmyk = saved("@EuroscaleCoated", (f.folder.path() / "cmyk.icc").string());
        f.pixels.resize(size_t(kSide) * kSide * 3);
        for (size_t i = 0; i < f.pixels.size(); ++i)
            f.pixels[i] = uint8_t(i * 7 + i / 3);
        f.image =
            vips_image_new_from_memory(f.pixels.data(), f.pixels.size(), kSide, kSide, 3, VIPS_FORMAT_UCHAR);
        f.image->Type = VIPS_INTERPRETATION_sRGB;
        f.tagged = vips_image_new();
        return qel_assigncmm(f.image, f.tagged, f.srgb.c_str(), 0) == 0;
    }();
    (void)ready;
    return f;
}

template <class Make> void run(benchmark::State& state, Make make)
{
    Fixture& f = fixture();
    if (qelbench::SinkEachIteration(state, [&] { return make(f); }))
        state.counters["Mpx"] =
            benchmark::Counter(double(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

void EngineProfileCmm(benchmark::State& state)
{
    run(state, [](Fixture& f) -> VipsImage* {
        VipsImage* out = vips_image_new();
        char* profiles[] = {const_cast<char*>(f.cmyk.c_str())};
        int intents[] = {2};
        int spaces[] = {4};
        if (qel_profilecmm(f.tagged, out, profiles, intents, spaces, 1, 0.0, 0, 0)) {
            g_object_unref(out);
            return nullptr;
        }
        return out;
    });
}

void LibvipsIccTransform(benchmark::State& state)
{
    run(state, [](Fixture& f) -> VipsImage* {
        VipsImage* out = nullptr;
        return vips_icc_transform(f.image, &out, f.cmyk.c_str(), "input_profile", f.srgb.c_str(), "embedded",
                                  FALSE, "intent", VIPS_INTENT_RELATIVE, nullptr)
                   ? nullptr
                   : out;
    });
}

BENCHMARK(EngineProfileCmm)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibvipsIccTransform)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
