// The repeat pixels service: one table of plays, run on fresh documents
// against the shipped RepeatPixelsHelper bundle; a few anchors check the
// moves, and a digest of each play's reply, planes and ruler origin pins
// every other pixel to the outcome recorded when the host's former
// in-process copy of the service and the bundle were compared play by play.

#include "HiddenFilterTesting.h"

#include "ULiveObjects.h"

#include <cstring>
#include <functional>

using namespace qelhost;
using namespace qelhost::testing;

namespace {

constexpr const char* kEvent = "TvexRdWrRapportPixels_UniqueString";

// The repeat-tile record: brick flag at 0, drop at 4 and 8, tile at 16, tile origin (v, h) at 56.
struct TileRecord {
    alignas(8) unsigned char bytes[520] = {};
    TLiveObject lent{ULiveObjects::kRepeatTile, bytes, sizeof bytes};
    TileRecord(int32_t height, int32_t width, bool brick, int32_t dropN, int32_t dropD, int32_t originV,
               int32_t originH)
    {
        bytes[0] = brick ? 1 : 0;
        const int32_t drop[2] = {dropN, dropD}, tile[4] = {0, 0, height, width},
                      origin[2] = {originV, originH};
        std::memcpy(bytes + 4, drop, sizeof drop);
        std::memcpy(bytes + 16, tile, sizeof tile);
        std::memcpy(bytes + 56, origin, sizeof origin);
    }
};

struct Outcome {
    std::string reply;
    std::vector<std::vector<uint8_t>> planes;
    int32_t rulerH = 0, rulerV = 0;
    bool operator==(const Outcome&) const = default;
};

// The digest of the reply, the ruler origin and every plane.
uint64_t digestOf(const Outcome& o)
{
    hiddentest::Digest d;
    d.text(o.reply).value(o.rulerH).value(o.rulerV);
    for (const std::vector<uint8_t>& p : o.planes)
        d.bytes(p);
    return d.get();
}

class RepeatPixelsHelper : public HostFixture {
protected:
    Document& design(int32_t depth = 8, bool layer = false)
    {
        Document& doc = rgbDocument(60, 40);
        doc.rulerOriginH = doc.rulerOriginV = 0;
        if (layer)
            addLayer(doc, "Design");
        AlphaChannel a;
        a.name = "Mask";
        a.alphaID = doc.nextAlphaId++;
        a.colorIndicates = code("MskA");
        doc.alphas.push_back(a);
        // Every plane painted at the document's depth.
        doc.depth = depth;
        auto fresh = [&](PlanePtr& p, int32_t salt) {
            p = std::make_shared<Plane>(60, 40, depth, 0);
            paint(*p, salt);
        };
        for (Layer& l : doc.layers) {
            for (size_t c = 0; c < l.planes.size(); ++c)
                fresh(l.planes[c], int32_t(c));
            if (l.transparency)
                fresh(l.transparency, 7);
        }
        fresh(doc.alphas[0].plane, 9);
        return doc;
    }
    static void paint(Plane& p, int32_t salt)
    {
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x)
                p.setSample(x, y, uint32_t((x * 7 + y * 13 + salt * 50) & 0xFF) * (p.depth == 16 ? 257 : 1));
    }
    static Outcome outcome(const std::string& reply, const Document& doc)
    {
        Outcome o{reply, {}, doc.rulerOriginH, doc.rulerOriginV};
        for (const Layer& l : doc.layers) {
            for (const PlanePtr& p : l.planes)
                o.planes.push_back(p->bytes);
            if (l.transparency)
                o.planes.push_back(l.transparency->bytes);
        }
        for (const AlphaChannel& a : doc.alphas)
            o.planes.push_back(a.plane->bytes);
        return o;
    }
    std::string replyOf(const Descriptor& d)
    {
        std::optional<Descriptor> reply;
        if (play(kEvent, d, 2, &reply) != 0) {
            EXPECT_FALSE(reply && reply->find(FourCC("Rslt")));
            return "failed";
        }
        if (!reply)
            return "none";
        EXPECT_EQ(reply->items.size(), 1u);
        return enumValue(*reply, "Rslt");
    }
};

Desc request(const char* cmd, const void* tile, int32_t offV, int32_t offH)
{
    return Desc()
        .e("Cmd ", "TCmd", cmd)
        .ptr("Rapp", tile)
        .ptr("Prgs", nullptr)
        .obj("Ofst", "Pnt ", Desc().i("Hrzn", offH).i("Vrtc", offV))
        .b("DOrg", false);
}

Desc masked(Desc d, uint64_t composite, uint64_t transparency, uint64_t alpha)
{
    return d.i64("CMCm", int64_t(composite))
        .i64("CMLM", 0)
        .i64("CMTr", int64_t(transparency))
        .i64("CMAC", int64_t(alpha))
        .i64("CMSl", 0);
}

TEST_F(RepeatPixelsHelper, TheBundleMovesTheTileContentByTheOffsetAcrossTheRepeat)
{
    const TileRecord straight(4, 8, false, 0, 1, 0, 0), drop(8, 12, false, 1, 2, 0, 0),
        brick(8, 12, true, 1, 3, 0, 0);
    const TileRecord placed(4, 8, false, 0, 1, 20, 30);
    int forged = 0;
    struct Play {
        const char* name;
        std::function<Desc()> request;
        int32_t depth = 8;
        bool layer = false;
        std::vector<bool> aborts = {};
    };
    const std::vector<Play> plays = {
        {"RpNO straight", [&] { return masked(request("RpNO", straight.bytes, 10, 5), 7, 0, 1); }},
        {"RpNO drop", [&] { return masked(request("RpNO", drop.bytes, 3, 5), 7, 0, 1); }},
        {"RpNO brick", [&] { return masked(request("RpNO", brick.bytes, -3, 7), 5, 0, 0); }},
        {"RpNO 16-bit", [&] { return masked(request("RpNO", drop.bytes, 2, 3), 7, 0, 1); }, 16},
        {"RpYO with the ruler origin and the transparency",
         [&] { return masked(request("RpYO", placed.bytes, 10, 5).b("DOrg", true), 7, 1, 1); }, 8, true},
        {"RpYO by name", [&] { return request("RpYO", placed.bytes, 10, 5).s("ChnN", "Mask"); }},
        {"an abort ends the first channel only",
         [&] { return masked(request("RpNO", drop.bytes, 3, 5), 7, 0, 1); },
         8,
         false,
         {false, true}},
        {"no command", [&] { return Desc().ptr("Rapp", straight.bytes); }},
        {"unknown command", [&] { return masked(request("RpXX", straight.bytes, 1, 1), 1, 0, 0); }},
        {"no Rapp",
         [&] { return Desc().e("Cmd ", "TCmd", "RpNO").obj("Ofst", "Pnt ", Desc().i("Hrzn", 1)); }},
        {"a null Rapp", [&] { return masked(request("RpNO", nullptr, 1, 1), 1, 0, 0); }},
        {"no Ofst", [&] { return Desc().e("Cmd ", "TCmd", "RpNO").ptr("Rapp", straight.bytes); }},
        {"a missing mask",
         [&] {
             Desc d = request("RpNO", straight.bytes, 1, 1).i64("CMCm", 1).i64("CMLM", 0).i64("CMTr", 0);
             return d;
         }},
        {"a forged Rapp", [&] { return masked(request("RpNO", &forged, 1, 1), 1, 0, 0); }},
        {"an RpYO abort after the second piece ends the first channel only",
         [&] { return masked(request("RpYO", placed.bytes, 10, 5), 7, 1, 1); },
         8,
         true,
         {false, true}},
        {"an RpYO abort after the first piece",
         [&] { return masked(request("RpYO", placed.bytes, 10, 5), 7, 1, 1); },
         8,
         true,
         {true}},
    };
    std::vector<Outcome> outcomes;
    for (const Play& p : plays) {
        Document& doc = design(p.depth, p.layer);
        host().abortScript = p.aborts;
        const std::string reply = replyOf(p.request());
        outcomes.push_back(outcome(reply, doc));
    }
    // Anchors: the straight repeat moves each pixel of the 4 x 8 tile by the offset, round its edges.
    {
        const Plane& mask = *design().alphas[0].plane;
        const std::vector<uint8_t>& after = outcomes[0].planes.back();
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 8; ++x)
                EXPECT_EQ(after[size_t(((y + 10) % 4) * mask.width + (x + 5) % 8)], mask.sample(x, y));
    }
    // By name only the alpha channel moves; an abort after the first piece
    // ends the first channel only, the others move as without it.
    const Outcome untouched = outcome("OK  ", design());
    for (size_t p = 0; p < untouched.planes.size(); ++p)
        EXPECT_EQ(outcomes[5].planes[p] == untouched.planes[p], p + 1 < untouched.planes.size()) << p;
    EXPECT_NE(outcomes[6].planes[0], outcomes[1].planes[0]);
    EXPECT_NE(outcomes[6].planes[0], untouched.planes[0]);
    for (size_t p = 1; p < untouched.planes.size(); ++p)
        EXPECT_EQ(outcomes[6].planes[p], outcomes[1].planes[p]) << p;
    // The same for 'RpYO': the abort test is asked after every piece with a
    // source, so an abort answered after the first channel's first or second
    // piece leaves that channel part moved (one piece, two), and every other
    // plane as the move without an abort leaves it.
    const Outcome untouchedLayer = outcome("OK  ", design(8, true));
    size_t aborted = SIZE_MAX;
    for (size_t i : {size_t(14), size_t(15)}) {
        SCOPED_TRACE(plays[i].name);
        size_t differ = 0, first = SIZE_MAX;
        for (size_t p = 0; p < untouchedLayer.planes.size(); ++p)
            if (outcomes[i].planes[p] != outcomes[4].planes[p]) {
                ++differ;
                first = std::min(first, p);
            }
        ASSERT_EQ(differ, 1u);
        EXPECT_NE(outcomes[i].planes[first], untouchedLayer.planes[first]);
        EXPECT_TRUE(aborted == SIZE_MAX || aborted == first);
        aborted = first;
    }
    EXPECT_NE(outcomes[14].planes[aborted], outcomes[15].planes[aborted]);
    EXPECT_EQ(outcomes[4].rulerH, -(30 - 5) * 65536);
    EXPECT_EQ(outcomes[4].rulerV, -(20 - 10) * 65536);
    // A record that was not lent names no record: 'NoRp', as a missing one.
    const std::vector<std::string> replies = {"OK  ", "OK  ", "OK  ", "OK  ", "OK  ", "OK  ", "OK  ",
                                              "NoCd", "Unkn", "NoRp", "NoRp", "NoTo", "NoCT", "NoRp",
                                              "OK  ", "OK  "};
    for (size_t i = 0; i < plays.size(); ++i)
        EXPECT_EQ(outcomes[i].reply, replies[i]) << plays[i].name;

    // One digest a play, in the table's order.
    const std::vector<uint64_t> digests = {
        0x0c9f1010f2680ca5ull, 0xe2fc9d59713b1825ull, 0xd0fc32aaeb023be5ull, 0xde677af54c539ad5ull,
        0x2ead53e1072a6a70ull, 0x3b6cfd26ad48bee5ull, 0x2af99359047a14ddull, 0xb9e4274d552e0fefull,
        0xfbd1bd6ccb90a809ull, 0xd6775701a626e16aull, 0xd6775701a626e16aull, 0xbb033aec28a44a61ull,
        0xb66f99933014305full, 0xd6775701a626e16aull, 0x298929941e707095ull, 0xf548d121e6a6d875ull,
    };
    ASSERT_EQ(digests.size(), plays.size());
    for (size_t i = 0; i < plays.size(); ++i)
        EXPECT_EQ(digestOf(outcomes[i]), digests[i]) << plays[i].name;
}

} // namespace
