/*
 * Checks how items of a coloration are moved, marked and carried from one item to another through
 * a data container. An export by AddFlavors offers the same item in several forms: a token that
 * names the live item, and contents such as gradient text, a texture path, ink levels or library
 * fields. ReciveFlavors uses the token while it still names something and otherwise falls back to
 * the contents, so many tests delete the token first to reach the form they are about. Tokens
 * depend on a register shared in the process and ink levels on a shared list of schemes, and the
 * tests take their entries out of both again.
 */
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CStreamData.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationMarked.h"
#include "NColorations.h"
#include "NGradient.h"
#include "NInformation.h"
#include "NInkLevels.h"
#include "NInkSchemeList.h"
#include "NPath.h"
#include "NProfile.h"
#include "QelFolders.h"
#include "TempDir.h"
#include "UFlavorObjects.h"
#include "UInformationFields.h"
#include "UNColoration.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

using qelfolders::FourCC;

// The view is declared after the coloration whose address it takes, so it is built later and
// destroyed earlier.
class ColorationMarked : public ::testing::Test {
protected:
    // The items are allocated here and handed to the coloration, which deletes them; the tests
    // must not. The IDs are updated once all three are in place.
    ColorationMarked()
    {
        for (const char* name : {"Paper", "Red", "Blue"}) {
            auto* item = new NColorationItem();
            item->SetAttributeForKey("ChannelName", name);
            item->SetAttributeForKey("Opacity", 255);
            coloration.PushBack(item, false);
        }
        coloration.UpdateIDs();
    }
    NColorationItem* item(int n) { return marked.ItemAt(n); }
    std::string nameOf(int n)
    {
        NString name;
        item(n)->AttributeForKey("ChannelName", name);
        return name.Data();
    }
    // Asks for a fixed list of tags and returns those present in the order of that list, not in
    // the container's order. A flavour outside the list goes unnoticed, so tests for ink levels
    // count theirs directly.
    std::vector<uint32_t> types(CDataContainer& data)
    {
        std::vector<uint32_t> out;
        for (uint32_t t : {FourCC('f', 'v', 'O', 'b'), FourCC('p', 'a', 't', 'h'), FourCC('g', 'X', 'M', 'L'),
                           FourCC('g', 'R', 'G', 'B'), FourCC('f', 'v', 'P', 'f'), FourCC('c', 'O', 'p', 't'),
                           FourCC('f', 'v', 'B', 'O')})
            if (data.CountItems(t, 0) > 0)
                out.push_back(t);
        return out;
    }
    // Gives three of the four colour bytes, in a vector that can be compared and printed by the
    // test macros.
    std::vector<int> firstColour(NColorationItem* it)
    {
        unsigned char c[4] = {};
        int16_t space = 0;
        NString profile;
        bool ink = false;
        UNColoration::GetChannelColor(&coloration, it, c, &space, &profile, &ink, false);
        return {c[0], c[1], c[2]};
    }
    // Replaces the whole gradient with one made from a single RGB colour. Components run from 0 to
    // 1, and 1 reads back as 255 in firstColour.
    void paint(NColorationItem* it, float r, float g, float b)
    {
        const float rgb[3] = {r, g, b};
        it->SetGradient(NGradient(256, NColor(NColor::kSpaceRGB, 3, rgb), false, nullptr));
    }

    CNewDataController heap;
    NColoration coloration;
    NColorationMarked marked{&coloration};
};

TEST_F(ColorationMarked, ItemsMoveAndCarryMarks)
{
    EXPECT_EQ(marked.CountItems(), 3);
    EXPECT_EQ(NColorationMarked().CountItems(), 0);
    EXPECT_EQ(marked.InsertItems(0), -1);
    EXPECT_EQ(marked.AddItems(), -1);

    struct Case {
        int from, to;
        std::vector<std::string> order;
    };
    // The second number is the item's final position: moving 0 to 2 puts "Paper" last, and moving
    // 2 to 0 puts "Blue" first. Each case builds its own coloration, so one move does not feed the
    // next.
    for (const Case& c : {Case{0, 2, {"Red", "Blue", "Paper"}}, Case{2, 0, {"Blue", "Paper", "Red"}}}) {
        NColoration fresh;
        for (const char* name : {"Paper", "Red", "Blue"}) {
            auto* it = new NColorationItem();
            it->SetAttributeForKey("ChannelName", name);
            fresh.PushBack(it, false);
        }
        fresh.UpdateIDs();
        NColorationMarked view(&fresh);
        EXPECT_TRUE(view.MoveItems(c.from, c.to));
        std::vector<std::string> order;
        for (int i = 0; i < 3; ++i) {
            NString name;
            view.ItemAt(i)->AttributeForKey("ChannelName", name);
            order.push_back(name.Data());
        }
        EXPECT_EQ(order, c.order) << c.from << " to " << c.to;
    }

    item(1)->SetUserMark(1);
    // INT_MAX addresses all items, and the result counts those that changed: one of the three is
    // marked already, so it is 2. An index past the end changes nothing and gives 0.
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 1), 2);
    EXPECT_EQ(marked.CountItemsBit(1), 3);
    EXPECT_EQ(marked.UnmarkItemBit(1, 1), 1);
    EXPECT_EQ(marked.UnmarkItemBit(INT_MAX, 1), 2);
    EXPECT_EQ(marked.MarkItemBit(7, 1), 0);

    // With 0x10 on the coloration, bit 4 asks for bit 8 of the item.
    item(0)->SetUserMark(0x100);
    item(1)->SetUserMark(0x4);
    coloration.SetUserMark(0x10);
    EXPECT_TRUE(marked.TestItemBit(0, 4));
    EXPECT_FALSE(marked.TestItemBit(1, 4));
    coloration.SetUserMark(0);
    EXPECT_TRUE(marked.TestItemBit(1, 4));
    EXPECT_FALSE(marked.TestItemBit(9, 4));
    EXPECT_EQ(marked.GetFlags() & NColorationMarked::kHidesBackgroundFlag, 0u);
}

TEST_F(ColorationMarked, ItemsTravelToOtherItemsOfThisProcessOnly)
{
    paint(item(1), 1.0f, 0.0f, 0.0f);
    item(1)->SetAttributeForKey("Opacity", 120);
    CDataContainer data(&heap);
    // The export of item 1 holds both the token under 'fvOb' and the contents, so the import below
    // has a choice and should prefer the item.
    ASSERT_EQ(marked.AddFlavors(1, &data, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(types(data), (std::vector<uint32_t>{FourCC('f', 'v', 'O', 'b'), FourCC('g', 'X', 'M', 'L'),
                                                  FourCC('g', 'R', 'G', 'B'), FourCC('f', 'v', 'P', 'f'),
                                                  FourCC('c', 'O', 'p', 't'), FourCC('f', 'v', 'B', 'O')}));
    EXPECT_TRUE(marked.IsAvailableFlavor(0, &data, 0));

    // Through the item itself.
    ASSERT_EQ(marked.ReciveFlavors(2, &data, 0, nullptr), 0);
    EXPECT_EQ(firstColour(item(2)), firstColour(item(1)));
    int opacity = 0;
    item(2)->AttributeForKey("Opacity", &opacity);
    EXPECT_EQ(opacity, 120);

    // Into the item it came from: nothing changes.
    paint(item(1), 0.0f, 1.0f, 0.0f);
    const auto before = firstColour(item(1));
    marked.ReciveFlavors(1, &data, 0, nullptr);
    EXPECT_EQ(firstColour(item(1)), before);

    // Once the exporter is gone its token names nothing: the gradient text is
    // read instead (the red of the export), not the item.
    {
        // The exporter lives only in this block, while its data are copied to the outer container
        // and outlive it.
        NColorationMarked other(&coloration);
        CDataContainer fromOther(&heap);
        other.AddFlavors(0, &fromOther, 0, nullptr, 0, nullptr, nullptr);
        data = fromOther;
    }
    // Item 0 changes after its export. If the token still led to it, item 2 would take this blue
    // and the two would compare equal.
    paint(item(0), 0.0f, 0.0f, 1.0f);
    marked.ReciveFlavors(2, &data, 0, nullptr);
    EXPECT_NE(firstColour(item(2)), firstColour(item(0)));
}

// Payloads of 'fvOb', 'gPTR' and 'cPTR' are tokens to be looked up, not pointers. A raw address,
// or a token of another kind, is passed over: the import still returns 0 and the target keeps its
// colour.
TEST_F(ColorationMarked, AddressesInContainersNameNothing)
{
    paint(item(1), 1.0f, 0.0f, 0.0f);
    paint(item(2), 0.0f, 0.0f, 1.0f);
    const auto blue = firstColour(item(2));
    NGradient green(256, NColor(NColor::kSpaceRGB, 3, std::vector<float>{0, 1, 0}.data()), false, nullptr);

    // A container made elsewhere holding real addresses of this process.
    CDataContainer forged(&heap);
    NColorationItem* source = item(1);
    forged.AddItem(FourCC('f', 'v', 'O', 'b'), 0, "DataObject", &source, sizeof source, nullptr);
    NGradient* gradient = &green;
    forged.AddItem(FourCC('g', 'P', 'T', 'R'), 0, "Gradient", &gradient, sizeof gradient, nullptr);
    ASSERT_EQ(marked.ReciveFlavors(2, &forged, 0, nullptr), 0);
    EXPECT_EQ(firstColour(item(2)), blue);
    // A colour's address, and a gradient's token under the colour's flavour.
    NColor red(NColor::kSpaceRGB, 3, std::vector<float>{1, 0, 0}.data());
    NColor* colour = &red;
    CDataContainer forgedColour(&heap);
    forgedColour.AddItem(FourCC('c', 'P', 'T', 'R'), 0, "Color", &colour, sizeof colour, nullptr);
    ASSERT_EQ(marked.ReciveFlavors(2, &forgedColour, 0, nullptr), 0);
    EXPECT_EQ(firstColour(item(2)), blue);
    // The token is genuine but was registered as a gradient, so under the colour's tag it must not
    // be accepted. Forget then withdraws what was registered under this owner.
    const uint64_t gradientToken = UFlavorObjects::Register(UFlavorObjects::Kind::kGradient, &green, this);
    CDataContainer otherKind(&heap);
    otherKind.AddItem(FourCC('c', 'P', 'T', 'R'), 0, "Color", &gradientToken, sizeof gradientToken, nullptr);
    ASSERT_EQ(marked.ReciveFlavors(2, &otherKind, 0, nullptr), 0);
    EXPECT_EQ(firstColour(item(2)), blue);
    UFlavorObjects::Forget(this);

    // The same gradient registered by its owner travels.
    const uint64_t token = UFlavorObjects::Register(UFlavorObjects::Kind::kGradient, &green, this);
    CDataContainer registered(&heap);
    registered.AddItem(FourCC('g', 'P', 'T', 'R'), 0, "Gradient", &token, sizeof token, nullptr);
    marked.ReciveFlavors(2, &registered, 0, nullptr);
    EXPECT_EQ(firstColour(item(2)), (std::vector<int>{0, 255, 0}));
    UFlavorObjects::Forget(this);
    // The target is green from the import before and has to be repainted. Otherwise the same
    // container, whose token has just been forgotten, could not be told apart from one that still
    // works.
    paint(item(2), 0.0f, 0.0f, 1.0f);
    marked.ReciveFlavors(2, &registered, 0, nullptr);
    EXPECT_EQ(firstColour(item(2)), blue);

    // An item erased while its exporter lives names nothing either.
    CDataContainer data(&heap);
    marked.AddFlavors(1, &data, 0, nullptr, 0, nullptr, nullptr);
    NColorationItem* erased = item(1);
    // The items behind it move up, so item(1) is now the one painted blue. Finding red there
    // afterwards shows that the exported contents were used.
    coloration.Erase(erased); // deletes it
    EXPECT_EQ(marked.ReciveFlavors(1, &data, 0, nullptr), 0);
    EXPECT_EQ(firstColour(item(1)), (std::vector<int>{255, 0, 0})) << "the gradient text of the export";
}

TEST_F(ColorationMarked, TexturesXmlFirstAndInformationClears)
{
    item(1)->SetAttributeForKey("Method", "Texture");
    item(1)->TextureAddr()->SetAttributeForKey("Path", "/designs/linen.tif");
    CDataContainer texture(&heap);
    marked.AddFlavors(1, &texture, 0, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(types(texture), (std::vector<uint32_t>{FourCC('f', 'v', 'O', 'b'), FourCC('p', 'a', 't', 'h')}));
    // Without the token the import has to work from the path alone.
    texture.DeleteItem(FourCC('f', 'v', 'O', 'b'), 0, 1);
    marked.ReciveFlavors(2, &texture, 0, nullptr);
    NString path;
    item(2)->TextureAddr()->AttributeForKey("Path", path);
    EXPECT_EQ(path.Data(), "/designs/linen.tif");

    // Both a gradient text and a full gradient: the text wins.
    paint(item(0), 1.0f, 0.0f, 0.0f);
    CDataContainer red(&heap);
    marked.AddFlavors(0, &red, 0, nullptr, 0, nullptr, nullptr);
    paint(item(0), 0.0f, 1.0f, 0.0f);
    CDataContainer green(&heap);
    marked.AddFlavors(0, &green, 0, nullptr, 0, nullptr, nullptr);
    std::vector<char> xml(8192);
    // The size goes in as the room available and comes back as the length of the item, which is
    // the length passed on to the combined container.
    int32_t size = static_cast<int32_t>(xml.size());
    ASSERT_EQ(red.GetItemIndexed(FourCC('g', 'X', 'M', 'L'), 0, 1, xml.data(), &size), 0);
    CDataContainer both(&heap);
    both.AddItem(FourCC('g', 'X', 'M', 'L'), 0, "Gradient", xml.data(), size, nullptr);
    std::vector<char> full(4576);
    size = 4576;
    ASSERT_EQ(green.GetItemIndexed(FourCC('g', 'R', 'G', 'B'), 0, 1, full.data(), &size), 0);
    both.AddItem(FourCC('g', 'R', 'G', 'B'), 0, "FullGradient", full.data(), size, nullptr);
    item(2)->InformationAddr()->SetValueForKey("Note", NString("kept?"), 19);
    marked.ReciveFlavors(2, &both, 0, nullptr);
    EXPECT_EQ(firstColour(item(2)), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(item(2)->InformationAddr()->Size(), 0u) << "no colour-library data empties the information";

    // Opacity from a level when bit 7 of the type is set.
    CDataContainer level(&heap);
    // The level counts the other way from the opacity: 255 - 55 = 200.
    const int32_t value = 55;
    level.AddItem(FourCC('g', 'P', 'r', 'L'), 0, "", &value, 4, nullptr);
    marked.ReciveFlavors(2, &level, NColorationMarked::kOpacityFromLevel, nullptr);
    int opacity = 0;
    item(2)->AttributeForKey("Opacity", &opacity);
    EXPECT_EQ(opacity, 200);
}

TEST_F(ColorationMarked, InformationTravelsAsTextReadByType)
{
    NInformation& info = *item(1)->InformationAddr();
    info.SetValueForKey("Name", NString("Red 12"), 19);
    info.SetValueForKey("Count", NString("42"), 8);
    info.SetValueForKey("Small", NString("-7"), 4);
    info.SetValueForKey("Weight", NString("3.5"), 13);
    info.SetValueForKey("Glossy", NString("Y"), 2);
    CDataContainer data(&heap);
    marked.AddFlavors(1, &data, 0, nullptr, 0, nullptr, nullptr);
    // With the token present the information could be copied from the item directly; deleting it
    // makes the import read the stream.
    data.DeleteItem(FourCC('f', 'v', 'O', 'b'), 0, 1);
    marked.ReciveFlavors(2, &data, 0, nullptr);
    NInformation& got = *item(2)->InformationAddr();
    struct Case {
        const char* key;
        const char* text;
        int type;
    };
    // The entries come back with their types, but a text may be written anew: "3.5" of type 13
    // returns as "3.50". "Channel" was never set above; the export adds it from the item's name.
    for (const Case& c : {Case{"Name", "Red 12", 19}, Case{"Count", "42", 8}, Case{"Small", "-7", 4},
                          Case{"Weight", "3.50", 13}, Case{"Glossy", "Y", 2}, Case{"Channel", "Red", 19}}) {
        NString value;
        int type = 0;
        ASSERT_TRUE(got.ValueForKey(c.key, value, &type)) << c.key;
        EXPECT_EQ(value.Data(), c.text) << c.key;
        EXPECT_EQ(type, c.type) << c.key;
    }

    // Texts that do not read as their type, or have no zero inside their
    // field, are left out.
    struct Text {
        int type;
        std::string data;
        bool kept;
        const char* out;
    };
    // Each length counts the closing zero, except for "open", which has none and is refused for
    // that. 70000 is out of range for type 4, -1 for type 5, and "12x" has a letter after its
    // digits.
    for (const Text& t : {Text{4, std::string("70000\0", 6), false, ""}, Text{5, std::string("-1\0", 3), false, ""},
                          Text{8, std::string("12x\0", 4), false, ""}, Text{11, std::string("4294967295\0", 11), true,
                                                                              "4294967295"},
                          Text{12, std::string("2\0", 2), true, "2.00"}, Text{19, std::string("open"), false, ""},
                          Text{2, std::string("maybe\0", 6), false, ""}}) {
        std::string out;
        EXPECT_EQ(UInformationFields::TextOf(t.type, t.data.data(), static_cast<unsigned>(t.data.size()), out),
                  t.kept)
            << t.type << " " << t.data;
        // The output is compared only for accepted texts; what a refused one leaves in it is not
        // laid down here.
        if (t.kept) {
            EXPECT_EQ(out, t.out);
        }
    }
    struct Renumber {
        int type;
        unsigned size;
        int to;
    };
    // As with the item's own mapping, the data size decides between new numbers: type 10 stays 10
    // with eight bytes and becomes 19 with five.
    for (const Renumber& r : {Renumber{6, 3, 6}, Renumber{6, 4, 8}, Renumber{9, 8, 13}, Renumber{10, 8, 10},
                              Renumber{10, 5, 19}, Renumber{12, 1, 16}, Renumber{27, 8, 10}, Renumber{28, 4, 28}})
        EXPECT_EQ(UInformationFields::Renumber(r.type, r.size), r.to) << r.type << "/" << r.size;

    // A stream whose header claims more than its element holds is read up to
    // the element's end: here everything but the closing mark.
    std::vector<char> stream = UInformationFields::Write(info, "Red");
    // Spoils the length in the header, so the reader has to be held by the length passed to it.
    // That length is three bytes short and leaves out the closing mark.
    stream[0] = 0x7F;
    NInformation cut;
    UInformationFields::Read(stream.data(), static_cast<long>(stream.size()) - 3, cut);
    EXPECT_EQ(cut.Size(), info.Size() + 1) << "the entries and the channel";
}

// Fetches the first element of a tag. The size goes in as capacity and comes back as length, so
// elements of up to 8192 bytes can be read. A failed fetch gives an empty vector, which lets
// callers check the size before copying from it.
std::vector<char> elementOf(CDataContainer& data, uint32_t tag)
{
    std::vector<char> bytes(8192);
    int32_t size = static_cast<int32_t>(bytes.size());
    if (data.GetItemIndexed(tag, 0, 1, bytes.data(), &size) != 0)
        return {};
    bytes.resize(static_cast<size_t>(size));
    return bytes;
}

// A plain search over the raw bytes. It shows that a text occurs somewhere in the stream, not that
// it is the name of a field, so a longer word containing the text counts as well.
bool holds(const std::vector<char>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST_F(ColorationMarked, TexturePathsAreMadeAbsoluteAgainstTheCollection)
{
    NColorations collection;
    collection.SetRelativePath(NPath("/work/cards/"));
    auto* owned = new NColoration();
    auto* textured = new NColorationItem();
    textured->SetAttributeForKey("Method", "Texture");
    owned->PushBack(textured, false);
    // The coloration has to be in the collection before the export, because the base folder for
    // relative paths is the collection's. "wood/linen.tif" is joined to "/work/cards/", while a
    // path that is already absolute is left as it is.
    collection.PushBack(owned, false);
    NColorationMarked view(owned);
    struct Case {
        const char* stored;
        const char* exported;
    } cases[] = {{"wood/linen.tif", "/work/cards/wood/linen.tif"}, {"/designs/silk.tif", "/designs/silk.tif"}};
    for (const Case& c : cases) {
        textured->TextureAddr()->SetAttributeForKey("Path", c.stored);
        CDataContainer data(&heap);
        ASSERT_EQ(view.AddFlavors(0, &data, 0, nullptr, 0, nullptr, nullptr), 0);
        const std::vector<char> path = elementOf(data, FourCC('p', 'a', 't', 'h'));
        // The element has a fixed 256 bytes: the length byte and room for 255 characters. Only the
        // counted part is compared.
        ASSERT_EQ(path.size(), 256u);
        EXPECT_EQ(std::string(path.data() + 1, static_cast<unsigned char>(path[0])), c.exported);
    }
}

// The colour-library stream carries the item's colours; the import keeps
// them out of the information.
TEST_F(ColorationMarked, TheLibraryStreamCarriesTheColoursButImportsOnlyInformation)
{
    paint(item(1), 1.0f, 0.0f, 0.0f);
    item(1)->InformationAddr()->SetValueForKey("Code", NString("R-1"), 19);
    CDataContainer data(&heap);
    ASSERT_EQ(marked.AddFlavors(1, &data, 0, nullptr, 0, nullptr, nullptr), 0);
    const std::vector<char> stream = elementOf(data, FourCC('f', 'v', 'B', 'O'));
    for (const char* name : {"Color", "Gradient", "Profile", "Channel", "Code"})
        EXPECT_TRUE(holds(stream, name)) << name;
    EXPECT_FALSE(holds(stream, "InkLevels")) << "no ink scheme, no levels";
    EXPECT_TRUE(holds(stream, "<Gradient")) << std::string(stream.begin(), stream.end());
    EXPECT_TRUE(holds(stream, "<Color")) << std::string(stream.begin(), stream.end());

    // Deleting the token sends the import through the stream, where the colour fields must be
    // recognised and left out while "Code" is kept.
    data.DeleteItem(FourCC('f', 'v', 'O', 'b'), 0, 1);
    ASSERT_EQ(marked.ReciveFlavors(2, &data, 0, nullptr), 0);
    NInformation& got = *item(2)->InformationAddr();
    NString value;
    EXPECT_TRUE(got.ValueForKey("Code", value, nullptr));
    for (const char* name : {"Color", "Gradient", "Profile", "InkLevels"})
        EXPECT_FALSE(got.ValueForKey(name, value, nullptr)) << name;
}

// Adds an ink scheme to the fixture. The scheme file must be written before the folder is loaded,
// and the coloration refers to the scheme by the name given in that file, "Press A".
class ColorationMarkedInks : public ColorationMarked {
protected:
    qeltest::TempDir dir;
    void SetUp() override
    {
        dir.write("press.xml", "<PrintScheme Name=\"Press A\"><InkSet>"
                               "<Ink ID=\"1\" ShortName=\"C\" LongName=\"Cyan\" RGB=\"0,255,255\"/>"
                               "<Ink ID=\"7\" ShortName=\"Rd\" LongName=\"Red\" RGB=\"255,0,0\"/>"
                               "</InkSet></PrintScheme>");
        ASSERT_EQ(NInkSchemeList::LoadFolder(qeltest::Utf8Marked(dir.path()).c_str(), 0), 0);
        coloration.InkSettingAddr()->SetAttributeForKey("Name", "Press A");
        // The braces zero the table, so ink 7 in the second slot has a level of 0 although it is
        // counted.
        qelTypes::TRipInkLevels table{};
        table.count = 2;
        table.ids[0] = 1;
        table.levels[0] = 200;
        table.ids[1] = 7;
        item(1)->SetInkLevels(NInkLevels(&table));
    }
    // The scheme list is reached through static calls and is not part of the fixture, so it has to
    // be emptied here or the scheme would still be loaded in later tests.
    void TearDown() override { NInkSchemeList::Clear(); }
    qelTypes::TRipInkLevels levelsOf(int n)
    {
        qelTypes::TRipInkLevels table{};
        item(n)->InkLevels().InkLevels(&table);
        return table;
    }
};

TEST_F(ColorationMarkedInks, LevelsAndInksAreExported)
{
    CDataContainer data(&heap);
    ASSERT_EQ(marked.AddFlavors(1, &data, 0, nullptr, 0, nullptr, nullptr), 0);
    const std::vector<char> levels = elementOf(data, FourCC('f', 'I', 'k', 'L'));
    // The size is checked before the bytes are copied into the structure; a missing element would
    // give 0 and end the test here.
    ASSERT_EQ(levels.size(), sizeof(qelTypes::TRipInkLevels));
    qelTypes::TRipInkLevels table;
    std::memcpy(&table, levels.data(), sizeof table);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.levels[0], 200);
    const std::vector<char> inks = elementOf(data, FourCC('f', 'I', 'k', 'C'));
    ASSERT_EQ(inks.size(), sizeof(qelTypes::TRipInkColors));
    qelTypes::TRipInkColors colors;
    std::memcpy(&colors, inks.data(), sizeof colors);
    EXPECT_EQ(colors.count, 2);
    EXPECT_EQ(colors.ids[1], 7);
    // The library stream names the ink by the short name from the scheme, "C" for ink 1, together
    // with its level.
    EXPECT_TRUE(holds(elementOf(data, FourCC('f', 'v', 'B', 'O')), "C=200"));

    // An item without levels exports neither.
    CDataContainer plain(&heap);
    ASSERT_EQ(marked.AddFlavors(2, &plain, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(plain.CountItems(FourCC('f', 'I', 'k', 'L'), 0), 0);
    EXPECT_EQ(plain.CountItems(FourCC('f', 'I', 'k', 'C'), 0), 0);
}

TEST_F(ColorationMarkedInks, LevelsAreImportedThroughTheScheme)
{
    // A copy of an item of the same scheme takes its gradient and levels.
    paint(item(1), 0.0f, 0.5f, 1.0f);
    // The token stays in this container, so the copy is made from the item itself. The container
    // is used again at the end, after the scheme has gone.
    CDataContainer copy(&heap);
    ASSERT_EQ(marked.AddFlavors(1, &copy, 0, nullptr, 0, nullptr, nullptr), 0);
    ASSERT_EQ(marked.ReciveFlavors(2, &copy, 0, nullptr), 0);
    EXPECT_EQ(firstColour(item(2)), firstColour(item(1)));
    EXPECT_EQ(levelsOf(2).count, 2);
    EXPECT_EQ(levelsOf(2).levels[0], 200);

    // Levels alone mix the channel's colour from the scheme's inks: cyan at
    // 200 takes red away and leaves green and blue.
    CDataContainer levels(&heap);
    const qelTypes::TRipInkLevels table = levelsOf(1);
    levels.AddItem(FourCC('f', 'I', 'k', 'L'), 0, "InkLevels", &table, sizeof table, nullptr);
    // Black first, so that the green and blue of 255 found afterwards cannot be left over from the
    // old colour.
    paint(item(0), 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(marked.ReciveFlavors(0, &levels, 0, nullptr), 0);
    const std::vector<int> mixed = firstColour(item(0));
    EXPECT_LT(mixed[0], 100);
    EXPECT_EQ(mixed[1], 255);
    EXPECT_EQ(mixed[2], 255);
    EXPECT_EQ(levelsOf(0).count, 2);

    // Without the scheme loaded the levels are refused and cleared.
    NInkSchemeList::Clear();
    ASSERT_EQ(marked.ReciveFlavors(0, &levels, 0, nullptr), 0);
    EXPECT_TRUE(item(0)->InkLevelsAddr()->Empty());
    ASSERT_EQ(marked.ReciveFlavors(2, &copy, 0, nullptr), 0);
    EXPECT_TRUE(item(2)->InkLevelsAddr()->Empty()) << "a copy without the scheme takes no levels";
}

TEST_F(ColorationMarked, ImportsConvertIntoTheColorationsProfileWhenPreserving)
{
    paint(item(1), 1.0f, 0.0f, 0.0f);
    // Gives the gradient a profile different from the coloration's, so that keeping it and
    // converting it lead to different names.
    item(1)->GradientAddr()->Assign(NString("Generic Lab Profile"));
    CDataContainer data(&heap);
    ASSERT_EQ(marked.AddFlavors(1, &data, 0, nullptr, 0, nullptr, nullptr), 0);
    data.DeleteItem(FourCC('f', 'v', 'O', 'b'), 0, 1);
    coloration.ProfileAddr()->SetAttributeForKey("ProfileName", "Generic sRGB Profile");
    // The same data are imported twice into the same item, first without and then with preserving.
    // Without it the profile of the export is kept; with it the check asks only that this profile
    // is gone, not which name takes its place.
    for (bool preserve : {false, true}) {
        coloration.ProfileAddr()->SetPreserveColors(preserve);
        ASSERT_EQ(marked.ReciveFlavors(2, &data, 0, nullptr), 0);
        NString profile;
        item(2)->Gradient().Profile().AttributeForKey("ProfileName", profile);
        if (preserve) {
            EXPECT_NE(profile.Data(), "Generic Lab Profile");
        } else {
            EXPECT_EQ(profile.Data(), "Generic Lab Profile");
        }
    }
}

} // namespace
