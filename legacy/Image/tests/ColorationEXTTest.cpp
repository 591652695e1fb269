/*
 * Exercises the extended coloration classes at three levels: single items, a coloration that owns
 * items, and a list that owns colorations. A folder handed in at the top is passed down to new
 * children, and items resolve their texture paths against it. The tests pin what happens at the
 * limits, such as texts that are too long, buffers that are too short and paths that are rejected.
 * Two tests depend on program-wide state, the shared file list and the print-scheme list, and set
 * it up themselves.
 */
#include "CColorationEXT.h"
#include "CColorationsEXT.h"
#include "CImageFileRefs.h"
#include "CNewDataController.h"
#include "CStRipSettingsList.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

// A Pascal string: the length byte 3 comes first, then the characters.
const unsigned char kRed[] = "\x03Red";

// Without a folder the item gets a null path, not an empty one. The path is a local that is gone
// on return, so the tests rely on the constructor having taken over what it needs.
CColorationItemEXT makeItem(const char* folder = nullptr)
{
    const NPath path(folder ? folder : "");
    return CColorationItemEXT(nullptr, 1, kRed, nullptr, folder ? &path : nullptr, nullptr);
}

std::string text(const NString& value)
{
    return value.Data();
}

TEST(ColorationItemEXT, StartsWithTheDefaults)
{
    CColorationItemEXT item = makeItem();
    unsigned char name[34];
    item.GetChannelName(name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Red");
    EXPECT_EQ(item.GetChannelNo(), 1);
    EXPECT_EQ(item.GetTransparency(), 255);
    EXPECT_EQ(item.GetUseColorProfile(), 0);
    EXPECT_EQ(item.GetRateImageFile(), 1.0);
    // Both variables start with values other than the defaults, so a getter that wrote nothing
    // would fail here.
    double origin = -1;
    MeasureUnits units = 0;
    item.GetOriginHImageFile(&origin, &units);
    EXPECT_EQ(origin, 0.0);
    EXPECT_EQ(units, 3u);
    EXPECT_FALSE(item.HaveImageFile());
    qelTypes::TRipInkLevels levels;
    item.GetInkLevels(&levels);
    EXPECT_EQ(levels.count, 0);
    // A count of 0 is not enough: the unused slots are checked up to the last one, with id 0xFF
    // and level 0.
    EXPECT_EQ(levels.ids[0], 0xFF);
    EXPECT_EQ(levels.ids[31], 0xFF);
    EXPECT_EQ(levels.levels[31], 0);
    EXPECT_EQ(item.GetClassID(), qelfolders::FourCC('C', 'l', 'x', 'i'));

    item.SetTransparency(200);
    EXPECT_EQ(item.GetTransparency(), 200);
}

TEST(ColorationItemEXT, ImagePathsRelativeToTheFolder)
{
    CColorationItemEXT item = makeItem("/d");
    EXPECT_EQ(NString(item.GetRelativePath()).Data(), "/d/");
    item.SetImageFile(NString("/d/tex/a.tif"), true);
    NString out;
    // The literal form is the text as stored. The folder prefix /d/ is cut off on setting and put
    // back by GetImageFile, unless the relative form is asked for.
    item.GetLiteralImageFile(out);
    EXPECT_EQ(text(out), "tex/a.tif");
    EXPECT_TRUE(item.IsRelativeImageFile());
    item.GetImageFile(out);
    EXPECT_EQ(text(out), "/d/tex/a.tif");
    item.GetImageFile(out, true);
    EXPECT_EQ(text(out), "tex/a.tif");

    // An absolute path and no folder: the relative form leaves the output alone.
    CColorationItemEXT loose = makeItem();
    // There is no folder to be relative to, so the path stays absolute in spite of the flag.
    loose.SetImageFile(NString("/x/b.tif"), true);
    NString untouched("before");
    loose.GetImageFile(untouched, true);
    EXPECT_EQ(text(untouched), "before");
    loose.GetImageFile(untouched);
    EXPECT_EQ(text(untouched), "/x/b.tif");
    loose.DeleteImageFile();
    EXPECT_FALSE(loose.HaveImageFile());
}

// A texture path that the path syntax rejects (outside streams and flavours
// carry such) names no texture file; no question on the item raises.
TEST(ColorationItemEXT, ATexturePathThatIsNoPathIsNoTextureFile)
{
    const NString bad("[[[[[.tif");
    // The cast gives both list elements the same type; with a bare nullptr the type of the list
    // could not be deduced.
    for (const char* folder : {"/d", static_cast<const char*>(nullptr)}) {
        for (const bool makeRelative : {false, true}) {
            SCOPED_TRACE(std::string(folder ? folder : "no folder") + (makeRelative ? ", relative" : ""));
            CColorationItemEXT item = makeItem(folder);
            // A valid texture goes in first, so the rejected path has to clear the old one and not
            // merely fail to be stored.
            item.SetImageFile(NString("/d/tex/a.tif"), false);
            item.SetImageFile(bad, makeRelative);
            EXPECT_FALSE(item.HaveImageFile());
            EXPECT_FALSE(item.IsRelativeImageFile());
            // As for an item that never had a texture.
            NString out, none;
            EXPECT_EQ(item.GetImageFile(out), 0);
            // The expected text comes from a fresh item with the same folder, so the test does not
            // fix what an empty result looks like.
            makeItem(folder).GetImageFile(none);
            EXPECT_EQ(out.Data(), none.Data());
        }
    }
    CColorationItemEXT literal = makeItem("/d");
    literal.SetLiteralImageFile(bad);
    EXPECT_FALSE(literal.HaveImageFile());

    // Read from a stream: the path field holds the rejected text.
    CColorationItemEXT saved = makeItem("/d");
    // Stored without making it relative, so the whole path can be found in the saved bytes.
    saved.SetImageFile(NString("/d/tex/abcd.tif"), false);
    std::string bytes(size_t(saved.GetStreamSize()), '\0');
    ASSERT_EQ(saved.SaveToStream(bytes.data()), 0);
    const size_t at = bytes.find("/d/tex/abcd.tif");
    ASSERT_NE(at, std::string::npos);
    // The path is 3 + 4 + 8 = 15 bytes long. Overwriting it in place with text of the same length
    // keeps the rest of the stream where it was.
    bytes.replace(at, 15, "[[[[[[[[[[[[[[[");
    CColorationItemEXT read = makeItem("/d");
    // The load itself still succeeds; the rejected path only leaves the item without a texture.
    ASSERT_EQ(read.LoadFromStream(bytes.data(), long(bytes.size())), 0);
    EXPECT_FALSE(read.HaveImageFile());
    NString out, none;
    EXPECT_EQ(read.GetImageFile(out), 0);
    makeItem("/d").GetImageFile(none);
    EXPECT_EQ(out.Data(), none.Data());
}

TEST(ColorationItemEXT, TextFieldsKeepTheirLimits)
{
    CColorationItemEXT item = makeItem();
    item.SetChannelColorProfile("Coated");
    char profile[65] = "x";
    // The size counts characters without the terminator, so 6 is enough for Coated and a full 64
    // needs the 65-byte buffer. GetComments below counts the terminator too.
    item.GetChannelColorProfile(profile, 6);
    EXPECT_STREQ(profile, "Coated");
    item.GetChannelColorProfile(profile, 5); // too short: empty
    EXPECT_STREQ(profile, "");
    item.SetUseColorProfile(0);
    // Setting a profile, even a null one, turns its use back on: the flag was cleared just before
    // and reads 1 afterwards.
    item.SetChannelColorProfile(nullptr);
    item.GetChannelColorProfile(profile, 64);
    EXPECT_STREQ(profile, "");
    EXPECT_EQ(item.GetUseColorProfile(), 1);
    item.SetChannelColorProfile(std::string(65, 'p').c_str());
    item.GetChannelColorProfile(profile, 64);
    EXPECT_STREQ(profile, "");

    // The first byte is the length, 40. The name is cut to 32 characters, not refused.
    unsigned char longName[41] = {40};
    std::memset(longName + 1, 'n', 40);
    item.SetChannelName(longName);
    unsigned char name[34];
    item.GetChannelName(name);
    EXPECT_EQ(name[0], 32);

    item.SetComments("a comment");
    char comments[16] = "unchanged";
    // A short buffer is left as it was, whereas the profile getter above empties it.
    item.GetComments(comments, 9); // 9 characters need 10 bytes
    EXPECT_STREQ(comments, "unchanged");
    item.GetComments(comments, 10);
    EXPECT_STREQ(comments, "a comment");
    item.SetComments(std::string(300, 'c').c_str());
    char all[300];
    item.GetComments(all, sizeof all);
    // Comments are cut at 255 characters. The 300-byte buffer is larger, so the limit seen here is
    // that of the item.
    EXPECT_EQ(std::strlen(all), 255u);
    item.SetComments(nullptr);
    item.GetComments(all, sizeof all);
    EXPECT_STREQ(all, "");
}

TEST(ColorationItemEXT, ComparisonAndCopies)
{
    CColorationItemEXT a = makeItem("/d");
    a.SetImageFile(NString("/d/Tex.tif"), false);
    a.SetComments("c");
    a.SetOriginHImageFile(2.5, 4);
    CColorationItemEXT b(a, nullptr);
    EXPECT_TRUE(a == b);

    // Ink disabled: the levels do not count; enabled, the first count inks do.
    qelTypes::TRipInkLevels levels;
    b.GetInkLevels(&levels);
    levels.count = 1;
    levels.ids[0] = 7;
    levels.levels[0] = 100;
    b.SetInkLevels(&levels);
    // Only b has the levels so far. The items stay equal until ink is enabled on both, and are
    // equal again once a gets the same levels.
    EXPECT_TRUE(a == b);
    a.SetInkEnable(1);
    b.SetInkEnable(1);
    EXPECT_FALSE(a == b);
    a.SetInkLevels(&levels);
    EXPECT_TRUE(a == b);

    // Paths compare without regard to case; a NaN origin never matches.
    b.SetImageFile(NString("/D/tex.TIF"), false);
    EXPECT_TRUE(a == b);
    b.SetOriginVImageFile(std::nan(""), 3);
    a.SetOriginVImageFile(std::nan(""), 3);
    EXPECT_FALSE(a == b);
    // NaN differs even from itself, so comparing field by field would fail here. An item has to be
    // recognised as equal to itself by identity.
    EXPECT_TRUE(a == a);
}

// Counts the references the items hold on texture files.
struct CountingList : CImageFileRefs {
    std::map<std::string, int> counts;
    int AddFileRef(const std::string& path) override
    {
        ++counts[path];
        return 0;
    }
    int RemoveFileRef(const std::string& path) override
    {
        --counts[path];
        return 0;
    }
};

TEST(ColorationItemEXT, TexturesAreRegisteredWithTheSharedFileList)
{
    CountingList list;
    // The pointer is program-wide and the list is a local, so it has to be reset before the test
    // ends.
    sFileSharedList = &list;
    {
        CColorationItemEXT item = makeItem("/d");
        item.SetImageFile(NString("tex/a.tif"), false);
        // The reference is kept under the full path, although the texture was given relative to
        // the folder.
        EXPECT_EQ(list.counts["/d/tex/a.tif"], 1);
        item.SetImageFile(NString("/e/b.tif"), false);
        // Replacing a texture releases the old file as well as registering the new one.
        EXPECT_EQ(list.counts["/d/tex/a.tif"], 0);
        EXPECT_EQ(list.counts["/e/b.tif"], 1);
        item.DeleteImageFile();
        EXPECT_EQ(list.counts["/e/b.tif"], 0);
        item.SetImageFile(NString("/e/c.tif"), false);
    }
    EXPECT_EQ(list.counts["/e/c.tif"], 0); // let go with the item
    sFileSharedList = nullptr;
}

TEST(ColorationEXT, SettingsPasswordsAndInkSetting)
{
    CNewDataController controller;
    const NPath folder("/work");
    CColorationEXT ext(&controller, nullptr, 2, "Coated FOGRA39", &folder, nullptr);
    EXPECT_EQ(ext.GetClassID(), qelfolders::FourCC('C', 'l', 'x', 'o'));
    EXPECT_EQ(ext.GetColorSpace(), 2);
    EXPECT_EQ(ext.GetColorProfileIntent(), -1);
    EXPECT_EQ(ext.GetColorProfileBlackPointCompensation(), -1);
    EXPECT_FALSE(ext.GetPreserveColors());
    char name[65];
    ext.GetColorProfileName(name, 64);
    EXPECT_STREQ(name, "Coated FOGRA39");
    // No proofing profile has been set, and the name read is that of the colour profile.
    ext.GetProofingProfileName(name, 64);
    EXPECT_STREQ(name, "Coated FOGRA39");
    EXPECT_EQ(ext.GetProofingSimulationBlackInk(), -1);
    EXPECT_EQ(ext.GetProofingSimulationWhitePaper(), -1);

    ext.SetColorSpace(3, "Lab", 1, 2, 1);
    EXPECT_EQ(ext.GetColorSpace(), 3);
    EXPECT_TRUE(ext.GetPreserveColors());
    EXPECT_EQ(ext.GetColorProfileIntent(), 2);

    ext.SetPassword("secret");
    // 33 characters are one more than the 32 read back below. A password that is too long is
    // ignored and does not clear the old one.
    ext.SetPassword(std::string(33, 'x').c_str()); // too long: the old one stays
    char password[40] = "";
    ext.GetPassword(password, 32);
    EXPECT_STREQ(password, "secret");
    ext.ClearPassword();
    ext.GetPassword(password, 32);
    EXPECT_STREQ(password, "");

    // The setter reports 0 for a refused name and 1 for a stored one. The getter does the same
    // when the buffer is too short, as with 3 for the ten characters of this name.
    EXPECT_EQ(ext.SetInkSettingName(std::string(64, 'i').c_str()), 0);
    EXPECT_EQ(ext.SetInkSettingName("Eight inks"), 1);
    char ink[64];
    EXPECT_EQ(ext.GetInkSettingName(ink, 63), 1);
    EXPECT_STREQ(ink, "Eight inks");
    EXPECT_EQ(ext.GetInkSettingName(ink, 3), 0);
    // Ink is enabled first, so the null below comes from the cleared name and not from the ink
    // switch.
    ext.SetInkEnable(1);
    ext.ClearInkSettingName();
    EXPECT_EQ(ext.GetInkColorsAddr(), nullptr);

    unsigned char longName[41] = {40};
    std::memset(longName + 1, 'n', 40);
    ext.SetName(longName);
    unsigned char stored[34];
    ext.GetName(stored);
    EXPECT_EQ(stored[0], 32);
}

TEST(ColorationEXT, InkColoursComeFromThePrintSchemeOfTheInkSetting)
{
    CNewDataController memory;
    CColorationEXT ext(&memory, nullptr, 0, "", nullptr, nullptr);
    ext.SetInkSettingName("Six Inks");
    ext.SetInkEnable(1);
    EXPECT_EQ(ext.GetInkColorsAddr(), nullptr); // no print-scheme list

    qeltest::TempDir dir;
    // The scheme name differs from the ink setting in case only, so finding it shows that the
    // lookup ignores case.
    dir.write("rip/schemes/six.xml",
              "<PrintScheme Name=\"six inks\"><InkSet NumChannels=\"1\">"
              "<Ink Id=\"4\" ShortName=\"O\" RGB=\"255,128,0\"/></InkSet></PrintScheme>");
    CStRipSettingsList list;
    CStRipSettingsList::SetFolder(qeltest::Utf8Marked(dir / "rip/schemes").c_str(), false);
    const qelTypes::TRipInkColors* inks = ext.GetInkColorsAddr();
    ASSERT_NE(inks, nullptr);
    // Comparing addresses shows that the colours are the scheme's own table and not a copy held by
    // the coloration.
    EXPECT_EQ(inks, CStRipSettingsList::Settings()->SearchByName("Six Inks", false)->GetInkColorsAddr());
    EXPECT_EQ(inks->count, 1);
    EXPECT_EQ(inks->ids[0], 4);

    // This name leads to the built-in generic set, which needs no file in the scheme folder.
    ext.SetInkSettingName("generic CMYK inkset");
    EXPECT_EQ(ext.GetInkColorsAddr(), CStRipSettingsList::GenericCMYK()->GetInkColorsAddr());
    ext.SetInkSettingName("Unknown");
    EXPECT_EQ(ext.GetInkColorsAddr(), nullptr);
    // The name is known again, so only the disabled ink can explain the null: both are needed to
    // get colours.
    ext.SetInkSettingName("Six Inks");
    ext.SetInkEnable(0);
    EXPECT_EQ(ext.GetInkColorsAddr(), nullptr);
}

TEST(ColorationEXT, ItemExtensionsAreOwnedCopiedAndCompared)
{
    CNewDataController controller;
    const NPath folder("/work");
    CColorationEXT a(&controller, nullptr, 0, "sRGB", &folder, nullptr);
    // With no source item, a new one is made on channel 0 that takes its folder from the
    // coloration.
    CColorationItemEXT* fresh = a.NewItem(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetChannelNo(), 0);
    EXPECT_EQ(NString(fresh->GetRelativePath()).Data(), "/work/");
    // The source item below is on channel 1, so channel 4 identifies the fresh one and 9 matches
    // neither.
    fresh->SetChannelNo(4);
    CColorationItemEXT source = makeItem();
    a.NewItem(&source);
    EXPECT_EQ(a.GetColorationItemFromChannelNo(4), fresh);
    EXPECT_EQ(a.GetColorationItemFromChannelNo(9), nullptr);

    CColorationEXT b(a, nullptr);
    EXPECT_EQ(b.CountItems(), 2);
    EXPECT_TRUE(a == b);
    // The first two items still match, so the comparison must also look at the number of items.
    b.NewItem(nullptr); // one trailing extra item
    EXPECT_FALSE(a == b);
    b.DisposeItem(b.ItemAt(2));
    EXPECT_TRUE(a == b);
    // The edit reaches b only. If the copy shared its items with a, the two would still be equal.
    b.GetColorationItemFromChannelNo(4)->SetComments("changed");
    EXPECT_FALSE(a == b);

    // Assignment replaces the items b had, which undoes the changed comment.
    b = a;
    EXPECT_TRUE(a == b);
    EXPECT_NE(b.ItemAt(0), a.ItemAt(0)); // copies, not shared
    b.DisposeAllItems();
    EXPECT_EQ(b.CountItems(), 0);
}

TEST(ColorationsEXT, HoldsSearchesAndNamesColorationExtensions)
{
    CNewDataController controller;
    const NPath folder("/designs");
    CColorationsEXT all(&controller, &folder);
    EXPECT_EQ(all.GetClassID(), qelfolders::FourCC('C', 'l', 'x', 's'));
    EXPECT_EQ(NString(all.GetRelativePath()).Data(), "/designs/");
    // Here a null source makes nothing, whereas a single coloration answers the same call with a
    // new item.
    EXPECT_EQ(all.NewItem(nullptr), nullptr);

    const unsigned char summer[] = "\x06Summer";
    CColorationEXT* first = all.NewItem(0, "sRGB");
    CColorationEXT* second = all.NewItem(2, "Coated");
    CColorationEXT* third = all.NewItem(first);
    // Both names are set after the copy was made, so two separate entries match, with the unnamed
    // second one between them.
    first->SetName(summer);
    third->SetName(summer);
    EXPECT_EQ(NString(second->GetRelativePath()).Data(), "/designs/");
    EXPECT_EQ(all.SearchItem(summer, nullptr), first);
    // The second argument is where the search left off: it goes on behind that entry, so passing
    // each hit back in walks through the duplicates until null.
    EXPECT_EQ(all.SearchItem(summer, first), third);
    EXPECT_EQ(all.SearchItem(summer, third), nullptr);
    // The first four letters alone do not match; the whole name has to.
    EXPECT_EQ(all.SearchItem(reinterpret_cast<const unsigned char*>("\x04Summ"), nullptr), nullptr);

    all.DisposeItem(first);
    EXPECT_EQ(all.CountItems(), 2);
    // With the first match gone, a search from the start finds the copy, which does not depend on
    // the coloration it was made from.
    EXPECT_EQ(all.SearchItem(summer, nullptr), third);
    all.DisposeAllItems();
    EXPECT_EQ(all.CountItems(), 0);
}

} // namespace
