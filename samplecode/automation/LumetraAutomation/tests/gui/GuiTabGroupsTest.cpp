// The texture and settings tabs and the tab control over a dialog with the
// simulation dialog's item numbers: the tabs shown only while a panel is
// current (a switch of panels keeps the tab), the radios made exclusive
// through the group, the texture copied to every other panel with its
// shared-file references, the mask and shadows copied to every panel with
// 17410, the all-panels box reaching the sliders, and the copy buttons
// doing nothing without a panel, and the number fields beside the sliders
// (the framework's integer fields) kept in step with them both ways.
#include "BaseADMDialog.h"
#include "CLumetraData.h"
#include "CNewDataController.h"
#include "CPIFileSharedList.h"
#include "GuiItemSupport.h"
#include "LumetraAdjustSliderPanes.h"
#include "LumetraFillPanes.h"
#include "LumetraMessages.h"
#include "LumetraTabGroups.h"
#include "PreviewDoubles.h"
#include "TDocumentInfo.h"
#include "TFileSharedItem.h"
#include "TogglePanes.h"
#include "ValuePanes.h"
#include "qelADMBasic.h"

#include <map>
#include <string>

namespace {

// The items carry the numbers that the tests pass to item(), and the dialog's own name, 17100, is
// the id that SetUp hands to Create.
const char* kTabsXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="17100">
    <title>Tabs</title>
    <size>600,400</size>
    <object class="qelCustomCtrl" name="99"><pos>0,0</pos><size>300,20</size></object>
    <object class="wxStaticText" name="58"><pos>0,20</pos><size>300,180</size></object>
    <object class="wxStaticText" name="50"><label></label><pos>10,30</pos><size>200,-1</size></object>
    <object class="wxCheckBox" name="51"><label>none</label><pos>10,50</pos></object>
    <object class="wxCheckBox" name="52"><label>colour</label><pos>10,70</pos></object>
    <object class="wxCheckBox" name="53"><label>image</label><pos>10,90</pos></object>
    <object class="qelCustomCtrl" name="54"><pos>100,50</pos><size>30,30</size></object>
    <object class="wxStaticText" name="55"><pos>150,50</pos><size>60,60</size></object>
    <object class="wxButton" name="56"><label>copy</label><pos>10,120</pos></object>
    <object class="wxSlider" name="95"><pos>10,150</pos><size>150,-1</size></object>
    <object class="wxTextCtrl" name="96"><pos>170,150</pos><size>60,-1</size></object>
    <object class="wxStaticText" name="97"><label>Scale:</label><pos>240,150</pos></object>
    <object class="wxStaticText" name="98"><label>%</label><pos>280,150</pos></object>
    <object class="wxStaticText" name="79"><pos>300,20</pos><size>300,380</size></object>
    <object class="wxCheckBox" name="60"><label>all</label><pos>310,30</pos></object>
    <object class="wxChoice" name="61"><pos>310,60</pos><size>150,-1</size></object>
    <object class="wxChoice" name="62"><pos>310,90</pos><size>150,-1</size></object>
    <object class="wxSlider" name="63"><pos>310,120</pos><size>150,-1</size></object>
    <object class="wxSlider" name="64"><pos>310,150</pos><size>150,-1</size></object>
    <object class="wxSlider" name="65"><pos>310,180</pos><size>150,-1</size></object>
    <object class="wxTextCtrl" name="66"><pos>470,120</pos><size>60,-1</size></object>
    <object class="wxTextCtrl" name="67"><pos>470,150</pos><size>60,-1</size></object>
    <object class="wxTextCtrl" name="68"><pos>470,180</pos><size>60,-1</size></object>
    <object class="wxStaticText" name="69"><label>a</label><pos>540,60</pos></object>
    <object class="wxStaticText" name="70"><label>b</label><pos>540,90</pos></object>
    <object class="wxStaticText" name="71"><label>c</label><pos>540,120</pos></object>
    <object class="wxStaticText" name="72"><label>d</label><pos>540,150</pos></object>
    <object class="wxStaticText" name="73"><label>e</label><pos>540,180</pos></object>
    <object class="wxStaticText" name="74"><label>f</label><pos>540,210</pos></object>
    <object class="wxStaticText" name="75"><label>g</label><pos>540,240</pos></object>
    <object class="wxStaticText" name="76"><label>h</label><pos>540,270</pos></object>
    <object class="wxButton" name="77"><label>mask copy</label><pos>310,300</pos></object>
    <object class="wxButton" name="78"><label>shadows copy</label><pos>410,300</pos></object>
  </object>
</resource>
)";

// Reference counts by path.
class Files : public CPIFileSharedList {
public:
    explicit Files(CMemoryController* controller) : CPIFileSharedList(controller) {}
    // Reading a count through operator[] adds a missing path with 0, so a path that was never
    // referenced also reads 0. A test that expects 0 after a release has to add the reference
    // first.
    std::map<std::string, int> refs;
    void SetProfileConversion(const char*, int, int, int, int) override {}
    void SetMaxSize(unsigned long, unsigned long) override {}
    CPIVipsFileShared* GetFileRef(const NString&) override { return nullptr; }
    // The comma drops the new count, so the call reports 0 whatever the count is.
    int16_t AddFileRef(const NString& path) override { return ++refs[path.Data()], 0; }
    // The count is not held at 0: one release too many leaves -1, which a test comparing with 0
    // will notice.
    int16_t RemoveFileRef(const NString& path) override { return --refs[path.Data()], 0; }
    int16_t GetFileItem(const NString&, TFileSharedItem*) override { return -1; }
    int16_t GetReadFileItem(const NString&, TFileSharedItem*) override { return -1; }
};

class TabsDialog : public BaseADMDialog {
public:
    using BaseADMDialog::BaseADMDialog;
};

class Tabs : public ::testing::Test {
protected:
    // The handlers go into the process-wide resource object, so they are registered once for the
    // suite. The one for qelCustomCtrl has to be there before a dialog with such items is created;
    // the resource object takes ownership of it.
    static void SetUpTestSuite()
    {
        wxXmlResource::Get()->InitAllHandlers();
        wxXmlResource::Get()->AddHandler(new qelCustomCtrlXmlHandler);
    }
    void SetUp() override
    {
        // Load wants a file, so the resource text is written to the test's own folder first. If an
        // assertion in SetUp fails, gtest skips the test body but still runs TearDown.
        path = dir.write("tabs.xrc", kTabsXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(path)));
        // These two settings are static and shared by the panes, so each test points them at its
        // own fixture's objects before it builds any.
        ItemADMPane::SetDialogSuite(&dialogs);
        ItemPane::SetMemoryController(&memory);
        // The strings sit in a static map under the plug-in's reference and would outlive the
        // test, which is why TearDown erases the entry.
        qelADMBasicSuite4::m_pluginString[plugin] = {{"17050", "None"}, {"16080", "Image"}};
        ASSERT_NE(dialog.Create(plugin, nullptr, 17100), nullptr);
        document.mode = 0x52474243; // 'RGBC'
        // Three panels give one current panel and two others, so a copy can be checked on more
        // than one target.
        for (int i = 0; i < 3; ++i)
            panels.push_back(data.NewItem(qelTypes::VRect{0, 0, 10, 10}));
    }
    void TearDown() override
    {
        // The groups and tab panes are locals of the test bodies and are already destroyed here,
        // so none of them outlives the panels. The vector holds plain pointers and frees nothing
        // itself.
        data.DisposeOwned();
        qelADMBasicSuite4::m_pluginString.erase(plugin);
        // The resource object lives on after the test, so the file is unloaded under the same
        // path; otherwise definitions of dialog 17100 would pile up from test to test.
        wxXmlResource::Get()->Unload(wxString::FromUTF8(path));
    }
    wxControl* item(long id) { return dialogs.GetItem(dialog.GetDialogRef(), id); }

    qeltest::TempDir dir;
    std::string path;
    qelADMDialogSuite5 dialogs;
    qelADMItemSuite items{&dialogs};
    // An invented reference that serves as the key of the string map and as the identity given to
    // the dialog and the texture tab. It points to no object, so nothing may be read through it.
    SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0x4E));
    TabsDialog dialog{dialogs};
    CNewDataController memory;
    // Declared after the memory controller whose address it takes, so it is destroyed before it.
    // The dialog stands after the dialog suite for the same reason.
    CLumetraData data{&memory, 1000, 1000, 72.0};
    std::vector<CLumetraPanel*> panels;
    TDocumentInfo document{};
};

TEST_F(Tabs, TextureTabFollowsThePanelAndCopiesItsTexture)
{
    // Declared before the texture tab, which is given its address, so that it outlives the tab.
    Files files(&memory);
    LumetraTextureTabGroup texture(items, &dialog, {}, "sRGB", &document, "No image", &files, nullptr, nullptr,
                                   plugin);
    LumetraSettingsTabGroup settings(items, &dialog, {}, {});
    TTabData tabs{};
    tabs.count = 2;
    std::strcpy(tabs.titles[0], "Texture");
    std::strcpy(tabs.titles[1], "Settings");
    tabs.pages[0] = &texture;
    tabs.pages[1] = &settings;
    LumetraTabPane tab(items, item(99), tabs, true);
    EXPECT_FALSE(texture.Visible());
    EXPECT_FALSE(settings.Visible());

    // The message carries the new current panel as its data, and null means that there is none. A
    // panel brings up page 0, the texture; null further down takes the tab count to 0.
    tab.ListenToMessage(lumetramsg::kCurrentPanel, panels[0]);
    EXPECT_EQ(tab.TabData().count, 2);
    EXPECT_TRUE(texture.Visible());
    tab.SetTabIndex(1);
    tab.ListenToMessage(lumetramsg::kCurrentPanel, panels[1]);
    EXPECT_EQ(tab.GetTabIndex(), 1) << "switching panels keeps the tab";
    tab.ListenToMessage(lumetramsg::kCurrentPanel, nullptr);
    EXPECT_EQ(tab.TabData().count, 0);

    previewtest::RecordingListener heard(&memory);
    texture.AddListener(&heard);
    texture.ListenToMessage(LumetraTextureTabGroup::kMsgCopyTexture, nullptr); // no panel
    EXPECT_TRUE(heard.heard.empty());

    panels[0]->SetImageFile(NString("/t/folder/silk.tif"));
    // Setting the file name on a panel does not reach this list, so the panel's own reference is
    // added by hand. It is one of the four counted after the copy.
    files.AddFileRef(NString("/t/folder/silk.tif"));
    panels[0]->SetFillMode(1);
    panels[0]->SetScale(2.5);
    const uint8_t red[4] = {255, 0, 0, 0};
    panels[0]->SetColor(red, 0);
    panels[2]->SetImageFile(NString("/t/old.tif"));
    files.AddFileRef(NString("/t/old.tif"));
    // Only this panel is given a group id, and the copy has to reach it all the same.
    panels[2]->SetGroupID(9);
    texture.ListenToMessage(lumetramsg::kCurrentPanel, panels[0]);
    char name[64] = {};
    items.GetText(item(50), name, sizeof name);
    EXPECT_NE(std::string(name).find("silk.tif"), std::string::npos);
    EXPECT_EQ(std::string(name).find("folder"), std::string::npos) << "only the last component";
    EXPECT_EQ(items.GetBooleanValue(item(53)), 1) << "the image radio shows the panel's fill";

    texture.ListenToMessage(LumetraTextureTabGroup::kMsgCopyTexture, nullptr);
    // The copy is announced once as a whole, not once for each panel it changes.
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17300}));
    for (CLumetraPanel* p : {panels[1], panels[2]}) {
        NString image;
        p->GetImageFile(&image);
        EXPECT_EQ(image.Data(), "/t/folder/silk.tif");
        EXPECT_EQ(p->GetFillMode(), 1);
        EXPECT_DOUBLE_EQ(p->GetScale(), 2.5);
        uint8_t colour[4] = {};
        int16_t space = -1;
        p->GetColor(colour, &space);
        EXPECT_EQ(colour[0], 255);
    }
    EXPECT_EQ(files.refs["/t/folder/silk.tif"], 4) << "the pane's, the panel's and the two copies'";
    // The one reference added above is released when the copy replaces the file. A second release
    // would leave -1 here.
    EXPECT_EQ(files.refs["/t/old.tif"], 0);

    // The radios are exclusive through the group only: the colour radio's
    // message (as the swatch sends it) turns the two others off.
    texture.ListenToMessage(LumetraFillColorRadioBPane::kMsg, nullptr);
    EXPECT_EQ(items.GetBooleanValue(item(52)), 1);
    EXPECT_EQ(items.GetBooleanValue(item(53)), 0);
    EXPECT_EQ(items.GetBooleanValue(item(51)), 0);
    // Image is fill 1 and colour is fill 2. The current panel went from 1 to 2, and the two radios
    // switched off by the group must not write over that.
    EXPECT_EQ(panels[0]->GetFillMode(), 2);
    EXPECT_EQ(panels[1]->GetFillMode(), 1) << "radios told 0 leave the fill";
    // This enters through the radio itself instead of a message sent to the group, so it covers
    // the radio's own write to the panel as well as the group's switching of the others.
    texture.ImageRadio()->NotifyCheckMessage(true);
    EXPECT_EQ(panels[0]->GetFillMode(), 1);
    EXPECT_EQ(items.GetBooleanValue(item(53)), 1);
    EXPECT_EQ(items.GetBooleanValue(item(52)), 0) << "the image radio's message turned the colour radio off";
}

TEST_F(Tabs, SettingsTabCopiesMaskAndShadowsAndReachesTheSliders)
{
    std::vector<TChannelInfo> channels(1);
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the C of Collar would become part of the last escape.
    std::strcpy(channels[0].name, "\xEF\xBB\xBF" "Collar");
    channels[0].hasOptions = 1;
    LumetraSettingsTabGroup settings(items, &dialog, {}, channels);
    previewtest::RecordingListener heard(&memory);
    settings.AddListener(&heard);
    settings.ListenToMessage(LumetraSettingsTabGroup::kMsgCopyMask, nullptr); // no panel
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_FALSE(items.IsEnabled(item(63)));

    panels[1]->SetMask("\xEF\xBB\xBF" "Collar");
    panels[1]->SetMaskNo(0);
    // This name is not among the channels offered and goes with number -1. Both have to arrive in
    // the other panels unchanged.
    panels[1]->SetShadows("ShadowsImage");
    panels[1]->SetShadowsNo(-1);
    panels[1]->SetBrightness(12);
    settings.ListenToMessage(lumetramsg::kCurrentPanel, panels[1]);
    EXPECT_TRUE(items.IsEnabled(item(63)));
    // The 12 set on the panel goes into slider 63 first and from there into field 66.
    EXPECT_EQ(items.GetIntValue(item(63)), 12);
    EXPECT_EQ(items.GetIntValue(item(66)), 12) << "the field shows the slider's value";

    settings.ListenToMessage(LumetraSettingsTabGroup::kMsgCopyMask, nullptr);
    settings.ListenToMessage(LumetraSettingsTabGroup::kMsgCopyShadows, nullptr);
    // Each copy sends one message, and both send the same number, so a listener cannot tell from
    // it which of the two was copied.
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17410, 17410}));
    // The loop includes panel 1, the source, whose own values must survive the copy.
    for (CLumetraPanel* p : panels) {
        char text[257] = {};
        // The getter is offered 256 of the 257 zeroed bytes, so the last one stays zero and ends
        // the text in any case.
        p->GetMask(text, 256);
        EXPECT_EQ(std::string(text), "\xEF\xBB\xBF" "Collar");
        EXPECT_EQ(p->GetMaskNo(), 0);
        p->GetShadows(text, 256);
        EXPECT_EQ(std::string(text), "ShadowsImage");
        EXPECT_EQ(p->GetShadowsNo(), -1);
    }

    // The all-panels box gives every panel the values shown.
    uint8_t on = 1;
    // The state travels as a pointer to a byte. Only panel 1 was ever given 12, so finding it in
    // the others shows that ticking the box writes at once, without a slider being moved.
    settings.AllPanelsBox()->ListenToMessage(LumetraSettingsTabGroup::kMsgAllPanels, &on);
    for (CLumetraPanel* p : panels)
        EXPECT_EQ(p->GetBrightness(), 12);
    EXPECT_TRUE(settings.BrightnessSlider()->AllPanels());
}

TEST_F(Tabs, TheNumberFieldsFollowTheirSlidersBothWays)
{
    std::vector<TChannelInfo> channels(1);
    LumetraSettingsTabGroup settings(items, &dialog, {}, channels);
    EditTextIntValuePane* field = settings.BrightnessField();
    // A fatal check, because the test calls through the pointer further down.
    ASSERT_NE(field, nullptr);
    auto text = [&](long id) {
        char shown[32] = {};
        items.GetText(item(id), shown, sizeof shown);
        const std::string utf8 = shown; // with its byte-order mark
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The three bytes of the mark are cut off and the checks below can compare plain
        // digits; text without the mark comes back whole.
        return utf8.rfind("\xEF\xBB\xBF", 0) == 0 ? utf8.substr(3) : utf8;
    };
    EXPECT_EQ(text(66), "0");
    // The field gives the focus up the first time it would take it, so the
    // dialog does not open with the cursor in it.
    items.SendNotify(item(66), "ADM Pre Selection Change Notification");
    EXPECT_FALSE(field->FirstActivation());

    panels[0]->SetBrightness(-40);
    // A negative value also checks that the sign survives the way from panel to slider to field.
    settings.ListenToMessage(lumetramsg::kCurrentPanel, panels[0]);
    EXPECT_EQ(text(66), "-40") << "the field shows the panel's value through its slider";

    // A value typed in the field moves the slider and reaches the panel.
    items.SetText(item(66), "25");
    // The notification stands for the user's edit. From it 25 goes from field 66 to slider 63 and
    // on to the panel's brightness.
    items.SendNotify(item(66), "ADM User Changed Notifier");
    EXPECT_EQ(items.GetIntValue(item(63)), 25);
    EXPECT_EQ(panels[0]->GetBrightness(), 25);
    EXPECT_EQ(text(66), "25");

    // The slider moved by the user shows in the field.
    items.SetIntValue(item(65), 70);
    items.SendNotify(item(65), "ADM User Changed Notifier");
    EXPECT_EQ(text(68), "70");
    EXPECT_EQ(panels[0]->GetLight(), 70);

    // The texture tab's scale field starts at the scale's minimum.
    Files files(&memory);
    LumetraTextureTabGroup texture(items, &dialog, {}, "", &document, "None", &files, nullptr, nullptr, plugin);
    ASSERT_NE(texture.ScaleField(), nullptr);
    // The texture tab has been told of no panel, so this text comes from the setup of the field
    // and not from a panel's scale.
    EXPECT_EQ(text(96), "10");
}

} // namespace
