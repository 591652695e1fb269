// A plug-in-style bundle: its strings, picture and dialog resources through
// the registry, and a dialog run through the plug-ins' wrapper.
#include "ADMTestSupport.h"
#include "BaseADMDialog.h"
#include "TempDir.h"
#include "qelADMBasic.h"
#include "qelADMPlatform.h"

#include <qelsdk/PIUSupport.h>

#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

namespace {

// The name 16000 is what the numeric dialog id is looked up by, and the names 3 and 1 are the item
// ids that AboutDialog uses. Changing one here means changing it there.
const char* kDialog = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="16000">
    <title>About</title>
    <object class="wxStaticText" name="3"><label>text</label></object>
    <object class="wxButton" name="1"><label>OK</label><pos>0,40</pos></object>
  </object>
</resource>
)";

// The plug-in's dialog: Init fills the text from the strings file and ends
// the dialog from a timer with the default item.
class AboutDialog : public BaseADMDialog {
public:
    AboutDialog(qelADMDialogSuite5& suite, SPPluginRef plugin)
        : BaseADMDialog(suite)
        , _plugin(plugin)
    {
    }
    int inits = 0;
    int destroys = 0;
    std::string label;

protected:
    int Init() override
    {
        ++inits;
        char text[64];
        // The string arrives in the buffer with a byte order mark in front. ADMStringToWX takes it
        // off, which is why the label reads plain "Replace".
        qelADMBasicSuite4::GetIndexString(_plugin, 16270, 0, text, sizeof text);
        auto* item = static_cast<wxStaticText*>(Suite().GetItem(GetDialogRef(), 3));
        item->SetLabel(qelADMUtils::ADMStringToWX(text));
        label = item->GetLabel().utf8_string();
        // Makes item 1 the dialog's affirmative id. The timer's proc ends the dialog with that id,
        // so this line is what makes the modal run answer 1.
        Suite().SetDefaultItemID(GetDialogRef(), 1);
        // Init runs before the modal loop, so the dialog cannot be ended here. The timer puts that
        // off until the loop is running.
        Suite().CreateTimer(GetDialogRef(), 1, 0, endWithDefault, nullptr, 0);
        return 0;
    }
    void Destroy() override { ++destroys; }

private:
    // Ticks until the modal loop runs, then ends it.
    static unsigned char endWithDefault(wxDialog* dialog, wxTimer*)
    {
        // A result of 1 asks for another tick, 0 ends the timer.
        if (!dialog->IsModal())
            return 1;
        dialog->EndModal(dialog->GetAffirmativeId());
        return 0;
    }
    SPPluginRef _plugin;
};

} // namespace

TEST(PluginBundle, AnswersItsTextsAndPicturesAndRunsItsDialog)
{
    qeltest::TempDir dir;
    const auto root = dir.path() / "About.plugin";
    dir.write("About.plugin/Contents/Resources/en.lproj/Localizable.strings", "\"16270\" = \"Replace\";\n");
    dir.write("About.plugin/Contents/Resources/16013.png", qeltest::pngBytes(16, 8));
    dir.write("About.plugin/Contents/Resources/About.xrc", kDialog);
    SPPlatformFileSpecification spec;
    ASSERT_EQ(SPFileSpecFromPath(root.c_str(), &spec), 0);
    const SPPluginRef plugin = reinterpret_cast<SPPluginRef>(uintptr_t(0xAB));
    ASSERT_EQ(qelADMBasicSuite4::SetPluginFileSpec(plugin, spec), 0);

    char text[32];
    qelADMBasicSuite4::GetIndexString(plugin, 16270, 0, text, sizeof text);
    // Three bytes of mark, seven letters and the NUL make 11. The length is passed because a
    // string built from the literal alone would stop at the NUL.
    EXPECT_EQ(qeltest::terminated(text, sizeof text), std::string("\xEF\xBB\xBFReplace\0", 11));
    // The last two arguments scale the picture: 16 pixels at 2.0 give a width of 32.
    ADMImageRef picture = qelADMBasicSuite4::GetImageResource(plugin, "16013", "png", 2.0f, 2.0f);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(picture), 32);
    qelADMBasicSuite4::ReleaseImageResource(picture);

    std::string xrc;
    // The path is kept in xrc because the resource is unloaded by the same name at the end.
    ASSERT_TRUE(GetResourcePath(xrc, spec, "About", "xrc"));
    wxXmlResource::Get()->InitAllHandlers();
    ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(xrc)));

    qelADMDialogSuite5 suite;
    {
        AboutDialog about(suite, plugin);
        EXPECT_EQ(about.Modal(plugin, nullptr, 16000), 1);
        EXPECT_EQ(about.inits, 1);
        EXPECT_EQ(about.destroys, 1);
        // Read from the copy made in Init, since the dialog and its text item are no longer at
        // hand after the run.
        EXPECT_EQ(about.label, "Replace");
        EXPECT_EQ(about.GetDialogRef(), nullptr);
    }
    {
        // Modeless: the wrapper's end destroys the dialog.
        AboutDialog about(suite, plugin);
        wxDialog* d = about.Create(plugin, nullptr, 16000);
        ASSERT_NE(d, nullptr);
        // The dialog's user data is the wrapper itself, so the wrapper must not be moved while its
        // dialog exists.
        EXPECT_EQ(suite.GetUserData(d), &about);
    }
    // Lets pending window deletions finish before the resource and the bundle are taken away.
    for (int i = 0; i < 3; ++i)
        wxTheApp->ProcessIdle();
    wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc));
    qelADMBasicSuite4::CleanUpPlugin(plugin);
}
