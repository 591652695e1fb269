/*
 * Turns colorations into resource blocks and back, in memory and through files, and converts
 * stored colour words to bytes. The plain fixture names colorations and reads handles block by
 * block; the derived one adds the channel map and list that reading back needs. The newer form has
 * one 'Colo' block for each coloration, the older one 'CoCl' blocks and a 'CoVe' version. Handles
 * the tests receive or build are disposed of through procs.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CNewDataController.h"
#include "CStHandleSuite.h"
#include "PSRsrcHandle.h"
#include "TempDir.h"
#include "UColorChannel.h"
#include "UDataFork.h"
#include "URsrcColoration.h"
#include "UColoration.h"
#include "CStConvertColor.h"

#include <cstring>

#include "ChannelListOf.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t kColo = 0x436F6C6F, kCoCl = 0x436F436C, kCoVe = 0x436F5665;

TEST(ColorChannel, StoredColoursBecomeBytes)
{
    struct Case {
        int16_t space;
        std::vector<int16_t> stored;
        std::vector<int> out;
    };
    // out starts as four 9s, so a 9 in the result is a byte left alone. Spaces 1 and 5 scale
    // percentages, 50 to 128; space 2 does so inverted, 50 to 255 - 128 = 127. Space 3 adds 128 to
    // the second and third values, -20 to 108. Spaces 4 and 0 keep the low byte, 300 to 44 and 256
    // to 0. Space 7 writes nothing.
    const Case cases[] = {
        {1, {180, 50, 100, 0}, {128, 128, 255, 9}},
        {5, {359, 0, 50, 0}, {255, 0, 128, 9}},
        {2, {0, 100, 50, 0}, {255, 0, 127, 255}},
        {3, {50, -20, 30, 0}, {128, 108, 158, 9}},
        {4, {300, 0, 0, 0}, {44, 9, 9, 9}},
        {0, {255, 256, -1, 7}, {255, 0, 255, 9}},
        {6, {1, 2, 3, 4}, {1, 2, 3, 9}},
        {7, {1, 2, 3, 4}, {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        uint8_t out[4] = {9, 9, 9, 9};
        UColorChannel::ColorChannelToColor(c.stored.data(), out, c.space);
        EXPECT_EQ(std::vector<int>(out, out + 4), c.out);
    }
}

// handles comes first so that the suite exists before GetHandleProcs is called for procs and is
// still there when the collection is destroyed.
class RsrcColoration : public ::testing::Test {
protected:
    CStHandleSuite handles;
    HandleProcs* procs = CStHandleSuite::GetHandleProcs();
    CNewDataController memory;
    CColorations colorations{&memory, nullptr};

    // Puts the length in front of the text as one byte, so a name may have up to 255 characters;
    // NameOf undoes this.
    void Name(CColoration* c, const std::string& name)
    {
        std::string p(1, char(name.size()));
        p += name;
        c->SetName(reinterpret_cast<const unsigned char*>(p.data()));
    }
    static std::string NameOf(const CColoration& c)
    {
        unsigned char name[256] = {};
        c.GetName(name);
        return std::string(reinterpret_cast<char*>(name + 1), name[0]);
    }
};

TEST_F(RsrcColoration, ColorationsBecomeColoBlocksInOrder)
{
    Handle h = nullptr;
    int32 length = 0;
    ASSERT_EQ(URsrcColoration::ColorationsToHandle(&colorations, &h, &length), 0);
    EXPECT_EQ(h, nullptr); // none: no handle
    Name(colorations.NewItem(0, ""), "Day");
    Name(colorations.NewItem(2, ""), "Night");
    ASSERT_EQ(URsrcColoration::ColorationsToHandle(&colorations, &h, &length), 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(CountInRsrcHandle(procs, h, length, kColo), 2);
    const uint32_t first = colorations.ItemAt(0)->GetStreamSize();
    // Identifiers 1, 2; no pad bytes between the blocks.
    EXPECT_EQ(std::string(*h + 4, 2), std::string("\0\x01", 2));
    // The second block starts after the 16 bytes in front of the first stream and that stream
    // itself; its identifier is 4 bytes further on. The length 2 is given because the literal
    // starts with a zero byte and would otherwise end there.
    EXPECT_EQ(std::string(*h + 16 + first + 4, 2), std::string("\0\x02", 2));
    for (int i = 1; i <= 2; ++i) {
        Handle stream = nullptr;
        int32 n = 0;
        // Blocks are looked up by identifier, which starts at 1, and each stream comes in a handle
        // of its own that is disposed of below.
        ASSERT_EQ(GetFromRsrcHandle(procs, h, length, kColo, i, &stream, &n), 0);
        CColoration back(&memory, nullptr, 0, "", nullptr);
        ASSERT_EQ(back.LoadFromStream(*stream, n), 0);
        EXPECT_EQ(NameOf(back), i == 1 ? "Day" : "Night");
        procs->disposeProc(stream);
    }
    procs->disposeProc(h);
}

TEST_F(RsrcColoration, TheOlderFormCarriesItsVersion)
{
    Name(colorations.NewItem(0, ""), "Old");
    Handle h = nullptr;
    int32 length = 0;
    ASSERT_EQ(URsrcColoration::ColorationsToHandle30(&colorations, &h, &length), 0);
    EXPECT_EQ(CountInRsrcHandle(procs, h, length, kCoCl), 1);
    Handle version = nullptr;
    int32 n = 0;
    // The version is a block of its own with identifier 1, holding two bytes with the high one
    // first.
    ASSERT_EQ(GetFromRsrcHandle(procs, h, length, kCoVe, 1, &version, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(std::string(*version, 2), std::string("\0\x3C", 2)); // 60
    procs->disposeProc(version);
    procs->disposeProc(h);
}

TEST_F(RsrcColoration, SavingWritesTheBlocks)
{
    qeltest::TempDir dir;
    const std::string empty = dir / "none.xcl";
    ASSERT_EQ(URsrcColoration::SaveColorations(empty.c_str(), &colorations), 0);
    // Starts at -1, so the 0 below can only come from a file that was created with nothing in it.
    long size = -1;
    ASSERT_EQ(UDataFork::GetEOFFile(&size, empty.c_str()), 0);
    EXPECT_EQ(size, 0);
    Name(colorations.NewItem(0, ""), "Saved");
    const std::string path = dir / "one.xcl";
    ASSERT_EQ(URsrcColoration::SaveColorations(path.c_str(), &colorations), 0);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), 16 + colorations.ItemAt(0)->GetStreamSize());
    EXPECT_EQ(bytes.substr(0, 4), "8BIM");
    EXPECT_EQ(bytes.substr(12, 4), "Colo");
}



class RsrcColorationFiles : public RsrcColoration {
protected:
    CStConvertColor converter;
    qelTypes::TChannelMap map{};
    std::vector<TChannelInfo> channels = ChannelListOf({"R", "G", "B", "Gold"});
    const std::string paper = std::string("\x05") + "Paper";
    const unsigned char* first = reinterpret_cast<const unsigned char*>(paper.data());
    void SetUp() override
    {
        // Three composite bits for R, G and B and one extra bit, which makes Gold channel 3.
        map.mode = 3;
        map.composite = 0x7;
        map.extra = 0x1;
    }
};

TEST_F(RsrcColorationFiles, AFileRoundTripsInStepWithTheChannels)
{
    CColoration* c = colorations.NewItem(0, "");
    ASSERT_EQ(UColoration::FillColorationFromMap(c, map, channels, first), 0);
    Name(c, "Day");
    qeltest::TempDir dir;
    const std::string path = dir / "day.xcl";
    ASSERT_EQ(URsrcColoration::SaveColorations(path.c_str(), &colorations), 0);

    CColorations back(&memory, nullptr);
    ASSERT_EQ(
        URsrcColoration::LoadColorations(path.c_str(), map, channels, first, 0, &back),
        0);
    ASSERT_EQ(back.CountItems(), 1);
    EXPECT_EQ(NameOf(*back.ItemAt(0)), "Day");
    ASSERT_EQ(back.ItemAt(0)->CountItems(), 2); // the paper and Gold
    EXPECT_EQ(back.ItemAt(0)->ItemAt(1)->GetChannelNo(), 3);
    // Importing reads nothing.
    CColorations imported(&memory, nullptr);
    // The file holds one coloration, yet importing returns 0 and adds none, so the result code
    // does not tell whether anything was read.
    EXPECT_EQ(URsrcColoration::ImportColorations(path.c_str(), map, channels, first, 0,
                                                 &imported),
              0);
    EXPECT_EQ(imported.CountItems(), 0);
    const std::string missing = dir / "none.xcl";
    EXPECT_NE(URsrcColoration::LoadColorations(missing.c_str(), map, channels, first, 0, &back), 0);
}

TEST_F(RsrcColorationFiles, TheOlderFormIsReadByItsVersion)
{
    CColoration* c = colorations.NewItem(0, "");
    ASSERT_EQ(UColoration::FillColorationFromMap(c, map, channels, first), 0);
    Name(c, "Old");
    Handle h = nullptr;
    int32 length = 0;
    ASSERT_EQ(URsrcColoration::ColorationsToHandle30(&colorations, &h, &length), 0);
    CColorations back(&memory, nullptr);
    // The handle has 'CoCl' and 'CoVe' blocks only; finding no block of the newer form is no error
    // and leaves the collection empty.
    ASSERT_EQ(URsrcColoration::HandleToColorations(h, length, map, channels, first, 0, &back), 0);
    EXPECT_EQ(back.CountItems(), 0); // no 'Colo' blocks
    ASSERT_EQ(URsrcColoration::Handle30ToColorations(h, length, map, channels, first, 0, &back), 0);
    ASSERT_EQ(back.CountItems(), 1);
    EXPECT_EQ(NameOf(*back.ItemAt(0)), "Old");
    procs->disposeProc(h);

    // A later version than the reader knows: nothing read.
    Handle later = nullptr;
    int32 laterLength = 0;
    // Builds a version block by hand: bytes 0 and 62, the high byte first, against the 60 that
    // ColorationsToHandle30 writes. later starts as null with length 0, and AddToRsrcHandle
    // creates it.
    Handle version = procs->newProc(2);
    procs->lockProc(version, false)[0] = 0;
    (*version)[1] = 62;
    procs->unlockProc(version);
    ASSERT_EQ(AddToRsrcHandle(procs, &later, &laterLength, kCoVe, 1, version, 2), 0);
    procs->disposeProc(version);
    CColorations none(&memory, nullptr);
    EXPECT_EQ(URsrcColoration::Handle30ToColorations(later, laterLength, map, channels, first, 0, &none), 0);
    EXPECT_EQ(none.CountItems(), 0);
    procs->disposeProc(later);
}

} // namespace
