#include "VelarisPlugin.h"

#include "CStLogMessages.h"
#include "CStPrefFileXML.h"
#include "CustomSuiteTable.h"
#include "FormerPreferences.h"
#include "GlobalsADMItem.h"
#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "PSFolders.h"
#include "PlugInIdentity.h"
#include "ProductSettings.h"
#include "ProfileListFile.h"
#include "QelSafeSave.h"
#include "RunProgressDialogs.h"
#include "RunServices.h"
#include "ScriptEnumParameter.h"
#include "TargetHistoryStep.h"
#include "UDialogBanner.h"
#include "UGlobalADMSuites.h"
#include "qelADMBasic.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>
#include <qelsdk/SPFileSpec.h>
#include <qelsdk/SPPlugins.h>

#include <strings.h>

#include <cstdio>

VelarisPlugin* VelarisPlugin::gInstance = nullptr;

namespace {

constexpr int32_t kUTF8 = 4;
constexpr int32_t kMacRoman = 0;

// The run's code, kept by the history suspension's callback.
int32 gError = 0;

char sPluginPath[512] = {};
PSColorSpaceSuite1* sPSColorSpaceSuite = nullptr;
SPPluginsSuite* sSPPluginsSuite = nullptr;
CStPrefFileXML* sPreferences = nullptr;

qelframe::TCustomSuite gImportSuites[] = {
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, reinterpret_cast<void**>(&sPSColorSpaceSuite)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, reinterpret_cast<void**>(&sSPPluginsSuite)},
    {nullptr, 0, nullptr},
};

std::string identity(void (*getter)(std::string&))
{
    std::string value;
    getter(value);
    return value;
}

template <class T> void deleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

// The preference file of the plug-in's name; the file of its former name
// is taken over when only that one exists.
void openPreferences()
{
    const NString vendor(identity(&VendorGetPlugInVendor));
    const NString name(identity(&VendorGetPlugInName) + ".xprf");
    const NString former(identity(&VendorGetPlugInNameOld) + ".xprf");
    std::string why;
    if (!qelframe::TakeOverFormerPreferences(name, former, vendor, why))
        std::fprintf(stderr, "Velaris: the former preference file was not taken over%s\n",
                     why.empty() ? "" : (": " + why).c_str());
    sPreferences = new CStPrefFileXML(name, vendor);
}

} // namespace

AutomationWXPlugin* AllocatePlugin(SPPluginRef plugin)
{
    return new VelarisPlugin(plugin);
}

VelarisPlugin::VelarisPlugin(SPPluginRef plugin) : AutomationWXPlugin(plugin)
{
    gInstance = this;
}

VelarisPlugin::~VelarisPlugin()
{
    if (gInstance == this)
        gInstance = nullptr;
}

int32 VelarisPlugin::AcquireCustomSuites()
{
    return qelframe::AcquireCustomSuiteTable(gImportSuites);
}

void VelarisPlugin::ReleaseCustomSuites()
{
    qelframe::ReleaseCustomSuiteTable(gImportSuites);
}

int32 VelarisPlugin::ReloadPlugin(SPInterfaceMessage* message)
{
    int32 result = AutomationWXPlugin::ReloadPlugin(message);
    if (const int32 code = UGlobalADMSuites::AcquireCustomSuites())
        std::fprintf(stderr, "Velaris: pane suites not acquired (%d)\n", int(code));
    if (const int32 code = AcquireCustomSuites())
        std::fprintf(stderr, "Velaris: host suites not acquired (%d)\n", int(code));
    const std::string file = PluginFile();
    if (!file.empty()) {
        NString text(file, kUTF8);
        text.Convert(kMacRoman);
        std::snprintf(sPluginPath, sizeof sPluginPath, "%s", text.Data().c_str());
    }
    if (result == 0)
        result = ReloadPluginResources("VelarisUI", "xrc", 16000);

    qelframe::ReloadProfileList(qelframe::ProfileListPath(identity(&VendorGetPlugInVendor)), "Velaris");
    mLog = std::make_unique<CLogMessages>();
    if (const int16_t code = mLog->Start(nullptr, false))
        std::fprintf(stderr, "Velaris: the log did not start (%d)\n", int(code));
    CStLogMessages::SetLogMessages(mLog.get());
    qelrun::CreateRunServices(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, sPSColorSpaceSuite);
    openPreferences();
    return result;
}

int32 VelarisPlugin::UnloadPlugin(SPInterfaceMessage* message)
{
    deleteAndClear(sPreferences);
    qelrun::DeleteRunServices();
    CStLogMessages::SetLogMessages(nullptr);
    if (mLog) {
        if (const int16_t code = mLog->Stop(nullptr))
            std::fprintf(stderr, "Velaris: the log did not stop (%d)\n", int(code));
        mLog.reset();
    }
    qelframe::SaveProfileList(qelframe::ProfileListPath(identity(&VendorGetPlugInVendor)), "Velaris");
    ReleaseCustomSuites();
    UGlobalADMSuites::ReleaseCustomSuites();
    UnloadPluginResources();
    return AutomationWXPlugin::UnloadPlugin(message);
}

// --- Do It -------------------------------------------------------------------------------------

int32 VelarisPlugin::DoInitParams()
{
    SetPlayOption(1);
    SetMode(kModeSeparation);
    return 0;
}

int32 VelarisPlugin::DoReadScriptParams(void* message)
{
    int32 play = PlayOption();
    DescriptorEnumID mode = Mode();
    qelframe::ReadScriptEnum(static_cast<PSActionsPlugInMessage*>(message), kKeyMode, play, mode);
    SetPlayOption(play);
    SetMode(mode);
    return 0;
}

int32 VelarisPlugin::DoWriteScriptParams(void* message)
{
    return qelframe::WriteScriptEnum(static_cast<PSActionsPlugInMessage*>(message), kKeyMode, kTypeMode,
                                     Mode());
}

SPErr VelarisPlugin::Execute(void* data)
{
    if (!data) {
        gError = kParm;
        return kParm;
    }
    auto* plugin = static_cast<VelarisPlugin*>(data);
    // The pictures of the dialog's lists, for the length of the run.
    const bool light = GlobalsADMItem::Skin() == 2 || GlobalsADMItem::Skin() == 3;
    plugin->mImages[0] = LoadResourceImage(plugin->fPluginRef, "16020", "png");
    plugin->mImages[1] = LoadResourceImage(plugin->fPluginRef,
                                           light ? "PadlockClose_lightGray" : "PadlockClose_darkGray", "png");
    plugin->mImages[2] = LoadResourceImage(plugin->fPluginRef,
                                           light ? "PadlockOpen_lightGray" : "PadlockOpen_darkGray", "png");
    gError = plugin->CVelarisRun::Execute();
    for (void*& image : plugin->mImages) {
        auto ref = static_cast<ADMImageRef>(image);
        if (ref)
            ReleasePluginResourceImage(&ref);
        image = nullptr;
    }
    return 0;
}

int32 VelarisPlugin::DoIt(PSActionsPlugInMessage* message)
{
    DoInitParams();
    DoReadScriptParams(message);
    int32 result = qelframe::RunInTargetHistory(fPluginRef, &VelarisPlugin::Execute, this, gError);
    fErrorCode = result;
    if (result == 0)
        DoWriteScriptParams(message);
    return result;
}

// --- What the run shows -----------------------------------------------------------------------

std::string VelarisPlugin::String(int16_t id) const
{
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(fPluginRef, id, 1, buffer, sizeof buffer);
    return std::string("\xEF\xBB\xBF") + buffer;
}

void VelarisPlugin::Alert(int16_t id, const std::string& suffix)
{
    qelADMBasicSuite4().ErrorAlert((String(id) + suffix).c_str());
}

int VelarisPlugin::Ask(int16_t id, void* parentWindow)
{
    qelADMBasicSuite4 basic;
    // Yes and No only: an empty third text leaves Cancel out.
    basic.SetAlertButtonText(nullptr, nullptr, "");
    return basic.QuestionAlert(String(id).c_str(), static_cast<wxWindow*>(parentWindow)) == 1 ? 1 : 0;
}

void* VelarisPlugin::ShowProgressDialogs()
{
    qelADMBasicSuite4().SetAlertTitle(identity(&VendorGetPlugInName).c_str());
    return mRunProgress.Show(fPluginRef, mDialogs, mItems);
}

void VelarisPlugin::CloseProgressDialogs()
{
    mRunProgress.Close();
}

void VelarisPlugin::Prompt(const std::string& text)
{
    mRunProgress.Prompt(text.c_str());
}

void VelarisPlugin::StartProgress()
{
    mRunProgress.Start();
}

void VelarisPlugin::StopProgress()
{
    mRunProgress.Stop();
}

std::string VelarisPlugin::PluginFile() const
{
    if (!sSPPluginsSuite)
        return {};
    SPPlatformFileSpecification spec{};
    char path[1024] = {};
    if (sSPPluginsSuite->GetPluginFileSpecification(fPluginRef, &spec) != 0 ||
        qelhost_FileSpecPath(&spec, path, sizeof path) != 0)
        return {};
    return path;
}

std::string VelarisPlugin::PluginName() const
{
    return NString::RemoveBOMEncoding(identity(&VendorGetPlugInName));
}

void* LoadResourceImage(SPPluginRef plugin, const char* name, const char* type)
{
    if (!plugin || !name || !type || strcasecmp(type, "png") != 0)
        return nullptr;
    return LoadPluginResourceImage(plugin, name, type);
}

// --- Identity ----------------------------------------------------------------------------------

void VendorGetPlugInName(std::string& name)
{
    qelSetIdentityValue(name, "Qz Velaris");
}

void VendorGetPlugInNameOld(std::string& name)
{
    qelSetIdentityValue(name, "q\xC3\xA8l Velaris");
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
