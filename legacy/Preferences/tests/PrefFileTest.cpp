// Preference files: the value texts, keys, when the file is written, and the
// process-wide file that opening another one saves.
#include "CStPrefFileXML.h"
#include "CapturedLog.h"
#include "NXML.h"
#include "NXMLFile.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Special folders below a scratch root.
class PrefFiles : public ::testing::Test {
protected:
    // Declared before root, whose initializer takes this path, and destroyed after it, since
    // members are torn down in reverse order.
    qeltest::TempDir dir;
    qeltest::ScopedEnv root{"QEL_PLATFORM_ROOT", dir.path().string()};
    // Returns the value without the three-byte UTF-8 mark (EF BB BF) that GetString puts in front.
    // EXPECT_TRUE does not stop on a missing key, and substr(3) on the empty string left behind
    // would throw std::out_of_range, so callers set the key first.
    std::string text(NXMLFile& file, const char* key)
    {
        std::string value;
        EXPECT_TRUE(file.GetString(key, value)) << key;
        return value.substr(3);
    }
};

TEST_F(PrefFiles, ValuesAreWrittenAsTheirTexts)
{
    NXMLFile file;
    struct Case {
        const char* key;
        // A plain function pointer is enough because the lambdas below capture nothing; the file
        // and key come in as arguments.
        bool (*set)(NXMLFile&, const char*);
        const char* written;
    };
    // Each setter is paired with the exact text expected. The char cases must come out as numbers,
    // not characters: char(-5) gives "-5". Byte 8E is é in Mac Roman and comes back as C3 A9,
    // while SetString takes text that already carries the mark.
    const Case cases[] = {
        {"B.True", [](NXMLFile& f, const char* k) { return f.SetBool(k, true); }, "Y"},
        {"B.False", [](NXMLFile& f, const char* k) { return f.SetBool(k, false); }, "N"},
        {"I.UInt32", [](NXMLFile& f, const char* k) { return f.SetUInt32(k, 4294967295u); }, "4294967295"},
        {"I.Int32", [](NXMLFile& f, const char* k) { return f.SetInt32(k, -123456); }, "-123456"},
        {"I.Char", [](NXMLFile& f, const char* k) { return f.SetChar(k, char(-5)); }, "-5"},
        {"I.UChar", [](NXMLFile& f, const char* k) { return f.SetUChar(k, 250); }, "250"},
        {"I.Int16", [](NXMLFile& f, const char* k) { return f.SetInt16(k, -32768); }, "-32768"},
        {"R.Float", [](NXMLFile& f, const char* k) { return f.SetFloat(k, 0.1f); }, "0.1"},
        {"R.Double", [](NXMLFile& f, const char* k) { return f.SetDouble(k, 1e20); }, "1e+20"},
        {"T.MacRoman", [](NXMLFile& f, const char* k) { return f.SetCString(k, "\x8E"); }, "\xC3\xA9"},
        {"T.UTF8", [](NXMLFile& f, const char* k) { return f.SetString(k, "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9"); },
         "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        // Has to stop the test on failure, because text() relies on the key being there.
        ASSERT_TRUE(c.set(file, c.key)) << c.key;
        EXPECT_EQ(text(file, c.key), c.written) << c.key;
    }
    // The way back is checked at the edges: 4294967295 does not fit a signed 32-bit integer, and
    // the floating-point values must survive their short texts exactly, hence EXPECT_EQ instead of
    // a tolerance.
    uint32_t u = 0;
    ASSERT_TRUE(file.GetUInt32("I.UInt32", &u));
    EXPECT_EQ(u, 4294967295u);
    float f = 0;
    ASSERT_TRUE(file.GetFloat("R.Float", &f));
    EXPECT_EQ(f, 0.1f);
    double d = 0;
    ASSERT_TRUE(file.GetDouble("R.Double", &d));
    EXPECT_EQ(d, 1e20);
}

TEST_F(PrefFiles, TextsAreReadByTheTable)
{
    NXMLFile file;
    // One stored text is read three ways: as a flag, as a 32-bit number and as a 16-bit number.
    struct Case {
        const char* stored;
        bool flag;
        int32_t number;
        int16_t low16;
    };
    // Numbers are not flags, so "-7" reads as false. Trailing letters void a number ("12abc" gives
    // 0, not 12), a comma is skipped ("1,234" gives 1234), and a number beyond 32 bits gives 0.
    // The 16-bit read keeps the low half: 70000 - 65536 = 4464.
    const Case cases[] = {
        {"yes", true, 0, 0},   {"no", false, 0, 0},           {"", false, 0, 0},
        {"Y", true, 0, 0},     {"12abc", false, 0, 0},        {"1,234", false, 1234, 1234},
        {"-7", false, -7, -7}, {"70000", false, 70000, 4464}, {"99999999999", false, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(file.SetString("Value", c.stored));
        // Starts from the opposite of the expected flag, and the numbers from -1, so that a getter
        // which reports success without storing anything is caught.
        bool flag = !c.flag;
        int32_t number = -1;
        int16_t low = -1;
        // The key was stored as "Value"; the three spellings also check that lookups ignore case.
        EXPECT_TRUE(file.GetBool("value", &flag));
        EXPECT_TRUE(file.GetInt32("VALUE", &number));
        EXPECT_TRUE(file.GetInt16("Value", &low));
        EXPECT_EQ(flag, c.flag) << c.stored;
        EXPECT_EQ(number, c.number) << c.stored;
        EXPECT_EQ(low, c.low16) << c.stored;
    }
    // A missing key must leave the caller's variable alone, so a default put there beforehand
    // survives.
    int32_t untouched = 42;
    EXPECT_FALSE(file.GetInt32("Missing", &untouched));
    EXPECT_EQ(untouched, 42);
}

TEST_F(PrefFiles, KeysBuildTheirElementsAndMatchWithoutCase)
{
    NXMLFile file;
    // Each dot opens one nested element below the root; the root's own name is not part of the
    // key.
    ASSERT_TRUE(file.SetString("Colorations.DefaultFolders.Jobs", "/data/jobs/"));
    std::string value;
    ASSERT_TRUE(file.GetString("colorations.defaultfolders.jobs", value));
    // The text was set without the mark, yet it is read back with it.
    EXPECT_EQ(value, "\xEF\xBB\xBF/data/jobs/");
    // The written form holds the plain text without the mark, one tab deeper for each part of the
    // key.
    EXPECT_EQ(file.GetContainer()->GetAsString(3),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Content>\n\t<Colorations>\n\t\t<DefaultFolders>\n"
              "\t\t\t<Jobs>/data/jobs/</Jobs>\n\t\t</DefaultFolders>\n\t</Colorations>\n</Content>\n");

    // The parent exists but the last part does not: the removal must fail and leave the parent's
    // other children in place, which the next read confirms.
    EXPECT_FALSE(file.RemoveKey("Colorations.Nothing"));
    EXPECT_TRUE(file.GetString("Colorations.DefaultFolders.Jobs", value));
    // Removing an inner element takes everything below it along, here the folder entry two levels
    // down.
    EXPECT_TRUE(file.RemoveKey("COLORATIONS"));
    EXPECT_FALSE(file.GetString("Colorations.DefaultFolders.Jobs", value));
    // The literal is split after BF because C is itself a hex digit and would otherwise be read as
    // part of the escape.
    EXPECT_EQ(file.GetBaseKey(), "\xEF\xBB\xBF"
                                 "Content");
}

TEST_F(PrefFiles, CStringsKeepWithinTheCallersCapacity)
{
    NXMLFile file;
    // Three characters of two bytes each in UTF-8 but one byte each in Mac Roman, so the same
    // capacity cuts at different places.
    ASSERT_TRUE(file.SetString("Text", "\xEF\xBB\xBF\xC3\xA9\xC3\xA9\xC3\xA9"));
    std::string bom;
    ASSERT_TRUE(file.GetString("Text", bom));
    // A mark supplied by the caller is not doubled on the way back.
    EXPECT_EQ(bom, "\xEF\xBB\xBF\xC3\xA9\xC3\xA9\xC3\xA9");

    struct Case {
        int32_t encoding;
        size_t capacity;
        std::string expected;
    };
    // The capacity includes the terminating NUL. In Mac Roman, 3 leaves room for two characters;
    // in UTF-8, 5 holds two characters (4 bytes and the NUL), and 2 holds none, since a single é
    // needs 3 with its NUL.
    const Case cases[] = {
        {0, 16, "\x8E\x8E\x8E"},             // Mac Roman
        {0, 3, "\x8E\x8E"},                  // cut, terminated
        {4, 16, "\xC3\xA9\xC3\xA9\xC3\xA9"}, // UTF-8
        {4, 5, "\xC3\xA9\xC3\xA9"},          // never inside a character
        {4, 2, ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        // Fills the buffer with a known byte, so the one just after the allowed capacity shows
        // whether anything was written there. The largest capacity, 16, stays well inside the 32
        // bytes.
        std::memset(buffer, 'x', sizeof buffer);
        ASSERT_TRUE(file.GetCString("Text", buffer, c.encoding, c.capacity));
        EXPECT_EQ(std::string(buffer), c.expected) << c.capacity;
        EXPECT_EQ(buffer[c.capacity], 'x') << "wrote past the capacity";
    }
    // With no capacity there is no room even for the NUL, so the call has to fail instead of
    // giving an empty string.
    char none[1];
    EXPECT_FALSE(file.GetCString("Text", none, 0, 0));

    // Length-prefixed: at most 255 bytes and within the capacity.
    ASSERT_TRUE(file.SetString("Long", std::string(300, 'a')));
    unsigned char pascal[300];
    ASSERT_TRUE(file.GetPString("Long", pascal, 0, sizeof pascal));
    EXPECT_EQ(pascal[0], 255);
    // Of the 4 bytes one is the length, which leaves 3: the first é fits, the second would need a
    // fourth byte, so the length is 2.
    ASSERT_TRUE(file.GetPString("Text", pascal, 4, 4));
    EXPECT_EQ(pascal[0], 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pascal + 1), 2), "\xC3\xA9");
}

TEST_F(PrefFiles, AFileIsWrittenAtCloseOnlyWithContent)
{
    // Neither prefs nor sub exists yet; the later write has to create the folders as well.
    const NPath path(qeltest::Utf8(dir / "prefs/sub/Plugin.xprf"));
    {
        // Nothing is set in this block, so its close must not leave an empty file behind.
        NXMLFile file(path);
        EXPECT_EQ(file.Load(path), -43);
    }
    EXPECT_FALSE(fs::exists(dir / "prefs/sub/Plugin.xprf"));
    {
        NXMLFile file;
        // A load that finds no file still ties the object to the path: the value set next is
        // written there when the object is destroyed, without a call to Save.
        EXPECT_EQ(file.Load(path), -43);
        ASSERT_TRUE(file.SetInt32("General.Count", 3));
    }
    ASSERT_TRUE(fs::exists(dir / "prefs/sub/Plugin.xprf"));
    NXMLFile again(path);
    int32_t count = 0;
    EXPECT_TRUE(again.GetInt32("General.Count", &count));
    EXPECT_EQ(count, 3);

    // An empty path answers the same code as a file that is not there, for reading as well as for
    // writing.
    NXMLFile empty;
    EXPECT_EQ(empty.Load(NPath()), -43);
    EXPECT_EQ(empty.Save(NPath()), -43);
}

TEST_F(PrefFiles, AForeignRootIsReplacedAtTheFirstWrite)
{
    const std::string path = dir.write("other.xprf", "<Other><Keep>1</Keep></Other>");
    NXMLFile file;
    // Loading succeeds because the text is well-formed XML; the root's name plays no part in the
    // result.
    ASSERT_EQ(file.Load(NPath(qeltest::Utf8(path))), 0);
    int32_t value = 0;
    // Keys are looked up below Content, so an element of the foreign root is not found.
    EXPECT_FALSE(file.GetInt32("Keep", &value));
    ASSERT_TRUE(file.SetInt32("New", 5));
    EXPECT_EQ(file.GetContainer()->GetMainKey(), "Content");
    NXML xml;
    // The old children are dropped with their root instead of being moved under the new one.
    EXPECT_FALSE(file.GetContainer()->GetObjectForKey("Content.Keep", xml, -1));
}

TEST_F(PrefFiles, AFileItDidNotReadIsNeverWrittenOver)
{
    const std::string foreign = "<Other><Keep>1</Keep></Other>";
    const std::string theirs = "<Content><Theirs>1</Theirs></Content>";
    qeltest::CapturedLog log("prefs");
    // The load flag separates a file that was read but has a foreign root from one whose content
    // was not looked at before saving.
    struct Case {
        const char* what;
        std::string name, bytes;
        bool load;
    };
    const Case cases[] = {
        {"another document's root", "other.xprf", foreign, true},
        {"a file never loaded", "never.xprf", theirs, false},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write(c.name, c.bytes);
        {
            NXMLFile file;
            if (c.load)
                file.Load(NPath(qeltest::Utf8(path)));
            ASSERT_TRUE(file.SetInt32("New", 5)) << c.what;
            // Both ways out are checked: the explicit Save refuses with its code, and the close at
            // the end of the block must not touch the bytes either.
            EXPECT_EQ(file.Save(NPath(qeltest::Utf8(path))), NXMLFile::kNotItsFile) << c.what;
            EXPECT_EQ(qeltest::TempDir::read(path), c.bytes) << c.what;
        } // nor at close
        EXPECT_EQ(qeltest::TempDir::read(path), c.bytes) << c.what;
    }
    // A file that appears after a load found none is somebody else's too.
    const std::string late = dir / "late.xprf";
    {
        NXMLFile file;
        EXPECT_EQ(file.Load(NPath(qeltest::Utf8(late))), NXMLFile::kFileNotFound);
        ASSERT_TRUE(file.SetInt32("New", 5));
        // Written between the load and the close, so finding no file at load time is not enough;
        // the close has to look again.
        dir.write("late.xprf", theirs);
    }
    EXPECT_EQ(qeltest::TempDir::read(late), theirs);
    // Taken after the objects are closed, so the refusals at close are in it too; each file left
    // alone must be named with its path.
    const std::string text = log.text();
    for (const char* name : {"other.xprf", "never.xprf", "late.xprf"})
        EXPECT_NE(text.find(std::string(dir / name)), std::string::npos) << name;
}

TEST_F(PrefFiles, TheFileItReadOrWroteIsWrittenAgain)
{
    const std::string path = dir.write("own.xprf", "<Content><Old>1</Old></Content>");
    {
        NXMLFile file(NPath(qeltest::Utf8(path)));
        ASSERT_TRUE(file.SetInt32("New", 5));
        EXPECT_EQ(file.Save(NPath(qeltest::Utf8(path))), 0);
        // Set after the Save, so that this value can reach the disk only through the close.
        ASSERT_TRUE(file.SetInt32("Newer", 6));
    }
    NXMLFile again(NPath(qeltest::Utf8(path)));
    int32_t value = 0;
    // The element read at the start must survive both writes next to the new ones.
    EXPECT_TRUE(again.GetInt32("Old", &value));
    EXPECT_TRUE(again.GetInt32("Newer", &value));
    EXPECT_EQ(value, 6);
    // A file its load told unreadable is replaced, as the plug-ins' question
    // on such a file lets the user choose.
    const std::string bad = dir.write("bad.xprf", "<Content><Open></Content>");
    {
        NXMLFile file;
        EXPECT_EQ(file.Load(NPath(qeltest::Utf8(bad))), NXMLFile::kNotXML);
        ASSERT_TRUE(file.SetInt32("New", 5));
    }
    NXMLFile healed(NPath(qeltest::Utf8(bad)));
    EXPECT_TRUE(healed.GetInt32("New", &value));
    EXPECT_EQ(value, 5);
    // A new file, written and then written again.
    const std::string fresh = dir / "fresh.xprf";
    // The load finds nothing and the first Save creates the file. The second Save meets an
    // existing file that was not there at load time, but it is the object's own and must not be
    // refused like late.xprf above.
    NXMLFile file;
    EXPECT_EQ(file.Load(NPath(qeltest::Utf8(fresh))), NXMLFile::kFileNotFound);
    ASSERT_TRUE(file.SetInt32("A", 1));
    EXPECT_EQ(file.Save(NPath(qeltest::Utf8(fresh))), 0);
    ASSERT_TRUE(file.SetInt32("A", 2));
    EXPECT_EQ(file.Save(NPath(qeltest::Utf8(fresh))), 0);
    NXMLFile reread(NPath(qeltest::Utf8(fresh)));
    EXPECT_TRUE(reread.GetInt32("A", &value));
    EXPECT_EQ(value, 2);
}

TEST_F(PrefFiles, UnreadableFilesAnswerTheirCode)
{
    const std::string bad = dir.write("bad.xprf", "<Content><Open></Content>");
    NXMLFile file;
    EXPECT_EQ(file.Load(NPath(qeltest::Utf8(bad))), -999);
    std::string value;
    // Nothing of the part parsed before the error may show up as a value.
    EXPECT_FALSE(file.GetString("Open", value));
}

TEST_F(PrefFiles, TheProcessWideFileIsSavedWhenAnotherOpens)
{
    NPath path;
    // Without a file name there is no path to compose, and the output stays empty.
    EXPECT_EQ(CStPrefFileXML::ComposeFilePath(NString(""), NString("Vendor"), path), -43);
    EXPECT_TRUE(path.Empty());
    ASSERT_EQ(CStPrefFileXML::ComposeFilePath(NString("Qz Plugin.xprf"), NString("Vendor"), path), 0);
    // The scratch root set by the fixture stands in front, so the user's real settings folder is
    // not touched.
    EXPECT_EQ(std::string(path.Data(4)), (dir.path() / "home/.config/Vendor/Qz Plugin.xprf").string());

    EXPECT_FALSE(CStPrefFileXML::SetInt32("Any", 1)); // no file open
    // Held by pointer so that it can outlive the opening of another file and be deleted at a
    // chosen moment.
    auto* own = new CStPrefFileXML(NString("Qz Plugin.xprf"), NString("Vendor"));
    // The file does not exist yet; the code is reported, but the object still becomes the current
    // file and takes values.
    EXPECT_EQ(CStPrefFileXML::GetLastError(), -43);
    // A nonzero byte counts as true: the 7 is read back as 1 at the end of the test.
    ASSERT_TRUE(CStPrefFileXML::SetBoolean("Interface.Flag", 7));
    ASSERT_TRUE(CStPrefFileXML::SetString("Interface.Name", "\xEF\xBB\xBF\xC3\xA9"));
    char roman[8];
    // Encoding 4 asks for UTF-8 elsewhere, but the process-wide call answers 8E, the single Mac
    // Roman byte.
    ASSERT_TRUE(CStPrefFileXML::GetCString("Interface.Name", roman, 4, sizeof roman));
    EXPECT_EQ(std::string(roman), "\x8E"); // always Mac Roman

    const std::string other =
        dir.write("shared.xml", "<Content><General><Languaje>72</Languaje></General></Content>");
    {
        // Opening this one first saves the previous file, so the file of own must exist before own
        // is deleted.
        CStPrefFileXML shared{NPath(qeltest::Utf8(other))};
        EXPECT_EQ(CStPrefFileXML::GetLastError(), 0);
        ASSERT_TRUE(fs::exists(dir / "home/.config/Vendor/Qz Plugin.xprf"));
        int32_t language = 0;
        EXPECT_TRUE(CStPrefFileXML::GetInt32("General.Languaje", &language));
        EXPECT_EQ(language, 72);
        unsigned char flag = 0;
        // The static calls now go to the shared file, which has no such key.
        EXPECT_FALSE(CStPrefFileXML::GetBoolean("Interface.Flag", &flag));
    }
    // Closing the current file does not bring the earlier one back, even though its object still
    // exists.
    EXPECT_EQ(CStPrefFileXML::GetContainer(), nullptr);
    EXPECT_EQ(CStPrefFileXML::GetLastError(), 0);
    delete own; // nothing open any more: nothing happens

    // Reads from disk what was saved when the second file took over.
    CStPrefFileXML reopened(NString("Qz Plugin.xprf"), NString("Vendor"));
    EXPECT_EQ(CStPrefFileXML::GetLastError(), 0);
    unsigned char flag = 0;
    EXPECT_TRUE(CStPrefFileXML::GetBoolean("Interface.Flag", &flag));
    EXPECT_EQ(flag, 1);
}

TEST_F(PrefFiles, SavingTheCurrentFileWritesItAndKeepsItOpen)
{
    EXPECT_EQ(CStPrefFileXML::Save(), -43); // no file open
    const fs::path file = dir / "prefs/Vendor/Qz Saved.xprf";
    CStPrefFileXML own{NPath(qeltest::Utf8(file))};
    // Saving with nothing set counts as success but creates no file, just as at close.
    EXPECT_EQ(CStPrefFileXML::Save(), 0);
    EXPECT_FALSE(fs::exists(file)) << "nothing set, nothing written";
    ASSERT_TRUE(CStPrefFileXML::SetBool("Interface.DrawTileEnable", true));
    ASSERT_EQ(CStPrefFileXML::Save(), 0);
    {
        // A separate object reads the disk, so the value cannot come from the memory of the file
        // still open.
        NXMLFile onDisk(NPath(qeltest::Utf8(file)));
        bool tiles = false;
        EXPECT_TRUE(onDisk.GetBool("Interface.DrawTileEnable", &tiles));
        EXPECT_TRUE(tiles);
    }
    // Still the current file: later values go on being stored.
    EXPECT_TRUE(CStPrefFileXML::SetInt32("General.Count", 2));
    int32_t count = 0;
    EXPECT_TRUE(CStPrefFileXML::GetInt32("General.Count", &count));
    EXPECT_EQ(count, 2);
}

} // namespace
