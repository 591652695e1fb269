// The fabric simulation bundle run from the host's menu, its main dialog as
// a user first sees it: inside the display, every item inside the window,
// every text drawn, the banner, the panel list, the tool bar, the operator
// and show bars and the lists' buttons drawn from the bundle's pictures
// rather than left as plain blocks, and none of the bars or buttons lying
// over the panel list or the tabs. The checker behind the texture preview has its real
// size (squares of 10 cm), which draws in time bounded by what is visible.
// The screenshot of the dialog is kept.
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "HostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class SimulationPlugin : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        // The platform root before the host loads the bundle: its preference
        // and autorestore folders lie below it.
        _root = std::make_unique<qeltest::TempDir>();
        _env = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        HostFixture::SetUp();
    }
    void TearDown() override
    {
        HostFixture::TearDown();
        _env.reset();
        _root.reset();
    }
    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> _env;
};

TEST_F(SimulationPlugin, TheMainDialogFitsTheScreenAndDrawsItsListBarsAndButtons)
{
    qelhost::Document& doc = rgbDocument(600, 400, 150, "Model.tif");
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            for (int c = 0; c < 3; ++c)
                doc.channelPlane(c + 1)->setSample(x, y, uint32_t((x + y + 60 * c) % 256));
    qelhost::testing::DialogInspection seen;
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.timeoutMs = 120000;
    // Once the window system has framed the window, the column and the
    // previews are laid out over its inside.
    main.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [](wxDialog& d) {
                                const int inside = d.GetClientSize().GetHeight();
                                wxWindow* column = d.FindWindow(90);
                                wxWindow* splitter = d.FindWindow(29);
                                return d.IsShownOnScreen() && column && splitter && inside > 0 &&
                                       column->GetRect().GetBottom() <= inside &&
                                       splitter->GetRect().GetBottom() <= inside;
                            }});
    main.actions.push_back(qelhost::testing::InspectWhenDrawn("fabric-simulation-main-dialog", seen));
    // The bars, the list and the tabs of the edit column, where they are.
    std::vector<std::string> overlaps;
    main.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                const auto at = [&](int id) {
                                    wxWindow* item = d.FindWindow(id);
                                    return item && item->IsShown() ? item->GetRect() : wxRect();
                                };
                                const wxRect list = at(33), tabs = at(89);
                                if (list.IsEmpty() || tabs.IsEmpty())
                                    overlaps.push_back("the panel list or the tabs are not shown");
                                for (int id : {40, 41, 42, 43, 48, 49, 93, 94, 80, 81, 82, 37, 38, 1, 2, 30})
                                    if (at(id).Intersects(list) || at(id).Intersects(tabs))
                                        overlaps.push_back("item " + std::to_string(id) + " lies over the list or the tabs");
                                if (tabs.GetTop() < list.GetBottom())
                                    overlaps.push_back("the tabs are not below the list");
                                return true;
                            }});
    main.press = 2;
    qelhost::DialogDriver driver(host());
    driver.drive(main);
    const int16_t result = host().menu("LumetraAutomation");
    EXPECT_EQ(result, -128) << host().lastFailure() << "\n" << host().journal().since(0);
    EXPECT_EQ(driver.failure(), "");
    EXPECT_TRUE(driver.found());
    EXPECT_FALSE(driver.timedOut());
    ASSERT_TRUE(seen.inspected);
    EXPECT_FALSE(seen.screenshot.empty());
    EXPECT_TRUE(seen.faults.empty()) << seen.report();
    EXPECT_EQ(overlaps, std::vector<std::string>{});
}

} // namespace
