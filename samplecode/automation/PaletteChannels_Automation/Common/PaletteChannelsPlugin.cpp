// The indexed-to-multichannel plug-in bundle (PaletteChannelsAutomation):
// the plug-in object over the run, with the host's file-open panel and the
// dialog manager's alerts. Reload acquires the dialog suites and the
// bundle's own suite table, loads "PaletteChannelsUI.xrc" and opens the
// preference file "<display name>.xprf" of the vendor (no key is stored in
// it); unload gives them back in the reverse order.

#include "AutomationBundleState.h"
#include "AutomationRunGuard.h"
#include "BundleAutomationPlugin.h"
#include "PaletteChannelsRun.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSuites.h>

namespace {

constexpr int32 kParm = 0x5061726D; // 'Parm'

class PaletteChannelsPlugin : public BundleAutomationPlugin, public PaletteChannelsRun {
public:
    explicit PaletteChannelsPlugin(SPPluginRef plugin) : BundleAutomationPlugin(plugin, "PaletteChannels") {}

    int32 DoIt(PSActionsPlugInMessage* message) override
    {
        DoInitParams();
        DoReadScriptParams(message);
        const int32 result = Execute(this);
        fErrorCode = result;
        if (result == 0)
            DoWriteScriptParams(message);
        return result;
    }

    static int32 Execute(PaletteChannelsPlugin* plugin)
    {
        if (!plugin)
            return kParm;
        return automationbundle::Guarded([&] {
            qelADMBasicSuite4().SetAlertTitle(automationbundle::Identity(&VendorGetPlugInName).c_str());
            return plugin->PaletteChannelsRun::Execute();
        });
    }

    void DoInitParams() { mPlayMode = 1; }

    void DoReadScriptParams(PSActionsPlugInMessage* message)
    {
        if (message && message->actionParameters)
            mPlayMode = message->actionParameters->playInfo;
    }

    void DoWriteScriptParams(PSActionsPlugInMessage* message)
    {
        if (!message || !message->actionParameters)
            return;
        message->actionParameters->recordInfo = 0;
        if (message->actionParameters->descriptor && sPSActionDescriptor.get())
            sPSActionDescriptor->Free(message->actionParameters->descriptor);
        message->actionParameters->descriptor = nullptr;
    }

protected:
    void ShowError(const std::string& text) override { qelADMBasicSuite4().ErrorAlert(text.c_str()); }
};

} // namespace

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new PaletteChannelsPlugin(plugin);
}

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, "Qz PaletteChannels");
}
void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "Qz PaletteChannels");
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
