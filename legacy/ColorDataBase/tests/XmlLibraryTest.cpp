/*
 * Checks the import of gradients from an XML colour library into a database table, end to end. The
 * helpers build a gradient, turn it into XML text and wrap that in a library document; the import
 * then fills the fixture's table, and the tests compare the return code and the records read back.
 * Field indexes travel in a two-element array, gradient first and name second, or as null when the
 * import has to find or make the fields itself.
 */
#include "CStConvertColor.h"
#include "LibraryTestSupport.h"
#include "NColor.h"
#include "NGradient.h"
#include "NXML.h"
#include "UVDBTable_v3.h"
#include "UXMLvsViewDB.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using librarytest::LibraryTest;

// Serialises the gradient and sets its GradientName on the main key, so the text has the form the
// import reads. Another element name is patched in afterwards, in the text alone.
std::string xmlOf(NGradient gradient, const std::string& name, const char* element = "Gradient")
{
    std::ostringstream out;
    NXML data = gradient.Data();
    data.SetAttributeForKey(data.GetMainKey(), "GradientName", name);
    data.SaveToStream(out, 0);
    std::string text = out.str();
    if (std::string(element) != "Gradient") {
        // The search takes the first opening and the last closing tag, so only the outermost
        // element is renamed. 9 and 11 are the lengths of the two search strings; the attributes
        // after the opening name stay as they are.
        text.replace(text.find("<Gradient"), 9, std::string("<") + element);
        text.replace(text.rfind("</Gradient>"), 11, std::string("</") + element + ">");
    }
    return text;
}

// The array holds four values, the last one 0, so that a space with a fourth component has a value
// to read.
NGradient ramp(unsigned space, double a, double b, double c)
{
    const double v[4] = {a, b, c, 0};
    return NGradient(256, NColor(space, NColor::ComponentsBySpace(space), v), false, nullptr);
}

class XmlLibraries : public LibraryTest {
protected:
    NXML document(const std::string& children, const std::string& profile = "NULL")
    {
        NXML xml;
        std::istringstream in("<ColorLibrary iccProfilePath=\"" + profile + "\">" + children +
                              "</ColorLibrary>");
        // An EXPECT, not an ASSERT: the function returns a value, and ASSERT macros work only in
        // functions returning void.
        EXPECT_TRUE(xml.LoadFromStream(in));
        return xml;
    }
    // Returns code and name of each selected record. Sorting by code makes the comparisons
    // independent of the order in which the table hands out its records.
    std::vector<std::pair<uint32_t, std::string>> records()
    {
        std::vector<std::pair<uint32_t, std::string>> out;
        const int name = UVDBTable_v3::FindFieldByName(table, "Name", 0);
        fbl::SetIterator it(table->SelectAllRecords());
        for (fbl::REC_ID id = it.First(); id; id = it.Next()) {
            // Makes this record the current one; the two value reads below take no record ID and
            // depend on it.
            table->put_RecID(id);
            char text[256] = {};
            UVDBTable_v3::GetFieldValue(table, name, 19, text, sizeof text);
            // A stored name has three bytes ahead of its text, which are skipped so that tests can
            // compare with plain names. An empty field gives an empty string.
            out.emplace_back(UVDBTable_v3::GetCodeField(table)->get_Value()->get_ULong(),
                             text[0] ? std::string(text + 3) : std::string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    CStConvertColor converter;
};

using Records = std::vector<std::pair<uint32_t, std::string>>;

TEST_F(XmlLibraries, ANewTableGetsFloatGradientFieldsAndOneRecordPerGradient)
{
    const std::string children = xmlOf(ramp(NColor::kSpaceRGB, 1, 0, 0), "Red") +
                                 xmlOf(ramp(NColor::kSpaceRGB, 0, 1, 0), "Green", "gradient") +
                                 xmlOf(ramp(NColor::kSpaceRGB, 0, 1, 0), "Green") +
                                 xmlOf(ramp(NColor::kSpaceRGB, 0, 0, 1), "Blue");
    NXML xml = document(children, "");
    // With append 0 and no field array, the import creates the fields in the still empty table.
    ASSERT_EQ(UXMLvsViewDB::ImportFromColorLib(table, &xml, 0, nullptr, nullptr), 0);
    const int gradient = UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, gradient), 135);
    EXPECT_GT(UVDBTable_v3::GetCodeIndex(table), 0);
    EXPECT_GT(UVDBTable_v3::GetStatusIndex(table), 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldSize(table, UVDBTable_v3::FindFieldByName(table, "Name", 0)), 63);
    // Four elements give three records: the two Greens, one of them in a lower-case element, end
    // up as a single record, and Blue follows with code 3, without a gap.
    EXPECT_EQ(records(), (Records{{1, "Red"}, {2, "Green"}, {3, "Blue"}}));
    fbl::SetIterator it(table->SelectAllRecords());
    table->put_RecID(it.First());
    NGradient back;
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, gradient, &back));
    EXPECT_EQ(back.Space(), unsigned(NColor::kSpaceRGB));

    // Appending numbers after the largest code, even past deleted records.
    table->DeleteRecord(it.First());
    int pair[2];
    // The table now has its fields, so their indexes are looked up and handed to the next imports.
    UXMLvsViewDB::SearchFieldsFromColorLib(table, pair);
    NXML more = document(xmlOf(ramp(NColor::kSpaceRGB, 1, 1, 0), "Yellow"));
    ASSERT_EQ(UXMLvsViewDB::ImportFromColorLib(table, &more, 1, pair, nullptr), 0);
    // The largest remaining code is 3, so Yellow gets 4. Numbering by record count would give 2 +
    // 1 = 3 and collide with Blue.
    EXPECT_EQ(records(), (Records{{2, "Green"}, {3, "Blue"}, {4, "Yellow"}}));
    // Without append the table is emptied first.
    ASSERT_EQ(UXMLvsViewDB::ImportFromColorLib(table, &more, 0, pair, nullptr), 0);
    // Emptying the table also restarts the numbering at 1.
    EXPECT_EQ(records(), (Records{{1, "Yellow"}}));
    EXPECT_EQ(UXMLvsViewDB::ExportToColorLib(table, &more, 0, pair, nullptr), -1);
}

TEST_F(XmlLibraries, AFirstGradientOfAnotherSpaceAddsNoFieldsAndEveryFailureIsReported)
{
    NXML xml = document(xmlOf(ramp(NColor::kSpaceHSB, 0.5, 1, 1), "Hue") +
                        xmlOf(ramp(NColor::kSpaceRGB, 1, 0, 0), "Red"));
    // The first failure is the answer, though the later gradient fails
    // differently (no field to write into).
    EXPECT_EQ(UXMLvsViewDB::ImportFromColorLib(table, &xml, 0, nullptr, nullptr), -150);
    // The valid RGB gradient in second place does not make up for the first: no fields are created
    // on its behalf either.
    EXPECT_EQ(table->get_FieldCount(), 0u);
    EXPECT_EQ(table->get_RecordCount(), 0u);
}

TEST_F(XmlLibraries, AFailingGradientInTheMiddleIsNotReportedAsSuccess)
{
    NXML xml = document(xmlOf(ramp(NColor::kSpaceLab, 50, 10, 10), "One") +
                        xmlOf(ramp(NColor::kSpaceLab, 60, 10, 10), "Two") +
                        xmlOf(ramp(NColor::kSpaceLab, 70, 10, 10), "Three"));
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    // The gradient index goes in negated, the name index as it is. A braced list is evaluated left
    // to right, so the Gradient field is added before the Name field.
    int pair[2] = {-UVDBTable_v3::AddField(table, "Gradient", 138, 0, 0),
                   UVDBTable_v3::AddField(table, "Name", 19, 0, 63)};
    // Count the byte writes of one gradient's record, then fail the last
    // one of the second record.
    int writes = 0;
    // The count never falls below 0, so this hook fails nothing and only counts.
    fbl::testing::SetBytesWriteFailure([&writes] { return ++writes < 0; });
    ASSERT_EQ(UXMLvsViewDB::ImportFromColorLib(table, &xml, 0, pair, nullptr), 0);
    const int perRecord = writes / 3;
    // The count must divide evenly by the three records; otherwise the failure planted below could
    // land in another record.
    ASSERT_EQ(perRecord * 3, writes);
    writes = 0;
    // With 4 writes a record, say, the 8th fails, which is the last of record two. The test is for
    // equality, so the writes of the third record go through again.
    fbl::testing::SetBytesWriteFailure([&writes, perRecord] { return ++writes == 2 * perRecord; });
    EXPECT_EQ(UXMLvsViewDB::ImportFromColorLib(table, &xml, 0, pair, nullptr), -3108);
    // The import carries on after the failure and still returns its code. The failed record is
    // gone but its number is used up: Three keeps code 3.
    EXPECT_EQ(records(), (Records{{1, "One"}, {3, "Three"}}));
}

} // namespace
