/*
 * Builds a set of colour separations for a document, either one per palette colour or by splitting
 * its colours into groups and bands. The colour search has two stages: _search runs the mask
 * filter with ever narrower limits and gathers entries, then ProcessAutoSeparationList turns them
 * into items with filters and curves. Each successful run replaces _run, so its histograms must be
 * read before the next one. The dark, light and grey limits are found first because they bound the
 * later hue runs. ManualSeparation instead gives filters to items that are already in the set.
 */
#include "CAutoSeparation.h"

#include "CColorIndexed.h"
#include "CCurveKinds.h"
#include "CSepFilterColorIndexed.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterW.h"
#include "CSeparation.h"
#include "CSeparationGray.h"
#include "CSeparationItem.h"
#include "UColor8HSL.h"
#include "UScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kHSL = QelFourCC("sHSL");
constexpr uint32_t kHSB = QelFourCC("sHSB");
constexpr uint32_t kK = QelFourCC("sK  ");
constexpr uint32_t kW = QelFourCC("sW  ");
constexpr uint32_t kCID = QelFourCC("sCID");
constexpr int kBins = 256;
constexpr int64_t kSaturationThreshold = 1048576;

using TRange = TAutoSeparationEntry::TRange;

TRange rangeOf(const THistogramMode& m)
{
    return TRange{m.peak, m.start, m.end};
}

// A range of a single point, used where a band has a plain edge instead of a neighbouring mode to
// blend into.
TRange same(int64_t v)
{
    return TRange{v, v, v};
}

// Moves a hue mode by a whole turn, so that the last mode can stand below the first and the first
// above the last. The result may be negative or exceed 255.
TRange shifted(const THistogramMode& m, int64_t by)
{
    return TRange{m.peak + by, m.start + by, m.end + by};
}

// Turns an inclusive end into the first value after it, but holds at 255: 100 gives 101, 255 stays
// 255.
int64_t endPlus(int64_t e)
{
    return e < 255 ? e + 1 : e;
}

// Limits are computed as 64-bit values, so they are clamped before narrowing; a plain cast would
// turn 256 into 0.
uint8_t clampByte(int64_t v)
{
    return uint8_t(std::clamp<int64_t>(v, 0, 255));
}

} // namespace

CAutoSeparation::CAutoSeparation(CSeparation* separation, const TTexts& texts, const THistogramHSLB& histogram,
                                 const TAutoSeparationPalette& palette, int64_t documentWidth,
                                 int64_t documentHeight)
    : _separation(separation), _texts(texts), _document(histogram), _palette(palette)
{
    ReducedViewSize(documentWidth, documentHeight, _viewWidth, _viewHeight, &_viewScale);
}

CAutoSeparation::~CAutoSeparation() = default;

void CAutoSeparation::ReducedViewSize(int64_t width, int64_t height, int32_t& outWidth, int32_t& outHeight,
                                      double* scale)
{
    outWidth = outHeight = 0;
    double s = 1.0;
    if (width > 0 && height > 0) {
        const double m = double(std::min({width, height, int64_t(1024)}));
        // The longer side shrinks to m, which is at most 1024 and at most the shorter side. A
        // document of 4000 x 3000 has m = 1024 and scale 0.256, so its view is 1024 x 768; one of
        // 2000 x 500 has m = 500 and scale 0.25, giving 500 x 125.
        s = m / double(std::max(width, height));
        int64_t w = width, h = height;
        UScale::ScaleLong(w, s);
        UScale::ScaleLong(h, s);
        // A thin document must not lose a side: the view keeps one pixel.
        outWidth = int32_t(std::max<int64_t>(w, 1));
        outHeight = int32_t(std::max<int64_t>(h, 1));
    }
    if (scale)
        *scale = s;
}

void CAutoSeparation::RGBToHSL8(uint8_t r, uint8_t g, uint8_t b, uint8_t* hsl)
{
    const qelsep::THueSat hs = qelsep::HueSaturation(r, g, b);
    const int mn = std::min({r, g, b}), mx = std::max({r, g, b});
    hsl[0] = uint8_t(hs.hue);
    hsl[1] = uint8_t(hs.saturation);
    // The sum is halved in int, so it can't overflow a byte, and the half is cut off: (200, 100,
    // 50) gives (50 + 200) / 2 = 125.
    hsl[2] = uint8_t((mn + mx) / 2);
}

int CAutoSeparation::HueMask(int64_t start, int64_t end, uint8_t mask[256])
{
    std::memset(mask, 0, kBins);
    // A mode that wraps runs from its start through bin 255 and on from bin
    // 0 through its end; one that starts right after its end is the whole
    // circle.
    const int64_t span = std::min<int64_t>(start <= end ? end - start + 1 : end + kBins + 1 - start, kBins);
    // With start 250 and end 5 the span is 5 + 257 - 250 = 12, which sets bins 250 to 255 and 0 to
    // 5. The double remainder keeps the index in 0..255 even for a negative start.
    for (int64_t k = 0; k < span; ++k)
        mask[int(((start + k) % kBins + kBins) % kBins)] = 255;
    return int(std::max<int64_t>(span, 0));
}

// The base class has no pipeline, so a colour search on it ends with kFailure at its first run. A
// subclass overrides this to push the view through the mask filter.
int16_t CAutoSeparation::SearchColorsExecuteFilter()
{
    return kFailure;
}

void CAutoSeparation::SetCursor(const char*) {}

// Sets the limits, runs the pipeline once and leaves the scaled, smoothed histograms in _run. When
// the run fails, _run still holds the previous run's data, so callers must check the code before
// they read it.
int16_t CAutoSeparation::_runMask(const uint8_t* hueMask, int64_t satFrom, int64_t satTo, int64_t lightFrom,
                                  int64_t lightTo, int64_t darkCut, int64_t lightCut, int64_t floor)
{
    _mask.ParamFilter(hueMask, clampByte(satFrom), clampByte(satTo), clampByte(lightFrom), clampByte(lightTo),
                      clampByte(darkCut), clampByte(lightCut),
                      int16_t(std::clamp<int64_t>(floor, CHistogramHSLBMaskIF::kNoGreyCut, 255)));
    const int16_t code = SearchColorsExecuteFilter();
    if (code != 0)
        return code;
    _run = _mask.Histogram();
    for (int i = 0; i < kBins; ++i) {
        _run.hue[i] /= 255;
        _run.saturation[i] /= 255;
        _run.lightness[i] /= 255;
        _run.brightness[i] /= 255;
    }
    // Only hue is smoothed as a circle, since its last bins adjoin its first; the other three have
    // real ends.
    UHistogramModes::DoGaussSmooth(_run.hue, kBins, true);
    UHistogramModes::DoGaussSmooth(_run.saturation, kBins, false);
    UHistogramModes::DoGaussSmooth(_run.lightness, kBins, false);
    UHistogramModes::DoGaussSmooth(_run.brightness, kBins, false);
    return 0;
}

// Reduces the modes in three passes: by the search threshold, by weight, and last by the number of
// bands allowed. The passes work on modes and count in place, so the count can shrink between
// them.
void CAutoSeparation::_simplify(const long double* values, THistogramMode* modes, int& count, int type,
                                int64_t threshold, int rule, int64_t gap)
{
    UHistogramModes::SimplifyHistogram(values, modes, count, (long double)_threshold, type);
    UHistogramModes::SimplifyByWeight(values, modes, count, threshold, rule, gap);
    // Earlier passes may have left no mode, and modes[count - 1] would then read before the array.
    if (count > 0) {
        const int64_t maximum = _options.maxSubGroups;
        // The range covered is shared out over one part more than the maximum: modes from 20 to
        // 200 with a maximum of 2 give 180 / 3 = 60. A maximum of 0 still divides by 1.
        const int64_t spread = (modes[count - 1].end - modes[0].start) / (maximum + 1);
        UHistogramModes::SimplifyByMaxValues(values, modes, count, maximum, rule, spread);
    }
}

// Wraps the search so that the view is disposed of, the entries are deleted and the cursor is
// reset whether the steps inside succeed, return an error or throw. Items already added to the set
// are not taken back.
int16_t CAutoSeparation::SearchColors(int64_t, int64_t percent, int64_t)
{
    SetCursor("Photoshop Cursor Watch");
    std::vector<TAutoSeparationEntry*> entries;
    int16_t code = 0;
    try {
        if (!CreateView()) {
            code = kFailure;
        } else {
            // Entries become separations only after the whole search has succeeded; an error in a
            // late run discards the groups found before it.
            code = _search(percent, entries);
            if (code == 0)
                ProcessAutoSeparationList(entries);
            DisposeView();
        }
    } catch (int32_t thrown) {
        // A thrown number is taken as the error code and passed on, narrowed to 16 bits; other
        // exceptions become kFailure.
        DisposeView();
        code = int16_t(thrown);
    } catch (...) {
        DisposeView();
        code = kFailure;
    }
    for (TAutoSeparationEntry* entry : entries)
        delete entry;
    SetCursor("Photoshop Cursor Arrow");
    return code;
}

// Fills the list with dark, light and grey groups first, then one entry for each lightness band in
// each saturation band of each hue mode. The list holds raw pointers that SearchColors deletes,
// including after an early return.
int16_t CAutoSeparation::_search(int64_t percent, std::vector<TAutoSeparationEntry*>& entries)
{
    auto add = [&entries]() {
        auto* entry = new TAutoSeparationEntry{};
        entries.push_back(entry);
        return entry;
    };
    long double hueSum = 0;
    for (int i = 0; i < kBins; ++i)
        hueSum += _document.hue[i];
    // The minimum share becomes an absolute weight: a hue sum of 50000 and 2 percent give 1000.
    // The member serves _simplify, the local T the steps below.
    _threshold = int64_t(hueSum * percent / 100);
    const int64_t T = _threshold;

    // Dark and light groups from the document's lightness.
    THistogramMode modes[UHistogramModes::kMaxModes];
    int64_t dark = 0, light = 255;
    const int lightModes = UHistogramModes::SearchHistogramMultiMode(_document.lightness, modes, kBins, false);
    // With a single lightness mode there is nothing to split off, so the cuts stay at 0 and 255.
    if (lightModes >= 2) {
        const THistogramMode first = modes[0], last = modes[lightModes - 1];
        // Only a mode that reaches down to lightness 0 counts as the dark group. Its end becomes
        // the dark cut of all the runs that follow.
        if (first.start == 0 && first.weight > 0) {
            TAutoSeparationEntry* e = add();
            e->hue = TRange{0, 0, 255};
            e->lightness = e->lowerLightness = e->upperLightness = TRange{first.peak, 0, first.end};
            e->saturation = e->lowerSaturation = e->upperSaturation = TRange{255, 0, 255};
            e->weight = first.weight;
            e->dark = 1;
            dark = first.end;
        }
        // The light group must likewise reach 255. When the option is off, the light cut stays at
        // 255 and no entry is made.
        if (_options.lightGroup && last.end == 255 && last.weight > 0) {
            TAutoSeparationEntry* e = add();
            e->hue = TRange{0, 0, 255};
            e->lightness = e->lowerLightness = e->upperLightness = TRange{last.peak, last.start, 255};
            e->saturation = e->lowerSaturation = e->upperSaturation = TRange{255, 0, 255};
            e->weight = last.weight;
            e->light = 1;
            light = last.start;
        }
    }

    // Grey group: the low-saturation run of every hue. Its run leaves no
    // saturation out, so that pure grey (saturation 0) is counted; the later
    // runs leave out saturation 0 at least.
    uint8_t mask[kBins];
    std::memset(mask, 255, sizeof mask);
    int16_t code = _runMask(mask, 0, 255, 0, 255, dark, light, CHistogramHSLBMaskIF::kNoGreyCut);
    if (code != 0)
        return code;
    // The grey cut for the hue runs; it rises to the end of the grey mode, if one starts at
    // saturation 0, so that the hue bands don't take up the grey group's range.
    int64_t floor = 0;
    if (UHistogramModes::SearchHistogramMultiMode(_run.saturation, modes, kBins, false) >= 1 && modes[0].start == 0) {
        const THistogramMode grey = modes[0];
        TAutoSeparationEntry* e = add();
        e->hue = TRange{0, 0, 255};
        e->lightness = TRange{dark, dark, light};
        e->saturation = TRange{grey.peak, 0, grey.end};
        e->weight = grey.weight;
        e->lowerLightness = same(dark);
        e->upperLightness = same(light);
        e->lowerSaturation = same(0);
        e->upperSaturation = same(grey.end);
        // Either flag selects the black filter later, but grey is tested first when the name is
        // chosen, so the entry is named as grey.
        e->grey = e->dark = 1;
        floor = grey.end;
    }

    // Hue modes of the document, then bands of saturation and lightness.
    THistogramMode hues[UHistogramModes::kMaxModes];
    int hueCount = UHistogramModes::SearchHistogramMultiMode(_document.hue, hues, kBins, true);
    UHistogramModes::SimplifyHistogram(_document.hue, hues, hueCount, (long double)T, 0);
    // Hue modes need only half the threshold here, while the lightness bands below are weighed
    // against all of it.
    UHistogramModes::SimplifyByWeight(_document.hue, hues, hueCount, T / 2, 0, 2);

    for (int i = 0; i < hueCount; ++i) {
        const THistogramMode& h = hues[i];
        HueMask(h.start, h.end, mask);
        // This run is limited to the hue mode but open in saturation and lightness, and yields the
        // saturation histogram in which the bands are sought.
        if ((code = _runMask(mask, 0, 255, 0, 255, dark, light, floor)) != 0)
            return code;
        long double saturation[kBins];
        std::copy(_run.saturation, _run.saturation + kBins, saturation);
        THistogramMode sats[UHistogramModes::kMaxModes];
        int satCount = UHistogramModes::SearchHistogramMultiMode(saturation, sats, kBins, false);
        if (satCount == 0)
            continue;
        _simplify(saturation, sats, satCount, 2, kSaturationThreshold, 2, 8);

        // The neighbour below the first mode is the last one, a turn lower: an end of 254 becomes
        // -1 and touches a first mode that starts at 0.
        TRange lowerHue = i > 0 ? rangeOf(hues[i - 1]) : shifted(hues[hueCount - 1], -255);
        // Where a gap lies between the two modes, the neighbour is replaced by this mode's own
        // edge. A last mode ending at 240 becomes -15, far below a first mode starting at 20, so
        // the lower hue is 20.
        if (lowerHue.end + 1 < h.start)
            lowerHue = same(h.start);
        TRange upperHue = i + 1 < hueCount ? rangeOf(hues[i + 1]) : shifted(hues[0], 255);
        if (upperHue.start - 1 > h.end)
            upperHue = same(h.end);

        for (int j = 0; j < satCount; ++j) {
            const THistogramMode& s = sats[j];
            // A second run, narrowed to this saturation band, gives both the band's weight and the
            // lightness histogram to split.
            if ((code = _runMask(mask, s.start, s.end, 0, 255, dark, light, floor)) != 0)
                return code;
            // The weight is that of the whole saturation band, and every lightness band made from
            // it gets the same number. Two lightness bands of one saturation band therefore show
            // the same share in their names.
            int64_t W = 0;
            for (int k = 0; k < kBins; ++k)
                W += int64_t(_run.saturation[k]);
            long double lightness[kBins];
            std::copy(_run.lightness, _run.lightness + kBins, lightness);
            THistogramMode ls[UHistogramModes::kMaxModes];
            int lightCount = UHistogramModes::SearchHistogramMultiMode(lightness, ls, kBins, false);
            _simplify(lightness, ls, lightCount, 1, T, 1, 16);
            for (int k = 0; k < lightCount; ++k) {
                const THistogramMode& l = ls[k];
                TAutoSeparationEntry* e = add();
                e->hue = rangeOf(h);
                e->saturation = rangeOf(s);
                e->lightness = rangeOf(l);
                e->weight = W;
                e->lowerHue = lowerHue;
                e->upperHue = upperHue;
                if (k == 0) {
                    e->lowerLightness = same(l.start);
                } else if (_options.extend) {
                    // With the extend option a band reaches down to the start of the darkest band,
                    // so the bands of one hue and saturation overlap instead of lying side by
                    // side.
                    e->lowerLightness = rangeOf(ls[0]);
                    e->lightness.start = ls[0].start;
                } else if (ls[k - 1].end + 1 == l.start) {
                    e->lowerLightness = same(l.start);
                } else {
                    e->lowerLightness = rangeOf(ls[k - 1]);
                }
                if (k + 1 == lightCount || !_options.extend)
                    e->upperLightness = same(l.end + 1);
                else if (ls[k + 1].start - 1 > l.end)
                    e->upperLightness = same(ls[k + 1].start);
                else
                    e->upperLightness = rangeOf(ls[k + 1]);
                // Saturation bands get plain edges on both sides, without regard to the
                // neighbouring bands.
                e->lowerSaturation = same(s.start);
                e->upperSaturation = same(s.end + 1);
            }
        }
    }
    return 0;
}

// Turns entries into items, each with a name, one filter and its curves. An entry whose item or
// filter can't be made is skipped and the rest go on.
void CAutoSeparation::ProcessAutoSeparationList(const std::vector<TAutoSeparationEntry*>& entries)
{
    const int64_t area = int64_t(_viewWidth) * int64_t(_viewHeight);
    int index = 0;
    for (const TAutoSeparationEntry* e : entries) {
        // Entries past the first 31 are dropped. The search lists the dark, light and grey groups
        // first, so hue bands are lost before them.
        if (index++ >= kMaxAutomatic)
            break;
        CSeparationItem* item =
            CreateAutomaticSeparation(e->hue.peak, e->saturation.peak, e->lightness.peak, e->saturation.start, 0);
        if (!item)
            continue;
        // An empty view has no share to tell.
        std::string share;
        // Rounds up, so that a small but present colour doesn't read as 0%: a weight of 1 in an
        // area of 786432 gives 1%.
        if (area > 0)
            share = " " + std::to_string((e->weight * 100 + area - 1) / area) + "%";
        char buffer[256] = {};
        item->GetName(buffer, sizeof buffer);
        std::string name = std::string(buffer) + share;
        uint32_t kind = kHSL;
        if (e->grey || e->dark || e->light) {
            const std::string& group = e->grey ? _texts.greyGroup : e->dark ? _texts.darkGroup : _texts.lightGroup;
            name = _texts.automatic + "-" + group + share;
            kind = (e->grey || e->dark) ? kK : kW;
        }
        item->SetName(name.c_str());
        CSeparationFilter* filter = CreateAutomaticFilter(item, kind);
        if (!filter)
            continue;

        // Peak, start and end of the band, then the peaks of its lower and upper neighbours.
        int32_t hue[5] = {int32_t(e->hue.peak), int32_t(e->hue.start), int32_t(e->hue.end),
                          int32_t(e->lowerHue.peak), int32_t(e->upperHue.peak)};
        // A mode that wraps is unrolled to the side where its peak lies, which keeps start, peak
        // and end ascending. From 240 to 10 with peak 250 the end becomes 265; with peak 5 the
        // start becomes -15. A turn is 255 steps, not 256.
        if (hue[1] > hue[2]) {
            if (hue[0] >= hue[1])
                hue[2] += 255;
            else
                hue[1] -= 255;
        }
        if (hue[3] > hue[4])
            hue[3] -= 255;
        // Ends are passed on as exclusive values. For a hue band ending at 100 the third value is
        // 101, and the fifth is 102 because its upper range was already set to 101.
        const int32_t lightness[5] = {int32_t(e->lightness.peak), int32_t(e->lightness.start),
                                      int32_t(endPlus(e->lightness.end)), int32_t(e->lowerLightness.start),
                                      int32_t(endPlus(e->upperLightness.end))};
        const int32_t saturation[5] = {int32_t(e->saturation.peak), int32_t(e->saturation.start),
                                       int32_t(endPlus(e->saturation.end)), int32_t(e->lowerSaturation.start),
                                       int32_t(endPlus(e->upperSaturation.end))};
        item->SetContrast(0);
        // The casts below are unchecked and rely on kind being the very value the filter was
        // created with.
        if (kind == kW) {
            static_cast<CSepFilterW*>(filter)->GetCurveLightness()->Reset(5, lightness);
        } else if (kind == kHSL) {
            auto* hsl = static_cast<CSepFilterHSL*>(filter);
            hsl->GetCurveHue()->Reset(4, hue);
            hsl->GetCurveLightness()->Reset(5, lightness);
            hsl->GetCurveSaturation()->Reset(5, saturation);
            if (!item->GetSpotColor()) {
                // The level curve is set only for items that are not spot colours. An end of 100
                // gives 247 - 100 = 147, and an end above 247 gives 0 instead of a negative level.
                const int64_t x = _options.extend ? e->lowerLightness.end : e->lowerLightness.peak;
                const int32_t level[2] = {int32_t(std::max<int64_t>(0, 247 - e->lightness.end)),
                                          int32_t(std::max<int64_t>(0, 247 - x))};
                hsl->GetCurveLevel()->Reset(2, level);
            }
        } else {
            auto* k = static_cast<CSepFilterK*>(filter);
            k->GetCurveLightness()->Reset(5, lightness);
            k->GetCurveSaturation()->Reset(5, saturation);
        }
    }
}

// A new automatic item with its name and RGB colour base; null when the
// set holds the automatic separations' limit already.
CSeparationItem* CAutoSeparation::_newAutomaticItem(const std::string& name, uint8_t red, uint8_t green,
                                                    uint8_t blue)
{
    // The limit counts every item in the set, manual ones included, so fewer than 31 can be added
    // when it isn't empty.
    if (!_separation || _separation->CountItems() >= kMaxAutomatic)
        return nullptr;
    CSeparationItem* item = _separation->NewItem(nullptr);
    if (!item)
        return nullptr;
    item->SetAutomatic(1);
    item->SetName(name.c_str());
    const uint8_t colour[4] = {red, green, blue, 0};
    item->SetColorBase(colour, 0);
    return item;
}

// The three values are scaled from 0..255 to 0..1 for the RGB base colour. The number has no
// effect on the colour and only completes the name.
CSeparationItem* CAutoSeparation::CreateAutomaticSeparation(int64_t hue, int64_t saturation, int64_t lightness,
                                                            int64_t number, int64_t)
{
    unsigned r = 0, g = 0, b = 0;
    UColor8HSL::CalculateRGB(float(hue) / 255.0f, float(saturation) / 255.0f, float(lightness) / 255.0f, &r, &g, &b);
    return _newAutomaticItem(_texts.automatic + "-" + std::to_string(hue) + "-" + std::to_string(number), uint8_t(r),
                             uint8_t(g), uint8_t(b));
}

CSeparationItem* CAutoSeparation::CreateAutomaticIndexedSeparation(uint8_t red, uint8_t green, uint8_t blue)
{
    return _newAutomaticItem(_texts.automatic + "-" + std::to_string(red) + "," + std::to_string(green) + "," +
                                 std::to_string(blue),
                             red, green, blue);
}

CSeparationFilter* CAutoSeparation::CreateAutomaticFilter(CSeparationItem* item, uint32_t kind)
{
    if (!item)
        return nullptr;
    CSeparationFilter* filter = item->NewFilter(kind);
    if (!filter)
        return nullptr;
    // Maps the kind to its index in the texts; a kind not listed here falls back to index 0.
    const int k = kind == kW ? 4 : kind == kK ? 3 : kind == kHSB ? 1 : 0;
    filter->SetName((_texts.kinds[k] + "-" + _texts.automatic).c_str());
    return filter;
}

CSeparationFilter* CAutoSeparation::CreateAutomaticIndexedFilter(CSeparationItem* item)
{
    if (!item)
        return nullptr;
    auto* filter = static_cast<CSepFilterColorIndexed*>(item->NewFilter(kCID));
    if (!filter)
        return nullptr;
    // The container is the pointer given to SetColorPaletteContainer and is null until that has
    // been called.
    filter->SetColorPalette(_paletteContainer);
    filter->SetName((_texts.kinds[7] + "-" + _texts.automatic).c_str());
    return filter;
}

// Makes a spot separation for each palette colour and stops at the first one that fails, keeping
// those already made. With an empty set and 40 usable colours, 31 are made and the result is
// kFailure.
int16_t CAutoSeparation::SearchPlaneInk()
{
    // The clamp keeps the index within the 256 entries of the palette arrays.
    const int count = std::clamp<int32_t>(_palette.count, 0, 256);
    for (int i = 0; i < count; ++i) {
        const uint8_t r = _palette.red[i], g = _palette.green[i], b = _palette.blue[i];
        if (r == 255 && g == 255 && b == 255 && !_options.lightGroup)
            continue;
        CSeparationItem* item = CreateAutomaticIndexedSeparation(r, g, b);
        if (!item)
            return kFailure;
        item->SetSpotColor(1);
        auto* filter = static_cast<CSepFilterColorIndexed*>(CreateAutomaticIndexedFilter(item));
        if (!filter || !filter->GetColors())
            return kFailure;
        CColorIndexedItem* colour = filter->GetColors()->NewItem(nullptr);
        if (!colour)
            return kFailure;
        const uint8_t base[4] = {r, g, b, 0};
        uint8_t hsl[3];
        RGBToHSL8(r, g, b, hsl);
        colour->SetColorBase(base);
        colour->SetIntensity(hsl[2]);
        colour->SetContrast(0);
        colour->SetIntensitySgn(1);
        colour->SetSpot(1);
        colour->SetSeparationIntensity(100);
    }
    return 0;
}

bool CAutoSeparation::SeparationHasFilter(CSeparationItem* item)
{
    if (!item)
        return false;
    for (int i = 0; i < item->CountFilters(); ++i) {
        CSeparationFilter* f = item->GetFilter(i);
        const uint32_t id = f ? f->GetClassID() : 0;
        // Other filter kinds don't count, so an item with only an indexed-colour filter is still
        // given a new one by ManualSeparation.
        if (id == kHSL || id == kK || id == kW)
            return true;
    }
    return false;
}

// Splits the greyish items into a set of their own, updates the two sets separately, then joins
// them again. Items that already have a suitable filter keep it.
void CAutoSeparation::ManualSeparation()
{
    if (!_separation)
        return;
    // This set lives on the stack, and moved items point to it as their parent. They must all be
    // handed back to _separation before the method returns.
    CSeparationGray grey(_separation->GetMemoryController());
    auto greyish = [](CSeparationItem* item) {
        uint8_t c[4];
        item->GetColorBase(c);
        uint8_t hsl[3];
        RGBToHSL8(c[0], c[1], c[2], hsl);
        // Besides low saturation, three equal HSL bytes also count as grey.
        return hsl[1] < 16 || (hsl[0] == hsl[1] && hsl[1] == hsl[2]);
    };
    for (bool moved = true; moved;) {
        moved = false;
        for (int i = 0; i < _separation->CountItems(); ++i) {
            CSeparationItem* item = _separation->GetSeparationItem(i);
            if (!greyish(item))
                continue;
            _separation->RemoveItemsAt(i, 1);
            grey.AddItems(&item, 1);
            item->SetSuper(reinterpret_cast<char*>(&grey));
            moved = true;
            // Removing an item shifts the ones after it, so the scan restarts from the front until
            // a full pass moves nothing.
            break;
        }
    }
    for (int i = 0; i < grey.CountItems(); ++i) {
        CSeparationItem* item = grey.GetSeparationItem(i);
        if (!SeparationHasFilter(item))
            CreateAutomaticFilter(item, kK);
    }
    if (grey.CountItems() > 0) {
        grey.SortByValue();
        grey.UpdateAutoSeparations();
    }
    _separation->SortByValue();
    for (int i = 0; i < _separation->CountItems(); ++i) {
        CSeparationItem* item = _separation->GetSeparationItem(i);
        if (SeparationHasFilter(item))
            continue;
        uint8_t c[4], hsl[3];
        item->GetColorBase(c);
        RGBToHSL8(c[0], c[1], c[2], hsl);
        // Lightness 0 takes in more than pure black: (1, 0, 0) gives (0 + 1) / 2 = 0 and gets the
        // black filter if it is still in this set.
        CreateAutomaticFilter(item, hsl[2] == 0 ? kK : hsl[2] == 255 ? kW : kHSL);
    }
    _separation->UpdateManualSeparations(1);
    // Runs backwards so that a removal doesn't shift the items still to come. The resulting order
    // doesn't matter, since the set is sorted by name afterwards.
    for (int i = grey.CountItems() - 1; i >= 0; --i) {
        CSeparationItem* item = grey.GetSeparationItem(i);
        grey.RemoveItemsAt(i, 1);
        _separation->AddItems(&item, 1);
        item->SetSuper(reinterpret_cast<char*>(_separation));
    }
    _separation->SortByName();
}

void CAutoSeparation::DeleteSeparations(int kind)
{
    if (!_separation)
        return;
    // Goes from the end because disposing of an item changes the indices after it.
    for (int i = _separation->CountItems() - 1; i >= 0; --i) {
        CSeparationItem* item = _separation->GetSeparationItem(i);
        // The two comparisons must agree: kind 1 matches automatic items, and any value other than
        // 0 or 1 matches the rest.
        if (kind == 0 || (kind == 1) == (item->GetAutomatic() != 0))
            _separation->DisposeItem(item);
    }
}
