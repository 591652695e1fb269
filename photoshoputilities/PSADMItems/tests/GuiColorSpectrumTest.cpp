// The spectrum field and slider over user items of a loaded dialog: the
// mark from a colour, fixed components outside the table ignored, the
// position messages from mouse positions (clamped at the edges), the mark
// hidden while the mouse moves it, the cursors, the colour message, the
// slider's value from the thumb's position and its hue and saturation.
#include "ADMTestSupport.h"
#include "ColorPixel.h"
#include "ColorSpectrumPanes.h"
#include "GuiItemSupport.h"
#include "PaneRecorder.h"
#include "PreviewPane.h"
#include "qelADMBasic.h"
#include "qelADMTesting.h"

#include <qelsdk/PIUSupport.h>

#include <memory>

namespace {

using panetest::Message;
using panetest::Recorder;

class SpectrumPanes : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        // The panes' cursors are pictures of the plug-in's bundle.
        for (const char* name : {"Cursor_Picker_MouseUp", "Cursor_Picker_MouseDown", "Cursor_Move"})
            dir.write(std::string("Spectrum.plugin/Contents/Resources/") + name + ".png",
                      qeltest::pngBytes(16, 16, 0, 0, 0, 1));
        SPPlatformFileSpecification spec;
        ASSERT_EQ(SPFileSpecFromPath((dir.path() / "Spectrum.plugin").c_str(), &spec), 0);
        qelADMBasicSuite4::SetPluginFileSpec(plugin, spec);
        show();
    }
    wxControl* userItem(ADMRect r)
    {
        return dialogs.CreateItem(dialog, ++_next, "ADM User Type", &r, nullptr, nullptr, 0);
    }
    bool track(wxControl* item, int32 action, short h, short v)
    {
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{v, h};
        return qeladm::SendTrackerEvent(items, item, event);
    }
    static void update(ColorSpectrumPane& p, long component, std::array<uint8_t, 3> colour)
    {
        char none[1] = {0};
        p.UpdateData(component, colour.data(), 1, none, 0, none, 0, none, 0, 0, 0, 0, 0, nullptr);
    }
    std::string cursor(wxControl* item) { return PreviewPane::CursorSuite().GetItemCursor(item); }

private:
    long _next = 40;
};

TEST_F(SpectrumPanes, TheFieldMarksTheColourAndIgnoresComponentsOutsideTheTable)
{
    ColorSpectrumPane pane(items, userItem(ADMRect{10, 10, 266, 266})); // 256 x 256
    update(pane, 0, {10, 128, 200});
    EXPECT_FALSE(pane.Initialising());
    EXPECT_EQ(pane.MarkH(), 129);
    EXPECT_EQ(pane.MarkV(), 56);
    ASSERT_NE(pane.Drawer()->GetOffscreen(), nullptr);
    EXPECT_EQ(pane.Drawer()->GetOffscreen()->GetWidth(), 254);
    update(pane, 9, {1, 2, 3});
    EXPECT_EQ(pane.GetFixedComponent(), 0);
    EXPECT_EQ(pane.MarkH(), 129);
    // Fixed red: x runs over blue, y over green.
    update(pane, 3, {200, 10, 250});
    EXPECT_EQ(pane.GetFixedComponent(), 3);
    EXPECT_EQ(pane.MarkH(), 251);
    EXPECT_EQ(pane.MarkV(), 246);

    // A colour message of 16-bit HSB: the hue byte is H x 255 / 65535.
    update(pane, 1, {0, 0, 0});
    uint16_t hsb[4] = {65535, 0x4000, 0x8000, 0};
    TPixel pixel{};
    pixel.version = 4;
    pixel.depth = 16;
    pixel.space = 1;
    pixel.colour = hsb;
    pane.ListenToMessage(ColorSpectrumPane::kMsgPickerColor, &pixel);
    EXPECT_EQ(pane.MarkH(), 256); // x is the hue
    EXPECT_EQ(pane.MarkV(), 256 - 0x80);
}

TEST_F(SpectrumPanes, TheMouseMovesTheMarkAndAnnouncesItsPosition)
{
    wxControl* item = userItem(ADMRect{10, 10, 266, 266});
    ColorSpectrumPane pane(items, item);
    Recorder heard(Recorder::Data::Text);
    std::vector<std::string> points;
    heard.onHeard = [&](int32_t id, void* data) {
        if (id == 18300) {
            const auto* p = static_cast<const int16_t*>(data);
            points.push_back(std::to_string(p[0]) + "," + std::to_string(p[1]));
        }
    };
    pane.AddListener(&heard);
    update(pane, 0, {10, 128, 200});

    track(item, 2, 100, 50);
    EXPECT_FALSE(pane.MarkVisible());
    EXPECT_EQ(cursor(item), "Cursor_Picker_MouseDown");
    track(item, 1, 100, 50); // no move, no message
    track(item, 1, 0, 400);  // clamped to the edges
    track(item, 1, 256, 0);
    EXPECT_EQ(points, (std::vector<std::string>{"49,99", "255,0", "0,255"}));
    track(item, -2, 256, 0);
    EXPECT_TRUE(pane.MarkVisible());
    EXPECT_EQ(cursor(item), "Cursor_Picker_MouseUp");
    ASSERT_FALSE(heard.heard.empty());
    EXPECT_EQ(heard.heard.back().id, ColorSpectrumPane::kMsgReleased);
    EXPECT_EQ(pane.TrackState(), -2);

    // A renamed position message.
    pane.ChangeMessage(18300, 18310);
    heard.heard.clear();
    track(item, 2, 10, 10);
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(heard.heard[0].id, 18310);
}

TEST_F(SpectrumPanes, TheSliderFollowsTheThumbAndAnnouncesHueAndSaturation)
{
    wxControl* item = userItem(ADMRect{10, 10, 40, 276}); // 266 wide: one pixel a step
    ColorSliderSpectrumPane slider(items, item);
    Recorder heard(Recorder::Data::Int64);
    slider.AddListener(&heard);
    char none[1] = {0};
    unsigned char colour[3] = {10, 20, 30};
    slider.UpdateData(4, colour, 0, none, 0, none, 0, none, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(slider.Drawer()->GetOffscreen(), nullptr);
    EXPECT_EQ(slider.Drawer()->GetOffscreen()->GetWidth(), 256);
    EXPECT_EQ(slider.Drawer()->GetOffscreen()->GetHeight(), 30 - 15);

    track(item, 2, 105, 5);
    track(item, 1, 0, 5);
    track(item, 1, 400, 5);
    track(item, -2, 400, 5);
    EXPECT_EQ(cursor(item), "Cursor_Move");
    EXPECT_EQ(heard.heard,
              (std::vector<Message>{{18060, "99"}, {18060, "0"}, {18060, "255"}, {18053, "255"}}));

    // Heard from outside: the value changes, nothing is redrawn.
    heard.heard.clear();
    qeladm::ResetInvalidationCounts();
    int64_t value = 17;
    slider.ListenToMessage(18053, &value);
    EXPECT_EQ(slider.Value(), 17);
    EXPECT_EQ(qeladm::InvalidationCount(item), 0);

    slider.BroadcastPositionMessage(-255, 30);
    slider.BroadcastPositionMessage(0, 120);
    EXPECT_EQ(heard.heard, (std::vector<Message>{{3000, "0"}, {3001, "70"}, {3000, "359"}, {3001, "0"}}));

    // A component outside the table leaves the slider's colour.
    unsigned char other[3] = {1, 2, 3};
    slider.UpdateData(11, other, 0, none, 0, none, 0, none, 0, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(slider.GetFixedComponent(), 4);
}

} // namespace
