// The assign-profile dialogs opened directly over the coloration of the
// document's channels: the coloration's remedies (16080) and the channels'
// (16081), their opening states, the information they record and the
// preview's zoom.
#include "DialogDriver.h"
#include "HostFixture.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

namespace qelhost::testing {
namespace {

// Opens the two dialogs through a probe event and compares what the user would see with what the
// dialog leaves behind. A test describes the coloration or channels in a Desc and scripts the
// clicks; run() queues the script, plays the event and unpacks the reply into a Reply. The state
// of the controls exists only while the dialog is open, so a scripted wait copies it into a Seen,
// which the test examines afterwards. Window ids tie the scripts to the dialogs: 3 and 4 are the
// assign and sRGB radio buttons, 5 the profile popup, 6 the apply-to-others box.
constexpr const char* kEvent = "QelProbeColorations_UniqueString";
constexpr const char* kInstalled = "sRGB IEC61966-2.1";
constexpr const char* kAdobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
// Paths are separated by semicolons, as the probe's profile parameters expect.
const std::string kProfiles = std::string(kAdobe) + ";/usr/share/color/icc/colord/AppleRGB.icc";

// The result starts at -1 so that a run without a reply cannot pass for method 0, which is assign.
struct Reply {
    int32_t result = -1;
    bool applyToAll = false;
    std::string messages, colours, zoom;
};

// A control that look() does not find leaves its fields at these defaults, so a false can also
// mean that the control is absent.
struct Seen {
    bool assign = false, srgb = false, srgbEnabled = false, popupEnabled = false, boxEnabled = false,
         sRGBTextEnabled = false;
    std::string label, current, popup;
    int popupCount = 0;
};

std::string label(wxDialog& dialog, int id)
{
    auto* text = dynamic_cast<wxStaticText*>(dialog.FindWindow(id));
    return text ? text->GetLabel().utf8_string() : std::string("<none>");
}

Seen look(wxDialog& d)
{
    Seen s;
    auto* assign = dynamic_cast<wxRadioButton*>(d.FindWindow(3));
    auto* srgb = dynamic_cast<wxRadioButton*>(d.FindWindow(4));
    auto* popup = dynamic_cast<wxChoice*>(d.FindWindow(5));
    if (assign)
        s.assign = assign->GetValue();
    if (srgb) {
        s.srgb = srgb->GetValue();
        s.srgbEnabled = srgb->IsEnabled();
    }
    if (popup) {
        s.popupEnabled = popup->IsEnabled();
        s.popup = popup->GetStringSelection().utf8_string();
        s.popupCount = int(popup->GetCount());
    }
    if (wxWindow* box = d.FindWindow(6))
        s.boxEnabled = box->IsEnabled();
    if (wxWindow* text = d.FindWindow(10))
        s.sRGBTextEnabled = text->IsEnabled();
    s.label = label(d, 8);
    s.current = label(d, 9);
    return s;
}

// Holds a reference to the caller's Seen, which must outlive the run of the script. Returning true
// ends the wait at the first call; its place among the actions decides which moment is captured.
DialogAction wait(Seen& into)
{
    return {0, DialogAction::Wait, "", 0, [&into](wxDialog& d) {
                into = look(d);
                return true;
            }};
}

class AssignProfileDialogs : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations"));
        rgbDocument(16, 12);
        // The profile the popup offers is installed where the colour
        // framework looks, so a profile built from its name resolves.
        const char* root = std::getenv("QEL_PLATFORM_ROOT");
        // An empty root is refused too: the path below would then be relative and the profile
        // would land under the working directory.
        ASSERT_TRUE(root && *root);
        const std::filesystem::path folder = std::filesystem::path(root) / "usr/share/color/icc";
        std::filesystem::create_directories(folder);
        // SetUp runs before each test, so the file may be there already; without the overwrite
        // option the copy would throw.
        std::filesystem::copy_file(kAdobe, folder / "AdobeRGB1998.icc",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Takes the script and the parameters by value, so a test can reuse its own for further runs.
    // Adding the dialog's id here keeps the probe's parameter and the id the driver waits for the
    // same.
    Reply run(int32_t dialog, DialogScript script, Desc params)
    {
        script.expectId = dialog;
        script.cancelId = 1;
        DialogDriver driver(host());
        driver.driveQueue({script});
        std::optional<Descriptor> reply;
        Reply out;
        EXPECT_EQ(play(kEvent, params.i("Dlog", dialog).b("Dirc", true), 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        for (const DialogOutcome& o : driver.outcomes()) {
            EXPECT_TRUE(o.found);
            EXPECT_FALSE(o.timedOut);
        }
        // Without this return the reads below would dereference an empty optional; the defaults
        // let the test report its failures and go on.
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.applyToAll = *reply->boolean(code("Aply"));
        out.messages = *reply->text(code("Msgs"));
        out.colours = *reply->text(code("Cols"));
        out.zoom = *reply->text(code("Look"));
        return out;
    }
};

// The values recorded on OK, without the date, which must be there in
// the RFC 1123 form in UTC: the day of the month without a leading zero
// ("Fri, 1 Jan 2027 00:06:59 GMT"), the names in English whatever the
// user's locale.
std::string withoutDate(const std::string& messages)
{
    // Anchored at the end, so the date has to be the last entry:
    // "NewProfileMethod=Assign;ProfileChangeDate=Fri, 1 Jan 2027 00:06:59 GMT" becomes
    // "NewProfileMethod=Assign". If the form differs, the text stays whole and the caller's
    // comparison fails as well.
    static const std::regex date(
        ";ProfileChangeDate=(Mon|Tue|Wed|Thu|Fri|Sat|Sun), [1-9]\\d? "
        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} \\d{2}:\\d{2}:\\d{2} GMT$");
    EXPECT_TRUE(std::regex_search(messages, date)) << messages;
    return std::regex_replace(messages, date, "");
}

// An installed profile opens on assign. A missing one opens on convert to sRGB where that is
// allowed, giving method 1, and otherwise on assign with an empty new name. With an ink set the
// sRGB button is off even though sRGB is allowed, and the ink set names are recorded in place of
// the profile's.
TEST_F(AssignProfileDialogs, TheColorationOpensOnTheRemedyItsProfileAllows)
{
    struct Case {
        const char* name;
        std::string profile, inkSet;
        bool allowSRGB;
        bool assign, srgbEnabled;
        int32_t method;
        std::string current, recorded;
    };
    const Case cases[] = {
        {"installed", kInstalled, "", true, true, true, 0, kInstalled,
         std::string("OldProfileName=") + kInstalled + ";NewProfileName=" + kInstalled +
             ";NewProfileMethod=Assign"},
        {"missing, sRGB allowed", "Missing Profile", "", true, false, true, 1, "Missing Profile",
         "OldProfileName=Missing Profile;NewProfileName=" + std::string(kInstalled) +
             ";NewProfileMethod=Convert"},
        {"missing, sRGB refused", "Missing Profile", "", false, true, false, 0, "Missing Profile",
         "OldProfileName=Missing Profile;NewProfileName=;NewProfileMethod=Assign"},
        {"ink set", "", "Lost Inks", true, true, false, 0, "Lost Inks",
         "OldInksetName=Lost Inks;NewInksetName=Lost Inks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        DialogScript script;
        // The only action is the look, so the recorded values are those of an untouched dialog
        // confirmed as it opened.
        script.actions.push_back(wait(seen));
        Desc params;
        params.s("CPrf", c.profile).s("Inks", c.inkSet).b("sRGB", c.allowSRGB);
        const Reply r = run(16080, script, params);
        EXPECT_EQ(seen.assign, c.assign);
        EXPECT_EQ(seen.srgb, !c.assign);
        EXPECT_EQ(seen.srgbEnabled, c.srgbEnabled);
        EXPECT_EQ(seen.current, c.current);
        EXPECT_EQ(r.result, c.method);
        EXPECT_FALSE(r.applyToAll);
        EXPECT_EQ(withoutDate(r.messages), c.recorded);
    }
}

// Choices start again from the coloration at opening: switching back and
// forth ends as the one remedy would, and the old name is the opening one.
TEST_F(AssignProfileDialogs, ChoicesNeverAddUpAndTheOldNameIsTheOpeningOne)
{
    Desc params;
    params.s("CPrf", "Missing Profile").b("sRGB", true);
    DialogScript plain;
    // The reference run: a missing profile with sRGB allowed opens on convert, so confirming at
    // once gives a single conversion.
    const Reply once = run(16080, plain, params);

    DialogScript switching;
    // Ends on 4, the remedy of the reference run. Were the conversions applied on top of each
    // other, the colours would differ from that run.
    for (int radio : {3, 4, 3, 4})
        switching.actions.push_back({radio, DialogAction::Press, "", 1});
    // Ticks apply-to-others, which may change the reply's flag but neither the colours nor the
    // recorded names.
    switching.actions.push_back({6, DialogAction::Press, "", 1});
    const Reply again = run(16080, switching, params);
    EXPECT_EQ(again.result, 1);
    EXPECT_TRUE(again.applyToAll);
    EXPECT_EQ(again.colours, once.colours);
    EXPECT_EQ(withoutDate(again.messages), withoutDate(once.messages));

    // Choosing an installed profile in the popup assigns it; choosing the
    // working-profile entry assigns the profile of an empty name.
    params.s("Prof", kProfiles);
    int entry = -1;
    std::string name;
    DialogScript chooser;
    // Looks up the entry while the dialog is open, because its position depends on the installed
    // profiles. The search starts at 1 since entry 0 is the working profile, and it stops at the
    // first hit, so `name` keeps the text of that entry.
    chooser.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                   auto* choice = dynamic_cast<wxChoice*>(d.FindWindow(5));
                                   for (unsigned i = 1; choice && i < choice->GetCount() && entry < 0; ++i) {
                                       name = choice->GetString(i).utf8_string();
                                       entry = name.find("Adobe") != std::string::npos ? int(i) : -1;
                                   }
                                   return true;
                               }});
    run(16080, chooser, params);
    // Still -1 if no entry matched; the cases below would then select nothing meaningful.
    ASSERT_GT(entry, 0);
    struct Case {
        int entry;
        std::string recorded;
    };
    // The popup's text is also the new name recorded, except for entry 0, which records an empty
    // one.
    for (const Case& c : {Case{entry, name}, Case{0, ""}}) {
        SCOPED_TRACE(c.entry);
        DialogScript choose;
        choose.actions.push_back({5, DialogAction::Press, "", c.entry});
        const Reply chosen = run(16080, choose, params);
        EXPECT_EQ(chosen.result, 0);
        EXPECT_EQ(withoutDate(chosen.messages),
                  "OldProfileName=Missing Profile;NewProfileName=" + c.recorded + ";NewProfileMethod=Assign");
    }
}

// A 16 by 12 tile is shown at its own size and not enlarged. The 960 by 320 tile is reduced to a
// quarter, 240 by 80, so that all of it fits.
TEST_F(AssignProfileDialogs, ThePreviewShowsTheWholeTile)
{
    Desc params;
    params.s("CPrf", kInstalled);
    EXPECT_EQ(run(16080, DialogScript{}, params).zoom, "1");
    rgbDocument(960, 320, 72, "Wide");
    EXPECT_EQ(run(16080, DialogScript{}, params).zoom, "0.25");
}

constexpr const char* kApple = "/usr/share/color/icc/colord/AppleRGB.icc";
// The text for a channel without a profile of its own; the parentheses are empty because no
// working profile name is there to show.
constexpr const char* kWorking = "Working profile ()";

// Opening records every channel's old and new profile and the date; the
// actions wait for a channel to be selected.
TEST_F(AssignProfileDialogs, OpeningRecordsEveryChannelAndWaitsForASelection)
{
    Seen seen;
    DialogScript script;
    script.actions.push_back(wait(seen));
    Desc params;
    // The empty part before the semicolon leaves the first channel without a profile and gives the
    // file to the second; the two channels after them show sRGB.
    params.s("ChPf", std::string(";") + kApple);
    const Reply r = run(16081, script, params);
    EXPECT_EQ(r.result, 1);
    // Each channel reads old>new=method. Opening records the same profile on both sides, dates all
    // four and leaves the library count at 0.
    EXPECT_EQ(r.messages, std::string(kWorking) + ">" + kWorking +
                              "=Assign;Apple RGB>Apple RGB=Assign;sRGB IEC61966-2.1>sRGB IEC61966-2.1=Assign;"
                              "sRGB IEC61966-2.1>sRGB IEC61966-2.1=Assign;dates=4;library=0");
    EXPECT_FALSE(seen.popupEnabled);
    EXPECT_FALSE(seen.srgbEnabled);
    EXPECT_FALSE(seen.boxEnabled);
    EXPECT_FALSE(seen.sRGBTextEnabled);
    EXPECT_EQ(r.zoom, "1");
}

// The list's middle is the second channel's row.
TEST_F(AssignProfileDialogs, AChannelsRemediesStartFromTheOpeningChannel)
{
    Desc params;
    params.s("ChPf", std::string(";") + kApple);
    Seen selected;
    DialogScript convertAll;
    // The look comes after the click and before the conversion, so it shows the remedies enabled
    // by the selection alone, with assign still set. Ticking the box last carries the conversion
    // already made to the other three channels, hence four conversions and a library count of 4.
    convertAll.actions = {{14, DialogAction::Click, "", 0},
                          wait(selected),
                          {4, DialogAction::Press, "", 1},
                          {6, DialogAction::Press, "", 1}};
    Reply r = run(16081, convertAll, params);
    EXPECT_TRUE(selected.popupEnabled);
    EXPECT_TRUE(selected.srgbEnabled);
    EXPECT_TRUE(selected.boxEnabled);
    EXPECT_TRUE(selected.sRGBTextEnabled);
    EXPECT_TRUE(selected.assign);
    EXPECT_EQ(r.messages, std::string(kWorking) +
                              ">Generic sRGB Profile=Convert;Apple RGB>Generic sRGB Profile=Convert;"
                              "sRGB IEC61966-2.1>Generic sRGB Profile=Convert;"
                              "sRGB IEC61966-2.1>Generic sRGB Profile=Convert;dates=4;library=4");

    // Converting, then assigning the working-profile entry: the channel
    // at opening with that profile, its other channels untouched.
    DialogScript convertThenAssign;
    // The popup choice replaces the conversion: the second channel's old profile is the one from
    // opening and its method is Assign. The box is not pressed here, and the other channels keep
    // their profiles, so the tick of the previous run has not carried over; the library count is
    // 1.
    convertThenAssign.actions = {
        {14, DialogAction::Click, "", 0}, {4, DialogAction::Press, "", 1}, {5, DialogAction::Press, "", 0}};
    r = run(16081, convertThenAssign, params);
    EXPECT_EQ(r.messages, std::string(kWorking) + ">" + kWorking + "=Assign;Apple RGB>" + kWorking +
                              "=Assign;sRGB IEC61966-2.1>sRGB IEC61966-2.1=Assign;"
                              "sRGB IEC61966-2.1>sRGB IEC61966-2.1=Assign;dates=4;library=1");

    // A texture channel selected leaves the actions disabled.
    params.i("TxMt", 1);
    Seen texture;
    DialogScript onTexture;
    // The same click on the same row as above, so the texture setting alone accounts for the
    // controls staying off.
    onTexture.actions = {{14, DialogAction::Click, "", 0}, wait(texture)};
    run(16081, onTexture, params);
    EXPECT_FALSE(texture.popupEnabled);
    EXPECT_FALSE(texture.srgbEnabled);
    EXPECT_FALSE(texture.boxEnabled);
}

} // namespace
} // namespace qelhost::testing
