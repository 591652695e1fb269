// The automatic-repeat record as stored: each version only at its exact
// size, texts kept within their fields, the older slots converted; the walk's
// refusal of lattices without positive steps; the library's exported names.
#include "qelRapport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void putBe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

void putBe64(std::vector<uint8_t>& b, size_t at, uint64_t v)
{
    putBe32(b, at, uint32_t(v >> 32));
    putBe32(b, at + 4, uint32_t(v));
}

std::vector<uint8_t> stored(uint32_t version, size_t size)
{
    std::vector<uint8_t> b(size, 0);
    putBe32(b, 0, version);
    b[4] = 1;
    std::memcpy(&b[5], "Base", 5);
    std::memcpy(&b[261], "8.5", 4);
    return b;
}

std::unique_ptr<qelTypes::TAutoRapportInfo> marked()
{
    auto r = std::make_unique<qelTypes::TAutoRapportInfo>();
    std::memset(r.get(), 0x5A, sizeof *r);
    return r;
}

TEST(StoredAutoRapport, EachVersionIsTakenOnlyAtItsOwnSize)
{
    struct Case {
        uint32_t version;
        size_t size;
        bool taken;
    };
    const Case cases[] = {
        {64, 14104, true}, {64, 14103, false}, {64, 14105, false}, {64, 7448, false},
        {48, 7448, true},  {48, 7447, false},  {48, 14104, false}, {32, 7448, true},
        {32, 516, false},  {16, 516, true},    {16, 515, false},   {16, 7448, false},
        {99, 516, false},  {0, 14104, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << c.version << ", " << c.size << " bytes");
        std::vector<uint8_t> bytes = stored(c.version, c.size);
        auto out = marked();
        const auto before = *out;
        EXPECT_EQ(qelRapp_CopyAutoRapport(out.get(), bytes.data(), bytes.size()), c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(out->version, 64);
            EXPECT_EQ(out->enabled, 1);
            EXPECT_STREQ(out->referenceLayer, "Base");
            EXPECT_STREQ(out->writerVersion, "8.5");
        } else {
            EXPECT_EQ(std::memcmp(out.get(), &before, sizeof before), 0);
        }
    }
    // Fewer than the version's four bytes, or none at all.
    auto out = marked();
    const uint8_t three[3] = {0, 0, 0};
    EXPECT_EQ(qelRapp_CopyAutoRapport(out.get(), three, 3), 0);
    EXPECT_EQ(qelRapp_CopyAutoRapport(out.get(), nullptr, 516), 0);
    EXPECT_EQ(out->version, 0x5A5A5A5A);
}

TEST(StoredAutoRapport, VersionFortyEightKeepsItsSlots)
{
    std::vector<uint8_t> bytes = stored(48, 7448);
    const double moves[6] = {1.5, -2.0, 3.25, 4.0, -0.5, 100.0};
    for (int v = 0; v < 6; ++v) {
        putBe64(bytes, 280 + size_t(v) * 8, std::bit_cast<uint64_t>(moves[v]));
        putBe64(bytes, 280 + (127 * 6 + size_t(v)) * 8, std::bit_cast<uint64_t>(-moves[v]));
    }
    for (int slot = 0; slot < 128; ++slot)
        putBe32(bytes, 6424 + size_t(slot) * 4, uint32_t(-1));
    putBe32(bytes, 6424, 7);
    putBe32(bytes, 6424 + 127 * 4, 1234567);
    auto out = marked();
    ASSERT_EQ(qelRapp_CopyAutoRapport(out.get(), bytes.data(), bytes.size()), 1);
    EXPECT_EQ(out->layerIDs[0], 7);
    EXPECT_EQ(out->layerIDs[1], -1);
    EXPECT_EQ(out->layerIDs[127], 1234567);
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(out->layerSlots[0][v], moves[v]);
        EXPECT_EQ(out->layerSlots[127][v], -moves[v]);
        EXPECT_EQ(out->layerSlots[128][v], 0.0);
    }
    EXPECT_EQ(out->layerIDs[128], -1);
    EXPECT_EQ(out->layerIDs[255], -1);
    EXPECT_EQ(qelRapp_GetAutoRapportLayerIDIndex(out.get(), 7), 0);
    EXPECT_EQ(out->reserved[0], 0x5A); // the destination's tail stays
}

TEST(StoredAutoRapport, TextsAreCutToTheirFieldsAndTerminated)
{
    // Version 16: texts without terminators up to the end of the record.
    std::vector<uint8_t> old(516, 'x');
    putBe32(old, 0, 16);
    old[4] = 0;
    auto out = marked();
    ASSERT_EQ(qelRapp_CopyAutoRapport(out.get(), old.data(), old.size()), 1);
    EXPECT_EQ(std::strlen(out->referenceLayer), 255u);
    EXPECT_EQ(std::strlen(out->writerVersion), 18u);
    EXPECT_EQ(out->enabled, 0);

    // Version 64 stored without terminators reads terminated.
    auto full = std::make_unique<qelTypes::TAutoRapportInfo>();
    qelRapp_ResetAutoRapport(full.get());
    std::memset(full->referenceLayer, 'y', sizeof full->referenceLayer);
    std::memset(full->writerVersion, 'z', sizeof full->writerVersion);
    qelRapp_EndianAutoRapport(full.get());
    ASSERT_EQ(qelRapp_CopyAutoRapport(out.get(), full.get(), sizeof *full), 1);
    EXPECT_EQ(std::strlen(out->referenceLayer), 255u);
    EXPECT_EQ(std::strlen(out->writerVersion), 18u);
    EXPECT_EQ(out->layerIDs[17], -1);
}

TEST(RapportWalk, NoHandleForATileWithoutPositiveSteps)
{
    struct Case {
        int width, height, gapX, gapY;
        bool made;
    };
    const Case cases[] = {
        {100, 100, 0, 0, true},   {0, 100, 0, 0, false},    {100, -1, 0, 0, false},
        {100, 100, -99, 0, true}, {100, 100, -100, 0, false}, {100, 100, 0, -150, false},
        // The gaps travel as 16-bit values: 65536 is a gap of 0.
        {100, 100, 65536, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " gaps " << c.gapX << ", " << c.gapY);
        qelRapp_Ref h = qelRapp_InitRapportEx(500, 500, c.width, c.height, 0, 1, 2, 0, 0, 0, 0, c.gapX, c.gapY);
        EXPECT_EQ(h != nullptr, c.made);
        if (h) {
            int s[4], d[4];
            EXPECT_EQ(qelRapp_InitRepeat(h, 0, 0, 50, 50, &s[0], &s[1], &s[2], &s[3], &d[0], &d[1], &d[2], &d[3]), 1);
        }
        qelRapp_EndRapport(h);
    }
    EXPECT_EQ(qelRapp_InitRapport(10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr);
}

TEST(RapportLibrary, ExportsItsFunctionsAndTheByteOrderRoutines)
{
    void* library = dlopen(QEL_RAPPORT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const char* names[] = {
        "qelRapp_ResetVRapport", "qelRapp_UpdateVRapport", "qelRapp_Rapport2VRapport", "qelRapp_EndianRapport",
        "qelRapp_EndianVRapport", "qelRapp_ResetRepeat", "qelRapp_UpdateRepeat", "qelRapp_EndianRepeat",
        "qelRapp_ResetAutoRapport", "qelRapp_EndianAutoRapport", "qelRapp_CopyAutoRapport",
        "qelRapp_GetAutoRapportLayerIDIndex", "qelRapp_AddAutoRapportLayerIDIndex",
        "qelRapp_RemoveAutoRapportLayerIDIndex", "qelRapp_InitRapportEx", "qelRapp_InitRapport",
        "qelRapp_EndRapport", "qelRapp_InitRepeat", "qelRapp_GetNextRect", "qelRapp_CalculateSrc4VRects",
        "qelRapp_RapportDetection",
        // NByteOrder::flipBytes for unsigned and signed 16, 32, 64 bits, float and double.
        "_ZN10NByteOrder9flipBytesEt", "_ZN10NByteOrder9flipBytesEs", "_ZN10NByteOrder9flipBytesEj",
        "_ZN10NByteOrder9flipBytesEi", "_ZN10NByteOrder9flipBytesEm", "_ZN10NByteOrder9flipBytesEl",
        "_ZN10NByteOrder9flipBytesEf", "_ZN10NByteOrder9flipBytesEd"};
    for (const char* name : names)
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    using Flip16 = int16_t (*)(int16_t);
    auto flip = reinterpret_cast<Flip16>(dlsym(library, "_ZN10NByteOrder9flipBytesEs"));
    if (flip) {
        EXPECT_EQ(flip(int16_t(0x80FF)), int16_t(0xFF80)); // keeps a sign on return
    }
    dlclose(library);
}

} // namespace

namespace {

TEST(RapportWalk, AnAreaFarFromTheOriginIsWalkedPromptly)
{
    qelRapp_Ref h = qelRapp_InitRapportEx(0, 0, 10, 10, 0, 1, 2, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(h, nullptr);
    int pieces = 0, s[4], d[4];
    int more = qelRapp_InitRepeat(h, 1000000, 2000000, 20, 20, &s[0], &s[1], &s[2], &s[3], &d[0], &d[1], &d[2], &d[3]);
    for (; more; ++pieces)
        more = qelRapp_GetNextRect(h, &s[0], &s[1], &s[2], &s[3], &d[0], &d[1], &d[2], &d[3]);
    // Two columns: one in line with the area (two pieces), the next dropped
    // by half a tile (three).
    EXPECT_EQ(pieces, 5);
    qelRapp_EndRapport(h);
}

} // namespace

namespace {

TEST(RapportWalk, AnOffsetAtTheEndOfTheRangeDoesNotWrapTheArea)
{
    qelRapp_Ref h = qelRapp_InitRapportEx(0, 0, 40, 30, 1, 65, 3, 0, 0, INT32_MIN, 0, 0, 0);
    ASSERT_NE(h, nullptr);
    int s[4], d[4];
    // The area held at the range's end: the walk answers without overflow.
    qelRapp_InitRepeat(h, -7, 0, 90, 120, &s[0], &s[1], &s[2], &s[3], &d[0], &d[1], &d[2], &d[3]);
    qelRapp_EndRapport(h);
}

} // namespace
