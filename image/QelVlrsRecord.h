#pragma once

// The working record of the mask-separation colour reduction and what its
// parts share: the candidate mixes, the per-colour answers kept in the colour
// cache, and the per-pixel search.

#include "QelVlrs.h"
#include "QelVlrsCache.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qelvips::vlrs {

constexpr int kMaxColors = 56;
constexpr int kCandidates = 32;

// One candidate mixture: up to three colours (indices into the options'
// colours, 255 unused), their step counts (-1 unused) and, for every
// combination with the last used slot varying fastest, RGB 0..1 and Lab.
struct ColorMix {
    uint8_t colours[3] = {255, 255, 255};
    uint8_t colourCount = 0;
    int steps[3] = {-1, -1, -1};
    std::vector<double> rgb;
    std::vector<double> lab;

    int combinations() const
    {
        int n = 1;
        for (int s : steps)
            if (s > 0)
                n *= s;
        return n;
    }
};

// One candidate answer for a pixel colour.
struct ColorDescription {
    uint8_t bandValue[3] = {255, 255, 255};
    int8_t colorChannels[3] = {-1, -1, -1};
    double weight = -1.0;
    double deltaE = -1.0; // -1 marks an unused entry
    uint8_t pixelRGB[3] = {0, 0, 0};
    double rgb[3] = {0, 0, 0};
};

// The cache entry of one pixel colour: entry 0 the best, 1..31 candidates
// sorted by weight, and the output pixel computed for the colour.
struct ColorDescriptionList {
    ColorDescription entries[kCandidates];
    uint8_t bandValues[kMaxColors + 4] = {};
    int count = 1;
    uint8_t selectedRGB[3] = {255, 255, 255};
    std::atomic<int64_t> occurrences{0};
};

// The grid search's work space: the visited marks of the grid of the axes
// plus 2 and the queue, sized once for the largest mix of a run.
struct SearchBuffer {
    std::vector<char> visited;
    struct Entry {
        uint8_t k, j, i;
        double distance;
    };
    std::vector<Entry> queue;
};

struct Record {
    std::vector<ColorMix> mixes;
    VLRSOptions options;
    ColorCache colorCache;
    std::atomic<int> cacheCount{0};
    std::array<std::atomic<int64_t>, 256> histogram{};
    std::atomic<int64_t> histogramPixelsCount{0};
    SearchBuffer searchBuffer; // of the modes that run on the caller's thread
    qelCMM_Transform toLabTransform = nullptr;
    int outBands = 0;
    size_t searchCells = 0; // grid cells of the largest mix, for the buffers

    ~Record();
};

// A record for the options: the copy, the cache, the RGB to Lab transform of
// the working profiles and the mixes; null with a libvips error.
std::unique_ptr<Record> NewRecord(const VLRSOptions& options);

// Prints the statistics of the colours met (out: the output image, or null)
// and releases the record; 0.
int Clean(Record* record, VipsImage* out);

// Image mode: out generates the masks of in (8-bit RGB) from lab (its
// double-precision Lab) and owns the record, which it releases with Clean
// when it closes; 0 or -1.
int AttachGenerator(VipsImage* out, VipsImage* in, VipsImage* lab, Record* record);

// Builds the mixes (singles, then the allowed pairs and triples); 0, or -1
// (-2 for a failed Lab conversion) with a libvips error under "qel_vlrs".
int GenerateColorVariations(Record& record);

// Sizes a search buffer for the record's mixes.
void PrepareSearchBuffer(const Record& record, SearchBuffer& buffer);

// The output bytes of one pixel, computed once per cache key and copied
// afterwards; offset 3 when the output carries RGB bands. false when the
// colour's answer could not be built (its slot is then free again).
bool ProcessPixel(const uint8_t pixelRGB[3], const double pixelLab[3], uint8_t* outPixel, Record& record, int bands,
                  int offset, SearchBuffer& buffer);

// The cache slot of a colour (the masked key of ProcessPixel).
size_t CacheKey(const Record& record, const uint8_t rgb[3]);

// A published entry, or null.
ColorDescriptionList* Published(const Record& record, size_t key);

// visit(key, list) for every published entry, in key order, while visit
// answers true; once the run's searches have ended.
void ForEachPublished(const Record& record, const std::function<bool(size_t key, ColorDescriptionList* list)>& visit);

} // namespace qelvips::vlrs
