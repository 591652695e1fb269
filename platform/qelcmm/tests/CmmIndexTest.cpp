// The index of installed profiles under a fake platform root.
#include "CmmTestSupport.h"

#include "TempDir.h"
#include "Utf8Marked.h"
#include "qelCMMTesting.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

using namespace cmmtest;

namespace {

std::string repeated(const std::string& text, int times)
{
    // Works for any count, and zero or a negative one gives an empty string. repeated("<a>", 2)
    // gives "<a><a>".
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

std::string asText(const std::vector<uint8_t>& bytes)
{
    // The iterator pair carries the length, so the zero bytes that a binary profile is full of do
    // not end the text early.
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> cmykProfile(const char* description)
{
    // Each inner list holds one value per ink, four here for CMYK; sixColourProfile needs six in
    // each of its lists.
    return OutputProfile(cmsSigCmykData, description,
                         {{0, 0, 0, 0}, {0x1000, 0x2000, 0x3000, 0x4000}, {0xFFFF, 0, 0, 0}});
}

std::vector<uint8_t> sixColourProfile(const char* description)
{
    const std::vector<uint16_t> ink = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666};
    return OutputProfile(cmsSig6colorData, description, {ink, ink, ink});
}

// Writes a file below a domain's profile folder of the scratch root that
// QEL_PLATFORM_ROOT names, and answers its path.
std::string writeInstalled(const qeltest::TempDir& root, int domain, const std::string& under,
                           const std::string& bytes)
{
    // QEL_PLATFORM_ROOT must already name the same root when this is called, because the folder
    // that comes back is cut by the length of that root's path.
    char folder[512] = {};
    EXPECT_EQ(qelCMM_GetSystemProfilesFolder(folder, sizeof folder, domain), 0);
    // TempDir::write takes a path relative to the root, so the root and the slash after it are cut
    // off: "/tmp/x/usr/share/color/icc" under the root "/tmp/x" becomes "usr/share/color/icc".
    const std::string relative = std::string(folder).substr(root.path().string().size() + 1);
    return root.write(relative + "/" + under, bytes);
}

// Three installed files below the system domain of a scratch root, and a
// fresh index.
class InstalledProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The index and its scan counter outlive a single test. Resetting them before the files
        // are written lets each test count its scans from zero and start without entries from an
        // earlier root.
        qelCMMTest_ResetIndex();
        const int system = qelCMM_DomainSystem;
        _rgb = writeInstalled(_root, system, "vendor/rgb.icc", asText(RgbProfile(L"Index RGB")));
        _cmyk = writeInstalled(_root, system, "vendor/cmyk.icc", asText(cmykProfile("Index CMYK")));
        _six = writeInstalled(_root, system, "vendor/six.icc", asText(sixColourProfile("Index Six")));
        // A file that is no profile lies beside the real ones; the enumeration test expects three
        // profiles, so this one must not be counted.
        writeInstalled(_root, system, "vendor/notes.txt", "not a profile");
    }
    void TearDown() override { qelCMMTest_ResetIndex(); }

    static uint32_t cmykChecksum()
    {
        // The bytes are built just as SetUp built them for cmyk.icc, so the checksum is that of
        // the installed file without a number written into the test.
        const std::vector<uint8_t> bytes = cmykProfile("Index CMYK");
        Profile inMemory(qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size()));
        return qelCMM_ChecksumProfile(inMemory.get());
    }

    // The order of these members matters: _env reads the path of _root when it is constructed, so
    // _root must be declared first. Both exist before SetUp runs, which is why the folder lookup
    // there already answers below the scratch root.
    qeltest::TempDir _root;
    qeltest::ScopedEnv _env{"QEL_PLATFORM_ROOT", _root.path().string()};
    std::string _rgb, _cmyk, _six;
};

TEST_F(InstalledProfiles, FindsByFileNameNameAndChecksumUnderTheMask)
{
    {
        // The file is installed as cmyk.icc, so this also checks that a lookup by file name
        // ignores case.
        Profile cmyk(qelCMM_LoadProfileFromFileName("CMYK.ICC", 0x07000081));
        ASSERT_TRUE(cmyk);
        EXPECT_EQ(Info(cmyk.get(), qelCMM_InfoPath), _cmyk);
        EXPECT_EQ(Int(cmyk.get(), qelCMM_InfoSpace), 4);
        // Only the last part of the path counts for this lookup: there is no /elsewhere folder in
        // the root, yet rgb.icc is found in vendor.
        Profile rgb(qelCMM_LoadProfileFromFileName("/elsewhere/rgb.icc", 0x07000011));
        ASSERT_TRUE(rgb);
        EXPECT_EQ(Info(rgb.get(), qelCMM_InfoPath), _rgb);
    }
    {
        Profile six(qelCMM_LoadProfileFromName("index six", 0));
        ASSERT_TRUE(six);
        EXPECT_EQ(Int(six.get(), qelCMM_InfoSpace), 6);
        EXPECT_EQ(Int(six.get(), qelCMM_InfoChannels), 6);
    }
    {
        // Installed-only: an open copy in memory does not count.
        const std::vector<uint8_t> bytes = cmykProfile("Index CMYK");
        Profile inMemory(qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size()));
        // The top bit of the mask asks for installed profiles only. The path tells the two
        // candidates apart, since a profile loaded from a buffer without a name has no path, while
        // the installed one must answer that of cmyk.icc.
        Profile installed(qelCMM_LoadProfileFromChecksum(cmykChecksum(), 0x80FFFFF1));
        ASSERT_TRUE(installed);
        EXPECT_EQ(Info(installed.get(), qelCMM_InfoPath), _cmyk);
    }
    // The first lookup built the index, and the three after it, by file name, by name and by
    // checksum, were answered from that one scan.
    EXPECT_EQ(qelCMMTest_IndexScans(), 1);

    // Misses in folders that have not changed read nothing again.
    EXPECT_EQ(qelCMM_LoadProfileFromFileName("rgb.icc", 0x07000081), nullptr);
    EXPECT_EQ(qelCMM_LoadProfileFromName("Index Nothing", 0), nullptr);
    EXPECT_EQ(qelCMM_LoadProfileFromChecksum(0x12345678, 0x80FFFFF1), nullptr);
    // The first of these misses is a file that does exist, but its RGB profile does not pass a
    // mask that asks for CMYK. The other two match no entry at all.
    EXPECT_EQ(qelCMMTest_IndexScans(), 1);
}

// A profile that arrives in the profile folders after the index was made.
struct TLateRow {
    const char* what;
    int domain;
    // It is put straight before "late.icc", so it must be empty or end in a slash: "late/" gives
    // "late/late.icc".
    const char* under;   // below the domain's folder
    const char* earlier; // what the file held at the first lookup (null: no file)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TLateRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const TLateRow& row, std::ostream* os)
{
    *os << row.what;
}

// InstalledProfiles already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LateProfile : public InstalledProfiles, public ::testing::WithParamInterface<TLateRow> {};

TEST_P(LateProfile, IsFoundByFileNameNameAndChecksum)
{
    const TLateRow& row = GetParam();
    const std::vector<uint8_t> bytes = RgbProfile(L"Late RGB");
    const std::string under = std::string(row.under) + "late.icc";
    // For the row with earlier content the file name is already there at the first scan, but its
    // four bytes are no profile. The later lookups then depend on the changed file being read
    // again, not on a new name appearing.
    if (row.earlier)
        writeInstalled(_root, row.domain, under, row.earlier);
    EXPECT_EQ(qelCMM_LoadProfileFromFileName("late.icc", 0), nullptr);
    EXPECT_EQ(qelCMM_LoadProfileFromName("Late RGB", 0), nullptr);
    // The first miss makes the index. The second finds the folders unchanged and must not scan
    // again.
    EXPECT_EQ(qelCMMTest_IndexScans(), 1);

    const std::string path = writeInstalled(_root, row.domain, under, asText(bytes));
    // This lookup has to notice the change and scan a second time. The lookups by name and by
    // checksum below then use its result, which keeps the total at 2.
    Profile byFileName(qelCMM_LoadProfileFromFileName("late.icc", 0x07000011));
    ASSERT_TRUE(byFileName);
    EXPECT_EQ(Info(byFileName.get(), qelCMM_InfoPath), path);
    Profile byName(qelCMM_LoadProfileFromName("Late RGB", 0x070000D1));
    ASSERT_TRUE(byName);
    EXPECT_EQ(Info(byName.get(), qelCMM_InfoPath), path);
    Profile inMemory(qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size()));
    // The same profile is open in memory at this point, so the installed-only bit is needed to
    // make the index answer and not the open copy.
    Profile byChecksum(qelCMM_LoadProfileFromChecksum(qelCMM_ChecksumProfile(inMemory.get()), 0x80FFFFF1));
    ASSERT_TRUE(byChecksum);
    EXPECT_EQ(Info(byChecksum.get(), qelCMM_InfoPath), path);
    EXPECT_EQ(qelCMMTest_IndexScans(), 2);

    EXPECT_EQ(qelCMM_LoadProfileFromName("Still Missing", 0), nullptr);
    EXPECT_EQ(qelCMMTest_IndexScans(), 2);
}

// The rows cover three ways to arrive: a file in a domain folder, a file in a sub-folder that the
// first scan did not see, and a file that was there but incomplete. Test names may not contain
// spaces, so the labels pass through NameOf.
INSTANTIATE_TEST_SUITE_P(
    Folders, LateProfile,
    ::testing::Values(TLateRow{"the user folder", qelCMM_DomainUser, "", nullptr},
                      TLateRow{"a new sub-folder", qelCMM_DomainSystem, "late/", nullptr},
                      TLateRow{"a file still being written", qelCMM_DomainLocal, "", "acsp"}),
    [](const auto& info) { return NameOf(info.param.what); });

TEST(ProfileFolders, AnotherRootIsIndexedAfresh)
{
    qelCMMTest_ResetIndex();
    // The variable is set just for the length of the call, because writeInstalled asks the
    // framework for the folder and must get the one below this root. The lookups further down set
    // it again for the root they want.
    auto install = [](const qeltest::TempDir& root, const char* file, const wchar_t* description) {
        qeltest::ScopedEnv env("QEL_PLATFORM_ROOT", root.path().string());
        writeInstalled(root, qelCMM_DomainUser, file, asText(RgbProfile(description)));
    };
    qeltest::TempDir first, second;
    install(first, "first.icc", L"First RGB");
    install(second, "second.icc", L"Second RGB");
    {
        qeltest::ScopedEnv env("QEL_PLATFORM_ROOT", first.path().string());
        Profile found(qelCMM_LoadProfileFromFileName("first.icc", 0));
        EXPECT_TRUE(found);
    }
    {
        // The first root's profile is no longer installed, though its file is still there.
        qeltest::ScopedEnv env("QEL_PLATFORM_ROOT", second.path().string());
        // The index built for the first root still has this entry when the root changes, so a hit
        // here would mean that old entries were carried over.
        EXPECT_EQ(qelCMM_LoadProfileFromFileName("first.icc", 0), nullptr);
        EXPECT_EQ(qelCMM_LoadProfileFromName("First RGB", 0), nullptr);
        Profile found(qelCMM_LoadProfileFromName("Second RGB", 0));
        EXPECT_TRUE(found);
    }
    // This test does not use the InstalledProfiles fixture, so no TearDown clears the index for
    // it.
    qelCMMTest_ResetIndex();
}

TEST_F(InstalledProfiles, StaleEntriesAreReadAgainAndVanishedOnesDropped)
{
    {
        // This builds the index with the old description. The inner scope ends before the file is
        // rewritten, so the handle is not held across the change.
        Profile six(qelCMM_LoadProfileFromName("Index Six", 0));
        ASSERT_TRUE(six);
    }
    _root.write(_six.substr(_root.path().string().size() + 1),
                asText(sixColourProfile("Index Six, renamed")));
    {
        // The index knows this file by its old description, so the new name can be found only if
        // the entry is seen to be stale and its file read again. The count of 1 below shows that
        // this takes no further scan.
        Profile renamed(qelCMM_LoadProfileFromName("Index Six, renamed", 0));
        ASSERT_TRUE(renamed);
        EXPECT_EQ(Info(renamed.get(), qelCMM_InfoPath), _six);
    }
    EXPECT_EQ(qelCMMTest_IndexScans(), 1);

    // The entry still names the path, but with its file gone the lookup must answer null.
    std::filesystem::remove(_rgb);
    EXPECT_EQ(qelCMM_LoadProfileFromFileName("rgb.icc", 0), nullptr);
}

TEST_F(InstalledProfiles, SavedListIsReloadedWithoutScanning)
{
    const std::string list = _root / "TvexProfiles_8.5.xml";
    // No lookup has run yet, so saving has to build the index itself, which is the one scan
    // counted next.
    ASSERT_EQ(qelCMM_SaveProfileListToFile(qeltest::Utf8Marked(list).c_str()), 0);
    EXPECT_EQ(qelCMMTest_IndexScans(), 1);
    const std::string text = qeltest::TempDir::read(list);
    EXPECT_NE(text.find("<ProfileList version=\"1\">"), std::string::npos);
    EXPECT_NE(text.find("description=\"Index CMYK\""), std::string::npos);
    EXPECT_NE(text.find("class=\"0x04000000\""), std::string::npos);

    // A fresh index from the list alone finds all three.
    qelCMMTest_ResetIndex();
    // The reset also put the scan counter back to zero, so the final count of 0 shows that the
    // list alone answered all three kinds of lookup.
    ASSERT_EQ(qelCMM_LoadProfileListFromFile(qeltest::Utf8Marked(list).c_str()), 0);
    Profile byFileName(qelCMM_LoadProfileFromFileName("six.icc", 0));
    Profile byName(qelCMM_LoadProfileFromName("Index RGB", 0x07000011));
    ASSERT_TRUE(byFileName);
    ASSERT_TRUE(byName);
    Profile byChecksum(qelCMM_LoadProfileFromChecksum(cmykChecksum(), 0x80FFFFF1));
    ASSERT_TRUE(byChecksum);
    EXPECT_EQ(Info(byChecksum.get(), qelCMM_InfoPath), _cmyk);
    EXPECT_EQ(qelCMMTest_IndexScans(), 0);
}

// An entry of a class this framework does not know carries the unknown class
// flag, which has every class bit: only a mask asking for every class (or
// for none) finds it.
TEST_F(InstalledProfiles, UnknownClassMatchesOnlyMasksForEveryClass)
{
    const std::string list = _root / "TvexProfiles_8.5.xml";
    ASSERT_EQ(qelCMM_SaveProfileListToFile(qeltest::Utf8Marked(list).c_str()), 0);
    std::string text = qeltest::TempDir::read(list);
    const std::string display = "class=\"0x02000000\"";
    const size_t at = text.find(display);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, display.size(), "class=\"0x7F000000\"");
    const std::string edited = _root.write("unknown-class.xml", text);
    // An entry passes when the mask covers all its class bits, or has none itself. With 0x7F000000
    // in the entry, the mask 0x07000011 covers just 0x07000000 of it and misses, 0x7F000010 covers
    // it whole, and 0x00000010 and 0 do not filter by class.
    const struct {
        uint32_t mask;
        bool found;
    } cases[] = {{0x07000011, false}, {0x02000011, false}, {0x7F000010, true}, {0x00000010, true}, {0, true}};
    for (const auto& c : cases) {
        // Every mask starts from the edited list alone. The file rgb.icc itself still has class
        // 0x02000000, which 0x07000011 would accept, so the expected misses also show that the
        // class is taken from the list.
        qelCMMTest_ResetIndex();
        ASSERT_EQ(qelCMM_LoadProfileListFromFile(qeltest::Utf8Marked(edited).c_str()), 0);
        Profile rgb(qelCMM_LoadProfileFromFileName("rgb.icc", c.mask));
        EXPECT_EQ(bool(rgb), c.found) << std::hex << c.mask;
    }
}

TEST_F(InstalledProfiles, BrokenListsAreRefusedAndLeaveTheTargetWhole)
{
    EXPECT_EQ(qelCMM_LoadProfileListFromFile(qeltest::Utf8Marked(_root / "missing.xml").c_str()), -1);
    // The text breaks off inside an attribute, so it is not well-formed XML. The next list is
    // well-formed but has the wrong root element; both must give -1.
    const std::string broken = _root.write("broken.xml", "<ProfileList version=\"1\"><Profile path=");
    EXPECT_EQ(qelCMM_LoadProfileListFromFile(qeltest::Utf8Marked(broken).c_str()), -1);
    const std::string other = _root.write("other.xml", "<Something/>");
    EXPECT_EQ(qelCMM_LoadProfileListFromFile(qeltest::Utf8Marked(other).c_str()), -1);
    // Entries with bad numbers are left out, the others kept.
    const std::string partial = _root.write(
        "partial.xml", "<ProfileList version=\"1\"><Profile path=\"" + _six +
                           "\" size=\"x\"/><Profile path=\"" + _rgb +
                           "\" size=\"1\" mtime=\"1\" checksum=\"0x1\" space=\"0\" class=\"0x02000000\" "
                           "channels=\"3\" description=\"Listed RGB\"/></ProfileList>");
    // One bad entry does not fail the load. The entry for six.icc has a size that is no number and
    // is dropped, while the one for rgb.icc has valid numbers that cannot match the real file,
    // which makes it stale.
    ASSERT_EQ(qelCMM_LoadProfileListFromFile(qeltest::Utf8Marked(partial).c_str()), 0);
    // The stale entry is read again from its file on use.
    Profile rgb(qelCMM_LoadProfileFromFileName("rgb.icc", 0));
    ASSERT_TRUE(rgb);
    // "Listed RGB" would mean the list was believed without looking at the file. Reading a single
    // stale file again does not count as a scan, hence the 0 below.
    EXPECT_EQ(Info(rgb.get(), qelCMM_InfoDescription), "Index RGB");
    EXPECT_EQ(qelCMMTest_IndexScans(), 0);

    EXPECT_EQ(qelCMM_SaveProfileListToFile(qeltest::Utf8Marked(_root / "no/such/folder/list.xml").c_str()),
              -1);
}

// Others may write to the folder of the list: a link prepared at a name the
// save might use is never followed, and the old list is replaced, not
// rewritten (a second name for it keeps the old text).
TEST_F(InstalledProfiles, SavingTheListFollowsNoPreparedLinkAndReplacesTheOldList)
{
    const std::string list = _root.write("lists/TvexProfiles_8.5.xml", "old list");
    // Both names share one file on disk. Writing into it in place would change the text under
    // both, whereas putting a new file at the list's name leaves the old text under this one.
    std::filesystem::create_hard_link(list, _root / "lists/second name.xml");
    const std::string victim = _root.write("victim.txt", "not a list");
    // The test runs in the same process as the save, so the process ID makes this exactly the name
    // that a temporary file called after the list and the process would get.
    std::filesystem::create_symlink(victim, list + ".tmp" + std::to_string(::getpid()));
    ASSERT_EQ(qelCMM_SaveProfileListToFile(qeltest::Utf8Marked(list).c_str()), 0);
    EXPECT_EQ(qeltest::TempDir::read(victim), "not a list");
    EXPECT_EQ(qeltest::TempDir::read(_root / "lists/second name.xml"), "old list");
    EXPECT_NE(qeltest::TempDir::read(list).find("<ProfileList version=\"1\">"), std::string::npos);
}

// A list nested far deeper than any real one is refused, not followed down
// until the stack runs out.
TEST_F(InstalledProfiles, AListNestedTooDeeplyIsRefused)
{
    // nested(2) gives a ProfileList holding <a><a></a></a>, so depth counts the levels below the
    // root element.
    auto nested = [](int depth) {
        return "<ProfileList version=\"1\">" + repeated("<a>", depth) + repeated("</a>", depth) +
               "</ProfileList>";
    };
    EXPECT_EQ(
        qelCMM_LoadProfileListFromFile(qeltest::Utf8Marked(_root.write("deep.xml", nested(200000))).c_str()),
        -1);
    // The limit must not be too strict either: 900 levels of unknown elements still load as a list
    // without entries.
    EXPECT_EQ(
        qelCMM_LoadProfileListFromFile(qeltest::Utf8Marked(_root.write("nested.xml", nested(900))).c_str()),
        0);
}

// Carries the state of one enumeration through the callback's untyped pointer. If stopAt is left
// unset it equals no file name, and the walk runs to its end.
struct TVisit {
    std::vector<std::string> paths;
    std::string stopAt;
};

std::string fileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// The data pointer must be a TVisit that lives until the enumeration returns. Returning 1 ends the
// walk, 0 continues it; the path is recorded first, so the profile that stops the walk is in the
// list too.
int visit(qelCMM_Profile profile, const char* path, void* data)
{
    auto* v = static_cast<TVisit*>(data);
    EXPECT_GT(Int(profile, qelCMM_InfoChannels), 0);
    v->paths.push_back(path);
    return v->stopAt == fileNameOf(path) ? 1 : 0;
}

TEST_F(InstalledProfiles, EnumeratesInstalledOrOneFolderUnderTheMask)
{
    TVisit all;
    // The return value is the number of profiles visited, so it must agree with what the callback
    // recorded.
    EXPECT_EQ(qelCMM_EnumerateProfiles(nullptr, 0x00FFFFF1, visit, &all), 3);
    EXPECT_EQ(all.paths.size(), 3u);

    TVisit cmykOnly;
    EXPECT_EQ(qelCMM_EnumerateProfiles(nullptr, 0x07000081, visit, &cmykOnly), 1);
    EXPECT_EQ(cmykOnly.paths, std::vector<std::string>({_cmyk}));

    const std::string folder = std::filesystem::path(_six).parent_path().string();
    TVisit stop;
    stop.stopAt = "cmyk.icc";
    // The order of the files in a folder is not fixed, so the test does not say how many come
    // before cmyk.icc. It checks that the count includes the profile that stopped the walk, and
    // that nothing was visited after it.
    const int visited = qelCMM_EnumerateProfiles(qeltest::Utf8Marked(folder).c_str(), 0, visit, &stop);
    EXPECT_EQ(visited, static_cast<int>(stop.paths.size()));
    EXPECT_EQ(stop.paths.back(), _cmyk);
    EXPECT_EQ(qelCMM_EnumerateProfiles(nullptr, 0, nullptr, nullptr), -50);
}

TEST(MonitorProfile, ComesFromTheEnvironmentOrIsNone)
{
    {
        qeltest::ScopedEnv none("QEL_MONITOR_PROFILE", "");
        EXPECT_EQ(qelCMM_LoadMonitorProfile(), nullptr);
    }
    // The variable may hold a built-in key as well, which is resolved as in a load from file.
    qeltest::ScopedEnv monitor("QEL_MONITOR_PROFILE", "@ProPhotoRGB");
    Profile p(qelCMM_LoadMonitorProfile());
    ASSERT_TRUE(p);
    EXPECT_EQ(Info(p.get(), qelCMM_InfoDescription), "ProPhoto RGB");
}

// Runs in a process of its own: the built-ins are made once per process.
bool fallbackCmykWorks()
{
    // This must come before the first use of a built-in, since a CMYK profile already made in this
    // process would ignore the variable. It is not restored because the process ends right after.
    setenv("QEL_CMM_BUILTIN_CMYK", "/no/such/cmyk.icc", 1);
    Profile cmyk(qelCMM_LoadStandardProfile(7)), srgb(qelCMM_LoadStandardProfile(2));
    qelCMM_Profile list[2] = {srgb.get(), cmyk.get()};
    const int intents[1] = {0};
    Transform t(qelCMM_CreateProfileColorTrans(list, intents, 2, 0, 0, nullptr));
    const uint8_t rgb[6] = {255, 255, 255, 0, 0, 0};
    uint8_t ink[8] = {};
    if (!t || qelCMM_ConvertColors(t.get(), rgb, qelCMM_RGB8, ink, qelCMM_CMYK8, 2, nullptr) != 0)
        return false;
    // The first pixel is white, so its four ink bytes together must stay below 8 out of a possible
    // 1020. The second is black, and ink[7], the last byte of its four, is its black ink.
    const bool paperIsBare = ink[0] + ink[1] + ink[2] + ink[3] < 8;
    const bool blackHasInk = ink[7] > 200;
    // The fallback must have the identity of the @EuroscaleCoated built-in, with the same checksum
    // and description, so that documents referring to it by either still find it.
    return Int(cmyk.get(), qelCMM_InfoSpace) == 4 && qelCMM_ChecksumProfile(cmyk.get()) == 0x674A36C3u &&
           Info(cmyk.get(), qelCMM_InfoDescription) == "Euroscale Coated v2" && paperIsBare && blackHasInk;
}

TEST(BuiltinCmyk, FallsBackToAProfileMadeInCode)
{
    // In this style the child process starts the test program anew and runs just this test, so
    // built-ins made by earlier tests in the parent are not inherited. The exit code carries the
    // result back.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(fallbackCmykWorks() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

} // namespace
