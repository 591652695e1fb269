/*
 * Feeds small delimited colour lists to the UCVSvsViewDB import and checks what lands in the
 * library table, then does the reverse for the export. A list goes through a temporary file into
 * the import, which fills a table held by the base fixture; the checks then read raw field bytes,
 * codes and return values back. Field positions travel in a three-entry map filled by
 * SearchFieldsFromColorLib, so it is filled again before an import that follows the replacement of
 * the colour field. Imports into a bare table pass a null map and leave the import to create the
 * fields.
 */
#include "CStConvertColor.h"
#include "LibraryTestSupport.h"
#include "UCVSvsViewDB.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using librarytest::LibraryTest;

// byName and codes make one record after another current and leave the table on the last one
// visited, so a test that reads a single record afterwards has to select it first.
class ColorLists : public LibraryTest {
protected:
    std::string write(const std::string& text, const char* name = "list.csv")
    {
        // Calls that keep the default name overwrite the previous list.
        const std::string file = dir / name;
        // Binary mode keeps \r\n and \n exactly as the test spelled them. The stream is a
        // temporary that closes at the end of this statement, so the text is in the file before
        // the path is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::string readFile(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string textOf(int field)
    {
        char text[512] = {};
        UVDBTable_v3::GetFieldValue(table, field, 19, text, sizeof text);
        // The characters start at offset 3 of the buffer; a zero first byte is taken as empty
        // text.
        return text[0] ? std::string(text + 3) : std::string();
    }
    // Name -> raw colour bytes of the field.
    std::map<std::string, std::vector<char>> byName(int colour)
    {
        std::map<std::string, std::vector<char>> out;
        const int name = UVDBTable_v3::FindFieldByName(table, "Name", 0);
        fbl::SetIterator it(table->SelectAllRecords());
        for (fbl::REC_ID id = it.First(); id; id = it.Next()) {
            table->put_RecID(id);
            std::vector<char> raw(size_t(UVDBTable_v3::GetFieldSize(table, colour)), 0);
            EXPECT_TRUE(UVDBTable_v3::GetFieldValue(table, colour, raw.data(), int(raw.size())));
            // Records with the same name overwrite each other here, so a test that must rule out
            // duplicates checks get_RecordCount as well.
            out[textOf(name)] = raw;
        }
        return out;
    }
    std::vector<uint32_t> codes()
    {
        std::vector<uint32_t> out;
        fbl::SetIterator it(table->SelectAllRecords());
        for (fbl::REC_ID id = it.First(); id; id = it.Next()) {
            table->put_RecID(id);
            out.push_back(UVDBTable_v3::GetCodeField(table)->get_Value()->get_ULong());
        }
        // Sorted so that the comparisons do not depend on the order in which the records come
        // back.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Plain char may be signed, which would make 255 compare as -1. The source must hold at least
    // n bytes; three-component spaces pass 3 to leave the fourth byte out of the comparison.
    static std::vector<uint8_t> bytes(const std::vector<char>& raw, size_t n = 4)
    {
        return std::vector<uint8_t>(raw.begin(), raw.begin() + long(n));
    }
    CStConvertColor converter;
};

TEST_F(ColorLists, TheProbeFollowsTheLetterRule)
{
    // 0 is a real answer, given for R;G;B, so failure has to be tested as -1 and not as zero.
    // INKLEVELS wins over the R;G;B columns beside it, blank lines ahead of the header and empty
    // column names are passed over, and b;l;a gives 0 although L;A;B gives 3.
    struct Case {
        const char* header;
        short space;
    } cases[] = {{"NAME;L;A;B\r\n", 3},
                 {"name;b;l;a\n", 0},
                 {"NAME;C;M;Y;K\n", 2},
                 {"R;G;B;INKLEVELS\n", 1024},
                 {"\n\nNAME;;R;G;B\n", 0},
                 {"NAME;CODE\n", -1},
                 {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(UCVSvsViewDB::GetColorSpaceFromColorLib(write(c.header)), c.space) << c.header;
    // A file that cannot be opened gives the same -1 as a list without colour columns.
    EXPECT_EQ(UCVSvsViewDB::GetColorSpaceFromColorLib(dir / "missing.csv"), -1);
}

// Values outside the range are pulled to the nearest limit and the row is kept: 300 ends as 127 in
// float b and as 255 in 8-bit red. The row holding just "x" does not make the import fail.
TEST_F(ColorLists, ComponentsAreClampedAndRoundedPerDepth)
{
    // A new table from a Lab list: the colour field takes the list's space.
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(
                  table, write("NAME;L;A;B\r\nDark;10;-10;300\r\nx\r\nLight;100;;5\r\n"), 0, nullptr, 0,
                  nullptr, nullptr),
              0);
    const int colour = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, colour), 131); // float Lab
    auto got = byName(colour);
    float dark[4];
    std::memcpy(dark, got["Dark"].data(), 16);
    EXPECT_FLOAT_EQ(dark[0], 10);
    EXPECT_FLOAT_EQ(dark[1], -10);
    EXPECT_FLOAT_EQ(dark[2], 127);
    float light[4];
    std::memcpy(light, got["Light"].data(), 16);
    EXPECT_FLOAT_EQ(light[1], 0); // an empty field leaves the component unset
    EXPECT_FLOAT_EQ(light[2], 5);

    // 8-bit: the stored bytes of the table above.
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    table->DropField(UVDBTable_v3::GetField(table, colour).get());
    const int cmyk = UVDBTable_v3::AddField(table, "Color", 102, 0, 0);
    int map[3];
    // The map was not filled before, and the colour field is now a different one, so the positions
    // are looked up after AddField.
    UCVSvsViewDB::SearchFieldsFromColorLib(table, map);
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table, write("NAME;C;M;Y;K\nInk;50;0;100;25.5\n"), 0, map, 3,
                                               nullptr, nullptr),
              0);
    // CMYK bytes hold the missing ink with the fraction dropped: 50% gives 127.5 and so 127, 0%
    // gives 255, 100% gives 0, and 25.5% gives 189.975 and so 189.
    EXPECT_EQ(bytes(byName(cmyk)["Ink"]), (std::vector<uint8_t>{127, 255, 0, 189}));
    table->DropField(UVDBTable_v3::GetField(table, cmyk).get());
    const int rgb = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
    const int lab = UVDBTable_v3::AddField(table, "Other", 103, 0, 0);
    UCVSvsViewDB::SearchFieldsFromColorLib(table, map);
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table, write("NAME;R;G;B\nHot;300;-5;127.5\n"), 0, map, 3,
                                               nullptr, nullptr),
              0);
    // RGB columns are already on the 0 to 255 scale and are rounded, not cut: 127.5 becomes 128.
    EXPECT_EQ(bytes(byName(rgb)["Hot"], 3), (std::vector<uint8_t>{255, 0, 128}));
    // The first map entry is the colour field to fill, so the Lab list goes into "Other" although
    // its name is not "Color".
    map[0] = lab;
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table, write("NAME;L;A;B\nLab;100;-10;0\n"), 0, map, 3,
                                               nullptr, nullptr),
              0);
    // L is scaled from 0-100 to 0-255, while a and b are shifted by 128: -10 becomes 118 and 0
    // becomes 128.
    EXPECT_EQ(bytes(byName(lab)["Lab"], 3), (std::vector<uint8_t>{255, 118, 128}));
}

// A name ending in %N marks a gradient stop, and rows with the same name before the % build one
// record. Positions run backwards through the ramp: 100 is step 0 and 0 is step 255.
TEST_F(ColorLists, NamedStopsAndPercentColumnsMakeGradients)
{
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table, write("NAME;R;G;B\nBlue%100;0;0;255\nBlue%0;255;0;0\n"),
                                               0, nullptr, 0, nullptr, nullptr),
              0);
    // Field positions start at 1, so 0 means that no such field exists.
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(table, "Color", 0), 0);
    const int gradient = UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    ASSERT_GT(gradient, 0);
    EXPECT_EQ(table->get_RecordCount(), 1u);
    auto got = byName(gradient);
    ASSERT_EQ(got.count("Blue"), 1u);
    qelTypes::TGradientType32 ramp;
    // The size is asserted first because the copy below takes a full ramp from the buffer.
    ASSERT_EQ(got["Blue"].size(), sizeof ramp);
    std::memcpy(&ramp, got["Blue"].data(), sizeof ramp);
    EXPECT_FLOAT_EQ(ramp.colors[0][2], 1.0f);
    EXPECT_FLOAT_EQ(ramp.colors[255][0], 1.0f);
    EXPECT_FLOAT_EQ(ramp.colors[255][2], 0.0f);
    // A stops entry of 255 marks a step that came from the list rather than from interpolation.
    EXPECT_EQ(ramp.stops[0], 255);
    EXPECT_EQ(ramp.stops[255], 255);

    // A "PERCENT" column puts a stop into the existing record by name.
    int map[3];
    UCVSvsViewDB::SearchFieldsFromColorLib(table, map);
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table, write("NAME;PERCENT;R;G;B\nblue;50;0;255;0\n"), 1, map,
                                               3, nullptr, nullptr),
              0);
    EXPECT_EQ(table->get_RecordCount(), 1u);
    std::memcpy(&ramp, byName(gradient)["Blue"].data(), sizeof ramp);
    // Position 50 lands on step 127: (100 - 50) x 255 / 100 is 127.5, with the fraction dropped.
    EXPECT_EQ(ramp.stops[127], 255);
    EXPECT_FLOAT_EQ(ramp.colors[127][1], 1.0f);
}

TEST_F(ColorLists, NamesMatchWithoutCaseAndCodesFollowTheLargest)
{
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table, write("CODE;NAME;R;G;B;Note\n7;RED;1;1;1;first\n"), 0,
                                               nullptr, 0, nullptr, nullptr),
              0);
    const int code = UVDBTable_v3::FindFieldByName(table, "Code", 0);
    const int note = UVDBTable_v3::FindFieldByName(table, "Note", 0);
    ASSERT_GT(note, 0);
    int map[3];
    UCVSvsViewDB::SearchFieldsFromColorLib(table, map);
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table,
                                               write("NAME;R;G;B;Note\nRed;255;0;0;again\nNew;0;0;0;\n"), 1,
                                               map, 3, nullptr, nullptr),
              0);
    EXPECT_EQ(table->get_RecordCount(), 2u);
    const auto got = byName(map[0]);
    float red[4];
    std::memcpy(red, got.at("RED").data(), sizeof red); // its name is not rewritten
    EXPECT_FLOAT_EQ(red[0], 1.0f);
    EXPECT_FLOAT_EQ(red[1], 0.0f);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{7, 8})); // the updated record keeps its code
    fbl::SetIterator it(table->SelectAllRecords());
    // byName and codes have moved the current record, so the updated one is selected again before
    // its fields are read.
    table->put_RecID(it.First());
    EXPECT_EQ(textOf(note), "again");
    // codes() goes through GetCodeField, this check through the field found by the name "Code";
    // both have to hold 7.
    EXPECT_EQ(UVDBTable_v3::GetField(table, code)->get_Value()->get_ULong(), 7u);

    // Appending after deletions numbers after the largest code, not the count.
    table->DeleteRecords(nullptr);
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table,
                                               write("CODE;NAME;R;G;B\n5;A;1;1;1\n9;B;1;1;1\n;C;1;1;1\n"), 0,
                                               map, 3, nullptr, nullptr),
              0);
    // Removes the record with code 5, leaving 9 and 10 (the blank code had become 10). D then has
    // to get 11; numbering by count would give it 3.
    table->DeleteRecord(table->SelectAllRecords().Ids().front());
    ASSERT_EQ(
        UCVSvsViewDB::ImportFromColorLib(table, write("NAME;R;G;B\nD;1;1;1\n"), 1, map, 3, nullptr, nullptr),
        0);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{9, 10, 11}));
}

TEST_F(ColorLists, ColumnNamesThatWouldReachTaggedOrPrivateFieldsAreRefused)
{
    // "gGra3" is the tag of float Gray gradients: a field so named reads as one.
    for (const char* header : {"NAME;R;G;B;Color|RGB08\n", "NAME;R;G;B;__Code\n", "NAME;R;G;B;NotegGra3\n"}) {
        EXPECT_EQ(UCVSvsViewDB::ImportFromColorLib(table, write(std::string(header) + "A;1;2;3;9\n"), 0,
                                                   nullptr, 0, nullptr, nullptr),
                  -3108)
            << header;
        EXPECT_EQ(table->get_RecordCount(), 0u);
        EXPECT_EQ(UVDBTable_v3::FindFieldByName(table, "__Code", 1), UVDBTable_v3::GetCodeIndex(table));
        // Position 1 is dropped until no field is left, so the next header meets a bare table
        // again.
        for (fbl::smart_ptr<fbl::I_Field> f; table->get_FieldCount();)
            table->DropField(table->get_Field(1).get());
    }
    EXPECT_EQ(UCVSvsViewDB::ImportFromColorLib(table, dir / "none.csv", 0, nullptr, 0, nullptr, nullptr),
              -43);

    // A column named after a field that holds no text leaves that field alone.
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table, write("NAME;R;G;B;Color\nA;255;0;0;oops\n"), 0, nullptr,
                                               0, nullptr, nullptr),
              0);
    float red[4];
    std::memcpy(red, byName(UVDBTable_v3::FindFieldByName(table, "Color", 0)).at("A").data(), sizeof red);
    EXPECT_FLOAT_EQ(red[0], 1.0f);
    EXPECT_FLOAT_EQ(red[1], 0.0f);
}

TEST_F(ColorLists, InkLevelsGiveColours)
{
    // Value initialisation zeroes the entries beyond count. The short names are what the list uses
    // in front of each = sign.
    qelTypes::TRipInkColors inks{};
    inks.count = 2;
    inks.colorSpace = qelTypes::TRipInkColors::kSpaceRGB;
    inks.ids[0] = 1;
    inks.ids[1] = 2;
    std::strcpy(inks.shortNames[0], "CYA");
    std::strcpy(inks.shortNames[1], "YEL");
    const uint8_t cyan[4] = {0, 255, 255, 0}, yellow[4] = {255, 255, 0, 0};
    std::memcpy(inks.colors[0], cyan, 4);
    std::memcpy(inks.colors[1], yellow, 4);
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    const int colour = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
    UVDBTable_v3::AddField(table, "Name", 19, 0, 64);
    int map[3];
    UCVSvsViewDB::SearchFieldsFromColorLib(table, map);
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table,
                                               write("NAME;INKLEVELS\nGreen;CYA=255|YEL=255\nPale;CYA=0\n"),
                                               0, map, 3, nullptr, &inks),
              0);
    const auto got = byName(colour);
    // Full cyan times full yellow: (255 x 0 + 255) / 256 = 0 red, 255 green, 0 blue.
    EXPECT_EQ(bytes(got.at("Green"), 3), (std::vector<uint8_t>{0, 255, 0}));
    // Level 0 adds no ink and YEL is not listed at all, so the components stay at 255, which is
    // white.
    EXPECT_EQ(bytes(got.at("Pale"), 3), (std::vector<uint8_t>{255, 255, 255}));
    // The table had no such field before the import; the INKLEVELS column created it.
    const int levels = UVDBTable_v3::FindFieldByName(table, "InkLevels", 0);
    ASSERT_GT(levels, 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, levels), UVDBTable_v3::kTypeInkLevels);
}

TEST_F(ColorLists, ExportWritesWhatTheImportReadsBack)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    const int colour = UVDBTable_v3::AddField(table, "Color", 103, 0, 0);
    UVDBTable_v3::AddField(table, "Name", 19, 0, 64);
    UVDBTable_v3::AddField(table, "Code", 9, 0, 0);
    UVDBTable_v3::AddField(table, "Picture", 23, 0, 0);
    UVDBTable_v3::AddField(table, "Note", 19, 0, 64);
    int map[3];
    UCVSvsViewDB::SearchFieldsFromColorLib(table, map);
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(
                  table, write("CODE;NAME;L;A;B;Note\n1;White;100;0;0;clean\n2;Caf\xc3\xa9;50;-20;30;\n"), 0,
                  map, 3, nullptr, nullptr),
              0);
    const std::string out = dir / "out.csv";
    ASSERT_EQ(UCVSvsViewDB::ExportToColorLib(table, out, 0, nullptr, 0, nullptr), 0);
    // The columns come out as code, colour components, name and then the remaining text field,
    // whatever the field order in the table; the picture field is left out. An empty note still
    // gets its separator, and the UTF-8 bytes pass unchanged.
    EXPECT_EQ(readFile(out), "CODE;L;A;B;NAME;Note\r\n"
                             "1;100;0;0;White;clean\r\n"
                             "2;50;-20;30;Caf\xc3\xa9;\r\n");
    const auto before = byName(colour);
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table, out, 0, map, 3, nullptr, nullptr), 0);
    // An L of 50 is 127.5 on the byte scale and cannot be held exactly, so comparing raw bytes
    // shows that the printed 50 leads back to the same stored value.
    EXPECT_EQ(byName(colour), before);
    EXPECT_EQ(codes(), (std::vector<uint32_t>{1, 2}));

    // Another space is refused before anything is written.
    table->DropField(UVDBTable_v3::GetField(table, colour).get());
    UVDBTable_v3::AddField(table, "Color", 101, 0, 0);
    EXPECT_EQ(UCVSvsViewDB::ExportToColorLib(table, dir / "hsb.csv", 0, nullptr, 0, nullptr), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "hsb.csv"));
}

TEST_F(ColorLists, AGradientLibraryExportsItsStopsAndImportsThemBack)
{
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table,
                                               write("NAME;C;M;Y;K\nSea%100;100;0;0;0\nSea%0;0;0;0;0\n"), 0,
                                               nullptr, 0, nullptr, nullptr),
              0);
    const std::string out = dir / "out.csv";
    ASSERT_EQ(UCVSvsViewDB::ExportToColorLib(table, out, 0, nullptr, 0, nullptr), 0);
    // Two rows appear, one for each marked stop, not 256 for the steps. The code stands on the
    // first row alone; on the way back the second row joins that record by its name instead of
    // starting a new one.
    EXPECT_EQ(readFile(out), "CODE;C;M;Y;K;NAME\r\n1;100;0;0;0;Sea%100\r\n;0;0;0;0;Sea%0\r\n");
    const int gradient = UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    const auto before = byName(gradient);
    int map[3];
    UCVSvsViewDB::SearchFieldsFromColorLib(table, map);
    ASSERT_EQ(UCVSvsViewDB::ImportFromColorLib(table, out, 0, map, 3, nullptr, nullptr), 0);
    EXPECT_EQ(byName(gradient), before);
}

} // namespace
