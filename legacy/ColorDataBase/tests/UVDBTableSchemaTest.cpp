/*
 * Checks how fields are created, named and described. Type codes 100 to 141 are six groups of
 * seven: colour and gradient in turn at 8, 16 and 32 bits, with the place inside a group giving
 * the colour space. Stored names may carry a tag after a bar, which the table's own calls add,
 * hide and keep in step with the type. Field indexes start at 1, and 0 stands for no field. Names
 * go in and out as C strings or length-prefixed strings, in Mac Roman unless a UTF-8 mark precedes
 * them.
 */
#include "CVDBColorManagementInfo.h"
#include "LibraryTestSupport.h"

#include <set>

using librarytest::LibraryTest;

namespace {

class TableSchema : public LibraryTest {};

// Gives the size expected right after a field is added with a maximum length of 0. It is worked
// out apart from the table's code, so that the two can be compared.
int expectedSize(int code)
{
    switch (code) {
    case 2:
    case 3:
        return 1;
    case 4:
    case 5:
        return 2;
    case 8:
    case 9:
    case 12:
    case 16:
    case 17:
        return 4;
    case 13:
        return 8;
    // This is the size when no maximum is given; a text field made with a maximum of 63 reports
    // 63.
    case 19:
        return 256;
    case 23:
        return 0; // no data yet
    case 92:
        return 256;
    default:
        break;
    }
    if (code >= 100 && code <= 141) {
        // Code 117 gives 17 / 7 = 2 and so 8 bytes, a 16-bit colour; code 121 gives 21 / 7 = 3 and
        // so 2528 bytes, a 16-bit gradient.
        const int group = (code - 100) / 7;
        const int sizes[] = {4, 1504, 8, 2528, 16, 4576};
        return sizes[group];
    }
    return 0;
}

TEST_F(TableSchema, EveryTypeCodeCreatesItsFieldOrNothing)
{
    const std::set<int> created = {2, 3, 4, 5, 8, 9, 12, 13, 16, 17, 19, 23, 92};
    // The loop runs through all values an unsigned char can hold, so a newly supported code makes
    // this test fail until the set above is extended.
    for (int code = 0; code <= 255; ++code) {
        const std::string name = "F" + std::to_string(code);
        const uint32_t before = table->get_FieldCount();
        const int index = UVDBTable_v3::AddField(table, name.c_str(), static_cast<unsigned char>(code), 0, 0);
        const bool expected = created.count(code) || (code >= 100 && code <= 141);
        if (!expected) {
            EXPECT_EQ(index, 0) << code;
            // A refused code must not leave a field behind, because the indexes of later fields
            // would shift.
            EXPECT_EQ(table->get_FieldCount(), before) << code;
            continue;
        }
        ASSERT_EQ(index, static_cast<int>(before) + 1) << code;
        const std::string stored = table->get_Field(index)->get_Name().utf8();
        if (const char* tag = UVDBTable_v3::GetTypeTag(code))
            EXPECT_EQ(stored, name + "|" + tag) << code;
        else
            EXPECT_EQ(stored, name) << code;
        EXPECT_EQ(UVDBTable_v3::GetFieldType(table, index), code);
        EXPECT_EQ(UVDBTable_v3::GetFieldSize(table, index), expectedSize(code)) << code;
        unsigned char visible[256];
        // The name comes back without its tag, as a length byte followed by the characters.
        ASSERT_TRUE(UVDBTable_v3::GetFieldName(table, index, visible));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(visible + 1), visible[0]), name);
    }
    // The database kinds under the colour codes.
    auto kindOf = [&](int code) {
        // Fields are looked up by name because refused codes take no index, so a code and its
        // index do not run in step.
        return table->get_Field(UVDBTable_v3::FindFieldByName(table, ("F" + std::to_string(code)).c_str(), 0))
            ->get_Type();
    };
    EXPECT_EQ(kindOf(103), fbl::kTypeULong);
    EXPECT_EQ(kindOf(110), fbl::kTypeBLOB);
    EXPECT_EQ(kindOf(117), fbl::kTypeULLong);
    EXPECT_EQ(kindOf(124), fbl::kTypeFixedBinary);
    EXPECT_EQ(kindOf(92), fbl::kTypeString);
    EXPECT_EQ(table->get_Field(UVDBTable_v3::FindFieldByName(table, "F131", 0))->get_MaxLength(), 16u);
    EXPECT_EQ(table->get_Field(UVDBTable_v3::FindFieldByName(table, "F141", 0))->get_MaxLength(), 4576u);
    // The 1504 bytes of an 8-bit gradient fit in one segment of 1536 bytes.
    EXPECT_EQ(table->get_Field(UVDBTable_v3::FindFieldByName(table, "F112", 0))->get_Segment(), 1536u);
    // The type code and size of a database kind the codes never create.
    auto llong = fbl::CreateNumericField(table.get(), "Wide", fbl::kTypeLLong);
    const int wide = UVDBTable_v3::FindFieldByName(table, "Wide", 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, wide), 10);
    EXPECT_EQ(UVDBTable_v3::GetFieldSize(table, wide), 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, 9999), 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldSize(table, 0), 0);
}

TEST_F(TableSchema, ALab16ColourFieldReadsBackItsCodeNameDepthAndSpace)
{
    // 117 - 100 = 17: 17 / 7 = 2 is the 16-bit colour group and 17 % 7 = 3 the space, which the
    // calls below must read back.
    const int index = UVDBTable_v3::AddField(table, "Color", 117, 0, 0);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(table->get_Field(1)->get_Name().utf8(), "Color|Lab16");
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, 1), 117);
    EXPECT_EQ(UVDBTable_v3::GetFieldSize(table, 1), 8);
    EXPECT_EQ(UVDBTable_v3::GetColorDepth(table), 16);
    EXPECT_EQ(UVDBTable_v3::GetColorSpace(table), 3);
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(table, "Color", 0), 1);
    // With a last argument of 1 the whole stored name must match, tag included; with 0 the part
    // before the bar is enough.
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(table, "Color", 1), 0);
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(table, "Color|Lab16", 1), 1);
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(table, p(pascal("Color")), 0), 1);
    EXPECT_EQ(UVDBTable_v3::FindFieldByType(table, 117, 1), 1);
    EXPECT_EQ(UVDBTable_v3::FindFieldByType(table, 117, 2), 0);
}

TEST_F(TableSchema, DepthComesFromColorThenGradientAndSpaceFromTheLastField)
{
    EXPECT_EQ(UVDBTable_v3::GetColorDepth(table), -1);
    EXPECT_EQ(UVDBTable_v3::GetColorSpace(table), -1);
    UVDBTable_v3::AddField(table, "Gradient", 121, 0, 0);
    // Without a field named Color the gradient decides the depth: 121 lies in the 16-bit group.
    EXPECT_EQ(UVDBTable_v3::GetColorDepth(table), 16);
    UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
    EXPECT_EQ(UVDBTable_v3::GetColorDepth(table), 8);
    EXPECT_EQ(UVDBTable_v3::GetColorSpace(table), 0);
    UVDBTable_v3::AddField(table, "PrinterColor", 134, 0, 0);
    EXPECT_EQ(UVDBTable_v3::GetColorSpace(table), 6); // the last one wins
    // Depth still comes from Color, of 8 bits, while the space now comes from PrinterColor. The
    // two answers may describe different fields and should not be combined into one type code.
    EXPECT_EQ(UVDBTable_v3::GetColorDepth(table), 8);
}

TEST_F(TableSchema, CodesBySpaceAndDepth)
{
    // The 16-bit colours start at 114, so space 4 gives 118. The 32-bit gradients start at 135, so
    // space 6 gives 141.
    EXPECT_EQ(UVDBTable_v3::GetFieldColorType(4, 16), 118);
    EXPECT_EQ(UVDBTable_v3::GetFieldGradientType(6, 32), 141);
    // A depth other than 8, 16 or 32, or a space above 6, has no code and gives 0.
    EXPECT_EQ(UVDBTable_v3::GetFieldColorType(2, 12), 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldColorType(7, 8), 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldGradientType(0, 8), 107);
    // The space is taken from the given code and the depth from the argument: 131 has space 3,
    // which is 103 at 8 bits. Whether the given code is a colour or a gradient does not matter.
    EXPECT_EQ(UVDBTable_v3::TypeColorByTypeAndDepth(131, 8), 103);
    EXPECT_EQ(UVDBTable_v3::TypeGradientByTypeAndDepth(103, 16), 124);
    EXPECT_EQ(UVDBTable_v3::TypeColorByTypeAndDepth(19, 8), 0);
    EXPECT_EQ(UVDBTable_v3::TypeColorByTypeAndDepth(100, 24), 0);
    EXPECT_EQ(UVDBTable_v3::GetColorSpace(140), 5);
    EXPECT_EQ(UVDBTable_v3::GetColorSpace(99), -1);
    // The codes lie on both sides of each change of precision, and just outside the range, where
    // the answer is -1.
    for (int code : {100, 113, 114, 127, 128, 141, 99, 142, 92})
        EXPECT_EQ(UVDBTable_v3::GetTypePrecision(code),
                  code < 100 || code > 141 ? -1 : (code <= 113 ? 8 : (code <= 127 ? 16 : 32)))
            << code;
}

TEST_F(TableSchema, CrossNames)
{
    struct Case {
        const char* name;
        const char* cross;
        bool replaced;
    } cases[] = {
        {"PrinterColor", "PrinterGradient", true},
        {"PrinterGradient", "PrinterColor", true},
        {"Gradient", "Color", true},
        {"Color", "Gradient", true},
        {"Name", "Name", false},
        {"color", "color", false}, // case counts
        {"ColorGradient", "GradientGradient", true},
    };
    // The last case shows that one word is exchanged and that Color is tried first: replacing
    // Gradient would have given ColorColor. A name without either word is still copied to the
    // output, with 0 as the result.
    for (const Case& c : cases) {
        unsigned char out[256] = {};
        const std::string in = pascal(c.name);
        EXPECT_EQ(UVDBTable_v3::GetCrossFieldName(p(in), out) != 0, c.replaced) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.cross);
    }
    unsigned char out[256];
    // The input just fits at 250 + 5 = 255 bytes. Gradient is three letters longer than Color, so
    // the result would need 258.
    const std::string longName = pascal(std::string(250, 'x') + "Color");
    EXPECT_EQ(UVDBTable_v3::GetCrossFieldName(p(longName), out), 0); // would exceed 255 bytes
}

TEST_F(TableSchema, PrivateFields)
{
    // One private field is already there, so the call below has to add just the missing one and
    // leave the index of the first alone.
    UVDBTable_v3::AddField(table, "__Code", 9, 0, 0);
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    EXPECT_EQ(table->get_FieldCount(), 2u); // only "__Status" was added
    EXPECT_EQ(UVDBTable_v3::GetCodeIndex(table), 1);
    EXPECT_EQ(UVDBTable_v3::GetStatusIndex(table), 2);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, 2), 2);
    EXPECT_TRUE(UVDBTable_v3::GetCodeField(table));
    EXPECT_TRUE(UVDBTable_v3::GetStatusField(table));
    EXPECT_EQ(UVDBTable_v3::FindFirstNoPrivateField(table), 0);
    UVDBTable_v3::AddField(table, "Name", 19, 0, 63);
    EXPECT_EQ(UVDBTable_v3::FindFirstNoPrivateField(table), 3);
    EXPECT_TRUE(UVDBTable_v3::IsPrivateField(table, 1));
    EXPECT_FALSE(UVDBTable_v3::IsPrivateField(table, 3));
    EXPECT_EQ(UVDBTable_v3::GetFieldSize(table, 3), 63);
    EXPECT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    // Calling it again succeeds and adds nothing.
    EXPECT_EQ(table->get_FieldCount(), 3u);
}

TEST_F(TableSchema, NamesHoldingABarAreRefusedAndRenamesKeepTheirTags)
{
    // A bar separates the name from its tag in the stored form, so a bar inside a name would make
    // the type ambiguous.
    EXPECT_EQ(UVDBTable_v3::AddField(table, "Bad|RGB  ", 19, 0, 0), 0);
    EXPECT_EQ(UVDBTable_v3::AddField(table, "Bad|", 100, 0, 0), 0);
    EXPECT_EQ(table->get_FieldCount(), 0u);
    ASSERT_EQ(UVDBTable_v3::AddField(table, "Color", 102, 0, 0), 1);
    addBlankRecord();
    const char value[4] = {1, 2, 3, 4};
    // The value is stored before the rename so that the test can show that records keep their
    // contents.
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 1, fbl::forUpdate, value, 4));
    table->UpdateRecord(0);
    EXPECT_FALSE(UVDBTable_v3::SetFieldName(table, 1, p(pascal("Ink|RGB  ")), 19));
    ASSERT_TRUE(UVDBTable_v3::SetFieldName(table, 1, p(pascal("PrinterColor")), 102));
    // The new name gets the tag of the given code; without it the type could no longer be told
    // from the name.
    EXPECT_EQ(table->get_Field(1)->get_Name().utf8(), "PrinterColor|CMYK ");
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, 1), 102);
    ASSERT_TRUE(table->put_RecID(1));
    char read[4];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, 1, read, 4));
    EXPECT_EQ(std::string(read, 4), std::string(value, 4));
    EXPECT_FALSE(UVDBTable_v3::SetFieldName(table, 5, p(pascal("X")), 19));
    // A stored name beginning with "|" is no tag: the database kind.
    fbl::CreateNumericField(table.get(), "|RGB  ", fbl::kTypeLong);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, 2), 8);
}

TEST_F(TableSchema, NamesAreMacRomanUnlessMarkedAsUTF8)
{
    ASSERT_EQ(UVDBTable_v3::AddField(table, "Caf\x8E", 19, 0, 0), 1); // 0x8E: e acute
    EXPECT_EQ(table->get_Field(1)->get_Name().utf8(), "Café");
    ASSERT_EQ(UVDBTable_v3::AddField(table, "\xEF\xBB\xBFGr\xC3\xBCn", 19, 0, 0), 2);
    EXPECT_EQ(table->get_Field(2)->get_Name().utf8(), "Grün");
    unsigned char name[256];
    ASSERT_TRUE(UVDBTable_v3::GetFieldName(table, 2, name));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Gr\x9Fn"); // Mac Roman u umlaut
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(table, "Gr\x9Fn", 0), 2);
    EXPECT_EQ(UVDBTable_v3::AddField(table, "\xEF\xBB\xBF\xFF", 19, 0, 0), 0); // invalid UTF-8
    char c[4];
    UVDBTable_v3::fblstring2cstring(fbl::String("Café"), c, sizeof c);
    // Four letters and a terminator need five bytes in Mac Roman, so the last letter is dropped to
    // keep room for the terminator.
    EXPECT_STREQ(c, "Caf");                                                          // cut to the buffer
    UVDBTable_v3::fblstring2pstring(fbl::String("a\xE2\x82\xAC\xE6\xBC\xA2"), name); // euro, a Han character
    // 0xDB is the euro sign in Mac Roman; the Han character has no place there and becomes a
    // question mark.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "a\xDB?");
    NString n;
    UVDBTable_v3::fblstring2nstring(fbl::String("\xEF\xAC\x81"), n); // the fi ligature
    EXPECT_EQ(std::string(n.CStr()), "fi");
}

TEST_F(TableSchema, ProfileAndInkSettingNamesComeFromTheColourManagementInformation)
{
    char out[64];
    UVDBTable_v3::GetColorProfileName(table, out, sizeof out);
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(UVDBTable_v3::GetColorInkSettingName(table, out, sizeof out));
    TProfileDesc description;
    description.name = NString("Coated FOGRA39");
    // The database is given only this object's address, so the object has to stay alive while the
    // names are read through the table.
    CVDBColorManagementInfo info(nullptr, nullptr, 0, &description, nullptr, nullptr, 1, "Press");
    UVDBDataBase_v3::SetXtra(db, &info);
    UVDBTable_v3::GetColorProfileName(table, out, sizeof out);
    EXPECT_STREQ(out, "Coated FOGRA39");
    // The name has 14 characters and needs 15 bytes. A name that does not fit gives an empty
    // string, not a cut one.
    UVDBTable_v3::GetColorProfileName(table, out, 14); // does not fit
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(UVDBTable_v3::GetColorInkSettingName(table, out, sizeof out));
    EXPECT_STREQ(out, "Press");
    // The result says that an ink setting is enabled, not that its name was copied: "Press" needs
    // six bytes, so the buffer stays empty.
    EXPECT_TRUE(UVDBTable_v3::GetColorInkSettingName(table, out, 5));
    EXPECT_STREQ(out, "");
    info.SetInkEnable(0);
    EXPECT_FALSE(UVDBTable_v3::GetColorInkSettingName(table, out, sizeof out));
    EXPECT_EQ(UVDBTable_v3::UpdateVersion(table, 650), 1);
}

} // namespace
