/*
 * Checks that items, colorations, their extended forms and collection headers can be saved to a
 * byte stream and read back, and that a stream that is too short or holds impossible counts is
 * refused. The stream tests save an object built on the fixture's heap, then cut, patch or
 * reassemble the bytes to imitate older versions and damaged input. Offsets are written out as
 * numbers, so a change to the width or order of a stored field has to be followed through the sums
 * here. The last test turns from streams to the undo and redo history.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CColorationsEXT.h"
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CStreamData.h"
#include "NString.h"

#include "ColorationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using colorationtest::pascal;
using colorationtest::TCountingConverter;

// Truncated and impossible input are both expected to give this one value, so the result alone
// does not tell them apart.
constexpr int16_t kBad = -36;

// Builds one library data record in a zeroed 256-byte buffer and cuts the buffer at the writer's
// marker, so that the vector's size is the length to hand to SetColorLibData.
std::vector<char> record()
{
    std::vector<char> stream(256);
    CStreamData writer(static_cast<long>(stream.size()));
    // WriteFieldToStream is told the payload length and returns the place where the caller has to
    // put those bytes. The payload is a Pascal string: a length byte of 6 and the six characters
    // of "Red 12", 7 bytes in all.
    char* at = writer.WriteFieldToStream(19, pascal("Name").c_str(), 7, stream.data());
    std::memcpy(at, "\006Red 12", 7);
    stream.resize(static_cast<size_t>(writer.GetMarker()));
    return stream;
}

std::string nameOf(CColoration& c)
{
    // Room for a length byte and 32 characters. The length byte alone marks the end of the text,
    // so no terminator is needed.
    unsigned char name[33];
    c.GetName(name);
    return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

// Reads a big-endian value whatever the host's byte order. The bytes are taken as unsigned, so one
// of 0x80 or more is not sign-extended, and the top one can be shifted by 24 without overflowing
// an int.
int32_t be32(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return static_cast<int32_t>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
}

// Counterpart of be32 for patching a field inside a saved stream. The shifts run 24, 16, 8, 0, so
// -5 becomes FF FF FF FB.
void put32(char* at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>(static_cast<uint32_t>(value) >> (24 - 8 * i));
}

class ColorationStream : public ::testing::Test {
protected:
    CColorationItem item(int16_t channel, const char* name)
    {
        return CColorationItem(&heap, channel, pascal(name).c_str(), nullptr, nullptr);
    }
    // A coloration of three items, the second edit-locked.
    void fill(CColoration& c)
    {
        c.SetName(pascal("Summer").c_str());
        for (int i = 0; i < 3; ++i) {
            CColorationItem* it = c.NewItem(nullptr);
            const unsigned char colour[4] = {static_cast<unsigned char>(40 * i), 1, 2, 0};
            it->SetChannelColor(colour, 0, nullptr, 0);
            it->SetChannelNo(static_cast<int16_t>(i + 1));
            it->SetChannelName(pascal("Ink " + std::to_string(i)).c_str());
        }
        c.ItemAt(1)->LockEdit(1);
        // These values differ from those of a new coloration, so that a field lost in a stream
        // shows up: the back predominance is 10 here and 255 by default.
        c.SetBackPredominance(10);
        c.SetDarkMode(2);
        c.SetMaxInk(1500);
        c.SetLocation(6);
        c.SetComments(pascal("notes").c_str());
        const int32_t value = 77;
        c.GetIDataContainer()->AddItem(qelfolders::FourCC('t', 'e', 's', 't'), 1, "v", &value, 4, nullptr);
    }
    std::vector<char> save(CColoration& c)
    {
        // GetStreamSize is an upper bound. With items present the vector ends in bytes that were
        // not written, and the tests subtract them to find the real end.
        std::vector<char> bytes(c.GetStreamSize());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that has to return one.
        EXPECT_EQ(c.SaveToStream(bytes.data()), 0);
        return bytes;
    }
    // Objects made in a test body keep using this heap and are destroyed before the fixture's
    // members, so it outlives them.
    CNewDataController heap;
    TCountingConverter converter;
};

// Without curve and library data an item takes 1558 bytes, the last eight being the curve length
// at 1550 and the library length at 1554. GetStreamSize answers 1566, so a load is given the count
// in written and not the size of the buffer.
TEST_F(ColorationStream, ItemStreamsRoundTripAndReserveEightBytesMore)
{
    CColorationItem a = item(3, "Cyan");
    a.SetOpacity(180);
    a.SetChannelMethod(4);
    a.SetVisible(0);
    std::vector<char> bytes(a.GetStreamSize());
    int written = 0;
    ASSERT_EQ(a.SaveToStreamOffset(bytes.data(), &written), 0);
    EXPECT_EQ(written, 1558);
    EXPECT_EQ(a.GetStreamSize(), 1566);
    EXPECT_EQ(a.GetStreamSizeByVersion(0x20000), 1566 + 1025);
    EXPECT_EQ(a.GetStreamSizeByVersion(0x30000), 0);
    EXPECT_EQ(be32(bytes.data()), 0x10000);
    EXPECT_EQ(bytes[6], 4) << "the name's length byte";
    EXPECT_EQ(std::string(&bytes[7], 4), "Cyan");

    CColorationItem b = item(0, "");
    int consumed = 0;
    ASSERT_EQ(b.LoadFromStreamOffset(bytes.data(), written, &consumed), 0);
    EXPECT_EQ(consumed, 1558);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.GetChannelNo(), 3);

    // With library data the record travels along.
    const auto lib = record();
    ASSERT_EQ(a.SetColorLibData(lib.data(), static_cast<long>(lib.size())), 0);
    // The record makes the stream longer than the one measured first, so the buffer has to be
    // sized again before saving.
    bytes.assign(a.GetStreamSize(), 0);
    a.SaveToStreamOffset(bytes.data(), &written);
    EXPECT_EQ(written, 1558 + static_cast<int>(lib.size()));
    ASSERT_EQ(b.LoadFromStreamOffset(bytes.data(), written, &consumed), 0);
    EXPECT_TRUE(b.HaveColorLibData());
    EXPECT_TRUE(a == b);

    // Version 0x20000 carries the edit lock and 1024 reserved bytes.
    std::vector<char> v2(bytes.begin(), bytes.begin() + written);
    // The saved stream has version 0x10000, so the newer form is made by hand: the version is
    // patched, the lock byte appended, and resize supplies the reserved bytes as zeros.
    put32(v2.data(), 0x20000);
    v2.push_back(1);
    v2.resize(v2.size() + 1024);
    CColorationItem c = item(0, "");
    ASSERT_EQ(c.LoadFromStreamOffset(v2.data(), static_cast<long>(v2.size()), &consumed), 0);
    EXPECT_EQ(consumed, static_cast<int>(v2.size()));
    EXPECT_EQ(c.GetStreamVersion(), 0x20000);
    EXPECT_TRUE(c.IsEditLocked());

    // Another version is four bytes and nothing more.
    put32(v2.data(), 0x30000);
    // An unknown version counts as success and not as kBad; only the consumed count shows that
    // nothing was read behind it.
    ASSERT_EQ(c.LoadFromStreamOffset(v2.data(), static_cast<long>(v2.size()), &consumed), 0);
    EXPECT_EQ(consumed, 4);
}

// A refused load must leave its target as it was, so the lengths have to be checked before a
// member changes. The copy taken ahead of the load would reveal an item that was half overwritten.
TEST_F(ColorationStream, ShortOrImpossibleItemStreamsAreRefusedUntouched)
{
    CColorationItem a = item(3, "Cyan");
    std::vector<char> bytes(a.GetStreamSize());
    int written = 0;
    a.SaveToStreamOffset(bytes.data(), &written);
    struct Case {
        const char* what;
        long length;
        long patchAt;
        int32_t patch;
    };
    // The whole stream is 1558 bytes. Lengths 1552 and 1556 end inside the four-byte fields at
    // 1550 and 1554. In the patched rows nothing is cut: a curve length of 100 claims more than
    // the four bytes that follow it, and 0x7FFFFFFF added to an offset would overflow 32 bits, so
    // a length has to be compared with the bytes that remain.
    const Case cases[] = {
        {"no version", 3, -1, 0},
        {"cut in the gradient", 600, -1, 0},
        {"cut before the curve length", 1552, -1, 0},
        {"cut before the library length", 1556, -1, 0},
        {"negative curve length", 1558, 1550, -5},
        {"curve longer than the stream", 1558, 1550, 100},
        {"negative library length", 1558, 1554, -1},
        {"library longer than the stream", 1558, 1554, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<char> copy(bytes.begin(), bytes.begin() + written);
        if (c.patchAt >= 0)
            put32(copy.data() + c.patchAt, c.patch);
        CColorationItem target = item(9, "Keep");
        CColorationItem before(target, nullptr);
        int consumed = -1;
        EXPECT_EQ(target.LoadFromStreamOffset(copy.data(), c.length, &consumed), kBad) << c.what;
        EXPECT_TRUE(target == before) << c.what;
    }
    // A version-0x20000 stream without its tail.
    std::vector<char> v2(bytes.begin(), bytes.begin() + written);
    // The stream still ends at byte 1558, where this version expects 1025 bytes more, so the new
    // version number alone turns a valid stream into a short one.
    put32(v2.data(), 0x20000);
    CColorationItem target = item(9, "Keep");
    int consumed = 0;
    EXPECT_EQ(target.LoadFromStreamOffset(v2.data(), static_cast<long>(v2.size()), &consumed), kBad);
}

TEST_F(ColorationStream, ItemExtensionStreamsKeepTheirFields)
{
    CColorationItem a = item(2, "Red");
    CColorationItemEXT* ext = a.GetDataEXT();
    ext->SetChannelColorProfile("Coated");
    ext->SetUseColorProfile(1);
    ext->SetLiteralImageFile(NString("/designs/é.tif", NString::kEncodingUTF8));
    ext->SetRepeatModeImageFile(2);
    ext->SetOriginHImageFile(1.5, 2);
    ext->SetOriginVImageFile(-3.25, 4);
    ext->SetRateImageFile(0.5);
    ext->SetTransparency(40);
    ext->SetInkEnable(1);
    qelTypes::TRipInkLevels levels = {};
    levels.count = 2;
    levels.ids[1] = 7;
    levels.levels[1] = 99;
    ext->SetInkLevels(&levels);
    ext->SetComments("a comment");
    // The ten extra bytes catch a write past the end: the 'x' right behind the stream has to
    // survive the save.
    std::vector<char> bytes(CColorationItemEXT::kStreamSize + 10, 'x');
    ASSERT_EQ(ext->SaveToStream(bytes.data()), 0);
    EXPECT_EQ(bytes[CColorationItemEXT::kStreamSize], 'x') << "2161 bytes exactly";
    // The path has its length byte at 107 and its text from 108, and the three bytes of the mark
    // count towards that length.
    EXPECT_EQ(static_cast<unsigned char>(bytes[108]), 0xEF) << "the path leads with the byte-order mark";
    // Transparency is stored as its complement to 255, so 40 is found as 215.
    EXPECT_EQ(be32(&bytes[395]), 255 - 40);

    CColorationItem b = item(0, "");
    ASSERT_EQ(b.GetDataEXT()->LoadFromStream(bytes.data(), CColorationItemEXT::kStreamSize), 0);
    EXPECT_TRUE(*ext == *b.GetDataEXT());
    NString path;
    b.GetDataEXT()->GetLiteralImageFile(path);
    EXPECT_EQ(path.Data(NString::kEncodingUTF8), "/designs/é.tif");

    // An older relative mark, a rate of 0 and impossible or short streams.
    std::vector<char> old = bytes;
    const char marked[] = "$designs/a.tif";
    // The length byte becomes 14. The path saved before took 18 bytes with its mark, so four of
    // them remain behind the new text and must not be read as part of it.
    old[107] = static_cast<char>(sizeof marked - 1);
    std::memcpy(&old[108], marked, sizeof marked - 1);
    // The rate takes the eight bytes from 387. With all bits zero it is 0.0, which the load
    // replaces by 1.0.
    std::memset(&old[387], 0, 8);
    const NPath folder("/work/");
    // The position of the folder decides the outcome: in fifth place, as here, the path stays
    // relative, and in sixth place, as for older below, the folder is put in front of it.
    CColorationItemEXT relative(&heap, 0, pascal("").c_str(), nullptr, &folder, nullptr);
    ASSERT_EQ(relative.LoadFromStream(old.data(), CColorationItemEXT::kStreamSize), 0);
    relative.GetLiteralImageFile(path);
    EXPECT_EQ(path.Data(NString::kEncodingUTF8), "designs/a.tif");
    EXPECT_EQ(relative.GetRateImageFile(), 1.0);
    // Without any folder a relative path cannot be resolved and is dropped;
    // with only the folder it was written from, it is resolved against that.
    ASSERT_EQ(b.GetDataEXT()->LoadFromStream(old.data(), CColorationItemEXT::kStreamSize), 0);
    EXPECT_FALSE(b.HaveImageFile());
    CColorationItemEXT older(&heap, 0, pascal("").c_str(), nullptr, nullptr, &folder);
    ASSERT_EQ(older.LoadFromStream(old.data(), CColorationItemEXT::kStreamSize), 0);
    older.GetLiteralImageFile(path);
    EXPECT_EQ(path.Data(NString::kEncodingUTF8), "/work/designs/a.tif");
    EXPECT_EQ(b.GetDataEXT()->LoadFromStream(bytes.data(), CColorationItemEXT::kStreamSize - 1), kBad);
    std::vector<char> badCount = bytes;
    const int16_t tooMany = 33;
    // The 16-bit ink count lies at offset 400. A count that is too large has to be refused before
    // it is used to fill the id and level arrays.
    std::memcpy(&badCount[400], &tooMany, 2);
    EXPECT_EQ(b.GetDataEXT()->LoadFromStream(badCount.data(), CColorationItemEXT::kStreamSize), kBad);

    // A path of more than 255 bytes with its mark is written empty.
    ext->SetLiteralImageFile(NString(std::string(253, 'p')));
    ext->SaveToStream(bytes.data());
    EXPECT_EQ(bytes[107], 0);
    // 252 letters and the three bytes of the mark make 255, the most that one length byte can
    // hold. The 253 letters before came to 256, and the path was left out whole instead of being
    // cut.
    ext->SetLiteralImageFile(NString(std::string(252, 'p')));
    ext->SaveToStream(bytes.data());
    EXPECT_EQ(static_cast<unsigned char>(bytes[107]), 255);
}

TEST_F(ColorationStream, ColorationStreamsKeepItemsLocksAndSettings)
{
    CColoration a(&heap, nullptr, 0, "sRGB", nullptr);
    fill(a);
    const auto bytes = save(a);
    // Three items account for 24 reserved bytes that are not written. The fields near the end are
    // then found by counting back from the real end, which avoids adding up the blocks of varying
    // length before them.
    const long written = static_cast<long>(bytes.size()) - 3 * 8;
    // The lock bits sit before the location and the 479 zero bytes.
    const long locks = written - 479 - 4 - 512;
    // Lock bits are filled from the top of each byte: the first item has 0x80 and the second,
    // locked by fill, has 0x40.
    EXPECT_EQ(static_cast<unsigned char>(bytes[locks]), 0x40);
    EXPECT_EQ(be32(&bytes[locks + 512]), 6);

    CColoration b(&heap, nullptr, 0, "sRGB", nullptr);
    // An item that is already there must give way to the loaded ones; if they were appended, the
    // count would be 4.
    b.NewItem(nullptr);
    ASSERT_EQ(b.LoadFromStream(bytes.data(), written), 0);
    EXPECT_TRUE(a == b);
    ASSERT_EQ(b.CountItems(), 3);
    EXPECT_FALSE(b.ItemAt(0)->IsEditLocked());
    EXPECT_TRUE(b.ItemAt(1)->IsEditLocked());
    EXPECT_EQ(b.GetMaxInk(), 1500u);

    // Version 0x10000 ends after the IData block and leaves the settings.
    std::vector<char> v1(bytes.begin(), bytes.begin() + (locks - 1 - 28));
    put32(v1.data(), 0x10000);
    CColoration c(&heap, nullptr, 0, "sRGB", nullptr);
    c.SetLocation(3);
    ASSERT_EQ(c.LoadFromStream(v1.data(), static_cast<long>(v1.size())), 0);
    EXPECT_EQ(c.GetLocation(), 3);
    EXPECT_EQ(c.GetBackPredominance(), 255u);
    EXPECT_FALSE(c.ItemAt(1)->IsEditLocked());
    EXPECT_EQ(nameOf(c), "Summer");

    // Cut anywhere, or with a negative count, the stream is refused.
    for (long cut : {2L, 20L, 40L, 45L, 1600L, locks - 40, locks + 100}) {
        CColoration d(&heap, nullptr, 0, "sRGB", nullptr);
        EXPECT_EQ(d.LoadFromStream(bytes.data(), cut), kBad) << cut;
    }
    std::vector<char> negative = bytes;
    // The item count lies at offset 41, and the bytes FF FE are negative as a 16-bit value in
    // either byte order.
    negative[41] = static_cast<char>(0xFF);
    negative[42] = static_cast<char>(0xFE);
    CColoration d(&heap, nullptr, 0, "sRGB", nullptr);
    EXPECT_EQ(d.LoadFromStream(negative.data(), written), kBad);
}

// The 512 bytes of lock bits serve 4096 items. Without a limit, items 4096 and 4097 would set 0x80
// and 0x40 in the next byte, which is the first of the location. The price is that their locks are
// lost: item 4096 is saved locked and comes back unlocked.
TEST_F(ColorationStream, OnlyTheFirst4096ItemsHaveLockBits)
{
    CColoration a(&heap, nullptr, 0, "sRGB", nullptr);
    for (int i = 0; i < 4098; ++i)
        a.NewItem(nullptr)->LockEdit(1);
    const auto bytes = save(a);
    const long written = static_cast<long>(bytes.size()) - 4098 * 8;
    const long locks = written - 479 - 4 - 512;
    for (long i = 0; i < 512; ++i)
        ASSERT_EQ(static_cast<unsigned char>(bytes[locks + i]), 0xFF) << i;
    EXPECT_EQ(be32(&bytes[locks + 512]), 0) << "the location is not overwritten";
    CColoration b(&heap, nullptr, 0, "sRGB", nullptr);
    ASSERT_EQ(b.LoadFromStream(bytes.data(), written), 0);
    EXPECT_TRUE(b.ItemAt(4095)->IsEditLocked());
    EXPECT_FALSE(b.ItemAt(4096)->IsEditLocked());
}

TEST_F(ColorationStream, ExtensionStreamsReadOlderItemSpacing)
{
    CColorationEXT ext(&heap, nullptr, 0, "sRGB", nullptr, nullptr);
    ext.SetName(pascal("Winter").c_str());
    ext.SetPassword("secret");
    ext.SetInkEnable(1);
    ext.SetInkSettingName("Scheme 4");
    for (int i = 0; i < 3; ++i)
        ext.NewItem(nullptr)->SetChannelNo(static_cast<int16_t>(10 + i));
    std::vector<char> bytes(ext.GetStreamSize());
    ASSERT_EQ(ext.SaveToStream(bytes.data()), 0);
    CColorationEXT back(&heap, nullptr, 0, "sRGB", nullptr, nullptr);
    ASSERT_EQ(back.LoadFromStream(bytes.data(), static_cast<long>(bytes.size())), 0);
    EXPECT_TRUE(ext == back);

    // The same with item blocks of 1905 bytes.
    const long first = 37 + CProfileInfo::kStreamSize + CProofingInfo::kStreamSize + 3;
    std::vector<char> older(bytes.begin(), bytes.begin() + first);
    for (int i = 0; i < 3; ++i) {
        // Only the first 1905 of the 2161 bytes are taken from each block, which makes the stream
        // 3 * 256 = 768 bytes shorter. The header is copied unchanged, so the load cannot learn
        // the spacing from the header alone.
        const auto at = bytes.begin() + first + i * CColorationItemEXT::kStreamSize;
        older.insert(older.end(), at, at + 1905);
    }
    older.insert(older.end(), bytes.begin() + first + 3 * CColorationItemEXT::kStreamSize, bytes.end());
    CColorationEXT read(&heap, nullptr, 0, "sRGB", nullptr, nullptr);
    ASSERT_EQ(read.LoadFromStream(older.data(), static_cast<long>(older.size())), 0);
    ASSERT_EQ(read.CountItems(), 3);
    // The last item is the most telling one, because a wrong spacing adds up: read at 2161-byte
    // steps, the third block would be missed by 512 bytes.
    EXPECT_EQ(read.ItemAt(2)->GetChannelNo(), 12);
    char text[80];
    read.GetPassword(text, sizeof text);
    EXPECT_STREQ(text, "secret");
    read.GetInkSettingName(text, sizeof text);
    EXPECT_STREQ(text, "Scheme 4");

    // A cut at first leaves no item block and one at first + 2161 leaves a single one, so ending
    // on a block boundary does not make a stream complete.
    for (long cut : {3L, 36L, 500L, first, first + 2161, static_cast<long>(bytes.size()) - 1000}) {
        CColorationEXT d(&heap, nullptr, 0, "sRGB", nullptr, nullptr);
        EXPECT_EQ(d.LoadFromStream(bytes.data(), cut), kBad) << cut;
    }
}

TEST_F(ColorationStream, CollectionHeaders)
{
    CColorations a(&heap, nullptr);
    a.SetName(pascal("Range").c_str());
    a.SetUseCompositeChannelsNextCall(1);
    char bytes[1100] = {};
    int written = 0;
    a.SaveToStreamOffset(bytes, &written);
    EXPECT_EQ(written, 1028);
    CColorations b(&heap, nullptr);
    int consumed = 0;
    ASSERT_EQ(b.LoadFromStreamOffset(bytes, written, &consumed), 0);
    EXPECT_EQ(consumed, 1028);
    // Only the next-call flag was set on a, yet both flags are 1 here: the header carries the
    // next-call value, and loading makes it the current one as well.
    EXPECT_EQ(b.UseCompositeChannels(), 1);
    EXPECT_EQ(b.UseCompositeChannelsNextCall(), 1);
    EXPECT_EQ(b.LoadFromStreamOffset(bytes, written - 1, &consumed), kBad);
    put32(bytes, 0x20000);
    CColorations c(&heap, nullptr);
    // The unknown version is skipped with success, and the name behind it is not applied, so c
    // stays unnamed.
    ASSERT_EQ(c.LoadFromStreamOffset(bytes, written, &consumed), 0);
    EXPECT_EQ(consumed, 4);
    unsigned char name[33];
    c.GetName(name);
    EXPECT_EQ(name[0], 0);

    const NPath folder("/work/designs/");
    CColorationsEXT e(&heap, &folder);
    e.SetName(pascal("Range").c_str());
    // The 1100-byte buffer is reused and its patched version overwritten. The extended header is
    // 33 bytes longer than the plain one.
    e.SaveToStreamOffset(bytes, &written);
    EXPECT_EQ(written, 1061);
    CColorationsEXT f(&heap, nullptr);
    // Loading a header empties the collection, so this item has to be gone afterwards.
    f.NewItem(0, "sRGB");
    ASSERT_EQ(f.LoadFromStreamOffset(bytes, written, &consumed), 0);
    EXPECT_EQ(consumed, 1061);
    EXPECT_EQ(f.CountItems(), 0);
    EXPECT_NE(f.GetOldRelativePath().find("/work/designs/"), std::string::npos);
    EXPECT_EQ(f.LoadFromStreamOffset(bytes, 1000, &consumed), kBad);
}

TEST_F(ColorationStream, UndoKeepsTwentyStatesAndRedoes)
{
    CColoration c(&heap, nullptr, 0, "sRGB", nullptr);
    fill(c);
    // One state more than is kept is saved, so State 1 falls out. The first undo brings back State
    // 21 and the twentieth State 2; one more finds nothing and answers 1.
    for (int i = 1; i <= 21; ++i) {
        c.SetName(pascal("State " + std::to_string(i)).c_str());
        ASSERT_EQ(c.SaveState(1), 0);
    }
    c.SetName(pascal("Now").c_str());
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(c.DoUndo(), 0) << i;
    EXPECT_EQ(nameOf(c), "State 2");
    EXPECT_EQ(c.CountItems(), 3);
    EXPECT_TRUE(c.ItemAt(1)->IsEditLocked());
    EXPECT_EQ(c.DoUndo(), 1);
    // Redo goes back to State 3, the state that the last successful undo had left.
    ASSERT_EQ(c.DoRedo(), 0);
    EXPECT_EQ(nameOf(c), "State 3");
    ASSERT_EQ(c.DoUndo(), 0);
    EXPECT_TRUE(c.CanRedo());
    // Saving discards whatever could still be redone, since those states no longer follow from the
    // current one.
    ASSERT_EQ(c.SaveState(1), 0);
    EXPECT_FALSE(c.CanRedo());

    // The extended form restores the items' extensions as well.
    c.ItemAt(0)->GetDataEXT()->SetComments("before");
    ASSERT_EQ(c.SaveState(1), 0);
    c.ItemAt(0)->GetDataEXT()->SetComments("after");
    ASSERT_EQ(c.DoUndo(), 0);
    char comments[32];
    c.ItemAt(0)->GetComments(comments, sizeof comments);
    EXPECT_STREQ(comments, "before");
}

} // namespace
