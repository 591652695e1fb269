// The coloration options dialog in the host: the dialog test bundle opens
// it on the first of two colorations of a colorations document made from
// the document's channels, and the dialog driver plays the user, the
// nested settings-name and password dialogs included.
#include "DialogDriver.h"
#include "HostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

constexpr const char* kEvent = "QelProbeColorations_UniqueString";
constexpr int32_t kOptions = 16022, kLock = 16023, kUnlock = 16024, kNewSettings = 16026;
constexpr const char* kOneWay = "pbkdf2-sha256$";

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out(1);
    for (char c : text)
        if (c == separator)
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

std::map<std::string, std::string> attributes(const std::string& text)
{
    std::map<std::string, std::string> out;
    for (const std::string& part : split(text, ';'))
        if (const size_t eq = part.find('='); eq != std::string::npos)
            out[part.substr(0, eq)] = part.substr(eq + 1);
    return out;
}

struct Reply {
    int32_t result = 0;
    std::string messages, alerts;
    bool same = false;
    std::map<std::string, std::string> own, other;
    std::string settingsPassword, storedPassword, folderNames;
    int otherUndoStates = 0;
};

DialogAction enter(int32_t item, const std::string& text)
{
    return {item, DialogAction::Enter, text, 0};
}
DialogAction slide(int32_t item, int32_t value)
{
    return {item, DialogAction::Slide, "", value};
}
DialogAction press(int32_t item, int32_t number = 0)
{
    return {item, DialogAction::Press, "", number};
}
DialogAction click(int32_t item)
{
    return {item, DialogAction::Click, "", 0};
}
DialogAction check(std::function<void(wxDialog&)> test)
{
    return {0, DialogAction::Wait, "", 0, [test](wxDialog& d) {
                test(d);
                return true;
            }};
}
DialogScript script(int32_t resource, std::vector<DialogAction> actions, int32_t pressed)
{
    DialogScript s;
    s.expectId = resource;
    s.actions = std::move(actions);
    s.press = pressed;
    return s;
}
DialogScript password(int32_t resource, const std::string& typed, int32_t pressed = 1)
{
    std::vector<DialogAction> actions{enter(3, typed)};
    if (resource == kLock)
        actions.push_back(enter(4, typed));
    return script(resource, actions, pressed);
}

template <class Control> Control* itemOf(wxDialog& d, int id)
{
    return dynamic_cast<Control*>(d.FindWindow(std::to_string(id)));
}
bool enabled(wxDialog& d, int id)
{
    wxWindow* w = d.FindWindow(std::to_string(id));
    return w && w->IsEnabled();
}

class ColorationOptions : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations"));
        rgbDocument(8, 8);
    }

    // Names the two colorations apart unless the test names them itself.
    Reply run(Desc params, std::vector<DialogScript> scripts, const std::string& own = "Name=Blue",
              const std::string& other = "Name=Other")
    {
        params.i("Dlog", kOptions).b("Docu", true).s("Attr", own).s("OthA", other);
        DialogDriver driver(host());
        driver.driveQueue(std::move(scripts));
        std::optional<Descriptor> reply;
        Reply out;
        EXPECT_EQ(play(kEvent, params, 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        for (const DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.messages = *reply->text(code("Msgs"));
        out.alerts = *reply->text(code("Alrt"));
        out.same = *reply->boolean(code("Same"));
        const std::vector<std::string> parts = split(*reply->text(code("Opts")), '|');
        EXPECT_EQ(parts.size(), 6u);
        if (parts.size() == 6) {
            out.own = attributes(parts[0]);
            out.other = attributes(parts[1]);
            out.settingsPassword = parts[2];
            out.storedPassword = parts[3];
            out.otherUndoStates = std::stoi(parts[4]);
            out.folderNames = parts[5];
        }
        return out;
    }
};

// The name is written as typed; OK refuses an empty name and another
// coloration's name in any letter case with the alert, and keeps the
// dialog open until the name is free.
TEST_F(ColorationOptions, TheNameIsWrittenAtOnceAndCheckedOnOK)
{
    Reply r =
        run(Desc(),
            {script(kOptions, {enter(3, ""), press(1), enter(3, "OTHER"), press(1), enter(3, "Fresh")}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.own["Name"], "Fresh");
    EXPECT_EQ(split(r.alerts, '|').size(), 2u) << r.alerts;
    EXPECT_NE(r.alerts.find("another coloration has it"), std::string::npos);

    // A long name is cut to 255 bytes at a character boundary.
    std::string long_;
    for (int k = 0; k < 200; ++k)
        long_ += "\xC3\xA9";
    r = run(Desc(), {script(kOptions, {enter(3, long_)}, 1)});
    EXPECT_EQ(r.own["Name"], long_.substr(0, 254));

    // The coloration's own name, unchanged, is accepted.
    Reply own = run(Desc(), {script(kOptions, {}, 1)});
    EXPECT_EQ(own.result, 1);
    EXPECT_EQ(own.alerts, "");
}

// Values are stored out of 255 as they change and announced; Cancel puts
// everything back and announces the restored coloration and its proofing
// once each.
TEST_F(ColorationOptions, ValuesLandAtOnceAndCancelRestoresThem)
{
    Reply r = run(Desc(), {script(kOptions, {slide(8, 40), enter(13, "900"), enter(3, "Renamed")}, 1)},
                  "Name=Blue;SimulationType=Production");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.own["SupportDensity"], "102");
    EXPECT_EQ(r.own["MaxInk"], "2295");
    EXPECT_EQ(r.own["Name"], "Renamed");
    for (const std::string& m : split(r.messages, ' '))
        EXPECT_EQ(m, "17123");

    r = run(Desc(), {script(kOptions, {slide(8, 40), enter(3, "Renamed")}, 2)});
    EXPECT_EQ(r.result, 2);
    EXPECT_TRUE(r.same);
    EXPECT_EQ(r.own["Name"], "Blue");
    const std::vector<std::string> messages = split(r.messages, ' ');
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], "17322");
    EXPECT_EQ(messages.back(), "17123");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "17322"), 1);

    // The close box is a Cancel.
    DialogScript close = script(kOptions, {slide(8, 40)}, 1);
    close.closeBox = true;
    r = run(Desc(), {close});
    EXPECT_EQ(r.result, 2);
    EXPECT_TRUE(r.same);
}

// The proofing box switches proofing and announces it; the same-as-colourway
// box takes the coloration's own profile for the proofing.
TEST_F(ColorationOptions, ProofingBoxesWriteAtOnce)
{
    Reply r = run(Desc(), {script(kOptions, {press(44)}, 1)});
    EXPECT_EQ(r.own["ProofActive"], "Y");
    EXPECT_EQ(r.messages, "17123 17321");
    r = run(Desc(), {script(kOptions, {press(44), press(44)}, 1)});
    EXPECT_EQ(r.own["ProofActive"], "N");
    EXPECT_EQ(r.messages, "17123 17321 17123 17322");

    // Same as the colourway: white paper and black ink on, no gamut warning.
    r = run(Desc(), {script(kOptions, {press(45)}, 1)}, "Name=Blue");
    EXPECT_EQ(r.own["ProofSameAsColorway"], "Y");
    EXPECT_EQ(r.own["ProofShowGammut"], "N");
    EXPECT_EQ(r.own["ProofWhitePaper"], "Y");
    EXPECT_EQ(r.own["ProofBlackInk"], "Y");
    EXPECT_EQ(r.messages, "17123");
    // Preserve colours is written to the coloration's profile.
    r = run(Desc(), {script(kOptions, {press(35)}, 1)});
    EXPECT_EQ(r.own["PreserveColors"], "Y");
}

// What the dialog shows of the stored values and of the location, and the
// rules of the simulation and hybrid items by document mode.
TEST_F(ColorationOptions, ItemsFollowTheStoredValuesAndTheDocumentMode)
{
    Reply r = run(Desc(),
                  {script(kOptions, {check([](wxDialog& d) {
                              EXPECT_EQ(itemOf<wxTextCtrl>(d, 9)->GetValue(), "50");
                              EXPECT_EQ(itemOf<wxChoice>(d, 54)->GetSelection(), 0);
                              EXPECT_EQ(itemOf<wxChoice>(d, 20)->GetSelection(), 0);
                              EXPECT_TRUE(enabled(d, 59));
                          })},
                          1)},
                  "Name=Blue;SupportDensity=128;Location=Local;SimulationType=ProductionPigment");
    // A composite document without hybrid mode has no pigment simulation.
    EXPECT_EQ(r.own["SimulationType"], "Methods");

    // Outside the composite modes the pigment simulation stays; the local
    // entry is shown only when the opener allows it.
    r = run(Desc().s("Mode", "Mlth").i("Loca", 1),
            {script(kOptions, {check([](wxDialog& d) {
                        EXPECT_EQ(itemOf<wxChoice>(d, 20)->GetSelection(), 3);
                        EXPECT_EQ(itemOf<wxChoice>(d, 54)->GetSelection(), 1);
                        EXPECT_FALSE(enabled(d, 59));
                    })},
                    1)},
            "Name=Blue;Location=Local;SimulationType=ProductionPigment");
    EXPECT_EQ(r.own["SimulationType"], "ProductionPigment");

    // A Lab document never offers hybrid mode; in RGB it is switched on.
    run(Desc().s("Mode", "LbCl").i("ImgM", 9),
        {script(kOptions, {check([](wxDialog& d) { EXPECT_FALSE(enabled(d, 59)); })}, 1)});
    r = run(Desc(), {script(kOptions, {press(59)}, 1)});
    EXPECT_EQ(r.own["CopySource"], "Y");
}

// New settings take a free name ignoring case, are written to the folder
// and appear in the popup before the new-settings entry.
TEST_F(ColorationOptions, NewSettingsAreNamedFreelyAndWritten)
{
    qeltest::TempDir dir;
    const std::string folder = (dir.path() / "settings").string();
    std::filesystem::create_directories(folder);
    Reply r = run(Desc().s("SetF", folder),
                  {script(kOptions,
                          {press(4, 4), press(4, 6), check([](wxDialog& d) {
                               EXPECT_EQ(itemOf<wxChoice>(d, 4)->GetCount(), 8u);
                               EXPECT_EQ(itemOf<wxChoice>(d, 4)->GetSelection(), 5);
                           }),
                           press(4, 7)},
                          1),
                   script(kNewSettings, {enter(3, "Dark")}, 1), script(kNewSettings, {enter(3, "Dark")}, 1),
                   script(kNewSettings, {enter(3, "dark")}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.folderNames, "Dark,Dark-1,dark-2,");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.path().extension() == ".xml";
    EXPECT_EQ(files, 3u);
    EXPECT_EQ(r.alerts, "");

    // The defaults are written only when the user agrees.
    const std::filesystem::path defaults = std::filesystem::path(folder) / "TvexColorationDefault.xml";
    Reply d = run(Desc().s("SetF", folder).b("Answ", false), {script(kOptions, {press(29)}, 2)});
    EXPECT_FALSE(std::filesystem::exists(defaults));
    d = run(Desc().s("SetF", folder), {script(kOptions, {slide(8, 40), press(29)}, 2)});
    EXPECT_NE(d.alerts.find("default settings"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(defaults));

    // Opened again, the coloration is described by the last of the equal
    // named settings; edits are offered to them once on OK, and a no leaves
    // every file as it was, a yes rewrites that one file.
    const auto contents = [&] {
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream file(entry.path(), std::ios::binary);
            out[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(file), {});
        }
        return out;
    };
    const auto before = contents();
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        const Reply again =
            run(Desc().s("SetF", folder).b("Answ", yes),
                {script(kOptions,
                        {check([](wxDialog& d) { EXPECT_EQ(itemOf<wxChoice>(d, 4)->GetSelection(), 6); }),
                         slide(8, 40)},
                        1)});
        EXPECT_EQ(again.result, 1);
        EXPECT_EQ(split(again.alerts, '|').size(), 1u);
        EXPECT_NE(again.alerts.find("Store the changes"), std::string::npos);
        const auto after = contents();
        ASSERT_EQ(after.size(), before.size());
        size_t rewritten = 0;
        for (const auto& [name, text] : after)
            rewritten += text != before.at(name);
        EXPECT_EQ(rewritten, yes ? 1u : 0u);
    }
}

// Locking on OK: the coloration and every other coloration that is not
// locked (with "N" or no attribute at all) get the one-way form, each its
// own; one undo state each; colorations locked before keep theirs.
TEST_F(ColorationOptions, LockAllLocksEveryUnlockedColorationOneWay)
{
    Reply r = run(Desc(), {script(kOptions, {press(30), press(31)}, 1), password(kLock, "pw")});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.own["LockEdit"], "Y");
    EXPECT_EQ(r.other["LockEdit"], "Y");
    EXPECT_EQ(r.own["Password"].rfind(kOneWay, 0), 0u);
    EXPECT_EQ(r.other["Password"].rfind(kOneWay, 0), 0u);
    EXPECT_NE(r.own["Password"], r.other["Password"]);
    EXPECT_EQ(r.otherUndoStates, 1);

    r = run(Desc(), {script(kOptions, {press(30), press(31)}, 1), password(kLock, "pw")}, "Name=Blue",
            "Name=Other;LockEdit=Y;Password=kept");
    EXPECT_EQ(r.other["Password"], "kept");
    EXPECT_EQ(r.otherUndoStates, 0);

    // Entries that differ keep the lock dialog open; its Cancel keeps the
    // options dialog open with nothing locked.
    r = run(Desc(), {script(kOptions, {press(30), press(1), press(30)}, 1),
                     script(kLock, {enter(3, "pw"), enter(4, "PW"), press(1)}, 2)});
    EXPECT_EQ(r.result, 1);
    EXPECT_NE(r.own["LockEdit"], "Y");
}

// Unlocking all asks for a password only when some other coloration is
// locked with one, and unlocks those it matches; one locked with the empty
// password is unlocked without asking.
TEST_F(ColorationOptions, UnlockAllUnlocksTheColorationsThePasswordOpens)
{
    Reply r = run(Desc(),
                  {script(kOptions, {press(31)}, 1),
                   script(kUnlock, {enter(3, "wrong"), press(1), enter(3, "secret")}, 1)},
                  "Name=Blue", "Name=Other;LockEdit=Y;Password=secret");
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.other["LockEdit"], "N");
    EXPECT_EQ(r.other["Password"], "");
    EXPECT_EQ(r.otherUndoStates, 1);

    r = run(Desc(), {script(kOptions, {press(31)}, 1)}, "Name=Blue", "Name=Other;LockEdit=Y;Password=");
    EXPECT_EQ(r.other["LockEdit"], "N");
}

// The settings password: the toggle asks for it, stores only its one-way
// form and disables exactly the settings items.
TEST_F(ColorationOptions, TheSettingsPasswordLocksTheSettingsItems)
{
    qeltest::TempDir dir;
    const std::string prefs = (dir.path() / "prefs.xml").string();
    const auto lockedItems = [](wxDialog& d) {
        for (int id : {9, 8, 13, 12, 10, 11, 20, 59, 56, 57, 35, 45, 52})
            EXPECT_FALSE(enabled(d, id)) << id;
        for (int id : {4, 29, 44, 30, 31, 3})
            EXPECT_TRUE(enabled(d, id)) << id;
    };
    Reply r = run(Desc().s("Pref", prefs),
                  {script(kOptions, {click(53), check(lockedItems)}, 1), password(kLock, "pw")});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.settingsPassword.rfind(kOneWay, 0), 0u);
    EXPECT_EQ(r.storedPassword, r.settingsPassword);
    EXPECT_EQ(r.storedPassword.find("pw$"), std::string::npos);

    // Opened with it stored, the items are locked; the toggle unlocks with
    // the password and removes the preference.
    r = run(
        Desc().s("Pref", prefs),
        {script(kOptions,
                {check(lockedItems), click(53), check([](wxDialog& d) { EXPECT_TRUE(enabled(d, 9)); })}, 1),
         password(kUnlock, "pw")});
    EXPECT_EQ(r.settingsPassword, "");
    EXPECT_EQ(r.storedPassword, "");
}

// A settings password kept as typed still opens, and is kept one way as
// soon as it is read.
TEST_F(ColorationOptions, APlainStoredSettingsPasswordIsStoredOneWayWhenRead)
{
    qeltest::TempDir dir;
    const std::string prefs = (dir.path() / "prefs.xml").string();
    Reply r = run(Desc().s("Pref", prefs).s("SPwd", "legacy"),
                  {script(kOptions, {check([](wxDialog& d) { EXPECT_FALSE(enabled(d, 9)); })}, 2)});
    EXPECT_EQ(r.storedPassword.rfind(kOneWay, 0), 0u) << r.storedPassword;
    r = run(Desc().s("Pref", prefs), {script(kOptions, {click(53)}, 1), password(kUnlock, "legacy")});
    EXPECT_EQ(r.settingsPassword, "");
}

// Forced settings: the toggle is hidden, the popup and the settings items
// disabled, whatever the installation's password.
TEST_F(ColorationOptions, ForcedSettingsStayLocked)
{
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        Desc params = Desc().b("Forc", true);
        if (installed)
            params.s(
                "FPwd",
                "pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg==$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
        Reply r = run(params, {script(kOptions, {check([](wxDialog& d) {
                                          EXPECT_FALSE(d.FindWindow("53")->IsShown());
                                          EXPECT_FALSE(enabled(d, 4));
                                          EXPECT_FALSE(enabled(d, 9));
                                      })},
                                      1)});
        EXPECT_NE(r.settingsPassword, "");
    }
}

constexpr int32_t kProofing = 16070;
const std::string kProfiles =
    "/usr/share/color/icc/colord/AdobeRGB1998.icc;/usr/share/color/icc/colord/AppleRGB.icc";

// The proofing settings dialog alone: its fields after the script, as
// "profile|intent|compensation|paper|black ink|r g b".
class ProofingSettings : public ColorationOptions {
public:
    std::vector<std::string> play(Desc params, std::vector<DialogAction> actions, int32_t pressed = 1)
    {
        params.i("Dlog", kProofing).s("Prof", kProfiles);
        DialogDriver driver(host());
        driver.drive(script(kProofing, std::move(actions), pressed));
        std::optional<Descriptor> reply;
        EXPECT_EQ(HostFixture::play(kEvent, params, 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        EXPECT_FALSE(driver.timedOut());
        if (!reply)
            return {};
        EXPECT_EQ(*reply->integer(code("Rslt")), pressed);
        return split(*reply->text(code("Opts")), '|');
    }
};

// A profile no list offers becomes the popup's first one; absolute
// colorimetric clears and disables the compensation, another intent
// enables it again without setting it.
TEST_F(ProofingSettings, IntentRulesAndAnUnlistedProfile)
{
    std::vector<std::string> r = play(Desc().s("PPrf", "Not Listed").s("Intn", "AClr").b("BPC ", true),
                                      {check([](wxDialog& d) {
                                           EXPECT_FALSE(enabled(d, 7));
                                           EXPECT_FALSE(itemOf<wxCheckBox>(d, 7)->GetValue());
                                           EXPECT_EQ(itemOf<wxChoice>(d, 4)->GetSelection(), 0);
                                           EXPECT_EQ(itemOf<wxChoice>(d, 6)->GetCount(), 4u);
                                       }),
                                       press(6, 1), check([](wxDialog& d) {
                                           EXPECT_TRUE(enabled(d, 7));
                                           EXPECT_FALSE(itemOf<wxCheckBox>(d, 7)->GetValue());
                                       })});
    ASSERT_EQ(r.size(), 6u);
    EXPECT_NE(r[0], "Not Listed");
    EXPECT_FALSE(r[0].empty());
    EXPECT_EQ(r[1], "Grp ");
    EXPECT_EQ(r[2], "0");

    // A listed profile stays chosen; choosing another entry takes its name.
    const std::string first = r[0];
    r = play(Desc().s("PPrf", first).s("Intn", "Clrm"), {press(4, 1)});
    ASSERT_EQ(r.size(), 6u);
    EXPECT_NE(r[0], first);
    EXPECT_FALSE(r[0].empty());
}

// Simulating the paper forces black ink on and disables its box; clearing
// it clears black ink too.
TEST_F(ProofingSettings, PaperColourForcesBlackInk)
{
    std::vector<std::string> r = play(Desc(), {press(8), check([](wxDialog& d) {
                                                   EXPECT_TRUE(itemOf<wxCheckBox>(d, 9)->GetValue());
                                                   EXPECT_FALSE(enabled(d, 9));
                                               })});
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[3], "1");
    EXPECT_EQ(r[4], "1");
    r = play(Desc().b("Papr", true).b("BInk", true), {press(8)});
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[3], "0");
    EXPECT_EQ(r[4], "0");
}

// The swatch takes the picker's colour; a cancelled picker and the release
// of a double click leave it.
TEST_F(ProofingSettings, TheGamutSwatchTakesThePickedColour)
{
    std::vector<std::string> r = play(Desc().s("Pick", "10 20 30"), {click(11)});
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[5], "10 20 30");
    r = play(Desc(), {click(11)});
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[5], "128 128 128");
    r = play(Desc().s("Pick", "10 20 30"), {DialogAction{11, DialogAction::Click, "", 16}});
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[5], "128 128 128");
}

// From the options dialog: OK in the proofing settings without a change
// switches proofing on and announces it.
TEST_F(ColorationOptions, ProofingSettingsOKSwitchesProofingOn)
{
    Reply r = run(Desc().s("Prof", kProfiles), {script(kOptions, {press(52)}, 1), script(kProofing, {}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.own["ProofActive"], "Y");
    EXPECT_NE(r.messages.find("17123"), std::string::npos);
    // Cancelled, nothing changes.
    r = run(Desc().s("Prof", kProfiles), {script(kOptions, {press(52)}, 1), script(kProofing, {}, 2)});
    EXPECT_NE(r.own["ProofActive"], "Y");
}

constexpr int32_t kAssign = 19151, kConvert = 19152;

// The assign and convert dialogs alone: "name|code|intent|compensation|"
// and the broadcast records.
class ProfileDialogs : public ColorationOptions {
public:
    struct Answer {
        int32_t result = 0;
        std::vector<std::string> fields;
        std::vector<std::string> records;
    };
    Answer play(int32_t resource, Desc params, std::vector<DialogAction> actions, int32_t pressed = 1)
    {
        params.i("Dlog", resource).s("Prof", kProfiles);
        DialogDriver driver(host());
        driver.drive(script(resource, std::move(actions), pressed));
        std::optional<Descriptor> reply;
        EXPECT_EQ(HostFixture::play(kEvent, params, 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        EXPECT_FALSE(driver.timedOut());
        Answer out;
        if (!reply)
            return out;
        out.result = *reply->integer(code("Rslt"));
        out.fields = split(*reply->text(code("Opts")), '|');
        if (out.fields.size() == 5) {
            for (const std::string& r : split(out.fields[4], ';'))
                if (!r.empty())
                    out.records.push_back(r);
        }
        return out;
    }
    // The entry of that text in the popup, found in a first run.
    int entryOf(int32_t resource, Desc params, int popup, const std::string& wanted)
    {
        int found = -1;
        play(resource, params, {check([&](wxDialog& d) {
                 wxChoice* choice = itemOf<wxChoice>(d, popup);
                 for (unsigned i = 0; choice && i < choice->GetCount(); ++i)
                     if (choice->GetString(i).utf8_string() == wanted)
                         found = int(i);
             })},
             2);
        return found;
    }
};

// Assign: OK without a new choice is a cancel when cancelling is allowed;
// a new choice is broadcast at once and answered 1.
TEST_F(ProfileDialogs, AssignAnswersANewChoiceOnly)
{
    const Desc rgb = Desc().i("Code", 0).s("Name", "Apple RGB");
    Answer a = play(kAssign, rgb, {});
    EXPECT_EQ(a.result, 2);
    EXPECT_TRUE(a.records.empty());

    const int adobe = entryOf(kAssign, rgb, 6, "Compatible with Adobe RGB (1998)");
    ASSERT_GT(adobe, 0);
    a = play(kAssign, rgb, {press(6, adobe)});
    EXPECT_EQ(a.result, 1);
    ASSERT_EQ(a.fields.size(), 5u);
    EXPECT_EQ(a.fields[0], "Compatible with Adobe RGB (1998)");
    ASSERT_EQ(a.records.size(), 1u);
    EXPECT_EQ(a.records[0].rfind("17954:0,Compatible with Adobe RGB (1998),", 0), 0u) << a.records[0];

    // Without cancelling the Cancel button is hidden and OK answers 1; a
    // name the menu does not hold becomes empty.
    a = play(kAssign, Desc().i("Code", 0).s("Name", "Not Listed").b("Canc", false),
             {check([](wxDialog& d) { EXPECT_FALSE(d.FindWindow("2")->IsShown()); })});
    EXPECT_EQ(a.result, 1);
    ASSERT_EQ(a.fields.size(), 5u);
    EXPECT_EQ(a.fields[0], "");
    a = play(kAssign, Desc().i("Code", 0).s("Name", "Not Listed"), {});
    EXPECT_EQ(a.result, 1);
}

// Convert: OK is a cancel until the target differs; the ink-set targets
// need an ink scheme folder; an intent or compensation of the user's
// clears the preferences' choice, which gives -1 and 255 again.
TEST_F(ProfileDialogs, ConvertTargetsAndTheIntentChoice)
{
    const Desc same = Desc().i("Code", 0).s("Name", "Apple RGB").i("TgtC", 0).s("TgtN", "Apple RGB");
    Answer a = play(kConvert, same, {check([](wxDialog& d) {
                        EXPECT_FALSE(enabled(d, 17));
                        EXPECT_FALSE(enabled(d, 18));
                        EXPECT_TRUE(itemOf<wxCheckBox>(d, 20)->GetValue());
                    })});
    EXPECT_EQ(a.result, 2);
    a = play(kConvert, same, {press(5, 1)});
    EXPECT_EQ(a.result, 1);
    ASSERT_EQ(a.fields.size(), 5u);
    EXPECT_EQ(a.fields[1], "2");

    a = play(kConvert, Desc().i("Code", 2).i("TgtC", 16386),
             {check([](wxDialog& d) { EXPECT_EQ(itemOf<wxChoice>(d, 5)->GetSelection(), 1); })}, 2);
    ASSERT_EQ(a.fields.size(), 5u);
    EXPECT_EQ(a.fields[1], "2");

    a = play(kConvert, Desc(same).i("Intn", -1).i("BPC#", 255),
             {press(20), press(17, 0), check([](wxDialog& d) {
                  EXPECT_TRUE(enabled(d, 17));
                  EXPECT_TRUE(enabled(d, 18));
                  EXPECT_FALSE(itemOf<wxCheckBox>(d, 20)->GetValue());
              }),
              press(20)},
             2);
    ASSERT_EQ(a.records.size(), 3u);
    EXPECT_EQ(a.records[1].rfind("17955:0,Apple RGB,0,", 0), 0u) << a.records[1];
    EXPECT_EQ(a.records[2], "17955:0,Apple RGB,-1,-1") << a.records[2];
}

// From the options dialog: the assign dialog's choice is previewed on the
// coloration at once; its Cancel puts the coloration back.
TEST_F(ColorationOptions, AssignPreviewsAndCancelRestores)
{
    Reply r = run(Desc().s("Prof", kProfiles),
                  {script(kOptions, {press(57)}, 1), script(kAssign, {press(6, 2)}, 2)});
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.same);
    EXPECT_NE(r.messages.find("17123"), std::string::npos);
    // Its OK keeps the last preview.
    r = run(Desc().s("Prof", kProfiles),
            {script(kOptions, {press(57)}, 1), script(kAssign, {press(6, 2)}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_FALSE(r.same);
}

// An embedded profile that is not installed offers the install button;
// installing it hides the button, and a profile installed already gives no
// button.
TEST_F(ColorationOptions, TheEmbeddedProfileIsInstalledOnce)
{
    qeltest::TempDir dir;
    qeltest::ScopedEnv root("QEL_PLATFORM_ROOT", (dir.path() / "root").string());
    const Desc embedded = Desc().s("EmbP", "/usr/share/color/icc/colord/Crayons.icc");
    Reply r = run(embedded,
                  {script(kOptions,
                          {check([](wxDialog& d) { EXPECT_TRUE(d.FindWindow("58")->IsShown()); }), click(58),
                           check([](wxDialog& d) { EXPECT_FALSE(d.FindWindow("58")->IsShown()); })},
                          1)});
    EXPECT_EQ(r.alerts, "");
    r = run(embedded,
            {script(kOptions, {check([](wxDialog& d) { EXPECT_FALSE(d.FindWindow("58")->IsShown()); })}, 1)});

    // A file that appears there meanwhile is replaced only when the user
    // agrees; declining keeps the button.
    std::filesystem::path installed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "root"))
        if (entry.path().extension() == ".icc")
            installed = entry.path();
    ASSERT_FALSE(installed.empty());
    std::filesystem::remove(installed);
    r = run(Desc(embedded).b("Answ", false),
            {script(kOptions,
                    {check([&](wxDialog& d) {
                         EXPECT_TRUE(d.FindWindow("58")->IsShown());
                         std::ofstream(installed) << "other";
                     }),
                     click(58), check([](wxDialog& d) { EXPECT_TRUE(d.FindWindow("58")->IsShown()); })},
                    1)});
    EXPECT_NE(r.alerts.find("installed already"), std::string::npos);
}

} // namespace
} // namespace qelhost::testing
