/*
 * Checks how export, ticket, card and sheet names are built from document and coloration names.
 * Names are cut to a byte limit without splitting a UTF-8 character, made into a single path
 * component, and numbered so that the number survives the cut. Further tests cover which
 * coloration starts each card and how the first error of a run is kept.
 */
#include "PagSetupExportNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace N = UPagSetupExportNames;

TEST(PagSetupExportNames, NamesAreCutAtACharacterBoundary)
{
    const std::string e = "\xc3\xa9"; // é, two bytes
    // 254 + 2 + 1 = 257 bytes. A cut at 255 would fall inside the two-byte character, so that
    // character goes as a whole and 254 bytes remain. With 253 letters it ends exactly at 255 and
    // stays.
    const std::string name = std::string(254, 'a') + e + "b";
    EXPECT_EQ(N::CutName(name, 255), std::string(254, 'a'));
    EXPECT_EQ(N::CutName(std::string(253, 'a') + e + "b", 255), std::string(253, 'a') + e);
    EXPECT_EQ(N::CutName("short", 255), "short");
    const std::string euro = "\xe2\x82\xac";
    // Two three-byte characters make 6 bytes; with a limit of 5 only the first fits.
    EXPECT_EQ(N::CutName(euro + euro, 5), euro);
}

TEST(PagSetupExportNames, NamesBecomeOnePathComponent)
{
    // Leading dots are dropped, then slashes and NUL bytes become underscores: "../../etc/passwd"
    // loses its first two dots and ends as "_.._etc_passwd". A name of nothing but dots leaves
    // nothing and is refused.
    const struct {
        std::string name;
        bool ok;
        std::string component;
    } cases[] = {
        {"Spring", true, "Spring"},
        {"../../etc/passwd", true, "_.._etc_passwd"},
        {"a/b", true, "a_b"},
        {std::string("a\0b", 3), true, "a_b"},
        {".hidden", true, "hidden"},
        {"", false, ""},
        {".", false, ""},
        {"..", false, ""},
        {"...", false, ""},
    };
    for (const auto& c : cases) {
        // The preset text shows that a refused name leaves the output as it was.
        std::string out = "kept";
        EXPECT_EQ(N::PathComponent(c.name, out), c.ok) << c.name;
        EXPECT_EQ(out, c.ok ? c.component : "kept") << c.name;
    }
}

TEST(PagSetupExportNames, NumberedTicketsKeepTheirExtension)
{
    EXPECT_EQ(N::Extension("Card.xjb"), ".xjb");
    EXPECT_EQ(N::Extension("Card"), "");
    // A dot at the very start does not begin an extension.
    EXPECT_EQ(N::Extension(".profile"), "");
    EXPECT_EQ(N::StripExtension("Card.xjb"), "Card");
    EXPECT_EQ(N::NumberedName("Card", 2, N::Extension("Card.xjb")), "Card-2.xjb");
    EXPECT_EQ(N::NumberedName("Card", 3, ""), "Card-3");
}

TEST(PagSetupExportNames, LibraryPagesDropTheExtensionOnce)
{
    EXPECT_EQ(N::LibraryPageName("Spring", 2), "Spring_2");
    EXPECT_EQ(N::LibraryPageName("/libs/Spring.vdb", 3), "Spring_3");
    // A dot in the base name stays, so that pages keep their own names.
    EXPECT_EQ(N::LibraryPageName("/libs/Spring.2024.vdb", 3), "Spring.2024_3");
    EXPECT_NE(N::LibraryPageName("a.b.vdb", 3), N::LibraryPageName("a.b.vdb", 4));
    // A long name is cut, never its page number.
    const std::string page = N::LibraryPageName(std::string(100, 'x'), 12);
    // The limit is 63 bytes: 60 letters are kept and "_12" takes the last three.
    EXPECT_EQ(page.size(), 63u);
    EXPECT_EQ(page.substr(60), "_12");
}

TEST(PagSetupExportNames, CardNamesFollowTheDocumentAndTheColoration)
{
    EXPECT_EQ(N::ExportDocName("Design.psd", "Blue", "Card"), "Design_Blue");
    // With no coloration name, the third argument stands in for it.
    EXPECT_EQ(N::ExportDocName("Design", "", "Card"), "Design_Card");
    const std::string long_name = N::ExportDocName("D.tif", std::string(300, 'x'), "Card");
    EXPECT_EQ(long_name.size(), 255u);
}

TEST(PagSetupExportNames, LaterTicketsReplaceTheFileNameAndKeepTheExtension)
{
    std::string path = "/jobs/Card.xjb";
    // The number comes without an extension because ReplaceJobName keeps the one already in the
    // path.
    ASSERT_TRUE(N::ReplaceJobName(path, N::NumberedName("Card", 2, "")));
    EXPECT_EQ(path, "/jobs/Card-2.xjb");
    // A coloration's name cannot leave the folder.
    ASSERT_TRUE(N::ReplaceJobName(path, "../Blue/Red"));
    EXPECT_EQ(path, "/jobs/_Blue_Red.xjb");
    // A refused name returns false and leaves the path as the previous call set it.
    EXPECT_FALSE(N::ReplaceJobName(path, ".."));
    EXPECT_EQ(path, "/jobs/_Blue_Red.xjb");
}

TEST(PagSetupExportNames, MultipleExportsMakeACardPerGroupOfSlots)
{
    // Five colorations on a two-slot card: three cards.
    EXPECT_EQ(N::CardStarts(true, 5, 2), (std::vector<int32_t>{0, 2, 4}));
    // Four colorations fill two cards exactly, so no empty third card starts at 4.
    EXPECT_EQ(N::CardStarts(true, 4, 2), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(N::CardStarts(false, 5, 2), (std::vector<int32_t>{0}));
    // A card of no slots ends the run after its first card.
    EXPECT_EQ(N::CardStarts(true, 5, 0), (std::vector<int32_t>{0}));
    // Even with no colorations there is one card, starting at 0.
    EXPECT_EQ(N::CardStarts(true, 0, 2), (std::vector<int32_t>{0}));

    std::vector<std::string> typed, automatic;
    // The card index counts from 0 while the suffix counts from 1, so index 1 gives "Card-2" and
    // the first card has no number. Automatic names are passed through unnumbered, since each
    // already carries its own coloration.
    for (int32_t card = 0; card < 3; ++card) {
        typed.push_back(N::CardName("Card", false, "Design_Blue", card));
        automatic.push_back(N::CardName("Card", true, "Design_C" + std::to_string(card), card));
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"Card", "Card-2", "Card-3"}));
    EXPECT_EQ(automatic, (std::vector<std::string>{"Design_C0", "Design_C1", "Design_C2"}));
    // A typed name at the limit still numbers within it.
    const std::string second = N::CardName(std::string(255, 'x'), false, "", 1);
    EXPECT_EQ(second.size(), 255u);
    // The base is cut to 253 bytes to leave room for the two of "-2".
    EXPECT_EQ(second.substr(253), "-2");
}

TEST(PagSetupExportNames, SheetNamesFollowTheDocumentAndAreNumberedForSeveralColorations)
{
    // With the flag set the coloration's name is ignored: the sheet gets "_M", plus the number
    // when it is not 0. Without the flag a given name is used unnumbered, and only an empty one
    // falls back to "_C" with the number.
    EXPECT_EQ(N::SheetDocName("design.psd", true, "Navy", 0), "design_M");
    EXPECT_EQ(N::SheetDocName("design.psd", true, "Navy", 1), "design_M_1");
    EXPECT_EQ(N::SheetDocName("design.psd", true, "Navy", 2), "design_M_2");
    EXPECT_EQ(N::SheetDocName("design.psd", false, "Navy", 3), "design_Navy");
    EXPECT_EQ(N::SheetDocName("design.psd", false, "", 0), "design_C");
    EXPECT_EQ(N::SheetDocName("design.psd", false, "", 2), "design_C_2");
    EXPECT_EQ(N::SheetDocName("d", false, std::string(300, 'n'), 0).size(), 255u);
}

TEST(PagSetupExportNames, TheFirstFailureIsKept)
{
    N::TFirstResult result;
    // The later 0 must not clear -43, and the later -108 must not replace it.
    for (int32_t r : {0, -43, 0, -108})
        result.Keep(r);
    EXPECT_EQ(result.Result(), -43);
    N::TFirstResult none;
    none.Keep(0);
    EXPECT_EQ(none.Result(), 0);
}

} // namespace
