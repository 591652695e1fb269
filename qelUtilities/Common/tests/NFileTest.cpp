/*
 * Tests NFile, its exception mapping, its timestamps and the directory iterator on real files in
 * temporary folders. Actions that may fail run inside raised, which hands back a copy of the
 * exception, so a test can compare its exact type, message and code. Questions such as Exists or
 * GetSize answer false or 0 on failure, while copying, moving and removing raise. The locked copy
 * is tested through secureCopy, with a second process holding locks where a conflict is wanted.
 */
#include "NFile.h"
#include "CapturedLog.h"
#include "DiskFull.h"
#include "NException.h"
#include "NFileErrors.h"

#include "OtherProcess.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <typeinfo>

namespace fs = std::filesystem;
using qeltest::LockHolder;
using qeltest::TempDir;

namespace {

// The dynamic type of an object reached through a pointer (typeid of the
// dereference itself would evaluate an expression with side effects).
template <class T> const std::type_info& dynamicType(const T& object)
{
    // Gives the exact class. A dynamic_cast would accept derived classes too, so a test for
    // QelFileException could not tell it from QelFileNotFoundException.
    return typeid(object);
}

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The exception that the action raised, or null when it raised none.
std::unique_ptr<NException> raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const NException& e) {
        // The caught object is gone once the handler ends, so a clone goes to the caller.
        // Exceptions outside the NException family are not caught here and fail the test.
        return std::unique_ptr<NException>(e.clone());
    }
    return nullptr;
}

// Keeps the permission bits and the set-id and sticky bits and drops the file type: 0100640
// becomes 0640.
mode_t modeOf(const std::string& path)
{
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(NFile, KeepsItsPathAsTaggedBytes)
{
    NFile tagged("/caf\xC3\xA9", kUTF8);
    EXPECT_EQ(tagged.Path(), "/caf\xC3\xA9");
    // The mark is put in front for a UTF-8 path alone; the Mac Roman path below comes back
    // unchanged.
    EXPECT_EQ(tagged.PathBOM(), "\xEF\xBB\xBF/caf\xC3\xA9");
    EXPECT_EQ(std::as_const(tagged).Path().Encoding(), kUTF8);

    NFile roman(NString("/caf\x8E"));
    EXPECT_EQ(roman.PathBOM(), "/caf\x8E");
    // Swap has to exchange the encoding tags with the bytes, or either path would be read in the
    // wrong encoding.
    roman.Swap(tagged);
    EXPECT_EQ(roman.Path(), "/caf\xC3\xA9");
    EXPECT_EQ(std::as_const(tagged).Path().Encoding(), NString::kEncodingMacRoman);

    NFile assigned;
    assigned = NPath("/p", kUTF8);
    EXPECT_EQ(std::as_const(assigned).Path().Encoding(), kUTF8);
    // Assigning plain text sets the tag back to Mac Roman; the UTF-8 tag of the earlier assignment
    // must not linger.
    assigned = "/q";
    EXPECT_EQ(assigned.Path(), "/q");
    EXPECT_EQ(std::as_const(assigned).Path().Encoding(), NString::kEncodingMacRoman);
}

TEST(NFile, QuestionsAnswerForWhatIsOnDiskAndFalseOnFailure)
{
    TempDir dir;
    const std::string file = dir.write("plain.txt", "0123456789");
    const std::string hidden = dir.write(".hidden", "h");
    fs::create_directory(dir / "folder");
    fs::create_symlink(file, dir / "link");
    // Fixes the mode whatever the umask, so that CanExecute is known to be false below.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);

    // The link answers true both to IsFile, which looks at its target, and to IsLink, which looks
    // at the link itself. A leading dot makes a file hidden. An empty path answers false
    // throughout, like a missing one.
    const struct {
        std::string path;
        bool exists, isFile, isDirectory, isLink, isHidden;
    } cases[] = {
        {file, true, true, false, false, false},
        {hidden, true, true, false, false, true},
        {dir / "folder", true, false, true, false, false},
        {dir / "link", true, true, false, true, false},
        {dir / "missing", false, false, false, false, false},
        {"", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const NFile f(NString(c.path, kUTF8));
        EXPECT_EQ(f.Exists(), c.exists);
        EXPECT_EQ(f.IsFile(), c.isFile);
        EXPECT_EQ(f.IsDirectory(), c.isDirectory);
        EXPECT_EQ(f.IsLink(), c.isLink);
        EXPECT_EQ(f.IsHidden(), c.isHidden);
        EXPECT_EQ(f.CanRead(), c.exists);
        EXPECT_FALSE(f.IsAlias());
    }

    const NFile plain(qeltest::Utf8(file));
    EXPECT_EQ(plain.GetSize(), 10u);
    EXPECT_FALSE(plain.CanExecute());
    EXPECT_NE(plain.Created().value, 0);
    const NFile missing(qeltest::Utf8(dir / "missing"));
    // Failure gives 0, which for the size is also the answer for an empty file; Exists tells the
    // two apart.
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_EQ(missing.Created().value, 0);
    EXPECT_EQ(missing.GetLastModified().value, 0);
}

// The creation time is the birth time (or, without one, the modification
// time): a chmod or a rename, which move the status change time, leave it.
TEST(NFile, CreatedIsTheBirthTimeAndSurvivesChmodAndRename)
{
    TempDir dir;
    const std::string file = dir.write("born.txt", "x");
    // Access and modification time both go back to 2001, so a creation time wrongly taken from the
    // modification time differs from the birth time.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const int64_t created = NFile(NString(file, kUTF8)).Created().value;
    ASSERT_NE(created, 0);
    struct statx info {};
    ASSERT_EQ(statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME | STATX_MTIME, &info), 0);
    // The file system may not record a birth time; the returned mask tells whether the field was
    // filled in.
    const statx_timestamp& expected = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
    // Timestamps count microseconds: seconds times 1000000, plus nanoseconds divided by 1000.
    EXPECT_EQ(created, int64_t(expected.tv_sec) * 1000000 + expected.tv_nsec / 1000);

    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    const std::string moved = dir / "moved.txt";
    ASSERT_EQ(rename(file.c_str(), moved.c_str()), 0);
    EXPECT_EQ(NFile(NString(moved, kUTF8)).Created().value, created);
}

TEST(NFile, SettersChangeTheFileAndSwallowFailures)
{
    TempDir dir;
    NFile file(qeltest::Utf8(dir.write("f.bin", "0123456789")));
    file.SetLastModified(NTimestamp::FromEpochTime(1000000000));
    EXPECT_EQ(file.GetLastModified().value, 1000000000LL * 1000000);
    // Shrinking keeps the front of the file: ten bytes cut to four leave "0123".
    file.SetSize(4);
    EXPECT_EQ(TempDir::read(dir / "f.bin"), "0123");
    file.SetExecutable(true);
    EXPECT_TRUE(file.CanExecute());
    // Replaces the whole mode, so the execute bit set just before is gone again.
    EXPECT_TRUE(file.SetPermisions(0640));
    EXPECT_EQ(modeOf(dir / "f.bin"), 0640u);

    NFile missing(qeltest::Utf8(dir / "missing"));
    EXPECT_NO_THROW({
        missing.SetLastModified(NTimestamp(0));
        missing.SetSize(3);
        missing.SetWriteable(false);
        missing.SetReadOnly(true);
        missing.SetExecutable(true);
    });
    // Of the setters tried on the missing file, this one reports its failure, by answering false.
    // None of them creates the file.
    EXPECT_FALSE(missing.SetPermisions(0600));
    EXPECT_FALSE(missing.Exists());
}

TEST(NFile, CreationAnswersWhetherSomethingNewWasMade)
{
    TempDir dir;
    NFile file(qeltest::Utf8(dir / "new.txt"));
    EXPECT_TRUE(file.CreateFiles());
    // False means that nothing new was made, here because the file exists. A missing parent folder
    // gives the same answer without an exception.
    EXPECT_FALSE(file.CreateFiles());
    EXPECT_EQ(file.GetSize(), 0u);

    NFile folder(qeltest::Utf8(dir / "folder"));
    EXPECT_TRUE(folder.CreateFolder());
    EXPECT_FALSE(folder.CreateFolder());
    NFile orphan(qeltest::Utf8(dir / "no/parent"));
    EXPECT_FALSE(orphan.CreateFolder());
    EXPECT_FALSE(NFile(qeltest::Utf8(dir / "no/parent.txt")).CreateFiles());

    NFile deep(qeltest::Utf8(dir / "a/b/c"));
    // Unlike CreateFolder this makes the missing parents too, and a folder that is already there
    // is no error.
    EXPECT_NO_THROW(deep.CreateFolders());
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    EXPECT_NO_THROW(deep.CreateFolders());

    // The parent is a regular file, so no folder can be made below it, and this call raises
    // instead of answering false.
    NFile underAFile(qeltest::Utf8(dir / "new.txt/sub"));
    auto e = raised([&] { underAFile.CreateFolders(); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(dynamic_cast<QelFileException*>(e.get())) << e->displayText();
    EXPECT_EQ(e->code(), 0);
}

TEST(NFile, TempFileMakesANewEmptyUniqueFile)
{
    TempDir dir;
    // The same folder in Mac Roman (a temporary folder's accent included).
    NPath roman(qeltest::Utf8(dir.path()));
    // The path then holds Mac Roman bytes for the same folder. TempFile has to turn it back into
    // UTF-8 to find it, and must bring the extension along: \x8E comes out as \xC3\xA9.
    ASSERT_TRUE(roman.Convert(NString::kEncodingMacRoman));
    const struct {
        const char* label;
        NPath folder;
        NString extension;
        std::string suffix;
    } cases[] = {
        {"extension", NPath(qeltest::Utf8(dir.path().string() + "/")), NString("xml"), ".xml"},
        {"none", NPath(qeltest::Utf8(dir.path())), NString(), ""},
        {"non-ASCII extension of a Mac Roman folder", roman, NString("\x8E", NString::kEncodingMacRoman),
         ".\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const NPath first = NFile::TempFile(c.folder, c.extension);
        const NPath second = NFile::TempFile(c.folder, c.extension);
        EXPECT_EQ(first.Encoding(), kUTF8);
        const std::string prefix = dir.path().string() + "/qelTmp-";
        // Folder, "/qelTmp-", six random characters and the suffix. With "xml" the file name has 7
        // + 6 + 4 = 17 characters. A slash at the end of the folder is not doubled.
        ASSERT_EQ(first.Data().size(), prefix.size() + 6 + c.suffix.size());
        EXPECT_EQ(first.Data().substr(0, prefix.size()), prefix);
        EXPECT_EQ(first.Data().substr(prefix.size() + 6), c.suffix);
        // The placeholder was replaced (a random letter may still be an X).
        EXPECT_NE(first.Data().substr(prefix.size(), 6), "XXXXXX");
        EXPECT_NE(first.Data(), second.Data());
        // The file is really made, not just named, so a second call cannot be given the same name.
        EXPECT_TRUE(fs::is_regular_file(first.Data()));
        EXPECT_EQ(fs::file_size(first.Data()), 0u);
    }
    // Without an extension the name has no dot (the folder may have one).
    EXPECT_EQ(
        fs::path(NFile::TempFile(NPath(qeltest::Utf8(dir.path()))).Data()).filename().string().find('.'),
        std::string::npos);
}

TEST(NFile, TempFileFailsCleanlyForAMissingOrOverlongFolder)
{
    TempDir dir;
    const NPath overlong(qeltest::Utf8(dir.path().string() + "/" + std::string(1100, 'd') + "/"));
    // The folder path comes to 1011 bytes whatever the length of the temporary folder's own path,
    // as long as that stays below 1010. "/qelTmp-", six characters and ".xml" would bring it to
    // 1029.
    const NPath justTooLong(
        qeltest::Utf8(dir.path().string() + "/" + std::string(1010 - dir.path().string().size(), 'e')));
    for (const NPath& folder : {NPath(qeltest::Utf8(dir / "missing/")), overlong, justTooLong}) {
        auto e = raised([&] { NFile::TempFile(folder, NString("xml")); });
        ASSERT_TRUE(e);
        // All three folders fail in the same way, with the plain runtime class and a fixed text
        // that does not name the folder.
        EXPECT_EQ(dynamicType(*e), typeid(QelRuntimeException));
        EXPECT_EQ(e->message(), "Temporary file creation exception");
        EXPECT_EQ(e->code(), 0);
    }
}

TEST(NFile, CopyToFollowsTheDestinationsSyntax)
{
    TempDir dir;
    const std::string source = dir.write("a/f.txt", "data");
    dir.write("tree/x.txt", "x");
    dir.write("tree/sub/y.txt", "y");
    fs::create_directory(dir / "b");

    // A slash at the end means "into this folder", so the file keeps its name. Without one, as in
    // the next copy, the last part is the new name.
    NFile(qeltest::Utf8(source)).CopyTo(qeltest::Utf8(dir / "b/"));
    EXPECT_EQ(TempDir::read(dir / "b/f.txt"), "data");
    NFile(qeltest::Utf8(source)).CopyTo(qeltest::Utf8(dir / "c"));
    EXPECT_EQ(TempDir::read(dir / "c"), "data");
    // Copies what is inside the folder, subfolders included, and makes the destination.
    NFile(qeltest::Utf8(dir / "tree/")).CopyTo(qeltest::Utf8(dir / "copy/"));
    EXPECT_EQ(TempDir::read(dir / "copy/x.txt"), "x");
    EXPECT_EQ(TempDir::read(dir / "copy/sub/y.txt"), "y");
}

TEST(NFile, CopyToReportsAFailedCopy)
{
    TempDir dir;
    const std::string source = dir.write("f.txt", "data");
    const struct {
        const char* label;
        std::string from, to;
        const std::type_info& raised;
        // The message is the path at fault: the source when that is missing, the destination when
        // its folder is.
        std::string message;
    } cases[] = {
        {"missing source", dir / "missing.txt", dir / "to.txt", typeid(QelFileNotFoundException),
         dir / "missing.txt"},
        {"missing destination folder", source, dir / "none/to.txt", typeid(QelFileNotFoundException),
         dir / "none/to.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto e = raised([&] { NFile(qeltest::Utf8(c.from)).CopyTo(qeltest::Utf8(c.to)); });
        ASSERT_TRUE(e);
        EXPECT_EQ(dynamicType(*e), c.raised) << e->displayText();
        EXPECT_EQ(e->message(), c.message);
        EXPECT_EQ(e->code(), 0);
    }
}

TEST(NFile, MoveAndRenameLeaveTheObjectOnTheOldPath)
{
    TempDir dir;
    NFile moved(qeltest::Utf8(dir.write("m.txt", "m")));
    moved.MoveTo(qeltest::Utf8(dir / "moved.txt"));
    EXPECT_FALSE(moved.Exists());
    // Moving changes the disk but not the object, which goes on naming the old path. Hence Exists
    // is false above, and the second rename below fails on "m.txt".
    EXPECT_EQ(moved.Path(), dir / "m.txt");
    EXPECT_EQ(TempDir::read(dir / "moved.txt"), "m");

    NFile renamed(qeltest::Utf8(dir.write("r.txt", "r")));
    renamed.RenameTo(qeltest::Utf8(dir / "renamed.txt"));
    EXPECT_FALSE(renamed.Exists());
    EXPECT_EQ(TempDir::read(dir / "renamed.txt"), "r");

    auto e = raised([&] { moved.RenameTo(qeltest::Utf8(dir / "again.txt")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(dynamicType(*e), typeid(QelFileNotFoundException));
    EXPECT_EQ(e->message(), dir / "m.txt");
}

TEST(NFile, RemoveDeletesWhatIsAskedAndRaisesOtherwise)
{
    TempDir dir;
    dir.write("full/inner.txt", "i");
    // An empty path has nothing to remove and raises nothing, unlike a path that names a missing
    // file.
    EXPECT_NO_THROW(NFile().Remove());

    // Without the recursive flag a folder that still has entries is refused, and its contents stay
    // untouched.
    auto e = raised([&] { NFile(qeltest::Utf8(dir / "full")).Remove(false); });
    ASSERT_TRUE(e);
    EXPECT_EQ(dynamicType(*e), typeid(QelFileException)) << e->displayText();
    EXPECT_TRUE(fs::exists(dir / "full/inner.txt"));

    NFile(qeltest::Utf8(dir / "full")).Remove(true);
    EXPECT_FALSE(fs::exists(dir / "full"));

    e = raised([&] { NFile(qeltest::Utf8(dir / "gone")).Remove(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(dynamicType(*e), typeid(QelFileNotFoundException));
}

TEST(NFile, FileLibraryFailuresMapToTheFamilyWithCodeZero)
{
    // One row per kind of exception that may be in flight when the mapper is called. A Poco class
    // with its own counterpart keeps it, and other file errors become the base class. The rest
    // turn into QelRuntimeException, whose message for a Poco error is the class's general text:
    // "I/O error", without the path.
    const struct {
        const char* label;
        std::function<void()> fail;
        // Held by reference, since type_info objects cannot be copied.
        const std::type_info& raised;
        const char* message;
    } cases[] = {
        {"access denied", [] { throw Poco::FileAccessDeniedException("/p", 13); },
         typeid(QelFileAccessDeniedException), "/p"},
        {"not found", [] { throw Poco::FileNotFoundException("/p", 2); }, typeid(QelFileNotFoundException),
         "/p"},
        {"open", [] { throw Poco::OpenFileException("not a file", "/p", 21); }, typeid(QelOpenFileException),
         "not a file: /p"},
        {"read-only", [] { throw Poco::FileReadOnlyException("/p", 30); }, typeid(QelFileReadOnlyException),
         "/p"},
        {"exists", [] { throw Poco::FileExistsException("/p", 17); }, typeid(QelFileExistsException), "/p"},
        {"other file error", [] { throw Poco::DirectoryNotEmptyException("/p", 39); },
         typeid(QelFileException), "/p"},
        {"path syntax", [] { throw Poco::PathSyntaxException("/p", 36); }, typeid(QelPathSyntaxException),
         "/p"},
        {"other Poco error", [] { throw Poco::IOException("/p", 5); }, typeid(QelRuntimeException),
         "I/O error"},
        {"standard exception", [] { throw std::runtime_error("boom"); }, typeid(QelRuntimeException), "boom"},
        {"family exception", [] { throw QelFileExistsException("mine", 7); }, typeid(QelRuntimeException),
         "File exists"},
        {"anything else", [] { throw 42; }, typeid(QelRuntimeException), "Unkwnown exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto e = raised([&] {
            try {
                c.fail();
            } catch (...) {
                // Takes no argument and works on the exception being handled, so it has to be
                // called from within a catch block. A family exception passed through it loses its
                // class and message, as the "mine" row shows: what comes out is a runtime
                // exception saying "File exists".
                qelRaiseFileException();
            }
        });
        ASSERT_TRUE(e);
        EXPECT_EQ(dynamicType(*e), c.raised) << e->displayText();
        EXPECT_EQ(e->message(), c.message);
        // The system error number given to the Poco exception, such as 13 or 2, is not carried
        // over.
        EXPECT_EQ(e->code(), 0);
    }
}

TEST(NFile, ListNamesTheEntriesOfAFolder)
{
    TempDir dir;
    dir.write("list/a.txt", "a");
    dir.write("list/sub/b.txt", "b");
    std::vector<std::string> names;
    NFile(qeltest::Utf8(dir / "list")).List(names);
    // A folder is listed in no fixed order. The list holds bare names of one level, so "b.txt"
    // inside "sub" is absent.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub"}));

    std::vector<std::string> none;
    EXPECT_NO_THROW(NFile(qeltest::Utf8(dir / "missing")).List(none));
    EXPECT_TRUE(none.empty());
}

// A folder that cannot be listed lists nothing, and the log tells which and why.
TEST(NFile, AFolderThatCannotBeListedLeavesATrace)
{
    TempDir dir;
    const std::string missing = dir / "missing";
    std::string logged;
    {
        qeltest::CapturedLog log("NFileList");
        std::vector<std::string> none;
        NFile(qeltest::Utf8(missing)).List(none);
        EXPECT_TRUE(none.empty());
        // Has to be read inside the block, while the captured log still exists.
        logged = log.text();
    }
    EXPECT_NE(logged.find("ERROR [File: NFile.cpp"), std::string::npos) << logged;
    EXPECT_NE(logged.find("folder not listed " + missing + ": "), std::string::npos) << logged;
}

TEST(NFile, AvailableWhenPresentFreeAndIfAskedNotEmpty)
{
    TempDir dir;
    const NFile full(qeltest::Utf8(dir.write("full.tif", "pixels")));
    const NFile empty(qeltest::Utf8(dir.write("empty.tif", "")));
    EXPECT_TRUE(full.IsAvailable(true));
    // An empty file counts as available unless the caller asks for contents.
    EXPECT_TRUE(empty.IsAvailable(false));
    EXPECT_FALSE(empty.IsAvailable(true));
    EXPECT_FALSE(NFile(qeltest::Utf8(dir / "missing.tif")).IsAvailable());
    EXPECT_FALSE(NFile().IsAvailable());

    // Held by another process, because a record lock of our own would not stand in our way.
    LockHolder writer(dir / "full.tif", LockHolder::Kind::Exclusive);
    EXPECT_FALSE(full.IsAvailable());
    writer.release();
    EXPECT_TRUE(full.IsAvailable());
}

// The output of the locked copy and whether it raised "Unkwnown exception".
struct LockedCopy {
    bool failed = false;
    std::string output;
};

LockedCopy secureCopy(const std::string& from, const std::string& to, int32_t retries)
{
    LockedCopy result;
    // Capturing takes over the whole process's standard output, and one capture must end before
    // the next begins. That holds because raised catches the expected exception, so the lines
    // below are reached.
    testing::internal::CaptureStdout();
    auto e = raised([&] { NFile(qeltest::Utf8(from)).CopyFileSecureTo(qeltest::Utf8(to), retries); });
    // The captured text is read from the file behind the descriptor; anything still in the C
    // library's buffer would be missing.
    std::fflush(stdout);
    result.output = testing::internal::GetCapturedStdout();
    // The copy has a single form of failure, checked here for all callers. They tell a time-out
    // from other failures by the printed text.
    if (e) {
        EXPECT_EQ(dynamicType(*e), typeid(QelRuntimeException));
        EXPECT_EQ(e->message(), "Unkwnown exception");
        EXPECT_EQ(e->code(), 0);
        result.failed = true;
    }
    return result;
}

TEST(NFile, SecureCopyLeavesExactlyTheSourceBytesAndReleasesItsLocks)
{
    TempDir dir;
    // Nine bytes with a zero in the middle: the length is given explicitly, as the literal would
    // otherwise end at "new". The old destination is longer, so leftover bytes at its end would
    // show.
    const std::string source = dir.write("hot/in.tif", std::string("new\0bytes", 9));
    const std::string longer = dir.write("out/longer.tif", "an old and much longer destination file");
    ASSERT_EQ(chmod(source.c_str(), 0640), 0);

    EXPECT_FALSE(secureCopy(source, longer, 0).failed);
    EXPECT_EQ(TempDir::read(longer), std::string("new\0bytes", 9));

    // A new destination takes the source's permission bits, never more.
    const std::string fresh = dir / "out/fresh.tif";
    EXPECT_FALSE(secureCopy(source, fresh, 0).failed);
    EXPECT_EQ(TempDir::read(fresh), std::string("new\0bytes", 9));
    EXPECT_EQ(
        modeOf(fresh), 0640u & ~[] {
            // The umask can be read just by setting it, so it is put back at once. With a umask of
            // 022 the result stays 0640; with 077 it becomes 0600.
            const mode_t mask = umask(0);
            umask(mask);
            return mask;
        }());

    EXPECT_TRUE(qeltest::LockableByAnotherProcess(source, LockHolder::Kind::Exclusive));
    EXPECT_TRUE(qeltest::LockableByAnotherProcess(longer, LockHolder::Kind::Exclusive));

    const LockedCopy missing = secureCopy(dir / "hot/missing.tif", fresh, 0);
    EXPECT_TRUE(missing.failed);
    // No output means that the copy failed at once, without reporting a lock time-out.
    EXPECT_EQ(missing.output, "");
    EXPECT_TRUE(secureCopy(source, dir / "no/folder/x.tif", 0).failed);
}

// A copy that fails midway leaves the old destination byte for byte, its
// mode with it, and nothing beside it; a copy that succeeds keeps the
// replaced file's mode.
TEST(NFile, SecureCopyThatFailsMidwayLeavesTheOldDestinationWhole)
{
    TempDir dir;
    std::string big(1u << 20, '\0');
    // Repeats every 23 bytes, a length that no power-of-two block is a multiple of, so a block
    // written to the wrong place would be noticed.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 23);
    const std::string source = dir.write("hot/in.tif", big);
    const std::string old(1u << 20, 'o');
    const std::string target = dir.write("out/page.tif", old);
    ASSERT_EQ(chmod(target.c_str(), 0604), 0);
    {
        // Writing fails after 64 KiB of the 1 MiB, well into the copy. The limit ends with the
        // block, so the second copy can succeed.
        qeltest::ScopedDiskFull full(64u << 10);
        EXPECT_TRUE(secureCopy(source, target, 0).failed);
    }
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of a megabyte each.
    EXPECT_TRUE(TempDir::read(target) == old) << "the destination was changed";
    EXPECT_EQ(modeOf(target), 0604u);
    // Collects the names in the destination folder; a half-written helper file left by the failed
    // copy would appear here.
    std::set<std::string> beside;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "out"))
        beside.insert(e.path().filename().string());
    EXPECT_EQ(beside, (std::set<std::string>{"page.tif"}));
    EXPECT_TRUE(qeltest::LockableByAnotherProcess(target, LockHolder::Kind::Exclusive));

    EXPECT_FALSE(secureCopy(source, target, 0).failed);
    EXPECT_TRUE(TempDir::read(target) == big);
    EXPECT_EQ(modeOf(target), 0604u);
}

TEST(NFile, SecureCopyTimesOutOnAFileAnotherProcessHoldsLocked)
{
    TempDir dir;
    const std::string source = dir.write("in.tif", "source");
    const std::string target = dir.write("out.tif", "target");
    {
        LockHolder writer(source, LockHolder::Kind::Exclusive);
        // With no retries the first refused lock ends the copy. The source is locked for reading,
        // so it takes an exclusive holder to get in the way.
        const LockedCopy copy = secureCopy(source, target, 0);
        EXPECT_TRUE(copy.failed);
        EXPECT_EQ(copy.output, "_nfile_read_lock: time out !!!! file already locked by another process\n");
    }
    {
        // The destination is locked for writing, and for that a shared holder elsewhere is enough
        // to block it.
        LockHolder reader(target, LockHolder::Kind::Shared);
        const LockedCopy copy = secureCopy(source, target, 1);
        EXPECT_TRUE(copy.failed);
        EXPECT_EQ(copy.output, "_nfile_write_lock: time out !!!! file already locked by another process\n");
    }
    EXPECT_EQ(TempDir::read(target), "target");
    // The second copy had already locked the source when the destination was refused; that lock
    // must be given back on failure too.
    EXPECT_TRUE(qeltest::LockableByAnotherProcess(source, LockHolder::Kind::Exclusive));
}

TEST(NFile, SecureCopyRetriesUntilTheOtherProcessLetsGo)
{
    TempDir dir;
    const std::string source = dir.write("in.tif", "source");
    const std::string target = dir.write("out.tif", "target");
    LockHolder writer(source, LockHolder::Kind::Exclusive);
    // Far fewer seconds than retries pass before the holder lets go.
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        writer.release();
    });
    // Thirty retries outlast the 200 ms by far, so the copy gets its lock once the holder lets go.
    const LockedCopy copy = secureCopy(source, target, 30);
    // Joined before the checks, as the thread uses `writer` by reference and must be done before
    // that goes out of scope.
    letGo.join();
    EXPECT_FALSE(copy.failed);
    EXPECT_EQ(TempDir::read(target), "source");
}

TEST(NTimestamp, ConvertsBetweenEpochAndUtcTime)
{
    // UtcTime counts units of 100 nanoseconds, ten to a microsecond, and stands at this number at
    // the epoch. So -1 microsecond is 10 units less.
    EXPECT_EQ(NTimestamp::FromUtcTime(122192928000000000).value, 0);
    EXPECT_EQ(NTimestamp::FromEpochTime(1).value, 1000000);
    EXPECT_EQ(NTimestamp(0).UtcTime(), 122192928000000000);
    EXPECT_EQ(NTimestamp(-1).UtcTime(), 122192927999999990);
    // Truncated toward zero on both sides of the epoch.
    EXPECT_EQ(NTimestamp::FromUtcTime(122192928000000000 + 19).value, 1);
    EXPECT_EQ(NTimestamp::FromUtcTime(122192928000000000 - 19).value, -1);

    NTimestamp a(5), b(7);
    a.Swap(b);
    EXPECT_EQ(a.value, 7);
    EXPECT_EQ(b.value, 5);
    NTimestamp now;
    const int64_t before = now.value;
    EXPECT_GE(now.Update(), before);
    EXPECT_EQ(now.Update(), now.value);
}

// Records the entries it is called for and answers from a table of names.
struct Walk {
    // A set, because entries come in no fixed order. It holds bare names, so an entry reported
    // twice does not show.
    std::set<std::string> seen;
    std::string answerFor;
    int32_t answer = 0;

    static int32_t callback(const NFile& entry, void* data)
    {
        // The iterator hands back the pointer given to Iterate untouched, so that pointer has to
        // be a Walk.
        auto* walk = static_cast<Walk*>(data);
        const std::string name = entry.Path().GetFileName().Data();
        walk->seen.insert(name);
        // Answers 0, which means go on, for all names but the chosen one.
        return name == walk->answerFor ? walk->answer : 0;
    }
};

// Builds a tree three levels deep, one text file per level, so that a depth limit can be read off
// from the files seen.
class DirectoryIteratorTest : public testing::Test {
protected:
    void SetUp() override
    {
        _dir.write("root/a.txt", "a");
        _dir.write("root/sub/b.txt", "b");
        _dir.write("root/sub/deeper/c.txt", "c");
    }
    NFile root() const { return NFile(qeltest::Utf8(_dir / "root")); }
    TempDir _dir;
};

TEST_F(DirectoryIteratorTest, DepthAndFoldersFlagDecideWhatIsReported)
{
    // Depth 0 stays in the start folder, 1 goes one folder down, -1 has no limit. With recursion
    // off, the -1 makes no difference. Without the folders flag "sub" is not reported, yet it is
    // still walked into: "b.txt" is seen at depth 1.
    const struct {
        const char* label;
        bool folders, recursive;
        int32_t depth;
        std::set<std::string> seen;
    } cases[] = {
        {"one level", false, true, 0, {"a.txt"}},
        {"one level with folders", true, true, 0, {"a.txt", "sub"}},
        {"two levels", false, true, 1, {"a.txt", "b.txt"}},
        {"no limit", true, true, -1, {"a.txt", "sub", "b.txt", "deeper", "c.txt"}},
        {"not recursive", true, false, -1, {"a.txt", "sub"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Walk walk;
        NDirectoryIterator iterator(&Walk::callback, c.folders);
        EXPECT_EQ(iterator.Iterate(root(), c.recursive, &walk, c.depth), 0);
        EXPECT_EQ(walk.seen, c.seen);
    }
}

TEST_F(DirectoryIteratorTest, ANonZeroAnswerStopsTheWalkUnlessRecursionReplacesIt)
{
    _dir.write("flat/1.txt", "1");
    _dir.write("flat/2.txt", "2");
    _dir.write("flat/3.txt", "3");
    NDirectoryIterator files(
        [](const NFile& entry, void* data) {
            static_cast<Walk*>(data)->seen.insert(entry.Path().GetFileName().Data());
            return int32_t(7);
        },
        false);
    Walk first;
    EXPECT_EQ(files.Iterate(NFile(qeltest::Utf8(_dir / "flat")), true, &first, -1), 7);
    // Which of the three files comes first is open, so the number is checked and not the name.
    EXPECT_EQ(first.seen.size(), 1u);

    // The folder's own answer is replaced by that of walking into it.
    NDirectoryIterator folders(&Walk::callback, true);
    Walk recursive{{}, "sub", 9};
    // "sub" answers 9, but the walk then goes into it and that walk's 0 takes its place. Without
    // recursion nothing replaces the 9, and it ends up as the result.
    EXPECT_EQ(folders.Iterate(root(), true, &recursive, -1), 0);
    EXPECT_TRUE(recursive.seen.count("c.txt"));
    Walk shallow{{}, "sub", 9};
    EXPECT_EQ(folders.Iterate(root(), false, &shallow, -1), 9);
}

TEST_F(DirectoryIteratorTest, LinksBackUpEndAndFailuresAnswerMinusOne)
{
    // One link points back to the start, so following it without a check would never end; the
    // other leads to a folder that is reached anyway. Both links are themselves reported as
    // entries.
    fs::create_directory_symlink(_dir / "root", _dir / "root/sub/loop");
    fs::create_directory_symlink(_dir / "root/sub", _dir / "root/again");
    Walk walk;
    NDirectoryIterator iterator(&Walk::callback, true);
    EXPECT_EQ(iterator.Iterate(root(), true, &walk, -1), 0);
    EXPECT_EQ(walk.seen,
              (std::set<std::string>{"a.txt", "sub", "b.txt", "deeper", "c.txt", "loop", "again"}));

    // A missing folder is a failure and gives -1. An empty path, or an iterator made without a
    // callback, has nothing to do and answers 0.
    EXPECT_EQ(iterator.Iterate(NFile(qeltest::Utf8(_dir / "missing")), true, &walk, -1), -1);
    EXPECT_EQ(iterator.Iterate(NFile(), true, &walk, -1), 0);
    EXPECT_EQ(NDirectoryIterator(true).Iterate(root(), true, &walk, -1), 0);
}

} // namespace
