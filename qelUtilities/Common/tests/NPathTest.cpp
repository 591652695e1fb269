/*
 * Pins down the behaviour of NPath, a path held as tagged text that is parsed through Poco::Path
 * when an operation needs its structure. Most tests build a path from text, apply one operation
 * and compare both the resulting bytes and the encoding tag, since the two must change together.
 * Larger groups run as tables whose rows carry input and expected output, with SCOPED_TRACE naming
 * the row that failed. The later tests touch the real file system, inside temporary folders, for
 * platform folders, volume kinds and links.
 */
#include "NPath.h"

#include "TempDir.h"
#include "Utf8Path.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// This is the tag a path gets when neither the caller nor a byte order mark in the text names
// another.
constexpr int32_t kMacRoman = NString::kEncodingMacRoman;
constexpr int32_t kUTF8 = NString::kEncodingUTF8;

TEST(NPath, TextIsStoredUnparsedUntilTheFirstStructuralOperation)
{
    // The doubled slash and the "." segment are there to show when parsing happens: Data() still
    // returns them after construction, and MakeFile(), which has no trailing slash to remove here,
    // drops them merely by parsing and rendering the text again.
    NPath path("/a//b/./c");
    EXPECT_EQ(path.Data(), "/a//b/./c");
    EXPECT_EQ(path.Encoding(), kMacRoman);
    path.MakeFile();
    EXPECT_EQ(path.Data(), "/a/b/c");

    // Constructors read their text as the string constructors do.
    EXPECT_EQ(NPath("\xEF\xBB\xBF/x").Encoding(), kUTF8);
    EXPECT_EQ(NPath("/x", NString::kEncodingASCII).Encoding(), NString::kEncodingASCII);
    // A Pascal string: the first byte is the length, so 3 is followed by exactly three characters
    // and no terminating zero is needed.
    const unsigned char pascal[] = {3, '/', 'p', 'q'};
    EXPECT_EQ(NPath(pascal).Data(), "/pq");
    EXPECT_EQ(NPath(std::string("/s")).Data(), "/s");
}

TEST(NPath, BaseAndRelativePartMakeOnePath)
{
    // The base counts as a folder even without a trailing slash, so "b" stays in the result
    // instead of being replaced as a file name would be.
    EXPECT_EQ(NPath(NPath("/a/b"), "c.txt").Data(), "/a/b/c.txt");
    EXPECT_EQ(NPath(NPath("/a/b/"), std::string("c/d.txt")).Data(), "/a/b/c/d.txt");
    EXPECT_EQ(NPath(NPath("/a"), NPath("b\\c.txt")).Data(), "/a/b/c.txt");
    // The base is tagged Mac Roman and the added part UTF-8. The joined path takes the UTF-8 tag,
    // so the accented bytes pass through unchanged.
    const NPath tagged(NPath("/a"), "caf\xC3\xA9.txt", kUTF8);
    EXPECT_EQ(tagged.Data(), "/a/caf\xC3\xA9.txt");
    EXPECT_EQ(tagged.Encoding(), kUTF8);
}

// One row of the table below: the operation in "change" is applied to a path built from "before",
// and the stored text must then equal "after".
struct Change {
    const char* label;
    const char* before;
    std::function<void(NPath&)> change;
    const char* after;
};

TEST(NPath, StructuralOperationsRenderNatively)
{
    // Results come out with forward slashes whatever style was read, so "dir\sub\f.txt" becomes
    // "dir/sub/f.txt" and the drive in "C:\dir\f.txt" becomes a leading "/C:" segment.
    // ConvertStyle is the exception and leaves Windows separators in the stored text. Parse reads
    // its argument in the native style, where a backslash is an ordinary character, while
    // constructor text has its style guessed. PopDirectory and PushDirectory act on the last
    // folder and keep the file name: "/a/b/c.txt" pops to "/a/c.txt".
    const Change cases[] = {
        {"MakeDirectory", "/a/b.txt", [](NPath& p) { p.MakeDirectory(); }, "/a/b.txt/"},
        {"MakeFile", "/a/b/", [](NPath& p) { p.MakeFile(); }, "/a/b"},
        {"MakeParent of a file", "/a/b/c.txt", [](NPath& p) { p.MakeParent(); }, "/a/b/"},
        {"MakeParent of a folder", "/a/b/", [](NPath& p) { p.MakeParent(); }, "/a/"},
        {"MakeAbsolute against a base", "x/y.txt", [](NPath& p) { p.MakeAbsolute(NPath("/base/")); },
         "/base/x/y.txt"},
        {"Append to a file path", "/a/b.txt", [](NPath& p) { p.Append("c"); }, "/a/b.txt/c"},
        {"Append a folder", "/a/", [](NPath& p) { p.Append(std::string("c/d/")); }, "/a/c/d/"},
        {"Resolve an absolute text", "/a/b/", [](NPath& p) { p.Resolve("/x/y"); }, "/x/y"},
        {"Resolve a relative text", "/a/b/", [](NPath& p) { p.Resolve("c/d"); }, "/a/b/c/d"},
        {"PopDirectory", "/a/b/c.txt", [](NPath& p) { p.PopDirectory(); }, "/a/c.txt"},
        {"PushDirectory", "/a/c.txt", [](NPath& p) { p.PushDirectory("b"); }, "/a/b/c.txt"},
        {"SetFileName", "/a/b.txt", [](NPath& p) { p.SetFileName("c.xml"); }, "/a/c.xml"},
        {"SetBaseName", "/a/b.txt", [](NPath& p) { p.SetBaseName("c"); }, "/a/c.txt"},
        {"SetExtension", "/a/b.txt", [](NPath& p) { p.SetExtension("xml"); }, "/a/b.xml"},
        {"Parse", "/old", [](NPath& p) { p.Parse("/x//y/z"); }, "/x/y/z"},
        {"Parse keeps a backslash", "/old", [](NPath& p) { p.Parse("a\\b"); }, "a\\b"},
        {"ParseDirectory", "/old", [](NPath& p) { p.ParseDirectory("/x/y"); }, "/x/y/"},
        {"a backslash makes a Windows path", "dir\\sub\\f.txt", [](NPath& p) { p.MakeFile(); },
         "dir/sub/f.txt"},
        {"a drive letter makes a Windows path", "C:\\dir\\f.txt", [](NPath& p) { p.MakeFile(); },
         "/C:/dir/f.txt"},
        {"ConvertStyle", "/a/b.txt", [](NPath& p) { p.ConvertStyle(NPath::kStyleWindows); }, "\\a\\b.txt"},
    };
    for (const Change& c : cases) {
        SCOPED_TRACE(c.label);
        NPath path(c.before);
        c.change(path);
        EXPECT_EQ(path.Data(), c.after);
        // The rows hold plain ASCII with the default tag, so no operation has a reason to move the
        // path to another encoding.
        EXPECT_EQ(path.Encoding(), kMacRoman);
    }
}

// Byte 8E in Mac Roman and bytes C3 A9 in UTF-8 are the same accented letter, which makes any
// conversion visible in the result. Append, SetFileName and SetBaseName raise the whole path to
// the argument's UTF-8 tag, converting the folder part too. SetExtension and PushDirectory keep
// the path's own tag and convert the argument down to it instead.
TEST(NPath, TagsAfterOperationsAreTheOwnOrTheHigherOne)
{
    const std::string utf8Name = "\xC3\xA9t\xC3\xA9";
    const struct {
        const char* label;
        std::function<void(NPath&, const NString&)> change;
        int32_t tag;
        const char* text;
    } cases[] = {
        {"Append", [](NPath& p, const NString& t) { p.Append(t); }, kUTF8, "/caf\xC3\xA9/\xC3\xA9t\xC3\xA9"},
        {"SetFileName", [](NPath& p, const NString& t) { p.SetFileName(t); }, kUTF8,
         "/caf\xC3\xA9/\xC3\xA9t\xC3\xA9"},
        {"SetBaseName", [](NPath& p, const NString& t) { p.SetBaseName(t); }, kUTF8,
         "/caf\xC3\xA9/\xC3\xA9t\xC3\xA9"},
        {"SetExtension", [](NPath& p, const NString& t) { p.SetExtension(t); }, kMacRoman,
         "/caf\x8E/.\x8Et\x8E"},
        {"PushDirectory", [](NPath& p, const NString& t) { p.PushDirectory(t); }, kMacRoman,
         "/caf\x8E/\x8Et\x8E/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The trailing slash means there is no file name yet, which is why SetExtension yields a
        // name made of just a dot and the extension.
        NPath path("/caf\x8E/", kMacRoman);
        c.change(path, NString(utf8Name, kUTF8));
        EXPECT_EQ(path.Encoding(), c.tag);
        EXPECT_EQ(path.Data(), c.text);
    }

    // A Mac Roman path comes back in Mac Roman after a round trip through UTF-8.
    NPath roman("/caf\x8E/x.txt", kMacRoman);
    roman.MakeDirectory();
    EXPECT_EQ(roman.Data(), "/caf\x8E/x.txt/");
    // Parts taken out of a path carry the path's tag, so their bytes can be read without knowing
    // where they came from.
    EXPECT_EQ(roman.GetFileName().Encoding(), kMacRoman);
    EXPECT_EQ(roman[0].Data(), "caf\x8E");
}

TEST(NPath, QuestionsReadTheParsedTextWithoutChangingIt)
{
    const NPath path("/a/b/c.txt");
    EXPECT_TRUE(path.IsFile());
    EXPECT_FALSE(path.IsDirectory());
    EXPECT_TRUE(path.IsAbsolute());
    EXPECT_FALSE(path.IsRelative());
    // Depth counts folders and leaves out the file name. Indexes 0 and 1 are therefore "a" and
    // "b", and the index equal to the depth, 2, gives the file name.
    EXPECT_EQ(path.Depth(), 2);
    EXPECT_EQ(path[0].Data(), "a");
    EXPECT_EQ(path.Directory(1).Data(), "b");
    EXPECT_EQ(path[2].Data(), "c.txt");
    EXPECT_EQ(path.GetFileName().Data(), "c.txt");
    EXPECT_EQ(path.GetBaseName().Data(), "c");
    EXPECT_EQ(path.GetExtension().Data(), "txt");
    EXPECT_EQ(path.GetDevice().Data(), "");
    EXPECT_EQ(path.Parent().Data(), "/a/b/");
    EXPECT_EQ(path.ToString(NPath::kStyleWindows), "\\a\\b\\c.txt");
    EXPECT_EQ(path.ToString(NPath::kStyleGuess), "/a/b/c.txt");
    // A path that is already absolute ignores the base; the relative one on the next line is
    // joined to it.
    EXPECT_EQ(path.Absolute(NPath("/base/")).Data(), "/a/b/c.txt");
    EXPECT_EQ(NPath("x/y").Absolute(NPath("/base/")).Data(), "/base/x/y");
    EXPECT_EQ(NPath("C:\\d\\e.txt").GetDevice().Data(), "C");
    // Repeats the first text after all the questions, to show that rendering in another style did
    // not replace what is stored.
    EXPECT_EQ(path.Data(), "/a/b/c.txt");

    // About syntax only, whatever exists on disk.
    EXPECT_TRUE(NPath("/tmp").IsFile());
    EXPECT_TRUE(NPath("/tmp/").IsDirectory());
    EXPECT_TRUE(NPath("x/y").IsRelative());

    // The stored text is handed out as it is.
    EXPECT_EQ(NPath("/a//b").ToString(), "/a//b");
}

TEST(NPath, PocoFailuresReachTheCaller)
{
    // This path has depth 1, so index 1 would still be the file name and 2 is the first index out
    // of range.
    EXPECT_THROW(NPath("/a/b.txt")[2], Poco::Exception);
    EXPECT_THROW(NPath("/a/b.txt").Directory(-1), Poco::Exception);
    NPath root("/f.txt");
    // There is no folder to remove from "/f.txt". The exception must leave the stored text as it
    // was, which the next line checks.
    EXPECT_THROW(root.PopDirectory(), Poco::Exception);
    EXPECT_EQ(root.Data(), "/f.txt");
}

// Texts that the guess style takes for VMS paths and then rejects: outside
// files carry them, and a question on one answers instead of raising.
TEST(NPath, QuestionsOnAMalformedPathAnswerWithoutRaising)
{
    for (const char* text : {"[[[[[", "[a", "[[[[[.tif"}) {
        SCOPED_TRACE(text);
        const NPath bad(text);
        EXPECT_FALSE(bad.IsWellFormed());
        EXPECT_FALSE(bad.IsAbsolute());
        EXPECT_FALSE(bad.IsRelative());
        EXPECT_FALSE(bad.IsFile());
        EXPECT_FALSE(bad.IsDirectory());
        EXPECT_EQ(bad.Depth(), 0);
        // Index 0 gives an empty string here, whereas a bad index on a well-formed path raises.
        // Callers that must tell an empty answer from a malformed path have IsWellFormed() for it.
        EXPECT_EQ(bad[0].Data(), "");
        EXPECT_EQ(bad.Directory(0).Data(), "");
        EXPECT_EQ(bad.GetFileName().Data(), "");
        EXPECT_EQ(bad.GetBaseName().Data(), "");
        EXPECT_EQ(bad.GetExtension().Data(), "");
        EXPECT_EQ(bad.GetDevice().Data(), "");
        EXPECT_EQ(bad.ToString(NPath::kStyleWindows), "");
        EXPECT_TRUE(bad.Parent().Empty());
        EXPECT_TRUE(bad.Absolute().Empty());
        EXPECT_TRUE(bad.Absolute(NPath("/base/")).Empty());
        // One malformed operand is enough to empty the result, whether it is the path asked or the
        // argument.
        EXPECT_TRUE(NPath("/a/b.txt").Absolute(bad).Empty());
        EXPECT_TRUE(bad.Relative(NPath("/a/")).Empty());
        EXPECT_TRUE(NPath("/a/b.txt").Relative(bad).Empty());
        EXPECT_TRUE(bad.ParentOf(NPath("b/")).Empty());
        // The text itself is kept; a structural operation still refuses it.
        EXPECT_EQ(bad.Data(), text);
        // The operation runs on a temporary copy because "bad" is const and structural operations
        // modify the path they are called on.
        EXPECT_THROW(NPath(bad).MakeDirectory(), Poco::PathSyntaxException);
        EXPECT_THROW(NPath(bad).ConvertStyle(NPath::kStyleUnix), Poco::PathSyntaxException);
    }
    EXPECT_TRUE(NPath("/a/b.txt").IsWellFormed());
    EXPECT_TRUE(NPath("").IsWellFormed());
}

TEST(NPath, EqualityIsOnBytesAfterConversion)
{
    EXPECT_TRUE(NPath("/caf\x8E", kMacRoman) == NPath("/caf\xC3\xA9", kUTF8));
    // Only the encoding is evened out before comparing. The trailing slash still counts, so a file
    // path and the folder path of the same name differ.
    EXPECT_FALSE(NPath("/a/b") == NPath("/a/b/"));
    EXPECT_TRUE(NPath("/a/b") == "/a/b");

    NPath left("/left", kMacRoman);
    NPath right("/right", kUTF8);
    left.Swap(right);
    EXPECT_EQ(left.Data(), "/right");
    EXPECT_EQ(left.Encoding(), kUTF8);
    EXPECT_EQ(right.Data(), "/left");
    EXPECT_EQ(right.Encoding(), kMacRoman);

    left.Clear();
    EXPECT_TRUE(left.Empty());
    // Clear() removes the text but not the tag. The tag is UTF-8 because the swap above brought it
    // over from "right".
    EXPECT_EQ(left.Encoding(), kUTF8);
}

// The return value says whether the name was already acceptable; false means characters were
// replaced, each by one underscore, so the six in !"*<>| give six underscores. Folder separators
// are left alone, and a path ending in a slash has no file name to mend and passes unchanged.
TEST(NPath, ValidateFileNameMendsForbiddenCharactersOnly)
{
    const struct {
        const char* before;
        int32_t tag;
        bool valid;
        const char* after;
    } cases[] = {
        {"/x/a:b?.txt", kMacRoman, false, "/x/a_b_.txt"},
        {"/x/ab.txt", kMacRoman, true, "/x/ab.txt"},
        {"/x/!\"*<>|.txt", kMacRoman, false, "/x/______.txt"},
        {"/x/caf\x8E?.txt", kMacRoman, false, "/x/caf\x8E_.txt"},
        {"/x/caf\xC3\xA9*", kUTF8, false, "/x/caf\xC3\xA9_"},
        {"/x/folder/", kMacRoman, true, "/x/folder/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        NPath path(c.before, c.tag);
        EXPECT_EQ(path.ValidateFileName(), c.valid);
        EXPECT_EQ(path.Data(), c.after);
        EXPECT_EQ(path.Encoding(), c.tag);
    }
}

// Unlike ValidateFileName, the text is not treated as a path: slashes and backslashes are replaced
// as well, so "Press 1/2 Coated" becomes one name, "Press 1_2 Coated", and not a folder and a
// file.
TEST(NPath, FileNameFromTextMendsTheWholeText)
{
    const struct {
        const char* text;
        int32_t tag;
        const char* name;
    } cases[] = {
        {"Press 1/2 Coated", kMacRoman, "Press 1_2 Coated"},
        {"/lead: and trail/", kMacRoman, "_lead_ and trail_"},
        {"caf\x8E <proof>", kMacRoman, "caf\x8E _proof_"},
        {"caf\xC3\xA9 a\\b", kUTF8, "caf\xC3\xA9 a_b"},
        {"Plain name", kMacRoman, "Plain name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const NPath name = NPath::FileNameFromText(NString(c.text, c.tag));
        EXPECT_EQ(name.Data(), c.name);
        EXPECT_EQ(name.Encoding(), c.tag);
        // Asking for the file name parses the result, so equality with the full text proves that
        // no separator survived.
        EXPECT_EQ(name.GetFileName().Data(), c.name);
    }
}

TEST(NPath, ParentOfTakesOffTheMatchingTail)
{
    // Folders are compared from the end and removed while they match. With "/a/b/c/" and "x/c/",
    // "c" matches and goes, "b" differs from "x" and stops the walk, leaving "/a/b/". A tail that
    // does not match, such as "y/z/", removes nothing, and "../" takes off one folder whatever its
    // name. A file name on the path is dropped before comparing, and a longer tail stops at the
    // root.
    const struct {
        const char* path;
        const char* tail;
        const char* parent;
    } cases[] = {
        {"/a/b/c/", "x/c/", "/a/b/"}, {"/a/b/c/", "b/c/", "/a/"},     {"/a/b/c/file.txt", "c/", "/a/b/"},
        {"/a/b/c/", "../", "/a/b/"},  {"/a/b/c/", "y/z/", "/a/b/c/"}, {"/a/", "x/y/a/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " with " + c.tail);
        EXPECT_EQ(NPath(c.path).ParentOf(NPath(c.tail)).Data(), c.parent);
    }
    const NPath roman("/caf\x8E/b/", kMacRoman);
    const NPath parent = roman.ParentOf(NPath("b/"));
    EXPECT_EQ(parent.Data(), "/caf\x8E/");
    EXPECT_EQ(parent.Encoding(), kMacRoman);
}

TEST(NPath, RelativeWalksUpToTheCommonFolderAndDown)
{
    // Each base folder beyond the common part adds one "..", then the rest of the path follows:
    // from "/a/x/" to "/a/b/c/f.txt" the common part is "/a/", so "x" gives "../" and "b/c/f.txt"
    // is added. A file name in the base, like "doc.xml", does not count as a folder. Equal folders
    // give an empty text, and paths on different drives have no relative form, so the path comes
    // back as it was.
    const struct {
        const char* path;
        const char* base;
        const char* relative;
    } cases[] = {
        {"/a/b/c/f.txt", "/a/x/", "../b/c/f.txt"},
        {"/a/b/", "/a/b/", ""},
        {"/a/b/f.txt", "/a/b/", "f.txt"},
        {"/a/f.txt", "/a/b/c/", "../../f.txt"},
        {"/a/b/c/f.txt", "/a/doc.xml", "b/c/f.txt"},
        {"/q/f.txt", "/a/", "../q/f.txt"},
        {"C:\\a\\b.txt", "D:\\x\\", "C:\\a\\b.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " against " + c.base);
        EXPECT_EQ(NPath(c.path).Relative(NPath(c.base)).Data(), c.relative);
    }
}

TEST(NPath, StaticPathsAreFolderPathsInUTF8)
{
    for (const NPath& folder : {NPath::Current(), NPath::Home(), NPath::Temp()}) {
        EXPECT_EQ(folder.Encoding(), kUTF8);
        // This must be an ASSERT: calling back() or front() on an empty string is undefined, so
        // the test has to stop here.
        ASSERT_FALSE(folder.Empty());
        EXPECT_EQ(folder.Data().back(), '/');
        EXPECT_EQ(folder.Data().front(), '/');
    }
    EXPECT_EQ(NPath::Null().Data(), "/dev/null");
    EXPECT_EQ(NPath::Null().Encoding(), kUTF8);
    EXPECT_EQ(NPath::Separator(), '/');
    EXPECT_EQ(NPath::PathSeparator(), ':');
}

TEST(NPath, SpecialFoldersComeFromThePlatformAndOnlySharedDocumentsIsMade)
{
    qeltest::TempDir root;
    // Points the platform folders into the temporary directory, so the expected paths below are
    // fixed and the user's real folders are not involved.
    qeltest::ScopedEnv sandbox("QEL_PLATFORM_ROOT", root.path().string());
    const std::string r = root.path().string();
    const struct {
        const char* label;
        NPath (*get)();
        std::string expected;
    } cases[] = {
        {"Documents", &NPath::Documents, r + "/home/Documents/"},
        {"Desktop", &NPath::Desktop, r + "/home/Desktop/"},
        {"Preferences", &NPath::Preferences, r + "/home/.config/"},
        {"Logs", &NPath::Logs, r + "/home/.local/state/log/"},
        {"SystemFonts", &NPath::SystemFonts, r + "/usr/share/fonts/"},
        {"UserFonts", &NPath::UserFonts, r + "/home/.local/share/fonts/"},
        {"ApplicationSupport", &NPath::ApplicationSupport, r + "/home/.local/share/"},
        {"SharedDocuments", &NPath::SharedDocuments, r + "/var/tmp/Shared/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const NPath folder = c.get();
        EXPECT_EQ(folder.Data(), c.expected);
        EXPECT_EQ(folder.Encoding(), kUTF8);
    }
    // Six of the getters returned paths below "home", yet it does not exist: asking for a folder
    // does not create it. SharedDocuments is the one that does.
    EXPECT_FALSE(fs::exists(root / "home"));
    EXPECT_TRUE(fs::is_directory(root / "var/tmp/Shared"));

    // A folder the platform cannot give is an empty path with tag 0.
    fs::remove(root / "var/tmp/Shared");
    // Occupying the folder's path with something that is not a folder keeps SharedDocuments from
    // creating it again, which forces the failure case.
    root.write("var/tmp/Shared", "in the way");
    const NPath missing = NPath::SharedDocuments();
    EXPECT_TRUE(missing.Empty());
    EXPECT_EQ(missing.Encoding(), kMacRoman);
}

TEST(NPath, VolumeKindOfAnExistingPathAndOfNothing)
{
    qeltest::TempDir dir;
    fs::create_directory(dir / "caf\xC3\xA9");
    const int32_t kind = NPath(qeltest::Utf8(dir.path())).GetVolumeKind();
    // The exact kind depends on the disk that holds the temporary directory, so the test merely
    // rules out values that cannot be right for a local folder.
    EXPECT_NE(kind, NPath::kVolumeNone);
    EXPECT_NE(kind, NPath::kVolumeAFP);
    EXPECT_EQ(NPath(qeltest::Utf8(dir / "missing")).GetVolumeKind(), NPath::kVolumeNone);
    EXPECT_EQ(NPath().GetVolumeKind(), NPath::kVolumeNone);
    // A path in another tag names the same folder.
    NPath roman(qeltest::Utf8(dir / "caf\xC3\xA9"));
    // The path now holds Mac Roman bytes that do not match the name on disk, so the query succeeds
    // only if the text is converted before the file system is asked. ASSERT keeps the comparison
    // from running on an unconverted path.
    ASSERT_TRUE(roman.Convert(kMacRoman));
    EXPECT_EQ(roman.GetVolumeKind(), kind);
}

TEST(NPath, ResolveAliasLeavesAPathWithoutAliasesAlone)
{
    qeltest::TempDir dir;
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    // The symbolic link shows that links are not followed as aliases, and the doubled slash would
    // collapse if the text were parsed and rendered again. Both must survive for the comparison to
    // hold.
    const std::string text = (dir / "link") + "//f.txt";
    NPath path(text, kMacRoman);
    path.ResolveAlias();
    EXPECT_EQ(path.Data(), text);
    EXPECT_EQ(path.Encoding(), kMacRoman);
}

} // namespace
