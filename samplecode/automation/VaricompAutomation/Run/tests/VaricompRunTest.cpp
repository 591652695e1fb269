// The separation plug-in's run on the host stand-in: the checks that end a
// run before any pipeline, the separation kept with the document, the
// autorestore file, the measuring of the design and the results of the
// three modes.
#include "CVaricompRun.h"

#include "CColorIndexed.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillData.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutIconItem.h"
#include "CNewDataController.h"
#include "CPIEyedropperComponent.h"
#include "CPILayerFilterCTNR.h"
#include "CPIPreviewComponentCTNR.h"
#include "CSepFilterCMY.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CSeparationMarked.h"
#include "CStPrefFileXML.h"
#include "HostFixture.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NPath.h"
#include "NString.h"
#include "PSFolders.h"
#include "PSRapportRecords.h"
#include "PeerProgram.h"
#include "USepColor.h"
#include "USptSeparation.h"
#include "Utf8Path.h"
#include "VaricompAutorestoreFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;

// The same packing as in the run, first character highest, so the tests can name resources and
// modes by their four characters.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// A run whose alerts, questions and dialog the test answers.
class TestRun : public CVaricompRun {
public:
    // The default play option 2 gives a run without the dialog; a test that needs insideDialog has
    // to pass 1.
    explicit TestRun(int32_t play = 2, uint32_t mode = kModeSeparation)
    {
        SetPlayOption(play);
        SetMode(mode);
    }
    std::vector<std::pair<int16_t, std::string>> alerts;
    std::vector<int16_t> asked;
    int answer = 1;
    int32_t dialogAnswer = kDialogOK;
    // Runs inside the dialog, with the run's state alive.
    std::function<void(TestRun&)> insideDialog;
    bool dialogOpened = false;
    // Starts as true, so a test that expects false also fails when the dialog was not reached.
    bool changedAtDialog = true;

    using CVaricompRun::mDocumentInfo;
    using CVaricompRun::mSeparation;

protected:
    void Alert(int16_t id, const std::string& suffix) override { alerts.emplace_back(id, suffix); }
    int Ask(int16_t id, void*) override
    {
        asked.push_back(id);
        return answer;
    }
    int32_t RunMainDialog() override
    {
        // The change test is taken before insideDialog runs, so it shows the state the run itself
        // prepared and not the edits of the test.
        dialogOpened = true;
        changedAtDialog = SeparationHaveChanges();
        if (insideDialog)
            insideDialog(*this);
        return dialogAnswer;
    }
};

// A separation of named, coloured items as a stream.
std::string separationStream(const std::vector<std::string>& names, const std::vector<bool>& visible = {})
{
    // The separation lives only in this function; callers get its bytes and store them in a
    // document with putSeparation.
    CNewDataController memory;
    CSeparation set(&memory);
    for (size_t i = 0; i < names.size(); ++i) {
        CSeparationItem* item = set.NewItem(nullptr);
        item->SetName(names[i].c_str());
        // The colours differ by index: item 0 is 0, 200, 90, item 1 is 40, 170, 90 and item 2 is
        // 80, 140, 90.
        const uint8_t colour[4] = {uint8_t(40 * i), uint8_t(200 - 30 * i), 90, 0};
        item->SetColorBase(colour, 0);
        // Only the first item is at 50 percent, which lets the tests tell a carried-over opacity
        // from a default one.
        item->SetOpacity(i == 0 ? 50 : 100);
        // A visibility list shorter than the names leaves the remaining items at their default.
        if (i < visible.size())
            item->SetVisible(visible[i] ? 1 : 0);
    }
    std::string bytes(set.GetStreamSize(), '\0');
    int used = 0;
    EXPECT_EQ(set.SaveToStreamOffset(bytes.data(), &used), 0);
    return bytes;
}

// Gives each test its own platform root and preferences file inside the fixture's temporary
// directory, so autorestore files and settings do not pass from one test to the next.
class VaricompRun : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", (dir().path() / "root").string());
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir().path() / "prefs.xprf")));
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, before the host fixture that owns the directory.
        prefs.reset();
        root.reset();
        HostFixture::TearDown();
    }
    static void putSeparation(Document& doc, const std::string& bytes)
    {
        // Types are kept as the callers send them, byte-swapped (the script's
        // 'resource put' takes them so too: ' peS').
        doc.resources.push_back({__builtin_bswap32(K("Sep ")), {bytes}});
    }
    // Asks for the folder with the same arguments as the run, so the expected paths follow the
    // platform root set in SetUp.
    std::string autosaveFolder() const
    {
        return NString::RemoveBOMEncoding(
            GetVaricompAutorestoreFolderPath("\xEF\xBB\xBFPavona", "Autosave", true));
    }
    std::unique_ptr<qeltest::ScopedEnv> root;
    std::unique_ptr<CStPrefFileXML> prefs;
};

// A single peak makes the kernel visible: the weights are 1, 0.75, 0.5 and 0.25 at distances 0 to
// 3. They sum to 4 over the full width of seven bins.
TEST(VaricompSmoothing, KernelAtTheEndsAndAroundTheCircle)
{
    long double hue[256] = {}, light[256] = {};
    hue[255] = 1000;
    light[255] = 1000;
    CVaricompRun::DoGaussSmooth(hue, 256, true);
    CVaricompRun::DoGaussSmooth(light, 256, false);
    for (int k = 0; k < 256; ++k) {
        // On the circle the peak at 255 reaches three bins each way: 252 to 254 on one side, and 0
        // to 2 on the other. The open histogram has only the lower side.
        const bool hueSpread = k >= 252 || k <= 2;
        EXPECT_EQ(hue[k] != 0, hueSpread) << k;
        EXPECT_EQ(light[k] != 0, k >= 252) << k;
    }
    EXPECT_NEAR(double(hue[255]), 1000.0 / 4, 1e-9);
    EXPECT_NEAR(double(hue[0]), 750.0 / 4, 1e-9);
    // At an open end the sum is divided by the weights that fall inside the range. Bin 255 has 1 +
    // 0.75 + 0.5 + 0.25 = 2.5, bin 254 gains another 0.75 for 3.25, and bin 253 another 0.5 for
    // 3.75.
    EXPECT_NEAR(double(light[255]), 1000.0 / 2.5, 1e-9);
    EXPECT_NEAR(double(light[254]), 750.0 / 3.25, 1e-9);
    EXPECT_NEAR(double(light[253]), 500.0 / 3.75, 1e-9);

    long double flat[256];
    for (const bool circular : {true, false}) {
        // A constant histogram has to stay constant. This would fail near the ends if the weights
        // outside the range were still counted in the divisor.
        std::fill(std::begin(flat), std::end(flat), 7.0L);
        CVaricompRun::DoGaussSmooth(flat, 256, circular);
        for (long double v : flat)
            EXPECT_NEAR(double(v), 7.0, 1e-12);
    }
    // A length of zero must return without touching the array.
    long double untouched[2] = {3, 4};
    CVaricompRun::DoGaussSmooth(untouched, 0, false);
    EXPECT_EQ(untouched[0], 3);
}

// The sizes show reduction with the proportions kept: 4000 by 3000 becomes 1024 by 768, a factor
// of 0.256, and 2000 by 500 becomes 500 by 125, a factor of 0.25. The 300 by 300 design is
// measured at its full size.
TEST(VaricompSmoothing, HistogramPassScale)
{
    struct TCase {
        uint32_t width, height;
        int32_t right, bottom;
    } cases[] = {{4000, 3000, 1024, 768}, {800, 600, 600, 450}, {2000, 500, 500, 125}, {300, 300, 300, 300}};
    for (const TCase& c : cases) {
        double scale = 0;
        const qelTypes::VRect r = CVaricompRun::HistogramRect(c.width, c.height, &scale);
        EXPECT_EQ(r.right, c.right) << c.width;
        EXPECT_EQ(r.bottom, c.bottom) << c.width;
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.left, 0);
    }
}

// The NUL case passes its length of 10 explicitly, since a string built from the bare literal
// would end at the NUL. The last four titles leave no usable component and must give an empty
// name.
TEST(VaricompAutorestore, FileNameTakesOnlyTheTitlesLastComponent)
{
    struct TCase {
        std::string title, name;
    } cases[] = {
        {"Design.tif", "Design.spt"},
        {"Design", "Design.spt"},
        {"../../etc/passwd", "passwd.spt"},
        {"a\\b\\Evil.psd", "Evil.spt"},
        {std::string("Nul\0.psd/x", 10), "Nul.spt"},
        {"..", ""},
        {".", ""},
        {"", ""},
        {"folder/", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CVaricompRun::AutorestoreFileName(c.title), c.name) << c.title;
}

// The transparency channel comes after the composite ones: three composite bits, 0x7, put it at
// index 3. With no transparency bit, or with only the second one set as in 0x2, the result is -1.
TEST(VaricompRunState, TransparencyOrdinalCountsTheSetsInOrder)
{
    qelTypes::TChannelMap map{};
    EXPECT_EQ(CVaricompRun::TransparencyOrdinal(map), -1);
    map.composite = 0x7;
    map.transparency = 0x1;
    EXPECT_EQ(CVaricompRun::TransparencyOrdinal(map), 3);
    map.transparency = 0x2;
    EXPECT_EQ(CVaricompRun::TransparencyOrdinal(map), -1);
}

TEST_F(VaricompRun, DocumentsRefusedBeforeAnyPipeline)
{
    // Each case prepares one document and lists the alerts and questions it must cause, in order.
    // An empty list is checked as well, so an additional alert fails the case.
    struct TCase {
        const char* what;
        std::function<void()> prepare;
        int answer;
        std::vector<int16_t> alerts, asked;
    };
    const TCase cases[] = {
        {"a grey document",
         [&] { host().newDocument("Grey.psd", ImageMode::Gray, 8, 8, 8, 72); },
         1,
         {CVaricompRun::kAlertNotRGB},
         {}},
        {"a CMYK document",
         [&] { host().newDocument("Press.psd", ImageMode::CMYK, 8, 8, 8, 72); },
         1,
         {CVaricompRun::kAlertNotRGB},
         {}},
        {"a 16-bit document",
         [&] { host().newDocument("Deep.psd", ImageMode::RGB, 16, 8, 8, 72); },
         1,
         {CVaricompRun::kAlertDepth},
         {}},
        {"two selected layers",
         [&] {
             Document& doc = rgbDocument(8, 8, 72, "Two.psd");
             const uint32_t a = addLayer(doc, "A");
             const uint32_t b = addLayer(doc, "B");
             doc.targetLayers = {a, b};
         },
         1,
         {CVaricompRun::kAlertLayerSelection},
         {}},
        {"a text layer declined",
         [&] {
             // The layer kind is changed so that the run has to ask, and the answer 2 declines.
             // The refusal shows as a recorded question without any alert.
             Document& doc = rgbDocument(8, 8, 72, "Text.psd");
             const uint32_t id = addLayer(doc, "Words");
             doc.layerById(id)->kind = 3;
         },
         2,
         {},
         {CVaricompRun::kQuestionNonPixelLayer}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Counted after the case has added its own document, so the later comparison sees only
        // what the run makes.
        const size_t documents = host().documents().size();
        TestRun run;
        run.answer = c.answer;
        // A refused document gives the result 0 and not an error, because the user has already
        // been told.
        EXPECT_EQ(run.Execute(), 0);
        std::vector<int16_t> alerts;
        for (const auto& a : run.alerts)
            alerts.push_back(a.first);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(run.asked, c.asked);
        EXPECT_EQ(host().documents().size(), documents) << "no result document";
        EXPECT_FALSE(run.dialogOpened);
    }
}

// Three runs on one document: Cancel stores nothing, OK stores the separation with the item added
// in the dialog, and the last run must find that item again.
TEST_F(VaricompRun, OkStoresTheSeparationAndCancelWritesNothing)
{
    Document& doc = rgbDocument(6, 4, 72, "Flowers.tif");
    {
        TestRun run(1);
        run.dialogAnswer = CVaricompRun::kDialogCancel;
        EXPECT_EQ(run.Execute(), CVaricompRun::kCancel);
        EXPECT_TRUE(run.dialogOpened);
        EXPECT_TRUE(resources(doc, "Sep ").empty());
    }
    {
        // A first run names the separation after the document.
        TestRun run(1);
        // The separation gets its name before the comparison stream is taken, so the automatic
        // name must not count as a change, while one new item must.
        run.insideDialog = [](TestRun& r) {
            unsigned char name[256] = {};
            r.Separation()->GetName(name);
            // The name carries its length in the first byte and no terminator is relied on, so the
            // string is built from both parts.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Flowers");
            EXPECT_FALSE(r.SeparationHaveChanges());
            r.Separation()->NewItem(nullptr)->SetName("Red");
            EXPECT_TRUE(r.SeparationHaveChanges());
        };
        EXPECT_EQ(run.Execute(), 0);
        EXPECT_FALSE(run.changedAtDialog);
    }
    const auto stored = resources(doc, "Sep ");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(host().documents().size(), 1u) << "OK makes no new document";

    // The next run reads it back.
    TestRun again(1);
    again.insideDialog = [](TestRun& r) {
        // An ASSERT inside the lambda leaves only the lambda; the run itself goes on to its end.
        ASSERT_EQ(r.Separation()->CountItems(), 1);
        char name[256] = {};
        r.Separation()->GetSeparationItem(0)->GetName(name, sizeof name);
        EXPECT_STREQ(name, "Red");
    };
    EXPECT_EQ(again.Execute(), 0);
}

TEST_F(VaricompRun, ARefusedHandleKeepsTheStoredSeparation)
{
    Document& doc = rgbDocument(4, 4, 72, "Kept.tif");
    putSeparation(doc, separationStream({"Blue"}));
    const auto before = resources(doc, "Sep ");
    TestRun run(1);
    // The failure is armed inside the dialog, so the reading and measuring before it pass and the
    // write of the separation after OK meets it. The error must come back from Execute, with the
    // stored bytes still equal to those read before the run.
    run.insideDialog = [&](TestRun&) { host().failCall.countdown = 1; };
    EXPECT_EQ(run.Execute(), -108);
    EXPECT_EQ(resources(doc, "Sep "), before);
}

TEST_F(VaricompRun, AutorestoreIsOfferedTakenAndDeleted)
{
    rgbDocument(4, 4, 72, "Tile.psd");
    // The title "Tile.psd" gives the file name "Tile.spt" in the Autosave folder.
    const fs::path file = fs::path(autosaveFolder()) / "Tile.spt";
    {
        // The timer's save while the dialog is open.
        TestRun run(1);
        run.dialogAnswer = CVaricompRun::kDialogCancel;
        // DoAutorestore is called directly in place of a timer. The file must exist while the
        // dialog is open and be gone after Execute, because the clean-up deletes it whatever the
        // answer was.
        run.insideDialog = [&](TestRun& r) {
            r.Separation()->NewItem(nullptr)->SetName("Saved");
            r.DoAutorestore();
            EXPECT_TRUE(fs::exists(file));
            EXPECT_EQ(NString::RemoveBOMEncoding(r.AutorestorePath()), file.string());
        };
        run.Execute();
        EXPECT_TRUE(run.asked.empty()) << "nothing to offer yet";
        EXPECT_FALSE(fs::exists(file)) << "deleted at the end, also after Cancel";
    }
    // A crash leaves the file; the next run offers it.
    CNewDataController memory;
    CSeparation saved(&memory);
    saved.NewItem(nullptr)->SetName("Crashed");
    fs::create_directories(file.parent_path());
    ASSERT_EQ(USptSeparation::SaveSeparation(&saved, file.string()), 0);
    // Declining comes first. Either answer ends with the file deleted, so the second pass has to
    // write it again before its run.
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        if (!fs::exists(file)) {
            ASSERT_EQ(USptSeparation::SaveSeparation(&saved, file.string()), 0);
        }
        TestRun run(1);
        run.answer = answer;
        run.dialogAnswer = CVaricompRun::kDialogCancel;
        int items = -1;
        run.insideDialog = [&](TestRun& r) { items = r.Separation()->CountItems(); };
        run.Execute();
        EXPECT_EQ(run.asked, std::vector<int16_t>{CVaricompRun::kQuestionAutorestore});
        // Only the answer 1 brings the saved item in; after 2 the separation stays empty, as the
        // document has none stored.
        EXPECT_EQ(items, answer == 1 ? 1 : 0);
        EXPECT_FALSE(fs::exists(file));
    }
    // A file that does not read keeps the document's separation.
    std::ofstream(file) << "not a separation";
    TestRun run(1);
    run.dialogAnswer = CVaricompRun::kDialogCancel;
    int items = -1;
    run.insideDialog = [&](TestRun& r) { items = r.Separation()->CountItems(); };
    run.Execute();
    EXPECT_EQ(items, 0);
}

TEST_F(VaricompRun, AutorestoreFileStaysInsideItsFolder)
{
    // The title tries to climb out of the folder with "../". Only "Escape" may be kept of it, so
    // the path must still lie directly in the autosave folder.
    rgbDocument(4, 4, 72, "../Escape.psd");
    TestRun run(1);
    run.dialogAnswer = CVaricompRun::kDialogCancel;
    std::string path;
    run.insideDialog = [&](TestRun& r) { path = NString::RemoveBOMEncoding(r.AutorestorePath()); };
    run.Execute();
    // Both paths are normalised before they are compared, so a leftover ".." would show as a
    // different path.
    EXPECT_EQ(fs::path(path).lexically_normal(),
              (fs::path(autosaveFolder()) / "Escape.spt").lexically_normal());
}

// Without a usable documents folder the file goes to the user's private
// temporary folder, never beside the plug-in, where others could plant it.
TEST_F(VaricompRun, WithoutADocumentsFolderTheAutorestoreFileIsPrivate)
{
    // A plain file takes the name of the application folder, so the folder cannot be created and
    // the run has to fall back to the one under the temporary directory.
    const fs::path documents = NString::RemoveBOMEncoding(NPath::Documents().Data(NString::kEncodingUTF8));
    fs::create_directories(documents);
    std::ofstream(documents / "Pavona") << "a file where the folder should be";
    rgbDocument(4, 4, 72, "Tile.psd");
    TestRun run(1);
    run.dialogAnswer = CVaricompRun::kDialogCancel;
    std::string path;
    run.insideDialog = [&](TestRun& r) { path = NString::RemoveBOMEncoding(r.AutorestorePath()); };
    run.Execute();
    const fs::path temp = NString::RemoveBOMEncoding(NPath::Temp().Data(NString::kEncodingUTF8));
    EXPECT_EQ(fs::path(path).lexically_normal(), (temp / "Autosave" / "Tile.spt").lexically_normal());
}

// Three items with the middle one invisible must give two channels, named after the visible items
// in their order. The source is solid red, so its pixel values are known.
TEST_F(VaricompRun, ScriptedSeparationMakesOneSpotChannelAVisibleItem)
{
    Document& doc = rgbDocument(6, 4, 72, "Logo.tif");
    fill(doc, 1, 255);
    fill(doc, 2, 0);
    fill(doc, 3, 0);
    putSeparation(doc, separationStream({"Red", "Hidden", "Green"}, {true, false, true}));
    TestRun run(2, CVaricompRun::kModeSeparation);
    EXPECT_EQ(run.Execute(), 0);
    EXPECT_TRUE(run.alerts.empty()) << (run.alerts.empty() ? "" : run.alerts[0].second);
    ASSERT_EQ(host().documents().size(), 2u);
    Document& result = *host().documents()[1];
    // Nine characters are compared: the prefix "S-" and the start of the source title.
    EXPECT_EQ(result.title.substr(0, 9), "S-Logo.ti");
    EXPECT_EQ(result.mode, ImageMode::Multichannel);
    ASSERT_EQ(result.alphas.size(), 2u);
    EXPECT_EQ(result.alphas[0].name, "Red");
    EXPECT_EQ(result.alphas[1].name, "Green");
    // The 50 percent that separationStream gives its first item must arrive at the first channel.
    EXPECT_EQ(result.alphas[0].opacity, 50);
    EXPECT_EQ(result.alphas[0].colorClass, K("RGBC"));
    EXPECT_EQ(result.history.size(), 1u);
    EXPECT_EQ(resources(result, "XCM ").size(), 1u);
    // Items without filters are no ink: paper white over the whole channel.
    ASSERT_TRUE(result.alphas[1].plane);
    // The sample is taken at the far corner of the 6 by 4 document, which shows that the plane was
    // filled to its last pixel.
    EXPECT_EQ(result.alphas[1].plane->sample(5, 3), 255u);
}

// A design whose repeat tile starts off the document's corner: the spot
// channel is computed over the whole design and written with the
// destination moved by the tile's offset and a record without it.
TEST_F(VaricompRun, SpotPixelsAreWrittenAtTheRepeatOffset)
{
    constexpr int W = 24, H = 12;
    struct TResult {
        std::vector<std::vector<uint32_t>> rows;
        std::vector<std::string> writes; // the channel-pixels writes the host was asked for
    };
    // Runs the whole separation for one tile offset and returns the channel rows together with the
    // journal entries of the pixel writes.
    auto separate = [&](int32_t offsetV, int32_t offsetH) {
        TResult out;
        // Old documents are dropped, so the source is document 0 and the result document 1 on each
        // call.
        host().documents().clear();
        Document& doc = rgbDocument(W, H, 72, "Offset.tif");
        // Black on the left half (full cyan), white on the right (none).
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < 3; ++c)
                    doc.layers[0].planes[size_t(c)]->setSample(x, y, x < W / 2 ? 0u : 255u);
        CNewDataController memory;
        CSeparation set(&memory);
        CSeparationItem* item = set.NewItem(nullptr);
        item->SetName("Cyan");
        auto* cyan = static_cast<CSepFilterCMY*>(item->NewFilter(K("sCMY")));
        // EXPECT and a plain test are used because ASSERT needs a function returning void, and
        // this lambda returns a result.
        EXPECT_TRUE(cyan);
        if (cyan)
            cyan->SetCian(100);
        std::string bytes(set.GetStreamSize(), '\0');
        int used = 0;
        EXPECT_EQ(set.SaveToStreamOffset(bytes.data(), &used), 0);
        putSeparation(doc, bytes);
        qelTypes::TVRapportInfo tile{};
        // The record is first set to the plain repeat of the design, then only the two offsets are
        // changed, so any difference between the two runs comes from them.
        psrapport::ResetVRapport(tile, W, H, 300000);
        tile.offsetVertical = offsetV;
        tile.offsetHorizontal = offsetH;
        doc.resources.push_back({__builtin_bswap32(K("VRap")), {psrapport::VRapportToStored(tile)}});
        TestRun run(2);
        // The journal position is taken just before the run, so writes from building the document
        // are not counted.
        const size_t mark = host().journal().mark();
        EXPECT_EQ(run.Execute(), 0);
        EXPECT_TRUE(run.alerts.empty());
        const std::vector<std::string> entries = host().journal().entries();
        // An entry counts as a pixel write only when it has both the write event and a source
        // rectangle, which leaves out other writes.
        for (size_t i = mark; i < entries.size(); ++i)
            if (entries[i].find("'Writ'") != std::string::npos && entries[i].find("'From'") != std::string::npos)
                out.writes.push_back(entries[i]);
        if (host().documents().size() != 2u || host().documents()[1]->alphas.size() != 1u) {
            ADD_FAILURE() << "no result with one spot channel";
            return out;
        }
        const PlanePtr& plane = host().documents()[1]->alphas[0].plane;
        for (int y = 0; y < H; ++y) {
            out.rows.emplace_back();
            for (int x = 0; x < W; ++x)
                out.rows.back().push_back(plane->sample(x, y));
        }
        return out;
    };
    // The pair without an offset is the reference; the second moves the tile 2 down and 5 to the
    // right.
    for (const auto& [v, h] : {std::pair{0, 0}, std::pair{2, 5}}) {
        SCOPED_TRACE(std::to_string(v) + "," + std::to_string(h));
        const TResult r = separate(v, h);
        ASSERT_EQ(r.writes.size(), 1u);
        const std::string& w = r.writes[0];
        // The source rectangle is the whole design in both runs. For the offset 2, 5 the
        // destination must be top 2, left 5, bottom 12 + 2 = 14 and right 24 + 5 = 29.
        EXPECT_NE(w.find("'From': object('Rctn'){'Top ': 0; 'Left': 0; 'Btom': 12; 'Rght': 24}"), std::string::npos)
            << w;
        const std::string to = "'T   ': object('Rctn'){'Top ': " + std::to_string(v) + "; 'Left': " +
                               std::to_string(h) + "; 'Btom': " + std::to_string(H + v) +
                               "; 'Rght': " + std::to_string(W + h) + "}";
        EXPECT_NE(w.find(to), std::string::npos) << w;
        ASSERT_EQ(r.rows.size(), size_t(H));
        // Full cyan under the black half, paper under the white half.
        for (int y = 0; y < H; ++y) {
            // The samples are inverted against the amount of ink: 0 is full ink and 255 is bare
            // paper.
            EXPECT_EQ(r.rows[size_t(y)][0], 0u) << y;
            EXPECT_EQ(r.rows[size_t(y)][W - 1], 255u) << y;
        }
    }
}

// A run without the dialog generates from the separation the document
// carries: without one (none stored, or one of no items) it says so, fails
// and makes nothing, in every mode; the dialog still opens on such a design.
TEST_F(VaricompRun, AScriptedRunWithoutASeparationFailsWithItsMessageAndMakesNothing)
{
    // The missing separation is tried in all three modes, as the check comes before the mode is
    // looked at. The last case stores a separation without items, which must count as none.
    struct TCase {
        const char* what;
        bool storeEmpty;
        uint32_t mode;
    } cases[] = {{"none stored, spot channels", false, CVaricompRun::kModeSeparation},
                 {"none stored, hybrid", false, CVaricompRun::kModeHybrid},
                 {"none stored, coloration", false, CVaricompRun::kModeColoration},
                 {"an empty one stored", true, CVaricompRun::kModeSeparation}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        host().documents().clear();
        Document& doc = rgbDocument(6, 4, 72, "Bare.tif");
        if (c.storeEmpty)
            putSeparation(doc, separationStream({}));
        const auto stored = resources(doc, "Sep ");
        TestRun run(2, c.mode);
        // Unlike a refused document, this ends with an error code, so the calling script can tell
        // that nothing was made.
        EXPECT_EQ(run.Execute(), CVaricompRun::kParm);
        ASSERT_EQ(run.alerts.size(), 1u);
        EXPECT_EQ(run.alerts[0].first, CVaricompRun::kAlertNoSeparation);
        EXPECT_EQ(host().documents().size(), 1u) << "no result document";
        EXPECT_TRUE(doc.history.empty());
        // The stored resource has to stay as it was, whether it is absent or empty.
        EXPECT_EQ(resources(doc, "Sep "), stored);
    }
    // With the dialog an empty separation is allowed, so there is no alert and the only result is
    // the Cancel chosen here.
    TestRun withDialog(1);
    withDialog.dialogAnswer = CVaricompRun::kDialogCancel;
    EXPECT_EQ(withDialog.Execute(), CVaricompRun::kCancel);
    EXPECT_TRUE(withDialog.dialogOpened);
    EXPECT_TRUE(withDialog.alerts.empty());
}

// Both results are RGB documents of the source's size. The hybrid one has a spot channel for each
// of the two items, the coloration has none.
TEST_F(VaricompRun, HybridAndColorationResults)
{
    struct TCase {
        uint32_t mode;
        const char* prefix;
        ImageMode resultMode;
        size_t spots;
    } cases[] = {{CVaricompRun::kModeHybrid, "H-", ImageMode::RGB, 2},
                 {CVaricompRun::kModeColoration, "C-", ImageMode::RGB, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.prefix);
        host().documents().clear();
        // Larger than one tile, with colour in it.
        Document& doc = rgbDocument(300, 200, 72, "Wizard.tif");
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    doc.layers[0].planes[size_t(ch)]->setSample(x, y, uint32_t((x * (ch + 1) + y) & 255));
        // The samples repeat every 256 values and differ between the channels: at x 299, y 199 the
        // first channel holds 498 & 255 = 242 and the third 1096 & 255 = 72.
        putSeparation(doc, separationStream({"One", "Two"}));
        TestRun run(2, c.mode);
        EXPECT_EQ(run.Execute(), 0);
        EXPECT_TRUE(run.alerts.empty());
        ASSERT_EQ(host().documents().size(), 2u);
        Document& result = *host().documents()[1];
        EXPECT_EQ(result.title.substr(0, 2), c.prefix);
        EXPECT_EQ(result.mode, c.resultMode);
        EXPECT_EQ(result.width, 300);
        EXPECT_EQ(result.height, 200);
        EXPECT_EQ(result.alphas.size(), c.spots);
        EXPECT_EQ(result.history.size(), 1u);
        EXPECT_EQ(resources(result, "XCM ").size(), 1u);
    }
}

// Documents are told apart by id, because the earlier result has exactly the title that the new
// run gives its own.
TEST_F(VaricompRun, AnEarlierResultOfTheSameNameIsLeftAlone)
{
    Document& doc = rgbDocument(6, 4, 72, "Same.tif");
    putSeparation(doc, separationStream({"Ink"}));
    // A result of an earlier run, still open, with the name this run makes.
    Document& earlier = rgbDocument(6, 4, 72, "S-Same.tif");
    const uint32_t earlierId = earlier.id;
    // The run works on the current document, so the source is selected again after the other one
    // was made.
    host().select(doc.id);
    TestRun run(2);
    EXPECT_EQ(run.Execute(), 0);
    ASSERT_EQ(host().documents().size(), 3u);
    Document* kept = nullptr;
    for (auto& d : host().documents())
        if (d->id == earlierId)
            kept = d.get();
    ASSERT_TRUE(kept) << "never closed";
    EXPECT_TRUE(kept->alphas.empty()) << "never written";
    // The new result is the third document and has the channel; the earlier one above must still
    // have none.
    EXPECT_EQ(host().documents()[2]->alphas.size(), 1u);

    // A failing write closes only the document this run made.
    host().close(host().documents().back()->id);
    TestRun failing(2);
    failing.insideDialog = nullptr;
    // One event type is made to fail while the result is being written. Execute still returns 0,
    // and the failure shows as a single alert.
    host().failEvent = {K("setd"), -25};
    EXPECT_EQ(failing.Execute(), 0) << "reported inside the history step";
    host().failEvent = {};
    EXPECT_EQ(failing.alerts.size(), 1u);
    // Two documents again means that the unfinished result was closed, and the loop below shows
    // that the one still open is the earlier result and not a namesake.
    EXPECT_EQ(host().documents().size(), 2u);
    bool earlierOpen = false;
    for (auto& d : host().documents())
        earlierOpen = earlierOpen || d->id == earlierId;
    EXPECT_TRUE(earlierOpen);
}

TEST_F(VaricompRun, ColorationFromTheSeparation)
{
    Document& doc = rgbDocument(6, 4, 72, "Coloured.tif");
    putSeparation(doc, separationStream({"Half", "Off", "Full"}, {true, false, true}));
    TestRun run(1);
    // The colorations are handed out as raw pointers that the test takes over. They are kept
    // outside the lambda so that they can be checked after the run has released its own parts.
    std::unique_ptr<NColoration> separation, hybrid;
    run.insideDialog = [&](TestRun& r) {
        separation.reset(r.Separation2Coloration(false));
        hybrid.reset(r.Separation2Coloration(true));
    };
    ASSERT_EQ(run.Execute(), 0);
    ASSERT_TRUE(separation && hybrid);
    // Three entries: the source first, then the two visible items. "Off" gets no entry.
    ASSERT_EQ(separation->Size(5), 3);
    // Reads an attribute as plain text, with the UTF-8 mark removed so that it can be compared
    // with a literal.
    const auto attr = [](NColorationItem* item, const char* key) {
        NString value;
        item->AttributeForKey(key, value);
        return NString::RemoveBOMEncoding(value.Data(4));
    };
    NColorationItem* source = separation->GetAt(0);
    EXPECT_EQ(attr(source, "Method"), "Disable");
    EXPECT_EQ(attr(source, "ChannelNo"), "-2");
    EXPECT_EQ(attr(separation->GetAt(1), "ChannelNo"), "0");
    EXPECT_EQ(attr(separation->GetAt(2), "ChannelNo"), "1") << "no gap for the invisible item";
    // Opacity goes from percent to a scale of 255: 50 percent is 127.5, which is rounded to 128,
    // and 100 percent is 255.
    EXPECT_EQ(attr(separation->GetAt(1), "Opacity"), "128");
    EXPECT_EQ(attr(separation->GetAt(2), "Opacity"), "255");
    EXPECT_EQ(attr(separation->GetAt(1), "Method"), "Multiply");
    EXPECT_EQ(attr(separation->GetAt(2), "ChannelName"), "Full");
    // In the hybrid document the three RGB channels come first, as 0 to 2, so the first spot
    // channel is number 3.
    EXPECT_EQ(attr(hybrid->GetAt(1), "ChannelNo"), "3");
    EXPECT_EQ(attr(hybrid->GetAt(1), "Method"), "Pigment");
    NString copy;
    hybrid->AttributeForKey("CopySource", copy);
    EXPECT_EQ(NString::RemoveBOMEncoding(copy.Data(4)), "Y");
}

TEST_F(VaricompRun, TheDesignIsMeasuredBeforeTheDialog)
{
    // Three colours: red on the left, blue in the middle, grey on the right.
    Document& doc = rgbDocument(30, 10, 72, "Three.tif");
    // Each colour fills a band ten pixels wide, chosen by x / 10.
    const uint32_t colours[3][3] = {{255, 0, 0}, {0, 0, 200}, {128, 128, 128}};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            for (int c = 0; c < 3; ++c)
                doc.layers[0].planes[size_t(c)]->setSample(x, y, colours[x / 10][c]);
    TestRun run(1);
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<int32_t> intensities;
    long double pixels = 0;
    std::string iconField;
    long iconLeft = -1, iconTop = -1;
    // The lists, histograms and layouts exist only until the clean-up, so the values are copied
    // out here and compared after the run.
    run.insideDialog = [&](TestRun& r) {
        for (CColorIndexed* list : {r.IndexedColors(), r.IndexedIntensities()})
            ASSERT_TRUE(list);
        // Both lists are filled from the same palette and must have the same length.
        EXPECT_EQ(r.IndexedColors()->CountItems(), r.IndexedIntensities()->CountItems());
        for (int i = 0; i < r.IndexedColors()->CountItems(); ++i) {
            CColorIndexedItem* item = r.IndexedColors()->GetEntry(i);
            uint8_t c[4] = {};
            item->GetColorBase(c);
            palette.push_back({c[0], c[1], c[2]});
            intensities.push_back(item->GetIntensity());
            EXPECT_EQ(item->GetSeparationIntensity(), 100);
            EXPECT_EQ(item->GetSpot(), 1);
        }
        // Adding up all the bins gives the number of pixels measured, as each pixel falls into one
        // bin.
        for (long double v : r.Histograms().lightness)
            pixels += v;
        CLayoutBody* body = r.Layout(3)->GetBody();
        ASSERT_TRUE(body);
        // The icon is found by its type, as the row also holds its colour box.
        for (int i = 0; i < body->CountItems(); ++i)
            if (auto* icon = dynamic_cast<CLayoutIconItem*>(body->GetItem(i))) {
                char name[64] = {};
                icon->GetFieldName(name, sizeof name);
                iconField = name;
                iconLeft = icon->GetLeftPix(72, 1.0);
                iconTop = icon->GetTopPix(72, 1.0);
            }
    };
    ASSERT_EQ(run.Execute(), 0);
    // The palette is the design's three colours, each once.
    std::vector<std::array<uint8_t, 3>> sorted = palette;
    // Sorted only for this comparison, on a copy, so that palette keeps matching the intensities
    // by index.
    std::sort(sorted.begin(), sorted.end());
    const std::vector<std::array<uint8_t, 3>> expected = {{0, 0, 200}, {128, 128, 128}, {255, 0, 0}};
    EXPECT_EQ(sorted, expected);
    // Every palette entry is an item of both lists, its intensity the
    // colour's lightness.
    for (size_t i = 0; i < palette.size(); ++i) {
        const int mx = std::max({palette[i][0], palette[i][1], palette[i][2]});
        const int mn = std::min({palette[i][0], palette[i][1], palette[i][2]});
        // Worked values: red 255, 0, 0 gives 127, blue 0, 0, 200 gives 100 and grey gives 128.
        EXPECT_EQ(intensities[i], (mx + mn) / 2);
    }
    // The histogram pass sees the reduced copy (30 by 10 measured at 10 by
    // 3), and smoothing keeps its pixel count.
    EXPECT_NEAR(double(pixels), 30.0, 1e-6);
    EXPECT_EQ(iconField, "SeparationSelect");
    // The row body is 15 by 15, so both edges are 15 / 2 - 1 = 6.
    EXPECT_EQ(iconLeft, 15 / 2 - 1);
    EXPECT_EQ(iconTop, 15 / 2 - 1);
}

// The indexed colours a run with the dialog finds in the current document.
std::vector<std::array<uint8_t, 3>> paletteOfARun()
{
    // The dialog answers OK by default, so Execute must return 0, and the separation is stored in
    // the document as a side effect.
    TestRun run(1);
    std::vector<std::array<uint8_t, 3>> palette;
    run.insideDialog = [&](TestRun& r) {
        ASSERT_TRUE(r.IndexedColors());
        for (int i = 0; i < r.IndexedColors()->CountItems(); ++i) {
            uint8_t c[4] = {};
            r.IndexedColors()->GetEntry(i)->GetColorBase(c);
            palette.push_back({c[0], c[1], c[2]});
        }
    };
    EXPECT_EQ(run.Execute(), 0);
    return palette;
}

// The design's pixels from a binary PPM (P6, 8 bits); empty when the text
// is no such file.
struct TDesign {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
// Each failure returns an empty TDesign, so a caller needs to test only whether rgb is empty.
TDesign readPPM(const std::string& bytes)
{
    TDesign d;
    std::istringstream in(bytes);
    std::string magic;
    int maxValue = 0;
    in >> magic >> d.width >> d.height >> maxValue;
    if (magic != "P6" || maxValue != 255 || d.width <= 0 || d.height <= 0)
        return {};
    // One whitespace byte stands between the maximum value and the pixels. It is taken off singly,
    // as skipping more would lose pixels whose value happens to be that of a space.
    in.get();
    d.rgb.resize(size_t(d.width) * size_t(d.height) * 3);
    // A file with fewer pixel bytes than its header promises is refused as a whole.
    if (!in.read(reinterpret_cast<char*>(d.rgb.data()), std::streamsize(d.rgb.size())))
        return {};
    return d;
}

// A real design (ImageMagick's "logo:", brought to sixteen colours so that
// the quantiser keeps them exactly): the palette is its colours, each once.
TEST_F(VaricompRun, ThePaletteOfARealDesignIsItsColours)
{
    // The design comes from an external program, so the test depends on finding it.
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick (convert)");
    const std::string ppm = (dir().path() / "logo.ppm").string();
    // Dithering is off and the colours are cut to 16, so the picture keeps few enough colours for
    // an exact comparison.
    const auto made = qeltest::RunProgram(
        {convert, "logo:", "-resize", "120x90", "+dither", "-colors", "16", "-depth", "8", "ppm:" + ppm});
    ASSERT_TRUE(made.ok()) << made.err;
    std::ifstream file(ppm, std::ios::binary);
    const TDesign design = readPPM(std::string(std::istreambuf_iterator<char>(file), {}));
    ASSERT_FALSE(design.rgb.empty());
    Document& doc = rgbDocument(design.width, design.height, 72, "Logo.tif");
    std::set<std::array<uint8_t, 3>> colours;
    for (int y = 0; y < design.height; ++y)
        for (int x = 0; x < design.width; ++x) {
            // Three bytes a pixel, row after row: pixel x 2, y 1 of a design 120 wide starts at
            // byte (120 + 2) * 3 = 366.
            const uint8_t* p = &design.rgb[(size_t(y) * size_t(design.width) + size_t(x)) * 3];
            colours.insert({p[0], p[1], p[2]});
            for (int c = 0; c < 3; ++c)
                doc.layers[0].planes[size_t(c)]->setSample(x, y, p[c]);
        }
    // Guards the test itself: with too few colours it would show little, and with more than 16 the
    // exact match could not be expected.
    ASSERT_GT(colours.size(), 4u);
    ASSERT_LE(colours.size(), 16u);
    const std::vector<std::array<uint8_t, 3>> palette = paletteOfARun();
    using TColours = std::set<std::array<uint8_t, 3>>;
    // Equal sets show that no colour is missing or invented; the equal counts below show that none
    // is listed twice.
    EXPECT_EQ(TColours(palette.begin(), palette.end()), colours);
    EXPECT_EQ(palette.size(), colours.size());
    // Sorted by hue, as the list sorts by default.
    std::vector<int> hues;
    for (const auto& c : palette) {
        // The hue is worked out by the same function family the colours use, on four bytes with
        // the last one zero.
        const uint8_t bytes[4] = {c[0], c[1], c[2], 0};
        hues.push_back(USepColor::HSBHue8(bytes));
    }
    EXPECT_TRUE(std::is_sorted(hues.begin(), hues.end()));
}

// A layer with transparency: what it hides is no colour of the design,
// and what it shows is measured whole.
TEST_F(VaricompRun, ThePaletteLeavesOutWhatTheLayerHides)
{
    // The last argument gives the document a layer with transparency, which the next assertion
    // confirms before it is filled.
    Document& doc = host().newDocument("Layered.tif", ImageMode::RGB, 8, 20, 8, 72, true);
    Layer& layer = doc.layers[0];
    ASSERT_TRUE(layer.transparency);
    const uint32_t colours[2][3] = {{20, 160, 60}, {250, 250, 0}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x) {
            for (int c = 0; c < 3; ++c)
                layer.planes[size_t(c)]->setSample(x, y, colours[x / 10][c]);
            // The right half, yellow, is fully hidden.
            layer.transparency->setSample(x, y, x < 10 ? 255 : 0);
        }
    const std::vector<std::array<uint8_t, 3>> palette = paletteOfARun();
    // Only the green of the visible left half may appear. Yellow would show that the transparency
    // was left out of the colour search.
    const std::vector<std::array<uint8_t, 3>> expected = {{20, 160, 60}};
    EXPECT_EQ(palette, expected);
}

// The element of a layout row's body whose field name is `name`.
template <class Item> Item* rowField(CLayout* layout, const char* name)
{
    // A null layout, or one without a body, skips the loop and gives a null result, as does a name
    // that is not found. The caller has to check the pointer.
    CLayoutBody* body = layout ? layout->GetBody() : nullptr;
    for (int i = 0; body && i < body->CountItems(); ++i)
        if (auto* item = dynamic_cast<Item*>(body->GetItem(i))) {
            char field[64] = {};
            item->GetFieldName(field, sizeof field);
            // The field name may begin with the UTF-8 mark, so it is removed before the comparison
            // with a plain literal.
            if (NString::RemoveBOMEncoding(field) == name)
                return item;
        }
    return nullptr;
}

// What the dialog works with: undo lists over the separation and the two
// palettes, two previews each sampling the reader and the separation
// layer, and fillers that fill the list rows from the run's model.
TEST_F(VaricompRun, TheDialogGetsItsUndoListsPreviewsAndFillers)
{
    // Two greys, 30 and 220, give a palette of exactly two entries, which the list rows below are
    // filled from.
    Document& doc = rgbDocument(20, 6, 72, "Parts.tif");
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 3; ++c)
                doc.layers[0].planes[size_t(c)]->setSample(x, y, x < 10 ? 30u : 220u);
    putSeparation(doc, separationStream({"Spot", "Ground"}));
    TestRun run(1);
    bool checked = false;
    run.insideDialog = [&](TestRun& r) {
        ASSERT_TRUE(r.SeparationUndo());
        EXPECT_EQ(r.SeparationUndo()->GetContainer(), r.Separation());
        // The state is saved with two items, a third is added, and one undo must bring the count
        // back to two. The undo list works directly on the run's own separation.
        ASSERT_EQ(r.SeparationUndo()->SaveState(1), 0);
        r.Separation()->NewItem(nullptr);
        ASSERT_EQ(r.Separation()->CountItems(), 3);
        ASSERT_EQ(r.SeparationUndo()->DoUndo(), 0);
        EXPECT_EQ(r.Separation()->CountItems(), 2);
        ASSERT_TRUE(r.IndexedUndo(0) && r.IndexedUndo(1));
        EXPECT_EQ(r.IndexedUndo(0)->GetContainer(), r.IndexedColors());
        EXPECT_EQ(r.IndexedUndo(1)->GetContainer(), r.IndexedIntensities());

        // Each preview holds two droppers: preview 0 has droppers 0 and 1, and preview 1 has 2 and
        // 3. The even one samples the reader and the odd one the separation layer, at positions 0
        // and 2 of the main container.
        for (int p = 0; p < 2; ++p) {
            CPIPreviewComponentCTNR* preview = r.Preview(p);
            ASSERT_TRUE(preview);
            ASSERT_EQ(preview->CountComponents(), 2);
            EXPECT_EQ(preview->GetComponent(0), r.Dropper(2 * p));
            EXPECT_EQ(preview->GetComponent(1), r.Dropper(2 * p + 1));
            EXPECT_EQ(r.Dropper(2 * p)->GetLayerFilter(), r.MainContainer()->GetFilter(0)) << "the reader";
            EXPECT_EQ(r.Dropper(2 * p + 1)->GetLayerFilter(), r.MainContainer()->GetFilter(2))
                << "the separation layer";
            EXPECT_TRUE(preview->HaveTracker());
            EXPECT_FALSE(preview->HaveDrawer());
        }

        // The rows come from their layout texts, whose field names carry
        // the mark of UTF-8 text; the row's name is a text field.
        auto* name = rowField<CLayoutFieldItem>(r.Layout(0), "Name");
        ASSERT_TRUE(name && r.Filler(0));
        name->SetFieldType(19);
        // Row index 1 is the second item of the separation, so the name field has to show
        // "Ground".
        ASSERT_TRUE(r.Filler(0)->FillData(1, r.Layout(0)->GetBody(), 0));
        char text[64] = {};
        name->GetFieldAsString(text, sizeof text);
        EXPECT_EQ(NString::RemoveBOMEncoding(text), "Ground");
        EXPECT_TRUE(r.Filler(1)) << "the filter rows' filler waits for its item";

        auto* colour = rowField<CLayoutFilterColorItem>(r.Layout(2), "ColorBase");
        ASSERT_TRUE(colour && r.Filler(2));
        ASSERT_EQ(r.IndexedColors()->CountItems(), 2);
        // The same layout is filled again for each entry, so a colour left over from the first
        // pass would fail the second.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(r.Filler(2)->FillData(i, r.Layout(2)->GetBody(), 0));
            uint8_t shown[4] = {}, entry[4] = {};
            uint8_t space = 0;
            char profile[256] = {};
            colour->GetFieldAsFilterColor(shown, &space, profile, sizeof profile);
            r.IndexedColors()->GetEntry(i)->GetColorBase(entry);
            EXPECT_EQ(std::vector<uint8_t>(shown, shown + 3), std::vector<uint8_t>(entry, entry + 3)) << i;
        }
        EXPECT_TRUE(r.Filler(3));
        // Reached only when no ASSERT above has left the lambda early; the test checks this flag
        // after the run.
        checked = true;
    };
    ASSERT_EQ(run.Execute(), 0);
    EXPECT_TRUE(checked);
    // The run object is still alive here, but its clean-up has already released the parts the
    // dialog used, so the accessors must give null.
    EXPECT_FALSE(run.SeparationUndo());
    EXPECT_FALSE(run.Preview(0));
    EXPECT_FALSE(run.Filler(0));
}

TEST_F(VaricompRun, GenerateThroughTheDialogStoresAndWrites)
{
    Document& doc = rgbDocument(6, 4, 72, "Generate.tif");
    putSeparation(doc, separationStream({"Spot"}));
    TestRun run(1);
    run.dialogAnswer = CVaricompRun::kDialogGenerate;
    // The run starts in the separation mode and is switched inside the dialog; the "H-" title
    // below shows that the later choice is used.
    run.insideDialog = [](TestRun& r) { r.SetMode(CVaricompRun::kModeHybrid); };
    EXPECT_EQ(run.Execute(), 0);
    // The separation was already stored before the run, so one resource means that it was replaced
    // and not added a second time.
    EXPECT_EQ(resources(doc, "Sep ").size(), 1u);
    ASSERT_EQ(host().documents().size(), 2u);
    EXPECT_EQ(host().documents()[1]->title.substr(0, 2), "H-");
    EXPECT_EQ(host().documents()[1]->alphas.size(), 1u);
}

// The automatic separation on the host's document: the colour search runs
// the document through its own container at the reduced view, between the
// host's watch and arrow cursors; the palette method makes a spot
// separation of each measured colour.
TEST_F(VaricompRun, AutomaticSeparationOfTheDocument)
{
    Document& doc = rgbDocument(40, 20, 72, "Auto.tif");
    // Four bands of ten pixels: black, white, a red and a blue.
    const uint32_t colours[4][3] = {{0, 0, 0}, {255, 255, 255}, {200, 40, 40}, {40, 40, 200}};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c)
                doc.layers[0].planes[size_t(c)]->setSample(x, y, colours[x / 10][c]);
    // The texts become parts of the names of the separations made, which the checks at the end
    // look for.
    CAutoSeparation::TTexts texts;
    texts.automatic = "Auto";
    texts.darkGroup = "Dark";
    texts.lightGroup = "Light";
    texts.greyGroup = "Grey";
    texts.kinds[0] = "HSL";
    texts.kinds[7] = "CID";
    std::vector<std::string> searched, palette;
    std::string journal;
    TestRun run(1);
    run.insideDialog = [&](TestRun& r) {
        // Lists the current item names; it is called once after each of the two methods, as the
        // second starts by emptying the separation.
        auto names = [&r] {
            std::vector<std::string> out;
            for (int i = 0; i < r.Separation()->CountItems(); ++i) {
                char name[256] = {};
                r.Separation()->GetSeparationItem(i)->GetName(name, sizeof name);
                out.emplace_back(name);
            }
            return out;
        };
        std::unique_ptr<CAutoSeparation> search = r.NewAutoSeparation(texts);
        ASSERT_TRUE(search);
        search->Options().method = 1;
        // Marked just before the search, so the cursor entries found later belong to the search
        // and not to the run's own measuring.
        const size_t mark = host().journal().mark();
        EXPECT_EQ(search->SearchColors(0, 2, 0), 0);
        journal = journalSince(mark);
        searched = names();
        // The separations of the first method are removed, so the palette names below come from
        // the second method alone.
        search->DeleteSeparations(1);
        EXPECT_EQ(r.Separation()->CountItems(), 0);
        EXPECT_EQ(search->SearchPlaneInk(), 0);
        palette = names();
    };
    ASSERT_EQ(run.Execute(), 0);
    const size_t watch = journal.find("cursor Photoshop Cursor Watch");
    ASSERT_NE(watch, std::string::npos) << journal;
    // The search for the arrow starts at the watch entry, so an arrow set earlier does not count.
    EXPECT_NE(journal.find("cursor Photoshop Cursor Arrow", watch), std::string::npos) << journal;
    ASSERT_GE(searched.size(), 3u) << ::testing::PrintToString(searched);
    EXPECT_EQ(searched[0].rfind("Auto-Dark ", 0), 0u) << searched[0];
    EXPECT_EQ(searched[1].rfind("Auto-Light ", 0), 0u) << searched[1];
    // The names are sorted as text, so "Auto-40,40,200" comes after "Auto-255,255,255": the
    // character 2 is lower than 4.
    std::sort(palette.begin(), palette.end());
    EXPECT_EQ(palette, (std::vector<std::string>{"Auto-0,0,0", "Auto-200,40,40", "Auto-255,255,255", "Auto-40,40,200"}));
}

} // namespace
} // namespace qelhost::testing
