// The merge's and the verification's dialogs in the host: the duplicate
// coloration dialog's buttons end it with their own ids, the box comes back
// with the answer and the close box ends it with 5101 (no answer); the
// assign-profile dialog answers the verification in each mode, with and
// without its apply-to-others box.
#include "DialogDriver.h"
#include "HostFixture.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <optional>
#include <string>

namespace qelhost::testing {
namespace {

constexpr const char* kEvent = "QelProbeColorations_UniqueString";
constexpr int32_t kDuplicate = 16028;

class DuplicateDialog : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
        ASSERT_TRUE(host().bundle("probe_colorations"));
        rgbDocument(16, 12);
    }
    struct Answer {
        int32_t result = 0;
        bool applyToAll = false;
        std::string zoom;
    };
    Answer ask(DialogScript script)
    {
        script.expectId = kDuplicate;
        DialogDriver driver(host());
        driver.driveQueue({script});
        std::optional<Descriptor> reply;
        Answer out;
        EXPECT_EQ(play(kEvent, Desc().i("Dlog", kDuplicate), 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        for (const DialogOutcome& o : driver.outcomes())
            EXPECT_FALSE(o.timedOut);
        if (!reply) {
            ADD_FAILURE() << "no reply";
            return out;
        }
        out.result = *reply->integer(code("Rslt"));
        out.applyToAll = *reply->boolean(code("Aply"));
        out.zoom = *reply->text(code("Look"));
        return out;
    }
};

std::string label(wxDialog& dialog, int id)
{
    auto* text = dynamic_cast<wxStaticText*>(dialog.FindWindow(id));
    return text ? text->GetLabel().utf8_string() : std::string("<none>");
}

TEST_F(DuplicateDialog, EachButtonIsItsAnswerAndTheBoxComesBack)
{
    struct Case {
        int32_t press;
        bool box;
    };
    for (const Case c : {Case{1, false}, Case{4, true}, Case{7, false}, Case{7, true}}) {
        SCOPED_TRACE(std::to_string(c.press) + (c.box ? " box" : ""));
        DialogScript script;
        if (c.box)
            script.actions.push_back({9, DialogAction::Press, "", 1});
        script.press = c.press;
        const Answer a = ask(script);
        EXPECT_EQ(a.result, c.press);
        EXPECT_EQ(a.applyToAll, c.box);
    }
}

// A tile smaller than the preview item is shown at 100 %; a larger one is
// reduced until it fits both ways (the items are 240 x 160).
TEST_F(DuplicateDialog, ThePreviewsShowTheWholeTile)
{
    DialogScript script;
    script.press = 1;
    EXPECT_EQ(ask(script).zoom, "1 1");
    rgbDocument(960, 320, 72, "Wide");
    EXPECT_EQ(ask(script).zoom, "0.25 0.25");
}

TEST_F(DuplicateDialog, TheCloseBoxIsNoAnswerAndTheTextsNameBothColorations)
{
    DialogScript script;
    std::string name, existing, incoming;
    script.actions.push_back({0, DialogAction::Wait, "", 0, [&](wxDialog& d) {
                                  name = label(d, 2);
                                  existing = label(d, 5);
                                  incoming = label(d, 8);
                                  return true;
                              }});
    script.closeBox = true;
    script.cancelId = 5101;
    const Answer a = ask(script);
    EXPECT_EQ(a.result, 5101);
    EXPECT_FALSE(a.applyToAll);
    EXPECT_EQ(name, "Navy");
    EXPECT_EQ(existing, "Embedded");
    EXPECT_EQ(incoming, "Local");
}

// The verification's dialog: one for the first coloration, its choice
// repeated on the second with the apply-to-others box, or a second dialog
// without it.
TEST_F(DuplicateDialog, TheVerificationAsksThroughTheAssignProfileDialog)
{
    struct Case {
        int32_t radio;
        bool box;
        size_t dialogs;
        std::string methods;
    };
    const Case cases[] = {
        {4, true, 1, "A=Convert;B=Convert"},
        {3, true, 1, "A=Assign;B=Assign"},
        {4, false, 2, "A=Convert;B=Convert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.radio) + (c.box ? " box" : ""));
        DialogScript script;
        script.expectId = 16080;
        script.actions.push_back({c.radio, DialogAction::Press, "", 1});
        if (c.box)
            script.actions.push_back({6, DialogAction::Press, "", 1});
        script.press = 1;
        script.cancelId = 1;
        DialogDriver driver(host());
        driver.driveQueue(std::vector<DialogScript>(c.dialogs, script));
        std::optional<Descriptor> reply;
        ASSERT_EQ(play(kEvent, Desc().i("Dlog", 16080), 1, &reply), 0);
        EXPECT_EQ(driver.failure(), "");
        size_t opened = 0;
        for (const DialogOutcome& o : driver.outcomes()) {
            EXPECT_FALSE(o.timedOut);
            opened += o.found ? 1 : 0;
        }
        EXPECT_EQ(opened, c.dialogs);
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply->text(code("Msgs")), c.methods);
    }
}

} // namespace
} // namespace qelhost::testing
