// The toolkit module of the Cocoa services on a display: the alert and the
// window open with the localised texts of a test bundle and answer the
// button pressed; the window shows its banner, drawn from the bundle's
// picture. The presses come from a timer while the modal run waits; the
// banner is looked at once the toolkit has given its view a size.

#include "QelCocoa.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/wx.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kBundle = QEL_COCOA_TEST_BUNDLE;

// Starts wxWidgets once for the whole suite. The module uses an application that is already
// running, so the tests and the module work with the same windows and event loop. Each test gets
// its own fixture object and with it a fresh timer.
class Toolkit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, so that the arguments outlive this function for as long as the toolkit may refer
        // to them.
        static int argc = 0;
        static wxChar* argv[] = {nullptr};
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        wxTheApp->CallOnInit();
    }
    static void TearDownTestSuite() { wxEntryCleanup(); }
    // Runs `act` once the modal run has started.
    void later(std::function<void()> act)
    {
        // Each call binds one more handler to the same timer. wxWidgets tries the newest first and
        // goes no further unless it skips the event, so the act of an earlier round, whose
        // captured variables are gone, does not run again.
        timer.Bind(wxEVT_TIMER, [this, act](wxTimerEvent&) {
            timer.Stop();
            act();
        });
        // The timer can fire only while events are handled, which here is inside the modal run
        // that the test starts next.
        timer.StartOnce(300);
    }
    // Taking the French folder itself as the bundle reads its table directly, whatever language
    // the environment names.
    std::string text(const char* key) { return qelcocoa::LocalizedString(kBundle / "Contents/Resources/fr.lproj", key, "", "Probe"); }
    wxTimer timer;
};

// The alert is a native GTK dialog, so it is sought among GTK's top-level windows. Only a visible
// one counts. The list belongs to the caller and is freed; the widgets in it do not.
GtkWidget* openMessageDialog()
{
    GList* all = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* l = all; l; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
            found = GTK_WIDGET(l->data);
    g_list_free(all);
    return found;
}

std::string property(GtkWidget* w, const char* name)
{
    // g_object_get hands out a copy of a string property, which the caller must free; an unset
    // property leaves null and reads as empty.
    gchar* value = nullptr;
    g_object_get(G_OBJECT(w), name, &value, nullptr);
    std::string s = value ? value : "";
    g_free(value);
    return s;
}

TEST_F(Toolkit, TheAlertShowsItsTextsAndAnswersTheButtonPressed)
{
    const struct {
        // The dialog's own response for each button, beside the alert response it must turn into:
        // cancel is the second button, hence 1001.
        int response;
        int expected;
    } cases[] = {{GTK_RESPONSE_CANCEL, 1001}, {GTK_RESPONSE_OK, 1000}};
    for (const auto& c : cases) {
        std::string shown, secondary;
        later([&] {
            GtkWidget* dialog = openMessageDialog();
            ASSERT_NE(dialog, nullptr);
            shown = property(dialog, "text");
            secondary = property(dialog, "secondary-text");
            gtk_dialog_response(GTK_DIALOG(dialog), c.response);
        });
        const qelcocoa::Alert alert{"Qz Probe", text("Caption"), {text("Ok"), text("Cancel")}, 0};
        EXPECT_EQ(qelcocoa::RunAlert(alert), c.expected);
        EXPECT_EQ(shown + "|" + secondary, "Qz Probe|Rapport automatique :");
    }
}

TEST_F(Toolkit, TheWindowShowsItsTextsAndAnswersTheButtonPressed)
{
    // Both rounds start with choice 1 and select tag0 in the open window. Confirming takes over
    // the 0, while cancelling has to leave the 1.
    const struct {
        const char* button;
        int code;
        int choice;
    } cases[] = {{"done", 1, 0}, {"cancel", 0, 1}};
    for (const auto& c : cases) {
        std::string caption, done;
        bool startedOnOne = false;
        later([&] {
            wxWindow* dialog = nullptr;
            // The dialog carries the name of its XRC object, which tells it from other top-level
            // windows.
            for (wxWindow* w : wxTopLevelWindows)
                if (w->GetName() == "ProbeDialog" && w->IsShown())
                    dialog = w;
            ASSERT_NE(dialog, nullptr);
            caption = dialog->FindWindow(XRCID("caption"))->GetLabel().utf8_string();
            done = dialog->FindWindow(XRCID("done"))->GetLabel().utf8_string();
            auto* one = dynamic_cast<wxRadioButton*>(dialog->FindWindow(XRCID("tag1")));
            auto* zero = dynamic_cast<wxRadioButton*>(dialog->FindWindow(XRCID("tag0")));
            // Read before the selection is changed, to show that the window opened on the choice
            // passed in.
            startedOnOne = one && one->GetValue();
            zero->SetValue(true);
            // A command event made by hand, with the button's id. Sent through the button's own
            // handler it travels up to the dialog, where the module has bound its answer to that
            // id.
            wxCommandEvent press(wxEVT_BUTTON, XRCID(c.button));
            press.SetEventObject(dialog->FindWindow(XRCID(c.button)));
            dialog->FindWindow(XRCID(c.button))->GetEventHandler()->ProcessEvent(press);
        });
        qelcocoa::Window window;
        window.bundle = kBundle;
        window.name = "ProbeDialog";
        window.texts = {{"caption", text("Caption")}, {"done", text("Done")}};
        window.choice = 1;
        EXPECT_EQ(qelcocoa::RunModalWindow(window), c.code) << c.button;
        EXPECT_EQ(caption, "Rapport automatique :");
        EXPECT_EQ(done, "Terminé");
        EXPECT_TRUE(startedOnOne);
        EXPECT_EQ(window.choice, c.choice) << c.button;
    }
}

// The pixels of a widget as it draws itself, ARGB.
std::vector<uint32_t> drawn(GtkWidget* widget)
{
    const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    // A new image surface starts fully transparent, so whatever the widget does not paint keeps
    // alpha 0.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);
    std::vector<uint32_t> out;
    // A row may be longer in memory than its pixels, so rows are found by the stride and not by
    // the width.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x]);
    cairo_surface_destroy(surface);
    return out;
}

TEST_F(Toolkit, TheWindowShowsItsBannerFromTheBundle)
{
    const struct {
        const char* banner;
        bool shown;
    } cases[] = {{"ProbeBanner", true}, {"NoSuchBanner", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banner);
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        bool looked = false;
        // Once the dialog is up and its banner view has the height it asks
        // for, draw it and cancel.
        auto look = [&](wxIdleEvent& idle) {
            wxWindow* dialog = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if (w->GetName() == "ProbeDialog" && w->IsShown())
                    dialog = w;
            auto* view = dialog ? dynamic_cast<wxStaticBitmap*>(dialog->FindWindow(XRCID("bannerView"))) : nullptr;
            GtkRequisition least{}, natural{};
            if (view)
                gtk_widget_get_preferred_size(view->GetHandle(), &least, &natural);
            // Idle events also come before the dialog is laid out, and again after the cancel.
            // Until the view is mapped and has its height, another idle event is requested, as
            // none might follow by itself; once looked is set nothing is pressed a second time.
            if (looked || !view || !gtk_widget_get_mapped(view->GetHandle()) ||
                gtk_widget_get_allocated_width(view->GetHandle()) < std::min(least.width, 1) ||
                gtk_widget_get_allocated_height(view->GetHandle()) < least.height) {
                idle.RequestMore();
                return;
            }
            looked = true;
            width = gtk_widget_get_allocated_width(view->GetHandle());
            height = gtk_widget_get_allocated_height(view->GetHandle());
            // A view without a picture may have next to no size; its pixels then stay empty, which
            // the check for the missing banner accepts.
            if (width > 1 && height > 1)
                pixels = drawn(view->GetHandle());
            wxCommandEvent press(wxEVT_BUTTON, XRCID("cancel"));
            press.SetEventObject(dialog->FindWindow(XRCID("cancel")));
            dialog->FindWindow(XRCID("cancel"))->GetEventHandler()->ProcessEvent(press);
        };
        // Unbinding needs this same function object, hence the named lambda. It has to be unbound
        // before the round ends, because it refers to the round's local variables.
        wxTheApp->Bind(wxEVT_IDLE, look);
        qelcocoa::Window window;
        window.bundle = kBundle;
        window.name = "ProbeDialog";
        window.banner = c.banner;
        EXPECT_EQ(qelcocoa::RunModalWindow(window), 0);
        wxTheApp->Unbind(wxEVT_IDLE, look);
        // A window that failed to load also answers 0, so this is what shows that it really
        // opened.
        ASSERT_TRUE(looked);
        if (!c.shown) {
            EXPECT_TRUE(pixels.empty() || std::all_of(pixels.begin(), pixels.end(),
                                                     [&](uint32_t p) { return p == pixels[0]; }))
                << "no picture, nothing drawn";
            continue;
        }
        // The picture is 320 x 48: white lettering over a blue gradient; the
        // view is the picture's height and about its width.
        EXPECT_GE(width, 300);
        EXPECT_EQ(height, 48);
        ASSERT_FALSE(pixels.empty());
        int opaque = 0, white = 0, blue = 0;
        for (uint32_t p : pixels) {
            // A pixel of 0xFF2040A0 splits into alpha 255, red 32, green 64 and blue 160, and
            // counts as blue since 160 is above 32 + 40. Cairo stores colours multiplied by their
            // alpha, so only opaque pixels are judged. No pixel counts as both white and blue: red
            // above 220 would need a blue above 260.
            const unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            opaque += a == 255;
            white += a == 255 && r > 220 && g > 220 && b > 220;
            blue += a == 255 && b > r + 40;
        }
        EXPECT_EQ(opaque, width * height) << "the picture fills its view";
        EXPECT_GT(white, 100) << "its lettering";
        // At 320 x 48 that asks for more than 7680 of the 15360 pixels.
        EXPECT_GT(blue, width * height / 2) << "its ground";
    }
}

} // namespace
