#pragma once

#include "UChannelPixel.h"
#include "UCompositionPixel.h"

#include <cstdint>
#include <memory>
#include <vector>

// The loops the runs of pixels take: the plain ones (the reference), or the
// processor's AVX2 or AVX-512 ones, which give the same bytes. By default the
// widest the processor has; tests narrow the choice to compare them.
enum class TColorationRunLoops : uint8_t { kPlain, kAvx2, kAvx512 };

// The composition of a coloration filter for one call, worked out before the
// first pixel: what each active channel reads and which of its functions run
// as code of the kernel itself (the common integer ones, written out with the
// arithmetic of their UChannelPixel counterparts) or through its slot (every
// other one, outside functions included). The kernel that runs the pixels is
// chosen once per call by source depth and by whether results are cached.
//
// Units as in UChannelPixel: ink values at the channel function's maximum,
// offsets in bytes from the start of a source pixel.
struct NColorationKernelPlan {
    enum class TMap : uint8_t { kTable, kNone, kLut16, kCall };
    enum class TGray : uint8_t { kZero, kFull8, kFull16, kMaxInk8, kMaxInk16, kCall };
    enum class TBlend : uint8_t { kMultiplyRGB8, kAddRGB8, kPigmentRGB8, kCorrosionRGB8, kBackground, kCall };
    enum class TBase : uint8_t { kWhiteRGB8, kCopyRGB8, kCall };

    struct TItem {
        uint32_t offset = 0; // of the channel's sample in the source pixel
        uint32_t plane = 0;
        TMap mapKind = TMap::kCall;
        TGray grayKind = TGray::kCall;
        TBlend blendKind = TBlend::kCall;
        const uint32_t* mapped = nullptr; // 8-bit sources: the ink value after the map, by sample
        // Runs: the MaxInk share of the sample before the ink limit, ((((t a +
        // 255) >> 8) b) + 255) >> 8 with t = 255 - the mapped value; and for
        // Pigment the blended component by (component, ink value, d).
        const uint32_t* inkShare = nullptr;
        bool shareByFormula = false; // the shares are those of the unmapped sample
        const uint8_t* pigment = nullptr;
        // Runs: the shares as bytes where every one fits, and the gradient
        // colour by ink value, one table of 256 bytes a component, for the
        // blends that read it.
        const uint8_t* shareBytes = nullptr;
        const uint8_t* colourBytes = nullptr;
        // ... and as one word by ink value, component c in bits 8c to 8c + 7.
        const uint32_t* colourWords = nullptr;
        UChannelPixel::TMapFn map = nullptr;
        UChannelPixel::TGrayFn gray = nullptr;
        UChannelPixel::TColorFn color = nullptr;
        const int32_t* toneMap = nullptr;
        uint32_t maximum = 0;
        double opacity = 1.0;
        uint32_t components = 0;
        const void* data = nullptr;
        int32_t key[3] = {};
    };

    std::vector<TItem> items;
    std::vector<uint32_t> mapped; // 256 entries per item at 8 bits
    TBase baseKind = TBase::kCall;
    bool simulationNone = false;
    UCompositionPixel::TBaseFn base = nullptr;
    UCompositionPixel::TSimulationFn simulation = nullptr;
    UCompositionPixel::TBackFn back = nullptr;
    uint32_t n = 0;              // the composition's components
    uint32_t backComponents = 0; // components of the first active channel
    uint32_t supportDensity = 0, maxInk = 0, darkPredominance = 0;
    int32_t simulationMode = 0, darkenWord = 0;
    uint32_t sourcePlaneBytes = 0;

    // RGB at 8 bits whose every function runs inline and whose pixels carry
    // nothing from one to the next that the result reads (no simulation, a
    // base that starts every pixel afresh): the kernel then composes a run of
    // pixels one channel at a time, each channel over the whole run.
    bool rows = false;
    TColorationRunLoops loops = TColorationRunLoops::kPlain; // the widest the runs take
    struct TRun; // the samples and accumulators of one run
    using TChannelRunFn = void (*)(const NColorationKernelPlan&, const TItem&, const uint8_t* source,
                                   uint32_t colBytes, uint32_t count, TRun& run);
    std::vector<TChannelRunFn> runs; // per item
    // What composing a pixel costs without the result cache (the runs' or
    // the composition's alone), in the units of the cache's own costs: the
    // cache steps aside where its lookups cost more.
    uint32_t pixelCost = 0;
    std::vector<uint32_t> shares;    // 256 entries per item
    std::vector<uint8_t> shareBytes;  // 256 entries per item
    std::vector<uint8_t> colourBytes; // 3 x 256 entries per item
    std::vector<uint32_t> colourWords; // 256 entries per item
    // Pigment blends by gradient colour and opacity, kept from call to call
    // (3 x 256 x 256 bytes each and four of room after them for wide
    // reads, at most kPigmentTables of them).
    static constexpr size_t kPigmentTables = 16;
    struct TPigment {
        uint32_t t0[3];
        uint64_t opacity;
        std::vector<uint8_t> table;
    };
    std::vector<std::unique_ptr<TPigment>> pigments;

    // The cache: the source planes a result depends on (ascending, each
    // plane once, as byte offsets), the bytes of one result, the signature of
    // the set-up; cacheable false where results depend on more than the
    // samples of those planes.
    bool cacheable = false;
    std::vector<uint32_t> keyOffsets;
    uint32_t resultBytes = 0;
    std::vector<uint64_t> signature;
};

// Sets the widest loops the runs of later calls may take, process-wide (only
// while no filter composes), and answers the loops they take on this
// processor.
TColorationRunLoops SetWidestColorationRunLoops(TColorationRunLoops widest);
