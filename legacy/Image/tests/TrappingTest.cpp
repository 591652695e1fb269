/*
 * Tests the trapping settings through their binary stream: defaults, exact layout, round trips,
 * name lengths, versions, damaged input and copies. Most tests build settings with Fill, turn them
 * into bytes with Save, and then compare the bytes or patch them with PutBe32 and load them again.
 * The stream is a 1028-byte header ending in the item count, followed by the items, each with its
 * own 516 bytes and then its elements. An element takes 1030 bytes: a four-byte length and 1026
 * bytes of data.
 */
#include "CNewDataController.h"
#include "CTrapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<char>;

const char kMark[] = "\xEF\xBB\xBF";

// The buffer is filled with 0x55 beforehand, so a byte that SaveToStream leaves unwritten shows up
// where the layout test expects zero.
Bytes Save(CTrapping& settings)
{
    Bytes bytes(settings.GetStreamSize(), '\x55');
    EXPECT_EQ(settings.SaveToStream(bytes.data()), 0);
    return bytes;
}

// Each byte is made unsigned before it is widened. Where char is signed, a byte such as 0xC3 would
// otherwise fill the upper bits with ones.
uint32_t Be32(const Bytes& b, size_t at)
{
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint8_t(b[at + 3]);
}

void PutBe32(Bytes& b, size_t at, uint32_t v)
{
    // The highest byte goes first: 0x00010000 is written as 00 01 00 00.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (24 - 8 * i));
}

class Trapping : public ::testing::Test {
protected:
    CNewDataController memory;
    CTrapping settings{&memory, nullptr};

    // Makes two items: the first with three elements of radix 4, 5 and 6, the second without
    // elements. The sizes and offsets in the tests below rely on exactly this content.
    void Fill()
    {
        const unsigned char name[] = "\x05Press";
        settings.SetName(name);
        settings.SetTolerance(12);
        settings.SetMethod(3);
        CTrappingItem* item = settings.NewItem(nullptr);
        item->SetChannelNo(2);
        item->SetChannelName("Cyan");
        item->SetVisible(0);
        for (int i = 0; i < 3; ++i) {
            CTrappingItemElement* e = item->NewElement(nullptr);
            e->SetChannelNo(int16_t(i));
            e->SetRadix(4 + i);
            e->SetShape(2);
            e->SetHardness(60);
            e->SetMethod(1);
        }
        settings.NewItem(nullptr);
    }
};

TEST_F(Trapping, DefaultsAndStreamSize)
{
    EXPECT_EQ(settings.GetTolerance(), 255);
    EXPECT_EQ(settings.GetMethod(), 0);
    EXPECT_EQ(settings.GetMaxRadix(), 0);
    EXPECT_EQ(settings.GetStreamSize(), 1028u);
    Fill();
    // The header, the first item with three elements and the bare second item: 1028 + 3606 + 516 =
    // 5150 bytes.
    EXPECT_EQ(settings.GetStreamSize(), 1028u + (516 + 3 * 1030) + 516);
    EXPECT_EQ(settings.GetMaxRadix(), 6);
    CTrappingItemElement e(nullptr);
    EXPECT_EQ(e.GetEnable(), 1);
    EXPECT_EQ(e.GetChannelNo(), -1);
    EXPECT_EQ(e.GetShape(), 1);
    EXPECT_EQ(e.GetHardness(), 100);
}

TEST_F(Trapping, StreamLayoutIsByteExact)
{
    Fill();
    const Bytes b = Save(settings);
    EXPECT_EQ(Be32(b, 0), 0x00010000u);
    EXPECT_EQ(b[4], 5);
    EXPECT_EQ(std::string(&b[5], 5), "Press");
    EXPECT_EQ(Be32(b, 37), 12u);
    EXPECT_EQ(Be32(b, 41), 3u);
    // The last four bytes of the header hold the number of items, so the first item starts right
    // after them, at 1028.
    EXPECT_EQ(Be32(b, 1024), 2u);
    const size_t item = 1028;
    EXPECT_EQ(Be32(b, item), 0x00020000u);
    EXPECT_EQ(b[item + 4], 1);
    EXPECT_EQ(b[item + 5], 0);
    // Low byte of the item's channel number; the item's name starts at the next byte.
    EXPECT_EQ(b[item + 7], 2);
    EXPECT_EQ(std::string(&b[item + 8]), "Cyan");
    EXPECT_EQ(Be32(b, item + 512), 3u);
    EXPECT_EQ(Be32(b, item + 516), 1026u);
    // Start of the second element's data: the 516 bytes of the item, the four-byte length of the
    // first element and its 1026 bytes, and the four-byte length of the second, 1028 + 520 + 1030
    // = 2578. Its channel number is 1 and its radix 5.
    const size_t element = item + 520 + 1030;
    EXPECT_EQ(Be32(b, element), 0x00020000u);
    EXPECT_EQ(b[element + 6], 1); // channel number 1
    EXPECT_EQ(b[element + 41], 1); // method
    EXPECT_EQ(Be32(b, element + 42), 2u);
    EXPECT_EQ(Be32(b, element + 46), 5u);
    EXPECT_EQ(Be32(b, element + 50), 60u);
    // The rest of the element has to be written as zeros, not skipped. The same holds below for
    // the header between its last setting and the item count.
    for (size_t i = element + 54; i < element + 1026; ++i)
        ASSERT_EQ(b[i], 0) << i;
    for (size_t i = 45; i < 1024; ++i)
        ASSERT_EQ(b[i], 0) << i;
}

TEST_F(Trapping, RoundTripKeepsEverything)
{
    Fill();
    settings.ItemAt(0)->ElementAt(1)->SetChannelName("Gr\xC3\xBCn");
    Bytes b = Save(settings);
    CTrapping loaded(&memory, nullptr);
    ASSERT_EQ(loaded.LoadFromStream(b.data(), long(b.size())), 0);
    EXPECT_EQ(Save(loaded), b);
    EXPECT_EQ(loaded.CountItems(), 2);
    char name[40] = {};
    loaded.ItemAt(0)->ElementAt(1)->GetChannelName(name, sizeof name);
    EXPECT_EQ(std::string(name), std::string("Gr\xC3\xBCn"));
}

TEST_F(Trapping, NamesAreCutToTheirFields)
{
    unsigned char forty[41];
    // The first byte is the length, so this is a name of 40 letters, and it comes back with a
    // length of 32.
    forty[0] = 40;
    std::memset(forty + 1, 'a', 40);
    settings.SetName(forty);
    unsigned char out[41] = {};
    settings.GetName(out);
    EXPECT_EQ(out[0], 32);

    CTrappingItemElement e(nullptr);
    e.SetChannelName((std::string(kMark) + std::string(27, 'x') + "\xC3\xBC\xC3\xBC").c_str());
    // The mark, 27 letters and one two-byte character fill the 32 bytes; the
    // second two-byte character goes whole.
    EXPECT_EQ(e.ChannelName().DataBOM(), std::string(kMark) + std::string(27, 'x') + "\xC3\xBC");

    // A buffer of the name's exact length is left as it was.
    e.SetChannelName("Black");
    char buffer[5] = {'#', '#', '#', '#', '#'};
    e.GetChannelName(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, 5), "#####");
    // Five letters and the terminating zero need six bytes, the smallest buffer that receives
    // "Black".
    char larger[6];
    e.GetChannelName(larger, sizeof larger);
    EXPECT_STREQ(larger, "Black");
}

TEST_F(Trapping, OlderElementWithLengthPrefixedName)
{
    // Version 0x00010000 of an element keeps a length byte at offset 7 and the letters from offset
    // 8. Version 0x00020000 has the text itself at offset 7, ended by a zero.
    Bytes b(1026, 0);
    PutBe32(b, 0, 0x00010000);
    b[4] = 1;
    b[6] = 7;
    b[7] = 4;
    std::memcpy(&b[8], "Spot", 4);
    PutBe32(b, 46, 9);
    CTrappingItemElement e(nullptr);
    ASSERT_EQ(e.LoadFromStream(b.data(), long(b.size())), 0);
    char name[10];
    e.GetChannelName(name, sizeof name);
    EXPECT_STREQ(name, "Spot");
    EXPECT_EQ(e.GetChannelNo(), 7);
    EXPECT_EQ(e.GetRadix(), 9);
}

TEST_F(Trapping, ChannelNamesAreReadIntoWhatTheFirstSaveReadsBack)
{
    using namespace std::string_literals;
    // The cases cover a zero inside the name, which ends it; two or three byte order marks, which
    // come out as one; and a lone 0xE9, an incomplete UTF-8 sequence, which becomes the
    // replacement character EF BF BD. The s suffix keeps the zero inside the first literal.
    const struct {
        uint32_t version;
        std::string stored, read;
    } cases[] = {
        {0x00010000, "Ab\0cd"s, "Ab"},
        {0x00010000, std::string(kMark) + kMark + "Ab", std::string(kMark) + "Ab"},
        {0x00020000, std::string(kMark) + kMark + kMark + "Ab", std::string(kMark) + "Ab"},
        {0x00020000, std::string(kMark) + "A\xE9", std::string(kMark) + "A\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Bytes b(1026, 0);
        PutBe32(b, 0, c.version);
        if (c.version == 0x00010000) {
            b[7] = char(c.stored.size());
            std::memcpy(&b[8], c.stored.data(), c.stored.size());
        } else {
            std::memcpy(&b[7], c.stored.data(), c.stored.size());
        }
        CTrappingItemElement e(nullptr);
        ASSERT_EQ(e.LoadFromStream(b.data(), long(b.size())), 0);
        EXPECT_EQ(e.ChannelName().DataBOM(), c.read);

        // The first save may differ from the bytes loaded, since reading can change the name. From
        // then on loading and saving must change nothing, so the second save has to equal the
        // first.
        Bytes first(e.GetStreamSize(), 0);
        ASSERT_EQ(e.SaveToStream(first.data()), 0);
        CTrappingItemElement again(nullptr);
        ASSERT_EQ(again.LoadFromStream(first.data(), long(first.size())), 0);
        EXPECT_EQ(again.ChannelName().DataBOM(), c.read);
        Bytes second(again.GetStreamSize(), 0);
        ASSERT_EQ(again.SaveToStream(second.data()), 0);
        EXPECT_EQ(second, first);
    }
}

TEST_F(Trapping, StoredNameLengthPastItsFieldIsCut)
{
    Bytes b(1028, 0);
    PutBe32(b, 0, 0x00010000);
    b[4] = char(250); // more characters than the 32 the field holds
    std::memset(&b[5], 'k', 32);
    // The buffer is just a header whose item count is zero. The length byte 250 must be cut to 32,
    // or the name would run on into the fields behind it.
    ASSERT_EQ(settings.LoadFromStream(b.data(), long(b.size())), 0);
    unsigned char name[256] = {};
    settings.GetName(name);
    EXPECT_EQ(name[0], 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), 32), std::string(32, 'k'));
}

TEST_F(Trapping, OtherVersionsReadNothing)
{
    Fill();
    const Bytes before = Save(settings);
    Bytes other(1028, 0);
    PutBe32(other, 0, 0x00020000);
    // An unknown version is not an error: the call returns 0 and reads nothing. The settings do
    // not read 0x00020000, a version that elements do read; elements in turn ignore 0x00030000.
    EXPECT_EQ(settings.LoadFromStream(other.data(), long(other.size())), 0);
    EXPECT_EQ(Save(settings), before);

    CTrappingItemElement e(nullptr);
    e.SetRadix(3);
    Bytes third(1026, 0);
    PutBe32(third, 0, 0x00030000);
    EXPECT_EQ(e.LoadFromStream(third.data(), long(third.size())), 0);
    EXPECT_EQ(e.GetRadix(), 3);
}

TEST_F(Trapping, ShortOrOverCountedStreamsLeaveTheSettings)
{
    Fill();
    const Bytes good = Save(settings);
    // One target serves all cases, with a tolerance of its own, so a load that changed it before
    // failing would show in the comparison of the saved bytes.
    CTrapping target(&memory, nullptr);
    target.SetTolerance(7);
    const Bytes before = Save(target);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Forty bytes end inside the tolerance, which takes bytes 37 to 40.
    cases.push_back({"cut in the header", Bytes(good.begin(), good.begin() + 40)});
    // The second item takes the last 516 bytes, so cutting 600 removes it and 84 bytes of the
    // third element before it.
    cases.push_back({"cut in an element", Bytes(good.begin(), good.end() - 600)});
    Bytes counted = good;
    PutBe32(counted, 1024, 0x7FFFFFFF);
    cases.push_back({"item count past the bytes", counted});
    Bytes elementCount = good;
    // Offset 512 in the first item is its element count, and offset 516 is the length of its first
    // element.
    PutBe32(elementCount, 1028 + 512, 1000);
    cases.push_back({"element count past the bytes", elementCount});
    Bytes elementLength = good;
    PutBe32(elementLength, 1028 + 516, 0x40000000);
    cases.push_back({"element length past the bytes", elementLength});
    Bytes negative = good;
    // Read as a signed number this is -1, which must not pass as a count smaller than the bytes
    // available.
    PutBe32(negative, 1024, 0xFFFFFFFF);
    cases.push_back({"negative count", negative});
    for (const Case& c : cases) {
        EXPECT_EQ(target.LoadFromStream(c.bytes.data(), long(c.bytes.size())), -1) << c.what;
        EXPECT_EQ(Save(target), before) << c.what;
    }
}

TEST_F(Trapping, CopiesAndEnableAll)
{
    Fill();
    CTrapping copy(settings, nullptr);
    EXPECT_EQ(Save(copy), Save(settings));
    copy.SetEnableAll(0);
    EXPECT_EQ(copy.ItemAt(0)->GetEnable(), 0);
    EXPECT_EQ(copy.ItemAt(1)->GetEnable(), 0);
    // Copied items belong to the copy, not to the settings they were copied from.
    EXPECT_EQ(copy.ItemAt(0)->GetSuper(), &copy);
    // Assignment replaces what the copy held: equal bytes show that the items disabled above are
    // enabled again.
    copy = settings;
    EXPECT_EQ(Save(copy), Save(settings));
    copy.DisposeItem(copy.ItemAt(0));
    // Disposing of null removes nothing, so the count goes from two to one through the call before
    // it.
    copy.DisposeItem(nullptr);
    EXPECT_EQ(copy.CountItems(), 1);
}

} // namespace
