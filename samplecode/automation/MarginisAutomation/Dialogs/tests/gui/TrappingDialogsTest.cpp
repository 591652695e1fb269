// The trapping dialogs in the host through the bundle, driven as the user
// drives them: the tolerance slider and field, the parameters grid for two
// and for many channels (its size, hardness, shape, method and fill
// controls, the live box, OK and Cancel), the stored settings the main
// dialog's Store writes, and the preview, which draws the trapped design in
// the channels' colours and draws again after each change.
//
// The grid's items are made after the resource's own (ids from 16 on): per
// row a column header, a row header and the row name, then the cells row
// by row, a diagonal cell one frame, any other seven items (frame, size,
// hardness text, slider, shape, method, fill).
#include "CNewDataController.h"
#include "CStPrefFileXML.h"
#include "CTrapping.h"
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "HostFixture.h"
#include "MenuChoice.h"
#include "NPath.h"
#include "PictureItemSeen.h"
#include "SettingsResources.h"
#include "SettingsResourcesHostCaller.h"
#include "qelADMDialog.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <climits>
#include <map>
#include <memory>

namespace {

const char* const kEvent = "MarginisAutomation_UniqueString";
constexpr int kFirstMade = 16; // one above the grid resource's highest id

using qelhost::DialogAction;
using qelhost::DialogScript;

std::string text(wxDialog& d, int id)
{
    wxWindow* w = d.FindWindow(id);
    if (auto* t = dynamic_cast<wxTextCtrl*>(w))
        return t->GetValue().utf8_string();
    if (auto* c = dynamic_cast<wxControl*>(w))
        return c->GetLabel().utf8_string();
    return {};
}

int sliderValue(wxDialog& d, int id)
{
    auto* s = dynamic_cast<wxSlider*>(d.FindWindow(id));
    return s ? s->GetValue() : -1;
}

bool shown(wxDialog& d, int id)
{
    wxWindow* w = d.FindWindow(id);
    return w && w->IsShown();
}

// What the preview has drawn through the host's display procedure, part by
// part, kept by place; counted by colour on asking.
class DrawnPreview {
public:
    explicit DrawnPreview(qelhost::Host& host) : _host(host)
    {
        _host.displayObserver = [this](const qelhost::DisplayedImage& image) {
            for (int32_t y = 0; y < image.height; ++y)
                for (int32_t x = 0; x < image.width; ++x) {
                    const uint8_t* p = &image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
                    _pixels[{image.row + y, image.col + x}] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                }
        };
    }
    ~DrawnPreview() { _host.displayObserver = nullptr; }
    // One row of what was drawn as runs of one colour, left to right, from
    // the row in the middle of the drawn rows.
    std::vector<std::pair<uint32_t, int>> middleRow() const
    {
        std::vector<std::pair<uint32_t, int>> runs;
        if (_pixels.empty())
            return runs;
        const int32_t y = (_pixels.begin()->first.first + _pixels.rbegin()->first.first) / 2;
        for (auto it = _pixels.lower_bound({y, INT32_MIN}); it != _pixels.end() && it->first.first == y; ++it) {
            if (!runs.empty() && runs.back().first == it->second)
                ++runs.back().second;
            else
                runs.push_back({it->second, 1});
        }
        return runs;
    }
    std::map<uint32_t, int> colours() const
    {
        std::map<uint32_t, int> counts;
        for (const auto& [at, colour] : _pixels)
            ++counts[colour];
        return counts;
    }

private:
    qelhost::Host& _host;
    std::map<std::pair<int32_t, int32_t>, uint32_t> _pixels;
};

constexpr uint32_t kCyan = 0x00FFFF, kYellow = 0xFFFF00, kGreen = 0x00FF00;

// The grid's item ids for n rows.
struct Grid {
    int n;
    int rowName(int r) const { return kFirstMade + 3 * r + 2; }
    // The first id of cell (r, c).
    int cell(int r, int c) const
    {
        int id = kFirstMade + 3 * n;
        for (int i = 0; i < r * n + c; ++i)
            id += (i / n == i % n) ? 1 : 7;
        return id;
    }
    int size(int r, int c) const { return cell(r, c) + 1; }
    int hardnessText(int r, int c) const { return cell(r, c) + 2; }
    int hardness(int r, int c) const { return cell(r, c) + 3; }
    int shape(int r, int c) const { return cell(r, c) + 4; }
    int method(int r, int c) const { return cell(r, c) + 5; }
    int fill(int r, int c) const { return cell(r, c) + 6; }
};

class TrappingDialogs : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        _root = std::make_unique<qeltest::TempDir>();
        _platform = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        HostFixture::SetUp();
    }
    qelhost::Document& document(int channels)
    {
        qelhost::Document& doc = multichannel(40, 30, channels);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                for (int c = 1; c <= channels; ++c)
                    doc.channelPlane(c)->setSample(x, y, (x / 10) % channels == c - 1 ? 0 : 255);
        return doc;
    }
    // The settings stored in the document.
    std::unique_ptr<CTrapping> stored()
    {
        auto settings = std::make_unique<CTrapping>(&memory, nullptr);
        EXPECT_EQ(ReadTrappingResource(&caller, settings.get()), 0);
        return settings;
    }
    DialogScript main(std::vector<DialogAction> actions, int press)
    {
        DialogScript s;
        s.expectId = 16000;
        s.actions = std::move(actions);
        s.press = press;
        return s;
    }
    DialogScript params(std::vector<DialogAction> actions, int press)
    {
        DialogScript s = main(std::move(actions), press);
        s.expectId = 16001;
        return s;
    }
    int16_t runWith(std::vector<DialogScript> scripts)
    {
        qelhost::DialogDriver driver(host());
        qelhost::armDialogManagerMenus(driver);
        driver.driveQueue(std::move(scripts));
        const int16_t result = play(kEvent, qelhost::Descriptor(), 1);
        EXPECT_TRUE(driver.failure().empty()) << driver.failure();
        for (const auto& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        return result;
    }

    CNewDataController memory;
    SettingsResourcesHostCaller caller;

private:
    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> _platform;
};

TEST_F(TrappingDialogs, TheToleranceSliderAndFieldFollowEachOtherAndStoreStoresThem)
{
    document(2);
    std::string before, afterSlide;
    int sliderAfterTyping = -1;
    const int16_t result = runWith({main(
        {{0, DialogAction::Wait, "", 0, [&](wxDialog& d) { before = text(d, 16); return true; }},
         {15, DialogAction::Slide, "", 50},
         {0, DialogAction::Wait, "", 0, [&](wxDialog& d) { afterSlide = text(d, 16); return true; }},
         {16, DialogAction::Enter, "20"},
         {0, DialogAction::Wait, "", 0, [&](wxDialog& d) { sliderAfterTyping = sliderValue(d, 15); return true; }}},
        1)});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(before, "100") << "a new document's tolerance is 255";
    EXPECT_EQ(afterSlide, "50");
    EXPECT_EQ(sliderAfterTyping, 20);
    // 20 % of 255 is 51.
    EXPECT_EQ(stored()->GetTolerance(), 51);
}

TEST_F(TrappingDialogs, TheGridOfTwoChannelsEditsItsTwoCellsAndOkKeepsTheEdits)
{
    document(2);
    const Grid g{2};
    bool hiddenAtRadius0 = false, shownAfterSize = false, unitsLabelHidden = false;
    std::string name0, name1, hardnessShown;
    bool diagonalEmpty = false;
    DialogScript grid = params(
        {{0, DialogAction::Wait, "", 0,
          [&](wxDialog& d) {
              name0 = text(d, g.rowName(0));
              name1 = text(d, g.rowName(1));
              hiddenAtRadius0 = shown(d, g.size(0, 1)) && shown(d, g.fill(0, 1)) && !shown(d, g.hardness(0, 1)) &&
                                !shown(d, g.shape(0, 1)) && !shown(d, g.method(0, 1));
              unitsLabelHidden = !shown(d, 15);
              // The diagonal cell is a frame alone: the next id is the next cell's frame.
              diagonalEmpty = g.cell(0, 1) == g.cell(0, 0) + 1;
              return true;
          }},
         {g.size(0, 1), DialogAction::Enter, "3"},
         {0, DialogAction::Wait, "", 0,
          [&](wxDialog& d) {
              shownAfterSize = shown(d, g.hardness(0, 1)) && shown(d, g.shape(0, 1)) && shown(d, g.method(0, 1));
              return true;
          }},
         {g.hardness(0, 1), DialogAction::Slide, "", 40},
         {0, DialogAction::Wait, "", 0, [&](wxDialog& d) { hardnessShown = text(d, g.hardnessText(0, 1)); return true; }},
         {g.shape(0, 1), DialogAction::Menu, "", 1},
         {g.method(0, 1), DialogAction::Menu, "", 2},
         {g.size(1, 0), DialogAction::Enter, "2.5"}},
        1);
    const int16_t result = runWith({main({{19, DialogAction::Press, ""}}, 1), grid});
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(name0.empty());
    EXPECT_NE(name0, name1);
    EXPECT_TRUE(hiddenAtRadius0) << "radius 0 shows only the size and the fill button";
    EXPECT_TRUE(shownAfterSize);
    EXPECT_TRUE(unitsLabelHidden) << "two channels hide the units label";
    EXPECT_TRUE(diagonalEmpty);
    EXPECT_EQ(hardnessShown, "40 %");

    auto settings = stored();
    ASSERT_EQ(settings->CountItems(), 2);
    CTrappingItemElement* e = settings->ItemAt(0)->ElementAt(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetRadix(), 3);
    EXPECT_EQ(e->GetHardness(), 40);
    EXPECT_EQ(e->GetShape(), 2);
    EXPECT_EQ(e->GetMethod(), 2);
    // In pixels a typed 2.5 is cut to 2.
    EXPECT_EQ(settings->ItemAt(1)->ElementAt(0)->GetRadix(), 2);
}

TEST_F(TrappingDialogs, TheGridOfManyChannelsCopiesToOneChannelOfEveryItemAndCancelPutsEverythingBack)
{
    document(5);
    const Grid g{5};
    bool unitsLabelShown = false;
    std::string copied;
    // Row 0's first element is channel 1's; rows 2 to 4 have channel 1 in
    // their column 1, that is their element 1 (row 1 has none: it is its
    // own channel).
    DialogScript copy = params({{g.size(0, 1), DialogAction::Enter, "4"},
                                {g.fill(0, 1), DialogAction::Menu, "", 1},
                                {0, DialogAction::Wait, "", 0,
                                 [&](wxDialog& d) {
                                     unitsLabelShown = shown(d, 15);
                                     copied = text(d, g.size(3, 1));
                                     return true;
                                 }}},
                               1);
    DialogScript cancelled = params({{g.size(2, 0), DialogAction::Enter, "9"},
                                     {g.fill(2, 0), DialogAction::Menu, "", 0}},
                                    2);
    const int16_t result = runWith({main({{19, DialogAction::Press, ""}, {19, DialogAction::Press, ""}}, 1), copy, cancelled});
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(unitsLabelShown);
    EXPECT_EQ(copied, "4") << "the other rows' cells show the copy at once";
    auto settings = stored();
    ASSERT_EQ(settings->CountItems(), 5);
    for (int r = 0; r < 5; ++r) {
        CTrappingItem* item = settings->ItemAt(r);
        for (int e = 0; e < item->CountItems(); ++e) {
            CTrappingItemElement* el = item->ElementAt(e);
            EXPECT_EQ(el->GetRadix(), el->GetChannelNo() == 1 ? 4 : 0) << "row " << r << " element " << e;
        }
    }
}

// Two channels, cyan and yellow, in strips ten pixels wide: cyan's three
// borders with yellow are spread by the width typed in the grid (live), so
// green (both inks) appears three columns wide beside each, and goes again
// when the grid is cancelled.
TEST_F(TrappingDialogs, ThePreviewDrawsTheTrappedDesignInItsColoursAndAgainAfterEachChange)
{
    qelhost::Document& doc = document(2);
    const double colours[2][3] = {{0, 255, 255}, {255, 255, 0}};
    for (size_t i = 0; i < doc.alphas.size(); ++i) {
        qelhost::AlphaChannel& a = doc.alphas[i];
        a.colorClass = 0x52474243; // 'RGBC'
        a.color = qelhost::Descriptor();
        a.color.put(0x52642020, qelhost::Item::real(colours[i][0])); // 'Rd  '
        a.color.put(0x47726E20, qelhost::Item::real(colours[i][1])); // 'Grn '
        a.color.put(0x426C2020, qelhost::Item::real(colours[i][2])); // 'Bl  '
    }
    const Grid g{2};
    DrawnPreview drawn(host());
    using Runs = std::vector<std::pair<uint32_t, int>>;
    // The design's period of 40 pixels along a row, as runs.
    const Runs plain = {{kCyan, 10}, {kYellow, 10}, {kCyan, 10}, {kYellow, 10}};
    // Cyan spread 3 pixels into yellow at its three borders (not at the
    // design's edge, beyond which the paper is).
    const Runs spread = {{kCyan, 10}, {kGreen, 3}, {kYellow, 4}, {kGreen, 3},
                         {kCyan, 10}, {kGreen, 3}, {kYellow, 7}};
    const auto shows = [](const Runs& runs, const Runs& period) {
        // Two whole periods one after the other somewhere in the row.
        for (size_t i = 0; i + 2 * period.size() <= runs.size(); ++i) {
            bool all = true;
            for (size_t k = 0; k < 2 * period.size() && all; ++k)
                all = runs[i + k] == period[k % period.size()];
            if (all)
                return true;
        }
        return false;
    };
    bool sawPlain = false, sawSpread = false, sawPlainAgain = false;
    // The preview draws on its own timer: each check waits for the picture
    // it expects (or the watchdog fails the run).
    const auto until = [&](bool& seen, const Runs& period) {
        return DialogAction{0, DialogAction::Wait, "", 0, [&, period](wxDialog&) {
                                seen = shows(drawn.middleRow(), period);
                                return seen;
                            }};
    };
    // A hard square of 3 pixels from cyan into yellow, then none.
    DialogScript widen = params({{g.size(0, 1), DialogAction::Enter, "3"},
                                 {g.hardness(0, 1), DialogAction::Slide, "", 100},
                                 {g.shape(0, 1), DialogAction::Menu, "", 1}},
                                1);
    DialogScript narrow = params({{g.size(0, 1), DialogAction::Enter, "0"}}, 1);
    const int16_t result = runWith({main({until(sawPlain, plain), {16, DialogAction::Enter, "0"},
                                          {19, DialogAction::Press, ""}, until(sawSpread, spread),
                                          {19, DialogAction::Press, ""}, until(sawPlainAgain, plain)},
                                         2),
                                    widen, narrow});
    EXPECT_EQ(result, -128);
    EXPECT_TRUE(sawPlain) << "the design in its colours before any change";
    EXPECT_TRUE(sawSpread) << "the spread after the grid's edits";
    EXPECT_TRUE(sawPlainAgain) << "the design again once the spread is 0";
}

// The grid's corner is kept in the preferences between openings: it opens
// at the stored corner, and where it was moved to when it opens again.
// Read through the dialog manager, which holds a dialog where it was put:
// the window manager's own reports of a dialog just placed can lag behind.
TEST_F(TrappingDialogs, TheGridOpensWhereItWasLastClosed)
{
    document(2);
    const std::string key = "Interface.DialogPosition.Trapping";
    const auto at = [&](const char* edge) { return key + edge; };
    NPath path;
    ASSERT_EQ(CStPrefFileXML::ComposeFilePath(NString("Qz Marginis.xprf"), NString("Quorvex Software"), path), 0);
    {
        CStPrefFileXML prefs(path);
        ASSERT_TRUE(CStPrefFileXML::SetInt16(at(".top").c_str(), 100));
        ASSERT_TRUE(CStPrefFileXML::SetInt16(at(".left").c_str(), 150));
        ASSERT_TRUE(CStPrefFileXML::SetInt16(at(".bottom").c_str(), 101));
        ASSERT_TRUE(CStPrefFileXML::SetInt16(at(".right").c_str(), 151));
    }
    qelADMDialogSuite5 dialogs;
    ADMRect opened{}, reopened{};
    const auto read = [&](ADMRect& into) {
        return DialogAction{0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                dialogs.GetBoundsRect(&d, &into);
                                return true;
                            }};
    };
    DialogScript first = params({read(opened), {0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                                    dialogs.Move(&d, 400, 250);
                                                    return true;
                                                }}},
                                1);
    // The bounds the dialog manager answers as the grid closes, which the
    // file must keep: the toolkit may still settle the grid's size after it
    // is first shown (late on a busy machine), so they are read as it hides.
    ADMRect closing{};
    const DialogAction readAtClose{0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                       d.Bind(wxEVT_SHOW, [&, dialog = &d](wxShowEvent& e) {
                                           if (!e.IsShown())
                                               dialogs.GetBoundsRect(dialog, &closing);
                                           e.Skip();
                                       });
                                       return true;
                                   }};
    DialogScript second = params({read(reopened), readAtClose}, 2);
    EXPECT_EQ(runWith({main({{19, DialogAction::Press, ""}, {19, DialogAction::Press, ""}}, 2), first, second}), -128);
    EXPECT_EQ(opened.top, 100);
    EXPECT_EQ(opened.left, 150);
    EXPECT_GT(opened.right - opened.left, 100) << "the stored corner, at the grid's own size";
    EXPECT_EQ(reopened.top, 250);
    EXPECT_EQ(reopened.left, 400);

    // The file, saved as the bundle unloads, holds the last close's bounds.
    host().unload(*host().bundle("MarginisAutomation"));
    CStPrefFileXML prefs(path);
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    ASSERT_TRUE(CStPrefFileXML::GetInt16(at(".top").c_str(), &top));
    ASSERT_TRUE(CStPrefFileXML::GetInt16(at(".left").c_str(), &left));
    ASSERT_TRUE(CStPrefFileXML::GetInt16(at(".bottom").c_str(), &bottom));
    ASSERT_TRUE(CStPrefFileXML::GetInt16(at(".right").c_str(), &right));
    EXPECT_EQ(top, 250);
    EXPECT_EQ(left, 400);
    EXPECT_EQ(bottom - top, closing.bottom - closing.top);
    EXPECT_EQ(right - left, closing.right - closing.left);
    EXPECT_EQ(closing.top, 250);
    EXPECT_EQ(closing.left, 400);
}

// Whether a window of the dialog resource is open (a dialog made from a
// resource is named by it).
bool windowOpen(const char* resource)
{
    for (wxWindow* w : wxTopLevelWindows)
        if (w->GetName() == resource)
            return true;
    return false;
}

// The run shows its progress window and the second display's picture
// before the dialog, from the bundle's own resources; the dialog opens
// on the display, its items inside it, every text drawn, its banner (3)
// drawn from the bundle's picture rather than left a blank strip.
TEST_F(TrappingDialogs, TheMainDialogFitsTheScreenAndShowsItsTextAndBannerOverTheRunsProgressWindows)
{
    document(2);
    qelhost::testing::DialogInspection seen;
    bool progress = false, display2 = false;
    std::vector<std::string> banner{"not looked at"};
    runWith({main({qelhost::testing::InspectWhenDrawn("trapping-main-dialog", seen),
                   {0, DialogAction::Wait, "", 0,
                    [&](wxDialog& d) {
                        progress = windowOpen("19102");
                        display2 = windowOpen("19150");
                        banner = qelbundle::testing::PictureItemFaults(d, 3, seen);
                        return true;
                    }}},
                  2)});
    ASSERT_TRUE(seen.inspected);
    EXPECT_TRUE(seen.faults.empty()) << seen.report();
    EXPECT_EQ(banner, std::vector<std::string>{});
    EXPECT_FALSE(seen.screenshot.empty());
    EXPECT_TRUE(progress) << "the progress window (19102)";
    EXPECT_TRUE(display2) << "the second display's picture (19150)";
}

} // namespace
