#pragma once

#include "NColorChannelFilter.h"
#include "NColorationFilterBuffers.h"
#include "NColorationFilterCache.h"
#include "NInkChannelFilter.h"
#include "UCompositionPixel.h"
#include "qelColor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NColoration;
class NInkScheme;
class NProfile;
struct NColorationKernelPlan;

// Applies a coloration to rectangles of pixels: the coloration's items
// (gradients and blend methods) composed over the source's channels into an
// output colour space at a bit depth, optionally separated into the inks of
// an ink scheme by its separation engine, and each item's ink levels added to
// the separated inks.
//
// Everything that depends only on the coloration, the ink scheme, the space
// and the depth is worked out once by Prepare: the channel filters with their
// rendered gradients and chosen pixel functions, the composition functions,
// the colour transforms. Each Filter call then builds a chain of at most ten
// stages over buffers the filter owns (grown to what the rectangle needs,
// never shrunk) and runs it; the per-pixel work only calls through the
// function pointers chosen at preparation.
//
// Stage flags: 0x1 coloration, 0x2 separation, 0x4 ink levels, 0x8 output of
// inks read unmasked (multichannel), 0x10 post-profile, 0x20 pre-profile,
// 0x40 pre-copy; the caller's bits 0xF0000 are kept as they come.
//
// Spaces are the colour data model's native codes; the rectangles carry the
// colour-management framework's space codes. Results are 0 or a negative
// code: -38 coloration without profile, -100 space not supported at the
// depth, -103 depth not supported, -200 no ink scheme, -201 engine positions,
// -202 ink ids, -203 ink names unavailable, -300..-305 separation engine
// configuration, -301 engine not created or missing, -400 curve not
// rasterised, -500 a child prepared, -1 a transform or memory, -5 a source
// record of too old a version, -101 and -102 width and height mismatch, -107
// planes or depths that do not fit, -999 anything else.
//
// The composition runs as a kernel chosen once per rectangle (the per-pixel
// path it replaced stays selectable and gives the same bytes). Where a
// pixel's result depends only on its source samples, results are kept by
// input colour in a bounded cache (NColorationFilterCache), emptied when the
// set-up changes and at every preparation; clones start with an empty one.
//
// One thread at a time per filter; clone it for each thread. A child clone
// shares the channel filters of its parent and must not outlive it.
class NColorationFilter {
public:
    enum : uint32_t {
        kStageColoration = 0x1,
        kStageChromund = 0x2,
        kStageInk = 0x4,
        kStageMultichannel = 0x8,
        kStagePostProfile = 0x10,
        kStagePreProfile = 0x20,
        kStagePreCopy = 0x40,
        kStageCallerBits = 0xF0000
    };
    enum : int32_t {
        kErrFailed = -1,
        kErrVersion = -5,
        kErrNoProfile = -38,
        kErrSpace = -100,
        kErrWidth = -101,
        kErrHeight = -102,
        kErrDepth = -103,
        kErrPlanes = -107,
        kErrNoInkScheme = -200,
        kErrPositions = -201,
        kErrInkIds = -202,
        kErrInkNames = -203,
        kErrEngineVersion = -300,
        kErrNoEngine = -301,
        kErrNoBaseConfig = -302,
        kErrNoExtraParams = -303,
        kErrNoConfiguration = -304,
        kErrNoVariables = -305,
        kErrCurve = -400,
        kErrChild = -500,
        kErrOther = -999
    };
    static constexpr int kMaxStages = 10;
    static constexpr int kMaxInks = 32;

    // A stage of the chain: (filter, source, auxiliary, destination) -> 0 or code.
    using TStageFn = int32_t (*)(NColorationFilter* filter, qelColor_IMAGERECT* source,
                                 qelColor_IMAGERECT* aux, qelColor_IMAGERECT* destination);
    struct imageFilterItem {
        TStageFn function = nullptr;
        qelColor_IMAGERECT* source = nullptr;
        qelColor_IMAGERECT* aux = nullptr;
        qelColor_IMAGERECT* destination = nullptr;
        NImageRect* buffer = nullptr;    // the filter's buffer the stage writes, if any
        NImageRect* auxBuffer = nullptr; // the filter's buffer given as auxiliary, if any
    };

    NColorationFilter();
    // Prepared with every stage requested (see Result()).
    NColorationFilter(NColoration& coloration, NInkScheme* scheme, uint32_t space, uint16_t depth,
                      int cmFlags);
    // A clone; a child shares the channel filters.
    NColorationFilter(const NColorationFilter& other, bool child);
    NColorationFilter(const NColorationFilter&) = delete;
    NColorationFilter& operator=(const NColorationFilter&) = delete;
    virtual ~NColorationFilter();

    // Stages: 0x1 coloration, 0x2 separation, 0x4 ink levels (and the
    // caller's bits 0xF0000). The colour-management flags go unchanged to
    // the profiles and transforms preparation makes.
    int32_t Prepare(NColoration* coloration, NInkScheme* scheme, uint32_t space, uint16_t depth, int cmFlags,
                    uint32_t stages);
    int32_t Filter(qelColor_IMAGERECT* source, qelColor_IMAGERECT* destination);
    // The result of the preparing constructor.
    int32_t Result() const { return _result; }

    uint32_t Space() const { return _space; }
    uint16_t Depth() const { return _depth; }
    uint16_t Channels() const { return _channels; }
    uint32_t Stages() const { return _stages; }
    bool IsChild() const { return _child; }
    uint32_t FiltersCount() const { return _filtersCount; }
    NColorChannelFilter** FiltersAddr() { return _filters; }
    uint32_t InkFiltersCount() const { return static_cast<uint32_t>(_inkFilters.size()); }
    const NInkChannelFilter* InkFilter(uint32_t index) const { return _inkFilters[index]; }
    void FilterSentinel(bool sentinel) { _sentinel = sentinel; }

    // How the coloration stage composes: the kernel (the default) or the
    // per-pixel path, which calls every channel function through its slot.
    enum class TCompositionPath { kKernel, kPerPixel };
    void SetCompositionPath(TCompositionPath path) { _compositionPath = path; }
    TCompositionPath CompositionPath() const { return _compositionPath; }
    // Results kept by input colour (on by default; the kernel only).
    void SetResultCache(bool on) { _cacheResults = on; }
    bool ResultCacheOn() const { return _cacheResults; }
    const NColorationFilterCache& ResultCache() const { return _cache; }

    // The composition set-up, as chosen by preparation.
    uint32_t ComputationSpace() const { return _compSpace; }
    uint16_t ComputationDepth() const { return _compDepth; }
    uint16_t ComputationComponents() const { return _compComponents; }
    int BaseCode() const { return _baseCode; }
    int SimulationCode() const { return _simulationCode; }
    int BackCode() const { return _backCode; }
    int32_t SimulationMode() const { return _simulationMode; }
    int32_t DarkenWord() const { return _darkenWord; }
    uint32_t MaxInk() const { return _maxInk; }
    uint32_t SupportDensity() const { return _supportDensity; }
    uint32_t DarkPredominance() const { return _darkPredominance; }
    int SortMethod() const { return _sortMethod; }

protected:
    // --- Preparation (NColorationFilterPrepare.cpp) ---------------------------------------
    int32_t _prepare(NColoration* coloration, NInkScheme* scheme, uint32_t space, uint16_t depth, int cmFlags,
                     uint32_t stages);
    int32_t _prepareColoration(NColoration& coloration, uint16_t depth, int cmFlags);
    int32_t _prepareInk(NColoration& coloration, NInkScheme* scheme, uint16_t depth, int cmFlags);
    // The separation engine that the ink scheme's configuration names, of
    // either generation, and the order in which its output channels become
    // the scheme's inks. -302..-305 for a missing configuration text or a
    // workflow name that is not a plain file name, -301 for an engine not
    // made (or made without channels), -103 for engine depths without order
    // functions, -201 for ink positions outside the engine's output.
    int32_t _prepareChromund(NColoration& coloration, NInkScheme* scheme, uint32_t space, uint16_t depth,
                             int cmFlags);
    // Orders the channel filters: 1 light to dark, 2 dark to light, else as
    // the items stand. Pigment channels come last in both orders.
    // Makes the engine from the configuration texts kept (also for clones).
    int32_t _createEngine();
    void _releaseEngine();
    int32_t _sortColoration(int sort, uint32_t space, uint16_t depth);
    int32_t _chooseComposition(int backgroundMethod);
    void _dispose();

    // --- The chain (NColorationFilter.cpp) ---------------------------------------------------
    // Builds the chain for the rectangle pair into _chain; 0 or a code.
    int32_t _buildChain(qelColor_IMAGERECT* source, qelColor_IMAGERECT* destination);
    // Appends a stage; false when the chain is full.
    bool _add(TStageFn function, qelColor_IMAGERECT* source, qelColor_IMAGERECT* aux, NImageRect* auxBuffer,
              NImageRect* buffer);
    bool _describe(NImageRect& buffer, const qelColor_IMAGERECT& destination, uint16_t depth,
                   uint16_t planes);
    int32_t _run();
    void _setPlaneShift(int shift);

    // --- Stages (NColorationFilterStages.cpp) ------------------------------------------------
    static int32_t _filterPreCopy(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                                  qelColor_IMAGERECT*);
    static int32_t _filterInvertCMYK(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                                     qelColor_IMAGERECT*);
    static int32_t _filterPreProfile(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                                     qelColor_IMAGERECT*);
    static int32_t _filterColoration(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                                     qelColor_IMAGERECT*);
    // The composition after the stage's checks: every channel function
    // called through its slot for each pixel, or the kernel.
    static int32_t _composePerPixel(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*);
    static int32_t _composeKernel(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*);
    // Fills the kernel's plan for a source rectangle (NColorationFilterKernel.cpp).
    void _planComposition(const qelColor_IMAGERECT* source);
    // The tables of the run kernel, once the plan allows runs.
    void _planRuns();
    static int32_t _filterWhite(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                                qelColor_IMAGERECT*);
    static int32_t _filterPostProfile(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                                      qelColor_IMAGERECT*);
    static int32_t _filterBPC(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                              qelColor_IMAGERECT*);
    static int32_t _filterChromund(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                                   qelColor_IMAGERECT*);
    static int32_t _filterInk(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                              qelColor_IMAGERECT*);
    static int32_t _filterPostCopy(NColorationFilter*, qelColor_IMAGERECT*, qelColor_IMAGERECT*,
                                   qelColor_IMAGERECT*);
    // Copy count samples of one pixel between strides (in bytes; cut down to
    // a multiple of the sample size at 16 and 32 bits).
    static void _copyPixel8(const uint8_t* from, uint32_t fromStride, uint8_t* to, uint32_t toStride,
                            uint32_t count);
    static void _copyPixel16(const uint8_t* from, uint32_t fromStride, uint8_t* to, uint32_t toStride,
                             uint32_t count);
    static void _copyPixel32(const uint8_t* from, uint32_t fromStride, uint8_t* to, uint32_t toStride,
                             uint32_t count);
    // Calls the colour-substitution callback under the callbacks' lock.
    int _callSubstitution(int code, void* record);

    // --- State -------------------------------------------------------------------------------
    uint32_t _stages = 0;
    uint32_t _space = 0;
    uint16_t _depth = 0;
    uint16_t _channels = 0;
    int32_t _result = 0;

    NColorChannelFilter** _filters = nullptr;
    uint32_t _filtersCount = 0;

    // Composition.
    uint32_t _compSpace = 0;
    uint16_t _compDepth = 0;
    uint16_t _compComponents = 0;
    int _baseCode = 0, _simulationCode = 0, _backCode = 0;
    UCompositionPixel::TBaseFn _base = nullptr;
    UCompositionPixel::TSimulationFn _simulation = nullptr;
    UCompositionPixel::TBackFn _back = nullptr;
    int32_t _simulationMode = 0;
    int32_t _darkenWord = 0;
    int _mode = 0;
    int _sortMethod = 0;
    bool _copySource = false;
    bool _useSourceProfile = false;
    uint32_t _maxInk = 255, _supportDensity = 255, _darkPredominance = 255;
    NMap _curve;

    // Pre-profile conversion.
    void* _preTransform = nullptr;
    int _preSourceFormat = 0;
    int _preTargetFormat = 0;
    uint16_t _preSourcePlanes = 0;
    uint16_t _preSourceDepth = 0;
    int _sourceComponents = -1; // learnt from the first rectangle after preparation
    uint16_t _convertedDepth = 0;
    uint16_t _convertedPlanes = 0;
    uint16_t _proofComponents = 0;
    NProfile* _proofing = nullptr;
    int _cmFlags = 0;

    // Post-profile conversion.
    void* _postTransform = nullptr;
    int _postInFormat = 0, _postOutFormat = 0;
    uint16_t _postInDepth = 0, _postInPlanes = 0, _postOutDepth = 0, _postOutPlanes = 0;

    // Separation engine.
    int _engineVersion = 0;
    void* _engineManager = nullptr;
    void* _engineTransform = nullptr;
    std::string _engineConfig[2];
    uint16_t _engineInDepth = 0, _engineOutDepth = 0, _engineInChannels = 0, _engineOutChannels = 0;
    int _positions[kMaxInks] = {};
    std::string _inkNames[kMaxInks];
    UCompositionPixel::TOrderFn _order[kMaxInks] = {};
    uint16_t _separatedDepth = 0, _separatedCount = 0;
    std::vector<uint8_t> _engineRow; // one source row gathered for the engine

    // Ink levels.
    std::vector<NInkChannelFilter*> _inkFilters;
    uint16_t _inkDepth = 0; // 0 when the ink part was not prepared
    uint16_t _inkCount = 0;

    // Colour substitution.
    using TSubstitutionProc = int (*)(int code, void* record, void* user);
    TSubstitutionProc _callback = nullptr;
    void* _callbackData = nullptr;
    std::vector<unsigned char> _record;

    bool _child = false;
    bool _sentinel = true;

    // Buffers.
    NImageRect _bufColoration, _bufPreCopy, _bufInvert, _bufPreProfile, _bufPostProfile, _bufChromundIn,
        _bufChromundRaw, _bufInks, _bufInkDepth;

    // The chain of the current call.
    imageFilterItem _chain[kMaxStages];
    int _chainCount = 0;
    // The active channels of the composition, gathered per rectangle.
    struct TActive {
        UChannelPixel::TMapFn map;
        UChannelPixel::TGrayFn gray;
        UChannelPixel::TColorFn color;
        const int32_t* toneMap;
        uint32_t maximum;
        double opacity;
        uint32_t components;
        const void* data;
        const int32_t* key;
        uint32_t offset;
    };
    std::vector<TActive> _active;

    TCompositionPath _compositionPath = TCompositionPath::kKernel;
    bool _cacheResults = true;
    std::unique_ptr<NColorationKernelPlan> _plan;
    NColorationFilterCache _cache;
};
