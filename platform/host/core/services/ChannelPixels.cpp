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
// Repeats: the tile is the whole document when reading and the source
// rectangle when writing; copies are laid side by side at the pitch of the
// tile plus the shift of the repeat settings, gaps filled with the fill of
// the channel's type. Overlapping repeats (a negative shift) and directions
// other than the plain one are not served by the stand-in (-30900).

#include "DocumentChannels.h"
#include "Host.h"
#include "Services.h"
#include "Records.h"
#include "suites/Objects.h"

#include "TLayerPortAccess.h"
#include "ULiveObjects.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <cmath>
#include <cstring>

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
    auto v = [&](const char* k) { return int32_t(std::lround(r.real(code4(k)).value_or(r.integer(code4(k)).value_or(0)))); };
    return Rect{v("Top "), v("Left"), v("Btom"), v("Rght")};
}

std::optional<std::pair<int32_t, int32_t>> pointItem(const Descriptor& d, uint32_t key)
{
    const ObjectValue* o = d.find(key) ? d.object(key) : nullptr;
    if (!o)
        return std::nullopt;
    const Descriptor& p = *o->descriptor;
    auto v = [&](const char* k) { return int32_t(std::lround(p.real(code4(k)).value_or(p.integer(code4(k)).value_or(0)))); };
    return std::make_pair(v("Vrtc"), v("Hrzn"));
}

// The host's image mode of a document as plug-ins see it.
int16_t imageModeOf(const Document& doc)
{
    if (doc.depth == 16)
        switch (doc.mode) {
        case ImageMode::Gray: return 10;
        case ImageMode::RGB: return 11;
        case ImageMode::Lab: return 12;
        case ImageMode::CMYK: return 13;
        default: break;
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
    case 1: case 4: case 8: case 11: case 12: case 13: return c[0];
    case 2: case 5: case 9: return c[1];
    case 3: case 6: case 10: return c[2];
    case 7: return mode == 4 || mode == 13 ? c[3] : c[0];
    case 16: case 18: return 0;
    default: return 0xFF;
    }
}

struct Request {
    uint32_t command = 0;
    uintptr_t buffer = 0;
    PixelBufferAccess access;
    bool hasRepeat = false;
    RepeatSettings repeat;
    Rect from, to;
    int32_t offV = 0, offH = 0;
    bool documentOrigin = false, createChannels = false;
    std::optional<std::string> name;
    std::array<uint64_t, ChannelListCount> masks{};
};

// The seven masks travel composite, layer mask, transparency, merged
// composite, merged transparency, alpha, selection.
const std::pair<const char*, ChannelList> kMaskKeys[] = {
    {"CMCm", TargetComposite}, {"CMLM", TargetLayerMask},    {"CMTr", TargetTransparency}, {"CMMC", MergedComposite},
    {"CMMT", MergedTransparency}, {"CMAC", AlphaChannels}, {"CMSl", Selection},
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
    liveAddress(*rapp, ULiveObjects::kRepeatTile, sizeof(qelTypes::TVRapportInfo), "'Rapp'");
    const auto rapd = pointerItem(d, FourCC("RapD"));
    if (!rapd)
        return FourCC("NoTo");
    if (const void* settings =
            liveAddress(*rapd, ULiveObjects::kRepeatSettings, sizeof(qelTypes::TRepeatInfo), "'RapD'")) {
        r.hasRepeat = true;
        r.repeat = readRepeatSettings(settings);
    }
    if (const auto progress = pointerItem(d, FourCC("Prgs")))
        liveAddress(*progress, ULiveObjects::kProgress, 0, "'Prgs'");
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

// Reads one document channel into a buffer port: 'From' (tiled by the
// whole document) scaled onto 'To', moved by 'DOff'.
void readChannel(const Request& r, const Plane& src, PortObject& port)
{
    PlanePtr dst = port.plane();
    if (!dst || dst->depth != src.depth)
        return; // a channel of another depth is not read
    for (int32_t y = r.to.top; y < r.to.bottom; ++y) {
        const int32_t py = y + r.offV - port.bounds.top;
        if (py < 0 || py >= dst->height)
            continue;
        const int64_t sy = r.from.top + int64_t(y - r.to.top) * r.from.height() / r.to.height();
        const int32_t wy = int32_t(((sy % src.height) + src.height) % src.height);
        for (int32_t x = r.to.left; x < r.to.right; ++x) {
            const int32_t px = x + r.offH - port.bounds.left;
            if (px < 0 || px >= dst->width)
                continue;
            const int64_t sx = r.from.left + int64_t(x - r.to.left) * r.from.width() / r.to.width();
            const int32_t wx = int32_t(((sx % src.width) + src.width) % src.width);
            dst->setSample(px, py, src.sample(wx, wy));
        }
    }
}

// Writes 'From' of a source plane (in `sx0`, `sy0` coordinates) repeated
// over 'To' into a document plane at 'To' minus its corner plus 'DOff';
// gaps between copies (a positive shift) get `fill`.
void writeChannel(const Request& r, const Plane& src, int32_t srcLeft, int32_t srcTop, Plane& doc, int32_t shiftV,
                  int32_t shiftH, bool fillGaps, uint8_t fill)
{
    if (src.depth != doc.depth)
        return;
    const int32_t pitchV = r.from.height() + shiftV, pitchH = r.from.width() + shiftH;
    const uint32_t fillValue = doc.depth == 16 ? uint32_t(fill) * 257 : fill;
    for (int32_t y = r.to.top; y < r.to.bottom; ++y) {
        const int32_t dy = y - r.to.top + r.offV;
        if (dy < 0 || dy >= doc.height)
            continue;
        const int32_t ty = (y - r.to.top) % pitchV;
        for (int32_t x = r.to.left; x < r.to.right; ++x) {
            const int32_t dx = x - r.to.left + r.offH;
            if (dx < 0 || dx >= doc.width)
                continue;
            const int32_t tx = (x - r.to.left) % pitchH;
            if (ty >= r.from.height() || tx >= r.from.width()) {
                if (fillGaps)
                    doc.setSample(dx, dy, fillValue);
                continue;
            }
            const int32_t sx = r.from.left + tx - srcLeft, sy = r.from.top + ty - srcTop;
            if (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height)
                doc.setSample(dx, dy, src.sample(sx, sy));
        }
    }
}

// Which lists a command walks, in the order it walks them.
const ChannelList kReadOrder[] = {TargetComposite, TargetLayerMask, TargetTransparency, MergedComposite,
                                  MergedTransparency, AlphaChannels, Selection};
const ChannelList kWriteOrder[] = {TargetComposite, TargetLayerMask, TargetTransparency, AlphaChannels, Selection};

void* bufferChannel(const Request& r, ChannelList list, size_t n, const ChannelEntry& e, bool create)
{
    const PixelBufferAccess& access = r.access;
    void* buffer = reinterpret_cast<void*>(r.buffer);
    const bool merged = list == MergedComposite || list == MergedTransparency;
    if (list == AlphaChannels)
        return access.channel(buffer, e.type, create ? int32_t(e.alphaID) : int32_t(n), create ? e.name.c_str() : nullptr,
                              create, true);
    return access.channel(buffer, e.type, merged ? -1 : 0, create ? e.name.c_str() : nullptr, create, false);
}

void readPixels(Host& h, Document& doc, const Request& r)
{
    const ChannelLists lists = documentChannels(doc);
    if (r.name) {
        ChannelList list{};
        const ChannelEntry* e = channelByName(lists, *r.name, &list);
        if (!e)
            return;
        void* p = r.access.channel(reinterpret_cast<void*>(r.buffer), e->type,
                                                 r.createChannels ? int32_t(e->alphaID) : 0,
                                                 r.createChannels ? e->name.c_str() : nullptr, r.createChannels, false);
        if (PortObject* port = portOf(h, p))
            readChannel(r, *e->plane, *port);
    } else {
        for (ChannelList list : kReadOrder)
            for (size_t n = 0; n < lists[list].size(); ++n) {
                if (!(r.masks[list] >> (n % 64) & 1))
                    continue;
                PortObject* port = portOf(h, bufferChannel(r, list, n, lists[list][n], r.createChannels));
                if (!port)
                    goto done; // a buffer channel that cannot be found or made ends the reading
                readChannel(r, *lists[list][n].plane, *port);
            }
    }
done:
    if (r.access.setMode)
        r.access.setMode(reinterpret_cast<void*>(r.buffer), imageModeOf(doc));
}

void writePixels(Host& h, Document& doc, const Request& r, bool fromDocument)
{
    int32_t shiftV = 0, shiftH = 0;
    uint8_t colour[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (r.hasRepeat) {
        if (r.repeat.blend != FourCC("Nrml") && r.repeat.blend != FourCC("Mltp"))
            return; // an unknown blend writes nothing
        shiftV = r.repeat.shiftV, shiftH = r.repeat.shiftH;
        std::memcpy(colour, r.repeat.colour, 4);
        if (shiftV < 0 || shiftH < 0 || r.repeat.direction != 0)
            throw HostError(kErrNotAvailable, "overlapping or turned repeats are not served here");
    }
    const bool gaps = shiftV != 0 || shiftH != 0;
    const int16_t mode = imageModeOf(doc);
    ChannelLists lists = documentChannels(doc);
    auto write = [&](const ChannelEntry& e, PortObject* port) {
        const uint8_t fill = fillOf(e.type, colour, mode);
        if (fromDocument) {
            const Plane copy = *e.plane; // the source is the channel itself
            writeChannel(r, copy, 0, 0, *e.plane, shiftV, shiftH, gaps, fill);
        } else if (port && port->plane()) {
            writeChannel(r, *port->plane(), port->bounds.left, port->bounds.top, *e.plane, shiftV, shiftH, gaps, fill);
        }
    };
    if (r.name) {
        ChannelList list{};
        const ChannelEntry* e = channelByName(lists, *r.name, &list);
        if (e && list != MergedComposite && list != MergedTransparency)
            write(*e, fromDocument ? nullptr
                                   : portOf(h, r.access.channel(reinterpret_cast<void*>(r.buffer), e->type, 0,
                                                                      e->name.c_str(), false, false)));
    } else {
        for (ChannelList list : kWriteOrder)
            for (size_t n = 0; n < lists[list].size(); ++n) {
                if (!(r.masks[list] >> (n % 64) & 1))
                    continue;
                PortObject* port = fromDocument ? nullptr : portOf(h, bufferChannel(r, list, n, lists[list][n], false));
                if (!fromDocument && !port)
                    continue; // a buffer channel the buffer lacks is skipped
                write(lists[list][n], port);
            }
    }
    if (r.documentOrigin) {
        doc.rulerOriginH = -r.to.left * 65536;
        doc.rulerOriginV = -r.to.top * 65536;
    }
    doc.dirty = true;
}

// The host's own access when a test installed one, else the layer ports'.
PixelBufferAccess bufferAccess(const Host& h)
{
    if (h.pixelBuffers.channel)
        return h.pixelBuffers;
    PixelBufferAccess access;
    if (const auto* ops = static_cast<const TLayerPortAccess*>(ULiveObjects::Operations(ULiveObjects::kLayerPort))) {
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
    static const uint32_t known[] = {FourCC("Info"), FourCC("Read"), FourCC("Writ"), FourCC("WriD"), FourCC("RdWr"),
                                     FourCC("RdWD")};
    if (std::find(std::begin(known), std::end(known), r.command) == std::end(known))
        return serviceReply(FourCC("Unkn"));
    if (const uint32_t missing = readRequest(d, r))
        return serviceReply(missing);
    Document& doc = h.requireTarget();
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
            readPixels(h, doc, r);
        else
            writePixels(h, doc, r, false);
        break;
    default: // 'RdWr', 'RdWD': the document repeats into itself
        writePixels(h, doc, r, true);
        break;
    }
    return serviceReply(kOK);
}

} // namespace qelhost
