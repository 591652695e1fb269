// Channel ports over document planes, over the channels of a merged image
// lent to a filter call (made at the first read that needs it; a write into
// a document plane makes first the lent images made of that plane), and
// over planes of their own. Level 0
// only; depths 1 (any bit offset), 8, 16 and 32 (float samples moved as
// their bits); rectangles clipped to the
// bounds with the clipped one answered; a depth other than the port's -50.
// Reads and writes move a row at a time (Plane::readRect, writeRect). A
// scaled read that reduces averages the source pixels each destination
// pixel covers; one that enlarges takes the pixel under its centre.

#include "ChannelPortTraffic.h"
#include "Objects.h"
#include "Suites.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qelhost {

namespace {

#define ENTRY(...) return SPErr(guarded([&](Host & h) { __VA_ARGS__; }))

PortObject& P(Host& h, PIChannelPort p, const char* routine)
{
    auto* o = h.store().get<PortObject>(p, ObjectKind::Port, routine);
    if (!o)
        throw HostError(kErrParam, "not a port");
    return *o;
}

PlanePtr planeOf(const PortObject& port)
{
    PlanePtr plane = port.plane();
    if (!plane)
        throw HostError(kErrNoSuchObject, "the port's channel is gone");
    return plane;
}

void checkLevel(int32 level)
{
    if (level != 0)
        throw HostError(kErrParam, "only level 0");
}

// Counts a transfer and answers an injected failure when its turn has come.
void countTransfer(int64_t& count, int64_t& failAt, int16_t code, const char* what)
{
    ++count;
    if (failAt > 0 && --failAt == 0)
        throw HostError(code, what);
}

bool validRect(const VRect& r) { return r.top <= r.bottom && r.left <= r.right; }

VRect clip(const VRect& r, const VRect& b)
{
    VRect c{std::max(r.top, b.top), std::max(r.left, b.left), std::min(r.bottom, b.bottom), std::min(r.right, b.right)};
    if (c.bottom < c.top)
        c.bottom = c.top;
    if (c.right < c.left)
        c.right = c.left;
    return c;
}

// Where a pixel of the caller's memory lies, in bits from `data`.
int64_t bitAt(const PixelMemoryDesc& m, int32_t row, int32_t col)
{
    return int64_t(m.bitOffset) + int64_t(row) * m.rowBits + int64_t(col) * m.colBits;
}

void checkMemory(const PixelMemoryDesc* m, int32_t depth)
{
    requireOut(m);
    if (!m->data)
        throw HostError(kErrParam, "no memory");
    if (m->depth != depth)
        throw HostError(kErrParam, "depth differs from the port's");
    if (depth != 1 && ((m->bitOffset | m->rowBits | m->colBits) & 7))
        throw HostError(kErrParam, "steps not whole bytes");
}

void store(const PixelMemoryDesc& m, int64_t bit, uint32_t v)
{
    auto* base = static_cast<uint8_t*>(m.data);
    const int64_t byte = bit >> 3;
    if (m.depth == 1) {
        const uint8_t mask = uint8_t(0x80 >> (bit & 7));
        base[byte] = v ? uint8_t(base[byte] | mask) : uint8_t(base[byte] & ~mask);
    } else if (m.depth == 8) {
        base[byte] = uint8_t(v);
    } else if (m.depth == 32) {
        std::memcpy(base + byte, &v, 4);
    } else {
        const uint16_t s = uint16_t(v);
        std::memcpy(base + byte, &s, 2);
    }
}

SPErr New(PIChannelPort* port, const VRect* rect, int32 depth, Boolean)
{
    ENTRY(requireOut(port); requireOut(rect);
          if (!validRect(*rect) || (depth != 1 && depth != 8 && depth != 16 && depth != 32)) throw HostError(
              kErrParam, "bad port");
          auto o = std::make_unique<PortObject>(); o->ownDepth = depth; o->writable = true; o->bounds = *rect;
          o->tileOrigin = VPoint{rect->top, rect->left};
          *port = static_cast<PIChannelPort>(h.store().add(ObjectKind::Port, std::move(o), h.caller())));
}
// A release is not counted by failCall, as the host's other freeing entries:
// a caller's clean-up can always be checked for leaks.
SPErr Dispose(PIChannelPort port)
{
    return SPErr(guarded<false>([&](Host& h) {
        if (!h.store().remove(port, ObjectKind::Port, "ChannelPorts.Dispose"))
            throw HostError(kErrParam, "free");
    }));
}
SPErr CountLevels(PIChannelPort port, int32* count)
{
    ENTRY(requireOut(count); P(h, port, "ChannelPorts.CountLevels"); *count = 1);
}
SPErr GetDepth(PIChannelPort port, int32 level, int32* depth)
{
    ENTRY(requireOut(depth); checkLevel(level); const PortObject& o = P(h, port, "ChannelPorts.GetDepth");
          // A lent merged image's depth is known before it is made.
          *depth = o.blank() ? o.ownDepth : o.lent ? o.lent->depth(o.lentChannel) : planeOf(o)->depth);
}
SPErr GetPixelBounds(PIChannelPort port, int32 level, VRect* bounds)
{
    ENTRY(requireOut(bounds); checkLevel(level); *bounds = P(h, port, "ChannelPorts.GetPixelBounds").bounds);
}
SPErr GetTilingGrid(PIChannelPort port, int32 level, VPoint* origin, VPoint* size)
{
    ENTRY(checkLevel(level); PortObject& o = P(h, port, "ChannelPorts.GetTilingGrid");
          if (origin) *origin = o.tileOrigin;
          if (size) *size = VPoint{h.config().tileSize, h.config().tileSize});
}
SPErr CanRead(PIChannelPort port, Boolean* can)
{
    ENTRY(requireOut(can); P(h, port, "ChannelPorts.CanRead"); *can = 1);
}
SPErr CanWrite(PIChannelPort port, Boolean* can)
{
    ENTRY(requireOut(can); *can = P(h, port, "ChannelPorts.CanWrite").writable ? 1 : 0);
}
// The clipped rectangle of a port into the caller's memory.
void readInto(const PortObject& o, VRect* rect, const PixelMemoryDesc* m)
{
    if (o.blank()) {
        // Zeros, a row at a time, without making the plane.
        checkMemory(m, o.ownDepth);
        if (!validRect(*rect))
            throw HostError(kErrParam, "bad rectangle");
        const VRect c = clip(*rect, o.bounds);
        auto* base = static_cast<uint8_t*>(m->data);
        const int32_t w = c.right - c.left;
        for (int32_t y = c.top; y < c.bottom; ++y) {
            const int64_t first = bitAt(*m, y - rect->top, c.left - rect->left);
            if (m->depth == 1) {
                for (int32_t i = 0; i < w; ++i)
                    store(*m, first + int64_t(i) * m->colBits, 0);
            } else if (m->colBits == m->depth) {
                std::memset(base + (first >> 3), 0, size_t(w) * size_t(m->depth / 8));
            } else {
                uint8_t* p = base + (first >> 3);
                const int64_t step = m->colBits / 8;
                if (m->depth == 8)
                    for (int32_t i = 0; i < w; ++i, p += step)
                        *p = 0;
                else if (m->depth == 16)
                    for (int32_t i = 0; i < w; ++i, p += step)
                        std::memset(p, 0, 2);
                else
                    for (int32_t i = 0; i < w; ++i, p += step)
                        std::memset(p, 0, 4);
            }
        }
        *rect = c;
        return;
    }
    PlanePtr plane = planeOf(o);
    checkMemory(m, plane->depth);
    if (!validRect(*rect))
        throw HostError(kErrParam, "bad rectangle");
    const VRect c = clip(*rect, o.bounds);
    plane->readRect(c.left - o.bounds.left, c.top - o.bounds.top, c.right - c.left, c.bottom - c.top,
                    static_cast<uint8_t*>(m->data), bitAt(*m, c.top - rect->top, c.left - rect->left),
                    m->rowBits, m->colBits);
    *rect = c;
}

SPErr ReadPixelsFromLevel(PIChannelPort port, int32 level, VRect* rect, const PixelMemoryDesc* m)
{
    ENTRY(requireOut(rect); checkLevel(level); PortObject& o = P(h, port, "ChannelPorts.ReadPixelsFromLevel");
          countRead(o); readInto(o, rect, m));
}
SPErr WritePixelsToBaseLevel(PIChannelPort port, VRect* rect, const PixelMemoryDesc* m)
{
    ENTRY(requireOut(rect); PortObject& o = P(h, port, "ChannelPorts.WritePixelsToBaseLevel");
          if (!o.writable) throw HostError(kErrParam, "a read port"); countWrite(o);
          PlanePtr plane = planeOf(o); checkMemory(m, plane->depth);
          if (!validRect(*rect)) throw HostError(kErrParam, "bad rectangle");
          const VRect c = clip(*rect, o.bounds);
          // A filter call that reads the merged image later reads it as it was before this write.
          if (o.overDocument()) h.makeLentMergedImages(plane.get());
          plane->writeRect(c.left - o.bounds.left, c.top - o.bounds.top, c.right - c.left, c.bottom - c.top,
                           static_cast<const uint8_t*>(m->data),
                           bitAt(*m, c.top - rect->top, c.left - rect->left), m->rowBits, m->colBits);
          *rect = c);
}
// The source samples behind each destination pixel along one axis of a
// scaled read, in the plane's coordinates: where the source is longer than
// the destination, the run of source pixels the destination pixel covers
// (the runs of neighbouring pixels meet and never overlap), so a reduction
// averages its pixels as the image editor's downsampled levels do; where it
// is as long or shorter, the one pixel under the destination pixel's centre.
// A run is cut to the port's bounds; none of it inside gives count 0.
struct Span {
    int32_t first = 0;
    int32_t count = 0;
};

std::vector<Span> spans(int64_t sFirst, int64_t sLen, int64_t dFirst, int64_t dLen, int32_t from, int32_t to,
                        int32_t boundFirst, int32_t boundEnd)
{
    std::vector<Span> out;
    out.reserve(size_t(std::max(0, to - from)));
    for (int32_t i = from; i < to; ++i) {
        const int64_t k = i - dFirst;
        int64_t a, b;
        if (sLen > dLen) {
            a = sFirst + (k * sLen) / dLen;
            b = sFirst + ((k + 1) * sLen) / dLen;
        } else {
            a = sFirst + ((2 * k + 1) * sLen) / (2 * dLen);
            b = a + 1;
        }
        a = std::max<int64_t>(a, boundFirst);
        b = std::min<int64_t>(b, boundEnd);
        out.push_back(b > a ? Span{int32_t(a - boundFirst), int32_t(b - a)} : Span{});
    }
    return out;
}

// The mean of the samples of a run of rows and columns, rounded to the
// nearest (float samples at depth 32).
uint32_t mean(const Plane& plane, const Span& row, const Span& col)
{
    if (plane.depth == 32) {
        double sum = 0;
        for (int32_t y = row.first; y < row.first + row.count; ++y)
            for (int32_t x = col.first; x < col.first + col.count; ++x) {
                const uint32_t bits = plane.sample(x, y);
                float f;
                std::memcpy(&f, &bits, 4);
                sum += f;
            }
        const float f = float(sum / (double(row.count) * col.count));
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }
    uint64_t sum = 0;
    if (plane.depth == 8) {
        for (int32_t y = row.first; y < row.first + row.count; ++y) {
            const uint8_t* p = plane.bytes.data() + size_t(y) * plane.rowBytes() + col.first;
            for (int32_t x = 0; x < col.count; ++x)
                sum += p[x];
        }
    } else {
        for (int32_t y = row.first; y < row.first + row.count; ++y)
            for (int32_t x = col.first; x < col.first + col.count; ++x)
                sum += plane.sample(x, y);
    }
    const uint64_t n = uint64_t(row.count) * uint64_t(col.count);
    return uint32_t((sum + n / 2) / n);
}

SPErr ReadScaledPixels(PIChannelPort port, VRect* rect, const PSScaling* scaling, const PixelMemoryDesc* m)
{
    ENTRY(requireOut(rect); requireOut(scaling); PortObject& o = P(h, port, "ChannelPorts.ReadScaledPixels"); countRead(o);
          PlanePtr plane = planeOf(o); checkMemory(m, plane->depth);
          const VRect& s = scaling->sourceRect; const VRect& d = scaling->destinationRect;
          const int64_t sh = s.bottom - s.top, sw = s.right - s.left, dh = d.bottom - d.top, dw = d.right - d.left;
          if (!validRect(*rect) || sh <= 0 || sw <= 0 || dh <= 0 || dw <= 0) throw HostError(kErrParam, "bad scaling");
          const VRect c = clip(*rect, d);
          // Each destination column's and row's source run is found once,
          // not again for every pixel.
          const std::vector<Span> columns = spans(s.left, sw, d.left, dw, c.left, c.right, o.bounds.left, o.bounds.right);
          const std::vector<Span> rows = spans(s.top, sh, d.top, dh, c.top, c.bottom, o.bounds.top, o.bounds.bottom);
          const bool nearest = sw <= dw && sh <= dh;
          const bool bytes = plane->depth == 8; // whole bytes both sides (checkMemory)
          for (size_t j = 0; j < rows.size(); ++j) {
              const Span& row = rows[j];
              if (row.count == 0) continue;
              const int64_t first = bitAt(*m, c.top + int32_t(j) - rect->top, c.left - rect->left);
              if (nearest && bytes) {
                  const uint8_t* from = plane->bytes.data() + size_t(row.first) * plane->rowBytes();
                  uint8_t* to = static_cast<uint8_t*>(m->data) + (first >> 3);
                  const int64_t step = m->colBits >> 3;
                  for (size_t i = 0; i < columns.size(); ++i)
                      if (columns[i].count)
                          to[int64_t(i) * step] = from[columns[i].first];
                  continue;
              }
              for (size_t i = 0; i < columns.size(); ++i)
                  if (columns[i].count)
                      store(*m, first + int64_t(i) * m->colBits,
                            nearest ? plane->sample(columns[i].first, row.first) : mean(*plane, row, columns[i]));
          }
          *rect = c);
}

#undef ENTRY

} // namespace

void countRead(PortObject& o)
{
    countTransfer(o.reads, o.failReadAt, o.failReadCode, "injected read failure");
}
void countWrite(PortObject& o)
{
    countTransfer(o.writes, o.failWriteAt, o.failWriteCode, "injected write failure");
}

PortTraffic portTraffic(Host& host, PIChannelPort port)
{
    std::lock_guard<std::recursive_mutex> lock(host.mutex());
    const PortObject& o = P(host, port, "portTraffic");
    return PortTraffic{o.reads, o.writes};
}

void failPortRead(Host& host, PIChannelPort port, int64_t n, int16_t code)
{
    std::lock_guard<std::recursive_mutex> lock(host.mutex());
    PortObject& o = P(host, port, "failPortRead");
    o.failReadAt = n > 0 ? n : 0;
    o.failReadCode = code;
}

void failPortWrite(Host& host, PIChannelPort port, int64_t n, int16_t code)
{
    std::lock_guard<std::recursive_mutex> lock(host.mutex());
    PortObject& o = P(host, port, "failPortWrite");
    o.failWriteAt = n > 0 ? n : 0;
    o.failWriteCode = code;
}

PSChannelPortsSuite1* channelPortsSuite()
{
    static PSChannelPortsSuite1 suite = {New,     Dispose,  CountLevels,         GetDepth,
                                         GetPixelBounds, GetTilingGrid, CanRead, CanWrite,
                                         ReadPixelsFromLevel, WritePixelsToBaseLevel, ReadScaledPixels};
    return &suite;
}

PIChannelPort makeDocumentPort(Host& host, PlanePtr plane, bool writable)
{
    auto o = std::make_unique<PortObject>();
    o->view = plane;
    o->writable = writable;
    o->bounds = VRect{0, 0, plane->height, plane->width};
    o->tileOrigin = VPoint{0, 0};
    return static_cast<PIChannelPort>(host.store().add(ObjectKind::Port, std::move(o), host.caller()));
}

PIChannelPort makeLentMergedPort(Host& host, std::shared_ptr<LentMergedImage> image, size_t channel)
{
    auto o = std::make_unique<PortObject>();
    o->bounds = VRect{0, 0, image->height(), image->width()};
    o->tileOrigin = VPoint{0, 0};
    o->lent = std::move(image);
    o->lentChannel = channel;
    return static_cast<PIChannelPort>(host.store().add(ObjectKind::Port, std::move(o), host.caller()));
}

} // namespace qelhost
