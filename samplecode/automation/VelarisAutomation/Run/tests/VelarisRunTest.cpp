// The mask plug-in's run on the host stand-in: the checks that end a run
// before any pipeline, the chain and the previews the dialog works with,
// the mask separation kept with the document, the autorestore file, and the
// result documents of both modes.
#include "CVelarisRun.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromNMSeparation.h"
#include "CPIEyedropperComponent.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNMSepNColoration.h"
#include "CPILayerVipsVelaris.h"
#include "CPIPreviewComponentCTNR.h"
#include "CStPrefFileXML.h"
#include "CStTestAbort.h"
#include "HostFixture.h"
#include "NMSeparation.h"
#include "NMSeparationMarked.h"
#include "NString.h"
#include "NXML.h"
#include "PSRapportRecords.h"
#include "Utf8Path.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace qelhost::testing {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The dialog double: Modal answers what the test says, after the test's
// look inside the run.
class TestRun : public CVelarisRun {
public:
    // The default, 2, generates without the dialog; tests that want the dialog pass 1, the one
    // value for which _dispatch opens it.
    explicit TestRun(int32_t play = 2, uint32_t mode = kModeSeparation)
    {
        SetPlayOption(play);
        SetMode(mode);
    }
    // Holds id and suffix in the order shown, so a test can check both which alert came and how
    // often.
    std::vector<std::pair<int16_t, std::string>> alerts;
    std::vector<int16_t> asked;
    int answer = 1;
    int32_t dialogAnswer = kDialogOK;
    // The place to look at the live run: after Execute the separation, the chain and the previews
    // are gone.
    std::function<void(TestRun&)> insideDialog;
    bool dialogOpened = false;
    // Starts as true, so a test that expects false also proves that the dialog was reached.
    bool changedAtDialog = true;

    using CVelarisRun::mAutorestoreBusy;

protected:
    void Alert(int16_t id, const std::string& suffix) override { alerts.emplace_back(id, suffix); }
    int Ask(int16_t id, void*) override
    {
        asked.push_back(id);
        return answer;
    }
    int32_t RunMainDialog() override
    {
        dialogOpened = true;
        // Asked before the test's own code can edit the separation, so it tells whether the set-up
        // alone counts as a change.
        changedAtDialog = SeparationHaveChanges();
        if (insideDialog)
            insideDialog(*this);
        return dialogAnswer;
    }
};

struct TItem {
    std::string name;
    float rgb[3];
    bool visible = true;
};

// Builds the text with the same class the run reads it with, so the tests do not depend on the
// XML's exact form.
std::string separationXML(const std::vector<TItem>& items, int exportRGB = 0)
{
    NMSeparation separation;
    for (const TItem& i : items) {
        auto* item = new NMSeparationItem();
        item->SetAttributeForKey("Name", i.name.c_str());
        const float colour[4] = {i.rgb[0], i.rgb[1], i.rgb[2], 0};
        // One colour serves as the separation colour and as the coloration, so the colour of the
        // resulting spot channel follows directly from the item.
        item->SetSeparationRGB(colour);
        item->SetColorationRGB(colour);
        item->SetAttributeForKey("Visible", i.visible ? 1 : 0);
        item->SetAttributeForKey("tolerance", 60.0);
        separation.PushBack(item, false);
    }
    separation.SetExportRGB(exportRGB);
    NXML xml = separation.Data();
    std::ostringstream out;
    xml.SaveToStream(out, 0);
    return out.str();
}

class VelarisRun : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // Points the platform folders into the test's own directory, so autorestore files do not
        // reach the user's real ones.
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", (dir().path() / "root").string());
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(dir().path() / "prefs.xprf")));
    }
    void TearDown() override
    {
        // Dropped before the base class ends, in the reverse order of SetUp, while the directory
        // both rely on still exists.
        prefs.reset();
        root.reset();
        HostFixture::TearDown();
    }
    static void putSeparation(Document& doc, const std::string& xml)
    {
        // K puts the V into the highest byte. The swap moves it to the lowest, so on a
        // little-endian machine the key lies in memory as the letters V, L, S and a space.
        doc.resources.push_back({__builtin_bswap32(K("VLS ")), {xml}});
    }
    // A design of red on the left and blue on the right.
    Document& design(const std::string& title, int width = 8, int height = 4)
    {
        Document& doc = rgbDocument(width, height, 72, title);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // With the default width of 8, columns 0 to 3 are red and 4 to 7 blue. The samples
                // compared later lie at both ends of a row, one in each half.
                const bool left = x < width / 2;
                doc.layers[0].planes[0]->setSample(x, y, left ? 255u : 0u);
                doc.layers[0].planes[1]->setSample(x, y, 0u);
                doc.layers[0].planes[2]->setSample(x, y, left ? 0u : 255u);
            }
        return doc;
    }
    fs::path autosaveFolder() const
    {
        // Asks the run's own function for the folder with the same arguments, so the tests follow
        // it if the place changes.
        return fs::path(NString::RemoveBOMEncoding(
            CVelarisRun::GetVelarisrestoreFolderPath("\xEF\xBB\xBFPavona", "Autosave", true)));
    }
    std::unique_ptr<qeltest::ScopedEnv> root;
    std::unique_ptr<CStPrefFileXML> prefs;
};

const std::vector<TItem> kRedBlue = {{"Red", {1, 0, 0}}, {"Blue", {0, 0, 1}}};

TEST(VelarisAutorestore, FileNameIsOneSafeComponent)
{
    // The folder part is cut at either kind of slash and the extension replaced. A zero byte
    // becomes an underscore; the explicit length of 9 is what keeps that byte in the string. Names
    // of dots, hidden names and names without a last part give an empty result, and 300 letters
    // are cut to 200.
    struct TCase {
        std::string title, name;
    } cases[] = {
        {"Design.tif", "Design.vls"},
        {"Design", "Design.vls"},
        {"../../etc/passwd", "passwd.vls"},
        {"a\\b\\Evil.psd", "Evil.vls"},
        {std::string("Nul\0x.psd", 9), "Nul_x.vls"},
        {"..", ""},
        {".", ""},
        {"", ""},
        {".hidden.psd", ""},
        {"folder/", ""},
        {std::string(300, 'a') + ".psd", std::string(200, 'a') + ".vls"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CVelarisRun::AutorestoreFileName(c.title), c.name) << c.title;
}

TEST_F(VelarisRun, DocumentsRefusedBeforeAnyPipeline)
{
    // Each row makes its own document and lists the alerts and the questions expected from it, so
    // a check that runs too early or too late shows up as a wrong list.
    struct TCase {
        const char* what;
        std::function<void()> prepare;
        int answer;
        std::vector<int16_t> alerts, asked;
    };
    // The rows follow the order of the checks in _readDocument: mode, depth, then the layers.
    const TCase cases[] = {
        {"a grey document",
         [&] { host().newDocument("Grey.psd", ImageMode::Gray, 8, 8, 8, 72); },
         1,
         {CVelarisRun::kAlertNotRGB},
         {}},
        {"a Lab document",
         [&] { host().newDocument("Lab.psd", ImageMode::Lab, 8, 8, 8, 72); },
         1,
         {CVelarisRun::kAlertNotRGB},
         {}},
        {"a 16-bit document",
         [&] { host().newDocument("Deep.psd", ImageMode::RGB, 16, 8, 8, 72); },
         1,
         {CVelarisRun::kAlertDepth},
         {}},
        {"two target layers",
         [&] {
             // Both layers are pixel layers, so the question about the kind is passed over and the
             // count alone ends the run.
             Document& doc = rgbDocument(8, 8, 72, "Two.psd");
             const uint32_t a = addLayer(doc, "A");
             const uint32_t b = addLayer(doc, "B");
             doc.targetLayers = {a, b};
         },
         1,
         {CVelarisRun::kAlertLayerSelection},
         {}},
        {"a text layer declined",
         [&] {
             Document& doc = rgbDocument(8, 8, 72, "Text.psd");
             const uint32_t id = addLayer(doc, "Words");
             // Any kind but 1 raises the question; this row's answer of 0 declines it.
             doc.layerById(id)->kind = 3;
         },
         0,
         {},
         {CVelarisRun::kQuestionNonPixelLayer}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The host is shared by the rows, so the document of the row before has to go for the
        // count below to hold.
        host().documents().clear();
        c.prepare();
        // Played with the dialog, so dialogOpened would betray a document that got past the
        // checks.
        TestRun run(1);
        run.answer = c.answer;
        // A refusal is no failure: the run throws 0 and returns it.
        EXPECT_EQ(run.Execute(), 0);
        std::vector<int16_t> alerts;
        for (const auto& a : run.alerts)
            alerts.push_back(a.first);
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(run.asked, c.asked);
        EXPECT_EQ(host().documents().size(), 1u) << "no result document";
        // Nothing is stored in the refused document either.
        EXPECT_TRUE(resources(*host().documents()[0], "VLS ").empty());
        EXPECT_FALSE(run.dialogOpened);
    }
    // A text layer accepted goes on to the dialog.
    host().documents().clear();
    // The same kind of layer as in the last row, now accepted, shows that the answer decides and
    // not the layer.
    Document& doc = rgbDocument(8, 8, 72, "Accepted.psd");
    doc.layerById(addLayer(doc, "Words"))->kind = 3;
    TestRun run(1);
    run.answer = 1;
    EXPECT_EQ(run.Execute(), 0);
    EXPECT_TRUE(run.dialogOpened);
}

TEST_F(VelarisRun, TheDialogGetsTheChainThePreviewsAndTheCards)
{
    // A document with transparency, which adds a channel after the three colours and gives the
    // index 3 checked below.
    Document& doc = host().newDocument("Layered.tif", ImageMode::RGB, 8, 6, 4, 72, true);
    // One visible and one hidden item, to see both values of the mark.
    putSeparation(doc, separationXML({{"Red", {1, 0, 0}}, {"Hidden", {0, 1, 0}, false}}));
    TestRun run(1);
    // A failed ASSERT inside the lambda leaves just the lambda. The flag, set on its last line,
    // shows that all the checks were reached.
    bool checked = false;
    run.insideDialog = [&](TestRun& r) {
        EXPECT_EQ(r.TransparencyIndexOfRun(), 3) << "an RGB layer with transparency";
        NMSeparation* s = r.Separation();
        ASSERT_TRUE(s && r.Snapshot() && r.MarkedSeparation());
        // The marked list has to wrap the live separation; wrapped around the snapshot it would
        // miss the dialog's edits.
        EXPECT_EQ(r.MarkedSeparation()->GetContainer(), s);
        NString name;
        s->AttributeForKey("Name", name);
        // The extension is taken off and the byte order mark does not count.
        EXPECT_EQ(NString::RemoveBOMEncoding(name.Data(4)), "Layered");
        EXPECT_EQ(s->GetAt(0)->UserMark(), 2);
        EXPECT_EQ(s->GetAt(1)->UserMark(), 0);

        // The chain: reader, mask, curve and coloration layers, the last
        // three disabled, with their container ids; two more containers empty.
        CPILayerFilterCTNR* main = r.MainContainer();
        ASSERT_EQ(main->CountFilters(), 4);
        EXPECT_EQ(main->GetFilter(1), static_cast<CPILayerFilter*>(r.MaskLayer()));
        EXPECT_EQ(main->GetFilter(3), static_cast<CPILayerFilter*>(r.ColorationLayer()));
        // An id below 0 would mean that AddFilter had not taken the layer.
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(r.LayerIds()[i], 0);
        EXPECT_NE(r.LayerIds()[0], r.LayerIds()[2]);
        EXPECT_FALSE(main->IsEnableFilter(1));
        EXPECT_FALSE(main->IsEnableFilter(3));
        EXPECT_EQ(r.Container(1)->CountFilters(), 0);
        EXPECT_EQ(r.Container(2)->CountFilters(), 0);
        EXPECT_EQ(r.MaskLayer()->GetSeparation(), s);

        for (int p = 0; p < 2; ++p) {
            CPIPreviewComponentCTNR* preview = r.Preview(p);
            ASSERT_TRUE(preview);
            ASSERT_EQ(preview->CountComponents(), 2);
            EXPECT_EQ(r.Dropper(2 * p)->GetLayerFilter(), main->GetFilter(0)) << "the reader";
            EXPECT_EQ(r.Dropper(2 * p + 1)->GetLayerFilter(), main->GetFilter(1)) << "the mask layer";
        }

        // The card layout's fields are filled from the live separation.
        CLayoutBody* body = r.CardLayout()->GetBody();
        ASSERT_TRUE(body);
        // The card has the coloration colour, the name and the group colour.
        EXPECT_EQ(body->CountItems(), 3);
        ASSERT_TRUE(r.CardFiller());
        EXPECT_EQ(r.CardFiller()->GetSeparation(), s);
        EXPECT_TRUE(r.CardFiller()->FillData(0, body, 0));
        // Two items have the indices 0 and 1, so 2 is the first one past the end.
        EXPECT_FALSE(r.CardFiller()->FillData(2, body, 0)) << "no third item";
        // Nine characters cover the prefix and the base name, which leaves the end of the name
        // open.
        EXPECT_EQ(r.ResultName(0).substr(0, 9), "S-Layered");
        EXPECT_EQ(r.ResultName(1).substr(0, 9), "C-Layered");
        checked = true;
    };
    EXPECT_EQ(run.Execute(), 0);
    EXPECT_TRUE(checked);
    // The accessors give null after Execute, as the clean-up has dropped what the dialog worked
    // with.
    EXPECT_FALSE(run.Separation());
    EXPECT_FALSE(run.Preview(0));
    EXPECT_FALSE(run.MainContainer());
    EXPECT_FALSE(CVelarisRun::gPluginInstance);
}

TEST_F(VelarisRun, TheEyedroppersSpeakTheDialogsMessages)
{
    // Picks one entry out of each table, the numbers the dialog's code has to agree with.
    EXPECT_EQ(CVelarisRun::kReaderDropperMessages[4][1], 16244);
    EXPECT_EQ(CVelarisRun::kMaskDropperMessages[3][1], 16248);
    // The built-in card: 465 bytes with its zero.
    EXPECT_EQ(CVelarisRun::kCardLayoutSize, 465u);
}

TEST_F(VelarisRun, OkStoresCancelLeavesAndGenerateStoresAndWrites)
{
    Document& doc = design("Flowers.tif");
    // Kept as text, so that the comparison after Cancel is made byte for byte.
    const std::string stored = separationXML(kRedBlue);
    putSeparation(doc, stored);
    {
        TestRun run(1);
        run.dialogAnswer = CVelarisRun::kDialogCancel;
        // Empties the live separation first; had Cancel stored anything, the document would show
        // it.
        run.insideDialog = [](TestRun& r) { r.Separation()->Clear(); };
        EXPECT_EQ(run.Execute(), CVelarisRun::kCancel);
        EXPECT_EQ(resources(doc, "VLS "), std::vector<std::string>{stored});
    }
    {
        TestRun run(1);
        run.insideDialog = [](TestRun& r) {
            EXPECT_FALSE(r.SeparationHaveChanges());
            // Removes the second item, so the change test turns from false to true within the same
            // dialog.
            r.Separation()->Erase(1u);
            EXPECT_TRUE(r.SeparationHaveChanges());
        };
        EXPECT_EQ(run.Execute(), 0);
        EXPECT_FALSE(run.changedAtDialog);
        EXPECT_EQ(host().documents().size(), 1u) << "OK makes no new document";
        const auto now = resources(doc, "VLS ");
        ASSERT_EQ(now.size(), 1u);
        // Read back through the parser instead of compared as text, since what matters is that one
        // item is left.
        NMSeparation read;
        NXML xml;
        ASSERT_TRUE(NMBaseXML::ParseText(now[0].data(), unsigned(now[0].size()), xml));
        ASSERT_EQ(read.SetData(xml), 0);
        EXPECT_EQ(read.Size(), 1u);
    }
    {
        // Goes on with the separation that OK stored above, which has one item; hence the one
        // channel expected in the new document.
        TestRun run(1);
        run.dialogAnswer = CVelarisRun::kDialogGenerate;
        EXPECT_EQ(run.Execute(), 0);
        EXPECT_TRUE(run.alerts.empty());
        ASSERT_EQ(host().documents().size(), 2u);
        EXPECT_EQ(host().documents()[1]->alphas.size(), 1u);
    }
    // Any other answer does nothing.
    TestRun other(1);
    // 7 is none of the dialog's answers, so _dispatch neither stores nor generates and the run
    // still ends with 0.
    other.dialogAnswer = 7;
    const auto before = resources(doc, "VLS ");
    EXPECT_EQ(other.Execute(), 0);
    EXPECT_EQ(resources(doc, "VLS "), before);
}

TEST_F(VelarisRun, FailuresAndThrownValuesEndTheRunAndCleanUp)
{
    Document& doc = design("Fails.tif");
    putSeparation(doc, separationXML(kRedBlue));
    // The first row passes its code straight through, the second ends in the catch for everything
    // else, and the third makes the first counted host call fail while the separation is being
    // stored after OK.
    struct TCase {
        const char* what;
        std::function<void()> inside;
        int32_t result;
    } cases[] = {
        {"a thrown code", [] { throw int32_t(-43); }, -43},
        {"a thrown exception", [] { throw std::runtime_error("boom"); }, CVelarisRun::kFbar},
        {"a refused handle at the write", [&] { host().failCall.countdown = 1; }, -108},
    };
    const fs::path file = autosaveFolder() / "Fails.vls";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestRun run(1);
        run.insideDialog = [&](TestRun& r) {
            // Writes the file first and checks that it is there, otherwise its absence after the
            // run would prove nothing.
            r.DoAutorestore();
            EXPECT_TRUE(fs::exists(file));
            c.inside();
        };
        EXPECT_EQ(run.Execute(), c.result);
        EXPECT_FALSE(fs::exists(file)) << "deleted on every path";
        EXPECT_FALSE(run.MainContainer());
        EXPECT_FALSE(CVelarisRun::gPluginInstance);
        // Cleared so that a failure set up in one row cannot strike in the next.
        host().failCall = {};
    }
    // Without a document the host's answer ends the run.
    host().documents().clear();
    TestRun none(1);
    // Any code but 0 will do, as the host chooses it; the point is that the dialog stays closed.
    EXPECT_NE(none.Execute(), 0);
    EXPECT_FALSE(none.dialogOpened);
}

TEST_F(VelarisRun, TheRelayHearsStopAndStartAroundARunWithItsDialog)
{
    design("Relay.tif");
    // Marks the place in the journal, so that messages from setting up the document are not
    // searched.
    const size_t mark = host().journal().mark();
    TestRun run(1);
    EXPECT_EQ(run.Execute(), 0);
    const std::string journal = journalSince(mark);
    const size_t stop = journal.find("'Stop'"), start = journal.find("'Strt'");
    ASSERT_NE(stop, std::string::npos) << journal;
    ASSERT_NE(start, std::string::npos) << journal;
    // The start comes from the clean-up, so it has to follow the stop even though both lie in one
    // journal.
    EXPECT_LT(stop, start);
    EXPECT_NE(journal.find("wtch"), std::string::npos);
    const size_t silentMark = host().journal().mark();
    // Without the dialog the relay is not stopped, and the clean-up then has no reason to start
    // it.
    TestRun silent(2);
    EXPECT_EQ(silent.Execute(), 0);
    EXPECT_EQ(journalSince(silentMark).find("'Stop'"), std::string::npos);
}

TEST_F(VelarisRun, AutorestoreOnTheTimerOfferedAndDeleted)
{
    design("Tile.psd");
    const fs::path file = autosaveFolder() / "Tile.vls";
    {
        TestRun run(1);
        run.dialogAnswer = CVelarisRun::kDialogCancel;
        run.insideDialog = [&](TestRun& r) {
            EXPECT_EQ(NString::RemoveBOMEncoding(r.AutorestorePath()), file.string());
            // Gives the separation something to save, as the document carries none.
            auto* item = new NMSeparationItem();
            item->SetAttributeForKey("Name", "Saved");
            r.Separation()->PushBack(item, false);
            // The timer's function is called with null pointers, so it has to find the running
            // instance without help from its arguments.
            const int32_t timer = host().responders().addTimer(
                [] { EXPECT_TRUE(CVelarisRun::AutorestoreTimerProc(nullptr, nullptr)); });
            // Busy: the tick writes nothing.
            r.mAutorestoreBusy = true;
            // The count of 1 shows that the timer did fire, so the absent file is due to the busy
            // flag.
            EXPECT_EQ(host().responders().fireTimers(), 1);
            EXPECT_FALSE(fs::exists(file));
            r.mAutorestoreBusy = false;
            EXPECT_EQ(host().responders().fireTimers(), 1);
            EXPECT_TRUE(fs::exists(file));
            // Removed inside the dialog, so that it cannot fire after the run has ended.
            host().responders().removeTimer(timer);
        };
        run.Execute();
        EXPECT_TRUE(run.asked.empty()) << "nothing to offer yet";
        EXPECT_FALSE(fs::exists(file)) << "deleted after Cancel";
    }
    // A run that never ended leaves the file; the next run offers it.
    NMSeparation saved;
    auto* item = new NMSeparationItem();
    item->SetAttributeForKey("Name", "Crashed");
    saved.PushBack(item, false);
    // 2 declines and 1 accepts. The file is written anew for each turn because the run before has
    // deleted it.
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        fs::create_directories(file.parent_path());
        NPath path{qeltest::Utf8(file)};
        ASSERT_EQ(saved.Data(path), 0);
        TestRun run(1);
        run.answer = answer;
        run.dialogAnswer = CVelarisRun::kDialogCancel;
        // A number that neither answer can give, so a dialog that did not open would fail the
        // check.
        unsigned items = 99;
        run.insideDialog = [&](TestRun& r) { items = r.Separation()->Size(); };
        EXPECT_EQ(run.Execute(), CVelarisRun::kCancel);
        EXPECT_EQ(run.asked, std::vector<int16_t>{CVelarisRun::kQuestionAutorestore});
        // Accepted, the saved item is there; declined, the separation stays empty, as the document
        // has none of its own.
        EXPECT_EQ(items, answer == 1 ? 1u : 0u);
        // The snapshot is taken after the offer: a restore is no change.
        EXPECT_FALSE(run.changedAtDialog);
        EXPECT_FALSE(fs::exists(file));
    }
    // A silent run offers it too and removes it; a file that does not read
    // leaves the separation without items.
    std::ofstream(file) << "<not a separation";
    // The default answer of 1 accepts the offer, so the broken text really is read.
    TestRun run(1);
    run.dialogAnswer = CVelarisRun::kDialogCancel;
    unsigned items = 99;
    run.insideDialog = [&](TestRun& r) { items = r.Separation()->Size(); };
    run.Execute();
    EXPECT_EQ(items, 0u);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(VelarisRun, AutorestoreFileStaysInsideItsFolder)
{
    // The title tries to step out of the folder; the file still has to lie directly in it, under
    // the last part of the name.
    design("../Escape.psd");
    TestRun run(1);
    std::string path;
    run.insideDialog = [&](TestRun& r) { path = NString::RemoveBOMEncoding(r.AutorestorePath()); };
    run.Execute();
    // Both paths are normalised first, so that a different spelling of the same place does not
    // count.
    EXPECT_EQ(fs::path(path).lexically_normal(), (autosaveFolder() / "Escape.vls").lexically_normal());
}

TEST_F(VelarisRun, MoreThan56ItemsAlertAndRunWithoutTheExtraOnes)
{
    Document& doc = design("Many.tif");
    std::vector<TItem> many;
    // Sixty items, four over the limit, with names and red values that differ from one to the
    // next.
    for (int i = 0; i < 60; ++i)
        many.push_back({"Ink " + std::to_string(i), {float(i) / 60.0f, 0.5f, 0.5f}});
    putSeparation(doc, separationXML(many));
    TestRun run(1);
    unsigned items = 0;
    run.insideDialog = [&](TestRun& r) { items = r.Separation()->Size(); };
    // Too many items lead to an alert and not to a failure, and the dialog opens with the first 56
    // or fewer checked by their count below.
    EXPECT_EQ(run.Execute(), 0);
    EXPECT_EQ(items, 56u);
    ASSERT_EQ(run.alerts.size(), 1u);
    EXPECT_EQ(run.alerts[0].first, CVelarisRun::kAlertTooManyItems);
}

TEST_F(VelarisRun, SilentGenerationMakesOneSpotChannelAnItem)
{
    Document& doc = design("Logo.tif");
    qelTypes::TVRapportInfo tile{};
    psrapport::ResetVRapport(tile, 8, 4, 300000);
    // Gives the source a repeat record, which the result is expected to carry as well.
    doc.resources.push_back({__builtin_bswap32(K("VRap")), {psrapport::VRapportToStored(tile)}});
    std::vector<TItem> items = kRedBlue;
    items.push_back({"", {0, 0, 1}, false}); // unnamed, hidden: still a channel
    const std::string stored = separationXML(items);
    putSeparation(doc, stored);
    // Mode and play are both given: no dialog, and a multichannel document.
    TestRun run(2, CVelarisRun::kModeSeparation);
    EXPECT_EQ(run.Execute(), 0);
    EXPECT_TRUE(run.alerts.empty()) << (run.alerts.empty() ? "" : run.alerts[0].second);
    ASSERT_EQ(host().documents().size(), 2u);
    Document& result = *host().documents()[1];
    // The title keeps its extension in the result's name, unlike the separation's own name; nine
    // characters reach into it.
    EXPECT_EQ(result.title.substr(0, 9), "S-Logo.ti");
    EXPECT_EQ(result.mode, ImageMode::Multichannel);
    // The hidden item counts too: one channel comes from the plain one left by the host and two
    // are created after it.
    ASSERT_EQ(result.alphas.size(), 3u);
    EXPECT_EQ(result.alphas[0].name, "Red");
    EXPECT_EQ(result.alphas[1].name, "Blue");
    // The unnamed item is called by its colour, with blue 1.0 written as 255.
    EXPECT_EQ(result.alphas[2].name, "0,0,255");
    for (const AlphaChannel& a : result.alphas) {
        EXPECT_EQ(a.opacity, 0);
        EXPECT_EQ(a.colorIndicates, K("Spot"));
        EXPECT_EQ(a.colorClass, K("RGBC"));
    }
    // -1 stands in for an absent component, so one that was not written cannot pass as 0.
    EXPECT_EQ(result.alphas[0].color.real(K("Rd  ")).value_or(-1), 255.0);
    EXPECT_EQ(result.alphas[1].color.real(K("Bl  ")).value_or(-1), 255.0);
    EXPECT_EQ(result.alphas[1].color.real(K("Rd  ")).value_or(-1), 0.0);
    // Channels, pixels and resources together make one step.
    EXPECT_EQ(result.history.size(), 1u);
    ASSERT_EQ(resources(result, "XCM ").size(), 1u);
    EXPECT_NE(resources(result, "XCM ")[0].find("Background"), std::string::npos);
    EXPECT_EQ(resources(result, "VRap").size(), 1u);
    // The masks: red is inked on the left half only, blue on the right.
    ASSERT_TRUE(result.alphas[0].plane && result.alphas[1].plane);
    // Columns 0 and 7 lie in different halves of the design, so equal samples would mean that the
    // mask does not follow the colours.
    EXPECT_NE(result.alphas[0].plane->sample(0, 0), result.alphas[0].plane->sample(7, 0));
    EXPECT_NE(result.alphas[1].plane->sample(0, 0), result.alphas[1].plane->sample(7, 0));
    // A silent run generates without storing the separation back.
    EXPECT_EQ(resources(doc, "VLS "), std::vector<std::string>{stored})
        << "the source's separation unchanged";
}

TEST_F(VelarisRun, AnEmptySeparationPlayedSilentlyLeavesOnePlainChannel)
{
    // No separation is put into the document, so the writer returns before the mask pass.
    design("Empty.tif");
    TestRun run(2);
    EXPECT_EQ(run.Execute(), 0);
    ASSERT_EQ(host().documents().size(), 2u);
    Document& result = *host().documents()[1];
    EXPECT_EQ(result.mode, ImageMode::Multichannel);
    // The channel made in place of the grey one is all that is left, still without the spot
    // options.
    ASSERT_EQ(result.alphas.size(), 1u);
    EXPECT_NE(result.alphas[0].colorIndicates, K("Spot")) << "the default options kept";
}

TEST_F(VelarisRun, HybridGenerationIsAnRgbDocumentWithSpotsAfterItsChannels)
{
    // Twelve by six differs from the default size and is not square, so swapped sides would show
    // in the result.
    Document& doc = design("Wizard.tif", 12, 6);
    putSeparation(doc, separationXML(kRedBlue, 1)); // RGB exported, nothing subtracted
    TestRun run(2, CVelarisRun::kModeHybrid);
    EXPECT_EQ(run.Execute(), 0);
    EXPECT_TRUE(run.alerts.empty()) << (run.alerts.empty() ? "" : run.alerts[0].second);
    ASSERT_EQ(host().documents().size(), 2u);
    Document& result = *host().documents()[1];
    // Both modes take the first of the two result names, hence the same prefix as in the
    // multichannel test.
    EXPECT_EQ(result.title.substr(0, 8), "S-Wizard");
    EXPECT_EQ(result.mode, ImageMode::RGB);
    EXPECT_EQ(result.width, 12);
    EXPECT_EQ(result.height, 6);
    // The three colour channels are not counted here, just the two spots after them.
    ASSERT_EQ(result.alphas.size(), 2u);
    EXPECT_EQ(result.alphas[0].name, "Red");
    ASSERT_EQ(resources(result, "XCM ").size(), 1u);
    const std::string xcm = resources(result, "XCM ")[0];
    // The multichannel test looks for another word in the same resource; the flag given to
    // Separation2Coloration follows the mode.
    EXPECT_NE(xcm.find("Pigment"), std::string::npos) << xcm.substr(0, 2000);
    // The RGB channels hold the exported design, no longer plain white.
    ASSERT_FALSE(result.layers.empty());
    const PlanePtr& red = result.layers[0].planes[0];
    const PlanePtr& blue = result.layers[0].planes[2];
    ASSERT_TRUE(red && blue);
    // Columns 0 and 11 are the ends of the row, one red and one blue, so both planes have to
    // differ there.
    EXPECT_NE(red->sample(0, 0), red->sample(11, 0));
    EXPECT_NE(blue->sample(0, 0), blue->sample(11, 0));
    // The composite is selected at the end.
    EXPECT_EQ(result.alphas[0].targeted, false);
}

TEST_F(VelarisRun, AStoppedGenerationClosesItsDocumentWithoutAnAlert)
{
    Document& doc = design("Stop.tif");
    putSeparation(doc, separationXML(kRedBlue));
    // Answers every question about a stop with yes. raiseFilter therefore turns the first failed
    // pass into kAbort.
    struct TStop : CStTestAbort {
        int CustomTest() override { return 1; }
    } stop;
    CStTestAbort::SetTemporaryTestAbort(&stop);
    TestRun silent(2);
    // The result is kept and checked after the old test is back, because the host holds a pointer
    // to the local object until then.
    const int32_t result = silent.Execute();
    CStTestAbort::RestoreTemporaryTestAbort();
    EXPECT_EQ(result, CVelarisRun::kAbort);
    // The stop is the user's own wish and is not reported.
    EXPECT_TRUE(silent.alerts.empty());
    // Just the source is left.
    EXPECT_EQ(host().documents().size(), 1u);
    (void)doc;
}

TEST_F(VelarisRun, AFailedWriteIsReportedOnceAndTheSourceIsSelectedAgain)
{
    Document& doc = design("Broken.tif");
    putSeparation(doc, separationXML(kRedBlue));
    // The channel options fail inside the history step.
    host().failEvent = {K("setd"), -25};
    TestRun silent(2);
    // The code goes from the history step through ExecuteSeparationFilter to Execute unchanged.
    EXPECT_EQ(silent.Execute(), -25) << "a silent play ends with the failure";
    ASSERT_EQ(silent.alerts.size(), 1u);
    EXPECT_EQ(silent.alerts[0].first, CVelarisRun::kAlertSeparationFailed);
    EXPECT_EQ(host().documents().size(), 1u) << "the half-made document is closed";

    // The failure is still armed, so the dialog's Generate meets the same one.
    TestRun dialog(1);
    dialog.dialogAnswer = CVelarisRun::kDialogGenerate;
    EXPECT_EQ(dialog.Execute(), 0) << "the dialog path ends with its alert";
    // The code caught in _dispatch equals mHistoryError, which holds back a second alert.
    EXPECT_EQ(dialog.alerts.size(), 1u) << "shown once, by the history step";
    host().failEvent = {};
    // Closing the result could have left the target anywhere; the source is selected again in both
    // runs.
    EXPECT_EQ(host().target(), &doc);
}

} // namespace
} // namespace qelhost::testing
