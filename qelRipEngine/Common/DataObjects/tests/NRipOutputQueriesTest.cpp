/*
 * Checks the output queries that an element answers from its own refactored data or from its chain
 * of parents. The first test fixes the fallback values of an element with no settings, the second
 * builds a five-level chain below a job and asks from the bottom, and the third covers the
 * conversion of spaces, channel counts and resolutions. Parents are passed as raw pointers, so
 * each one is declared before its children and outlives them. An element has to be refactored
 * before its settings can be found.
 */
#include "NRipBaseObject.h"
#include "RipTestElements.h"

#include <gtest/gtest.h>

using riptest::Refactored;

TEST(NRipOutputQueries, DefaultsWithoutAnySetting)
{
    auto element = Refactored("<Object/>");
    EXPECT_EQ(element->OutputResolutionX(), 72);
    EXPECT_EQ(element->OutputResolutionY(), 72);
    // The fallback is -1 because 0 is already a valid code, the one for MULTICHANNEL.
    EXPECT_EQ(element->OutputSpace(), -1);
    EXPECT_EQ(element->OutputBPC(), 8);
    EXPECT_EQ(element->OutputChannels(), 0);
    EXPECT_EQ(element->OutputProfileEngine().Data(), "lcms");
    EXPECT_EQ(element->OutputProfileFilename().Data(), "");
    EXPECT_EQ(element->OutputProfileSpace().Data(), "");
    EXPECT_EQ(element->OutputProfileIntent().Data(), "relative");
    EXPECT_TRUE(element->OutputProfileBPC());
    EXPECT_FALSE(element->OutputProfileWPF());
    EXPECT_FALSE(element->OutputProfileBPF());
    EXPECT_TRUE(element->OutputProfileHIPC());
    EXPECT_FALSE(element->OutputProfileLOPC());
    EXPECT_EQ(element->OutputProfileQuality().Data(), "normal");
    EXPECT_FALSE(element->OutputProfileGamutchk());
    NDataContainerArray inks;
    std::vector<NString> names;
    std::vector<_DisplayInfo> colours;
    // The ink queries return a count and fill a container supplied by the caller, so no inks means
    // a plain 0.
    EXPECT_EQ(element->OutputInkSet(inks), 0);
    EXPECT_EQ(element->OutputInkNames(names), 0);
    EXPECT_EQ(element->OutputInkColors(colours), 0);
    EXPECT_EQ(element->OutputPath().Data(), "");
    EXPECT_TRUE(element->OutputFileName().Empty());
    EXPECT_EQ(element->OutputFormat().Data(), "");
    EXPECT_EQ(element->OutputCompressionType().Data(), "");
    EXPECT_EQ(element->OutputCompressionValue(), 0);
    EXPECT_EQ(element->OutputEncodingTileWidth(), 0);
    EXPECT_EQ(element->OutputEncodingTileHeight(), 0);
    EXPECT_EQ(element->OutputByteOrder().Data(), "");
    EXPECT_FALSE(element->OutputAntialiasing());
    EXPECT_EQ(element->OutputRipEngine().Data(), "");
    EXPECT_EQ(element->OutputExtraParams().Data(), "");
    EXPECT_EQ(element->OutputCopies(), 0);
    EXPECT_TRUE(element->OutputCollateCopies());
    EXPECT_FALSE(element->OutputSplit());
    EXPECT_TRUE(element->OutputRipCMMSchema().Empty());
    EXPECT_TRUE(element->OutputRipSettingsFolder().Empty());
    EXPECT_EQ(element->WorkingCMM(), 0);
    EXPECT_TRUE(element->WorkingRGBProfile().Empty());
    EXPECT_TRUE(element->WorkingCMYKProfile().Empty());
}

namespace {

// A stand-in job that answers the queries that go to the parent.
class TJob : public NRipBaseObject {
public:
    // The null parent makes the job the top of the chain.
    explicit TJob(NDataContainer* xml) : NRipBaseObject("Job", xml, nullptr) {}
    // Names are appended without clearing the vector, and the return value is the number added,
    // not the vector's size.
    int32_t OutputInkNames(std::vector<NString>& names) override
    {
        names.push_back(NString("Cyan"));
        return 1;
    }
    // The value 3 differs from the fallback of 0, so seeing it below proves that the job answered.
    int32_t WorkingCMM() override { return 3; }
    NPath WorkingRGBProfile() override { return NPath("/p/rgb.icc"); }
};

} // namespace

TEST(NRipOutputQueries, AnswersComeFromTheNearestRefactoredAncestor)
{
    // Settings sit on a single element as dotted attribute names. The switches use different
    // spellings on purpose: no and off read as false, while enabled, Y, on, 1, true and yes read
    // as true. Where a switch has a fallback, its value here is the opposite.
    auto jobXml = riptest::Xml(R"(<Job OutputProfile.CMM="qel" OutputProfile.Filename="out.icc"
        OutputProfile.intent="perceptual" OutputProfile.blackPoint="no" OutputProfile.whiteProof="enabled"
        OutputProfile.blackProof="Y" OutputProfile.hiResPreCalc="off" OutputProfile.loResPreCalc="on"
        OutputProfile.quality="high" OutputProfile.GamutCheck="1" OutputProfile.Space="CMYK"
        Output.OutputPath="/out" Output.OutputFileName="out/page.tif" Output.OutputFormat="png"
        OutputEncodingOptions.CompressionType="lzw" OutputEncodingOptions.CompressionValue="9"
        OutputEncodingOptions.TileWidth="256" OutputEncodingOptions.TileHeight="128"
        OutputEncodingOptions.ByteOrder="II" OutputEncodingOptions.ExtraParams="p=1" Output.Antialiasing="true"
        Output.RipCMM="rcmm" collate="no" Output.Split="yes" RipCMM.Filename="/s/rip.xml"
        RipSettings.Foldername="/s/settings" NumChannels="6"/>)");
    TJob job(jobXml.get());
    // The job is built directly, so it needs its own Refactor call before the children can find
    // its attributes.
    ASSERT_EQ(job.Refactor(0, nullptr), 0);
    // The chain runs from element through copies, bits and space up to job, so a query on element
    // may pass four parents before it is answered.
    auto space = Refactored("<Space>cmyk</Space>", &job);
    auto bits = Refactored("<BitsPerComponent>16</BitsPerComponent>", space.get());
    auto copies = Refactored("<Copies>3</Copies>", bits.get());
    auto element = Refactored("<Object/>", copies.get());

    EXPECT_EQ(element->OutputSpace(), 4);
    EXPECT_EQ(element->OutputBPC(), 16);
    EXPECT_EQ(element->OutputCopies(), 3);
    // The job's NumChannels of 6 wins over the 4 channels that cmyk alone would give, even though
    // the space is nearer and even when the space itself is asked.
    EXPECT_EQ(element->OutputChannels(), 6);
    EXPECT_EQ(space->OutputChannels(), 6);
    EXPECT_EQ(element->OutputProfileEngine().Data(), "qel");
    EXPECT_EQ(element->OutputProfileFilename().Data(), "out.icc");
    EXPECT_EQ(element->OutputProfileSpace().Data(), "CMYK");
    EXPECT_EQ(element->OutputProfileIntent().Data(), "perceptual");
    EXPECT_FALSE(element->OutputProfileBPC());
    EXPECT_TRUE(element->OutputProfileWPF());
    EXPECT_TRUE(element->OutputProfileBPF());
    EXPECT_FALSE(element->OutputProfileHIPC());
    EXPECT_TRUE(element->OutputProfileLOPC());
    EXPECT_EQ(element->OutputProfileQuality().Data(), "high");
    EXPECT_TRUE(element->OutputProfileGamutchk());
    EXPECT_EQ(element->OutputPath().Data(), "/out");
    // The extension follows the output format: out/page.tif with format png gives out/page.png.
    EXPECT_EQ(element->OutputFileName().Data(), "out/page.png");
    EXPECT_EQ(element->OutputFormat().Data(), "png");
    EXPECT_EQ(element->OutputCompressionType().Data(), "lzw");
    EXPECT_EQ(element->OutputCompressionValue(), 9);
    EXPECT_EQ(element->OutputEncodingTileWidth(), 256);
    EXPECT_EQ(element->OutputEncodingTileHeight(), 128);
    EXPECT_EQ(element->OutputByteOrder().Data(), "II");
    EXPECT_EQ(element->OutputExtraParams().Data(), "p=1");
    EXPECT_TRUE(element->OutputAntialiasing());
    EXPECT_EQ(element->OutputRipEngine().Data(), "rcmm");
    EXPECT_FALSE(element->OutputCollateCopies());
    EXPECT_TRUE(element->OutputSplit());
    EXPECT_EQ(element->OutputRipCMMSchema().Data(), "/s/rip.xml");
    EXPECT_EQ(element->OutputRipSettingsFolder().Data(), "/s/settings");
    std::vector<NString> names;
    // Nothing between element and job holds ink names, so the caller's vector is passed up and
    // filled by the job's override.
    EXPECT_EQ(element->OutputInkNames(names), 1);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(element->WorkingCMM(), 3);
    EXPECT_EQ(element->WorkingRGBProfile().Data(), "/p/rgb.icc");
    // The job does not override this query, so the fallback of an empty path remains.
    EXPECT_TRUE(element->WorkingCMYKProfile().Empty());

    // Only refactored copies answer.
    auto loadedOnly = riptest::Element("<Space>RGB</Space>");
    EXPECT_EQ(loadedOnly->OutputSpace(), -1);
}

TEST(NRipOutputQueries, SpacesChannelsAndResolution)
{
    // Names match whatever their case, as NCHA5 and ncha6 show. For the NCHA rows the channel
    // count is the code minus 9, for example 14 gives 5. MULTICHANNEL is known but implies no
    // count, while HSV is unknown and gives -1 and 0.
    struct TSpaceCase {
        const char* space;
        int32_t code;
        int32_t channels;
    } spaces[] = {{"MULTICHANNEL", 0, 0}, {"gray", 1, 1},   {"Lab", 3, 3},    {"cmyk", 4, 4},
                  {"RGB", 6, 3},          {"NCHA5", 14, 5}, {"ncha6", 15, 6}, {"NCHA7", 16, 7},
                  {"NCHA8", 17, 8},       {"HSV", -1, 0}};
    for (const TSpaceCase& c : spaces) {
        // No parent supplies NumChannels here, so the count can come only from the space.
        auto element = Refactored(std::string("<Space>") + c.space + "</Space>");
        EXPECT_EQ(element->OutputSpace(), c.code) << c.space;
        EXPECT_EQ(element->OutputChannels(), c.channels) << c.space;
    }

    // The units are the outermost element, so both resolution values find them by going up the
    // chain.
    auto units = Refactored("<ResolutionUnits>PIXEL/CM</ResolutionUnits>");
    auto x = Refactored("<ResolutionX>100</ResolutionX>", units.get());
    auto y = Refactored("<ResolutionY>30</ResolutionY>", x.get());
    // Values per centimetre are converted to inches: 100 × 2.54 = 254.
    EXPECT_EQ(y->OutputResolutionX(), 254);
    // Single precision: 30 × 2.54 as a float.
    EXPECT_EQ(y->OutputResolutionY(), static_cast<double>(static_cast<float>(76.2)));

    auto inches = Refactored("<ResolutionUnits>pixel/inch</ResolutionUnits>");
    auto x2 = Refactored("<ResolutionX>300.5</ResolutionX>", inches.get());
    // Values per inch pass through unscaled, and the fraction survives.
    EXPECT_EQ(x2->OutputResolutionX(), 300.5);
    auto noUnits = Refactored("<ResolutionX>100</ResolutionX>");
    // A resolution without units is not used: the 100 is ignored and the fallback of 72 is
    // returned.
    EXPECT_EQ(noUnits->OutputResolutionX(), 72);

    // A found text that is no number reads as the conversion gives it.
    auto bits = Refactored("<BitsPerComponent>many</BitsPerComponent>");
    // The fallback of 8 applies only when no setting is found; here one is found, so the result is
    // 0.
    EXPECT_EQ(bits->OutputBPC(), 0);
    auto name = Refactored(R"(<Output Output.OutputFileName="out/page.tif"/>)");
    // Without an output format the file name keeps its own extension.
    EXPECT_EQ(name->OutputFileName().Data(), "out/page.tif");
}
