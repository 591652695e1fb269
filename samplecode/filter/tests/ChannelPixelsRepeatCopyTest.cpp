// The channel pixels service's 'RdWr' without spacing copies the tile's rows
// into each channel: checked against the pixel-by-pixel repeat it replaced,
// on random layers with transparency and masks, alpha channels and the
// selection, odd document and tile sizes, tile origins, drops and bricks,
// destination offsets and destinations reaching past the document, at every
// sample depth the service writes (1, 8 and 16 bits).

#include "HiddenFilterTesting.h"

#include "CRepeater.h"
#include "CRepeaterIterator.h"
#include "ULiveObjects.h"
#include "UVRapport.h"
#include "qelTypes.h"

#include <algorithm>
#include <random>

using namespace qelhost;
using namespace qelhost::testing;

namespace {

// Each case fills a document with random samples, works out the expected planes with
// RepeatedByPixels, sends one call through replyOf and compares the planes byte for byte. The
// expected planes come first because the call writes into the same document they are computed
// from. written() gathers the planes before and after the call, and its fixed order is what pairs
// a result with its expectation. The reference takes the placement of the copies from UVRapport
// and CRepeater, so it is independent in how it moves pixels, not in where the pieces go.
constexpr const char* kEvent = "TvexRdWrChannelPixels_UniqueString";

using qelTypes::VRect;

int32_t Height(const VRect& r)
{
    return r.bottom - r.top;
}
int32_t Width(const VRect& r)
{
    return r.right - r.left;
}
// The vertical shift comes first here, as in VRect's own order of top, left, bottom, right.
VRect Moved(const VRect& r, int32_t dv, int32_t dh)
{
    return {r.top + dv, r.left + dh, r.bottom + dv, r.right + dh};
}

// The reference: one channel repeated pixel by pixel. The tile is 'From' of
// the channel as it was, rearranged by the tile origin, with the pixels the
// channel had; its copies go over 'To' moved by the offset, in the
// repeater's order, each pixel that falls on the channel copied.
Plane RepeatedByPixels(const Plane& channel, qelTypes::TVRapportInfo record, const VRect& from,
                       const VRect& to, int32_t offV, int32_t offH)
{
    // 'record' is a by-value copy, so the rectangles set here never reach the caller's record,
    // which is also lent to the call.
    record.rapportRect = from;
    record.finalRect = to;
    const int32_t th = Height(from), tw = Width(from);
    Plane tile(tw, th, channel.depth, 0);
    // Marks the tile pixels that had a source inside the channel. Without it, the zeros the tile
    // starts with would be copied out as if they were samples.
    std::vector<uint8_t> present(size_t(tw) * size_t(th), 0);
    // Takes tile position first, then channel position, each as x before y. A pixel outside either
    // one is skipped and stays unmarked in 'present'.
    auto take = [&](int32_t tx, int32_t ty, int32_t x, int32_t y) {
        if (tx < 0 || ty < 0 || tx >= tw || ty >= th || x < 0 || y < 0 || x >= channel.width ||
            y >= channel.height)
            return;
        tile.setSample(tx, ty, channel.sample(x, y));
        present[size_t(ty) * size_t(tw) + size_t(tx)] = 1;
    };
    const int32_t ov = record.offsetVertical, oh = record.offsetHorizontal;
    if (ov == 0 && oh == 0) {
        for (int32_t y = 0; y < th; ++y)
            for (int32_t x = 0; x < tw; ++x)
                take(x, y, from.left + x, from.top + y);
    } else {
        VRect sources[4], destinations[4];
        uint32_t mask = 0;
        // With an origin the tile is put together from up to four pieces, and 'mask' has one bit
        // for each piece in use. The rectangle goes in moved by the origin, {3, 5, 14, 12} with
        // origin 4, 3 becoming {7, 8, 18, 15}, so the origin is subtracted from the destinations
        // below to get back to channel positions.
        UVRapport::CalculateSrcAndDst4Rects(Moved(from, ov, oh), record, sources, destinations, mask);
        for (int i = 0; i < 4; ++i)
            if (mask >> i & 1)
                for (int32_t y = 0; y < Height(sources[i]); ++y)
                    for (int32_t x = 0; x < Width(sources[i]); ++x)
                        take(sources[i].left + x, sources[i].top + y, destinations[i].left - oh + x,
                             destinations[i].top - ov + y);
    }
    // Starting from the channel keeps the old value wherever no copy lands. The samples were
    // already gathered in 'tile', so a copy that covers 'From' can't change what later copies
    // read.
    Plane out = channel;
    CRepeater repeater;
    EXPECT_EQ(repeater.SetRapport(record, {0, 0}), 0);
    // The offset is used twice: as the repeater's origin here and in the shift of each piece
    // below.
    repeater.SetOriginH(offH);
    repeater.SetOriginV(offV);
    CRepeaterIterator it(&repeater);
    VRect s{}, d{};
    for (bool more = it.InitVRectRepeatIterator(to, &s, &d, 1.0); more;
         more = it.NextVRectRepeatIterator(&s, &d)) {
        // Shift from tile to channel position: the corner of 'To' lands on the offset, not on its
        // own coordinates. With to.top -3 and offV -2, a piece with d.top -3 and s.top 0 gets dv
        // -2, so tile rows 0 and 1 fall above the channel and row 2 lands on row 0.
        const int32_t dv = d.top - to.top + offV - s.top, dh = d.left - to.left + offH - s.left;
        for (int32_t ty = std::max(s.top, 0); ty < std::min(s.bottom, th); ++ty)
            for (int32_t tx = std::max(s.left, 0); tx < std::min(s.right, tw); ++tx) {
                const int32_t x = tx + dh, y = ty + dv;
                if (x >= 0 && y >= 0 && x < out.width && y < out.height &&
                    present[size_t(ty) * size_t(tw) + size_t(tx)])
                    out.setSample(x, y, tile.sample(tx, ty));
            }
    }
    return out;
}

Desc rect(const VRect& r)
{
    return Desc().i("Top ", r.top).i("Left", r.left).i("Btom", r.bottom).i("Rght", r.right);
}

struct Case {
    const char* name;
    int32_t depth;
    // Width comes before height, the reverse of the rectangles and offsets, which put the vertical
    // value first.
    int32_t width, height;
    // Top, left, bottom, right, with bottom and right exclusive: {3, 5, 14, 12} is a tile of 11
    // rows by 7 columns.
    VRect from, to;
    int32_t dropN, dropD, vertical; // the tile record's drop and direction
    int32_t originV, originH;       // the tile record's origin
    int32_t offV, offH;             // 'DOff'
};

class ChannelPixelsRepeatCopy : public hiddentest::HiddenFilterTest {
protected:
    static void randomize(Plane& p, std::mt19937& random)
    {
        // The distribution includes its upper bound, so samples span the full range of the depth,
        // and any depth other than 16 or 8 gets 0 or 1.
        std::uniform_int_distribution<uint32_t> any(0, p.depth == 16 ? 65535 : p.depth == 8 ? 255 : 1);
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x)
                p.setSample(x, y, any(random));
    }

    // A document of random layers: a background and a layer on top with a
    // transparency and an enabled mask (the target), two alpha channels and
    // a selection.
    Document& design(const Case& c, std::mt19937& random)
    {
        Document& doc = rgbDocument(c.width, c.height);
        if (c.depth == 1) {
            // A 1-bit document keeps its single layer, which is then also the one written() picks
            // as the last.
            doc.mode = ImageMode::Bitmap;
            doc.layers[0].planes.resize(size_t(doc.modeChannelCount()));
        } else {
            addLayer(doc, "Design");
        }
        doc.depth = c.depth;
        // Puts a new plane of the case's depth in place of whatever the pointer held, so entries
        // added by the resize are filled too.
        auto fresh = [&](PlanePtr& p) {
            p = std::make_shared<Plane>(c.width, c.height, c.depth, 0);
            randomize(*p, random);
        };
        for (Layer& l : doc.layers) {
            for (PlanePtr& p : l.planes)
                fresh(p);
            if (l.transparency)
                fresh(l.transparency);
        }
        if (c.depth != 1) {
            Layer& top = doc.layers.back();
            top.hasUserMask = top.userMaskEnabled = true;
            fresh(top.userMask);
        }
        for (const char* name : {"Mask", "Spot"}) {
            AlphaChannel a;
            a.name = name;
            a.alphaID = doc.nextAlphaId++;
            a.colorIndicates = code("MskA");
            fresh(a.plane);
            doc.alphas.push_back(a);
        }
        fresh(doc.selection);
        return doc;
    }

    // Every plane the call may write: the target layer's channels,
    // transparency and mask, the alpha channels and the selection.
    static std::vector<PlanePtr> written(Document& doc)
    {
        // The order is color planes, transparency, mask, alpha channels, selection, and an absent
        // transparency or mask takes no place. With three color planes and both of those present,
        // index 3 is the transparency, 4 the mask, 5 and 6 the alpha channels and 7 the selection.
        Layer& l = doc.layers.back();
        std::vector<PlanePtr> planes = l.planes;
        for (const PlanePtr& p : {l.transparency, l.userMask})
            if (p)
                planes.push_back(p);
        for (const AlphaChannel& a : doc.alphas)
            planes.push_back(a.plane);
        planes.push_back(doc.selection);
        return planes;
    }
};

TEST_F(ChannelPixelsRepeatCopy, EveryChannelIsThePixelByPixelRepeatOfItsTile)
{
    // Most tiles don't divide the destination evenly: 7 rows by 5 columns in 23 by 37 leaves 2
    // rows and 2 columns over, so copies cut at the edges are covered.
    const Case cases[] = {
        {"8 bits, plain tile at the corner", 8, 37, 23, {0, 0, 7, 5}, {0, 0, 23, 37}, 1, 1, 0, 0, 0, 0, 0},
        {"8 bits, inner tile, drop and origin",
         8,
         41,
         29,
         {3, 5, 14, 12},
         {0, 0, 29, 41},
         1,
         2,
         0,
         4,
         3,
         0,
         0},
        {"8 bits, vertical brick, offsets", 8, 33, 31, {2, 1, 11, 14}, {0, 0, 31, 33}, 1, 3, 1, 2, 5, 3, 7},
        {"8 bits, destination past the document",
         8,
         29,
         19,
         {1, 2, 10, 9},
         {-3, -5, 25, 40},
         1,
         2,
         0,
         0,
         0,
         -2,
         4},
        {"8 bits, destination inside", 8, 45, 27, {0, 3, 6, 16}, {5, 7, 20, 38}, 2, 5, 0, 1, 6, 1, -3},
        {"8 bits, one-pixel tile", 8, 17, 13, {4, 4, 5, 5}, {0, 0, 13, 17}, 1, 1, 0, 0, 0, 0, 0},
        {"8 bits, tile the whole document", 8, 23, 17, {0, 0, 17, 23}, {0, 0, 17, 23}, 1, 1, 0, 6, 9, 0, 0},
        {"16 bits, inner tile, drop and origin",
         16,
         39,
         25,
         {3, 5, 14, 12},
         {0, 0, 25, 39},
         1,
         2,
         0,
         4,
         3,
         0,
         0},
        {"16 bits, brick, offsets past the document",
         16,
         31,
         21,
         {2, 3, 9, 16},
         {-2, -4, 30, 35},
         1,
         3,
         1,
         2,
         5,
         5,
         -6},
        {"16 bits, plain tile", 16, 35, 19, {0, 0, 5, 7}, {0, 0, 19, 35}, 1, 1, 0, 0, 0, 0, 0},
        {"1 bit, odd tile and offsets", 1, 43, 21, {1, 3, 8, 14}, {0, 0, 21, 43}, 1, 2, 0, 3, 2, 1, 5},
        {"1 bit, plain tile", 1, 29, 15, {0, 0, 5, 9}, {0, 0, 15, 29}, 1, 1, 0, 0, 0, 0, 0},
    };
    // The fixed seed repeats the same pixels on each run with the same standard library. One
    // generator serves all the cases, so inserting a case changes the pixels of those after it.
    std::mt19937 random(20261229);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document& doc = design(c, random);
        std::vector<Plane> expected;
        qelTypes::TVRapportInfo record{};
        // The record holds the direction as 'horizontal', the inverse of the case's 'vertical'.
        record.horizontal = c.vertical ? 0 : 1;
        record.dropNumerator = c.dropN;
        record.dropDenominator = c.dropD;
        record.offsetVertical = c.originV;
        record.offsetHorizontal = c.originH;
        const std::vector<PlanePtr> planes = written(doc);
        for (const PlanePtr& p : planes)
            expected.push_back(RepeatedByPixels(*p, record, c.from, c.to, c.offV, c.offH));

        int controller = 0;
        // These are named locals so that they last past the call below, which is given the same
        // two addresses.
        TLiveObject lentController{ULiveObjects::kMemoryController, &controller, sizeof controller};
        TLiveObject lentRecord{ULiveObjects::kRepeatTile, &record, sizeof record};
        // The low 57 bits are set and the sign bit is clear, so the casts to int64_t keep the
        // value.
        const uint64_t every = 0x01FFFFFFFFFFFFFFull;
        const Desc d = Desc()
                           .e("Cmd ", "TCmd", "RdWr")
                           .ptr("Pntr", &controller)
                           .ptr("Rapp", &record)
                           .ptr("RapD", nullptr)
                           .ptr("Prgs", nullptr)
                           .obj("From", "Rctn", rect(c.from))
                           .obj("T   ", "Rctn", rect(c.to))
                           .b("DOrg", false)
                           .b("CrCh", true)
                           .obj("DOff", "Pnt ", Desc().i("Hrzn", c.offH).i("Vrtc", c.offV))
                           .i64("CMCm", int64_t(every))
                           .i64("CMLM", int64_t(every))
                           .i64("CMTr", int64_t(every))
                           .i64("CMMC", 0)
                           .i64("CMMT", 0)
                           .i64("CMAC", int64_t(every))
                           .i64("CMSl", int64_t(every));
        // A failed ASSERT leaves the whole test, so the cases after it don't run.
        ASSERT_EQ(replyOf(kEvent, d), "OK  ");
        // Gathered anew, so that a plane the call replaced with another object is compared, not
        // the old one.
        const std::vector<PlanePtr> after = written(doc);
        // Guards the indexing of 'expected' in the loop.
        ASSERT_EQ(after.size(), expected.size());
        // Whole buffers are compared, so a pixel changed outside the repeat fails as well.
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i]->bytes, expected[i].bytes) << "plane " << i;
    }
}

} // namespace
