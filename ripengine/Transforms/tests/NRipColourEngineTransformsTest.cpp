// The profile assignment, RIP colour-module and Chromund colour-engine
// transforms, on small images through a job's transform manager.

#include "ColorTransformTestSupport.h"

#include "NOutputRipNSCmm.h"
#include "NRipCMMAssignTransform.h"
#include "NRipCMMTransform.h"
#include "NRipChromundCMMTransform.h"
#include "NRipChromundTransform.h"
#include "NRipImageTags.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <vips/vips.h>

#include <cstdlib>
#include <cstring>

using colourtest::TColorJob;
using transformtest::Bytes;
using transformtest::Rgb;
using transformtest::TCapturedErrors;

namespace {

// The base for the tests that run without a colour module; the derived fixture further down loads
// one.
class ColourEngineTransforms : public colourtest::THandleBalance {};

// True if one of the texts has the part in it. Used where further messages, or a varying
// beginning, must not matter.
bool Contains(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

// A width x height image of `bands` 8-bit samples counting up.
QelVImage Bands(int width, int height, int bands, VipsInterpretation interpretation)
{
    const size_t n = size_t(width) * size_t(height) * size_t(bands);
    auto* pixels = static_cast<uint8_t*>(std::malloc(n));
    // Steps of 7 from zero. The largest image made here, 3 x 2 with six bands, ends at 35 * 7 =
    // 245, so nothing wraps and each sample is unique.
    for (size_t i = 0; i < n; ++i)
        pixels[i] = uint8_t(i * 7);
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = interpretation;
    return image;
}

// The samples as numbers, 8 or 16 bits a sample.
std::vector<int> Values(QelVImage image)
{
    // Lets samples be compared across depths: 21 counts as 21 whether it takes one byte or two.
    // Formats other than unsigned 16-bit are read byte by byte.
    const std::vector<uint8_t> bytes = Bytes(image);
    std::vector<int> values;
    if (image.BandFmt() == vips::VImage::FMTUSHORT) {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            uint16_t v = 0;
            // Copied, not cast, since a byte vector's data need not be read as another type; the
            // order is the machine's own, as in the image.
            std::memcpy(&v, bytes.data() + i, 2);
            values.push_back(v);
        }
    } else {
        values.assign(bytes.begin(), bytes.end());
    }
    return values;
}

// Each RGB channel drives one output channel. Green's ramp stops at 50, so the three outputs are
// not treated alike.
const char* const kRgbWorkflow =
    "<ChromundWorkflow xmlVersion=\"2.8\" srcColorspace=\"RGB\" dstColorspace=\"C,M,Y\" srcBpc=\"16\" "
    "dstBpc=\"16\">"
    "<ramp srcChannel=\"rgbR\" dstChannel=\"C\">M0,0;L100,100;</ramp>"
    "<ramp srcChannel=\"rgbG\" dstChannel=\"M\">M0,0;L100,50;</ramp>"
    "<ramp srcChannel=\"rgbB\" dstChannel=\"Y\">M0,0;L100,100;</ramp>"
    "</ChromundWorkflow>";
// Four source channels but only two named outputs, so the number of bands that come out must be
// taken from the engine and not from the input.
const char* const kCmykWorkflow =
    "<ChromundWorkflow xmlVersion=\"2.8\" srcColorspace=\"CMYK\" dstColorspace=\"C,K\" srcBpc=\"16\" "
    "dstBpc=\"16\">"
    "<ramp srcChannel=\"cmykC\" dstChannel=\"C\">M0,0;L100,100;</ramp>"
    "<ramp srcChannel=\"cmykK\" dstChannel=\"K\">M0,0;L100,100;</ramp>"
    "</ChromundWorkflow>";

} // namespace

// --- Profile assignment ------------------------------------------------------

TEST_F(ColourEngineTransforms, AssignmentTagsWithTheSourcesProfileAndKeepsThePixels)
{
    qeltest::TempDir dir;
    const std::string profilePath = dir / "press.icc";
    uint32_t expected = 0;
    {
        qelCMM_Profile press = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
        ASSERT_EQ(qelCMM_SaveProfileToFile(press, qeltest::Utf8Marked(profilePath).c_str()), 0);
        // Taken from the profile in memory, to be compared with what is later read back from the
        // tagged image.
        expected = qelCMM_ChecksumProfile(press);
        qelCMM_CloseProfile(&press);
    }
    // A file that exists but is no profile. The step still succeeds and hands the pixels on, only
    // without a tag.
    const std::string text = dir.write("notes.txt", "not a profile");
    struct Case {
        const char* name;
        std::string path;
        bool tagged;
    };
    for (const Case& c : {Case{"profile", profilePath, true}, Case{"text", text, false}}) {
        SCOPED_TRACE(c.name);
        TColorJob fixture("<AssignProfile SourceID=\"7\"/>");
        fixture.job->urls = {{"7", c.path}};
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage input = Rgb(3, 2), output;
        ASSERT_EQ(fixture.First()->Link(input, output), 0);
        EXPECT_EQ(Bytes(output), Bytes(input));
        uint32_t checksum = 0;
        // The return value tells whether a profile is there at all; the checksum means something
        // only when it is true.
        EXPECT_EQ(NRipImageTags::IccChecksum(output, checksum), c.tagged);
        if (c.tagged) {
            EXPECT_EQ(checksum, expected);
        }
    }
}

TEST_F(ColourEngineTransforms, AssignmentRefusesAnUnknownOrMissingSourceId)
{
    TColorJob fixture("<AssignProfile SourceID=\"42\"/>");
    TCapturedErrors errors;
    // An unknown ID stops the load, so the list never gets as far as an image.
    EXPECT_EQ(fixture.Load(), -1);
    EXPECT_TRUE(Contains(errors.texts, "CMM assign transformation error: Invalid id 42"))
        << errors.texts.size();

    // Out of range at load.
    TColorJob range("<AssignProfile SourceID=\"1000000\"/>");
    // Either outcome counts as a refusal: SetData reports an error, or it succeeds and leaves the
    // transform out of the list.
    EXPECT_EQ(range.manager->SetData(range.objectXml.get()) == 0 &&
                  !range.manager->GetTransformationsPtr()->empty(),
              false);

    // Without refactored data the link stops the list.
    NRipCMMAssignTransform alone;
    QelVImage output;
    EXPECT_EQ(alone.Link(Rgb(1, 1), output), 1);
}

// --- RIP colour module --------------------------------------------------------

TEST_F(ColourEngineTransforms, TheColourModuleStepPassesThroughOrFailsAsNoModuleLoads)
{
    struct Case {
        const char* element;
        int32_t link;
        const char* message; // nullptr: no report
    };
    // With bit 0 of the flags set, an empty file name means there is nothing to do, while a given
    // one is loaded and fails. With the bit clear, an absent name is reported before any module is
    // tried, whereas an empty one goes on to the conversion and fails there.
    const Case cases[] = {
        {"<RipCMM flags=\"1\" Filename=\"\"/>", 0, nullptr},
        {"<RipCMM flags=\"1\" Filename=\"/opt/module.so\"/>", 1,
         "RipCMM transformation error: Can't load RipCMM module"},
        {"<RipCMM flags=\"0\"/>", 1, "RipCMM transformation error: Source file name not found"},
        {"<RipCMM flags=\"0\" Filename=\"\"/>", 1, "qelRipEngineCMM result error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        TColorJob fixture(c.element);
        ASSERT_EQ(fixture.Load(), 0);
        // Captured from here on, so only messages of the link are examined.
        TCapturedErrors errors;
        QelVImage input = Rgb(2, 2), output;
        // Neither of the expected results, so a value that was never set cannot pass.
        int32_t result = -5;
        // A failing link may throw an int instead of returning, and both count as failure here.
        try {
            result = fixture.First()->Link(input, output);
        } catch (int) {
            result = 1; // the marker: the manager stops the list
        }
        EXPECT_EQ(result, c.link);
        if (c.message) {
            EXPECT_TRUE(Contains(errors.texts, c.message));
            // A module asked for leaves its own words in the image library's buffer.
            const bool asked = std::string(c.message).find("Source file") == std::string::npos;
            // Checked both ways: the library's words must be there if a module was tried, and must
            // not be there if the step gave up earlier.
            EXPECT_EQ(std::string(vips_error_buffer()).find("Can't load qelRipCmmDll library") !=
                          std::string::npos,
                      asked);
        } else {
            EXPECT_TRUE(errors.texts.empty());
            EXPECT_EQ(Bytes(output), Bytes(input));
        }
        // The image library's error buffer is shared and keeps growing; uncleared, it would make
        // the next case see these words.
        vips_error_clear();
    }
}

// Our rip-CMM module stand-in loaded for the test: its settings file names
// four output channels; its pixel entry separates 8-bit RGB into them.
class ColourModuleTransform : public ColourEngineTransforms {
protected:
    void SetUp() override
    {
        ColourEngineTransforms::SetUp();
        // Set before the module is first needed; the variable names the library to load.
        setenv("QEL_RCMM_MODULE", QEL_RCMM_TEST_MODULE, 1);
        // Lets go of whatever an earlier test left loaded, so the next conversion looks for the
        // module again and finds the one just named.
        NOutputRipNSCmm::_unload();
    }
    void TearDown() override
    {
        // Undone in reverse order, the base last. Unloading here keeps the module from serving the
        // tests that expect none.
        NOutputRipNSCmm::_unload();
        unsetenv("QEL_RCMM_MODULE");
        ColourEngineTransforms::TearDown();
    }
    // A member, so the settings files stay in place until the test's body is done.
    qeltest::TempDir dir;
};

TEST_F(ColourModuleTransform, TheStepConvertsThePixelsThroughTheModule)
{
    // The settings decide the output: four named channels at 8 bits.
    const std::string settings =
        dir.write("cmyk.xml", "<RipCmmSettings><Space>4</Space><BitsPerComponent>8</BitsPerComponent><Channels>"
                              "<Channel Color=\"0\" Name=\"Cyan\"/><Channel Color=\"1\" Name=\"Magenta\"/>"
                              "<Channel Color=\"2\" Name=\"Yellow\"/><Channel Color=\"3\" Name=\"Black\"/>"
                              "</Channels></RipCmmSettings>");
    TColorJob fixture("<RipCMM flags=\"0\" Filename=\"" + settings + "\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    TCapturedErrors errors;
    // Two pixels: (0, 7, 14) and (21, 28, 35).
    const QelVImage input = Bands(2, 1, 3, VIPS_INTERPRETATION_sRGB);
    QelVImage output;
    ASSERT_EQ(fixture.First()->Link(input, output), 0) << (errors.texts.empty() ? "" : errors.texts.front());
    EXPECT_EQ(output.Bands(), 4);
    EXPECT_EQ(colourtest::Interpretation(output), VIPS_INTERPRETATION_CMYK);
    // The module gives 255 minus each sample and zero for black: 0, 7, 14 becomes 255, 248, 241,
    // 0, and 21, 28, 35 becomes 234, 227, 220, 0.
    EXPECT_EQ(Values(output), (std::vector<int>{255, 248, 241, 0, 234, 227, 220, 0}));
}

TEST_F(ColourModuleTransform, TheModulesRefusalsEndTheStepWithTheirWords)
{
    // Settings that can be read but name no channels.
    const std::string none = dir.write("none.xml", "<RipCmmSettings><Space>4</Space></RipCmmSettings>");
    // The last two rows share their settings and differ in the input. Four bands bring the message
    // about the input, so the image is checked before the missing channels are noticed.
    const struct {
        std::string element;
        QelVImage input;
        const char* words;
    } rows[] = {
        {"<RipCMM flags=\"0\" Filename=\"" + (dir / "missing.xml") + "\"/>", Bands(2, 1, 3, VIPS_INTERPRETATION_sRGB),
         "the colour module cannot read the settings"},
        {"<RipCMM flags=\"0\" Filename=\"" + none + "\"/>", Bands(2, 1, 3, VIPS_INTERPRETATION_sRGB),
         "the colour module's output has no channels"},
        {"<RipCMM flags=\"0\" Filename=\"" + none + "\"/>", Bands(2, 1, 4, VIPS_INTERPRETATION_CMYK),
         "the colour module converts 8-bit RGB images"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        TColorJob fixture(row.element);
        ASSERT_EQ(fixture.Load(), 0);
        TCapturedErrors errors;
        QelVImage output;
        EXPECT_EQ(fixture.First()->Link(row.input, output), 1);
        // The report is the same general one for each refusal; the module's own words are found
        // only in the image library's buffer.
        EXPECT_TRUE(Contains(errors.texts, "qelRipEngineCMM result error"));
        EXPECT_NE(std::string(vips_error_buffer()).find(row.words), std::string::npos) << vips_error_buffer();
        vips_error_clear();
    }
}

TEST_F(ColourEngineTransforms, AJobWhosePrintSchemeSelectsTheModuleFailsItsOutputStep)
{
    // The element sits in the job's output section here, not in a transform list, and the empty
    // flags leave bit 0 clear.
    TColorJob fixture("", "ResolutionX=\"72\"", "<RipCMM engine=\"ext\" flags=\"\" Filename=\"\"/>");
    // The caller owns the transform that comes back; null means that no module step is wanted.
    std::unique_ptr<NRipTransform> module(fixture.job->CheckOutputCMMEngine());
    ASSERT_NE(module, nullptr);
    EXPECT_NE(dynamic_cast<NRipCMMTransform*>(module.get()), nullptr);
    // It is in no manager's list, so its parent and its refactoring have to be seen to by hand
    // before the link.
    module->SetParent(fixture.manager.get());
    ASSERT_EQ(module->Refactor(0, nullptr), 0);
    TCapturedErrors errors;
    QelVImage output;
    // This fixture names no module, so the step must fail rather than let the image through
    // unconverted.
    EXPECT_EQ(module->Link(Rgb(2, 2), output), 1);
    EXPECT_TRUE(Contains(errors.texts, "qelRipEngineCMM result error"));
    EXPECT_NE(std::string(vips_error_buffer()).find("Can't load qelRipCmmDll library"), std::string::npos);
    vips_error_clear();

    // Bit 0 of the flags keeps the profile conversion.
    TColorJob kept("", "ResolutionX=\"72\"", "<RipCMM engine=\"ext\" flags=\"1\"/>");
    std::unique_ptr<NRipTransform> none(kept.job->CheckOutputCMMEngine());
    EXPECT_EQ(none, nullptr);
}

// --- Chromund -------------------------------------------------------------------

TEST_F(ColourEngineTransforms, ChromundSeparatesAtSixteenBitsAndYieldsEightBitChannels)
{
    QelVImage rgb = Rgb(3, 2);
    QelVImage sixteen = rgb.qelBpc(16);
    // The same steps done by hand on the image: up to 16 bits, through the engine, back down to 8.
    QelVImage expected = sixteen.qelChromund("HUE_PARAM_CMYK", "").qelBpc(8);
    const int channels = expected.Bands();
    // With no channels the comparisons below would have nothing to compare.
    ASSERT_GT(channels, 0);

    TColorJob fixture("<Chromund BaseConfig=\"HUE_PARAM_CMYK\" ExtraParams=\"\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    QelVImage output;
    ASSERT_EQ(fixture.First()->Link(rgb, output), 0);
    EXPECT_EQ(output.Bands(), channels);
    EXPECT_EQ(output.BandFmt(), vips::VImage::FMTUCHAR);
    EXPECT_EQ(Bytes(output), Bytes(expected));

    // Five bands: the engine's channels, then the fourth and fifth.
    QelVImage five = Bands(3, 2, 5, VIPS_INTERPRETATION_sRGB);
    // The same transform is linked again with another image, so a link must not leave anything
    // behind that affects the next.
    ASSERT_EQ(fixture.First()->Link(five, output), 0);
    EXPECT_EQ(output.Bands(), channels + 2);
    EXPECT_EQ(output.BandFmt(), vips::VImage::FMTUCHAR);
    // extract_bands takes the first band and a count: bands 3 and 4 of the input, expected
    // unchanged behind the engine's channels.
    QelVImage extra = five.extract_bands(3, 2);
    EXPECT_EQ(Bytes(output.extract_bands(channels, 2)), Bytes(extra));

    // Multiband passes through at 8 bits, unchanged.
    QelVImage many = Bands(3, 2, 6, VIPS_INTERPRETATION_MULTIBAND);
    ASSERT_EQ(fixture.First()->Link(many, output), 0);
    EXPECT_EQ(output.BandFmt(), vips::VImage::FMTUCHAR);
    EXPECT_EQ(Bytes(output), Bytes(many));
}

TEST_F(ColourEngineTransforms, TheEnginesRefuseLabAndAFailedEngineFailsTheLink)
{
    // Both engines in one list, so the refusal is tested on each with the same image.
    TColorJob fixture("<Chromund BaseConfig=\"HUE_PARAM_CMYK\"/><ChromundCMM ChromundCMMSettingsID=\"s\" "
                      "ChromundCMMVariablesID=\"v\"/>");
    qeltest::TempDir dir;
    fixture.job->urls = {{"s", dir.write("settings.xml", kRgbWorkflow)},
                         {"v", dir.write("vars.xml", "<Variables/>")}};
    ASSERT_EQ(fixture.Load(), 0);
    const auto& list = *fixture.manager->GetTransformationsPtr();
    // Stops the test if one element was dropped, as the loop would then quietly check fewer
    // engines.
    ASSERT_EQ(list.size(), 2u);
    QelVImage lab = Bands(2, 2, 3, VIPS_INTERPRETATION_LAB);
    for (NRipTransform* t : list) {
        SCOPED_TRACE(t->MainKey());
        TCapturedErrors errors;
        QelVImage output;
        EXPECT_EQ(t->Link(lab, output), 1);
        // Only the common part of the text is looked for, because each transform puts its own name
        // in front.
        EXPECT_TRUE(Contains(errors.texts, "transformation error: Invalid space"));
    }

    // An engine configuration that does not build: the depth-converted copy
    // is not handed on as a separation.
    TColorJob broken("<Chromund BaseConfig=\"NO_SUCH_CONFIGURATION\"/>");
    // Loading does not build the configuration, so a bad name is noticed only at the link.
    ASSERT_EQ(broken.Load(), 0);
    TCapturedErrors errors;
    QelVImage output;
    EXPECT_EQ(broken.First()->Link(Rgb(2, 2), output), 1);
    // A failed engine must leave no image behind, or the next step could take it for a separation.
    EXPECT_FALSE(output.isValid());
    EXPECT_FALSE(errors.texts.empty());
    vips_error_clear();
}

TEST_F(ColourEngineTransforms, ChromundCMMConvertsTheProcessBandsAndAppendsTheRest)
{
    qeltest::TempDir dir;
    const std::string rgbSettings = dir.write("rgb.xml", kRgbWorkflow);
    const std::string cmykSettings = dir.write("cmyk.xml", kCmykWorkflow);
    const std::string variables = dir.write("vars.xml", "<Variables/>");
    struct Case {
        const char* name;
        std::string settings;
        QelVImage input;
        int processBands;
    };
    // Plain and extended inputs for both spaces. The count is that of the bands the engine
    // converts, 3 for RGB and 4 for CMYK; the rest are carried over. The five-band RGB row is
    // marked RGB and not sRGB, and both must be taken as RGB.
    const Case cases[] = {
        {"RGB", rgbSettings, Bands(3, 2, 3, VIPS_INTERPRETATION_sRGB), 3},
        {"RGB and two more", rgbSettings, Bands(3, 2, 5, VIPS_INTERPRETATION_RGB), 3},
        {"CMYK", cmykSettings, Bands(3, 2, 4, VIPS_INTERPRETATION_CMYK), 4},
        {"CMYK and a spot", cmykSettings, Bands(3, 2, 5, VIPS_INTERPRETATION_CMYK), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TColorJob fixture("<ChromundCMM ChromundCMMSettings=\"" + c.settings + "\" ChromundCMMVariables=\"" +
                          variables + "\"/>");
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage input = c.input, output;
        ASSERT_EQ(fixture.First()->Link(input, output), 0);
        QelVImage process = input.extract_bands(0, c.processBands);
        // The expected result is the engine run on the process bands alone, so an extra band that
        // found its way into the conversion would show.
        QelVImage engine = process.qelLibChromundCMM(c.settings.c_str(), variables.c_str());
        const int extra = input.Bands() - c.processBands;
        ASSERT_EQ(output.Bands(), engine.Bands() + extra);
        // Unlike the Chromund step, which comes back to 8 bits, this one keeps the depth the
        // engine delivers.
        EXPECT_EQ(output.BandFmt(), engine.BandFmt()) << "no depth conversion";
        EXPECT_EQ(Bytes(output.extract_bands(0, engine.Bands())), Bytes(engine));
        if (extra > 0) {
            // Joined at the engine's depth, values kept.
            QelVImage appended = output.extract_bands(engine.Bands(), extra);
            QelVImage original = input.extract_bands(c.processBands, extra);
            // Compared as numbers, since the join may widen the samples. The first extra RGB
            // sample is 3 * 7 = 21 and must still be 21 afterwards, not stretched to the larger
            // range.
            EXPECT_EQ(Values(appended), Values(original));
        }
    }

    // Multiband passes through unchanged.
    TColorJob fixture("<ChromundCMM ChromundCMMSettings=\"" + rgbSettings + "\" ChromundCMMVariables=\"" +
                      variables + "\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    QelVImage many = Bands(2, 2, 6, VIPS_INTERPRETATION_MULTIBAND), output;
    ASSERT_EQ(fixture.First()->Link(many, output), 0);
    EXPECT_EQ(Bytes(output), Bytes(many));
}

TEST_F(ColourEngineTransforms, ChromundCMMResolvesItsFilesBySourceIdAndRetriesAFailedRefactor)
{
    qeltest::TempDir dir;
    const std::string settings = dir.write("s.xml", kRgbWorkflow);
    const std::string variables = dir.write("v.xml", "<Variables/>");
    {
        // Neither file is named directly; both IDs are to be found among the job's sources.
        TColorJob fixture("<ChromundCMM ChromundCMMSettingsID=\"s\" ChromundCMMVariablesID=\"v\"/>");
        fixture.job->urls = {{"s", settings}, {"v", variables}};
        ASSERT_EQ(fixture.Load(), 0);
        NString resolved;
        // After loading, the resolved path can be read under the attribute that would otherwise
        // name the file, so later code need not know which way it was given.
        EXPECT_TRUE(fixture.First()->AttributeForKey("ChromundCMMSettings", resolved, 1));
        EXPECT_EQ(resolved.Data(NString::kEncodingUTF8), settings);
        EXPECT_TRUE(fixture.First()->AttributeForKey("ChromundCMMVariables", resolved, 1));
        EXPECT_EQ(resolved.Data(NString::kEncodingUTF8), variables);
    }
    struct Case {
        const char* element;
        const char* message;
    };
    // Both sources are registered for each case, so only the ID that is absent or unknown can be
    // the cause.
    const Case cases[] = {
        {"<ChromundCMM ChromundCMMVariablesID=\"v\"/>",
         "ChromundCMM transformation error: Empty settings file"},
        {"<ChromundCMM ChromundCMMSettingsID=\"s\"/>",
         "ChromundCMM transformation error: Empty variables file"},
        {"<ChromundCMM ChromundCMMSettingsID=\"nope\" ChromundCMMVariablesID=\"v\"/>",
         "ChromundCMM transformation error: Invalid ID nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        TColorJob fixture(c.element);
        fixture.job->urls = {{"s", settings}, {"v", variables}};
        TCapturedErrors errors;
        EXPECT_EQ(fixture.Load(), -1);
        EXPECT_TRUE(Contains(errors.texts, c.message));
        // The second refactor tries again and reports again: nothing of the
        // failed one passes for done.
        const size_t before = errors.texts.size();
        // A first failure must not be remembered as finished work, or this call would return
        // success with no files behind it.
        EXPECT_EQ(fixture.First()->Refactor(0, nullptr), -1);
        EXPECT_GT(errors.texts.size(), before);
        // Looks at the texts added since the first attempt only; the message already captured then
        // would otherwise satisfy the check.
        EXPECT_TRUE(Contains(
            std::vector<std::string>(errors.texts.begin() + long(before), errors.texts.end()), c.message));
    }

    // A named file must exist.
    TColorJob missing("<ChromundCMM ChromundCMMSettings=\"" + (dir / "absent.xml") +
                      "\" ChromundCMMVariables=\"" + variables + "\"/>");
    TCapturedErrors errors;
    // Passes if SetData fails or if it leaves the list empty; the missing file must not get as far
    // as a usable transform.
    EXPECT_NE(missing.manager->SetData(missing.objectXml.get()) == 0 &&
                  !missing.manager->GetTransformationsPtr()->empty(),
              true);
}
