// The alert that lists unreadable coloration files: its texts, its growth
// with the dialog, and the OK button that ends it.
#include "ColorationsListAlert.h"

#include "GuiItemSupport.h"
#include "NString.h"

#include <wx/xrc/xmlres.h>

namespace {

// The dialog carries the number the alert is created with, 16013. Items 1, 2 and 3 are the button,
// the message and the name list, and the tests find them by these numbers. Both texts start empty,
// so whatever a test reads there was put in by the alert.
inline const char* kListXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="16013">
    <title>Colorations</title>
    <size>400,240</size>
    <style>wxDEFAULT_DIALOG_STYLE|wxRESIZE_BORDER</style>
    <object class="wxButton" name="1"><label>OK</label><pos>300,200</pos><size>80,24</size></object>
    <object class="wxStaticText" name="2"><label></label><pos>20,20</pos><size>360,40</size></object>
    <object class="wxStaticText" name="3"><label></label><pos>20,70</pos><size>360,120</size></object>
  </object>
</resource>
)";

// Each test gets the resource loaded from a file in the temporary folder and unloaded again before
// the base fixture is torn down.
class ListAlert : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        file = dir.write("list.xrc", kListXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(file)));
    }
    void TearDown() override
    {
        wxXmlResource::Get()->Unload(wxString::FromUTF8(file));
        ItemDialog::TearDown();
    }
    // Reads an item's text through the item suite and drops a leading byte order mark, so the
    // expectations can be plain strings.
    std::string text(wxDialog* d, long id)
    {
        char buffer[1024] = {};
        items.GetText(dialogs.GetItem(d, id), buffer, sizeof buffer);
        return NString::RemoveBOMEncoding(buffer);
    }
    ADMRect rect(wxDialog* d, long id)
    {
        ADMRect r{};
        items.GetBoundsRect(dialogs.GetItem(d, id), &r);
        return r;
    }
    std::string file;
    // The first path starts with the UTF-8 byte order mark and the second lies one folder deeper,
    // so the alert has to cope with both a marked path and files from different folders.
    const std::vector<std::string> files{"\xEF\xBB\xBF/shared/Colorations/Design/d.xcm",
                                         "/shared/Colorations/Design/sub/e.XCL"};
};

TEST_F(ListAlert, ShowsTheFirstFilesFolderAndEveryNameAndGrowsItsItems)
{
    ColorationsListAlert alert(dialogs, items, "Not read:", files);
    wxDialog* d = alert.Create(plugin, nullptr, ColorationsListAlert::kDialogID);
    ASSERT_NE(d, nullptr);
    // The message ends with the folder of the first file, without its mark. The second file adds
    // just its name, e.XCL, and its folder sub appears nowhere.
    EXPECT_EQ(text(d, 2), "Not read:\n/shared/Colorations/Design");
    EXPECT_EQ(text(d, 3), "d.xcm\ne.XCL");

    // Taken before the resize, because the expectations below compare each edge with its former
    // place.
    const ADMRect ok = rect(d, 1), message = rect(d, 2), names = rect(d, 3);
    ADMRect bounds{};
    dialogs.GetBoundsRect(d, &bounds);
    bounds.right = short(bounds.right + 50);
    bounds.bottom = short(bounds.bottom + 30);
    dialogs.SetBoundsRect(d, bounds);
    dialogs.SendNotify(d, "ADM Bounds Changed Notifier");
    // OK moves with the right edge, the message grows in width but not in height, and the name
    // list grows both ways.
    EXPECT_EQ(rect(d, 1).left, ok.left + 50);
    EXPECT_EQ(rect(d, 2).right, message.right + 50);
    EXPECT_EQ(rect(d, 3).right, names.right + 50);
    EXPECT_EQ(rect(d, 3).bottom, names.bottom + 30);
    EXPECT_EQ(rect(d, 2).bottom, message.bottom);
}

// An alert whose OK button is pressed by a timer once it runs modally.
class PressedAlert : public ColorationsListAlert {
public:
    using ColorationsListAlert::ColorationsListAlert;

protected:
    // The timer starts after the base class has set up the dialog. Its callback is static and gets
    // no object, so the suite is left in a static member for it.
    int Init() override
    {
        const int result = ColorationsListAlert::Init();
        s_suite = &Suite();
        Suite().CreateTimer(GetDialogRef(), 5, 0, &PressedAlert::press, nullptr, 0);
        return result;
    }

private:
    static unsigned char press(wxDialog* dialog, wxTimer*)
    {
        // A tick that comes before the modal loop runs presses nothing, since the result of Modal
        // is what the test looks at.
        if (!dialog->IsModal())
            return 1;
        // The click is made by hand: a user-changed notice from item 1, sent through the dialog's
        // own notify procedure.
        qelADMNotifier notifier{s_suite->GetItem(dialog, 1), dialog, "ADM User Changed Notifier"};
        s_suite->GetNotifyProc(dialog)(dialog, &notifier);
        return 0;
    }
    static inline qelADMDialogSuite5* s_suite = nullptr;
};

TEST_F(ListAlert, TheOkButtonEndsTheDialogWithOne)
{
    PressedAlert alert(dialogs, items, "Not read:", files);
    EXPECT_EQ(alert.Modal(plugin, nullptr, ColorationsListAlert::kDialogID), 1);
}

} // namespace
