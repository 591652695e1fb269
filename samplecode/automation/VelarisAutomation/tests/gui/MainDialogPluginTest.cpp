// The mask plug-in's bundle run from the host's menu with its main dialog,
// driven as a user does on a design of a red left and a blue right half: a
// double click of the eyedropper on each half makes two mask colours, the
// tolerance slider is dragged and released, and Generate makes the
// multichannel document of two spot channels and stores the two items in
// the design's 'VLS '. Cancel of an unchanged separation stores nothing.
// The run starts the image engine before its dialog opens, and the
// dialog's labels are still drawn in a font the toolkit found.
#include "DialogDriver.h"
#include "DialogInspection.h"
#include "HostFixture.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"
#include "PictureItemSeen.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/control.h>
#include <wx/dialog.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

class MaskPlugin : public qelhost::testing::HostFixture {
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
    qelhost::Document& design()
    {
        qelhost::Document& doc = rgbDocument(400, 800, 72, "Design.tif");
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 400; ++x) {
                const bool left = x < 200;
                doc.channelPlane(1)->setSample(x, y, left ? 220 : 20);
                doc.channelPlane(2)->setSample(x, y, 30);
                doc.channelPlane(3)->setSample(x, y, left ? 20 : 220);
            }
        return doc;
    }
    int16_t run(std::vector<qelhost::DialogScript> scripts)
    {
        qelhost::DialogDriver driver(host());
        driver.driveQueue(scripts);
        const int16_t result = host().menu("VelarisAutomation");
        EXPECT_EQ(driver.failure(), "");
        for (const qelhost::DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        return result;
    }
    std::unique_ptr<qeltest::TempDir> _root;
    std::unique_ptr<qeltest::ScopedEnv> root;
};

// Holds the script until the previews have had time to draw, so the
// eyedropper finds its view drawn (it samples nothing while it is dirty).
qelhost::DialogAction settle(int ms)
{
    qelhost::DialogAction a;
    a.kind = qelhost::DialogAction::Wait;
    auto start = std::make_shared<std::chrono::steady_clock::time_point>();
    a.until = [start, ms](wxDialog&) {
        const auto now = std::chrono::steady_clock::now();
        if (*start == std::chrono::steady_clock::time_point{})
            *start = now;
        return now - *start > std::chrono::milliseconds(ms);
    };
    return a;
}

// A double click is a click, then the second press whose release carries
// the double-click mark.
void doubleClick(qelhost::DialogScript& script, int32_t item, int32_t x, int32_t y)
{
    for (int32_t keys : {0, 16}) {
        qelhost::DialogAction a;
        a.kind = qelhost::DialogAction::Click;
        a.item = item;
        a.number = keys;
        a.x = x;
        a.y = y;
        script.actions.push_back(a);
    }
}

TEST_F(MaskPlugin, TwoPicksATolerancesAndGenerateMakeTwoSpotChannelsAndTwoItems)
{
    qelhost::Document& doc = design();
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.timeoutMs = 60000;
    main.actions.push_back(settle(3000));
    doubleClick(main, 5, 100, 450);
    main.actions.push_back(settle(500));
    doubleClick(main, 5, 330, 450);
    qelhost::DialogAction slide;
    slide.kind = qelhost::DialogAction::Slide;
    slide.item = 143;
    slide.number = 90;
    main.actions.push_back(slide);
    main.press = 36;
    EXPECT_EQ(run({main}), 0);

    ASSERT_EQ(host().documents().size(), 2u);
    const qelhost::Document& result = *host().documents()[1];
    EXPECT_EQ(result.mode, qelhost::ImageMode::Multichannel);
    EXPECT_EQ(result.alphas.size(), 2u) << "one spot channel a mask colour";
    const std::vector<std::string> stored = resources(doc, "VLS ");
    ASSERT_EQ(stored.size(), 1u);
    NMSeparation separation(stored[0].data(), unsigned(stored[0].size()), nullptr);
    ASSERT_EQ(separation.Size(), 2u);
    bool slid = false;
    for (unsigned i = 0; i < separation.Size(); ++i)
        slid = slid || std::lround(separation.GetAt(i)->Tolerance()) == 90;
    EXPECT_TRUE(slid) << "the selected colour keeps the released tolerance";
}

// What the toolkit makes of the labels of a window and its children: the
// labels measured, and for each one the toolkit could not draw, why.
struct TLabelFonts {
    int measured = 0;
    std::vector<std::string> faults;
};

// Measures the label through the item's own Pango context (GTK's font map
// over the process's font configuration, as GTK draws it): a family of
// that font map, some width and no glyph left unknown (a box).
void measureLabel(wxWindow& item, const std::string& text, TLabelFonts& fonts)
{
    auto* widget = static_cast<GtkWidget*>(static_cast<void*>(item.GetHandle()));
    if (!widget)
        return;
    PangoContext* context = gtk_widget_get_pango_context(widget);
    PangoFontFamily** families = nullptr;
    int familyCount = 0;
    pango_font_map_list_families(pango_context_get_font_map(context), &families, &familyCount);
    std::string family;
    if (PangoFont* font = pango_context_load_font(context, pango_context_get_font_description(context))) {
        PangoFontDescription* found = pango_font_describe(font);
        if (const char* name = pango_font_description_get_family(found))
            family = name;
        pango_font_description_free(found);
        g_object_unref(font);
    }
    bool known = false;
    for (int i = 0; i < familyCount; ++i)
        known = known || g_ascii_strcasecmp(pango_font_family_get_name(families[i]), family.c_str()) == 0;
    g_free(families);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, text.c_str(), -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    const int unknown = pango_layout_get_unknown_glyphs_count(layout);
    g_object_unref(layout);
    ++fonts.measured;
    if (!known || width <= 0 || unknown > 0)
        fonts.faults.push_back("\"" + text + "\": family \"" + family + "\" of " + std::to_string(familyCount) +
                               ", width " + std::to_string(width) + ", " + std::to_string(unknown) + " boxes");
}

void measureLabels(wxWindow& window, TLabelFonts& fonts)
{
    for (wxWindow* child : window.GetChildren()) {
        if (auto* control = dynamic_cast<wxControl*>(child)) {
            const std::string text = control->GetLabelText().utf8_string();
            if (!text.empty())
                measureLabel(*control, text, fonts);
        }
        measureLabels(*child, fonts);
    }
}

TEST_F(MaskPlugin, TheDialogsLabelsAreDrawnInAFontFoundWithTheEngineStarted)
{
    rgbDocument(8, 8, 72, "Plain.tif");
    TLabelFonts fonts;
    qelhost::DialogScript main;
    main.expectId = 16000;
    qelhost::DialogAction measure;
    measure.kind = qelhost::DialogAction::Wait;
    measure.until = [&fonts](wxDialog& dialog) {
        if (!dialog.IsShownOnScreen())
            return false;
        measureLabels(dialog, fonts);
        return true;
    };
    main.actions.push_back(measure);
    main.press = 2;
    EXPECT_EQ(run({main}), -128);
    EXPECT_GT(fonts.measured, 0);
    EXPECT_EQ(fonts.faults, std::vector<std::string>{});
}

TEST_F(MaskPlugin, CancelOfAnUnchangedSeparationStoresNothing)
{
    qelhost::Document& doc = rgbDocument(8, 8, 72, "Plain.tif");
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.press = 2;
    EXPECT_EQ(run({main}), -128);
    EXPECT_TRUE(resources(doc, "VLS ").empty());
    EXPECT_EQ(host().documents().size(), 1u);
}

// The banner (3) and the lists' command buttons (the new-separation and
// preferences buttons, 23 and 24) are drawn from the bundle's pictures: a
// banner without its picture is a blank strip, a button without its
// picture a plain block on the screen. The screenshot of the dialog is kept.
TEST_F(MaskPlugin, TheBannerAndTheListCommandButtonsShowTheirPictures)
{
    design();
    qelhost::testing::DialogInspection seen;
    std::vector<std::string> banner{"not looked at"};
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.actions.push_back(qelhost::testing::InspectWhenDrawn("mask-separation-main-dialog", seen));
    main.actions.push_back({0, qelhost::DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                banner = qelbundle::testing::PictureItemFaults(d, 3, seen);
                                return true;
                            }});
    main.press = 2;
    EXPECT_EQ(run({main}), -128);
    ASSERT_TRUE(seen.inspected);
    EXPECT_FALSE(seen.screenshot.empty());
    EXPECT_EQ(banner, std::vector<std::string>{});
    for (const char* button : {"item 23 ", "item 24 "})
        for (const std::string& fault : seen.faults)
            EXPECT_FALSE(fault.rfind(button, 0) == 0 && fault.find("plain block") != std::string::npos) << fault;
}

// Over the display, once the window system has framed the window, the
// previews' bottom rows (zoom fields 8 and 15, scroll bars 6 and 13) lie
// inside the window's inside: the title bar no longer pushes them below
// it (the previews are one pixel taller than the inside by design, so
// their frames' last line falls outside). The screenshot is kept.
TEST_F(MaskPlugin, ThePreviewsBottomRowsFitTheWindowsInside)
{
    design();
    qelhost::testing::DialogInspection seen;
    std::vector<std::string> below;
    qelhost::DialogScript main;
    main.expectId = 16000;
    main.actions.push_back(qelhost::testing::InspectWhenDrawn("mask-separation-main-dialog-framed", seen));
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

} // namespace
