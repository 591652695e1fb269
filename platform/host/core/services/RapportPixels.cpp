// The repeat-pixels service, in process: moves the content of the
// document's repeat tile by an offset, channel by channel. 'RpNO' (the tile
// at the document origin) copies the pieces of the repeat geometry's piece
// table (RepeatPieces.h), so drops and brick shifts move the design as the
// repeat shows it, asking the host's abort test after each piece (an abort
// ends that channel, the next is still moved); 'RpYO' (the tile at the
// record's tile origin) brings the design found at the offset from the
// document origin, cut where the tile's origin places the repeat's
// borders, into the tile at the document origin, within the layer, and
// leaves the layer transparent where it took it from.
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

// The tile placed at its origin, moved by the offset: every entry of the
// piece table is taken relative to the moved tile's corner (B) and clipped
// to the layer rectangle; an entry whose source then meets the tile at the
// document origin is left out, for the entries write there. The others copy
// the channel as it was into the tile at the origin, and with `clear` (the
// layer's transparency) the source they vacate becomes transparent. The
// host's abort test is asked after every entry with a source; an abort ends
// the channel.
void moveOffsetPieces(Host& h, Plane& p, const std::array<RepeatPiece, 16>& pieces, const PieceRect& layer,
                      int32_t bTop, int32_t bLeft, const PieceRect& base, bool clear)
{
    const Plane copy = p;
    for (const RepeatPiece& e : pieces) {
        if (e.source.empty())
            continue;
        const PieceRect c0{e.source.top - bTop, e.source.left - bLeft, e.source.bottom - bTop,
                           e.source.right - bLeft};
        const PieceRect c = intersection(c0, layer);
        const PieceRect d{e.destination.top + (c.top - c0.top), e.destination.left + (c.left - c0.left),
                          e.destination.bottom - (c0.bottom - c.bottom),
                          e.destination.right - (c0.right - c.right)};
        if (!c.empty() && intersection(c, base).empty()) {
            const int32_t dv = d.top - bTop - c.top, dh = d.left - bLeft - c.left;
            for (int32_t y = c.top; y < c.bottom; ++y)
                for (int32_t x = c.left; x < c.right; ++x) {
                    const int32_t tx = x + dh, ty = y + dv;
                    if (x >= 0 && y >= 0 && x < p.width && y < p.height && tx >= 0 && ty >= 0 &&
                        tx < p.width && ty < p.height)
                        p.setSample(tx, ty, copy.sample(x, y));
                }
            if (clear)
                for (int32_t y = std::max(c.top, 0); y < std::min(c.bottom, p.height); ++y)
                    for (int32_t x = std::max(c.left, 0); x < std::min(c.right, p.width); ++x)
                        p.setSample(x, y, 0);
        }
        if (takeAbortAnswer(h))
            return;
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
    // Only a record the caller lent for this call is read: any other number
    // under 'Rapp' (a played action's, a forged one) names no record.
    const auto rapp = pointerItem(d, FourCC("Rapp"));
    if (!rapp || !*rapp ||
        !ULiveObjects::Holds(ULiveObjects::kRepeatTile, reinterpret_cast<const void*>(*rapp),
                             sizeof(qelTypes::TVRapportInfo)))
        return serviceReply(FourCC("NoRp"));
    void* progressObject = nullptr;
    if (const auto progress = pointerItem(d, FourCC("Prgs"))) {
        progressObject = reinterpret_cast<void*>(*progress);
        if (progressObject && !ULiveObjects::Holds(ULiveObjects::kProgress, progressObject, 0))
            return serviceReply(FourCC("NoRp"));
    }
    // The record is copied at once: the caller may change its own afterwards.
    const RepeatTile record = readRepeatTile(reinterpret_cast<void*>(*rapp));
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
        const std::pair<const char*, ChannelList> keys[] = {{"CMCm", TargetComposite},
                                                            {"CMLM", TargetLayerMask},
                                                            {"CMTr", TargetTransparency},
                                                            {"CMAC", AlphaChannels},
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
    const std::array<RepeatPiece, 16> pieces =
        atOrigin ? offsetPieces(record, offV, offH) : noOffsetPieces(record, offV, offH);
    // The layer's rectangle in the document: the host's layers cover the document.
    const PieceRect layer{0, 0, doc.height, doc.width}, base{0, 0, tileH, tileW};
    auto move = [&](Plane& p, bool transparency) {
        if (atOrigin)
            moveOffsetPieces(h, p, pieces, layer, top - offV, left - offH, base, transparency);
        else
            movePieces(h, p, pieces);
    };
    const CallerProgress progress(progressObject);
    if (name) {
        ChannelList list{};
        if (const ChannelEntry* e = channelByName(lists, *name, &list))
            move(*e->plane, list == TargetTransparency);
        progress.report(1, 1);
    } else {
        const ChannelList order[] = {TargetComposite, TargetLayerMask, TargetTransparency, AlphaChannels,
                                     Selection};
        int32_t total = 0, done = 0;
        for (ChannelList list : order)
            for (size_t n = 0; n < lists[list].size(); ++n)
                total += int32_t(masks[list] >> (n % 64) & 1);
        progress.report(0, total);
        for (ChannelList list : order)
            for (size_t n = 0; n < lists[list].size(); ++n)
                if (masks[list] >> (n % 64) & 1) {
                    move(*lists[list][n].plane, list == TargetTransparency);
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
