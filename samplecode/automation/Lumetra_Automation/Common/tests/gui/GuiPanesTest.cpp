// The simulation's panes over items of a loaded dialog: the information
// line (the zero record shows its dashes, a 17310 record its lengths with
// three decimals, other messages reach the static text pane) and the
// picture radio buttons (a press selects and announces once, 18037 sets the
// flag, renumbered messages, the disabled picture).
#include "CNewDataController.h"
#include "GuiItemSupport.h"
#include "LumetraInfoSTextPane.h"
#include "PictureRadioButtonPane.h"
#include "PreviewButtonPane.h"
#include "PreviewDoubles.h"
#include "qelADMTracker.h"

#include <string>

namespace {

class InfoLine : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        // The suite is set on the class, not on a pane, so each test has to point it at its own
        // fixture's dialogs before it makes a pane.
        ItemADMPane::SetDialogSuite(&dialogs);
    }
    std::string text(wxControl* c)
    {
        char buffer[512] = {};
        items.GetText(c, buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(InfoLine, ShowsDashesUntilARecordComesThenTheLengths)
{
    const ADMRect bounds{100, 10, 130, 410};
    wxControl* item = dialogs.CreateItem(dialog, 300, kADMTextStaticType, &bounds, nullptr, nullptr, 0);
    ASSERT_NE(item, nullptr);
    LumetraInfoSTextPane pane(items, item, 2, 0, false, plugin);
    // No message has been sent yet, so the dashes come from constructing the pane.
    EXPECT_NE(text(item).find(" --     "), std::string::npos) << text(item);
    TLumetraLengths lengths{12.5, 2, 0, 0, 72};
    pane.ListenToMessage(LumetraInfoSTextPane::kMsgLengths, &lengths);
    EXPECT_NE(text(item).find("12.500"), std::string::npos) << text(item);
    EXPECT_DOUBLE_EQ(pane.Lengths().first, 12.5);
    // The payload is not const, hence the cast. It points to a string literal, which must only be
    // read.
    pane.ListenToMessage(StaticTextPane::kMsgSetText, const_cast<char*>("set directly"));
    EXPECT_NE(text(item).find("set directly"), std::string::npos);
}

TEST_F(InfoLine, PictureRadioButtonSelectsOnPressAndAnnouncesOnce)
{
    const ADMRect bounds{100, 10, 130, 40};
    wxControl* item = dialogs.CreateItem(dialog, 301, kADMPicturePushButtonType, &bounds, nullptr, nullptr, 0);
    ASSERT_NE(item, nullptr);
    CNewDataController memory;
    previewtest::RecordingListener heard(&memory);
    // The three numbers are the normal, selected and disabled pictures, as the CurrentPicture
    // checks show.
    PictureRadioButtonPane pane(items, item, 1001, 1002, 1003, nullptr, false, true, true);
    pane.AddListener(&heard);
    EXPECT_EQ(pane.CurrentPicture(), 1001);

    qelADMTracker press(nullptr, nullptr);
    press.action = 2;
    pane.Track(&press);
    EXPECT_TRUE(pane.IsSelected());
    EXPECT_EQ(pane.CurrentPicture(), 1002);
    // The same press again: the button is already selected, so the list keeps its single entry.
    pane.Track(&press);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{18150})) << "a selected button sends nothing";

    // The message carries a pointer to a flag byte, and 0 deselects. This is not announced, as the
    // list checked further down holds just the two presses.
    uint8_t off = 0;
    pane.ListenToMessage(PictureRadioButtonPane::kMsgSelect, &off);
    EXPECT_FALSE(pane.IsSelected());
    // The first argument must be the message now in use. 17 is not, so 18150 stays; the next call
    // names 18150 and changes it to 17302. The answer is the message in force afterwards.
    EXPECT_EQ(pane.ChangeMessage(17, 18), 18150);
    EXPECT_EQ(pane.ChangeMessage(18150, 17302), 17302);
    pane.Track(&press);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{18150, 17302}));

    PictureRadioButtonPane disabled(items, item, 1001, 1002, 1003, nullptr, false, false, false);
    disabled.Init();
    EXPECT_EQ(disabled.CurrentPicture(), 1003);
}

TEST_F(InfoLine, PreviewButtonWithoutAPortShowsItsCaptionAndAnnouncesPresses)
{
    const ADMRect bounds{100, 10, 140, 50};
    wxControl* item = dialogs.CreateItem(dialog, 302, kADMPicturePushButtonType, &bounds, nullptr, nullptr, 0);
    ASSERT_NE(item, nullptr);
    CNewDataController memory;
    previewtest::RecordingListener heard(&memory);
    PreviewButtonPane pane(items, item, nullptr, nullptr, &memory, true, "No texture");
    pane.AddListener(&heard);
    // A null port is accepted and leaves the preview rectangle empty.
    pane.SetLayerPort(nullptr, nullptr);
    EXPECT_EQ(pane.Port(), nullptr);
    EXPECT_EQ(pane.PreviewRect().right, 0);
    // The press arrives as the dialog system's notification instead of a tracked mouse action, and
    // the pane turns it into 18056.
    qelADMNotifier changed{item, dialog, "ADM User Changed Notifier"};
    pane.Notify(&changed);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{18056}));
}

} // namespace
