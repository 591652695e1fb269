// The first stage of a run on the host stand-in, silent: the document
// checks and their outcomes, the preferences applied only when present,
// the spectrophotometer, the screen resolution, the working and document
// profiles; the folders, coloration settings, custom sources, server
// addresses and the automatic-update choice. Every run still closes.
#include "CColorationsRun.h"

#include "CLayoutFillFromVDB.h"
#include "CPSCMMConvertColor.h"
#include "CStPrefFileXML.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "CStSpectrometer.h"
#include "ColorationsGlobals.h"
#include "ColorationsLock.h"
#include "ColorationsPrefKeys.h"
#include "Fbl.h"
#include "HostFixture.h"
#include "ItemADMPane.h"
#include "NColorations.h"
#include "PSFolders.h"
#include "PSStandardResources.h"
#include "UColorDelta.h"
#include "UColorGradient.h"
#include "UNColoration.h"
#include "UPasswordHash.h"
#include "UVDBTable_v3.h"

#include <lcms2.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;

// The UTF-8 byte order mark. The folder functions below are given names that begin with it, and
// many texts of the run carry it.
const std::string kMark = "\xEF\xBB\xBF";

// Packs a four-character code with the first character in the top byte: K("RGBF") is 0x52474246.
// The array type admits only literals of exactly four characters, and the casts through uint8_t
// keep a high character from spreading its sign.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// Strips the mark, so that a text can be compared with a plain literal or used as a file path.
std::string plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

// What the set-up left, taken while the run's objects still live.
struct TSeen {
    // Stays false when the run ended during its set-up; the other members then keep their initial
    // values and say nothing about the run.
    bool reached = false;
    std::string path, folder, localFolder, remoteFolder, hash, data, information, profileName;
    uint32_t flags = 0;
    // Starts at -1 so that a mode that was never recorded differs from the modes the tests expect.
    int16_t mapMode = -1;
    bool http = false, forced = false, autoUpdate = false;
    int32_t timeOut = 0;
    // Empty when the run took over no password form, which is different from an empty one.
    std::optional<std::string> forcedPassword;
    bool settingsFolder = false;
};

// A silent run whose alerts and questions the test answers.
class SetUpRun : public CColorationsRun {
public:
    SetUpRun() { SetPlayOption(2); }
    // Number and suffix of each alert in the order raised; some tests depend on that order.
    std::vector<std::pair<int16_t, std::string>> alerts;
    std::vector<int16_t> asked;
    // The answer 1 lets the run go on, while 2 ends it at the question.
    int answer = 1;
    // Here too 1 accepts, while 2 cancels the whole run.
    int autoUpdateAnswer = 1;
    int autoUpdateAsked = 0;
    TSeen seen;

protected:
    void Alert(int16_t id, const std::string& suffix) override { alerts.emplace_back(id, suffix); }
    int Ask(int16_t id) override
    {
        asked.push_back(id);
        return answer;
    }
    int AskAutoUpdate() override
    {
        ++autoUpdateAsked;
        return autoUpdateAnswer;
    }
    // What the set-up left, before the next stage uses (and may end) it.
    void AssembleColorations() override
    {
        seen.reached = true;
        // Values are copied instead of referred to, because closing the run frees objects and
        // clears shared state such as the settings folder before a test can look.
        seen.path = mDocumentPath;
        seen.folder = mDocumentFolder;
        seen.localFolder = sLocalFolderFullPath;
        seen.remoteFolder = sRemoteFolderFullPath;
        seen.hash = sCLibsHashHTTP;
        seen.data = sCLibsDataHTTP;
        seen.information = sInformationHTTP;
        seen.flags = mFolderFlags;
        seen.mapMode = mChannelMap.mode;
        seen.http = sHTTPConnection;
        seen.timeOut = sHTTPTimeOut;
        seen.forced = sForceAsDefault;
        seen.forcedPassword = mForcedPassword;
        seen.autoUpdate = mAutoUpdate;
        seen.profileName = plain(mDocumentProfile.name.Data(NString::kEncodingUTF8));
        // Only the presence is noted, as the folder object itself is gone once Execute returns.
        seen.settingsFolder = sColorationSettingsFolder != nullptr;
        // The set-up is what these tests look at; the run ends here quietly,
        // so no server named by a test is asked.
        throw TRunEnd{0};
    }
};

// Much of what a run sets is static, so the fixture resets it around each test and keeps the files
// a run reads below the test's own directory.
class RunSetUp : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The shared documents folder of this test alone: tests run side by side.
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", (dir().path() / "root").string());
        ripSettings = std::make_unique<CStRipSettings>();
        // A run stores the current resolution when no preference exists, so it needs a known
        // starting value.
        ItemADMPane::SetScreenResolution(72);
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir().path() / "prefs.xprf").string()));
        UNColoration::sGradientsHSL2LCH = false;
        UVDBTable_v3::sGradientsHSL2LCH = false;
    }
    void TearDown() override
    {
        // The device outlives the run that made it, since the tests read it after Execute, so it
        // has to be freed here. Clearing the pointer keeps the next test from seeing a deleted
        // object.
        delete sSpectrometer;
        sSpectrometer = nullptr;
        // Undone here and not in the test that hides the profiles, so it is restored even when an
        // assertion leaves that test early.
        CStProfileList::HideBuiltinsForTesting(false);
        // A run with a web address as its source switches these on and does not put them back; 10
        // is the value the tests begin with.
        sHTTPConnection = false;
        sHTTPTimeOut = 10;
        prefs.reset();
        ripSettings.reset();
        // Last of the three, in reverse order of SetUp, so that the root folder stays valid while
        // the preference and RIP objects are destroyed.
        root.reset();
        HostFixture::TearDown();
    }
    std::string vendorFolder() const
    {
        return plain(GetSharedDocumentsFolderPath(kMark + "Quorvex Software", true));
    }
    // The local print schemes with these working paths.
    void localPaths(const std::string& paths, bool logFiles = false)
    {
        // The settings path comes from the same functions that take the root folder from the
        // environment, so the file lands below this test's root.
        const std::string rip = GetRipSettingsFolderPath(kMark + "Quorvex Software", "TvexRipSettings", true);
        const std::string file = plain(CStRipSettings::PathLocalSettings(rip));
        fs::create_directories(fs::path(file).parent_path());
        // The paths go into the XML as given, so the caller must encode special characters in an
        // address. Each call replaces the whole file, and the temporary stream closes it before
        // the next run reads it.
        std::ofstream(file)
            << "<HostSettings><PrintScheme Name=\"Local settings\"><JobSettings><WorkingPaths>" << paths
            << "</WorkingPaths><ProcessingOptions><LogColoFiles>" << (logFiles ? "yes" : "no")
            << "</LogColoFiles></ProcessingOptions></JobSettings>"
            << "</PrintScheme></HostSettings>";
    }
    std::unique_ptr<qeltest::ScopedEnv> root;
    std::unique_ptr<CStPrefFileXML> prefs;
    std::unique_ptr<CStRipSettings> ripSettings;
};

TEST_F(RunSetUp, DocumentChecksAndTheirOutcomes)
{
    // One row holds the preparation, the answer to questions and everything expected of the run,
    // whether it ends in the checks or gets through them.
    struct TCase {
        const char* what;
        std::function<void()> prepare;
        int answer;
        int32_t result;
        std::vector<int16_t> alerts, asked;
        bool reached;
    };
    const TCase cases[] = {
        {"a 16-bit document",
         [&] { host().newDocument("Deep.psd", ImageMode::RGB, 16, 8, 8, 72); },
         1,
         0,
         {16946},
         {},
         false},
        {"a float RGB mode",
         [&] {
             rgbDocument(8, 8, 72, "Float.psd");
             // Only the mode the host reports is changed; the document itself stays an ordinary
             // 8-bit RGB one.
             host().config().modeReportOverride = K("RGBF");
         },
         1,
         CColorationsRun::kParm,
         {},
         {},
         false},
        {"a plain RGB document", [&] { rgbDocument(8, 8, 72, "Plain.psd"); }, 1, 0, {}, {}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each row, because the float row sets it and the next row would otherwise
        // report the same mode.
        host().config().modeReportOverride = 0;
        c.prepare();
        // The counter runs on across tests, so only the difference made by this one run can be
        // compared.
        const uint64_t shuts = fbl::ValentinaShutDownCalls();
        SetUpRun run;
        run.answer = c.answer;
        EXPECT_EQ(run.Execute(), c.result);
        std::vector<int16_t> alerts;
        // Only the numbers are compared here; the suffixes have checks of their own in the folder
        // tests.
        for (const auto& [id, suffix] : run.alerts)
            alerts.push_back(id);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(run.asked, c.asked);
        EXPECT_EQ(run.seen.reached, c.reached);
        // Every ending closes: the database is shut and the objects freed.
        EXPECT_EQ(fbl::ValentinaShutDownCalls() - shuts, 1u);
        EXPECT_EQ(run.mWorking, nullptr);
        EXPECT_EQ(sColorationSettingsFolder, nullptr);
    }
    host().config().modeReportOverride = 0;
    EXPECT_TRUE(host().watchCursor);
}

// The run reduces the layer selection before its stages (and the stand-in
// then leaves no layer targeted), so the check is driven on its own.
TEST_F(RunSetUp, ATargetedLayerOfAnotherKindIsAskedAbout)
{
    // All four pairs of answer and kind are tried. Kind 1 must raise no question, whatever the
    // answer would have been.
    for (const int answer : {2, 1}) {
        for (const int32_t kind : {1, 3}) {
            SCOPED_TRACE(std::to_string(answer) + " " + std::to_string(kind));
            // A document each time: the check's last step prepares the layers.
            Document& d = rgbDocument(8, 8, 72, "Text.psd");
            addLayer(d, "Words");
            d.layers.back().kind = kind;
            SetUpRun run;
            run.answer = answer;
            std::optional<int32_t> ended;
            try {
                // Called directly and not through Execute, so the exception that ends a run
                // arrives here, where its code can be read.
                run.DescribeDocument();
            } catch (const CColorationsRun::TRunEnd& end) {
                ended = end.code;
            }
            EXPECT_EQ(run.asked, kind == 1 ? std::vector<int16_t>{} : std::vector<int16_t>{16960});
            // Only the refusal of a layer of kind 3 ends the run, with code 0. Otherwise the
            // optional stays empty because nothing was thrown.
            if (kind == 3 && answer == 2)
                EXPECT_EQ(ended, 0);
            else
                EXPECT_FALSE(ended);
        }
    }
}

TEST_F(RunSetUp, UnsavedDocumentsHaveNoPathAndModesMapAsTheHostReports)
{
    rgbDocument(8, 8, 72, "Untitled-1");
    SetUpRun unsaved;
    ASSERT_EQ(unsaved.Execute(), 0);
    ASSERT_TRUE(unsaved.seen.reached);
    EXPECT_EQ(unsaved.seen.path, "");
    EXPECT_EQ(unsaved.seen.folder, "");
    // Map mode 3 is what a plain RGB document gives; the reported mode below changes it to 6
    // although the document is created the same way.
    EXPECT_EQ(unsaved.seen.mapMode, 3);

    Document& saved = rgbDocument(8, 8, 72, "Saved.psd");
    saved.path = (dir().path() / "designs" / "Saved.psd").string();
    host().config().modeReportOverride = K("HSBl");
    SetUpRun described;
    ASSERT_EQ(described.Execute(), 0);
    // Reset at once, since the fixture's host would go on reporting this mode for later runs.
    host().config().modeReportOverride = 0;
    EXPECT_EQ(plain(described.seen.path), saved.path);
    // The folder is the path without the file name and keeps its closing slash, so a name can be
    // appended directly.
    EXPECT_EQ(plain(described.seen.folder), (dir().path() / "designs").string() + "/");
    EXPECT_EQ(described.seen.mapMode, 6);
}

TEST_F(RunSetUp, PreferencesApplyOnlyWhenPresent)
{
    rgbDocument(8, 8, 72, "Design.psd");
    // Both flags start as true, so that the false expected after the first run shows that the run
    // has written them.
    UNColoration::sGradientsHSL2LCH = true;
    CLayoutFillFromVDB::sLayoutGradientHSL2LCH = true;
    {
        // Nothing stored: the defaults, the gradient flags as they were, and
        // the screen resolution written down.
        SetUpRun run;
        ASSERT_EQ(run.Execute(), 0);
        EXPECT_EQ(UColorDelta::sMethod, 0);
        EXPECT_DOUBLE_EQ(UColorGradient::sGamma, 1.0);
        EXPECT_EQ(UColorGradient::sMode, 1);
        EXPECT_EQ(UColorGradient::sMethod, 4);
        EXPECT_TRUE(run.mGuidesVisible);
        EXPECT_EQ(run.mRepeatPreviewMode, 0);
        EXPECT_TRUE(run.mUseCompositeChannels);
        EXPECT_FALSE(run.mHideBackground);
        EXPECT_EQ(run.mSpectrometerType, 1);
        EXPECT_EQ(sSpectrometer, nullptr);
        EXPECT_EQ(CStSpectrometer::sStSpectrometer, nullptr);
        EXPECT_FALSE(UNColoration::sGradientsHSL2LCH);
        EXPECT_FALSE(CLayoutFillFromVDB::sLayoutGradientHSL2LCH);
        float stored = 0;
        ASSERT_TRUE(CStPrefFileXML::GetFloat(kColorationsScreenResolutionPrefStr, &stored));
        EXPECT_FLOAT_EQ(stored, 72.0f);
    }
    // Each stored value differs from the default checked above: 3 against 0 for the colour
    // difference, 2.5 against 1.0 for gamma. A preference that is not applied therefore shows.
    CStPrefFileXML::SetInt32(kColorationsColorDeltaPrefStr, 3);
    CStPrefFileXML::SetFloat(kColorationsColorGammaPrefStr, 2.5f);
    // Mode 1 switches the three gradient flags on. The value 7 stored later is no mode the run
    // acts on.
    CStPrefFileXML::SetInt32(kColorationsGradientsModePrefStr, 1);
    CStPrefFileXML::SetBool(kColorationsUseCompositeChannelsPrefStr, false);
    CStPrefFileXML::SetBool(kColorationsHideBackgroundPrefStr, true);
    CStPrefFileXML::SetUInt16("Interface.Guides.Color.red", 10);
    // Blue is left out on purpose, as a guide colour counts only when all three members are
    // stored.
    CStPrefFileXML::SetUInt16("Interface.Guides.Color.green", 20);
    CStPrefFileXML::SetBool(kColorationsGuidesVisiblePrefStr, false);
    CStPrefFileXML::SetInt32("Interface.MainDialog.Tilerun", 2);
    CStPrefFileXML::SetFloat(kColorationsScreenResolutionPrefStr, 144.0f);
    {
        SetUpRun run;
        ASSERT_EQ(run.Execute(), 0);
        EXPECT_EQ(UColorDelta::sMethod, 3);
        EXPECT_DOUBLE_EQ(UColorGradient::sGamma, 2.5);
        EXPECT_TRUE(UNColoration::sGradientsHSL2LCH);
        EXPECT_TRUE(UVDBTable_v3::sGradientsHSL2LCH);
        EXPECT_TRUE(CLayoutFillFromVDB::sLayoutGradientHSL2LCH);
        EXPECT_FALSE(run.mUseCompositeChannels);
        EXPECT_TRUE(run.mHideBackground);
        // One member missing: the whole colour is the default.
        EXPECT_EQ(run.mGuidesColor[0], 0);
        EXPECT_EQ(run.mGuidesColor[1], 0xFFFF);
        EXPECT_FALSE(run.mGuidesVisible);
        EXPECT_EQ(run.mRepeatPreviewMode, 2);
        // The stored 144 replaces the 72 set by the fixture, so a stored resolution wins over the
        // current one.
        EXPECT_FLOAT_EQ(ItemADMPane::GetScreenResolution(), 144.0f);
    }
    // Completes the colour, so the next run takes 10, 20 and 30 as stored.
    CStPrefFileXML::SetUInt16("Interface.Guides.Color.blue", 30);
    CStPrefFileXML::SetInt32(kColorationsGradientsModePrefStr, 7);
    {
        SetUpRun run;
        ASSERT_EQ(run.Execute(), 0);
        EXPECT_EQ(run.mGuidesColor[0], 10);
        EXPECT_EQ(run.mGuidesColor[1], 20);
        EXPECT_EQ(run.mGuidesColor[2], 30);
        // Another mode leaves the flags as they are.
        EXPECT_TRUE(UNColoration::sGradientsHSL2LCH);
        EXPECT_TRUE(CLayoutFillFromVDB::sLayoutGradientHSL2LCH);
    }
    // The second run raised this static value to 144, and later tests count on 72.
    ItemADMPane::SetScreenResolution(72);
}

TEST_F(RunSetUp, StoredPreferencesStayBesideTheOnesTheRunWrites)
{
    rgbDocument(8, 8, 72, "Design.psd");
    ASSERT_TRUE(CStPrefFileXML::SetString(kColorationsLayoutPathPrefStr, "/x.lyt"));
    SetUpRun run;
    ASSERT_EQ(run.Execute(), 0);
    std::string layout;
    ASSERT_TRUE(CStPrefFileXML::GetString(kColorationsLayoutPathPrefStr, layout));
    EXPECT_EQ(plain(layout), "/x.lyt");
    float resolution = 0;
    EXPECT_TRUE(CStPrefFileXML::GetFloat(kColorationsScreenResolutionPrefStr, &resolution));

    // A file of the former name's era, under another root.
    prefs.reset();
    const std::string former = (dir().path() / "former.xprf").string();
    std::ofstream(former)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Preferences><Colorations><LayoutPath>/x.lyt</LayoutPath></Colorations></Preferences>\n";
    prefs = std::make_unique<CStPrefFileXML>(NPath(former));
    SetUpRun again;
    ASSERT_EQ(again.Execute(), 0);
    // Closed before the file is read, so whatever the object writes at its end is already in the
    // text being checked.
    prefs.reset();
    // Writing the resolution would have replaced the whole file.
    EXPECT_NE(qeltest::TempDir::read(former).find("/x.lyt"), std::string::npos);
}

TEST_F(RunSetUp, SpectrometerTypesAndTheirOptions)
{
    rgbDocument(8, 8, 72, "Design.psd");
    // An expected type of 0 means that no device is made; the prefix is then null because there
    // are no options to store.
    struct TCase {
        int32_t type;
        int32_t expected;
        const char* prefix;
    };
    const TCase cases[] = {
        {3, 3, "Colorations.Spectro.i1."}, {7, 7, "Colorations.Spectro.SpectroPad."}, {5, 0, nullptr}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.type);
        CStPrefFileXML::SetInt32(kColorationsSpectroTypePrefStr, c.type);
        CStPrefFileXML::SetInt32(kColorationsSpectroReadCountPrefStr, 4);
        CStPrefFileXML::SetInt32(kColorationsSpectroModePrefStr, 3);
        if (c.prefix) {
            // The options are stored under a prefix for each type, so the two devices cannot read
            // each other's values.
            CStPrefFileXML::SetInt32((std::string(c.prefix) + "Luminace").c_str(), 5);
            CStPrefFileXML::SetInt32((std::string(c.prefix) + "FilerUV").c_str(), 9);
        }
        SetUpRun run;
        ASSERT_EQ(run.Execute(), 0);
        EXPECT_EQ(CStSpectrometer::sMode, 3);
        if (!c.expected) {
            // The previous row left a device in place, so null here also shows that a run with an
            // unknown type drops the old one.
            EXPECT_EQ(sSpectrometer, nullptr);
            EXPECT_EQ(CStSpectrometer::sStSpectrometer, nullptr);
            continue;
        }
        ASSERT_NE(sSpectrometer, nullptr);
        EXPECT_EQ(CStSpectrometer::sStSpectrometer, sSpectrometer);
        EXPECT_EQ(sSpectrometer->GetType(), c.expected);
        int32_t value = 0;
        // Option 0 returns the stored 5 and option 4 the stored read count of 4. The stored 9
        // comes back from none of these options; option 1 reads 0.
        const std::pair<int32_t, int32_t> options[] = {{0, 5}, {1, 0}, {4, 4}, {5, 1}};
        for (const auto& [option, expected] : options) {
            ASSERT_EQ(CStSpectrometer::GetOption(option, &value), 0);
            EXPECT_EQ(value, expected) << option;
        }
    }
    // The runs set this static mode to the stored 3, and it would stay so for other tests.
    CStSpectrometer::sMode = 2;
}

// Builds a small ICC profile with a name of its own, so a test can recognise it after the run has
// read it from the document.
std::string grayProfile()
{
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
    cmsHPROFILE h = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    // The profile holds its own copy of the curve, so this one is freed here; the same goes for
    // the description text after cmsWriteTag.
    cmsFreeToneCurve(curve);
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", "Embedded Gray");
    cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    cmsUInt32Number size = 0;
    // Called first without a buffer to learn the size, then again to fill a string of exactly that
    // length.
    cmsSaveProfileToMem(h, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsCloseProfile(h);
    return bytes;
}

TEST_F(RunSetUp, TheDocumentProfileComesFromTheDocumentOrByNamePerMode)
{
    // Has to live through both runs, since profiles are added to it and looked up in it.
    CStProfileList list;
    Document& embedded = rgbDocument(8, 8, 72, "Embedded.psd");
    // The profile is a grey one on an RGB document, and its name is still the one taken over.
    embedded.icc = grayProfile();
    SetUpRun fromDocument;
    ASSERT_EQ(fromDocument.Execute(), 0);
    EXPECT_EQ(fromDocument.seen.profileName, "Embedded Gray");
    TProfileDesc listed;
    // The run has entered the embedded profile in the list, so it can now be found by name like
    // any other.
    EXPECT_TRUE(
        CStProfileList::GetProfileItemByName(std::string("Embedded Gray"), listed, false, ~uint64_t(0)));

    // A CMYK document without a profile takes the working CMYK profile.
    TProfileDesc working;
    // Takes the name the host reports as its working CMYK profile, because the look-up for a
    // document without a profile goes by that name.
    working.name = NString(host().config().workingCMYK, NString::kEncodingUTF8);
    working.path = NString("@EuroscaleCoated", NString::kEncodingUTF8);
    working.colorSpace = 2;
    working.checksum = 1;
    ASSERT_TRUE(CStProfileList::AddProfileDescriptor(working, false));
    // The embedded bytes are cleared, otherwise the profile would come from the document and the
    // name would not be tried.
    host().newDocument("Press.psd", ImageMode::CMYK, 8, 8, 8, 72).icc.clear();
    SetUpRun byName;
    ASSERT_EQ(byName.Execute(), 0);
    EXPECT_EQ(byName.seen.profileName, host().config().workingCMYK);
    EXPECT_EQ(byName.seen.mapMode, 4);
}

TEST_F(RunSetUp, WithoutProPhotoRGBTheRunEndsCancelled)
{
    CStProfileList list;
    // Hides the built-in profiles, so the run cannot find the one it needs; the fixture shows them
    // again afterwards.
    CStProfileList::HideBuiltinsForTesting(true);
    rgbDocument(8, 8, 72, "Design.psd");
    const uint64_t shuts = fbl::ValentinaShutDownCalls();
    SetUpRun run;
    EXPECT_EQ(run.Execute(), -128);
    ASSERT_EQ(run.alerts.size(), 1u);
    EXPECT_EQ(run.alerts[0].first, 16041);
    EXPECT_FALSE(run.seen.reached);
    // Even a run cancelled this early shuts the database exactly once.
    EXPECT_EQ(fbl::ValentinaShutDownCalls() - shuts, 1u);
}

TEST_F(RunSetUp, DefaultFoldersAndTheirAlerts)
{
    rgbDocument(8, 8, 72, "Design.psd");
    SetUpRun run;
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_TRUE(run.alerts.empty());
    EXPECT_EQ(run.seen.flags, CColorationsRun::kFolderLocal | CColorationsRun::kFolderRemote);
    // The local folder ends in the document's title without its extension: Design.psd gives
    // Design.
    EXPECT_TRUE(plain(run.seen.localFolder).ends_with("/Colorations/Design/")) << run.seen.localFolder;
    EXPECT_TRUE(plain(run.seen.remoteFolder).starts_with(vendorFolder()));
    EXPECT_TRUE(run.seen.settingsFolder);
    EXPECT_FALSE(run.seen.http);

    // A title that names no folder: both colorations folders are missing.
    rgbDocument(8, 8, 72, "..");
    SetUpRun nameless;
    ASSERT_EQ(nameless.Execute(), 0);
    std::vector<int16_t> alerts;
    for (const auto& [id, suffix] : nameless.alerts)
        alerts.push_back(id);
    EXPECT_EQ(alerts, (std::vector<int16_t>{16933, 16938}));
    EXPECT_EQ(nameless.seen.flags, 0u);
}

TEST_F(RunSetUp, CustomLocalAndRemoteFolders)
{
    rgbDocument(8, 8, 72, "Design.psd");
    const std::string made = (dir().path() / "made/local").string();
    const std::string missing = (dir().path() / "missing/remote").string();
    // The two paths differ in the create attribute: the first folder may be made when it is
    // missing, the second may not.
    localPaths("<Path var=\"$LocalColoration\" URL=\"" + made +
               "\" create=\"yes\" timeout=\"3\"/>"
               "<Path var=\"$RemoteColoration\" URL=\"" +
               missing + "\" create=\"no\" timeout=\"3\"/>");
    SetUpRun run;
    ASSERT_EQ(run.Execute(), 0);
    // The document's folder is added below the custom path, and both levels are made on the way.
    EXPECT_EQ(plain(run.seen.localFolder), made + "/Design/");
    EXPECT_TRUE(fs::is_directory(made + "/Design"));
    // The remote folder was not made: the default stays, with the alert.
    ASSERT_EQ(run.alerts.size(), 1u);
    EXPECT_EQ(run.alerts[0].first, 16938);
    // The suffix quotes the path as configured, so the user can see which entry failed.
    EXPECT_EQ(run.alerts[0].second, "'" + missing + "'");
    EXPECT_TRUE(plain(run.seen.remoteFolder).starts_with(vendorFolder()));
    EXPECT_FALSE(fs::exists(missing));
    // The remote flag is set all the same, because the default folder took the place of the
    // missing one.
    EXPECT_EQ(run.seen.flags, CColorationsRun::kFolderLocal | CColorationsRun::kFolderRemote);

    // Replaces the earlier settings, so no remote path is configured any more and only the local
    // alert 16933 can come.
    localPaths("<Path var=\"$LocalColoration\" URL=\"" + (dir().path() / "absent").string() +
               "\" create=\"no\"/>");
    SetUpRun kept;
    ASSERT_EQ(kept.Execute(), 0);
    ASSERT_EQ(kept.alerts.size(), 1u);
    EXPECT_EQ(kept.alerts[0].first, 16933);
    EXPECT_TRUE(plain(kept.seen.localFolder).ends_with("/Colorations/Design/"));
}

TEST_F(RunSetUp, HttpSourcesInAnyCaseGiveTheServerAddresses)
{
    rgbDocument(8, 8, 72, "Design.psd");
    const std::string marker = CColorationsRun::kServerDesignMarker;
    const std::string url = "HTTPS://colors.example/api/" + marker + "size=2";
    // The address may hold characters with a meaning in XML, so it is encoded before it goes into
    // the attribute.
    localPaths("<Path var=\"$RemoteColoration\" URL=\"" + NXML::xmlEncodeChars(url) + "\" timeout=\"25\"/>");
    SetUpRun run;
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_TRUE(run.seen.http);
    EXPECT_EQ(run.seen.timeOut, 25);
    EXPECT_EQ(plain(run.seen.remoteFolder), url);
    // The addresses are cut at the marker: what precedes it is kept, the marker gives way to the
    // library request, and the tail "size=2" is appended. The hash address gets one parameter
    // more, and the information address uses just the part before the marker.
    EXPECT_EQ(plain(run.seen.hash),
              "HTTPS://colors.example/api/DownloadColorLibrary?desiredContentType=hash&size=2");
    EXPECT_EQ(plain(run.seen.data), "HTTPS://colors.example/api/DownloadColorLibrary?size=2");
    EXPECT_EQ(plain(run.seen.information), "HTTPS://colors.example/api/info");
    EXPECT_EQ(run.seen.flags, CColorationsRun::kFolderLocal | CColorationsRun::kFolderRemote);

    // Filled beforehand to show that an address without the marker not only returns false but also
    // empties all three results.
    std::string hash = "x", data = "x", information = "x";
    EXPECT_FALSE(
        CColorationsRun::DeriveServerAddresses("http://colors.example/list", hash, data, information));
    EXPECT_EQ(hash + data + information, "");
}

TEST_F(RunSetUp, ForcedSettingsCountOnlyWhenNoOtherUserCanWriteThem)
{
    rgbDocument(8, 8, 72, "Design.psd");
    const std::string vendor = vendorFolder();
    const std::string forced = vendor + "TvexColorationForced.xml";
    std::ofstream(forced) << "<ColorationSettings Name=\"Forced\"/>";
    const std::string form = *UPasswordHash::MakeWith("install", "0123456789abcdef", 1000);
    // The password form is put in place before both runs, so the only thing that changes between
    // them is the mode of the settings file.
    std::ofstream(vendor + colorationslock::kLockFileName) << form;
    chmod((vendor + colorationslock::kLockFileName).c_str(), 0644);

    // The mode is set explicitly, since the one given at creation depends on the process's umask.
    // With 0666 other users could change the file, so it is ignored.
    chmod(forced.c_str(), 0666);
    SetUpRun refused;
    ASSERT_EQ(refused.Execute(), 0);
    EXPECT_FALSE(refused.seen.forced);
    // The form is not taken either, although its own file is present in both runs.
    EXPECT_FALSE(refused.seen.forcedPassword);

    // With 0644 only the owner can write, and the same file now counts.
    chmod(forced.c_str(), 0644);
    SetUpRun trusted;
    ASSERT_EQ(trusted.Execute(), 0);
    EXPECT_TRUE(trusted.seen.forced);
    ASSERT_TRUE(trusted.seen.forcedPassword);
    // The stored form is handed on unchanged, not the password it was made from.
    EXPECT_EQ(*trusted.seen.forcedPassword, form);
}

TEST_F(RunSetUp, TheControlKeyAsksAboutAutomaticUpdates)
{
    rgbDocument(8, 8, 72, "Design.psd");
    SetUpRun plainRun;
    ASSERT_EQ(plainRun.Execute(), 0);
    EXPECT_EQ(plainRun.autoUpdateAsked, 0);
    EXPECT_FALSE(plainRun.seen.autoUpdate);

    // Without the key no question is asked, and the stored choice decides.
    CStPrefFileXML::SetBool(kColorationsInfoUpdateDataStr, true);
    SetUpRun fromPreference;
    ASSERT_EQ(fromPreference.Execute(), 0);
    EXPECT_TRUE(fromPreference.seen.autoUpdate);
    // Set back to false, so the true seen in the run with the key can only come from the answer.
    CStPrefFileXML::SetBool(kColorationsInfoUpdateDataStr, false);

    // From here on the host reports the modifier as held down, which makes each following run ask.
    host().responders().modifiers = 2;
    SetUpRun yes;
    ASSERT_EQ(yes.Execute(), 0);
    EXPECT_EQ(yes.autoUpdateAsked, 1);
    EXPECT_TRUE(yes.seen.autoUpdate);
    SetUpRun cancel;
    cancel.autoUpdateAnswer = 2;
    // Cancelling the question ends the run with -128 during the set-up, so the gathering stage is
    // never reached.
    EXPECT_EQ(cancel.Execute(), -128);
    EXPECT_FALSE(cancel.seen.reached);
    host().responders().modifiers = 0;
}

} // namespace
} // namespace qelhost::testing
