#include "CColoration.h"
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "NXML.h"
#include "QelFolders.h"
#include "TempDir.h"
#include "ULayoutTextFields.h"
#include "UXcmColoration.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const uint32_t kUserField = qelfolders::FourCC('I', 'D', 'u', 'C');

// A body with a whole number, a text, a decimal number, a date (no value
// travels) and a text the layout gives a value of its own.
const std::string kLayout =
    "<TITLE STRING=\"Card\">"
    "<BODY\tWIDTH=\"100\"\tHEIGHT=\"60\"\t"
    "<FIELD\tNAME=\"__USR_CLR_Size\"\tTYPE=\"8\"\tTOP=\"0\"\tLEFT=\"0\"\tWIDTH=\"50\"\tHEIGHT=\"10\"\t>\t"
    "<FIELD\tNAME=\"__USR_CLR_Note\"\tTYPE=\"19\"\tTOP=\"10\"\tLEFT=\"0\"\tWIDTH=\"50\"\tHEIGHT=\"10\"\t>\t"
    "<FIELD\tNAME=\"__USR_CLR_Ratio\"\tTYPE=\"13\"\tTOP=\"20\"\tLEFT=\"0\"\tWIDTH=\"50\"\tHEIGHT=\"10\"\t>\t"
    "<FIELD\tNAME=\"__USR_CLR_Day\"\tTYPE=\"16\"\tTOP=\"30\"\tLEFT=\"0\"\tWIDTH=\"50\"\tHEIGHT=\"10\"\t>\t"
    "<FIELD\tNAME=\"__USR_CLR_Given\"\tTYPE=\"19\"\tSTRING=\"Preset\"\tTOP=\"40\"\tLEFT=\"0\"\tWIDTH=\"50\"\t"
    "HEIGHT=\"10\"\t>>";

class XcmLayoutIData : public ::testing::Test {
protected:
    qeltest::TempDir dir;
    CNewDataController heap;
    CColoration coloration{&heap, nullptr, 0, "sRGB", nullptr};
    std::string layout = dir.write("card.lyt", kLayout);

    // The user field of that name as text, "<none>" when absent.
    std::string user(const std::string& name)
    {
        ULayoutTextFields::TPascal stored{};
        int32_t size = int32_t(stored.size());
        if (coloration.GetIDataContainer()->GetItemNamed(kUserField, 1, name.c_str(), stored.data(), &size) != 0)
            return "<none>";
        return ULayoutTextFields::FromPascal(stored.data(), size_t(size)).Data(NString::kEncodingUTF8);
    }
    std::string saved(const std::string& path, int16_t result = 0)
    {
        NXML document;
        EXPECT_EQ(UXcmColoration::SaveIData(&coloration, document, path), result);
        return document.GetMainValue();
    }
};

TEST_F(XcmLayoutIData, EntriesGoThroughTheLayoutFieldsOfTheirNames)
{
    NXML document;
    ASSERT_EQ(document.Create("IData"), 0);
    // Types come from the layout, not the entries; names must match exactly.
    document.SetValueForKey(document.GetMainKey(),
                            "[__USR_CLR_Size|19|42][__USR_CLR_Note|8|Caf\xC3\xA9][__usr_clr_Ratio|13|9]"
                            "[__USR_CLR_Day|19|today][Loose|19|x]");
    ASSERT_EQ(UXcmColoration::LoadIData(&coloration, document, layout), 0);
    EXPECT_EQ(user("Size"), "42");
    EXPECT_EQ(user("Note"), "Caf\xC3\xA9");
    EXPECT_EQ(user("Given"), "Preset");
    EXPECT_EQ(user("Loose"), "<none>");
    EXPECT_EQ(user("__usr_clr_Ratio"), "<none>");

    // The writer fills the layout from the coloration and writes its fields
    // by their own types; a date is never written.
    const std::string text = saved(layout);
    EXPECT_NE(text.find("[__USR_CLR_Size|8|42]"), std::string::npos) << text;
    EXPECT_NE(text.find("[__USR_CLR_Note|19|Caf\xC3\xA9]"), std::string::npos) << text;
    EXPECT_NE(text.find("[__USR_CLR_Given|19|Preset]"), std::string::npos) << text;
    EXPECT_EQ(text.find("__USR_CLR_Day"), std::string::npos) << text;
    EXPECT_EQ(text.find('['), 0u);
}

TEST_F(XcmLayoutIData, LayoutsThatCannotBeReadStoreAndWriteNothing)
{
    NXML document;
    ASSERT_EQ(document.Create("IData"), 0);
    document.SetValueForKey(document.GetMainKey(), "[__USR_CLR_Size|8|3]");
    const std::string missing = dir / "missing.lyt";
    EXPECT_EQ(UXcmColoration::LoadIData(&coloration, document, missing), -1);
    EXPECT_EQ(coloration.GetIDataContainer()->CountItems(kUserField, 1), 0);
    EXPECT_EQ(saved(dir / "missing.lyt", -1), "");

    NXML other;
    ASSERT_EQ(other.Create("IDataHex"), 0);
    EXPECT_EQ(UXcmColoration::LoadIData(&coloration, other, layout), -36);
    // An empty element reads nothing, not even the layout.
    NXML empty;
    ASSERT_EQ(empty.Create("idata"), 0);
    EXPECT_EQ(UXcmColoration::LoadIData(&coloration, empty, missing), 0);
}

} // namespace
