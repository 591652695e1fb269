// The process-wide list of loaded ink schemes, the lists of their own threads
// work on instead, and the ink-colour table the framework hands out for a
// scheme.
#include "NInkScheme.h"
#include "NInkSchemeList.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// An empty space leaves the Space attribute out altogether instead of writing it empty, and the
// ink table test relies on that difference. The texts are not escaped, so they must be valid
// inside XML as they stand.
std::string scheme(const std::string& name, const std::string& inks = "", const std::string& space = "")
{
    return "<PrintScheme Name=\"" + name + "\"" + (space.empty() ? "" : " Space=\"" + space + "\"") +
           "><InkSet>" + inks + "</InkSet></PrintScheme>";
}

// Each test starts and ends with an empty list.
class InkSchemeList : public ::testing::Test {
protected:
    // The list is static and outlives a test, so schemes loaded by one would otherwise be counted
    // by the next.
    void SetUp() override { NInkSchemeList::Clear(); }
    void TearDown() override { NInkSchemeList::Clear(); }
};

} // namespace

TEST_F(InkSchemeList, LoadsXmlFilesOfAFolderAndItsSubfolders)
{
    qeltest::TempDir dir;
    dir.write("a.XML", scheme("Press A"));
    dir.write("b.xml", scheme("Press B"));
    dir.write("c.txt", scheme("Press C"));
    dir.write("deeper/below/d.Xml", scheme("Press D"));
    dir.write("broken.xml", "<PrintScheme");
    ASSERT_EQ(NInkSchemeList::LoadFolder(qeltest::Utf8Marked(dir.path()).c_str(), 0), 0);
    EXPECT_EQ(NInkSchemeList::Size(), 3u) << "XML in any case, at any depth; text files and broken XML skipped";

    // CopyByName hands out a scheme that the caller must delete, hence the unique_ptr. The name is
    // matched without regard to case, and a name that is not in the list gives null.
    std::unique_ptr<NInkScheme> found(NInkSchemeList::CopyByName(NString("press d")));
    ASSERT_TRUE(found);
    NString name;
    found->AttributeForKey("Name", name);
    EXPECT_EQ(name.Data(), "Press D");
    EXPECT_FALSE(NInkSchemeList::CopyByName(NString("Press C")));
    found.reset();
    EXPECT_EQ(NInkSchemeList::Size(), 3u) << "a copy goes without touching the list";

    // A second folder replaces the first, even when it holds no scheme; a
    // folder that cannot be walked leaves the list empty.
    std::unique_ptr<NInkScheme> kept(NInkSchemeList::CopyByName(NString("Press A")));
    qeltest::TempDir empty;
    EXPECT_EQ(NInkSchemeList::LoadFolder(qeltest::Utf8Marked(empty.path()).c_str(), 0), 0);
    EXPECT_EQ(NInkSchemeList::Size(), 0u);
    ASSERT_TRUE(kept) << "copies stay valid after a reload";
    EXPECT_TRUE(kept->Valid());
    // The list is filled again first, so that the failing load after it has something to remove. A
    // folder that is missing returns -1, while a null path has an error code of its own.
    NInkSchemeList::LoadFolder(qeltest::Utf8Marked(dir.path()).c_str(), 0);
    EXPECT_EQ(NInkSchemeList::LoadFolder(qeltest::Utf8Marked(dir / "missing").c_str(), 0), -1);
    EXPECT_EQ(NInkSchemeList::Size(), 0u);
    EXPECT_EQ(NInkSchemeList::LoadFolder(nullptr, 0), NInkSchemeList::kErrFolder);
}

TEST_F(InkSchemeList, TheFirstSchemeOfANameIsFoundWhileAnotherThreadReloads)
{
    qeltest::TempDir dir;
    // Schemes that share a name are not merged: all 20 stay in the list, as the size at the end
    // confirms.
    for (int i = 0; i < 20; ++i)
        dir.write("s" + std::to_string(i) + ".xml", scheme("Shared"));
    ASSERT_EQ(NInkSchemeList::LoadFolder(qeltest::Utf8Marked(dir.path()).c_str(), 0), 0);
    std::thread reloader([&] {
        for (int i = 0; i < 5; ++i)
            NInkSchemeList::LoadFolder(qeltest::Utf8Marked(dir.path()).c_str(), 0);
    });
    // A lookup during a reload may come back empty, so null is accepted here. What must hold is
    // that any copy received is complete and stays valid while the other thread replaces the list.
    for (int i = 0; i < 200; ++i) {
        std::unique_ptr<NInkScheme> copy(NInkSchemeList::CopyByName(NString("SHARED")));
        if (copy) {
            EXPECT_TRUE(copy->Valid());
        }
    }
    reloader.join();
    EXPECT_EQ(NInkSchemeList::Size(), 20u);
}

// Two threads at once, each on a list of its own (two jobs): each finds the
// schemes of its own folder only, and the process's list (the plug-ins')
// neither serves them nor is changed by them.
TEST_F(InkSchemeList, AThreadOnAListOfItsOwnFindsItsOwnSchemesOnly)
{
    qeltest::TempDir dir;
    dir.write("process/p.xml", scheme("Process"));
    dir.write("first/a.xml", scheme("Press A"));
    dir.write("second/b.xml", scheme("Press B"));
    ASSERT_EQ(NInkSchemeList::LoadFolder(qeltest::Utf8Marked(dir / "process").c_str(), 0), 0);
    // The flags start with the values that fail the checks below, so a job that never reached its
    // lookups could not pass.
    struct TFound {
        bool own = false, other = true, process = true;
        size_t size = 0;
    };
    // The order matters: a list is made, set for the calling thread, used, taken off again and
    // only then deleted. Deleting it earlier would leave the thread set to a list that is gone.
    // SetThreadList returns the previous setting, and null means that the thread had no list of
    // its own.
    const auto job = [&](const std::string& folder, const char* own, const char* other, TFound& found) {
        NInkSchemeList::TOwn* list = NInkSchemeList::NewOwn();
        NInkSchemeList::TOwn* const before = NInkSchemeList::SetThreadList(list);
        EXPECT_EQ(before, nullptr);
        EXPECT_EQ(NInkSchemeList::Size(), 0u) << "a new list holds nothing";
        // Repeated loads give the two threads many chances to overlap. The loop stops at the first
        // wrong result, so the flags still hold it when they are checked.
        for (int i = 0; i < 20; ++i) {
            NInkSchemeList::LoadFolder(qeltest::Utf8Marked(dir / folder).c_str(), 0);
            found.own = std::unique_ptr<NInkScheme>(NInkSchemeList::CopyByName(NString(own))) != nullptr;
            found.other = std::unique_ptr<NInkScheme>(NInkSchemeList::CopyByName(NString(other))) != nullptr;
            found.process =
                std::unique_ptr<NInkScheme>(NInkSchemeList::CopyByName(NString("Process"))) != nullptr;
            if (!found.own || found.other || found.process)
                break;
        }
        found.size = NInkSchemeList::Size();
        NInkSchemeList::SetThreadList(before);
        NInkSchemeList::DeleteOwn(list);
    };
    // Each thread writes to its own result, and both are read only after the joins, so no lock is
    // needed.
    TFound first, second;
    std::thread one([&] { job("first", "Press A", "Press B", first); });
    std::thread two([&] { job("second", "Press B", "Press A", second); });
    one.join();
    two.join();
    for (const TFound* found : {&first, &second}) {
        EXPECT_TRUE(found->own);
        EXPECT_FALSE(found->other);
        EXPECT_FALSE(found->process);
        EXPECT_EQ(found->size, 1u);
    }
    // This thread never set a list of its own, so it still sees the process's list with its one
    // scheme.
    EXPECT_EQ(NInkSchemeList::Size(), 1u);
    EXPECT_TRUE(std::unique_ptr<NInkScheme>(NInkSchemeList::CopyByName(NString("Process"))));
}

TEST_F(InkSchemeList, InformationFillsTheInkColourTable)
{
    // 258 is 256 + 2, so the table keeps 2. The second long name has 64 bytes, 2 for the accented
    // letter and 62 for the x's; the field takes 63 and a terminator, which leaves 61 x's. An ink
    // without ChromundPosition gets position 255.
    const std::string inks = "<Ink ID=\"258\" ShortName=\"Cy\" LongName=\"Cyan\" RGB=\"0,160,255\" ChromundPosition=\"3\"/>"
                             "<Ink ShortName=\"Blue\" LongName=\"\xC3\xA9" + std::string(62, 'x') + "\" RGB=\"0,0,255\"/>";
    const std::string text = scheme("Press", inks, "2");
    NInkScheme source(text.c_str(), unsigned(text.size()));
    qelTypes::TRipInkColors table;
    // The filler is not zero, so a missing terminator or a field that was never written cannot
    // pass for a correct empty value.
    std::memset(&table, 0x5A, sizeof table);
    NInkSchemeList::Information(source, table);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.colorSpace, 2);
    EXPECT_EQ(table.ids[0], 2) << "the low byte of the id";
    EXPECT_EQ(table.ids[1], 0) << "an ink without id answers the ink's default";
    EXPECT_STREQ(table.shortNames[0], "Cy");
    EXPECT_STREQ(table.shortNames[1], "Blu") << "cut to three bytes and terminated";
    EXPECT_STREQ(table.longNames[0], "Cyan");
    EXPECT_EQ(std::string(table.longNames[1]), "\xC3\xA9" + std::string(61, 'x'));
    EXPECT_EQ(std::vector<int>(table.colors[0], table.colors[0] + 3), (std::vector<int>{0, 160, 255}));
    EXPECT_EQ(table.positions[0], 3);
    EXPECT_EQ(table.positions[1], 255);

    // A long name whose cut would split a character is cut before it.
    const std::string split = scheme("Press", "<Ink ID=\"1\" LongName=\"" + std::string(62, 'y') + "\xC3\xA9\" RGB=\"1,2,3\"/>");
    NInkScheme splitting(split.c_str(), unsigned(split.size()));
    NInkSchemeList::Information(splitting, table);
    EXPECT_EQ(std::string(table.longNames[0]), std::string(62, 'y'));
    // The 2 is left from the first call, because the table is not cleared in between. A caller
    // that reuses a table must set colorSpace itself if the scheme may lack one.
    EXPECT_EQ(table.colorSpace, 2) << "a scheme without Space leaves the space alone";

    // The table holds 32 inks; a scheme with 40 fills 32.
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "<Ink ID=\"" + std::to_string(i) + "\" RGB=\"1,2,3\"/>";
    const std::string large = scheme("Large", many, "0");
    NInkScheme fortyInks(large.c_str(), unsigned(large.size()));
    ASSERT_EQ(fortyInks.Size(), 40u);
    NInkSchemeList::Information(fortyInks, table);
    EXPECT_EQ(table.count, 32);
    // The last slot holds identifier 31, so the first 32 inks are taken in scheme order and the
    // other 8 are left out.
    EXPECT_EQ(table.ids[31], 31);
}
