// The naming, export and right-click menu rules of the colorations list's
// commands.
#include "ColorationCommandRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace colorationcommands;

// Exercises the free functions that name, export and import colorations and that enable the
// entries of the context menu. The naming functions know the existing names only through a
// predicate, which this helper builds from a set, so a test needs no document. The menu rules take
// a plain state record and return one flag for each entry number, which the last test compares
// with a table of digit strings. The name match in the helper is exact, including case.
TNameTaken among(std::set<std::string> names)
{
    // The set is captured by value because the returned predicate is called after the parameter is
    // gone.
    return [names](const std::string& name) { return names.count(name) > 0; };
}

TEST(ColorationCommandRules, NewNamesCountFromTheCollectionsSize)
{
    // With a count of 0 the base name is used without a number.
    EXPECT_EQ(NewColorationName("Colorway", 0, among({})), "Colorway");
    EXPECT_EQ(NewColorationName("Colorway", 3, among({"A", "B", "C"})), "Colorway-3");
    // The count of 3 makes "Colorway-3" the first try; it and "Colorway-4" are taken, so the
    // result is "Colorway-5".
    EXPECT_EQ(NewColorationName("Colorway", 3, among({"Colorway-3", "Colorway-4", "C"})), "Colorway-5");
    // A lower number that is free is not gone back to.
    EXPECT_EQ(NewColorationName("Colorway", 2, among({"Colorway-2"})), "Colorway-3");
}

TEST(ColorationCommandRules, DuplicateNamesNeverStackTheSuffix)
{
    // The name is cut at " copy", the suffix is put back once, and a number is added only if that
    // name is taken. "Blue copy 2" becomes "Blue", then "Blue copy"; where that is taken the
    // result is "Blue copy 1", so the old 2 plays no part. For a binary coloration the last
    // character is dropped first.
    const struct {
        const char* name;
        bool binary;
        std::set<std::string> taken;
        const char* expected;
    } cases[] = {
        {"Blue", false, {"Blue"}, "Blue copy"},
        {"Blue", false, {"Blue", "Blue copy"}, "Blue copy 1"},
        {"Blue copy 2", false, {"Blue copy 2", "Blue copy"}, "Blue copy 1"},
        {"Blue copy 2", false, {"Blue copy 2"}, "Blue copy"},
        {"Blue copy x copy", false, {}, "Blue copy"}, // cut at the first occurrence
        {"Blue*", true, {"Blue*"}, "Blue copy"},      // the binary mark goes
        {"Bl\xC3\xBC", true, {}, "Bl copy"},          // a whole character, not a byte
        {"Copyist", false, {}, "Copyist copy"},       // only " copy" is the suffix
    };
    for (const auto& c : cases)
        EXPECT_EQ(DuplicateColorationName(c.name, c.binary, "copy", among(c.taken)), c.expected) << c.name;
}

TEST(ColorationCommandRules, ImportedNamesTakeTheFirstFreeIndex)
{
    EXPECT_EQ(UniqueIndexedName("Blue", among({"Red"})), "Blue");
    // Numbering starts at 1 here, whatever the size of the collection, unlike NewColorationName.
    EXPECT_EQ(UniqueIndexedName("Blue", among({"Blue"})), "Blue-1");
    EXPECT_EQ(UniqueIndexedName("Blue", among({"Blue", "Blue-1"})), "Blue-2");
}

TEST(ColorationCommandRules, ExportNamesAndExtensions)
{
    // The position counts from 1. At 1 of 1 the first and the last position coincide, and the rule
    // for the first must win, or the file would be named just "Doc".
    EXPECT_EQ(ExportBaseName("Doc", 1, 3, "Blue", "part"), "Doc_Blue");
    EXPECT_EQ(ExportBaseName("Doc", 2, 3, "Blue", "part"), "Doc_part");
    EXPECT_EQ(ExportBaseName("Doc", 3, 3, "Blue", "part"), "Doc");
    EXPECT_EQ(ExportBaseName("Doc", 1, 1, "Blue", "part"), "Doc_Blue"); // one of one is still named
    EXPECT_EQ(ExportExtension(0), "xcl");
    EXPECT_EQ(ExportExtension(1), "xcm");
    // An unknown format gives an empty extension and not one of the known ones.
    EXPECT_EQ(ExportExtension(7), "");
}

TEST(ColorationCommandRules, ImportKindsByExtensionInAnyCase)
{
    EXPECT_EQ(ImportKindOf("XCM"), TImportKind::kXCM);
    EXPECT_EQ(ImportKindOf("xcm"), TImportKind::kXCM);
    EXPECT_EQ(ImportKindOf("Xcl"), TImportKind::kXCL);
    // "ccl" files hold nothing this reader understands: not offered.
    EXPECT_EQ(ImportKindOf("ccl"), TImportKind::kNone);
    EXPECT_EQ(ImportKindOf(""), TImportKind::kNone);
}

// Entries: 0 undo, 1 redo, 3 new, 4 duplicate, 5 delete, 7 sort, 9 information,
// 11 HSL, 13 import, 14/15 export selected, 16/17 export all, 19 lock,
// 20 unlock, 22 embed, 23 make local.
TEST(ColorationCommandRules, ContextMenuEnablingTable)
{
    // Undo and redo are not set here and keep the defaults of the state record; every row of the
    // table expects 0 for both.
    auto state = [](bool menu, int selected, int locked, int unlocked, int count, std::string location,
                    bool folder = false) {
        TContextMenuState s;
        s.menuColoration = menu;
        s.selected = selected;
        s.selectedLocked = locked;
        s.selectedUnlocked = unlocked;
        s.count = count;
        s.location = std::move(location);
        s.localFolder = folder;
        return s;
    };
    // The order of this list fixes the meaning of each digit in the expected strings, so a new
    // entry needs a new digit at the same place in every row.
    const std::vector<int> entries = {0, 1, 3, 4, 5, 7, 9, 11, 13, 14, 15, 16, 17, 19, 20, 22, 23};
    // Read against the entries, "locked Local" has 0 for 5, 11 and 19 and 1 for 20: delete, HSL
    // and lock are off and unlock is on, while duplicate and the exports stay on. "locked Remote"
    // differs only in 20, which is off. With two selected, entry 9 goes off as well.
    const struct {
        const char* what;
        TContextMenuState state;
        std::string expected; // one letter per entry above: 1 enabled, 0 disabled
    } cases[] = {
        {"nothing selected", state(false, 0, 0, 0, 3, ""), "00100110100110000"},
        {"empty list", state(false, 0, 0, 0, 0, ""), "00100010100000000"},
        {"locked Local", state(true, 1, 1, 0, 3, "Local"), "00110110111110100"},
        {"locked Remote", state(true, 1, 1, 0, 3, "Remote"), "00110110111110000"},
        {"unlocked Local", state(true, 1, 0, 1, 3, "Local"), "00111111111111010"},
        {"unlocked Embeded, local folder", state(true, 1, 0, 1, 3, "Embeded", true), "00111111111111001"},
        {"unlocked Embeded, no folder", state(true, 1, 0, 1, 3, "Embeded"), "00111111111111000"},
        {"unlocked Binary", state(true, 1, 0, 1, 3, "Binary"), "00111111111111000"},
        {"mixed, no folder", state(true, 2, 1, 1, 3, ""), "00111100111111110"},
        {"mixed, local folder", state(true, 2, 1, 1, 3, "", true), "00111100111111111"},
        {"two locked", state(true, 2, 2, 0, 3, ""), "00110100111110100"},
    };
    for (const auto& c : cases) {
        const auto on = ContextMenuEnabling(c.state);
        std::string got;
        // The flags are indexed by entry number, not by position in the list, so the gaps in the
        // numbering are skipped.
        for (int entry : entries)
            got += on[size_t(entry)] ? '1' : '0';
        EXPECT_EQ(got, c.expected) << c.what;
    }

    // Undo needs both a recorded step and a single selected coloration; redo has its own flag and
    // stays off.
    TContextMenuState history = state(true, 1, 0, 1, 3, "Local");
    history.undo = true;
    EXPECT_TRUE(ContextMenuEnabling(history)[0]);
    EXPECT_FALSE(ContextMenuEnabling(history)[1]);
    // The locked and unlocked counts are left as they were, so the selection count alone turns
    // undo off.
    history.selected = 2; // undo acts on one coloration only
    EXPECT_FALSE(ContextMenuEnabling(history)[0]);
}

} // namespace
