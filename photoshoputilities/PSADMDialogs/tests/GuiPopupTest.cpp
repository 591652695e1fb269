// The popup utilities over a popup item of a loaded dialog, with the
// plug-in's strings from a test string table.
#include "UPopupMenu.h"

#include "GuiItemSupport.h"
#include "PSLayerInfo.h"
#include "TChannelInfo.h"
#include "TLayerInfo.h"
#include "qelADMBasic.h"
#include "qelADMList.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class Popups : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        qelADMBasicSuite4::m_pluginString[plugin] = {
            {"17000", "Pixels"},      {"17001", "Points"}, {"17002", "Inches"},  {"17003", "Millimetres"},
            {"17004", "Centimetres"}, {"17005", "Picas"},  {"17006", "Repeats"}, {"17010", "Pixels/inch"},
            {"17011", "Pixels/cm"},   {"17020", "Right"},  {"17021", "-"},       {"17022", "Down"},
            {"17023", "Left"},        {"17150", "Cmd"},    {"17151", "Opt"},     {"17152", "Shift"},
            {"16999", "Gr\xC3\xBCn"}, {"16998", ""}};
        popup = item(4);
        ASSERT_NE(items.GetList(popup), nullptr);
    }
    void TearDown() override
    {
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        ItemDialog::TearDown();
    }
    std::vector<std::string> entries()
    {
        std::vector<std::string> out;
        IADMList list = items.GetList(popup);
        for (int i = 0; i < list->NumberOfEntries(); ++i) {
            qelADMEntry* e = list->IndexEntry(i);
            char text[300] = {};
            e->GetText(text, sizeof text);
            std::string t = std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
            out.push_back(e->IsSeparator() ? "-"
                                           : t + "#" + std::to_string(e->GetID()) +
                                                 (e->IsSelected() ? "*" : "") + (e->IsEnabled() ? "" : "x"));
        }
        return out;
    }
    wxControl* popup = nullptr;
};

TEST_F(Popups, UnitListsAppendTheirStringsAndSelectOnlyInAnEmptyPopup)
{
    FillPopupUnits(items, popup, false);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Pixels#0*", "Points#1", "Inches#2", "Millimetres#3",
                                                   "Centimetres#4", "Picas#5"}));
    EmptyPopup(items, popup);
    FillPopupUnits(items, popup, true);
    EXPECT_EQ(CountPopup(items, popup), 7);
    EmptyPopup(items, popup);
    AddItemPopup(items, popup, "a", -1);
    AddItemPopup(items, popup, "b", -1);
    FillPopupUnitsRes(items, popup);
    EXPECT_EQ(entries(), (std::vector<std::string>{"a#0", "b#1", "Pixels/inch#2", "Pixels/cm#3"}));
}

TEST_F(Popups, ARangeOfStringsWithASeparator)
{
    EXPECT_EQ(AddStrRangeItemPopup(items, popup, 17020, 17023, -1), 3);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Right#0", "-", "Down#2", "Left#3"}));
    EXPECT_EQ(AddStrRangeItemPopup(items, popup, 17023, 17020, -1), 3);
    EXPECT_EQ(CountPopup(items, popup), 4);
    // An empty string becomes a blank.
    AddStrResItemPopup(items, popup, 16998, -1);
    EXPECT_EQ(entries().back(), " #4");
}

TEST_F(Popups, ShortcutsArePackedBeforeTheTextAndTheCallersTextStays)
{
    char text[8] = "Open";
    AddItemPopup(items, popup, text, -1, "S", 0x40 | 0x20);
    AddItemPopup(items, popup, text, -1, "O", 0x40 | 0x80 | 0x20);
    AddItemPopup(items, popup, text, -1, nullptr, 0x40);
    EXPECT_STREQ(text, "Open"); // never written into, whatever its room
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"Cmd+Shift+S - Open#0", "Cmd+Opt+Shift+O - Open#1", "Open#2"}));

    char packed[64];
    ConcatTextModifiers(plugin, packed, sizeof packed, "Save", "S", 0x80);
    EXPECT_STREQ(packed, "\xEF\xBB\xBFOpt+S - Save"); // marked: its strings are
    // Into the item text's own buffer, bounded by its capacity and cut on a
    // character boundary.
    char own[12] = "Gr\xC3\xBCn";
    ConcatTextModifiers(plugin, own, sizeof own, own, "K", 0);
    EXPECT_STREQ(own, "K - Gr\xC3\xBCn"); // no string resource, no mark
    char small[8] = "x";
    ConcatTextModifiers(plugin, small, sizeof small, "Gr\xC3\xBCn", "K", 0);
    EXPECT_STREQ(small, "K - Gr"); // seven bytes of room: the two-byte character goes whole
    ConcatTextModifiers(plugin, small, sizeof small, "ab", nullptr, 0);
    EXPECT_STREQ(small, "ab");
}

TEST_F(Popups, SeparatorsDisableTheItemUntilTheNextAddOrEmpty)
{
    AddSeparatorPopup(items, popup, -1);
    EXPECT_FALSE(items.IsEnabled(popup));
    AddItemPopup(items, popup, "a", -1);
    EXPECT_TRUE(items.IsEnabled(popup));
    AddSeparatorPopup(items, popup, -1);
    EmptyPopup(items, popup);
    EXPECT_TRUE(items.IsEnabled(popup));
    EXPECT_EQ(CountPopup(items, popup), 0);
}

TEST_F(Popups, SelectingAndRemovingByIndexAndText)
{
    AddStrRangeItemPopup(items, popup, 17000, 17003, -1);
    EXPECT_TRUE(SelectItemPopup(items, popup, 2));
    EXPECT_EQ(entries()[2], "Inches#2*");
    EXPECT_TRUE(SelectTextPopup(items, popup, "Points"));
    EXPECT_FALSE(SelectTextPopup(items, popup, "Furlongs"));
    EXPECT_TRUE(RemoveItemPopup(items, popup, -1));
    EXPECT_TRUE(RemoveTextPopup(items, popup, "Pixels"));
    EXPECT_FALSE(RemoveTextPopup(items, popup, "Pixels"));
    EXPECT_EQ(CountPopup(items, popup), 2);
    // Beyond the list: nothing happens.
    EXPECT_TRUE(SelectItemPopup(items, popup, 9));
    EXPECT_TRUE(RemoveItemPopup(items, popup, 9));
    SetPictureIDItemPopup(items, popup, 9, plugin, 1, 1, 1);
    EXPECT_EQ(CountPopup(items, popup), 2);
    EXPECT_TRUE(qeltest::assertions().empty());
}

// (Drop-down lists carry no check marks, so only texts, ids and separators
// can be seen copied here.)
TEST_F(Popups, CopiesKeepTextsAndSeparators)
{
    AddStrRangeItemPopup(items, popup, 17020, 17023, -1);
    wxControl* other = item(5);
    ASSERT_NE(items.GetList(other), nullptr);
    AddItemPopup(items, other, "old", -1);
    CopyPopup(items, other, popup);
    std::swap(popup, other);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Right#0", "-", "Down#2", "Left#3"}));
}

TEST_F(Popups, DocumentListsOfChannelsLayersAndPaths)
{
    std::vector<TLayerInfo> layers(4);
    std::memset(layers.data(), 0, layers.size() * sizeof(TLayerInfo));
    std::strcpy(layers[0].name, "Background");
    layers[0].isBackground = 1;
    layers[0].sectionKind = -1; // the flag wins
    std::strcpy(layers[1].name, "</Group>");
    layers[1].sectionKind = -4;
    std::strcpy(layers[2].name, "Locked");
    layers[2].sectionKind = -1;
    std::strcpy(layers[3].name, "Motif");
    layers[3].sectionKind = 1;
    FillPopupLayers(items, popup, layers);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Background#0*", "-", "Locked#2x", "Motif#3"}));

    EmptyPopup(items, popup);
    std::vector<TChannelInfo> channels(2);
    std::memset(channels.data(), 0, channels.size() * sizeof(TChannelInfo));
    std::strcpy(channels[0].name, "Cyan");
    std::memset(channels[1].name, 'c', sizeof channels[1].name); // no terminator
    FillPopupChannels(items, popup, channels);
    ASSERT_EQ(CountPopup(items, popup), 2);
    EXPECT_EQ(entries()[0], "Cyan#0*");

    EmptyPopup(items, popup);
    std::vector<TPathInfo> paths(1);
    std::memset(paths.data(), 0, sizeof(TPathInfo));
    std::strcpy(paths[0].name, "Outline");
    FillPopupPaths(items, popup, paths);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Outline#0*"}));
}

} // namespace
