// The separation plug-in's bundle run from the host's menu with its main
// dialog, driven as a user does: Generate opens the generate dialog, whose
// OK makes the spot-channel document of the stored separation (one channel
// a visible separation) and stores the set in the design's 'Sep '; Cancel
// of an unchanged set ends the run cancelled and stores nothing; Cancel
// after a pick on the preview asks its question, whose No ends the run
// cancelled at once.
#include "CNewDataController.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "DialogManagerAlerts.h"
#include "HostFixture.h"
#include "PictureItemSeen.h"
#include "TempDir.h"
#include "UDialogBanner.h"
#include "plugins/Bundle.h"

#include <qelsdk/PIUSuites.h>

#include <cairo.h>

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

std::string separationStream(const std::vector<std::string>& names, const std::vector<bool>& visible)
{
    CNewDataController memory;
    CSeparation set(&memory);
    for (size_t i = 0; i < names.size(); ++i) {
        CSeparationItem* item = set.NewItem(nullptr);
        item->SetName(names[i].c_str());
        const uint8_t colour[4] = {uint8_t(i == 0 ? 220 : 20), 30, uint8_t(i == 0 ? 20 : 220), 0};
        item->SetColorBase(colour, 0);
        item->SetVisible(visible[i] ? 1 : 0);
    }
    std::string bytes(set.GetStreamSize(), '\0');
    int used = 0;
    EXPECT_EQ(set.SaveToStreamOffset(bytes.data(), &used), 0);
    return bytes;
}

class SeparationPlugin : public qelhost::testing::HostFixture {
protected:
    void SetUp() override
    {
        // The platform root before the host loads the bundle, whose
        // preference and autorestore folders lie below it.
        _root = std::make_unique<qeltest::TempDir>();
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", _root->path().string());
        HostFixture::SetUp();
    }
    void TearDown() override
    {
        HostFixture::TearDown();
        root.reset();
        _root.reset();
    }
    // A design of a red left half and a blue right half, with a stored
    // separation of the names.
    qelhost::Document& design(const std::vector<std::string>& names, const std::vector<bool>& visible)
    {
        qelhost::Document& doc = rgbDocument(24, 16, 72, "Design.tif");
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) {
                const bool left = x < 12;
                doc.channelPlane(1)->setSample(x, y, left ? 220 : 20);
                doc.channelPlane(2)->setSample(x, y, 30);
                doc.channelPlane(3)->setSample(x, y, left ? 20 : 220);
            }
        doc.resources.push_back({__builtin_bswap32(K("Sep ")), {separationStream(names, visible)}});
        return doc;
    }
    int16_t run(std::vector<qelhost::DialogScript> scripts)
    {
        qelhost::DialogDriver driver(host());
        driver.driveQueue(scripts);
        const int16_t result = host().menu("VaricompAutomation");
        EXPECT_EQ(driver.failure(), "");
        for (const qelhost::DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        return result;
    }
    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> root;
};

// The pictures the run loads from the bundle by name: the curve strips'
// padlocks in both greys of the skins and the selected-entry icon the
// indexed-colour rows tick their filter's colours with; a missing or empty
// picture leaves the lock or the tick unseen.
TEST_F(SeparationPlugin, TheBundleCarriesThePadlocksInBothGreysAndTheSelectionIcon)
{
    qelhost::Bundle* varicomp = nullptr;
    for (const auto& b : host().bundles())
        if (b->folder.ends_with("VaricompAutomation.plugin"))
            varicomp = b.get();
    ASSERT_NE(varicomp, nullptr);
    sSPBasic = host().basic();
    // The sum of the opaque pixels' positions of a 16 by 16 picture that is
    // not blank (some pixels opaque, some clear around the shape); 0 when
    // it is missing or not so.
    const auto shapeOf = [&](const std::string& name) -> uint32_t {
        ADMImageRef image = LoadPluginResourceImage(varicomp->ref(), name.c_str(), "png");
        EXPECT_NE(image, nullptr) << name;
        if (!image)
            return 0;
        uint32_t shape = 0;
        if (cairo_image_surface_get_width(image) == 16 && cairo_image_surface_get_height(image) == 16) {
            const int stride = cairo_image_surface_get_stride(image);
            const unsigned char* data = cairo_image_surface_get_data(image);
            int opaque = 0, clear = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const uint32_t alpha = reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24;
                    opaque += alpha == 0xFF;
                    clear += alpha == 0;
                    shape += alpha ? uint32_t(y * 16 + x) : 0;
                }
            EXPECT_GT(opaque, 20) << name;
            EXPECT_GT(clear, 20) << name;
        } else {
            ADD_FAILURE() << name << " is not 16 by 16";
        }
        ReleasePluginResourceImage(&image);
        return shape;
    };
    std::vector<uint32_t> shapes;
    for (const char* grey : {"lightGray", "darkGray"}) {
        const uint32_t closed = shapeOf(std::string("PadlockClose_") + grey);
        const uint32_t open = shapeOf(std::string("PadlockOpen_") + grey);
        // The open padlock is a shape of its own.
        EXPECT_NE(closed, open) << grey;
        shapes.insert(shapes.end(), {closed, open});
    }
    // One icon for every skin, a shape of its own.
    const uint32_t selection = shapeOf("16020");
    EXPECT_NE(selection, 0u);
    for (const uint32_t padlock : shapes)
        EXPECT_NE(selection, padlock);
    sSPBasic = nullptr;
}

TEST_F(SeparationPlugin, GenerateFromTheMenuMakesTheSpotChannelDocument)
{
    qelhost::Document& doc = design({"Red", "Hidden", "Blue"}, {true, false, true});
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.press = 36;
    qelhost::DialogScript generate;
    generate.expectId = 16001;
    generate.press = 1;
    EXPECT_EQ(run({main, generate}), 0);
    ASSERT_EQ(host().documents().size(), 2u);
    const qelhost::Document& result = *host().documents()[1];
    EXPECT_EQ(result.mode, qelhost::ImageMode::Multichannel);
    ASSERT_EQ(result.alphas.size(), 2u) << "one spot channel a visible separation";
    EXPECT_EQ(result.alphas[0].name, "Red");
    EXPECT_EQ(result.alphas[1].name, "Blue");
    EXPECT_EQ(resources(doc, "Sep ").size(), 1u) << "Generate stores the set with the design";
}

TEST_F(SeparationPlugin, CancelOfAnUnchangedSetStoresNothing)
{
    qelhost::Document& doc = rgbDocument(8, 8, 72, "Plain.tif");
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.press = 2;
    EXPECT_EQ(run({main}), -128);
    EXPECT_TRUE(resources(doc, "Sep ").empty());
    EXPECT_EQ(host().documents().size(), 1u);
}

TEST_F(SeparationPlugin, NoToTheQuestionOfCancelAfterAPickEndsTheRunCancelled)
{
    qelhost::Document& doc = rgbDocument(24, 16, 72, "Picked.tif");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            doc.channelPlane(1)->setSample(x, y, 200);
    qelhost::DialogManagerAlerts alerts(host());
    host().responders().alertButtons = {2};
    qelhost::DialogScript main;
    main.expectId = 16000;
    // The preview draws first; a double click is a click, then the second press.
    auto since = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    main.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [since](wxDialog&) {
                                const auto now = std::chrono::steady_clock::now();
                                if (!*since)
                                    *since = now;
                                return now - **since >= std::chrono::seconds(3);
                            }});
    main.actions.push_back({5, qelhost::DialogAction::Click, "", 0});
    main.actions.push_back({5, qelhost::DialogAction::Click, "", 16});
    main.press = 2;
    const size_t mark = host().journal().mark();
    EXPECT_EQ(run({main}), -128);
    EXPECT_NE(journalSince(mark).find("alert \"The separations have changed."), std::string::npos)
        << "a separation was picked";
    EXPECT_TRUE(host().responders().alertButtons.empty());
    EXPECT_TRUE(resources(doc, "Sep ").empty());
}

TEST_F(SeparationPlugin, ADoubleClickOfTheEyedropperOnTheDesignMakesASeparation)
{
    qelhost::Document& doc = rgbDocument(400, 800, 72, "Halves.tif");
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 400; ++x) {
            doc.channelPlane(1)->setSample(x, y, x < 200 ? 220 : 20);
            doc.channelPlane(2)->setSample(x, y, 30);
            doc.channelPlane(3)->setSample(x, y, x < 200 ? 20 : 220);
        }
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.timeoutMs = 60000;
    // The preview draws first: the eyedropper samples nothing while it is dirty.
    qelhost::DialogAction settle;
    settle.kind = qelhost::DialogAction::Wait;
    auto start = std::make_shared<std::chrono::steady_clock::time_point>();
    settle.until = [start](wxDialog&) {
        const auto now = std::chrono::steady_clock::now();
        if (*start == std::chrono::steady_clock::time_point{})
            *start = now;
        return now - *start > std::chrono::milliseconds(3000);
    };
    main.actions.push_back(settle);
    // A click, then the second press whose release is marked double.
    for (int32_t keys : {0, 16}) {
        qelhost::DialogAction click;
        click.kind = qelhost::DialogAction::Click;
        click.item = 5;
        click.number = keys;
        click.x = 100;
        click.y = 450;
        main.actions.push_back(click);
    }
    main.press = 36;
    qelhost::DialogScript generate;
    generate.expectId = 16001;
    generate.press = 1;
    EXPECT_EQ(run({main, generate}), 0);
    ASSERT_EQ(host().documents().size(), 2u) << "Generate needs the picked separation";
    EXPECT_EQ(host().documents()[1]->alphas.size(), 1u);
}

// The banner (3) and the lists' command buttons (the new-separation and
// new-item buttons, 23 and 29) are drawn from the bundle's pictures: a
// banner without its picture is a blank strip, a button without its
// picture a plain block on the screen. The screenshot of the dialog is kept.
TEST_F(SeparationPlugin, TheBannerAndTheListCommandButtonsShowTheirPictures)
{
    design({"Red", "Blue"}, {true, true});
    qelhost::testing::DialogInspection seen;
    std::vector<std::string> banner{"not looked at"};
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.actions.push_back(qelhost::testing::InspectWhenDrawn("separation-main-dialog", seen));
    main.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                banner = qelbundle::testing::PictureItemFaults(d, 3, seen);
                                return true;
                            }});
    main.press = 2;
    EXPECT_EQ(run({main}), -128);
    ASSERT_TRUE(seen.inspected);
    EXPECT_FALSE(seen.screenshot.empty());
    EXPECT_EQ(banner, std::vector<std::string>{});
    for (const char* button : {"item 23 ", "item 29 "})
        for (const std::string& fault : seen.faults)
            EXPECT_FALSE(fault.rfind(button, 0) == 0 && fault.find("plain block") != std::string::npos) << fault;
}

// Over the display, once the window system has framed the window, the
// previews' bottom rows (zoom fields 8 and 15, scroll bars 6 and 13) lie
// inside the window's inside: the title bar no longer pushes them below
// it (the previews are one pixel taller than the inside by design, so
// their frames' last line falls outside). The screenshot is kept.
TEST_F(SeparationPlugin, ThePreviewsBottomRowsFitTheWindowsInside)
{
    design({"Red", "Blue"}, {true, true});
    qelhost::testing::DialogInspection seen;
    std::vector<std::string> below;
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.actions.push_back(qelhost::testing::InspectWhenDrawn("separation-main-dialog-framed", seen));
    main.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&below](wxDialog& d) {
                                const int inside = d.GetClientSize().GetHeight();
                                for (int id : {8, 6, 15, 13})
                                    if (wxWindow* item = d.FindWindow(id); item && item->GetRect().GetBottom() > inside)
                                        below.push_back("item " + std::to_string(id) + " ends at " +
                                                        std::to_string(item->GetRect().GetBottom()) + " of " +
                                                        std::to_string(inside));
                                return true;
                            }});
    main.press = 2;
    EXPECT_EQ(run({main}), -128);
    ASSERT_TRUE(seen.inspected);
    EXPECT_FALSE(seen.screenshot.empty());
    EXPECT_EQ(below, std::vector<std::string>{});
}

// Once the dialog has grown to the display, the separation list (20, its
// scroll bar 21 and its new, contrast and preferences buttons 23, 24, 119)
// and the item list (26, its scroll bar 27 and its new-item button 29)
// still stand apart: the column grows both lists, so they lie side by
// side, their buttons under them, nothing over another. The rows are drawn
// inside their list (the separations' swatches, red and blue, appear in
// the column only within list 20), the dialog fits the screen and every
// label and button of the column is drawn. The screenshot is kept.
TEST_F(SeparationPlugin, TheListsTheirRowsAndTheirCommandsStandApartInsideTheWindow)
{
    design({"Red", "Blue"}, {true, true});
    qelhost::testing::DialogInspection seen;
    std::vector<std::string> overlaps, outside;
    wxRect list, column;
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.actions.push_back(qelhost::testing::InspectWhenDrawn("separation-main-dialog-lists", seen));
    main.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                const std::vector<int> ids = {20, 21, 23, 24, 119, 26, 27, 29};
                                const wxRect inside(wxPoint(0, 0), d.GetClientSize());
                                for (size_t a = 0; a < ids.size(); ++a) {
                                    wxWindow* first = d.FindWindow(ids[a]);
                                    if (!first) {
                                        outside.push_back("item " + std::to_string(ids[a]) + " is missing");
                                        continue;
                                    }
                                    if (!inside.Contains(first->GetRect()))
                                        outside.push_back("item " + std::to_string(ids[a]));
                                    for (size_t b = a + 1; b < ids.size(); ++b)
                                        if (wxWindow* second = d.FindWindow(ids[b]);
                                            second && first->GetRect().Intersects(second->GetRect()))
                                            overlaps.push_back(std::to_string(ids[a]) + " and " +
                                                               std::to_string(ids[b]));
                                }
                                if (wxWindow* separations = d.FindWindow(20))
                                    list = separations->GetScreenRect();
                                if (wxWindow* frame = d.FindWindow(141))
                                    column = frame->GetScreenRect();
                                return true;
                            }});
    main.press = 2;
    EXPECT_EQ(run({main}), -128);
    ASSERT_TRUE(seen.inspected);
    EXPECT_EQ(seen.report(), "");
    EXPECT_EQ(overlaps, std::vector<std::string>{});
    EXPECT_EQ(outside, std::vector<std::string>{});
    ASSERT_FALSE(seen.screenshot.empty());
    ASSERT_FALSE(list.IsEmpty());
    ASSERT_FALSE(column.IsEmpty());

    // The swatches' pixels in the column, and those of them outside list 20.
    cairo_surface_t* shot = cairo_image_surface_create_from_png(seen.screenshot.c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(shot), height = cairo_image_surface_get_height(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    const unsigned char* data = cairo_image_surface_get_data(shot);
    int red = 0, blue = 0, astray = 0;
    for (int y = std::max(0, column.GetTop()); y <= std::min(height - 1, column.GetBottom()); ++y)
        for (int x = std::max(0, column.GetLeft()); x <= std::min(width - 1, column.GetRight()); ++x) {
            const uint32_t pixel =
                *reinterpret_cast<const uint32_t*>(data + size_t(y) * stride + size_t(x) * 4);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            const bool isRed = r > 180 && g < 80 && b<80, isBlue = b> 180 && r < 80 && g < 80;
            if (!isRed && !isBlue)
                continue;
            (isRed ? red : blue)++;
            if (!list.Contains(x, y))
                ++astray;
        }
    cairo_surface_destroy(shot);
    EXPECT_GT(red, 20) << "the Red row's swatch is drawn";
    EXPECT_GT(blue, 20) << "the Blue row's swatch is drawn";
    EXPECT_EQ(astray, 0) << "no row is drawn outside its list";
}

} // namespace
