/*
 * Checks how NRipSourceUtils::ExportFile copies an original below an output folder and rewrites
 * the reference to it, on real files in a temporary tree. The fixture builds that tree, and its
 * Export helper wraps plain strings in the path types and hands the rewritten reference back
 * through its in-out argument. The tests then read the copied bytes, the reference and the result
 * code; the originals differ in content, so the bytes tell which one was copied. Expected
 * sub-folder names come from Crc, computed here from the folder's text. Exports within one test
 * share the same output folder, so a later one can meet the copies of an earlier one.
 */
#include "NRipSourceUtils.h"
#include "NChecksum.h"
#include "NRipBasePtr.h"
#include "RipTestElements.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Records what it is asked to export.
class TCache : public NRipResourceCache {
public:
    int calls = 0;
    std::string folder;
    uint64_t flags = 0;
    int32_t ExportResource(const NString& id, NPath& target, NString&, uint64_t f, NRipBasePtrArray*) override
    {
        ++calls;
        folder = target.Data();
        flags = f;
        // Answers 0 for "src1" and 1 for any other id, so that the tests can show both that a
        // cache answering 0 ends the search and that a non-zero answer leaves the export's own
        // result alone.
        return id.Data() == "src1" ? 0 : 1;
    }
};

class SourceExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Paths are compared and checksummed as text below, so the root is brought to its
        // canonical form first; a symbolic link in the temporary path would otherwise give one
        // folder two spellings and two checksums.
        _root = fs::weakly_canonical(_dir.path()).string();
        _dir.write("ticket/images/a.tif", "images");
        _dir.write("shared/a.tif", "shared");
        _dir.write("data/x/a.tif", "x-a");
        _dir.write("data/x/b.tif", "x-b");
        _dir.write("ticket/fold/sub/f.txt", "f");
        fs::create_directories(_root + "/out");
    }

    // Exports `url` written as `reference`; the rewritten reference in `reference`.
    int32_t Export(const std::string& url, std::string& reference, uint64_t flags,
                   NRipBasePtrArray* providers = nullptr, const char* id = "")
    {
        // Out("") ends in a slash, which marks the target as a folder.
        NPath folder(qeltest::Utf8(Out("")));
        NString name("job");
        NString source(id);
        NPath path(qeltest::Utf8(url));
        NPath written(qeltest::Utf8(reference));
        const int32_t result =
            NRipSourceUtils::ExportFile(folder, name, source, path, written, flags, providers);
        // Written back whatever the result, so a caller that reuses `reference` after a failed
        // export passes on what that call left in it.
        reference = written.Data(NString::kEncodingUTF8);
        return result;
    }
    std::string In(const std::string& child) const { return _root + "/" + child; }
    std::string Out(const std::string& child) const { return _root + "/out/" + child; }

    qeltest::TempDir _dir;
    std::string _root;
};

// The sub-folder name of a folder, from the bytes the name is made of.
std::string Crc(const std::string& folder)
{
    // The byte-order mark goes in first and the slash last, so callers pass the folder without its
    // trailing slash: Crc("/abs/y") covers the mark followed by "/abs/y/".
    NChecksum crc;
    crc.Update(std::string("\xEF\xBB\xBF") + folder + "/");
    return std::to_string(crc.Checksum());
}

constexpr uint64_t kRelink = NRipSourceUtils::kExportRelink;

} // namespace

TEST_F(SourceExport, TheThreeSubFolderBranchesAndRelink)
{
    // The reference matches the end of the original's path, so its folder is kept:
    // ticket/images/a.tif lands in out/images/a.tif and the text needs no change.
    std::string reference = "images/a.tif";
    EXPECT_EQ(Export(In("ticket/images/a.tif"), reference, kRelink), 0);
    EXPECT_EQ(qeltest::TempDir::read(Out("images/a.tif")), "images");
    EXPECT_EQ(reference, "images/a.tif");

    // A bare name has no folder to keep, so the copy lies directly in the output folder.
    reference = "a.tif";
    EXPECT_EQ(Export(In("shared/a.tif"), reference, kRelink), 0);
    EXPECT_EQ(qeltest::TempDir::read(Out("a.tif")), "shared");
    EXPECT_EQ(reference, "a.tif");

    // Outside the ticket's folder: the checksum of the original's folder,
    // with byte-order mark, as an unsigned number.
    const std::string shared = Crc(In("shared"));
    // A minus sign would show that the checksum had been printed as a signed number.
    EXPECT_EQ(shared.find('-'), std::string::npos);
    EXPECT_EQ(NRipSourceUtils::ChecksumFolderName(NPath(qeltest::Utf8(In("shared/")))).Data(), shared);
    reference = "../shared/a.tif";
    EXPECT_EQ(Export(In("shared/a.tif"), reference, kRelink), 0);
    EXPECT_EQ(qeltest::TempDir::read(Out(shared + "/a.tif")), "shared");
    EXPECT_EQ(reference, shared + "/a.tif");

    // Absolute references and working-path variables: files of one folder
    // share one sub-folder.
    const std::string x = Crc(In("data/x"));
    // The first export runs without relinking and the second with it; both have to arrive at the
    // sub-folder of data/x, since the flag concerns the reference and not the place of the copy.
    reference = In("data/x/a.tif");
    EXPECT_EQ(Export(In("data/x/a.tif"), reference, 0), 0);
    reference = "$SourcesFolder/b.tif";
    EXPECT_EQ(Export(In("data/x/b.tif"), reference, kRelink), 0);
    EXPECT_EQ(qeltest::TempDir::read(Out(x + "/a.tif")), "x-a");
    EXPECT_EQ(qeltest::TempDir::read(Out(x + "/b.tif")), "x-b");
    EXPECT_EQ(reference, x + "/b.tif");

    reference = "";
    EXPECT_EQ(Export("", reference, kRelink), 0); // nothing to copy
}

TEST_F(SourceExport, VariablesAreChangedAndHostileValuesStayInside)
{
    riptest::TVariableSet variables;
    variables.values = {{"dir", "pics/set1/file"}};
    NRipBasePtrArray providers;
    providers.PushDirect(&variables);

    // The value's last part stands for a file name: of "pics/set1/file" the folder pics/set1 is
    // used and "file" gives way to a.tif. Relinking then changes the variable's value and leaves
    // the reference with its ${dir}.
    std::string reference = "${dir}/a.tif";
    EXPECT_EQ(Export(In("shared/a.tif"), reference, kRelink, &providers), 0);
    EXPECT_EQ(qeltest::TempDir::read(Out("pics/set1/a.tif")), "shared");
    EXPECT_EQ(reference, "${dir}/a.tif");
    EXPECT_EQ(variables.values["dir"], "pics/set1/a.tif");

    // A value that climbs out of the folder lands in the checksum sub-folder.
    const std::string x = Crc(In("data/x"));
    // Named after this test's folder, so that nothing else has made it.
    const std::string escape = "qelEscape-" + fs::path(_root).filename().string();
    // Both values lead from out to the folder beside _root: "../../" climbs out and _root, while
    // "pics/../../../" first enters pics and so needs one step more. The second shows that looking
    // at the start of the value is not enough.
    for (const std::string& hostile :
         std::vector<std::string>{"../../" + escape + "/file", "pics/../../../" + escape + "/file"}) {
        variables.values["dir"] = hostile;
        reference = "${dir}/a.tif";
        EXPECT_EQ(Export(In("data/x/a.tif"), reference, 0, &providers), 0) << hostile;
        EXPECT_EQ(qeltest::TempDir::read(Out(x + "/a.tif")), "x-a") << hostile;
    }
    EXPECT_FALSE(fs::exists(In(escape)));
    EXPECT_FALSE(fs::exists(_root + "/../" + escape));

    // An absolute value: the checksum of the value's folder.
    variables.values["dir"] = "/abs/y/file";
    reference = "${dir}/a.tif";
    EXPECT_EQ(Export(In("data/x/a.tif"), reference, 0, &providers), 0);
    // The sub-folder is named after /abs/y, the folder of the value, and not after data/x, where
    // the original lies.
    EXPECT_EQ(qeltest::TempDir::read(Out(Crc("/abs/y") + "/a.tif")), "x-a");
}

TEST_F(SourceExport, OverwriteFoldersAndTheTextsOfTheErrors)
{
    // Collects the reported errors for the whole test, so the expected sizes below are running
    // totals: 1, 2, still 2 after the linked folder, then 3.
    riptest::TCapturedErrors errors;
    std::string reference = "${dir}/a.tif";
    // No providers are passed, so nothing can resolve ${dir}.
    EXPECT_EQ(Export(In("shared/a.tif"), reference, kRelink), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "empty arguments in variable source");

    _dir.write("out/images/a.tif", "older");
    reference = "images/a.tif";
    EXPECT_EQ(Export(In("ticket/images/a.tif"), reference, kRelink), 0);
    EXPECT_EQ(qeltest::TempDir::read(Out("images/a.tif")), "older"); // kept, still relinked
    EXPECT_EQ(reference, "images/a.tif");
    EXPECT_EQ(Export(In("ticket/images/a.tif"), reference, NRipSourceUtils::kExportOverwrite), 0);
    EXPECT_EQ(qeltest::TempDir::read(Out("images/a.tif")), "images");
    for (const auto& entry : fs::directory_iterator(Out("images")))
        EXPECT_EQ(entry.path().filename(), "a.tif"); // no temporary file left

    // A folder needs kExportFolders; without it the export fails, the error text is the folder's
    // path alone, and no empty target folder stays behind.
    reference = "fold";
    EXPECT_EQ(Export(In("ticket/fold"), reference, kRelink), -1);
    ASSERT_EQ(errors.texts.size(), 2u);
    EXPECT_EQ(errors.texts[1], In("ticket/fold"));
    EXPECT_FALSE(fs::exists(Out("fold")));
    EXPECT_EQ(Export(In("ticket/fold/"), reference, kRelink | NRipSourceUtils::kExportFolders), 0);
    EXPECT_EQ(qeltest::TempDir::read(Out("fold/sub/f.txt")), "f");
    EXPECT_EQ(reference, "fold");

    // A link back up inside the copied folder is not walked again.
    fs::create_directory_symlink(In("ticket/fold"), In("ticket/fold/sub/again"));
    reference = "fold";
    EXPECT_EQ(Export(In("ticket/fold"), reference,
                     NRipSourceUtils::kExportFolders | NRipSourceUtils::kExportOverwrite),
              0);
    EXPECT_EQ(errors.texts.size(), 2u);

    // A tree deeper than the limit fails rather than losing its deepest files.
    std::string deep = "ticket/deep";
    // The loop runs kMaxFolderDepth + 1 times, which puts bottom.txt one level past the limit.
    for (int32_t i = 0; i <= NRipSourceUtils::kMaxFolderDepth; ++i)
        deep += "/d";
    _dir.write(deep + "/bottom.txt", "b");
    reference = "deep";
    EXPECT_EQ(Export(In("ticket/deep"), reference, NRipSourceUtils::kExportFolders), -1);
    ASSERT_EQ(errors.texts.size(), 3u);
    // A find at position 0 is a test of the beginning; the path that follows the colon is left out
    // of the comparison.
    EXPECT_EQ(errors.texts[2].rfind("Folder tree deeper than 64 levels: ", 0), 0u) << errors.texts[2];
}

TEST_F(SourceExport, TheCachedResourceExportsIntoTheSameFolder)
{
    riptest::TVariableSet variables;
    TCache first, second;
    NRipBasePtrArray providers;
    // The caches do not stand first among the providers, so they have to be found behind an
    // element of another type.
    providers.PushDirect(&variables);
    providers.PushDirect(&first);
    providers.PushDirect(&second);
    std::string reference = "images/a.tif";
    EXPECT_EQ(Export(In("ticket/images/a.tif"), reference, kRelink, &providers, "src1"), 0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(first.folder, Out("images/"));
    // The caller's flags are passed on with kExportNested added.
    EXPECT_EQ(first.flags, kRelink | NRipSourceUtils::kExportNested);

    // Without an id the cache is not asked; its answer never fails the export.
    EXPECT_EQ(Export(In("ticket/images/a.tif"), reference, 0, &providers), 0);
    EXPECT_EQ(Export(In("ticket/images/a.tif"), reference, 0, &providers, "other"), 0);
    // One call for "src1", none for the empty id and one for "other" make 2; the answer 1 to
    // "other" still left the export at 0.
    EXPECT_EQ(first.calls, 2);
}
