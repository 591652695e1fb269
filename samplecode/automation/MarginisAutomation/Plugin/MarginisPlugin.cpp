// The trapping plug-in (MarginisAutomation): the one plug-in object of the
// bundle. A host call runs MarginisRun on the target document as one history
// step named after the plug-in, its alerts shown through the dialog
// manager. The plug-in records no action parameters.
#include "AutomationWXPlugin.h"
#include "CNewDataController.h"
#include "CPSChannelProcs.h"
#include "CPSLayerProcs.h"
#include "CStPrefFileXML.h"
#include "CustomSuiteTable.h"
#include "MarginisRun.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "TargetHistoryStep.h"
#include "UGlobalADMSuites.h"
#include "qelADMBasic.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/SPPlugins.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int32 kParm = 0x5061726D; // 'Parm'

int32 gError = 0;
CNewDataController* sMemCTRL = nullptr;
CPSLayerProcs* sLayerProcs = nullptr;
CPSChannelProcs* sChannelProcs = nullptr;
CStPrefFileXML* sPreferences = nullptr;
PSColorSpaceSuite1* sPSColorSpaceSuite = nullptr;
SPPluginsSuite* sSPPluginsSuite = nullptr;

qelframe::TCustomSuite gImportSuites[] = {
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, reinterpret_cast<void**>(&sPSColorSpaceSuite)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, reinterpret_cast<void**>(&sSPPluginsSuite)},
    {nullptr, 0, nullptr},
};

template <class T> void deleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

std::string pluginString(SPPluginRef plugin, int32 id)
{
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(plugin, id, 1, buffer, sizeof buffer);
    const std::string text = buffer;
    return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

void alert(const std::string& text)
{
    qelADMBasicSuite4().ErrorAlert(("\xEF\xBB\xBF" + text).c_str(), nullptr);
}

class MarginisPlugin : public AutomationWXPlugin {
public:
    explicit MarginisPlugin(SPPluginRef plugin) : AutomationWXPlugin(plugin) {}

    int32 ReloadPlugin(SPInterfaceMessage* message) override
    {
        int32 result = AutomationWXPlugin::ReloadPlugin(message);
        // Their codes only tell which suites are there; the plug-in goes on.
        if (const int32 code = UGlobalADMSuites::AcquireCustomSuites())
            std::fprintf(stderr, "Trapping: pane suites not acquired (%d)\n", int(code));
        if (const int32 code = qelframe::AcquireCustomSuiteTable(gImportSuites))
            std::fprintf(stderr, "Trapping: host suites not acquired (%d)\n", int(code));
        if (result == 0)
            result = ReloadPluginResources("MarginisUI", "xrc", 16000);
        sMemCTRL = new CNewDataController();
        sLayerProcs = new CPSLayerProcs(sMemCTRL);
        sChannelProcs = new CPSChannelProcs(sMemCTRL);
        const NString vendor(qelIdentityText(&VendorGetPlugInVendor));
        const NString name(qelIdentityText(&VendorGetPlugInName) + ".xprf");
        sPreferences = new CStPrefFileXML(name, vendor);
        return result;
    }

    int32 UnloadPlugin(SPInterfaceMessage* message) override
    {
        deleteAndClear(sLayerProcs);
        deleteAndClear(sChannelProcs);
        // Deleting the preference file saves it.
        deleteAndClear(sPreferences);
        deleteAndClear(sMemCTRL);
        qelframe::ReleaseCustomSuiteTable(gImportSuites);
        UGlobalADMSuites::ReleaseCustomSuites();
        UnloadPluginResources();
        return AutomationWXPlugin::UnloadPlugin(message);
    }

    int32 DoIt(PSActionsPlugInMessage* message) override
    {
        _playOption = 1;
        if (message && message->actionParameters)
            _playOption = message->actionParameters->playInfo;
        int32 result = qelframe::RunInTargetHistory(fPluginRef, &MarginisPlugin::Execute, this, gError);
        fErrorCode = result;
        if (result == 0 && message && message->actionParameters) {
            // Nothing is recorded.
            if (message->actionParameters->descriptor && sPSActionDescriptor.get())
                sPSActionDescriptor->Free(message->actionParameters->descriptor);
            message->actionParameters->descriptor = nullptr;
            message->actionParameters->recordInfo = 0;
        }
        return result;
    }

    static SPErr Execute(void* data)
    {
        if (!data)
            return kParm;
        gError = static_cast<MarginisPlugin*>(data)->_execute();
        return 0;
    }

private:
    int32 _execute()
    {
        qelADMBasicSuite4().SetAlertTitle(qelIdentityText(&VendorGetPlugInName).c_str());
        MarginisRun::THooks hooks;
        hooks.alert = [this](int32_t message) { alert(pluginString(fPluginRef, message)); };
        hooks.writeFailed = [this](int32_t code) {
            alert(pluginString(fPluginRef, MarginisRun::kMsgWriteFailed) + std::to_string(code));
        };
        hooks.text = [this](int32_t id) { return pluginString(fPluginRef, id); };
        MarginisRun run(sMemCTRL, hooks);
        return run.Execute(_playOption);
    }

    int32 _playOption = 1;
};

} // namespace

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new MarginisPlugin(plugin);
}

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, "Qz Marginis");
}

void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "Qz Marginis");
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
