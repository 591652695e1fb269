/*
 * Connects the simulation run to the host's plug-in calls. Loading builds a memory controller, two
 * shared lists and the preference file, and lends the first three to the run through SetServices;
 * unloading takes them back before deleting them. DoIt sets a default play mode, lets the host's
 * parameters replace it, runs the simulation as one history step and clears the action record when
 * the run returns 0. The run calls back into the remaining overrides for alerts, dialogs, cover
 * windows and output progress, which are built on the object's own dialog and item suites.
 */
#include "LumetraPlugin.h"

#include "CNewDataController.h"
#include "CPIImageRectSharedList.h"
#include "CPIVipsFileSharedList.h"
#include "CPSCMMDraw.h"
#include "CStPrefFileXML.h"
#include "CustomSuiteTable.h"
#include "LumetraDialog.h"
#include "LumetraDialogs.h"
#include "NLog.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "ProfileListFile.h"
#include "ProgressDialog.h"
#include "ProgressDisplay2Dialog.h"
#include "UGlobalADMSuites.h"
#include "qelADMBasic.h"

#include <qelsdk/PIActions.h>
#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>
#include <qelsdk/SPPlugins.h>

#include <cstdio>

namespace {

constexpr int32_t kUTF8 = 4;

// These are made in ReloadPlugin and deleted in UnloadPlugin, so they are null outside that span.
// The run receives the first three as plain pointers and does not get ownership from this file.
CNewDataController* sMemCTRL = nullptr;
CPIVipsFileSharedList* sFileSharedList = nullptr;
CPIImageRectSharedList* sImageRectSharedList = nullptr;
CStPrefFileXML* sPreferences = nullptr;
PSColorSpaceSuite1* sPSColorSpaceSuite = nullptr;
SPPluginsSuite* sSPPluginsSuite = nullptr;

// Each row names a suite, its version and the pointer that receives it; the row of nulls closes
// the table. The same table serves acquiring and releasing, so a suite added here is covered by
// both.
qelframe::TCustomSuite gImportSuites[] = {
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, reinterpret_cast<void**>(&sPSColorSpaceSuite)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, reinterpret_cast<void**>(&sSPPluginsSuite)},
    {nullptr, 0, nullptr},
};

// Takes the pointer by reference so that the caller's variable is cleared too. Deleting null does
// nothing, so a second unload, or one without a reload before it, passes through.
template <class T> void deleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

// Starts with the UTF-8 byte order mark, as the alert texts below do. It is kept for the life of
// the module, so the pointer given to SetAlertTitle outlives the call.
const std::string kMarkedName = std::string("\xEF\xBB\xBF") + LumetraRun::kDisplayName;

} // namespace

// The default visibility keeps this entry point exported even when the build hides symbols.
__attribute__((visibility("default"))) AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new LumetraPlugin(plugin);
}

LumetraPlugin::LumetraPlugin(SPPluginRef plugin) : AutomationWXPlugin(plugin) {}

// Defined here and not in the header because the unique_ptr members hold types the header only
// declares; deleting them needs the full types included above.
LumetraPlugin::~LumetraPlugin() = default;

int32 LumetraPlugin::AcquireCustomSuites()
{
    return qelframe::AcquireCustomSuiteTable(gImportSuites);
}

void LumetraPlugin::ReleaseCustomSuites()
{
    qelframe::ReleaseCustomSuiteTable(gImportSuites);
}

int32 LumetraPlugin::ReloadPlugin(SPInterfaceMessage* message)
{
    int32 result = AutomationWXPlugin::ReloadPlugin(message);
    // Their codes only tell which suites are there; the plug-in goes on.
    if (const int32 code = UGlobalADMSuites::AcquireCustomSuites())
        std::fprintf(stderr, "Lumetra: pane suites not acquired (%d)\n", int(code));
    if (const int32 code = AcquireCustomSuites())
        std::fprintf(stderr, "Lumetra: host suites not acquired (%d)\n", int(code));
    // Resources are loaded only on top of a successful base reload, and their code then becomes
    // the result. The steps below run whatever the result is.
    if (result == 0)
        result = ReloadPluginResources("LumetraUI", "xrc", 16000);
    qelframe::ReloadProfileList(qelframe::ProfileListPath(LumetraRun::kVendor), "Lumetra");
    // The controller comes first because both lists are constructed with it, and SetServices comes
    // after all three exist.
    sMemCTRL = new CNewDataController();
    PSChannelPortsSuite1* ports = const_cast<PSChannelPortsSuite1*>(sPSChannelPorts.get());
    sFileSharedList = new CPIVipsFileSharedList(ports, sMemCTRL);
    sImageRectSharedList = new CPIImageRectSharedList(sMemCTRL);
    SetServices(sMemCTRL, sFileSharedList, sImageRectSharedList);
    sPreferences = new CStPrefFileXML(NString(std::string(kDisplayName) + ".xprf", kUTF8),
                                      NString(std::string(kVendor), kUTF8));
    return result;
}

int32 LumetraPlugin::UnloadPlugin(SPInterfaceMessage* message)
{
    // Deleting the preference file saves it.
    deleteAndClear(sPreferences);
    // The run lets go of the services before they are deleted, so it never holds a pointer to a
    // freed list. The controller goes last of the three because the lists were built on it.
    SetServices(nullptr, nullptr, nullptr);
    deleteAndClear(sFileSharedList);
    deleteAndClear(sImageRectSharedList);
    deleteAndClear(sMemCTRL);
    qelframe::SaveProfileList(qelframe::ProfileListPath(LumetraRun::kVendor), "Lumetra");
    ReleaseCustomSuites();
    UGlobalADMSuites::ReleaseCustomSuites();
    return AutomationWXPlugin::UnloadPlugin(message);
}

int32 LumetraPlugin::About(SPInterfaceMessage* message)
{
    DoInitParams();
    return AutomationWXPlugin::About(message);
}

int32 LumetraPlugin::DoInitParams()
{
    // Mode 1 is the default for a call that brings no parameters; DoIt calls this first so that a
    // mode left by an earlier play does not carry over.
    SetPlayMode(1);
    return 0;
}

int32 LumetraPlugin::DoReadScriptParams(PSActionsPlugInMessage* message)
{
    if (message && message->actionParameters)
        SetPlayMode(message->actionParameters->playInfo);
    return fErrorCode;
}

int32 LumetraPlugin::DoWriteScriptParams(PSActionsPlugInMessage* message)
{
    // Nothing is recorded: a played step renders what the document holds.
    if (message && message->actionParameters) {
        // The descriptor is freed before its pointer is cleared, since afterwards nothing here
        // could reach it.
        if (message->actionParameters->descriptor && sPSActionDescriptor.get())
            sPSActionDescriptor->Free(message->actionParameters->descriptor);
        message->actionParameters->descriptor = nullptr;
        message->actionParameters->recordInfo = 0;
    }
    return fErrorCode;
}

int32 LumetraPlugin::DoIt(PSActionsPlugInMessage* message)
{
    DoInitParams();
    DoReadScriptParams(message);
    const int32 result = RunAsHistoryStep();
    // The run's code is stored before the record is written and is also what DoIt returns; the
    // codes of the two script parameter methods are dropped. After a nonzero result the host's
    // action record stays as it came.
    fErrorCode = result;
    if (result == 0)
        DoWriteScriptParams(message);
    return result;
}

std::string LumetraPlugin::Text(int32 id)
{
    // Zeroed first, so a lookup that writes nothing yields an empty string. Texts have to fit in
    // 255 bytes and a terminator.
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(fPluginRef, id, 1, buffer, sizeof buffer);
    return buffer;
}

int32 LumetraPlugin::AskQuestion(int32 id, bool thirdButtonEmpty)
{
    qelADMBasicSuite4 basic;
    basic.SetAlertTitle(kMarkedName.c_str());
    basic.SetAlertButtonText(nullptr, nullptr, thirdButtonEmpty ? "" : nullptr);
    const std::string text = "\xEF\xBB\xBF" + Text(id);
    // Only answer 1 counts as yes. Answers 2 and 3 both come back as 0, so a caller cannot tell
    // the second button from the third.
    return basic.QuestionAlert(text.c_str(), basic.GetActiveWindow()) == 1 ? 1 : 0;
}

void LumetraPlugin::ShowMessage(int32 id)
{
    qelADMBasicSuite4 basic;
    basic.SetAlertTitle(kMarkedName.c_str());
    const std::string text = "\xEF\xBB\xBF" + Text(id);
    basic.MessageAlert(text.c_str(), basic.GetActiveWindow());
}

int32 LumetraPlugin::RunResolutionAlert()
{
    kLumetraResolutionAlert alert(_dialogs, _items);
    return int32(alert.Run(fPluginRef));
}

int32 LumetraPlugin::RunSizeAlert(TLumetraSizeAlertValues& values)
{
    LumetraSizeAlert alert(_dialogs, _items);
    alert.choice = values.option;
    alert.horizontal = values.offsetX;
    alert.vertical = values.offsetY;
    alert.horizontalUnit = values.unitsX;
    alert.verticalUnit = values.unitsY;
    alert.resolution = values.resolution;
    const int32 answer = int32(alert.Run(fPluginRef));
    // The edited values go back only on answer 1, so any other answer leaves the caller's struct
    // untouched. The resolution is passed in but not returned.
    if (answer == 1) {
        values.option = alert.choice;
        values.offsetX = alert.horizontal;
        values.offsetY = alert.vertical;
        values.unitsX = alert.horizontalUnit;
        values.unitsY = alert.verticalUnit;
    }
    return answer;
}

int32 LumetraPlugin::RunMainDialog()
{
    // The previews draw through the host's pixel display for as long as the
    // dialog is open.
    CPSCMMDraw draw(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, sMemCTRL, nullptr, false);
    // The dialog borrows draw by address. Being declared after it, the dialog is destroyed first
    // and does not outlive its drawing object.
    LumetraDialog dialog(_dialogs, _items, *this, fPluginRef, &draw);
    return int32(dialog.Run(fPluginRef));
}

// A silent play has no windows to show: neither the covers nor the output
// progress are made.
void* LumetraPlugin::BeginCovers()
{
    if (Silent())
        return nullptr;
    _cover = std::make_unique<ProgressDialog>(_dialogs, _items, true);
    wxDialog* window = _cover->Create(fPluginRef, nullptr, 19102);
    if (window)
        _dialogs.Show(window, true);
    else
        _cover.reset();
    // The second cover is tried even when the first could not be made. The return value speaks
    // only for the first window: null may mean a silent play or a failed first cover.
    _secondCover = std::make_unique<ProgressDisplay2Dialog>(_dialogs, _items);
    if (wxDialog* second = _secondCover->Create(fPluginRef, nullptr, 19150))
        _dialogs.Show(second, true);
    else
        _secondCover.reset();
    return window;
}

void LumetraPlugin::EndCovers()
{
    // Resetting an empty pointer does nothing, so this may follow a BeginCovers that made one
    // window or none.
    _secondCover.reset();
    _cover.reset();
}

CStProgress* LumetraPlugin::BeginOutputProgress()
{
    if (Silent())
        return nullptr;
    _output = std::make_unique<ProgressDialog>(_dialogs, _items, false);
    if (wxDialog* window = _output->Create(fPluginRef, nullptr, 19102)) {
        _dialogs.Show(window, true);
        // The pointer is borrowed: _output keeps ownership, and the pointer is dead after
        // EndOutputProgress, which therefore ignores its argument.
        return _output.get();
    }
    // The run goes on without it (so it does without a display): said in the log.
    NLog::Warning("Lumetra: the output progress window could not be made");
    _output.reset();
    return nullptr;
}

void LumetraPlugin::EndOutputProgress(CStProgress*)
{
    _output.reset();
}

void LumetraPlugin::SetProgressPrompt(int32 id)
{
    // Without an output window, as in a silent play, the prompt is dropped and the text is not
    // even looked up.
    if (_output)
        _output->SetPrompt(("\xEF\xBB\xBF" + Text(id)).c_str());
}

// --- Identity ----------------------------------------------------------------------------------

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, LumetraRun::kDisplayName);
}

void VendorGetPlugInVendor(std::string& vendor)
{
    qelSetIdentityValue(vendor, LumetraRun::kVendor);
}

void VendorGetPlugInFamily(std::string& family)
{
    qelSetIdentityValue(family, LumetraRun::kFamily);
}

void VendorGetPlugInVendorURL(std::string& url)
{
    qelSetIdentityValue(url, qelproduct::VendorURL().c_str());
}

void VendorGetPlugInUniqueString(std::string& text)
{
    // Appends where the other identity functions set a value, so text already in the string is
    // kept in front of the name and " 8.5".
    text += LumetraRun::kDisplayName;
    text += " 8.5";
}

// The plug-in has had no other name.
void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, LumetraRun::kDisplayName);
}
