// The main simulation dialog over a run on the host stand-in: laid out over
// one display (the edit group as tall as the display plus one pixel), the
// panel list made from the document's panels, Cancel's question (Cancel
// stays, No ends with 2), OK ending with 1, and the autorestore timer's
// procedure writing "<title>.rir".
#include "LumetraTesting.h"

#include "CairoLayerDraw.h"
#include "CLumetraData.h"
#include "ColorDialogScript.h"
#include "ItemADMPane.h"
#include "LumetraDialog.h"
#include "LumetraEditGroup.h"
#include "LumetraPanelListPane.h"
#include "NString.h"
#include "QelDisplays.h"
#include "SlashVPane.h"
#include "UMacWindows.h"
#include "qelCustomCtrl.h"

#include <wx/xrc/xmlres.h>

#include <filesystem>

namespace lumetratest {
namespace {

using colortest::change;
using colortest::Step;

class AnsweredMain : public LumetraDialog {
public:
    using LumetraDialog::LumetraDialog;
    std::vector<int32_t> answers; // popped front; No (2) when empty
    int asked = 0;
    ADMRect placed{}, editFrame{};
    bool splitterShown = false;

protected:
    int32_t AskUnsaved() override
    {
        ++asked;
        if (answers.empty())
            return 2;
        const int32_t a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    int Init() override
    {
        const int result = LumetraDialog::Init();
        Suite().GetBoundsRect(GetDialogRef(), &placed);
        _items.GetBoundsRect(Item(90), &editFrame);
        splitterShown = Splitter() && Splitter()->Visible();
        return result;
    }
};

class MainDialog : public LumetraHost {
protected:
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        LumetraHost::SetUp();
        ASSERT_TRUE(wxXmlResource::Get()->Load(QEL_LUMETRA_PANELS_XRC));
        ItemADMPane::SetDialogSuite(&dialogs);
        ItemPane::SetMemoryController(&memory);
        qelmacui::Display main;
        main.frame = {0, 0, 1024, 1280};
        main.visible = {30, 0, 1000, 1200};
        main.primary = true;
        qelmacui::SetTestDisplays(std::vector<qelmacui::Display>{main});
    }
    void TearDown() override
    {
        qelmacui::SetTestDisplays(std::nullopt);
        wxXmlResource::Get()->Unload(QEL_LUMETRA_PANELS_XRC);
        LumetraHost::TearDown();
    }
    void runWith(std::vector<Step> steps, std::vector<int32_t> answers = {})
    {
        run->onDialog = [&, steps, answers](LumetraRun& r) {
            AnsweredMain dialog(dialogs, items, r, plugin, &draw);
            dialog.answers = answers;
            colortest::Script script(dialogs, steps);
            result = dialog.Run(plugin);
            asked = dialog.asked;
            placed = dialog.placed;
            editFrame = dialog.editFrame;
            splitterShown = dialog.splitterShown;
        };
        run->dialogAnswer = 2;
        play(1);
    }

    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x51));
    previewtest::CairoDraw draw;
    long result = 0;
    int asked = 0;
    ADMRect placed{}, editFrame{};
    bool splitterShown = false;
};

TEST_F(MainDialog, OneDisplayLayoutAndCancelsQuestion)
{
    modelWithPanel();
    runWith({Step{16000, [&](wxDialog& d) {
                 // An unsaved change: one panel more.
                 run->Data()->NewItem(qelTypes::VRect{0, 0, 10, 10});
                 change(dialogs, items, d, 2); // Cancel answered Cancel: stays
                 EXPECT_TRUE(d.IsModal());
                 change(dialogs, items, d, 2); // No: ends with 2
             }}},
            {3});
    EXPECT_EQ(result, 2);
    ADMRect display{};
    ASSERT_TRUE(UMacWindows::GetDisplayMainRect(display));
    EXPECT_EQ(placed.top, display.top);
    EXPECT_EQ(placed.bottom, display.bottom);
    EXPECT_EQ(editFrame.bottom - editFrame.top, display.bottom - display.top + 1);
    EXPECT_TRUE(splitterShown);
}

TEST_F(MainDialog, OKEndsWithOneAndTheTimerKeepsTheAutorestoreFile)
{
    modelWithPanel("Shirt.psd");
    std::string path;
    runWith({Step{16000, [&](wxDialog& d) {
        LumetraAutorestoreTimerProc(&d, nullptr);
        path = NString::RemoveBOMEncoding(run->AutorestorePath());
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        change(dialogs, items, d, 1);
    }}});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(std::filesystem::path(path).filename(), "Shirt.rir");
}

} // namespace
} // namespace lumetratest
