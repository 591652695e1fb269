// The channel-pixels service, in process: 'Info' fills the caller's channel
// map; 'Read' copies document channels into the caller's pixel buffer and
// 'Writ' writes the buffer back, repeated over the destination. The buffer
// is a layer port of the plug-ins' library, reached through the access that
// library registers in the process when it is loaded (a test may install
// its own on the host: Host::pixelBuffers); without either, 'Read' and
// 'Writ' are not available. 'RdWr' repeats a rectangle of each channel
// inside the document.
//
// Every address of the request ('Pntr', 'Rapp', 'RapD', 'Prgs') must name a
// live object of the kind the command reads there (the channel map, the
// layer port, the caller's memory controller, the repeat records, the
// progress sink); any other is refused (-50) before anything is written.
//
// Repeats follow the repeat record under 'Rapp' (drops, bricks and the
// tile origin) and the repeat settings under 'RapD' (shift, direction,
// colour, blend): reading tiles the whole document over 'From' as the tile
// origin shows it and scales the result onto 'To'; writing rearranges
// 'From' by the tile origin and lays its copies over 'To' in the
// direction's order, at the pitch of the tile plus the shift. Gaps get the
// fill of the channel's type; where copies overlap (a negative shift) they
// are blended normally or multiplied, weighed by the buffer's transparency,
// made when the buffer has none from where its colour differs from the
// transparent colour. The host's abort test is asked after every piece; an
// abort ends the channel in progress and the next is still done, and what
// was written stays. A host error of a channel (a buffer port that fails
// its transfer) ends that channel too, the next is still done, and the call
// then fails with the first such error instead of answering 'OK  '.
// Progress goes to the caller's progress object under 'Prgs' while the call
// lasts: 0 of the selected channels first, then a step after each.
//
// A mask selects entries of its list of the document's channels; bits past
// the list's end select nothing (the callers send masks of their mode, a
// card's filter rectangle 0xF on an RGB document).

#include "../AbortTest.h"
#include "../ChannelPortTraffic.h"
#include "CallerProgress.h"
#include "DocumentChannels.h"
#include "Host.h"
#include "Records.h"
#include "Services.h"
#include "suites/Objects.h"

#include "CRepeater.h"
#include "CRepeaterIterator.h"
#include "TLayerPortAccess.h"
#include "ULiveObjects.h"
#include "UVRapport.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>

namespace qelhost {

namespace {

constexpr uint32_t kOK = FourCC("OK  ");

struct Rect {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

std::optional<Rect> rectItem(const Descriptor& d, uint32_t key)
{
    const ObjectValue* o = d.find(key) ? d.object(key) : nullptr;
    if (!o)
        return std::nullopt;
    const Descriptor& r = *o->descriptor;
    auto v = [&](const char* k) {
        return int32_t(std::lround(r.real(code4(k)).value_or(r.integer(code4(k)).value_or(0))));
    };
    return Rect{v("Top "), v("Left"), v("Btom"), v("Rght")};
}

std::optional<std::pair<int32_t, int32_t>> pointItem(const Descriptor& d, uint32_t key)
{
    const ObjectValue* o = d.find(key) ? d.object(key) : nullptr;
    if (!o)
        return std::nullopt;
    const Descriptor& p = *o->descriptor;
    auto v = [&](const char* k) {
        return int32_t(std::lround(p.real(code4(k)).value_or(p.integer(code4(k)).value_or(0))));
    };
    return std::make_pair(v("Vrtc"), v("Hrzn"));
}

// The host's image mode of a document as plug-ins see it.
int16_t imageModeOf(const Document& doc)
{
    if (doc.depth == 16)
        switch (doc.mode) {
        case ImageMode::Gray:
            return 10;
        case ImageMode::RGB:
            return 11;
        case ImageMode::Lab:
            return 12;
        case ImageMode::CMYK:
            return 13;
        default:
            break;
        }
    return int16_t(doc.mode);
}

uint64_t maskOf(const Descriptor& d, uint32_t key, bool& missing)
{
    const Item* it = d.find(key);
    if (!it) {
        missing = true;
        return 0;
    }
    if (const auto* v = std::get_if<int64_t>(&it->value))
        return uint64_t(*v);
    if (const auto* v = std::get_if<int32_t>(&it->value))
        return uint64_t(uint32_t(*v));
    missing = true;
    return 0;
}

// Fill of a channel type under the repeat settings' colour bytes.
uint8_t fillOf(int32_t type, const uint8_t c[4], int16_t mode)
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

qelTypes::TVRapportInfo defaultTile();

struct Request {
    uint32_t command = 0;
    uintptr_t buffer = 0;
    PixelBufferAccess access;
    bool hasRepeat = false;
    RepeatSettings repeat;
    qelTypes::TVRapportInfo tile = defaultTile();
    void* progress = nullptr;
    Rect from, to;
    int32_t offV = 0, offH = 0;
    bool documentOrigin = false, createChannels = false;
    std::optional<std::string> name;
    std::array<uint64_t, ChannelListCount> masks{};
};

// The seven masks travel composite, layer mask, transparency, merged
// composite, merged transparency, alpha, selection.
const std::pair<const char*, ChannelList> kMaskKeys[] = {
    {"CMCm", TargetComposite}, {"CMLM", TargetLayerMask},    {"CMTr", TargetTransparency},
    {"CMMC", MergedComposite}, {"CMMT", MergedTransparency}, {"CMAC", AlphaChannels},
    {"CMSl", Selection},
};

// Reads the request; answers the reply code of a missing key (0 when whole).
uint32_t readRequest(const Descriptor& d, Request& r)
{
    const auto p = pointerItem(d, FourCC("Pntr"));
    if (!p || !*p)
        return FourCC("NoPt");
    r.buffer = *p;
    if (r.command == FourCC("Info")) {
        liveAddress(r.buffer, ULiveObjects::kChannelMap, sizeof(qelTypes::TChannelMap), "'Pntr'");
        return 0;
    }
    if (r.command == FourCC("RdWr") || r.command == FourCC("RdWD"))
        liveAddress(r.buffer, ULiveObjects::kMemoryController, 0, "'Pntr'"); // the caller's, not used here
    else
        liveAddress(r.buffer, ULiveObjects::kLayerPort, 0, "'Pntr'");
    const auto rapp = pointerItem(d, FourCC("Rapp"));
    if (!rapp)
        return FourCC("NoRp");
    if (const void* tile =
            liveAddress(*rapp, ULiveObjects::kRepeatTile, sizeof(qelTypes::TVRapportInfo), "'Rapp'"))
        std::memcpy(&r.tile, tile, sizeof r.tile);
    const auto rapd = pointerItem(d, FourCC("RapD"));
    if (!rapd)
        return FourCC("NoTo");
    if (const void* settings =
            liveAddress(*rapd, ULiveObjects::kRepeatSettings, sizeof(qelTypes::TRepeatInfo), "'RapD'")) {
        r.hasRepeat = true;
        r.repeat = readRepeatSettings(settings);
    }
    if (const auto progress = pointerItem(d, FourCC("Prgs")))
        r.progress = liveAddress(*progress, ULiveObjects::kProgress, 0, "'Prgs'");
    const auto from = rectItem(d, FourCC("From"));
    // The destination travels as 'T   ' from the callers; 'To  ' is taken too.
    auto to = rectItem(d, FourCC("T   "));
    if (!to)
        to = rectItem(d, FourCC("To  "));
    if (!from || !to)
        return FourCC("NoTo");
    r.from = *from, r.to = *to;
    const auto off = pointItem(d, FourCC("DOff"));
    if (!off)
        return FourCC("NoOf");
    r.offV = off->first, r.offH = off->second;
    r.documentOrigin = d.boolean(FourCC("DOrg")).value_or(false);
    r.createChannels = d.boolean(FourCC("CrCh")).value_or(false);
    r.name = d.text(FourCC("ChnN"));
    if (!r.name) {
        bool missing = false;
        for (const auto& [key, list] : kMaskKeys)
            r.masks[list] = maskOf(d, code4(key), missing);
        if (missing)
            return FourCC("NoCT");
    }
    // Corners and sizes stay far inside 32 bits, so no step of a repeat overflows.
    constexpr int32_t kMax = 1 << 30;
    for (int32_t v : {r.from.top, r.from.left, r.from.bottom, r.from.right, r.to.top, r.to.left, r.to.bottom,
                      r.to.right, r.offV, r.offH})
        if (v < -kMax || v > kMax)
            throw HostError(kErrParam, "rectangle beyond the coordinates a document has");
    if (r.from.width() <= 0 || r.from.height() <= 0 || r.to.width() <= 0 || r.to.height() <= 0)
        throw HostError(kErrParam, "empty rectangle");
    return 0;
}

void fillInfo(Document& doc, uintptr_t address)
{
    const ChannelLists lists = documentChannels(doc);
    auto bits = [](size_t n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; };
    ChannelMapFields f;
    f.mode = imageModeOf(doc);
    for (size_t l = 0; l < ChannelListCount; ++l)
        f.masks[l] = bits(lists[l].size());
    for (const ChannelEntry& e : lists[AlphaChannels])
        f.alphaTypes.push_back(int16_t(e.type));
    writeChannelMap(reinterpret_cast<void*>(address), f);
}

PortObject* portOf(Host& h, void* p)
{
    return p ? h.store().get<PortObject>(p, ObjectKind::Port, "channel pixels") : nullptr;
}

using qelTypes::VRect;

VRect vrect(const Rect& r)
{
    return {r.top, r.left, r.bottom, r.right};
}

VRect moved(const VRect& r, int32_t dv, int32_t dh)
{
    return {r.top + dv, r.left + dh, r.bottom + dv, r.right + dh};
}

// The repeat record a call works on when the caller sends none: a plain
// repeat, neither dropped nor bricked, at the origin.
qelTypes::TVRapportInfo defaultTile()
{
    qelTypes::TVRapportInfo t{};
    t.horizontal = 1;
    t.dropNumerator = 1;
    t.dropDenominator = 1;
    return t;
}

// Walks the repeater's pieces over an area (source in tile coordinates,
// destination in the area's); `piece` answers false to end the walk.
template <typename F> void forEachPiece(CRepeater& repeater, const VRect& area, F&& piece)
{
    CRepeaterIterator it(&repeater);
    VRect s{}, d{};
    for (bool more = it.InitVRectRepeatIterator(area, &s, &d, 1.0); more;
         more = it.NextVRectRepeatIterator(&s, &d))
        if (!piece(s, d))
            return;
}

// The parts of a rectangle cut at the tile's borders: each source part in
// tile coordinates and the destination part it shows.
template <typename F> void forEachPart(const VRect& r, const qelTypes::TVRapportInfo& tile, F&& part)
{
    VRect sources[4], destinations[4];
    uint32_t mask = 0;
    UVRapport::CalculateSrcAndDst4Rects(r, tile, sources, destinations, mask);
    for (int i = 0; i < 4; ++i)
        if (mask >> i & 1)
            part(sources[i], destinations[i]);
}

// A rectangle inside 'From' taken to the same relative place and
// proportional size inside 'To'.
VRect proportional(const VRect& r, const Rect& from, const Rect& to)
{
    auto map = [](int64_t v, int64_t f0, int64_t fl, int64_t t0, int64_t tl) {
        return int32_t(t0 + (v - f0) * tl / fl);
    };
    return {map(r.top, from.top, from.height(), to.top, to.height()),
            map(r.left, from.left, from.width(), to.left, to.width()),
            map(r.bottom, from.top, from.height(), to.top, to.height()),
            map(r.right, from.left, from.width(), to.left, to.width())};
}

// Copies a rectangle of a document plane onto a rectangle of a buffer port
// (document coordinates), scaling by nearest samples.
void scaledCopy(const Plane& src, const VRect& s, Plane& dst, const VRect& bounds, const VRect& d)
{
    const int64_t sh = s.bottom - s.top, sw = s.right - s.left, dh = d.bottom - d.top, dw = d.right - d.left;
    if (sh <= 0 || sw <= 0 || dh <= 0 || dw <= 0)
        return;
    if (sh == dh && sw == dw) {
        // One to one: the part inside both planes moves a row at a time.
        const int64_t top = std::max<int64_t>({d.top, bounds.top, int64_t(d.top) - s.top});
        const int64_t bottom = std::min<int64_t>(
            {d.bottom, int64_t(bounds.top) + dst.height, int64_t(d.top) - s.top + src.height});
        const int64_t left = std::max<int64_t>({d.left, bounds.left, int64_t(d.left) - s.left});
        const int64_t right = std::min<int64_t>(
            {d.right, int64_t(bounds.left) + dst.width, int64_t(d.left) - s.left + src.width});
        if (bottom <= top || right <= left)
            return;
        const int64_t sy = s.top + (top - d.top), sx = s.left + (left - d.left);
        dst.writeRect(int32_t(left - bounds.left), int32_t(top - bounds.top), int32_t(right - left),
                      int32_t(bottom - top), src.bytes.data(),
                      sy * int64_t(src.rowBytes()) * 8 + sx * src.depth, int64_t(src.rowBytes()) * 8,
                      src.depth);
        return;
    }
    for (int32_t y = d.top; y < d.bottom; ++y) {
        const int32_t py = y - bounds.top, sy = int32_t(s.top + (y - d.top) * sh / dh);
        if (py < 0 || py >= dst.height || sy < 0 || sy >= src.height)
            continue;
        for (int32_t x = d.left; x < d.right; ++x) {
            const int32_t px = x - bounds.left, sx = int32_t(s.left + (x - d.left) * sw / dw);
            if (px >= 0 && px < dst.width && sx >= 0 && sx < src.width)
                dst.setSample(px, py, src.sample(sx, sy));
        }
    }
}

// Reads one document channel into a buffer port: the whole document is the
// tile, repeated over 'From' by the repeat record (drops and bricks
// included) and shown from its tile origin, then scaled onto 'To' and moved
// by 'DOff'. The abort test is asked after every piece; an abort ends the
// channel.
void readChannel(Host& h, const Request& r, const Plane& src, PortObject& port)
{
    PlanePtr dst = port.plane();
    if (!dst || dst->depth != src.depth)
        return; // a channel of another depth is not read
    qelTypes::TVRapportInfo record = r.tile;
    record.rapportRect = {0, 0, src.height, src.width};
    CRepeater repeater;
    if (repeater.SetRapport(record, {0, 0}) != 0)
        return;
    repeater.SetOriginH(r.offH);
    repeater.SetOriginV(r.offV);
    const int32_t ov = record.offsetVertical, oh = record.offsetHorizontal;
    const VRect bounds{port.bounds.top, port.bounds.left, port.bounds.bottom, port.bounds.right};
    auto copy = [&](const VRect& s, const VRect& fromPart) {
        countWrite(port);
        scaledCopy(src, s, *dst, bounds, moved(proportional(fromPart, r.from, r.to), r.offV, r.offH));
    };
    forEachPiece(repeater, vrect(r.from), [&](const VRect& s, const VRect& d) {
        if (ov == 0 && oh == 0) {
            copy(s, d);
        } else {
            // The tile starts at its origin: the piece is cut where the
            // document's own tile borders fall once moved back by it.
            forEachPart(moved(s, -ov, -oh), record, [&](const VRect& ps, const VRect& pd) {
                copy(ps, moved(pd, ov + d.top - s.top, oh + d.left - s.left));
            });
        }
        return !takeAbortAnswer(h);
    });
}

// How a piece of the tile meets the document's pixels under it.
enum class Blend { Copy, Normal, NormalKey, Multiply, MultiplyKey, Max };

// The source's ink weighted by a coverage: 255 is the value, 0 white.
int32_t weighted(int32_t v, int32_t m)
{
    return 255 - (((255 - v) * m + 255) >> 8);
}

// One 8-bit sample of the background `s1` under the piece's `s2`, with the
// piece's coverage `b` when it has one.
int32_t compose(Blend blend, int32_t s1, int32_t s2, bool view, int32_t b, int32_t key)
{
    switch (blend) {
    case Blend::Copy:
        return s2;
    case Blend::Max:
        return std::max(s1, s2);
    case Blend::Normal: {
        if (!view)
            return s2;
        if (b == 0)
            return s1;
        const int32_t t = (((255 - s1) * (255 - b) + 255) >> 8) + (((255 - s2) * b + 255) >> 8);
        return t < 255 ? 255 - t : 0;
    }
    case Blend::NormalKey:
        if (s2 == key)
            return s1;
        return view ? weighted(s2, b) : s2;
    case Blend::Multiply:
        return (s1 * (view ? weighted(s2, b) : s2) + 255) >> 8;
    case Blend::MultiplyKey:
        if (s2 == key)
            return s1;
        return view ? (weighted(s2, b) * weighted(s1, 255 - b) + 255) >> 8 : (s2 * s1 + 255) >> 8;
    }
    return s2;
}

// The tile's pixels in tile coordinates, with the ones the source had.
struct Tile {
    Plane pixels;
    std::vector<uint8_t> present;
    bool has(int32_t x, int32_t y) const
    {
        return present[size_t(y) * size_t(pixels.width) + size_t(x)] != 0;
    }
};

// The tile of a source plane whose top-left sits at (`srcTop`, `srcLeft`)
// in document coordinates: 'From' itself, or, when the tile has an origin,
// 'From' rearranged so that the tile's borders fall where the origin puts
// them.
Tile tileOf(const Request& r, const qelTypes::TVRapportInfo& record, const Plane& src, int32_t srcTop,
            int32_t srcLeft)
{
    const int32_t th = r.from.height(), tw = r.from.width();
    Tile t{Plane(tw, th, src.depth, 0), std::vector<uint8_t>(size_t(tw) * size_t(th), 0)};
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
                take(x, y, r.from.left + x, r.from.top + y);
        return t;
    }
    forEachPart(moved(vrect(r.from), ov, oh), record, [&](const VRect& ps, const VRect& pd) {
        for (int32_t y = 0; y < ps.bottom - ps.top; ++y)
            for (int32_t x = 0; x < ps.right - ps.left; ++x)
                take(ps.left + x, ps.top + y, pd.left - oh + x, pd.top - ov + y);
    });
    return t;
}

// How one channel is written: the blend, its key colour, the gap fill and
// whether the source's transparency weighs the piece.
struct WriteMode {
    Blend blend = Blend::Copy;
    int32_t key = 0;
    bool fill = false;
    uint8_t fillValue = 0;
    bool coverage = false;
};

// Writes a tile repeated over 'To' into a document plane: the pieces land at
// their place in 'To' minus its corner plus 'DOff'. With the fill, the
// written area starts as the fill value. The abort test is asked after
// every piece; an abort ends the channel.
void writeTile(Host& h, const Request& r, CRepeater& repeater, const Tile& tile, const Tile* transparency,
               Plane& doc, const WriteMode& m)
{
    if (tile.pixels.depth != doc.depth)
        return;
    const bool wide = doc.depth == 16;
    if (m.fill) {
        const uint32_t v = wide ? uint32_t(m.fillValue) * 257 : m.fillValue;
        for (int32_t y = 0; y < std::min(r.to.height(), doc.height); ++y)
            for (int32_t x = 0; x < std::min(r.to.width(), doc.width); ++x)
                doc.setSample(x, y, v);
    }
    forEachPiece(repeater, vrect(r.to), [&](const VRect& s, const VRect& d) {
        const int32_t dv = d.top - r.to.top + r.offV - s.top, dh = d.left - r.to.left + r.offH - s.left;
        for (int32_t ty = std::max(s.top, 0); ty < std::min(s.bottom, tile.pixels.height); ++ty)
            for (int32_t tx = std::max(s.left, 0); tx < std::min(s.right, tile.pixels.width); ++tx) {
                const int32_t x = tx + dh, y = ty + dv;
                if (x < 0 || y < 0 || x >= doc.width || y >= doc.height || !tile.has(tx, ty))
                    continue;
                const uint32_t s2 = tile.pixels.sample(tx, ty);
                if (m.blend == Blend::Copy) {
                    doc.setSample(x, y, s2);
                    continue;
                }
                const bool view = m.coverage && transparency;
                const int32_t b =
                    view && transparency->has(tx, ty) ? int32_t(transparency->pixels.sample(tx, ty)) : 0;
                const int32_t s1 = int32_t(doc.sample(x, y)) >> (wide ? 8 : 0);
                const int32_t out = compose(m.blend, s1, int32_t(s2) >> (wide ? 8 : 0), view, b, m.key);
                doc.setSample(x, y, wide ? uint32_t(out) * 257 : uint32_t(out));
            }
        return !takeAbortAnswer(h);
    });
}

// Which lists a command walks, in the order it walks them.
const ChannelList kReadOrder[] = {TargetComposite,    TargetLayerMask, TargetTransparency, MergedComposite,
                                  MergedTransparency, AlphaChannels,   Selection};
const ChannelList kWriteOrder[] = {TargetComposite, TargetLayerMask, TargetTransparency, AlphaChannels,
                                   Selection};

void* bufferChannel(const Request& r, ChannelList list, size_t n, const ChannelEntry& e, bool create)
{
    const PixelBufferAccess& access = r.access;
    void* buffer = reinterpret_cast<void*>(r.buffer);
    const bool merged = list == MergedComposite || list == MergedTransparency;
    if (list == AlphaChannels)
        return access.channel(buffer, e.type, create ? int32_t(e.alphaID) : int32_t(n),
                              create ? e.name.c_str() : nullptr, create, true);
    return access.channel(buffer, e.type, merged ? -1 : 0, create ? e.name.c_str() : nullptr, create, false);
}

// Whether the masks select entry n of a list (bit n modulo 64). A caller's
// buffer holds at most 56 alpha channels, so alpha channels from the 57th
// on are never selected.
bool selected(const Request& r, ChannelList list, size_t n)
{
    return (r.masks[list] >> (n % 64) & 1) && !(list == AlphaChannels && n >= 56);
}

// The channels the masks select over some lists.
template <typename Lists>
int32_t countSelected(const ChannelLists& lists, const Request& r, const Lists& order)
{
    int32_t count = 0;
    for (ChannelList list : order)
        for (size_t n = 0; n < lists[list].size(); ++n)
            count += int32_t(selected(r, list, n));
    return count;
}

// The first host error of the channels of a call, which the call answers
// once every channel had its turn.
class ChannelErrors {
public:
    // Runs one channel's work; its host error ends that channel only.
    template <typename F> void run(F&& channel)
    {
        try {
            channel();
        } catch (const HostError& e) {
            if (!_first)
                _first = e;
        }
    }
    void raise() const
    {
        if (_first)
            throw *_first;
    }

private:
    std::optional<HostError> _first;
};

void readPixels(Host& h, Document& doc, const Request& r, const CallerProgress& progress)
{
    const ChannelLists lists = documentChannels(doc);
    ChannelErrors errors;
    if (r.name) {
        ChannelList list{};
        const ChannelEntry* e = channelByName(lists, *r.name, &list);
        if (!e)
            return;
        void* p = r.access.channel(reinterpret_cast<void*>(r.buffer), e->type,
                                   r.createChannels ? int32_t(e->alphaID) : 0,
                                   r.createChannels ? e->name.c_str() : nullptr, r.createChannels, false);
        if (PortObject* port = portOf(h, p))
            errors.run([&] { readChannel(h, r, *e->plane, *port); });
        progress.report(1, 1);
    } else {
        const int32_t total = countSelected(lists, r, kReadOrder);
        int32_t done = 0;
        progress.report(0, total);
        for (ChannelList list : kReadOrder)
            for (size_t n = 0; n < lists[list].size(); ++n) {
                if (!selected(r, list, n))
                    continue;
                PortObject* port = portOf(h, bufferChannel(r, list, n, lists[list][n], r.createChannels));
                if (!port)
                    goto done; // a buffer channel that cannot be found or made ends the reading
                errors.run([&] { readChannel(h, r, *lists[list][n].plane, *port); });
                progress.report(++done, total);
            }
    }
done:
    if (r.access.setMode)
        r.access.setMode(reinterpret_cast<void*>(r.buffer), imageModeOf(doc));
    errors.raise();
}

// The key colours' composition and the plain one of a blend.
std::pair<Blend, Blend> blendPair(uint32_t blend)
{
    return blend == FourCC("Mltp") ? std::make_pair(Blend::Multiply, Blend::MultiplyKey)
                                   : std::make_pair(Blend::Normal, Blend::NormalKey);
}

bool keyedType(int32_t type)
{
    return type == 14 || type == 15 || type == 16 || type == 17 || type == 18 || type == 19 || type == 20;
}

// The transparency a write weighs overlapping pieces with: the buffer's
// (or, repeating inside the document, the document's) transparency, or one
// made from the composite channels, opaque wherever they differ from the
// repeat's transparent colour, with the document place of its top-left.
// Null when there is none.
std::shared_ptr<Plane> coverageOf(Host& h, const Request& r, Document& doc, const ChannelLists& lists,
                                  bool fromDocument, const uint8_t colour[4], bool& failed, int32_t& top,
                                  int32_t& left)
{
    void* buffer = reinterpret_cast<void*>(r.buffer);
    top = 0, left = 0;
    std::shared_ptr<Plane> t;
    if (fromDocument) {
        for (size_t l : {TargetComposite, TargetLayerMask, TargetTransparency, MergedComposite,
                         MergedTransparency, AlphaChannels, Selection})
            for (const ChannelEntry& e : lists[l])
                if (!t && e.type == 16)
                    t = e.plane;
        if (t)
            return t;
    } else {
        PortObject* port = portOf(h, r.access.channel(buffer, 16, 0, nullptr, false, false));
        if (!port)
            port = portOf(h, r.access.channel(buffer, 16, -1, nullptr, false, false));
        if (port) {
            top = port->bounds.top, left = port->bounds.left;
            return port->plane();
        }
    }
    if (r.masks[TargetComposite] == 0 && (fromDocument || r.masks[TargetLayerMask] == 0))
        return nullptr;
    Plane* target = nullptr;
    PortObject* made = nullptr;
    if (fromDocument) {
        t = std::make_shared<Plane>(doc.width, doc.height, 8, 0);
        target = t.get();
    } else {
        made = portOf(h, r.access.channel(buffer, 16, 0, nullptr, true, false));
        if (!made || !made->plane()) {
            failed = true;
            return nullptr;
        }
        t = made->plane();
        target = t.get();
        top = made->bounds.top, left = made->bounds.left;
        for (int32_t y = 0; y < target->height; ++y)
            for (int32_t x = 0; x < target->width; ++x)
                target->setSample(x, y, 0);
    }
    size_t k = 0;
    for (const ChannelEntry& e : lists[TargetComposite]) {
        if (k >= 4)
            break;
        const uint8_t c = colour[k++];
        const Plane* src = nullptr;
        int32_t st = 0, sl = 0;
        if (fromDocument) {
            src = e.plane.get();
        } else if (PortObject* p = portOf(h, r.access.channel(buffer, e.type, 0, nullptr, false, false))) {
            src = p->plane().get();
            st = p->bounds.top, sl = p->bounds.left;
        }
        if (!src)
            continue;
        const uint32_t key = src->depth == 16 ? uint32_t(c) * 257 : c;
        for (int32_t y = 0; y < target->height; ++y)
            for (int32_t x = 0; x < target->width; ++x) {
                const int32_t sx = x + left - sl, sy = y + top - st;
                if (target->sample(x, y) == 0 && sx >= 0 && sy >= 0 && sx < src->width && sy < src->height &&
                    src->sample(sx, sy) != key)
                    target->setSample(x, y, 255);
            }
    }
    return t;
}

void writePixels(Host& h, Document& doc, const Request& r, bool fromDocument, const CallerProgress& progress)
{
    int32_t shiftV = 0, shiftH = 0;
    uint8_t colour[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    Blend plain = Blend::Normal, keyed = Blend::NormalKey;
    if (r.hasRepeat) {
        if (r.repeat.blend != FourCC("Nrml") && r.repeat.blend != FourCC("Mltp"))
            return; // an unknown blend writes nothing
        shiftV = r.repeat.shiftV, shiftH = r.repeat.shiftH;
        std::memcpy(colour, r.repeat.colour, 4);
        std::tie(plain, keyed) = blendPair(r.repeat.blend);
    }
    qelTypes::TVRapportInfo record = r.tile;
    record.rapportRect = vrect(r.from);
    record.finalRect = vrect(r.to);
    CRepeater repeater;
    if (repeater.SetRapport(record, {shiftV, shiftH}) != 0)
        return; // no step from one copy to the next: nothing is written
    if (r.hasRepeat)
        repeater.SetDirection(r.repeat.direction);
    repeater.SetOriginH(r.offH);
    repeater.SetOriginV(r.offV);

    const bool overlap = shiftV < 0 || shiftH < 0, spaced = shiftV != 0 || shiftH != 0;
    const int16_t mode = imageModeOf(doc);
    ChannelLists lists = documentChannels(doc);
    std::shared_ptr<Plane> coverage;
    int32_t coverageTop = 0, coverageLeft = 0;
    if (overlap) {
        bool failed = false;
        coverage = coverageOf(h, r, doc, lists, fromDocument, colour, failed, coverageTop, coverageLeft);
        if (failed)
            return; // a transparency the buffer cannot make ends the command
    }
    std::optional<Tile> coverageTile;
    if (coverage)
        coverageTile = tileOf(r, record, *coverage, coverageTop, coverageLeft);

    // The mode of a channel by its list (a named channel by its type).
    auto modeOf = [&](std::optional<ChannelList> list, int32_t type) {
        WriteMode m;
        if (!spaced)
            return m;
        m.fill = true;
        m.fillValue = fillOf(type, colour, mode);
        if (!list) {
            const Blend b = keyedType(type) ? keyed : plain;
            m.key = m.fillValue;
            if (overlap) {
                m.blend = b;
                m.coverage = coverageTile && !keyedType(type);
            }
            return m;
        }
        switch (*list) {
        case TargetComposite:
            if (overlap && coverageTile)
                m.blend = plain, m.coverage = true;
            break;
        case TargetLayerMask:
            m.fillValue = type == 18 ? 0 : 0xFF;
            if (overlap && coverageTile)
                m.blend = keyed, m.key = m.fillValue, m.coverage = true;
            break;
        case TargetTransparency:
            m.blend = Blend::Max, m.fillValue = 0;
            break;
        default: // alpha channels and selection
            m.fillValue = 0xFF;
            if (overlap)
                m.blend = keyed, m.key = 0xFF;
            break;
        }
        return m;
    };
    auto write = [&](const ChannelEntry& e, PortObject* port, std::optional<ChannelList> list) {
        const WriteMode m = modeOf(list, e.type);
        const Tile* cover = coverageTile ? &*coverageTile : nullptr;
        if (fromDocument) {
            const Tile tile = tileOf(r, record, *e.plane, 0, 0); // the source is the channel as it was
            writeTile(h, r, repeater, tile, cover, *e.plane, m);
        } else if (port && port->plane()) {
            countRead(*port);
            const Tile tile = tileOf(r, record, *port->plane(), port->bounds.top, port->bounds.left);
            writeTile(h, r, repeater, tile, cover, *e.plane, m);
        }
    };
    ChannelErrors errors;
    if (r.name) {
        ChannelList list{};
        const ChannelEntry* e = channelByName(lists, *r.name, &list);
        if (e && list != MergedComposite && list != MergedTransparency) {
            PortObject* port = fromDocument ? nullptr
                                            : portOf(h, r.access.channel(reinterpret_cast<void*>(r.buffer), e->type,
                                                                         0, e->name.c_str(), false, false));
            errors.run([&] { write(*e, port, std::nullopt); });
        }
        progress.report(0, 0);
    } else {
        // Every selected channel counts, whether or not the buffer has it.
        const int32_t total = countSelected(lists, r, kWriteOrder);
        int32_t done = 0;
        progress.report(0, total);
        for (ChannelList list : kWriteOrder)
            for (size_t n = 0; n < lists[list].size(); ++n) {
                if (!selected(r, list, n))
                    continue;
                PortObject* port =
                    fromDocument ? nullptr : portOf(h, bufferChannel(r, list, n, lists[list][n], false));
                if (fromDocument || port) // a buffer channel the buffer lacks is skipped
                    errors.run([&] { write(lists[list][n], port, list); });
                progress.report(++done, total);
            }
    }
    if (r.documentOrigin) {
        doc.rulerOriginH = -r.to.left * 65536;
        doc.rulerOriginV = -r.to.top * 65536;
    }
    doc.dirty = true;
    errors.raise();
}

// The host's own access when a test installed one, else the layer ports'.
PixelBufferAccess bufferAccess(const Host& h)
{
    if (h.pixelBuffers.channel)
        return h.pixelBuffers;
    PixelBufferAccess access;
    if (const auto* ops =
            static_cast<const TLayerPortAccess*>(ULiveObjects::Operations(ULiveObjects::kLayerPort))) {
        access.channel = ops->channel;
        access.setMode = ops->setMode;
    }
    return access;
}

} // namespace

std::optional<Descriptor> channelPixelsService(Host& h, const Descriptor& d, uint32_t)
{
    const auto cmd = d.enumerated(FourCC("Cmd "));
    if (!cmd)
        return serviceReply(FourCC("NoCd"));
    Request r;
    r.command = cmd->value;
    static const uint32_t known[] = {FourCC("Info"), FourCC("Read"), FourCC("Writ"),
                                     FourCC("WriD"), FourCC("RdWr"), FourCC("RdWD")};
    if (std::find(std::begin(known), std::end(known), r.command) == std::end(known))
        return serviceReply(FourCC("Unkn"));
    if (const uint32_t missing = readRequest(d, r))
        return serviceReply(missing);
    Document& doc = h.requireTarget();
    const CallerProgress progress(r.command == FourCC("Info") ? nullptr : r.progress);
    switch (r.command) {
    case FourCC("Info"):
        fillInfo(doc, r.buffer);
        break;
    case FourCC("Read"):
    case FourCC("Writ"):
    case FourCC("WriD"):
        r.access = bufferAccess(h);
        if (!r.access.channel)
            throw HostError(kErrNotAvailable, "no access to the caller's pixel buffer is installed");
        if (r.command == FourCC("Read"))
            readPixels(h, doc, r, progress);
        else
            writePixels(h, doc, r, false, progress);
        break;
    default: // 'RdWr', 'RdWD': the document repeats into itself
        // The rectangle repeated from is the document's own.
        if (r.from.top < 0 || r.from.left < 0 || r.from.bottom > doc.height || r.from.right > doc.width)
            throw HostError(kErrParam, "'From' outside the document");
        writePixels(h, doc, r, true, progress);
        break;
    }
    return serviceReply(kOK);
}

} // namespace qelhost
