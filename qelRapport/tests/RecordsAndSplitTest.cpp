#include "UVRapport.h"
#include "qelRapport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using qelTypes::VRect;

bool operator==(const VRect& a, const VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

qelTypes::TVRapportInfo tile(int w, int h, bool rowsShift, int a, int b)
{
    qelTypes::TVRapportInfo r{};
    qelRapp_ResetVRapport(&r, w, h, 30000);
    r.horizontal = rowsShift;
    r.dropNumerator = a;
    r.dropDenominator = b;
    return r;
}

TEST(TileSplit, CutsARectangleAtTheTileEdges)
{
    VRect src[4], dst[4];
    uint32_t mask = 0;
    UVRapport::CalculateSrcAndDst4Rects({0, 0, 50, 50}, tile(100, 100, true, 1, 1), src, dst, mask);
    EXPECT_EQ(mask, 1u);
    EXPECT_TRUE(src[0] == (VRect{0, 0, 50, 50}));

    UVRapport::CalculateSrcAndDst4Rects({80, 80, 130, 130}, tile(100, 100, true, 1, 1), src, dst, mask);
    EXPECT_EQ(mask, 15u);
    EXPECT_TRUE(src[0] == (VRect{80, 80, 100, 100}));
    EXPECT_TRUE(src[1] == (VRect{80, 0, 100, 30}));
    EXPECT_TRUE(src[2] == (VRect{0, 80, 30, 100}));
    EXPECT_TRUE(src[3] == (VRect{0, 0, 30, 30}));
    EXPECT_TRUE(dst[1] == (VRect{80, 100, 100, 130}));
    EXPECT_TRUE(dst[3] == (VRect{100, 100, 130, 130}));
    // Columns dropped: the middle two swap places.
    UVRapport::CalculateSrcAndDst4Rects({80, 80, 130, 130}, tile(100, 100, false, 1, 1), src, dst, mask);
    EXPECT_TRUE(src[1] == (VRect{0, 80, 30, 100}));
    EXPECT_TRUE(src[2] == (VRect{80, 0, 100, 30}));

    // Column 1 of a 1/2 column drop is 50 rows down.
    UVRapport::CalculateSrcAndDst4Rects({0, 100, 10, 110}, tile(100, 100, false, 1, 2), src, dst, mask);
    EXPECT_EQ(mask, 1u);
    EXPECT_TRUE(src[0] == (VRect{50, 0, 60, 10}));
}

TEST(TileSplit, TheSourceFormMarksEveryPieceComputed)
{
    VRect src[4], dst[4];
    uint32_t mask = 0;
    UVRapport::CalculateSrcAndDst4Rects({50, 0, 150, 50}, tile(100, 100, true, 1, 1), src, dst, mask);
    EXPECT_EQ(mask, 5u);
    UVRapport::CalculateSrc4Rects({50, 0, 150, 50}, tile(100, 100, true, 1, 1), src, mask);
    EXPECT_EQ(mask, 7u);

    qelRapp_Ref handle = qelRapp_InitRapportEx(200, 200, 100, 100, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    const VRect r{50, 0, 150, 50};
    EXPECT_EQ(qelRapp_CalculateSrc4VRects(handle, &r, src), 7);
    EXPECT_EQ(qelRapp_CalculateSrc4VRects(nullptr, &r, src), 0);
    qelRapp_EndRapport(handle);
}

TEST(TileSplit, TheSplitPlacesEveryCopyWhereTheWalkDoes)
{
    // Drops that do not divide the tile evenly, columns and rows, and drops
    // of more than one tile: every piece the walk lays, split at the tile
    // borders, is that one piece with the walk's own source.
    struct TCase {
        int w, h;
        bool rowsShift;
        int a, b;
    } cases[] = {
        {100, 100, false, 1, 3}, {100, 100, false, 2, 3}, {97, 50, false, 3, 7}, {100, 100, false, 4, 3},
        {64, 33, false, 1, 2},   {100, 100, true, 1, 3},  {50, 70, true, 2, 3},  {101, 40, true, 5, 4},
        {100, 100, false, 30, 0}, {100, 100, true, 130, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << (c.rowsShift ? " rows " : " columns ") << c.a
                                          << "/" << c.b);
        qelRapp_Ref handle = qelRapp_InitRapportEx(0, 0, c.w, c.h, c.rowsShift, c.a, c.b, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(handle, nullptr);
        int sx, sy, sw, sh, dx, dy, dw, dh;
        int pieces = 0, differing = 0;
        std::string first;
        for (int more = qelRapp_InitRepeat(handle, -3 * c.w, -2 * c.h, 17 * c.w, 9 * c.h, &sx, &sy, &sw, &sh, &dx,
                                           &dy, &dw, &dh);
             more; more = qelRapp_GetNextRect(handle, &sx, &sy, &sw, &sh, &dx, &dy, &dw, &dh), ++pieces) {
            const VRect piece{dy, dx, dy + dh, dx + dw};
            VRect sources[4];
            const int mask = qelRapp_CalculateSrc4VRects(handle, &piece, sources);
            if (mask != 1 || !(sources[0] == (VRect{sy, sx, sy + sh, sx + sw}))) {
                if (differing++ == 0)
                    first = "the piece at " + std::to_string(dx) + "," + std::to_string(dy) + ": the walk's source " +
                            std::to_string(sx) + "," + std::to_string(sy) + ", the split's " +
                            std::to_string(sources[0].left) + "," + std::to_string(sources[0].top) + " (mask " +
                            std::to_string(mask) + ")";
            }
        }
        EXPECT_GT(pieces, 100);
        EXPECT_EQ(differing, 0) << first;
        qelRapp_EndRapport(handle);
    }
}

TEST(RapportRecords, RescaleTheTileRecord)
{
    qelTypes::TVRapportInfo r{};
    qelRapp_ResetVRapport(&r, 1000, 400, 2000);
    EXPECT_TRUE(r.finalRect == (VRect{0, 0, 1200, 2000}));

    r = tile(100, 100, false, 30, 0);
    r.offsetVertical = -3;
    qelRapp_UpdateVRapport(&r, 100, 250);
    EXPECT_EQ(r.dropNumerator, 75);
    EXPECT_EQ(r.offsetVertical, -8); // -7.5 rounds away from zero
    qelRapp_UpdateVRapport(&r, 100, 125);
    EXPECT_EQ(r.offsetVertical, -4);
    r = tile(100, 100, false, 1, 3);
    r.offsetHorizontal = -3;
    qelRapp_UpdateVRapport(&r, 50, 300);
    EXPECT_EQ(r.dropNumerator, 1);
    EXPECT_EQ(r.dropDenominator, 3);
    EXPECT_EQ(r.offsetHorizontal, -2);
    EXPECT_TRUE(r.rapportRect == (VRect{0, 0, 300, 50}));
}

TEST(RapportRecords, RepeatLayout)
{
    qelTypes::TRepeatInfo r{};
    qelRapp_ResetRepeat(&r, 200);
    EXPECT_EQ(r.version, 16);
    EXPECT_EQ(r.blendMode, 0x4E726D6Cu);
    EXPECT_EQ(r.color[2], 255);
    EXPECT_DOUBLE_EQ(r.secondResolution, 50);
    r.firstResolution = 150;
    r.firstPercentage = 0;
    qelRapp_UpdateRepeat(&r, 100);
    EXPECT_DOUBLE_EQ(r.firstResolution, 100);
    EXPECT_DOUBLE_EQ(r.firstPercentage, 100);
    EXPECT_DOUBLE_EQ(r.secondResolution, 25);

    qelTypes::TRepeatInfo copy = r;
    qelRapp_EndianRepeat(&copy);
    EXPECT_EQ(uint32_t(copy.version), 0x10000000u);
    EXPECT_EQ(copy.color[0], 255);
    qelRapp_EndianRepeat(&copy);
    EXPECT_EQ(std::memcmp(&copy, &r, sizeof r), 0);
}

TEST(RapportRecords, AutomaticRepeatSlots)
{
    auto* r = new qelTypes::TAutoRapportInfo;
    qelRapp_ResetAutoRapport(r);
    EXPECT_EQ(r->version, 64);
    EXPECT_EQ(qelRapp_GetAutoRapportLayerIDIndex(r, 9), -1);
    EXPECT_EQ(qelRapp_AddAutoRapportLayerIDIndex(r, 9), 0);
    EXPECT_EQ(qelRapp_AddAutoRapportLayerIDIndex(r, 9), 1);
    EXPECT_EQ(qelRapp_GetAutoRapportLayerIDIndex(r, 9), 0);
    EXPECT_EQ(qelRapp_RemoveAutoRapportLayerIDIndex(r, 9), 0);
    EXPECT_EQ(qelRapp_GetAutoRapportLayerIDIndex(r, 9), 1);
    for (int i = 0; i < 256; ++i)
        r->layerIDs[i] = i;
    EXPECT_EQ(qelRapp_AddAutoRapportLayerIDIndex(r, 999), -1);

    // Stored form: big-endian, then back.
    r->layerSlots[3][2] = 1.5;
    auto* stored = new qelTypes::TAutoRapportInfo(*r);
    qelRapp_EndianAutoRapport(stored);
    auto* back = new qelTypes::TAutoRapportInfo;
    qelRapp_CopyAutoRapport(back, stored, sizeof *stored);
    EXPECT_EQ(back->version, 64);
    EXPECT_DOUBLE_EQ(back->layerSlots[3][2], 1.5);
    EXPECT_EQ(back->layerIDs[255], 255);

    // A version-16 record keeps its flag and texts and gets empty slots.
    std::vector<uint8_t> old(516, 0);
    old[3] = 16;
    old[4] = 1;
    std::memcpy(&old[5], "Layer 1", 8);
    std::memcpy(&old[261], "8.0 with a long version text", 29);
    qelRapp_CopyAutoRapport(back, old.data(), old.size());
    EXPECT_EQ(back->enabled, 1);
    EXPECT_STREQ(back->referenceLayer, "Layer 1");
    EXPECT_STREQ(back->writerVersion, "8.0 with a long ve");
    EXPECT_EQ(back->layerIDs[0], -1);
    EXPECT_EQ(back->layerSlots[3][2], 0.0);

    old[3] = 48;
    back->enabled = 7;
    qelRapp_CopyAutoRapport(back, old.data(), old.size());
    EXPECT_EQ(back->enabled, 7);
    delete r;
    delete stored;
    delete back;
}

} // namespace
