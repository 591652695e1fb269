// The colorations of a collection through the marked interface of the
// dialog's views: order, marks, and the flavours of single items addressed
// by layout field names.
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CStreamData.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationMarked.h"
#include "NColorations.h"
#include "NColorationsMarked.h"
#include "NGradient.h"
#include "NInformation.h"
#include "NInkLevels.h"
#include "NInkSchemeList.h"
#include "NXML.h"
#include "QelFolders.h"
#include "TempDir.h"
#include "UFlavorObjects.h"
#include "UNColoration.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qelfolders::FourCC;

// Flavour types looked up in the data container: the first carries an 8-byte token that stands for
// an item, the second a stream of typed, named fields.
constexpr uint32_t kObject = FourCC('f', 'v', 'O', 'b');
constexpr uint32_t kLibData = FourCC('f', 'v', 'B', 'O');
// The UTF-8 byte order mark. Its three bytes count towards the field sizes checked below.
const std::string kBOM = "\xEF\xBB\xBF";

// The length goes into a single byte, so names must stay within 255 bytes.
std::string pascal(const std::string& text)
{
    return std::string(1, char(text.size())) + text;
}
// Hands out a pointer into the string itself, so the string has to outlive the call that uses it.
// The non-const reference keeps temporaries from being passed.
void* field(std::string& name)
{
    return name.data();
}

// One field read back from a library stream, with its bytes copied out so that it no longer
// depends on the stream.
struct TField {
    int type;
    std::string name;
    std::string data;
};

// Splits a library stream into its fields in stored order. The reader is given just the size; the
// bytes themselves are passed to each read, and a null result ends the loop.
std::vector<TField> fieldsOf(std::vector<char> stream)
{
    std::vector<TField> out;
    CStreamData reader(long(stream.size()));
    reader.SetMarkerAtStart();
    uint8_t type = 0;
    // Filled as a length byte followed by up to 255 characters, hence the 256 bytes and the name +
    // 1 below.
    unsigned char name[256];
    unsigned size = 0;
    while (char* data = reader.ReadFieldFromStream(&type, name, &size, stream.data()))
        out.push_back(
            {type, std::string(reinterpret_cast<char*>(name + 1), name[0]), std::string(data, size)});
    return out;
}

// Four colorations named A to D, each with the items Paper, Red and Blue at indexes 0, 1 and 2.
// The tests address items by these two indexes.
class ColorationsMarked : public ::testing::Test {
protected:
    ColorationsMarked()
    {
        for (const char* name : {"A", "B", "C", "D"}) {
            auto* coloration = new NColoration();
            coloration->SetAttributeForKey("Name", name);
            for (const char* channel : {"Paper", "Red", "Blue"}) {
                auto* item = new NColorationItem();
                item->SetAttributeForKey("ChannelName", channel);
                coloration->PushBack(item, false);
            }
            coloration->UpdateIDs();
            // The collection is handed the new coloration, as the coloration was handed its items;
            // the fixture deletes neither.
            colorations.PushBack(coloration, false);
        }
    }
    std::string order()
    {
        std::string out;
        for (int i = 0; i < colorations.Size(-1); ++i) {
            NString name;
            colorations.GetAt(unsigned(i))->AttributeForKey("Name", name);
            out += name.Data();
        }
        return out;
    }
    NColorationItem* item(int coloration, int n)
    {
        return colorations.GetAt(unsigned(coloration))->GetAt(unsigned(n));
    }
    // Gives the item a 256-entry gradient made from one colour, so that reading back entry 0 is
    // enough to tell which colour an item has.
    static void paint(NColorationItem* it, float r, float g, float b)
    {
        const float rgb[3] = {r, g, b};
        it->SetGradient(NGradient(256, NColor(NColor::kSpaceRGB, 3, rgb), false, nullptr));
    }
    static std::vector<float> firstColour(NColorationItem* it)
    {
        const NColor c = it->Gradient()[0];
        return {float(c[0]), float(c[1]), float(c[2])};
    }

    CNewDataController heap;
    NColorations colorations;
    // Holds a pointer to the collection, so it must be declared after it: members are built in
    // order and destroyed in reverse.
    NColorationsMarked marked{&colorations};
};

// The target index counts after the coloration has been taken out. Moving 0 to 2 turns ABCD into
// BCD, and A put in at index 2 gives BCAD. The last three cases, an unmoved item, a source past
// the end and a negative target, change nothing and still return true.
TEST_F(ColorationsMarked, MovesPutTheColorationAtTheFinalIndex)
{
    struct Case {
        int from, to;
        const char* order;
    } const cases[] = {{0, 2, "BCAD"}, {3, 0, "DABC"}, {1, 3, "ACDB"},
                       {2, 2, "ABCD"}, {4, 0, "ABCD"}, {0, -1, "ABCD"}};
    for (const Case& c : cases) {
        // Each case works on its own copy, so moves do not add up from case to case and the
        // expected orders can all start from ABCD.
        NColorations fresh(colorations);
        NColorationsMarked view(&fresh);
        EXPECT_TRUE(view.MoveItems(c.from, c.to));
        std::string got;
        for (int i = 0; i < fresh.Size(-1); ++i) {
            NString name;
            fresh.GetAt(unsigned(i))->AttributeForKey("Name", name);
            got += name.Data();
        }
        EXPECT_EQ(got, c.order) << c.from << " to " << c.to;
    }
    EXPECT_EQ(marked.CountItems(), 4);
    EXPECT_EQ(marked.GetContainer(), &colorations);
    // A null container is not taken over; the view stays on its collection.
    marked.SetContainer(nullptr);
    EXPECT_EQ(marked.GetContainer(), &colorations);
    // Inserting and adding through this interface are refused with -1, and the count below shows
    // that nothing was added.
    EXPECT_EQ(marked.InsertItems(0), -1);
    EXPECT_EQ(marked.AddItems(), -1);
    EXPECT_EQ(marked.CountItems(), 4);
    // A view without a collection must answer as an empty one instead of following a null pointer.
    NColorationsMarked none;
    EXPECT_EQ(none.CountItems(), 0);
    EXPECT_FALSE(none.TestItemBit(0, 1));
    EXPECT_EQ(none.MarkItemBit(NColorationsMarked::kAllItems, 1), 0);
}

// A mark is a bit set in the coloration itself, and the mark and unmark calls return how many
// colorations they changed, not how many they visited.
TEST_F(ColorationsMarked, MarksAreTheColorationsUserMarks)
{
    auto* fifth = new NColoration();
    // A fifth coloration makes index 4 valid and index 5 the first one past the end.
    colorations.PushBack(fifth, false);
    colorations.GetAt(1)->SetUserMark(1 | 8);
    colorations.GetAt(3)->SetUserMark(1);
    EXPECT_EQ(marked.CountItemsBit(1), 2);
    // Colorations 1 and 3 already carry bit 1, so marking all five changes three.
    EXPECT_EQ(marked.MarkItemBit(NColorationsMarked::kAllItems, 1), 3);
    EXPECT_EQ(marked.CountItemsBit(1), 5);
    EXPECT_EQ(colorations.GetAt(1)->UserMark(), 9); // other bits stay
    EXPECT_EQ(marked.UnmarkItemBit(NColorationsMarked::kAllItems, 1), 5);
    EXPECT_EQ(marked.CountItemsBit(1), 0);
    // The bit is already gone everywhere, so a second pass changes nothing and returns 0.
    EXPECT_EQ(marked.UnmarkItemBit(NColorationsMarked::kAllItems, 1), 0);

    // The highest bit of the 32-bit mark has to work like the others, without trouble from a sign.
    EXPECT_EQ(marked.MarkItemBit(4, 0x80000000u), 1);
    EXPECT_TRUE(marked.TestItemBit(4, 0x80000000u));
    EXPECT_FALSE(marked.TestItemBit(4, 0x100000000ull)); // beyond the 32-bit mark
    EXPECT_EQ(marked.FirstItemBit(0x80000000u), 4);
    EXPECT_EQ(marked.MarkItemBit(5, 1), 0);
    EXPECT_EQ(marked.UnmarkItemBit(-1, 1), 0);
    EXPECT_EQ(marked.UnmarkItemBit(1, 8), 1);
    // The mark was 1 + 8 = 9. Bit 1 went with the unmarking of all items above and bit 8 just now,
    // which leaves 0.
    EXPECT_EQ(colorations.GetAt(1)->UserMark(), 0);
}

// A name addresses an item when it has the prefix __CLR_ITM_ in upper or lower case, then digits,
// then an underscore; what follows does not matter. Missing digits, a missing closing underscore,
// a single leading underscore or a number too large for an int give -1.
TEST_F(ColorationsMarked, FieldNamesAddressItems)
{
    struct Case {
        const char* name;
        int number;
    } const cases[] = {
        {"__clr_itm_2_Color", 2},      {"__CLR_ITM_0_", 0}, {"__Clr_Itm_12_x_y", 12}, {"__DOC_Name", -1},
        {"__CLR_ITM__x", -1},          {"__CLR_ITM_2", -1}, {"_CLR_ITM_2_", -1},      {"", -1},
        {"__CLR_ITM_99999999999_", -1}};
    for (const Case& c : cases) {
        const std::string name = pascal(c.name);
        EXPECT_EQ(NColorationsMarked::ItemNumberOfName(reinterpret_cast<const unsigned char*>(name.data())),
                  c.number)
            << c.name;
    }
    EXPECT_EQ(NColorationsMarked::ItemNumberOfName(nullptr), -1);
    // The length byte bounds the name.
    const std::string cut = std::string(1, char(10)) + "__CLR_ITM_1_rest";
    // Ten bytes end exactly after the prefix __CLR_ITM_, so the digit behind them is in memory but
    // not part of the name.
    EXPECT_EQ(NColorationsMarked::ItemNumberOfName(reinterpret_cast<const unsigned char*>(cut.data())), -1);
}

// Exports item 2 of coloration A and checks both flavours: the token must lead back to the item
// through UFlavorObjects, and the library stream must hold the fields in a fixed order with their
// types and padding.
TEST_F(ColorationsMarked, AnItemExportsItsTokenAndLibraryFields)
{
    // The number given with a value comes back below as the type of its exported field: 19 for
    // Name, 10 for Code.
    item(0, 2)->InformationAddr()->SetValueForKey("Name", NString("Rot"), 19);
    item(0, 2)->InformationAddr()->SetValueForKey("Code", NString("42"), 10);
    paint(item(0, 2), 1.0f, 0.0f, 0.0f);
    std::string name = pascal("__clr_itm_2_Color");

    CDataContainer data(&heap);
    ASSERT_EQ(marked.AddFlavors(0, &data, 0, field(name), 0, nullptr, nullptr), 0);
    ASSERT_EQ(data.CountItems(kObject, 0), 1);
    unsigned char elementName[256];
    int32_t size = 0, offset = 0;
    ASSERT_EQ(data.GetItemInfo(kObject, 0, 1, elementName, &size, &offset), 0);
    // The element is stored under the field name exactly as passed in, length byte and lower case
    // included.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(elementName), elementName[0] + 1u), name);
    ASSERT_EQ(size, 8);
    uint64_t token = 0;
    std::vector<char> bytes;
    ASSERT_TRUE(data.CopyFirstElement(kObject, bytes));
    // Copied instead of cast, because a char buffer promises no alignment for a 64-bit value.
    std::memcpy(&token, bytes.data(), 8);
    UFlavorObjects::TEntry entry;
    // The token means something only to the registry, which has to know it as an item token to
    // give the object back.
    ASSERT_TRUE(UFlavorObjects::Find(UFlavorObjects::Kind::kItem, token, &entry));
    EXPECT_EQ(entry.object, item(0, 2));
    EXPECT_NE(token, uint64_t(reinterpret_cast<uintptr_t>(item(0, 2)))); // never the address

    ASSERT_TRUE(data.CopyFirstElement(kLibData, bytes));
    const std::vector<TField> fields = fieldsOf(bytes);
    std::vector<std::string> names;
    for (const TField& f : fields)
        names.push_back(f.name);
    // The item's own information comes first, then the fields made from its gradient, and the
    // channel last.
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Code", "Color", "Gradient", "Profile", "Channel"}));
    EXPECT_EQ(fields[0].type, 19);
    // Text fields hold the byte order mark, the text and a closing zero: 3 + 3 + 1 = 7 bytes for
    // "Rot".
    EXPECT_EQ(fields[0].data, kBOM + "Rot" + std::string(1, '\0'));
    EXPECT_EQ(fields[1].type, 10);
    EXPECT_EQ(fields[1].data, kBOM + "42" + std::string(1, '\0'));
    EXPECT_EQ(fields[2].type, 142);
    EXPECT_EQ(fields[2].data.back(), '\0');
    NColor colour;
    NXML colourXML;
    // Going through c_str() stops at the closing zero, which would otherwise end up in the XML
    // text.
    std::istringstream colourText(fields[2].data.c_str());
    ASSERT_TRUE(colourXML.LoadFromStream(colourText));
    ASSERT_EQ(colour.SetData(colourXML), 0);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_EQ(fields[3].type, 143);
    EXPECT_NE(fields[3].data.find("Gradient"), std::string::npos);
    EXPECT_EQ(fields[4].type, 90);
    // The profile field keeps its 256 bytes even when they are all zero.
    EXPECT_EQ(fields[4].data, std::string(256, '\0'));
    EXPECT_EQ(fields[5].type, 19);
    // The channel field has 33 bytes: the mark and "Blue" take 3 + 4 = 7, and zeros fill the other
    // 26.
    EXPECT_EQ(fields[5].data, kBOM + "Blue" + std::string(33 - 7, '\0'));

    // A field that names no item, an index without a coloration.
    std::string document = pascal("__DOC_Name");
    CDataContainer none(&heap);
    EXPECT_EQ(marked.AddFlavors(0, &none, 0, field(document), 0, nullptr, nullptr), 0);
    // Items run from 0 to 2, so 3 is a well-formed name for an item that is not there.
    std::string far = pascal("__CLR_ITM_3_Color");
    EXPECT_EQ(marked.AddFlavors(0, &none, 0, field(far), 0, nullptr, nullptr), 0);
    EXPECT_EQ(marked.AddFlavors(9, &none, 0, field(name), 0, nullptr, nullptr), 0);
    EXPECT_EQ(marked.AddFlavors(0, nullptr, 0, field(name), 0, nullptr, nullptr), 0);
    // The calls above return 0 just as a successful export does, so the container's count is what
    // shows that nothing was added.
    EXPECT_EQ(none.CountItems(), 0);

    // With 0x80 only the token.
    CDataContainer object(&heap);
    ASSERT_EQ(
        marked.AddFlavors(0, &object, NColorationsMarked::kObjectOnly, field(name), 0, nullptr, nullptr), 0);
    EXPECT_EQ(object.CountItems(), 1);
    EXPECT_EQ(object.CountItems(kObject, 0), 1);

    // A long channel name keeps its mark and is cut at a character.
    item(1, 1)->SetAttributeForKey("ChannelName", NString(kBOM + std::string(27, 'x') + "\xC3\xA9\xC3\xA9"));
    std::string one = pascal("__CLR_ITM_1_");
    CDataContainer longName(&heap);
    ASSERT_EQ(marked.AddFlavors(1, &longName, 0, field(one), 0, nullptr, nullptr), 0);
    ASSERT_TRUE(longName.CopyFirstElement(kLibData, bytes));
    const std::string channel = fieldsOf(bytes).back().data;
    ASSERT_EQ(channel.size(), 33u);
    // The name takes 3 + 27 + 2 + 2 = 34 bytes. The field's 33 leave 32 before the closing zero,
    // which the mark, the x run and the first accented letter fill exactly; the second letter is
    // dropped whole.
    EXPECT_EQ(channel, kBOM + std::string(27, 'x') + "\xC3\xA9" + std::string(1, '\0'));
}

// A drop copies the source item's colour to the item named by the field. ReciveFlavors returns 0
// whether or not it changed something, so each step has to be judged by the target's colour.
TEST_F(ColorationsMarked, DropsGoToTheItemUnlessItIsLocked)
{
    paint(item(0, 2), 0.0f, 0.0f, 1.0f);
    paint(item(1, 1), 0.0f, 1.0f, 0.0f);
    std::string source = pascal("__CLR_ITM_2_Color");
    CDataContainer data(&heap);
    // With the token alone in the container, the colour has to be fetched from the source item,
    // which must therefore still exist when the drop happens.
    ASSERT_EQ(
        marked.AddFlavors(0, &data, NColorationsMarked::kObjectOnly, field(source), 0, nullptr, nullptr), 0);

    // The lock is read at the moment of the drop: "Y" keeps the green, and with "N" the same data
    // paints the item blue.
    item(1, 1)->SetAttributeForKey("LockEdit", "Y");
    std::string target = pascal("__CLR_ITM_1_Color");
    EXPECT_EQ(marked.ReciveFlavors(1, &data, 0, field(target)), 0);
    EXPECT_EQ(firstColour(item(1, 1)), (std::vector<float>{0.0f, 1.0f, 0.0f}));

    item(1, 1)->SetAttributeForKey("LockEdit", "N");
    EXPECT_EQ(marked.ReciveFlavors(1, &data, 0, field(target)), 0);
    EXPECT_EQ(firstColour(item(1, 1)), (std::vector<float>{0.0f, 0.0f, 1.0f}));

    // A field that names no item changes nothing.
    paint(item(1, 1), 0.0f, 1.0f, 0.0f);
    std::string document = pascal("__DOC_Name");
    EXPECT_EQ(marked.ReciveFlavors(1, &data, 0, field(document)), 0);
    EXPECT_EQ(firstColour(item(1, 1)), (std::vector<float>{0.0f, 1.0f, 0.0f}));

    // An item erased since the drag, or a wrapper gone, is not followed;
    // nor is the item's address in place of a token.
    colorations.Erase(0u);
    // Erasing A moved B to index 0, so this drop aims at the same green item as before. The token
    // belonged to an item of A and must no longer resolve.
    EXPECT_EQ(marked.ReciveFlavors(0, &data, 0, field(target)), 0);
    EXPECT_EQ(firstColour(item(0, 1)), (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

// Both kinds of view hand out tokens that the other can resolve, so items can be dragged between a
// view of one coloration and a view of the whole collection.
TEST_F(ColorationsMarked, AnItemViewFollowsTheCollectionsTokensAndTheReverse)
{
    paint(item(0, 2), 0.0f, 0.0f, 1.0f);
    paint(item(1, 1), 0.0f, 1.0f, 0.0f);
    std::string source = pascal("__CLR_ITM_2_");
    CDataContainer data(&heap);
    ASSERT_EQ(
        marked.AddFlavors(0, &data, NColorationsMarked::kObjectOnly, field(source), 0, nullptr, nullptr), 0);
    // This view covers coloration B alone, so its indexes are item indexes and it needs no field
    // name to find the item.
    NColorationMarked view(colorations.GetAt(1));
    ASSERT_EQ(view.ReciveFlavors(1, &data, 0, nullptr), 0);
    EXPECT_EQ(firstColour(item(1, 1)), (std::vector<float>{0.0f, 0.0f, 1.0f}));

    // A token of the item view reaches an item of the collection.
    paint(item(1, 2), 1.0f, 0.0f, 0.0f);
    CDataContainer back(&heap);
    // Index 2 is B's Blue item, painted red just above.
    ASSERT_EQ(view.AddFlavors(2, &back, 0, nullptr, 0, nullptr, nullptr), 0);
    std::string target = pascal("__CLR_ITM_0_Color");
    // Here index 3 is coloration D, and the field name picks its item 0.
    ASSERT_EQ(marked.ReciveFlavors(3, &back, 0, field(target)), 0);
    EXPECT_EQ(firstColour(item(3, 0)), (std::vector<float>{1.0f, 0.0f, 0.0f}));
}

// A token is accepted only if the registry holds it at the time of the drop. Neither a value that
// happens to be a real item's address nor a token whose view has gone may change the target.
TEST_F(ColorationsMarked, ForgedOrStaleTokensAreNotFollowed)
{
    paint(item(0, 2), 0.0f, 0.0f, 1.0f);
    paint(item(1, 1), 0.0f, 1.0f, 0.0f);
    std::string target = pascal("__CLR_ITM_1_Color");
    CDataContainer forged(&heap);
    const uint64_t address = uint64_t(reinterpret_cast<uintptr_t>(item(0, 2)));
    // Flavour and size match a real token, so the value alone can cause the refusal.
    forged.AddItem(kObject, 0, "DataObject", &address, 8, nullptr);
    EXPECT_EQ(marked.ReciveFlavors(1, &forged, 0, field(target)), 0);
    EXPECT_EQ(firstColour(item(1, 1)), (std::vector<float>{0.0f, 1.0f, 0.0f}));

    CDataContainer stale(&heap);
    {
        // The view ends with this block while the source item lives on. The token must end with
        // the view that issued it, not with the item.
        NColorationsMarked gone(&colorations);
        std::string source = pascal("__CLR_ITM_2_");
        ASSERT_EQ(
            gone.AddFlavors(0, &stale, NColorationsMarked::kObjectOnly, field(source), 0, nullptr, nullptr),
            0);
    }
    EXPECT_EQ(marked.ReciveFlavors(1, &stale, 0, field(target)), 0);
    EXPECT_EQ(firstColour(item(1, 1)), (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

// Adds what ink levels need in order to be exported: a loaded ink scheme, a coloration whose ink
// setting names that scheme, and levels whose ink ids, 1 and 7, occur in it.
class ColorationsMarkedInks : public ColorationsMarked {
protected:
    qeltest::TempDir dir;
    void SetUp() override
    {
        dir.write("press.xml", "<PrintScheme Name=\"Press A\"><InkSet>"
                               "<Ink ID=\"1\" ShortName=\"C\" LongName=\"Cyan\" RGB=\"0,255,255\"/>"
                               "<Ink ID=\"7\" ShortName=\"Rd\" LongName=\"Red\" RGB=\"255,0,0\"/>"
                               "</InkSet></PrintScheme>");
        // The file must be written before this call, which loads what it finds in the folder.
        ASSERT_EQ(NInkSchemeList::LoadFolder(qeltest::Utf8Marked(dir.path()).c_str(), 0), 0);
        colorations.GetAt(0)->InkSettingAddr()->SetAttributeForKey("Name", "Press A");
        qelTypes::TRipInkLevels table{};
        table.count = 2;
        table.ids[0] = 1;
        table.levels[0] = 200;
        table.ids[1] = 7;
        table.levels[1] = 3;
        item(0, 1)->SetInkLevels(NInkLevels(&table));
    }
    // The scheme list is reached through static calls and outlives the fixture, so a scheme left
    // in it would leak into later tests.
    void TearDown() override { NInkSchemeList::Clear(); }
};

TEST_F(ColorationsMarkedInks, InkLevelsTravelOnlyWhenTheInkIsEnabled)
{
    std::string name = pascal("__CLR_ITM_1_Color");
    CDataContainer data(&heap);
    ASSERT_EQ(marked.AddFlavors(0, &data, 0, field(name), 0, nullptr, nullptr), 0);
    std::vector<char> withLevels;
    ASSERT_TRUE(data.CopyFirstElement(kLibData, withLevels));
    const std::vector<TField> fields = fieldsOf(withLevels);
    // Color, Gradient, Profile, InkLevels and Channel. Name and Code are missing because this item
    // was given no such information.
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[3].name, "InkLevels");
    EXPECT_EQ(fields[3].type, 92);
    ASSERT_EQ(fields[3].data.size(), 256u);
    // Ids 1 and 7 are written with the scheme's short names, C and Rd. The text C=200|Rd=3 has 5 +
    // 1 + 4 = 10 characters, which is the leading length byte.
    EXPECT_EQ(fields[3].data.substr(0, 1 + 10), std::string(1, char(10)) + "C=200|Rd=3");
    EXPECT_EQ(fields[4].name, "Channel");

    // Without ink levels the item's ink is not enabled: no such field, and
    // the stream is shorter by the field's whole space.
    item(0, 1)->SetInkLevels(NInkLevels());
    CDataContainer plain(&heap);
    ASSERT_EQ(marked.AddFlavors(0, &plain, 0, field(name), 0, nullptr, nullptr), 0);
    std::vector<char> without;
    ASSERT_TRUE(plain.CopyFirstElement(kLibData, without));
    EXPECT_EQ(fieldsOf(without).size(), 4u);
    // 256 bytes of data, 9 for the name and 6 more that a field takes in the stream make 271.
    EXPECT_EQ(withLevels.size() - without.size(), 256u + 6u + std::strlen("InkLevels"));

    // An ink scheme that is not loaded leaves the levels out too.
    qelTypes::TRipInkLevels table{};
    table.count = 1;
    table.ids[0] = 1;
    table.levels[0] = 9;
    // The levels are put back first, so that the missing scheme is the one thing that can keep the
    // field out.
    item(0, 1)->SetInkLevels(NInkLevels(&table));
    NInkSchemeList::Clear();
    CDataContainer unloaded(&heap);
    ASSERT_EQ(marked.AddFlavors(0, &unloaded, 0, field(name), 0, nullptr, nullptr), 0);
    ASSERT_TRUE(unloaded.CopyFirstElement(kLibData, without));
    EXPECT_EQ(fieldsOf(without).size(), 4u);
}

} // namespace
