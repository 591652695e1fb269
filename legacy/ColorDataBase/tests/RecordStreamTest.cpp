/*
 * Takes one record out of a library as a stream of bytes and puts it into another, checking the
 * layout, the conversions on the way and the fields that must be skipped. GetStreamSize measures
 * the current record, SaveToStreamSize writes it, and LoadFromStreamSize fills a record under
 * construction, matching fields by name; the caller blanks that record before and adds it after. A
 * stream is a four-byte length followed by fields with a tag, a Pascal name, a size and data. The
 * helper fieldsOf takes such a stream apart, and streamOf builds one by hand, including ones no
 * library would save.
 */
#include "CStRipSettingsList.h"
#include "CStreamData.h"
#include "CVDBColorManagementInfo.h"
#include "LibraryTestSupport.h"
#include "NColor.h"
#include "NGradient.h"
#include "UVDBDataBase_v3.h"
#include "UVDBExchange.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using librarytest::LibraryTest;

// One stream field. The tag uses the numbers of the table's field types, such as 19 for text and
// 100 for 8-bit RGB, and data is kept as raw bytes with any zeros in it.
struct Field {
    uint8_t tag;
    std::string name;
    std::string data;
};

// The fields within the stream's own length header.
std::vector<Field> fieldsOf(const std::vector<char>& stream, long bytes)
{
    std::vector<Field> out;
    // Read as unsigned, since a byte above 127 would otherwise turn negative and spoil the sum
    // below.
    const auto* b = reinterpret_cast<const unsigned char*>(stream.data());
    // The length is big-endian and counts its own four bytes: 00 00 08 64 is 8 * 256 + 100 = 2148.
    const long used = long(b[0]) << 24 | long(b[1]) << 16 | long(b[2]) << 8 | long(b[3]);
    // The smaller of the two limits applies, so neither a header that claims too much nor unused
    // space behind the fields is read.
    CStreamData reader(std::min(bytes, used));
    reader.SetMarkerAtStart();
    uint8_t tag;
    unsigned char name[256];
    unsigned size;
    // The reader wants a writable buffer, so it works on a copy and the caller's stream stays
    // untouched.
    std::vector<char> copy(stream);
    while (char* data = reader.ReadFieldFromStream(&tag, name, &size, copy.data()))
        out.push_back(
            {tag, std::string(reinterpret_cast<char*>(name + 1), name[0]), std::string(data, size)});
    return out;
}

// Nothing checks that the data suits its tag, which lets the tests build fields of the wrong size.
// The fields together have to fit the 64 KB buffer.
std::vector<char> streamOf(const std::vector<Field>& fields)
{
    std::vector<char> buffer(1 << 16);
    CStreamData writer(static_cast<long>(buffer.size()));
    writer.SetMarkerAtStart();
    writer.WriteDataToStream(0, buffer.data());
    for (const Field& f : fields) {
        unsigned char name[256];
        name[0] = static_cast<unsigned char>(f.name.size());
        std::memcpy(name + 1, f.name.data(), f.name.size());
        // WriteFieldToStream writes the field's head and answers where the data belongs; copying
        // the data is left to the caller.
        char* data =
            writer.WriteFieldToStream(f.tag, name, static_cast<unsigned>(f.data.size()), buffer.data());
        std::memcpy(data, f.data.data(), f.data.size());
    }
    // The marker stands behind the last field. Cutting the buffer there makes its size the stream
    // size that the tests pass on.
    buffer.resize(static_cast<size_t>(writer.GetMarker()));
    return buffer;
}

class RecordStream : public LibraryTest {
protected:
    // The source: private fields, "Name" of 63 characters and an 8-bit RGB "Color".
    void makeSource()
    {
        // With the two private fields in front, "Name" gets index 3 and "Color" index 4, which the
        // calls below rely on.
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
        ASSERT_TRUE(UVDBTable_v3::AddField(table, "Name", 19, 0, 63));
        ASSERT_TRUE(UVDBTable_v3::AddField(table, "Color", 100, 0, 0));
        UVDBTable_v3::SetBlank(table);
        // The text goes in without a UTF-8 mark and with size 0; the saved stream shows it with
        // the mark added.
        ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 3, fbl::forAdd, "Poppy", 0));
        const unsigned char red[4] = {255, 0, 0, 0};
        ASSERT_TRUE(
            UVDBTable_v3::SetFieldValue(table, 4, fbl::forAdd, reinterpret_cast<const char*>(red), 4));
        table->AddRecord();
    }
    // A second library in the same folder.
    UVDBDataBase_v3::TablePtr otherLibrary(const char* file)
    {
        // Replaces otherDb, so a test that opens several libraries closes one before it asks for
        // the next.
        otherDb = UVDBDataBase_v3::Create((dir / file).c_str());
        EXPECT_TRUE(otherDb);
        return UVDBDataBase_v3::GetColorTable(otherDb);
    }
    // Saves the current record into a buffer of the measured size; less makes it that many bytes
    // too small.
    std::vector<char> save(UVDBDataBase_v3::TablePtr from, short* result = nullptr, int less = 0)
    {
        std::vector<char> buffer(static_cast<size_t>(UVDBTable_v3::GetStreamSize(from, nullptr) - less));
        const short r =
            UVDBTable_v3::SaveToStreamSize(from, buffer.data(), static_cast<int>(buffer.size()), nullptr);
        if (result)
            *result = r;
        return buffer;
    }
    // Takes the stream by value because the loader wants a writable buffer. SetBlank must come
    // before the load and AddRecord after it.
    void load(UVDBDataBase_v3::TablePtr into, std::vector<char> stream)
    {
        UVDBTable_v3::SetBlank(into);
        EXPECT_EQ(UVDBTable_v3::LoadFromStreamSize(into, stream.data(), static_cast<int>(stream.size()),
                                                   fbl::forAdd, nullptr),
                  0);
        into->AddRecord();
    }
    std::string text(UVDBDataBase_v3::TablePtr t, int index)
    {
        // 256 bytes are just enough for 63 characters: 63 * 4, plus three for the mark and one for
        // the NUL.
        char out[256] = {};
        UVDBTable_v3::GetFieldValue(t, index, out, sizeof out);
        return out[0] ? std::string(out + 3) : std::string();
    }

    UVDBDataBase_v3::DatabasePtr otherDb;
};

TEST_F(RecordStream, TheStreamOfARecordHasItsExactSizeAndLayout)
{
    makeSource();
    // Each field takes six bytes plus its name and data. After the 4-byte length come "Library"
    // and "Profile" at 13 + 256 each, "Name" at 10 + 63, "Color" at 11 + 4 and the derived
    // "Gradient" at 14 + 1504: 4 + 269 + 269 + 73 + 15 + 1518 = 2148.
    EXPECT_EQ(UVDBTable_v3::GetStreamSize(table, nullptr), 2148);
    TVDBTableDescriptor descriptor;
    ASSERT_EQ(UVDBTable_v3::CreateDescriptor(table, &descriptor), 0);
    // The descriptor counts the table's own fields, private ones included. The stream has five
    // others: the private fields are left out, while the library's name, the profile and a
    // gradient are added.
    EXPECT_EQ(descriptor.fieldCount, 4u);
    EXPECT_EQ(UVDBTable_v3::GetStreamSize(table, &descriptor), 2148);
    short result = 1;
    std::vector<char> stream = save(table, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(std::string(stream.data(), 4), std::string("\x00\x00\x08\x64", 4));
    const std::vector<Field> fields = fieldsOf(stream, 2148);
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0].tag, 19);
    EXPECT_EQ(fields[0].name, "Library");
    EXPECT_EQ(fields[0].data.substr(0, 15), "\xEF\xBB\xBFlibrary.vdb" + std::string(1, '\0'));
    EXPECT_EQ(fields[1].tag, 90);
    EXPECT_EQ(fields[1].data, std::string(256, '\0'));
    EXPECT_EQ(fields[2].tag, 19);
    EXPECT_EQ(fields[2].name, "Name");
    // Text takes the field's full length of 63 bytes in the stream, however short it is.
    EXPECT_EQ(fields[2].data.size(), 63u);
    EXPECT_EQ(fields[2].data.substr(0, 9), "\xEF\xBB\xBFPoppy" + std::string(1, '\0'));
    EXPECT_EQ(fields[3].tag, 100);
    EXPECT_EQ(fields[3].data, std::string("\xFF\x00\x00\x00", 4));
    // The table has no gradient field; this one is derived from "Color" as a ramp from that colour
    // to white.
    EXPECT_EQ(fields[4].tag, 107);
    EXPECT_EQ(fields[4].name, "Gradient");
    ASSERT_EQ(fields[4].data.size(), 1504u);
    EXPECT_EQ(fields[4].data.substr(0, 4), std::string("\xFF\x00\x00\x00", 4));
    // The record begins with 256 colours of four bytes, so the last one starts at 255 * 4 = 1020.
    EXPECT_EQ(fields[4].data.substr(1020, 4), std::string("\xFF\xFF\xFF\x00", 4));
    // The same with the descriptor.
    std::vector<char> again(2148);
    ASSERT_EQ(UVDBTable_v3::SaveToStreamSize(table, again.data(), 2148, &descriptor), 0);
    EXPECT_EQ(again, stream);
    // Disposing also resets the descriptor, so its pointer cannot be followed afterwards.
    UVDBTable_v3::DisposeDescriptor(table, &descriptor);
    EXPECT_EQ(descriptor.fieldCount, 0u);
    EXPECT_EQ(descriptor.fields, nullptr);
}

TEST_F(RecordStream, ABufferTooSmallEndsTheStreamBeforeTheField)
{
    makeSource();
    short result = 1;
    std::vector<char> stream = save(table, &result, 1);
    EXPECT_EQ(result, 0); // only the derived gradient did not fit
    EXPECT_EQ(fieldsOf(stream, 2147).size(), 4u);
    std::vector<char> tiny(600);
    // "Library" and "Profile" end at 542 bytes. "Name" needs 73 more, which makes 615 and does not
    // fit in 600. A field of the table that is left out gives -108, unlike the derived gradient
    // above.
    EXPECT_EQ(UVDBTable_v3::SaveToStreamSize(table, tiny.data(), 600, nullptr), -108);
    const std::vector<Field> fields = fieldsOf(tiny, 600);
    EXPECT_EQ(fields.size(), 2u); // "Library" and "Profile", not "Name"
    // The length covers just the complete fields: 2 * 256 + 30 = 542.
    EXPECT_EQ(std::string(tiny.data(), 4), std::string("\x00\x00\x02\x1E", 4));
}

TEST_F(RecordStream, LoadingMatchesFieldsByNameIntoAnotherDepth)
{
    makeSource();
    const std::vector<char> stream = save(table);
    auto other = otherLibrary("other.vdb");
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(other));
    ASSERT_TRUE(UVDBTable_v3::AddField(other, "Title", 19, 0, 63));
    // The source has no gradient, so this 16-bit field is filled from the derived 8-bit one, with
    // 255 widened to 65535.
    const int gradient = UVDBTable_v3::AddField(other, "Gradient", 121, 0, 0);
    load(other, stream);
    EXPECT_EQ(text(other, 3), ""); // no field of that name
    auto record = std::make_unique<qelTypes::TGradientType16>();
    ASSERT_TRUE(
        UVDBTable_v3::GetFieldValue(other, gradient, reinterpret_cast<char*>(record.get()), sizeof *record));
    EXPECT_EQ(record->colors[0][0], 65535);
    EXPECT_EQ(record->colors[0][1], 0);
    EXPECT_EQ(record->colors[255][1], 65535);
    UVDBDataBase_v3::Close(otherDb);
}

TEST_F(RecordStream, LoadingIntoALabLibraryConvertsTheColour)
{
    makeSource();
    const std::vector<char> stream = save(table);
    auto other = otherLibrary("lab.vdb");
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(other));
    ASSERT_TRUE(UVDBTable_v3::AddField(other, "Name", 19, 0, 63));
    const int color = UVDBTable_v3::AddField(other, "Color", 131, 0, 0);
    load(other, stream);
    EXPECT_EQ(text(other, 3), "Poppy");
    float lab[4];
    // Type 131 holds four floats, hence 16 bytes.
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(other, color, reinterpret_cast<char*>(lab), 16));
    // The margins are wide because the exact Lab values of sRGB red depend on the white point
    // used.
    EXPECT_NEAR(lab[0], 54, 2); // sRGB red in Lab
    EXPECT_NEAR(lab[1], 80, 3);
    EXPECT_GT(lab[2], 60);
    UVDBDataBase_v3::Close(otherDb);
}

// A field whose size or content does not suit its tag is passed over without an error: the load
// still answers 0 and the target keeps its blank value.
TEST_F(RecordStream, FieldsThatDoNotFitTheirTagAreSkipped)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    const int name = UVDBTable_v3::AddField(table, "Name", 19, 0, 63);
    const int color = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
    const int count = UVDBTable_v3::AddField(table, "Count", 9, 0, 0);
    const int inks = UVDBTable_v3::AddField(table, "InkLevels", 92, 0, 0);
    const int data = UVDBTable_v3::AddField(table, "Data", 23, 0, 0);
    struct Case {
        const char* what;
        std::vector<Field> fields;
    };
    const std::string profile(256, '\0');
    // The sizes sit next to the valid ones: 2 and 8 bytes for a colour of 4, 1503 for a gradient
    // of 1504, 2 for a number of 4. The ink levels announce 9 characters but bring 4.
    const Case cases[] = {
        {"short colour", {{100, "Color", std::string("\x01\x02", 2)}}},
        {"long colour", {{100, "Color", std::string(8, '\x01')}}},
        {"short gradient", {{107, "Color", std::string(1503, '\xFF')}}},
        {"text without NUL", {{19, "Name", std::string(63, 'A')}}},
        {"narrow number", {{9, "Count", std::string("\x07\x00", 2)}}},
        {"ink levels past their bytes",
         {{92, "InkLevels",
           std::string("\x09"
                       "Cyan",
                       5)}}},
        {"profile without NUL",
         {{90, "Profile", std::string(256, 'x')}, {100, "Color", std::string("\x11\x22\x33\x00", 4)}}},
        {"XML without NUL", {{142, "Color", std::string(40, '<')}}},
    };
    for (const Case& c : cases) {
        std::vector<char> stream = streamOf(c.fields);
        // No record is added in this loop. The values are read from the record being built, and
        // blanking it keeps one case from showing through in the next.
        UVDBTable_v3::SetBlank(table);
        EXPECT_EQ(UVDBTable_v3::LoadFromStreamSize(table, stream.data(), static_cast<int>(stream.size()),
                                                   fbl::forAdd, nullptr),
                  0)
            << c.what;
        unsigned char rgb[4];
        ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, color, reinterpret_cast<char*>(rgb), 4));
        // The one case with a valid colour behind the bad field, so its colour must change where
        // the others must not.
        if (std::string(c.what) == "profile without NUL") {
            // The unreadable profile is ignored; the colour still loads.
            EXPECT_EQ(rgb[0], 0x11) << c.what;
            continue;
        }
        // FF FF FF 00 is the blank colour, white, and so shows that nothing was written.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(rgb), 4), std::string("\xFF\xFF\xFF\x00", 4)) << c.what;
        EXPECT_EQ(text(table, name), "") << c.what;
        EXPECT_EQ(UVDBTable_v3::GetField(table, count)->get_Value()->get_ULong(), 0u) << c.what;
        char levels[256] = {};
        ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, inks, levels, sizeof levels));
        EXPECT_EQ(levels[0], 0) << c.what;
    }
    // Fitting fields of the same kinds load, binary objects at their length.
    std::vector<char> good = streamOf({{19, "Name", std::string("Teal\0", 5)},
                                       {9, "Count", std::string("\x07\x00\x00\x00", 4)},
                                       {92, "InkLevels",
                                        std::string("\x04"
                                                    "Cyan",
                                                    5)},
                                       {23, "Data", std::string("\x00\x01\x02", 3)}});
    UVDBTable_v3::SetBlank(table);
    UVDBTable_v3::LoadFromStreamSize(table, good.data(), static_cast<int>(good.size()), fbl::forAdd, nullptr);
    // The stream's text had no UTF-8 mark, and text skips three bytes, so a full "Teal" shows that
    // loading added the mark.
    EXPECT_EQ(text(table, name), "Teal");
    EXPECT_EQ(UVDBTable_v3::GetField(table, count)->get_Value()->get_ULong(), 7u);
    char levels[256] = {};
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, inks, levels, sizeof levels));
    EXPECT_EQ(std::string(levels, 5), std::string("\x04"
                                                  "Cyan",
                                                  5));
    // A binary field has no fixed length; its size becomes that of the stream's data.
    EXPECT_EQ(UVDBTable_v3::GetFieldSize(table, data), 3);
    // A stream size that cuts a field short stops the reading before it.
    UVDBTable_v3::SetBlank(table);
    // One byte less cuts into "Data", the last field. The fields before it are loaded and "Data"
    // stays empty.
    UVDBTable_v3::LoadFromStreamSize(table, good.data(), static_cast<int>(good.size()) - 1, fbl::forAdd,
                                     nullptr);
    EXPECT_EQ(UVDBTable_v3::GetField(table, count)->get_Value()->get_ULong(), 7u);
    EXPECT_EQ(UVDBTable_v3::GetFieldSize(table, data), 0);
}

// Red as the colour and blue as the gradient make a mix-up visible: a derived value that overwrote
// a stored one would turn the colour blue or the ramp red.
TEST_F(RecordStream, AColourAndAGradientFieldEachKeepTheirOwnValue)
{
    // Both orders of the two fields: each is followed in the stream by the
    // value derived from it under the other's name.
    for (const bool colourFirst : {true, false}) {
        SCOPED_TRACE(colourFirst);
        auto source = otherLibrary(colourFirst ? "colour-first.vdb" : "gradient-first.vdb");
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(source));
        const int first = UVDBTable_v3::AddField(source, colourFirst ? "Color" : "Gradient", colourFirst ? 100 : 107, 0, 0);
        const int second = UVDBTable_v3::AddField(source, colourFirst ? "Gradient" : "Color", colourFirst ? 107 : 100, 0, 0);
        // Translates the order of creation back to the two roles, so the rest of the loop does not
        // depend on it.
        const int color = colourFirst ? first : second, gradient = colourFirst ? second : first;
        const unsigned char red[4] = {255, 0, 0, 0}, blue[4] = {0, 0, 255, 0};
        qelTypes::TGradientType8 blueRamp;
        vdbexchange::RampToWhite(blue, 0, blueRamp);
        UVDBTable_v3::SetBlank(source);
        ASSERT_TRUE(UVDBTable_v3::SetFieldValue(source, color, fbl::forAdd, reinterpret_cast<const char*>(red), 4));
        ASSERT_TRUE(UVDBTable_v3::SetFieldValue(source, gradient, fbl::forAdd, reinterpret_cast<const char*>(&blueRamp),
                                                int(sizeof blueRamp)));
        source->AddRecord();
        // Saving takes the current record, so the new one is selected explicitly.
        source->put_RecID(source->SelectAllRecords().Ids().front());
        const std::vector<char> stream = save(source);

        // Into a library of the same layout, and into one with the colour only.
        for (const bool both : {true, false}) {
            SCOPED_TRACE(both);
            UVDBTable_v3::TablePtr into = table;
            // The same table serves all four passes, so AddPrivateFields has to succeed on a table
            // that already has them.
            ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(into));
            const int intoColor = UVDBTable_v3::AddField(into, "Color", 100, 0, 0);
            const int intoGradient = both ? UVDBTable_v3::AddField(into, "Gradient", 107, 0, 0) : 0;
            UVDBTable_v3::SetBlank(into);
            EXPECT_EQ(UVDBTable_v3::LoadFromStreamSize(into, const_cast<char*>(stream.data()),
                                                       static_cast<int>(stream.size()), fbl::forAdd, nullptr),
                      0);
            unsigned char rgb[4];
            ASSERT_TRUE(UVDBTable_v3::GetFieldValue(into, intoColor, reinterpret_cast<char*>(rgb), 4));
            EXPECT_EQ(std::vector<unsigned char>(rgb, rgb + 3), (std::vector<unsigned char>{255, 0, 0}));
            if (both) {
                auto record = std::make_unique<qelTypes::TGradientType8>();
                ASSERT_TRUE(UVDBTable_v3::GetFieldValue(into, intoGradient, reinterpret_cast<char*>(record.get()),
                                                        sizeof *record));
                EXPECT_EQ(std::vector<unsigned char>(record->colors[0], record->colors[0] + 3),
                          (std::vector<unsigned char>{0, 0, 255}));
                // Both added fields are dropped at the end of a pass, since the next one adds them
                // again under the same names.
                into->DropField(UVDBTable_v3::GetField(into, intoGradient).get());
            }
            into->DropField(UVDBTable_v3::GetField(into, intoColor).get());
        }
        UVDBDataBase_v3::Close(otherDb);
    }
}

// Tags 142 and 143 carry a colour and a gradient as XML text. The closing NUL is part of the data;
// XML without it is skipped, as the test of unfitting fields shows.
TEST_F(RecordStream, XmlColoursAndGradientsOfThePlugInLoad)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    const int color = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
    const int gradient = UVDBTable_v3::AddField(table, "Gradient", 107, 0, 0);
    // NColor takes its components from 0 to 1, so 1 arrives as 255 in the 8-bit fields.
    const double blue[3] = {0, 0, 1}, green[3] = {0, 1, 0};
    NColor blueColor(NColor::kSpaceRGB, 3, blue);
    NGradient greenRamp(256, NColor(NColor::kSpaceRGB, 3, green), false, nullptr);
    const std::string colorXML = blueColor.Data().GetAsString(0);
    const std::string gradientXML = greenRamp.Data().GetAsString(0);
    std::vector<char> stream = streamOf({{142, "Color", colorXML + std::string(1, '\0')},
                                         {143, "Gradient", gradientXML + std::string(1, '\0')}});
    UVDBTable_v3::SetBlank(table);
    UVDBTable_v3::LoadFromStreamSize(table, stream.data(), static_cast<int>(stream.size()), fbl::forAdd,
                                     nullptr);
    unsigned char rgb[4];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, color, reinterpret_cast<char*>(rgb), 4));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rgb), 4), std::string("\x00\x00\xFF\x00", 4));
    auto record = std::make_unique<qelTypes::TGradientType8>();
    ASSERT_TRUE(
        UVDBTable_v3::GetFieldValue(table, gradient, reinterpret_cast<char*>(record.get()), sizeof *record));
    EXPECT_EQ(record->colors[0][1], 255);
    EXPECT_EQ(record->colors[0][0], 0);
}

} // namespace

namespace {

// A library whose colours are the inks of the generic RGB print scheme.
TEST_F(RecordStream, InkLevelsOfAStreamBecomeTheBaseColourThroughThePrintScheme)
{
    CStRipSettingsList schemes;
    // The library in the scheme's own profile, so no converter is asked.
    TProfileDesc description;
    description.name = NString("@sRGB");
    CVDBColorManagementInfo info(nullptr, nullptr, 0, &description, nullptr, nullptr, 1, "Generic RGB Inkset");
    // The library keeps the pointer and not a copy: the later SetInkEnable on info changes how the
    // second load behaves.
    UVDBDataBase_v3::SetXtra(db, &info);
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    ASSERT_TRUE(UVDBTable_v3::AddField(table, "Color", 100, 0, 0));
    ASSERT_TRUE(UVDBTable_v3::AddField(table, "Inks", UVDBTable_v3::kTypeInkLevels, 0, 0));
    const int color = UVDBTable_v3::FindFieldByName(table, p(pascal("Color")), 0);
    ASSERT_GT(color, 0);

    // Cyan in full (0, 181, 255) under magenta at half (255, 127, 255).
    const std::string text = "C=255|M=128";
    // The levels travel as a Pascal string, here a length byte of 11 and the text. The stream
    // brings no colour, so whatever "Color" holds afterwards was worked out from the inks.
    load(table, streamOf({{UVDBTable_v3::kTypeInkLevels, "Inks", pascal(text)}}));
    ASSERT_TRUE(table->put_RecID(1));
    // Red is in the highest byte of the number, then green and blue.
    const uint32_t stored = UVDBTable_v3::GetField(table, color)->get_Value()->get_ULong();
    EXPECT_NEAR(int(stored >> 24), 0, 1);
    // The inks multiply channel by channel: green is 181 * 127 / 255, about 90, red is 0 and blue
    // stays 255. The margin of 1 allows for rounding.
    EXPECT_NEAR(int(stored >> 16 & 0xFF), 90, 1);
    EXPECT_NEAR(int(stored >> 8 & 0xFF), 255, 1);

    // Without ink levels in use the stream's levels are kept but make no colour.
    info.SetInkEnable(0);
    load(table, streamOf({{UVDBTable_v3::kTypeInkLevels, "Inks", pascal(text)}}));
    ASSERT_TRUE(table->put_RecID(2));
    // The levels are the same as before, so a different colour shows that they were not used to
    // make one.
    EXPECT_NE(UVDBTable_v3::GetField(table, color)->get_Value()->get_ULong(), stored);
    // Taken back before info goes out of scope, because db belongs to the fixture and outlives it.
    UVDBDataBase_v3::SetXtra(db, nullptr);
}

} // namespace
