// Colorations kept as files in a folder: the recursive load by extension,
// the loaded and failed lists, locations and locks, and the save of one
// coloration with its name, its file mode and the former file.
#include "NColorationSaveToFolder.h"
#include "NColorationsLoadFromFolder.h"

#include "DiskFull.h"
#include "NColorations.h"
#include "TempDir.h"
#include "UPasswordHash.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The three bytes of the UTF-8 byte order mark. The tests pass paths both with and without it,
// since the loader and the saver are expected to take either.
const std::string kMark = "\xEF\xBB\xBF";

// The caller gets a heap object to own or hand to a collection. A null lock leaves LockEdit out,
// which the loader treats differently from "N".
NColoration* named(const std::string& name, const char* lock = nullptr)
{
    auto* coloration = new NColoration();
    coloration->SetAttributeForKey("Name", NString(name, NString::kEncodingUTF8));
    if (lock)
        coloration->SetAttributeForKey("LockEdit", lock);
    return coloration;
}

std::string attr(const NColoration* coloration, const char* key)
{
    NString value;
    return coloration->AttributeForKey(key, value) ? value.Data(NString::kEncodingUTF8) : "<none>";
}

// A colorations file holding colorations of these names (and locks).
std::string colorationsFile(const std::vector<std::pair<std::string, const char*>>& colorations)
{
    // The colorations are written in the order given, which lets a test check them by index after
    // a load.
    NColorations collection;
    for (const auto& [name, lock] : colorations)
        collection.PushBack(named(name, lock), false);
    NXML document = collection.Data(NColorations::kAll, 0);
    std::ostringstream out;
    document.SaveToStream(out, NXML::kXMLDeclaration);
    return out.str();
}

// Reduces full paths to file names and sorts them, because the order in which a folder is walked
// is not fixed. The mark is removed first so that it does not end up in the path.
std::vector<std::string> names(const std::vector<std::string>& paths)
{
    std::vector<std::string> result;
    for (const std::string& path : paths)
        result.push_back(fs::path(NString::RemoveBOMEncoding(path)).filename().string());
    std::sort(result.begin(), result.end());
    return result;
}

// Keeps the permission bits and drops the file type. If stat fails, the failure is recorded and
// the zeroed structure gives 0; an ASSERT could not be used in a function that returns a value.
mode_t modeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The extension is matched in any letter case and at any depth. A file with a known extension that
// cannot be parsed goes to the failed list, while notes.txt appears in neither list.
TEST(ColorationsFromFolder, LoadsColorationFilesOfEveryFolderByExtension)
{
    qeltest::TempDir temp;
    temp.write("Local/a.xcm", colorationsFile({{"A", nullptr}}));
    fs::copy_file(QEL_FUZZ_CORPUS "/colorations_xcl/full.xcl", temp / "Local/b.XCL");
    temp.write("Local/notes.txt", "not a coloration");
    temp.write("Local/sub/deeper/c.XCM", colorationsFile({{"C1", nullptr}, {"C2", nullptr}}));
    temp.write("Local/d.xcm", "<Colorations><Coloration");
    temp.write("Local/e.Xcl", "no chunks at all");

    NColorations target;
    // A coloration held before the load shows two things: loaded ones are added after it, and the
    // Location is set on the whole collection.
    target.PushBack(named("Before"), false);
    NColorationsLoadFromFolder loader(&target, NColorationsLoadFromFolder::kLocal, false, NString());
    loader.SetFolder(kMark + (temp / "Local"));

    EXPECT_EQ(names(loader.LoadedFiles()), (std::vector<std::string>{"a.xcm", "b.XCL", "c.XCM"}));
    EXPECT_EQ(names(loader.FailedFiles()), (std::vector<std::string>{"d.xcm", "e.Xcl"}));
    for (const std::string& path : loader.LoadedFiles())
        EXPECT_TRUE(path.starts_with(kMark)) << path;
    // One held before, one from a.xcm and two from c.XCM make four; b.XCL may add more, so this is
    // a lower bound.
    ASSERT_GE(target.Size(), 4);
    std::vector<std::string> found;
    for (auto it = target.Begin(); it != target.End(); ++it) {
        auto* coloration = dynamic_cast<NColoration*>(*it);
        found.push_back(attr(coloration, "Name"));
        // Those held before are marked too.
        EXPECT_EQ(attr(coloration, "Location"), "Local");
    }
    EXPECT_NE(std::find(found.begin(), found.end(), "C2"), found.end());
    EXPECT_EQ(found.front(), "Before");
    // Each remembers its file, to be written back there.
    for (unsigned i = 1; i < unsigned(target.Size()); ++i)
        EXPECT_TRUE(fs::is_regular_file(target.GetAt(i)->LoadPath().Data(NString::kEncodingUTF8))) << i;
    // The first coloration came from no file, so its path stays empty. That is also why the loop
    // above starts at index 1.
    EXPECT_TRUE(target.GetAt(0)->LoadPath().Data(NString::kEncodingUTF8).empty());

    // An empty path and a folder that does not exist are both passed over quietly: nothing is
    // loaded and nothing is listed as failed.
    NColorations untouched;
    NColorationsLoadFromFolder none(&untouched, NColorationsLoadFromFolder::kRemote, false, NString());
    none.SetFolder("");
    none.SetFolder(temp / "missing");
    EXPECT_EQ(untouched.Size(), 0);
    EXPECT_TRUE(none.LoadedFiles().empty() && none.FailedFiles().empty());
}

// Only a LockEdit of "N" is changed: it becomes "Y" and receives the password form. A coloration
// without the attribute stays without it, and one already at "Y" gets no password, so its lock is
// not taken over.
TEST(ColorationsFromFolder, SharedColorationsAreLockedWithTheOneWayForm)
{
    qeltest::TempDir temp;
    temp.write("Shared/s.xcm", colorationsFile({{"Open", "N"}, {"Free", nullptr}, {"Closed", "Y"}}));
    const std::string form = *UPasswordHash::MakeWith("install", "0123456789abcdef", 1000);

    NColorations target;
    NColorationsLoadFromFolder loader(&target, NColorationsLoadFromFolder::kRemote, true, NString(form));
    loader.SetFolder(kMark + (temp / "Shared"));
    ASSERT_EQ(target.Size(), 3);
    EXPECT_EQ(attr(target.GetAt(0), "LockEdit"), "Y");
    EXPECT_EQ(attr(target.GetAt(0), "Password"), form);
    EXPECT_EQ(attr(target.GetAt(1), "LockEdit"), "<none>");
    EXPECT_EQ(attr(target.GetAt(1), "Password"), "<none>");
    EXPECT_EQ(attr(target.GetAt(2), "Password"), "<none>");
    EXPECT_EQ(attr(target.GetAt(2), "Location"), "Remote");

    // A password in the clear is never copied into a coloration.
    NColorations clear;
    // The lock itself does not depend on the password: "Open" still becomes "Y", but the Password
    // attribute is left out because the text given is not in the one-way form.
    NColorationsLoadFromFolder plain(&clear, NColorationsLoadFromFolder::kRemote, true, NString("secret"));
    plain.SetFolder(kMark + (temp / "Shared"));
    EXPECT_EQ(attr(clear.GetAt(0), "LockEdit"), "Y");
    EXPECT_EQ(attr(clear.GetAt(0), "Password"), "<none>");
}

TEST(ColorationToFolder, SavesUnderASafeNameWithoutExecuteOrOtherWrite)
{
    qeltest::TempDir temp;
    NColorations collection;
    NColorationSaveToFolder saver(collection);
    std::unique_ptr<NColoration> blue(named("Blue"));
    // Neither "new" nor "Local" exists yet, so the first save must also make the folders.
    const std::string folder = temp / "new/Local";
    std::string written;
    ASSERT_EQ(saver.SaveFile(kMark + folder, kMark + "Blue", *blue, 1, "", 0, &written), 0);
    // The path handed back has no mark, although the folder and the name were both given with one.
    EXPECT_EQ(written, folder + "/Blue.XCM");
    // 0113 joins the three execute bits (0111) with write for others (0002). A mode of 0644 gives
    // 0 and passes; 0777 gives 0113 and fails.
    EXPECT_EQ(modeOf(written) & 0113, 0u);
    // Reading the file back through SetData shows that it holds a whole colorations document and
    // not just some bytes.
    NColorations back;
    ASSERT_EQ(back.SetData(NPath(qeltest::Utf8(written)), NColorations::kAll, nullptr, nullptr, 0), 0);
    EXPECT_EQ(attr(back.GetAt(0), "Name"), "Blue");

    // A former file with open modes is replaced by a narrowed one.
    chmod(written.c_str(), 0777);
    ASSERT_EQ(saver.SaveFile(folder, "Blue", *blue, 0, "", 0), 0);
    EXPECT_EQ(modeOf(written) & 0113, 0u);

    struct TCase {
        std::string name;
        std::string file;
    };
    // Separators and reserved characters become "_", and leading dots are dropped. "../../escape"
    // turns into ".._.._escape" and then "_.._escape", so the file stays inside the folder.
    const TCase cases[] = {{"../../escape", "_.._escape.XCM"}, {"a/b", "a_b.XCM"}, {"x:y?", "x_y_.XCM"}, {".hidden", "hidden.XCM"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(saver.SaveFile(folder, c.name, *blue, 1, "", 0, &written), 0);
        EXPECT_EQ(written, folder + "/" + c.file);
    }
    // A name made only of dots has nothing left once the leading dots are gone, so it is refused
    // just like the empty name.
    for (const char* refused : {"", "..", ".", "..."})
        EXPECT_EQ(saver.SaveFile(folder, refused, *blue, 1, "", 0), NColorationSaveToFolder::kErrName)
            << refused;
    // Format 2 and above write nothing.
    ASSERT_EQ(saver.SaveFile(folder, "Later", *blue, 2, "", 0, &written), 0);
    // The variable still held the path of the last case, so an empty value shows that the saver
    // resets it even when it writes no file.
    EXPECT_EQ(written, "");
    EXPECT_FALSE(fs::exists(folder + "/Later.XCM"));
}

TEST(ColorationToFolder, FormerFileGoesOnlyAfterTheNewOneIsWritten)
{
    qeltest::TempDir temp;
    NColorations collection;
    NColorationSaveToFolder saver(collection);
    std::unique_ptr<NColoration> renamed(named("Renamed"));
    const std::string folder = temp / "Local";
    const std::string former = temp.write("Local/Old.XCM", "former bytes");

    {
        // The full disk lasts only for this block, so that the same save can succeed further down.
        qeltest::ScopedDiskFull full(4);
        EXPECT_EQ(saver.SaveFile(folder, "Renamed", *renamed, 1, kMark + former, 0),
                  NColorationSaveToFolder::kErrWrite);
    }
    EXPECT_EQ(qeltest::TempDir::read(former), "former bytes");
    // The failed save must leave no partial file under the new name either.
    EXPECT_FALSE(fs::exists(folder + "/Renamed.XCM"));

    // The same call now succeeds, and only then does the former file go. Removing it before the
    // write would lose the coloration in the failure above.
    ASSERT_EQ(saver.SaveFile(folder, "Renamed", *renamed, 1, kMark + former, 0), 0);
    EXPECT_FALSE(fs::exists(former));
    EXPECT_TRUE(fs::exists(folder + "/Renamed.XCM"));
    // The former path being the file written keeps it.
    ASSERT_EQ(saver.SaveFile(folder, "Renamed", *renamed, 1, folder + "/Renamed.XCM", 0), 0);
    EXPECT_TRUE(fs::exists(folder + "/Renamed.XCM"));

    // A folder that cannot be made: 213.
    temp.write("file", "x");
    // "file" is a regular file, so no folder can be made beneath it.
    EXPECT_EQ(saver.SaveFile(temp / "file/sub", "Renamed", *renamed, 1, "", 0),
              NColorationSaveToFolder::kErrNoFolder);
}

} // namespace
