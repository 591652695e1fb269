/*
 * Checks how a job reads its Output element and how it looks up keys in its own tree and its
 * parent. A ticket text is parsed into a job, and RefactoredJob then refactors the output, because
 * until that has happened the accessors answer fixed defaults whatever the ticket says. Most tests
 * share one large ticket, kOutput, whose values largely differ from those defaults, so an accessor
 * that fell back to one would be noticed. The profiles and the settings folder it names are
 * created in a temporary folder that lives as long as the program.
 */
#include "NRipJob.h"
#include "RipJobTestSupport.h"
#include "TempDir.h"

#include <filesystem>

#include <gtest/gtest.h>

using namespace riptest;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string Str(const NString& s)
{
    return s.Data(kUTF8);
}

// The files and the folder the output names exist, as a refactor asks.
const qeltest::TempDir& Files()
{
    // Both statics are made on the first call and once only, in this order, so the folder exists
    // before the lambda fills it. Later calls return the same folder, and paths already built into
    // kOutput stay valid.
    static const qeltest::TempDir dir;
    static const bool filled = [] {
        // The files hold a plain word instead of a real profile. These tests compare paths, and
        // the refactor succeeds with such content, so existence is what counts here.
        for (const char* profile : {"p/cmyk.icc", "p/rgb.icc", "p/out.icc", "cmm/s", "cmm/v"})
            dir.write(profile, "profile");
        std::filesystem::create_directories(dir / "settings");
        return true;
    }();
    (void)filled;
    return dir;
}

std::string InFiles(const std::string& name)
{
    return Files() / name;
}

// Built before main runs, which works because Files makes its folder on demand and does not depend
// on the order of other globals. The spelling varies on purpose of the checks: truth values come
// as Enabled, y, on, TRUE, 1 and Y, and their opposites as no and 0, while the space and the unit
// ignore case. Files does not create the schema file or the output path, and the refactor still
// succeeds.
const std::string kOutput =
    "<Output>"
    "<ResolutionX>300</ResolutionX><ResolutionY>150</ResolutionY><ResolutionUnits>PIXEL/CM</ResolutionUnits>"
    "<Space>ncha6</Space><BitsPerComponent>16</BitsPerComponent>"
    "<OutputPath>/out</OutputPath><OutputFileName>page</OutputFileName><OutputFormat>tif</OutputFormat>"
    "<Copies collate=\"no\">3</Copies><Split>Enabled</Split><Antialiasing>y</Antialiasing>"
    "<RipCMM Filename=\"/cmm/schema.xml\" engine=\"lcms\"/>"
    "<WorkingProfile CMM=\"adobe\"><Profile Space=\"cmyk\" Filename=\"" + InFiles("p/cmyk.icc") + "\"/>"
    "<Profile Space=\"RGB\" Filename=\"" + InFiles("p/rgb.icc") + "\"/></WorkingProfile>"
    "<OutputEncodingOptions><CompressionType>lzw</CompressionType><CompressionValue>7</CompressionValue>"
    "<TileWidth>64</TileWidth><TileHeight>32</TileHeight><ByteOrder>MM</ByteOrder>"
    "<ExtraParams>x=1</ExtraParams><TifPhotometric>separated</TifPhotometric></OutputEncodingOptions>"
    "<OutputProfile Filename=\"" + InFiles("p/out.icc") + "\" Space=\"CMYK\" intent=\"perceptual\" blackPoint=\"0\" "
    "whiteProof=\"on\" blackProof=\"TRUE\" hiResPreCalc=\"no\" loResPreCalc=\"1\" quality=\"high\" "
    "GamutCheck=\"Y\"/>"
    "<RipSettings Foldername=\"" + InFiles("settings") + "\"/>"
    "<Chromund BaseConfig=\"base\" ExtraParams=\"extra\"/>"
    "<InkSet><Ink ShortName=\"Cyan\" LAB32=\"50,-20.5,10\"/><Ink ShortName=\"Rot\" RGB=\"255,0,1\"/>"
    "<Ink/></InkSet>"
    "</Output>";

// Refactors the output element alone and not the whole job, so the ticket needs no layout. A
// failure is recorded, and the job is returned all the same.
std::unique_ptr<NRipJob> RefactoredJob(const std::string& output)
{
    auto job = Job("<Job mode=\"m\">" + output + "</Job>");
    EXPECT_EQ(job->OutputAddr()->Refactor(0, nullptr), 0);
    return job;
}

} // namespace

TEST(NRipJobOutput, BeforeARefactorEveryAccessorAnswersItsDefault)
{
    // The job holds the same output as in the next test, so the defaults below come from the
    // missing refactor and not from an empty ticket.
    auto job = Job("<Job>" + kOutput + "</Job>");
    EXPECT_EQ(job->OutputResolutionX(), 72);
    EXPECT_EQ(job->OutputResolutionY(), 72);
    // -1 stands for an unknown space. 0 would not do, because it is the answer for MULTICHANNEL.
    EXPECT_EQ(job->OutputSpace(), -1);
    EXPECT_EQ(job->OutputBPC(), 8);
    EXPECT_EQ(job->OutputChannels(), 0);
    EXPECT_EQ(Str(job->OutputProfileEngine()), "lcms");
    EXPECT_EQ(Str(job->OutputProfileFilename()), "");
    EXPECT_EQ(Str(job->OutputProfileSpace()), "");
    EXPECT_EQ(Str(job->OutputProfileIntent()), "relative");
    // The flags have no common default: BPC and HIPC start true, the other four false. kOutput
    // sets each of them to the opposite, so the next test sees every one change.
    EXPECT_TRUE(job->OutputProfileBPC());
    EXPECT_FALSE(job->OutputProfileWPF());
    EXPECT_FALSE(job->OutputProfileBPF());
    EXPECT_TRUE(job->OutputProfileHIPC());
    EXPECT_FALSE(job->OutputProfileLOPC());
    EXPECT_EQ(Str(job->OutputProfileQuality()), "normal");
    EXPECT_FALSE(job->OutputProfileGamutchk());
    NDataContainerArray inks;
    std::vector<NString> names;
    std::vector<_DisplayInfo> colours;
    // Before a refactor the three collecting calls answer 0 and add nothing to the vector they are
    // given.
    EXPECT_EQ(job->OutputInkSet(inks), 0);
    EXPECT_EQ(job->OutputInkNames(names), 0);
    EXPECT_EQ(job->OutputInkColors(colours), 0);
    EXPECT_TRUE(inks.empty() && names.empty() && colours.empty());
    EXPECT_EQ(Str(job->OutputPath()), "");
    EXPECT_TRUE(job->OutputFileName().ToString().empty());
    EXPECT_EQ(Str(job->OutputFormat()), "");
    EXPECT_EQ(Str(job->OutputCompressionType()), "");
    EXPECT_EQ(job->OutputCompressionValue(), 0);
    EXPECT_EQ(job->OutputEncodingTileWidth(), 0);
    EXPECT_EQ(job->OutputEncodingTileHeight(), 0);
    EXPECT_EQ(Str(job->OutputByteOrder()), "");
    EXPECT_FALSE(job->OutputAntialiasing());
    EXPECT_EQ(Str(job->OutputRipEngine()), "");
    EXPECT_EQ(Str(job->OutputExtraParams()), "");
    EXPECT_EQ(job->OutputCopies(), 0);
    EXPECT_TRUE(job->OutputCollateCopies());
    EXPECT_FALSE(job->OutputSplit());
    EXPECT_TRUE(job->OutputRipCMMSchema().ToString().empty());
    EXPECT_TRUE(job->OutputRipSettingsFolder().ToString().empty());
    EXPECT_EQ(job->WorkingCMM(), 0);
    EXPECT_TRUE(job->WorkingRGBProfile().ToString().empty());
    EXPECT_TRUE(job->WorkingCMYKProfile().ToString().empty());
    EXPECT_EQ(Str(job->OutputPhotometric()), "");
}

TEST(NRipJobOutput, AfterARefactorTheAccessorsReadTheOutput)
{
    auto job = RefactoredJob(kOutput);
    // The ticket gives pixels per centimetre and the accessor answers per inch: 300 * 2.54 = 762
    // and 150 * 2.54 = 381. Different values on the two axes would reveal a mix-up.
    EXPECT_DOUBLE_EQ(job->OutputResolutionX(), 762);
    EXPECT_DOUBLE_EQ(job->OutputResolutionY(), 381);
    EXPECT_EQ(job->OutputSpace(), 15);
    EXPECT_EQ(job->OutputChannels(), 6);
    EXPECT_EQ(job->OutputBPC(), 16);
    // This comes from the CMM attribute of WorkingProfile, the one place in kOutput with that
    // value. The engine attribute of RipCMM is answered by OutputRipEngine instead.
    EXPECT_EQ(Str(job->OutputProfileEngine()), "adobe");
    EXPECT_EQ(Str(job->OutputProfileFilename()), InFiles("p/out.icc"));
    EXPECT_EQ(Str(job->OutputProfileSpace()), "CMYK");
    EXPECT_EQ(Str(job->OutputProfileIntent()), "perceptual");
    EXPECT_FALSE(job->OutputProfileBPC());
    EXPECT_TRUE(job->OutputProfileWPF());
    EXPECT_TRUE(job->OutputProfileBPF());
    EXPECT_FALSE(job->OutputProfileHIPC());
    EXPECT_TRUE(job->OutputProfileLOPC());
    EXPECT_EQ(Str(job->OutputProfileQuality()), "high");
    EXPECT_TRUE(job->OutputProfileGamutchk());
    EXPECT_EQ(Str(job->OutputPath()), "/out");
    // The ticket's name has no extension; the output format supplies it.
    EXPECT_EQ(job->OutputFileName().ToString(), "page.tif");
    EXPECT_EQ(Str(job->OutputCompressionType()), "lzw");
    EXPECT_EQ(job->OutputCompressionValue(), 7);
    EXPECT_EQ(job->OutputEncodingTileWidth(), 64);
    EXPECT_EQ(job->OutputEncodingTileHeight(), 32);
    EXPECT_EQ(Str(job->OutputByteOrder()), "MM");
    EXPECT_TRUE(job->OutputAntialiasing());
    EXPECT_EQ(Str(job->OutputExtraParams()), "x=1");
    EXPECT_EQ(job->OutputCopies(), 3);
    EXPECT_FALSE(job->OutputCollateCopies());
    EXPECT_TRUE(job->OutputSplit());
    EXPECT_EQ(job->OutputRipCMMSchema().ToString(), "/cmm/schema.xml");
    EXPECT_EQ(Str(job->OutputRipEngine()), "lcms");
    // The ticket names the folder without a final slash, and the accessor adds one.
    EXPECT_EQ(job->OutputRipSettingsFolder().ToString(), InFiles("settings") + "/");
    // A working profile is picked by its Space attribute in either case, not by its position:
    // kOutput lists the CMYK one first.
    EXPECT_EQ(job->WorkingRGBProfile().ToString(), InFiles("p/rgb.icc"));
    EXPECT_EQ(job->WorkingCMYKProfile().ToString(), InFiles("p/cmyk.icc"));
    EXPECT_EQ(Str(job->OutputPhotometric()), "separated");
}

TEST(NRipJobOutput, SpacesChannelsUnitsAndFileNames)
{
    struct TCase {
        std::string output;
        int32_t space;
        int32_t channels;
        double resolutionX;
        std::string fileName;
    };
    // A resolution counts only with its unit: the RGB row gives 300 without one and stays at 72,
    // whereas 300 pixel/cm gives 762. NumChannels goes before the number in the space's name, so
    // NCHA8 with 9 has 9 channels. A space that is not known gives -1 and no channels. The format
    // replaces an extension, a.jpg with png becoming a.png, but an empty format leaves the name
    // alone.
    const TCase cases[] = {
        {"<Space>cmyk</Space><ResolutionX>300</ResolutionX><ResolutionUnits>dpi</ResolutionUnits>", 4, 4, 300,
         ""},
        {"<Space>RGB</Space><ResolutionX>300</ResolutionX>", 6, 3, 72, ""},
        {"<Space>Lab</Space><ResolutionX>300</ResolutionX><ResolutionUnits>pixel/cm</ResolutionUnits>", 3, 3,
         762, ""},
        {"<Space>GRAY</Space>", 1, 1, 72, ""},
        {"<Space>MULTICHANNEL</Space>", 0, 0, 72, ""},
        {"<Space>NCHA8</Space><NumChannels>9</NumChannels>", 17, 9, 72, ""},
        {"<Space>XYZ</Space>", -1, 0, 72, ""},
        {"<OutputFileName>a.jpg</OutputFileName><OutputFormat>png</OutputFormat>", -1, 0, 72, "a.png"},
        {"<OutputFileName>a.jpg</OutputFileName><OutputFormat></OutputFormat>", -1, 0, 72, "a.jpg"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.output);
        // Each row gets a job of its own, so a value that one row omits cannot be left over from
        // another.
        auto job = RefactoredJob("<Output>" + c.output + "</Output>");
        EXPECT_EQ(job->OutputSpace(), c.space);
        EXPECT_EQ(job->OutputChannels(), c.channels);
        EXPECT_DOUBLE_EQ(job->OutputResolutionX(), c.resolutionX);
        EXPECT_EQ(job->OutputFileName().ToString(), c.fileName);
    }
}

TEST(NRipJobOutput, InkSetNamesAndColours)
{
    auto job = RefactoredJob(kOutput);
    NDataContainerArray inks;
    // The 1 reports success and is no count: the set has three inks.
    EXPECT_EQ(job->OutputInkSet(inks), 1);
    ASSERT_EQ(inks.size(), 3u);
    EXPECT_EQ(inks[1]->GetAsString(0), "<Ink ShortName=\"Rot\" RGB=\"255,0,1\"/>");
    // One entry is there beforehand to show that names are appended: 1 + 3 = 4, with the first ink
    // at index 1.
    std::vector<NString> names{NString("first", kUTF8)};
    EXPECT_EQ(job->OutputInkNames(names), 1);
    ASSERT_EQ(names.size(), 4u);
    // The names arrive in MacRoman while the entry put in above is UTF-8, so code that reads the
    // bytes must state the encoding it wants, as Str does.
    EXPECT_EQ(names[1].Encoding(), NString::kEncodingMacRoman);
    EXPECT_EQ(Str(names[1]), "Cyan");
    // The last ink has no name and still yields an empty entry. Skipping it would shift the names
    // against the colours, which are matched by index.
    EXPECT_EQ(Str(names[3]), "");
    std::vector<_DisplayInfo> colours;
    EXPECT_EQ(job->OutputInkColors(colours), 1);
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0].space, 7);
    // Lab components are stored times 100 in 16 bits. The cast brings the sign back: -20.5 * 100 =
    // -2050 reads as 63486 when taken as unsigned.
    EXPECT_EQ(int16_t(colours[0].components[0]), 5000);
    EXPECT_EQ(int16_t(colours[0].components[1]), -2050);
    EXPECT_EQ(int16_t(colours[0].components[2]), 1000);
    EXPECT_EQ(colours[1].space, 0);
    // RGB components are scaled by 257, so 255 * 257 = 65535 reaches the top of the 16-bit range
    // and 1 becomes 257.
    EXPECT_EQ(colours[1].components[0], 65535);
    EXPECT_EQ(colours[1].components[1], 0);
    EXPECT_EQ(colours[1].components[2], 257);
    // An ink without a colour still gets an entry, with 65535 in the components checked here
    // instead of 0.
    EXPECT_EQ(colours[2].components[0], 65535);
    EXPECT_EQ(colours[2].components[2], 65535);
    for (const _DisplayInfo& c : colours) {
        EXPECT_EQ(c.components[3], 0);
        EXPECT_EQ(c.opacity, 0);
        EXPECT_EQ(c.kind, 2);
    }
}

TEST(NRipJobOutput, OutputOptionsGathersTheAccessorsInItsOrder)
{
    auto job = RefactoredJob(kOutput);
    // The call takes the vertical resolution before the horizontal one. Both are doubles, so
    // swapped arguments would compile; the values 381 and 762 tell them apart.
    double resolutionY = 0, resolutionX = 0;
    int32_t space = 0, bits = 0, channels = 0, compressionValue = 0, tileWidth = 0, tileHeight = 0;
    NString profile, baseConfig, extraParams, path, format, compressionType, byteOrder, ripEngine,
        encodingExtra, photometric;
    NPath fileName;
    std::vector<NString> names;
    // Starts with one entry, so three inks must leave four, while `names` starts empty and ends
    // with three.
    std::vector<_DisplayInfo> colours(1);
    bool antialiasing = false;
    EXPECT_EQ(job->OutputOptions(resolutionY, resolutionX, space, profile, bits, baseConfig, extraParams,
                                 path, fileName, format, names, colours, channels, compressionType,
                                 compressionValue, byteOrder, tileWidth, tileHeight, antialiasing, ripEngine,
                                 encodingExtra, photometric),
              0);
    EXPECT_DOUBLE_EQ(resolutionY, 381);
    EXPECT_DOUBLE_EQ(resolutionX, 762);
    EXPECT_EQ(space, 15);
    EXPECT_EQ(Str(profile), InFiles("p/out.icc"));
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(Str(baseConfig), "base");
    EXPECT_EQ(Str(extraParams), "extra");
    EXPECT_EQ(Str(path), "/out");
    EXPECT_EQ(fileName.ToString(), "page.tif");
    EXPECT_EQ(Str(format), "tif");
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(colours.size(), 4u); // extended, not emptied
    EXPECT_EQ(channels, 6);
    EXPECT_EQ(Str(compressionType), "lzw");
    EXPECT_EQ(compressionValue, 7);
    EXPECT_EQ(Str(byteOrder), "MM");
    EXPECT_EQ(tileWidth, 64);
    EXPECT_EQ(tileHeight, 32);
    EXPECT_TRUE(antialiasing);
    EXPECT_EQ(Str(ripEngine), "lcms"); // the engine of the RipCMM element
    EXPECT_EQ(Str(encodingExtra), "x=1");
    EXPECT_EQ(Str(photometric), "separated");

    // The colour engine's own settings come before the Chromund element's.
    auto cmm = RefactoredJob("<Output><Chromund BaseConfig=\"b\"/>"
                             "<ChromundCMM ChromundCMMSettings=\"" + InFiles("cmm/s") + "\" ChromundCMMVariables=\"" +
                             InFiles("cmm/v") + "\"/></Output>");
    // The variables still hold the first call's results, so baseConfig and extraParams have to be
    // overwritten. The settings and variables of ChromundCMM arrive in these two, and the "b" of
    // the Chromund element is passed over.
    cmm->OutputOptions(resolutionY, resolutionX, space, profile, bits, baseConfig, extraParams, path,
                       fileName, format, names, colours, channels, compressionType, compressionValue,
                       byteOrder, tileWidth, tileHeight, antialiasing, ripEngine, encodingExtra, photometric);
    EXPECT_EQ(Str(baseConfig), InFiles("cmm/s"));
    EXPECT_EQ(Str(extraParams), InFiles("cmm/v"));
}

TEST(NRipJobOutput, FourLookUpsWalkTheJobItsElementsAndItsParent)
{
    // The attribute values differ from element to element, "m" on Job, "s" on Sources and "ops" on
    // OutputPrintScheme, so an answer tells where it was found.
    auto job =
        Job("<Job mode=\"m\"><Sources kind=\"s\"/><Output><Space>RGB</Space><Split>yes</Split></Output>"
            "<OutputPrintScheme only=\"ops\"/>Text</Job>");
    NString value;
    struct TCase {
        const char* key;
        bool child;
        bool found;
        const char* value;
    };
    // A bare key is searched through the job and its elements, while a key with a point names the
    // element that must hold it: "Layout.kind" fails although Sources has a "kind". The element's
    // name ignores case, and "@3" after it does not prevent the match. The texts of Split and
    // Space, which are child elements, are found in the same way.
    const TCase attributes[] = {
        {"mode", true, true, "m"},           {"Job.mode", true, true, "m"},
        {"kind", true, true, "s"},           {"sources@3.kind", true, true, "s"},
        {"output.Split", true, true, "yes"}, {"Output.Space", true, true, "RGB"},
        {"Layout.kind", true, false, ""},    {"Nothing.mode", true, false, ""},
        {"only", true, true, "ops"},         {"only", false, true, "ops"},
        {"kind", false, true, "s"},          {"absent", false, false, ""},
    };
    for (const TCase& c : attributes) {
        SCOPED_TRACE(c.key);
        // Emptied for each row, so that a failed look-up is seen to leave the value empty and
        // cannot pass on the previous row's answer.
        value = NString("", kUTF8);
        const bool found = c.child ? job->ChildAttributeForKey(c.key, value, 0)
                                   : job->ParentAttributeForKey(c.key, value, 0);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(Str(value), c.value);
    }
    // The job's own name in lower case answers the text of the job element itself, while "Space"
    // below reaches an element inside Output.
    EXPECT_TRUE(job->ChildValueForKey("job", value, 0));
    EXPECT_EQ(Str(value), "Text");
    EXPECT_TRUE(job->ChildValueForKey("Space", value, 0));
    EXPECT_EQ(Str(value), "RGB");
    // The value look-up is satisfied by an attribute here: "mode" is no element of this ticket.
    EXPECT_TRUE(job->ParentValueForKey("mode", value, 0));
    EXPECT_EQ(Str(value), "m");
    EXPECT_FALSE(job->ParentValueForKey("absent", value, 0));

    // With a parent, what the job's tree lacks is the parent's answer.
    TEngineStandIn engine;
    // The attribute is set on the engine alone, so the answer "e" below can come from nowhere but
    // the parent.
    ASSERT_TRUE(engine.SetAttributeForKey("engineWide", NString("e", kUTF8), 0));
    auto below = Job("<Job><OutputPrintScheme only=\"ops\"/></Job>", &engine);
    EXPECT_TRUE(below->ParentAttributeForKey("engineWide", value, 0));
    EXPECT_EQ(Str(value), "e");
    // The element in this job has "only", yet the look-up fails, while the same key was found
    // above in a job without a parent. The result thus depends on whether the job has one.
    EXPECT_FALSE(below->ParentAttributeForKey("only", value, 0));
}
