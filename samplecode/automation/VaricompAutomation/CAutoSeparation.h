#pragma once

// CAutoSeparation: the automatic separation of a document's colours, the
// commands Automatic and Manual of the separation list. It owns the
// options, the texts that name what it makes, copies of the document's
// smoothed HSLB histogram and indexed palette, and the histogram mask
// filter whose runs over the reduced view of the document it reads.
//
// Two methods: the palette (SearchPlaneInk, one spot separation with an
// indexed-colour filter a palette colour) and the colour search
// (SearchColors: dark, light and grey groups split off the lightness and
// saturation histograms, then hue modes, saturation bands within each hue
// and lightness bands within each band, each band one HSL separation).
//
// 8-bit HSL: hue 0..254 (255 steps a turn), saturation and lightness
// 0..255 (qelsep::HueSaturation, lightness (max + min) / 2). At most 31
// separations are made automatically into a set; what is made stays when a
// later step fails. The reduced view keeps at least one pixel a side.
//
// One run of the pipeline is SearchColorsExecuteFilter, which a host or a
// test supplies; the cursor around the search is SetCursor's.

#include "CHistogramHSLBMaskIF.h"
#include "HistogramHSLB.h"
#include "UHistogramModes.h"

#include <cstdint>
#include <string>
#include <vector>

class CColorIndexed;
class CSeparation;
class CSeparationFilter;
class CSeparationItem;

// One colour found by the colour search.
struct TAutoSeparationEntry {
    struct TRange {
        int64_t peak, start, end;
    };
    TRange hue, lightness, saturation;
    int64_t weight;
    TRange lowerHue, upperHue;
    TRange lowerLightness, upperLightness;
    TRange lowerSaturation, upperSaturation;
    uint8_t grey, dark, light;
};

// The document's indexed palette.
struct TAutoSeparationPalette {
    int32_t count = 0;
    uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
};

class CAutoSeparation {
public:
    static constexpr int kMaxAutomatic = 31;
    static constexpr int16_t kFailure = -108;

    // Options; each Automatic command replaces them with the dialog's.
    struct TOptions {
        int64_t method = 0;       // 0 palette colours, 1 colour search
        int64_t minimumShare = 2; // percent of the chromatic pixels
        uint8_t lightGroup = 1;
        uint8_t reserved = 0;
        int64_t maxSubGroups = 2; // bands per hue and per band, 0 no limit
        uint8_t extend = 0;
    };

    // The texts that name the separations and filters made.
    struct TTexts {
        std::string automatic;
        std::string lightGroup;
        std::string darkGroup;
        std::string greyGroup;
        std::string kinds[9]; // filter kind k: 0 'sHSL', 1 'sHSB', 3 'sK  ', 4 'sW  ', 7 'sCID'
    };

    CAutoSeparation(CSeparation* separation, const TTexts& texts, const THistogramHSLB& histogram,
                    const TAutoSeparationPalette& palette, int64_t documentWidth, int64_t documentHeight);
    virtual ~CAutoSeparation();
    CAutoSeparation(const CAutoSeparation&) = delete;
    CAutoSeparation& operator=(const CAutoSeparation&) = delete;

    TOptions& Options() { return _options; }
    void SetColorPaletteContainer(CColorIndexed* palette) { _paletteContainer = palette; }

    // The reduced view of a document: m = min(w, h, 1024), both sides scaled
    // by m / max(w, h), an exact half rounding down, each side at least 1
    // pixel (0 x 0 for an empty document). The scale through `scale`.
    static void ReducedViewSize(int64_t width, int64_t height, int32_t& outWidth, int32_t& outHeight,
                                double* scale = nullptr);

    // The colour search with the minimum share in percent (the second
    // argument; the others are not read): 0, a run's error or -108.
    int16_t SearchColors(int64_t unused1, int64_t percent, int64_t unused2);
    // The palette method: 0 or -108.
    int16_t SearchPlaneInk();
    void ProcessAutoSeparationList(const std::vector<TAutoSeparationEntry*>& entries);
    CSeparationItem* CreateAutomaticSeparation(int64_t hue, int64_t saturation, int64_t lightness, int64_t number,
                                               int64_t unused);
    CSeparationItem* CreateAutomaticIndexedSeparation(uint8_t red, uint8_t green, uint8_t blue);
    CSeparationFilter* CreateAutomaticFilter(CSeparationItem* item, uint32_t kind);
    CSeparationFilter* CreateAutomaticIndexedFilter(CSeparationItem* item);
    // True when one of the item's filters is 'sHSL', 'sK  ' or 'sW  '.
    static bool SeparationHasFilter(CSeparationItem* item);
    void ManualSeparation();
    // 0 all, 1 the automatic ones, 2 the others.
    void DeleteSeparations(int kind);

    // The histograms of the last run: divided by 255 and smoothed.
    const THistogramHSLB& RunHistogram() const { return _run; }
    CHistogramHSLBMaskIF& MaskFilter() { return _mask; }

    // The 8-bit HSL of an RGB colour.
    static void RGBToHSL8(uint8_t r, uint8_t g, uint8_t b, uint8_t* hsl);

    // The hue mask of a hue mode: 255 on its 256 bins from start through
    // end, wrapping past bin 255 when start is above end, 0 elsewhere. The
    // number of bins set.
    static int HueMask(int64_t start, int64_t end, uint8_t mask[256]);

protected:
    // One run of the pipeline over the reduced view: 0, the run's error, or
    // -108 when no view exists.
    virtual int16_t SearchColorsExecuteFilter();
    // The view the runs use for one search, and its end; false when none.
    virtual bool CreateView() { return true; }
    virtual void DisposeView() {}
    // The host's cursor by its name.
    virtual void SetCursor(const char* name);

    CSeparation* _separation;
    int32_t _viewWidth = 0, _viewHeight = 0;
    double _viewScale = 1.0;

private:
    CSeparationItem* _newAutomaticItem(const std::string& name, uint8_t red, uint8_t green, uint8_t blue);
    // One run of the mask filter; `floor` is its grey cut (kNoGreyCut: none).
    int16_t _runMask(const uint8_t* hueMask, int64_t satFrom, int64_t satTo, int64_t lightFrom, int64_t lightTo,
                     int64_t darkCut, int64_t lightCut, int64_t floor);
    void _simplify(const long double* values, THistogramMode* modes, int& count, int type, int64_t threshold,
                   int rule, int64_t gap);
    int16_t _search(int64_t percent, std::vector<TAutoSeparationEntry*>& entries);

    TOptions _options;
    TTexts _texts;
    THistogramHSLB _document;
    TAutoSeparationPalette _palette;
    CColorIndexed* _paletteContainer = nullptr;
    CHistogramHSLBMaskIF _mask;
    THistogramHSLB _run{};
    int64_t _threshold = 0;
};
