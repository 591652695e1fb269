/*
 * Finds the humps of a histogram and thins them out by merging neighbours. The search walks the
 * bins once and records start, end, peak and weight of each hump; the simplifiers then merge one
 * pair at a time and start over until no pair qualifies, one family judging by shape, the other by
 * weight. Modes sit packed at the front of the caller's array with their count kept apart: a
 * single-step function returns true for one merge, and the loop around it lowers the count.
 * DoGaussSmooth overwrites the bins, so smoothing belongs before the search.
 */
#include "UHistogramModes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kBins = UHistogramModes::kBins;

int64_t truncated(long double v)
{
    const int64_t t = int64_t(v);
    return (t == 0 && v > 0) ? 1 : t;
}

// The second modulo is for negative bins, whose remainder is negative in C++: -1 becomes kBins -
// 1.
int wrap(int64_t bin)
{
    return int(((bin % kBins) + kBins) % kBins);
}

long double at(const long double* values, int64_t bin)
{
    return values[wrap(bin)];
}

// The sum and the width of a mode's bins; a wrapping mode counts its bins
// from start - 255 to its end.
void sumAndWidth(const long double* values, const THistogramMode& m, long double& sum, int64_t& width)
{
    sum = 0;
    width = 0;
    const int64_t from = m.start > m.end ? m.start - 255 : m.start;
    for (int64_t x = from; x <= m.end; ++x) {
        sum += at(values, x);
        ++width;
    }
}

// Callers use only the sign: positive when the mode ends higher than it starts, 0 when both ends
// are level.
long double slopeOf(const long double* values, const THistogramMode& m)
{
    return at(values, m.end) / 10 - at(values, m.start) / 10;
}

} // namespace

void UHistogramModes::Clear(THistogramMode* modes, int n)
{
    for (int i = 0; i < n; ++i)
        modes[i] = THistogramMode{-1, -1, -1, -1};
}

// Closes the gap and marks the freed last slot with -1. The count is passed by value, so lowering
// it is left to the caller.
void UHistogramModes::Remove(THistogramMode* modes, int count, int index)
{
    if (index < 0 || index >= count)
        return;
    for (int i = index; i + 1 < count; ++i)
        modes[i] = modes[i + 1];
    modes[count - 1] = THistogramMode{-1, -1, -1, -1};
}

int UHistogramModes::SearchHistogramMultiMode(const long double* values, THistogramMode* modes, int n,
                                              bool circular)
{
    if (!values || !modes || n <= 0)
        return 0;
    n = std::min(n, kBins);
    int64_t v[kBins] = {};
    for (int i = 0; i < n; ++i)
        v[i] = truncated(values[i]);
    // This clears n entries, so the array needs room for that many, however few modes are found.
    Clear(modes, std::max(n, 1));

    // A circular scan begins after the foot of the rise that ends at the
    // last bin, so that a run crossing bin 0 is found whole.
    int first = 0;
    if (circular && v[0] != 0) {
        int foot = -1;
        // With bins {3, 1, 0, 2, 4, 5} the search stops at foot 2 and the scan begins at bin 3. It
        // then sees 2, 4, 5, 3, 1 as one mode with start 3, peak 5, end 1 and weight 15.
        for (int f = n - 1; f >= 1; --f)
            if (v[f - 1] >= v[f]) {
                foot = f;
                break;
            }
        if (foot >= 0)
            first = (foot + 1) % n;
    }

    int found = 0;
    bool rising = false, descending = false;
    THistogramMode current{0, 0, 0, 0};
    auto emit = [&] {
        if (found < kMaxModes)
            modes[found++] = current;
    };
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const int previous = circular ? (i + n - 1) % n : std::max(i - 1, 0);
        // An empty bin closes the run but leaves descending set, so a mode that has passed its
        // peak is emitted at the next rise or after the loop. {0, 5, 2, 0} gives one mode with
        // weight 7.
        if (v[i] == 0) {
            rising = false;
        } else if (v[i] < v[previous]) {
            if (rising) {
                if (!descending) {
                    current.peak = previous;
                    descending = true;
                }
                current.weight += v[i];
                current.end = i;
            }
        } else {
            // Equal bins count as a rise, so a level step on the way down starts a new mode: {0,
            // 5, 3, 3, 1} gives bins 1 to 2 and bins 3 to 4.
            if (descending) {
                emit();
                rising = descending = false;
                current = THistogramMode{0, 0, 0, 0};
            }
            if (!rising) {
                current.start = i;
                current.weight = 0;
            }
            current.weight += v[i];
            rising = true;
        }
    }
    if (descending) {
        emit();
    } else if (!circular && rising) {
        current.peak = 255;
        current.end = 255;
        emit();
    }
    return found;
}

void UHistogramModes::DoGaussSmooth(long double* values, int n, bool circular)
{
    if (!values || n <= 0)
        return;
    static constexpr float kWeights[7] = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f};
    // Results go to a separate buffer because the following bins still need their neighbours'
    // unsmoothed values.
    std::vector<long double> out(size_t(n), 0.0L);
    for (int k = 0; k < n; ++k) {
        long double sum = 0.0L, weights = 0.0L;
        for (int o = -3; o <= 3; ++o) {
            int i = k + o;
            if (circular)
                i = ((i % n) + n) % n;
            else if (i < 0 || i >= n)
                continue;
            sum += (long double)kWeights[o + 3] * values[i];
            weights += (long double)kWeights[o + 3];
        }
        // Dividing by the weights actually used keeps the edges from sinking: inside, the total is
        // 4.0, but at bin 0 of a linear histogram only 2.5.
        out[size_t(k)] = sum / weights;
    }
    std::copy(out.begin(), out.end(), values);
}

// Performs at most one merge. Both arrays must hold kMaxModes entries, whatever the count. After
// true the destination has count - 1 modes; after false it equals the source.
bool UHistogramModes::SimplifyHistogram2(const long double* values, const THistogramMode* source, int count,
                                         THistogramMode* destination, long double threshold, int type)
{
    // The whole list is copied first, so that a merge never meets modes of
    // an earlier call in the destination.
    std::copy(source, source + kMaxModes, destination);
    if (count <= 0)
        return false;
    const bool circular = type == 0;
    THistogramMode* d = destination;
    for (int i = 0; i < count; ++i) {
        // At the ends of a linear list the neighbour index is the mode itself, which the merge
        // steps below recognise and skip.
        const int prevIndex = i > 0 ? i - 1 : (circular ? count - 1 : i);
        const int nextIndex = i + 1 < count ? i + 1 : (circular ? 0 : i);
        const THistogramMode m = d[i];
        long double sum = 0;
        int64_t width = 0;
        sumAndWidth(values, m, sum, width);
        // Height of the peak over the higher end, less half the width, so a wide mode has to stand
        // out more. Peak 40, ends 10 and 12 and width 9 give 40 - 12 - 4 = 24.
        const long double prominence =
            at(values, m.peak) - std::max(at(values, m.start), at(values, m.end)) - (long double)(width / 2);
        const long double slope = slopeOf(values, m);
        const long double prevSlope = slopeOf(values, d[prevIndex]);
        const long double nextSlope = slopeOf(values, d[nextIndex]);

        bool forward = false;
        // Only a mode with level ends is held to the threshold; a sloping one stays on prominence
        // alone. A mode that fails joins the next one if the slopes point that way, otherwise the
        // previous one.
        if (slope == 0) {
            if (prominence > 0 && sum >= threshold)
                continue;
            forward = prevSlope < 0 && nextSlope > 0;
        } else {
            if (prominence > 0)
                continue;
            forward = slope > 0 && prevSlope < 0;
        }

        if (forward) {
            THistogramMode& next = d[nextIndex];
            // Only modes that touch are merged: one ending at bin 40 needs a next start of 41.
            const int64_t touching = circular ? wrap(m.end + 1) : m.end + 1;
            if (nextIndex == i || next.start != touching)
                continue;
            THistogramMode merged = m;
            merged.end = next.end;
            if (type == 0)
                merged.peak = at(values, m.peak) > at(values, next.peak) ? m.peak : next.peak;
            else if (type == 2)
                merged.peak = next.peak;
            merged.weight = type == 0 ? next.weight : m.weight;
            // Stored before the removal: when the next mode is index 0 of a circular list, Remove
            // shifts the merged one down a place.
            d[i] = merged;
            Remove(d, count, nextIndex);
            return true;
        }
        THistogramMode& prev = d[prevIndex];
        const int64_t touching = circular ? wrap(prev.end + 1) : prev.end + 1;
        if (prevIndex == i || m.start != touching)
            continue;
        prev.end = m.end;
        prev.weight += int64_t(sum);
        if (at(values, m.peak) > at(values, prev.peak))
            prev.peak = m.peak;
        Remove(d, count, i);
        return true;
    }
    return false;
}

// The array must have room for kMaxModes entries, as each round copies that many in and out. Every
// merge lowers the count, so the loop ends.
void UHistogramModes::SimplifyHistogram(const long double* values, THistogramMode* modes, int& count,
                                        long double threshold, int type)
{
    std::vector<THistogramMode> destination(kMaxModes);
    while (count > 0) {
        const bool merged = SimplifyHistogram2(values, modes, count, destination.data(), threshold, type);
        std::copy(destination.begin(), destination.end(), modes);
        if (!merged)
            break;
        --count;
    }
}

// Merges the first mode lighter than the threshold that has its chosen neighbour within the gap.
// With at least two modes, the first always has a next one and the last a previous one.
bool UHistogramModes::SimplifyByWeight2(const long double* values, THistogramMode* modes, int count,
                                        int64_t threshold, int peakRule, int64_t gap)
{
    if (count < 2)
        return false;
    for (int i = 0; i < count; ++i) {
        THistogramMode& m = modes[i];
        if (m.weight >= threshold)
            continue;
        bool forward = false;
        if (i == count - 1)
            forward = false;
        else if (i == 0)
            forward = true;
        else
            forward = std::llabs(modes[i + 1].peak - m.peak) < std::llabs(m.peak - modes[i - 1].peak);
        // The neighbour with the nearer peak is taken, the previous one on a tie: with peaks 20,
        // 50 and 70 the middle mode goes forward, as 20 is less than 30.
        if (forward) {
            THistogramMode& next = modes[i + 1];
            // Touching modes are 1 apart, so a gap of 1 does not join them; it takes at least 2.
            if (std::llabs(m.end - next.start) >= gap)
                continue;
            m.end = next.end;
            m.weight += next.weight;
            if (peakRule == 2)
                m.peak = next.peak;
            else if (peakRule == 0)
                m.peak = at(values, m.peak) > at(values, next.peak) ? m.peak : next.peak;
            Remove(modes, count, i + 1);
            return true;
        }
        THistogramMode& prev = modes[i - 1];
        if (std::llabs(prev.end - m.start) >= gap)
            continue;
        prev.end = m.end;
        prev.weight += m.weight;
        // Going backward, rule 1 keeps the previous peak and the other rules take the higher one,
        // so rule 2 differs here from the forward case.
        if (peakRule != 1)
            prev.peak = at(values, m.peak) > at(values, prev.peak) ? m.peak : prev.peak;
        Remove(modes, count, i);
        return true;
    }
    return false;
}

void UHistogramModes::SimplifyByWeight(const long double* values, THistogramMode* modes, int& count,
                                       int64_t threshold, int peakRule, int64_t gap)
{
    while (count > 0 && SimplifyByWeight2(values, modes, count, threshold, peakRule, gap))
        --count;
}

// Returning true means that the merging ran, not that the count came down to the maximum: light
// modes beyond the gap stay.
bool UHistogramModes::SimplifyByMaxValues(const long double* values, THistogramMode* modes, int& count,
                                          int64_t maximum, int peakRule, int64_t gap)
{
    if (maximum <= 0 || count <= maximum)
        return false;
    std::vector<int32_t> weights;
    weights.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        weights.push_back(int32_t(modes[i].weight));
    std::sort(weights.begin(), weights.end());
    // The weight of the maximum-th heaviest mode becomes the threshold: for 3, 8, 12, 20, 30 and a
    // maximum of 2 it is 20, so the three lighter modes are up for merging. The early return keeps
    // the index between 1 and count - 1.
    const int64_t threshold = weights[size_t(count - maximum)];
    SimplifyByWeight(values, modes, count, threshold, peakRule, gap);
    return true;
}
