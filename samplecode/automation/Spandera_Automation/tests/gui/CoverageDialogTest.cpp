// The ink coverage plug-in's bundle in the host, with its dialog driven: the
// 'Exec' reply and the other commands' results, a menu run cancelled (its column
// titles bold), a run
// without 'Cmd ' that shows the dialog, the XML report chosen in the popup
// and written where the save question answered, a cancelled save question
// that keeps the dialog open and writes nothing, the dialog grown
// taller, the rows' channel thumbnails and readings read back from the
// list as it draws them.
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "HostFixture.h"
#include "QelViewSnapshot.h"
#include "TempDir.h"

#include <cairo.h>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

const char* const kEvent = "SpanderaAutomation_UniqueString";

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CoveragePlugin : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        _root = std::make_unique<qeltest::TempDir>();
        _env = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        HostFixture::SetUp();
        qelhost::Document& doc = rgbDocument(32, 20, 72, "Design.psd");
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 32; ++x) {
                doc.layers[0].planes[0]->setSample(x, y, 0);
                doc.layers[0].planes[1]->setSample(x, y, x < 16 ? 0 : 255);
                doc.layers[0].planes[2]->setSample(x, y, 255);
            }
    }
    qelhost::Descriptor command(const char (&code)[5])
    {
        qelhost::Descriptor d;
        d.put(K("Cmd "), qelhost::Item::enumerated(K("TCmd"), K(code)));
        return d;
    }
    fs::path folder() const { return _root->path(); }

    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> _env;
};

// The readings as the list draws them: the grey and coverage cells of the
// two rows the list shows whole (red and green: 100 and 50 %), each as its
// pixels in the list's picture. Before the measurement every cell shows the
// same "---"; once it has run each row its own readings.
struct TReadingCells {
    bool drawn = false;
    std::vector<std::vector<uint32_t>> cells; // red grey, red coverage, green grey, green coverage
};

TReadingCells readingCells(wxWindow& list)
{
    TReadingCells seen;
    cairo_surface_t* picture = qelmacui::SnapshotView(&list);
    if (!picture)
        return seen;
    cairo_surface_flush(picture);
    const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    const auto pixel = [&](int x, int y) {
        const auto* row = cairo_image_surface_get_data(picture) + y * cairo_image_surface_get_stride(picture);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    };
    // The row layout's reading fields: 10 points high from 90, the grey's
    // ending at 245 and the coverage's at 315 (one point a pixel).
    for (int row = 0; row < 2; ++row)
        for (int right : {245, 315}) {
            std::vector<uint32_t> cell;
            for (int y = row * 105 + 88; y < row * 105 + 102 && y < height; ++y)
                for (int x = right - 50; x < right + 2 && x < width; ++x)
                    cell.push_back(pixel(x, y));
            seen.cells.push_back(cell);
        }
    cairo_surface_destroy(picture);
    seen.drawn = true;
    return seen;
}

bool inked(const std::vector<uint32_t>& cell)
{
    return std::any_of(cell.begin(), cell.end(), [&](uint32_t p) { return p != cell.front(); });
}

// What keeps the list from showing each row's readings: "" once every
// reading cell of the two rows is drawn and the rows' cells of each column
// differ.
std::string readingsMissing(wxDialog& dialog)
{
    wxWindow* list = wxWindow::FindWindowByName("9", &dialog);
    if (!list)
        return "no list";
    const TReadingCells cells = readingCells(*list);
    if (!cells.drawn || cells.cells.size() != 4)
        return "no picture of the list";
    for (const auto& cell : cells.cells)
        if (cell.empty() || !inked(cell))
            return "a reading cell is blank";
    for (int column = 0; column < 2; ++column)
        if (cells.cells[size_t(column)] == cells.cells[size_t(2 + column)])
            return "the red and the green row show the same reading";
    return "";
}

TEST_F(CoveragePlugin, ExecAnswersTheReportAndOtherCommandsUnkn)
{
    std::optional<qelhost::Descriptor> reply;
    ASSERT_EQ(play(kEvent, command("Exec"), 2, &reply), 0);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->enumerated(K("Rslt"))->value, K("OK  "));
    const std::string xml = reply->text(K("XCvg")).value_or("");
    EXPECT_NE(xml.find("<Document name=\"Design.psd\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Channel name=\"Green\" index=\"1\" gray=\"50.00%\" coverage=\"50.00%\"/>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(host().journal().matching("history begin").size(), 1u);

    // Another command, silent, is measured and written by the export mode;
    // this document has no file, so there is no folder for the report: the
    // run fails with -43, writes no file and no reply (the reply of another
    // command, 'Unkn', is checked end to end on a document with a file).
    reply.reset();
    EXPECT_EQ(play(kEvent, command("Zzzz"), 2, &reply), -43);
    EXPECT_TRUE(!reply || reply->find(K("Rslt")) == nullptr);
    EXPECT_FALSE(fs::exists(fs::current_path() / ".txt"));
}

TEST_F(CoveragePlugin, AMenuRunCancelledEndsWithMinus128)
{
    qelhost::DialogDriver driver(host());
    qelhost::DialogScript script;
    script.expectId = 16000;
    int boldTitles = 0;
    script.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                                  for (const char* title : {"5", "6", "7"})
                                      if (wxWindow* item = wxWindow::FindWindowByName(title, &dialog))
                                          boldTitles += item->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD;
                                  return true;
                              }});
    script.press = 2;
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_TRUE(driver.found());
    // The column titles are in the bold palette font.
    EXPECT_EQ(boldTitles, 3);
}

TEST_F(CoveragePlugin, ADescriptorWithoutACommandShowsTheDialogAndAnswersNoCd)
{
    qelhost::DialogDriver driver(host());
    qelhost::DialogScript script;
    script.expectId = 16000;
    script.press = 2;
    driver.drive(script);
    qelhost::Descriptor d;
    d.put(K("Valu"), qelhost::Item::integer(1));
    // Silent, but without 'Cmd ' the dialog is shown.
    EXPECT_EQ(play(kEvent, d, 2), -128);
    EXPECT_TRUE(driver.found());
}

TEST_F(CoveragePlugin, TheXmlReportChosenInThePopupIsWrittenWhereTheUserSaid)
{
    const fs::path target = folder() / "chosen.xml";
    host().responders().fileAnswers.push_back(target.string());
    qelhost::DialogDriver driver(host());
    qelhost::DialogScript script;
    script.expectId = 16000;
    // The readings are there once the timer has measured.
    script.actions.push_back(
        {0, qelhost::DialogAction::Wait, "", 0, [](wxDialog& dialog) { return readingsMissing(dialog).empty(); }});
    script.actions.push_back({11, qelhost::DialogAction::Press, "", 1});
    script.press = 1;
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_EQ(driver.failure(), "");
    const std::string xml = readAll(target);
    EXPECT_NE(xml.find("<Channel name=\"Green\" index=\"1\" gray=\"50.00%\" coverage=\"50.00%\"/>"),
              std::string::npos)
        << xml;
}

TEST_F(CoveragePlugin, ACancelledSaveQuestionKeepsTheDialogOpenAndWritesNothing)
{
    host().responders().fileAnswers.push_back(std::nullopt);
    qelhost::DialogDriver driver(host());
    qelhost::DialogScript script;
    script.expectId = 16000;
    // OK asks where to save; the user cancels; the dialog stays and Cancel
    // ends it.
    script.actions.push_back({1, qelhost::DialogAction::Press, "", 0});
    script.press = 2;
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_FALSE(driver.timedOut());
    // The proposal is the document's title with the report's extension.
    ASSERT_EQ(host().responders().proposedPaths.size(), 1u);
    EXPECT_EQ(fs::path(host().responders().proposedPaths[0]).filename(), "Design.txt");
    for (const auto& entry : fs::recursive_directory_iterator(folder()))
        EXPECT_NE(entry.path().extension(), ".txt") << entry.path();
}

} // namespace

namespace {

TEST_F(CoveragePlugin, GrowingTheDialogKeepsTheButtonsAtTheBottomAndItsWidthFixed)
{
    qelhost::DialogDriver driver(host());
    qelhost::DialogScript script;
    script.expectId = 16000;
    int okTop = -1, listHeight = -1, width = -1, stage = 0;
    bool moved = false;
    script.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                                  wxWindow* ok = wxWindow::FindWindowByName("1", &dialog);
                                  wxWindow* list = wxWindow::FindWindowByName("9", &dialog);
                                  if (!ok || !list)
                                      return true;
                                  if (stage == 0) {
                                      // The sizes before the resize are read once the dialog
                                      // is on the screen and its layout has stood still for a
                                      // tick: on a busy machine the toolkit's first size comes
                                      // after the driver first finds the dialog.
                                      const int nowOk = ok->GetPosition().y, nowList = list->GetSize().y,
                                                nowWidth = dialog.GetSize().x;
                                      const bool still = dialog.IsShownOnScreen() && nowOk == okTop &&
                                                         nowList == listHeight && nowWidth == width;
                                      okTop = nowOk;
                                      listHeight = nowList;
                                      width = nowWidth;
                                      if (!still)
                                          return false;
                                      dialog.SetSize(width + 80, dialog.GetSize().y + 100);
                                      stage = 1;
                                      return false;
                                  }
                                  // Asked on the driver's ticks until the layout follows
                                  // the new size; the driver's watchdog bounds the wait.
                                  moved = ok->GetPosition().y == okTop + 100 &&
                                          list->GetSize().y == listHeight + 100 && dialog.GetSize().x == width;
                                  return moved;
                              }});
    script.press = 2;
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_TRUE(moved) << "OK at " << okTop << ", list " << listHeight << " high, width " << width;
}

// Rows are 105 pixels high; each thumbnail shows the 32 x 20 design whole,
// never enlarged, centred in 80 x 80 pixels from (5, 5): the points read
// lie a few pixels either side of its centre (45, 45). Red is 0 all over,
// green 0 on the left half and 255 on the right, blue 255; beside the
// design the list's own colour.
TEST_F(CoveragePlugin, TheRowsShowTheirChannelsThumbnails)
{
    qelhost::DialogDriver driver(host());
    qelhost::DialogScript script;
    script.expectId = 16000;
    std::string seen = "no picture of the list";
    script.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                                  wxWindow* list = wxWindow::FindWindowByName("9", &dialog);
                                  if (!list)
                                      return true;
                                  cairo_surface_t* picture = qelmacui::SnapshotView(list);
                                  // Asked on the driver's ticks until the list has drawn
                                  // its thumbnails; the driver's watchdog bounds the wait.
                                  if (!picture)
                                      return false;
                                  cairo_surface_flush(picture);
                                  const auto grey = [&](int x, int y) {
                                      const auto* row = cairo_image_surface_get_data(picture) +
                                                        y * cairo_image_surface_get_stride(picture);
                                      const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
                                      return int((v >> 16 & 0xFF) + (v >> 8 & 0xFF) + (v & 0xFF)) / 3;
                                  };
                                  const int red = grey(45, 45), greenLeft = grey(41, 105 + 45),
                                            greenRight = grey(49, 105 + 45), blue = grey(45, 210 + 45),
                                            outside = grey(20, 45);
                                  cairo_surface_destroy(picture);
                                  seen = "red " + std::to_string(red) + ", green " + std::to_string(greenLeft) +
                                         "/" + std::to_string(greenRight) + ", blue " + std::to_string(blue) +
                                         ", beside the design " + std::to_string(outside);
                                  const bool shown = red < 8 && blue > 247 && std::abs(greenLeft - red) < 8 &&
                                                     std::abs(greenRight - blue) < 8 && std::abs(outside - red) > 40 &&
                                                     std::abs(outside - blue) > 40;
                                  if (shown) {
                                      seen.clear();
                                      return true;
                                  }
                                  return false;
                              }});
    script.press = 2;
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_EQ(seen, "");
}

// The readings replace "---" once the dialog's timer has measured, without
// anything the user does: the red and the green row show their own
// readings, and no reading cell is left blank.
TEST_F(CoveragePlugin, TheReadingsReplaceTheDashesOnceTheTimerHasMeasured)
{
    qelhost::DialogDriver driver(host());
    qelhost::DialogScript script;
    script.expectId = 16000;
    std::string missing = "the dialog was not seen";
    // Asked on the driver's ticks until the readings are drawn; the
    // driver's watchdog bounds the wait.
    script.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                                  missing = readingsMissing(dialog);
                                  return missing.empty();
                              }});
    script.press = 2;
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(missing, "");
}

// The dialog as a user first sees it: on the display, every item inside
// it (OK, Cancel and the report popup not cut off at the bottom), every
// text drawn (the screenshot is kept), and each column title over its
// column of the rows: the name's title starts where the names start, the
// grey and coverage titles end where their right-justified readings end
// (the row layout's fields: name from 5, grey up to 245, coverage up to
// 315 points of the row, one point a pixel).
TEST_F(CoveragePlugin, TheDialogFitsTheScreenShowsItsTextAndItsTitlesStandOverTheirColumns)
{
    qelhost::DialogDriver driver(host());
    qelhost::DialogScript script;
    script.expectId = 16000;
    qelhost::testing::DialogInspection seen;
    wxRect list, name, gray, coverage;
    script.actions.push_back(qelhost::testing::InspectWhenDrawn("ink-coverage-dialog", seen));
    script.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& dialog) {
                                  const auto at = [&](const char* id) {
                                      wxWindow* item = wxWindow::FindWindowByName(id, &dialog);
                                      return item ? item->GetRect() : wxRect();
                                  };
                                  list = at("9");
                                  name = at("5");
                                  gray = at("6");
                                  coverage = at("7");
                                  return true;
                              }});
    script.press = 2;
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_FALSE(driver.timedOut());
    ASSERT_TRUE(seen.inspected);
    EXPECT_TRUE(seen.faults.empty()) << seen.report();
    EXPECT_FALSE(seen.screenshot.empty());
    ASSERT_FALSE(list.IsEmpty());
    EXPECT_NEAR(name.GetLeft(), list.GetLeft() + 5, 2);
    EXPECT_NEAR(gray.GetRight() + 1, list.GetLeft() + 245, 2);
    EXPECT_NEAR(coverage.GetRight() + 1, list.GetLeft() + 315, 2);
}

} // namespace
