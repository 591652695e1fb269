// The job's checks: which automatic transform each output setting gives an
// object (or none), the band differences with and without a transparency
// band, the RIP CMM's "flags" rule, the map LUTs before a refactor and the
// colour management set-up.
#include "NRipInkset.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipTransform.h"
#include "QelVImage.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Builds the job from one Output fragment, with the temporary folder as its path; the slash is
// added because the path names a folder. The EXPECTs report a failure but don't stop the test, so
// the caller always gets a job, even one that was not read or refactored. Pass false for refactor
// to examine the job as read, or where the refactor is expected to fail.
std::unique_ptr<NRipJob> JobWith(const qeltest::TempDir& dir, const std::string& output, bool refactor = true)
{
    auto job = std::make_unique<NRipJob>(NPath(dir.path().string() + "/", kUTF8), nullptr, nullptr, nullptr);
    auto xml = riptest::Xml("<Job><Sources/>" + output + "</Job>");
    EXPECT_EQ(job->SetData(xml.get()), 0) << output;
    if (refactor) {
        EXPECT_EQ(job->Refactor(0, nullptr), 0) << output;
    }
    return job;
}

// Takes ownership and deletes the transform on return, so a pointer may be passed only once and
// not used afterwards. A null pointer gives "none", which lets a table compare "no transform" like
// any class name.
std::string NameOf(NRipTransform* transform)
{
    std::unique_ptr<NRipTransform> owned(transform);
    return owned ? owned->GetRuntimeClass()->_className : "none";
}

} // namespace

TEST(NRipJobChecks, EachCheckGivesItsTransformOrNone)
{
    using TCheck = std::function<NRipTransform*(NRipJob&)>;
    struct TCase {
        const char* what;
        std::string output;
        TCheck check;
        const char* expected;
    };
    const TCheck bits = [](NRipJob& j) { return j.CheckBitsPerComponent(); };
    const TCheck cmm = [](NRipJob& j) { return j.CheckOutputCMMEngine(); };
    const TCheck inks = [](NRipJob& j) { return j.CheckInkset(); };
    const TCheck chromund = [](NRipJob& j) { return j.CheckChromund(); };
    const TCheck chromundCMM = [](NRipJob& j) { return j.CheckChromundCMM(); };
    const TCheck profile = [](NRipJob& j) { return j.CheckOutputProfile(); };
    // The second argument is the image's band count, the third the index of its transparency band,
    // counted from 0, or -1 for none. So 4 and 3 below mean three colour bands followed by
    // transparency.
    const TCheck rgb4 = [](NRipJob& j) { return j.CheckBandDifference(nullptr, 4, -1); };
    const TCheck rgb4alpha = [](NRipJob& j) { return j.CheckBandDifference(nullptr, 4, 3); };
    const TCheck cmyk3 = [](NRipJob& j) { return j.CheckBandDifference(nullptr, 3, -1); };
    // Rows come in pairs or groups that differ in one setting, so a failure points at the rule.
    // For the flags, 2 is even and gives the transform, 3 is odd and suppresses it, and a missing
    // attribute counts like an even value; without an engine the flags don't matter. An ink set
    // needs Ink elements: a channel count alone gives nothing.
    const std::vector<TCase> cases = {
        {"bits 16", "<Output><BitsPerComponent>16</BitsPerComponent></Output>", bits, "NRipBitsPerComponentTransform"},
        // The refactor writes 8 bits where the ticket gives none.
        {"no bits", "<Output/>", bits, "NRipBitsPerComponentTransform"},
        {"cmm without flags", "<Output><RipCMM engine=\"rcmm\"/></Output>", cmm, "NRipCMMTransform"},
        {"cmm even flags", "<Output><RipCMM engine=\"rcmm\" flags=\"2\"/></Output>", cmm, "NRipCMMTransform"},
        {"cmm odd flags", "<Output><RipCMM engine=\"rcmm\" flags=\"3\"/></Output>", cmm, "none"},
        {"cmm without engine", "<Output><RipCMM flags=\"2\"/></Output>", cmm, "none"},
        {"inks", "<Output><InkSet NumChannels=\"2\"><Ink ShortName=\"C\"/><Ink ShortName=\"M\"/></InkSet></Output>", inks,
         "NRipBandOrderTransform"},
        {"no inks", "<Output><InkSet NumChannels=\"2\"/></Output>", inks, "none"},
        {"chromund", "<Output><Chromund BaseConfig=\"base.cfg\" ExtraParams=\"x\"/></Output>", chromund,
         "NRipChromundTransform"},
        {"no chromund", "<Output><Chromund BaseConfig=\"\"/></Output>", chromund, "none"},
        {"chromund cmm", "<Output><ChromundCMM ChromundCMMSettings=\"s.xml\" ChromundCMMVariables=\"v.xml\"/></Output>",
         chromundCMM, "NRipChromundCMMTransform"},
        {"no chromund cmm", "<Output/>", chromundCMM, "none"},
        {"profile by space", "<Output><OutputProfile Space=\"CMYK\"/></Output>", profile, "NRipCMMConvertTransform"},
        {"no profile", "<Output/>", profile, "none"},
        {"rgb: 4 bands", "<Output><Space>RGB</Space></Output>", rgb4, "NRipBandAdditionTransform"},
        {"rgb: 4 bands, one transparent", "<Output><Space>RGB</Space></Output>", rgb4alpha, "none"},
        {"cmyk: 3 bands", "<Output><Space>CMYK</Space></Output>", cmyk3, "NRipBandAdditionTransform"},
        {"no space", "<Output/>", cmyk3, "none"},
    };
    for (const TCase& c : cases) {
        // Each case has its own folder and job, so no state passes from one row to the next. The
        // two files are there for the "chromund cmm" row, which names them without a folder.
        qeltest::TempDir dir;
        dir.write("s.xml", "<Settings/>");
        dir.write("v.xml", "<Variables/>");
        auto job = JobWith(dir, c.output);
        EXPECT_EQ(NameOf(c.check(*job)), c.expected) << c.what;
    }
    qeltest::TempDir dir;
    auto job = JobWith(dir, "<Output/>");
    EXPECT_EQ(NameOf(job->CheckColorSampler()), "none");
    EXPECT_EQ(NameOf(job->CheckColoration(nullptr)), "none");
}

// The band order is the output's: every object's transform of a refactor is
// made from the one order, and the next refactor, after the ink set changed,
// makes the new one.
TEST(NRipJobChecks, TheBandOrderIsMadeOnceARefactorAndFollowsTheInkSet)
{
    qeltest::TempDir dir;
    auto job = JobWith(dir, "<Output><InkSet NumChannels=\"2\"><Ink ShortName=\"C\"/>"
                            "<Ink ShortName=\"M\" ChromundPosition=\"0\"/></InkSet></Output>");
    // Asks for a new transform at each call, as each object would, and reads the order from its
    // first data item. Both the transform and the data belong to the caller.
    const auto order = [&] {
        std::unique_ptr<NRipTransform> transform(job->CheckInkset());
        std::unique_ptr<NDataContainer> data(transform ? transform->GetData(0) : nullptr);
        return data ? data->GetAsString(0) : std::string("none");
    };
    const std::string first = order();
    // OldPosition is the place given by ChromundPosition, Position the ink's index in the ink set.
    // M (index 1) claims place 0, so C (index 0) gets the free place 1.
    EXPECT_EQ(first, "<BandOrder><Order Position=\"1\" OldPosition=\"0\"/>"
                     "<Order Position=\"0\" OldPosition=\"1\"/></BandOrder>");
    EXPECT_EQ(order(), first);

    // The job is taken back out of its refactored state before the ink set changes, so that the
    // next Refactor works out the order again.
    job->Unrefactor(1);
    auto inks = riptest::Xml("<InkSet NumChannels=\"3\"><Ink ShortName=\"C\"/><Ink ShortName=\"M\"/>"
                             "<Ink ShortName=\"Y\" ChromundPosition=\"0\"/></InkSet>");
    NRipInkset three(inks.get(), nullptr);
    job->OutputAddr()->SetInkset(three);
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    // Now Y (index 2) claims place 0, and C and M fill places 1 and 2 in ink set order.
    EXPECT_EQ(order(), "<BandOrder><Order Position=\"2\" OldPosition=\"0\"/><Order Position=\"0\" "
                       "OldPosition=\"1\"/><Order Position=\"1\" OldPosition=\"2\"/></BandOrder>");
}

TEST(NRipJobChecks, BandDifferencesKeepATransparencyBand)
{
    qeltest::TempDir dir;
    auto job = JobWith(dir, "<Output><Space>RGB</Space></Output>");
    std::unique_ptr<NRipTransform> remove(job->CheckBandDifference(nullptr, 4, -1));
    ASSERT_TRUE(remove);
    std::unique_ptr<NDataContainer> data(remove->GetData(0));
    ASSERT_TRUE(data);
    // The value is the output's bands less the image's: RGB has 3, the image 4, so 3 - 4 = -1, one
    // band to take away.
    EXPECT_EQ(data->GetMainValue(), "-1");
    // An image with transparency gets no band change, whose bands would
    // fall after the transparency: the page's composition fits its colour
    // to the plates and keeps the transparency for the mix.
    EXPECT_FALSE(JobWith(dir, "<Output><Space>NCHA6</Space></Output>")->CheckBandDifference(nullptr, 4, 3));
    // Here the colour bands differ even without the transparency, four against the three of RGB,
    // and still no transform is made.
    EXPECT_FALSE(JobWith(dir, "<Output><Space>RGB</Space></Output>")->CheckBandDifference(nullptr, 5, 4));
}

TEST(NRipJobChecks, MapLutsBeforeAndAfterTheRefactor)
{
    qeltest::TempDir dir;
    dir.write("curve.acv", "curve");
    const std::string output = "<Output><MapLut><Lut>" + (dir / "curve.acv") +
                               "</Lut><InkLimit totalLimit=\"250\"/><Other/></MapLut></Output>";
    std::vector<NRipTransform*> list;
    // Without the refactor the check fails and must leave the list untouched.
    EXPECT_EQ(JobWith(dir, output, false)->CheckOutputMapLut(list), -1);
    EXPECT_TRUE(list.empty());
    // The job is a temporary that ends with this statement, while the transforms are used below.
    // They therefore belong to the list's user, not to the job.
    EXPECT_EQ(JobWith(dir, output)->CheckOutputMapLut(list), 0);
    std::vector<std::string> names;
    // NameOf deletes each transform, so the list holds dead pointers after this loop.
    for (NRipTransform* t : list)
        names.push_back(NameOf(t));
    // The transforms follow the order of the elements in MapLut, and the unknown element Other
    // adds none.
    EXPECT_EQ(names, (std::vector<std::string>{"NRipMapLutTransform", "NRipInkLimitTransform"}));
}

TEST(NRipJobChecks, ColourManagementCreatesTheSettingsFolder)
{
    qeltest::TempDir dir;
    const std::string folder = dir / "settings";
    // The folder exists while the job is read and refactored, so only the direct call below can be
    // what creates it again.
    std::filesystem::create_directory(folder);
    auto job = JobWith(dir, "<Output><RipSettings Foldername=\"" + folder + "\"/></Output>");
    std::filesystem::remove(folder); // gone since the job was read
    EXPECT_NO_THROW(job->_initColorManagement());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

namespace {

// A job whose source "7" is a white image of 200 x 100 pixels at 300 dpi.
class TImageJob : public NRipJob {
public:
    TImageJob() : NRipJob("Job", nullptr) {}
    // Any other id returns -1 and leaves the image as it was, which stands for a source that can't
    // be loaded.
    int32_t SourceImagebyID(const NString& id, QelVImage& image, NRipBasePtrArray*) override
    {
        if (std::string(id.Data(kUTF8)) != "7")
            return -1;
        // The resolution is given in pixels per millimetre: 300 / 25.4 is about 11.8, so 200
        // pixels are about 16.9 mm wide.
        image = QelVImage().qelWhiteRgb(200, 100, 3, 300 / 25.4, 300 / 25.4, 8);
        return 0;
    }
};

} // namespace

TEST(NRipJobChecks, TheRepeatOfAnObjectInRepeatMode)
{
    struct TCase {
        const char* object;
        const char* expected;
    };
    const std::vector<TCase> cases = {
        {"<Object Id=\"1\" SourceID=\"7\" repeat=\"rapport\"/>", "NRipQelRapportTransform"},
        {"<Object Id=\"1\" SourceID=\"7\"/>", "none"},
        {"<Object Id=\"1\" SourceID=\"8\" repeat=\"rapport\"/>", "none"}, // no image: nothing
    };
    for (const TCase& c : cases) {
        TImageJob job;
        auto xml = riptest::Xml(c.object);
        // The object keeps to the job it is given, so it is declared after the job and destroyed
        // before it.
        NRipObject object(&job);
        ASSERT_EQ(object.SetData(xml.get()), 0) << c.object;
        ASSERT_EQ(object.Refactor(0, nullptr), 0) << c.object;
        EXPECT_EQ(NameOf(job.CheckRapport(&object)), c.expected) << c.object;
    }
}

TEST(NRipJobChecks, WorkingProfilesThatCannotBeSetUpFailTheColourManagement)
{
    qeltest::TempDir dir;
    dir.write("rgb.icc", "not a profile");
    // The refactor is left out here because JobWith expects it to succeed, and with this profile
    // it must fail.
    auto job = JobWith(dir, "<Output><WorkingProfile><Profile Space=\"RGB\" Filename=\"" + (dir / "rgb.icc") +
                                "\"/></WorkingProfile></Output>", false);
    {
        // The refactor sets the colour management up and fails with it.
        riptest::TCapturedErrors errors;
        EXPECT_EQ(job->Refactor(0, nullptr), -1);
    }
    // Refactor only returns -1; the direct call throws, which gives access to the message.
    // Reaching ADD_FAILURE means that nothing was thrown.
    try {
        job->_initColorManagement();
        ADD_FAILURE() << "a file that is no profile was taken";
    } catch (const NException& exc) {
        // The message holds the resolved path, so canonical is needed where the temporary folder
        // is reached through a symbolic link. The 13 bytes are the length of "not a profile";
        // another text in the file needs another number here.
        EXPECT_EQ(exc.message(), "Init working profiles error: the RGB working profile " +
                                     std::filesystem::canonical(dir / "rgb.icc").string() +
                                     " is no colour profile (its 13 bytes hold no ICC profile)");
    }
}
