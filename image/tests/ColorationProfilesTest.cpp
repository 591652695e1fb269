// Profiles embedded in colorations documents made known and installed, and
// colorations cleared of profile names the profile list does not know.
#include "CStProfileList.h"
#include "ImageTestSupport.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NGradient.h"
#include "NInkSetting.h"
#include "NPath.h"
#include "NProfile.h"
#include "NProofing.h"
#include "TProfileDesc.h"
#include "TempDir.h"
#include "UNColoration.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kAdobeRGB = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
const char* const kSRGB = "/usr/share/color/icc/colord/sRGB.icc";
const char* const kDefaultCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// With the error code a folder that does not exist gives an empty set instead of an exception,
// which the tests rely on when nothing was installed.
std::set<std::string> filesIn(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    return names;
}

bool listKnows(uint32_t checksum)
{
    TProfileDesc found;
    return CStProfileList::GetProfileItemByChecksum(checksum, found, false, CStProfileList::kAllLists);
}

class ColorationProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a missing profile is
        // reported by its path and not through confusing later failures.
        for (const char* file : {kAdobeRGB, kSRGB, kDefaultCMYK})
            if (!fs::exists(file))
                FAIL() << file << " is missing: install colord-data and libgs-common (packages.txt)";
    }

    // The profile of the file as a document carries it: its element with
    // the bytes, read with the source file gone.
    NXML embeddedElement(const char* file, const std::string& alias = std::string())
    {
        // The copy keeps the original file name because, without an alias, the name of the
        // installed file follows from it.
        const std::string copy =
            scratch.write(fs::path(file).filename().string(), qeltest::TempDir::read(file));
        NXML element;
        {
            NProfile source{NPath(qeltest::Utf8(copy)), 0, nullptr};
            element = source.Data(NProfile::kEmbedProfile);
        }
        fs::remove(copy);
        // The alias overrides the name under which the profile would be installed; its bytes, and
        // so its checksum, stay the same.
        if (!alias.empty())
            element.SetAttributeForKey("ProfileInfo", "Alias", alias);
        return element;
    }
    NProfile* embed(const char* file, const std::string& alias = std::string())
    {
        // The profile joins the document's embedded list, which is what AddEmbeddedProfiles goes
        // through. The returned pointer is for looking at it; the tests never delete it.
        NXML element = embeddedElement(file, alias);
        auto* profile = new NProfile(element, 0, &document);
        document.EmbeddedProfilesAddr()->push_back(profile);
        return profile;
    }
    // The platform root, the XDG_DATA_HOME value set below and "icc" together make up the folder
    // into which profiles are installed.
    fs::path userFolder() const { return root.path() / "home" / "icc"; }

    // The order of the members matters: `platform` reads the path of `root`, and both environment
    // values are in place before the list and the document are built. Destruction runs the other
    // way, so the folders go last.
    qeltest::TempDir root;
    qeltest::TempDir scratch;
    qeltest::ScopedEnv platform{"QEL_PLATFORM_ROOT", root.path().string()};
    qeltest::ScopedEnv data{"XDG_DATA_HOME", "/home"};
    // The profile list the test fills is its own: the process's colour
    // objects, which keep one for the whole test program, are ended first.
    imagetest::WithoutColourGlobals noGlobals;
    CStProfileList list;
    NColorations document;
};

TEST_F(ColorationProfiles, EmbeddedProfilesRegisterOnceAndInstallMovingAFileAside)
{
    NProfile* adobe = embed(kAdobeRGB);
    NProfile* srgb = embed(kSRGB);
    // Ghostscript's default CMYK profile is the built-in CMYK profile: known
    // already, so neither registered nor installed again.
    NProfile* cmyk = embed(kDefaultCMYK);
    const uint32_t adobeSum = adobe->ProfileChecksum();
    ASSERT_NE(adobeSum, 0u);
    // The list must not know the profile beforehand, or the call would skip it and the rest of the
    // test would prove nothing.
    ASSERT_FALSE(listKnows(adobeSum));
    ASSERT_TRUE(listKnows(cmyk->ProfileChecksum()));

    fs::create_directories(userFolder());
    const std::string inTheWay = (userFolder() / "AdobeRGB1998.icc").string();
    const std::string asideTaken =
        (userFolder() / ("AdobeRGB1998 (" + std::to_string(adobeSum) + ").icc")).string();
    {
        // Each stream is a temporary that closes at the end of its statement, so both contents are
        // on disk before the installation looks at them.
        std::ofstream(inTheWay) << "someone else's profile";
        std::ofstream(asideTaken) << "moved aside before";
    }

    EXPECT_EQ(UNColoration::AddEmbeddedProfiles(&document, true), 0);
    EXPECT_TRUE(listKnows(adobeSum));
    EXPECT_TRUE(listKnows(srgb->ProfileChecksum()));
    EXPECT_EQ(qeltest::TempDir::read(inTheWay), qeltest::TempDir::read(kAdobeRGB));
    EXPECT_EQ(qeltest::TempDir::read(asideTaken), "moved aside before");
    // The wanted name is taken by another file, which has to move aside. Its first choice, the
    // name with the checksum in brackets, is taken as well, so it gets "-2" and neither older file
    // is lost.
    const std::string further = "AdobeRGB1998 (" + std::to_string(adobeSum) + "-2).icc";
    EXPECT_EQ(qeltest::TempDir::read((userFolder() / further).string()), "someone else's profile");
    EXPECT_EQ(qeltest::TempDir::read((userFolder() / "sRGB.icc").string()), qeltest::TempDir::read(kSRGB));
    EXPECT_FALSE(fs::exists(userFolder() / "default_cmyk.icc"));
    EXPECT_TRUE(adobe->IsInstalled());

    // Known now: nothing is registered, moved or written again.
    const auto before = filesIn(userFolder());
    // The four are the installed Adobe and sRGB profiles, the file moved aside just now and the
    // one that was there before.
    EXPECT_EQ(before.size(), 4u);
    EXPECT_EQ(UNColoration::AddEmbeddedProfiles(&document, true), 0);
    EXPECT_EQ(filesIn(userFolder()), before);
}

TEST_F(ColorationProfiles, WithoutTheFlagProfilesBecomeKnownAndNothingIsWritten)
{
    NProfile* srgb = embed(kSRGB);
    EXPECT_EQ(UNColoration::AddEmbeddedProfiles(&document, false), 0);
    EXPECT_TRUE(listKnows(srgb->ProfileChecksum()));
    EXPECT_TRUE(filesIn(userFolder()).empty());
    // Not even the folder may be created when installing was not asked for.
    EXPECT_TRUE(filesIn(root.path()).empty() || !fs::exists(userFolder()));
}

TEST_F(ColorationProfiles, InstallNamesAreOneFileInTheUserFolder)
{
    // Only the last component of the alias is used, so the steps upwards have no effect and the
    // file lands in the user folder.
    NProfile* hostile = embed(kAdobeRGB, "../../../../escape.icc");
    EXPECT_EQ(UNColoration::AddEmbeddedProfiles(&document, true), 0);
    EXPECT_TRUE(fs::exists(userFolder() / "escape.icc"));
    EXPECT_EQ(filesIn(userFolder()).size(), 1u);
    EXPECT_EQ(filesIn(root.path()), std::set<std::string>{"home"});
    EXPECT_FALSE(fs::exists(scratch.path().parent_path() / "escape.icc"));

    // The checksum belongs to the profile's bytes and not to its alias, so this one value serves
    // all the cases below.
    const std::string sum = std::to_string(hostile->ProfileChecksum());
    struct Case {
        const char* alias;
        std::string name;
    } const cases[] = {
        {"..", "..icc"}, // one name in the folder, however odd
        {"/", sum + ".icc"},
        {"sub/.icm", sum + ".icc"},
        {"a/b/Press.ICM", "Press.ICM"},
        {"C:\\profiles\\Back.icc", "Back.icc"},
        {"Plain", "Plain.icc"},
        {"Plain.txt", "Plain.icc"},
    };
    for (const auto& c : cases) {
        NXML element = embeddedElement(kAdobeRGB, c.alias);
        NProfile profile(element, 0, nullptr);
        EXPECT_EQ(UNColoration::EmbeddedProfileFileName(profile).Data(), c.name) << c.alias;
    }
}

TEST_F(ColorationProfiles, AFailedFolderLookupStopsInstallingButNotRegistering)
{
    // Overrides the fixture's value for this test only. An ordinary file then sits where the "icc"
    // folder would have to be, so the folder can be neither found nor made.
    qeltest::ScopedEnv blocked{"XDG_DATA_HOME", "/blocked"};
    fs::create_directories(root.path() / "blocked");
    std::ofstream(root.path() / "blocked" / "icc") << "a file where the folder should be";
    NProfile* srgb = embed(kSRGB);
    // The failure is reported, yet the profile is registered all the same: a caller must not read
    // a nonzero result as nothing having happened.
    EXPECT_NE(UNColoration::AddEmbeddedProfiles(&document, true), 0);
    EXPECT_TRUE(listKnows(srgb->ProfileChecksum()));
}

TEST_F(ColorationProfiles, UnknownNamesAreClearedAndInkSetsNeedNoProfile)
{
    NColoration coloration;
    auto* named = new NColorationItem();
    named->GradientAddr()->PromisedProfileAddr()->SetProfile(NString("No Such Gradient Profile"), NPath());
    auto* plain = new NColorationItem();
    coloration.PushBack(named, false);
    coloration.PushBack(plain, false);
    // False means that some name was unknown and has been cleared. A second call finds nothing
    // left to clear and answers true.
    EXPECT_FALSE(UNColoration::SyncColorationProfiles(&coloration));
    NString name;
    named->GradientAddr()->PromisedProfileAddr()->ProfileName(name);
    EXPECT_TRUE(name.Empty());
    EXPECT_TRUE(UNColoration::SyncColorationProfiles(&coloration));

    coloration.ProfileAddr()->SetProfile(NString("No Such Profile"), NPath());
    // This name is known, so the same pass has to clear the coloration's profile and leave the
    // proofing profile alone.
    coloration.ProofingAddr()->SetProfile(NString("Generic sRGB Profile"), NPath());
    EXPECT_FALSE(UNColoration::SyncColorationProfiles(&coloration));
    // Cleared, the profile stands for the working profile of its space.
    NString stored("kept");
    // Reads the stored attribute itself, since asking for the profile's name could give that of
    // the working profile. Starting from "kept" proves that the empty value was really written.
    coloration.ProfileAddr()->AttributeForKey("ProfileName", stored);
    EXPECT_TRUE(stored.Empty());
    coloration.ProofingAddr()->ProfileName(name);
    EXPECT_FALSE(name.Empty());
    EXPECT_TRUE(UNColoration::SyncColorationProfiles(&coloration));

    // A coloration whose profile only the document carries offers it, but
    // not while it is an ink mixture.
    NProfile* adobe = embed(kAdobeRGB);
    coloration.SetProfile(*adobe);
    EXPECT_TRUE(UNColoration::HaveEmbeddedProfile(&coloration));
    coloration.InkSettingAddr()->SetAttributeForKey("Name", "Generic RGB Inkset");
    EXPECT_FALSE(UNColoration::HaveEmbeddedProfile(&coloration));
    // The ink set has to go first; otherwise the last check would be false because of it and would
    // not show that registering the profile in the list is enough.
    coloration.InkSettingAddr()->SetAttributeForKey("Name", "");
    ASSERT_EQ(UNColoration::AddEmbeddedProfiles(&document, true), 0);
    EXPECT_FALSE(UNColoration::HaveEmbeddedProfile(&coloration));
}

} // namespace
