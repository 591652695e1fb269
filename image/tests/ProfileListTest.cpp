// The profile list: built-in entries, searches by name, file, path and
// checksum, adding, scanning, profiles from files and memory, the monitor.

#include "CStProfileList.h"
#include "ImageTestSupport.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

// Exercises the static interface of CStProfileList against built-in entries, small gray profiles
// generated in memory and files in temporary folders. The searches and counts run while a
// CStProfileList instance is alive, because the instances share one set of lists: the first seeds
// them and the last one's destruction resets them. Searches take a bit mask in which bit n selects
// list n, so gray, list 2, is 1 << 2 = 4. That is separate from the colorSpace field, where CMYK
// is 2, Lab 3 and gray 4. Results come back through a TProfileDesc that a later search may
// overwrite.
constexpr uint64_t kRGB = 1, kCMYK = 2, kGray = 4;

// Builds a gray ICC profile whose only variable is the gamma, so two gammas give profiles with
// different checksums but the same name, "Test Gray". Little CMS duplicates a tag when it is
// written, which is why the curve and the name can be freed while the profile is still open.
std::vector<uint8_t> grayProfileBytes(double gamma)
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsHPROFILE h = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", "Test Gray");
    cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    cmsUInt32Number size = 0;
    // With a null buffer the call just reports the size needed; the second call fills a vector of
    // that size.
    cmsSaveProfileToMem(h, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsCloseProfile(h);
    return bytes;
}

std::string text(const NString& s)
{
    return s.Data(NString::kEncodingUTF8);
}

// Googletest builds a new fixture for each test, so both guards are in place before the body
// creates its first list and are undone after the body's locals are gone. The expected counts
// depend on this: a configured monitor profile would add an entry to list 0.
class ProfileList : public ::testing::Test {
protected:
    imagetest::WithoutColourGlobals noGlobals;
    qeltest::ScopedEnv noMonitor{"QEL_MONITOR_PROFILE", ""};
};

TEST_F(ProfileList, AFreshListHoldsTheBuiltInsWithBothNamesPerChecksum)
{
    CStProfileList list;
    // Seeding gives 3 + 2 + 1 + 1 entries in lists 0 to 3, and list 4 starts empty.
    ASSERT_EQ(CStProfileList::CountEntries(0), 3);
    EXPECT_EQ(CStProfileList::CountEntries(1), 2);
    EXPECT_EQ(CStProfileList::CountEntries(2), 1);
    EXPECT_EQ(CStProfileList::CountEntries(3), 1);
    EXPECT_EQ(CStProfileList::CountEntries(4), 0);
    TProfileDesc d;
    ASSERT_TRUE(CStProfileList::GetEntry(0, 1, d));
    EXPECT_EQ(text(d.name), "sRGB IEC61966-2.1");
    EXPECT_EQ(text(d.path), "@sRGB");
    EXPECT_EQ(d.checksum, 0x182EA552u);
    EXPECT_EQ(d.profileClass, 1);

    // Two entries share the path "@sRGB" and the checksum 0x182EA552. Fetching by index can reach
    // either, while a search by path or checksum has to settle on one, and here that is "Generic
    // sRGB Profile".
    ASSERT_TRUE(CStProfileList::GetProfileItemByName("Generic sRGB Profile", d, false, kRGB));
    EXPECT_EQ(text(d.path), "@sRGB");
    ASSERT_TRUE(CStProfileList::GetProfileItemByName("@sRGB", d, false, CStProfileList::kAllLists));
    EXPECT_EQ(text(d.name), "Generic sRGB Profile");
    ASSERT_TRUE(CStProfileList::GetProfileItemByName("@EuroscaleCoated", d, false, kCMYK));
    EXPECT_EQ(text(d.name), "Generic CMYK Profile");
    EXPECT_EQ(d.colorSpace, 2);
    EXPECT_EQ(d.profileClass, 4);
    ASSERT_TRUE(CStProfileList::GetProfileItemByChecksum(0x182EA552u, d, false, kRGB));
    EXPECT_EQ(text(d.name), "Generic sRGB Profile");
    ASSERT_TRUE(CStProfileList::GetProfileItemByChecksum(0xE5263EAFu, d, false, CStProfileList::kAllLists));
    EXPECT_EQ(text(d.name), "Generic Lab Profile");
    // The three masks add up to 1 + 2 + 4 = 7, which leaves out bit 3 (value 8), the Lab list, so
    // a checksum found a moment ago is now missed.
    EXPECT_FALSE(CStProfileList::GetProfileItemByChecksum(0xE5263EAFu, d, false, kRGB | kCMYK | kGray));
    ASSERT_TRUE(CStProfileList::GetProfileItemByFileName("@proPhotoRGB", d, false, kRGB));
    EXPECT_EQ(text(d.name), "ProPhoto RGB");
    // None of the lookups above may start a folder scan as a side effect.
    EXPECT_FALSE(CStProfileList::ScanDone());
}

TEST_F(ProfileList, TheTestSwitchHidesTheBuiltInsOnly)
{
    CStProfileList list;
    const std::vector<uint8_t> bytes = grayProfileBytes(2.2);
    TProfileDesc made;
    ASSERT_TRUE(CStProfileList::OpenProfileFromMem(bytes.data(), uint32_t(bytes.size()), &made));
    // Opening from memory only fills the descriptor; this call is what lists it. The added entry
    // is the control that shows the switch does not simply make every search fail.
    ASSERT_TRUE(CStProfileList::AddProfileDescriptor(made, false));
    CStProfileList::HideBuiltinsForTesting(true);
    TProfileDesc d;
    for (const char* name : {"ProPhoto RGB", "Generic Lab Profile", "Generic Gray Profile", "@sRGB"})
        EXPECT_FALSE(CStProfileList::GetProfileItemByName(name, d, false, CStProfileList::kAllLists)) << name;
    EXPECT_FALSE(CStProfileList::GetProfileItemByChecksum(0x182EA552u, d, false, kRGB));
    EXPECT_TRUE(CStProfileList::GetProfileItemByName("Test Gray", d, false, kGray));
    CStProfileList::HideBuiltinsForTesting(false);
    // Finding the entry again shows that the switch hid it and did not remove it.
    EXPECT_TRUE(CStProfileList::GetProfileItemByName("ProPhoto RGB", d, false, kRGB));
}

TEST_F(ProfileList, NamesIgnoreCaseAndTheMaskChoosesTheLists)
{
    CStProfileList list;
    TProfileDesc d;
    // The 0 is the search mode, here a search by name; the lower-case text must still match the
    // listed spelling.
    ASSERT_TRUE(CStProfileList::SeachProfileDescriptor("generic gray profile", 0, d, kGray));
    EXPECT_EQ(text(d.name), "Generic Gray Profile");
    EXPECT_EQ(d.colorSpace, 4);
    // Not in the RGB list: the framework opens it by name; its checksum is
    // already listed, so nothing is added.
    TProfileDesc f;
    ASSERT_TRUE(CStProfileList::SeachProfileDescriptor("generic gray profile", 0, f, kRGB));
    EXPECT_EQ(f.colorSpace, 4);
    EXPECT_EQ(f.checksum, 0x790FCBDEu);
    EXPECT_EQ(CStProfileList::CountEntries(2), 1);
    // Modes 3 and 4 have no fallback; modes above 4 match nothing.
    EXPECT_FALSE(CStProfileList::SeachProfileDescriptor("No Such Profile", 3, d, CStProfileList::kAllLists));
    EXPECT_FALSE(CStProfileList::SeachProfileDescriptor("123", 4, d, CStProfileList::kAllLists));
    // This name is listed and the mask covers its list, so the mode alone makes the search fail.
    EXPECT_FALSE(CStProfileList::SeachProfileDescriptor("Generic Lab Profile", 5, d, CStProfileList::kAllLists));
    EXPECT_FALSE(CStProfileList::SeachProfileDescriptor("No Such Profile", 0, d, CStProfileList::kAllLists));
}

TEST_F(ProfileList, AddingFollowsTheSpaceAndRefusesAKnownChecksum)
{
    CStProfileList list;
    TProfileDesc d;
    d.name = "Lab twin";
    d.colorSpace = 3;
    // This is the checksum of the built-in Lab entry. The new name does not help: identity is
    // judged by checksum, and the count stays at 1.
    d.checksum = 0xE5263EAF;
    EXPECT_FALSE(CStProfileList::AddProfileDescriptor(d, false));
    EXPECT_EQ(CStProfileList::CountEntries(3), 1);
    d.checksum = 7;
    // Color space 5 has no list of its own. With false as the second argument the entry is
    // refused; with true it goes to list 4.
    d.colorSpace = 5;
    EXPECT_FALSE(CStProfileList::AddProfileDescriptor(d, false));
    EXPECT_TRUE(CStProfileList::AddProfileDescriptor(d, true));
    EXPECT_EQ(CStProfileList::CountEntries(4), 1);
    d.colorSpace = 3;
    // Checksum 7 is already in list 4 from the step above, yet the Lab list accepts it, so that
    // entry does not count as a duplicate here.
    EXPECT_TRUE(CStProfileList::AddProfileDescriptor(d, false));
    EXPECT_EQ(CStProfileList::CountEntries(3), 2);
    // 16 is 1 << 4, the mask bit for list 4.
    ASSERT_TRUE(CStProfileList::GetProfileItemByChecksum(7, d, false, 16));
}

TEST_F(ProfileList, TheListOwnsACopyOfBytesItIsGiven)
{
    // Declared outside the block but compared only inside it, while the list that owns the memory
    // is alive.
    const uint8_t* listed = nullptr;
    {
        CStProfileList list;
        std::vector<uint8_t> bytes = grayProfileBytes(1.8);
        TProfileDesc d;
        // A null buffer, a zero size and a null descriptor are each refused.
        EXPECT_FALSE(CStProfileList::OpenProfileFromMem(nullptr, 10, &d));
        EXPECT_FALSE(CStProfileList::OpenProfileFromMem(bytes.data(), 0, &d));
        EXPECT_FALSE(CStProfileList::OpenProfileFromMem(bytes.data(), uint32_t(bytes.size()), nullptr));
        qelCMM_Profile handle = nullptr;
        ASSERT_TRUE(CStProfileList::OpenProfileFromMem(bytes.data(), uint32_t(bytes.size()), &d, &handle));
        ASSERT_NE(handle, nullptr);
        // The optional handle belongs to the caller, who has to close it; the descriptor stays
        // usable afterwards.
        qelCMM_CloseProfile(&handle);
        // Until it is added, the descriptor merely borrows the caller's buffer, so that buffer
        // must outlive it.
        EXPECT_EQ(d.rawData, bytes.data());
        EXPECT_EQ(d.colorSpace, 4);
        EXPECT_EQ(text(d.name), "Test Gray");
        ASSERT_TRUE(CStProfileList::AddProfileDescriptor(d, false));
        TProfileDesc e;
        // Index 0 holds the built-in gray entry, so the new one is at index 1. Its data has
        // another address but equal content, which proves a copy.
        ASSERT_TRUE(CStProfileList::GetEntry(2, 1, e));
        EXPECT_NE(e.rawData, bytes.data());
        ASSERT_EQ(e.rawSize, bytes.size());
        EXPECT_EQ(std::vector<uint8_t>((const uint8_t*)e.rawData, (const uint8_t*)e.rawData + e.rawSize), bytes);
        listed = static_cast<const uint8_t*>(e.rawData);
        // The caller's bytes go first; the teardown frees only the copy.
        bytes.clear();
        bytes.shrink_to_fit();
        ASSERT_TRUE(CStProfileList::GetProfileRawContentByName("TEST GRAY", e, false, kGray));
        // The same address as before means the search hands out the list's own copy, not a fresh
        // one that the caller would have to free.
        EXPECT_EQ(e.rawData, listed);
    }
    EXPECT_EQ(CStProfileList::RefCount(), 0);
    // A new instance seeds afresh.
    CStProfileList again;
    // A count of 1 shows that the entry added in the block went away with the last instance.
    EXPECT_EQ(CStProfileList::CountEntries(2), 1);
}

TEST_F(ProfileList, PathsKeepTheirCaseWhenTheFrameworkOpensThem)
{
    qeltest::TempDir dir;
    std::vector<uint8_t> bytes = grayProfileBytes(2.2);
    // The string is built from iterators, so zero bytes inside the profile do not cut it short.
    const std::string path = dir.write("MixedCase/Gray22.icc", std::string(bytes.begin(), bytes.end()));
    CStProfileList list;
    TProfileDesc d;
    // Nothing lists this file yet, so the search has to open it from disk, which on a
    // case-sensitive file system works only if the path's case is kept.
    ASSERT_TRUE(CStProfileList::SeachProfileDescriptor(NString(path.c_str(), NString::kEncodingUTF8).DataBOM(),
                                                       CStProfileList::kByFullPath, d, kGray));
    EXPECT_EQ(d.colorSpace, 4);
    EXPECT_EQ(text(d.path), path);
    // Now listed: found again by its path in another case, and by file name.
    TProfileDesc e;
    std::string upper = path;
    for (char& c : upper)
        c = char(std::toupper((unsigned char)c));
    // On a case-sensitive file system no file has this upper-case path, so a hit must come from
    // the list.
    ASSERT_TRUE(CStProfileList::SeachProfileDescriptor(qeltest::Utf8Marked(upper),
                                                       CStProfileList::kByFullPath, e, kGray));
    EXPECT_EQ(e.checksum, d.checksum);
    ASSERT_TRUE(CStProfileList::GetProfileItemByFileName("gray22.ICC", e, false, kGray));
    // Mode 3 loads the bytes of a listed entry from its path.
    ASSERT_TRUE(CStProfileList::GetProfileRawContentByName("test gray", e, false, kGray));
    ASSERT_TRUE(e.hasRawData);
    EXPECT_EQ(e.rawSize, bytes.size());

    // Relative paths are made absolute against the base folder.
    TProfileDesc r;
    const std::string base = qeltest::Utf8Marked(dir.path());
    ASSERT_TRUE(CStProfileList::GetProfileFromFile("MixedCase/Gray22.icc", r, base.c_str()));
    EXPECT_EQ(r.checksum, d.checksum);
    EXPECT_FALSE(CStProfileList::GetProfileFromFile(qeltest::Utf8Marked(dir / "missing.icc").c_str(), r));
    EXPECT_FALSE(CStProfileList::GetProfileFromHandle(nullptr, r, false));
}

TEST_F(ProfileList, ScanningRunsOnceAndOnlyWhenAsked)
{
    qeltest::TempDir root;
    // Points the scan at the temporary tree, so the result does not depend on profiles installed
    // on the machine. It must be set before the scan runs.
    qeltest::ScopedEnv platform("QEL_PLATFORM_ROOT", root.path().string());
    std::vector<uint8_t> bytes = grayProfileBytes(1.0);
    root.write("usr/share/color/icc/Linear.icc", std::string(bytes.begin(), bytes.end()));
    {
        CStProfileList first;
        CStProfileList second(true); // the lists exist: no scan
        EXPECT_FALSE(CStProfileList::ScanDone());
        TProfileDesc d;
        EXPECT_EQ(CStProfileList::CountEntries(2), 1);
        CStProfileList::FillAllProfileList();
        EXPECT_TRUE(CStProfileList::ScanDone());
        // One built-in gray entry plus Linear.icc makes 2.
        ASSERT_EQ(CStProfileList::CountEntries(2), 2);
        ASSERT_TRUE(CStProfileList::GetProfileItemByFileName("linear.icc", d, false, kGray));
        EXPECT_EQ(text(d.name), "Test Gray");
        // The user's Adobe colour folder is made when missing.
        bool adobe = false;
        // The walk looks for a folder "Color" directly inside "Adobe" at any depth, so the test
        // does not fix where under the root it is made.
        for (const auto& e : std::filesystem::recursive_directory_iterator(root.path()))
            adobe = adobe || (e.is_directory() && e.path().filename() == "Color" &&
                              e.path().parent_path().filename() == "Adobe");
        EXPECT_TRUE(adobe);
    }
    // The flag is reset with the lists, which lets the next block scan again.
    EXPECT_FALSE(CStProfileList::ScanDone());
    {
        // As the first instance this one does honor the argument and scans while being
        // constructed.
        CStProfileList scanning(true);
        EXPECT_TRUE(CStProfileList::ScanDone());
        EXPECT_EQ(CStProfileList::CountEntries(2), 2);
    }
}

TEST_F(ProfileList, TheMonitorProfileIsListedWhenTheFrameworkHasOne)
{
    // Both failing calls print their error codes to standard output, so it is captured and
    // compared exactly. No list instance exists at this point.
    testing::internal::CaptureStdout();
    // Eight bytes hold seven characters and the terminator, which is why the name below ends at
    // "ProPhot".
    char name[8] = {};
    EXPECT_FALSE(CStProfileList::GetMonitorProfileName(name, sizeof name));
    EXPECT_FALSE(CStProfileList::GetMonitorProfilePath(name, sizeof name));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CStProfileList::GetMonitorProfileName error: -1\n"
              "CStProfileList::GetMonitorProfilePath error: 1\n");
    qeltest::ScopedEnv monitor("QEL_MONITOR_PROFILE", "@ProPhotoRGB");
    ASSERT_TRUE(CStProfileList::GetMonitorProfileName(name, sizeof name));
    EXPECT_STREQ(name, "ProPhot"); // cut to the buffer
    CStProfileList list;
    // The variable was set before the list was created, so seeding adds the monitor's profile
    // after the three built-in ones, at index 3.
    ASSERT_EQ(CStProfileList::CountEntries(0), 4);
    TProfileDesc d;
    ASSERT_TRUE(CStProfileList::GetEntry(0, 3, d));
    EXPECT_EQ(text(d.path), "@ProPhotoRGB");
    EXPECT_EQ(d.checksum, 0x2AA0333Fu);
}

} // namespace

// A profile read through a descriptor's path ("/proc/self/fd/<n>") is listed
// under the path of the file the descriptor was opened for: once the number
// names another file, the path answers for that file, never the first.
TEST_F(ProfileList, ADescriptorsPathIsNeverAnEntrysPath)
{
    qeltest::TempDir dir;
    // The gammas differ so that the checksums tell which file an answer came from.
    const std::vector<uint8_t> a = grayProfileBytes(2.2);
    const std::vector<uint8_t> b = grayProfileBytes(1.8);
    const std::string first = dir.write("first.icc", std::string(a.begin(), a.end()));
    const std::string second = dir.write("second.icc", std::string(b.begin(), b.end()));
    CStProfileList list;
    const int fd = ::open(first.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    TProfileDesc d;
    ASSERT_TRUE(
        CStProfileList::GetProfileItemByFullPath(qeltest::Utf8Marked(path).c_str(), d, "", false, kGray));
    ::close(fd);
    const int again = ::open(second.c_str(), O_RDONLY | O_CLOEXEC);
    // The test makes sense only if the number is reused, because only then does the same path text
    // name the second file.
    ASSERT_EQ(again, fd); // the lowest free number, taken again
    TProfileDesc e;
    ASSERT_TRUE(
        CStProfileList::GetProfileItemByFullPath(qeltest::Utf8Marked(path).c_str(), e, "", false, kGray));
    ::close(again);
    // Had the first search listed its entry under the "/proc/self/fd" path, the second would have
    // matched it and returned the first file's checksum.
    EXPECT_NE(e.checksum, d.checksum);
    TProfileDesc listed;
    ASSERT_TRUE(
        CStProfileList::SeachProfileDescriptor(NString(first.c_str(), NString::kEncodingUTF8).DataBOM(),
                                               CStProfileList::kByFullPath, listed, kGray));
    // Searching by the real path must give the first file's checksum together with its own path,
    // not the descriptor's.
    EXPECT_EQ(listed.checksum, d.checksum);
    EXPECT_EQ(text(listed.path), first);
}
