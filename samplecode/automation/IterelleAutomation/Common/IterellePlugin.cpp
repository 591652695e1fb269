/*
 * Ties the repeat run to the host's plug-in life cycle. ReloadPlugin fills the file-level pointers
 * below and UnloadPlugin empties them again, so they are shared by the whole process and valid
 * only between the two calls. DoIt hands the work to the IterelleRepeat base, which calls back
 * through the overrides at the end; these pass on to RepeatPluginWindows or to the repeat dialog.
 */
#include "IterellePlugin.h"

#include "IterelleExports.h"
#include "IterelleIdentity.h"

#include "CNewDataController.h"
#include "CPSChannelProcs.h"
#include "CPSLayerProcs.h"
#include "CStPrefFileXML.h"
#include "CustomSuiteTable.h"
#include "ProfileListFile.h"
#include "RepeatReloadObjects.h"
#include "UGlobalADMSuites.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>
#include <qelsdk/SPPlugins.h>

#include <cstdio>

namespace {

// The reload objects and both procs objects are constructed with sMemCTRL, so it is made before
// them and deleted after them.
CNewDataController* sMemCTRL = nullptr;
CPSLayerProcs* sLayerProcs = nullptr;
CPSChannelProcs* sChannelProcs = nullptr;
CStPrefFileXML* sPreferences = nullptr;
TRepeatReloadObjects* sReloadObjects = nullptr;
PSColorSpaceSuite1* sPSColorSpaceSuite = nullptr;
SPPluginsSuite* sSPPluginsSuite = nullptr;

// Each row names a suite, its version and the pointer that receives it; the row with the null name
// ends the table.
qelframe::TCustomSuite gImportSuites[] = {
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, reinterpret_cast<void**>(&sPSColorSpaceSuite)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, reinterpret_cast<void**>(&sSPPluginsSuite)},
    {nullptr, 0, nullptr},
};

// Clearing the pointer makes a second call harmless, as deleting null does nothing, and lets
// ReloadObjects() return null after the unload.
template <class T> void deleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

std::string vendor()
{
    std::string value;
    VendorGetPlugInVendor(value);
    return IterelleUnmarked(value);
}

} // namespace

__attribute__((visibility("default"))) AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new IterellePlugin(plugin);
}

IterellePlugin::IterellePlugin(SPPluginRef plugin) : AutomationWXPlugin(plugin), _windows("Repeat") {}

IterellePlugin::~IterellePlugin() = default;

int32 IterellePlugin::AcquireCustomSuites()
{
    return qelframe::AcquireCustomSuiteTable(gImportSuites);
}

void IterellePlugin::ReleaseCustomSuites()
{
    qelframe::ReleaseCustomSuiteTable(gImportSuites);
}

const TRepeatReloadObjects* IterellePlugin::ReloadObjects()
{
    return sReloadObjects;
}

// Returns the base class's result alone: suites, resources or preferences that fail here do not
// change it.
int32 IterellePlugin::ReloadPlugin(SPInterfaceMessage* message)
{
    const int32 result = AutomationWXPlugin::ReloadPlugin(message);
    // Their codes only tell which suites are there; the plug-in goes on.
    if (const int32 code = UGlobalADMSuites::AcquireCustomSuites())
        std::fprintf(stderr, "Repeat: pane suites not acquired (%d)\n", int(code));
    // Must come before the reload objects are made, because they are given the value
    // sPSColorSpaceSuite has at that moment.
    if (const int32 code = AcquireCustomSuites())
        std::fprintf(stderr, "Repeat: host suites not acquired (%d)\n", int(code));
    // The dialog resources are loaded only when the base reload succeeded; the steps after this
    // run in either case.
    if (result == 0 && ReloadPluginResources("IterelleUI", "xrc", 16000) != 0)
        std::fprintf(stderr, "Repeat: the dialog resources were not loaded\n");
    qelframe::ReloadProfileList(qelframe::ProfileListPath(vendor()), "Repeat");

    sMemCTRL = new CNewDataController();
    SetMemoryController(sMemCTRL);
    sReloadObjects = new TRepeatReloadObjects(sMemCTRL, sPSColorSpaceSuite);
    sLayerProcs = new CPSLayerProcs(sMemCTRL);
    sChannelProcs = new CPSChannelProcs(sMemCTRL);
    // The rapport plug-in's file is read first: opening a preference file
    // closes the current one, and the plug-in's own must stay current.
    ReadRapportPreferences();
    sPreferences = OpenIterellePreferences();
    return result;
}

int32 IterellePlugin::UnloadPlugin(SPInterfaceMessage* message)
{
    deleteAndClear(sLayerProcs);
    deleteAndClear(sChannelProcs);
    // Deleting the preference file saves it.
    deleteAndClear(sPreferences);
    deleteAndClear(sReloadObjects);
    // The base keeps a plain pointer to the controller, so it is reset before the controller is
    // deleted.
    SetMemoryController(nullptr);
    deleteAndClear(sMemCTRL);
    qelframe::SaveProfileList(qelframe::ProfileListPath(vendor()), "Repeat");
    // The suites go back only after the reload objects, which were given the colour space suite,
    // are deleted.
    ReleaseCustomSuites();
    UGlobalADMSuites::ReleaseCustomSuites();
    return AutomationWXPlugin::UnloadPlugin(message);
}

int32 IterellePlugin::About(SPInterfaceMessage* message)
{
    DoInitParams();
    return AutomationWXPlugin::About(message);
}

int32 IterellePlugin::DoIt(PSActionsPlugInMessage* message)
{
    const int32 result = RunAsHistoryStep(message, fPluginRef);
    // The result is returned to the caller and also kept in the plug-in object's fErrorCode.
    fErrorCode = result;
    return result;
}

std::string IterellePlugin::Text(int32 id)
{
    return RepeatPluginWindows::Text(fPluginRef, id);
}

// The id is not used here: the text arrives already looked up, and the alert is titled with the
// display name.
int32 IterellePlugin::AskQuestion(int32, const std::string& text)
{
    return RepeatPluginWindows::AskQuestion(DisplayName(), text, true);
}

void IterellePlugin::ShowMessage(int32, const std::string& text)
{
    RepeatPluginWindows::ShowMessage(DisplayName(), text);
}

int32 IterellePlugin::RunRepeatDialog(TDialogRecords& records)
{
    return RunIterelleDialog(*this, records);
}

CStProgress* IterellePlugin::BeginProgress()
{
    return _windows.BeginProgress(fPluginRef, false);
}

void IterellePlugin::EndProgress(CStProgress* progress)
{
    _windows.EndProgress(progress);
}

void IterellePlugin::SetProgressPrompt(CStProgress* progress, const std::string& prompt)
{
    _windows.SetProgressPrompt(progress, prompt);
}
