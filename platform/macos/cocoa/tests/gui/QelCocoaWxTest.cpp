// The toolkit module of the Cocoa services on a display: the alert and the
// window open with the localised texts of a test bundle and answer the
// button pressed. The presses come from a timer while the modal run waits.

#include "QelCocoa.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/wx.h>
#include <wx/xrc/xmlres.h>

#include <functional>
#include <string>

namespace {

const std::filesystem::path kBundle = QEL_COCOA_TEST_BUNDLE;

class Toolkit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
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
        timer.Bind(wxEVT_TIMER, [this, act](wxTimerEvent&) {
            timer.Stop();
            act();
        });
        timer.StartOnce(300);
    }
    std::string text(const char* key) { return qelcocoa::LocalizedString(kBundle / "Contents/Resources/fr.lproj", key, "", "Probe"); }
    wxTimer timer;
};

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
    gchar* value = nullptr;
    g_object_get(G_OBJECT(w), name, &value, nullptr);
    std::string s = value ? value : "";
    g_free(value);
    return s;
}

TEST_F(Toolkit, TheAlertShowsItsTextsAndAnswersTheButtonPressed)
{
    const struct {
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
            for (wxWindow* w : wxTopLevelWindows)
                if (w->GetName() == "ProbeDialog" && w->IsShown())
                    dialog = w;
            ASSERT_NE(dialog, nullptr);
            caption = dialog->FindWindow(XRCID("caption"))->GetLabel().utf8_string();
            done = dialog->FindWindow(XRCID("done"))->GetLabel().utf8_string();
            auto* one = dynamic_cast<wxRadioButton*>(dialog->FindWindow(XRCID("tag1")));
            auto* zero = dynamic_cast<wxRadioButton*>(dialog->FindWindow(XRCID("tag0")));
            startedOnOne = one && one->GetValue();
            zero->SetValue(true);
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

} // namespace
