// ChannelPixelsHelper: lends the document's channels to the automation
// plug-ins. 'Info' fills the caller's channel map; 'Read' copies document
// channels into the caller's pixel buffer (a layer port of the plug-ins'
// library); 'Writ' writes the buffer back, repeated over the destination;
// 'RdWr' repeats a rectangle of each selected channel inside the document.
//
// Keys in reading order: 'Cmd '; 'Pntr' (required, 'NoPt': the channel map,
// the layer port or the caller's memory controller, each a live object of
// its kind); 'Rapp' (required, 'NoRp': the repeat record or null); 'RapD'
// (required, 'NoTo': the repeat settings or null); 'Prgs' (optional);
// 'From' and 'To  ' (required, 'NoTo'; the callers send the destination as
// 'T   ', which is taken first); 'DOrg', 'CrCh' (optional); 'DOff'
// (required, 'NoOf'); 'ChnN' (optional); without it the seven masks
// 'CMCm', 'CMLM', 'CMTr', 'CMMC', 'CMMT', 'CMAC', 'CMSl' (each required,
// 'NoCT'). 'Info' reads only 'Pntr'.
//
// Before any pixel moves the rectangles are checked: 'From' and 'To  ' are
// not empty and their corners and sizes stay far inside 32 bits, and the
// rectangle 'RdWr' repeats from lies inside the document; a request that
// fails them ends the call with -50 and no reply. A mask may select more
// channels than the document has (the callers send masks of their mode, a
// card's filter rectangle 0xF on an RGB document): the channels it has are
// done. Alpha channels beyond the map's 56 types
// set only their mask bit.
//
// Reading tiles the whole document over 'From' as the record's tile origin
// shows it and scales onto 'To', moved by 'DOff'. Writing rearranges 'From'
// by the tile origin and lays its copies over 'To' at the pitch of the tile
// plus the shift of 'RapD', in its direction's order; gaps get the fill of
// the channel's type (the colour bytes of 'RapD', 0xFF or 0), overlaps are
// blended normally or multiplied, weighed by the buffer's transparency,
// made when the buffer has none from where its colour differs from the
// transparent colour. A blend other than 'Nrml' and 'Mltp' writes nothing.
// The host's abort test is asked after every piece; an abort or a host
// error ends the channel in progress and the next is still done, and the
// call then ends with the first channel's host error (no reply) instead of
// answering 'OK  '. With 'DOrg' the ruler origin (16.16) goes to minus the
// top-left of 'To'.

#include "HiddenFilterFrame.h"

#include "CRepeater.h"
#include "CRepeaterIterator.h"
#include "CStProgress.h"
#include "TLayerPortAccess.h"
#include "ULiveObjects.h"
#include "UVRapport.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include "qelsdk/PIChannelPorts.h"
#include "qelsdk/PIProperties.h"
#include "qelsdk/PISuiteNames.h"
#include "qelsdk/PIUIHooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace hiddenfilter;

namespace {

const PSUIHooksSuite1* gUIHooks = nullptr;
const void* gBufferSuite = nullptr;
const PSChannelPortsSuite1* gChannelPorts = nullptr;

TSuiteRow gSuites[] = {
    {kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion,
     reinterpret_cast<const void**>(&gActionDescriptor)},
    {kPSBufferSuite, kPSBufferSuiteVersion1, &gBufferSuite},
    {kPSUIHooksSuite, kPSUIHooksSuiteVersion1, reinterpret_cast<const void**>(&gUIHooks)},
};
// Acquired on first use.
TSuiteRow gPortsRow[] = {
    {kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, reinterpret_cast<const void**>(&gChannelPorts)}};

const PSChannelPortsSuite1& ports()
{
    if (!gChannelPorts)
        Check(AcquireCustomSuites(gPortsRow, 1));
    return *gChannelPorts;
}

using qelTypes::VRect;

constexpr int32_t kMaxCoordinate = 1 << 30;

int32_t Height(const VRect& r)
{
    return r.bottom - r.top;
}
int32_t Width(const VRect& r)
{
    return r.right - r.left;
}
VRect Moved(const VRect& r, int32_t dv, int32_t dh)
{
    return {r.top + dv, r.left + dh, r.bottom + dv, r.right + dh};
}

// One channel's samples in memory, in the host's layout: rows of
// (width x depth + 7) / 8 bytes, 16-bit samples and 32-bit floats (0 to 1)
// in machine order, 1-bit samples from the high bit. `sample` answers a
// float's bits, so copies move it unchanged; blends, fills and transparent
// colours read and write samples as 8-bit levels, a 16-bit sample v being
// level v / 257 and a float f the level of its 16-bit sample (f x 65535
// rounded), so that a float document takes the samples its 16-bit copy
// takes.
class TPlane {
public:
    TPlane(int32_t width, int32_t height, int32_t depth, uint32_t fill = 0)
    {
        Reshape(width, height, depth);
        if (fill)
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    setSample(x, y, fill);
    }
    // Makes the plane a zeroed one of another size in the memory it has,
    // so that planes of one size in turn take their pages only once.
    void Reshape(int32_t w, int32_t h, int32_t d)
    {
        // Sizes multiply in 64 bits; a row holds at most 2^31 bits.
        const int64_t rowBits = int64_t(w) * d;
        if (w < 0 || h < 0 || rowBits > INT32_MAX)
            throw THostFailure{kParamError};
        width = w, height = h, depth = d;
        bytes.assign(size_t((rowBits + 7) / 8) * size_t(h), 0);
    }
    size_t rowBytes() const { return (size_t(width) * size_t(depth) + 7) / 8; }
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
    // The sample as an 8-bit level (1-bit samples as they are).
    int32_t level(int32_t x, int32_t y) const
    {
        if (depth == 16 || depth == 32)
            return int32_t(wide(x, y) >> 8);
        return int32_t(sample(x, y));
    }
    // The sample of an 8-bit level.
    uint32_t ofLevel(int32_t v) const
    {
        if (depth == 16)
            return uint32_t(v) * 257;
        if (depth == 32) {
            const float f = float(v) / 255.0f;
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            return bits;
        }
        return uint32_t(v);
    }
    // Whether the sample is the one of level `v`: 16-bit samples and floats
    // compare at 16 bits.
    bool isLevel(int32_t x, int32_t y, int32_t v) const
    {
        if (depth == 16 || depth == 32)
            return wide(x, y) == uint32_t(v) * 257;
        return sample(x, y) == uint32_t(v);
    }
    PixelMemoryDesc Memory() { return PixelMemoryDesc{bytes.data(), int32(rowBytes() * 8), depth, 0, depth}; }

    int32_t width = 0, height = 0, depth = 0;
    std::vector<uint8_t> bytes;

private:
    // A 16-bit or float sample on the 16-bit scale.
    uint32_t wide(int32_t x, int32_t y) const
    {
        const uint32_t v = sample(x, y);
        if (depth == 16)
            return v;
        float f;
        std::memcpy(&f, &v, 4);
        // Out of range and not-a-number samples are the ends of the scale.
        return f > 0 ? uint32_t(std::lround(std::min(f, 1.0f) * 65535.0f)) : 0;
    }
};

// A host port's pixels over `bounds`, read whole, written back whole;
// read into a plane given back by the one before when there is one.
struct TPortPlane {
    PIChannelPort port = nullptr;
    VRect bounds{};
    std::unique_ptr<TPlane> plane;

    static std::optional<TPortPlane> Of(PIChannelPort port, std::unique_ptr<TPlane> reuse = nullptr)
    {
        if (!port)
            return std::nullopt;
        TPortPlane p;
        p.port = port;
        int32 depth = 0;
        ::VRect b{};
        Check(ports().GetDepth(port, 0, &depth));
        Check(ports().GetPixelBounds(port, 0, &b));
        p.bounds = {b.top, b.left, b.bottom, b.right};
        if (reuse) {
            reuse->Reshape(Width(p.bounds), Height(p.bounds), depth);
            p.plane = std::move(reuse);
        } else {
            p.plane = std::make_unique<TPlane>(Width(p.bounds), Height(p.bounds), depth);
        }
        if (!p.plane->bytes.empty()) {
            PixelMemoryDesc m = p.plane->Memory();
            Check(ports().ReadPixelsFromLevel(port, 0, &b, &m));
        }
        return p;
    }
    void WriteBack(PIChannelPort to) const
    {
        if (plane->bytes.empty())
            return;
        ::VRect b{bounds.top, bounds.left, bounds.bottom, bounds.right};
        PixelMemoryDesc m = plane->Memory();
        Check(ports().WritePixelsToBaseLevel(to, &b, &m));
    }
};

// A port's depth and bounds.
void Geometry(PIChannelPort port, int32_t& depth, VRect& bounds)
{
    int32 d = 0;
    ::VRect b{};
    Check(ports().GetDepth(port, 0, &d));
    Check(ports().GetPixelBounds(port, 0, &b));
    depth = d;
    bounds = {b.top, b.left, b.bottom, b.right};
}

// Moves rectangle `source` of one port to the place (top, left) of
// another, a band of rows at a time through a buffer small enough to stay
// in the cache (whole bytes a sample: 8, 16 or 32 bits).
void Transfer(PIChannelPort from, const VRect& source, PIChannelPort to, int32_t top, int32_t left,
              int32_t depth, std::vector<uint8_t>& band)
{
    const size_t rowBytes = size_t(Width(source)) * size_t(depth / 8);
    if (rowBytes == 0 || Height(source) <= 0)
        return;
    const int32_t rows = int32_t(std::max<size_t>(1, (size_t(1) << 20) / rowBytes));
    band.resize(rowBytes * size_t(std::min(rows, Height(source))));
    PixelMemoryDesc m{band.data(), int32(rowBytes * 8), depth, 0, depth};
    for (int32_t y = source.top; y < source.bottom; y += rows) {
        const int32_t n = std::min(rows, source.bottom - y);
        ::VRect r{y, source.left, y + n, source.right};
        Check(ports().ReadPixelsFromLevel(from, 0, &r, &m));
        ::VRect w{top + (y - source.top), left, top + (y - source.top) + n, left + Width(source)};
        Check(ports().WritePixelsToBaseLevel(to, &w, &m));
    }
}

// The document's lists as the masks select them: composite, transparency,
// layer mask, merged composite, merged transparency, alpha, selection.
enum TList : size_t {
    kComposite = 0,
    kTransparency,
    kLayerMask,
    kMergedComposite,
    kMergedTransparency,
    kAlpha,
    kSelection,
    kListCount
};

struct TEntry {
    const ReadChannelDesc* desc;
    int32_t Type() const { return desc->channelType; }
    std::string Name() const { return desc->name ? desc->name : ""; }
};

using TLists = std::array<std::vector<TEntry>, kListCount>;

TLists DocumentLists(const ReadImageDocumentDesc& doc)
{
    ReadChannelDesc* const heads[kListCount] = {
        doc.targetCompositeChannels, doc.targetTransparency, doc.targetLayerMask, doc.mergedCompositeChannels,
        doc.mergedTransparency,      doc.alphaChannels,      doc.selection};
    TLists lists;
    for (size_t l = 0; l < kListCount; ++l)
        for (const ReadChannelDesc* c = heads[l]; c; c = c->next)
            lists[l].push_back({c});
    return lists;
}

const TEntry* EntryByName(const TLists& lists, const std::string& name, TList* which)
{
    static const TList order[] = {kComposite,       kLayerMask,          kTransparency, kAlpha,
                                  kMergedComposite, kMergedTransparency, kSelection};
    for (TList l : order)
        for (const TEntry& e : lists[l])
            if (e.Name() == name) {
                *which = l;
                return &e;
            }
    return nullptr;
}

// The masks travel composite, layer mask, transparency, merged composite,
// merged transparency, alpha, selection.
const std::pair<uint32_t, TList> kMaskKeys[] = {
    {Code4("CMCm"), kComposite},       {Code4("CMLM"), kLayerMask},          {Code4("CMTr"), kTransparency},
    {Code4("CMMC"), kMergedComposite}, {Code4("CMMT"), kMergedTransparency}, {Code4("CMAC"), kAlpha},
    {Code4("CMSl"), kSelection},
};
const TList kReadOrder[] = {kComposite,          kLayerMask, kTransparency, kMergedComposite,
                            kMergedTransparency, kAlpha,     kSelection};
const TList kWriteOrder[] = {kComposite, kLayerMask, kTransparency, kAlpha, kSelection};

// Fill of a channel type under the repeat settings' colour bytes.
uint8_t FillOf(int32_t type, const uint8_t c[4], int32_t mode)
{
    switch (type) {
    case 1:
    case 4:
    case 8:
    case 11:
    case 12:
    case 13:
        return c[0];
    case 2:
    case 5:
    case 9:
        return c[1];
    case 3:
    case 6:
    case 10:
        return c[2];
    case 7:
        return mode == 4 || mode == 13 ? c[3] : c[0];
    case 16:
    case 18:
        return 0;
    default:
        return 0xFF;
    }
}

bool KeyedType(int32_t type)
{
    return type >= 14 && type <= 20;
}

// The repeat record a call works on when the caller sends none: a plain
// repeat, neither dropped nor bricked, at the origin.
qelTypes::TVRapportInfo DefaultTile()
{
    qelTypes::TVRapportInfo t{};
    t.horizontal = 1;
    t.dropNumerator = 1;
    t.dropDenominator = 1;
    return t;
}

template <typename F> void ForEachPiece(CRepeater& repeater, const VRect& area, F&& piece)
{
    CRepeaterIterator it(&repeater);
    VRect s{}, d{};
    for (bool more = it.InitVRectRepeatIterator(area, &s, &d, 1.0); more;
         more = it.NextVRectRepeatIterator(&s, &d))
        if (!piece(s, d))
            return;
}

template <typename F> void ForEachPart(const VRect& r, const qelTypes::TVRapportInfo& tile, F&& part)
{
    VRect sources[4], destinations[4];
    uint32_t mask = 0;
    UVRapport::CalculateSrcAndDst4Rects(r, tile, sources, destinations, mask);
    for (int i = 0; i < 4; ++i)
        if (mask >> i & 1)
            part(sources[i], destinations[i]);
}

VRect Proportional(const VRect& r, const VRect& from, const VRect& to)
{
    auto map = [](int64_t v, int64_t f0, int64_t fl, int64_t t0, int64_t tl) {
        return int32_t(t0 + (v - f0) * tl / fl);
    };
    return {map(r.top, from.top, Height(from), to.top, Height(to)),
            map(r.left, from.left, Width(from), to.left, Width(to)),
            map(r.bottom, from.top, Height(from), to.top, Height(to)),
            map(r.right, from.left, Width(from), to.left, Width(to))};
}

// Reads rectangle `s` of a document port (in the coordinates of the
// document's plane, whose top-left is `document`'s) onto rectangle `d` of a
// buffer plane whose top-left lies at `bounds`, through the host's scaled
// read, so that a reduced read averages the pixels as the host's own
// downsampled views do; what falls outside either plane is left.
void ScaledRead(PIChannelPort from, const VRect& document, const VRect& s, TPlane& dst, const VRect& bounds,
                const VRect& d)
{
    if (Height(s) <= 0 || Width(s) <= 0 || Height(d) <= 0 || Width(d) <= 0)
        return;
    const VRect inside{std::max(d.top, bounds.top), std::max(d.left, bounds.left),
                       std::min(d.bottom, bounds.top + dst.height), std::min(d.right, bounds.left + dst.width)};
    if (Height(inside) <= 0 || Width(inside) <= 0)
        return;
    const PSScaling scaling{{s.top + document.top, s.left + document.left, s.bottom + document.top,
                             s.right + document.left},
                            {d.top, d.left, d.bottom, d.right}};
    ::VRect r{inside.top, inside.left, inside.bottom, inside.right};
    // The memory starts at the read's first row; its first pixel lies at a
    // bit offset within that row.
    PixelMemoryDesc m = dst.Memory();
    m.data = dst.bytes.data() + size_t(inside.top - bounds.top) * dst.rowBytes();
    m.bitOffset = int32((inside.left - bounds.left) * dst.depth);
    Check(ports().ReadScaledPixels(from, &r, &scaling, &m));
}

enum class TBlend { Copy, Normal, NormalKey, Multiply, MultiplyKey, Max };

// The source's ink weighted by a coverage: 255 is the value, 0 white.
int32_t Weighted(int32_t v, int32_t m)
{
    return 255 - (((255 - v) * m + 255) >> 8);
}

// One 8-bit sample of the background `s1` under the piece's `s2`, with the
// piece's coverage `b` when it has one (`view`).
int32_t Compose(TBlend blend, int32_t s1, int32_t s2, bool view, int32_t b, int32_t key)
{
    switch (blend) {
    case TBlend::Copy:
        return s2;
    case TBlend::Max:
        return std::max(s1, s2);
    case TBlend::Normal: {
        if (!view)
            return s2;
        if (b == 0)
            return s1;
        const int32_t t = (((255 - s1) * (255 - b) + 255) >> 8) + (((255 - s2) * b + 255) >> 8);
        return t < 255 ? 255 - t : 0;
    }
    case TBlend::NormalKey:
        if (s2 == key)
            return s1;
        return view ? Weighted(s2, b) : s2;
    case TBlend::Multiply:
        return (s1 * (view ? Weighted(s2, b) : s2) + 255) >> 8;
    case TBlend::MultiplyKey:
        if (s2 == key)
            return s1;
        return view ? (Weighted(s2, b) * Weighted(s1, 255 - b) + 255) >> 8 : (s2 * s1 + 255) >> 8;
    }
    return s2;
}

// The tile's pixels in tile coordinates, with the ones the source had.
struct TTile {
    TPlane pixels;
    std::vector<uint8_t> present;
    bool Has(int32_t x, int32_t y) const
    {
        return present[size_t(y) * size_t(pixels.width) + size_t(x)] != 0;
    }
};

// The part of a repeat piece's tile rectangle `s` that lies inside a tile
// of th x tw pixels and, moved by (dv, dh), inside a plane of ph x pw
// pixels, in tile coordinates; none when that part is empty.
std::optional<VRect> PieceInside(const VRect& s, int32_t th, int32_t tw, int64_t dv, int64_t dh, int64_t ph,
                                 int64_t pw)
{
    const int64_t top = std::max<int64_t>({s.top, 0, -dv}),
                  bottom = std::min<int64_t>({s.bottom, th, ph - dv});
    const int64_t left = std::max<int64_t>({s.left, 0, -dh}),
                  right = std::min<int64_t>({s.right, tw, pw - dh});
    if (top >= bottom || left >= right)
        return std::nullopt;
    return VRect{int32_t(top), int32_t(left), int32_t(bottom), int32_t(right)};
}

// The runs of a tile's present pixels, row by row, found once a tile: a
// plain copy moves each run whole instead of asking pixel by pixel.
struct TPresentRuns {
    std::vector<size_t> rowStart;                   // row y's runs: [rowStart[y], rowStart[y + 1])
    std::vector<std::pair<int32_t, int32_t>> spans; // [begin, end) in tile columns

    explicit TPresentRuns(const TTile& t)
    {
        const int32_t w = t.pixels.width;
        rowStart.reserve(size_t(t.pixels.height) + 1);
        for (int32_t y = 0; y < t.pixels.height; ++y) {
            rowStart.push_back(spans.size());
            const uint8_t* row = t.present.data() + size_t(y) * size_t(w);
            for (int32_t x = 0; x < w;) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
                const int32_t begin = x;
                while (x < w && row[x])
                    ++x;
                spans.emplace_back(begin, x);
            }
        }
        rowStart.push_back(spans.size());
    }
};

// Copies the present pixels of tile rows [top, bottom) and columns
// [left, right) onto the plane, moved by (dv, dh); the rectangle lies inside
// the tile and, moved, inside the plane. Whole-byte samples of the plane's
// depth on both sides.
void CopyTileRows(const TTile& tile, const TPresentRuns& runs, TPlane& doc, int32_t top, int32_t bottom,
                  int32_t left, int32_t right, int64_t dv, int64_t dh)
{
    const size_t sample = size_t(doc.depth / 8), tileRow = tile.pixels.rowBytes(), docRow = doc.rowBytes();
    for (int32_t ty = top; ty < bottom; ++ty) {
        const uint8_t* from = tile.pixels.bytes.data() + size_t(ty) * tileRow;
        uint8_t* to = doc.bytes.data() + size_t(ty + dv) * docRow;
        for (size_t k = runs.rowStart[size_t(ty)]; k < runs.rowStart[size_t(ty) + 1]; ++k) {
            const int32_t a = std::max(runs.spans[k].first, left), b = std::min(runs.spans[k].second, right);
            if (a < b)
                std::memcpy(to + size_t(a + dh) * sample, from + size_t(a) * sample, size_t(b - a) * sample);
        }
    }
}

struct TWriteMode {
    TBlend blend = TBlend::Copy;
    int32_t key = 0;
    bool fill = false;
    uint8_t fillValue = 0;
    bool coverage = false;
};

class RdWrChannelPixelsPlugin final : public CHiddenFilterPlugin {
public:
    RdWrChannelPixelsPlugin() { AcquireCustomSuites(gSuites, std::size(gSuites)); }
    ~RdWrChannelPixelsPlugin() override
    {
        ReleaseCustomSuites(gPortsRow, 1);
        ReleaseCustomSuites(gSuites, std::size(gSuites));
    }

    void Start() override
    {
        _hostVersion = ReadHostVersion();
        CHiddenFilterPlugin::Start();
    }

protected:
    bool IsCommand(uint32_t c) const override
    {
        return c == Code4("Info") || c == Code4("Read") || c == Code4("Writ") || c == Code4("RdWr");
    }

    bool ReadCommandParameters(const TScriptParameters& p) override
    {
        if (!p.Has(Code4("Pntr")))
            return Missing(Code4("NoPt"));
        void* buffer = p.Pointer(Code4("Pntr"));
        if (!buffer)
            return Missing(Code4("NoPt"));
        if (Command() == Code4("Info")) {
            _buffer = LiveAddress(buffer, ULiveObjects::kChannelMap, sizeof(qelTypes::TChannelMap));
            return true;
        }
        // 'RdWr' names the caller's memory controller; this call needs none of its own from it.
        _buffer = LiveAddress(
            buffer, Command() == Code4("RdWr") ? ULiveObjects::kMemoryController : ULiveObjects::kLayerPort,
            0);
        if (!p.Has(Code4("Rapp")))
            return Missing(Code4("NoRp"));
        if (const void* tile = LiveAddress(p.Pointer(Code4("Rapp")), ULiveObjects::kRepeatTile,
                                           sizeof(qelTypes::TVRapportInfo)))
            std::memcpy(&_tile, tile, sizeof _tile); // copied at once: the caller may change its own
        if (!p.Has(Code4("RapD")))
            return Missing(Code4("NoTo"));
        if (const void* settings = LiveAddress(p.Pointer(Code4("RapD")), ULiveObjects::kRepeatSettings,
                                               sizeof(qelTypes::TRepeatInfo))) {
            std::memcpy(&_repeat, settings, sizeof _repeat);
            _hasRepeat = true;
        }
        if (p.Has(Code4("Prgs")))
            _progress =
                static_cast<CStProgress*>(LiveAddress(p.Pointer(Code4("Prgs")), ULiveObjects::kProgress, 0));
        if (!p.Has(Code4("From")))
            return Missing(Code4("NoTo"));
        _from = Rect(p.Rect(Code4("From")));
        if (p.Has(Code4("T   ")))
            _to = Rect(p.Rect(Code4("T   ")));
        else if (p.Has(Code4("To  ")))
            _to = Rect(p.Rect(Code4("To  ")));
        else
            return Missing(Code4("NoTo"));
        _documentOrigin = p.Has(Code4("DOrg")) && p.Boolean(Code4("DOrg"));
        _createChannels = p.Has(Code4("CrCh")) && p.Boolean(Code4("CrCh"));
        if (!p.Has(Code4("DOff")))
            return Missing(Code4("NoOf"));
        const TPoint32 off = p.Point(Code4("DOff"));
        _offV = off.v, _offH = off.h;
        if (p.Has(Code4("ChnN"))) {
            _name = p.String(Code4("ChnN"));
            _hasName = true;
        } else {
            for (const auto& [key, list] : kMaskKeys) {
                if (!p.Has(key))
                    return Missing(Code4("NoCT"));
                _masks[list] = p.Integer64(key);
            }
        }
        CheckRectangles();
        return true;
    }

    void DoCommand() override
    {
        const ReadImageDocumentDesc* doc = gFilterRecord->documentInfo;
        if (!doc)
            throw THostFailure{kParamError};
        _mode = doc->imageMode;
        const TLists lists = DocumentLists(*doc);
        if (Command() == Code4("Info"))
            return Info(lists);
        if (Command() == Code4("RdWr")) {
            // The rectangle repeated from is the document's own.
            const VRect d = DocumentRect(*doc);
            if (_from.top < d.top || _from.left < d.left || _from.bottom > d.bottom || _from.right > d.right)
                throw THostFailure{kParamError};
        } else {
            _access =
                static_cast<const TLayerPortAccess*>(ULiveObjects::Operations(ULiveObjects::kLayerPort));
            if (!_access || !_access->channel)
                throw THostFailure{kParamError};
        }
        CStProgress::SetTemporaryProgress(_progress);
        struct TRestore {
            ~TRestore() { CStProgress::RestoreTemporaryProgress(); }
        } restore;
        if (Command() == Code4("Read"))
            Read(*doc, lists);
        else
            Write(lists, Command() == Code4("RdWr"));
        // Every channel had its turn; the first that failed ends the call.
        if (_channelError)
            throw THostFailure{_channelError};
    }

private:
    static VRect Rect(const TRect32& r) { return {r.top, r.left, r.bottom, r.right}; }

    // Empty rectangles, and corners or sizes that would leave 32 bits on
    // the way, are refused before anything is read or written.
    void CheckRectangles() const
    {
        auto sane = [](const VRect& r) {
            for (int32_t v : {r.top, r.left, r.bottom, r.right})
                if (v < -kMaxCoordinate || v > kMaxCoordinate)
                    return false;
            return Width(r) > 0 && Height(r) > 0;
        };
        if (!sane(_from) || !sane(_to) || _offV < -kMaxCoordinate || _offV > kMaxCoordinate ||
            _offH < -kMaxCoordinate || _offH > kMaxCoordinate)
            throw THostFailure{kParamError};
    }

    // The whole document: the 16-bit size before host version 8.
    VRect DocumentRect(const ReadImageDocumentDesc&) const
    {
        const FilterRecord& f = *gFilterRecord;
        if (_hostVersion < 0x80000 || !f.bigDocumentData)
            return {0, 0, f.imageSize.v, f.imageSize.h};
        return {0, 0, f.bigDocumentData->imageSize32.v, f.bigDocumentData->imageSize32.h};
    }

    void Info(const TLists& lists) const
    {
        auto bits = [](size_t n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; };
        auto* map = static_cast<qelTypes::TChannelMap*>(_buffer);
        std::memset(map->reserved, 0, sizeof map->reserved);
        map->mode = int16_t(_mode);
        map->composite = bits(lists[kComposite].size());
        map->transparency = bits(lists[kTransparency].size());
        map->groups[0] = bits(lists[kLayerMask].size());
        map->groups[1] = bits(lists[kMergedComposite].size());
        map->groups[2] = bits(lists[kMergedTransparency].size());
        map->extra = bits(lists[kAlpha].size());
        map->further = bits(lists[kSelection].size());
        // The map holds 56 alpha types; further alpha channels set only their bit.
        const size_t room = sizeof map->reserved / 2;
        for (size_t n = 0; n < lists[kAlpha].size() && n < room; ++n) {
            const int16_t type = int16_t(lists[kAlpha][n].Type());
            std::memcpy(map->reserved + 2 * n, &type, 2);
        }
    }

    bool Aborted() const { return gUIHooks && gUIHooks->TestAbort && gUIHooks->TestAbort(); }

    // Keeps the first host error of a channel, which the call answers.
    void NoteChannelError(int32_t code)
    {
        if (!_channelError)
            _channelError = code ? code : kParamError;
    }

    PIChannelPort BufferChannel(int32_t type, int32_t alpha, const char* name, bool create,
                                bool byAlpha) const
    {
        return static_cast<PIChannelPort>(_access->channel(_buffer, type, alpha, name, create, byAlpha));
    }

    PIChannelPort BufferChannelOf(TList list, size_t n, const TEntry& e, bool create) const
    {
        const bool merged = list == kMergedComposite || list == kMergedTransparency;
        const std::string name = e.Name();
        if (list == kAlpha)
            return BufferChannel(e.Type(), create ? int32_t(e.desc->alphaID) : int32_t(n),
                                 create ? name.c_str() : nullptr, create, true);
        return BufferChannel(e.Type(), merged ? -1 : 0, create ? name.c_str() : nullptr, create, false);
    }

    // Whether the masks select entry n of a list (bit n modulo 64); alpha
    // channels from the 57th on are never selected: a caller's buffer holds 56.
    bool Selected(TList list, size_t n) const
    {
        return (_masks[list] >> (n % 64) & 1) && !(list == kAlpha && n >= 56);
    }

    int32_t CountSelected(const TLists& lists, const TList* order, size_t count) const
    {
        int32_t total = 0;
        for (size_t i = 0; i < count; ++i)
            for (size_t n = 0; n < lists[order[i]].size(); ++n)
                total += int32_t(Selected(order[i], n));
        return total;
    }

    static std::unique_ptr<TPlane> DocumentPlane(const TEntry& e)
    {
        std::optional<TPortPlane> p = TPortPlane::Of(e.desc->port);
        return p ? std::move(p->plane) : nullptr;
    }

    // ---- Reading

    // One-to-one pieces of channels of whole-byte samples move straight
    // from port to port, band by band; scaled ones (and 1-bit channels)
    // through the channels in memory.
    void ReadChannel(const TEntry& e, PIChannelPort into)
    {
        try {
            if (!into || !e.desc->port)
                return;
            int32_t depth = 0;
            VRect bounds{};
            Geometry(into, depth, bounds);
            const VRect document{e.desc->bounds.top, e.desc->bounds.left, e.desc->bounds.bottom,
                                 e.desc->bounds.right};
            const int32_t srcWidth = Width(document), srcHeight = Height(document);
            if (depth != e.desc->depth)
                return; // a channel of another depth is not read
            const bool direct = Width(_from) == Width(_to) && Height(_from) == Height(_to) && depth >= 8;
            std::optional<TPortPlane> dst;
            if (!direct)
                dst = TPortPlane::Of(into);
            qelTypes::TVRapportInfo record = _tile;
            record.rapportRect = {0, 0, srcHeight, srcWidth};
            CRepeater repeater;
            if (repeater.SetRapport(record, {0, 0}) != 0)
                return;
            repeater.SetOriginH(_offH);
            repeater.SetOriginV(_offV);
            const int32_t ov = record.offsetVertical, oh = record.offsetHorizontal;
            auto copy = [&](const VRect& s, const VRect& fromPart) {
                const VRect d = Moved(Proportional(fromPart, _from, _to), _offV, _offH);
                if (!direct)
                    return ScaledRead(e.desc->port, document, s, *dst->plane, dst->bounds, d);
                if (Height(s) <= 0 || Width(s) <= 0 || Height(s) != Height(d) || Width(s) != Width(d))
                    return;
                // The part inside the buffer and the document.
                const int64_t top = std::max<int64_t>({d.top, bounds.top, int64_t(d.top) - s.top});
                const int64_t bottom =
                    std::min<int64_t>({d.bottom, bounds.bottom, int64_t(d.top) - s.top + srcHeight});
                const int64_t left = std::max<int64_t>({d.left, bounds.left, int64_t(d.left) - s.left});
                const int64_t right =
                    std::min<int64_t>({d.right, bounds.right, int64_t(d.left) - s.left + srcWidth});
                if (bottom <= top || right <= left)
                    return;
                const int32_t sy = int32_t(s.top + (top - d.top)), sx = int32_t(s.left + (left - d.left));
                Transfer(e.desc->port, {sy, sx, sy + int32_t(bottom - top), sx + int32_t(right - left)}, into,
                         int32_t(top), int32_t(left), depth, _band);
            };
            ForEachPiece(repeater, _from, [&](const VRect& s, const VRect& d) {
                if (ov == 0 && oh == 0) {
                    copy(s, d);
                } else {
                    ForEachPart(Moved(s, -ov, -oh), record, [&](const VRect& ps, const VRect& pd) {
                        copy(ps, Moved(pd, ov + d.top - s.top, oh + d.left - s.left));
                    });
                }
                return !Aborted(); // what was copied before an abort is kept
            });
            if (dst)
                dst->WriteBack(into);
        } catch (const THostFailure& e) {
            // A host error ends this channel only; the next is still read.
            NoteChannelError(e.code);
        }
    }

    void Read(const ReadImageDocumentDesc& doc, const TLists& lists)
    {
        if (_hasName) {
            TList list{};
            const TEntry* e = EntryByName(lists, _name, &list);
            if (!e)
                return; // a channel the document does not have is not read
            const std::string name = e->Name();
            PIChannelPort p = BufferChannel(e->Type(), _createChannels ? int32_t(e->desc->alphaID) : 0,
                                            _createChannels ? name.c_str() : nullptr, _createChannels, false);
            if (p)
                ReadChannel(*e, p);
            CStProgress::DoUpdateProgressL(1, 1);
        } else {
            const int32_t total = CountSelected(lists, kReadOrder, std::size(kReadOrder));
            int32_t done = 0;
            CStProgress::DoUpdateProgressL(0, total);
            for (TList list : kReadOrder)
                for (size_t n = 0; n < lists[list].size(); ++n) {
                    if (!Selected(list, n))
                        continue;
                    PIChannelPort p = BufferChannelOf(list, n, lists[list][n], _createChannels);
                    if (!p)
                        goto done; // a buffer channel that cannot be found or made ends the reading
                    ReadChannel(lists[list][n], p);
                    CStProgress::DoUpdateProgressL(++done, total);
                }
        }
    done:
        if (_access->setMode)
            _access->setMode(_buffer, doc.imageMode);
    }

    // ---- Writing

    // The tile of a source plane whose top-left sits at (srcTop, srcLeft):
    // 'From' itself, or 'From' rearranged by the tile origin.
    TTile TileOf(const qelTypes::TVRapportInfo& record, const TPlane& src, int32_t srcTop,
                 int32_t srcLeft) const
    {
        const int32_t th = Height(_from), tw = Width(_from);
        TTile t{TPlane(tw, th, src.depth), std::vector<uint8_t>(size_t(tw) * size_t(th), 0)};
        auto take = [&](int32_t tx, int32_t ty, int32_t x, int32_t y) {
            const int32_t sx = x - srcLeft, sy = y - srcTop;
            if (tx < 0 || ty < 0 || tx >= tw || ty >= th || sx < 0 || sy < 0 || sx >= src.width ||
                sy >= src.height)
                return;
            t.pixels.setSample(tx, ty, src.sample(sx, sy));
            t.present[size_t(ty) * size_t(tw) + size_t(tx)] = 1;
        };
        const int32_t ov = record.offsetVertical, oh = record.offsetHorizontal;
        if (ov == 0 && oh == 0) {
            for (int32_t y = 0; y < th; ++y)
                for (int32_t x = 0; x < tw; ++x)
                    take(x, y, _from.left + x, _from.top + y);
            return t;
        }
        ForEachPart(Moved(_from, ov, oh), record, [&](const VRect& ps, const VRect& pd) {
            for (int32_t y = 0; y < Height(ps); ++y)
                for (int32_t x = 0; x < Width(ps); ++x)
                    take(ps.left + x, ps.top + y, pd.left - oh + x, pd.top - ov + y);
        });
        return t;
    }

    // Writes the tile repeated over 'To' into a document plane (then back
    // through the channel's write port). An abort ends the channel.
    void WriteTile(CRepeater& repeater, const TTile& tile, const TTile* transparency, TPlane& doc,
                   const TWriteMode& m)
    {
        if (tile.pixels.depth != doc.depth)
            return;
        if (m.fill) {
            const uint32_t v = doc.ofLevel(m.fillValue);
            for (int32_t y = 0; y < std::min(Height(_to), doc.height); ++y)
                for (int32_t x = 0; x < std::min(Width(_to), doc.width); ++x)
                    doc.setSample(x, y, v);
        }
        // A plain copy of whole-byte samples moves rows of the tile; blends
        // and 1-bit samples go pixel by pixel.
        std::optional<TPresentRuns> runs;
        if (m.blend == TBlend::Copy && doc.depth >= 8)
            runs.emplace(tile);
        ForEachPiece(repeater, _to, [&](const VRect& s, const VRect& d) {
            const int32_t dv = d.top - _to.top + _offV - s.top, dh = d.left - _to.left + _offH - s.left;
            if (runs) {
                if (const std::optional<VRect> r =
                        PieceInside(s, tile.pixels.height, tile.pixels.width, dv, dh, doc.height, doc.width))
                    CopyTileRows(tile, *runs, doc, r->top, r->bottom, r->left, r->right, dv, dh);
                return !Aborted();
            }
            for (int32_t ty = std::max(s.top, 0); ty < std::min(s.bottom, tile.pixels.height); ++ty)
                for (int32_t tx = std::max(s.left, 0); tx < std::min(s.right, tile.pixels.width); ++tx) {
                    const int32_t x = tx + dh, y = ty + dv;
                    if (x < 0 || y < 0 || x >= doc.width || y >= doc.height || !tile.Has(tx, ty))
                        continue;
                    if (m.blend == TBlend::Copy) {
                        doc.setSample(x, y, tile.pixels.sample(tx, ty));
                        continue;
                    }
                    const bool view = m.coverage && transparency;
                    const int32_t b =
                        view && transparency->Has(tx, ty) ? transparency->pixels.level(tx, ty) : 0;
                    const int32_t out =
                        Compose(m.blend, doc.level(x, y), tile.pixels.level(tx, ty), view, b, m.key);
                    doc.setSample(x, y, doc.ofLevel(out));
                }
            return !Aborted();
        });
    }

    // The transparency overlapping pieces are weighed with (see the head
    // comment), with the document place of its top-left; null when none.
    std::unique_ptr<TPlane> CoverageOf(const TLists& lists, bool fromDocument, const uint8_t colour[4],
                                       bool& failed, int32_t& top, int32_t& left)
    {
        top = 0, left = 0;
        if (fromDocument) {
            for (size_t l : {kComposite, kLayerMask, kTransparency, kMergedComposite, kMergedTransparency,
                             kAlpha, kSelection})
                for (const TEntry& e : lists[l])
                    if (e.Type() == 16)
                        return DocumentPlane(e);
        } else {
            PIChannelPort port = BufferChannel(16, 0, nullptr, false, false);
            if (!port)
                port = BufferChannel(16, -1, nullptr, false, false);
            if (std::optional<TPortPlane> p = TPortPlane::Of(port)) {
                top = p->bounds.top, left = p->bounds.left;
                return std::move(p->plane);
            }
        }
        if (_masks[kComposite] == 0 && (fromDocument || _masks[kLayerMask] == 0))
            return nullptr;
        std::unique_ptr<TPlane> t;
        PIChannelPort made = nullptr;
        VRect madeBounds{};
        if (fromDocument) {
            const VRect d = DocumentRect(*gFilterRecord->documentInfo);
            t = std::make_unique<TPlane>(Width(d), Height(d), 8);
        } else {
            made = BufferChannel(16, 0, nullptr, true, false);
            std::optional<TPortPlane> p = TPortPlane::Of(made);
            if (!p || p->plane->bytes.empty()) {
                failed = true;
                return nullptr;
            }
            madeBounds = p->bounds;
            top = p->bounds.top, left = p->bounds.left;
            t = std::move(p->plane);
            std::fill(t->bytes.begin(), t->bytes.end(), uint8_t(0));
        }
        size_t k = 0;
        for (const TEntry& e : lists[kComposite]) {
            if (k >= 4)
                break;
            const uint8_t c = colour[k++];
            std::unique_ptr<TPlane> src;
            int32_t st = 0, sl = 0;
            if (fromDocument) {
                src = DocumentPlane(e);
            } else if (std::optional<TPortPlane> p =
                           TPortPlane::Of(BufferChannel(e.Type(), 0, nullptr, false, false))) {
                st = p->bounds.top, sl = p->bounds.left;
                src = std::move(p->plane);
            }
            if (!src)
                continue;
            for (int32_t y = 0; y < t->height; ++y)
                for (int32_t x = 0; x < t->width; ++x) {
                    const int32_t sx = x + left - sl, sy = y + top - st;
                    if (t->sample(x, y) == 0 && sx >= 0 && sy >= 0 && sx < src->width && sy < src->height &&
                        !src->isLevel(sx, sy, c))
                        t->setSample(x, y, t->ofLevel(255));
                }
        }
        if (made) {
            // The transparency made stays in the caller's buffer.
            TPortPlane back;
            back.port = made;
            back.bounds = madeBounds;
            back.plane = std::make_unique<TPlane>(*t);
            back.WriteBack(made);
        }
        return t;
    }

    void Write(const TLists& lists, bool fromDocument)
    {
        int32_t shiftV = 0, shiftH = 0;
        uint8_t colour[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        TBlend plain = TBlend::Normal, keyed = TBlend::NormalKey;
        if (_hasRepeat) {
            if (_repeat.blendMode != Code4("Nrml") && _repeat.blendMode != Code4("Mltp"))
                return; // an unknown blend writes nothing
            shiftV = _repeat.verticalDistance, shiftH = _repeat.horizontalDistance;
            std::memcpy(colour, _repeat.color, 4);
            if (_repeat.blendMode == Code4("Mltp"))
                plain = TBlend::Multiply, keyed = TBlend::MultiplyKey;
        }
        qelTypes::TVRapportInfo record = _tile;
        record.rapportRect = _from;
        record.finalRect = _to;
        CRepeater repeater;
        if (repeater.SetRapport(record, {shiftV, shiftH}) != 0)
            return; // no step from one copy to the next: nothing is written
        if (_hasRepeat)
            repeater.SetDirection(_repeat.direction);
        repeater.SetOriginH(_offH);
        repeater.SetOriginV(_offV);

        const bool overlap = shiftV < 0 || shiftH < 0, spaced = shiftV != 0 || shiftH != 0;
        std::unique_ptr<TPlane> coverage;
        int32_t coverageTop = 0, coverageLeft = 0;
        if (overlap) {
            bool failed = false;
            coverage = CoverageOf(lists, fromDocument, colour, failed, coverageTop, coverageLeft);
            if (failed)
                return; // a transparency the buffer cannot make ends the command
        }
        std::optional<TTile> coverageTile;
        if (coverage)
            coverageTile = TileOf(record, *coverage, coverageTop, coverageLeft);

        auto modeOf = [&](std::optional<TList> list, int32_t type) {
            TWriteMode m;
            if (!spaced)
                return m;
            m.fill = true;
            m.fillValue = FillOf(type, colour, _mode);
            if (!list) {
                const TBlend b = KeyedType(type) ? keyed : plain;
                m.key = m.fillValue;
                if (overlap) {
                    m.blend = b;
                    m.coverage = coverageTile && !KeyedType(type);
                }
                return m;
            }
            switch (*list) {
            case kComposite:
                if (overlap && coverageTile)
                    m.blend = plain, m.coverage = true;
                break;
            case kLayerMask:
                m.fillValue = type == 18 ? 0 : 0xFF;
                if (overlap && coverageTile)
                    m.blend = keyed, m.key = m.fillValue, m.coverage = true;
                break;
            case kTransparency:
                m.blend = TBlend::Max, m.fillValue = 0;
                break;
            default: // alpha channels and selection
                m.fillValue = 0xFF;
                if (overlap)
                    m.blend = keyed, m.key = 0xFF;
                break;
            }
            return m;
        };
        // The document plane of one channel is read into the memory of the one before.
        std::unique_ptr<TPlane> spare;
        auto write = [&](const TEntry& e, PIChannelPort buffer, std::optional<TList> list) {
            if (!e.desc->writePort)
                return;
            try {
                const TWriteMode m = modeOf(list, e.Type());
                const bool plain = m.blend == TBlend::Copy && !m.fill && record.offsetVertical == 0 &&
                                   record.offsetHorizontal == 0;
                if (plain && !fromDocument && e.desc->depth >= 8)
                    return WriteDirect(repeater, buffer, e);
                const ::VRect& b = e.desc->bounds;
                if (plain && fromDocument && e.desc->port && e.desc->depth >= 8 && b.top == 0 &&
                    b.left == 0 && _from.bottom <= b.bottom && _from.right <= b.right)
                    return RepeatDirect(repeater, e);
                const TTile* cover = coverageTile ? &*coverageTile : nullptr;
                TPortPlane doc;
                if (std::optional<TPortPlane> d = TPortPlane::Of(e.desc->port, std::move(spare)))
                    doc = std::move(*d);
                else
                    return;
                if (fromDocument) {
                    const TTile tile = TileOf(record, *doc.plane, 0, 0); // the channel as it was
                    WriteTile(repeater, tile, cover, *doc.plane, m);
                } else if (std::optional<TPortPlane> b = TPortPlane::Of(buffer)) {
                    const TTile tile = TileOf(record, *b->plane, b->bounds.top, b->bounds.left);
                    WriteTile(repeater, tile, cover, *doc.plane, m);
                } else {
                    return;
                }
                doc.WriteBack(e.desc->writePort);
                spare = std::move(doc.plane);
            } catch (const THostFailure& e) {
                // A host error ends this channel only; the next is still written.
                NoteChannelError(e.code);
            }
        };
        if (_hasName) {
            TList list{};
            const TEntry* e = EntryByName(lists, _name, &list);
            if (e && list != kMergedComposite && list != kMergedTransparency) {
                const std::string name = e->Name();
                write(*e, fromDocument ? nullptr : BufferChannel(e->Type(), 0, name.c_str(), false, false),
                      std::nullopt);
            }
            CStProgress::DoUpdateProgressL(0, 0);
        } else {
            // Every selected channel counts, whether or not the buffer has it.
            const int32_t total = CountSelected(lists, kWriteOrder, std::size(kWriteOrder));
            int32_t done = 0;
            CStProgress::DoUpdateProgressL(0, total);
            for (TList list : kWriteOrder)
                for (size_t n = 0; n < lists[list].size(); ++n) {
                    if (!Selected(list, n))
                        continue;
                    PIChannelPort buffer =
                        fromDocument ? nullptr : BufferChannelOf(list, n, lists[list][n], false);
                    if (fromDocument || buffer)
                        write(lists[list][n], buffer, list); // a buffer channel the buffer lacks is skipped
                    CStProgress::DoUpdateProgressL(++done, total);
                }
        }
        if (_documentOrigin && gFilterRecord->propertyProcs &&
            gFilterRecord->propertyProcs->setPropertyProc) {
            SetProperty(propRulerOriginH, -int64_t(_to.left) * 65536);
            SetProperty(propRulerOriginV, -int64_t(_to.top) * 65536);
        }
    }

    // A plain repeat of whole-byte samples inside a channel whose plane
    // starts at the document's origin and holds 'From': the tile is read
    // once, and each piece moves from it straight into the write port.
    void RepeatDirect(CRepeater& repeater, const TEntry& e)
    {
        const int32_t depth = e.desc->depth, th = Height(_from), tw = Width(_from);
        TPlane tile(tw, th, depth);
        ::VRect from{_from.top, _from.left, _from.bottom, _from.right};
        PixelMemoryDesc read = tile.Memory();
        Check(ports().ReadPixelsFromLevel(e.desc->port, 0, &from, &read));
        const int64_t docHeight = e.desc->bounds.bottom, docWidth = e.desc->bounds.right;
        const size_t sample = size_t(depth / 8);
        ForEachPiece(repeater, _to, [&](const VRect& s, const VRect& d) {
            const int64_t dv = int64_t(d.top) - _to.top + _offV - s.top;
            const int64_t dh = int64_t(d.left) - _to.left + _offH - s.left;
            if (const std::optional<VRect> r = PieceInside(s, th, tw, dv, dh, docHeight, docWidth)) {
                ::VRect w{int32_t(r->top + dv), int32_t(r->left + dh), int32_t(r->bottom + dv),
                          int32_t(r->right + dh)};
                PixelMemoryDesc m = tile.Memory();
                m.data = tile.bytes.data() + size_t(r->top) * tile.rowBytes() + size_t(r->left) * sample;
                Check(ports().WritePixelsToBaseLevel(e.desc->writePort, &w, &m));
            }
            return !Aborted();
        });
    }

    // A plain write of whole-byte samples: each piece of the buffer moves
    // straight into the document's write port, where both have pixels.
    void WriteDirect(CRepeater& repeater, PIChannelPort buffer, const TEntry& e)
    {
        if (!buffer)
            return;
        int32_t depth = 0;
        VRect bounds{};
        Geometry(buffer, depth, bounds);
        if (depth != e.desc->depth)
            return;
        const int32_t docHeight = e.desc->bounds.bottom - e.desc->bounds.top,
                      docWidth = e.desc->bounds.right - e.desc->bounds.left;
        const int32_t th = Height(_from), tw = Width(_from);
        ForEachPiece(repeater, _to, [&](const VRect& s, const VRect& d) {
            const int64_t dv = int64_t(d.top) - _to.top + _offV - s.top;
            const int64_t dh = int64_t(d.left) - _to.left + _offH - s.left;
            const int64_t top = std::max<int64_t>({s.top, 0, int64_t(bounds.top) - _from.top, -dv});
            const int64_t bottom =
                std::min<int64_t>({s.bottom, th, int64_t(bounds.bottom) - _from.top, docHeight - dv});
            const int64_t left = std::max<int64_t>({s.left, 0, int64_t(bounds.left) - _from.left, -dh});
            const int64_t right =
                std::min<int64_t>({s.right, tw, int64_t(bounds.right) - _from.left, docWidth - dh});
            if (top < bottom && left < right)
                Transfer(buffer,
                         {int32_t(_from.top + top), int32_t(_from.left + left), int32_t(_from.top + bottom),
                          int32_t(_from.left + right)},
                         e.desc->writePort, int32_t(top + dv), int32_t(left + dh), depth, _band);
            return !Aborted();
        });
    }

    static void SetProperty(uint32_t key, int64_t value)
    {
        Check(gFilterRecord->propertyProcs->setPropertyProc(kPhotoshopSignature, key, 0, intptr_t(value),
                                                            nullptr));
    }

    void* _buffer = nullptr;
    const TLayerPortAccess* _access = nullptr;
    qelTypes::TVRapportInfo _tile = DefaultTile();
    bool _hasRepeat = false;
    qelTypes::TRepeatInfo _repeat{};
    CStProgress* _progress = nullptr;
    VRect _from{}, _to{};
    bool _documentOrigin = false, _createChannels = false;
    int32_t _offV = 0, _offH = 0;
    bool _hasName = false;
    std::string _name;
    std::array<uint64_t, kListCount> _masks{};
    int64_t _hostVersion = 0;
    int32_t _mode = 0;
    std::vector<uint8_t> _band; // the rows in passage between two ports
    int32_t _channelError = 0;  // the first channel's host error
};

CHiddenFilterPlugin* make()
{
    return new RdWrChannelPixelsPlugin;
}

} // namespace

extern "C" SPAPI void PluginMain(int16 selector, void* record, intptr_t*, int16* result)
{
    RunHiddenFilter(selector, record, result, make);
}
