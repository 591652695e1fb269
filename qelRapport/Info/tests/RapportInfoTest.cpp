#include "URapportInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

TEST(RapportInfo, FractionTextsReadAsStoiReads)
{
    struct Case {
        const char* text;
        bool result;
        int numerator, denominator; // -99: left as it was
    };
    const Case cases[] = {
        {"3/4", true, 3, 4},     {"0/4", false, 0, 4},   {"12", false, -99, -99},
        {"1/3 ", true, 1, 3},    {" -2/ +5x", true, -2, 5}, {"7/0", false, 7, 0},
        {"1/2/3", true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int a = -99, b = -99;
        EXPECT_EQ(URapportInfo::GetFraction(c.text, a, b), c.result);
        EXPECT_EQ(a, c.numerator);
        EXPECT_EQ(b, c.denominator);
    }
    int a = 0, b = 0;
    EXPECT_THROW(URapportInfo::GetFraction("x/3", a, b), std::invalid_argument);
    EXPECT_THROW(URapportInfo::GetFraction("1/", a, b), std::invalid_argument);
    EXPECT_THROW(URapportInfo::GetFraction("1/99999999999", a, b), std::out_of_range);

    std::string text = "old";
    URapportInfo::SetFraction(text, 1, 2);
    EXPECT_EQ(text, "1/2");
    URapportInfo::SetFraction(text, -1, 3);
    EXPECT_EQ(text, "-1/3");
    URapportInfo::SetFraction(text, 2, 5);
    EXPECT_EQ(text, "2/5");
}

TEST(RapportInfo, UpdateScalesTheFinalRectangleOffsetsAndAPixelDrop)
{
    qelTypes::TVRapportInfo r{};
    qelRapp_ResetVRapport(&r, 100, 100, 30000);
    r.offsetHorizontal = -3;
    r.offsetVertical = 5;
    r.dropDenominator = 0;
    r.dropNumerator = 30;
    r.horizontal = 1; // rows shifted: the drop is a horizontal length
    r.repeatsVertical = 4;
    URapportInfo::UpdateRapport(r, 150, 200);
    EXPECT_EQ(r.rapportRect.bottom, 200);
    EXPECT_EQ(r.rapportRect.right, 150);
    EXPECT_EQ(r.finalRect.bottom, 600);
    EXPECT_EQ(r.finalRect.right, 450);
    EXPECT_EQ(r.offsetHorizontal, -5); // -4.5 away from zero
    EXPECT_EQ(r.offsetVertical, 10);
    EXPECT_EQ(r.dropNumerator, 45);
    EXPECT_EQ(r.repeatsVertical, 4);

    // Dropped columns: a vertical length; a fraction stays.
    qelRapp_ResetVRapport(&r, 100, 100, 30000);
    r.horizontal = 0;
    r.dropDenominator = 0;
    r.dropNumerator = 30;
    URapportInfo::UpdateRapport(r, 150, 250);
    EXPECT_EQ(r.dropNumerator, 75);
    r.dropNumerator = 1;
    r.dropDenominator = 3;
    URapportInfo::UpdateRapport(r, 10, 10);
    EXPECT_EQ(r.dropNumerator, 1);
    EXPECT_EQ(r.dropDenominator, 3);

    // An empty tile only takes the new one.
    r.rapportRect = {0, 0, 0, 50};
    r.finalRect = {0, 0, 7, 7};
    URapportInfo::UpdateRapport(r, 20, 30);
    EXPECT_EQ(r.rapportRect.bottom, 30);
    EXPECT_EQ(r.finalRect.bottom, 7);
}

TEST(RapportInfo, CopyAutoRapportIsTheLibrarysConversion)
{
    std::vector<uint8_t> v48(7448, 0);
    v48[3] = 48;
    v48[4] = 1;
    std::memcpy(&v48[5], "Layer", 6);
    // Layer id 7 in the first stored slot, one move value of 2.0.
    v48[6424 + 3] = 7;
    v48[280] = 0x40;
    for (int slot = 1; slot < 128; ++slot)
        std::memset(&v48[6424 + size_t(slot) * 4], 0xFF, 4);
    auto out = std::make_unique<qelTypes::TAutoRapportInfo>();
    qelRapp_ResetAutoRapport(out.get());
    ASSERT_TRUE(URapportInfo::CopyAutoRapport(*out, v48.data(), v48.size()));
    EXPECT_EQ(out->layerIDs[0], 7);
    EXPECT_EQ(out->layerSlots[0][0], 2.0);
    EXPECT_EQ(out->layerIDs[128], -1);
    EXPECT_STREQ(out->referenceLayer, "Layer");
    out->enabled = 9;
    EXPECT_FALSE(URapportInfo::CopyAutoRapport(*out, v48.data(), v48.size() - 1));
    EXPECT_EQ(out->enabled, 9);
}

TEST(RapportInfo, OnlyUsableTileRecordsAreTaken)
{
    struct Case {
        const char* what;
        qelTypes::VRect tile;
        int32_t denominator;
        bool usable;
    };
    const Case cases[] = {
        {"plain", {0, 0, 100, 200}, 3, true},
        {"pixels", {0, 0, 100, 200}, 0, true},
        {"negative denominator", {0, 0, 100, 200}, -3, false},
        {"empty", {0, 0, 0, 200}, 1, false},
        {"inverted", {0, 300, 100, 200}, 1, false},
        {"largest side", {0, 0, 1000, 1}, 1, true},
        {"beyond the largest side", {0, 0, 1001, 1}, 1, false},
        {"wrapping width", {0, INT32_MIN, 10, INT32_MAX}, 1, false},
    };
    for (const Case& c : cases) {
        qelTypes::TVRapportInfo r{};
        r.rapportRect = c.tile;
        r.dropDenominator = c.denominator;
        EXPECT_EQ(URapportInfo::IsUsableRapport(r, 1000), c.usable) << c.what;
    }
    qelTypes::TVRapportInfo r{};
    r.rapportRect = {0, 0, 10, int32_t(URapportInfo::sImageMaxSize) + 1};
    EXPECT_FALSE(URapportInfo::IsUsableRapport(r));
}

} // namespace

// The fuzz corpus of the stored records: one seed of each stored form. The
// test checks the committed seeds; QEL_WRITE_FUZZ_CORPUS=1 writes them.
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string BigEndian(const void* record, size_t size, void (*swap)(void*))
{
    std::string bytes(static_cast<const char*>(record), size);
    swap(bytes.data());
    return bytes;
}

TEST(RapportInfo, TheFuzzCorpusHoldsEveryStoredForm)
{
    std::vector<std::pair<std::string, std::string>> seeds;
    auto automatic = std::make_unique<qelTypes::TAutoRapportInfo>();
    qelRapp_ResetAutoRapport(automatic.get());
    automatic->enabled = 1;
    std::strcpy(automatic->writerVersion, "8.5");
    qelRapp_AddAutoRapportLayerIDIndex(automatic.get(), 3);
    seeds.emplace_back("rapl-v64", BigEndian(automatic.get(), sizeof *automatic, [](void* p) {
                           qelRapp_EndianAutoRapport(static_cast<qelTypes::TAutoRapportInfo*>(p));
                       }));
    std::string v48(7448, '\0'), v16(516, '\0');
    v48[3] = 48;
    v48[4] = 1;
    v48.replace(5, 5, std::string("Base\0", 5));
    for (size_t slot = 0; slot < 128; ++slot)
        v48.replace(6424 + slot * 4, 4, slot == 0 ? std::string("\0\0\0\7", 4) : std::string(4, '\xFF'));
    seeds.emplace_back("rapl-v48", v48);
    v16[3] = 16;
    v16.replace(261, 4, std::string("8.0\0", 4));
    seeds.emplace_back("rapl-v16", v16);
    qelTypes::TVRapportInfo tile{};
    qelRapp_ResetVRapport(&tile, 40, 30, 1000);
    tile.horizontal = 0;
    tile.dropNumerator = 1;
    tile.dropDenominator = 3;
    tile.offsetHorizontal = -7;
    seeds.emplace_back("vrap", BigEndian(&tile, sizeof tile, [](void* p) {
                           qelRapp_EndianVRapport(static_cast<qelTypes::TVRapportInfo*>(p));
                       }));
    qelTypes::TRapportInfo old{};
    old.dropNumerator = 5;
    old.rapportRect[2] = 20;
    old.rapportRect[3] = 10;
    seeds.emplace_back("rapp", BigEndian(&old, sizeof old, [](void* p) {
                           qelRapp_EndianRapport(static_cast<qelTypes::TRapportInfo*>(p));
                       }));

    for (const auto& [name, bytes] : seeds) {
        if (name.rfind("rapl-v", 0) == 0) {
            EXPECT_TRUE(qelRapp_CopyAutoRapport(automatic.get(), bytes.data(), bytes.size())) << name;
        }
    }
    const char* write = std::getenv("QEL_WRITE_FUZZ_CORPUS");
    for (const auto& [name, bytes] : seeds) {
        const std::string path = std::string(QEL_RAPPORT_CORPUS) + "/" + name;
        if (write && std::string(write) == "1")
            std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        std::ifstream in(path, std::ios::binary);
        const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(committed, bytes) << name;
    }
}

} // namespace
