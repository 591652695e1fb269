// The information line over a static text item of a loaded dialog: the
// zero record shows its dashes, a 17310 record its lengths with three
// decimals, and other messages reach the static text pane.
#include "GuiItemSupport.h"
#include "LumetraInfoSTextPane.h"

#include <string>

namespace {

class InfoLine : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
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
    EXPECT_NE(text(item).find(" --     "), std::string::npos) << text(item);
    TLumetraLengths lengths{12.5, 2, 0, 0, 72};
    pane.ListenToMessage(LumetraInfoSTextPane::kMsgLengths, &lengths);
    EXPECT_NE(text(item).find("12.500"), std::string::npos) << text(item);
    EXPECT_DOUBLE_EQ(pane.Lengths().first, 12.5);
    pane.ListenToMessage(StaticTextPane::kMsgSetText, const_cast<char*>("set directly"));
    EXPECT_NE(text(item).find("set directly"), std::string::npos);
}

} // namespace
