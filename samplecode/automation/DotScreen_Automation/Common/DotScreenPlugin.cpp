// The halftone channels plug-in bundle (DotScreenAutomation): the plug-in
// object over the run, with its settings in the script and the preference
// file, its messages as information alerts of its string table and the
// run inside the shared progress window. Reload acquires the dialog suites
// and the bundle's own suite table, loads "DotScreenUI.xrc" and opens the
// preference file "<display name>.xprf" of the vendor.

#include "AutomationWXPlugin.h"
#include "CNewDataController.h"
#include "CStPrefFileXML.h"
#include "DotScreenRun.h"
#include "DotScreenScript.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "STKCustomSuites.h"
#include "UGlobalADMSuites.h"
#include "qelADMBasic.h"

#include <qelsdk/PIUSuites.h>

#include <cstdio>

namespace {

constexpr int32 kParm = 0x5061726D; // 'Parm'
constexpr int32 kFbar = 0x66626172; // 'fbar'

const void* gColorSpaceSuite = nullptr;
const void* gPluginsSuite = nullptr;
TCustomSuiteRow gSuites[] = {{kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, &gColorSpaceSuite},
                             {kSPPluginsSuite, kSPPluginsSuiteVersion, &gPluginsSuite},
                             {nullptr, 0, nullptr}};

CNewDataController* sMemCTRL = nullptr;
CStPrefFileXML* sPreferences = nullptr;

std::string identity(void (*getter)(std::string&))
{
    std::string value;
    getter(value);
    return value;
}

class DotScreenPlugin : public AutomationWXPlugin, public DotScreenRun {
public:
    explicit DotScreenPlugin(SPPluginRef plugin) : AutomationWXPlugin(plugin) {}

    int32 ReloadPlugin(SPInterfaceMessage* message) override
    {
        int32 result = AutomationWXPlugin::ReloadPlugin(message);
        UGlobalADMSuites::AcquireCustomSuites();
        stk::gBasicSuite = sSPBasic;
        if (const int32 suites = stk::AcquireCustomSuites(gSuites))
            std::fprintf(stderr, "DotScreen: a suite of the bundle is missing (%d)\n", int(suites));
        if (result == 0)
            result = ReloadPluginResources("DotScreenUI", "xrc", 16000);
        sMemCTRL = new CNewDataController();
        sPreferences = new CStPrefFileXML(NString(identity(&VendorGetPlugInName) + ".xprf"),
                                          NString(identity(&VendorGetPlugInVendor)));
        return result;
    }

    int32 UnloadPlugin(SPInterfaceMessage* message) override
    {
        delete sPreferences;
        sPreferences = nullptr;
        delete sMemCTRL;
        sMemCTRL = nullptr;
        stk::ReleaseCustomSuites(gSuites);
        stk::gBasicSuite = nullptr;
        UGlobalADMSuites::ReleaseCustomSuites();
        UnloadPluginResources();
        return AutomationWXPlugin::UnloadPlugin(message);
    }

    int32 DoIt(PSActionsPlugInMessage* message) override
    {
        mSettings = DotScreenSettings();
        mPlayMode = 1;
        if (message && message->actionParameters) {
            mPlayMode = message->actionParameters->playInfo;
            dotscreen::ReadScriptSettings(message->actionParameters->descriptor, mSettings);
        }
        int32 result = kParm;
        try {
            qelADMBasicSuite4().SetAlertTitle(identity(&VendorGetPlugInName).c_str());
            result = Execute();
        } catch (int32 code) {
            result = code;
        } catch (...) {
            result = kFbar;
        }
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
    // The settings as the preference file and the script left them.
    bool RunDialog() override { return true; }
};

} // namespace

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new DotScreenPlugin(plugin);
}

void VendorGetPlugInName(std::string& name) { qelSetIdentityValue(name, "Qz DotScreen"); }
void VendorGetPlugInNameOld(std::string& name) { qelSetIdentityValue(name, "Qz DotScreen"); }
void VendorGetPlugInVendor(std::string& vendor) { qelSetIdentityValue(vendor, "Quorvex Software"); }
void VendorGetPlugInFamily(std::string& family) { qelSetIdentityValue(family, "Pavona"); }
void VendorGetPlugInVendorURL(std::string& url) { qelSetIdentityValue(url, qelproduct::VendorURL().c_str()); }
