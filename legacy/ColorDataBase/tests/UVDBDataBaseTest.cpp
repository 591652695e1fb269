/*
 * Tests a colour library file as a whole: what a new one holds, the descriptor table with its
 * settings, the password lock, cloning, the embedded profile, the extra pointer and the ways to
 * name a file. The fixture's db is the open library and table is its colour table. Tests that must
 * prove something reached the disk close db and open the path again, so that they read the file
 * and not the live object. Tests that make opening or writing fail install a probe through
 * fbl::testing before the call and take it out again afterwards.
 */
#include "CStPrefColorSettings.h"
#include "CStProfileList.h"
#include "LibraryTestSupport.h"
#include "UPasswordHash.h"
#include "qelsdk/SPFileSpec.h"

#include <filesystem>

using librarytest::LibraryTest;

namespace {

class LibraryDatabase : public LibraryTest {
protected:
    // The stored lock as the descriptor holds it, without the reading mark.
    std::string storedLock()
    {
        // GetPassword leaves its argument alone when there is no lock, so an unlocked library
        // gives an empty string here.
        std::string out;
        EXPECT_TRUE(UVDBDataBase_v3::GetPassword(db, out));
        return out;
    }
    // Writes a plain-text lock as an earlier writer did.
    void writePlainLock(const std::string& text)
    {
        auto descriptor = UVDBDataBase_v3::GetDescriptorTable(db);
        // The password field and record 1 must exist before the value can be put straight into the
        // table. Going through SetPassword instead would store the one-way form, not the plain
        // text.
        UVDBDataBase_v3::InitDescriptorTable(db);
        ASSERT_TRUE(descriptor->put_RecID(1));
        descriptor->get_Field(fbl::String("__Password"))
            ->get_Value(fbl::forUpdate)
            ->put_String(fbl::String(text));
        descriptor->UpdateRecord(0);
        descriptor->Flush();
    }
};

TEST_F(LibraryDatabase, AFreshLibraryHasAnEmptyColourTableAndNoDescriptor)
{
    EXPECT_EQ(table->get_FieldCount(), 0u);
    // The tables are counted before the reads below, because a read adds the empty descriptor
    // table.
    EXPECT_EQ(db->get_TableCount(), 1u);
    EXPECT_EQ(UVDBDataBase_v3::GetVersion(path().c_str()), 650u);
    EXPECT_FALSE(UVDBDataBase_v3::HavePassword(db));
    auto descriptor = db->get_Table(fbl::String("VDBMS DescriptorLib"));
    ASSERT_TRUE(descriptor); // made by the read, empty
    EXPECT_EQ(descriptor->get_FieldCount(), 0u);
    EXPECT_EQ(descriptor->get_RecordCount(), 0u);
    EXPECT_FALSE(UVDBDataBase_v3::IsWorkingProfile(db));
}

TEST_F(LibraryDatabase, TheFirstSetterMakesTheDescriptor)
{
    const char name[] = "Press";
    ASSERT_TRUE(UVDBDataBase_v3::SetRipSettingsName(db, name, sizeof name));
    auto descriptor = UVDBDataBase_v3::GetDescriptorTable(db);
    // One setter call creates the whole set of six fields and the single record, not just the
    // field it writes.
    EXPECT_EQ(descriptor->get_FieldCount(), 6u);
    EXPECT_EQ(descriptor->get_RecordCount(), 1u);
    char out[256];
    int length = -1;
    ASSERT_TRUE(UVDBDataBase_v3::GetRipSettingsName(db, out, &length));
    EXPECT_STREQ(out, "\xEF\xBB\xBFPress");
    // Three bytes of UTF-8 mark, five letters and the terminator make 9.
    EXPECT_EQ(length, 9);
    EXPECT_TRUE(UVDBDataBase_v3::HaveRipSettingsName(db));
    ASSERT_TRUE(UVDBDataBase_v3::GetEmbededNameProfile(db, out, &length));
    EXPECT_STREQ(out, "");
    // An empty embedded name gives length 0, while the working name below gives 1 for the same
    // empty text. Callers cannot use one test for emptiness on both.
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(UVDBDataBase_v3::HaveEmbededNameProfile(db));
    ASSERT_TRUE(UVDBDataBase_v3::GetWorkingNameProfile(db, 2, out, &length));
    EXPECT_EQ(length, 1); // the length counts the terminator even for an empty name
    // Index 1 is refused on reading and index 3 on writing, while 0 and 2 are accepted.
    EXPECT_FALSE(UVDBDataBase_v3::GetWorkingNameProfile(db, 1, out, &length));
    EXPECT_FALSE(UVDBDataBase_v3::SetWorkingNameProfile(db, 3, name, sizeof name));
    EXPECT_FALSE(UVDBDataBase_v3::IsRipSettingsEnable(db));
    EXPECT_FALSE(UVDBDataBase_v3::HavePassword(db));
    // "__IsWorkingProfile" joins on its first write.
    EXPECT_FALSE(UVDBDataBase_v3::IsWorkingProfile(db));
    ASSERT_TRUE(UVDBDataBase_v3::SetIsWorkingProfile(db, 1));
    // The flag's field is missing until this write, and reading it before gave false without
    // adding it. The count therefore goes from 6 to 7 only now.
    EXPECT_EQ(descriptor->get_FieldCount(), 7u);
    EXPECT_TRUE(UVDBDataBase_v3::IsWorkingProfile(db));
    ASSERT_TRUE(UVDBDataBase_v3::SetRipSettingsEnable(db, 1));
    const char rgb[] = "sRGB IEC61966-2.1";
    ASSERT_TRUE(UVDBDataBase_v3::SetWorkingNameProfile(db, 0, rgb, sizeof rgb));
    // A name over 255 bytes is refused and leaves the old one.
    const std::string tooLong(300, 'p');
    // 300 letters and the terminator make 301 bytes. That the old name survived is checked at the
    // end, after the library has been opened again.
    EXPECT_FALSE(UVDBDataBase_v3::SetRipSettingsName(db, tooLong.c_str(), int(tooLong.size()) + 1));
    UVDBDataBase_v3::Close(db);

    db = UVDBDataBase_v3::Open(path().c_str());
    ASSERT_TRUE(db);
    EXPECT_TRUE(UVDBDataBase_v3::IsWorkingProfile(db));
    EXPECT_TRUE(UVDBDataBase_v3::IsRipSettingsEnable(db));
    ASSERT_TRUE(UVDBDataBase_v3::GetWorkingNameProfile(db, 0, out, &length));
    EXPECT_STREQ(out, "\xEF\xBB\xBFsRGB IEC61966-2.1");
    // The length pointer may be null when the caller wants only the text.
    ASSERT_TRUE(UVDBDataBase_v3::GetRipSettingsName(db, out, nullptr));
    EXPECT_STREQ(out, "\xEF\xBB\xBFPress");
}

TEST_F(LibraryDatabase, PasswordsAreKeptInTheirOneWayForm)
{
    ASSERT_TRUE(UVDBDataBase_v3::SetPassword(db, "geheim"));
    EXPECT_TRUE(UVDBDataBase_v3::HavePassword(db));
    const std::string stored = storedLock();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the scheme's name and the iteration count stand in front, parted by dollar signs.
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$100000$", 0), 0u);
    EXPECT_EQ(stored.find("geheim"), std::string::npos);
    EXPECT_TRUE(UVDBDataBase_v3::CheckPassword(db, "geheim"));
    EXPECT_FALSE(UVDBDataBase_v3::CheckPassword(db, "Geheim"));
    EXPECT_FALSE(UVDBDataBase_v3::CheckPassword(db, ""));
    EXPECT_FALSE(UVDBDataBase_v3::CheckPassword(db, stored)); // the stored form is no password
    // A Mac Roman password and its UTF-8 form are one password.
    ASSERT_TRUE(UVDBDataBase_v3::SetPassword(db, "Caf\x8E"));
    // 0x8E is e acute in Mac Roman and C3 A9 is the same letter in UTF-8, so both spellings must
    // be brought to one form before they are hashed.
    EXPECT_TRUE(UVDBDataBase_v3::CheckPassword(db, "Caf\xC3\xA9"));
    // Unlocking.
    ASSERT_TRUE(UVDBDataBase_v3::SetPassword(db, ""));
    // Setting an empty password takes the lock away. From then on only the empty password passes,
    // and the former one is refused.
    EXPECT_FALSE(UVDBDataBase_v3::HavePassword(db));
    EXPECT_TRUE(UVDBDataBase_v3::CheckPassword(db, ""));
    EXPECT_FALSE(UVDBDataBase_v3::CheckPassword(db, "geheim"));
    std::string untouched = "keep";
    // Without a lock the call still reports success but writes nothing, so the return value does
    // not tell whether there is a lock. HavePassword does.
    EXPECT_TRUE(UVDBDataBase_v3::GetPassword(db, untouched));
    EXPECT_EQ(untouched, "keep");
}

TEST_F(LibraryDatabase, ALockGivenInItsOneWayFormIsStoredAsItIs)
{
    EXPECT_FALSE(UVDBDataBase_v3::SetPasswordForm(db, "QJX")); // plain text is refused
    // The refused plain text must not leave a half-made lock behind.
    EXPECT_FALSE(UVDBDataBase_v3::HavePassword(db));
    const std::string form = UPasswordHash::Make("QJX").value();
    ASSERT_TRUE(UVDBDataBase_v3::SetPasswordForm(db, form));
    std::string stored;
    ASSERT_TRUE(UVDBDataBase_v3::GetPassword(db, stored));
    // The form is stored byte for byte and not hashed a second time; otherwise "QJX" would no
    // longer open the library.
    EXPECT_EQ(stored, form);
    EXPECT_TRUE(UVDBDataBase_v3::CheckPassword(db, "QJX"));
    EXPECT_FALSE(UVDBDataBase_v3::CheckPassword(db, "QJY"));
}

TEST_F(LibraryDatabase, APlainTextLockOfAnEarlierWriterIsAcceptedAndReStored)
{
    writePlainLock("old-lock");
    UVDBDataBase_v3::Close(db);
    db = UVDBDataBase_v3::Open(path().c_str());
    EXPECT_TRUE(UVDBDataBase_v3::HavePassword(db));
    EXPECT_FALSE(UVDBDataBase_v3::CheckPassword(db, "old-loc"));
    EXPECT_FALSE(UVDBDataBase_v3::CheckPassword(db, "old-lock "));
    // Two failed checks have left the plain text as it was. Only a matching password triggers the
    // rewrite, so this line must stay before the successful check.
    EXPECT_EQ(storedLock(), "old-lock");
    EXPECT_TRUE(UVDBDataBase_v3::CheckPassword(db, "old-lock"));
    EXPECT_TRUE(UPasswordHash::IsOneWayForm(storedLock()));
    UVDBDataBase_v3::Close(db);
    db = UVDBDataBase_v3::Open(path().c_str());
    EXPECT_TRUE(UPasswordHash::IsOneWayForm(storedLock())); // re-stored on disk
    EXPECT_TRUE(UVDBDataBase_v3::CheckPassword(db, "old-lock"));
}

TEST_F(LibraryDatabase, APlainTextLockInALibraryThatCannotBeWrittenStaysAsItIs)
{
    writePlainLock("old-lock");
    UVDBDataBase_v3::Close(db);
    const std::string file = path();
    // The probe answers whether a path can be written. It says no for this one file and has to be
    // in place before Open, which then gives a read-only library.
    fbl::testing::SetWritableProbe([&](const std::string& p) { return p != file; });
    db = UVDBDataBase_v3::Open(file.c_str());
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->get_IsReadOnly());
    EXPECT_TRUE(UVDBDataBase_v3::CheckPassword(db, "old-lock"));
    EXPECT_EQ(storedLock(), "old-lock");
    UVDBDataBase_v3::Close(db);
    // With the probe gone the file can be written again. The lock is still plain text, which shows
    // that the check on the read-only library changed nothing on disk and that opening alone does
    // not convert a lock.
    fbl::testing::SetWritableProbe(nullptr);
    db = UVDBDataBase_v3::Open(file.c_str());
    EXPECT_EQ(storedLock(), "old-lock");
}

TEST_F(LibraryDatabase, CloneWithAndWithoutRecords)
{
    ASSERT_TRUE(UVDBTable_v3::AddField(table, "Color", 100, 0, 0));
    ASSERT_TRUE(UVDBTable_v3::AddField(table, "Name", 19, 0, 63));
    for (int i = 0; i < 3; ++i)
        addBlankRecord();
    const char lock[] = "Press";
    // The variable lock serves as the settings name here, not as a password. It gives the
    // descriptor something to carry into the copies.
    UVDBDataBase_v3::SetRipSettingsName(db, lock, sizeof lock);
    ASSERT_TRUE(UVDBDataBase_v3::Clone(db, (dir / "with.vdb").c_str(), true));
    ASSERT_TRUE(UVDBDataBase_v3::Clone(db, (dir / "without.vdb").c_str(), false));
    // Both copies must have the two fields and the descriptor's name; they differ only in the
    // records, 3 against 0.
    for (const auto& [name, records] :
         {std::pair<std::string, uint32_t>{"with.vdb", 3}, {"without.vdb", 0}}) {
        auto copy = UVDBDataBase_v3::Open((dir / name).c_str());
        ASSERT_TRUE(copy) << name;
        auto colours = UVDBDataBase_v3::GetColorTable(copy);
        EXPECT_EQ(colours->get_FieldCount(), 2u) << name;
        EXPECT_EQ(UVDBTable_v3::GetFieldType(colours, 1), 100);
        EXPECT_EQ(colours->get_RecordCount(), records) << name;
        EXPECT_TRUE(UVDBDataBase_v3::HaveRipSettingsName(copy)); // the descriptor goes with the copy
    }
    EXPECT_EQ(table->get_RecordCount(), 3u); // the source is untouched
}

TEST_F(LibraryDatabase, ACloneThatCannotBeOpenedOrEmptiedFailsAndIsRemoved)
{
    addBlankRecord();
    const std::string target = dir / "copy.vdb";
    // Cloning without records has to open the copy in order to empty it. When that open fails, the
    // copied file still holds the records and must be deleted, not left as a result.
    fbl::testing::SetOpenFailure([&](const std::string& p) { return p == target; });
    EXPECT_FALSE(UVDBDataBase_v3::Clone(db, target.c_str(), false));
    EXPECT_FALSE(std::filesystem::exists(target));
    fbl::testing::SetOpenFailure(nullptr);
    // A copy that opens only into memory cannot be emptied either.
    fbl::testing::SetWritableProbe([&](const std::string& p) { return p != target; });
    EXPECT_FALSE(UVDBDataBase_v3::Clone(db, target.c_str(), false));
    EXPECT_FALSE(std::filesystem::exists(target));
    fbl::testing::SetWritableProbe(nullptr);
    // Here the records are kept, so no emptying is involved: the call fails because the target's
    // folder does not exist.
    EXPECT_FALSE(UVDBDataBase_v3::Clone(db, (dir / "no/such/folder/copy.vdb").c_str(), true));
    EXPECT_EQ(table->get_RecordCount(), 1u);
}

TEST_F(LibraryDatabase, TheLibrarysProfileAndItsFallbacks)
{
    // Neither object is named again in this test; they only have to exist while the profile
    // lookups below run.
    CStPrefColorSettings preferences;
    CStProfileList profiles;
    ASSERT_TRUE(UVDBTable_v3::AddField(table, "Color", 103, 0, 0));   // Lab
    EXPECT_EQ(UVDBDataBase_v3::GetEmbededHandleProfile(db), nullptr); // no descriptor to read
    // Size 1 is just the terminator. The call creates the descriptor with an empty name, and an
    // empty name makes the lookup fall back on the colour field's type.
    ASSERT_TRUE(UVDBDataBase_v3::SetEmbededNameProfile(db, "", 1));
    qelCMM_Profile lab = UVDBDataBase_v3::GetEmbededHandleProfile(db);
    EXPECT_NE(lab, nullptr); // the Lab working profile
    // The caller owns the handle it gets and has to close it. The check is needed because
    // EXPECT_NE lets the test go on with a null handle.
    if (lab)
        qelCMM_CloseProfile(&lab);
    const char name[] = "Generic Lab Profile";
    ASSERT_TRUE(UVDBDataBase_v3::SetEmbededNameProfile(db, name, sizeof name));
    qelCMM_Profile named = UVDBDataBase_v3::GetEmbededHandleProfile(db);
    EXPECT_NE(named, nullptr);
    if (named)
        qelCMM_CloseProfile(&named);
    const char missing[] = "No Such Profile Anywhere";
    ASSERT_TRUE(UVDBDataBase_v3::SetEmbededNameProfile(db, missing, sizeof missing));
    // A name that is set but cannot be found gives null; the fallback to a working profile is for
    // an empty name only.
    EXPECT_EQ(UVDBDataBase_v3::GetEmbededHandleProfile(db), nullptr);

    auto hsb = UVDBDataBase_v3::Create((dir / "hsb.vdb").c_str());
    ASSERT_TRUE(UVDBTable_v3::AddField(UVDBDataBase_v3::GetColorTable(hsb), "Color", 101, 0, 0));
    ASSERT_TRUE(UVDBDataBase_v3::SetEmbededNameProfile(hsb, "", 1));
    // Code 101 has no working profile to fall back on, unlike 103 above and 114 below.
    EXPECT_EQ(UVDBDataBase_v3::GetEmbededHandleProfile(hsb), nullptr);
    auto rgb = UVDBDataBase_v3::Create((dir / "rgb.vdb").c_str());
    ASSERT_TRUE(UVDBTable_v3::AddField(UVDBDataBase_v3::GetColorTable(rgb), "Color", 114, 0, 0));
    ASSERT_TRUE(UVDBDataBase_v3::SetEmbededNameProfile(rgb, "", 1));
    qelCMM_Profile working = UVDBDataBase_v3::GetEmbededHandleProfile(rgb);
    EXPECT_NE(working, nullptr);
    if (working)
        qelCMM_CloseProfile(&working);
}

TEST_F(LibraryDatabase, ExtraPointerAndItsCallback)
{
    // The counter is static because the callback below captures nothing and so could not reach an
    // ordinary local. It is set to 0 again in case the test is repeated in one run.
    static int released = 0;
    released = 0;
    int info = 0;
    EXPECT_EQ(UVDBDataBase_v3::GetXtra(db), nullptr);
    EXPECT_EQ(UVDBDataBase_v3::SetXtra(db, nullptr), nullptr);
    EXPECT_EQ(UVDBDataBase_v3::SetXtra(db, &info), nullptr);
    int other = 0;
    // SetXtra hands back the pointer it replaces, which is null the first time.
    EXPECT_EQ(UVDBDataBase_v3::SetXtra(db, &other), &info);
    EXPECT_EQ(UVDBDataBase_v3::GetXtra(db), &other);
    UVDBDataBase_v3::PrepareXtra(db, [](fbl::I_ForeignPlugin*) { ++released; });
    // Both references are let go before the count is read, and the callback must have run exactly
    // once by then.
    table = nullptr;
    db = nullptr;
    EXPECT_EQ(released, 1);
}

TEST_F(LibraryDatabase, LocationsByPathAndFileReference)
{
    SPPlatformFileSpecification folder;
    ASSERT_EQ(qelhost_FileSpecFromPath(dir.path().c_str(), &folder), 0);
    auto made = UVDBDataBase_v3::Create(&folder, "Bibliothèque.vdb");
    ASSERT_TRUE(made);
    UVDBDataBase_v3::Close(made);
    const std::string file = dir / "Bibliothèque.vdb";
    EXPECT_TRUE(std::filesystem::exists(file));
    SPPlatformFileSpecification fileRef;
    ASSERT_EQ(qelhost_FileSpecFromPath(file.c_str(), &fileRef), 0);
    EXPECT_EQ(UVDBDataBase_v3::GetVersion(&fileRef), 650u);
    EXPECT_TRUE(UVDBDataBase_v3::Open(&fileRef));
    // This overload takes a UTF-16 path. A missing file gives version 0, where the same library
    // file above gave 650.
    EXPECT_EQ(UVDBDataBase_v3::GetVersion(u"/no/such/file.vdb"), 0u);
    EXPECT_TRUE(UVDBDataBase_v3::Clone(db, &folder, "Kopie.vdb", true));
    EXPECT_TRUE(std::filesystem::exists(dir / "Kopie.vdb"));
    EXPECT_FALSE(UVDBDataBase_v3::Open("/no/such/file.vdb"));
    EXPECT_FALSE(UVDBDataBase_v3::Create((dir / "missing/folder/x.vdb").c_str()));
    char utf16[16];
    // Five source bytes, the terminator included, become five UTF-16 units of 10 bytes. The
    // result, 4, leaves the terminator out.
    EXPECT_EQ(UVDBDataBase_v3::_macTranscodeString("Caf\x8E", 0, utf16, sizeof utf16, 5), 4);
    EXPECT_EQ(std::string(utf16, 10), std::string("C\0a\0f\0\xE9\0\0\0", 10));
    char small[4];
    // Four bytes hold only two units, and the call then gives 0 and not the length of a cut text.
    EXPECT_EQ(UVDBDataBase_v3::_macTranscodeString("Caf\x8E", 0, small, sizeof small, 5), 0);
}

} // namespace
