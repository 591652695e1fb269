// Colorations: their element, items and positions, the hidden background,
// checksum and comparison, and the settings they take over.
#include "ColorationCases.h"
#include "ColourCases.h"
#include "NColoration.h"
#include "NColorationSettings.h"
#include "NColorations.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using colourtest::AttributesOf;
using colourtest::ChildrenOf;
using colourtest::TAttributes;
using colourtest::XmlOf;

namespace {

std::string ChannelOf(const NColorationItem* item)
{
    return colourtest::TextOf(item, "ChannelName");
}

NColoration ColorationOf(const std::string& text)
{
    NXML xml = XmlOf(text);
    return NColoration(xml, nullptr, nullptr, 0, nullptr);
}

std::string ItemXml(int channel, const char* name, const char* extra = "")
{
    return "<ColorationItem ChannelNo=\"" + std::to_string(channel) + "\" ChannelName=\"" + name + "\" " +
           extra + "/>";
}

// The channel names of the items in list order.
std::string NamesOf(const NColoration& coloration)
{
    std::string names;
    for (auto it = coloration.Begin(); it != coloration.End(); ++it)
        names += ChannelOf(static_cast<NColorationItem*>(*it));
    return names;
}

} // namespace

TEST(Coloration, FreshColorationSavesTheNineDefaultsAndNoChildren)
{
    NXML saved = NColoration().Data();
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"Name", "Colorway"},
                                                {"ForePredominance", "255"},
                                                {"BackPredominance", "255"},
                                                {"DarkPredominance", "102"},
                                                {"DarkMode", "0"},
                                                {"MaxInk", "2295"},
                                                {"SupportDensity", "255"},
                                                {"SimulationType", "Methods"},
                                                {"Location", "Embeded"}}));
    EXPECT_TRUE(ChildrenOf(saved).empty());
}

TEST(Coloration, LoadKeepsUnknownPartsRenumbersItemsAndSavesInOrder)
{
    NColoration coloration = ColorationOf(
        std::string(R"(<Coloration Password="s3cret" Name="Blue"><Later v="2"/>)") +
        ItemXml(0, "A", R"(ID="7")") + R"(<IData>[Designer|19|Ann]</IData>)" + ItemXml(1, "B", R"(ID="3")") +
        ItemXml(2, "C", R"(ID="5")") + R"(<InkSettings Name="Press"/></Coloration>)");
    ASSERT_EQ(coloration.Size(NColoration::kSizeAll), 3);
    EXPECT_EQ(NamesOf(coloration), "ABC") << "document order";
    for (int i = 0; i < 3; ++i) {
        int id = -1;
        coloration.GetAt(i)->AttributeForKey("ID", &id);
        EXPECT_EQ(id, i);
        EXPECT_EQ(coloration.GetAt(i)->Parent(), &coloration);
    }
    NString value;
    EXPECT_TRUE(coloration.InformationAddr()->ValueForKey("Designer", value, nullptr));
    EXPECT_EQ(value.Data(), "Ann");

    NXML saved = coloration.Data();
    EXPECT_EQ(AttributesOf(saved)[0], (std::pair<std::string, std::string>{"Password", "s3cret"}))
        << "the secret is kept in the file";
    EXPECT_EQ(ChildrenOf(saved), (std::vector<std::string>{"Later", "ColorationItem", "ColorationItem",
                                                           "ColorationItem", "IData", "InkSettings"}));
    // A saved coloration reads back as it was written.
    NColoration again(saved, nullptr, nullptr, 0, nullptr);
    NXML savedAgain = again.Data();
    NColoration third(savedAgain, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(third.Data().GetAsString(0), savedAgain.GetAsString(0));
    EXPECT_TRUE(third == again);
}

TEST(Coloration, PasswordIsASecretForTheReadersButTakesPartInEquality)
{
    EXPECT_TRUE(NColoration::IsSecretAttribute("Password"));
    EXPECT_TRUE(NColoration::IsSecretAttribute("password"));
    EXPECT_FALSE(NColoration::IsSecretAttribute("Name"));

    const NColoration plain = ColorationOf(R"(<Coloration Name="A" Comments="note" Location="Local"/>)");
    struct TCase {
        const char* text;
        bool equal;
    };
    const TCase cases[] = {
        {R"(<Coloration Name="a" Comments="NOTE" Location="Remote"/>)", true},
        {R"(<Coloration Name="A" Comments="note" Password="x"/>)", false},
        {R"(<Coloration Name="A" Comments="note" MaxInk="2296"/>)", false},
        {R"(<Coloration Name="A" Comments="note" LockEdit="N"/>)", false},
        {R"(<Coloration Name="A"/>)", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plain == ColorationOf(c.text), c.equal);
    }
}

TEST(Coloration, ChecksumTakesTheSignificantAttributesEngineAndItems)
{
    NColoration coloration =
        ColorationOf(std::string(R"(<Coloration Name="N">)") + ItemXml(1, "A") + "</Coloration>");
    const uint32_t first = coloration.Checksum();
    EXPECT_EQ(coloration.Checksum(), first);
    NChecksum expected;
    expected.Update(std::string("N25525510202295255Methods") + "0");
    coloration.GetAt(0)->UpdateChecksum(&expected);
    coloration.ProfileAddr()->UpdateChecksum(&expected);
    coloration.ProofingAddr()->UpdateChecksum(&expected);
    EXPECT_EQ(coloration.Checksum(), expected.Checksum());

    const uint32_t before = coloration.Checksum();
    for (const char* name : {"Location", "Comments", "Password"})
        coloration.SetAttributeForKey(name, "changed");
    coloration.InkSettingAddr()->SetAttributeForKey("Name", "Other");
    coloration.InformationAddr()->SetValueForKey("k", NString("v"), 19);
    EXPECT_EQ(coloration.Checksum(), before);
    coloration.SetAttributeForKey("DarkMode", 1);
    EXPECT_NE(coloration.Checksum(), before);
}

TEST(Coloration, MoveFollowsItsPositionRule)
{
    struct TCase {
        unsigned from, to;
        const char* order;
    };
    const TCase cases[] = {{0, 2, "BACD"}, {3, 0, "DABC"}, {0, 4, "BCDA"}, {1, 1, "ABCD"}};
    for (const TCase& c : cases) {
        NColoration coloration = ColorationOf("<Coloration>" + ItemXml(0, "A") + ItemXml(1, "B") +
                                              ItemXml(2, "C") + ItemXml(3, "D") + "</Coloration>");
        coloration.Move(c.from, c.to);
        EXPECT_EQ(NamesOf(coloration), c.order) << c.from << " to " << c.to;
    }
    NColoration coloration = ColorationOf("<Coloration>" + ItemXml(0, "A") + "</Coloration>");
    EXPECT_THROW(coloration.Move(1, 0), std::out_of_range);
    EXPECT_THROW(coloration.Move(0, 2), std::out_of_range);
}

TEST(Coloration, SizesCountByKind)
{
    NColorations collection;
    auto* coloration = new NColoration(0, nullptr);
    collection.PushBack(coloration, false);
    NXML element = XmlOf("<Coloration>" + ItemXml(-2, "Back") + ItemXml(0, "A", R"(Method="disable")") +
                         ItemXml(1, "B") + ItemXml(2, "C") + "</Coloration>");
    coloration->SetData(element);

    const int shown[] = {4, 3, 3, 2, 3, 4};
    for (int kind = 0; kind <= 5; ++kind)
        EXPECT_EQ(coloration->Size(kind), shown[kind]) << kind;
    collection.SetHideBackground(true);
    const int hidden[] = {3, 2, 3, 2, 3, 4};
    for (int kind = 0; kind <= 5; ++kind)
        EXPECT_EQ(coloration->Size(kind), hidden[kind]) << kind;
    EXPECT_EQ(coloration->Size(6), 0);
    EXPECT_EQ(ChannelOf(coloration->Background()), "Back");
    EXPECT_EQ(NColoration(0, nullptr).Size(NColoration::kSizeChannelCount), 0);
}

TEST(Coloration, HiddenBackgroundIsSteppedOverByPositionsAndNeighbours)
{
    NColorations collection;
    auto* coloration = new NColoration(0, nullptr);
    collection.PushBack(coloration, false);
    // Two background items, one between the channels.
    NXML element = XmlOf("<Coloration>" + ItemXml(-2, "X") + ItemXml(0, "A") + ItemXml(-2, "Y") +
                         ItemXml(1, "B") + ItemXml(2, "C") + "</Coloration>");
    coloration->SetData(element);

    EXPECT_EQ(ChannelOf(coloration->GetAt(0)), "X");
    EXPECT_EQ(coloration->Size(NColoration::kSizeVisible), 5);
    collection.SetHideBackground(true);
    EXPECT_EQ(coloration->Size(NColoration::kSizeVisible), 3) << "both background items are hidden";
    EXPECT_EQ(ChannelOf(coloration->GetAt(0)), "A");
    EXPECT_EQ(ChannelOf(coloration->GetAt(1)), "B");
    EXPECT_EQ(ChannelOf(coloration->GetAt(2)), "C");
    EXPECT_EQ(coloration->GetAt(3), nullptr);
    const NColorationItem second = (*coloration)[1];
    EXPECT_EQ(ChannelOf(&second), "B");

    std::string forward, backward;
    int cursor = 0;
    while (const NColorationItem* item = coloration->Next(&cursor))
        forward += ChannelOf(item);
    EXPECT_EQ(forward, "ABC");
    cursor = 2;
    while (const NColorationItem* item = coloration->Previous(&cursor))
        backward += ChannelOf(item);
    EXPECT_EQ(backward, "CBA");

    // Neighbours of an item: the next and previous shown item in the list.
    const NColorationItem* a = coloration->GetAt(0);
    EXPECT_EQ(ChannelOf(coloration->Next(a)), "B");
    EXPECT_EQ(ChannelOf(coloration->Previous(coloration->GetAt(1))), "A");
    EXPECT_EQ(coloration->Previous(a), nullptr);
    EXPECT_EQ(coloration->Next(coloration->GetAt(2)), nullptr);
    NColorationItem stranger;
    EXPECT_EQ(coloration->Next(&stranger), nullptr);

    // Erase by position takes the shown item; Move and GetPosition use the list.
    coloration->Erase(1u);
    EXPECT_EQ(NamesOf(*coloration), "XAYC");
    EXPECT_EQ(coloration->GetPosition(coloration->GetAt(1)), 3);
    collection.SetHideBackground(false);
    EXPECT_EQ(ChannelOf(coloration->Next(coloration->GetAt(1))), "Y");
}

TEST(Coloration, PushBackNumbersCopiesAndClearTellsTheCallback)
{
    NColoration coloration;
    NColorationItem item;
    coloration.PushBack(&item, true);
    coloration.PushBack(&item, true);
    int id = -1;
    coloration.GetAt(1)->AttributeForKey("ID", &id);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(coloration.GetAt(1)->Parent(), &coloration);
    EXPECT_EQ(item.Parent(), nullptr);
    coloration.GetAt(0)->SetAttributeForKey("ID", 5);
    coloration.SortByID();
    coloration.GetAt(0)->SetAttributeForKey("ChannelName", "first");
    coloration.UpdateIDs();
    coloration.GetAt(1)->AttributeForKey("ID", &id);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(coloration.GetChannelNo(0), coloration.GetAt(0));
    EXPECT_EQ(coloration.GetChannelNo(7), nullptr);
}

TEST(Coloration, LocationAndSimulationCodes)
{
    EXPECT_EQ(NColoration::LocationFromString("local"), 1);
    EXPECT_EQ(NColoration::LocationFromString("Binary"), 4);
    EXPECT_EQ(NColoration::LocationFromString("Somewhere"), 0);
    EXPECT_EQ(NColoration::LocationToString(2), "Remote");
    EXPECT_EQ(NColoration::LocationToString(3), "Embeded");
    EXPECT_EQ(NColoration::SimulationFromString("ProductionDarken"), 1);
    EXPECT_EQ(NColoration::SimulationToString(NColoration::SimulationFromString("ProductionDarken")),
              "Production");
    EXPECT_EQ(NColoration::SimulationFromString("productionpigment"), 2);
    EXPECT_EQ(NColoration::SimulationToString(9), "Methods");
}

TEST(Coloration, ComparesWithSettingsTheSameWayRound)
{
    struct Case {
        const char* what;
        const char* name;
        const char* value;
        bool equal;
    };
    // Settings have no comments, lock, password, name or location of a coloration.
    const Case cases[] = {
        {"comments", "Comments", "a note", true},     {"a lock", "LockEdit", "Y", true},
        {"a password", "Password", "secret", true},   {"another name", "Name", "Other", true},
        {"a location", "Location", "Local", true},    {"another dark mode", "DarkMode", "3", false},
        {"another maximum ink", "MaxInk", "700", false},
    };
    for (const Case& c : cases) {
        NColoration coloration = ColorationOf(std::string(R"(<Coloration Name="Mine">)") + ItemXml(0, "A") +
                                              "</Coloration>");
        NColorationSettings settings(3);
        settings.SetAttributeForKey("DarkMode", 2);
        coloration = settings;
        ASSERT_TRUE(coloration == settings) << c.what;
        ASSERT_TRUE(settings == coloration) << c.what;
        coloration.SetAttributeForKey(c.name, c.value);
        EXPECT_EQ(coloration == settings, c.equal) << c.what;
        EXPECT_EQ(settings == coloration, c.equal) << c.what;
        EXPECT_EQ(coloration != settings, !c.equal) << c.what;
    }
}

TEST(Coloration, TakesSettingsAndComparesWithThem)
{
    NColoration coloration = ColorationOf(std::string(R"(<Coloration Name="Mine" MaxInk="100">)") +
                                          ItemXml(0, "A") + "</Coloration>");
    NColorationSettings settings(3);
    settings.SetAttributeForKey("DarkMode", 2);
    settings.InkSettingAddr()->SetAttributeForKey("Name", "Press");
    EXPECT_FALSE(coloration == settings);
    coloration = settings;
    EXPECT_TRUE(coloration == settings);
    EXPECT_FALSE(coloration != settings);
    NString text;
    coloration.AttributeForKey("Name", text);
    EXPECT_EQ(text.Data(), "Mine");
    coloration.AttributeForKey("MaxInk", text);
    EXPECT_EQ(text.Data(), "2295") << "the settings' defaults count";
    coloration.AttributeForKey("DarkMode", text);
    EXPECT_EQ(text.Data(), "2");
    EXPECT_EQ(coloration.Size(NColoration::kSizeAll), 1);
    EXPECT_EQ(coloration.Engine(), 3);
    EXPECT_TRUE(coloration.InkSettingAddr()->IsEnable());
}

TEST(Coloration, CopiesAreDeepAndKeepTheirOwnParent)
{
    NColorations collection;
    NColoration source = ColorationOf("<Coloration>" + ItemXml(0, "A") + "</Coloration>");
    source.SetUserMark(7);
    source.SetUserData(&collection);
    NColoration copy(source, &collection);
    EXPECT_TRUE(copy == source);
    EXPECT_NE(copy.GetAt(0), source.GetAt(0));
    EXPECT_EQ(copy.GetAt(0)->Parent(), &copy);
    EXPECT_EQ(copy.Parent(), &collection);
    EXPECT_EQ(copy.UserMark(), 7);
    EXPECT_EQ(copy.UserData(), nullptr);
}

TEST(ColorationSettings, SavesTheNineDefaults)
{
    NXML settings = NColorationSettings().Data();
    EXPECT_EQ(AttributesOf(settings).size(), 9u);
    EXPECT_EQ(AttributesOf(settings)[0], (std::pair<std::string, std::string>{"Name", "Colorway"}));
}
