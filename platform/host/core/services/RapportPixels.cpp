// The repeat-pixels service, in process: moves the content of the
// document's repeat tile by an offset, channel by channel. 'RpNO' (the tile
// at the document origin) copies the pieces of the repeat geometry's piece
// table (RepeatPieces.h), so drops and brick shifts move the design as the
// repeat shows it, asking the host's abort test after each piece (an abort
// ends that channel, the next is still moved); 'RpYO' (the tile at the
// record's tile origin) wraps the content round the tile's plain edges.
// Progress goes to the caller's progress object, a step a channel. Pixels
// outside the document stay as they are. The repeat record under
// 'Rapp' and the progress sink under 'Prgs' must be live objects of their
// kinds (ULiveObjects); any other address is refused (-50) and nothing is
// moved.

#include "../AbortTest.h"
#include "CallerProgress.h"
#include "DocumentChannels.h"
#include "Host.h"
#include "Services.h"

#include "Records.h"
#include "RepeatPieces.h"

#include "ULiveObjects.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <cmath>

namespace qelhost {

namespace {

void shiftTile(Plane& p, int32_t top, int32_t left, int32_t h, int32_t w, int32_t dv, int32_t dh)
{
    const Plane copy = p;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t dx = left + x, dy = top + y;
            if (dx < 0 || dy < 0 || dx >= p.width || dy >= p.height)
                continue;
            // The pixel the offset brings here, from inside the tile.
            const int32_t sx = left + ((x + dh) % w + w) % w, sy = top + ((y + dv) % h + h) % h;
            if (sx < 0 || sy < 0 || sx >= p.width || sy >= p.height)
                continue;
            p.setSample(dx, dy, copy.sample(sx, sy));
        }
}

// Every entry of the piece table copied from the channel as it was; the
// host's abort test is asked after each piece, and an abort ends the
// channel with the pieces copied so far.
void movePieces(Host& h, Plane& p, const std::array<RepeatPiece, 16>& pieces)
{
    const Plane copy = p;
    for (const RepeatPiece& e : pieces) {
        if (e.source.empty())
            continue;
        const int32_t dv = e.destination.top - e.source.top, dh = e.destination.left - e.source.left;
        for (int32_t y = e.source.top; y < e.source.bottom; ++y)
            for (int32_t x = e.source.left; x < e.source.right; ++x) {
                const int32_t tx = x + dh, ty = y + dv;
                if (x < 0 || y < 0 || x >= p.width || y >= p.height || tx < 0 || ty < 0 || tx >= p.width ||
                    ty >= p.height)
                    continue;
                p.setSample(tx, ty, copy.sample(x, y));
            }
        if (takeAbortAnswer(h))
            return;
    }
}

} // namespace

std::optional<Descriptor> rapportPixelsService(Host& h, const Descriptor& d, uint32_t)
{
    const auto cmd = d.enumerated(FourCC("Cmd "));
    if (!cmd)
        return serviceReply(FourCC("NoCd"));
    if (cmd->value != FourCC("RpYO") && cmd->value != FourCC("RpNO"))
        return serviceReply(FourCC("Unkn"));
    const auto rapp = pointerItem(d, FourCC("Rapp"));
    if (!rapp || !*rapp)
        return serviceReply(FourCC("NoRp"));
    // The record is copied at once: the caller may change its own afterwards.
    const RepeatTile record =
        readRepeatTile(liveAddress(*rapp, ULiveObjects::kRepeatTile, sizeof(qelTypes::TVRapportInfo), "'Rapp'"));
    void* progressObject = nullptr;
    if (const auto progress = pointerItem(d, FourCC("Prgs")))
        progressObject = liveAddress(*progress, ULiveObjects::kProgress, 0, "'Prgs'");
    const ObjectValue* ofst = d.find(FourCC("Ofst")) ? d.object(FourCC("Ofst")) : nullptr;
    if (!ofst)
        return serviceReply(FourCC("NoTo"));
    auto coord = [&](const char* k) {
        const Descriptor& o = *ofst->descriptor;
        return int32_t(std::lround(o.real(code4(k)).value_or(o.integer(code4(k)).value_or(0))));
    };
    const int32_t offV = coord("Vrtc"), offH = coord("Hrzn");
    const auto name = d.text(FourCC("ChnN"));
    std::array<uint64_t, ChannelListCount> masks{};
    if (!name) {
        const std::pair<const char*, ChannelList> keys[] = {{"CMCm", TargetComposite}, {"CMLM", TargetLayerMask},
                                                            {"CMTr", TargetTransparency}, {"CMAC", AlphaChannels},
                                                            {"CMSl", Selection}};
        for (const auto& [key, list] : keys) {
            const Item* it = d.find(code4(key));
            const auto* v = it ? std::get_if<int64_t>(&it->value) : nullptr;
            if (!v)
                return serviceReply(FourCC("NoCT"));
            masks[list] = uint64_t(*v);
        }
    }
    Document& doc = h.requireTarget();
    const int32_t tileH = record.bottom - record.top, tileW = record.right - record.left;
    if (tileH <= 0 || tileW <= 0)
        throw HostError(kErrParam, "the repeat record has no tile");
    const bool atOrigin = cmd->value == FourCC("RpYO");
    const int32_t top = atOrigin ? record.originV : 0, left = atOrigin ? record.originH : 0;
    ChannelLists lists = documentChannels(doc);
    const std::array<RepeatPiece, 16> pieces = noOffsetPieces(record, offV, offH);
    auto move = [&](Plane& p) {
        if (atOrigin)
            shiftTile(p, top, left, tileH, tileW, offV, offH);
        else
            movePieces(h, p, pieces);
    };
    const CallerProgress progress(progressObject);
    if (name) {
        if (const ChannelEntry* e = channelByName(lists, *name))
            move(*e->plane);
        progress.report(1, 1);
    } else {
        const ChannelList order[] = {TargetComposite, TargetLayerMask, TargetTransparency, AlphaChannels, Selection};
        int32_t total = 0, done = 0;
        for (ChannelList list : order)
            for (size_t n = 0; n < lists[list].size(); ++n)
                total += int32_t(masks[list] >> (n % 64) & 1);
        progress.report(0, total);
        for (ChannelList list : order)
            for (size_t n = 0; n < lists[list].size(); ++n)
                if (masks[list] >> (n % 64) & 1) {
                    move(*lists[list][n].plane);
                    progress.report(++done, total);
                }
    }
    if (d.boolean(FourCC("DOrg")).value_or(false)) {
        doc.rulerOriginH = -(left - offH) * 65536;
        doc.rulerOriginV = -(top - offV) * 65536;
    }
    doc.dirty = true;
    return serviceReply(FourCC("OK  "));
}

} // namespace qelhost
