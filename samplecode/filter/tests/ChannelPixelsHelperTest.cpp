// The channel pixels service: one table of plays ('Info', 'Read', 'Writ',
// 'RdWr' and the requests they refuse), run on fresh documents and buffers
// against the shipped ChannelPixelsHelper bundle. Anchors check the
// results, and a digest of each play's reply, document planes, buffer
// channels, channel map and ruler origin pins every other pixel to the
// outcome recorded when the host's former in-process copy of the service
// and the bundle were compared play by play.

#include "HiddenFilterTesting.h"

#include "CPILayerPort.h"
#include "ChannelPortTraffic.h"
#include "ULiveObjects.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <cstring>
#include <functional>

using namespace qelhost;
using namespace qelhost::testing;

namespace {

// Plays requests to the channel pixels service and checks the replies, the document and the buffer
// they leave. For the table, run() builds a document and, where a row has bounds, a painted
// buffer, sends the row's request and flattens the result into an Outcome. Replies, anchors and
// digests are tied to the rows by index, so a row put in the middle moves the ones after it. The
// later tests build their own documents for what a row can't express: many alpha channels, failing
// suite calls, failing ports and masks wider than the document.
constexpr const char* kEvent = "TvexRdWrChannelPixels_UniqueString";

struct Outcome {
    std::string reply;
    // The anchors index this list directly: for each layer its planes and then its transparency,
    // then the alpha channels, the selection and last the buffer's channels.
    std::vector<std::vector<uint8_t>> planes; // the document's, then the buffer's
    std::vector<uint8_t> map;
    // The ruler origin is in 16.16 fixed point, and bufferMode is 0 for a play without a buffer.
    int32_t rulerH = 0, rulerV = 0, bufferMode = 0;
    bool operator==(const Outcome&) const = default;
};

// The digest of every field of an outcome.
uint64_t digestOf(const Outcome& o)
{
    // The recorded digests hold for this choice and order of fields; a new field here means
    // recording them anew.
    hiddentest::Digest d;
    d.text(o.reply);
    for (const std::vector<uint8_t>& p : o.planes)
        d.bytes(p);
    return d.bytes(o.map).value(o.rulerH).value(o.rulerV).value(o.bufferMode).get();
}

// A lent repeat record and repeat settings.
struct Tile {
    qelTypes::TVRapportInfo record{};
    // Holds the address of this object's own record, so a Tile has to stay where it was built.
    // record is declared first and so outlives lent, as members are destroyed in reverse order.
    TLiveObject lent{ULiveObjects::kRepeatTile, &record, sizeof record};
    Tile(int32_t dropN, int32_t dropD, int32_t originV, int32_t originH)
    {
        record.horizontal = 1;
        record.dropNumerator = dropN;
        record.dropDenominator = dropD;
        record.offsetVertical = originV;
        record.offsetHorizontal = originH;
    }
};
// The vertical distance comes first. The table below uses positive distances for gaps, negative
// ones for overlaps and 0, 0 for tiles laid edge to edge.
struct Settings {
    qelTypes::TRepeatInfo info{};
    TLiveObject lent{ULiveObjects::kRepeatSettings, &info, sizeof info};
    // The first three bytes of the default colour are the levels buffer() paints into some pixels
    // of its first three channels, so a write finds pixels of that colour.
    Settings(int16_t v, int16_t h, const char* blend, std::array<uint8_t, 4> colour = {10, 20, 30, 40})
    {
        info.verticalDistance = v;
        info.horizontalDistance = h;
        info.blendMode = code(blend);
        std::memcpy(info.color, colour.data(), 4);
    }
};

// Picks the mode, depth and layers that design() builds. RgbLayer is Rgb with one more layer,
// which moves the alpha channels and the selection to higher plane indexes.
enum class Design { Rgb, RgbLayer, Rgb16, Gray, Cmyk16, Multichannel, Lab };

// Has a replyOf() of its own that turns a failed call into the text "failed", so refusals and
// answers fit one list of expected replies.
class ChannelPixelsHelper : public HostFixture {
protected:
    // Neighbours differ by 7 across and 13 down (modulo 256), so a copy shifted by a pixel shows.
    // With salt 3, pixel (1, 2) gets 7 + 26 + 150 = 183, or 183 x 257 = 47031 at 16 bits.
    static void paint(Plane& p, int32_t salt)
    {
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x)
                p.setSample(x, y, uint32_t((x * 7 + y * 13 + salt * 50) & 0xFF) * (p.depth == 16 ? 257 : 1));
    }
    Document& design(Design kind)
    {
        Document& doc = kind == Design::Multichannel ? multichannel(24, 16, 5) : rgbDocument(24, 16);
        // Starts from zero so that a ruler origin found in an outcome was set by the play.
        doc.rulerOriginH = doc.rulerOriginV = 0;
        if (kind == Design::Gray || kind == Design::Cmyk16 || kind == Design::Lab) {
            doc.mode = kind == Design::Gray  ? ImageMode::Gray
                       : kind == Design::Lab ? ImageMode::Lab
                                             : ImageMode::CMYK;
            doc.depth = kind == Design::Cmyk16 ? 16 : 8;
            // The count follows from the mode, so the mode is set first. CMYK needs four planes
            // where RGB has three; resize() adds the fourth as a null pointer, which must be
            // filled before outcome() reads its bytes.
            doc.layers[0].planes.resize(size_t(doc.modeChannelCount()));
        }
        if (kind == Design::Rgb16)
            doc.depth = 16;
        if (kind == Design::RgbLayer)
            addLayer(doc, "Design");
        // Painting comes last, once the mode, depth, layers and number of planes are settled.
        hiddentest::PaintDesign(doc, paint);
        return doc;
    }

    // Every channel of a buffer: the composite chain, the merged copies,
    // the transparencies and the alpha channels.
    static std::vector<CPIChannelPort*> channelsOf(CPILayerPort& port)
    {
        // The order of this list fixes where a buffer's channels stand in an Outcome, which the
        // anchors and digests depend on.
        std::vector<CPIChannelPort*> all;
        // Takes the null of a failed lookup and skips a channel that an earlier lookup has already
        // found, so the lookups below may overlap.
        auto add = [&](CPIChannelPort* c) {
            if (c && std::find(all.begin(), all.end(), c) == all.end())
                all.push_back(c);
        };
        for (CPIChannelPort* c = port.GetCompositeChannel(); c;
             c = static_cast<CPIChannelPort*>(c->GetNextItem()))
            add(c);
        // Types 1, 2 and 3 are the colour channels and 16 the transparency, here looked up among
        // the merged copies.
        for (int16_t type : {1, 2, 3, 16})
            add(port.FindChannelByType(type, CPILayerPort::kMergedID));
        add(port.FindChannelByType(16, 0));
        // Looks up the alpha indexes 0 to 3; the plays of the table select no alpha index above 1.
        for (uint32_t n = 0; n < 4; ++n)
            add(port.FindChannelByAlphaIndex(n));
        return all;
    }

    // A buffer over `bounds` with the channels of `map`, painted.
    std::unique_ptr<CPILayerPort> buffer(const qelTypes::VRect& bounds, const qelTypes::TChannelMap& map,
                                         int32_t depth = 8, int32_t mode = 3)
    {
        auto port =
            std::make_unique<CPILayerPort>(const_cast<PSChannelPortsSuite1*>(ports()), mode, nullptr, depth);
        EXPECT_EQ(port->SetChannelMap(map), 0);
        EXPECT_EQ(port->SetBounds(bounds), 0);
        // The first channel is painted with salt 3, the next with 4 and so on, which gives the
        // channels different contents.
        int32_t salt = 3;
        for (CPIChannelPort* c : channelsOf(*port)) {
            // Sizes the plane by the channel's own bounds rather than by the argument, so the
            // write below covers just what the channel has.
            const qelTypes::VRect b = c->GetBounds();
            Plane p(b.right - b.left, b.bottom - b.top, depth, 0);
            // The increment counts for the lines below: salt is already 4 for the first channel
            // and 5 for the second, so they get 10 and 20 in every third column of row 1, and
            // later channels get 30.
            paint(p, salt++);
            // Some pixels of the transparent colour, for the transparency a write makes.
            for (int32_t x = 0; x < p.width; x += 3)
                p.setSample(x, 1, salt == 4 ? 10 : salt == 5 ? 20 : 30);
            ::VRect r{b.top, b.left, b.bottom, b.right};
            // The row step is in bits, hence the factor 8: a row of 24 bytes is 192.
            PixelMemoryDesc m{p.bytes.data(), int32(p.rowBytes() * 8), depth, 0, depth};
            EXPECT_EQ(ports()->WritePixelsToBaseLevel(c->GetPIChannelPort(), &r, &m), 0);
        }
        return port;
    }

    Outcome outcome(const std::string& reply, const Document& doc, CPILayerPort* port,
                    const qelTypes::TChannelMap* map)
    {
        // The values go in the order of Outcome's members: reply, planes, map, horizontal and
        // vertical ruler origin, buffer mode.
        Outcome o{reply, {}, {}, doc.rulerOriginH, doc.rulerOriginV, port ? port->GetMode() : 0};
        for (const Layer& l : doc.layers) {
            // A layer's transparency follows its own planes. In a document with a second layer on
            // a plain RGB background, planes 0 to 2 are the background, 3 to 5 the layer and 6 the
            // layer's transparency.
            for (const PlanePtr& p : l.planes)
                o.planes.push_back(p->bytes);
            if (l.transparency)
                o.planes.push_back(l.transparency->bytes);
        }
        for (const AlphaChannel& a : doc.alphas)
            o.planes.push_back(a.plane->bytes);
        o.planes.push_back(doc.selection->bytes);
        if (port)
            for (CPIChannelPort* c : channelsOf(*port)) {
                const qelTypes::VRect b = c->GetBounds();
                // Rows are packed without padding: 24 columns by 16 rows at 16 bits take 48 x 16 =
                // 768 bytes. The anchors compare these bytes directly with the document's.
                std::vector<uint8_t> bytes(size_t((b.right - b.left) * c->GetDepth() / 8) *
                                           size_t(b.bottom - b.top));
                ::VRect r{b.top, b.left, b.bottom, b.right};
                PixelMemoryDesc m{bytes.data(), (b.right - b.left) * c->GetDepth(), c->GetDepth(), 0,
                                  c->GetDepth()};
                EXPECT_EQ(ports()->ReadPixelsFromLevel(c->GetPIChannelPort(), 0, &r, &m), 0);
                o.planes.push_back(bytes);
            }
        // Takes the map's raw bytes, also those the service leaves alone, which is why run() gives
        // them known values first.
        if (map)
            o.map.assign(reinterpret_cast<const uint8_t*>(map), reinterpret_cast<const uint8_t*>(map + 1));
        return o;
    }

    std::string replyOf(const Descriptor& d)
    {
        // Three results are told apart: "failed" for an error code, "none" for success without a
        // reply, and otherwise the value under 'Rslt'.
        std::optional<Descriptor> reply;
        if (play(kEvent, d, 2, &reply) != 0) {
            // A failed call may still hand back a descriptor, but it must not carry a result that
            // a caller could take for an answer.
            EXPECT_FALSE(reply && reply->find(FourCC("Rslt")));
            return "failed";
        }
        if (!reply)
            return "none";
        // 'Rslt' has to be the reply's single item.
        EXPECT_EQ(reply->items.size(), 1u);
        return enumValue(*reply, "Rslt");
    }
};

// The order is top, left, bottom, right, so rect(0, 0, 6, 8) is 6 rows by 8 columns, the size of
// the tile buffers below.
Desc rect(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    return Desc().i("Top ", top).i("Left", left).i("Btom", bottom).i("Rght", right);
}

// A request as the callers send it, masks composite, layer mask,
// transparency, merged composite, merged transparency, alpha, selection.
Desc request(const char* cmd, const void* pntr, const void* rapp, const void* rapd, Desc from, Desc to,
             std::array<uint64_t, 7> masks, int32_t offV = 0, int32_t offH = 0, bool origin = false,
             bool create = false, bool withTo = true, size_t maskCount = 7)
{
    Desc d = Desc()
                 .e("Cmd ", "TCmd", cmd)
                 .ptr("Pntr", pntr)
                 .ptr("Rapp", rapp)
                 .ptr("RapD", rapd)
                 .ptr("Prgs", nullptr)
                 .obj("From", "Rctn", from);
    // Leaves out the target rectangle for the play that expects 'NoTo'.
    if (withTo)
        d.obj("T   ", "Rctn", to);
    // The parameters give the vertical offset first while the point is built horizontal first: the
    // arguments 1, 2 mean one row down and two columns across.
    d.b("DOrg", origin).b("CrCh", create).obj("DOff", "Pnt ", Desc().i("Hrzn", offH).i("Vrtc", offV));
    const char* keys[] = {"CMCm", "CMLM", "CMTr", "CMMC", "CMMT", "CMAC", "CMSl"};
    // A maskCount of 6 drops the last key, 'CMSl', which the missing-mask play uses.
    for (size_t i = 0; i < maskCount; ++i)
        d.i64(keys[i], int64_t(masks[i]));
    return d;
}

// Each argument is a bit mask with one bit for a channel: mapOf(7, 1, 3) asks for three composite
// channels, a transparency and two alpha channels. The remaining fields stay zero.
qelTypes::TChannelMap mapOf(uint64_t composite, uint64_t transparency, uint64_t alpha,
                            uint64_t mergedComposite = 0)
{
    qelTypes::TChannelMap m{};
    m.composite = composite;
    m.transparency = transparency;
    m.groups[1] = mergedComposite;
    m.extra = alpha;
    return m;
}

struct Play {
    const char* name;
    Design design = Design::Rgb;
    // The request, given the buffer (or the map, or null) it is to use.
    std::function<Desc(void* pntr)> request;
    // Without bounds the play gets no buffer, and its request is given the memory controller
    // instead, unless info is set.
    std::optional<qelTypes::VRect> bounds = std::nullopt; // the buffer's, when the play has one
    qelTypes::TChannelMap channels{};
    // Passes the lent channel map as 'Pntr' and adds the map's bytes to the outcome.
    bool info = false;
    // Copied into the host's abort script before the request and cleared right after it.
    std::vector<bool> aborts = {};
    // 0 stands for the default that run() sets, 0x150000.
    uint32_t hostVersion = 0;
    int32_t depth = 8, bufferMode = 3; // the buffer's (16-bit RGB is mode 11)
};

// Runs the whole table first and checks afterwards, so the anchors can pick outcomes by their
// index and a digest that differs comes with the play's name.
TEST_F(ChannelPixelsHelper, TheBundleAnswersEveryPlayWithItsRecordedOutcome)
{
    // The requests capture these by reference and send the addresses of their records, so they are
    // declared before the table and live to the end of the test.
    const Tile drop(1, 2, 0, 0), origin(1, 1, 3, 5), brick(1, 3, 2, 0);
    const Settings gaps(2, 3, "Nrml"), overlapNormal(-2, -3, "Nrml"), overlapMultiply(-1, -2, "Mltp"),
        strange(1, 1, "Scrn"), plain(0, 0, "Nrml");
    // An ordinary int that is never lent; plays send its address where the service expects a live
    // object.
    int forged = 0;
    const qelTypes::VRect whole{0, 0, 16, 24}, tile{0, 0, 6, 8};
    // Despite its name it selects the three composite channels alone.
    const auto all = std::array<uint64_t, 7>{7, 0, 0, 0, 0, 0, 0};
    // The checks below use fixed row numbers: 0 and 3 ('Info'), 6 and 39 ('Read'), 15, 16, 19 and
    // 21 ('Writ') and 34 to 38 (refused requests).
    const std::vector<Play> plays = {
        {"Info RGB",
         Design::Rgb,
         [](void* m) { return Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", m); },
         {},
         {},
         true},
        {"Info layer",
         Design::RgbLayer,
         [](void* m) { return Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", m); },
         {},
         {},
         true},
        {"Info gray",
         Design::Gray,
         [](void* m) { return Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", m); },
         {},
         {},
         true},
        {"Info CMYK 16",
         Design::Cmyk16,
         [](void* m) { return Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", m); },
         {},
         {},
         true},
        {"Info multichannel",
         Design::Multichannel,
         [](void* m) { return Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", m); },
         {},
         {},
         true},
        {"Info Lab",
         Design::Lab,
         [](void* m) { return Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", m); },
         {},
         {},
         true},
        {"Read whole", Design::Rgb,
         [&](void* b) {
             // Asks for six channels, the selection included, of a buffer that has five. The
             // expected reply is still "OK  ".
             return request("Read", b, nullptr, nullptr, rect(0, 0, 16, 24), rect(0, 0, 16, 24),
                            {7, 0, 0, 0, 0, 3, 1});
         },
         whole, mapOf(7, 0, 3)},
        {"Read twice as wide, scaled", Design::Rgb,
         [&](void* b) {
             // Halves both directions, 16 rows to 8 and 48 columns to 24; the 48 columns are two
             // document widths, so the source also runs past the right edge.
             return request("Read", b, nullptr, nullptr, rect(0, 0, 16, 48), rect(0, 0, 8, 24), all);
         },
         whole, mapOf(7, 0, 0)},
        {"Read from the tile origin across a drop", Design::Rgb,
         [&](void* b) {
             return request("Read", b, &origin.record, nullptr, rect(0, 0, 16, 24), rect(0, 0, 16, 24), all,
                            1, 2);
         },
         whole, mapOf(7, 0, 0)},
        {"Read across a brick", Design::Rgb,
         [&](void* b) {
             // 32 rows are two document heights, so the source runs on into the next repeat, where
             // the drop of 1/3 shows.
             return request("Read", b, &brick.record, nullptr, rect(0, 0, 32, 24), rect(0, 0, 16, 24), all);
         },
         whole, mapOf(7, 0, 0)},
        {"Read creating merged and alpha channels", Design::RgbLayer,
         [&](void* b) {
             // The buffer starts with an empty map; the create flag lets the read add the channels
             // it needs.
             return request("Read", b, nullptr, nullptr, rect(0, 0, 16, 24), rect(0, 0, 16, 24),
                            {7, 0, 1, 7, 0, 3, 0}, 0, 0, false, true);
         },
         whole, mapOf(0, 0, 0)},
        {"Read stops at a channel the buffer lacks", Design::Rgb,
         [&](void* b) {
             // Asks for two alpha channels where the buffer has the first one. The expected reply
             // is "OK  ", not an error.
             return request("Read", b, nullptr, nullptr, rect(0, 0, 16, 24), rect(0, 0, 16, 24),
                            {7, 0, 0, 0, 0, 3, 0});
         },
         whole, mapOf(7, 0, 1)},
        {"Read by name", Design::Rgb,
         [&](void* b) {
             return request("Read", b, nullptr, nullptr, rect(0, 0, 16, 24), rect(0, 0, 16, 24), all)
                 .s("ChnN", "Spot blue")
                 .b("CrCh", true);
         },
         whole, mapOf(7, 0, 0)},
        {"Read an abort ends the first channel only",
         Design::Rgb,
         [&](void* b) {
             // The source is two document heights and widths, and the abort script is {false,
             // true}. The abort isn't passed on as an error: the expected reply is "OK  ".
             return request("Read", b, &drop.record, nullptr, rect(0, 0, 32, 48), rect(0, 0, 16, 24), all);
         },
         whole,
         mapOf(7, 0, 0),
         false,
         {false, true}},
        {"Read for an old host",
         Design::Rgb,
         [&](void* b) {
             // The same kind of scaled read, here in the columns alone, under the host version
             // 0x70000 set below.
             return request("Read", b, nullptr, nullptr, rect(0, 0, 16, 48), rect(0, 0, 16, 24), all);
         },
         whole,
         mapOf(7, 0, 0),
         false,
         {},
         0x70000},
        {"Writ repeated", Design::Rgb,
         [&](void* b) {
             // 24 columns hold exactly three tiles of 8, while 16 rows hold two tiles of 6 and
             // four rows of a third, so a cut tile is covered too.
             return request("Writ", b, nullptr, &plain, rect(0, 0, 6, 8), rect(0, 0, 16, 24),
                            {7, 0, 0, 0, 0, 1, 0});
         },
         tile, mapOf(7, 0, 1)},
        {"Writ with gaps and offset", Design::RgbLayer,
         [&](void* b) {
             // The target ends at row 14 and column 20, short of the document's 16 by 24, so the
             // digest also covers pixels outside it.
             return request("Writ", b, &drop.record, &gaps, rect(0, 0, 6, 8), rect(0, 0, 14, 20),
                            {7, 0, 1, 0, 0, 3, 1}, 1, 2);
         },
         tile, mapOf(7, 1, 3)},
        {"Writ overlapping, normal, transparency made", Design::Rgb,
         [&](void* b) {
             // Neither the document nor the buffer has a transparency here, so the overlap depends
             // on the pixels of the transparent colour that buffer() paints.
             return request("Writ", b, nullptr, &overlapNormal, rect(0, 0, 6, 8), rect(0, 0, 16, 24),
                            {7, 0, 0, 0, 0, 1, 0});
         },
         tile, mapOf(7, 0, 1)},
        {"Writ overlapping, multiplied, with the buffer's transparency", Design::RgbLayer,
         [&](void* b) {
             return request("Writ", b, nullptr, &overlapMultiply, rect(0, 0, 6, 8), rect(0, 0, 16, 24),
                            {7, 0, 1, 0, 0, 0, 1});
         },
         tile, mapOf(7, 1, 0)},
        {"Writ from the tile origin, ruler origin", Design::Rgb,
         [&](void* b) {
             // The target starts at row 10, column 20, and the ruler origin flag is set; the
             // anchor on row 19 expects both numbers negated.
             return request("Writ", b, &origin.record, &plain, rect(0, 0, 6, 8), rect(10, 20, 16, 24), all, 0,
                            0, true);
         },
         tile, mapOf(7, 0, 0)},
        {"Writ by name", Design::Rgb,
         [&](void* b) {
             return request("Writ", b, nullptr, &gaps, rect(0, 0, 6, 8), rect(0, 0, 16, 24), all)
                 .s("ChnN", "Green");
         },
         tile, mapOf(7, 0, 0)},
        {"Writ with an unknown blend", Design::Rgb,
         [&](void* b) {
             // The reply expected for this blend is "OK  " although the document stays as it was.
             return request("Writ", b, nullptr, &strange, rect(0, 0, 6, 8), rect(0, 0, 16, 24), all);
         },
         tile, mapOf(7, 0, 0)},
        {"RdWr with gaps", Design::Rgb,
         [&](void* c) {
             return request("RdWr", c, nullptr, &gaps, rect(2, 3, 8, 11), rect(0, 0, 16, 24),
                            {7, 0, 0, 0, 0, 3, 1});
         }},
        {"RdWr overlapping", Design::RgbLayer,
         [&](void* c) {
             return request("RdWr", c, &drop.record, &overlapNormal, rect(0, 0, 6, 8), rect(0, 0, 16, 24),
                            {7, 0, 1, 0, 0, 1, 0});
         }},
        {"RdWr from outside the document", Design::Rgb,
         [&](void* c) {
             // Rows 10 to 20 and columns 20 to 30 reach past the 16 by 24 document; the call is
             // expected to fail.
             return request("RdWr", c, nullptr, &gaps, rect(10, 20, 20, 30), rect(0, 0, 16, 24), all);
         }},
        {"no command", Design::Rgb, [](void* b) { return Desc().ptr("Pntr", b); }, whole, mapOf(7, 0, 0)},
        {"unknown command", Design::Rgb,
         [&](void* b) {
             // The other keys are complete, so the command is the sole ground for the answer
             // 'Unkn'.
             return request("Frob", b, nullptr, nullptr, rect(0, 0, 1, 1), rect(0, 0, 1, 1), all);
         },
         whole, mapOf(7, 0, 0)},
        {"no Pntr", Design::Rgb, [](void*) { return Desc().e("Cmd ", "TCmd", "Read"); }, whole,
         mapOf(7, 0, 0)},
        {"a null Pntr", Design::Rgb,
         [](void*) { return Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", nullptr); }},
        {"no Rapp, later keys unread", Design::Rgb,
         [&](void* b) { return Desc().e("Cmd ", "TCmd", "Read").ptr("Pntr", b).ptr("Prgs", &forged); }, whole,
         mapOf(7, 0, 0)},
        {"no RapD", Design::Rgb,
         [&](void* b) {
             // The expected reply is 'NoTo', the same as for a missing target. The address under
             // 'Prgs' isn't lent, yet the answer is a code and no failure, so the reading ends
             // before that key matters.
             return Desc().e("Cmd ", "TCmd", "Read").ptr("Pntr", b).ptr("Rapp", nullptr).ptr("Prgs", &forged);
         },
         whole, mapOf(7, 0, 0)},
        {"no To", Design::Rgb,
         [&](void* b) {
             return request("Read", b, nullptr, nullptr, rect(0, 0, 16, 24), rect(0, 0, 16, 24), all, 0, 0,
                            false, false, false);
         },
         whole, mapOf(7, 0, 0)},
        {"no DOff", Design::Rgb,
         [&](void* b) {
             // The masks are missing as well, and the answer is 'NoOf' rather than 'NoCT': the
             // offset is asked for before the masks.
             return Desc()
                 .e("Cmd ", "TCmd", "Read")
                 .ptr("Pntr", b)
                 .ptr("Rapp", nullptr)
                 .ptr("RapD", nullptr)
                 .obj("From", "Rctn", rect(0, 0, 1, 1))
                 .obj("T   ", "Rctn", rect(0, 0, 1, 1));
         },
         whole, mapOf(7, 0, 0)},
        {"a missing mask", Design::Rgb,
         [&](void* b) {
             return request("Read", b, nullptr, nullptr, rect(0, 0, 16, 24), rect(0, 0, 16, 24), all, 0, 0,
                            false, false, true, 6);
         },
         whole, mapOf(7, 0, 0)},
        {"a forged Pntr", Design::Rgb,
         [&](void*) {
             return request("Writ", &forged, nullptr, nullptr, rect(0, 0, 6, 8), rect(0, 0, 16, 24), all);
         }},
        {"a channel map as the buffer", Design::Rgb,
         [&](void*) {
             // This address is lent, but as repeat settings and not as a buffer; being live isn't
             // enough, the kind has to match.
             return request("Writ", &plain.info, nullptr, nullptr, rect(0, 0, 6, 8), rect(0, 0, 16, 24), all);
         }},
        {"a forged Rapp", Design::Rgb,
         [&](void* b) {
             // The buffer is good here, so the refusal comes from the repeat record.
             return request("Writ", b, &forged, nullptr, rect(0, 0, 6, 8), rect(0, 0, 16, 24), all);
         },
         tile, mapOf(7, 0, 0)},
        {"an empty From", Design::Rgb,
         [&](void* b) {
             return request("Writ", b, nullptr, nullptr, rect(0, 0, 0, 8), rect(0, 0, 16, 24), all);
         },
         tile, mapOf(7, 0, 0)},
        {"a rectangle beyond 32 bits", Design::Rgb,
         [&](void* b) {
             // Each edge fits 32 bits but the width doesn't: 2147483000 + 2147483000 = 4294966000,
             // above the largest int32 of 2147483647.
             return request("Writ", b, nullptr, nullptr, rect(0, 0, 6, 8),
                            rect(0, -2147483000, 16, 2147483000), all);
         },
         tile, mapOf(7, 0, 0)},
        {"Read 16-bit",
         Design::Rgb16,
         [&](void* b) {
             // The buffer's depth and mode, 16 and 11 below, go with the 16-bit design.
             return request("Read", b, nullptr, nullptr, rect(0, 0, 16, 24), rect(0, 0, 16, 24),
                            {7, 0, 0, 0, 0, 3, 0});
         },
         whole,
         mapOf(7, 0, 3),
         false,
         {},
         0,
         16,
         11},
        {"Writ 16-bit repeated",
         Design::Rgb16,
         [&](void* b) {
             return request("Writ", b, nullptr, &plain, rect(0, 0, 6, 8), rect(0, 0, 16, 24),
                            {7, 0, 0, 0, 0, 0, 0});
         },
         tile,
         mapOf(7, 0, 0),
         false,
         {},
         0,
         16,
         11},
        {"Writ 16-bit with gaps",
         Design::Rgb16,
         [&](void* b) {
             return request("Writ", b, nullptr, &gaps, rect(0, 0, 6, 8), rect(0, 0, 16, 24),
                            {7, 0, 0, 0, 0, 0, 0});
         },
         tile,
         mapOf(7, 0, 0),
         false,
         {},
         0,
         16,
         11},
    };
    // One reply for each row, in the table's order; the comments mark the groups.
    const std::vector<std::string> replies = {
        "OK  ",   "OK  ",   "OK  ",   "OK  ",   "OK  ",   "OK  ",                         // Info
        "OK  ",   "OK  ",   "OK  ",   "OK  ",   "OK  ",   "OK  ", "OK  ", "OK  ", "OK  ", // Read
        "OK  ",   "OK  ",   "OK  ",   "OK  ",   "OK  ",   "OK  ", "OK  ",                 // Writ
        "OK  ",   "OK  ",   "failed",                                                     // RdWr
        "NoCd",   "Unkn",   "NoPt",   "NoPt",   "NoRp",   "NoTo", "NoTo", "NoOf", "NoCT",
        "failed", "failed", "failed", "failed", "failed", "OK  ", "OK  ", "OK  "};
    // The loop below indexes the replies by the row just played.
    ASSERT_EQ(replies.size(), plays.size());

    auto run = [&](const Play& p) {
        Document& doc = design(p.design);
        // Set anew for each play, so a row with its own version doesn't affect the next.
        host().config().version = p.hostVersion ? p.hostVersion : 0x150000;
        host().abortScript = p.aborts;
        qelTypes::TChannelMap map{};
        // The mode and the reserved bytes get values that can be told from an answer, so the map
        // shows what 'Info' wrote and what it left.
        map.mode = -1;
        std::memset(map.reserved, 0x5A, sizeof map.reserved);
        TLiveObject lentMap{ULiveObjects::kChannelMap, &map, sizeof map};
        std::unique_ptr<CPILayerPort> port;
        if (p.bounds)
            port = buffer(*p.bounds, p.channels, p.depth, p.bufferMode);
        int controller = 0;
        TLiveObject lentController{ULiveObjects::kMemoryController, &controller, sizeof controller};
        // 'Info' gets the map, a play with bounds its buffer, and the others the memory
        // controller.
        void* pntr = p.info ? static_cast<void*>(&map) : port ? static_cast<void*>(port.get()) : &controller;
        const std::string reply = replyOf(p.request(pntr));
        // Cleared before outcome() reads the buffer, so leftover entries can't touch those reads
        // or the next play.
        host().abortScript.clear();
        return outcome(reply, doc, port.get(), p.info ? &map : nullptr);
    };

    std::vector<Outcome> outcomes;
    for (const Play& p : plays) {
        SCOPED_TRACE(p.name);
        outcomes.push_back(run(p));
        // The outcome has just been appended, so size() - 1 is the index of the current row.
        EXPECT_EQ(outcomes.back().reply, replies[outcomes.size() - 1]);
    }

    // Anchors. 'Info' on RGB with a mask and a spot channel: composite 7,
    // alpha 3, the alpha types 14 and 20.
    {
        qelTypes::TChannelMap m;
        std::memcpy(&m, outcomes[0].map.data(), sizeof m);
        EXPECT_EQ(m.mode, 3);
        EXPECT_EQ(m.composite, 7u);
        EXPECT_EQ(m.extra, 3u);
        EXPECT_EQ(m.further, 1u);
        // The reserved bytes hold a 16-bit type for each alpha channel: 15 and 20 here, followed
        // by a 0 that replaced the filling of 0x5A bytes.
        int16_t types[3];
        std::memcpy(types, m.reserved, sizeof types);
        EXPECT_EQ(types[0], 15); // masked areas
        EXPECT_EQ(types[1], 20);
        EXPECT_EQ(types[2], 0);
        std::memcpy(&m, outcomes[3].map.data(), sizeof m);
        // The CMYK design at 16 bits: composite 15 is four bits, one for each ink.
        EXPECT_EQ(m.mode, 13);
        EXPECT_EQ(m.composite, 15u);
    }
    // 'Read whole' copies every selected channel unchanged: the buffer's
    // channels (composite, alpha, the selection is not in the buffer: the
    // read stops there) equal the document's planes.
    {
        const Outcome& o = outcomes[6];
        // Three composite planes, two alpha channels and the selection; the buffer's channels
        // start after them.
        const size_t document = 3 + 2 + 1;
        ASSERT_EQ(o.planes.size(), document + 5);
        for (size_t c = 0; c < 5; ++c)
            EXPECT_EQ(o.planes[document + c], o.planes[c]) << c;
        EXPECT_EQ(o.bufferMode, 3);
    }
    // 'Writ repeated' lays the 6 x 8 tile over the whole document.
    {
        const Outcome& o = outcomes[15];
        // Makes sure the buffer's first channel is there before the line below refers to it.
        ASSERT_GT(o.planes.size(), size_t(3 + 2 + 1));
        const std::vector<uint8_t>& red = o.planes[0];
        const std::vector<uint8_t>& tileRed = o.planes[3 + 2 + 1];
        // Folds a document pixel back into the tile. Pixel x = 10, y = 7 falls on row 1, column 2,
        // which is byte 1 x 8 + 2 = 10 of the tile.
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 24; ++x)
                ASSERT_EQ(red[size_t(y * 24 + x)], tileRed[size_t((y % 6) * 8 + x % 8)]) << x << "," << y;
    }
    // Gaps of a positive shift: the written area starts as the fill, and
    // 'DOff' (1, 2) leaves its first row to it: red c0, green c1, the
    // transparency 0, the mask 0xFF.
    {
        const Outcome& o = outcomes[16];
        // Planes 3 and 4 are the layer's red and green, 6 its transparency and 7 the first alpha
        // channel, as the background's three planes come first.
        EXPECT_EQ(o.planes[3][0], 10);
        EXPECT_EQ(o.planes[4][0], 20);
        EXPECT_EQ(o.planes[6][0], 0);
        EXPECT_EQ(o.planes[7][0], 0xFF);
    }
    // 16-bit channels read unchanged too.
    {
        const Outcome& o = outcomes[39];
        ASSERT_EQ(o.planes.size(), size_t(6 + 5));
        for (size_t c = 0; c < 5; ++c)
            EXPECT_EQ(o.planes[6 + c], o.planes[c]) << c;
    }
    // The ruler origin goes to minus the top-left of 'To' in 16.16.
    EXPECT_EQ(outcomes[19].rulerH, -20 * 65536);
    // For a target at row 10, column 20 this is -655360, and -1310720 horizontally.
    EXPECT_EQ(outcomes[19].rulerV, -10 * 65536);
    // An unknown blend writes nothing; neither does a refused request.
    const Outcome untouched = run(plays[21]);
    // These rows all use the plain RGB design, so their first six planes line up: three composite,
    // two alpha channels and the selection.
    for (size_t i : {size_t(21), size_t(34), size_t(35), size_t(36), size_t(37), size_t(38)})
        for (size_t p = 0; p < 6; ++p)
            EXPECT_EQ(outcomes[i].planes[p], untouched.planes[p]) << plays[i].name;

    // One digest a play, in the table's order (reduced reads hold the means
    // the host's scaled read gives).
    const std::vector<uint64_t> digests = {
        0x99f38b6eba0090ffull, 0x4be6e190fc79476eull, 0x6d1a3d63cb5e47ddull, 0x32408ba897a43f30ull,
        0xc0b33712b46c7c5bull, 0x00210c43ed2b1915ull, 0xfe3021be09ceea79ull, 0x2c7fa46ccb010cf9ull,
        0x9c6474d2fdc6f638ull, 0x5b9e2e6c76d2c239ull, 0xa389bb732d9fd178ull, 0xbd4c1c82fc5b5d66ull,
        0xb9ee2e49a04d472eull, 0x924bd7a342259a75ull, 0xcaf848ead642d3f9ull, 0xd987a8263883c596ull,
        0x536d74bc58195ca9ull, 0x009f10ba28d4a499ull, 0x62fa63724bb19794ull, 0xace07c03dd917437ull,
        0x038ce13b935bc0faull, 0x8287669d63ba306aull, 0xb931215bcf78d885ull, 0xdae8170aff83a465ull,
        0x58555291d0158a9eull, 0x070e94a742515207ull, 0x9da94c44eb8357f5ull, 0x534b3161d447a554ull,
        0x93676ba9f9c636d4ull, 0x8e2e563a91fad9d6ull, 0x07dfa93f0daac23dull, 0x07dfa93f0daac23dull,
        0xb07938a83bff3f05ull, 0x63fb052632b38f97ull, 0x58555291d0158a9eull, 0x58555291d0158a9eull,
        0x93bc65795eef3d2dull, 0x93bc65795eef3d2dull, 0x93bc65795eef3d2dull, 0x12871ed1bb704e8full,
        0x033ea2bfff6ae0f6ull, 0x0c572a505e5611a2ull,
    };
    ASSERT_EQ(digests.size(), plays.size());
    // Rows that leave the same state share a digest: 36 to 38, three refused writes with equal
    // buffers, have one value.
    for (size_t i = 0; i < plays.size(); ++i)
        EXPECT_EQ(digestOf(outcomes[i]), digests[i]) << plays[i].name;
}

// Uses the shared fixture, whose replyOf() takes the event name as well.
class ChannelPixelsCalls : public hiddentest::HiddenFilterTest {};

// Gives the document 58 alpha channels, two more than a buffer takes, and looks at both sides of
// the limit: index 55 is there and index 56 isn't.
TEST_F(ChannelPixelsCalls, AlphaChannelsBeyondTheBuffersFiftySixAreNeitherReadNorCounted)
{
    Document& doc = rgbDocument(4, 3);
    for (int a = 0; a < 58; ++a) {
        AlphaChannel alpha;
        alpha.name = "Alpha " + std::to_string(a);
        alpha.alphaID = doc.nextAlphaId++;
        alpha.colorIndicates = code("MskA");
        // Fills each channel with its own number, so the value 55 read back later proves which
        // channel arrived.
        alpha.plane = std::make_shared<Plane>(4, 3, 8, uint8_t(a));
        doc.alphas.push_back(alpha);
    }
    qelTypes::TChannelMap map{};
    TLiveObject lentMap{ULiveObjects::kChannelMap, &map, sizeof map};
    ASSERT_EQ(replyOf(kEvent, Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", &map)), "OK  ");
    // The mask has a bit for each of the 58 channels, while the types below are checked up to the
    // 56th.
    EXPECT_EQ(map.extra, (uint64_t(1) << 58) - 1);
    int16_t last = 0;
    // Types are two bytes each, so the one of index 55 starts at byte 110.
    std::memcpy(&last, map.reserved + 2 * 55, 2);
    EXPECT_EQ(last, 15);

    CPILayerPort port(const_cast<PSChannelPortsSuite1*>(ports()), 3, nullptr, 8);
    ASSERT_EQ(port.SetBounds(qelTypes::VRect{0, 0, 3, 4}), 0);
    // Selects all 64 possible alpha channels and lets the read create what the buffer lacks; it
    // was given bounds but no channel map.
    ASSERT_EQ(replyOf(kEvent, request("Read", &port, nullptr, nullptr, rect(0, 0, 3, 4), rect(0, 0, 3, 4),
                                      {0, 0, 0, 0, 0, ~uint64_t(0), 0}, 0, 0, false, true)),
              "OK  ");
    ASSERT_NE(port.FindChannelByAlphaIndex(55), nullptr);
    EXPECT_EQ(port.FindChannelByAlphaIndex(56), nullptr);
    std::vector<uint8_t> got(12);
    ::VRect r{0, 0, 3, 4};
    // A row is 4 samples of 8 bits, hence 32.
    PixelMemoryDesc m{got.data(), 32, 8, 0, 8};
    ASSERT_EQ(ports()->ReadPixelsFromLevel(port.FindChannelByAlphaIndex(55)->GetPIChannelPort(), 0, &r, &m),
              0);
    EXPECT_EQ(got, std::vector<uint8_t>(12, 55));
}

// Fails the first suite call of the service, then the second and so on, until a round passes in
// which no call was left to fail.
TEST_F(ChannelPixelsCalls, AnyFailingSuiteCallLeavesNoReplyAndTheDocumentWhole)
{
    Document& doc = rgbDocument(12, 8);
    const std::vector<uint8_t> before = doc.layers[0].planes[0]->bytes;
    qelTypes::TChannelMap map{};
    TLiveObject lent{ULiveObjects::kChannelMap, &map, sizeof map};
    DescriptorEventID event = 0;
    ASSERT_EQ(control()->StringIDToTypeID(kEvent, &event), 0);
    for (uint64_t k = 1;; ++k) {
        SCOPED_TRACE(k);
        // Built before the failure is armed, so that its own suite calls aren't the ones counted.
        PIActionDescriptor request = make(Desc().e("Cmd ", "TCmd", "Info").ptr("Pntr", &map));
        PIActionDescriptor reply = nullptr;
        // Clears the last round's answer, which could otherwise pass for this round's.
        map = {};
        host().failCall = {k, -108, false};
        const OSErr result = control()->Play(&reply, event, request, 2);
        const bool fired = host().failCall.fired;
        // Disarmed before the reply is read and freed, since those steps call the suites as well.
        host().failCall = {};
        const bool answered = reply && value(reply).find(FourCC("Rslt"));
        if (reply)
            desc()->Free(reply);
        desc()->Free(request);
        // k has gone past the service's last call, so this round ran undisturbed and must succeed
        // in full. It is also what ends the loop.
        if (!fired) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(answered);
            break;
        }
        // A call the service may do without (the host's version, a suite it
        // does not use) leaves a whole answer; any other leaves no reply.
        if (answered) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(map.composite, 7u);
        } else {
            EXPECT_NE(result, 0);
        }
    }
    EXPECT_EQ(doc.layers[0].planes[0]->bytes, before);
}

// A buffer channel's samples, read through the host's port.
std::vector<uint8_t> samplesOf(const PSChannelPortsSuite1* suite, CPIChannelPort* channel)
{
    const qelTypes::VRect b = channel->GetBounds();
    // Counts one byte for a sample, so this serves 8-bit channels alone.
    std::vector<uint8_t> got(size_t((b.right - b.left) * (b.bottom - b.top)));
    ::VRect r{b.top, b.left, b.bottom, b.right};
    PixelMemoryDesc m{got.data(), (b.right - b.left) * 8, 8, 0, 8};
    EXPECT_EQ(suite->ReadPixelsFromLevel(channel->GetPIChannelPort(), 0, &r, &m), 0);
    return got;
}

// The green channel fails in the middle, with one channel before it and one after it: blue shows
// that the call went on, red that finished work isn't undone.
TEST_F(ChannelPixelsCalls, AChannelThatFailsEndsTheCallWithItsErrorOnceTheOthersAreDone)
{
    Document& doc = rgbDocument(4, 3);
    // The planes hold 10, 20 and 30, so a channel copied to the wrong place can't pass.
    for (int c = 0; c < 3; ++c)
        doc.layers[0].planes[size_t(c)] = std::make_shared<Plane>(4, 3, 8, uint8_t(10 * (c + 1)));
    CPILayerPort port(const_cast<PSChannelPortsSuite1*>(ports()), 3, nullptr, 8);
    ASSERT_EQ(port.SetChannelMap(mapOf(7, 0, 0)), 0);
    ASSERT_EQ(port.SetBounds(qelTypes::VRect{0, 0, 3, 4}), 0);
    CPIChannelPort* red = port.FindChannelByType(1, 0);
    CPIChannelPort* green = port.FindChannelByType(2, 0);
    CPIChannelPort* blue = port.FindChannelByType(3, 0);
    ASSERT_TRUE(red && green && blue);
    const Desc read =
        request("Read", &port, nullptr, nullptr, rect(0, 0, 3, 4), rect(0, 0, 3, 4), {7, 0, 0, 0, 0, 0, 0});
    const Desc write =
        request("Writ", &port, nullptr, nullptr, rect(0, 0, 3, 4), rect(0, 0, 3, 4), {7, 0, 0, 0, 0, 0, 0});

    // 'Read': the buffer's green channel refuses its pixels; red and blue
    // are still read, and the caller gets the channel's error.
    failPortWrite(host(), green->GetPIChannelPort(), 1, -39);
    std::optional<Descriptor> reply;
    // Calls play() directly, since the test needs the error code and not just the fact of a
    // failure.
    EXPECT_EQ(play(kEvent, read, 2, &reply), -39);
    EXPECT_FALSE(reply && reply->find(FourCC("Rslt")));
    EXPECT_EQ(samplesOf(ports(), red), std::vector<uint8_t>(12, 10));
    // Still the zeros of the new buffer: the refused write left nothing behind.
    EXPECT_EQ(samplesOf(ports(), green), std::vector<uint8_t>(12, 0));
    EXPECT_EQ(samplesOf(ports(), blue), std::vector<uint8_t>(12, 30));
    failPortWrite(host(), green->GetPIChannelPort(), 0, 0);
    // With the failure lifted the same request succeeds, so the error above came from the port and
    // not from the request.
    ASSERT_EQ(replyOf(kEvent, read), "OK  ");

    // 'Writ': the buffer's green channel cannot be read; red and blue are
    // still written, and the caller gets the channel's error.
    for (CPIChannelPort* c : {red, green, blue}) {
        // The values 1, 2 and 3 differ from the document's 10, 20 and 30, so a written plane can
        // be told from an untouched one.
        std::vector<uint8_t> bytes(12, uint8_t(c == red ? 1 : c == green ? 2 : 3));
        ::VRect r{0, 0, 3, 4};
        PixelMemoryDesc m{bytes.data(), 32, 8, 0, 8};
        ASSERT_EQ(ports()->WritePixelsToBaseLevel(c->GetPIChannelPort(), &r, &m), 0);
    }
    failPortRead(host(), green->GetPIChannelPort(), 1, -43);
    EXPECT_EQ(play(kEvent, write, 2, &reply), -43);
    EXPECT_FALSE(reply && reply->find(FourCC("Rslt")));
    EXPECT_EQ(doc.layers[0].planes[0]->bytes, std::vector<uint8_t>(12, 1));
    // Green keeps the document's own value, as its source couldn't be read.
    EXPECT_EQ(doc.layers[0].planes[1]->bytes, std::vector<uint8_t>(12, 20));
    EXPECT_EQ(doc.layers[0].planes[2]->bytes, std::vector<uint8_t>(12, 3));
    failPortRead(host(), green->GetPIChannelPort(), 0, 0);
}

TEST_F(ChannelPixelsCalls, AMaskWiderThanTheDocumentDoesTheChannelsItHas)
{
    // Three composite channels, two alpha channels, a selection, no layer.
    // The callers send masks of their mode whatever the document holds (a
    // card's filter rectangle reads 0xF of an RGB document): bits past a
    // list's channels select nothing and the call goes on.
    Document& doc = rgbDocument(4, 3);
    for (const char* name : {"Mask", "Spot"}) {
        AlphaChannel a;
        a.name = name;
        a.alphaID = doc.nextAlphaId++;
        a.colorIndicates = code("MskA");
        a.plane = std::make_shared<Plane>(4, 3, 8, uint8_t(90));
        doc.alphas.push_back(a);
    }
    doc.selection = std::make_shared<Plane>(4, 3, 8, uint8_t(255));
    const std::vector<uint8_t> before = doc.layers[0].planes[0]->bytes;
    // One buffer serves all the cases: the reads create and fill its channels, and the later
    // 'Writ' puts them back.
    CPILayerPort port(const_cast<PSChannelPortsSuite1*>(ports()), 3, nullptr, 8);
    ASSERT_EQ(port.SetBounds(qelTypes::VRect{0, 0, 3, 4}), 0);
    int controller = 0;
    TLiveObject lentController{ULiveObjects::kMemoryController, &controller, sizeof controller};
    // The low 57 bits, far more than any of the document's channel lists has.
    const uint64_t every = 0x01FFFFFFFFFFFFFFull;
    struct Case {
        const char* command;
        // composite, layer mask, transparency, merged composite, merged transparency, alpha, selection
        std::array<uint64_t, 7> masks;
    };
    auto answer = [&](const Case& c) {
        // 'RdWr' works without a buffer and gets the memory controller in its place.
        void* pntr = std::string(c.command) == "RdWr" ? static_cast<void*>(&controller) : &port;
        return replyOf(kEvent, request(c.command, pntr, nullptr, nullptr, rect(0, 0, 3, 4), rect(0, 0, 3, 4),
                                       c.masks, 0, 0, false, true));
    };
    // The order matters: 'Writ' comes after the reads, so the buffer already holds the document's
    // own pixels when they are written.
    const Case cases[] = {
        {"Read", {0xF, 0, 0, 0, 0, 0, 0}}, // a fourth composite channel
        {"Read", {0, 0, 0, 0, 0, 0x4, 0}}, // a third alpha channel
        {"Read", {0, 0, 0, 0, 0, 0, 0x2}}, // a second selection
        {"Read", {0, 1, 0, 0, 0, 0, 0}},   // a layer mask
        {"Read", {7, 0, 0, 0, 0, 3, 1}},
        {"Read", {7, 0, 0, 0, 0, ~uint64_t(0), 0}},
        {"Writ", {every, every, every, 0, 0, every, every}},
        {"RdWr", {every, 0, 0, 0, 0, 3, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answer(c), "OK  ") << c.command << " " << ::testing::PrintToString(c.masks);
    // Source and target are the same rectangle without shift or offset, so even the two writing
    // cases must leave the red plane as it was.
    EXPECT_EQ(doc.layers[0].planes[0]->bytes, before);
}


} // namespace
