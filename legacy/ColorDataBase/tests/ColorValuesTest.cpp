/*
 * Checks how UVDBTable_v3 turns colours and gradients into field bytes and back, and how it
 * converts whole fields between types and depths. The usual path is to add a field, add a blank
 * record, set a value for update and store it; the result is then read either as raw bytes, which
 * shows the stored form, or as an NColor or NGradient, which shows what a caller gets. Field
 * conversions can move a field, so its position is looked up by name afterwards. The gradient hue
 * mode is a static of UVDBTable_v3 shared by all tests.
 */
#include "CStPrefFileXML.h"
#include "LibraryTestSupport.h"
#include "NColor.h"
#include "NGradient.h"
#include "TempDir.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

using librarytest::LibraryTest;

class ColorValues : public LibraryTest {
protected:
    int add(const char* name, unsigned char type)
    {
        const int index = UVDBTable_v3::AddField(table, name, type, 0, 0);
        // Positions start at 1, so 0 or less means that the field was not added.
        EXPECT_GT(index, 0);
        return index;
    }
    // Writes the edited record and selects it again, so that later reads work on the stored record
    // and not on the pending edit. A failed ASSERT leaves this helper but not the test that called
    // it.
    void store()
    {
        table->UpdateRecord(0);
        ASSERT_TRUE(table->put_RecID(table->get_RecID()));
    }
    std::string rawBytes(int index)
    {
        std::string out(4576, 0);
        // Blob fields are read through ReadData and the others through their value. Either way the
        // string is cut to the number of bytes reported, so its size can be checked as the stored
        // size.
        auto* blob = dynamic_cast<fbl::I_FldBlob*>(UVDBTable_v3::GetField(table, index).get());
        if (blob)
            out.resize(blob->ReadData(out.data(), out.size()));
        else
            out.resize(UVDBTable_v3::GetField(table, index)->get_Value()->get_Bytes(out.data(), out.size()));
        return out;
    }
    static NColor rgb(double r, double g, double b)
    {
        const double v[3] = {r, g, b};
        return NColor(NColor::kSpaceRGB, 3, v);
    }
};

TEST_F(ColorValues, ColoursAreStoredInTheFormsOfTheirDepth)
{
    const int c8 = add("RGB8", 100), c16 = add("RGB16", 114);
    addBlankRecord();
    // 128 / 255.0 falls exactly on a byte step, so the stored green does not depend on rounding.
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, c8, fbl::forUpdate, rgb(1, 128 / 255.0, 0)));
    const uint16_t c16raw[4] = {1, 2, 3, 4};
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, c16, fbl::forUpdate, 114,
                                            reinterpret_cast<const char*>(c16raw), 8));
    store();
    // The number is 0xFF800000: the first component is in the highest byte, followed by green
    // 0x80, blue 0 and an unused zero byte.
    EXPECT_EQ(UVDBTable_v3::GetField(table, c8)->get_Value()->get_ULong(), 4286578688u);
    // The raw bytes are kept in memory order and read with the first byte highest, so on a
    // little-endian machine the component 1 shows up as 0x0100.
    EXPECT_EQ(UVDBTable_v3::GetField(table, c16)->get_Value()->get_ULLong(), 0x0100020003000400ull);
    NColor back;
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, c8, &back));
    EXPECT_EQ(back.Space(), unsigned(NColor::kSpaceRGB));
    EXPECT_EQ(back.Depth(), 8u);
    EXPECT_EQ(back.Component8(0), 255);
    EXPECT_EQ(back.Component8(1), 128);
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, c16, fbl::forUpdate, rgb(0, 0.5, 1)));
    store();
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, c16, &back));
    EXPECT_EQ(back.Depth(), 16u);
    // 0.5 x 65535 is 32767.5, which rounds up.
    EXPECT_EQ(back.Component16(1), 32768);
    // A gradient read needs a gradient field.
    NGradient gradient;
    EXPECT_FALSE(UVDBTable_v3::GetFieldValue(table, c8, &gradient));
}

TEST_F(ColorValues, CmykIsHeldInverted)
{
    const int cmyk = add("Color", 102);
    addBlankRecord();
    const double ink[4] = {0.2, 0, 0, 1};
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, cmyk, fbl::forUpdate, NColor(NColor::kSpaceCMYK, 4, ink)));
    store();
    // No ink is the maximum.
    EXPECT_EQ(UVDBTable_v3::GetField(table, cmyk)->get_Value()->get_ULong(), 0xCCFFFF00u);
    NColor back;
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, cmyk, &back));
    EXPECT_EQ(back.Space(), unsigned(NColor::kSpaceCMYK));
    EXPECT_EQ(back.Component8(0), 51);
    EXPECT_EQ(back.Component8(1), 0);
    EXPECT_EQ(back.Component8(3), 255);
}

TEST_F(ColorValues, FloatLabIsStoredRawInALabLibrary)
{
    const int lab = add("Color", 131);
    addBlankRecord();
    const double white[3] = {100, 0, 0};
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, lab, fbl::forUpdate, NColor(NColor::kSpaceLab, 3, white)));
    store();
    const std::string bytes = rawBytes(lab);
    // 100.0f is 0x42C80000, lowest byte first, so L is stored unscaled; the other three floats are
    // zero. The explicit length is needed because the literal begins with a zero byte.
    EXPECT_EQ(bytes, std::string("\x00\x00\xC8\x42", 4) + std::string(12, '\0'));
    NColor back;
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, lab, &back));
    EXPECT_EQ(back.Space(), unsigned(NColor::kSpaceLab));
    EXPECT_NEAR(back[0], 100, 1e-4);
    EXPECT_EQ(back.Depth(), 32u);
}

TEST_F(ColorValues, GradientsAreStoredNormalisedToTheirStops)
{
    const int g8 = add("Gradient", 107);
    addBlankRecord();
    auto record = std::make_unique<qelTypes::TGradientType8>();
    // A recognisable filler goes into the whole record, so that bytes the store ought to replace
    // can be told from bytes it copied. Just the two end stops and their colours are then set
    // properly.
    std::memset(record.get(), 0x5A, sizeof *record);
    std::memset(record->stops, 0, sizeof record->stops);
    record->stops[0] = record->stops[255] = 255;
    const unsigned char red[4] = {255, 0, 0, 0}, white[4] = {255, 255, 255, 0};
    std::memcpy(record->colors[0], red, 4);
    std::memcpy(record->colors[255], white, 4);
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, g8, fbl::forUpdate, 107,
                                            reinterpret_cast<const char*>(record.get()), sizeof *record));
    store();
    const std::string bytes = rawBytes(g8);
    ASSERT_EQ(bytes.size(), 1504u);
    auto stored = std::make_unique<qelTypes::TGradientType8>();
    std::memcpy(stored.get(), bytes.data(), 1504);
    EXPECT_EQ(0, std::memcmp(stored->colors[0], red, 4));
    EXPECT_EQ(0, std::memcmp(stored->colors[255], white, 4));
    // Both ends have full red, so every step between them has it too, while green climbs from 0 to
    // 255.
    EXPECT_EQ(stored->colors[128][0], 255);
    EXPECT_NE(stored->colors[128][1], 0x5A); // interpolated, not what the caller left there
    EXPECT_EQ(stored->colors[128][3], 0);    // unused component
    // 256 colours of 4 bytes and 256 stop bytes end at 1280. The 224 bytes behind them arrived as
    // filler and must be stored as zeros.
    EXPECT_EQ(bytes.substr(1280), std::string(224, '\0'));
    // Interpolated steps are not marked as stops.
    EXPECT_EQ(stored->stops[1], 0);
}

TEST_F(ColorValues, GradientsExchangeWithTheColourModelAndAreResampled)
{
    const int g16 = add("Gradient", 121);
    addBlankRecord();
    // Far more steps than a record holds, so storing has to resample to 256 while keeping both end
    // colours.
    NGradient fine(65536, rgb(0, 0, 1), false, nullptr);
    // The opposite of the shared mode is chosen on purpose: with equal modes the checks could not
    // tell whether the store changed the caller's gradient or whether the read applied the shared
    // mode.
    fine.SetHSB2LCH(!UVDBTable_v3::sGradientsHSL2LCH);
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, g16, fbl::forUpdate, fine));
    EXPECT_EQ(fine.HSB2LCH(), !UVDBTable_v3::sGradientsHSL2LCH); // the caller's mode stays
    store();
    auto stored = std::make_unique<qelTypes::TGradientType16>();
    ASSERT_EQ(rawBytes(g16).size(), sizeof *stored);
    std::memcpy(stored.get(), rawBytes(g16).data(), sizeof *stored);
    EXPECT_EQ(stored->stops[0], 255);
    EXPECT_EQ(stored->stops[255], 255);
    EXPECT_EQ(stored->colors[0][2], 65535);
    EXPECT_EQ(stored->colors[255][0], 65535);
    NGradient back;
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, g16, &back));
    EXPECT_EQ(back.Steps(), 256u);
    EXPECT_EQ(back.Depth(), 16u);
    EXPECT_EQ(back.HSB2LCH(), UVDBTable_v3::sGradientsHSL2LCH);
    EXPECT_NEAR(back[0][2], 1.0, 1e-3);
    EXPECT_NEAR(back[0][0], 0.0, 1e-3);
}

TEST_F(ColorValues, CmykGradientsAreInvertedInTheirRecords)
{
    const int g = add("Gradient", 109);
    addBlankRecord();
    const double ink[4] = {1, 0, 0, 0};
    NGradient cyan(256, NColor(NColor::kSpaceCMYK, 4, ink), false, nullptr);
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, g, fbl::forUpdate, cyan));
    store();
    const std::string bytes = rawBytes(g);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0);   // full cyan
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 255); // no magenta
    NGradient back;
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, g, &back));
    EXPECT_NEAR(back[0][0], 1.0, 1e-3);
    EXPECT_NEAR(back[0][1], 0.0, 1e-3);
}

// One call fills both fields, each at its own depth: the byte 255 becomes 65535 in the 16-bit
// gradient, which runs from the base colour to white.
TEST_F(ColorValues, ABaseColourFillsTheColourAndTheGradient)
{
    const int color = add("Color", 100), gradient = add("Gradient", 121);
    addBlankRecord();
    unsigned char red[4] = {255, 0, 0, 0};
    EXPECT_TRUE(UVDBTable_v3::SetFieldBaseColor(table, fbl::forUpdate, red, 0, nullptr));
    store();
    EXPECT_EQ(UVDBTable_v3::GetField(table, color)->get_Value()->get_ULong(), 0xFF000000u);
    auto stored = std::make_unique<qelTypes::TGradientType16>();
    std::memcpy(stored.get(), rawBytes(gradient).data(), sizeof *stored);
    EXPECT_EQ(stored->colors[0][0], 65535);
    EXPECT_EQ(stored->colors[0][1], 0);
    EXPECT_EQ(stored->colors[255][1], 65535); // white at the end

    NColor blue = rgb(0, 0, 1);
    EXPECT_TRUE(UVDBTable_v3::SetFieldBaseColor(table, fbl::forUpdate, blue));
    store();
    EXPECT_EQ(UVDBTable_v3::GetField(table, color)->get_Value()->get_ULong(), 0x0000FF00u);
}

TEST_F(ColorValues, ABaseColourNeedsAColourOrAGradientField)
{
    add("Name", 19);
    addBlankRecord();
    unsigned char red[4] = {255, 0, 0, 0};
    // With just a text field there is nothing to fill, and the result is 0.
    EXPECT_EQ(UVDBTable_v3::SetFieldBaseColor(table, fbl::forUpdate, red, 0, nullptr), 0);
}

TEST_F(ColorValues, AColourFieldBecomesAGradientFieldAndBack)
{
    ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    const int name = add("Name", 19);
    add("Color", 100);
    // Record 1 becomes red and record 2 yellow.
    for (double g : {0.0, 1.0}) {
        addBlankRecord();
        // 4 is the position of "Color", which comes after the private fields and "Name"; adding a
        // field ahead of it would shift the number.
        ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, 4, fbl::forUpdate, rgb(1, g, 0)));
        table->UpdateRecord(0);
    }
    // A field that holds neither a colour nor a gradient is refused with -50.
    EXPECT_EQ(UVDBTable_v3::ConvertColorType(table, name, nullptr), -50);
    ASSERT_EQ(UVDBTable_v3::ConvertColorType(table, 4, nullptr), 0);
    const int gradient = UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    ASSERT_GT(gradient, 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, gradient), 107);
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(table, "Color", 0), 0);
    // Neither the old name nor the name "TMP" may be left behind once the new field is in place.
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(table, "TMP", 0), 0);
    ASSERT_TRUE(table->put_RecID(2));
    auto stored = std::make_unique<qelTypes::TGradientType8>();
    std::memcpy(stored.get(), rawBytes(gradient).data(), sizeof *stored);
    const unsigned char yellow[4] = {255, 255, 0, 0}, white[4] = {255, 255, 255, 0};
    EXPECT_EQ(0, std::memcmp(stored->colors[0], yellow, 4));
    EXPECT_EQ(0, std::memcmp(stored->colors[255], white, 4));

    ASSERT_EQ(UVDBTable_v3::ConvertColorType(table, gradient, nullptr), 0);
    const int color = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    ASSERT_GT(color, 0);
    ASSERT_TRUE(table->put_RecID(1));
    // Going back takes the colour at the start of the ramp, so record 1 is pure red again and the
    // white end is gone.
    EXPECT_EQ(UVDBTable_v3::GetField(table, color)->get_Value()->get_ULong(), 0xFF000000u);
}

TEST_F(ColorValues, DepthChangesRescaleEveryRecord)
{
    const int color = add("Color", 100);
    addBlankRecord();
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, color, fbl::forUpdate, rgb(1, 0, 0)));
    table->UpdateRecord(0);
    // Asking for the depth the field already has succeeds and leaves its type alone.
    EXPECT_EQ(UVDBTable_v3::ConvertColorDepth(table, color, 8, nullptr), 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, color), 100);
    ASSERT_EQ(UVDBTable_v3::ConvertColorDepth(table, color, 16, nullptr), 0);
    const int wide = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(table, wide), 114);
    // The 16-bit field replaces the old one instead of standing beside it.
    EXPECT_EQ(table->get_FieldCount(), 1u);
    ASSERT_TRUE(table->put_RecID(1));
    uint16_t c[4];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, wide, reinterpret_cast<char*>(c), 8));
    EXPECT_EQ(c[0], 65535);
    EXPECT_EQ(c[1], 0);
}

TEST_F(ColorValues, AFailedConversionKeepsTheOldFieldAsItWas)
{
    const int gradient = add("Gradient", 121);
    addBlankRecord();
    NGradient red(256, rgb(1, 0, 0), false, nullptr);
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, gradient, fbl::forUpdate, red));
    table->UpdateRecord(0);
    // A second record whose stored gradient has no stops: it reads, but no
    // ramp can be made of it at another depth.
    UVDBTable_v3::SetBlank(table);
    UVDBTable_v3::GetField(table, gradient)->get_Value(fbl::forAdd)->SetNull();
    table->AddRecord();
    // Checks after a failure that the field has kept its position, name and type, that no second
    // field remains, and that record 1 still reads as red. The ASSERTs in here leave the lambda,
    // not the test.
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(table->get_FieldCount(), 1u) << what;
        EXPECT_EQ(UVDBTable_v3::FindFieldByName(table, "Gradient", 0), gradient) << what;
        EXPECT_EQ(UVDBTable_v3::GetFieldType(table, gradient), 121) << what;
        ASSERT_TRUE(table->put_RecID(1));
        NGradient back;
        ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, gradient, &back));
        EXPECT_NEAR(back[0][0], 1.0, 1e-3) << what;
    };
    EXPECT_EQ(UVDBTable_v3::ConvertColorDepth(table, gradient, 32, nullptr), -20);
    unchanged("depth");
    // A database failure on the way: its code, and the same clean state.
    fbl::testing::SetUpdateFailure([](fbl::REC_ID id) { return id == 2; });
    // EXPECT rather than ASSERT lets the test go on to the next line, which removes the failure
    // hook even when this check fails.
    EXPECT_EQ(UVDBTable_v3::ConvertColorType(table, gradient, nullptr), static_cast<short>(fbl::kErrIO));
    fbl::testing::SetUpdateFailure(nullptr);
    unchanged("type");
}

TEST_F(ColorValues, TheHueModeFollowsThePreference)
{
    qeltest::TempDir prefs;
    const bool before = UVDBTable_v3::sGradientsHSL2LCH;
    // Starts from true, so that the false below can come from nothing but the read falling back to
    // its default.
    UVDBTable_v3::sGradientsHSL2LCH = true;
    UVDBTable_v3::ReadGradientsModePreference(); // no preference file
    EXPECT_FALSE(UVDBTable_v3::sGradientsHSL2LCH);
    {
        // The inner block destroys this object before the temporary directory goes away at the end
        // of the test.
        CStPrefFileXML file(NPath((prefs / "prefs.xprf").c_str()));
        UVDBTable_v3::ReadGradientsModePreference(); // missing key
        EXPECT_FALSE(UVDBTable_v3::sGradientsHSL2LCH);
        ASSERT_TRUE(CStPrefFileXML::SetInt32("Colorations.DefaultSettings.GradientsMode", 1));
        UVDBTable_v3::ReadGradientsModePreference();
        EXPECT_TRUE(UVDBTable_v3::sGradientsHSL2LCH);
        ASSERT_TRUE(CStPrefFileXML::SetInt32("Colorations.DefaultSettings.GradientsMode", 0));
        UVDBTable_v3::ReadGradientsModePreference();
        EXPECT_FALSE(UVDBTable_v3::sGradientsHSL2LCH);
    }
    // The mode is shared with the gradient tests, so the value found at the start is put back.
    UVDBTable_v3::sGradientsHSL2LCH = before;
}

} // namespace
