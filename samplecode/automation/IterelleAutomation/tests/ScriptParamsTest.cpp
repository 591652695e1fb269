// The repeat plug-in's script parameters: the defaults every read starts
// from, the plain keys of a recorded action with their units, the colour
// and direction keys, the commands' property lists, the values turned into
// pixels of the tile and repeat records, and the keys written back.
#include "IterelleTesting.h"

#include <gtest/gtest.h>

#include <cstring>

namespace iterelletest {
namespace {

using qelhost::Descriptor;
using qelhost::testing::Desc;

// Nothing is escaped, so callers pass text that needs no escaping. An empty value still gives an
// opening and a closing tag, as in <true></true>, which is how the flags are sent.
std::string property(const char* id, const char* kind, const std::string& value)
{
    return std::string("<property id = \"") + id + "\" ><" + kind + ">" + value + "</" + kind +
           "></property>";
}

// Packs the first four characters with the first in the highest byte, so "Drop" becomes
// 0x44726F70. Going through uint8_t keeps a negative char from filling the higher bytes with ones.
// The key must have four characters, which is why "Md  " carries its blanks.
uint32_t code(const char* k)
{
    return uint32_t(uint8_t(k[0])) << 24 | uint32_t(uint8_t(k[1])) << 16 | uint32_t(uint8_t(k[2])) << 8 |
           uint32_t(uint8_t(k[3]));
}

// The fallback text keeps a missing key apart from one written with an empty text.
std::string textOf(const Descriptor& d, const char* key)
{
    return d.text(code(key)).value_or("<none>");
}

// A missing key gives 0, which equals none of the codes the tests compare with.
uint32_t enumOf(const Descriptor& d, const char* key)
{
    const auto e = d.enumerated(code(key));
    return e ? e->value : 0;
}

TEST_F(RepeatHost, EveryReadStartsFromTheDefaults)
{
    // The first read moves the drop, the distance and the build flag away from their defaults. The
    // empty second read must bring them back, which a single read could not show.
    ASSERT_EQ(read(Desc().s("Drop", "1/3").s("RDsH", "4 px").b("MkRp", true)), 0);
    ASSERT_EQ(read(Desc()), 0);
    const TIterelleScriptData& s = repeat->ScriptData();
    EXPECT_EQ(s.command, IterelleRepeat::kPSAc);
    EXPECT_EQ(s.result, IterelleRepeat::kOK);
    EXPECT_EQ(s.dropGiven, 0);
    EXPECT_EQ(s.dropValue, 1);
    EXPECT_EQ(s.dropDenominator, 1);
    EXPECT_EQ(s.dropUnit, 5);
    EXPECT_EQ(s.finalWidth, 3);
    EXPECT_EQ(s.finalWidthUnit, 9);
    EXPECT_EQ(s.outputPercentage, 100);
    EXPECT_EQ(s.previewPercentage, 25);
    EXPECT_EQ(s.distanceGiven, 0);
    EXPECT_EQ(s.relative, 1);
    EXPECT_EQ(s.blend, FourCC("Nrml"));
    EXPECT_EQ(s.direction, FourCC("DrRD"));
    EXPECT_EQ(s.color[0], 255);
    EXPECT_EQ(s.color[3], 255);
    EXPECT_EQ(s.makeRepeat, 0);
    // This is the play option that read() passes when the test names none.
    EXPECT_EQ(repeat->PlayMode(), 2);
}

TEST_F(RepeatHost, RecordedKeysGiveValuesWithTheirUnits)
{
    // The keys cover the units one by one. The checks below pair mm with 0, cm with 1, in with 3,
    // px with 5, pt with 6 and rep with 8.
    ASSERT_EQ(read(Desc()
                       .s("Drop", "12 mm")
                       .e("Md  ", "RpMd", "Hrzn")
                       .s("ROrH", "1 cm")
                       .s("ROrV", "2 px")
                       .s("RWdt", "0.5 rep")
                       .s("RHgt", "3 in")
                       .s("RaRp", "50")
                       .s("PrRp", "12.5 %")
                       .s("RDsH", "2 pt")
                       .s("RDsV", "-3 px")
                       .e("RDMd", "RDMd", "Absl")
                       .e("RDMt", "RDMt", "Mltp")
                       .e("RDDr", "RDDr", "DrLU")
                       .s("RDCv", "10,20,30,40")
                       .s("RDCs", "cmyk")
                       .b("MkRp", true)),
              0);
    const TIterelleScriptData& s = repeat->ScriptData();
    EXPECT_EQ(s.dropGiven, 1);
    EXPECT_EQ(s.horizontal, 1);
    EXPECT_DOUBLE_EQ(s.dropValue, 12);
    // A denominator of 0 marks the drop as a length with a unit. A fraction such as 1/3 keeps its
    // 3 here instead.
    EXPECT_EQ(s.dropDenominator, 0);
    EXPECT_EQ(s.dropUnit, 0);
    EXPECT_EQ(s.finalGiven, 1);
    EXPECT_EQ(s.finalOriginHorizontalUnit, 1);
    EXPECT_EQ(s.finalOriginVerticalUnit, 5);
    EXPECT_DOUBLE_EQ(s.finalWidth, 0.5);
    EXPECT_EQ(s.finalWidthUnit, 8);
    EXPECT_EQ(s.finalHeightUnit, 3);
    EXPECT_EQ(s.resolutionGiven, 1);
    // The percentage is given without a sign here and with one for the preview, and both forms are
    // taken.
    EXPECT_DOUBLE_EQ(s.outputPercentage, 50);
    EXPECT_DOUBLE_EQ(s.previewPercentage, 12.5);
    EXPECT_EQ(s.distanceGiven, 1);
    EXPECT_EQ(s.distanceHorizontalUnit, 6);
    EXPECT_DOUBLE_EQ(s.distanceVertical, -3);
    EXPECT_EQ(s.relative, 0);
    EXPECT_EQ(s.blend, FourCC("Mltp"));
    EXPECT_EQ(s.direction, FourCC("DrLU"));
    // 10, 20, 30 and 40 are 0A, 14, 1E and 28 in hexadecimal, one byte for each value in the order
    // given.
    EXPECT_EQ(std::memcmp(s.color, "\x0A\x14\x1E\x28", 4), 0);
    EXPECT_EQ(s.colorSpace, 2);
    EXPECT_EQ(s.makeRepeat, 1);
}

TEST_F(RepeatHost, TheColourSpaceNamesAndDirections)
{
    // The position in the list is the stored number. The mixed case is deliberate test data: "k"
    // here and "K" in the write-back test name the same space, as do "CMYK" here and "cmyk" above.
    const struct {
        const char* name;
        int16_t space;
    } spaces[] = {{"RGB", 0}, {"hsb", 1}, {"CMYK", 2}, {"Lab", 3}, {"k", 4}, {"HSL", 5}, {"xyz", 6}};
    for (const auto& c : spaces) {
        ASSERT_EQ(read(Desc().s("RDCs", c.name)), 0);
        EXPECT_EQ(repeat->ScriptData().colorSpace, c.space) << c.name;
    }
    // An unknown name leaves RGB.
    ASSERT_EQ(read(Desc().s("RDCs", "Pantone")), 0);
    // The last name in the loop left 6, so 0 shows that the read went back to the default before
    // it met the unknown name.
    EXPECT_EQ(repeat->ScriptData().colorSpace, 0);

    // The order of this array is the record's numbering, from 0 for DrRD to 3 for DrLU.
    const char* directions[] = {"DrRD", "DrRU", "DrLD", "DrLU"};
    for (int16_t i = 0; i < 4; ++i) {
        ASSERT_EQ(read(Desc().e("RDDr", "RDDr", directions[i])), 0);
        // The record is set to -1 first, so a conversion that stored nothing would fail even for
        // direction 0.
        repeat->RepeatInfo().direction = -1;
        repeat->RepeatDistanceScriptData();
        EXPECT_EQ(repeat->RepeatInfo().direction, i) << directions[i];
    }
    // Any other code leaves the direction.
    ASSERT_EQ(read(Desc().e("RDDr", "RDDr", "DrXX")), 0);
    // 2 differs from the 0 that the default DrRD would store, so an unknown code that fell back to
    // the default would be noticed.
    repeat->RepeatInfo().direction = 2;
    repeat->RepeatDistanceScriptData();
    EXPECT_EQ(repeat->RepeatInfo().direction, 2);
}

// More than four values, or one beyond a byte, would have run past the four
// colour bytes or wrapped: such a colour is refused whole.
TEST_F(RepeatHost, AColourOfMoreThanFourBytesIsIgnored)
{
    const struct {
        const char* text;
        bool taken;
    } cases[] = {{"1,2,3", true},   {"1,2,3,4", true}, {"1,2,3,4,5", false}, {"1,2,256", false},
                 {"-1,2,3", false}, {"red", false},    {"", false}};
    for (const auto& c : cases) {
        ASSERT_EQ(read(Desc().s("RDCv", c.text)), 0) << c.text;
        const uint8_t* color = repeat->ScriptData().color;
        // The first byte is enough to tell the cases apart: each accepted text starts with 1, and
        // the default is 255.
        EXPECT_EQ(color[0] == 1, c.taken) << c.text;
        if (!c.taken) {
            // All four bytes are compared because "1,2,256" goes wrong at its third value, and the
            // 1 and 2 before it must not be stored either.
            EXPECT_EQ(std::memcmp(color, "\xFF\xFF\xFF\xFF", 4), 0) << c.text;
        }
        // The key's presence counts as a given distance even when its colour is refused.
        EXPECT_EQ(repeat->ScriptData().distanceGiven, 1) << c.text;
    }
}

TEST_F(RepeatHost, CommandsTakeTheirPropertyLists)
{
    const std::string rap = "<object>" + property("horizontal", "true", "") +
                            property("Drop_Units", "string", "1/3") + property("SetOrigin", "true", "") +
                            "</object>";
    // The height comes as a number while the width comes as a string with a unit. That is the
    // value of another kind which the read skips below.
    const std::string fsz = "<object>" + property("FinalSizeHorizontal_Units", "string", "2 rep") +
                            property("FinalSizeVertical_Units", "number", "9") +
                            property("FinalOriginVertical_Units", "string", "5 mm") + "</object>";
    // The sizes are plain numbers of pixels here, and an id of no meaning stands beside them to
    // show that it does not disturb the read.
    const std::string psz = "<object>" + property("PreviewSizeHorizontal_Pix", "number", "320") +
                            property("PreviewSizeVertical_Pix", "number", "200") +
                            property("Other", "number", "1") + "</object>";
    ASSERT_EQ(read(Desc()
                       .e("Cmd ", "TCmd", "Save")
                       .s("XRap", rap)
                       .s("XFsz", fsz)
                       .s("XOff", "not xml")
                       .s("XPsz", psz)),
              0);
    // This refers to the plug-in's own record, so it also shows the values of the second read
    // further down.
    const TIterelleScriptData& s = repeat->ScriptData();
    EXPECT_EQ(s.command, IterelleRepeat::kSave);
    EXPECT_EQ(s.horizontal, 1);
    EXPECT_EQ(s.setOrigin, 1);
    EXPECT_EQ(s.dropValue, 1);
    EXPECT_EQ(s.dropDenominator, 3);
    EXPECT_EQ(s.finalGiven, 1);
    EXPECT_DOUBLE_EQ(s.finalWidth, 2);
    EXPECT_EQ(s.finalWidthUnit, 8);
    // A value of another kind is skipped.
    EXPECT_DOUBLE_EQ(s.finalHeight, 3);
    EXPECT_EQ(s.finalOriginVerticalUnit, 0);
    // A text that does not load sets only the presence.
    EXPECT_EQ(s.offsetGiven, 1);
    EXPECT_EQ(s.offsetHorizontal, 0);
    EXPECT_EQ(s.previewSizeGiven, 1);
    EXPECT_EQ(s.previewWidth, 320);
    EXPECT_EQ(s.previewHeight, 200);

    // A drop in units has no denominator.
    ASSERT_EQ(read(Desc()
                       .e("Cmd ", "TCmd", "Aply")
                       .s("XRap", "<object>" + property("Drop_Units", "string", "7 px") + "</object>")),
              0);
    EXPECT_EQ(s.dropDenominator, 0);
    EXPECT_DOUBLE_EQ(s.dropValue, 7);
    EXPECT_EQ(s.dropUnit, 5);
}

TEST_F(RepeatHost, AnUnknownCommandIsUnknAndTheNextReadStartsAgain)
{
    // The read itself succeeds with 0 and reports the unknown command in the result field. The
    // property list that comes with it is not looked at, so the preview size stays not given.
    ASSERT_EQ(read(Desc().e("Cmd ", "TCmd", "Zzzz").s("XPsz", "<object/>")), 0);
    EXPECT_EQ(repeat->ScriptData().result, IterelleRepeat::kUnkn);
    EXPECT_EQ(repeat->ScriptData().previewSizeGiven, 0);
    ASSERT_EQ(read(Desc().e("Cmd ", "TCmd", "Aply")), 0);
    EXPECT_EQ(repeat->ScriptData().result, IterelleRepeat::kOK);
}

TEST_F(RepeatHost, ScriptValuesBecomePixelsOfTheRecords)
{
    qelhost::Document& doc = rgbDocument(1000, 400, 254, "Design");
    (void)doc;
    TDocumentInfo& info = repeat->DocumentInfo();
    info.width = 1000;
    info.height = 400;
    // 254 pixels per inch are exactly 10 pixels per millimetre, which keeps the expected numbers
    // below whole.
    info.resolution = 254;
    // The tile is the plug-in's own record and lives on across the reads, so each step starts from
    // what the one before left in it.
    qelTypes::TVRapportInfo& tile = repeat->RapportInfo();

    ASSERT_EQ(read(Desc().s("Drop", "1/3")), 0);
    repeat->RapportDropScriptData();
    EXPECT_EQ(tile.dropNumerator, 1);
    EXPECT_EQ(tile.dropDenominator, 3);

    ASSERT_EQ(read(Desc().s("Drop", "12 mm")), 0);
    repeat->RapportDropScriptData();
    // 12 mm at 10 pixels per millimetre are 120 pixels. The denominator of 0 then tells that the
    // numerator is a length.
    EXPECT_EQ(tile.dropNumerator, 120);
    EXPECT_EQ(tile.dropDenominator, 0);

    // A repeat unit of a horizontal drop is the document's width.
    ASSERT_EQ(read(Desc().s("Drop", "0.5 rep").e("Md  ", "RpMd", "Hrzn")), 0);
    repeat->RapportDropScriptData();
    // Half of the width of 1000 gives 500.
    EXPECT_EQ(tile.dropNumerator, 500);
    EXPECT_EQ(tile.horizontal, 1);

    // The smallest whole repeat of a vertical drop of 1/3.
    tile.horizontal = 0;
    tile.dropNumerator = 1;
    tile.dropDenominator = 3;
    // With true, the size is worked out from the drop instead of the script. A drop of 1/3 lines
    // up again after three columns, so the rectangle is 3 x 1000 wide and a single height of 400.
    repeat->RepeatFinalSizeScriptData(true);
    EXPECT_EQ(tile.finalRect.top, 0);
    EXPECT_EQ(tile.finalRect.left, 0);
    EXPECT_EQ(tile.finalRect.bottom, 400);
    EXPECT_EQ(tile.finalRect.right, 3000);

    ASSERT_EQ(read(Desc().s("ROrH", "10 px").s("ROrV", "1 mm").s("RWdt", "2 rep").s("RHgt", "100 %")), 0);
    // The order is top, left, bottom, right, so the rectangle starts 50 high and 60 wide. Once 1
    // mm has moved the top to 10, the kept height of 50 puts the bottom at 60.
    tile.finalRect = {0, 0, 50, 60};
    repeat->RepeatFinalSizeScriptData(false);
    EXPECT_EQ(tile.finalRect.left, 10);
    EXPECT_EQ(tile.finalRect.top, 10);
    // Two repeats of 1000 are added to the left edge at 10.
    EXPECT_EQ(tile.finalRect.right, 2010);
    // A percentage is no unit the final size takes: the height is kept.
    EXPECT_EQ(tile.finalRect.bottom, 60);

    ASSERT_EQ(read(Desc().s("RaRp", "50 %").s("PrRp", "10")), 0);
    repeat->RepeatResolutionScriptData();
    // Both percentages are taken of the document's 254: 50 % gives 127 and 10 % gives 25.4.
    EXPECT_DOUBLE_EQ(repeat->RepeatInfo().firstResolution, 127);
    EXPECT_DOUBLE_EQ(repeat->RepeatInfo().secondResolution, 25.4);

    ASSERT_EQ(
        read(Desc().s("RDsH", "1 mm").s("RDsV", "0.1 rep").e("RDMd", "RDMd", "Rltv").s("RDCv", "1,2,3")), 0);
    repeat->RepeatDistanceScriptData();
    const qelTypes::TRepeatInfo& r = repeat->RepeatInfo();
    EXPECT_EQ(r.horizontalDistance, 10);
    // The vertical repeat unit is the document's height, so 0.1 of 400 gives 40.
    EXPECT_EQ(r.verticalDistance, 40);
    EXPECT_EQ(r.gapFlag, 1);
    EXPECT_EQ(r.blendMode, FourCC("Nrml"));
    EXPECT_EQ(r.color[2], 3);
    // Three values were given, so the fourth byte keeps its default of 255.
    EXPECT_EQ(r.color[3], 255);
}

TEST_F(RepeatHost, ARecordedActionIsWrittenBackWithUnits)
{
    // The script gives just a part of each group of keys, to show what the writing adds to it.
    const Descriptor out = written(Desc()
                                       .s("Drop", "1/3")
                                       .e("Md  ", "RpMd", "Vrtc")
                                       .s("RWdt", "2 rep")
                                       .s("RHgt", "3")
                                       .s("RaRp", "50")
                                       .s("RDsH", "1.5 mm")
                                       .e("RDMd", "RDMd", "Absl")
                                       .s("RDCv", "1,2,3,4")
                                       .s("RDCs", "K")
                                       .b("MkRp", true));
    EXPECT_EQ(textOf(out, "Drop"), "1/3");
    EXPECT_EQ(enumOf(out, "Md  "), FourCC("Vrtc"));
    EXPECT_EQ(textOf(out, "RWdt"), "2.000 rep");
    // A number without a unit counts as pixels. Lengths are written with three decimals and
    // percentages with two.
    EXPECT_EQ(textOf(out, "RHgt"), "3.000 px");
    // The origin was not in the script. It is written with its default because another key of the
    // final size was given, and the preview percentage below follows RaRp in the same way.
    EXPECT_EQ(textOf(out, "ROrH"), "0.000 px");
    EXPECT_EQ(textOf(out, "RaRp"), "50.00 %");
    EXPECT_EQ(textOf(out, "PrRp"), "25.00 %");
    EXPECT_EQ(textOf(out, "RDsH"), "1.500 mm");
    EXPECT_EQ(enumOf(out, "RDMd"), FourCC("Absl"));
    EXPECT_EQ(enumOf(out, "RDMt"), FourCC("Nrml"));
    EXPECT_EQ(enumOf(out, "RDDr"), FourCC("DrRD"));
    // One number for K.
    EXPECT_EQ(textOf(out, "RDCv"), "1");
    EXPECT_EQ(textOf(out, "RDCs"), "K");
    EXPECT_TRUE(out.boolean(FourCC("MkRp")).value_or(false));
    // The result key belongs to the reply to a command and does not appear in a recorded action.
    EXPECT_FALSE((out.find(FourCC("Rslt")) != nullptr));

    // The smallest repeat is asked for here, so no final size is written. No distance key was
    // given, so the colour is missing too, and a build flag that is off is left out rather than
    // written as false.
    const Descriptor minimum = written(Desc().b("MnRp", true).s("Drop", "10 px"));
    EXPECT_TRUE(minimum.boolean(FourCC("MnRp")).value_or(false));
    EXPECT_FALSE((minimum.find(FourCC("RWdt")) != nullptr));
    EXPECT_EQ(textOf(minimum, "Drop"), "10.000 px");
    EXPECT_FALSE((minimum.find(FourCC("RDCv")) != nullptr));
    EXPECT_FALSE((minimum.find(FourCC("MkRp")) != nullptr));
}

TEST_F(RepeatHost, ACommandsReplyHasTheReportOnlyWhenItIsOK)
{
    // An unknown command gets neither the result nor the keys of a recorded action, so the
    // descriptor does not pass for either.
    const Descriptor unknown = written(Desc().e("Cmd ", "TCmd", "Zzzz"));
    EXPECT_FALSE((unknown.find(FourCC("Rslt")) != nullptr));
    EXPECT_FALSE((unknown.find(FourCC("Drop")) != nullptr));
}

} // namespace
} // namespace iterelletest
