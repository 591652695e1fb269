// The older coloration settings record in its stream, container and file
// forms, and against an older-model coloration.
#include "CColoration.h"
#include "CColorationEXT.h"
#include "CColorationSettings.h"
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "DiskFull.h"
#include "NXML.h"
#include "QelFolders.h"
#include "TempDir.h"
#include "UXmlColorationSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using qelfolders::FourCC;

// Each byte goes through uint8_t before it is shifted, because a plain char may be signed: the
// last byte of -20 is 0xEC and would otherwise spread ones over the higher bytes. The caller must
// leave four bytes from at onwards.
uint32_t be32(const std::vector<char>& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// The buffer has the record's full name size, so GetName has no reason to refuse and a false
// result is a failure.
std::string nameOf(const CColorationSettings& settings)
{
    char name[CColorationSettings::kNameSize];
    EXPECT_TRUE(settings.GetName(name, sizeof name));
    return name;
}

std::string inkNameOf(const CColorationSettings& settings)
{
    char name[CColorationSettings::kInkNameSize];
    EXPECT_TRUE(settings.GetInkSettingName(name, sizeof name));
    return name;
}

// Every field away from its initial value.
void fill(CColorationSettings& s)
{
    // Ten characters but twelve bytes in UTF-8, which lets the file test tell a size in characters
    // from one in bytes.
    s.SetName("Summer \xC3\xA9t\xC3\xA9");
    s.SetBackPredominance(10);
    // Negative, to show that the sign survives: FF FF FF EC in the stream, "-20" in the container.
    s.SetForePredominance(-20);
    s.SetDarkPredominance(30);
    s.SetDarkMode(2);
    s.SetSupportDensity(40);
    s.SetMaxInk(3000);
    s.SetSimulationType(1);
    s.GetProfileInfo()->SetProfileName("Coated FOGRA39");
    s.GetProfileInfo()->SetColorSpace(2);
    s.GetProfileInfo()->SetRenderingIntent(3);
    s.GetProfileInfo()->SetBlackPointCompensation(1);
    s.GetProfileInfo()->SetPreserveColors(1);
    s.GetProofingInfo()->SetProfileName("Proof");
    s.GetProofingInfo()->SetRenderingIntent(1);
    s.GetProofingInfo()->SetWhitePaper(1);
    s.GetProofingInfo()->SetBlackInk(0);
    s.GetProofingInfo()->SetShowGammut(1);
    const uint8_t gamut[3] = {10, 20, 30};
    s.GetProofingInfo()->SetColorGammut(gamut);
    s.GetProofingInfo()->SetColorGammutSpace(0);
    s.GetProofingInfo()->Show(1);
    s.SetColorationLocation(2);
    s.SetInkEnable(1);
    EXPECT_TRUE(s.SetInkSettingName("Eight Inks"));
}

// Compares through the getters, and the two info parts through their own operators. Pass false for
// darkMode after a trip through the stream, which does not carry that field; the container and XML
// forms do.
void expectSameFields(CColorationSettings& a, CColorationSettings& b, bool darkMode = true)
{
    EXPECT_EQ(nameOf(a), nameOf(b));
    EXPECT_EQ(a.GetBackPredominance(), b.GetBackPredominance());
    EXPECT_EQ(a.GetForePredominance(), b.GetForePredominance());
    EXPECT_EQ(a.GetDarkPredominance(), b.GetDarkPredominance());
    if (darkMode) {
        EXPECT_EQ(a.GetDarkMode(), b.GetDarkMode());
    }
    EXPECT_EQ(a.GetSupportDensity(), b.GetSupportDensity());
    EXPECT_EQ(a.GetMaxInk(), b.GetMaxInk());
    EXPECT_EQ(a.GetSimulationType(), b.GetSimulationType());
    EXPECT_TRUE(*a.GetProfileInfo() == *b.GetProfileInfo());
    EXPECT_TRUE(*a.GetProofingInfo() == *b.GetProofingInfo());
    EXPECT_EQ(a.GetColorationLocation(), b.GetColorationLocation());
    EXPECT_EQ(a.IsInkEnable(), b.IsInkEnable());
    EXPECT_EQ(inkNameOf(a), inkNameOf(b));
}

TEST(ColorationSettingsRecord, InitialValuesAndClass)
{
    int owner = 0;
    // The owner is just an address here: the record hands the same pointer back from GetSuper.
    CColorationSettings s("Default", &owner);
    EXPECT_EQ(s.GetClassID(), FourCC('C', 'o', 'S', 'e'));
    EXPECT_EQ(s.GetSuper(), &owner);
    EXPECT_EQ(nameOf(s), "Default");
    EXPECT_EQ(s.GetBackPredominance(), 255);
    EXPECT_EQ(s.GetForePredominance(), 255);
    EXPECT_EQ(s.GetDarkPredominance(), 102);
    EXPECT_EQ(s.GetDarkMode(), 0);
    EXPECT_EQ(s.GetSupportDensity(), 255);
    EXPECT_EQ(s.GetMaxInk(), 2295);
    EXPECT_EQ(s.GetSimulationType(), 0);
    EXPECT_EQ(s.GetColorationLocation(), 0);
    EXPECT_EQ(s.IsInkEnable(), 0);
    EXPECT_EQ(inkNameOf(s), "");

    fill(s);
    CColorationSettings copy("Other", s, nullptr);
    EXPECT_EQ(nameOf(copy), "Other");
    // The names and owners differ at this point, so equality covers the settings alone. Code that
    // looks for the same record must compare names itself.
    EXPECT_TRUE(copy == s);
    copy.SetMaxInk(1);
    EXPECT_FALSE(copy == s);
    s.Reset();
    // Reset empties the name rather than going back to the "Default" given at construction, while
    // the owner stays.
    EXPECT_EQ(nameOf(s), "");
    EXPECT_EQ(s.GetMaxInk(), 2295);
    EXPECT_EQ(s.GetSuper(), &owner);
}

TEST(ColorationSettingsRecord, StreamIsBigEndianAndKeepsAllButTheDarkMode)
{
    CColorationSettings s("", nullptr);
    fill(s);
    const uint32_t infos = s.GetProfileInfo()->GetStreamSize() + s.GetProofingInfo()->GetStreamSize();
    // The fixed part adds up as 4 bytes of version, 256 of name, 6 x 4 of integers, then after the
    // two infos 4 of location, 1 of ink switch, 64 of ink name and 955 zeros: 1308.
    ASSERT_EQ(s.GetStreamSize(), 1308 + infos);
    // Filled with 'x' so that a byte SaveToStream fails to write shows up, above all in the name
    // field's end and the closing zeros.
    std::vector<char> bytes(s.GetStreamSize(), 'x');
    ASSERT_EQ(s.SaveToStream(bytes.data()), 0);
    EXPECT_EQ(be32(bytes, 0), 0x00010000u);
    EXPECT_EQ(std::string(bytes.data() + 4), "Summer \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(bytes[4 + 255], 0);
    // The order is back, fore, dark, support density, maximum ink, simulation type. The dark mode,
    // 2 in fill, would stand between 30 and 40 and is absent.
    const uint32_t ints[] = {10, uint32_t(-20), 30, 40, 3000, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(be32(bytes, 260 + 4 * i), ints[i]) << i;
    // 284 is 4 + 256 + 24, the end of the integers; the infos follow with sizes of their own, so
    // later offsets have to be worked out from them.
    const size_t after = 284 + infos;
    EXPECT_EQ(be32(bytes, after), 2u);
    EXPECT_EQ(bytes[after + 4], 1);
    EXPECT_EQ(std::string(bytes.data() + after + 5), "Eight Inks");
    for (size_t i = after + 5 + 64; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0) << i;

    CColorationSettings back("", nullptr);
    // A value that fill does not use: finding 7 after the load proves that reading leaves the dark
    // mode alone instead of resetting it.
    back.SetDarkMode(7);
    EXPECT_EQ(back.LoadFromStream(bytes.data(), long(bytes.size())), 0);
    EXPECT_EQ(back.GetStreamVersion(), 0x00010000);
    EXPECT_EQ(back.GetDarkMode(), 7);
    expectSameFields(back, s, false);

    CColorationSettings kept("Kept", nullptr);
    // One byte less than the full size is refused, and the record keeps its name.
    EXPECT_EQ(kept.LoadFromStream(bytes.data(), long(bytes.size()) - 1),
              CColorationSettings::kErrShortStream);
    EXPECT_EQ(nameOf(kept), "Kept");
}

TEST(ColorationSettingsRecord, DarkPredominanceRules)
{
    CColorationSettings s("", nullptr);
    // The setter stops at 254 because a stored 255 means unset; a real value of 255 would be read
    // back as 102.
    s.SetDarkPredominance(255);
    EXPECT_EQ(s.GetDarkPredominance(), 254);
    s.SetDarkPredominance(200);
    EXPECT_EQ(s.GetDarkPredominance(), 200);

    // A stored 255 (unset) reads as 102 from a stream and a container.
    std::vector<char> bytes(s.GetStreamSize());
    s.SaveToStream(bytes.data());
    // The dark predominance is the third integer, at 260 + 8, and + 3 is its lowest byte. The
    // upper three are already zero from the saved 200, so this one byte makes the value 255.
    bytes[260 + 8 + 3] = char(255);
    CColorationSettings fromStream("", nullptr);
    ASSERT_EQ(fromStream.LoadFromStream(bytes.data(), long(bytes.size())), 0);
    EXPECT_EQ(fromStream.GetDarkPredominance(), 102);

    CNewDataController heap;
    CDataContainer container(&heap);
    // The item's value is text, and its size of 4 counts the closing zero.
    ASSERT_EQ(container.AddItem(FourCC('d', 'k', 'P', 'r'), 0, "DarkPredominance", "255", 4, nullptr), 0);
    CColorationSettings fromContainer("", nullptr);
    // 102 is also the initial value, so without this 7 the test would pass even if the item were
    // ignored.
    fromContainer.SetDarkPredominance(7);
    fromContainer.SetSettingsFromContainer(container);
    EXPECT_EQ(fromContainer.GetDarkPredominance(), 102);
}

TEST(ColorationSettingsRecord, TextsAreBoundedAndTerminated)
{
    CColorationSettings s("", nullptr);
    EXPECT_TRUE(s.SetInkSettingName(std::string(63, 'i').c_str()));
    // An ink name that does not fit with its zero in 64 bytes is refused and the earlier one
    // stays, unlike a record name, which is cut.
    EXPECT_FALSE(s.SetInkSettingName(std::string(64, 'j').c_str()));
    EXPECT_EQ(inkNameOf(s), std::string(63, 'i'));

    // Names are cut to 255 bytes without splitting a UTF-8 character. After 254 letters the
    // two-byte character would need byte 256, so both its bytes go; after 253 it ends exactly at
    // 255 and stays. The bytes 8E 8E are not valid UTF-8, so there the cut falls plainly at 255.
    struct Case {
        std::string in, kept;
    } const names[] = {
        {std::string(300, 'a'), std::string(255, 'a')},
        {std::string(254, 'a') + "\xC3\xA9", std::string(254, 'a')}, // not half a character
        {std::string(253, 'a') + "\xC3\xA9", std::string(253, 'a') + "\xC3\xA9"},
        {std::string(254, 'a') + "\x8E\x8E", std::string(255, 'a').substr(0, 254) + "\x8E"}, // Mac Roman
    };
    for (const auto& c : names) {
        s.SetName(c.in.c_str());
        EXPECT_EQ(nameOf(s), c.kept) << c.in.size();
    }
    s.SetName("Exact");
    // Five letters need six bytes with the zero, so this buffer is one too small and the next just
    // fits.
    char exact[5];
    EXPECT_FALSE(s.GetName(exact, sizeof exact));
    char room[6];
    EXPECT_TRUE(s.GetName(room, sizeof room));
    EXPECT_FALSE(s.GetInkSettingName(exact, 0));

    // A stream's name field without a zero, container texts of 256 bytes.
    std::vector<char> bytes(s.GetStreamSize());
    s.SaveToStream(bytes.data());
    std::memset(bytes.data() + 4, 'n', 256);
    // The ink name field is found from the end: 955 closing bytes, then its own 64. Both text
    // fields now lack a zero, so the reader has to end them itself, giving up the last byte: 255
    // and 63 letters remain.
    std::memset(bytes.data() + bytes.size() - 955 - 64, 'k', 64);
    CColorationSettings fromStream("", nullptr);
    fromStream.LoadFromStream(bytes.data(), long(bytes.size()));
    EXPECT_EQ(nameOf(fromStream), std::string(255, 'n'));
    EXPECT_EQ(inkNameOf(fromStream), std::string(63, 'k'));

    CNewDataController heap;
    CDataContainer container(&heap);
    const std::string longText(400, 'c');
    // The size of 400 leaves out the string's zero, so the reader can rely neither on an end mark
    // nor on the length fitting.
    ASSERT_EQ(container.AddItem(FourCC('n', 'a', 'm', 'e'), 0, "Name", longText.data(), 400, nullptr), 0);
    ASSERT_EQ(
        container.AddItem(FourCC('i', 'n', 'k', 'N'), 0, "InkSettingName", longText.data(), 400, nullptr), 0);
    CColorationSettings fromContainer("", nullptr);
    fromContainer.SetSettingsFromContainer(container);
    EXPECT_EQ(nameOf(fromContainer), std::string(255, 'c'));
    EXPECT_EQ(inkNameOf(fromContainer), std::string(63, 'c'));
}

TEST(ColorationSettingsRecord, ContainerFormRoundTrips)
{
    CColorationSettings s("", nullptr);
    fill(s);
    CNewDataController heap;
    CDataContainer container(&heap);
    ASSERT_EQ(s.GetSettingsAsContainer(container), 0);
    char text[16] = {};
    // The size goes in as the room in the buffer and comes back as the item's length, 4 for "-20"
    // and its zero.
    int32_t size = sizeof text;
    ASSERT_EQ(container.GetItemIndexed(FourCC('f', 'r', 'P', 'r'), 0, 1, text, &size), 0);
    EXPECT_EQ(size, 4);
    EXPECT_STREQ(text, "-20");
    // The profile's and the proofing's items lie in the same container as the record's own, not in
    // nested ones.
    EXPECT_EQ(container.CountItems(FourCC('p', 'N', 'm', 'e'), 0), 1);
    EXPECT_EQ(container.CountItems(FourCC('s', 'G', 'C', 'l'), 0), 1);

    CColorationSettings back("", nullptr);
    ASSERT_EQ(back.SetSettingsFromContainer(container), 0);
    expectSameFields(back, s);
}

class ColorationSettingsFile : public ::testing::Test {
protected:
    qeltest::TempDir dir;
};

TEST_F(ColorationSettingsFile, OlderXMLRoundTripsWith27Items)
{
    CColorationSettings s("", nullptr);
    fill(s);
    const std::string path = dir / "Summer.xml";
    ASSERT_EQ(UXmlColorationSettings::SaveSetting(path, s), 0);

    NXML document;
    ASSERT_TRUE(document.LoadFromFile(path, true));
    EXPECT_EQ(document.GetMainKey(), "Data");
    NDataContainerArray items;
    ASSERT_TRUE(document.GetObjectsForKey("Data", items));
    // Eight items of the record itself, five of the profile, eleven of the proofing, then the
    // location and the two ink items: 27. Their order is part of the check.
    ASSERT_EQ(items.size(), 27u);
    const char* codes[] = {"name", "bkPr", "frPr", "dkPr", "dkMd", "spDn", "mxIk", "smMd", "pNme",
                           "pRdI", "pCSp", "pBPt", "pPre", "sNme", "sCSp", "sPre", "sRdI", "sBPt",
                           "sWhP", "sBkI", "sGSw", "sGCl", "sGSp", "sGAc", "cloc", "inkE", "inkN"};
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(static_cast<NXML*>(items[i])->GetMainKey(), codes[i]) << i;
    NXML value;
    ASSERT_TRUE(document.GetObjectForKey("Data.sGCl.Content.Value", value, -1));
    // The gamut bytes 10, 20 and 30 in hexadecimal, followed by a fourth byte of zero.
    EXPECT_EQ(value.GetMainValue(), "0A141E00");
    ASSERT_TRUE(document.GetObjectForKey("Data.name.Content.Size", value, -1));
    EXPECT_EQ(value.GetMainValue(), "10"); // characters, not bytes
    ASSERT_TRUE(document.GetObjectForKey("Data.frPr.Content.Name", value, -1));
    EXPECT_EQ(value.GetMainValue(), "ForePredominance");
    ASSERT_TRUE(document.GetObjectForKey("Data.frPr.Content.ID", value, -1));
    EXPECT_EQ(value.GetMainValue(), "0");

    CColorationSettings back("Old", nullptr);
    // Unlike the stream, the file carries the dark mode, so this 9 must give way to the saved 2.
    back.SetDarkMode(9);
    ASSERT_EQ(UXmlColorationSettings::LoadSetting(path, back), 0);
    expectSameFields(back, s);

    // The unset dark predominance comes back as 102.
    CColorationSettings unset("", nullptr);
    std::string text = qeltest::TempDir::read(path);
    const std::string from = "<Value>30</Value>";
    ASSERT_NE(text.find(from), std::string::npos);
    // Only the first match is replaced. That is the dark predominance, since the items before it
    // hold the name, 10 and -20; a new value in fill must keep it so.
    text.replace(text.find(from), from.size(), "<Value>255</Value>");
    ASSERT_EQ(UXmlColorationSettings::LoadSetting(dir.write("unset.xml", text), unset), 0);
    EXPECT_EQ(unset.GetDarkPredominance(), 102);
}

TEST_F(ColorationSettingsFile, FailuresComeBackAsCodes)
{
    CColorationSettings s("Kept", nullptr);
    s.SetMaxInk(5);
    EXPECT_EQ(UXmlColorationSettings::LoadSetting(dir.write("broken.xml", "<Data><name>"), s), -43);
    EXPECT_EQ(UXmlColorationSettings::LoadSetting(dir / "missing.xml", s), -43);
    // A failed load therefore still costs the record its values: the 5 set above is gone. A caller
    // who needs them should load into a second record.
    EXPECT_EQ(s.GetMaxInk(), 2295); // reset before reading
    // XML that reads well but holds no items gives -36, apart from the -43 of a file that is
    // missing or cannot be parsed.
    EXPECT_EQ(UXmlColorationSettings::LoadSetting(dir.write("other.xml", "<Data/>"), s), -36);
    // Unknown items are passed over, and one known item with nothing but its value is enough for
    // success.
    EXPECT_EQ(UXmlColorationSettings::LoadSetting(dir.write("skips.xml",
                                                            "<Data><zzzz/><mxIk><Content>"
                                                            "<Value>77</Value></Content></mxIk></Data>"),
                                                  s),
              0);
    EXPECT_EQ(s.GetMaxInk(), 77);
    EXPECT_EQ(UXmlColorationSettings::SaveSetting(dir / "no/such/folder/x.xml", s), -43);

    // A save that fails leaves the file that was there whole.
    const std::string path = dir.write("whole.xml", "old content");
    {
        qeltest::ScopedDiskFull full(64);
        EXPECT_EQ(UXmlColorationSettings::SaveSetting(path, s), -43);
    }
    EXPECT_EQ(qeltest::TempDir::read(path), "old content");
}

TEST(ColorationSettingsColoration, CopiesComparesAndFillsAnOlderColoration)
{
    CNewDataController heap;
    CColoration coloration(&heap, nullptr, 0, "", nullptr);
    coloration.SetBackPredominance(11);
    coloration.SetMaxInk(1234);
    coloration.SetDarkPredominance(255);
    coloration.SetLocation(1);
    coloration.GetDataEXT()->GetProofingInfo()->SetWhitePaper(1);

    CColorationSettings s("", nullptr);
    // Assignment also takes the proofing values, which the coloration keeps in its extension data.
    s = coloration;
    EXPECT_EQ(s.GetBackPredominance(), 11);
    EXPECT_EQ(s.GetMaxInk(), 1234);
    // The 255 given to the coloration arrives as 254, the same limit the record's own setter
    // keeps.
    EXPECT_EQ(s.GetDarkPredominance(), 254);
    EXPECT_EQ(s.GetColorationLocation(), 1);
    EXPECT_EQ(s.GetProofingInfo()->GetWhitePaper(), 1);
    EXPECT_TRUE(s == coloration);
    s.SetSupportDensity(3);
    EXPECT_FALSE(s == coloration);

    CColorationSettings applied("", nullptr);
    applied.SetForePredominance(12);
    applied.SetDarkMode(1);
    applied.SetSimulationType(1);
    applied.SetColorationLocation(2);
    applied.GetProofingInfo()->SetBlackInk(1);
    // The other direction writes the fields not set here too, so the initial 102 replaces the
    // coloration's earlier dark predominance.
    applied.FillColoration(coloration);
    EXPECT_EQ(coloration.GetForePredominance(), 12u);
    EXPECT_EQ(coloration.GetDarkMode(), 1u);
    EXPECT_EQ(coloration.GetDarkPredominance(), 102u);
    EXPECT_EQ(coloration.GetLocation(), 2);
    EXPECT_EQ(coloration.IsInkEnable(), 0);
    EXPECT_EQ(coloration.GetDataEXT()->GetProofingInfo()->GetBlackInk(), 1);
    EXPECT_TRUE(applied == coloration);
}

} // namespace
