// The coloration transform ("Coloration", "Colorsampler") over a colorations
// resource of the job: the result's space and depth against the image
// engine's own coloration of the same text, the job's 8-bit flag, ink-scheme
// colorations, adopting the source's profile, the coloration's own list, and
// each message of the refactoring.
#include "ColorTransformTestSupport.h"
#include "NRColorations.h"
#include "NRipColorationExTransform.h"
#include "NRipColorsamplerExTransform.h"
#include "NRipTransformRegistry.h"
#include "QelOperations.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelColor.h"

#include <vips/vips.h>

using namespace colourtest;
using transformtest::Bytes;
using transformtest::TCapturedErrors;

namespace {

// The registry index under which two tests register TInvertTestTransform, so that an Invert
// element in a coloration's own list creates it. The registration lasts as long as its
// TScopedClass object.
constexpr int32_t kInvertIndex = 25;

const char* const kRgb = "<ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>";
const char* const kLab = "<ProfileInfo Alias=\"@CIELAB\" Space=\"Lab\"/>";
const char* const kCmyk = "<ProfileInfo Alias=\"@EuroscaleCoated\" Space=\"CMYK\"/>";

// The inks are listed as K, C, M, Y, S, while their positions put them in the order C, M, Y, K; S
// has no position. The five inks are what the ink-scheme test counts as five output bands.
const char* const kScheme =
    "<PrintScheme Name=\"Press\"><InkSet><Ink ID=\"4\" ShortName=\"K\" ChromundPosition=\"3\"/>"
    "<Ink ID=\"1\" ShortName=\"C\" ChromundPosition=\"0\"/><Ink ID=\"2\" ShortName=\"M\" "
    "ChromundPosition=\"1\"/><Ink ID=\"3\" ShortName=\"Y\" ChromundPosition=\"2\"/>"
    "<Ink ID=\"9\" ShortName=\"S\"/></InkSet>"
    "<Chromund Version=\"1\" BaseConfig=\"HUE_PARAM_CMYK\" ExtraParams=\"\"/></PrintScheme>";

// One coloration, one item on channel 0 whose full ink is red.
std::string Colorations(const char* profile, const std::string& attributes = "",
                        const std::string& inside = "")
{
    // The attributes are pasted straight after the name, so a non-empty string must begin with a
    // space. `inside` lands between the profile and the item, where the ink settings and the own
    // transformation list belong. The gradient maps value 0 to red and 255 to white.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Colorations Name=\"Set\">"
                       "<Coloration Name=\"Red\"") +
           attributes + ">" + profile + inside +
           "<ColorationItem ID=\"1\" ChannelNo=\"0\" ChannelName=\"A\" Method=\"Multiply\" Visible=\"Y\">"
           "<Gradient Space=\"RGB\" UseProfile=\"N\">255,0,0@0;255,255,255@255</Gradient></ColorationItem>"
           "</Coloration></Colorations>";
}

// Ink, half ink and paper on one separated band.
QelVImage Separated()
{
    auto* pixels = static_cast<uint8_t*>(std::malloc(3));
    pixels[0] = 0;
    pixels[1] = 128;
    pixels[2] = 255;
    QelVImage image(pixels, 3, 1, 1, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = VIPS_INTERPRETATION_MULTIBAND;
    return image;
}

// The image engine's own coloration of the text.
QelVImage EngineColoration(const QelVImage& input, const std::string& text, int bits)
{
    // The expected picture comes from a direct call of the engine, so the tests compare the
    // transform with it and need no stored pixel values.
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qel_coloration(input.image(), out, text.c_str(), 0, 0, bits, 0), 0) << vips_error_buffer();
    QelVImage result(out);
    // The pixels are written to an image of their own before the reference to `out` is dropped,
    // because a lazy libvips result still depends on the images it was made from.
    QelVImage copy = result.write();
    g_object_unref(out);
    return copy;
}

// A job whose source "11" is the colorations written from `text`.
struct TColorationJob {
    // The defaults fit together: coloID "11" in the list is the key of the colorations object
    // below, and SourceID "s1" is the key under which a test may add a source image. The
    // constructor does not load the list, so a test can still set job flags or images before it
    // calls Load.
    explicit TColorationJob(const std::string& text,
                            const std::string& list = "<Coloration coloID=\"11\" index=\"0\"/>",
                            const std::string& object = "SourceID=\"s1\"")
        : fixture(list, "ResolutionX=\"72\" ResolutionY=\"72\"", "", object)
    {
        file = dir.write("set.xcm", text);
        colorations.SetFileName(NPath(file, NString::kEncodingUTF8));
        // The job is given the address of this struct's own member, so the colorations must stay
        // where they are while the job uses them.
        fixture.job->objects = {{"11", &colorations}};
    }
    NRipColorationExTransform* Transform()
    {
        // The cast gives null if the first transform is of another class. It has to succeed for
        // "Colorsampler" as well, since tests call through the result for both element names.
        return dynamic_cast<NRipColorationExTransform*>(fixture.First());
    }
    // Runs the whole list through the manager, not just the first transform. A failure is turned
    // into an invalid image, which is why tests check isValid() before reading bands or bytes.
    QelVImage Apply(const QelVImage& input)
    {
        QelVImage output;
        if (fixture.manager->Apply(input, output, nullptr) != 0)
            return QelVImage();
        return output;
    }
    qeltest::TempDir dir;
    std::string file;
    TColorJob fixture;
    NRColorations colorations;
};

std::string First(const TCapturedErrors& errors)
{
    return errors.texts.empty() ? std::string() : errors.texts.front();
}

// The colour conversions of a coloration keep process-wide caches made on
// first use: each kind is run once before the handle balance counts.
class ColorationTransform : public THandleBalance {
public:
    static void SetUpTestSuite()
    {
        // Three profiles times two flag values cover both depths of each colour space, for the
        // transform and for the direct engine call. A load that fails here is passed over and
        // shows up in the tests themselves.
        for (const char* profile : {kRgb, kLab, kCmyk})
            for (uint64_t flags : {uint64_t(0), uint64_t(0x200000)}) {
                TColorationJob job(Colorations(profile));
                job.fixture.job->SetFlags(flags);
                if (job.fixture.Load() == 0)
                    job.Apply(Separated());
                EngineColoration(Separated(), Colorations(profile), flags ? 8 : 16);
            }
    }
};

} // namespace

TEST_F(ColorationTransform, RecoloursInTheColorationsSpaceAsTheImageEngineDoes)
{
    struct Row {
        const char* profile;
        int space;
        int bands;
        int interpretation;
    };
    for (const Row& row :
         {Row{kRgb, 1, 3, VIPS_INTERPRETATION_RGB16}, Row{kLab, 3, 3, VIPS_INTERPRETATION_LAB},
          Row{kCmyk, 4, 4, VIPS_INTERPRETATION_CMYK}}) {
        SCOPED_TRACE(row.profile);
        for (const char* element : {"Coloration", "Colorsampler"}) {
            SCOPED_TRACE(element);
            const std::string text = Colorations(row.profile);
            // Both element names must give the same space, depth and pixels for the same
            // colorations text.
            TColorationJob job(text, std::string("<") + element + " coloID=\"11\" index=\"0\"/>");
            TCapturedErrors errors;
            ASSERT_EQ(job.fixture.Load(), 0) << First(errors);
            EXPECT_EQ(job.Transform()->ColorSpace(), row.space);
            EXPECT_EQ(job.Transform()->Depth(), 16);
            const QelVImage output = job.Apply(Separated());
            ASSERT_TRUE(output.isValid()) << First(errors);
            EXPECT_EQ(output.Bands(), row.bands);
            // For Lab, space 3, the format is compared with itself, so no particular format is
            // demanded; RGB and CMYK must come out as 16-bit unsigned.
            EXPECT_EQ(output.BandFmt(), row.space == 3 ? output.BandFmt() : vips::VImage::FMTUSHORT);
            EXPECT_EQ(Bytes(output), Bytes(EngineColoration(Separated(), text, 16)));
        }
    }
}

TEST_F(ColorationTransform, JobFlag0x200000GivesEightBitsAndEightBitLabIsPacked)
{
    for (const char* profile : {kRgb, kLab}) {
        SCOPED_TRACE(profile);
        TColorationJob job(Colorations(profile));
        // The flag is set before loading, because the depth is already read from the transform
        // before an image is applied.
        job.fixture.job->SetFlags(0x200000);
        ASSERT_EQ(job.fixture.Load(), 0);
        EXPECT_EQ(job.Transform()->Depth(), 8);
        const QelVImage output = job.Apply(Separated());
        ASSERT_TRUE(output.isValid());
        // Comparing pointers is enough, since the loop variable holds the very pointer kLab.
        if (profile == kLab) {
            // LABQ is the libvips coding that packs a Lab pixel into four bytes. Only the coding
            // is checked for Lab; the pixel comparison is made for RGB.
            EXPECT_EQ(output.image()->Coding, VIPS_CODING_LABQ);
        } else {
            EXPECT_EQ(output.BandFmt(), vips::VImage::FMTUCHAR);
            EXPECT_EQ(Bytes(output), Bytes(EngineColoration(Separated(), Colorations(profile), 8)));
        }
    }
}

TEST_F(ColorationTransform, EachRefactoringFailureReportsItsMessage)
{
    struct Row {
        const char* text;
        const char* list;
        const char* message; // empty: fails without one
    };
    // These strings must outlive the rows, which keep just their c_str() pointers.
    const std::string rgb = Colorations(kRgb);
    const std::string unopenable = Colorations("<ProfileInfo Alias=\"/no/such/profile.icc\" Space=\"RGB\"/>");
    const std::string inks = Colorations(kRgb, "", "<InkSettings Name=\"Nowhere\" Enable=\"Y\"/>");
    const Row rows[] = {
        {rgb.c_str(), "<Coloration coloID=\"99\" index=\"0\"/>", "Invalid ID 99"},
        {rgb.c_str(), "<Coloration coloID=\"11\" index=\"5\"/>",
         "Coloration index 5 not found from sourceID 11"},
        {unopenable.c_str(), "<Coloration coloID=\"11\" index=\"0\"/>",
         "Coloration index 0 from sourceID 11 returns profile buffer size error"},
        {inks.c_str(), "<Coloration coloID=\"11\" index=\"0\"/>",
         "Coloration index 0 from sourceID 11 returns ink scheme 'Nowhere' load error"},
        {"not colorations", "<Coloration coloID=\"11\" index=\"0\"/>", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        TColorationJob job(row.text, row.list);
        TCapturedErrors errors;
        // Every row fails during loading with -1, including the text that is no colorations
        // document, which fails without a message.
        EXPECT_EQ(job.fixture.Load(), -1);
        if (*row.message) {
            EXPECT_EQ(First(errors), std::string("Coloration transformation error: ") + row.message);
        } else {
            EXPECT_TRUE(errors.texts.empty()) << First(errors);
        }
        // A transform that did not refactor fails its link.
        QelVImage output;
        EXPECT_EQ(job.Transform()->Link(Separated(), output), 1);
    }
    // Disabled: refactors with nothing held.
    TColorationJob disabled(rgb, "<Coloration coloID=\"99\" index=\"0\" enable=\"off\"/>");
    // The ID 99 was an error in the first row above, yet here the load succeeds: a disabled
    // coloration is not looked up.
    ASSERT_EQ(disabled.fixture.Load(), 0);
    EXPECT_EQ(disabled.Transform()->Coloration(), nullptr);
    // "Coloration" requires its index; "Colorsampler" has no checks.
    TColorationJob noIndex(rgb, "<Coloration coloID=\"11\"/>");
    TCapturedErrors errors;
    // A required attribute that is missing gives -100, unlike the -1 of a refactoring that fails
    // later.
    EXPECT_EQ(noIndex.fixture.Load(), -100);
    EXPECT_NE(First(errors).find("index"), std::string::npos) << First(errors);
    TColorationJob sampler(rgb, "<Colorsampler coloID=\"11\"/>");
    // With no index given, the sampler still finds a coloration to hold.
    ASSERT_EQ(sampler.fixture.Load(), 0);
    EXPECT_NE(sampler.Transform()->Coloration(), nullptr);
}

TEST_F(ColorationTransform, AnInkSchemeColorationGivesTheSchemesChannels)
{
    qeltest::TempDir schemes;
    schemes.write("schemes/press.xml", kScheme);
    // The scheme must be loaded before the job, since the job finds it by name while loading; an
    // unknown name is the 'Nowhere' error of the failure test.
    ASSERT_EQ(qelColor_LoadInkSchemeFolder(qeltest::Utf8Marked(schemes / "schemes").c_str(), 0), 0);
    {
        // The inner block ends the job, and with it the transform holding the scheme, before the
        // scheme folder is changed below.
        TColorationJob job(Colorations(kLab, "", "<InkSettings Name=\"press\" Enable=\"Y\"/>"));
        TCapturedErrors errors;
        ASSERT_EQ(job.fixture.Load(), 0) << First(errors);
        // The coloration's profile is Lab, which alone would give space 3; the enabled ink
        // settings take precedence and give 9.
        EXPECT_EQ(job.Transform()->ColorSpace(), 9);
        EXPECT_NE(job.Transform()->InkScheme(), nullptr);
        const QelVImage output = job.Apply(Separated());
        ASSERT_TRUE(output.isValid()) << First(errors);
        EXPECT_EQ(output.Bands(), 5);
    }
    // Nothing was written to this folder, so the load is meant to leave no press scheme behind for
    // the tests that follow.
    qelColor_LoadInkSchemeFolder(qeltest::Utf8Marked(schemes / "empty").c_str(), 0);
}

TEST_F(ColorationTransform, BothSourceSwitchesGiveTheColorationTheSourcesProfile)
{
    struct Row {
        const char* attributes;
        int interpretation;
        int bands;
        int space; // after refactoring
    };
    const char* const both = " CopySource=\"Y\" UseSourceProfile=\"y\"";
    // The coloration itself is Lab, space 3, so a changed value shows that the source's profile
    // was adopted: 1 for the RGB source and 4 for CMYK. The rows that expect 3 keep the
    // coloration's own profile and must still load without an error.
    for (const Row& row :
         {// An RGB source without a checksum: the working RGB profile, "@sRGB".
          Row{both, VIPS_INTERPRETATION_sRGB, 3, 1}, Row{both, VIPS_INTERPRETATION_CMYK, 4, 4},
          // Grey and Lab sources without a checksum give no profile and no error.
          Row{both, VIPS_INTERPRETATION_B_W, 1, 3},
          // Only one switch: nothing is adopted.
          Row{" CopySource=\"Y\" UseSourceProfile=\"N\"", VIPS_INTERPRETATION_sRGB, 3, 3},
          Row{" UseSourceProfile=\"Y\"", VIPS_INTERPRETATION_sRGB, 3, 3}}) {
        SCOPED_TRACE(std::string(row.attributes) + " " + std::to_string(row.interpretation));
        TColorationJob job(Colorations(kLab, row.attributes));
        QelVImage source = transformtest::Rgb(2, 2);
        // The test picture has three bands. For grey it is cut to its first band; for CMYK that
        // single band is then joined to itself three times, which makes four equal bands.
        if (row.bands != 3)
            source = source.extract_bands(0, 1);
        if (row.bands == 4)
            source = source.bandjoin(source).bandjoin(source).bandjoin(source);
        // The tag comes last because extracting and joining bands make new images.
        source.image()->Type = VipsInterpretation(row.interpretation);
        job.fixture.job->images = {{"s1", source}};
        TCapturedErrors errors;
        ASSERT_EQ(job.fixture.Load(), 0) << First(errors);
        EXPECT_EQ(job.Transform()->ColorSpace(), row.space);
    }
    // Without the source's image, or with an image of no known space.
    TColorationJob missing(Colorations(kLab, both));
    // Both switches are on but the job has no image under "s1", so there is nothing to take a
    // profile from and the load fails.
    TCapturedErrors errors;
    EXPECT_EQ(missing.fixture.Load(), -1);
    EXPECT_EQ(
        First(errors),
        "Coloration transformation error: Coloration index 0 from sourceID 11 returns original image error");
    TColorationJob twoBands(Colorations(kLab, both));
    QelVImage odd = transformtest::Rgb(2, 2).extract_bands(0, 2);
    odd.image()->Type = VIPS_INTERPRETATION_MULTIBAND;
    twoBands.fixture.job->images = {{"s1", odd}};
    // First returns the oldest message, so the one from the missing image must be removed before
    // the next comparison.
    errors.texts.clear();
    EXPECT_EQ(twoBands.fixture.Load(), -1);
    EXPECT_EQ(
        First(errors),
        "Coloration transformation error: Coloration index 0 from sourceID 11 returns image space error");
}

TEST_F(ColorationTransform, TheOwnListRunsFirstAndItsJobNeedingStepsFailCleanly)
{
    NRipTransformRegistry::TScopedClass invert(kInvertIndex, TInvertTestTransform::GetThisClass());
    const QelVImage input = Separated();
    TColorationJob plain(Colorations(kRgb));
    ASSERT_EQ(plain.fixture.Load(), 0);
    // The expected result inverts the input by hand, 0, 128, 255 to 255, 127, 0, and recolours
    // that with a coloration that has no own list. Equal bytes below prove that the list runs
    // before the recolouring; the other order would invert the colours instead.
    const QelVImage direct = plain.Apply(QelVImage(input).invert());
    ASSERT_TRUE(direct.isValid());

    TColorationJob own(Colorations(kRgb, "", "<Transformations><Invert/></Transformations>"));
    TCapturedErrors errors;
    ASSERT_EQ(own.fixture.Load(), 0) << First(errors);
    ASSERT_NE(own.Transform()->OwnTransformations().GetTransformationManager(1), nullptr);
    const QelVImage listed = own.Apply(input);
    ASSERT_TRUE(listed.isValid()) << First(errors);
    EXPECT_EQ(Bytes(listed), Bytes(direct));

    // A repeat needs an object: inside the own list there is none, so the
    // link fails, without a crash.
    TColorationJob repeat(
        Colorations(kRgb, "", "<Transformations><Rapport direction=\"H\"/></Transformations>"));
    // The repeat is accepted at load, because its need for an object shows only when it is
    // applied.
    ASSERT_EQ(repeat.fixture.Load(), 0) << First(errors);
    EXPECT_FALSE(repeat.Apply(input).isValid());
    // An own list that does not load fails the refactoring.
    TColorationJob broken(
        Colorations(kRgb, "", "<Transformations><Rotate degrees=\"400\"/></Transformations>"));
    // The own list is loaded as part of the refactoring, so a rotation by 400 degrees, which the
    // list refuses, makes the outer load return -1.
    EXPECT_EQ(broken.fixture.Load(), -1);
}

TEST_F(ColorationTransform, ExtraBandsAreSetAsideAroundTheOwnList)
{
    NRipTransformRegistry::TScopedClass invert(kInvertIndex, TInvertTestTransform::GetThisClass());
    // An RGB image with a fourth band: the list inverts the three colour
    // bands only, the fourth comes back after them.
    QelVImage input = transformtest::Rgb(3, 1, 10);
    // The first band is repeated as the fourth, and the sRGB tag is set again on the joined image,
    // so three bands count as colour and one as extra.
    input = input.bandjoin(input.extract_bands(0, 1));
    input.image()->Type = VIPS_INTERPRETATION_sRGB;
    TColorationJob own(Colorations(kRgb, "", "<Transformations><Invert/></Transformations>"));
    ASSERT_EQ(own.fixture.Load(), 0);
    NRipTransformManager* list = own.Transform()->OwnTransformations().GetTransformationManager(1);
    ASSERT_NE(list, nullptr);
    TCapturedErrors errors;
    // The result of the run is not looked at; the evidence is the input image that each transform
    // keeps. The inverter must have been given 3 bands and the coloration after it 4, which shows
    // the extra band removed and put back.
    own.Apply(input);
    NRipTransform* inverter = list->GetTransformationsPtr()->front();
    ASSERT_NE(inverter->GetPreImage(), nullptr);
    EXPECT_EQ(inverter->GetPreImage()->Bands(), 3);
    ASSERT_NE(own.Transform()->GetPreImage(), nullptr);
    EXPECT_EQ(own.Transform()->GetPreImage()->Bands(), 4);
}

TEST_F(ColorationTransform, AGreyColorationRefactorsAndFailsTheLink)
{
    TColorationJob job(Colorations("<ProfileInfo Alias=\"@GRAY\" Space=\"GRAY\"/>"));
    TCapturedErrors errors;
    // Grey, space 2, is accepted while loading and fails when applied, so a successful load does
    // not mean that the coloration can be used. The failure has to be reported with a message.
    ASSERT_EQ(job.fixture.Load(), 0) << First(errors);
    EXPECT_EQ(job.Transform()->ColorSpace(), 2);
    EXPECT_FALSE(job.Apply(Separated()).isValid());
    EXPECT_FALSE(errors.texts.empty());
}
