// Built-in profiles, information, checksums, ownership and working profiles.
#include "CmmTestSupport.h"

#include "TempDir.h"
#include "Utf8Marked.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>

using namespace cmmtest;

namespace {

// One built-in profile with every answer it must give and every handle by which it can be looked
// up.
struct TBuiltinRow {
    const char* key;
    // Used in both directions: as the argument that loads the profile and as the index that must
    // come back for it.
    int standardIndex;
    int channels;
    // The space codes in the table are 0 for RGB, 1 for gray, 2 for Lab, 4 for CMYK and 11 for
    // XYZ.
    int space;
    const char* description;
    // A second name that finds the profile. It may equal the description, as it does in four of
    // the six rows.
    const char* alias;
    uint32_t classFlag;
    uint32_t checksum;
};

// Failing rows are named by their key; GoogleTest would otherwise print the bytes of the struct.
void PrintTo(const TBuiltinRow& row, std::ostream* os)
{
    *os << row.key;
}

class Builtin : public ::testing::TestWithParam<TBuiltinRow> {};

TEST_P(Builtin, AnswersItsSelectorsAndChecksum)
{
    const TBuiltinRow& row = GetParam();
    Profile p(qelCMM_LoadProfileFromFile(row.key));
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(p.get(), qelCMM_InfoChannels), row.channels);
    EXPECT_EQ(Int(p.get(), qelCMM_InfoSpace), row.space);
    EXPECT_EQ(Info(p.get(), qelCMM_InfoDescription), row.description);
    EXPECT_EQ(static_cast<uint32_t>(Int(p.get(), qelCMM_InfoClass)), row.classFlag);
    // A built-in has no file, so its path is its key, in the spelling of the table.
    EXPECT_EQ(Info(p.get(), qelCMM_InfoPath), row.key);
    EXPECT_EQ(qelCMM_ChecksumProfile(p.get()), row.checksum);
    EXPECT_EQ(qelCMM_GetStandardProfileIndex(p.get()), row.standardIndex);

    // The same profile by its standard index, its description, its alias, its
    // key (in any case) and its checksum.
    std::string lowerKey = row.key;
    // std::tolower is undefined for negative values, which a plain char may have, hence the step
    // through unsigned char.
    for (char& ch : lowerKey)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    Profile standard(qelCMM_LoadStandardProfile(row.standardIndex));
    Profile byName(qelCMM_LoadProfileFromName(row.description, 0));
    // The class bits of this mask and the next are 0x07000000, which do not cover the 0x20000000
    // of the Euroscale, Lab and XYZ rows. Those must be found all the same, so a built-in is not
    // turned away by its class.
    Profile byAlias(qelCMM_LoadProfileFromName(row.alias, 0x070000F1));
    Profile byKey(qelCMM_LoadProfileFromName(row.key, 0x070000D1));
    Profile byLowerKey(qelCMM_LoadProfileFromName(lowerKey.c_str(), 0));
    Profile byChecksum(qelCMM_LoadProfileFromChecksum(row.checksum, 0));
    // The list holds pointers because each Profile owns its handle, and an initializer list would
    // have to copy its elements.
    for (const Profile* other : {&standard, &byName, &byAlias, &byKey, &byLowerKey, &byChecksum}) {
        ASSERT_TRUE(*other);
        EXPECT_EQ(qelCMM_CompareProfiles(p.get(), other->get()), 0);
    }
}

// Test names may not contain "@", so the generator skips the first character of the key: "@sRGB"
// becomes "sRGB". A new key needs such a prefix too, or it loses its first letter.
INSTANTIATE_TEST_SUITE_P(
    Table, Builtin,
    ::testing::Values(
        TBuiltinRow{"@sRGB", 2, 3, 0, "sRGB IEC61966-2.1", "Generic sRGB Profile", 0x02000000, 0x182EA552},
        TBuiltinRow{"@ProPhotoRGB", 4, 3, 0, "ProPhoto RGB", "ProPhoto RGB", 0x02000000, 0x2AA0333F},
        TBuiltinRow{"@EuroscaleCoated", 7, 4, 4, "Euroscale Coated v2", "Generic CMYK Profile", 0x20000000,
                    0x674A36C3},
        TBuiltinRow{"@GRAY", 3, 1, 1, "Generic Gray Profile", "Generic Gray Profile", 0x02000000, 0x790FCBDE},
        TBuiltinRow{"@CIELAB", 0, 3, 2, "Generic Lab Profile", "Generic Lab Profile", 0x20000000, 0xE5263EAF},
        TBuiltinRow{"@XYZ", 1, 3, 11, "Generic XYZ Profile", "Generic XYZ Profile", 0x20000000, 0x58595A20}),
    [](const auto& info) { return std::string(info.param.key + 1); });

TEST(Builtins, KeysIgnoreCaseAndStandardGapsAreEmpty)
{
    Profile lower(qelCMM_LoadProfileFromFile("@srgb"));
    // A lookup by file name accepts built-in keys as well, not just names of files.
    Profile byFileName(qelCMM_LoadProfileFromFileName("@CIELAB", 0));
    ASSERT_TRUE(lower);
    ASSERT_TRUE(byFileName);
    EXPECT_EQ(qelCMM_ChecksumProfile(lower.get()), 0x182EA552u);
    EXPECT_EQ(Int(byFileName.get(), qelCMM_InfoSpace), 2);
    // The table uses the indices 0 to 4 and 7. The holes between them, the index after the last
    // and a negative one must give null, not a neighbouring profile.
    for (int gap : {5, 6, 8, -1})
        EXPECT_EQ(qelCMM_LoadStandardProfile(gap), nullptr) << gap;
}

TEST(Builtins, InstalledOnlyMaskNeverFindsOne)
{
    // The top bit excludes built-ins. The same name, key and checksum do find sRGB in other tests,
    // where the mask is without that bit.
    const uint32_t installed = 0x80FFFFF1;
    EXPECT_EQ(qelCMM_LoadProfileFromName("Generic sRGB Profile", installed), nullptr);
    EXPECT_EQ(qelCMM_LoadProfileFromName("@sRGB", installed), nullptr);
    EXPECT_EQ(qelCMM_LoadProfileFromFileName("@sRGB", installed), nullptr);
    EXPECT_EQ(qelCMM_LoadProfileFromChecksum(0x182EA552, installed), nullptr);
}

TEST(Builtins, ExportedAndReloadedKeepTheirChecksum)
{
    qeltest::TempDir dir;
    Profile srgb(qelCMM_LoadProfileFromFile("@sRGB"));
    // An older file is replaced, not rewritten: a second name for it keeps it.
    const std::string path = dir.write("exported.icc", "older file");
    // The second name shares the file on disk with the first, so it would show the new bytes if
    // the save wrote into the old file.
    std::filesystem::create_hard_link(path, dir / "second name.icc");
    ASSERT_EQ(qelCMM_SaveProfileToFile(srgb.get(), qeltest::Utf8Marked(path).c_str()), 0);
    EXPECT_EQ(qeltest::TempDir::read(dir / "second name.icc"), "older file");
    Profile reloaded(qelCMM_LoadProfileFromFile(qeltest::Utf8Marked(path).c_str()));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(qelCMM_ChecksumProfile(reloaded.get()), 0x182EA552u);
    // The path was handed in behind the UTF-8 mark but is answered without it.
    EXPECT_EQ(Info(reloaded.get(), qelCMM_InfoPath), path);
    // The file is recognised as sRGB by its checksum, although it was loaded as an ordinary file.
    EXPECT_EQ(qelCMM_GetStandardProfileIndex(reloaded.get()), 2);

    // Another creation date and a profile ID do not change the identity.
    std::string bytes = qeltest::TempDir::read(path);
    // In the ICC header the creation date starts at byte 24 with a big-endian year, so byte 25 is
    // the low byte of the year. Bytes 84 to 99 are the profile ID. The checksum must leave out
    // both fields.
    bytes[25] = static_cast<char>(0x01);
    for (int i = 84; i < 100; ++i)
        bytes[i] = static_cast<char>(i);
    Profile restamped(qelCMM_LoadProfileFromBufferWithName(bytes.data(), bytes.size(), "restamped"));
    ASSERT_TRUE(restamped);
    EXPECT_EQ(qelCMM_ChecksumProfile(restamped.get()), 0x182EA552u);
    EXPECT_EQ(Info(restamped.get(), qelCMM_InfoPath), "restamped");
}

TEST(Information, ChecksNumberBuffersAndCutsTexts)
{
    Profile srgb(qelCMM_LoadStandardProfile(2));
    int16_t tooSmall;
    // Numbers are never cut to fit: a 2-byte buffer for a 4-byte value is an error.
    EXPECT_EQ(qelCMM_GetProfileInformation(srgb.get(), qelCMM_InfoSpace, &tooSmall, sizeof tooSmall), -50);
    int32_t value;
    // An unknown selector gives -50 like a bad buffer size, while a null profile gives -1, so
    // callers can tell the two apart.
    EXPECT_EQ(qelCMM_GetProfileInformation(srgb.get(), 12, &value, sizeof value), -50);
    EXPECT_EQ(qelCMM_GetProfileInformation(nullptr, qelCMM_InfoSpace, &value, sizeof value), -1);

    // Texts, unlike numbers, are cut to the buffer and still succeed. Five bytes hold "sRGB" and
    // the closing zero of "sRGB IEC61966-2.1".
    char cut[5];
    ASSERT_EQ(qelCMM_GetProfileInformation(srgb.get(), qelCMM_InfoDescription, cut, sizeof cut), 0);
    EXPECT_STREQ(cut, "sRGB");

    uint64_t size = 0;
    const void* address = nullptr;
    ASSERT_EQ(qelCMM_GetProfileInformation(srgb.get(), qelCMM_InfoDataSize, &size, sizeof size), 0);
    ASSERT_EQ(qelCMM_GetProfileInformation(srgb.get(), qelCMM_InfoDataAddress, &address, sizeof address), 0);
    // An ICC header is 128 bytes long, so this check must pass before bytes 36 to 39, where the
    // signature "acsp" stands, may be read.
    ASSERT_GT(size, 128u);
    EXPECT_EQ(std::memcmp(static_cast<const char*>(address) + 36, "acsp", 4), 0);

    float white[3], black[3];
    ASSERT_EQ(qelCMM_GetProfileInformation(srgb.get(), qelCMM_InfoWhitePoint, white, sizeof white), 0);
    ASSERT_EQ(qelCMM_GetProfileInformation(srgb.get(), qelCMM_InfoBlackPoint, black, sizeof black), 0);
    // The three floats are X, Y and Z, so index 1 is the luminance: 1 for white and 0 for black.
    EXPECT_NEAR(white[1], 1.0f, 1e-3);
    EXPECT_NEAR(black[1], 0.0f, 1e-3);
}

TEST(Information, BytesThatAreNoProfileLoadNothing)
{
    // The rest of the array is zero, and its 200 bytes are more than a header needs, so it is the
    // content that must be refused and not the length.
    const char junk[200] = "not a profile";
    EXPECT_EQ(qelCMM_LoadProfileFromBuffer(junk, sizeof junk), nullptr);
    EXPECT_EQ(qelCMM_LoadProfileFromBuffer(nullptr, 10), nullptr);
    EXPECT_EQ(qelCMM_LoadProfileFromFile("/no/such/profile.icc"), nullptr);
    EXPECT_EQ(qelCMM_LoadProfileFromFile(""), nullptr);
}

TEST(Information, MacRomanAndUtf8NamesFindTheSameProfile)
{
    // "Pérfil" as UTF-8 with its mark and as Mac Roman (0x8E is e-acute).
    const std::vector<uint8_t> bytes = RgbProfile(L"P\u00E9rfil");
    // This handle has to stay open: the profile exists only in memory, and the lookups below can
    // find it just as long as it is loaded.
    Profile open(qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size()));
    // The capitals after the accented letter also check that case is ignored in a name that is not
    // pure ASCII.
    Profile utf8(qelCMM_LoadProfileFromName("\xEF\xBB\xBFP\xC3\xA9RFIL", 0));
    Profile macRoman(qelCMM_LoadProfileFromName("P\x8Erfil", 0));
    ASSERT_TRUE(utf8);
    ASSERT_TRUE(macRoman);
    // The lookup hands out the open profile itself, not a second copy of it.
    EXPECT_EQ(utf8.get(), open.get());
    EXPECT_EQ(macRoman.get(), open.get());
}

// Retaining and duplicating both hand out one more reference to the same
// profile, which outlives the first; closing clears the variable and
// accepts null.
TEST(Ownership, RetainAndDuplicateAddAReferenceAndCloseClearsTheVariable)
{
    for (auto more : {qelCMM_RetainProfile, qelCMM_DuplicateProfile}) {
        qelCMM_Profile p = qelCMM_LoadStandardProfile(2);
        ASSERT_NE(p, nullptr);
        qelCMM_Profile second = more(p);
        EXPECT_EQ(second, p);
        // Closing gives up the reference of p alone. The calls after it, on a variable that is
        // already null and on no variable at all, must do nothing, and second must still answer.
        qelCMM_CloseProfile(&p);
        EXPECT_EQ(p, nullptr);
        qelCMM_CloseProfile(&p);
        qelCMM_CloseProfile(nullptr);
        EXPECT_EQ(qelCMM_ChecksumProfile(second), 0x182EA552u);
        EXPECT_EQ(Int(second, qelCMM_InfoSpace), 0);
        qelCMM_CloseProfile(&second);
    }
    EXPECT_EQ(qelCMM_DuplicateProfile(nullptr), nullptr);
}

TEST(Engines, OneEngineWhateverTheCode)
{
    // Every combination of code and flags is matched to engine 0, which is also the only one
    // reported as available below.
    for (int engine : {0, 1, 2, -1, 1000})
        for (uint32_t flags : {0u, 1u, 0xFFFFFFFFu})
            EXPECT_EQ(qelCMM_MatchEngine(engine, flags), 0) << engine << " " << flags;
    EXPECT_EQ(qelCMM_IsEngineAvailable(0), 1);
    for (int engine : {1, 2, -1, 1000})
        EXPECT_EQ(qelCMM_IsEngineAvailable(engine), 0) << engine;
}

TEST(Ownership, WorkingSlotKeepsItsOwnReferenceUntilCleared)
{
    const std::vector<uint8_t> bytes = RgbProfile(L"Working RGB");
    qelCMM_Profile mine = qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size());
    ASSERT_EQ(qelCMM_SetWorkingProfile(mine, 0), 0);
    // The caller's reference is gone from here on, so the slot can answer only if it took one of
    // its own.
    qelCMM_CloseProfile(&mine);

    Profile working(qelCMM_GetWorkingProfile(0));
    EXPECT_EQ(Info(working.get(), qelCMM_InfoDescription), "Working RGB");
    // Space code 3 is served from the same slot as 0, so setting one sets the other.
    Profile alsoRgb(qelCMM_GetWorkingProfile(3));
    EXPECT_EQ(alsoRgb.get(), working.get());

    // Null empties the slot and brings back its default, sRGB. The slots belong to the process, so
    // leaving the profile in place would upset the later test of the defaults.
    ASSERT_EQ(qelCMM_SetWorkingProfile(nullptr, 0), 0);
    Profile restored(qelCMM_GetWorkingProfile(0));
    EXPECT_EQ(qelCMM_ChecksumProfile(restored.get()), 0x182EA552u);
    // The handle taken while it was installed stays valid.
    EXPECT_EQ(Info(working.get(), qelCMM_InfoDescription), "Working RGB");
}

TEST(Ownership, WorkingSlotsHaveBuiltinDefaults)
{
    // Each pair is a space code and the checksum of the built-in that fills its slot, the same
    // numbers as in the table of built-ins.
    const std::pair<int, uint32_t> defaults[] = {
        {0, 0x182EA552}, {1, 0x790FCBDE}, {2, 0xE5263EAF}, {4, 0x674A36C3}, {11, 0x58595A20}};
    for (auto [space, checksum] : defaults) {
        Profile p(qelCMM_GetWorkingProfile(space));
        EXPECT_EQ(qelCMM_ChecksumProfile(p.get()), checksum) << space;
    }
    EXPECT_EQ(qelCMM_GetWorkingProfile(0xFFFF), nullptr);
    EXPECT_EQ(qelCMM_GetWorkingProfile(5), nullptr);
    Profile lab(qelCMM_LoadStandardProfile(0));
    // The profile itself is valid, so the error is about the slot: nothing can be set for space 9.
    EXPECT_EQ(qelCMM_SetWorkingProfile(lab.get(), 9), -50);
}

TEST(Ownership, LockedBufferProfileIsFoundByChecksumAfterItsLoaderCloses)
{
    // How images carry their profile: load, keep, remember the checksum, close.
    const std::vector<uint8_t> bytes = RgbProfile(L"Embedded in an image");
    qelCMM_Profile loaded = qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(qelCMM_LockProfile(loaded, 1), loaded);
    // The checksum must be taken before the close, which clears the variable; it is all that
    // remains to find the profile again.
    const uint32_t checksum = qelCMM_ChecksumProfile(loaded);
    qelCMM_CloseProfile(&loaded);

    Profile found(qelCMM_GetProfileFromCache(checksum));
    ASSERT_TRUE(found);
    EXPECT_EQ(Info(found.get(), qelCMM_InfoDescription), "Embedded in an image");
    uint64_t size = 0;
    ASSERT_EQ(qelCMM_GetProfileInformation(found.get(), qelCMM_InfoDataSize, &size, sizeof size), 0);
    EXPECT_EQ(size, bytes.size());

    // Locking leaves a reference behind in the process, so the test takes it back. The handle in
    // found is a reference of its own and is not affected.
    qelCMM_LockProfile(found.get(), 0);
    EXPECT_EQ(qelCMM_GetProfileFromCache(0x12345678), nullptr);
}

TEST(Ownership, OneProfileIsKeptPerChecksum)
{
    // Every image load keeps its embedded profile: copies of one profile
    // must not pile up, and letting go of any copy lets go of the kept one.
    const std::vector<uint8_t> bytes = RgbProfile(L"Kept once");
    qelCMM_Profile first = qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size());
    qelCMM_Profile second = qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size());
    qelCMM_LockProfile(first, 1);
    // Keeping is not counted: after two locks a single unlock has to release the profile. If each
    // lock added a reference, the lookup at the end would still find it.
    qelCMM_LockProfile(second, 1);
    const uint32_t checksum = qelCMM_ChecksumProfile(first);
    qelCMM_CloseProfile(&first);
    qelCMM_LockProfile(second, 0);
    qelCMM_CloseProfile(&second);
    EXPECT_EQ(qelCMM_GetProfileFromCache(checksum), nullptr);
}

// Two handles that answer the same address share one copy of the bytes, which is how the test
// below tells sharing from equal content.
const void* addressOf(qelCMM_Profile p)
{
    const void* data = nullptr;
    qelCMM_GetProfileInformation(p, qelCMM_InfoDataAddress, &data, sizeof data);
    return data;
}

// Loading the bytes of an open profile again hands out that profile when the
// name is the same; another name gets a handle of its own that answers it and
// shares the bytes, which outlive the first handle.
TEST(Ownership, EqualBuffersShareTheirBytes)
{
    const std::vector<uint8_t> bytes = RgbProfile(L"Embedded again");
    qelCMM_Profile first = qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size());
    Profile again(qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size()));
    Profile named(qelCMM_LoadProfileFromBufferWithName(bytes.data(), bytes.size(), "photo.jpg"));
    Profile namedAgain(qelCMM_LoadProfileFromBufferWithName(bytes.data(), bytes.size(), "photo.jpg"));
    ASSERT_TRUE(first && again && named && namedAgain);
    EXPECT_EQ(again.get(), first);
    // A handle answers one path, so a different name needs a different handle even though the
    // bytes are equal.
    EXPECT_NE(named.get(), first);
    EXPECT_EQ(namedAgain.get(), named.get());
    EXPECT_EQ(Info(again.get(), qelCMM_InfoPath), "");
    EXPECT_EQ(Info(named.get(), qelCMM_InfoPath), "photo.jpg");
    EXPECT_EQ(addressOf(named.get()), addressOf(first));
    EXPECT_EQ(qelCMM_ChecksumProfile(named.get()), qelCMM_ChecksumProfile(first));

    // Bytes that differ only in the header date are kept apart, though their
    // checksum is the same.
    std::vector<uint8_t> redated = bytes;
    // Flipping a bit always changes the byte, whatever year it held. It lies in the header's date,
    // which the checksum ignores, so sharing must be decided by comparing the bytes and not by the
    // checksum.
    redated[25] ^= 1;
    Profile other(qelCMM_LoadProfileFromBuffer(redated.data(), redated.size()));
    ASSERT_TRUE(other);
    EXPECT_NE(addressOf(other.get()), addressOf(first));
    EXPECT_EQ(qelCMM_ChecksumProfile(other.get()), qelCMM_ChecksumProfile(first));

    qelCMM_CloseProfile(&first);
    // Now named and namedAgain are all that keep the shared bytes alive. Building a transform
    // reads the profile's tags, so it would fail if the bytes had gone with the first handle.
    qelCMM_CloseProfile(again.address());
    Profile srgb(qelCMM_LoadStandardProfile(2)), lab(qelCMM_LoadStandardProfile(0));
    qelCMM_Profile list[2] = {named.get(), lab.get()};
    const int intents[1] = {qelCMM_IntentRelative};
    qelCMM_Transform t = qelCMM_CreateProfileColorTrans(list, intents, 2, 0, 0, nullptr);
    ASSERT_NE(t, nullptr);
    qelCMM_CloseTransform(&t, nullptr);

    // A copy of a built-in shares its bytes but stays a profile from memory.
    uint64_t size = 0;
    qelCMM_GetProfileInformation(srgb.get(), qelCMM_InfoDataSize, &size, sizeof size);
    // The bytes come straight from the open built-in, so sharing could easily hand back the
    // built-in itself. It must not, since the copy has no path while the built-in answers its key.
    Profile copy(qelCMM_LoadProfileFromBuffer(addressOf(srgb.get()), size));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), srgb.get());
    EXPECT_EQ(addressOf(copy.get()), addressOf(srgb.get()));
    EXPECT_EQ(Info(copy.get(), qelCMM_InfoPath), "");
    EXPECT_EQ(qelCMM_GetStandardProfileIndex(copy.get()), 2);
}

TEST(Compare, NullsAndChecksums)
{
    Profile a(qelCMM_LoadStandardProfile(2)), b(qelCMM_LoadProfileFromName("Generic sRGB Profile", 0)),
        lab(qelCMM_LoadStandardProfile(0));
    // The result is 0 for equal and 1 for different, with no order implied. Two nulls are equal, a
    // null and a profile are not.
    EXPECT_EQ(qelCMM_CompareProfiles(nullptr, nullptr), 0);
    EXPECT_EQ(qelCMM_CompareProfiles(a.get(), nullptr), 1);
    EXPECT_EQ(qelCMM_CompareProfiles(a.get(), b.get()), 0);
    EXPECT_EQ(qelCMM_CompareProfiles(a.get(), lab.get()), 1);
}

TEST(Folders, DomainsLieUnderThePlatformRootAndAreMade)
{
    qeltest::TempDir root;
    qeltest::ScopedEnv rootEnv("QEL_PLATFORM_ROOT", root.path().string());
    // An absolute data folder is still placed below the root, so the test makes nothing in a real
    // home folder. With the root "/tmp/x" the user domain becomes "/tmp/x/home/someone/.data/icc".
    qeltest::ScopedEnv data("XDG_DATA_HOME", "/home/someone/.data");
    char folder[512];
    ASSERT_EQ(qelCMM_GetSystemProfilesFolder(folder, sizeof folder, qelCMM_DomainUser), 0);
    EXPECT_EQ(std::string(folder), root.path().string() + "/home/someone/.data/icc");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    ASSERT_EQ(qelCMM_GetSystemProfilesFolder(folder, sizeof folder, qelCMM_DomainSystem), 0);
    EXPECT_EQ(std::string(folder), root.path().string() + "/usr/share/color/icc");
    ASSERT_EQ(qelCMM_GetSystemProfilesFolder(folder, sizeof folder, qelCMM_DomainLocal), 0);
    EXPECT_EQ(std::string(folder), root.path().string() + "/usr/local/share/color/icc");

    EXPECT_EQ(qelCMM_GetSystemProfilesFolder(folder, sizeof folder, -32760), -43);
    char small[8];
    // A path that does not fit is an error, unlike a description, because a cut path would name
    // another folder.
    EXPECT_EQ(qelCMM_GetSystemProfilesFolder(small, sizeof small, qelCMM_DomainUser), -50);
}

} // namespace

TEST(ProfilePaths, AnUnmarkedPathOfValidUtf8IsTriedAsItIsBeforeItsMacRomanReading)
{
    qeltest::TempDir dir;
    // "prüf.icc" in UTF-8; its bytes read as Mac Roman name "pr√ºf.icc".
    const std::string utf8 = dir / "pr\xC3\xBC" "f.icc";
    // The literal is split before the "f" because that letter is a hex digit and would be taken
    // into the escape. Each UTF-8 byte becomes one Mac Roman character: 0xC3 is the root sign and
    // 0xBC the ordinal sign.
    const std::string macRoman = dir / "pr\xE2\x88\x9A\xC2\xBA" "f.icc";
    const std::vector<uint8_t> srgb = Serialise(cmsCreate_sRGBProfile());
    // The file under the Mac Roman name is gray, with one channel against the three of sRGB, so
    // the channel count shows which of the two was opened.
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    const std::vector<uint8_t> grey = Serialise(cmsCreateGrayProfile(cmsD50_xyY(), gamma));
    cmsFreeToneCurve(gamma);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(utf8, std::ios::binary).write(reinterpret_cast<const char*>(srgb.data()), std::streamsize(srgb.size()));
    std::ofstream(macRoman, std::ios::binary)
        .write(reinterpret_cast<const char*>(grey.data()), std::streamsize(grey.size()));
    for (const std::string& handed : {utf8, "\xEF\xBB\xBF" + utf8}) {
        qelCMM_Profile profile = qelCMM_LoadProfileFromFile(handed.c_str());
        ASSERT_NE(profile, nullptr);
        int32_t channels = 0;
        EXPECT_EQ(qelCMM_GetProfileInformation(profile, qelCMM_InfoChannels, &channels, sizeof channels), 0);
        EXPECT_EQ(channels, 3);
        qelCMM_CloseProfile(&profile);
    }
    // Bytes that are no UTF-8 keep their Mac Roman reading.
    const std::string latin = dir / "pr\xFC" "f.icc";
    // 0xFC cannot occur in UTF-8, so just the Mac Roman reading is left. No file has that name,
    // which makes null the right answer, and closing the null handle is allowed.
    qelCMM_Profile profile = qelCMM_LoadProfileFromFile(latin.c_str());
    EXPECT_EQ(profile, nullptr);
    qelCMM_CloseProfile(&profile);
}

TEST(ProfilePaths, AProfileIsSavedIntoTheFolderItsUnmarkedOrMarkedUtf8PathNames)
{
    qeltest::TempDir dir;
    // A folder "José", as a user's documents folder may be, and its Mac
    // Roman reading beside it, which must stay empty.
    std::filesystem::create_directories(dir / "Jos\xC3\xA9");
    std::filesystem::create_directories(dir / "Jos\xE2\x88\x9A\xC2\xA9");
    const Profile srgb(qelCMM_LoadStandardProfile(2));
    const std::string saved = dir / "Jos\xC3\xA9/saved.icc";
    for (const std::string& handed : {saved, qeltest::Utf8Marked(saved)}) {
        SCOPED_TRACE(handed);
        // The file from the first pass is removed so that the second pass proves its own save. On
        // the first pass there is nothing to remove, which is no error.
        std::filesystem::remove(saved);
        ASSERT_EQ(qelCMM_SaveProfileToFile(srgb.get(), handed.c_str()), 0);
        EXPECT_TRUE(std::filesystem::exists(saved));
        // The check that this folder is empty catches a file that was saved under the wrong
        // reading, even if the right one was written as well.
        EXPECT_TRUE(std::filesystem::is_empty(dir / "Jos\xE2\x88\x9A\xC2\xA9"));
    }
    // A folder that is not there under either reading: not found.
    EXPECT_EQ(qelCMM_SaveProfileToFile(srgb.get(), (dir / "Ren\xC3\xA9/saved.icc").c_str()), -43);
}
