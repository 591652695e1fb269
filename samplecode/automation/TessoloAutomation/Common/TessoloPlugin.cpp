/*
 * Sets up the process-wide helper objects at reload, tears them down at unload, and in between
 * supplies the run logic inherited from TessoloRapport with texts, alerts, the dialog, its
 * resources and a progress window by overriding that class's virtual methods. The helpers are kept
 * in file-level pointers, not in the plug-in object, so they are null before a reload and again
 * after an unload. The order inside both methods matters, because later objects are built on
 * earlier ones. The identity functions at the end also decide where the preferences and the
 * profile list are kept.
 */
#include "TessoloPlugin.h"

#include "TessoloExports.h"

#include "CNewDataController.h"
#include "CPSChannelProcs.h"
#include "CPSLayerProcs.h"
#include "CStPrefFileXML.h"
#include "CustomSuiteTable.h"
#include "NPath.h"
#include "PlugInIdentity.h"
#include "ProfileListFile.h"
#include "ProductSettings.h"
#include "RepeatReloadObjects.h"
#include "UGlobalADMSuites.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>
#include <qelsdk/SPPlugins.h>

#include <cstring>

namespace {

constexpr int32_t kUTF8 = 4;

CNewDataController* sMemCTRL = nullptr;
CPSLayerProcs* sLayerProcs = nullptr;
CPSChannelProcs* sChannelProcs = nullptr;
CStPrefFileXML* sPreferences = nullptr;
TRepeatReloadObjects* sReloadObjects = nullptr;
PSColorSpaceSuite1* sPSColorSpaceSuite = nullptr;
SPPluginsSuite* sSPPluginsSuite = nullptr;

// Each row gives a suite's name, its version and the address of the pointer that receives it, so
// the pointers above must keep static storage.
qelframe::TCustomSuite gImportSuites[] = {
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, reinterpret_cast<void**>(&sPSColorSpaceSuite)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, reinterpret_cast<void**>(&sSPPluginsSuite)},
    {nullptr, 0, nullptr},
};

// Drops a leading UTF-8 byte order mark. Searching backwards from position 0 can match only at the
// start, so a mark further inside the text stays.
std::string unmarked(const std::string& text)
{
    return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

// The mark has to go because callers join the result into file names; left in, it would become
// part of the name on disk.
std::string identity(void (*getter)(std::string&))
{
    std::string value;
    getter(value);
    return unmarked(value);
}

// Takes the pointer by reference so that the global itself becomes null; a second call then
// deletes null, which does nothing.
template <class T> void deleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

} // namespace

__attribute__((visibility("default"))) AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new TessoloPlugin(plugin);
}

TessoloPlugin::TessoloPlugin(SPPluginRef plugin) : AutomationWXPlugin(plugin), _windows("Rapport") {}

TessoloPlugin::~TessoloPlugin() = default;

int32 TessoloPlugin::AcquireCustomSuites()
{
    return qelframe::AcquireCustomSuiteTable(gImportSuites);
}

void TessoloPlugin::ReleaseCustomSuites()
{
    qelframe::ReleaseCustomSuiteTable(gImportSuites);
}

const TRepeatReloadObjects* TessoloPlugin::ReloadObjects()
{
    return sReloadObjects;
}

int32 TessoloPlugin::ReloadPlugin(SPInterfaceMessage* message)
{
    // The base class's code is what the host gets back, whatever the steps below report.
    const int32 result = AutomationWXPlugin::ReloadPlugin(message);
    // Their codes only tell which suites are there; the plug-in goes on.
    if (const int32 code = UGlobalADMSuites::AcquireCustomSuites())
        std::fprintf(stderr, "Rapport: pane suites not acquired (%d)\n", int(code));
    if (const int32 code = AcquireCustomSuites())
        std::fprintf(stderr, "Rapport: host suites not acquired (%d)\n", int(code));

    qelframe::ReloadProfileList(qelframe::ProfileListPath(identity(&VendorGetPlugInVendor)), "Rapport");

    // The controller comes first because the three objects below receive it in their constructors.
    // The colour space suite is handed over as the pointer stands now, so the suites must have
    // been requested before this point.
    sMemCTRL = new CNewDataController();
    SetMemoryController(sMemCTRL);
    sReloadObjects = new TRepeatReloadObjects(sMemCTRL, sPSColorSpaceSuite);
    sLayerProcs = new CPSLayerProcs(sMemCTRL);
    sChannelProcs = new CPSChannelProcs(sMemCTRL);

    std::string path;
    const std::string vendor = identity(&VendorGetPlugInVendor);
    // False means that the full path could not be composed; the file is then opened by its name
    // and the vendor instead.
    if (MigratePreferenceFile(identity(&VendorGetPlugInName) + ".xprf",
                              identity(&VendorGetPlugInNameOld) + ".xprf", vendor, path))
        sPreferences = new CStPrefFileXML(NPath(NString(path, kUTF8)));
    else
        sPreferences = new CStPrefFileXML(NString(identity(&VendorGetPlugInName) + ".xprf", kUTF8),
                                          NString(vendor, kUTF8));
    // The preference getters are static and take no file, so this waits until the preference
    // object exists.
    ReadPreferences();
    LoadMessageTexts();
    return result;
}

int32 TessoloPlugin::UnloadPlugin(SPInterfaceMessage* message)
{
    // The count is reset together with the array, so nobody pairs an old count with a null list.
    delete[] sApplyLayerID;
    sApplyLayerID = nullptr;
    sApplyLayerCount = 0;
    deleteAndClear(sLayerProcs);
    deleteAndClear(sChannelProcs);
    // Deleting the preference file saves it.
    deleteAndClear(sPreferences);
    // This object and the layer and channel helpers were built on the memory controller, so they
    // go before it, and the shared pointer is withdrawn before the controller is deleted.
    deleteAndClear(sReloadObjects);
    SetMemoryController(nullptr);
    deleteAndClear(sMemCTRL);
    qelframe::SaveProfileList(qelframe::ProfileListPath(identity(&VendorGetPlugInVendor)), "Rapport");
    // Suites are released in the reverse of the order in which the reload acquired them.
    ReleaseCustomSuites();
    UGlobalADMSuites::ReleaseCustomSuites();
    return AutomationWXPlugin::UnloadPlugin(message);
}

int32 TessoloPlugin::About(SPInterfaceMessage* message)
{
    DoInitParams();
    return AutomationWXPlugin::About(message);
}

int32 TessoloPlugin::DoIt(PSActionsPlugInMessage* message)
{
    ASZString name = nullptr;
    // Without the hooks suite the result is a parameter error and name stays null, so no run
    // starts and nothing is released.
    int32 result = sPSUIHooks.get() ? sPSUIHooks->GetPluginName(fPluginRef, &name) : kParm;
    if (result == 0)
        result = RunAsHistoryStep(message, name);
    fErrorCode = result;
    // The name is released only here because the history step uses it during the run; this also
    // covers a run that returned an error.
    if (name && sASZString.get())
        sASZString->Release(name);
    return result;
}

std::string TessoloPlugin::Text(int32 id)
{
    return RepeatPluginWindows::Text(fPluginRef, id);
}

int32 TessoloPlugin::AskQuestion(int32, const std::string& text, bool thirdButtonEmpty)
{
    return RepeatPluginWindows::AskQuestion(DisplayName(), text, thirdButtonEmpty);
}

void TessoloPlugin::ShowMessage(int32, const std::string& text)
{
    RepeatPluginWindows::ShowMessage(DisplayName(), text);
}

int32 TessoloPlugin::RunRapportDialog()
{
    return RunTessoloDialog(*this);
}

int32 TessoloPlugin::LoadRunResources()
{
    // The number matches TessoloDialog::kDialogID; the two must change together.
    return ReloadPluginResources("TessoloUI", "xrc", 16000);
}

int32 TessoloPlugin::UnloadRunResources()
{
    return AutomationWXPlugin::UnloadPluginResources();
}

std::string TessoloPlugin::DisplayName() const
{
    return identity(&VendorGetPlugInName);
}

CStProgress* TessoloPlugin::BeginProgress(bool coverDisplay)
{
    return _windows.BeginProgress(fPluginRef, coverDisplay);
}

void TessoloPlugin::EndProgress(CStProgress* progress)
{
    _windows.EndProgress(progress);
}

void TessoloPlugin::SetProgressPrompt(CStProgress* progress, const std::string& prompt)
{
    _windows.SetProgressPrompt(progress, prompt);
}

// --- Identity ----------------------------------------------------------------------------------

void VendorGetPlugInName(std::string& name)
{
    // Reload adds ".xprf" to this name to find the preference file, so another name here means
    // another file.
    qelSetIdentityValue(name, "Qz Rapport");
}

void VendorGetPlugInNameOld(std::string& name)
{
    // The escaped bytes are the UTF-8 form of one accented letter. Reload builds the former
    // preference file's name from this text, so it must stay as it is for old settings to be
    // found.
    qelSetIdentityValue(name, "q\xC3\xA8l Tessolo");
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

void VendorGetPlugInUniqueString(std::string& text)
{
    // Text already in the string is kept, and the name follows it with no separator.
    text += "Qz Rapport";
    text += " ";
    text += "8.5";
}
