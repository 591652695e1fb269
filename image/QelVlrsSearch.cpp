// The per-pixel search of the mask separation: each mix is searched for the
// combination of steps closest to the pixel (exhaustively, or on a coarse
// grid followed by a flood over the cells that keep close), the best
// candidates are ranked, and the pixel's mask values follow from the colours'
// tolerances. Each cache key is searched by the one thread that claims its
// slot; a claimer that fails frees the slot again.

#include "QelVlrsRecord.h"

#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace qelvips::vlrs {

namespace {

// Turns a pixel colour into its output bytes through a cache whose slots go from null to kBusy to
// a finished list. ProcessPixel claims an empty slot, combinationsList searches and ranks the
// mixes, and assignPixel derives the bytes, which are stored in the list before it is published.
// Later pixels with the same key only copy them. Threads share the record, but a search writes to
// its SearchBuffer, which must therefore serve one thread at a time. kBusy is a marker that is
// compared and never dereferenced.
ColorDescriptionList* const kBusy = reinterpret_cast<ColorDescriptionList*>(uintptr_t(1));

using Distance = double (*)(const double*, const double*);

double sumRGBs(const double* a, const double* b)
{
    return (std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2])) / 3.0;
}

double powRGBs(const double* a, const double* b)
{
    return std::sqrt(std::sqrt(std::fabs(a[0] - b[0])) + std::sqrt(std::fabs(a[1] - b[1])) +
                     std::sqrt(std::fabs(a[2] - b[2])));
}

cmsCIELab toLab(const double* v)
{
    return cmsCIELab{v[0], v[1], v[2]};
}

double lab76(const double* a, const double* b)
{
    const cmsCIELab x = toLab(a), y = toLab(b);
    return cmsDeltaE(&x, &y);
}

double lab94(const double* a, const double* b)
{
    const cmsCIELab x = toLab(a), y = toLab(b);
    return cmsCIE94DeltaE(&x, &y);
}

// CMC is not symmetric, it scales by its first colour, so the order matters: Search::at passes the
// mix first and the pixel second.
double labCMC(const double* a, const double* b)
{
    const cmsCIELab x = toLab(a), y = toLab(b);
    return cmsCMCdeltaE(&x, &y, 1.0, 1.0);
}

double lab2000(const double* a, const double* b)
{
    const cmsCIELab x = toLab(a), y = toLab(b);
    return cmsCIE2000DeltaE(&x, &y, 1.0, 1.0, 1.0);
}

// Measures 2 to 5 read Lab and the rest RGB 0..1; searchMix prepares the pixel by the same range,
// so the two must change together.
Distance distanceOf(int measure)
{
    switch (measure) {
    case 1: return powRGBs;
    case 2: return lab76;
    case 3: return lab94;
    case 4: return labCMC;
    case 5: return lab2000;
    default: return sumRGBs;
    }
}

// The state of one search of one mix.
struct Search {
    const ColorMix& mix;
    Distance distance;
    bool onLab;
    double pixel[3]; // RGB 0..1 or Lab, as the measure compares
    int dims[3];     // axis 0 the last used slot
    double resultRGB[3] = {0, 0, 0};

    // Distance of the combination at axis indices (i, j, k).
    double at(int i, int j, int k)
    {
        // Axis 0 varies fastest: with dims {3, 4, 5} the cell (2, 1, 1) has index 2 + 1*3 + 1*4*3
        // = 17 and its triple starts at 51.
        size_t index = size_t(i);
        if (mix.steps[1] > 0)
            index += size_t(j) * size_t(dims[0]);
        if (mix.steps[2] > 0)
            index += size_t(k) * size_t(dims[1]) * size_t(dims[0]);
        // A mix whose tables do not hold its combinations is refused, not
        // read past.
        if (index * 3 + 2 >= mix.rgb.size() || index * 3 + 2 >= mix.lab.size())
            throw std::out_of_range("mix tables");
        const double* rgb = &mix.rgb[index * 3];
        std::memcpy(resultRGB, rgb, sizeof resultRGB);
        return distance(onLab ? &mix.lab[index * 3] : rgb, pixel);
    }
};

// Spreads the step indices over 0..255 and cuts the fraction: of 5 steps, index 2 gives 127 and
// index 4 gives 255. A single step gives 0, which also avoids dividing by zero.
uint8_t bandOf(int index, int steps)
{
    return steps <= 1 ? 0 : uint8_t(std::trunc(index * 255.0 / (steps - 1)));
}

uint8_t bandOfSingle(int index, int steps)
{
    return steps <= 1 ? 0 : uint8_t(std::trunc(float(index) * 255.f / float(steps - 1)));
}

void exhaustive(Search& s, const VLRSOptions& o, ColorDescription& d)
{
    const ColorMix& mix = s.mix;
    d.deltaE = 999999;
    const int used = mix.colourCount;
    const int outer = used == 3 ? mix.steps[0] : 1;
    const int middle = used == 3 ? mix.steps[1] : used == 2 ? mix.steps[0] : 1;
    const int inner = mix.steps[used - 1];
    int bestSum = 999999;
    for (int k = 0; k < outer; ++k) {
        for (int j = 0; j < middle; ++j) {
            double previous = 0;
            for (int i = 0; i < inner; ++i) {
                const double e = s.at(i, j, k);
                // With optimization 1 a row ends at the first rise in distance, which assumes that
                // a row falls to one minimum and then climbs: after 5, 3, 4 the later steps are
                // not tried.
                if (o.enabledOptimizations == 1 && i > 0 && e > previous)
                    break;
                previous = e;
                // On equal distances the lower sum of step indices wins, so (1, 1, 0) replaces an
                // earlier (3, 0, 0).
                if (e < d.deltaE || (e == d.deltaE && i + j + k < bestSum)) {
                    d.deltaE = e;
                    bestSum = i + j + k;
                    for (auto& b : d.bandValue)
                        b = 255;
                    d.bandValue[used - 1] = bandOf(i, inner);
                    if (used >= 2)
                        d.bandValue[used - 2] = bandOf(j, middle);
                    if (used == 3)
                        d.bandValue[0] = bandOf(k, outer);
                    std::memcpy(d.rgb, s.resultRGB, sizeof d.rgb);
                }
            }
        }
    }
}

// The grid search; best indices on axes 0, 1, 2 and the best distance.
struct Best {
    int index[3];
    double distance;
};

// Leaves s.resultRGB on the returned combination: the exits evaluate the winner once more, because
// later probes may have overwritten its colour.
Best bfs(Search& s, const VLRSOptions& o, SearchBuffer& buffer)
{
    const int* dims = s.dims;
    Best best{{std::max(dims[0] - 1, 0), std::max(dims[1] - 1, 0), std::max(dims[2] - 1, 0)}, 9999};
    const bool three = dims[2] > 0;
    if (dims[1] <= 0 && dims[2] <= 0) {
        double bound = 765;
        for (int i = 0; i < dims[0]; ++i) {
            const double e = s.at(i, 0, 0);
            if (e < bound) {
                bound = e;
                best.index[0] = i;
                best.distance = e;
            }
        }
        s.at(best.index[0], 0, 0);
        return best;
    }
    // An axis needs 37 steps to give the coarse grid two samples, 18 and 36. One shorter axis
    // sends the mix to the plain row scan, which leaves a row at its first rise.
    const bool small = dims[0] < 37 || dims[1] < 37 || (three && dims[2] < 37);
    if (small) {
        const int kEnd = three ? dims[2] : 1;
        for (int k = 0; k < kEnd; ++k) {
            for (int j = 0; j < dims[1]; ++j) {
                double previous = 765;
                for (int i = 0; i < dims[0]; ++i) {
                    const double e = s.at(i, j, k);
                    if (e > previous)
                        break;
                    previous = e;
                    if (e < best.distance) {
                        best = {{i, j, k}, e};
                        if (best.distance <= o.targetDeltaE) {
                            s.at(best.index[0], best.index[1], best.index[2]);
                            return best;
                        }
                    }
                }
            }
        }
        s.at(best.index[0], best.index[1], best.index[2]);
        return best;
    }

    // Coarse grid every 18 steps (at most 18 values an axis).
    auto samples = [](int n) {
        std::vector<int> v;
        for (int x = 18; x < n && v.size() < 18; x += 18)
            v.push_back(x);
        return v;
    };
    const std::vector<int> s0 = samples(dims[0]), s1 = samples(dims[1]);
    const std::vector<int> s2 = three ? samples(dims[2]) : std::vector<int>{0};
    long bound = 766;
    for (int k : s2)
        for (int j : s1)
            for (int i : s0) {
                const long e = long(s.at(i, j, k));
                if (e < bound) {
                    bound = e;
                    best.index[0] = i, best.index[1] = j, best.index[2] = k;
                }
            }
    best.distance = s.at(best.index[0], best.index[1], best.index[2]);
    const double coarse = best.distance;
    // Reset so that the start cell, when taken from the queue, counts as an improvement and is
    // tested against targetDeltaE.
    best.distance = 9999;

    const size_t w0 = size_t(dims[0]) + 2, w1 = size_t(dims[1]) + 2, w2 = three ? size_t(dims[2]) + 2 : 1;
    // Only the cells this mix can use are marked anew, 'L' meaning not yet evaluated; the buffer
    // must hold at least w0 * w1 * w2 of them.
    std::fill(buffer.visited.begin(), buffer.visited.begin() + std::ptrdiff_t(w0 * w1 * w2), 'L');
    auto cell = [&](int i, int j, int k) { return (size_t(k) * w1 + size_t(j)) * w0 + size_t(i); };
    buffer.queue.clear();
    buffer.queue.push_back({uint8_t(best.index[2]), uint8_t(best.index[1]), uint8_t(best.index[0]), coarse});
    static constexpr int kTwo[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}; // (axis 0, axis 1)
    for (size_t q = 0; q < buffer.queue.size(); ++q) {
        const SearchBuffer::Entry e = buffer.queue[q];
        const double v = e.distance;
        if (v < best.distance) {
            best = {{e.i, e.j, e.k}, v};
            if (v <= o.targetDeltaE)
                break;
        }
        // The stride follows the distance: 20 jumps 6 cells, anything below 6 moves one cell.
        const int step = std::max(1, int(v / 3));
        auto visit = [&](int di, int dj, int dk) {
            const int i = e.i + di * step, j = e.j + dj * step, k = e.k + dk * step;
            if (i < 0 || j < 0 || k < 0 || i >= dims[0] || j >= dims[1] || (three ? k >= dims[2] : k != 0))
                return;
            char& mark = buffer.visited[cell(i, j, k)];
            if (mark != 'L')
                return;
            const double d = s.at(i, j, k);
            mark = 'V';
            // A neighbour must be closer than the cell it is reached from. Only from a cell at the
            // best distance so far may it be up to 1 worse, to cross a small bump: from a best of
            // 5 a neighbour at 5.8 is queued, but from there only cells below 5.8.
            if (d < 765 && (d < v || (!(best.distance < v) && d <= v + 1)))
                buffer.queue.push_back({uint8_t(k), uint8_t(j), uint8_t(i), d});
        };
        if (!three) {
            for (const auto& dir : kTwo)
                visit(dir[0], dir[1], 0);
        } else {
            for (int dk = -1; dk <= 1; ++dk)
                for (int di = -1; di <= 1; ++di)
                    for (int dj = -1; dj <= 1; ++dj)
                        if (di || dj || dk)
                            visit(di, dj, dk);
        }
    }
    s.at(best.index[0], best.index[1], best.index[2]);
    return best;
}

void optimized(Search& s, const VLRSOptions& o, ColorDescription& d, SearchBuffer& buffer)
{
    const ColorMix& mix = s.mix;
    const int used = mix.colourCount;
    // Axis a holds slot used - 1 - a.
    const Best best = bfs(s, o, buffer);
    for (auto& b : d.bandValue)
        b = 255;
    for (int a = 0; a < used; ++a)
        d.bandValue[used - 1 - a] = bandOfSingle(best.index[a], s.dims[a]);
    d.deltaE = best.distance;
    std::memcpy(d.rgb, s.resultRGB, sizeof d.rgb);
}

void searchMix(const Record& record, const ColorMix& mix, const uint8_t pixelRGB[3], const double pixelLab[3],
               ColorDescription& d, SearchBuffer& buffer)
{
    const VLRSOptions& o = record.options;
    Search s{mix, distanceOf(o.deltaE), o.deltaE >= 2 && o.deltaE <= 5, {}, {0, 0, 0}};
    if (s.onLab)
        std::memcpy(s.pixel, pixelLab, sizeof s.pixel);
    else
        for (int c = 0; c < 3; ++c)
            s.pixel[c] = pixelRGB[c] / 255.0;
    const int used = mix.colourCount;
    // Reversed, so that the fastest axis meets the last used slot: steps {5, 4, 3} become dims {3,
    // 4, 5}. Axes without a slot keep 0, by which bfs tells one, two and three dimensions apart.
    for (int a = 0; a < used; ++a)
        s.dims[a] = mix.steps[used - 1 - a];
    for (int k = 0; k < 3; ++k)
        d.colorChannels[k] = mix.colours[k] == 255 ? -1 : int8_t(mix.colours[k]);
    std::memcpy(d.pixelRGB, pixelRGB, 3);
    if (o.enabledOptimizations == 2 || o.enabledOptimizations == 3)
        optimized(s, o, d, buffer);
    else
        exhaustive(s, o, d);
}

// Entry 0 is left for the overall best, so 31 places remain. Once they are full, the entry with
// the greatest deltaE is replaced and count stays at 32; exact matches, at 0, are kept.
void insertDescription(const ColorDescription& d, ColorDescriptionList& list)
{
    for (int k = 1; k < kCandidates; ++k) {
        if (list.entries[k].deltaE == -1) {
            list.entries[k] = d;
            ++list.count;
            return;
        }
    }
    int worst = -1;
    for (int k = 1; k < kCandidates; ++k)
        if (list.entries[k].deltaE > 0 && (worst < 0 || list.entries[k].deltaE > list.entries[worst].deltaE))
            worst = k;
    if (worst > 0)
        list.entries[worst] = d;
}

void sortDescriptions(ColorDescriptionList& list)
{
    for (int i = 1; i < kCandidates - 1 && list.entries[i].deltaE != -1; ++i)
        for (int j = i + 1; j < kCandidates && list.entries[j].deltaE != -1; ++j)
            if (list.entries[i].weight > list.entries[j].weight)
                std::swap(list.entries[i], list.entries[j]);
}

std::unique_ptr<ColorDescriptionList> combinationsList(const Record& record, const uint8_t pixelRGB[3],
                                                       const double pixelLab[3], SearchBuffer& buffer)
{
    const VLRSOptions& o = record.options;
    auto list = std::make_unique<ColorDescriptionList>();
    ColorDescription best;
    best.deltaE = 999999999;
    std::memcpy(best.pixelRGB, pixelRGB, 3);
    // The best distance by number of colours decides whether larger mixes are tried, so the mixes
    // must come as singles, pairs, triples.
    double bestOfSize[4] = {0, 9999999, 9999999, 9999999};
    for (const ColorMix& mix : record.mixes) {
        const int n = mix.colourCount;
        if (n == 3 && bestOfSize[2] < o.minDelta3ColorCombinations)
            continue;
        if (n == 2 && bestOfSize[1] < o.minDelta2ColorCombinations) {
            // Hands the singles' distance on to judge the triples when the pairs are skipped:
            // singles at 1.2 under a pair limit of 2 also skip the triples if their limit is above
            // 1.2.
            bestOfSize[2] = bestOfSize[1];
            continue;
        }
        if (n < 1 || n > 3) {
            std::printf("wrong number of colors");
            continue;
        }
        ColorDescription d;
        searchMix(record, mix, pixelRGB, pixelLab, d, buffer);
        bestOfSize[n] = std::min(bestOfSize[n], d.deltaE);
        // The weight adds a cost for each used slot, 1, 4 and 9 times its band share: deltaE 2
        // with bands 255 and 51 weighs 2 + 1 + 0.8 = 3.8.
        d.weight = d.deltaE;
        for (int k = 0; k < 3; ++k)
            if (d.colorChannels[k] != -1)
                d.weight += d.bandValue[k] / 255.0 * double((k + 1) * (k + 1));
        insertDescription(d, *list);
        // Distances less than targetDeltaE apart count as equal and the lower weight decides: at a
        // target of 1, a mix at 3.5 with weight 5 replaces one at 3 with weight 6.
        if (o.targetDeltaE > std::fabs(d.deltaE - best.deltaE)) {
            if (best.weight > d.weight)
                best = d;
        } else if (best.deltaE > d.deltaE) {
            best = d;
        }
        if (n >= 2 && o.targetDeltaE >= best.deltaE)
            break;
    }
    list->entries[0] = best;
    list->occurrences.store(1);
    sortDescriptions(*list);
    return list;
}

// Tries the candidates in ascending weight and keeps the bytes in list.bandValues for later pixels
// of the same key. bands must not exceed the kMaxColors + 4 bytes of that array.
void assignPixel(const Record& record, ColorDescriptionList& list, const uint8_t pixelRGB[3], uint8_t* out,
                 int bands, int offset)
{
    const VLRSOptions& o = record.options;
    std::memset(out, 255, size_t(bands));
    double delta = 99999;
    bool assigned = false;
    const ColorDescription* chosen = nullptr;
    // Stops after the first candidate that gives a band a value. One that fails leaves only 255
    // behind, so the next starts from an untouched pixel.
    for (int d = 1; d < list.count && !assigned; ++d) {
        const ColorDescription& c = list.entries[d];
        const double e = c.deltaE;
        for (int k = 0; k < 3; ++k) {
            if (c.colorChannels[k] < 0)
                continue;
            const ColorInput& colour = o.colors[size_t(c.colorChannels[k])];
            const int band = c.colorChannels[k] + offset;
            const int b = c.bandValue[k];
            const double t = colour.tolerance;
            const double f = colour.Fuzziness;
            if (t == -1 || e <= t + 0.05) {
                out[band] = uint8_t(b);
                assigned = true;
            }
            // Between t and t + f the band fades towards 255: tolerance 4, fuzziness 10, distance
            // 6 and band 40 give 40 + lround(2 * 25.1) = 90. Just above t both tests hold and this
            // value overwrites the plain one. A faded 255 equals the background and does not
            // settle the candidate.
            if (t != -1 && e > t && f > 0 && e < t + f) {
                const long L = std::min(255L, std::lround((e - t) * ((255 - t) / f)) + b);
                out[band] = uint8_t(L);
                if (L != 255)
                    assigned = true;
            }
        }
        if (assigned) {
            chosen = &c;
            delta = e;
        }
    }
    if (chosen) {
        for (int k = 0; k < 3; ++k)
            list.selectedRGB[k] = uint8_t(std::lround(chosen->rgb[k] * 255));
    }
    if (offset == 3) {
        for (int k = 0; k < 3; ++k) {
            out[k] = pixelRGB[k];
            if (chosen && o.substractSeparationsFromRGB == 2)
                out[k] = 255;
            else if (chosen && o.substractSeparationsFromRGB == 1) {
                // Both on the 0..255 scale.
                const int x = int(std::lround(chosen->rgb[k] * 255)), y = pixelRGB[k];
                const int hi = std::max(x, y);
                // The ratio of the smaller to the larger value: 200 against 100 gives 127 and
                // equal values give 255. Two zeros are caught first to avoid dividing by zero.
                out[k] = hi == 0 ? 255 : uint8_t(255 * std::min(x, y) / hi);
            }
        }
    }
    if (o.exportDeltaEChannel) {
        const long rounded = std::lround(delta);
        out[bands - 1] = uint8_t(255 - (rounded & 0xFF));
        if (o.showHistogram) {
            // Cache hits do not pass here, so the histogram counts computed cache keys, not
            // pixels. The counters are atomic, so threads can add at the same time.
            auto& r = const_cast<Record&>(record);
            r.histogramPixelsCount.fetch_add(1);
            r.histogram[size_t(rounded % 256)].fetch_add(1);
        }
    }
    std::memcpy(list.bandValues, out, size_t(bands));
}

} // namespace

Record::~Record()
{
    ForEachPublished(*this, [](size_t, ColorDescriptionList* list) {
        delete list;
        return true;
    });
    if (toLabTransform)
        qelCMM_CloseTransform(&toLabTransform, nullptr);
}

void PrepareSearchBuffer(const Record& record, SearchBuffer& buffer)
{
    buffer.visited.assign(record.searchCells, 'L');
    buffer.queue.clear();
    // One place more than there are cells: bfs queues its start cell without marking it, so visit
    // may queue that cell a second time.
    buffer.queue.reserve(record.searchCells + 1);
}

// Drops the low cacheBitMask bits of each channel: 2 bits mask with 252, so (13, 200, 7) shares
// the key of (12, 200, 4). The first colour searched decides the answer for all that share its
// key.
size_t CacheKey(const Record& record, const uint8_t rgb[3])
{
    const int bits = record.options.cacheBitMask;
    const unsigned mask = bits >= 8 ? 0U : bits <= 0 ? 255U : ((255U >> bits) << bits) & 255U;
    return (size_t(rgb[0] & mask) << 16) + (size_t(rgb[1] & mask) << 8) + size_t(rgb[2] & mask);
}

ColorDescriptionList* Published(const Record& record, size_t key)
{
    ColorDescriptionList* list = record.colorCache[key].load(std::memory_order_acquire);
    return list == kBusy ? nullptr : list;
}

void ForEachPublished(const Record& record, const std::function<bool(size_t key, ColorDescriptionList* list)>& visit)
{
    record.colorCache.forEachSet(
        [&](size_t key, ColorDescriptionList* list) { return list == kBusy || visit(key, list); });
}

bool ProcessPixel(const uint8_t pixelRGB[3], const double pixelLab[3], uint8_t* outPixel, Record& record, int bands,
                  int offset, SearchBuffer& buffer)
{
    std::atomic<ColorDescriptionList*>& slot = record.colorCache[CacheKey(record, pixelRGB)];
    for (;;) {
        ColorDescriptionList* list = slot.load(std::memory_order_acquire);
        if (list && list != kBusy) {
            list->occurrences.fetch_add(1);
            std::memcpy(outPixel, list->bandValues, size_t(bands));
            return true;
        }
        ColorDescriptionList* expected = nullptr;
        // One thread wins the exchange and goes on to search. The others sleep and look again,
        // finding the list or, after a failure, a null slot to claim themselves.
        if (!list && slot.compare_exchange_strong(expected, kBusy, std::memory_order_acq_rel))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::unique_ptr<ColorDescriptionList> list;
    try {
        list = combinationsList(record, pixelRGB, pixelLab, buffer);
    } catch (...) {
        // The slot is freed again, so that no waiter polls it for ever.
        slot.store(nullptr, std::memory_order_release);
        return false;
    }
    record.cacheCount.fetch_add(1);
    assignPixel(record, *list, pixelRGB, outPixel, bands, offset);
    // Ownership passes to the slot, and ~Record deletes the list. From here other threads may read
    // it, so its bytes must be complete by now; the release store makes them visible to the
    // acquire loads.
    slot.store(list.release(), std::memory_order_release);
    return true;
}

} // namespace qelvips::vlrs
