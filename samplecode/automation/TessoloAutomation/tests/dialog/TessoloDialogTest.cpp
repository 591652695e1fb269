// The rapport dialog in the host through the bundle, driven as the user
// drives it: the drop typed as a fraction and stored, Cancel storing
// nothing, the half offset buttons on an odd tile, the drop items disabled
// for a tile with an offset.

#include "BundleDisplays.h"
#include "DialogDriver.h"
#include "HostFixture.h"
#include "PSRapportRecords.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

const char* const kEvent = "TessoloAutomation_UniqueString";

using qelhost::DialogAction;
using qelhost::DialogScript;

std::string label(wxDialog& dialog, int id)
{
    wxWindow* w = dialog.FindWindow(id);
    if (auto* text = dynamic_cast<wxTextCtrl*>(w))
        return text->GetValue().utf8_string();
    if (auto* control = dynamic_cast<wxControl*>(w))
        return control->GetLabel().utf8_string();
    return {};
}

class TessoloDialogs : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        _root = std::make_unique<qeltest::TempDir>();
        _platform = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        HostFixture::SetUp();
        _displays = std::make_unique<qelhost::ScopedBundleDisplays>(host(), std::vector<VRect>{{0, 0, 800, 1100}});
    }
    void TearDown() override
    {
        _displays.reset();
        HostFixture::TearDown();
    }
    // A design of the size at 100 ppi whose tile is the whole design with a
    // horizontal drop of 1/2.
    qelhost::Document& design(int32_t width = 300, int32_t height = 200, int32_t offset = 0)
    {
        qelhost::Document& doc = rgbDocument(width, height, 100, "design.tif");
        qelTypes::TVRapportInfo tile{};
        tile.horizontal = 1;
        tile.dropNumerator = 1;
        tile.dropDenominator = 2;
        tile.rapportRect = {0, 0, height, width};
        tile.finalRect = {0, 0, height * 3, width * 3};
        tile.offsetHorizontal = offset;
        put(doc, "VRap", psrapport::VRapportToStored(tile));
        return doc;
    }
    static void put(qelhost::Document& doc, const char* type, const std::string& bytes)
    {
        const uint32_t key = uint32_t(uint8_t(type[3])) << 24 | uint32_t(uint8_t(type[2])) << 16 |
                             uint32_t(uint8_t(type[1])) << 8 | uint32_t(uint8_t(type[0]));
        doc.resources.push_back({key, {bytes}});
    }
    qelTypes::TVRapportInfo storedTile(qelhost::Document& doc)
    {
        qelTypes::TVRapportInfo t{};
        const auto r = resources(doc, "VRap");
        EXPECT_FALSE(r.empty());
        if (!r.empty()) {
            EXPECT_TRUE(psrapport::VRapportFromStored(r.back().data(), r.back().size(), t));
        }
        return t;
    }

private:
    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> _platform;
    std::unique_ptr<qelhost::ScopedBundleDisplays> _displays;
};

TEST_F(TessoloDialogs, ATypedFractionIsStored)
{
    qelhost::Document& doc = design();
    std::string drop, unit, after;
    bool detectEnabled = false;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  drop = label(d, 8);
                                  unit = std::to_string(dynamic_cast<wxChoice*>(d.FindWindow(10))->GetSelection());
                                  detectEnabled = d.FindWindow(27)->IsEnabled();
                                  return true;
                              }});
    script.actions.push_back({8, DialogAction::Enter, "1/3", 0});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  after = label(d, 8);
                                  return true;
                              }});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(drop, "1/2");
    EXPECT_EQ(unit, "6");
    EXPECT_TRUE(detectEnabled);
    EXPECT_EQ(after, "1/3");
    const qelTypes::TVRapportInfo t = storedTile(doc);
    EXPECT_EQ(t.dropNumerator, 1);
    EXPECT_EQ(t.dropDenominator, 3);
}

TEST_F(TessoloDialogs, CancelStoresNothing)
{
    qelhost::Document& doc = design();
    const auto before = resources(doc, "VRap");
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({8, DialogAction::Enter, "1/4", 0});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(resources(doc, "VRap"), before);
}

TEST_F(TessoloDialogs, TheHalfButtonsOnAnOddTileTruncateTheHalves)
{
    qelhost::Document& doc = design(101, 51);
    std::string horizontal, vertical;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({26, DialogAction::Click, "", 0});
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  horizontal = label(d, 17);
                                  vertical = label(d, 18);
                                  return true;
                              }});
    script.press = 1;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    ASSERT_EQ(play(kEvent, qelhost::Descriptor(), 1), 0);
    EXPECT_TRUE(driver.failure().empty()) << driver.failure();
    EXPECT_EQ(horizontal.rfind("50", 0), 0u) << horizontal;
    EXPECT_EQ(vertical.rfind("25", 0), 0u) << vertical;
    const qelTypes::TVRapportInfo t = storedTile(doc);
    EXPECT_EQ(t.offsetHorizontal, 50);
    EXPECT_EQ(t.offsetVertical, 25);
}

TEST_F(TessoloDialogs, ATileWithAnOffsetOpensWithTheDropAndTheDetectionDisabled)
{
    design(300, 200, 30);
    std::vector<bool> enabled;
    DialogScript script;
    script.expectId = 16000;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  for (int id : {8, 9, 10, 11, 27, 17})
                                      enabled.push_back(d.FindWindow(id)->IsEnabled());
                                  return true;
                              }});
    script.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(script);
    EXPECT_EQ(play(kEvent, qelhost::Descriptor(), 1), -128);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, false, true}));
}

} // namespace
