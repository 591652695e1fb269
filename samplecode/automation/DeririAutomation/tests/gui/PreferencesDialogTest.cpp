// The colorations preferences dialog in the host, opened by the dialog test
// bundle over a settings folder of the test's own: the defaults of an empty
// preference file written back by OK, choices reaching the preferences and
// the default settings, the colour engine and save format that always come
// back as 0 and "XCM", the message after changes that need a new run, the
// live spectrophotometer following the device popup and given back by
// Cancel, and a default settings file that cannot be saved.
#include "DialogDriver.h"
#include "HostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dialog.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

constexpr const char* kEvent = "QelProbeColorations_UniqueString";
constexpr int32_t kPreferences = 16011;

std::map<std::string, std::string> pairs(const std::string& text)
{
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string part = text.substr(start, end - start);
        if (const size_t eq = part.find('='); eq != std::string::npos)
            out[part.substr(0, eq)] = part.substr(eq + 1);
        start = end + 1;
    }
    return out;
}

DialogAction press(int32_t item, int32_t number = 0) { return {item, DialogAction::Press, "", number}; }

DialogAction check(std::function<void(wxDialog&)> test)
{
    return {0, DialogAction::Wait, "", 0, [test](wxDialog& d) {
                test(d);
                return true;
            }};
}

wxChoice* popup(wxDialog& d, int id) { return dynamic_cast<wxChoice*>(d.FindWindow(std::to_string(id))); }
bool enabled(wxDialog& d, int id)
{
    wxWindow* w = d.FindWindow(std::to_string(id));
    return w && w->IsEnabled();
}

struct Reply {
    int32_t result = 0;
    std::map<std::string, std::string> state;
    std::string alerts;
};

class PreferencesDialog : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations"));
        rgbDocument(8, 8);
        std::filesystem::create_directories(dir.path() / "settings");
    }
    std::string prefs() const { return (dir.path() / "prefs.xml").string(); }
    std::string defaults() const { return (dir.path() / "defaults.xml").string(); }
    Reply run(std::vector<DialogAction> actions, int32_t pressed, Desc params = Desc(),
              const std::string& defaultFile = "")
    {
        params.i("Dlog", kPreferences).s("Pref", prefs()).s("SFld", (dir.path() / "settings").string());
        params.s("SDef", defaultFile.empty() ? defaults() : defaultFile);
        DialogScript script;
        script.expectId = kPreferences;
        script.actions = std::move(actions);
        script.press = pressed;
        DialogDriver driver(host());
        driver.driveQueue({script});
        std::optional<Descriptor> reply;
        Reply out;
        EXPECT_EQ(play(kEvent, params, 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.state = pairs(*reply->text(code("Opts")));
        out.alerts = *reply->text(code("Alrt"));
        return out;
    }
    qeltest::TempDir dir;
};

TEST_F(PreferencesDialog, AnEmptyPreferenceFileOpensOnTheDefaultsAndOKWritesThem)
{
    int format = -1, depth = -1, space = -1, device = -1, engine = -1;
    bool spectroItemsOff = false;
    const Reply r = run({check([&](wxDialog& d) {
                            format = popup(d, 38)->GetSelection();
                            depth = popup(d, 45)->GetSelection();
                            space = popup(d, 14)->GetSelection();
                            device = popup(d, 17)->GetSelection();
                            engine = popup(d, 41)->GetSelection();
                            spectroItemsOff = !enabled(d, 23) && !enabled(d, 35) && !enabled(d, 18) &&
                                              !enabled(d, 19);
                        })},
                        1);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(space, 0);
    EXPECT_EQ(device, 0);
    EXPECT_EQ(engine, 0);
    EXPECT_TRUE(spectroItemsOff);
    EXPECT_EQ(r.state.at("SaveFormat"), "1");
    EXPECT_EQ(r.state.at("Depth"), "8");
    EXPECT_EQ(r.state.at("SpectroType"), "1");
    EXPECT_EQ(r.state.at("SpectroSpeed"), "9600");
    EXPECT_EQ(r.state.at("ReadCount"), "1");
    EXPECT_EQ(r.state.at("Install"), "N");
    EXPECT_EQ(r.state.at("Gamma").rfind("1.0", 0), 0u) << r.state.at("Gamma");
    EXPECT_EQ(r.state.at("Location"), "Embeded");
    EXPECT_EQ(r.state.at("Space"), "0");
    EXPECT_EQ(r.alerts, "");
}

// The choices reach the preferences and the saved default settings; a
// change of the repeat preview alone needs no new run, so no message.
TEST_F(PreferencesDialog, ChoicesReachThePreferencesAndTheDefaultSettings)
{
    Reply r = run({press(14, 1), press(45, 1), press(21, 2), press(16, 3), press(22, 1), press(37, 1)}, 1,
                  Desc().b("Locl", true));
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.state.at("Depth"), "16");
    EXPECT_EQ(r.state.at("Tilerun"), "2");
    EXPECT_EQ(r.state.at("Delta"), "3");
    EXPECT_EQ(r.state.at("Picker"), "1");
    EXPECT_EQ(r.state.at("Space"), "2");
    EXPECT_EQ(r.state.at("Location"), "Local");
    EXPECT_EQ(r.state.at("Ink"), "");
    EXPECT_EQ(r.state.at("OpeningTilerun"), "0");
    EXPECT_EQ(r.state.at("WorkingTilerun"), "2");
    EXPECT_EQ(r.alerts, "");

    // Opened again on what was saved; Cancel writes nothing.
    int space = -1, location = -1;
    r = run({check([&](wxDialog& d) {
                space = popup(d, 14)->GetSelection();
                location = popup(d, 37)->GetSelection();
            }),
             press(45, 0)},
            2, Desc().b("Locl", true));
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(space, 1);
    EXPECT_EQ(location, 1);
    EXPECT_EQ(r.state.at("Depth"), "16");
}

// A stored colour engine and the older save format open on the one engine
// entry and "XCM" and are written back so; the engine's change, and the
// background's, show the message that they take effect at the next run.
TEST_F(PreferencesDialog, TheEngineAndFormatComeBackAsTheOnlyChoicesWithTheMessage)
{
    int engine = -1, format = -1;
    Reply r = run({check([&](wxDialog& d) {
                      engine = popup(d, 41)->GetSelection();
                      format = popup(d, 38)->GetSelection();
                  })},
                  1, Desc().s("PrSt", "Colorations.DefaultSettings.CMM=2;Colorations.Preferences.SaveFormat=0"));
    EXPECT_EQ(engine, 0);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(r.state.at("CMM"), "0");
    EXPECT_EQ(r.state.at("SaveFormat"), "1");
    EXPECT_NE(r.alerts.find("next time"), std::string::npos) << r.alerts;
    r = run({press(52, 1)}, 1);
    EXPECT_EQ(r.state.at("HideBackground"), "Y");
    EXPECT_NE(r.alerts.find("next time"), std::string::npos) << r.alerts;
}

// The device popup changes the live spectrophotometer at once and the
// items it offers; Cancel gives back the device of the opening.
TEST_F(PreferencesDialog, TheLiveDeviceFollowsThePopupAndCancelGivesItBack)
{
    bool padItems = false, i1Items = false;
    Reply r = run({press(17, 3), check([&](wxDialog& d) {
                       padItems = enabled(d, 23) && !enabled(d, 35) && !enabled(d, 18) && enabled(d, 19);
                   }),
                   press(17, 2), check([&](wxDialog& d) {
                       i1Items = enabled(d, 23) && enabled(d, 35) && enabled(d, 18) && enabled(d, 19);
                   }),
                   press(18, 0)},
                  2);
    EXPECT_EQ(r.result, 2);
    EXPECT_TRUE(padItems);
    EXPECT_TRUE(i1Items);
    EXPECT_EQ(r.state.at("Live"), "1");
    EXPECT_EQ(r.state.at("LiveMode"), "2");
    EXPECT_EQ(r.state.at("SpectroType"), "-");

    r = run({press(17, 3)}, 2, Desc().i("SpLv", 3));
    EXPECT_EQ(r.state.at("Live"), "3");

    r = run({press(17, 2), press(18, 0)}, 1);
    EXPECT_EQ(r.state.at("Live"), "3");
    EXPECT_EQ(r.state.at("LiveMode"), "1");
    EXPECT_EQ(r.state.at("SpectroType"), "3");
}

// A default settings file that cannot be written: the error alert, and OK
// still writes the preferences and closes.
TEST_F(PreferencesDialog, AFailedSaveOfTheDefaultsAlertsAndOKStillGoesOn)
{
    const std::string blocked = (dir.path() / "missing" / "defaults.xml").string();
    const Reply r = run({press(45, 1)}, 1, Desc(), blocked);
    EXPECT_EQ(r.result, 1);
    EXPECT_NE(r.alerts.find("could not be saved"), std::string::npos) << r.alerts;
    EXPECT_EQ(r.state.at("Depth"), "16");
}

} // namespace
} // namespace qelhost::testing
