// The profile conversion: its steps as read from both elements, the flags
// byte, the destination decisions, refactoring of source IDs, and the job's
// own output conversion checked against Little CMS on the same pixels.
#include "ColorTransformTestSupport.h"

#include "NRipCMMConvertTransform.h"
#include "NRipConvertChain.h"
#include "NRipImageTags.h"
#include "NumericLocale.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <lcms2.h>

#include <cstdlib>

using colourtest::TColorJob;
using transformtest::TCapturedErrors;

namespace {

// Gives the tests below the open-handle check. It runs after the test body has returned, so images
// and transforms local to the body are already destroyed, and what still counts as open was
// leaked.
class ConvertProfile : public colourtest::THandleBalance {};

// Reads the steps from the first transform of a loaded list, so Load has to come first. Spaces
// that cannot be used are reported and dropped during this reading. On a wrong transform type the
// list comes back empty, which is why callers assert its size before indexing.
NColorConversionList Steps(TColorJob& fixture)
{
    NColorConversionList steps;
    auto* transform = dynamic_cast<NRipCMMConvertTransform*>(fixture.First());
    EXPECT_NE(transform, nullptr);
    if (transform) {
        EXPECT_EQ(transform->_params(steps), 0);
    }
    return steps;
}

// The image tagged with a profile of the framework's cache.
QelVImage WithProfile(QelVImage image, const char* profile)
{
    return image.qelAssignCMM(profile, 0);
}

QelVImage Multiband(int bands)
{
    const size_t n = size_t(4) * 4 * size_t(bands);
    auto* pixels = static_cast<uint8_t*>(std::malloc(n));
    // A ramp that wraps at 256 rather than flat bands, so that moved or changed samples show when
    // a test expects the bytes to be kept.
    for (size_t i = 0; i < n; ++i)
        pixels[i] = uint8_t(i * 7);
    QelVImage image(pixels, 4, 4, bands, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = VIPS_INTERPRETATION_MULTIBAND;
    return image;
}

} // namespace

TEST_F(ConvertProfile, ReadsTheSpacesByNameWithoutCaseAndDropsLab32)
{
    // The codes 14 to 17 follow the channel count of NCHA5 to NCHA8, each 9 above it. The mixed
    // upper and lower case shows that names match in either.
    const struct {
        const char* space;
        int32_t code;
    } rows[] = {{"rgb", 6},    {"CMYK", 4},   {"Lab", 3},    {"GRAY", 1},  {"multichannel", 0},
                {"NCHA5", 14}, {"ncha6", 15}, {"NCHA7", 16}, {"NCHA8", 17}};
    for (const auto& row : rows) {
        TColorJob fixture(std::string("<ConvertProfile Space=\"") + row.space + "\"/>");
        ASSERT_EQ(fixture.Load(), 0) << row.space;
        NColorConversionList steps = Steps(fixture);
        ASSERT_EQ(steps.size(), 1u) << row.space;
        EXPECT_EQ(steps[0]->space, row.code) << row.space;
        EXPECT_TRUE(steps[0]->profilePath.Empty());
    }
    TCapturedErrors errors;
    TColorJob lab32("<ConvertProfile Space=\"LAB32\"/>");
    // Loading accepts LAB32. The step disappears when the steps are read, leaving an empty list
    // and a single report.
    ASSERT_EQ(lab32.Load(), 0);
    EXPECT_TRUE(Steps(lab32).empty());
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{"CMM convert transformation error: Invalid color space LAB32"});
    // A dropped step passes the image through unchanged.
    QelVImage input = transformtest::Rgb(3, 2);
    QelVImage output;
    ASSERT_EQ(lab32.First()->Link(input, output), 0);
    EXPECT_EQ(transformtest::Bytes(output), transformtest::Bytes(input));
}

// The queue monitor runs in its user's locale, where the C library reads
// "12.5" as 12: the ticket's optimizer is read with its point all the same.
TEST_F(ConvertProfile, TheShadowOptimizerReadsItsPointInACommaLocale)
{
    const struct {
        const char* text;
        double value;
    } rows[] = {{"12.5", 12.5}, {"0.75", 0.75}, {"99.25", 99.25}};
    // Set before any ticket is loaded, so that the reading happens under the comma locale. A
    // reader that follows the locale would turn 0.75 into 0 and 99.25 into 99.
    const qeltest::NumericLocale numbers("de_DE.UTF-8");
    // Without the German locale the numbers would be read with a point anyway, and the test would
    // pass without testing anything.
    ASSERT_TRUE(numbers.Set()) << "the German locale (locales-all)";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TColorJob fixture(std::string("<ConvertProfile Space=\"RGB\" shadowOptimizer=\"") + row.text +
                          "\"/>");
        ASSERT_EQ(fixture.Load(), 0);
        const NColorConversionList steps = Steps(fixture);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_DOUBLE_EQ(steps[0]->shadowOptimizer, row.value);
    }
}

TEST_F(ConvertProfile, AFileWinsOverTheSpaceAndTheOptionsReadAsTheTicketSays)
{
    TColorJob fixture(
        "<ConvertProfile Filename=\"/p/out.icc\" Space=\"LAB32\" intent=\"Perceptual\" CMM=\"LCMS\" "
        "blackPoint=\"enable\" whiteProof=\"Y\" GamutCheck=\"no\" quality=\"hq\" "
        "shadowOptimizer=\"12.5\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    NColorConversionList steps = Steps(fixture);
    ASSERT_EQ(steps.size(), 1u);
    const NColorConversion& step = *steps[0];
    EXPECT_EQ(step.profilePath.ToString(), "/p/out.icc");
    // The file sets the space aside altogether: it stays at -1, and LAB32, which drops a step that
    // has no file, does no harm here.
    EXPECT_EQ(step.space, -1);
    EXPECT_EQ(step.intent, 0);
    EXPECT_EQ(step.engine, 0);
    EXPECT_FALSE(step.blackPoint); // "enable" is not one of the words that switch on
    EXPECT_TRUE(step.whiteProof);
    EXPECT_TRUE(step.gamutCheck); // present counts
    EXPECT_EQ(step.quality, NColorConversion::kHq);
    EXPECT_DOUBLE_EQ(step.shadowOptimizer, 12.5);

    // Absent attributes have defaults of their own: black point on, intent 2 (relative), normal
    // quality, and -1 for an engine that no one named. So leaving out blackPoint differs from
    // giving it an unknown word, which switched it off above.
    TColorJob defaults("<ConvertProfile Space=\"RGB\"/>");
    ASSERT_EQ(defaults.Load(), 0);
    NColorConversionList plain = Steps(defaults);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(plain[0]->blackPoint);
    EXPECT_EQ(plain[0]->intent, 2);
    EXPECT_EQ(plain[0]->engine, -1);
    EXPECT_EQ(plain[0]->quality, NColorConversion::kNormal);
    EXPECT_FALSE(plain[0]->gamutCheck);

    // IntentOf itself refuses nothing: an unknown word falls back to 2, the same as relative. The
    // refusal of bad words belongs to the validation tested next.
    const struct {
        const char* text;
        int32_t code;
    } intents[] = {{"perceptual", 0}, {"SATURATION", 1}, {"relative", 2}, {"absolute", 3},
                   {"match", 4},      {"assign", -1},    {"other", 2}};
    for (const auto& row : intents)
        EXPECT_EQ(NColorConversion::IntentOf(row.text), row.code) << row.text;
}

TEST_F(ConvertProfile, ValidatesOnlyTheSingleStepElement)
{
    TCapturedErrors errors;
    TColorJob single("<ConvertProfile Space=\"RGB\" intent=\"sideways\"/>");
    // SetData is called directly, because Load would turn its failure into -100 and hide the -1.
    EXPECT_EQ(single.manager->SetData(single.objectXml.get()), -1);
    ASSERT_FALSE(errors.texts.empty());
    // Cleared after each refused element, so that the exact comparison at the end sees just the
    // message about BLUE.
    errors.texts.clear();
    TColorJob shadow("<ConvertProfile Space=\"RGB\" shadowOptimizer=\"100.5\"/>");
    EXPECT_EQ(shadow.manager->SetData(shadow.objectXml.get()), -1);
    errors.texts.clear();
    // The children of "ConvertProfiles" are read, not validated: the bad
    // one is dropped when the steps are read, the good one runs.
    TColorJob list(
        "<ConvertProfiles><ConvertProfile Space=\"BLUE\"/><Step Space=\"CMYK\"/></ConvertProfiles>");
    // Load succeeds in spite of BLUE. The report comes when the steps are read, and the remaining
    // step is the CMYK one, whose element name Step makes no difference.
    ASSERT_EQ(list.Load(), 0);
    NColorConversionList steps = Steps(list);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0]->space, 4);
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{"CMM convert transformation error: Invalid color space BLUE"});
}

TEST_F(ConvertProfile, TheParentsCmmReachesEveryChildAndTheLastStepNamingOneWins)
{
    TColorJob fixture(
        "<ConvertProfiles CMM=\"lcms\"><A Space=\"LAB\"/><B Space=\"CMYK\"/></ConvertProfiles>");
    ASSERT_EQ(fixture.Load(), 0);
    NColorConversionList steps = Steps(fixture);
    ASSERT_EQ(steps.size(), 2u);
    // The parent's lcms becomes engine 0 on both children, though neither names one itself.
    EXPECT_EQ(steps[0]->engine, 0);
    EXPECT_EQ(steps[1]->engine, 0);

    TColorJob unnamed("<ConvertProfiles><A Space=\"LAB\"/><B Space=\"CMYK\"/></ConvertProfiles>");
    ASSERT_EQ(unnamed.Load(), 0);
    NColorConversionList plain = Steps(unnamed);
    // Both steps have engine -1, so Build falls back to the engine passed in.
    EXPECT_EQ(TRipConvertChain::Build(plain, 7, 0).engine, 7); // the owner's working CMM stays
    // The list holds pointers, so this changes the step that Build sees. The second step still has
    // none, and that does not undo the choice of the first.
    plain[0]->engine = 0;
    EXPECT_EQ(TRipConvertChain::Build(plain, 7, 0).engine, 0);
}

TEST_F(ConvertProfile, TheChainNamesAndModelsFollowTheSpaceTable)
{
    TColorJob fixture("<ConvertProfiles><A Filename=\"/p/in.icc\"/><B Space=\"RGB\"/><C Space=\"LAB\"/>"
                      "<D Space=\"GRAY\"/><E Space=\"MULTICHANNEL\"/><F Space=\"NCHA6\"/><G Space=\"CMYK\""
                      " shadowOptimizer=\"3\"/></ConvertProfiles>");
    ASSERT_EQ(fixture.Load(), 0);
    // The vectors of the chain run in parallel, one entry per step in ticket order. Step F, for
    // example, is index 5: space 15, model 6 and no profile name.
    const TRipConvertChain chain = TRipConvertChain::Build(Steps(fixture), 0, 0);
    ASSERT_EQ(chain.Count(), 7u);
    // GRAY and MULTICHANNEL share one profile name. NCHA6 and CMYK have none here, which named
    // marks with false, so test that flag before using a name.
    EXPECT_EQ(chain.names,
              (std::vector<std::string>{"/p/in.icc", "@sRGB", "@CIELAB", "@GRAY", "@GRAY", "", ""}));
    EXPECT_EQ(chain.named, (std::vector<bool>{true, true, true, true, true, false, false}));
    EXPECT_EQ(chain.models, (std::vector<int>{0, 0, 2, 1, 1, 6, 4}));
    // A step given by file has no space code and shows -1.
    EXPECT_EQ(chain.spaces, (std::vector<int>{-1, 6, 3, 1, 0, 15, 4}));
    // Just the last step sets the optimizer, and its value is carried up to the whole chain.
    EXPECT_DOUBLE_EQ(chain.shadowOptimizer, 3.0);
}

TEST_F(ConvertProfile, TheFlagsByteGathersEveryStepAndTheJobsCacheFlag)
{
    // Read against the first row's 0x41: black point is bit 0x01, gone in the second row, and the
    // two proofs together add 0x06. High-resolution precalculation gives 0xC1, but under the job's
    // flag 0x800 it gives the 0x61 of the low-resolution one. A draft step decides the quality
    // part whether it comes first or second, as both last rows end at 0x21.
    const struct {
        const char* steps;
        uint64_t jobFlags;
        uint32_t flags;
    } rows[] = {
        {"<A Space=\"RGB\"/>", 0, 0x41},
        {"<A Space=\"RGB\" blackPoint=\"no\"/>", 0, 0x40},
        {"<A Space=\"RGB\" whiteProof=\"yes\" blackProof=\"1\"/>", 0, 0x47},
        {"<A Space=\"RGB\" loResPreCalc=\"on\"/>", 0, 0x61},
        {"<A Space=\"RGB\" hiResPreCalc=\"true\"/>", 0, 0xC1},
        {"<A Space=\"RGB\" hiResPreCalc=\"true\"/>", 0x800, 0x61},
        {"<A Space=\"RGB\" quality=\"hq\"/>", 0x800, 0xA1},
        {"<A Space=\"RGB\" quality=\"hq\"/><B Space=\"CMYK\" quality=\"draft\"/>", 0, 0x21},
        {"<A Space=\"RGB\" quality=\"draft\"/><B Space=\"CMYK\" quality=\"normal\"/>", 0, 0x21},
    };
    for (const auto& row : rows) {
        TColorJob fixture(std::string("<ConvertProfiles>") + row.steps + "</ConvertProfiles>");
        ASSERT_EQ(fixture.Load(), 0);
        EXPECT_EQ(NColorConversion::FlagsOf(Steps(fixture), row.jobFlags), row.flags) << row.steps;
    }
}

TEST_F(ConvertProfile, TheEngineIsAskedWithTheFlagsByteOfTheJob)
{
    TColorJob fixture("<ConvertProfile Space=\"CMYK\" hiResPreCalc=\"yes\" whiteProof=\"yes\"/>");
    // Without this flag the high-resolution request would put other bits into the byte than the
    // ones expected below.
    fixture.job->SetFlags(0x800);
    ASSERT_EQ(fixture.Load(), 0);
    // Reset right before the link, so the count covers this one conversion.
    qelCMMTest_ResetMatchEngineSpy();
    QelVImage output;
    ASSERT_EQ(fixture.First()->Link(transformtest::Rgb(4, 4), output), 0);
    EXPECT_EQ(qelCMMTest_MatchEngineCalls(), 1);
    // The 0x61 that high-resolution precalculation gives under the job's flag, plus 0x02 for the
    // white proof.
    EXPECT_EQ(qelCMMTest_MatchEngineFlags(), 0x63u);
    EXPECT_EQ(output.Type(), VIPS_INTERPRETATION_CMYK);
    EXPECT_EQ(output.Bands(), 4);
}

TEST_F(ConvertProfile, AnEngineTheFrameworkCannotUseFailsTheLinkWithItsId)
{
    TColorJob fixture("<ConvertProfile Space=\"CMYK\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    TCapturedErrors errors;
    qelCMMTest_RefuseEngines(1);
    QelVImage output;
    // The result is kept and the refusal switched off before anything is checked. The switch
    // reaches beyond this object, so leaving it on would fail conversions in later tests.
    const int32_t result = fixture.First()->Link(transformtest::Rgb(4, 4), output);
    qelCMMTest_RefuseEngines(0);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(output.isValid());
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{"CMM convert transformation error: CMM Engine not available (0)"});
}

TEST_F(ConvertProfile, DestinationsThatRetagInsteadOfConverting)
{
    // In these rows just the image's interpretation changes. The images made by Multiband carry no
    // profile to convert from, and the GRAY row meets a job whose output space is CMYK: the RGB
    // samples are kept and merely tagged B_W.
    const struct {
        const char* step;
        const char* output;
        QelVImage input;
        int interpretation;
    } rows[] = {
        {"<ConvertProfile Space=\"MULTICHANNEL\"/>", "", transformtest::Rgb(4, 4),
         VIPS_INTERPRETATION_MULTIBAND},
        {"<ConvertProfile Space=\"GRAY\"/>", "<Space>CMYK</Space>", transformtest::Rgb(4, 4),
         VIPS_INTERPRETATION_B_W},
        {"<ConvertProfile Space=\"RGB\"/>", "", Multiband(5), VIPS_INTERPRETATION_RGB},
        {"<ConvertProfile Space=\"cmyk\"/>", "", Multiband(4), VIPS_INTERPRETATION_CMYK},
        {"<ConvertProfile Space=\"LAB\"/>", "", Multiband(3), VIPS_INTERPRETATION_LAB},
        // An sRGB profile has three channels, the image five: no match.
        {"<ConvertProfile Space=\"LAB\"/>", "", WithProfile(Multiband(5), "@sRGB"), VIPS_INTERPRETATION_LAB},
        {"<ConvertProfile Space=\"NCHA5\"/>", "", Multiband(5), VIPS_INTERPRETATION_MULTIBAND},
    };
    for (const auto& row : rows) {
        TColorJob fixture(row.step, "ResolutionX=\"72\"", row.output);
        ASSERT_EQ(fixture.Load(), 0);
        qelCMMTest_ResetMatchEngineSpy();
        QelVImage output;
        ASSERT_EQ(fixture.First()->Link(row.input, output), 0) << row.step;
        EXPECT_EQ(output.Type(), row.interpretation) << row.step;
        // Equal bytes and no call to the engine together show that the image was retagged, not
        // converted to something that happens to look alike.
        EXPECT_EQ(transformtest::Bytes(output), transformtest::Bytes(row.input)) << row.step;
        EXPECT_EQ(qelCMMTest_MatchEngineCalls(), 0) << row.step;
    }
}

TEST_F(ConvertProfile, AMultibandImageWithAProfileOfItsBandCountIsConverted)
{
    // Three bands tagged multiband, carrying sRGB: the profile matches.
    QelVImage input = WithProfile(transformtest::Rgb(4, 4), "@sRGB");
    // The counterpart of the five-band row above: here the three channels of sRGB equal the band
    // count, so the multiband tag does not stop a real conversion to four CMYK bands.
    input = NRipImageTags::Retagged(input, VIPS_INTERPRETATION_MULTIBAND);
    TColorJob fixture("<ConvertProfile Space=\"CMYK\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    QelVImage output;
    ASSERT_EQ(fixture.First()->Link(input, output), 0);
    EXPECT_EQ(output.Bands(), 4);
    EXPECT_EQ(output.Type(), VIPS_INTERPRETATION_CMYK);
}

TEST_F(ConvertProfile, RefactoringResolvesSourceIdsOnEachStepAndKeepsEveryStepOnce)
{
    TColorJob fixture("<ConvertProfiles><ConvertProfile SourceID=\"p1\"/><convertprofile Space=\"LAB\"/>"
                      "<Step SourceID=\"p2\" intent=\"absolute\"/></ConvertProfiles>");
    // The paths must be in place before Load, since refactoring looks them up.
    fixture.job->urls = {{"p1", "/profiles/one.icc"}, {"p2", "/profiles/two.icc"}};
    ASSERT_EQ(fixture.Load(), 0);
    NColorConversionList steps = Steps(fixture);
    // Three elements under three spellings give three steps in their order, so none was lost or
    // repeated when the IDs were resolved.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0]->profilePath.ToString(), "/profiles/one.icc");
    EXPECT_EQ(steps[1]->space, 3);
    EXPECT_EQ(steps[2]->profilePath.ToString(), "/profiles/two.icc");
    EXPECT_EQ(steps[2]->intent, 3);

    TColorJob single("<ConvertProfile SourceID=\"p1\" Space=\"RGB\"/>");
    single.job->urls = {{"p1", "/profiles/one.icc"}};
    ASSERT_EQ(single.Load(), 0);
    NColorConversionList one = Steps(single);
    ASSERT_EQ(one.size(), 1u);
    // A resolved source wins over the Space beside it, just as a Filename does.
    EXPECT_EQ(one[0]->profilePath.ToString(), "/profiles/one.icc");
}

TEST_F(ConvertProfile, AnUnknownSourceIdFailsTheRefactorWithItsId)
{
    for (const char* list : {"<ConvertProfile SourceID=\"nope\"/>",
                             "<ConvertProfiles><A Space=\"RGB\"/><B SourceID=\"nope\"/></ConvertProfiles>"}) {
        // Made anew in every round, so the second element's report is compared on its own.
        TCapturedErrors errors;
        TColorJob fixture(list);
        // The -1 comes from the refactor; a failure to read the element would have given -100.
        EXPECT_EQ(fixture.Load(), -1) << list;
        EXPECT_EQ(errors.texts,
                  std::vector<std::string>{"CMM convert transformation error: Invalid ID nope"});
        // Without refactored data the link fails.
        QelVImage output;
        EXPECT_EQ(fixture.First()->Link(transformtest::Rgb(2, 2), output), 1);
    }
    // Outside a manager the refactor fails.
    NRipCMMConvertTransform alone;
    auto xml = transformtest::Xml("<ConvertProfile Space=\"RGB\"/>");
    ASSERT_EQ(alone.SetData(xml.get()), 0);
    EXPECT_EQ(alone.Refactor(0, nullptr), -1);
}

// The job's own conversion into its output profile, checked against Little
// CMS's plain transform of the same pixels.
TEST_F(ConvertProfile, TheJobsOutputConversionMatchesLittleCms)
{
    qeltest::TempDir dir;
    const std::string profilePath = dir / "press.icc";
    {
        // The framework's built-in press profile is saved to a real file, so that Little CMS can
        // open the same profile. The handle is closed at once, because the fixture would count it
        // as left open.
        qelCMM_Profile press = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
        ASSERT_EQ(qelCMM_SaveProfileToFile(press, qeltest::Utf8Marked(profilePath).c_str()), 0);
        qelCMM_CloseProfile(&press);
    }
    TColorJob fixture("", "ResolutionX=\"72\"",
                      "<OutputProfile Filename=\"" + profilePath + "\" intent=\"relative\"/>");
    std::unique_ptr<NRipTransform> conversion(fixture.job->CheckOutputProfile());
    ASSERT_NE(conversion, nullptr);
    // The parent has to be set before the refactor, which fails for a transform outside a manager.
    conversion->SetParent(fixture.manager.get());
    ASSERT_EQ(conversion->Refactor(0, nullptr), 0);
    // The release hands the transform to the manager. Keeping it in the pointer as well would
    // delete an object the manager still lists.
    fixture.manager->AddTransform(conversion.release(), -1);

    // The sRGB tag tells the conversion what the pixels are, and matches the input profile of the
    // Little CMS transform below.
    QelVImage rgb = WithProfile(transformtest::Rgb(16, 16, 3), "@sRGB");
    QelVImage output;
    ASSERT_EQ(fixture.manager->Apply(rgb, output, nullptr), 0);
    ASSERT_EQ(output.Bands(), 4);
    const std::vector<uint8_t> ours = transformtest::Bytes(output);
    const std::vector<uint8_t> pixels = transformtest::Bytes(rgb);

    cmsHPROFILE in = cmsCreate_sRGBProfile();
    cmsHPROFILE out = cmsOpenProfileFromFile(profilePath.c_str(), "r");
    ASSERT_NE(out, nullptr);
    // Intent and black point compensation must equal those of the job's step: relative comes from
    // the ticket, and black point is on because the ticket does not mention it.
    cmsHTRANSFORM plain = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_CMYK_8, INTENT_RELATIVE_COLORIMETRIC,
                                             cmsFLAGS_BLACKPOINTCOMPENSATION);
    ASSERT_NE(plain, nullptr);
    std::vector<uint8_t> peer(size_t(16) * 16 * 4);
    // The size is counted in pixels, not bytes: 256 pixels fill the 1024 bytes of peer.
    cmsDoTransform(plain, pixels.data(), peer.data(), 16 * 16);
    cmsDeleteTransform(plain);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    // Asserted before the loop, which indexes both buffers by the size of one.
    ASSERT_EQ(ours.size(), peer.size());
    int worst = 0;
    // Little CMS writes full ink as 255, the framework as 0, so a peer value of 200 has to meet a
    // 55 here.
    for (size_t i = 0; i < peer.size(); ++i)
        worst = std::max(worst, std::abs(int(ours[i]) - (255 - int(peer[i])))); // ink is stored inverted
    // One level of difference is allowed for rounding.
    EXPECT_LE(worst, 1);
}

TEST_F(ConvertProfile, TheJobsOutputSpaceNamesTheDestinationWhenTheSettingsHaveNone)
{
    TColorJob fixture("");
    // With neither an output profile nor a space in the ticket there is nothing to build, and the
    // result is null.
    EXPECT_EQ(fixture.job->CheckOutputProfile(), nullptr);
    EXPECT_EQ(fixture.job->CheckOutputSpace(2), nullptr); // XYZ has no ticket name
    // 4 is the code of CMYK in the space table tested above. The caller owns the returned
    // transform.
    std::unique_ptr<NRipTransform> conversion(fixture.job->CheckOutputSpace(4));
    ASSERT_NE(conversion, nullptr);
    // Reads back the element the transform was built from, before any refactoring.
    std::unique_ptr<NDataContainer> data(conversion->GetData(NRipBaseObject::kLoaded));
    ASSERT_NE(data, nullptr);
    std::string space, cmm, blackPoint;
    // The engine and the black point are written out in that element, not left to the defaults of
    // the step.
    EXPECT_TRUE(data->GetMainAttributeByName("Space", space));
    EXPECT_TRUE(data->GetMainAttributeByName("CMM", cmm));
    EXPECT_TRUE(data->GetMainAttributeByName("blackPoint", blackPoint));
    EXPECT_EQ(space, "CMYK");
    EXPECT_EQ(cmm, "lcms");
    EXPECT_EQ(blackPoint, "true");
}
