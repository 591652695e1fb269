// The hidden filters' services played as the callers play them, over
// buffers a caller lends: the shipped bundles answer, and each test pins
// one behaviour of a request (its keys, reads, writes, repeats, progress,
// aborts and forged addresses).

#include "HiddenFilterTesting.h"

#include "suites/Objects.h"

#include "CList.h"
#include "CNewDataController.h"
#include "CPILayerPort.h"
#include "CStProgress.h"
#include "ULiveObjects.h"

#include <cstring>
#include <map>
#include <memory>

namespace qelhost::testing {
namespace {

constexpr const char* kChannelPixels = "TvexRdWrChannelPixels_UniqueString";
constexpr const char* kRapportPixels = "TvexRdWrRapportPixels_UniqueString";
constexpr const char* kResources = "TvexRdWrResources_UniqueString";

// A caller's pixel buffer: a layer port of the plug-ins' library over
// `bounds` at `depth`, made at its first use (its address is what a request
// carries), its channels found by type (target ones: alpha 0). A read sets
// the port to the document's mode, which makes its composite channels anew
// unless the port has that mode already.
struct Buffer {
    const PSChannelPortsSuite1* ports = nullptr;
    VRect bounds{};
    int32_t depth = 8;
    int32_t imageMode = 3; // the host's image mode of the document it is lent for (16-bit RGB: 11)
    std::unique_ptr<CPILayerPort> layer;

    CPILayerPort* port()
    {
        if (!layer) {
            layer = std::make_unique<CPILayerPort>(const_cast<PSChannelPortsSuite1*>(ports), imageMode, nullptr, depth);
            layer->SetBounds(CPILayerPort::VRect{bounds.top, bounds.left, bounds.bottom, bounds.right});
        }
        return layer.get();
    }
    PIChannelPort make(int16_t type, uint32_t alpha)
    {
        CPIChannelPort* c = port()->CreateChannel(type, nullptr, alpha);
        return c ? c->GetPIChannelPort() : nullptr;
    }
    PIChannelPort channel(int16_t type, uint32_t alpha)
    {
        CPIChannelPort* c = port()->FindChannelByType(type, alpha);
        return c ? c->GetPIChannelPort() : nullptr;
    }
    size_t count()
    {
        size_t n = 0;
        for (int16_t type = 0; type < 32; ++type)
            for (uint32_t alpha : {0u, CPILayerPort::kMergedID})
                n += channel(type, alpha) ? 1 : 0;
        return n;
    }
    int32_t mode() { return port()->GetMode(); }
};

class ServiceRequests : public hiddentest::HiddenFilterTest {
protected:
    static Desc rect(int32_t top, int32_t left, int32_t bottom, int32_t right)
    {
        return Desc().i("Top ", top).i("Left", left).i("Btom", bottom).i("Rght", right);
    }
    // A 'Read' or 'Writ' request as the callers send it (sets form).
    static Desc pixels(const char* cmd, const void* buffer, Desc from, Desc to, uint64_t composite,
                       const void* repeat = nullptr)
    {
        return Desc()
            .e("Cmd ", "TCmd", cmd)
            .ptr("Pntr", buffer)
            .ptr("Rapp", nullptr)
            .ptr("RapD", repeat)
            .ptr("Prgs", nullptr)
            .obj("From", "Rctn", from)
            .obj("T   ", "Rctn", to)
            .b("DOrg", false)
            .b("CrCh", false)
            .obj("DOff", "Pnt ", Desc().i("Hrzn", 0).i("Vrtc", 0))
            .i64("CMCm", int64_t(composite))
            .i64("CMLM", 0)
            .i64("CMTr", 0)
            .i64("CMMC", 0)
            .i64("CMMT", 0)
            .i64("CMAC", 0)
            .i64("CMSl", 0);
    }
    Plane& plane(PIChannelPort p) { return *host().store().get<PortObject>(p, ObjectKind::Port, "test")->plane(); }
};

TEST_F(ServiceRequests, ChannelInfoFillsTheCallersMap)
{
    Document& doc = rgbDocument(4, 4);
    for (const char* name : {"Alpha 1", "Spot"}) {
        AlphaChannel a;
        a.name = name;
        a.alphaID = doc.nextAlphaId++;
        a.colorIndicates = std::string(name) == "Spot" ? code("Spot") : code("SlcA");
        a.plane = std::make_shared<Plane>(4, 4, 8, 255);
        doc.alphas.push_back(std::move(a));
    }
    // The 176-byte record: mode, seven masks, then 16-bit alpha types.
    alignas(8) unsigned char map[176];
    std::memset(map, 0xAB, sizeof map);
    const TLiveObject lent(ULiveObjects::kChannelMap, map, sizeof map);
    std::optional<Descriptor> reply;
    ASSERT_EQ(play(kChannelPixels, Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", map), 2, &reply), 0);
    EXPECT_EQ(enumValue(*reply, "Rslt"), "OK  ");
    auto u64 = [&](size_t at) {
        uint64_t v;
        std::memcpy(&v, map + at, 8);
        return v;
    };
    int16_t mode, t0, t1, t2;
    std::memcpy(&mode, map, 2);
    std::memcpy(&t0, map + 64, 2);
    std::memcpy(&t1, map + 66, 2);
    std::memcpy(&t2, map + 68, 2);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(u64(8), 7u);  // three composite channels
    EXPECT_EQ(u64(16), 0u); // the background has no transparency
    EXPECT_EQ(u64(32), 7u); // merged composite
    EXPECT_EQ(u64(48), 3u); // two alpha channels
    EXPECT_EQ(u64(56), 0u); // no selection
    EXPECT_EQ(t0, 14);
    EXPECT_EQ(t1, 20);
    EXPECT_EQ(t2, 0);

    // Without a background: the target layer's transparency and the merged one.
    Document& layered = host().newDocument("Layered", ImageMode::RGB, 8, 4, 4, 72, true);
    ASSERT_FALSE(layered.background());
    ASSERT_EQ(play(kChannelPixels, Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", map)), 0);
    EXPECT_EQ(u64(16), 1u);
    EXPECT_EQ(u64(40), 1u);
    EXPECT_EQ(u64(48), 0u);
}

TEST_F(ServiceRequests, MissingKeysAreAnsweredByTheirReplyCodes)
{
    rgbDocument(4, 4);
    Buffer b;
    b.ports = ports();
    const Desc whole = pixels("Read", b.port(), rect(0, 0, 4, 4), rect(0, 0, 4, 4), 7);
    struct Case {
        const char* drop;
        const char* code;
    };
    const Case cases[] = {{"Cmd ", "NoCd"}, {"Pntr", "NoPt"}, {"Rapp", "NoRp"}, {"RapD", "NoTo"},
                          {"From", "NoTo"}, {"T   ", "NoTo"}, {"DOff", "NoOf"}, {"CMAC", "NoCT"}};
    for (const Case& c : cases) {
        Descriptor d = whole.get();
        d.erase(code(c.drop));
        EXPECT_EQ(replyCode(kChannelPixels, d), c.code) << c.drop;
    }
    // The destination is also taken under 'To  '; an unknown command is 'Unkn'.
    Descriptor to = whole.get();
    to.put(code("To  "), *to.find(code("T   ")));
    to.erase(code("T   "));
    b.make(1, 0), b.make(2, 0), b.make(3, 0);
    EXPECT_EQ(replyCode(kChannelPixels, to), "OK  ");
    EXPECT_EQ(replyCode(kChannelPixels, Desc().e("Cmd ", "TCmd", "Frob").ptr("Pntr", b.port())), "Unkn");
}

TEST_F(ServiceRequests, ReadCopiesAndRepeatsTheDocumentIntoTheBuffer)
{
    Document& doc = rgbDocument(4, 2);
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 2; ++y)
            doc.channelPlane(1)->setSample(x, y, uint32_t(10 * x + y));
    Buffer b;
    b.ports = ports();
    b.bounds = VRect{0, 0, 2, 8};
    // Without creating, a buffer lacking the selected channel stops the read.
    EXPECT_EQ(replyCode(kChannelPixels, pixels("Read", b.port(), rect(0, 0, 2, 4), rect(0, 0, 2, 4), 1)), "OK  ");
    EXPECT_TRUE(b.count() == 0);
    EXPECT_EQ(b.mode(), 3);
    // With 'CrCh' the buffer gains the channel; 'From' twice as wide repeats
    // the document once to the right.
    Descriptor create = pixels("Read", b.port(), rect(0, 0, 2, 8), rect(0, 0, 2, 8), 1).get();
    create.put(code("CrCh"), Item::boolean(true));
    ASSERT_EQ(replyCode(kChannelPixels, create), "OK  ");
    ASSERT_EQ(b.count(), 1u);
    const Plane& red = plane(b.channel(1, 0));
    EXPECT_EQ(red.sample(2, 1), 21u);
    EXPECT_EQ(red.sample(6, 1), 21u);
    // Scaled into a destination of another size: the two rows averaged into
    // one (rounded half up), each column twice.
    ASSERT_EQ(replyCode(kChannelPixels, pixels("Read", b.port(), rect(0, 0, 2, 4), rect(0, 0, 1, 8), 1)), "OK  ");
    EXPECT_EQ(red.sample(1, 0), 1u);
    EXPECT_EQ(red.sample(7, 0), 31u);
}

TEST_F(ServiceRequests, WriteRepeatsTheBufferOverTheDestination)
{
    Document& doc = rgbDocument(8, 4);
    Buffer b;
    b.ports = ports();
    b.bounds = VRect{0, 0, 2, 2};
    PIChannelPort red = b.make(1, 0);
    for (int32_t x = 0; x < 2; ++x)
        for (int32_t y = 0; y < 2; ++y)
            plane(red).setSample(x, y, uint32_t(1 + x + 2 * y));
    ASSERT_EQ(replyCode(kChannelPixels, pixels("Writ", b.port(), rect(0, 0, 2, 2), rect(0, 0, 2, 6), 1)), "OK  ");
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 1u);
    EXPECT_EQ(doc.channelPlane(1)->sample(4, 1), 3u);
    EXPECT_EQ(doc.channelPlane(1)->sample(5, 0), 2u);
    EXPECT_EQ(doc.channelPlane(1)->sample(6, 0), 255u) << "outside the written pieces";
    EXPECT_EQ(doc.channelPlane(2)->sample(0, 0), 255u) << "not selected";

    // Repeat settings: version, shift down and across, direction, space, colour, gap flag, blend.
    alignas(8) unsigned char repeat[56] = {};
    const TLiveObject lentRepeat(ULiveObjects::kRepeatSettings, repeat, sizeof repeat);
    const int16_t shift[] = {0, 1, 0, 0};
    std::memcpy(repeat + 4, shift, sizeof shift);
    const uint8_t colour[4] = {7, 8, 9, 10};
    std::memcpy(repeat + 12, colour, 4);
    uint32_t blend = code("Nrml");
    std::memcpy(repeat + 20, &blend, 4);
    ASSERT_EQ(replyCode(kChannelPixels, pixels("Writ", b.port(), rect(0, 0, 2, 2), rect(0, 0, 2, 6), 1, repeat)), "OK  ");
    // A gap of one column after every copy, filled with the red colour byte.
    EXPECT_EQ(doc.channelPlane(1)->sample(2, 0), 7u);
    EXPECT_EQ(doc.channelPlane(1)->sample(3, 0), 1u);
    // An unknown blend writes nothing and still answers 'OK  '.
    blend = code("Scrn");
    std::memcpy(repeat + 20, &blend, 4);
    plane(red).setSample(0, 0, 99);
    ASSERT_EQ(replyCode(kChannelPixels, pixels("Writ", b.port(), rect(0, 0, 2, 2), rect(0, 0, 2, 6), 1, repeat)), "OK  ");
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 1u);

    // 'DOrg' sets the ruler origin from the destination's top-left.
    Descriptor origin = pixels("Writ", b.port(), rect(0, 0, 2, 2), rect(10, 20, 12, 22), 1).get();
    origin.put(code("DOrg"), Item::boolean(true));
    ASSERT_EQ(replyCode(kChannelPixels, origin), "OK  ");
    EXPECT_EQ(doc.rulerOriginH, -20 * 65536);
    EXPECT_EQ(doc.rulerOriginV, -10 * 65536);
}

TEST_F(ServiceRequests, RepeatPixelsMoveTheTileContent)
{
    Document& doc = rgbDocument(200, 200);
    AlphaChannel a;
    a.name = "Mask";
    a.alphaID = doc.nextAlphaId++;
    a.colorIndicates = code("MskA");
    a.plane = std::make_shared<Plane>(200, 200, 8, 0);
    a.plane->setSample(3, 2, 200);
    doc.alphas.push_back(a);
    // The repeat-tile record: the tile rectangle at 16, the tile origin at 56 and 60.
    alignas(8) unsigned char tile[520] = {};
    const TLiveObject lentTile(ULiveObjects::kRepeatTile, tile, sizeof tile);
    const int32_t r[4] = {0, 0, 4, 8};
    std::memcpy(tile + 16, r, sizeof r);
    const int32_t origin[2] = {100, 50};
    std::memcpy(tile + 56, origin, sizeof origin);
    auto request = [&](const char* cmd) {
        return Desc()
            .e("Cmd ", "TCmd", cmd)
            .ptr("Rapp", tile)
            .ptr("Prgs", nullptr)
            .obj("Ofst", "Pnt ", Desc().i("Hrzn", 5).i("Vrtc", 10))
            .b("DOrg", true)
            .s("ChnN", "Mask");
    };
    const std::vector<uint8_t> before = doc.alphas[0].plane->bytes;
    ASSERT_EQ(replyCode(kRapportPixels, request("RpYO")), "OK  ");
    EXPECT_EQ(doc.rulerOriginH, -45 * 65536);
    EXPECT_EQ(doc.rulerOriginV, -90 * 65536);
    // 'RpYO' brought the empty design at the offset into the tile at the origin.
    EXPECT_EQ(doc.alphas[0].plane->sample(3, 2), 0u);
    doc.alphas[0].plane->bytes = before;
    // 'RpNO' moves the tile at the document origin: only the named channel.
    ASSERT_EQ(replyCode(kRapportPixels, request("RpNO")), "OK  ");
    // Content moves by the offset, round the tile's edges (4 x 8).
    EXPECT_EQ(doc.alphas[0].plane->sample(3, 2), 0u);
    EXPECT_EQ(doc.alphas[0].plane->sample((3 + 5) % 8, (2 + 10) % 4), 200u);
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 255u);
    Descriptor noTile = request("RpNO").get();
    noTile.erase(code("Rapp"));
    EXPECT_EQ(replyCode(kRapportPixels, noTile), "NoRp");
    Descriptor noOffset = request("RpNO").get();
    noOffset.erase(code("Ofst"));
    EXPECT_EQ(replyCode(kRapportPixels, noOffset), "NoTo");
    Descriptor noMasks = request("RpNO").get();
    noMasks.erase(code("ChnN"));
    EXPECT_EQ(replyCode(kRapportPixels, noMasks), "NoCT");
}

// A plain model of the repeat geometry the pixel services follow: the
// tile's own place of a plane point under a drop (columns move down) or a
// brick (rows move across) of `drop` pixels.
struct Lattice {
    int32_t w, h, drop;
    bool brick;
    std::pair<int32_t, int32_t> tilePlace(int32_t x, int32_t y) const // (x, y)
    {
        auto floorDiv = [](int32_t a, int32_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); };
        auto mod = [](int32_t a, int32_t b) { return ((a % b) + b) % b; };
        if (brick)
            return {mod(x - drop * floorDiv(y, h), w), mod(y, h)};
        return {mod(x, w), mod(y - drop * floorDiv(x, w), h)};
    }
};

// The repeat-tile record: brick flag at 0, drop at 4 and 8, tile at 16,
// repeat area at 40, tile origin (v, h) at 56.
struct TileRecord {
    alignas(8) unsigned char bytes[520] = {};
    TLiveObject lent{ULiveObjects::kRepeatTile, bytes, sizeof bytes};
    TileRecord(bool brick, int32_t dropNumerator, int32_t dropDenominator, int32_t originV, int32_t originH)
    {
        bytes[0] = brick ? 1 : 0;
        const int32_t drop[2] = {dropNumerator, dropDenominator}, origin[2] = {originV, originH};
        std::memcpy(bytes + 4, drop, sizeof drop);
        std::memcpy(bytes + 56, origin, sizeof origin);
    }
};

// Repeat settings: shift (v, h) at 4, direction at 8, colour at 12, blend at 20.
struct RepeatRecord {
    alignas(8) unsigned char bytes[56] = {};
    TLiveObject lent{ULiveObjects::kRepeatSettings, bytes, sizeof bytes};
    RepeatRecord(int16_t shiftV, int16_t shiftH, int16_t direction, uint8_t c0, const char* blend)
    {
        const int16_t fields[3] = {shiftV, shiftH, direction};
        std::memcpy(bytes + 4, fields, sizeof fields);
        const uint8_t colour[4] = {c0, 255, 255, 0};
        std::memcpy(bytes + 12, colour, 4);
        const uint32_t code4cc = code(blend);
        std::memcpy(bytes + 20, &code4cc, 4);
    }
};

TEST_F(ServiceRequests, ReadIntoABufferAwayFromTheOriginKeepsWhatOverlapsAtEveryDepth)
{
    // The document repeated over 'From' from 'DOff' as its tile origin and
    // the result moved by 'DOff', into a buffer whose bounds lie partly
    // outside it: what falls outside the buffer or the moved 'To' keeps the
    // buffer's fill.
    struct Case {
        const char* name;
        int32_t depth, offV, offH;
        VRect bounds;
    };
    const Case cases[] = {
        {"8-bit, moved down and right", 8, 3, 5, VRect{2, 1, 20, 30}},
        {"8-bit, moved up and left", 8, -4, -6, VRect{-3, -2, 12, 19}},
        {"16-bit, inside", 16, 1, 2, VRect{4, 3, 9, 11}},
        {"16-bit, beyond the right and bottom", 16, 0, 0, VRect{10, 20, 40, 50}},
    };
    for (const Case& c : cases) {
        const int32_t w = 27, h = 14;
        Document& doc = host().newDocument("Depth", ImageMode::RGB, c.depth, w, h, 72);
        PlanePtr red = doc.channelPlane(1);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                red->setSample(x, y, uint32_t(x * 37 + y * 1001 + 7) & (c.depth == 16 ? 0xFFFF : 0xFF));
        Buffer b;
        b.ports = ports();
        b.depth = c.depth;
        b.bounds = c.bounds;
        b.imageMode = c.depth == 16 ? 11 : 3;
        Plane& into = plane(b.make(1, 0));
        std::fill(into.bytes.begin(), into.bytes.end(), uint8_t(0xA5));
        Descriptor d = pixels("Read", b.port(), rect(0, 0, h, w), rect(0, 0, h, w), 1).get();
        d.put(
            code("DOff"),
            *Desc().obj("DOff", "Pnt ", Desc().i("Hrzn", c.offH).i("Vrtc", c.offV)).get().find(code("DOff")));
        ASSERT_EQ(replyCode(kChannelPixels, d), "OK  ") << c.name;
        const uint32_t untouched = c.depth == 16 ? 0xA5A5 : 0xA5;
        for (int32_t y = 0; y < into.height; ++y)
            for (int32_t x = 0; x < into.width; ++x) {
                const int32_t tx = x + c.bounds.left - c.offH, ty = y + c.bounds.top - c.offV;
                const bool shown = tx >= 0 && ty >= 0 && tx < w && ty < h;
                const int32_t sx = ((tx - c.offH) % w + w) % w, sy = ((ty - c.offV) % h + h) % h;
                ASSERT_EQ(into.sample(x, y), shown ? red->sample(sx, sy) : untouched)
                    << c.name << " at " << x << "," << y;
            }
    }
}

TEST_F(ServiceRequests, ReadShowsTheDocumentFromItsTileOriginAcrossDropsAndBricks)
{
    const int32_t w = 4, h = 3;
    Document& doc = rgbDocument(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            doc.channelPlane(1)->setSample(x, y, uint32_t(10 * y + x + 1));
    struct Case {
        const char* name;
        bool brick;
        int32_t num, den, originV, originH;
    };
    const Case cases[] = {
        {"plain at the origin", false, 1, 1, 0, 0},   {"plain, origin inside", false, 1, 1, 1, 2},
        {"plain, origin outside", false, 1, 1, -1, 5}, {"third drop at the origin", false, 1, 3, 0, 0},
        {"two-thirds drop, origin", false, 2, 3, 2, 1},      {"brick of a quarter, origin", true, 1, 4, 1, -3},
    };
    for (const Case& c : cases) {
        TileRecord tile(c.brick, c.num, c.den, c.originV, c.originH);
        Buffer b;
        b.ports = ports();
        b.bounds = VRect{0, 0, 7, 9};
        PIChannelPort red = b.make(1, 0);
        Descriptor d = pixels("Read", b.port(), rect(0, 0, 7, 9), rect(0, 0, 7, 9), 1).get();
        d.put(code("Rapp"), *Desc().ptr("Rapp", tile.bytes).get().find(code("Rapp")));
        ASSERT_EQ(replyCode(kChannelPixels, d), "OK  ") << c.name;
        const int32_t length = c.brick ? w : h;
        const Lattice lattice{w, h, length * c.num / c.den, c.brick};
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 9; ++x) {
                const auto [tx, ty] = lattice.tilePlace(x - c.originH, y - c.originV);
                ASSERT_EQ(plane(red).sample(x, y), doc.channelPlane(1)->sample(tx, ty))
                    << c.name << " at " << x << "," << y;
            }
    }
}

TEST_F(ServiceRequests, WriteRepeatsTheTileFromItsOriginWithDropsGapsAndOverlaps)
{
    const int32_t tw = 3, th = 2, W = 12, H = 9;
    const uint8_t key = 7; // the transparent colour of the overlapping cases
    auto bufferValue = [&](int32_t x, int32_t y) { return x == 1 && y == 1 ? uint32_t(key) : uint32_t(40 + 10 * y + x); };
    struct Case {
        const char* name;
        bool brick;
        int32_t num, den, originV, originH;
        int16_t shiftV, shiftH, direction;
        const char* blend;
    };
    const Case cases[] = {
        {"plain", false, 1, 1, 0, 0, 0, 0, 0, "Nrml"},
        {"plain from an origin", false, 1, 1, 1, 1, 0, 0, 0, "Nrml"},
        {"half drop from an origin", false, 1, 2, 0, 2, 0, 0, 0, "Nrml"},
        {"brick of a third from an origin", true, 1, 3, 1, 0, 0, 0, 0, "Nrml"},
        {"gaps", false, 1, 1, 0, 0, 1, 2, 0, "Nrml"},
        {"gaps from an origin", false, 1, 1, 1, 2, 1, 1, 0, "Nrml"},
        {"overlap down, normal", false, 1, 1, 0, 0, -1, 0, 0, "Nrml"},
        {"overlap across, multiply", false, 1, 1, 0, 0, 0, -1, 0, "Mltp"},
        {"overlap both, turned, from an origin", false, 1, 1, 1, 1, -1, -1, 3, "Nrml"},
        {"overlap, right to left", false, 1, 1, 0, 0, 0, -2, 2, "Nrml"},
    };
    for (const Case& c : cases) {
        Document& doc = rgbDocument(W, H);
        fill(doc, 1, 100);
        TileRecord tile(c.brick, c.num, c.den, c.originV, c.originH);
        RepeatRecord repeat(c.shiftV, c.shiftH, c.direction, key, c.blend);
        Buffer b;
        b.ports = ports();
        b.bounds = VRect{0, 0, th, tw};
        PIChannelPort red = b.make(1, 0);
        for (int32_t y = 0; y < th; ++y)
            for (int32_t x = 0; x < tw; ++x)
                plane(red).setSample(x, y, bufferValue(x, y));
        Descriptor d = pixels("Writ", b.port(), rect(0, 0, th, tw), rect(0, 0, H, W), 1, repeat.bytes).get();
        d.put(code("Rapp"), *Desc().ptr("Rapp", tile.bytes).get().find(code("Rapp")));
        ASSERT_EQ(replyCode(kChannelPixels, d), "OK  ") << c.name;

        // The model: the tile rearranged from its origin, then every copy
        // laid in the direction's order over the background.
        const Lattice lattice{tw, th, (c.brick ? tw : th) * c.num / c.den, c.brick};
        uint32_t arranged[th][tw] = {};
        for (int32_t y = 0; y < th; ++y)
            for (int32_t x = 0; x < tw; ++x) {
                const auto [ax, ay] = lattice.tilePlace(x + c.originH, y + c.originV);
                arranged[ay][ax] = bufferValue(x, y);
            }
        std::vector<uint32_t> model(size_t(W * H), 100);
        const bool spaced = c.shiftV != 0 || c.shiftH != 0, overlap = c.shiftV < 0 || c.shiftH < 0;
        if (spaced)
            std::fill(model.begin(), model.end(), uint32_t(key)); // the red colour byte fills the gaps
        if (!spaced) {
            for (int32_t y = 0; y < H; ++y)
                for (int32_t x = 0; x < W; ++x) {
                    const auto [tx, ty] = lattice.tilePlace(x, y);
                    model[size_t(y * W + x)] = arranged[ty][tx];
                }
        } else {
            const int32_t pitchH = tw + c.shiftH, pitchV = th + c.shiftV;
            std::vector<int32_t> columns, rows;
            for (int32_t i = -2; i * pitchH < W + 2; ++i)
                columns.push_back(i);
            for (int32_t j = -2; j * pitchV < H + 2; ++j)
                rows.push_back(j);
            if (c.direction >= 2)
                std::reverse(columns.begin(), columns.end());
            if (c.direction % 2 == 1)
                std::reverse(rows.begin(), rows.end());
            for (int32_t i : columns)
                for (int32_t j : rows)
                    for (int32_t ty = 0; ty < th; ++ty)
                        for (int32_t tx = 0; tx < tw; ++tx) {
                            const int32_t x = i * pitchH + tx, y = j * pitchV + ty;
                            if (x < 0 || y < 0 || x >= W || y >= H)
                                continue;
                            const uint32_t s = arranged[ty][tx];
                            uint32_t& out = model[size_t(y * W + x)];
                            if (overlap && s == key)
                                continue; // the transparent colour shows what lies below
                            out = overlap && std::string(c.blend) == "Mltp" ? (out * s + 255) >> 8 : s;
                        }
        }
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                ASSERT_EQ(doc.channelPlane(1)->sample(x, y), model[size_t(y * W + x)])
                    << c.name << " at " << x << "," << y;
        // An overlap without a buffer transparency makes one, opaque where
        // the buffer's colour is not the transparent one.
        if (overlap) {
            ASSERT_TRUE(b.channel(16, 0)) << c.name;
            EXPECT_EQ(plane(b.channel(16, 0)).sample(1, 1), 0u) << c.name;
            EXPECT_EQ(plane(b.channel(16, 0)).sample(0, 0), 255u) << c.name;
        }
        // Repeating the document's own 'From' into itself gives the same,
        // its transparency made from the document's composite channels.
        Document& inside = rgbDocument(W, H);
        fill(inside, 1, 100);
        for (int32_t y = 0; y < th; ++y)
            for (int32_t x = 0; x < tw; ++x)
                inside.channelPlane(1)->setSample(x, y, bufferValue(x, y));
        CNewDataController memory;
        const TLiveObject lentMemory(ULiveObjects::kMemoryController, &memory, sizeof memory);
        Descriptor rdwr = pixels("RdWr", &memory, rect(0, 0, th, tw), rect(0, 0, H, W), 1, repeat.bytes).get();
        rdwr.put(code("Rapp"), *Desc().ptr("Rapp", tile.bytes).get().find(code("Rapp")));
        ASSERT_EQ(replyCode(kChannelPixels, rdwr), "OK  ") << c.name;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                ASSERT_EQ(inside.channelPlane(1)->sample(x, y), model[size_t(y * W + x)])
                    << "RdWr " << c.name << " at " << x << "," << y;
    }
}

// A caller's progress object: the reports it gets, lent live while it lives.
struct RecordedProgress : CStProgress {
    std::vector<std::pair<double, double>> reports;
    TLiveObject live{ULiveObjects::kProgress, this, sizeof *this};
    void CustomUpdateProgress(double done, double total) override { reports.emplace_back(done, total); }
};

TEST_F(ServiceRequests, ChannelPixelsReportProgressAndAnAbortEndsOnlyTheChannelInProgress)
{
    Document& doc = rgbDocument(6, 2);
    Buffer b;
    b.ports = ports();
    b.bounds = VRect{0, 0, 2, 2};
    for (int32_t type : {1, 2, 3}) {
        PIChannelPort p = b.make(type, 0);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                plane(p).setSample(x, y, uint32_t(10 * type + x));
    }
    RecordedProgress progress, previous;
    CStProgress::SetTemporaryProgress(&previous);
    Descriptor write = pixels("Writ", b.port(), rect(0, 0, 2, 2), rect(0, 0, 2, 6), 7).get();
    write.put(code("Prgs"), *Desc().ptr("Prgs", &progress).get().find(code("Prgs")));
    // Three copies a channel; the abort answered after the red channel's
    // second copy leaves its third unwritten, green and blue are whole.
    host().abortScript = {false, true};
    ASSERT_EQ(replyCode(kChannelPixels, write), "OK  ");
    EXPECT_TRUE(host().abortScript.empty());
    const std::vector<std::pair<double, double>> steps = {{0, 3}, {1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(progress.reports, steps);
    EXPECT_TRUE(previous.reports.empty());
    EXPECT_EQ(CStProgress::GetProgress(), &previous) << "the caller's progress is current only during the call";
    for (int32_t x = 0; x < 6; ++x) {
        EXPECT_EQ(doc.channelPlane(1)->sample(x, 1), x < 4 ? uint32_t(10 + x % 2) : 255u) << x;
        EXPECT_EQ(doc.channelPlane(2)->sample(x, 1), uint32_t(20 + x % 2)) << x;
        EXPECT_EQ(doc.channelPlane(3)->sample(x, 0), uint32_t(30 + x % 2)) << x;
    }

    // Reading: a step after every channel read, one of one for a named one;
    // an abort after the first of two pieces leaves the second unread.
    progress.reports.clear();
    Buffer into;
    into.ports = ports();
    into.bounds = VRect{0, 0, 2, 12};
    PIChannelPort red = into.make(1, 0);
    into.make(2, 0);
    for (int32_t x = 0; x < 12; ++x)
        plane(red).setSample(x, 0, 1);
    Descriptor read = pixels("Read", into.port(), rect(0, 0, 2, 12), rect(0, 0, 2, 12), 3).get();
    read.put(code("Prgs"), *Desc().ptr("Prgs", &progress).get().find(code("Prgs")));
    host().abortScript = {true};
    ASSERT_EQ(replyCode(kChannelPixels, read), "OK  ");
    EXPECT_EQ(progress.reports, (std::vector<std::pair<double, double>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(plane(red).sample(5, 0), doc.channelPlane(1)->sample(5, 0));
    EXPECT_EQ(plane(red).sample(6, 0), 1u) << "the piece after the abort is not read";
    EXPECT_EQ(plane(into.channel(2, 0)).sample(7, 0), doc.channelPlane(2)->sample(1, 0));
    progress.reports.clear();
    Descriptor named = read;
    named.put(code("ChnN"), Item::text("Green"));
    ASSERT_EQ(replyCode(kChannelPixels, named), "OK  ");
    EXPECT_EQ(progress.reports, (std::vector<std::pair<double, double>>{{1, 1}}));
    CStProgress::RestoreTemporaryProgress();
}

TEST_F(ServiceRequests, RepeatPixelsFromTheTileOriginBringTheDesignAtTheOffsetIntoTheTile)
{
    const int32_t W = 14, H = 10, th = 4, tw = 6;
    auto original = [](int32_t x, int32_t y) { return uint32_t(1 + x + 16 * y); };
    struct Case {
        const char* name;
        bool brick;
        int32_t num, den, originV, originH, offV, offH;
        bool transparency;
    };
    const Case cases[] = {
        {"plain", false, 1, 1, 2, 3, 5, 7, false},
        {"half drop", false, 1, 2, 1, 2, 4, 0, false},
        {"brick of a third", true, 1, 3, 3, 1, 0, 6, false},
        {"clipped by the layer", false, 1, 1, 0, 0, 8, 10, false},
        {"wholly outside the layer", false, 1, 1, 1, 1, -5, -7, false},
        {"the transparency's vacated pixels", false, 1, 1, 2, 3, 5, 7, true},
        {"no offset: every piece meets the tile", false, 1, 1, 2, 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        Document& doc = host().newDocument("Tile", ImageMode::Gray, 8, W, H, 72);
        Plane* p = nullptr;
        if (c.transparency) {
            Layer& layer = doc.addLayer("Top", true);
            doc.targetLayers = {layer.id};
            p = layer.transparency.get();
        } else {
            AlphaChannel a = doc.newAlphaChannel(std::make_shared<Plane>(W, H, 8, 0));
            a.name = "Design";
            doc.alphas.push_back(a);
            p = doc.alphas.back().plane.get();
        }
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                p->setSample(x, y, original(x, y));
        TileRecord tile(c.brick, c.num, c.den, c.originV, c.originH);
        const int32_t r[4] = {0, 0, th, tw};
        std::memcpy(tile.bytes + 16, r, sizeof r);
        const Desc request = Desc()
                                 .e("Cmd ", "TCmd", "RpYO")
                                 .ptr("Rapp", tile.bytes)
                                 .obj("Ofst", "Pnt ", Desc().i("Hrzn", c.offH).i("Vrtc", c.offV))
                                 .i64("CMCm", 0)
                                 .i64("CMLM", 0)
                                 .i64("CMTr", c.transparency ? 1 : 0)
                                 .i64("CMAC", c.transparency ? 0 : 1)
                                 .i64("CMSl", 0);
        ASSERT_EQ(replyCode(kRapportPixels, request), "OK  ") << c.name;

        // The model: a pixel of the tile at its origin (A) and the pixel of
        // the tile moved back by the offset (B) that shows the same tile
        // pixel; the design at the first, taken from B's corner, lands at the
        // second, taken from B's corner, when it lies in the layer.
        std::vector<uint32_t> model(size_t(W * H));
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                model[size_t(y * W + x)] = original(x, y);
        if (c.offV != 0 || c.offH != 0) {
            const Lattice lattice{tw, th, (c.brick ? tw : th) * c.num / c.den, c.brick};
            const int32_t bTop = c.originV - c.offV, bLeft = c.originH - c.offH;
            std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> inB;
            for (int32_t y = bTop; y < bTop + th; ++y)
                for (int32_t x = bLeft; x < bLeft + tw; ++x)
                    inB[lattice.tilePlace(x, y)] = {x - bLeft, y - bTop};
            std::vector<std::pair<int32_t, int32_t>> vacated;
            for (int32_t y = c.originV; y < c.originV + th; ++y)
                for (int32_t x = c.originH; x < c.originH + tw; ++x) {
                    const int32_t sx = x - bLeft, sy = y - bTop;
                    if (sx < 0 || sy < 0 || sx >= W || sy >= H)
                        continue;
                    const auto [dx, dy] = inB.at(lattice.tilePlace(x, y));
                    model[size_t(dy * W + dx)] = original(sx, sy);
                    vacated.emplace_back(sx, sy);
                }
            if (c.transparency)
                for (const auto& [x, y] : vacated)
                    model[size_t(y * W + x)] = 0;
        }
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                ASSERT_EQ(p->sample(x, y), model[size_t(y * W + x)]) << c.name << " at " << x << "," << y;
    }
}

TEST_F(ServiceRequests, ForgedAddressesAreRefusedAndNothingIsWritten)
{
    Document& doc = rgbDocument(8, 4);
    doc.resources.push_back({code("Trap"), {"settings"}});
    const std::vector<std::vector<uint32_t>> before = [&] {
        std::vector<std::vector<uint32_t>> planes;
        for (int32_t c = 1; c <= 3; ++c) {
            std::vector<uint32_t> samples;
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 8; ++x)
                    samples.push_back(doc.channelPlane(c)->sample(x, y));
            planes.push_back(samples);
        }
        return planes;
    }();
    // Memory that is the caller's but lent to nobody, a live object of
    // another kind, and a buffer that has been freed.
    alignas(8) unsigned char loose[520];
    std::memset(loose, 0xAB, sizeof loose);
    Buffer live;
    live.ports = ports();
    live.bounds = VRect{0, 0, 2, 2};
    {
        Plane& red = plane(live.make(1, 0));
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                red.setSample(x, y, 7);
    }
    alignas(8) unsigned char map[176] = {};
    const TLiveObject lentMap(ULiveObjects::kChannelMap, map, sizeof map);
    uint64_t variable = 0;
    const TLiveObject lentVariable(ULiveObjects::kVariable64, &variable, sizeof variable);
    // Kept as an opaque number: only the address of the gone buffer is
    // wanted, never what was there.
    volatile uintptr_t freedAddress = 0;
    {
        Buffer gone;
        gone.ports = ports();
        freedAddress = reinterpret_cast<uintptr_t>(gone.port());
    }
    const void* freed = reinterpret_cast<const void*>(freedAddress);
    const void* forged = reinterpret_cast<const void*>(uintptr_t(0x1230));
    auto with = [](Desc d, const char* key, const void* p) {
        Descriptor r = d.get();
        r.put(code(key), *Desc().ptr(key, p).get().find(code(key)));
        return r;
    };
    const Desc write = pixels("Writ", live.port(), rect(0, 0, 2, 2), rect(0, 0, 4, 8), 1);
    auto resource = [](const char* cmd, const void* p) {
        return Desc().e("Cmd ", "TCmd", cmd).ptr("Pntr", p).i("RsTp", int32_t(code("Trap"))).i("RsId", 1).get();
    };
    struct Case {
        const char* what;
        const char* event;
        Descriptor request;
    };
    const Case cases[] = {
        {"Info at loose memory", kChannelPixels, Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", loose).get()},
        {"Info at a layer port", kChannelPixels, Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", live.port()).get()},
        {"Info at a forged number", kChannelPixels, Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", forged).get()},
        {"Read into a freed buffer", kChannelPixels, with(write, "Pntr", freed)},
        {"Writ from a channel map", kChannelPixels, with(write, "Pntr", map)},
        {"Writ from loose memory", kChannelPixels, with(write, "Pntr", loose)},
        {"Writ through a forged repeat record", kChannelPixels, with(write, "Rapp", loose)},
        {"Writ through forged repeat settings", kChannelPixels, with(write, "RapD", loose)},
        {"Writ with a forged progress sink", kChannelPixels, with(write, "Prgs", forged)},
        {"RdWr through a forged repeat record", kChannelPixels,
         with(pixels("RdWr", forged, rect(0, 0, 2, 2), rect(0, 0, 4, 8), 7), "RapD", loose)},
        {"RdWr with a forged memory controller", kChannelPixels,
         pixels("RdWr", forged, rect(0, 0, 2, 2), rect(0, 0, 4, 8), 7).get()},
        {"Cont into loose memory", kResources, resource("Cont", loose)},
        {"Read into a forged number", kResources, resource("Read", forged)},
        {"Writ from loose memory", kResources, resource("Writ", loose)},
        {"RdIC into a layer port", kResources, resource("RdIC", live.port())},
        {"RdLs into a 64-bit variable", kResources, resource("RdLs", &variable)},
        {"WrLs from loose memory", kResources, resource("WrLs", loose)},
    };
    // The repeat-pixels service answers a record or progress sink that was
    // not lent as a missing record, and moves nothing.
    const auto forgedPixels = [&](const void* rapp, const void* progress) {
        return Desc()
            .e("Cmd ", "TCmd", "RpNO")
            .ptr("Rapp", rapp)
            .ptr("Prgs", progress)
            .obj("Ofst", "Pnt ", Desc().i("Hrzn", 1).i("Vrtc", 1))
            .s("ChnN", "Red")
            .get();
    };
    alignas(8) unsigned char lentTile[520] = {};
    const int32_t lentRect[4] = {0, 0, 4, 8};
    std::memcpy(lentTile + 16, lentRect, sizeof lentRect);
    const TLiveObject lentTileObject(ULiveObjects::kRepeatTile, lentTile, sizeof lentTile);
    EXPECT_EQ(replyCode(kRapportPixels, forgedPixels(loose, nullptr)), "NoRp");
    EXPECT_EQ(replyCode(kRapportPixels, forgedPixels(forged, nullptr)), "NoRp");
    EXPECT_EQ(replyCode(kRapportPixels, forgedPixels(lentTile, forged)), "NoRp");
    for (const Case& c : cases) {
        EXPECT_EQ(replyCode(c.event, c.request), "error " + std::to_string(kErrParam)) << c.what;
        for (unsigned char b : loose)
            ASSERT_EQ(b, 0xAB) << c.what;
        EXPECT_EQ(variable, 0u) << c.what;
        EXPECT_EQ(map[0], 0) << c.what;
    }
    for (int32_t c = 1; c <= 3; ++c)
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 8; ++x)
                EXPECT_EQ(doc.channelPlane(c)->sample(x, y), before[size_t(c - 1)][size_t(y * 8 + x)]);
    ASSERT_EQ(doc.resources.size(), 1u);
    // The same requests at the objects lent for them are served.
    EXPECT_EQ(replyCode(kChannelPixels, Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", map)), "OK  ");
    EXPECT_EQ(replyCode(kResources, resource("Cont", &variable)), "OK  ");
    EXPECT_EQ(variable, 1u);
    CNewDataController controller;
    CList list(&controller, sizeof(Handle));
    const TLiveObject lentList(ULiveObjects::kHandleList, &list, sizeof list);
    EXPECT_EQ(replyCode(kResources, resource("RdLs", &list)), "OK  ");
    EXPECT_EQ(list.CountItems(), 1);
    EXPECT_EQ(replyCode(kChannelPixels, write), "OK  ");
    EXPECT_EQ(doc.channelPlane(1)->sample(0, 0), 7u);
}

TEST_F(ServiceRequests, RepeatPixelsAtTheOriginMoveTheDesignAcrossDropsAndBrickShifts)
{
    // A 4 x 6 tile; the design shown across the repeat moves by the offset
    // and the tile then holds what lies under it: new(p) = design(p - offset).
    constexpr int32_t kH = 4, kW = 6;
    struct Case {
        const char* what;
        uint8_t rowsShift;
        int32_t numerator, denominator, offV, offH;
    };
    const Case cases[] = {{"plain", 0, 0, 0, 1, 2},          {"half drop", 0, 1, 2, 1, 2},
                          {"half brick", 1, 1, 2, 3, -1},    {"drop of 3 pixels", 0, 3, 0, -2, 5},
                          {"third brick past the tile", 1, 1, 3, 9, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document& doc = host().newDocument("R", ImageMode::Gray, 8, 10, 8, 72);
        AlphaChannel a = doc.newAlphaChannel(std::make_shared<Plane>(10, 8, 8, 0));
        a.name = "Design";
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 10; ++x)
                a.plane->setSample(x, y, uint32_t(1 + x + y * 10));
        doc.alphas.push_back(a);
        const Plane before = *a.plane;
        alignas(8) unsigned char tile[520] = {};
        const TLiveObject lentTile(ULiveObjects::kRepeatTile, tile, sizeof tile);
        tile[0] = c.rowsShift;
        std::memcpy(tile + 4, &c.numerator, 4);
        std::memcpy(tile + 8, &c.denominator, 4);
        const int32_t r[4] = {0, 0, kH, kW};
        std::memcpy(tile + 16, r, sizeof r);
        const Desc request = Desc()
                                 .e("Cmd ", "TCmd", "RpNO")
                                 .ptr("Rapp", tile)
                                 .obj("Ofst", "Pnt ", Desc().i("Hrzn", c.offH).i("Vrtc", c.offV))
                                 .s("ChnN", "Design");
        ASSERT_EQ(replyCode(kRapportPixels, request), "OK  ");
        // Where a point of the plane falls in the tile.
        const int32_t length = c.rowsShift ? kW : kH;
        const int32_t drop = c.denominator ? length * c.numerator / c.denominator : c.numerator % length;
        auto mod = [](int32_t v, int32_t m) { return ((v % m) + m) % m; };
        auto fdiv = [&](int32_t v, int32_t m) { return (v - mod(v, m)) / m; };
        auto design = [&](int32_t x, int32_t y) {
            if (c.rowsShift)
                return before.sample(mod(x - drop * fdiv(y, kH), kW), mod(y, kH));
            return before.sample(mod(x, kW), mod(y - drop * fdiv(x, kW), kH));
        };
        const Plane& after = *doc.alphas[0].plane;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                const uint32_t want = x < kW && y < kH ? design(x - c.offH, y - c.offV) : before.sample(x, y);
                EXPECT_EQ(after.sample(x, y), want) << x << "," << y;
            }
    }
}

TEST_F(ServiceRequests, AnAbortEndsTheRepeatOfTheChannelInProgressAndTheNextIsStillMoved)
{
    // Two alpha channels moved by (0, 3) in a plain 2 x 6 tile: two pieces each.
    Document& doc = host().newDocument("A", ImageMode::Gray, 8, 6, 2, 72);
    for (const char* name : {"First", "Second"}) {
        AlphaChannel a = doc.newAlphaChannel(std::make_shared<Plane>(6, 2, 8, 0));
        a.name = name;
        for (int32_t x = 0; x < 6; ++x)
            a.plane->setSample(x, 0, uint32_t(10 + x));
        doc.alphas.push_back(a);
    }
    const std::vector<uint8_t> before = doc.alphas[0].plane->bytes;
    alignas(8) unsigned char tile[520] = {};
    const TLiveObject lentTile(ULiveObjects::kRepeatTile, tile, sizeof tile);
    const int32_t r[4] = {0, 0, 2, 6};
    std::memcpy(tile + 16, r, sizeof r);
    auto request = [&] {
        return Desc()
            .e("Cmd ", "TCmd", "RpNO")
            .ptr("Rapp", tile)
            .obj("Ofst", "Pnt ", Desc().i("Hrzn", 3).i("Vrtc", 0))
            .i64("CMCm", 0)
            .i64("CMLM", 0)
            .i64("CMTr", 0)
            .i64("CMAC", 3)
            .i64("CMSl", 0);
    };
    auto row = [](const Plane& p) {
        std::vector<uint32_t> v;
        for (int32_t x = 0; x < 6; ++x)
            v.push_back(p.sample(x, 0));
        return v;
    };
    const std::vector<uint32_t> moved = {13, 14, 15, 10, 11, 12};
    // The pixels of a row that the move has reached, and those it left as they were.
    auto reached = [&](const Plane& p) {
        int moves = 0, kept = 0;
        for (int32_t x = 0; x < 6; ++x) {
            moves += p.sample(x, 0) == moved[size_t(x)];
            kept += p.sample(x, 0) == uint32_t(10 + x);
        }
        return std::make_pair(moves, kept);
    };
    // The abort test is asked after each piece: an abort answered to the
    // first leaves the first channel with one piece moved, the other as it was.
    host().abortScript = {true};
    ASSERT_EQ(replyCode(kRapportPixels, request()), "OK  ");
    EXPECT_EQ(reached(*doc.alphas[0].plane), std::make_pair(3, 3));
    EXPECT_EQ(row(*doc.alphas[1].plane), moved);
    // The same abort on the second channel's first piece: the first channel is whole.
    doc.alphas[0].plane->bytes = before;
    doc.alphas[1].plane->bytes = before;
    host().abortScript = {false, false, true};
    ASSERT_EQ(replyCode(kRapportPixels, request()), "OK  ");
    EXPECT_EQ(row(*doc.alphas[0].plane), moved);
    EXPECT_EQ(reached(*doc.alphas[1].plane), std::make_pair(3, 3));
    EXPECT_TRUE(host().abortScript.empty());
    // The caller's progress object gets a step a channel.
    RecordedProgress progress;
    ASSERT_EQ(replyCode(kRapportPixels, request().ptr("Prgs", &progress)), "OK  ");
    EXPECT_EQ(progress.reports, (std::vector<std::pair<double, double>>{{0, 2}, {1, 2}, {2, 2}}));
}

} // namespace
} // namespace qelhost::testing
