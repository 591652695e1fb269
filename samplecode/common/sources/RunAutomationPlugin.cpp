/*
 * Sets up what a run needs when the plug-in is reloaded, takes it down at unload, and gives the
 * run its texts, alerts, progress display and pictures. The suite pointers and the preference file
 * are file-level state shared by the whole bundle, while the log and the pictures belong to the
 * plug-in object. Reload acquires the suites before it makes the services that use them; unload
 * ends the preferences, services and log before it releases the suites, and calls the base class
 * last.
 */
#include "RunAutomationPlugin.h"

#include "CStLogMessages.h"
#include "CStPrefFileXML.h"
#include "CustomSuiteTable.h"
#include "FormerPreferences.h"
#include "GlobalsADMItem.h"
#include "NString.h"
#include "PlugInIdentity.h"
#include "ProfileListFile.h"
#include "RunServices.h"
#include "UDialogBanner.h"
#include "UGlobalADMSuites.h"
#include "qelADMBasic.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>
#include <qelsdk/SPFileSpec.h>
#include <qelsdk/SPPlugins.h>

#include <strings.h>

#include <cstdio>

namespace qelframe {

namespace {

constexpr int32_t kUTF8 = 4;
constexpr int32_t kMacRoman = 0;

char sPluginPath[512] = {};
PSColorSpaceSuite1* sPSColorSpaceSuite = nullptr;
SPPluginsSuite* sSPPluginsSuite = nullptr;
CStPrefFileXML* sPreferences = nullptr;

// Each row pairs a suite's name and version with the address of the pointer that receives it; the
// row of nulls ends the table.
TCustomSuite gImportSuites[] = {
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, reinterpret_cast<void**>(&sPSColorSpaceSuite)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, reinterpret_cast<void**>(&sSPPluginsSuite)},
    {nullptr, 0, nullptr},
};

// Takes the pointer by reference so that the caller's own variable becomes null. Deleting null
// does nothing, so unload also works when no preference file was opened.
template <class T> void deleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

// The preference file of the plug-in's name; the file of its former name
// is taken over when only that one exists.
void openPreferences(const std::string& tag)
{
    const NString vendor(qelIdentityText(&VendorGetPlugInVendor));
    // The byte order mark stays in front when ".xprf" is appended, so the whole file name still
    // reads as UTF-8.
    const NString name(qelIdentityText(&VendorGetPlugInName) + ".xprf");
    const NString former(qelIdentityText(&VendorGetPlugInNameOld) + ".xprf");
    std::string why;
    if (!TakeOverFormerPreferences(name, former, vendor, why))
        std::fprintf(stderr, "%s: the former preference file was not taken over%s\n", tag.c_str(),
                     why.empty() ? "" : (": " + why).c_str());
    // The takeover has to come before this, so that a file taken over is there when the
    // preferences are opened.
    sPreferences = new CStPrefFileXML(name, vendor);
}

} // namespace

RunPluginFrame::RunPluginFrame(SPPluginRef plugin, const char* tag, const char* resources)
    : AutomationWXPlugin(plugin), _tag(tag), _resources(resources)
{
}

RunPluginFrame::~RunPluginFrame() = default;

int32 RunPluginFrame::AcquireCustomSuites()
{
    return AcquireCustomSuiteTable(gImportSuites);
}

void RunPluginFrame::ReleaseCustomSuites()
{
    ReleaseCustomSuiteTable(gImportSuites);
}

int32 RunPluginFrame::ReloadPlugin(SPInterfaceMessage* message)
{
    // A failure here does not stop the steps below. It only skips the dialog resources, and the
    // code returned at the end is this one or, after a zero, that of the resource load.
    int32 result = AutomationWXPlugin::ReloadPlugin(message);
    if (const int32 code = UGlobalADMSuites::AcquireCustomSuites())
        std::fprintf(stderr, "%s: pane suites not acquired (%d)\n", _tag.c_str(), int(code));
    if (const int32 code = AcquireCustomSuites())
        std::fprintf(stderr, "%s: host suites not acquired (%d)\n", _tag.c_str(), int(code));
    const std::string file = BundleFile();
    if (!file.empty()) {
        NString text(file, kUTF8);
        text.Convert(kMacRoman);
        std::snprintf(sPluginPath, sizeof sPluginPath, "%s", text.Data().c_str());
    }
    if (result == 0)
        result = ReloadPluginResources(_resources.c_str(), "xrc", 16000);

    ReloadProfileList(ProfileListPath(qelIdentityText(&VendorGetPlugInVendor)), _tag.c_str());
    mLog = std::make_unique<CLogMessages>();
    if (const int16_t code = mLog->Start(nullptr, false))
        std::fprintf(stderr, "%s: the log did not start (%d)\n", _tag.c_str(), int(code));
    // The log is registered even when its start reported an error; mLog keeps the object alive
    // until unload detaches it.
    CStLogMessages::SetLogMessages(mLog.get());
    // The colour space pointer comes from the suite table, so this must follow
    // AcquireCustomSuites. Without the hooks suite the services get null for DisplayPixels.
    qelrun::CreateRunServices(sPSUIHooks.get() ? sPSUIHooks->DisplayPixels : nullptr, sPSColorSpaceSuite);
    openPreferences(_tag);
    return result;
}

int32 RunPluginFrame::UnloadPlugin(SPInterfaceMessage* message)
{
    deleteAndClear(sPreferences);
    qelrun::DeleteRunServices();
    // Detached before the log is stopped and destroyed, so that the process-wide pointer never
    // refers to a deleted object.
    CStLogMessages::SetLogMessages(nullptr);
    if (mLog) {
        if (const int16_t code = mLog->Stop(nullptr))
            std::fprintf(stderr, "%s: the log did not stop (%d)\n", _tag.c_str(), int(code));
        mLog.reset();
    }
    SaveProfileList(ProfileListPath(qelIdentityText(&VendorGetPlugInVendor)), _tag.c_str());
    ReleaseCustomSuites();
    UGlobalADMSuites::ReleaseCustomSuites();
    UnloadPluginResources();
    return AutomationWXPlugin::UnloadPlugin(message);
}

std::string RunPluginFrame::IndexString(int16_t id) const
{
    char buffer[256] = {};
    // The result is not checked; the buffer starts zeroed, so a lookup that writes nothing yields
    // the mark alone.
    qelADMBasicSuite4::GetIndexString(fPluginRef, id, 1, buffer, sizeof buffer);
    return std::string("\xEF\xBB\xBF") + buffer;
}

void RunPluginFrame::ShowErrorAlert(int16_t id, const std::string& suffix)
{
    // The suffix lands behind text that already carries the mark, so it must not bring one of its
    // own.
    qelADMBasicSuite4().ErrorAlert((IndexString(id) + suffix).c_str());
}

void* RunPluginFrame::ShowRunProgress(int32 playOption)
{
    qelADMBasicSuite4().SetAlertTitle(qelIdentityText(&VendorGetPlugInName).c_str());
    return mRunProgress.Show(fPluginRef, mDialogs, mItems, playOption);
}

std::string RunPluginFrame::BundleFile() const
{
    if (!sSPPluginsSuite)
        return {};
    SPPlatformFileSpecification spec{};
    char path[1024] = {};
    // The specification is turned into a path only after the host has filled it; a non-zero code
    // from either call gives an empty answer.
    if (sSPPluginsSuite->GetPluginFileSpecification(fPluginRef, &spec) != 0 ||
        qelhost_FileSpecPath(&spec, path, sizeof path) != 0)
        return {};
    return path;
}

std::string RunPluginFrame::BundleName() const
{
    return NString::RemoveBOMEncoding(qelIdentityText(&VendorGetPlugInName));
}

void RunPluginFrame::LoadListPictures()
{
    // Skins 2 and 3 take the lightGray padlocks and any other number the darkGray ones: skin 1,
    // for example, puts PadlockClose_darkGray in slot 1 and PadlockOpen_darkGray in slot 2.
    const bool light = GlobalsADMItem::Skin() == 2 || GlobalsADMItem::Skin() == 3;
    mListPictures[0] = LoadResourceImage(fPluginRef, "16020", "png");
    mListPictures[1] =
        LoadResourceImage(fPluginRef, light ? "PadlockClose_lightGray" : "PadlockClose_darkGray", "png");
    mListPictures[2] = LoadResourceImage(fPluginRef, light ? "PadlockOpen_lightGray" : "PadlockOpen_darkGray", "png");
    ListPicturesChanged();
}

void RunPluginFrame::ReleaseListPictures()
{
    for (void*& image : mListPictures) {
        auto ref = static_cast<ADMImageRef>(image);
        if (ref)
            ReleasePluginResourceImage(&ref);
        // The release works on a local copy of the reference, so the slot is cleared here;
        // ListPicturesChanged then finds nulls, not released pictures.
        image = nullptr;
    }
    ListPicturesChanged();
}

void* LoadResourceImage(SPPluginRef plugin, const char* name, const char* type)
{
    // The comparison ignores case, so "PNG" passes too, and the type goes on to the loader as the
    // caller spelled it.
    if (!plugin || !name || !type || strcasecmp(type, "png") != 0)
        return nullptr;
    return LoadPluginResourceImage(plugin, name, type);
}

} // namespace qelframe
