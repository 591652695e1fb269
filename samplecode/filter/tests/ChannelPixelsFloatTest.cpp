// The channel pixels service on float documents: each repeat inside the
// document (a tile origin, gaps filled with the channels' fills, overlaps
// blended normally and multiplied, with and without a layer transparency)
// leaves a 32-bit document with the samples it leaves the same document at
// 16 bits, a float f standing for the 16-bit sample f x 65535.

#include "HiddenFilterTesting.h"

#include "ULiveObjects.h"
#include "qelRapport.h"
#include "qelTypes.h"

#include <cmath>
#include <cstring>

using namespace qelhost;
using namespace qelhost::testing;

namespace {

// Sends one 'RdWr' request to the channel pixels service for a 16-bit and for a 32-bit document of
// the same design, then compares the planes left behind sample by sample. design() paints the
// document, played() lends the records and sends the request, planesOf() lists the planes in a
// fixed order, and wide() brings both depths to the 16-bit scale. planesOf() copies pointers and
// not bytes, so the comparison relies on design() starting from planes of its own at each call.
constexpr const char* kEvent = "TvexRdWrChannelPixels_UniqueString";

// The edges go top, left, bottom, right: rect(1, 2, 7, 10) is 6 rows by 8 columns.
Desc rect(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    return Desc().i("Top ", top).i("Left", left).i("Btom", bottom).i("Rght", right);
}

// In the table below a positive shift leaves gaps between the tiles and a negative one makes them
// overlap.
struct Play {
    const char* name;
    bool layer;               // a layer with a transparency on the background
    int32_t dropN, dropD;     // the tile record's drop
    int32_t originV, originH; // the tile record's origin
    int16_t shiftV, shiftH;   // the repeat settings' shift
    const char* blend;        // and blend
};

class ChannelPixelsFloat : public hiddentest::HiddenFilterTest {
protected:
    // Level a (0 to 255) at the document's depth: a x 257, or a / 255.
    static uint32_t sampleOf(int32_t depth, uint32_t a)
    {
        // 255 x 257 is 65535, so a byte's range meets both ends of the 16-bit range; level 10
        // becomes 2570.
        if (depth == 16)
            return a * 257;
        // Scaled by 65535 this gives a x 257 again, since 65535 / 255 is 257. The sample is then
        // handed over as the float's bit pattern, not as a converted number.
        const float f = float(a) / 255.0f;
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return bits;
    }
    // The sample on the 16-bit scale.
    static uint32_t wide(const Plane& p, int32_t x, int32_t y)
    {
        const uint32_t v = p.sample(x, y);
        if (p.depth == 16)
            return v;
        float f;
        std::memcpy(&f, &v, 4);
        // Rounds because a / 255 is rarely exact in a float: a product just below 2570 would
        // otherwise be cut to 2569 and count as a difference.
        return uint32_t(std::lround(double(f) * 65535.0));
    }

    Document& design(int32_t depth, bool layer)
    {
        Document& doc = rgbDocument(24, 16);
        if (layer)
            addLayer(doc, "Design");
        doc.depth = depth;
        // The level depends on x, y and salt but not on the depth, which is what makes the two
        // documents comparable. With salt 1, pixel (1, 2) gets 7 + 26 + 50 = 83, and column 0 gets
        // 20.
        hiddentest::PaintDesign(doc, [depth](Plane& p, int32_t salt) {
            for (int32_t y = 0; y < p.height; ++y)
                for (int32_t x = 0; x < p.width; ++x) {
                    // Some pixels of the transparent colour (10, 20, 30) in each channel.
                    const uint32_t a = x % 5 == 0 ? uint32_t(10 + 10 * (salt % 3))
                                                  : uint32_t((x * 7 + y * 13 + salt * 50) & 0xFF);
                    p.setSample(x, y, sampleOf(depth, a));
                }
        });
        return doc;
    }

    static std::vector<PlanePtr> planesOf(const Document& doc)
    {
        std::vector<PlanePtr> planes;
        for (const Layer& l : doc.layers) {
            planes.insert(planes.end(), l.planes.begin(), l.planes.end());
            if (l.transparency)
                planes.push_back(l.transparency);
        }
        for (const AlphaChannel& a : doc.alphas)
            planes.push_back(a.plane);
        // The selection comes last, after the layers and the alpha channels, so an index names the
        // same plane in both runs.
        planes.push_back(doc.selection);
        return planes;
    }

    // The play's document at the depth, after the play.
    std::vector<PlanePtr> played(const Play& p, int32_t depth)
    {
        Document& doc = design(depth, p.layer);
        qelTypes::TVRapportInfo record{};
        record.horizontal = 1;
        record.dropNumerator = p.dropN;
        record.dropDenominator = p.dropD;
        record.offsetVertical = p.originV;
        record.offsetHorizontal = p.originH;
        // The address is lent under its kind and size before it goes into the request. The lending
        // object is a named local so that it still stands when the service reads the record.
        TLiveObject lentRecord{ULiveObjects::kRepeatTile, &record, sizeof record};
        qelTypes::TRepeatInfo settings{};
        settings.verticalDistance = p.shiftV;
        settings.horizontalDistance = p.shiftH;
        settings.blendMode = code(p.blend);
        const uint8_t colour[4] = {10, 20, 30, 40};
        std::memcpy(settings.color, colour, 4);
        TLiveObject lentSettings{ULiveObjects::kRepeatSettings, &settings, sizeof settings};
        // 'RdWr' takes a memory controller under 'Pntr' where 'Read' and 'Writ' take a buffer;
        // here a lent int stands in that place.
        int controller = 0;
        TLiveObject lentController{ULiveObjects::kMemoryController, &controller, sizeof controller};
        // Repeats the 6 by 8 tile at row 1, column 2 over the whole 16 by 24 document, for three
        // composite channels, a transparency, two alpha channels and the selection.
        const Desc d = Desc()
                           .e("Cmd ", "TCmd", "RdWr")
                           .ptr("Pntr", &controller)
                           .ptr("Rapp", &record)
                           .ptr("RapD", &settings)
                           .ptr("Prgs", nullptr)
                           .obj("From", "Rctn", rect(1, 2, 7, 10))
                           .obj("T   ", "Rctn", rect(0, 0, 16, 24))
                           .b("DOrg", false)
                           .b("CrCh", false)
                           .obj("DOff", "Pnt ", Desc().i("Hrzn", 1).i("Vrtc", 2))
                           .i64("CMCm", 7)
                           .i64("CMLM", 0)
                           .i64("CMTr", 1)
                           .i64("CMMC", 0)
                           .i64("CMMT", 0)
                           .i64("CMAC", 3)
                           .i64("CMSl", 1);
        EXPECT_EQ(replyOf(kEvent, d), "OK  ");
        return planesOf(doc);
    }
};

TEST_F(ChannelPixelsFloat, EveryRepeatLeavesAFloatDocumentAsItLeavesItsSixteenBitCopy)
{
    const Play plays[] = {
        {"tile origin across a drop", false, 1, 2, 3, 5, 0, 0, "Nrml"},
        {"gaps filled", true, 1, 1, 0, 0, 2, 3, "Nrml"},
        {"gaps filled from the tile origin", false, 1, 3, 2, 1, 1, 2, "Nrml"},
        {"overlap, normal, transparency made", false, 1, 1, 0, 0, -2, -3, "Nrml"},
        {"overlap, normal, the layer's transparency", true, 1, 2, 0, 0, -2, -3, "Nrml"},
        {"overlap, multiplied, the layer's transparency", true, 1, 1, 1, 2, -1, -2, "Mltp"},
        {"overlap, multiplied, transparency made", false, 1, 1, 0, 0, -1, -2, "Mltp"},
    };
    for (const Play& p : plays) {
        SCOPED_TRACE(p.name);
        const std::vector<PlanePtr> sixteen = played(p, 16), floats = played(p, 32);
        // The loops below index both vectors with one counter.
        ASSERT_EQ(floats.size(), sixteen.size());
        // The play changes the document.
        const std::vector<PlanePtr> before = planesOf(design(16, p.layer));
        // Without this check a service that did nothing would pass, as both documents would still
        // hold the same design.
        bool changed = false;
        for (size_t i = 0; i < before.size(); ++i)
            changed = changed || before[i]->bytes != sixteen[i]->bytes;
        EXPECT_TRUE(changed);
        for (size_t i = 0; i < floats.size(); ++i) {
            // wide() goes by the plane's own depth, so a document that had dropped to 16 bits
            // would otherwise compare equal unnoticed.
            ASSERT_EQ(floats[i]->depth, 32);
            // Counts the differing samples but reports the first alone, which keeps a wholly wrong
            // plane from flooding the log.
            size_t differ = 0;
            for (int32_t y = 0; y < floats[i]->height; ++y)
                for (int32_t x = 0; x < floats[i]->width; ++x)
                    if (wide(*floats[i], x, y) != wide(*sixteen[i], x, y) && differ++ == 0)
                        ADD_FAILURE() << "plane " << i << " at " << x << "," << y << ": float "
                                      << wide(*floats[i], x, y) << ", 16 bits " << wide(*sixteen[i], x, y);
            EXPECT_EQ(differ, 0u) << "plane " << i;
        }
    }
}

} // namespace
