#pragma once

// UHistogramModes: the runs ("modes") of a 256-bin histogram and the merges
// that simplify them, as the automatic colour search reads the hue,
// saturation and lightness histograms of a design.
//
// A mode is {peak, start, end, weight}: the bin of the run's maximum, its
// first and last bin and the sum of its bins (each truncated, a positive
// value below 1 counting 1). A mode list is a fixed array of kMaxModes
// modes packed from the front; every value not in use is -1. A circular
// (hue) histogram may hold a mode that wraps: start greater than end.
//
// Merge types: 0 circular, 1 and 2 linear (the type also picks the peak of
// a forward merge). Peak rules of the weight merges: 0 the higher peak, 1
// the surviving mode's own, 2 the absorbed one's.

#include <cstdint>

struct THistogramMode {
    int64_t peak;
    int64_t start;
    int64_t end;
    int64_t weight;
};

class UHistogramModes {
public:
    static constexpr int kMaxModes = 256;
    static constexpr int kBins = 256;

    // The modes of n values (256) into `modes`; the number found.
    static int SearchHistogramMultiMode(const long double* values, THistogramMode* modes, int n, bool circular);
    // Each bin becomes the weighted mean of the seven bins around it
    // (0.25 .. 1 .. 0.25), wrapping when circular, else leaving out the
    // bins outside.
    static void DoGaussSmooth(long double* values, int n, bool circular);
    // One merge of a mode without prominence into a touching neighbour,
    // from `source` into `destination`; true when one happened.
    static bool SimplifyHistogram2(const long double* values, const THistogramMode* source, int count,
                                   THistogramMode* destination, long double threshold, int type);
    // SimplifyHistogram2 repeated in place, the count decremented after each
    // merge, until nothing merges or no mode is left.
    static void SimplifyHistogram(const long double* values, THistogramMode* modes, int& count,
                                  long double threshold, int type);
    // One merge of a mode lighter than the threshold into its nearer
    // neighbour closer than the gap; true when one happened. The count is
    // the caller's to decrement.
    static bool SimplifyByWeight2(const long double* values, THistogramMode* modes, int count, int64_t threshold,
                                  int peakRule, int64_t gap);
    // SimplifyByWeight2 repeated while it merges, decrementing the count.
    static void SimplifyByWeight(const long double* values, THistogramMode* modes, int& count, int64_t threshold,
                                 int peakRule, int64_t gap);
    // Merges the lightest modes until at most `maximum` are left (0: no
    // limit); true when it had to.
    static bool SimplifyByMaxValues(const long double* values, THistogramMode* modes, int& count, int64_t maximum,
                                    int peakRule, int64_t gap);
    // Sets every mode of the list to -1.
    static void Clear(THistogramMode* modes, int n = kMaxModes);
    // Removes mode `index` of `count`: the following ones move forward, the
    // freed last place becomes -1.
    static void Remove(THistogramMode* modes, int count, int index);
};
