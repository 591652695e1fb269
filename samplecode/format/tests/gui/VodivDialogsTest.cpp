// The Vodiv save dialogs in the host, driven as the user drives them: a
// save through each format with the host asking for the format's dialog,
// the nested engraver, plotter, raster and output dialogs, the records the
// saved file carries, Cancel leaving a sub-dialog's record as it was, and
// a document each format refuses, in its own words.
#include "AlertRecord.h"
#include "DialogDriver.h"
#include "DialogManagerAlerts.h"
#include "HostFixture.h"

#include "CPUB_Outputdata.h"
#include "UGrtFile.h"
#include "UPubFile.h"
#include "USepFile.h"
#include "UStorkFields.h"

#include "qelResourceHandlers.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qelhost::testing {
namespace {

using qelhost::DialogAction;

// Returns bytes as uint8_t because the format readers below take a pointer and a size. A missing
// file gives an empty vector.
std::vector<uint8_t> Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Text(wxDialog& dialog, int id)
{
    wxWindow* w = dialog.FindWindow(id);
    if (auto* field = dynamic_cast<wxTextCtrl*>(w))
        return field->GetValue().utf8_string();
    if (auto* control = dynamic_cast<wxControl*>(w))
        return control->GetLabel().utf8_string();
    return "<none>";
}

// An absent popup gives -2, because wxChoice itself answers -1 when nothing is selected.
int Choice(wxDialog& dialog, int id)
{
    auto* popup = dynamic_cast<wxChoice*>(dialog.FindWindow(id));
    return popup ? popup->GetSelection() : -2;
}

// An absent control counts as disabled. wxWidgets also reports a control as disabled while its
// parent is.
bool Enabled(wxDialog& dialog, int id)
{
    wxWindow* w = dialog.FindWindow(id);
    return w && w->IsEnabled();
}

// The id names the dialog the script expects, and press is the button that ends it: 1 accepts and
// 2 cancels throughout these tests.
DialogScript Script(int32_t id, std::vector<DialogAction> actions, int32_t press)
{
    DialogScript s;
    s.expectId = id;
    s.actions = std::move(actions);
    s.press = press;
    return s;
}

// Wraps a look at the dialog as a Wait action whose condition is met at the first call, so the
// look happens at its own place between the entries around it. The callbacks passed in capture the
// test's locals by reference, so those locals must outlive the save.
DialogAction Check(std::function<void(wxDialog&)> look)
{
    return {0, DialogAction::Wait, "", 0, [look](wxDialog& d) {
                look(d);
                return true;
            }};
}

// Save and Scripted each set formatDialogs before they save, so a test may call them in either
// order. Scripted gives the bytes a document yields with no dialog involved, the baseline for the
// Cancel tests.
struct VodivDialogs : HostFixture {
    Document& Bitmap(int32_t width, int32_t height)
    {
        // 254 dots per inch is 10 per millimetre, so a 40 by 30 document measures 4 by 3 mm. Tests
        // that type millimetres rely on this.
        Document& doc = host().newDocument("Bits", ImageMode::Bitmap, 1, width, height, 254);
        PlanePtr plane = doc.channelPlane(1);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                plane->setSample(x, y, uint32_t((x + y) % 3 == 0));
        return doc;
    }
    Document& Plain(ImageMode mode, int32_t width, int32_t height)
    {
        // Nothing is drawn: the tests using this look at records, dialog fields and refusals, not
        // at particular pixel values.
        return host().newDocument("Plain", mode, 8, width, height, 254);
    }
    // Saves with the dialogs driven by the scripts; the host's error code, 0 for a save.
    int Save(Document& doc, const std::string& path, std::vector<DialogScript> scripts, DialogDriver& driver)
    {
        host().config().formatDialogs = true;
        // The scripts have to be queued before the save, since the dialogs come up while
        // saveWithFormat is still running.
        driver.driveQueue(std::move(scripts));
        try {
            host().saveWithFormat(doc, path);
        } catch (const HostError& e) {
            // Only HostError becomes a code. Another exception leaves Save and fails the test by
            // itself.
            return e.code();
        }
        return 0;
    }
    // The same save without dialogs: the records the document alone gives.
    std::vector<uint8_t> Scripted(Document& doc, const std::string& name)
    {
        host().config().formatDialogs = false;
        // The file stays in the test's directory under this name, so a later save may aim at it
        // again.
        const std::string path = dir() / name;
        host().saveWithFormat(doc, path);
        return Slurp(path);
    }
};

TEST_F(VodivDialogs, SepEngraverSettingsAndTheCompressedBoxReachTheFile)
{
    Document& doc = Bitmap(40, 30); // the record's pixels down: the document's 30 rows
    // rasterButton starts at the value the test rejects, so a check that never ran would fail
    // rather than pass.
    std::string dropShown, typedShown;
    bool rasterButton = true, sepCompressedAtStart = true;
    DialogDriver driver(host());
    std::vector<DialogScript> scripts;
    // The scripts stand in the order the dialogs open: control 5 of the save dialog opens the
    // engraver, which the second script answers. Control 7 is the compression box, pressed once to
    // turn it over.
    scripts.push_back(Script(16001,
                             {Check([&](wxDialog& d) {
                                  // Remembers the box as the dialog first shows it. The file is
                                  // later compared with the opposite, so the test does not depend
                                  // on which default the record has.
                                  sepCompressedAtStart = static_cast<wxCheckBox*>(d.FindWindow(7))->GetValue();
                              }),
                              {5, DialogAction::Press, "", 0},
                              {7, DialogAction::Press, "", 0}},
                             1));
    // Field 5 is filled twice. The fraction is read back as typed, then 1.2 replaces it, and that
    // last entry is the one the file must carry. 12345678901 is beyond any 32-bit integer (at most
    // 4294967295), so the repeat field has to bound it. The 3 beside popup 11 is the position to
    // pick.
    scripts.push_back(Script(16040,
                             {{5, DialogAction::Enter, "1/3", 0},
                              Check([&](wxDialog& d) {
                                  dropShown = Text(d, 5);
                                  rasterButton = Enabled(d, 74);
                              }),
                              {11, DialogAction::Press, "", 3},
                              {17, DialogAction::Enter, "Roll 7", 0},
                              {8, DialogAction::Enter, "12345678901", 0},
                              {13, DialogAction::Enter, "123.25", 0},
                              // 1.2 mm at 10 dots per millimetre.
                              {5, DialogAction::Enter, "1.2", 0},
                              Check([&](wxDialog& d) { typedShown = Text(d, 5); })},
                             1));
    const std::string path = dir() / "e.sep";
    // An ASSERT, because everything after it reads the file this save writes.
    ASSERT_EQ(Save(doc, path, std::move(scripts), driver), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(dropShown, "1/3");
    EXPECT_FALSE(rasterButton);
    const std::vector<uint8_t> file = Slurp(path);
    const USepFile::TImage image = USepFile::Read(file.data(), file.size());
    // The reference points into image, so image must stay alive as long as r is used.
    const CSTK_SEP_Header& r = *image.record;
    EXPECT_EQ(r.EngravingMode(), 3);
    EXPECT_EQ(r.GetRemark(), "Roll 7");
    EXPECT_FLOAT_EQ(r.EngravingFocus(), 123.25f);
    EXPECT_LE(r.Repeats(), 100000u); // the integer field's bound, then the record's
    // At 10 dots per millimetre this is 1.2 * 10 = 12 rows. Taking the factor from the record
    // keeps the check in step with the resolution really stored.
    EXPECT_EQ(r.Drop(), uint32_t(1.2 * double(r.ResY())));
    EXPECT_EQ(typedShown, "1.200");
    EXPECT_NE(r.Compressed(), sepCompressedAtStart);
}

TEST_F(VodivDialogs, SepCancelOfTheEngraverPutsItsRecordBackAndCancelWritesNothing)
{
    Document& doc = Bitmap(24, 16);
    // Taken before any dialog is driven. Comparing whole files later shows that no field of either
    // cancelled record leaked through, including those the test does not name.
    const std::vector<uint8_t> plain = Scripted(doc, "plain.sep");
    {
        DialogDriver driver(host());
        std::vector<DialogScript> scripts;
        // Controls 5 and 6 open the engraver and then the plotter, the order of the two scripts
        // that follow. Both are cancelled while this dialog is accepted, so a file is still
        // written.
        scripts.push_back(Script(16001, {{5, DialogAction::Press, "", 0}, {6, DialogAction::Press, "", 0}}, 1));
        scripts.push_back(Script(16040,
                                 {{13, DialogAction::Enter, "321", 0},
                                  {8, DialogAction::Enter, "7", 0},
                                  {27, DialogAction::Press, "", 0},
                                  {5, DialogAction::Enter, "1/2", 0}},
                                 2));
        // The plotter gets a number and a text, so both kinds of field have something to lose on
        // Cancel.
        scripts.push_back(Script(16030,
                                 {{15, DialogAction::Enter, "99", 0}, {17, DialogAction::Enter, "gone", 0}}, 2));
        const std::string path = dir() / "c.sep";
        ASSERT_EQ(Save(doc, path, std::move(scripts), driver), 0);
        EXPECT_TRUE(driver.failure().empty()) << driver.failure();
        EXPECT_EQ(Slurp(path), plain);
    }
    // Cancel of the save dialog after its boxes changed: no file, the old one stays.
    const std::string kept = dir() / "plain.sep";
    // The first driver ended with its block, so only one driver is attached to the host at a time.
    DialogDriver driver(host());
    std::vector<DialogScript> scripts;
    scripts.push_back(Script(16001, {{7, DialogAction::Press, "", 0}, {8, DialogAction::Press, "", 0}}, 2));
    // The target is the file already written from the same document, so its unchanged bytes prove
    // that the cancelled save neither emptied nor replaced it.
    EXPECT_EQ(Save(doc, kept, std::move(scripts), driver), 1);
    EXPECT_EQ(Slurp(kept), plain);
}

TEST_F(VodivDialogs, SepPlotterEditsThePlottingResolutionAndBoundsItsFields)
{
    Document& doc = Bitmap(40, 30);
    std::string resolutionDown, resolutionDownAfter;
    int mode = -1;
    DialogDriver driver(host());
    std::vector<DialogScript> scripts;
    // Control 6 opens the plotter, which the next script answers.
    scripts.push_back(Script(16001, {{6, DialogAction::Press, "", 0}}, 1));
    // The order matters: field 4, the height, is entered last, so the final look sees the
    // resolution down worked out from it and not the 99 typed into field 7.
    scripts.push_back(Script(16030,
                             {Check([&](wxDialog& d) { resolutionDown = Text(d, 7); }),
                              {6, DialogAction::Enter, "12.5", 0},
                              // Without a raster record the resolution down is only shown.
                              {7, DialogAction::Enter, "99", 0},
                              {13, DialogAction::Press, "", 2},
                              {11, DialogAction::Enter, "-5", 0},
                              {12, DialogAction::Enter, "7.25", 0},
                              {4, DialogAction::Enter, "10", 0},
                              Check([&](wxDialog& d) {
                                  // Read inside the dialog while its window still exists; after
                                  // the save there is nothing left to ask.
                                  resolutionDownAfter = Text(d, 7);
                                  mode = Choice(d, 13);
                              })},
                             1));
    const std::string path = dir() / "p.sep";
    ASSERT_EQ(Save(doc, path, std::move(scripts), driver), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    const std::vector<uint8_t> file = Slurp(path);
    const USepFile::TImage image = USepFile::Read(file.data(), file.size());
    const CSTK_SEP_Header& r = *image.record;
    EXPECT_EQ(r.PlottingMode(), 2);
    EXPECT_EQ(mode, 2);
    // The field's own bound (0) comes before the record's (-2000).
    EXPECT_FLOAT_EQ(r.StartDeltaX(), 0.f);
    // Inside the bounds, so it arrives unchanged, unlike the -5 beside it, which was raised to 0.
    EXPECT_FLOAT_EQ(r.StartDeltaY(), 7.25f);
    EXPECT_NEAR(r.PlotResX(), 12.5f, 1e-3);
    // Pixels down over the height on film, 30 / 10 once the height is 10.
    EXPECT_FALSE(resolutionDown.empty());
    EXPECT_NEAR(r.HeightOnFilm(), 10.f, 1e-3);
    // The document has 30 rows and the height is 10, so 30 / 10 is shown with three decimals.
    EXPECT_EQ(resolutionDownAfter, "3.000");
}

TEST_F(VodivDialogs, GrtRasterSettingsStayWhenTheEngraverIsCancelled)
{
    Document& doc = Plain(ImageMode::Gray, 20, 12);
    const std::vector<uint8_t> plain = Scripted(doc, "plain.grt");
    // Both flags start false and both positions at -1, values the checks below reject, so a look
    // that never ran cannot pass.
    bool nameOff = false, nameOn = false;
    int shape = -1, threshold = -1;
    DialogDriver driver(host());
    std::vector<DialogScript> scripts;
    scripts.push_back(Script(16001, {{5, DialogAction::Press, "", 0}}, 1));
    // Control 74 opens the raster dialog from within the engraver. The raster dialog is accepted
    // and the engraver then cancelled, which separates the two records: only the engraver's goes
    // back.
    scripts.push_back(Script(16040,
                             {{74, DialogAction::Press, "", 0},
                              {6, DialogAction::Enter, "40", 0},
                              {14, DialogAction::Enter, "555", 0}},
                             2));
    // The shape must be picked before the name is typed, because field 8 is enabled only once
    // position 8 is chosen in popup 3. The two looks record its state on either side of that step.
    scripts.push_back(Script(16050,
                             {Check([&](wxDialog& d) {
                                  shape = Choice(d, 3);
                                  threshold = Choice(d, 4);
                                  nameOff = !Enabled(d, 8);
                              }),
                              {3, DialogAction::Press, "", 8},
                              Check([&](wxDialog& d) { nameOn = Enabled(d, 8); }),
                              {4, DialogAction::Press, "", 2},
                              {5, DialogAction::Enter, "12.5", 0},
                              {7, DialogAction::Enter, "-300.5", 0},
                              {8, DialogAction::Enter, "Star", 0}},
                             1));
    const std::string path = dir() / "r.grt";
    ASSERT_EQ(Save(doc, path, std::move(scripts), driver), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_TRUE(nameOff);
    EXPECT_TRUE(nameOn);
    const std::vector<uint8_t> file = Slurp(path);
    const UGrtFile::TImage image = UGrtFile::Read(file.data(), file.size());
    // The file saved without dialogs tells what the popups should have opened on and what the
    // cancelled engraver should have gone back to.
    const UGrtFile::TImage before = UGrtFile::Read(plain.data(), plain.size());
    // The popups open on the record's own shape and threshold.
    EXPECT_EQ(shape, UStorkFields::ShapePosition(before.raster->Type(), before.raster->Threshold()));
    EXPECT_EQ(threshold, UStorkFields::ThresholdPosition(before.raster->Threshold()));
    // The record does not store popup positions: position 8 of the shape popup is written as type
    // 6, and position 2 of the threshold popup as -3.
    EXPECT_EQ(image.raster->Type(), 6);
    EXPECT_EQ(image.raster->Threshold(), -3);
    EXPECT_FLOAT_EQ(image.raster->Size(), 12.5f);
    EXPECT_FLOAT_EQ(image.raster->Angle(), -300.5f);
    EXPECT_EQ(image.raster->GetDotName(), "Star");
    // 40 was typed in the cancelled engraver dialog, yet it stays, because it is kept in the
    // raster record and not among the settings Cancel puts back.
    EXPECT_FLOAT_EQ(image.raster->ResX(), 40.f);
    // The engraver's own settings went back with its Cancel.
    ASSERT_TRUE(image.sep && before.sep);
    // Compared with the earlier file and not with a fixed number, so the test holds whatever power
    // the record starts with.
    EXPECT_FLOAT_EQ(image.sep->LaserPower(), before.sep->LaserPower());
}

TEST_F(VodivDialogs, PubRgbChoosesFifteenBitsAndTheOutputDropReadsAFraction)
{
    Document& doc = Plain(ImageMode::RGB, 16, 10);
    int typeShown = -1;
    bool typeEnabled = false;
    std::string dropShown;
    double heightShown = 0;
    DialogDriver driver(host());
    std::vector<DialogScript> scripts;
    // The popup opens at position 4 for an RGB document and is enabled, so there is a choice to
    // make. Position 0 is picked, and control 6 then opens the output dialog.
    scripts.push_back(Script(16001,
                             {Check([&](wxDialog& d) {
                                  typeShown = Choice(d, 5);
                                  typeEnabled = Enabled(d, 5);
                              }),
                              {5, DialogAction::Press, "", 0},
                              {6, DialogAction::Press, "", 0}},
                             1));
    // The fraction is typed first, and the look then takes the height from field 4 of the same
    // dialog, so the expected drop is worked out from what the user would see.
    scripts.push_back(Script(16020,
                             {{5, DialogAction::Enter, "1/2", 0},
                              Check([&](wxDialog& d) {
                                  dropShown = Text(d, 5);
                                  heightShown = std::stod(Text(d, 4));
                              }),
                              {8, DialogAction::Enter, "99999999999", 0},
                              {19, DialogAction::Press, "", 2}},
                             1));
    const std::string path = dir() / "o.pub";
    ASSERT_EQ(Save(doc, path, std::move(scripts), driver), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(typeShown, 4);
    EXPECT_TRUE(typeEnabled);
    EXPECT_EQ(dropShown, "1/2");
    const std::vector<uint8_t> file = Slurp(path);
    const UPubFile::TImage image = UPubFile::Read(file.data(), file.size());
    // Position 0, picked in the save dialog, is the stored file type as well.
    EXPECT_EQ(image.header.FileType(), 0);
    ASSERT_TRUE(image.output);
    const CPUB_Outputdata output(image.output->data());
    // "1/2" means half the height shown. The tolerance covers the height being read from rounded
    // text.
    EXPECT_NEAR(output.DropScreen(), heightShown / 2, 1e-3);
    EXPECT_EQ(output.OutputType(), 2);
    // 99999999999 does not fit in 32 bits. The test asks only that the stored count lies from 1 to
    // 9999, not which value the field settles on.
    EXPECT_GE(output.Repeats(), 1);
    EXPECT_LE(output.Repeats(), 9999);
}

TEST_F(VodivDialogs, PubOutputCancelRestoresTheWholeRecordAndGrayShowsItsTypeDisabled)
{
    Document& doc = Plain(ImageMode::Gray, 16, 10);
    const std::vector<uint8_t> plain = Scripted(doc, "plain.pub");
    // The opposites of what is expected, so the look into the dialog must really have run.
    int typeShown = -1;
    bool typeEnabled = true;
    DialogDriver driver(host());
    std::vector<DialogScript> scripts;
    scripts.push_back(Script(16001,
                             {Check([&](wxDialog& d) {
                                  typeShown = Choice(d, 5);
                                  typeEnabled = Enabled(d, 5);
                              }),
                              {6, DialogAction::Press, "", 0}},
                             1));
    // Three fields and two popups are changed before Cancel. The comparison with the whole plain
    // file covers these and the rest of the record at once.
    scripts.push_back(Script(16020,
                             {{14, DialogAction::Enter, "900", 0},
                              {16, DialogAction::Enter, "200", 0},
                              {8, DialogAction::Enter, "3", 0},
                              {53, DialogAction::Press, "", 5},
                              {52, DialogAction::Press, "", 3}},
                             2));
    const std::string path = dir() / "c.pub";
    ASSERT_EQ(Save(doc, path, std::move(scripts), driver), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    // A grayscale document leaves no choice of type: the popup shows position 1 and cannot be
    // changed.
    EXPECT_EQ(typeShown, 1);
    EXPECT_FALSE(typeEnabled);
    EXPECT_EQ(Slurp(path), plain);
}

// A document a format cannot write: the format shows what it refuses and
// why, the host's failure is told in those words, and nothing is written.
TEST_F(VodivDialogs, EachFormatRefusesADocumentInItsOwnWords)
{
    // Both objects are built on the host before the first save and live through the whole loop, so
    // every case runs under the same conditions.
    DialogManagerAlerts answers(host());
    AlertRecord record(host());
    const std::string refused = "This format cannot save a document of this colour mode. ";
    struct Case {
        const char* format;
        const char* file;
        ImageMode mode;
        const char* why;
    } cases[] = {
        {"RotarySepFormat", "grey.sep", ImageMode::Gray,
         "The document is Grayscale, 8 bits a channel; SEP files hold bitmaps only."},
        {"RotaryGrtFormat", "colour.grt", ImageMode::RGB,
         "The document is RGB Color, 8 bits a channel; GRT files hold 8-bit grayscale images only."},
        {"RotaryPubFormat", "inks.pub", ImageMode::CMYK,
         "The document is CMYK Color, 8 bits a channel; PUB files hold bitmaps and 8-bit grayscale, indexed "
         "colour or RGB images only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Document& doc = Plain(c.mode, 8, 8);
        const std::string path = dir() / c.file;
        // The host is called directly and not through Save, which would keep the code and drop the
        // message compared here.
        try {
            host().saveWithFormat(doc, path);
            ADD_FAILURE() << "the document was written";
        } catch (const HostError& e) {
            EXPECT_EQ(e.code(), 1);
            // The whole sentence is compared: the first case must begin "RotarySepFormat refused
            // to write grey.sep: " and go on with the refusal and its reason. The file appears by
            // name, without its directory.
            EXPECT_EQ(std::string(e.what()),
                      std::string(c.format) + " refused to write " + c.file + ": " + refused + c.why);
        }
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

} // namespace
} // namespace qelhost::testing

// The window tests' toolkit: the host's own application, running before
// any format is called, with the dialog manager's resource handlers.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests ends before the toolkit starts, so it works where no display exists.
    // InitGoogleTest has to run first, since it sets this flag and takes its own options out of
    // argv before wxWidgets sees them.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // wxWidgets takes over the application object; wxEntryCleanup deletes it.
    wxApp::SetInstance(new wxApp());
    // These are the steps wxEntry would take, done by hand because the tests run in place of the
    // main loop. wxTheApp is touched only if the start succeeded.
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    // SetActiveTarget hands back the previous target, which the caller has to delete. Logging to
    // the standard error keeps messages from opening windows no script would answer.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    // A toolkit assertion fails the test instead of opening its own window.
    wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg) {
        ADD_FAILURE() << file.utf8_string() << ":" << line << ": " << cond.utf8_string() << " " << msg.utf8_string();
    });
    // Handlers must be registered before a resource that needs them is loaded, hence before the
    // first test.
    qelAddResourceHandlers();
    // The result is kept so that the toolkit can be shut down before the process returns it.
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
