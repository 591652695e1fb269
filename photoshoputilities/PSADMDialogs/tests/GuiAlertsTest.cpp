// The standard alerts with their texts captured by the dialog manager's
// message responder: given and resource texts, the error code joined with
// and without a blank, long texts cut at a character boundary, and the
// question's answers.
#include "UStdAlerts.h"

#include "GuiItemSupport.h"
#include "qelADMBasic.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"

#include <wx/defs.h>

#include <string>
#include <vector>

namespace {

const std::string kBom = "\xEF\xBB\xBF";

class Alerts : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        qelADMBasicSuite4::m_pluginString[plugin] = {{"16900", "Disk is full"}, {"16901", "Replace it?"}};
        _previous = qeladm::SetMessageResponder([this](const wxString& text, const wxString&, long style) {
            texts.push_back(text.utf8_string());
            styles.push_back(style);
            return answer;
        });
    }
    void TearDown() override
    {
        qeladm::SetMessageResponder(std::move(_previous));
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        stdalerts::SetBasicSuite(nullptr);
        ItemDialog::TearDown();
    }
    std::vector<std::string> texts;
    std::vector<long> styles;
    int answer = wxOK;

private:
    qeladm::MessageResponder _previous;
};

TEST_F(Alerts, EachAlertShowsItsTextOfItsKind)
{
    AlertMessageStr("Saved");
    AlertMessageStrRes(plugin, 16900);
    AlertErrorStr("Broken");
    AlertErrorStrRes(plugin, 16900);
    AlertErrorStrCode("Cannot read", 42);
    AlertErrorStrResCode(plugin, 16900, -36);
    EXPECT_EQ(texts, (std::vector<std::string>{"Saved", "Disk is full", "Broken", "Disk is full",
                                               "Cannot read 42", "Disk is full-36"}));
    ASSERT_EQ(styles.size(), 6u);
    EXPECT_TRUE(styles[0] & wxICON_INFORMATION);
    EXPECT_TRUE(styles[1] & wxICON_INFORMATION);
    for (int i = 2; i < 6; ++i)
        EXPECT_TRUE(styles[i] & wxICON_ERROR) << i;
}

TEST_F(Alerts, AQuestionAnswersOneForYesZeroForNoAndTwoForACancelOfThree)
{
    qelADMBasicSuite4 basic;
    stdalerts::SetBasicSuite(&basic);
    std::vector<std::string> asked;
    int pressed = wxID_YES;
    auto previous = qelADMMessageDialogCocoa::SetResponder([&](wxMessageDialog& dialog) {
        asked.push_back(dialog.GetMessage().utf8_string());
        return pressed;
    });
    struct Case {
        const char* third; // null: a third button with its standard text; "": two buttons
        int pressed;
        int answer;
    } cases[] = {{nullptr, wxID_YES, 1}, {nullptr, wxID_NO, 0}, {nullptr, wxID_CANCEL, 2},
                 {"", wxID_OK, 1},       {"", wxID_CANCEL, 0},  {nullptr, wxID_ANY, -1}};
    for (const Case& c : cases) {
        basic.SetAlertButtonText(nullptr, nullptr, c.third);
        pressed = c.pressed;
        EXPECT_EQ(AlertQuestionStr("Go on?"), c.answer) << c.pressed;
    }
    pressed = wxID_YES;
    EXPECT_EQ(AlertQuestionStrRes(plugin, 16901), 1);
    qelADMMessageDialogCocoa::SetResponder(std::move(previous));
    ASSERT_EQ(asked.size(), 7u);
    EXPECT_EQ(asked[0], "Go on?");
    EXPECT_EQ(asked[6], "Replace it?");
}

TEST_F(Alerts, ALongTextIsCutAtACharacterSoThatTheBlankAndTheCodeFit)
{
    // 300 bytes: "ü" (two bytes) at every place, the cut falls inside one.
    std::string longText = kBom;
    while (longText.size() < 300)
        longText += "\xC3\xBC";
    AlertErrorStrCode(longText.c_str(), 12345);
    ASSERT_EQ(texts.size(), 1u);
    const std::string& shown = texts[0];
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(shown.substr(shown.size() - 6), " 12345");
    // 263 bytes at most: the mark and 127 characters (257 bytes), the blank
    // and five digits; the mark is not part of the text shown.
    EXPECT_EQ(shown.substr(0, shown.size() - 6), longText.substr(3, 254));

    const std::string joined = stdalerts::JoinCode(longText.c_str(), " ", -7);
    EXPECT_LE(joined.size(), stdalerts::kMessageSize - 1);
    EXPECT_EQ(joined.substr(joined.size() - 3), " -7");
    EXPECT_EQ((joined.size() - 3 - kBom.size()) % 2, 0u);
    EXPECT_EQ(joined.size(), 3u + 128 * 2 + 3); // the 129th character would not fit
    // A text that fits is kept whole.
    EXPECT_EQ(stdalerts::JoinCode("ok", " ", 0), "ok 0");
    EXPECT_EQ(stdalerts::JoinCode(nullptr, " ", 5), " 5");
}

// A code of four characters ('fbar', 'Parm') is shown as the number it is,
// every digit of it.
TEST_F(Alerts, ALargeCodeIsShownExactly)
{
    EXPECT_EQ(stdalerts::JoinCode("Error:", "", 0x66626172), "Error:1717723506");
    EXPECT_EQ(stdalerts::JoinCode("Error:", "", 0x5061726D), "Error:1348563565");
    EXPECT_EQ(stdalerts::JoinCode("Error:", "", -2147483647 - 1), "Error:-2147483648");
}

} // namespace
