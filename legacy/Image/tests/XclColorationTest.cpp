/*
 * Saves colorations as a sequence of tagged records and loads them again, from a buffer and from a
 * file. The fixture's fill makes a known collection; records takes the saved bytes apart on its
 * own, so the layout is checked without the code that wrote it. Plain colorations come first in
 * the data and their extended data after them, and loading joins the two by coloration name and
 * channel number. Other tests damage the bytes or the path and check what is kept, and run the
 * joining step by itself.
 */
#include "CColoration.h"
#include "CColorationEXT.h"
#include "CColorationItem.h"
#include "CColorationItemEXT.h"
#include "CColorations.h"
#include "CColorationsEXT.h"
#include "CDummyBuffer.h"
#include "CNewDataController.h"
#include "TempDir.h"
#include "UFillColorationEXT.h"
#include "UXclColoration.h"

#include "ColorationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using colorationtest::pascal;

struct TRecord {
    std::string tag;
    std::string payload;
};

// The records of a file, read independently of the stream classes.
std::vector<TRecord> records(const char* bytes, size_t size)
{
    std::vector<TRecord> out;
    size_t at = 0;
    while (at + 8 <= size) {
        // The length is big-endian and read as unsigned bytes, so that a byte above 127 is not
        // sign-extended: 00 00 04 04 is 4 * 256 + 4 = 1028.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes + at + 4);
        const size_t n = (size_t(b[0]) << 24) | (size_t(b[1]) << 16) | (size_t(b[2]) << 8) | b[3];
        // A payload that runs past the end stops the loop with at short of size, and the
        // expectation after the loop reports it.
        if (at + 8 + n > size)
            break;
        out.push_back({std::string(bytes + at, 4), std::string(bytes + at + 8, n)});
        at += 8 + n;
    }
    EXPECT_EQ(at, size) << "the records fill the file";
    return out;
}

std::string nameOf(CColoration* c)
{
    unsigned char name[33];
    c->GetName(name);
    return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

std::string comments(CColorationItem* item)
{
    char text[256] = {};
    item->GetDataEXT()->GetComments(text, sizeof text);
    return text;
}

class XclColoration : public ::testing::Test {
protected:
    // Two colorations of two items each, with extended data on the items and
    // on the colorations.
    void fill(CColorations& collection)
    {
        collection.SetName(pascal("Spring range").c_str());
        collection.SetUseCompositeChannelsNextCall(1);
        const char* names[] = {"Meadow", "Dusk"};
        for (int c = 0; c < 2; ++c) {
            CColoration* coloration = collection.NewItem(0, "sRGB");
            coloration->SetName(pascal(names[c]).c_str());
            coloration->GetDataEXT()->SetPassword(c == 0 ? "first" : "second");
            for (int i = 0; i < 2; ++i) {
                CColorationItem* item = coloration->NewItem(nullptr);
                item->SetChannelNo(static_cast<int16_t>(i + 1));
                item->SetChannelName(pascal("Ink " + std::to_string(i)).c_str());
                // Opacities 100, 101, 110 and 111 differ for each pair of coloration and item, as
                // the comments do, so an item read into the wrong place shows.
                item->SetOpacity(100 + 10 * c + i);
                // The extended data has a channel number of its own; it must equal the item's,
                // because the two are brought together by it.
                item->GetDataEXT()->SetChannelNo(static_cast<int16_t>(i + 1));
                item->GetDataEXT()->SetComments(("note " + std::to_string(c) + std::to_string(i)).c_str());
            }
        }
    }
    std::string password(CColoration* c)
    {
        char text[64] = {};
        c->GetDataEXT()->GetPassword(text, sizeof text - 1);
        return text;
    }
    CNewDataController heap;
    qeltest::TempDir dir;
};

TEST_F(XclColoration, SavesTheRecordsInOrderAndReadsThemBack)
{
    CColorations source(&heap, nullptr);
    fill(source);
    CDummyBuffer buffer;
    ASSERT_EQ(UXclColoration::SaveColorationsToBuffer(source, buffer), 0);

    const auto found = records(buffer.GetPtr(), buffer.GetSize());
    std::vector<std::string> tags;
    for (const TRecord& r : found)
        tags.push_back(r.tag);
    // The plain part is header, count and colorations; the extended part repeats that layout with
    // its own tags.
    EXPECT_EQ(tags, (std::vector<std::string>{"XCL ", "Colo", "CCnt", "Clrt", "Clrt", "Xolo", "XCnt", "Xlrt",
                                              "Xlrt"}));
    ASSERT_EQ(found.size(), 9u);
    EXPECT_EQ(found[0].payload, std::string("\x00\x01\x00\x00", 4));
    EXPECT_EQ(found[1].payload.size(), 1028u);
    // Counts are little-endian, unlike the record lengths: 02 00 00 00 is two colorations.
    EXPECT_EQ(found[2].payload, std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(found[6].payload, std::string("\x02\x00\x00\x00", 4));

    // The same records whatever the buffer's memory held before: the bytes
    // an item reserves past its stream are zeros.
    CDummyBuffer dirty;
    ASSERT_EQ(dirty.SetSize(buffer.GetSize()), 0);
    std::memset(dirty.GetPtr(), 0xAB, dirty.GetSize());
    ASSERT_EQ(UXclColoration::SaveColorationsToBuffer(source, dirty), 0);
    EXPECT_EQ(std::string(dirty.GetPtr(), dirty.GetSize()), std::string(buffer.GetPtr(), buffer.GetSize()));

    // Written and read back through a file, all colorations.
    const std::string path = dir / "range.xcl";
    ASSERT_EQ(UXclColoration::SaveColorations(source, path), 0);
    EXPECT_EQ(qeltest::TempDir::read(path), std::string(buffer.GetPtr(), buffer.GetSize()));
    CColorations loaded(&heap, nullptr);
    ASSERT_EQ(UXclColoration::LoadColorations(loaded, path, UXclColoration::kAllColorations), 0);
    ASSERT_EQ(loaded.CountItems(), 2);
    EXPECT_EQ(loaded.UseCompositeChannels(), 1) << "the collection's settings come from its header";
    for (int c = 0; c < 2; ++c) {
        CColoration* a = source.ItemAt(c);
        CColoration* b = loaded.ItemAt(c);
        EXPECT_EQ(nameOf(b), nameOf(a));
        EXPECT_EQ(b->GetLoadPath(), path);
        EXPECT_EQ(password(b), password(a)) << "extended data is matched by name";
        ASSERT_EQ(b->CountItems(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(b->ItemAt(i)->GetOpacity(), a->ItemAt(i)->GetOpacity());
            EXPECT_EQ(comments(b->ItemAt(i)), comments(a->ItemAt(i))) << "and by channel number";
        }
    }

    // Loading appends; index 1 takes only the second coloration and the
    // second extended coloration.
    CColorations second(&heap, nullptr);
    // The index counts from 0 and applies to both parts, so password and comments belong to the
    // coloration that was read: note 11 is coloration 1, item 1.
    ASSERT_EQ(UXclColoration::LoadColorationsFromBuffer(second, buffer, "mem", 1), 0);
    ASSERT_EQ(second.CountItems(), 1);
    EXPECT_EQ(nameOf(second.ItemAt(0)), "Dusk");
    EXPECT_EQ(password(second.ItemAt(0)), "second");
    EXPECT_EQ(comments(second.ItemAt(0)->ItemAt(1)), "note 11");
}

TEST_F(XclColoration, FilesThatCannotBeReadOrAreNotXclLeaveTheCollectionAlone)
{
    CColorations source(&heap, nullptr);
    fill(source);
    CDummyBuffer buffer;
    ASSERT_EQ(UXclColoration::SaveColorationsToBuffer(source, buffer), 0);
    // One changed letter in the leading tag, with the rest intact, is enough for the data to be
    // refused.
    std::string other(buffer.GetPtr(), buffer.GetSize());
    other[0] = 'Y';
    struct Case {
        const char* what;
        std::string path;
        int16_t result;
    };
    // -43 is for a path that is missing or a folder, -19 for content that does not start with the
    // full four-byte tag, down to no bytes at all.
    const Case cases[] = {
        {"missing file", dir / "missing.xcl", -43},
        {"a folder", dir.path().string(), -43},
        {"other four bytes", dir.write("other.xcl", other), -19},
        {"empty file", dir.write("empty.xcl", ""), -19},
        {"three bytes", dir.write("short.xcl", "XCL"), -19},
    };
    for (const Case& c : cases) {
        // The target gets a name and a coloration first, so a load that cleared or renamed it
        // before failing would be noticed.
        CColorations target(&heap, nullptr);
        target.SetName(pascal("Keep").c_str());
        target.NewItem(0, "sRGB");
        EXPECT_EQ(UXclColoration::LoadColorations(target, c.path, UXclColoration::kAllColorations), c.result)
            << c.what;
        EXPECT_EQ(target.CountItems(), 1) << c.what;
        unsigned char name[33];
        target.GetName(name);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Keep") << c.what;
    }
    // Saving gives the same -43, since the folders on the path are not created.
    EXPECT_EQ(UXclColoration::SaveColorations(source, dir / "no/such/folder/x.xcl"), -43);
}

TEST_F(XclColoration, TruncatedDamagedAndUnknownRecordsAreHandled)
{
    CColorations source(&heap, nullptr);
    fill(source);
    CDummyBuffer buffer;
    ASSERT_EQ(UXclColoration::SaveColorationsToBuffer(source, buffer), 0);
    const std::string bytes(buffer.GetPtr(), buffer.GetSize());
    const auto found = records(bytes.data(), bytes.size());
    // Start of the first Clrt record, each record being 8 bytes plus its payload: 12 for the XCL
    // tag, 1036 for Colo and 12 for CCnt, so 1060.
    const size_t firstColoration = 8 + 4 + 8 + 1028 + 8 + 4;
    const size_t secondColoration = firstColoration + 8 + found[3].payload.size();

    // Cut inside the second coloration: the first is kept.
    CColorations cut(&heap, nullptr);
    // The end falls 100 bytes into the second record; the result code is not looked at, only what
    // was kept.
    UXclColoration::LoadColorationsFromBuffer(cut, bytes.data(), static_cast<uint32_t>(secondColoration + 100),
                                              "", UXclColoration::kAllColorations);
    ASSERT_EQ(cut.CountItems(), 1);
    EXPECT_EQ(nameOf(cut.ItemAt(0)), "Meadow");

    // An unknown record in front is skipped.
    std::string withUnknown = bytes.substr(0, 12) + std::string("Zzzz\0\0\0\3abc", 11) + bytes.substr(12);
    CColorations skipped(&heap, nullptr);
    UXclColoration::LoadColorationsFromBuffer(skipped, withUnknown.data(),
                                              static_cast<uint32_t>(withUnknown.size()), "",
                                              UXclColoration::kAllColorations);
    EXPECT_EQ(skipped.CountItems(), 2);

    // A coloration record whose payload does not read is not kept, and the
    // reading goes on behind it.
    std::string damaged = bytes;
    const std::string tiny("\0\0\0\2", 4);
    // The new record is consistent in itself, its length 2 matching ab, so the reader can step to
    // the next one; only its content is too short for a coloration. CCnt still says 2, and one
    // coloration is kept.
    damaged.replace(firstColoration, 8 + found[3].payload.size(), std::string("Clrt", 4) + tiny + "ab");
    CColorations partial(&heap, nullptr);
    UXclColoration::LoadColorationsFromBuffer(partial, damaged.data(), static_cast<uint32_t>(damaged.size()), "",
                                              UXclColoration::kAllColorations);
    ASSERT_EQ(partial.CountItems(), 1);
    EXPECT_EQ(nameOf(partial.ItemAt(0)), "Dusk");
}

TEST_F(XclColoration, ExtendedDataIsMatchedByNameAndChannel)
{
    CColorations collection(&heap, nullptr);
    fill(collection);
    CColorationsEXT extended(&heap, nullptr);
    UFillColorationEXT::UpdateColorationsEXTFromColorations(extended, collection);
    ASSERT_EQ(extended.CountItems(), 2);
    ASSERT_EQ(extended.ItemAt(1)->CountItems(), 2);
    EXPECT_EQ(extended.ItemAt(1)->ItemAt(0)->GetChannelNo(), 1);

    // A name that matches nothing changes nothing; an item channel that
    // matches nothing is skipped.
    extended.ItemAt(0)->SetName(pascal("Nowhere").c_str());
    extended.ItemAt(0)->SetPassword("changed");
    extended.ItemAt(1)->SetPassword("changed");
    extended.ItemAt(1)->ItemAt(0)->SetChannelNo(9);
    extended.ItemAt(1)->ItemAt(0)->SetComments("lost");
    extended.ItemAt(1)->ItemAt(1)->SetComments("taken");
    // Copies back where the names agree. Nowhere matches neither coloration, so Meadow keeps its
    // password. Dusk matches and takes the new one; of its items, channel 9 is not found, so note
    // 10 stays, while channel 2 is found and gets the new comment.
    UFillColorationEXT::FillColorationsFromColorationsEXT(collection, extended);
    EXPECT_EQ(password(collection.ItemAt(0)), "first");
    EXPECT_EQ(password(collection.ItemAt(1)), "changed");
    EXPECT_EQ(comments(collection.ItemAt(1)->ItemAt(0)), "note 10");
    EXPECT_EQ(comments(collection.ItemAt(1)->ItemAt(1)), "taken");
}

} // namespace
