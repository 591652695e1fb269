// The colorations plug-in's message, channel enabling, information and
// page setup dialogs in the host: the card dialogs' test bundle opens each
// (on colorations of the document's channels Paper, Red, Green and Blue
// where it needs one) and the dialog driver plays the user.
#include "DialogDriver.h"
#include "HostFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>

#include <wx/button.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qelhost::testing {
namespace {

constexpr const char* kEvent = "QelProbeColorationsCards_UniqueString";
constexpr int32_t kMessage = 16012;
constexpr int32_t kEnable = 16009;
constexpr int32_t kInfo = 16060;
constexpr int32_t kPagSetup = 16010;

struct Reply {
    int32_t result = 0, stored = -1, height = 0, autoFill = -1, editable = -1;
    std::string messages, marks, alerts, requests, current, back, layoutPath;
    std::string config, ranges, dialogGuides, storedGuides;
};

DialogAction press(int32_t item)
{
    return {item, DialogAction::Press, "", 0};
}
DialogAction check(std::function<void(wxDialog&)> test)
{
    return {0, DialogAction::Wait, "", 0, [test](wxDialog& d) {
                test(d);
                return true;
            }};
}
DialogScript script(int32_t id, std::vector<DialogAction> actions, int32_t pressed)
{
    DialogScript s;
    s.expectId = id;
    s.actions = std::move(actions);
    s.press = pressed;
    return s;
}
bool ticked(wxDialog& d, int32_t id)
{
    auto* box = dynamic_cast<wxCheckBox*>(d.FindWindow(std::to_string(id)));
    EXPECT_TRUE(box) << id;
    return box && box->GetValue();
}

class CardDialogs : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations_cards"));
        rgbDocument(8, 8);
    }

    Reply run(Desc params, std::vector<DialogScript> scripts)
    {
        DialogDriver driver(host());
        driver.driveQueue(std::move(scripts));
        std::optional<Descriptor> reply;
        Reply out;
        EXPECT_EQ(play(kEvent, params.s("Pref", (_dir.path() / "prefs.xml").string()), 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        for (const DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.stored = *reply->integer(code("Stor"));
        out.height = *reply->integer(code("Hght"));
        out.messages = *reply->text(code("Msgs"));
        out.marks = *reply->text(code("Mrks"));
        out.alerts = *reply->text(code("Alrt"));
        out.requests = *reply->text(code("Reqs"));
        out.current = *reply->text(code("Curr"));
        out.back = *reply->text(code("Back"));
        out.layoutPath = *reply->text(code("LPth"));
        out.autoFill = *reply->integer(code("AFil"));
        out.editable = *reply->integer(code("Edit"));
        out.config = *reply->text(code("Conf"));
        out.ranges = *reply->text(code("Rngs"));
        out.dialogGuides = *reply->text(code("DGui"));
        out.storedGuides = *reply->text(code("Guid"));
        return out;
    }

    qeltest::TempDir _dir;
};

Desc message()
{
    return Desc().i("Dlog", kMessage).i("Titl", 16047).i("Mesg", 16048).s("Key ", "Interface.AutoUpdateData");
}

// Only OK with the box ticked stores the flag; once stored, the question
// answers OK without showing anything.
TEST_F(CardDialogs, TheMessageIsSkippedOnlyAfterOKWithTheBoxTicked)
{
    const auto texts = check([](wxDialog& d) {
        EXPECT_EQ(dynamic_cast<wxControl*>(d.FindWindow("4"))->GetLabel(), "Automatic data update");
        EXPECT_FALSE(ticked(d, 3));
    });
    Reply r = run(message(), {script(kMessage, {texts, press(3)}, 2)});
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.stored, -1);
    r = run(message(), {script(kMessage, {}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.stored, -1);
    r = run(message(), {script(kMessage, {press(3)}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.stored, 1);
    // No dialog opens now: one would be beyond the driver's empty queue.
    r = run(message(), {});
    EXPECT_EQ(r.result, 1);
}

// A string id of 0 leaves its text empty.
TEST_F(CardDialogs, TheMessageWithoutATitleShowsNone)
{
    const auto empty = check([](wxDialog& d) {
        EXPECT_EQ(dynamic_cast<wxControl*>(d.FindWindow("4"))->GetLabel(), "");
        EXPECT_NE(dynamic_cast<wxControl*>(d.FindWindow("5"))->GetLabel(), "");
    });
    EXPECT_EQ(run(message().i("Titl", 0), {script(kMessage, {empty}, 2)}).result, 2);
}

// Rows of the document's four items start at id 10: swatch, name, design
// box, layout box. A click changes only its own bit of the shown
// coloration's item and is announced at once.
TEST_F(CardDialogs, EnablingTogglesOneBitOfTheShownColorationLive)
{
    const auto boxes = check([](wxDialog& d) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_TRUE(ticked(d, 12 + 4 * r));
            EXPECT_TRUE(ticked(d, 13 + 4 * r));
        }
        EXPECT_EQ(dynamic_cast<wxControl*>(d.FindWindow("15"))->GetLabel(), "Red");
    });
    Reply r =
        run(Desc().i("Dlog", kEnable).i("Mark", 0x1001), {script(kEnable, {boxes, press(16), press(21)}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.messages, "16009 16009");
    EXPECT_EQ(r.marks, "4097 4353 4609 4097;4097 4097 4097 4097");

    // Both bits set show two empty boxes; ticking one clears its bit.
    const auto off = check([](wxDialog& d) {
        EXPECT_FALSE(ticked(d, 12));
        EXPECT_FALSE(ticked(d, 13));
    });
    r = run(Desc().i("Dlog", kEnable).i("Mark", 0x300), {script(kEnable, {off, press(13)}, 1)});
    EXPECT_EQ(r.marks, "256 768 768 768;768 768 768 768");
}

// With the all-colorations box the rows reach every coloration; Cancel
// puts every mark back; the box keeps its state for the next opening, which
// applies the rows to all at once.
TEST_F(CardDialogs, EnablingForAllColorationsRestoresOnCancelAndKeepsTheBox)
{
    Reply r = run(Desc().i("Dlog", kEnable), {script(kEnable, {press(3), press(12)}, 2)});
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.messages, "16009 16009 16009");
    EXPECT_EQ(r.marks, "0 0 0 0;0 0 0 0");

    r = run(Desc().i("Dlog", kEnable),
            {script(kEnable, {check([](wxDialog& d) { EXPECT_TRUE(ticked(d, 3)); }), press(13)}, 1)});
    EXPECT_EQ(r.marks, "512 0 0 0;512 0 0 0");

    // Switched off, the other colorations go back to their marks and the
    // rows stay on the shown one.
    r = run(Desc().i("Dlog", kEnable), {script(kEnable, {press(17), press(3)}, 1)});
    EXPECT_EQ(r.messages, "16009 16009");
    EXPECT_EQ(r.marks, "0 512 0 0;0 0 0 0");
    r = run(Desc().i("Dlog", kEnable),
            {script(kEnable, {check([](wxDialog& d) { EXPECT_FALSE(ticked(d, 3)); })}, 1)});
    EXPECT_EQ(r.messages, "");
}

// The dialog grows a row's height for every item; it holds 56 rows, and
// the items past them keep their marks.
TEST_F(CardDialogs, EnablingGrowsPerRowUpToFiftySixRows)
{
    const Reply four = run(Desc().i("Dlog", kEnable), {script(kEnable, {}, 1)});
    const Reply ten = run(Desc().i("Dlog", kEnable).i("Xtra", 6), {script(kEnable, {}, 1)});
    EXPECT_EQ(ten.height - four.height, 6 * 16);

    const auto rows = check([](wxDialog& d) {
        EXPECT_TRUE(d.FindWindow(std::to_string(10 + 4 * 55 + 3)));
        EXPECT_FALSE(d.FindWindow(std::to_string(10 + 4 * 56)));
    });
    const Reply many = run(Desc().i("Dlog", kEnable).i("Ncol", 1).i("Xtra", 56).i("Mark", 0x100),
                           {script(kEnable, {rows, press(3), press(12)}, 1)});
    std::string expected = "0";
    for (int j = 1; j < 60; ++j)
        expected += " 256";
    EXPECT_EQ(many.marks, expected);
}

// The information layout: a title and two user fields of six bytes, one
// kept in the coloration's information, one in the document's user data.
class InfoDialog : public CardDialogs {
protected:
    std::string layout()
    {
        const auto path = _dir.path() / "info.id";
        std::ofstream(path)
            << "<TITLE STRING=\"Design information\">"
               "<BODY WIDTH=\"300\" HEIGHT=\"60\" "
               "<FIELD NAME=\"__USR_CLR_Note\" TYPE=\"19\" MAXLENGTH=\"6\" WIDTH=\"200\" HEIGHT=\"14\"> "
               "<FIELD NAME=\"__USR_DOC_Client\" TYPE=\"19\" MAXLENGTH=\"6\" TOP=\"20\" WIDTH=\"200\" "
               "HEIGHT=\"14\">>";
        return path.string();
    }
    std::string file(const std::string& name, const std::string& bytes)
    {
        const auto path = _dir.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string read(const std::string& name)
    {
        std::ifstream in(_dir.path() / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static Desc info() { return Desc().i("Dlog", kInfo); }
};

bool enabled(wxDialog& d, int32_t id)
{
    return d.FindWindow(std::to_string(id))->IsEnabled();
}
std::string label(wxDialog& d, int32_t id)
{
    return dynamic_cast<wxControl*>(d.FindWindow(std::to_string(id)))->GetLabel().utf8_string();
}

// The stored layout opens at the first show with the default file's texts
// over the data; OK writes the fields back, saves the default file and the
// preferences.
TEST_F(InfoDialog, TheStoredLayoutOpensFilledAndOKWritesTheFieldsBack)
{
    const std::string lyt = layout();
    const auto opened = check([](wxDialog& d) {
        EXPECT_EQ(label(d, 8), "Design information");
        EXPECT_TRUE(enabled(d, 3));
        EXPECT_TRUE(enabled(d, 4));
    });
    Reply r = run(info().s("Lyt ", lyt).s("Dflt", "\"Weaver\"\n\"Denims\"\n"), {script(kInfo, {opened}, 1)});
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(r.back, "Weaver|Denims");
    EXPECT_EQ(r.layoutPath, lyt);
    EXPECT_EQ(r.autoFill, 1);
    EXPECT_EQ(r.editable, 1);
    EXPECT_EQ(read("TvexIDataDefault.prf"), "\"Weaver\"\n\"Denims\"\n");

    // Auto-fill off: the fields keep the data's values (none here).
    r = run(info().s("Lyt ", lyt).b("Auto", false).s("Dflt", "\"Cotton\"\n\"Silken\"\n"),
            {script(kInfo, {}, 1)});
    EXPECT_EQ(r.back, "|");
    EXPECT_EQ(r.autoFill, 0);
}

// Export proposes the document's title and the coloration's name and
// writes the texts to the chosen path, which takes the extension "dat".
TEST_F(InfoDialog, ExportWritesTheTextsUnderTheProposedName)
{
    const std::string lyt = layout();
    Reply r = run(
        info().s("Lyt ", lyt).s("Dflt", "\"Weaver\"\n\"Denims\"\n").s("File", (_dir.path() / "out").string()),
        {script(kInfo, {press(4)}, 1)});
    EXPECT_EQ(r.requests, "save Design_Blue.dat");
    EXPECT_EQ(read("out.dat"), "\"Weaver\"\n\"Denims\"\n");
    EXPECT_EQ(r.alerts, "");

    r = run(info().s("Lyt ", lyt).s("Name", "Blue.v2").s("File", "-"), {script(kInfo, {press(4)}, 1)});
    EXPECT_EQ(r.requests, "save Design_Blue.dat");
}

// Every imported file makes a coloration, the last one current; an empty
// file reads as nothing and still makes one.
TEST_F(InfoDialog, ImportMakesAColorationOfEachFile)
{
    const std::string lyt = layout();
    const std::string files = file("a.txt", "\"Weaver\"\n\"Denims\"\n") + "|" + file("b.dat", "") + "|" +
                              file("c.txt", "\"Cotton\"\n\"Silken\"\n");
    const Reply r = run(info().s("Lyt ", lyt).s("File", files), {script(kInfo, {press(3)}, 1)});
    EXPECT_EQ(r.requests, "open txt,dat");
    EXPECT_EQ(r.alerts, "");
    EXPECT_EQ(r.current, "Imported 3");
    EXPECT_EQ(r.back, "Cotton|Silken");
}

// Failures raise their alerts with the code: an unreadable stored layout
// (whose path OK then removes), an import and an export that fail.
TEST_F(InfoDialog, FailuresAlertWithTheirCodes)
{
    Reply r =
        run(info().s("Lyt ", (_dir.path() / "missing.id").string()), {script(kInfo, {check([](wxDialog& d) {
                                                                                 EXPECT_FALSE(enabled(d, 3));
                                                                                 EXPECT_FALSE(enabled(d, 4));
                                                                             })},
                                                                             1)});
    EXPECT_NE(r.alerts.find("The information layout could not be read."), std::string::npos) << r.alerts;
    EXPECT_EQ(r.layoutPath, "-");

    const std::string lyt = layout();
    r = run(info()
                .s("Lyt ", lyt)
                .s("File",
                   (_dir.path() / "none.txt").string() + ";" + (_dir.path() / "no folder" / "out").string()),
            {script(kInfo, {press(3), press(4)}, 1)});
    const auto parts = [](const std::string& alerts) {
        std::vector<std::string> out(1);
        for (char c : alerts)
            if (c == '|')
                out.emplace_back();
            else
                out.back().push_back(c);
        return out;
    }(r.alerts);
    ASSERT_EQ(parts.size(), 2u) << r.alerts;
    EXPECT_NE(parts[0].find("could not be imported"), std::string::npos);
    EXPECT_NE(parts[0].find("-1"), std::string::npos);
    EXPECT_NE(parts[1].find("could not be exported"), std::string::npos);
    EXPECT_EQ(r.current, "Blue");
}

// A locked coloration, or none, shows its fields without letting them be
// edited; with none, Export stays off.
TEST_F(InfoDialog, LockedOrMissingColorationsAreNotEditable)
{
    const std::string lyt = layout();
    EXPECT_EQ(run(info().s("Lyt ", lyt).b("Lock", true), {script(kInfo, {}, 1)}).editable, 0);
    const auto noExport = check([](wxDialog& d) {
        EXPECT_TRUE(enabled(d, 3));
        EXPECT_FALSE(enabled(d, 4));
    });
    EXPECT_EQ(run(info().s("Lyt ", lyt).b("NoCo", true), {script(kInfo, {noExport}, 1)}).editable, 0);
}

// A layout chosen with item 7 becomes the stored layout.
TEST_F(InfoDialog, AChosenLayoutIsStored)
{
    const std::string lyt = layout();
    const auto titled = check([](wxDialog& d) { EXPECT_EQ(label(d, 8), "Design information"); });
    const Reply r = run(info().s("File", lyt), {script(kInfo, {press(7), titled}, 1)});
    EXPECT_EQ(r.requests, "open id");
    EXPECT_EQ(r.layoutPath, lyt);
}

// Resizing keeps the buttons at the right edge, the layout button at the
// bottom right, and the title across the width.
TEST_F(InfoDialog, ResizingMovesAndGrowsTheItems)
{
    struct Before {
        wxRect ok, open, title, view;
        wxSize dialog;
    };
    auto before = std::make_shared<Before>();
    const DialogAction grow = {0, DialogAction::Wait, "", 0, [before](wxDialog& d) {
                                   before->ok = d.FindWindow("1")->GetRect();
                                   before->open = d.FindWindow("7")->GetRect();
                                   before->title = d.FindWindow("8")->GetRect();
                                   before->view = d.FindWindow("5")->GetRect();
                                   before->dialog = d.GetClientSize();
                                   d.SetClientSize(before->dialog.x + 100, before->dialog.y + 60);
                                   return true;
                               }};
    const DialogAction moved = {
        0, DialogAction::Wait, "", 0, [before](wxDialog& d) {
            if (d.GetClientSize() != wxSize(before->dialog.x + 100, before->dialog.y + 60))
                return false;
            const wxRect ok = d.FindWindow("1")->GetRect();
            if (ok.x != before->ok.x + 100)
                return false;
            EXPECT_EQ(ok.y, before->ok.y);
            const wxRect open = d.FindWindow("7")->GetRect();
            EXPECT_EQ(open.GetTopLeft(), before->open.GetTopLeft() + wxPoint(100, 60));
            EXPECT_EQ(d.FindWindow("8")->GetRect().width, before->title.width + 100);
            const wxRect view = d.FindWindow("5")->GetRect();
            EXPECT_EQ(view.GetSize(), before->view.GetSize() + wxSize(100, 60));
            return true;
        }};
    EXPECT_EQ(run(info(), {script(kInfo, {grow, moved}, 1)}).result, 1);
}

Desc pagSetup(const std::string& config)
{
    return Desc().i("Dlog", kPagSetup).s("Conf", config);
}
DialogAction choose(int32_t popup, int32_t entry)
{
    return {popup, DialogAction::Press, "", entry};
}
DialogAction enter(int32_t item, const std::string& text)
{
    return {item, DialogAction::Enter, text, 0};
}
DialogAction click(int32_t item, int32_t keys = 0)
{
    return {item, DialogAction::Click, "", keys};
}
std::string field(const std::string& config, int index)
{
    std::stringstream s(config);
    std::string part;
    for (int i = 0; i <= index; ++i)
        s >> part;
    return part;
}

// A unit change converts the value: 1 inch at 300 pixels per inch is 300
// pixels, 25.4 millimetres, 72 points, and 30 percent of 10-pixel
// percents; the width's change goes to the presets popup.
TEST_F(CardDialogs, PageSetupUnitsConvertTheValue)
{
    const struct {
        int unit;
        const char* width;
    } cases[] = {{0, "300.00"}, {3, "25.40"}, {1, "72.00"}, {6, "30.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const Reply r = run(pagSetup("0 0 1 1 3 3 2 3 0").s("Pct ", "10 10"),
                            {script(kPagSetup, {choose(12, c.unit)}, 1)});
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(field(r.config, 2), c.width);
        EXPECT_EQ(field(r.config, 6), std::to_string(c.unit));
        // The popup hears the new width (the field, left for OK, commits too).
        EXPECT_EQ(r.messages.rfind("18201", 0), 0u) << r.messages;
    }
}

// Rotated, the width is limited by the largest height and the origin's
// range by the page's height; a page larger than the tile leaves the
// origin one value.
TEST_F(CardDialogs, PageSetupRangesFollowTheOrientation)
{
    Reply r = run(pagSetup("0 0 400 300 0 0 0 0 0").s("Lims", "0 1000 0 2000 1000 500"),
                  {script(kPagSetup, {press(8)}, 1)});
    EXPECT_EQ(field(r.config, 8), "1");
    EXPECT_EQ(r.ranges, "1.00 500.00 0.00 700.00");
    r = run(pagSetup("0 0 400 300 0 0 0 0 1").s("Lims", "0 1000 0 2000 1000 500"),
            {script(kPagSetup, {press(9)}, 1)});
    EXPECT_EQ(field(r.config, 8), "0");
    EXPECT_EQ(r.ranges, "1.00 1000.00 0.00 600.00");
    r = run(pagSetup("0 0 800 400 0 0 0 0 0").s("Lims", "0 100 0 100 30000 30000"),
            {script(kPagSetup, {}, 1)});
    EXPECT_EQ(r.ranges, "1.00 30000.00 0.00 0.00");
    // Without a tile the panel's limits: a page up to 30,000 pixels.
    r = run(pagSetup("0 0 800 400 0 0 0 0 0"), {script(kPagSetup, {}, 1)});
    EXPECT_EQ(r.ranges, "1.00 30000.00 -1000000.00 999200.00");
}

// A preset is converted into the dialog's units and sent back; a typed
// size that is a preset's selects it in the popup, and so does a size
// handed over silently.
TEST_F(CardDialogs, PageSetupPresetsGoBothWays)
{
    Reply r = run(pagSetup("0 0 1 1 3 3 2 2 0"), {script(kPagSetup, {choose(3, 4)}, 1)});
    EXPECT_EQ(field(r.config, 2), "8.27");
    EXPECT_EQ(field(r.config, 3), "11.69");
    EXPECT_EQ(r.messages, "18201");

    const auto a4 =
        check([](wxDialog& d) { EXPECT_EQ(dynamic_cast<wxChoice*>(d.FindWindow("3"))->GetSelection(), 4); });
    const auto custom = check([](wxDialog& d) {
        auto* presets = dynamic_cast<wxChoice*>(d.FindWindow("3"));
        EXPECT_EQ(presets->GetString(presets->GetSelection()), "Custom");
    });
    r = run(pagSetup("0 0 100 100 3 3 3 3 0"),
            {script(kPagSetup, {custom, enter(6, "297"), enter(7, "210"), a4}, 1)});
    EXPECT_EQ(field(r.config, 2), "297.00");
}

// The swatch runs the host's picker on a plain click only; OK stores the
// guides as 16-bit components, Cancel stores nothing; a missing component
// starts the dialog on the default colour.
TEST_F(CardDialogs, PageSetupGuidesColourThroughTheHostPicker)
{
    host().responders().pickedColor = std::array<uint8_t, 3>{255, 0, 10};
    Reply r = run(pagSetup("0 0 1 1 3 3 3 3 0").s("Gdes", "10 - 30"),
                  {script(kPagSetup, {click(21, 8), click(21, 16)}, 1)});
    EXPECT_EQ(r.dialogGuides, "0 65535 65535 1");
    EXPECT_EQ(r.storedGuides, "0 65535 65535 1");

    r = run(pagSetup("0 0 1 1 3 3 3 3 0").s("Gdes", "256 512 768"), {script(kPagSetup, {press(22)}, 2)});
    EXPECT_EQ(r.dialogGuides, "256 512 768 0");
    EXPECT_EQ(r.storedGuides, "256 512 768 1");

    r = run(pagSetup("0 0 1 1 3 3 3 3 0"), {script(kPagSetup, {click(21)}, 2)});
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.dialogGuides, "65280 0 2560 1");
    EXPECT_EQ(r.storedGuides, "256 512 768 1");
    r = run(pagSetup("0 0 1 1 3 3 3 3 0"), {script(kPagSetup, {click(21)}, 1)});
    EXPECT_EQ(r.storedGuides, "65280 0 2560 1");
}

} // namespace
} // namespace qelhost::testing
