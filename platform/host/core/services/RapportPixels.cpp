// The repeat-pixels service, in process: moves the content of the
// document's repeat tile by an offset, channel by channel, wrapping round
// the tile's edges ('RpYO': the tile placed at the record's tile origin;
// 'RpNO': at the document origin). Pixels of the tile outside the document
// stay as they are. The repeat record under 'Rapp' and the progress sink
// under 'Prgs' must be live objects of their kinds (ULiveObjects); any
// other address is refused (-50) and nothing is moved.

#include "DocumentChannels.h"
#include "Host.h"
#include "Services.h"

#include "Records.h"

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
    if (const auto progress = pointerItem(d, FourCC("Prgs")))
        liveAddress(*progress, ULiveObjects::kProgress, 0, "'Prgs'");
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
    if (name) {
        if (const ChannelEntry* e = channelByName(lists, *name))
            shiftTile(*e->plane, top, left, tileH, tileW, offV, offH);
    } else {
        for (ChannelList list : {TargetComposite, TargetLayerMask, TargetTransparency, AlphaChannels, Selection})
            for (size_t n = 0; n < lists[list].size(); ++n)
                if (masks[list] >> (n % 64) & 1)
                    shiftTile(*lists[list][n].plane, top, left, tileH, tileW, offV, offH);
    }
    if (d.boolean(FourCC("DOrg")).value_or(false)) {
        doc.rulerOriginH = -(left - offH) * 65536;
        doc.rulerOriginV = -(top - offV) * 65536;
    }
    doc.dirty = true;
    return serviceReply(FourCC("OK  "));
}

} // namespace qelhost
