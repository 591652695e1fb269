// Colorations synchronised with colour libraries made by the tests, by name
// and by colour, and colorations made from a library.
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NGradient.h"
#include "NInformation.h"
#include "SyncNColorationLibraryTestSupport.h"
#include "TChannelInfo.h"
#include "TempDir.h"
#include "USyncNColoration.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture with one coloration that the tests fill through addItem and synchronise against the
// inherited table. Items start as mid grey, which reads back as 128, 128, 128 (0.5 * 255 + 0.5 =
// 128), so an item that no record touched can be told from one that took a record's colour.
class LibrarySync : public synctest::NamedColours {
protected:
    // Without a name the item's information gets no "Name" value, which is how the tests make an
    // unnamed item. The returned pointer is read back from the last place of the coloration, so
    // callers inspect the item that the coloration holds.
    NColorationItem* addItem(const char* name = nullptr)
    {
        auto* item = new NColorationItem();
        if (name)
            item->InformationAddr()->SetValueForKey("Name", NString(name), 19);
        paint(*item, 0.5f, 0.5f, 0.5f);
        coloration.PushBack(item, false);
        return coloration.GetAt(unsigned(coloration.Size() - 1));
    }
    // Reading a field works on the table's current record, so the record is selected first, and
    // the table stays on it afterwards. The byte is returned unsigned so that a status of 128 or
    // more would not turn negative in a comparison.
    uint8_t statusOf(fbl::REC_ID id)
    {
        EXPECT_TRUE(table->put_RecID(id));
        char status = 0;
        UVDBTable_v3::GetFieldValue(table, UVDBTable_v3::GetStatusIndex(table), &status, 1);
        return uint8_t(status);
    }

    NColoration coloration;
};

TEST_F(LibrarySync, ByNameItemsTakeTheFirstRecordOfTheirName)
{
    makeLibrary();
    add("Poppy", 255, 0, 0);
    add("Sky", 0, 0, 255);
    // A second "Poppy" in another colour: the exact item must end up red, from the record added
    // first, and not green.
    add("Poppy", 0, 255, 0);
    NColorationItem* unnamed = addItem();
    NColorationItem* sky = addItem("Sky");
    NColorationItem* missing = addItem("Nope");
    NColorationItem* exact = addItem("Poppy");
    // Starts with all bits set, so a correct result also proves that the call clears the bits it
    // does not report.
    unsigned int mask = 0xFFFFFFFF;
    ASSERT_EQ(USyncNColoration::SyncronizeColorationByName(&memory, table, &coloration, &mask), 0);
    // Bit n stands for item n. The items are unnamed (0), Sky (1), Nope (2) and Poppy (3), so only
    // bit 2 is set: an item without a name is skipped and not reported as missing.
    EXPECT_EQ(mask, 1u << 2);
    EXPECT_EQ(firstColour(*unnamed), (std::vector<int>{128, 128, 128}));
    EXPECT_EQ(firstColour(*sky), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(firstColour(*missing), (std::vector<int>{128, 128, 128}));
    EXPECT_EQ(firstColour(*exact), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(std::string(infoName(*unnamed)), "");

    NColoration empty;
    EXPECT_EQ(USyncNColoration::SyncronizeColorationByName(&memory, table, &empty, &mask), 0);
    // The mask still held 4 from the call above, so zero here shows that an empty coloration
    // succeeds and clears it.
    EXPECT_EQ(mask, 0u);
    // A non-zero start shows that a refused call clears the mask as well.
    mask = 7;
    EXPECT_EQ(USyncNColoration::SyncronizeColorationByName(&memory, table, nullptr, &mask), -109);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(USyncNColoration::SyncronizeColorationByName(&memory, nullptr, &coloration, &mask), -109);
}

TEST_F(LibrarySync, ByNameALibraryWithoutNamesIsRefused)
{
    // The fields are added by hand because makeLibrary would also create "Name". With a colour
    // field alone, the call by name is refused with -50 while the call by colour still succeeds.
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    ASSERT_GT(UVDBTable_v3::AddField(table, "Color", 100, 0, 0), 0);
    addItem("Sky");
    unsigned int mask = 0;
    EXPECT_EQ(USyncNColoration::SyncronizeColorationByName(&memory, table, &coloration, &mask), -50);
    EXPECT_EQ(USyncNColoration::SyncronizeColorationByColor(&memory, table, &coloration, &mask, 16581375.0),
              0);
    // Neither colour nor gradient: by colour refuses too.
    qeltest::TempDir other;
    auto db = UVDBDataBase_v3::Create((other / "names.vdb").c_str());
    auto names = UVDBDataBase_v3::GetColorTable(db);
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(names));
    ASSERT_GT(UVDBTable_v3::AddField(names, "Name", 19, 0, 63), 0);
    EXPECT_EQ(USyncNColoration::SyncronizeColorationByColor(&memory, names, &coloration, &mask, 16581375.0),
              -50);
    UVDBDataBase_v3::Close(db);
}

TEST_F(LibrarySync, ByColourTheNearestRecordsApplyAndTheLastOneDecides)
{
    makeLibrary();
    const fbl::REC_ID first = add("Red one", 250, 0, 0);
    const fbl::REC_ID blue = add("Blue", 0, 0, 255);
    // The same colour as "Red one", so both are equally near to the reddish item. The later record
    // decides, which is why the item's name becomes "Red two" although the colour alone could not
    // tell them apart.
    const fbl::REC_ID second = add("Red two", 250, 0, 0);
    NColorationItem* reddish = addItem();
    paint(*reddish, 1.0f, 0.0f, 0.0f);
    // This item comes last, and the status marks checked below depend on that: its pass leaves
    // Blue at 1 and both reds at 0, although the reds were the match for the item before it.
    NColorationItem* bluish = addItem();
    paint(*bluish, 0.0f, 0.1f, 0.9f);
    unsigned int mask = 0xFF;
    ASSERT_EQ(USyncNColoration::SyncronizeColorationByColor(&memory, table, &coloration, &mask, 16581375.0),
              0);
    // Both items found a record within the limit, so none of the eight bits set beforehand
    // remains.
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(infoName(*reddish), "Red two");
    EXPECT_EQ(firstColour(*reddish), (std::vector<int>{250, 0, 0}));
    EXPECT_EQ(infoName(*bluish), "Blue");
    // The marks are those of the last item's pass.
    EXPECT_EQ(statusOf(first), 0);
    EXPECT_EQ(statusOf(blue), 1);
    EXPECT_EQ(statusOf(second), 0);

    // Farther than the limit: reported and left alone.
    NColoration far;
    far.PushBack(new NColorationItem(), false);
    paint(*far.GetAt(0), 0.0f, 1.0f, 0.0f);
    // With a limit of 1.0 neither the reds nor the blue is near enough to pure green. The call
    // still returns 0; the miss shows only as bit 0 of the mask, and the item keeps its colour and
    // stays without a name.
    ASSERT_EQ(USyncNColoration::SyncronizeColorationByColor(&memory, table, &far, &mask, 1.0), 0);
    EXPECT_EQ(mask, 1u);
    EXPECT_EQ(firstColour(*far.GetAt(0)), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(infoName(*far.GetAt(0)), "");
}

TEST_F(LibrarySync, ItemsBeyondThe32ndAreSynchronisedButNeverReported)
{
    makeLibrary();
    add("n1", 0, 0, 255);
    add("n35", 255, 0, 0);
    // Items n0 to n39, of which only n1 and n35 have a record. One of them lies within the 32 bits
    // of the mask and the other beyond it.
    for (int i = 0; i < 40; ++i)
        addItem(("n" + std::to_string(i)).c_str());
    unsigned int mask = 0;
    ASSERT_EQ(USyncNColoration::SyncronizeColorationByName(&memory, table, &coloration, &mask), 0);
    // Items 0 to 31 are missing except item 1, which gives 0xFFFFFFFD. Items 32 to 39 have no bit,
    // whether they were found or not.
    EXPECT_EQ(mask, ~(1u << 1));
    // Item 35 took its record's red without having a bit, while item 36 has no record and stays
    // grey, which the mask cannot show.
    EXPECT_EQ(firstColour(*coloration.GetAt(35)), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(firstColour(*coloration.GetAt(36)), (std::vector<int>{128, 128, 128}));

    // This call works on the result of the one before: item 1 is blue by now and matches n1
    // exactly, while the grey items are farther than 1.0 from both records.
    ASSERT_EQ(USyncNColoration::SyncronizeColorationByColor(&memory, table, &coloration, &mask, 1.0), 0);
    unsigned int expected = 0;
    // The loop stops at 32 because shifting a 32-bit value by 32 or more is undefined in C++.
    for (int i = 0; i < 32; ++i)
        if (i != 1)
            expected |= 1u << i;
    EXPECT_EQ(mask, expected);
}

// Fixture for making colorations from records. It adds to the library a channel map, the matching
// channel names and the document that receives the new colorations.
class LibraryColorations : public synctest::NamedColours {
protected:
    // An RGB document with two spot channels: each coloration has the
    // background and two items.
    void SetUp() override
    {
        // This override replaces the inherited SetUp, so the base version has to be called for the
        // library part of the fixture to be prepared.
        NamedColours::SetUp();
        map.mode = 3;
        // Three bits for Red, Green and Blue, and below two bits for the two spot channels, in the
        // order in which the names are pushed.
        map.composite = 0x7;
        map.extra = 0x3;
        for (const char* name : {"Red", "Green", "Blue", "Spot 1", "Spot 2"}) {
            TChannelInfo record{};
            // The channel names are stored as UTF-8 behind a byte order mark. The copy takes
            // size() + 1 bytes so that the terminating zero goes with them.
            const std::string marked = std::string("\xEF\xBB\xBF") + name;
            std::memcpy(record.name, marked.c_str(), marked.size() + 1);
            channels.push_back(record);
        }
        // Keeps Red, Green and Blue from becoming items, which leaves three places in each
        // coloration: the background and the two spots.
        document.SetAttributeForKey("UseCompositeChannels", "N");
    }
    // The byte order mark is removed so that the result compares equal to a plain literal.
    std::string nameOf(int index)
    {
        NString name;
        document.GetAt(unsigned(index))->AttributeForKey("Name", name);
        return NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8));
    }
    static std::string method(const NColorationItem& item)
    {
        NString text;
        item.AttributeForKey("Method", text);
        return text.Data();
    }

    qelTypes::TChannelMap map{};
    std::vector<TChannelInfo> channels;
    NColorations document;
};

TEST_F(LibraryColorations, RecordsFillNewColorationsInCodeOrder)
{
    makeLibrary();
    // The codes run against the order of adding, so the expected one, two, three can come only
    // from sorting by code and not from the record order.
    add("five", 50, 0, 0, 5);
    add("four", 40, 0, 0, 4);
    add("three", 30, 0, 0, 3);
    add("two", 20, 0, 0, 2);
    add("one", 10, 0, 0, 1);
    ASSERT_EQ(USyncNColoration::CreateColorationsFromTable(&memory, nullptr, table, &document, &map, channels,
                                                           NString("Lib"), NString("Paper"), 0),
              0);
    ASSERT_EQ(document.Size(-1), 2);
    EXPECT_EQ(nameOf(0), "Lib");
    EXPECT_EQ(nameOf(1), "Lib-1");
    // Five records over three places need two colorations: codes 1 to 3 fill the first, 4 and 5
    // the second, and one place is left over. The empty string marks that place.
    const char* expected[2][3] = {{"one", "two", "three"}, {"four", "five", ""}};
    for (int c = 0; c < 2; ++c) {
        NColoration* coloration = document.GetAt(unsigned(c));
        ASSERT_EQ(coloration->VectorAddr()->size(), 3u);
        NString enable;
        coloration->InkSettingAddr()->AttributeForKey("Enable", enable);
        EXPECT_EQ(enable.Data(), "N");
        for (int i = 0; i < 3; ++i) {
            auto* item = dynamic_cast<NColorationItem*>((*coloration->VectorAddr())[size_t(i)]);
            EXPECT_EQ(infoName(*item), expected[c][i]) << c << " " << i;
            // The first character of the expected name selects the method: a filled place must be
            // "Multiply", and the place with the empty name "Disable".
            EXPECT_EQ(method(*item), *expected[c][i] ? "Multiply" : "Disable");
        }
    }
    // The background is the first entry of the vector, so the lowest code, "one", lands on the
    // paper and not on a spot channel.
    EXPECT_TRUE(dynamic_cast<NColorationItem*>((*document.GetAt(0)->VectorAddr())[0])->IsBackground());
    auto* unused = dynamic_cast<NColorationItem*>((*document.GetAt(1)->VectorAddr())[2]);
    EXPECT_EQ(firstColour(*unused), (std::vector<int>{255, 255, 255}));

    // Next to two colorations the first new one carries "-2"; a given set
    // is taken in its own order.
    fbl::smart_ptr<fbl::ArraySet> two(new fbl::ArraySet(2));
    // Ids 2 and 1 are the second and first records added, "four" and "five". Two records fit into
    // one coloration, so the document grows from two to three.
    two->Append(2);
    two->Append(1);
    ASSERT_EQ(USyncNColoration::CreateColorationsFromTable(&memory, two, table, &document, &map, channels,
                                                           NString("Lib"), NString("Paper"), 0),
              0);
    ASSERT_EQ(document.Size(-1), 3);
    EXPECT_EQ(nameOf(2), "Lib-2");
    auto* background = dynamic_cast<NColorationItem*>((*document.GetAt(2)->VectorAddr())[0]);
    EXPECT_EQ(infoName(*background), "four");

    // A null table or a null document is refused with -109, whereas the null set in the first call
    // was accepted and stood for all records.
    EXPECT_EQ(USyncNColoration::CreateColorationsFromTable(&memory, nullptr, nullptr, &document, &map,
                                                           channels, NString("Lib"), NString("Paper"), 0),
              -109);
    EXPECT_EQ(USyncNColoration::CreateColorationsFromTable(&memory, nullptr, table, nullptr, &map, channels,
                                                           NString("Lib"), NString("Paper"), 0),
              -109);
}

TEST_F(LibraryColorations, AnEmptyLibraryMakesNothing)
{
    makeLibrary();
    ASSERT_EQ(USyncNColoration::CreateColorationsFromTable(&memory, nullptr, table, &document, &map, channels,
                                                           NString("Lib"), NString("Paper"), 0),
              0);
    // Having no records is not an error: the call returns 0 and does not add a coloration with
    // unused places.
    EXPECT_EQ(document.Size(-1), 0);
}

} // namespace
