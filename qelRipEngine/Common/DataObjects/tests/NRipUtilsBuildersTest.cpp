// The transforms' parameter documents as the transform classes read them
// (exact text, attribute order, number forms), the band-order passes, the
// colour-sampler document and the generic profiles.

#include "NRipCMM.h"
#include "NRipUtils.h"
#include "NXML.h"
#include "DiskFull.h"
#include "RipTestElements.h"

#include <gtest/gtest.h>

#include <lcms2.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Takes ownership of the container and returns its text, so a builder's result can be passed
// straight in and is freed on every path. A null container is recorded as a failure and gives an
// empty string, which lets the remaining cases run.
std::string Text(NDataContainer* container)
{
    std::unique_ptr<NDataContainer> owned(container);
    EXPECT_NE(owned, nullptr);
    if (!owned)
        return {};
    std::string text = owned->GetAsString(0);
    // Line ends after the last tag are dropped, so "<a/>\r\n" compares as "<a/>". White space
    // inside the document is kept and has to match exactly.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void Append(NDataContainerArray& array, const std::string& xml)
{
    // release() gives up the smart pointer's ownership, so from here on the array holds the only
    // pointer to the container.
    array.push_back(riptest::Xml(xml).release());
}

} // namespace

TEST(NRipUtilsBuilders, EachBuilderWritesItsDocumentExactly)
{
    // Several lambdas below capture this string by reference, so it has to be declared before the
    // table and outlive the loop that calls them.
    const NString empty;
    struct Case {
        // The builder is stored as a call and not as a result, so each document is made only when
        // its row is compared, and Text frees it at once.
        std::function<NDataContainer*()> build;
        // The whole text is compared, so attribute order and number form count too. A fraction
        // gets six decimals, 0.5 becoming "0.500000", and the repeat's distances also carry a
        // unit, 1.5 becoming "1.500000 pt".
        std::string expected;
    } cases[] = {
        {[] { return NRipUtils::_createBandAdditionData(3); }, "<BandAddition>3</BandAddition>"},
        {[] { return NRipUtils::_createBandCountData(-2); }, "<BandCount>-2</BandCount>"},
        {[] { return NRipUtils::_createBitsPerComponentData(16); }, "<BitsPerComponent>16</BitsPerComponent>"},
        {[] { return NRipUtils::_createRotationData(90); }, "<rotation degrees=\"90\"/>"},
        {[] { return NRipUtils::_createColorSpecial(1, 2, 3); },
         "<Colorspecial index=\"1\" originalID=\"2\" coloID=\"3\"/>"},
        {[&] { return NRipUtils::_createChromundData(NString("base"), empty); },
         "<Chromund BaseConfig=\"base\" ExtraParams=\"\"/>"},
        {[&] { return NRipUtils::_createChromundCMMData(NString("s.cfg"), NString("v.cfg")); },
         "<ChromundCMM ChromundCMMSettings=\"s.cfg\" ChromundCMMVariables=\"v.cfg\"/>"},
        {[] { return NRipUtils::_createLutData(NPath("/luts/a b.lut")); }, "<MapLut Filename=\"/luts/a b.lut\"/>"},
        {[] { return NRipUtils::_createInkLimitData(250, -1); },
         "<InkLimit totalLimit=\"250\" lockedChannelIndex=\"-1\"/>"},
        {[&] { return NRipUtils::_createSpaceConversionData(empty); }, "<Profile Space=\"\"/>"},
        {[&] {
             // Empty strings and false flags leave their attributes out altogether. The other
             // builders differ: the space conversion writes an empty Space, and the proofing
             // document writes "n" for a false flag.
             return NRipUtils::_createProfileData(empty, empty, empty, empty, false, false, false, false, false,
                                                  empty, false);
         },
         "<ConvertProfile/>"},
        {[&] {
             // The five flags alternate, so a mix-up between neighbours would show. The first,
             // third and fifth appear as blackPoint, blackProof and loResPreCalc, while the second
             // and fourth leave no attribute. The last argument becomes GamutCheck.
             return NRipUtils::_createProfileData(NString("lcms"), NString("/p.icc"), NString("CMYK"),
                                                  NString("relative"), true, false, true, false, true,
                                                  NString("high"), true);
         },
         "<ConvertProfile CMM=\"lcms\" Filename=\"/p.icc\" Space=\"CMYK\" intent=\"relative\" blackPoint=\"true\" "
         "blackProof=\"true\" loResPreCalc=\"true\" quality=\"high\" GamutCheck=\"true\"/>"},
        {[] { return NRipUtils::_createProofingData("", "", "", "", false, true, false); },
         "<ProofingProfile blackPoint=\"n\" whiteProof=\"y\" blackProof=\"n\"/>"},
        {[] { return NRipUtils::_createRapportData(1, 2, 3, 0.5, 0, 4, 5, 6, 7, 8, 9, 1.5, 2); },
         "<Rapport direction=\"1\" fraction_high=\"2\" fraction_low=\"3\" offsetX=\"0.500000\" "
         "offsetY=\"0.000000\" repX=\"4\" repY=\"5\" width=\"6\" height=\"7\" sourceWidth=\"8\" "
         "sourceHeight=\"9\" distanceX=\"1.500000 pt\" distanceY=\"2.000000 pt\"/>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.build()), c.expected);
}

TEST(NRipUtilsBuilders, BandOrderPutsPositionedInksFirstAndReadsOwnPositionsOnlyInTheListForm)
{
    NDataContainerArray mixed;
    Append(mixed, "<Ink ShortName=\"C\"/>");
    Append(mixed, "<Ink ShortName=\"M\" ChromundPosition=\"5\"/>");
    Append(mixed, "<Ink ShortName=\"Y\"/>");
    // Position is the ink's place in the array. M has a ChromundPosition, so its order is written
    // first, with 5 as OldPosition. The others follow in array order, and their OldPosition counts
    // on from the orders already written: with M before them, C gets 1 and Y gets 2.
    EXPECT_EQ(Text(NRipUtils::_createBandOrderData(mixed)),
              "<BandOrder><Order Position=\"1\" OldPosition=\"5\"/><Order Position=\"0\" OldPosition=\"1\"/>"
              "<Order Position=\"2\" OldPosition=\"2\"/></BandOrder>");

    NDataContainerArray own;
    Append(own, "<Ink Position=\"3\" OldPosition=\"7\"/>");
    Append(own, "<Ink/>");
    // In the list form an ink's own Position and OldPosition are taken as they stand, here 3 and
    // 7. The ink without any falls back to its index, 1 for both.
    EXPECT_EQ(Text(NRipUtils::_createBandOrderData(own)),
              "<BandOrder><Order Position=\"3\" OldPosition=\"7\"/><Order Position=\"1\" OldPosition=\"1\"/>"
              "</BandOrder>");

    auto set = riptest::Xml("<InkSet><Ink Position=\"3\" OldPosition=\"7\"/><Ink/></InkSet>");
    // The same two inks inside an InkSet element have their own positions ignored and are numbered
    // 0 and 1. The element form and the list form are therefore not interchangeable.
    EXPECT_EQ(Text(NRipUtils::_createBandOrderData(set.get())),
              "<BandOrder><Order Position=\"0\" OldPosition=\"0\"/><Order Position=\"1\" OldPosition=\"1\"/>"
              "</BandOrder>");
    auto output = riptest::Xml("<Output><InkSet><Ink ChromundPosition=\"2\"/></InkSet></Output>");
    // An Output element is accepted as well: its InkSet is looked up one level down.
    // ChromundPosition is honoured in this form too and becomes OldPosition 2.
    EXPECT_EQ(Text(NRipUtils::_createBandOrderData(output.get())),
              "<BandOrder><Order Position=\"0\" OldPosition=\"2\"/></BandOrder>");
    auto none = riptest::Xml("<Output><InkSet/></Output>");
    // A set without inks gives null and not an empty BandOrder, so a caller has to be ready for
    // null.
    EXPECT_EQ(NRipUtils::_createBandOrderData(none.get()), nullptr);
    EXPECT_EQ(NRipUtils::_createBandOrderData(static_cast<NDataContainer*>(nullptr)), nullptr);
}

TEST(NRipUtilsBuilders, ColorSamplerHasTheBackgroundAndOneItemPerSample)
{
    // Without samples there is no document at all, not one holding just the background item.
    EXPECT_EQ(NRipUtils::_createColorSamplerData(NDataContainerArray()), nullptr);
    NDataContainerArray samples;
    // "OFF" becomes Visible="N". The RGB attribute turns into the text of the item's gradient,
    // unchanged.
    Append(samples, "<Channel LongName=\"Red\" RGB=\"255,0,0@0;255,0,0@255\" Visible=\"OFF\"/>");
    // A sample with almost nothing set: a missing LongName gives an empty ChannelName, a missing
    // RGB gives a Gradient without text, and a Visible value that is not understood counts as
    // visible.
    Append(samples, "<Channel Visible=\"maybe\"/>");
    const std::string gradient = "<Gradient Space=\"RGB\" UseProfile=\"N\">";
    // The background comes first, with ChannelNo -2 and ID 0. Samples are numbered from 0 in
    // ChannelNo and from 1 in ID, so the second sample has 1 and 2.
    EXPECT_EQ(Text(NRipUtils::_createColorSamplerData(samples)),
              "<Colorations Name=\"Preview\" UseCompositeChannels=\"Y\"><Coloration BackPredominance=\"255\" "
              "DarkMode=\"0\" DarkPredominance=\"255\" ForePredominance=\"255\" Location=\"Embeded\" "
              "MaxInk=\"2295\" Name=\"Colorido\" SimulationType=\"Methods\" SupportDensity=\"209\">"
              "<ColorationItem ChannelName=\"Fondo\" ChannelNo=\"-2\" ID=\"0\" Method=\"Disable\" Opacity=\"255\" "
              "Transparency=\"255\" Visible=\"Y\">" +
                  gradient +
                  "255,255,255@0;255,255,255@255</Gradient></ColorationItem>"
                  "<ColorationItem ChannelName=\"Red\" ChannelNo=\"0\" ID=\"1\" Method=\"Multiply\" Opacity=\"255\" "
                  "Transparency=\"255\" Visible=\"N\">" +
                  gradient +
                  "255,0,0@0;255,0,0@255</Gradient></ColorationItem>"
                  "<ColorationItem ChannelName=\"\" ChannelNo=\"1\" ID=\"2\" Method=\"Multiply\" Opacity=\"255\" "
                  "Transparency=\"255\" Visible=\"Y\">" +
                  "<Gradient Space=\"RGB\" UseProfile=\"N\"/></ColorationItem></Coloration></Colorations>");
}

TEST(NRipUtilsGenericProfiles, AreMadeOnceWithTheirDescriptionsAndConvertToSRGB)
{
    struct Case {
        NPath (*make)();
        const char* fileName;
        const char* description;
        // The format decides how the colour is handed over: 16-bit samples, where 65535 is full,
        // or Lab floats, where L is 100 for white. For grey, just the first of the three numbers
        // matters.
        int format;
        double colour[3];
    } cases[] = {
        {&NRipUtils::_createGenericRGBProfile, "Generic RGB profile.icc", "Generic RGB profile", NRipCMM::kRGB16,
         {65535, 0, 0}},
        {&NRipUtils::_createGenericLabProfile, "Generic Lab profile.icc", "Generic Lab profile",
         NRipCMM::kLabFloat, {100, 0, 0}},
        {&NRipUtils::_createGenericBWProfile, "Generic BW profile.icc", "Generic B&W profile", NRipCMM::kGray16,
         {65535, 0, 0}},
    };
    NRipCMM::TProfile srgb(qelCMM_LoadStandardProfile(NRipCMM::kStandardRGB));
    for (const Case& c : cases) {
        const NPath path = c.make();
        ASSERT_EQ(path.GetFileName().Data(NString::kEncodingUTF8), c.fileName);
        // The profile is loaded back from the path, so the description checked next is the one
        // that was saved to disk.
        NRipCMM::TProfile profile(NRipCMM::LoadProfile(path));
        ASSERT_TRUE(profile) << c.fileName;
        EXPECT_EQ(NRipCMM::Description(profile.get()).Data(NString::kEncodingUTF8), c.description);

        NRipCMM::TTransform toRGB(NRipCMM::ProfileTransform(profile.get(), srgb.get(), 2));
        ASSERT_TRUE(toRGB) << c.fileName;
        uint16_t sixteen[3] = {uint16_t(c.colour[0]), uint16_t(c.colour[1]), uint16_t(c.colour[2])};
        float lab[3] = {float(c.colour[0]), float(c.colour[1]), float(c.colour[2])};
        // Both arrays are filled, but only the one that fits the format is passed on. The cast
        // gives the two branches of the conditional a common type.
        const void* colour = c.format == NRipCMM::kLabFloat ? static_cast<const void*>(lab) : sixteen;
        uint8_t rgb[3] = {0, 0, 0};
        ASSERT_TRUE(NRipCMM::ConvertToRGB8(toRGB.get(), colour, c.format, rgb)) << c.fileName;
        // Full red, Lab white and grey white all have a red channel near 255, so one check serves
        // the three rows. The buffer starts at zero, so a conversion that wrote nothing would fail
        // here.
        EXPECT_GT(rgb[0], 240) << c.fileName;

        // Made once: a second call reuses the file as it is.
        struct stat before {};
        ASSERT_EQ(stat(path.Data(NString::kEncodingUTF8).c_str(), &before), 0);
        // The file is made read-only before the second call, so an ordinary user could not write
        // it again in place. The inode check below covers the other way, replacing it with a new
        // file.
        ASSERT_EQ(chmod(path.Data(NString::kEncodingUTF8).c_str(), 0400), 0);
        EXPECT_EQ(c.make().Data(), path.Data());
        struct stat after {};
        ASSERT_EQ(stat(path.Data(NString::kEncodingUTF8).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        // Gives the owner write permission again, so that no read-only profile stays behind in the
        // temporary folder.
        chmod(path.Data(NString::kEncodingUTF8).c_str(), 0600);
    }
}

TEST(NRipUtilsGenericProfiles, AProfileThatCannotBeSavedAnswersAnEmptyPathAndLeavesNoFile)
{
    // This is the path the maker uses. An existing file there is removed first, because the maker
    // would reuse it and never try to save.
    const NPath path(NPath::Temp(), "Generic RGB profile.icc");
    ::remove(path.Data(NString::kEncodingUTF8).c_str());
    NPath refused;
    {
        // The full disk lasts only for this block. Once it ends, the later call can save the
        // profile normally.
        qeltest::ScopedDiskFull full(16);
        refused = NRipUtils::_createGenericRGBProfile();
    }
    EXPECT_TRUE(refused.Empty());
    struct stat none {};
    // A partly written file must not remain: the next call would find it and take it for a
    // finished profile.
    EXPECT_NE(stat(path.Data(NString::kEncodingUTF8).c_str(), &none), 0);
    // The failure is not remembered, so the same call succeeds as soon as there is room.
    EXPECT_FALSE(NRipUtils::_createGenericRGBProfile().Empty());

    EXPECT_FALSE(NRipUtils::_cmmSetDescriptionTag(nullptr, "x"));
    // This profile exists only in memory and belongs to the test, which has to close it.
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    EXPECT_TRUE(NRipUtils::_cmmSetDescriptionTag(profile, "Mine"));
    cmsCloseProfile(profile);
}
