/*
 * Joins the plug-in frame's reload and unload to the bundle state and the dialog resources. The
 * suite table is file-wide, so objects of this class in one bundle share it.
 */
#include "BundleAutomationPlugin.h"

#include "AutomationBundleState.h"
#include "PlugInIdentity.h"

#include <qelsdk/PISuiteNames.h>
#include <qelsdk/PIUSuites.h>

#include <utility>

namespace {

const void* gColorSpaceSuite = nullptr;
const void* gPluginsSuite = nullptr;
// The table is handed over without a count, so the null row has to stay last.
TCustomSuiteRow gSuites[] = {{kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, &gColorSpaceSuite},
                             {kSPPluginsSuite, kSPPluginsSuiteVersion, &gPluginsSuite},
                             {nullptr, 0, nullptr}};

} // namespace

BundleAutomationPlugin::BundleAutomationPlugin(SPPluginRef plugin, std::string tag)
    : AutomationWXPlugin(plugin), mTag(std::move(tag))
{
}

int32 BundleAutomationPlugin::ReloadPlugin(SPInterfaceMessage* message)
{
    int32 result = AutomationWXPlugin::ReloadPlugin(message);
    // Runs even when the frame's reload failed, and leaves the result as it was.
    automationbundle::Reload(gSuites, automationbundle::Identity(&VendorGetPlugInName),
                             automationbundle::Identity(&VendorGetPlugInVendor), mTag.c_str());
    // A tag "Sample" asks for "SampleUI"; after a frame failure the load is skipped and the
    // frame's code is kept.
    if (result == 0)
        result = ReloadPluginResources((mTag + "UI").c_str(), "xrc", 16000);
    return result;
}

int32 BundleAutomationPlugin::UnloadPlugin(SPInterfaceMessage* message)
{
    automationbundle::Unload(gSuites);
    UnloadPluginResources();
    return AutomationWXPlugin::UnloadPlugin(message);
}
