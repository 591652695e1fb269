#pragma once

// A host document: layers (bottom to top) with their composite planes,
// alpha and spot channels, the selection, resources, image resources, XMP,
// ICC, guides, paths and the target state.
//
// Planes: row bytes (width x depth + 7) / 8, depths 1, 8 and 16 (16-bit
// samples in machine order). CMYK, alpha and spot planes keep 255 for no ink
// and 0 for full ink; Lab a and b are offset by 128. Layers are canvas
// sized. Bitmap and indexed documents have one background layer,
// multichannel documents none (all their channels are alpha or spot).

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Descriptor.h"

namespace qelhost {

enum class ImageMode : int32_t {
    Bitmap = 0,
    Gray = 1,
    Indexed = 2,
    RGB = 3,
    CMYK = 4,
    HSL = 5,
    HSB = 6,
    Multichannel = 7,
    Duotone = 8,
    Lab = 9
};

// Every change to a plane's samples goes through `setSample` or
// `writeRect`, or is followed by `touch()` where `bytes` is written
// directly: the stamp those keep is how the document knows its merged
// image is still the one its layers give.
struct Plane {
    // A plane at least this large outgrows the processor's caches: rows
    // written into it are stored past them.
    static constexpr size_t kLargePlaneBytes = size_t(32) << 20;

    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 8;
    std::vector<uint8_t> bytes;

    Plane() = default;
    Plane(int32_t w, int32_t h, int32_t d, uint8_t fill);
    // A copy has the same samples, so it keeps the stamp.
    Plane(const Plane& o);
    Plane& operator=(const Plane& o);
    Plane(Plane&& o) noexcept
        : width(o.width), height(o.height), depth(o.depth), bytes(std::move(o.bytes)), _stamp(o._stamp.load())
    {
        o.touch();
    }
    Plane& operator=(Plane&& o) noexcept
    {
        width = o.width, height = o.height, depth = o.depth, bytes = std::move(o.bytes);
        _stamp.store(o._stamp.load());
        o.touch();
        return *this;
    }
    // The samples changed (after writing `bytes` directly).
    void touch() { _stamp.store(0, std::memory_order_relaxed); }
    // A number naming the samples as they are: it changes with every change
    // of the samples and is never given to other samples of another plane
    // (copies keep it while they are the same).
    uint64_t stamp() const;
    size_t rowBytes() const { return (size_t(width) * size_t(depth) + 7) / 8; }
    // A sample as an integer (0 or 1, 0-255, 0-65535; at depth 32 the bits of
    // the 32-bit float); no bounds check.
    uint32_t sample(int32_t x, int32_t y) const
    {
        const uint8_t* row = bytes.data() + size_t(y) * rowBytes();
        if (depth == 8)
            return row[x];
        if (depth == 16) {
            uint16_t v;
            std::memcpy(&v, row + size_t(x) * 2, 2);
            return v;
        }
        if (depth == 32) {
            uint32_t v;
            std::memcpy(&v, row + size_t(x) * 4, 4);
            return v;
        }
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    void setSample(int32_t x, int32_t y, uint32_t v)
    {
        touch();
        uint8_t* row = bytes.data() + size_t(y) * rowBytes();
        if (depth == 8) {
            row[x] = uint8_t(v);
        } else if (depth == 16) {
            const uint16_t s = uint16_t(v);
            std::memcpy(row + size_t(x) * 2, &s, 2);
        } else if (depth == 32) {
            std::memcpy(row + size_t(x) * 4, &v, 4);
        } else {
            const uint8_t bit = uint8_t(0x80 >> (x & 7));
            row[x >> 3] = v ? uint8_t(row[x >> 3] | bit) : uint8_t(row[x >> 3] & ~bit);
        }
    }
    // A rectangle of `w` x `h` samples from (x, y) moved between the plane
    // and memory addressed in bits: sample (x + i, y + j) lies at bit
    // `bit + j * rowStep + i * colStep` from `base` (steps may be negative).
    // The rectangle must lie inside the plane. The same bytes as `sample`
    // and `setSample` one at a time, in the same order; whole-byte layouts
    // move a row at a time (one copy where the memory's samples are side by
    // side; a write from one channel of an interlaced buffer of two to four
    // byte channels takes 16 samples at once, reading no byte after the
    // last sample), other layouts and 1-bit planes sample by sample.
    void readRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* base, int64_t bit, int64_t rowStep,
                  int64_t colStep) const;
    void writeRect(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* base, int64_t bit,
                   int64_t rowStep, int64_t colStep);
    // The box of the non-zero samples (top, left, bottom, right); false,
    // leaving the box alone, when every sample is zero.
    bool coverage(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const;

private:
    mutable std::atomic<uint64_t> _stamp{0}; // 0: changed since it was last named
};

using PlanePtr = std::shared_ptr<Plane>;

// Where a layer stands in the group structure. Groups are a start marker
// above their content and an end marker below it (the stack runs bottom
// to top, so the end comes first); markers carry no pixels.
enum class LayerSection : int32_t { Content = 0, Start = 1, End = 2 };

struct Layer {
    uint32_t id = 0;
    LayerSection section = LayerSection::Content;
    std::string name;
    bool background = false;
    bool visible = true;
    int32_t kind = 1; // 1 pixel
    bool protectTransparency = false, protectPosition = false, protectComposite = false, protectAll = false;
    bool hasUserMask = false, userMaskEnabled = false, userMaskLinked = true;
    bool hasVectorMask = false, hasFilterMask = false;
    std::vector<PlanePtr> planes; // one per mode channel
    PlanePtr transparency;        // none on the background
    PlanePtr userMask;
    std::vector<uint32_t> linked;
};

struct AlphaChannel {
    std::string name;
    uint32_t alphaID = 0;
    bool visible = true;
    bool targeted = false;
    uint32_t colorIndicates = 0; // 'MskA', 'SlcA' or 'Spot'
    int32_t opacity = 50;
    uint32_t colorClass = 0; // as given
    Descriptor color;        // the components exactly as given
    PlanePtr plane;
    bool spot() const;
    int32_t channelType() const; // 14, 15 or 20
};

struct Guide {
    double position = 0; // pixels
    bool vertical = false;
};

struct PathPoint {
    double h = 0, v = 0;
};

struct DocPath {
    std::string name;
    std::vector<std::vector<PathPoint>> subpaths;
};

struct HistoryStep {
    std::string name;
    int32_t result = 0;
    size_t journalBegin = 0, journalEnd = 0;
    // The document's resources before a plug-in's step, which 'undo' puts back.
    std::optional<std::vector<std::pair<uint32_t, std::vector<std::string>>>> resourcesBefore;
    // Copies of the alpha and spot channels' samples before the step, which
    // 'undo' puts back while the document still has those channels.
    std::optional<std::vector<PlanePtr>> alphasBefore;
};

// The merged image a document last composited and what it was composited
// from; one a document. Copies of a document start without one.
class MergedCache {
public:
    MergedCache() = default;
    MergedCache(const MergedCache&) {}
    MergedCache& operator=(const MergedCache&)
    {
        clear();
        return *this;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _key.clear();
        _answered.clear();
        _planes.clear();
        _coverage.reset();
    }

private:
    friend struct Document;
    std::mutex _mutex;
    std::vector<uint64_t> _key;      // what the image was made of
    std::vector<uint64_t> _answered; // the stamps of its planes and coverage as made
    std::vector<PlanePtr> _planes;
    PlanePtr _coverage;
};

struct Document {
    uint32_t id = 0;
    std::string title;
    std::string path;
    int32_t width = 0, height = 0;
    double resolution = 72;
    ImageMode mode = ImageMode::RGB;
    int32_t depth = 8;
    std::string palette; // 768 bytes for indexed documents
    std::vector<Layer> layers;
    std::vector<AlphaChannel> alphas;
    std::vector<bool> modeVisible, modeTargeted;
    PlanePtr selection;
    // Resources by type as received; blocks 1-based in the suite.
    std::vector<std::pair<uint32_t, std::vector<std::string>>> resources;
    std::map<int16_t, std::string> imageResources; // ids below 4000, verbatim
    std::string xmp;
    std::string icc;
    std::string profileName;
    std::vector<Guide> guides;
    std::vector<DocPath> paths;
    int32_t rulerOriginH = 0, rulerOriginV = 0; // 16.16
    bool dirty = false;
    std::vector<HistoryStep> history;
    std::vector<uint32_t> targetLayers; // layer ids; the last is the target layer
    uint32_t nextLayerId = 1;
    uint32_t nextAlphaId = 1;

    // Number of mode channels: 1 gray, bitmap, indexed, duotone; 3 RGB, Lab, HSB, HSL; 4 CMYK; 0
    // multichannel.
    int32_t modeChannelCount() const;
    int32_t channelCount() const { return modeChannelCount() + int32_t(alphas.size()); }
    // The targeted channels (1-based, mode channels first), as the channels
    // panel shows them selected; empty when none is.
    std::vector<int32_t> targetedChannels() const;
    // The value of a blank mode channel: white paper, no ink.
    uint8_t whiteSample(int32_t channel) const;
    // Name of a mode channel ("Red", "Cyan", "Lightness", "Gray", ...).
    std::string modeChannelName(int32_t channel) const;
    int32_t modeChannelType(int32_t channel) const;

    Layer* background();
    Layer* layerById(uint32_t id);
    int32_t layerPosition(uint32_t id) const; // -1 when absent
    Layer* targetLayer();
    // A new layer (id from 1, never reused) above the top; not the background.
    Layer& addLayer(const std::string& name, bool transparent);
    Layer& addBackground(uint8_t fill);
    // A new alpha channel's defaults: the first free "Alpha n", masked
    // areas, red at 50 %, the next alpha id; not added.
    AlphaChannel newAlphaChannel(PlanePtr plane);
    // A group on top: its end marker, then `content` new transparent pixel
    // layers, then its start marker (named `name`). Answers the start marker.
    Layer& addGroup(const std::string& name, const std::vector<std::string>& content);
    // Whether a layer shows: its own flag and that of every group it is in.
    std::vector<bool> effectiveVisibility() const;
    // The layer as a pixel layer of the document's size and mode: planes
    // made for a marker or a layer of another kind, kind set to 1.
    void rasterize(Layer& l);

    // Plane of channel index 1..channelCount: the target layer's composite
    // plane for mode channels, else the alpha channel's; null when there is none.
    PlanePtr channelPlane(int32_t index);
    // A deep copy: planes are not shared with the copy.
    std::unique_ptr<Document> clone() const;
    // The merged image: visible layers composited normally (user masks
    // applied). Without a background the coverage of the merged image is
    // given in `transparency` when asked for (null with a background).
    // The image is kept and answered again until something it is made of
    // changes: the mode, size or depth, which layers composite and in what
    // order, their transparency, enabled masks and samples. The planes are
    // shared with the kept image and later answers: a caller that keeps
    // them to change takes `mergedCopy`. (One that writes into them anyway
    // makes the next read composite anew, but others holding them see it.)
    std::vector<PlanePtr> merged(PlanePtr* transparency = nullptr) const;
    // The merged image in planes of the caller's own.
    std::vector<PlanePtr> mergedCopy() const;
    // What the merged image will be, known without making it: one plane of
    // the document's size and depth a mode channel, and the coverage (of
    // `mergedCoverageDepth`) when `mergedHasCoverage`.
    bool mergedHasCoverage() const;
    int32_t mergedCoverageDepth() const { return depth == 16 ? 16 : 8; }
    // Whether the merged image is made of the plane's samples (a composited
    // layer's plane, transparency or enabled mask), so that writing into
    // the plane changes it.
    bool mergedReads(const Plane* plane) const;
    // Whether an image is kept, current or not (tests of when one is made).
    bool mergedKept() const;

private:
    // The layers the merged image composites, bottom first.
    std::vector<const Layer*> mergedLayers() const;
    // What the merged image is made of, as it is now.
    std::vector<uint64_t> mergedKey() const;
    std::vector<PlanePtr> composite(PlanePtr* coverage) const;
    mutable MergedCache _mergedCache;
};

} // namespace qelhost
