/*
 * Connects the repeat view plug-in to its host, from loading through a run to unloading.
 * ReloadPlugin brings up the base class, the suites, the dialog resources, the profile list, the
 * memory controller and the preferences; UnloadPlugin takes them down in reverse. DoIt hands a run
 * to RunAsHistoryStep, while the text, question, dialog and progress methods forward to the window
 * helpers. The controller and preferences are file-level pointers, so they are shared by the whole
 * process rather than held by a plug-in object.
 */
#include "TilerunPlugin.h"

#include "TilerunExports.h"
#include "TilerunIdentity.h"

#include "CNewDataController.h"
#include "CStPrefFileXML.h"
#include "CustomSuiteTable.h"
#include "ProfileListFile.h"
#include "UGlobalADMSuites.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>
#include <qelsdk/SPPlugins.h>

#include <cstdio>

namespace {

CNewDataController* sMemCTRL = nullptr;
CStPrefFileXML* sPreferences = nullptr;
PSColorSpaceSuite1* sPSColorSpaceSuite = nullptr;
SPPluginsSuite* sSPPluginsSuite = nullptr;

// Each row ties a suite name and version to the address of a pointer above. The table is passed on
// without a count, so the row of nulls must stay last.
qelframe::TCustomSuite gImportSuites[] = {
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, reinterpret_cast<void**>(&sPSColorSpaceSuite)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, reinterpret_cast<void**>(&sSPPluginsSuite)},
    {nullptr, 0, nullptr},
};

// Taking the pointer by reference clears the caller's own variable, and deleting null does
// nothing, so a second call is harmless.
template <class T> void deleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

std::string vendor()
{
    return TilerunUnmarked(qelIdentityText(&VendorGetPlugInVendor));
}

std::string displayName()
{
    return TilerunUnmarked(qelIdentityText(&VendorGetPlugInName));
}

} // namespace

__attribute__((visibility("default"))) AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new TilerunPlugin(plugin);
}

TilerunPlugin::TilerunPlugin(SPPluginRef plugin) : AutomationWXPlugin(plugin), _windows("Repeat View") {}

TilerunPlugin::~TilerunPlugin() = default;

int32 TilerunPlugin::AcquireCustomSuites()
{
    return qelframe::AcquireCustomSuiteTable(gImportSuites);
}

void TilerunPlugin::ReleaseCustomSuites()
{
    qelframe::ReleaseCustomSuiteTable(gImportSuites);
}

int32 TilerunPlugin::ReloadPlugin(SPInterfaceMessage* message)
{
    // Only this code is returned; a failure in the later steps is at most printed and does not
    // change it.
    const int32 result = AutomationWXPlugin::ReloadPlugin(message);
    // Their codes only tell which suites are there; the plug-in goes on.
    if (const int32 code = UGlobalADMSuites::AcquireCustomSuites())
        std::fprintf(stderr, "Repeat View: pane suites not acquired (%d)\n", int(code));
    if (const int32 code = AcquireCustomSuites())
        std::fprintf(stderr, "Repeat View: host suites not acquired (%d)\n", int(code));
    // The resources are tried only when the base class reloaded with 0, as the && stops before the
    // call otherwise.
    if (result == 0 && ReloadPluginResources("TilerunUI", "xrc", 16000) != 0)
        std::fprintf(stderr, "Repeat View: the dialog resources were not loaded\n");
    qelframe::ReloadProfileList(qelframe::ProfileListPath(vendor()), "Repeat View");
    sMemCTRL = new CNewDataController();
    SetMemoryController(sMemCTRL);
    sPreferences = OpenTilerunPreferences();
    return result;
}

int32 TilerunPlugin::UnloadPlugin(SPInterfaceMessage* message)
{
    // Deleting the preference file saves it.
    deleteAndClear(sPreferences);
    // Withdrawn before the delete, so the registered pointer never refers to a destroyed
    // controller.
    SetMemoryController(nullptr);
    deleteAndClear(sMemCTRL);
    qelframe::SaveProfileList(qelframe::ProfileListPath(vendor()), "Repeat View");
    ReleaseCustomSuites();
    UGlobalADMSuites::ReleaseCustomSuites();
    return AutomationWXPlugin::UnloadPlugin(message);
}

int32 TilerunPlugin::About(SPInterfaceMessage* message)
{
    DoInitParams();
    return AutomationWXPlugin::About(message);
}

int32 TilerunPlugin::DoIt(PSActionsPlugInMessage* message)
{
    const int32 result = RunAsHistoryStep(message, fPluginRef);
    // The code is kept in the object as well as returned, so both agree after a run.
    fErrorCode = result;
    return result;
}

std::string TilerunPlugin::Text(int32 id)
{
    return RepeatPluginWindows::Text(fPluginRef, id);
}

int32 TilerunPlugin::AskQuestion(int32, const std::string& text)
{
    return RepeatPluginWindows::AskQuestion(displayName(), text, true);
}

void TilerunPlugin::ShowMessage(int32, const std::string& text)
{
    RepeatPluginWindows::ShowMessage(displayName(), text);
}

int32 TilerunPlugin::RunTilerunDialog(TTilerunDialogRecords& records)
{
    return RunTilerunSettings(*this, records);
}

CStProgress* TilerunPlugin::BeginProgress()
{
    return _windows.BeginProgress(fPluginRef, false);
}

void TilerunPlugin::EndProgress(CStProgress* progress)
{
    _windows.EndProgress(progress);
}

void TilerunPlugin::SetProgressPrompt(CStProgress* progress, const std::string& prompt)
{
    _windows.SetProgressPrompt(progress, prompt);
}
