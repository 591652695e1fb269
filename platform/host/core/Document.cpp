#include "Document.h"

#include "HostError.h"
#include "LargePages.h"
#include "qelsdk/SPTypes.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qelhost {

namespace {

// One sample of memory addressed in bits, as the plane's depth has it.
uint32_t loadBits(const uint8_t* base, int64_t bit, int32_t depth)
{
    const int64_t byte = bit >> 3; // floor, also for negative steps
    if (depth == 1)
        return (base[byte] >> (7 - (bit & 7))) & 1;
    if (depth == 8)
        return base[byte];
    if (depth == 32) {
        uint32_t w;
        std::memcpy(&w, base + byte, 4);
        return w;
    }
    uint16_t v;
    std::memcpy(&v, base + byte, 2);
    return v;
}

void storeBits(uint8_t* base, int64_t bit, int32_t depth, uint32_t v)
{
    const int64_t byte = bit >> 3;
    if (depth == 1) {
        const uint8_t mask = uint8_t(0x80 >> (bit & 7));
        base[byte] = v ? uint8_t(base[byte] | mask) : uint8_t(base[byte] & ~mask);
    } else if (depth == 8) {
        base[byte] = uint8_t(v);
    } else if (depth == 32) {
        std::memcpy(base + byte, &v, 4);
    } else {
        const uint16_t s = uint16_t(v);
        std::memcpy(base + byte, &s, 2);
    }
}

// How a rectangle's rows move, chosen once for a transfer.
enum class RowMove { Whole, Strided, BySample };

RowMove rowMoveOf(int32_t depth, int64_t bit, int64_t rowStep, int64_t colStep)
{
    if (depth == 1 || ((bit | rowStep | colStep) & 7))
        return RowMove::BySample;
    return colStep == depth ? RowMove::Whole : RowMove::Strided;
}

// Samples of `Size` bytes from side by side in `from` to `step` bytes apart
// in `to`, or the other way round; sample by sample in the plane's order.
template <size_t Size> void scatter(const uint8_t* from, uint8_t* to, int64_t step, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, from += Size, to += step)
        std::memcpy(to, from, Size);
}

template <size_t Size> void gather(const uint8_t* from, int64_t step, uint8_t* to, int32_t count)
{
    for (int32_t i = 0; i < count; ++i, from += step, to += Size)
        std::memcpy(to, from, Size);
}

// Rows of `bytes` bytes each from `from` to `to`, each side `fromStep` and
// `toStep` bytes from one row to the next. The plane's rows lie a whole
// plane row apart, too far for the processor to see where the next one is:
// the rows a few ahead are asked for while a row moves, so that a tile's
// rows arrive together instead of one miss after the other.
// Inlined into each mover, so that a wide mover's row copy is compiled wide.
// A mover that stores past the caches asks only for its source rows.
template <bool AskDestination = true, class Move>
inline __attribute__((always_inline)) void moveRowsWith(const uint8_t* from, int64_t fromStep, uint8_t* to,
                                                        int64_t toStep, size_t bytes, int32_t rows, Move move)
{
    constexpr int32_t kAhead = 8;
    constexpr size_t kLine = 64;
    auto ask = [&](int32_t j) {
        const uint8_t* f = from + j * fromStep;
        uint8_t* t = to + j * toStep;
        for (size_t b = 0; b < bytes; b += kLine) {
            __builtin_prefetch(f + b, 0);
            if constexpr (AskDestination)
                __builtin_prefetch(t + b, 1);
        }
    };
    for (int32_t j = 0; j < std::min(kAhead, rows); ++j)
        ask(j);
    for (int32_t j = 0; j < rows; ++j) {
        if (j + kAhead < rows)
            ask(j + kAhead);
        move(to + j * toStep, from + j * fromStep, bytes);
    }
}

void moveRowsPlain(const uint8_t* from, int64_t fromStep, uint8_t* to, int64_t toStep, size_t bytes, int32_t rows)
{
    moveRowsWith(from, fromStep, to, toStep, bytes, rows,
                 [](uint8_t* t, const uint8_t* f, size_t n) { std::memmove(t, f, n); });
}

#if defined(__x86_64__)
// A tile's rows are short (a tile wide): copied inline 32 bytes at a time,
// the last 32 bytes of a row taken again where its length is not a whole
// number of them, instead of a library call a row. Rows of 32 bytes or
// more whose two sides do not overlap; from 256 bytes on the library's
// copy is as fast, and it keeps them.
__attribute__((target("avx2"))) void moveRowsWide(const uint8_t* from, int64_t fromStep, uint8_t* to,
                                                  int64_t toStep, size_t bytes, int32_t rows)
{
    moveRowsWith(from, fromStep, to, toStep, bytes, rows,
                 [](uint8_t* t, const uint8_t* f, size_t n) __attribute__((target("avx2"))) {
        size_t b = 0;
        for (; b + 32 <= n; b += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(t + b),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + b)));
        if (b < n)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(t + n - 32),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + n - 32)));
    });
}

// Rows written into a plane larger than the processor's caches would have
// left them before anything reads them again: their whole 64-byte lines
// are stored past the caches, which spares reading each line's old bytes
// first. The partial lines at a row's two ends are copied as before.
__attribute__((target("avx2"))) void moveRowsStreamed(const uint8_t* from, int64_t fromStep, uint8_t* to,
                                                      int64_t toStep, size_t bytes, int32_t rows)
{
    moveRowsWith<false>(from, fromStep, to, toStep, bytes, rows,
                        [](uint8_t* t, const uint8_t* f, size_t n) __attribute__((target("avx2"))) {
        const size_t head = std::min(n, size_t(-reinterpret_cast<uintptr_t>(t) & 63));
        std::memcpy(t, f, head);
        size_t b = head;
        for (; b + 64 <= n; b += 64) {
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + b));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + b + 32));
            _mm256_stream_si256(reinterpret_cast<__m256i*>(t + b), low);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(t + b + 32), high);
        }
        std::memcpy(t + b, f + b, n - b);
    });
    // The streamed stores are ordered before whatever the caller does next
    // (a lock released, a flag set), as ordinary stores are.
    _mm_sfence();
}

bool hasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

// The first and one past the last byte `rows` rows of `bytes` touch.
std::pair<uintptr_t, uintptr_t> spanOf(const uint8_t* first, int64_t step, size_t bytes, int32_t rows)
{
    const uintptr_t a = uintptr_t(first), b = uintptr_t(first + (rows - 1) * step);
    return {std::min(a, b), std::max(a, b) + bytes};
}

// The row mover of one transfer, chosen once for it: the plain one (the
// reference) unless the rows suit the wide one, or, into a plane larger
// than the caches (`intoLargePlane`), the streamed one.
void moveRows(const uint8_t* from, int64_t fromStep, uint8_t* to, int64_t toStep, size_t bytes, int32_t rows,
              bool intoLargePlane = false)
{
#if defined(__x86_64__)
    if (bytes >= 32 && rows > 0 && (bytes < 256 || intoLargePlane) && hasAvx2()) {
        const auto f = spanOf(from, fromStep, bytes, rows), t = spanOf(to, toStep, bytes, rows);
        if (f.second <= t.first || t.second <= f.first) {
            if (bytes < 256)
                moveRowsWide(from, fromStep, to, toStep, bytes, rows);
            else
                moveRowsStreamed(from, fromStep, to, toStep, bytes, rows);
            return;
        }
    }
#endif
    moveRowsPlain(from, fromStep, to, toStep, bytes, rows);
}

// Samples `step` bytes apart in memory into a plane row side by side.
using GatherRow = void (*)(const uint8_t* from, int64_t step, uint8_t* to, int32_t count);

#if defined(__x86_64__)
// Which byte of each of a block's `Step` 16-byte loads goes to which of its
// 16 samples (0x80: none, the sample lies in another load).
template <int Step> struct TPickMasks {
    uint8_t at[Step][16] = {};
    constexpr TPickMasks()
    {
        for (int m = 0; m < Step; ++m)
            for (int i = 0; i < 16; ++i) {
                const int b = i * Step - 16 * m;
                at[m][i] = b >= 0 && b < 16 ? uint8_t(b) : uint8_t(0x80);
            }
    }
};

// One channel of an interlaced buffer of byte samples into a plane row, 16
// samples a block: each load of the block gives the samples that lie in it.
// A block is taken only where its last byte lies at or before the last
// sample, so no byte after the memory's samples is read; the samples after
// the last block go one at a time.
template <int Step>
__attribute__((target("avx2"))) void gatherBytesWide(const uint8_t* from, int64_t, uint8_t* to, int32_t count)
{
    static constexpr TPickMasks<Step> kPick{};
    __m128i pick[Step];
    for (int m = 0; m < Step; ++m)
        pick[m] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPick.at[m]));
    int32_t i = 0;
    for (; i + 17 <= count; i += 16) {
        const uint8_t* f = from + int64_t(i) * Step;
        __m128i r = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f)), pick[0]);
        for (int m = 1; m < Step; ++m)
            r = _mm_or_si128(r, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f + 16 * m)),
                                                 pick[m]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), r);
    }
    gather<1>(from + int64_t(i) * Step, Step, to + i, count - i);
}
#endif

// The gather of one transfer, chosen once for it: the plain one (the
// reference) unless the samples are bytes of a buffer of two to four
// channels interlaced.
GatherRow gatherFor(size_t size, int64_t step)
{
#if defined(__x86_64__)
    if (size == 1 && hasAvx2()) {
        if (step == 2)
            return &gatherBytesWide<2>;
        if (step == 3)
            return &gatherBytesWide<3>;
        if (step == 4)
            return &gatherBytesWide<4>;
    }
#endif
    return size == 1 ? &gather<1> : size == 2 ? &gather<2> : &gather<4>;
}

} // namespace

uint64_t Plane::stamp() const
{
    static std::atomic<uint64_t> next{1};
    uint64_t s = _stamp.load(std::memory_order_relaxed);
    if (s)
        return s;
    const uint64_t fresh = next.fetch_add(1, std::memory_order_relaxed);
    // Two readers naming the same change agree on the name.
    return _stamp.compare_exchange_strong(s, fresh, std::memory_order_relaxed) ? fresh : s;
}

Plane::Plane(int32_t w, int32_t h, int32_t d, uint8_t fill) : width(w), height(h), depth(d)
{
    if (w < 0 || h < 0 || (d != 1 && d != 8 && d != 16 && d != 32))
        throw HostError(kErrParam, "plane: bad size or depth");
    const size_t size = rowBytes() * size_t(h);
    reserveLargePages(bytes, size);
    bytes.assign(size, fill);
}

Plane::Plane(const Plane& o) : width(o.width), height(o.height), depth(o.depth), _stamp(o._stamp.load())
{
    reserveLargePages(bytes, o.bytes.size());
    bytes.assign(o.bytes.begin(), o.bytes.end());
}

Plane& Plane::operator=(const Plane& o)
{
    if (this == &o)
        return *this;
    width = o.width, height = o.height, depth = o.depth;
    reserveLargePages(bytes, o.bytes.size());
    bytes.assign(o.bytes.begin(), o.bytes.end());
    _stamp.store(o._stamp.load());
    return *this;
}

void Plane::readRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* base, int64_t bit, int64_t rowStep,
                     int64_t colStep) const
{
    if (w <= 0 || h <= 0)
        return;
    const size_t size = size_t(depth) / 8;
    switch (rowMoveOf(depth, bit, rowStep, colStep)) {
    case RowMove::Whole:
        moveRows(bytes.data() + size_t(y) * rowBytes() + size_t(x) * size, int64_t(rowBytes()), base + (bit >> 3),
                 rowStep >> 3, size_t(w) * size, h);
        return;
    case RowMove::Strided:
        for (int32_t j = 0; j < h; ++j) {
            const uint8_t* from = bytes.data() + size_t(y + j) * rowBytes() + size_t(x) * size;
            uint8_t* to = base + ((bit + j * rowStep) >> 3);
            const int64_t step = colStep >> 3;
            if (size == 1)
                scatter<1>(from, to, step, w);
            else if (size == 2)
                scatter<2>(from, to, step, w);
            else
                scatter<4>(from, to, step, w);
        }
        return;
    case RowMove::BySample:
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i)
                storeBits(base, bit + j * rowStep + i * colStep, depth, sample(x + i, y + j));
        return;
    }
}

void Plane::writeRect(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* base, int64_t bit,
                      int64_t rowStep, int64_t colStep)
{
    if (w <= 0 || h <= 0)
        return;
    touch();
    const size_t size = size_t(depth) / 8;
    switch (rowMoveOf(depth, bit, rowStep, colStep)) {
    case RowMove::Whole:
        moveRows(base + (bit >> 3), rowStep >> 3, bytes.data() + size_t(y) * rowBytes() + size_t(x) * size,
                 int64_t(rowBytes()), size_t(w) * size, h, bytes.size() >= Plane::kLargePlaneBytes);
        return;
    case RowMove::Strided: {
        const int64_t step = colStep >> 3;
        const GatherRow gatherRow = gatherFor(size, step);
        for (int32_t j = 0; j < h; ++j)
            gatherRow(base + ((bit + j * rowStep) >> 3),
                      step, bytes.data() + size_t(y + j) * rowBytes() + size_t(x) * size, w);
        return;
    }
    case RowMove::BySample:
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i)
                setSample(x + i, y + j, loadBits(base, bit + j * rowStep + i * colStep, depth));
        return;
    }
}

bool AlphaChannel::spot() const
{
    return colorIndicates == FourCC("Spot");
}

int32_t AlphaChannel::channelType() const
{
    if (colorIndicates == FourCC("Spot"))
        return 20;
    if (colorIndicates == FourCC("SlcA"))
        return 14;
    return 15;
}

int32_t Document::modeChannelCount() const
{
    switch (mode) {
    case ImageMode::RGB:
    case ImageMode::Lab:
    case ImageMode::HSB:
    case ImageMode::HSL:
        return 3;
    case ImageMode::CMYK:
        return 4;
    case ImageMode::Multichannel:
        return 0;
    default:
        return 1;
    }
}

uint8_t Document::whiteSample(int32_t channel) const
{
    switch (mode) {
    case ImageMode::Bitmap:
        return 0;
    case ImageMode::Lab:
        return channel == 0 ? 255 : 128;
    case ImageMode::HSB:
    case ImageMode::HSL:
        return channel == 2 ? 255 : 0;
    default:
        return 255;
    }
}

std::string Document::modeChannelName(int32_t c) const
{
    static const char* rgb[] = {"Red", "Green", "Blue"};
    static const char* cmyk[] = {"Cyan", "Magenta", "Yellow", "Black"};
    static const char* lab[] = {"Lightness", "a", "b"};
    static const char* hsb[] = {"Hue", "Saturation", "Brightness"};
    static const char* hsl[] = {"Hue", "Saturation", "Lightness"};
    switch (mode) {
    case ImageMode::RGB:
        return rgb[c];
    case ImageMode::CMYK:
        return cmyk[c];
    case ImageMode::Lab:
        return lab[c];
    case ImageMode::HSB:
        return hsb[c];
    case ImageMode::HSL:
        return hsl[c];
    case ImageMode::Indexed:
        return "Index";
    case ImageMode::Bitmap:
        return "Bitmap";
    default:
        return "Gray";
    }
}

int32_t Document::modeChannelType(int32_t c) const
{
    switch (mode) {
    case ImageMode::RGB:
        return 1 + c;
    case ImageMode::CMYK:
        return 4 + c;
    case ImageMode::Lab:
        return 8 + c;
    case ImageMode::Indexed:
        return 12;
    case ImageMode::Bitmap:
        return 13;
    case ImageMode::Duotone:
        return 11;
    case ImageMode::Gray:
        return 7; // ctBlack, as the host describes a grey document's channel
    default:
        return 0;
    }
}

Layer* Document::background()
{
    return !layers.empty() && layers.front().background ? &layers.front() : nullptr;
}

Layer* Document::layerById(uint32_t lid)
{
    for (auto& l : layers)
        if (l.id == lid)
            return &l;
    return nullptr;
}

int32_t Document::layerPosition(uint32_t lid) const
{
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].id == lid)
            return int32_t(i);
    return -1;
}

Layer* Document::targetLayer()
{
    for (auto it = targetLayers.rbegin(); it != targetLayers.rend(); ++it)
        if (Layer* l = layerById(*it))
            return l;
    return nullptr;
}

Layer& Document::addLayer(const std::string& name, bool transparent)
{
    Layer l;
    l.id = nextLayerId++;
    l.name = name;
    for (int32_t c = 0; c < modeChannelCount(); ++c)
        l.planes.push_back(std::make_shared<Plane>(width, height, depth, whiteSample(c)));
    l.transparency = std::make_shared<Plane>(width, height, depth == 16 ? 16 : 8, transparent ? 0 : 255);
    layers.push_back(std::move(l));
    return layers.back();
}

Layer& Document::addBackground(uint8_t fill)
{
    Layer l;
    l.id = nextLayerId++;
    l.name = "Background";
    l.background = true;
    for (int32_t c = 0; c < modeChannelCount(); ++c)
        l.planes.push_back(
            std::make_shared<Plane>(width, height, depth, fill == 255 ? whiteSample(c) : fill));
    layers.insert(layers.begin(), std::move(l));
    return layers.front();
}

bool Plane::coverage(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const
{
    int32_t t = height, l = width, b = 0, r = 0;
    if (depth % 8 == 0) {
        // A whole sample is not zero where one of its bytes is not: each row
        // is searched for its first and last such byte.
        const size_t sampleBytes = size_t(depth / 8), n = rowBytes();
        const auto nonzero = [](uint8_t v) { return v != 0; };
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = bytes.data() + size_t(y) * n;
            const uint8_t* first = std::find_if(row, row + n, nonzero);
            if (first == row + n)
                continue;
            const uint8_t* last = std::find_if(std::make_reverse_iterator(row + n),
                                               std::make_reverse_iterator(first), nonzero)
                                      .base() -
                                  1;
            t = std::min(t, y), b = std::max(b, y + 1);
            l = std::min(l, int32_t(size_t(first - row) / sampleBytes));
            r = std::max(r, int32_t(size_t(last - row) / sampleBytes) + 1);
        }
    } else {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (sample(x, y)) {
                    t = std::min(t, y), l = std::min(l, x);
                    b = std::max(b, y + 1), r = std::max(r, x + 1);
                }
    }
    if (b <= t)
        return false;
    top = t, left = l, bottom = b, right = r;
    return true;
}

AlphaChannel Document::newAlphaChannel(PlanePtr plane)
{
    AlphaChannel a;
    for (int n = 1; a.name.empty(); ++n) {
        const std::string name = "Alpha " + std::to_string(n);
        bool used = false;
        for (const auto& other : alphas)
            used = used || other.name == name;
        if (!used)
            a.name = name;
    }
    a.alphaID = nextAlphaId++;
    a.colorIndicates = FourCC("MskA");
    a.opacity = 50;
    a.colorClass = FourCC("RGBC");
    a.color.put(FourCC("Rd  "), Item::real(255));
    a.color.put(FourCC("Grn "), Item::real(0));
    a.color.put(FourCC("Bl  "), Item::real(0));
    a.plane = std::move(plane);
    return a;
}

Layer& Document::addGroup(const std::string& name, const std::vector<std::string>& content)
{
    Layer end;
    end.id = nextLayerId++;
    end.name = "</Layer group>";
    end.section = LayerSection::End;
    end.kind = 0;
    layers.push_back(std::move(end));
    for (const std::string& n : content)
        addLayer(n, true);
    Layer start;
    start.id = nextLayerId++;
    start.name = name;
    start.section = LayerSection::Start;
    start.kind = 0;
    layers.push_back(std::move(start));
    return layers.back();
}

std::vector<bool> Document::effectiveVisibility() const
{
    std::vector<bool> out(layers.size(), false);
    std::vector<bool> shown{true};
    for (size_t i = layers.size(); i-- > 0;) {
        const Layer& l = layers[i];
        switch (l.section) {
        case LayerSection::Start:
            out[i] = shown.back() && l.visible;
            shown.push_back(out[i]);
            break;
        case LayerSection::End:
            out[i] = shown.back();
            if (shown.size() > 1)
                shown.pop_back();
            break;
        case LayerSection::Content:
            out[i] = shown.back() && l.visible;
            break;
        }
    }
    return out;
}

void Document::rasterize(Layer& l)
{
    if (l.section != LayerSection::Content)
        throw HostError(kErrNotAvailable, "a group marker cannot be rasterized");
    if (l.planes.size() != size_t(modeChannelCount())) {
        l.planes.clear();
        for (int32_t c = 0; c < modeChannelCount(); ++c)
            l.planes.push_back(std::make_shared<Plane>(width, height, depth, whiteSample(c)));
        if (!l.background)
            l.transparency = std::make_shared<Plane>(width, height, depth == 16 ? 16 : 8, 0);
    }
    l.kind = 1;
}

std::vector<int32_t> Document::targetedChannels() const
{
    std::vector<int32_t> out;
    for (size_t i = 0; i < modeTargeted.size(); ++i)
        if (modeTargeted[i])
            out.push_back(int32_t(i) + 1);
    for (size_t i = 0; i < alphas.size(); ++i)
        if (alphas[i].targeted)
            out.push_back(modeChannelCount() + int32_t(i) + 1);
    return out;
}

PlanePtr Document::channelPlane(int32_t index)
{
    const int32_t modes = modeChannelCount();
    if (index >= 1 && index <= modes) {
        Layer* l = targetLayer();
        if (!l && !layers.empty())
            l = &layers.back();
        // A group marker has no planes.
        return l && size_t(index) <= l->planes.size() ? l->planes[size_t(index - 1)] : nullptr;
    }
    const int32_t a = index - modes - 1;
    if (a >= 0 && a < int32_t(alphas.size()))
        return alphas[size_t(a)].plane;
    return nullptr;
}

std::unique_ptr<Document> Document::clone() const
{
    auto copy = std::make_unique<Document>(*this);
    auto deep = [](PlanePtr& p) {
        if (p)
            p = std::make_shared<Plane>(*p);
    };
    for (auto& l : copy->layers) {
        for (auto& p : l.planes)
            deep(p);
        deep(l.transparency);
        deep(l.userMask);
    }
    for (auto& a : copy->alphas)
        deep(a.plane);
    deep(copy->selection);
    copy->history.clear();
    return copy;
}

namespace {
double maxSampleOf(int32_t depth)
{
    return depth == 16 ? 65535.0 : 255.0;
}

// Samples of a depth divided by a constant: looked up for 8 and 16 bits
// (the same doubles the division gives), divided for other depths; a float
// sample (depth 32) is its own fraction.
class Quotients {
public:
    Quotients(int32_t depth, double divisor) : _divisor(divisor), _float(depth == 32)
    {
        if (depth == 8 || depth == 16) {
            _table.resize(depth == 8 ? 256 : 65536);
            for (size_t i = 0; i < _table.size(); ++i)
                _table[i] = double(uint32_t(i)) / divisor;
        }
    }
    double operator()(uint32_t sample) const
    {
        if (_float) {
            float f;
            std::memcpy(&f, &sample, 4);
            return double(f);
        }
        return sample < _table.size() ? _table[sample] : sample / _divisor;
    }

private:
    double _divisor;
    bool _float;
    std::vector<double> _table;
};
} // namespace

std::vector<const Layer*> Document::mergedLayers() const
{
    const int32_t modes = modeChannelCount();
    const std::vector<bool> shown = effectiveVisibility();
    std::vector<const Layer*> out;
    for (size_t li = 0; li < layers.size(); ++li) {
        const Layer& l = layers[li];
        if (shown[li] && l.section == LayerSection::Content && l.planes.size() == size_t(modes))
            out.push_back(&l);
    }
    return out;
}

bool Document::mergedHasCoverage() const
{
    return !layers.empty() && std::none_of(layers.begin(), layers.end(), [](const Layer& l) { return l.background; });
}

bool Document::mergedReads(const Plane* plane) const
{
    if (!plane)
        return false;
    for (const Layer* l : mergedLayers()) {
        for (const PlanePtr& p : l->planes)
            if (p.get() == plane)
                return true;
        if (l->transparency.get() == plane || (l->userMaskEnabled && l->userMask.get() == plane))
            return true;
    }
    return false;
}

bool Document::mergedKept() const
{
    std::lock_guard<std::mutex> lock(_mergedCache._mutex);
    return !_mergedCache._planes.empty();
}

std::vector<uint64_t> Document::mergedKey() const
{
    const bool hasBackground =
        std::any_of(layers.begin(), layers.end(), [](const Layer& l) { return l.background; });
    std::vector<uint64_t> key{uint64_t(uint32_t(mode)),   uint64_t(uint32_t(width)),
                              uint64_t(uint32_t(height)), uint64_t(uint32_t(depth)),
                              uint64_t(layers.empty()),   uint64_t(hasBackground)};
    for (const Layer* layer : mergedLayers()) {
        const Layer& l = *layer;
        // Each part of a layer by its stamp, 0 where it has none: stamps are
        // never 0, so the layers' parts cannot run into one another.
        key.push_back(0);
        for (const PlanePtr& p : l.planes)
            key.push_back(p->stamp());
        key.push_back(l.transparency ? l.transparency->stamp() : 0);
        key.push_back(l.userMask && l.userMaskEnabled ? l.userMask->stamp() : 0);
    }
    return key;
}

std::vector<PlanePtr> Document::merged(PlanePtr* transparency) const
{
    std::vector<uint64_t> key = mergedKey();
    MergedCache& cache = _mergedCache;
    std::lock_guard<std::mutex> lock(cache._mutex);
    bool kept = !cache._key.empty() && cache._key == key;
    for (size_t i = 0; kept && i < cache._planes.size(); ++i)
        kept = cache._planes[i]->stamp() == cache._answered[i];
    if (kept && cache._coverage)
        kept = cache._coverage->stamp() == cache._answered.back();
    if (!kept) {
        // The old image goes before the new one is made: one image a document.
        cache._key.clear();
        cache._planes.clear();
        cache._coverage.reset();
        cache._answered.clear();
        cache._planes = composite(&cache._coverage);
        for (const PlanePtr& p : cache._planes)
            cache._answered.push_back(p->stamp());
        if (cache._coverage)
            cache._answered.push_back(cache._coverage->stamp());
        cache._key = std::move(key);
    }
    if (transparency)
        *transparency = cache._coverage;
    return cache._planes;
}

std::vector<PlanePtr> Document::mergedCopy() const
{
    std::vector<PlanePtr> planes = merged();
    for (PlanePtr& p : planes)
        p = std::make_shared<Plane>(*p);
    return planes;
}

std::vector<PlanePtr> Document::composite(PlanePtr* transparency) const
{
    const int32_t modes = modeChannelCount();
    std::vector<PlanePtr> out;
    const double maxv = depth == 16 ? 65535.0 : depth == 8 ? 255.0 : 1.0;
    std::vector<const Layer*> composited = mergedLayers();
    // A layer with neither transparency nor an enabled mask covers every
    // pixel fully: what lies below it gives v * 1 + below * 0, so compositing
    // starts at the topmost such layer with the same doubles.
    for (size_t k = composited.size(); k-- > 1;) {
        const Layer& l = *composited[k];
        if (!l.transparency && !(l.userMask && l.userMaskEnabled)) {
            composited.erase(composited.begin(), composited.begin() + long(k));
            break;
        }
    }
    // Each composited layer's samples as fractions of their full value.
    struct Fractions {
        std::vector<Quotients> planes;
        std::optional<Quotients> transparency, mask;
    };
    std::vector<Fractions> fractions(composited.size());
    for (size_t k = 0; k < composited.size(); ++k) {
        const Layer& l = *composited[k];
        for (const PlanePtr& p : l.planes)
            fractions[k].planes.emplace_back(p->depth, maxv);
        if (l.transparency)
            fractions[k].transparency.emplace(l.transparency->depth,
                                              l.transparency->depth == 16 ? 65535.0 : 255.0);
        if (l.userMask && l.userMaskEnabled)
            fractions[k].mask.emplace(l.userMask->depth, maxSampleOf(l.userMask->depth));
    }
    PlanePtr coverage;
    if (transparency) {
        transparency->reset();
        if (mergedHasCoverage())
            coverage = std::make_shared<Plane>(width, height, mergedCoverageDepth(), 0);
    }
    // One layer covering every pixel, of the document's depth: each sample
    // becomes s / max * max + 0.5 truncated, which gives s back for every
    // value that passes the check below, so its planes are the result.
    if (composited.size() == 1 && (depth == 8 || depth == 16)) {
        const Layer& l = *composited.front();
        bool identity = !l.transparency && !(l.userMask && l.userMaskEnabled);
        for (const PlanePtr& p : l.planes)
            identity = identity && p->depth == depth && p->width == width && p->height == height;
        const Quotients& q = fractions.front().planes.front();
        for (uint32_t v = 0; identity && v <= uint32_t(maxv); ++v)
            identity = uint32_t(q(v) * maxv + 0.5) == v;
        if (identity) {
            for (int32_t c = 0; c < modes; ++c)
                out.push_back(std::make_shared<Plane>(*l.planes[size_t(c)]));
            if (coverage) {
                std::fill(coverage->bytes.begin(), coverage->bytes.end(), uint8_t(0xFF));
                coverage->touch();
                *transparency = std::move(coverage);
            }
            return out;
        }
    }
    // The result's planes are made only here: the single layer above gives
    // its own copies, and an image-sized zeroed plane it threw away would
    // cost its pages for nothing.
    for (int32_t c = 0; c < modes; ++c)
        out.push_back(std::make_shared<Plane>(width, height, depth, 0));
    // Pixels do not depend on each other: the layers are composited a row
    // at a time, so the work rows stay the width of the image.
    std::vector<double> alpha(static_cast<size_t>(width));
    std::vector<std::vector<double>> acc(static_cast<size_t>(modes),
                                         std::vector<double>(static_cast<size_t>(width)));
    for (int32_t y = 0; y < height; ++y) {
        std::fill(alpha.begin(), alpha.end(), 0.0);
        for (auto& row : acc)
            std::fill(row.begin(), row.end(), 0.0);
        for (size_t k = 0; k < composited.size(); ++k) {
            const Layer& l = *composited[k];
            const Fractions& f = fractions[k];
            for (int32_t x = 0; x < width; ++x) {
                double a = f.transparency ? (*f.transparency)(l.transparency->sample(x, y)) : 1.0;
                if (f.mask)
                    a *= (*f.mask)(l.userMask->sample(x, y));
                const size_t i = size_t(x);
                for (int32_t c = 0; c < modes; ++c) {
                    const double v = f.planes[size_t(c)](l.planes[size_t(c)]->sample(x, y));
                    acc[size_t(c)][i] = v * a + acc[size_t(c)][i] * (1 - a);
                }
                alpha[i] = a + alpha[i] * (1 - a);
            }
        }
        for (int32_t c = 0; c < modes; ++c) {
            // Over white paper where nothing covers the canvas.
            const double white = whiteSample(c) / 255.0;
            for (int32_t x = 0; x < width; ++x) {
                const size_t i = size_t(x);
                const double v = acc[size_t(c)][i] + white * (1 - alpha[i]);
                if (depth == 32) {
                    const float f = float(v);
                    uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    out[size_t(c)]->setSample(x, y, bits);
                } else {
                    out[size_t(c)]->setSample(x, y, uint32_t(v * maxv + 0.5));
                }
            }
        }
        if (coverage)
            for (int32_t x = 0; x < width; ++x)
                coverage->setSample(x, y, uint32_t(alpha[size_t(x)] * maxSampleOf(coverage->depth) + 0.5));
    }
    if (coverage)
        *transparency = std::move(coverage);
    return out;
}

} // namespace qelhost
