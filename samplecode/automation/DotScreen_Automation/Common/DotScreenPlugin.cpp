// The halftone channels plug-in bundle (DotScreenAutomation): the plug-in
// object over the run, with its settings in the script and the preference
// file, its messages as information alerts of its string table and the
// run inside the shared progress window. Reload acquires the dialog suites
// and the bundle's own suite table, loads "DotScreenUI.xrc" and opens the
// preference file "<display name>.xprf" of the vendor.

#include "AutomationBundleState.h"
#include "AutomationRunGuard.h"
#include "BundleAutomationPlugin.h"
#include "DotScreenDialog.h"
#include "DotScreenRun.h"
#include "DotScreenScript.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "RunProgressDialogs.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSuites.h>

#include <cstdio>

namespace {

class DotScreenPlugin : public BundleAutomationPlugin, public DotScreenRun {
public:
    explicit DotScreenPlugin(SPPluginRef plugin) : BundleAutomationPlugin(plugin, "DotScreen") {}

    int32 DoIt(PSActionsPlugInMessage* message) override
    {
        mSettings = DotScreenSettings();
        mPlayMode = 1;
        if (message && message->actionParameters) {
            mPlayMode = message->actionParameters->playInfo;
            dotscreen::ReadScriptSettings(message->actionParameters->descriptor, mSettings);
        }
        const int32 result = automationbundle::Guarded([&] {
            qelADMBasicSuite4().SetAlertTitle(automationbundle::Identity(&VendorGetPlugInName).c_str());
            return Execute();
        });
        fErrorCode = result;
        if (result == 0 && message && message->actionParameters && sPSActionDescriptor.get()) {
            if (message->actionParameters->descriptor)
                sPSActionDescriptor->Free(message->actionParameters->descriptor);
            message->actionParameters->descriptor = dotscreen::WriteScriptSettings(mSettings);
            message->actionParameters->recordInfo = 0;
        }
        return result;
    }

protected:
    void ShowMessage(int32_t id) override
    {
        char text[256] = {};
        qelADMBasicSuite4::GetIndexString(fPluginRef, id, 1, text, sizeof text);
        qelADMBasicSuite4().MessageAlert(text);
    }
    void LoadPreferences(double documentResolution) override
    {
        dotscreen::LoadPreferenceSettings(mSettings, documentResolution);
    }
    void StorePreferences() override { dotscreen::StorePreferenceSettings(mSettings); }
    // Suspend inside the run's progress windows, the progress window
    // covering the main display; they go when the sequence ends.
    int32_t ExecuteFilter() override
    {
        RunProgressDialogs windows;
        windows.Show(fPluginRef, mDialogs, mItems, mPlayMode, true);
        windows.Start();
        if (ProgressDialog* progress = windows.Progress())
            progress->DoProgress(1, 1);
        char prompt[256] = {};
        qelADMBasicSuite4::GetIndexString(fPluginRef, kPromptString, 1, prompt, sizeof prompt);
        // Unmarked texts are read as Mac Roman by the items.
        windows.Prompt((std::string("\xEF\xBB\xBF") + prompt).c_str());
        const int32_t result = Suspend();
        windows.Stop();
        return result;
    }
    bool RunDialog() override
    {
        DotScreenDialog dialog(mDialogs, mItems, fPluginRef, mSettings, mInfo.resolution);
        return dialog.Run() == 1;
    }

private:
    static constexpr int32_t kPromptString = 19103;
    qelADMDialogSuite5 mDialogs;
    qelADMItemSuite mItems{&mDialogs};
};

} // namespace

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new DotScreenPlugin(plugin);
}

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, "Qz DotScreen");
}
void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "Qz DotScreen");
}
void VendorGetPlugInVendor(std::string& vendor)
{
    qelSetIdentityValue(vendor, "Quorvex Software");
}
void VendorGetPlugInFamily(std::string& family)
{
    qelSetIdentityValue(family, "Pavona");
}
void VendorGetPlugInVendorURL(std::string& url)
{
    qelSetIdentityValue(url, qelproduct::VendorURL().c_str());
}
