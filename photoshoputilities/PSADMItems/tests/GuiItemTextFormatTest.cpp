// The formatted texts over real items of a loaded dialog: a unit word from
// the plug-in's strings, and both crops over a static text measured with
// the dialog manager's fixed advance per character.
#include "GuiItemSupport.h"
#include "ItemTextFormat.h"
#include "NOffscreen.h"
#include "qelADMBasic.h"
#include "qelADMDrawer.h"
#include "qelADMTesting.h"

#include <wx/stattext.h>

#include <string>

namespace {

class ItemTexts : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        qelADMBasicSuite4::m_pluginString[plugin] = {{"17002", "Inches"}, {"17046", "No"}};
        qeladm::SetFixedTextAdvance(10);
        show();
    }
    void TearDown() override
    {
        qeladm::SetFixedTextAdvance(0);
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        ItemDialog::TearDown();
    }
    std::string text(wxControl* item)
    {
        char buffer[300] = {};
        items.GetText(item, buffer, int32(sizeof buffer));
        const std::string t = buffer;
        return t.rfind("\xEF\xBB\xBF", 0) == 0 ? t.substr(3) : t;
    }
};

TEST_F(ItemTexts, TheFixedAdvanceMeasuresTextsAndStaticTexts)
{
    NOffscreen picture(10, 10, 0L);
    NDrawer* drawer = picture.BeginDrawer();
    EXPECT_EQ(qelADMDrawerSuite5().GetTextWidth(drawer, "\xEF\xBB\xBF"
                                                        "ab\xC3\xA4"),
              30);
    picture.EndDrawer(drawer);
    wxControl* label = item(10);
    items.SetText(label, "abcd");
    ADMPoint best{0, 0};
    items.GetBestSize(label, &best);
    EXPECT_EQ(best.h, 50); // four characters and one more
}

TEST_F(ItemTexts, UnitWordsComeFromThePluginsStringsAndCropsFitTheItem)
{
    // A static text of a fixed size, as the dialogs lay them out.
    const ADMRect r{200, 10, 220, 100};
    wxControl* label =
        dialogs.CreateItem(dialog, 70, "ADM Text Static Type", &r, nullptr, nullptr, wxST_NO_AUTORESIZE);
    ASSERT_NE(label, nullptr);
    SetTextSizeUnits(items, label, 300, 300, 100, 2, 2);
    EXPECT_EQ(text(label), "1 Inches");
    SetTextBoolean(items, label, false);
    EXPECT_EQ(text(label), "No");

    items.Size(label, 90, 20); // eight characters with the one more of the best width
    SetTextMiddleCrop(items, label, "abcdefghij");
    EXPECT_EQ(text(label), "abc...ij");
    items.Size(label, 130, 20);
    SetTextRightCrop(items, label, "abcdefghij", "/", "0123456");
    EXPECT_EQ(text(label), "abc.../01...");
    items.Size(label, 1, 20);
    SetTextMiddleCrop(items, label, "abcdefghij");
    EXPECT_EQ(text(label), "...");
}

} // namespace
