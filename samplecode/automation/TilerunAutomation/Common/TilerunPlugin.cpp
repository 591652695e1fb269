#include "TilerunPlugin.h"

#include "TilerunExports.h"
#include "TilerunIdentity.h"

#include "CNewDataController.h"
#include "CStPrefFileXML.h"
#include "CustomSuiteTable.h"
#include "ProfileListFile.h"
#include "ProgressDialog.h"
#include "UGlobalADMSuites.h"
#include "qelADMBasic.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>
#include <qelsdk/SPPlugins.h>

#include <cstdio>

namespace {

CNewDataController* sMemCTRL = nullptr;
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

TilerunPlugin::TilerunPlugin(SPPluginRef plugin) : AutomationWXPlugin(plugin) {}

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
    const int32 result = AutomationWXPlugin::ReloadPlugin(message);
    // Their codes only tell which suites are there; the plug-in goes on.
    if (const int32 code = UGlobalADMSuites::AcquireCustomSuites())
        std::fprintf(stderr, "Repeat View: pane suites not acquired (%d)\n", int(code));
    if (const int32 code = AcquireCustomSuites())
        std::fprintf(stderr, "Repeat View: host suites not acquired (%d)\n", int(code));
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
    fErrorCode = result;
    return result;
}

std::string TilerunPlugin::Text(int32 id)
{
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(fPluginRef, id, 1, buffer, sizeof buffer);
    return TilerunUnmarked(buffer);
}

int32 TilerunPlugin::AskQuestion(int32, const std::string& text)
{
    qelADMBasicSuite4 basic;
    const std::string title = "\xEF\xBB\xBF" + displayName();
    basic.SetAlertTitle(title.c_str());
    basic.SetAlertButtonText(nullptr, nullptr, "");
    const std::string marked = "\xEF\xBB\xBF" + text;
    return basic.QuestionAlert(marked.c_str(), basic.GetActiveWindow()) == 1 ? 1 : 0;
}

void TilerunPlugin::ShowMessage(int32, const std::string& text)
{
    qelADMBasicSuite4 basic;
    const std::string title = "\xEF\xBB\xBF" + displayName();
    basic.SetAlertTitle(title.c_str());
    const std::string marked = "\xEF\xBB\xBF" + text;
    basic.MessageAlert(marked.c_str(), basic.GetActiveWindow());
}

int32 TilerunPlugin::RunTilerunDialog(TTilerunDialogRecords& records)
{
    return RunTilerunSettings(*this, records);
}

CStProgress* TilerunPlugin::BeginProgress()
{
    _progressDialog = std::make_unique<ProgressDialog>(_dialogs, _items, false);
    if (wxDialog* dialog = _progressDialog->Create(fPluginRef, nullptr, 19102)) {
        _dialogs.Show(dialog, true);
    } else {
        std::fprintf(stderr, "Repeat View: the progress window could not be made\n");
        _progressDialog.reset();
    }
    CStProgress* progress = _progressDialog.get();
    if (progress)
        CStProgress::SetTemporaryProgress(progress);
    return progress;
}

void TilerunPlugin::EndProgress(CStProgress* progress)
{
    if (progress && CStProgress::GetProgress() == progress)
        CStProgress::RestoreTemporaryProgress();
    _progressDialog.reset();
}

void TilerunPlugin::SetProgressPrompt(CStProgress* progress, const std::string& prompt)
{
    if (progress && progress == _progressDialog.get())
        _progressDialog->SetPrompt(("\xEF\xBB\xBF" + prompt).c_str());
}
