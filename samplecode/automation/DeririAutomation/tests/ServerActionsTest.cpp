/*
 * Checks how a server address and a list of actions come out of an XML settings file, how the list
 * is searched and copied, and how a shared list lives as long as somebody holds it. Most list
 * tests write a small file into a temporary folder, load it into a fresh list and read the entries
 * back by index. Texts that went through a file carry a UTF-8 mark, while texts set by hand come
 * back as given, which shows where a value came from. The shared list is static state: holders
 * create and release it, and a folder load needs one alive.
 */
#include "CServerActions.h"
#include "TempDir.h"
#include "Utf8Marked.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const std::string kMark = "\xEF\xBB\xBF";

// The two elements differ on purpose. The first has every attribute; the second lacks Params and
// Attach, has an attribute the getter has no output for, and spells its mode "Automatic". Neither
// the element names nor the lower-case root keep them from being read.
const char kTwoActions[] = R"(<server URL="http://host:8080">
  <Send Name="Send" Action="/colorations" Params="id=%n" Attach="XCM" Multiple="yes" Mode="auto"/>
  <Other Name="Look" Action="http://elsewhere/look" Multiple="no" Mode="Automatic" Extra="x"/>
</server>)";

TEST(ServerActions, FileGivesAddressAndActionsInDocumentOrder)
{
    qeltest::TempDir temp;
    CServerActions list;
    // A zero result is asserted because the entry checks below mean nothing if the load failed.
    ASSERT_EQ(UXmlServerSettings::LoadSetting(list, qeltest::Utf8Marked(temp.write("s.xml", kTwoActions))), 0);
    EXPECT_EQ(list.GetServerURL(), kMark + "http://host:8080");
    ASSERT_EQ(list.CountServerCommands(), 2);

    std::string name, action, params, attach;
    bool multiple = false, automatic = false;
    ASSERT_TRUE(list.GetServerCommand(0, &name, &action, &params, &attach, &multiple, &automatic));
    EXPECT_EQ(name, kMark + "Send");
    EXPECT_EQ(action, kMark + "/colorations");
    EXPECT_EQ(params, kMark + "id=%n");
    EXPECT_EQ(attach, kMark + "XCM");
    EXPECT_TRUE(multiple);
    EXPECT_TRUE(automatic);
    ASSERT_TRUE(list.GetServerCommand(1, &name, &action, &params, &attach, &multiple, &automatic));
    EXPECT_EQ(name, kMark + "Look");
    // A missing attribute reads as the mark alone, not as an empty string, and it replaces the
    // "id=%n" left in the variable by the first entry.
    EXPECT_EQ(params, kMark);
    EXPECT_FALSE(multiple);
    EXPECT_FALSE(automatic);
}

TEST(ServerActions, FlagsAsTheFileSpellsThem)
{
    struct Case {
        const char* attributes;
        bool multiple, automatic;
    };
    // Upper and lower case make no difference, and both "Y" and "yes" switch Multiple on. Mode has
    // to be the whole word "auto", so "Automatic" leaves the flag off. An empty attribute counts
    // like a missing one.
    const Case cases[] = {{R"(Multiple="Y" Mode="AUTO")", true, true},
                          {R"(Multiple="yes")", true, false},
                          {R"(Multiple="no" Mode="Auto")", false, true},
                          {R"(Multiple="" Mode="")", false, false},
                          {"", false, false},
                          {R"(Mode="Automatic")", false, false}};
    qeltest::TempDir temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        CServerActions list;
        const std::string file = temp.write("f.xml", std::string(R"(<Server URL="u"><A Name="a" )") +
                                                         c.attributes + "/></Server>");
        ASSERT_EQ(UXmlServerSettings::LoadSetting(list, qeltest::Utf8Marked(file)), 0);
        // Both flags start as the opposite of what is expected, so a getter that left them
        // untouched would fail here instead of passing by luck.
        bool multiple = !c.multiple, automatic = !c.automatic;
        ASSERT_TRUE(list.GetServerCommand(0, nullptr, nullptr, nullptr, nullptr, &multiple, &automatic));
        EXPECT_EQ(multiple, c.multiple);
        EXPECT_EQ(automatic, c.automatic);
    }
}

TEST(ServerActions, FilesThatChangeNothing)
{
    qeltest::TempDir temp;
    struct Case {
        const char* name;
        const char* text;
        int16_t result;
    };
    // Unparsable and missing files share the code -43. A foreign root element is no error, yet
    // nothing is taken from it. A proper root without URL gives -36, even though it has an action
    // to offer.
    const Case cases[] = {{"broken", "<Server URL='x'><A", -43},
                          {"missing", nullptr, -43},
                          {"other root", "<Settings URL='x'><A Name='n'/></Settings>", 0},
                          {"no address", "<Server><A Name='n'/></Server>", -36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CServerActions list;
        // The list is filled beforehand so that a load which clears first and fails later would be
        // noticed.
        list.SetServerURL("old");
        list.AddServerCommand("kept", "", "", "", false, false);
        const std::string file = c.text ? temp.write("c.xml", c.text) : temp / "none.xml";
        EXPECT_EQ(UXmlServerSettings::LoadSetting(list, qeltest::Utf8Marked(file)), c.result);
        EXPECT_EQ(list.GetServerURL(), "old");
        EXPECT_EQ(list.CountServerCommands(), 1);
    }
    CServerActions list;
    // Saving a list without an address gives the same -36 as loading a file without one.
    EXPECT_EQ(UXmlServerSettings::SaveSetting(list, qeltest::Utf8Marked(temp / "w.xml")), -36);
}

TEST(ServerActions, AddressWithoutActionsEmptiesTheList)
{
    qeltest::TempDir temp;
    CServerActions list;
    list.AddServerCommand("old", "", "", "", false, false);
    // The address alone makes the file valid, so the old action must go: a load replaces the list
    // and never adds to it.
    ASSERT_EQ(UXmlServerSettings::LoadSetting(list, qeltest::Utf8Marked(temp.write("s.xml", "<Server URL='new'/>"))), 0);
    EXPECT_EQ(list.GetServerURL(), kMark + "new");
    EXPECT_EQ(list.CountServerCommands(), 0);
}

TEST(ServerActions, LookupsByNameAndIndex)
{
    CServerActions list;
    // The lookup by name returns an index, with -1 for no match, also in an empty list.
    EXPECT_EQ(list.GetServerCommand("send", nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    list.AddServerCommand("Send", "/first", "", "", false, false);
    list.AddServerCommand("SEND", "/second", "", "", true, false);
    std::string action = "untouched";
    // Names are compared without regard to case, so "send" fits both entries. The first one wins:
    // index 0 with "/first", not index 1 with "/second".
    EXPECT_EQ(list.GetServerCommand("send", &action, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(action, "/first");
    action = "untouched";
    EXPECT_EQ(list.GetServerCommand("Look", &action, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(action, "untouched");

    std::string name = "untouched";
    // With two entries the valid indexes are 0 and 1. The values just outside, -1 and 2, are
    // refused and the output keeps its text.
    EXPECT_FALSE(list.GetServerCommand(-1, &name, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(list.GetServerCommand(2, &name, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(name, "untouched");
    EXPECT_EQ(list.GetClassID(), 0x5376414Cu);            // 'SvAL'
    EXPECT_EQ(CServerAction().GetClassID(), 0x53764163u); // 'SvAc'
}

TEST(ServerActions, CopiesEqualTheirSource)
{
    CServerActions source;
    source.SetServerURL("http://a");
    source.AddServerCommand("One", "/1", "p", "URL", true, false);
    source.AddServerCommand("Two", "/2", "", "XCM", false, true);
    CServerActions copy(&source);
    // The extra action brings the copy to three entries, so the assignment has to drop them before
    // taking the source's two; appending would give five.
    copy.AddServerCommand("Dropped", "", "", "", false, false);
    copy = source;
    EXPECT_TRUE(copy == source);
    EXPECT_EQ(copy.CountServerCommands(), 2);
    CServerActions& itself = copy;
    // Self-assignment must keep the content. An assignment that emptied its target first would
    // also empty the source here.
    copy = itself;
    EXPECT_TRUE(copy == source);

    CServerActions changed(nullptr);
    changed = source;
    changed.AddServerCommand("Three", "", "", "", false, false);
    EXPECT_FALSE(changed == source);
    CServerAction one(nullptr), other(nullptr);
    one.SetAttach("XCM");
    EXPECT_FALSE(one == other);
    other = one;
    EXPECT_TRUE(one == other);
    // The second constructor argument becomes the super of the new action, whatever the copied one
    // had.
    EXPECT_EQ(CServerAction(one, &copy).GetSuper(), &copy);
}

class LocalServerSettings : public ::testing::Test {
protected:
    // Writes the settings under the fixed file name that LoadLocalSettings looks for, since that
    // call is given only the folder.
    std::string settings(const char* text, mode_t mode)
    {
        const std::string file = _temp.write("TvexLocalHostServerSetting.xml", text);
        // The mode is set explicitly because the mode of a newly created file depends on the umask
        // of the process.
        chmod(file.c_str(), mode);
        return file;
    }
    qeltest::TempDir _temp;
};

TEST_F(LocalServerSettings, HoldersOwnTheList)
{
    // Starts from the state without holders; one left over from another test would spoil the
    // counts below.
    ASSERT_EQ(CStServerActions::mLocalSettings, nullptr);
    {
        CStServerActions first;
        CServerActions* list = CStServerActions::mLocalSettings;
        ASSERT_NE(list, nullptr);
        {
            // A second holder only raises the count. The list must be the same object, and it has
            // to survive this inner scope because the first holder still lives.
            CStServerActions second;
            EXPECT_EQ(CStServerActions::mRefCount, 2);
            EXPECT_EQ(CStServerActions::mLocalSettings, list);
        }
        EXPECT_EQ(CStServerActions::mLocalSettings, list);
    }
    EXPECT_EQ(CStServerActions::mLocalSettings, nullptr);
    EXPECT_EQ(CStServerActions::mRefCount, 0);
    // Without a holder there is no list to read into.
    settings(kTwoActions, 0644);
    CStServerActions::LoadLocalSettings(qeltest::Utf8Marked(_temp.path()));
    EXPECT_EQ(CStServerActions::mLocalSettings, nullptr);
}

TEST_F(LocalServerSettings, EveryRunReadsTheFileAfresh)
{
    CStServerActions holder;
    settings(kTwoActions, 0644);
    // The folder as the folder helpers hand it out: marked, with a slash.
    const std::string folder = "\xEF\xBB\xBF" + _temp.path().string() + "/";
    CStServerActions::LoadLocalSettings(folder);
    // The second load must replace the first. If it added, the count would be 4 instead of 2.
    CStServerActions::LoadLocalSettings(folder);
    EXPECT_EQ(CStServerActions::mLocalSettings->CountServerCommands(), 2);
    EXPECT_EQ(CStServerActions::mLocalSettings->GetServerURL(), kMark + "http://host:8080");
}

TEST_F(LocalServerSettings, FileOthersMayChangeIsNotRead)
{
    CStServerActions holder;
    // 0664 lets the group write and 0646 lets everybody else write. Either bit alone is enough for
    // the file to be passed over, while 0644 in the test above is accepted.
    for (mode_t mode : {0664, 0646}) {
        SCOPED_TRACE(mode);
        settings(kTwoActions, mode);
        CStServerActions::LoadLocalSettings(qeltest::Utf8Marked(_temp.path()));
        EXPECT_EQ(CStServerActions::mLocalSettings->CountServerCommands(), 0);
        // The address is empty without even a mark, so nothing of the file has reached the list.
        EXPECT_EQ(CStServerActions::mLocalSettings->GetServerURL(), "");
    }
    // Missing: nothing happens.
    CStServerActions::LoadLocalSettings(qeltest::Utf8Marked(_temp.path() / "nowhere"));
    EXPECT_EQ(CStServerActions::mLocalSettings->CountServerCommands(), 0);
}

} // namespace
