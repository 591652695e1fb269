#include "AutomationWXPlugin.h"

#include "FrameState.h"
#include "NLog.h"
#include "QelBundle.h"
#include "QelToolkitLog.h"
#include "TvexQZ_Lang.h"
#include "WXAssertLog.h"
#include "WxLanguage30.h"
#include "qelADMBasic.h"
#include "qelResourceHandlers.h"
#include "qelFileTranslationsLoader.h"

#include <qelsdk/PIUAbout.h>
#include <qelsdk/PIUSupport.h>

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <filesystem>

// The toolkit's factory of the application; the entry point makes the
// object itself before it starts the toolkit, so this is not used.
wxIMPLEMENT_APP_NO_MAIN(AutomationWXPlugin);

namespace {

constexpr size_t kMaxPath = 511;

std::string utf8(const wxChar* text)
{
    return text ? wxString(text).utf8_string() : std::string();
}

// A path within the frame's path length, or empty.
std::string bounded(const std::filesystem::path& path)
{
    const std::string text = path.string();
    return text.size() <= kMaxPath ? text : std::string();
}

} // namespace

AutomationWXPlugin::AutomationWXPlugin(SPPluginRef plugin)
    : fPluginRef(plugin), fErrorCode(0), fLanguage(WxLanguage30::kDefault)
{
}

AutomationWXPlugin::~AutomationWXPlugin()
{
    PIUSuitesRelease();
}

void AutomationWXPlugin::PrintMessage(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

bool AutomationWXPlugin::OnInit()
{
    // The entry point has started the toolkit when there is a display (a
    // second start would initialise it twice). Without one the toolkit
    // stays stopped: a start would fail and delete this object.
    //
    // A plug-in inside the host never stops it with a modal box of pending
    // log messages, and its debug records go to the log, not the terminal.
    delete wxLog::SetActiveTarget(new QelToolkitLog);
    // The bundle's records (its own log slot) go to the running program's
    // log, the host's, unless the bundle has made a log of its own.
    if (!NLog::get())
        NLog::set(NLog::defaultLog());
    wxFileSystem::AddHandler(new wxMemoryFSHandler);
    wxInitAllImageHandlers();
    qelAddResourceHandlers();

    fLanguage = TvexQZ_Lang(WxLanguage30::FromToolkit(wxLocale::GetSystemLanguage()));
    const int toolkitLanguage = WxLanguage30::ToToolkit(fLanguage);
    if (fLanguage == WxLanguage30::kUnknown || !wxLocale::IsAvailable(toolkitLanguage)) {
        fLocale.Init(wxLANGUAGE_ENGLISH, wxLOCALE_LOAD_DEFAULT);
        PrintMessage(wxString::Format("Locale language %d. This language is not supported by the system.",
                                      int(fLanguage))
                         .utf8_string());
    } else if (!fLocale.Init(toolkitLanguage, 0)) {
        wxLogError("Language init error");
    }
    std::setlocale(LC_NUMERIC, "C");
    const char* all = std::setlocale(LC_ALL, nullptr);
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    wxLogDebug("Locale wxlang=%d\nLC_ALL=%s\nLC_NUM=%s\n\n", int(fLanguage), all ? all : "",
               numeric ? numeric : "");
    return true;
}

int AutomationWXPlugin::OnExit()
{
    wxXmlResource::Get()->ClearHandlers();
    wxImage::CleanUpHandlers();
    return 0;
}

int AutomationWXPlugin::FilterEvent(wxEvent&)
{
    return -1;
}

void AutomationWXPlugin::OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                                         const wxChar* msg)
{
    try {
        qelassertlog::Append(
            qelassertlog::LogPath(),
            qelassertlog::Record(std::time(nullptr), utf8(file), line, utf8(func), utf8(cond), utf8(msg)),
            qelframe::AssertLogLimit());
    } catch (...) {
        // The record is dropped; an assertion never stops the plug-in.
    }
}

int32 AutomationWXPlugin::DoIt(PSActionsPlugInMessage*)
{
    return 0;
}

int32 AutomationWXPlugin::StartupPlugin(SPInterfaceMessage*)
{
    return 0;
}

int32 AutomationWXPlugin::ShutdownPlugin(SPInterfaceMessage*)
{
    return 0;
}

int32 AutomationWXPlugin::About(SPInterfaceMessage*)
{
    DoAbout(fPluginRef, kAboutDialogID);
    return 0;
}

int32 AutomationWXPlugin::_bundleFolder(SPPlatformFileSpecification& spec, std::string& folder)
{
    const SPErr error = sSPPlugins->GetPluginFileSpecification(fPluginRef, &spec);
    if (error)
        return error;
    // A reference that names no folder is the host's failure to answer: the
    // bundle's resources, locale and fonts cannot be found without it.
    char path[kMaxPath + 1] = {0};
    folder.clear();
    if (const SPErr lookup = SPFileSpecToPath(&spec, path, sizeof path))
        return lookup;
    folder = path;
    return 0;
}

int32 AutomationWXPlugin::ReloadPlugin(SPInterfaceMessage*)
{
    SPPlatformFileSpecification spec{};
    std::string bundle;
    const int32 error = _bundleFolder(spec, bundle);
    if (error)
        return error;
    qelADMBasicSuite4::SetPluginFileSpec(fPluginRef, spec);

    std::string localeFolder;
    if (!bundle.empty()) {
        // The bundle's resources (the default text font among them) are
        // found among the loaded bundles'.
        qelbundle::registerLoadedBundle(bundle);
        const std::filesystem::path folder = qelbundle::resourceFolder(bundle) / "locale";
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec))
            localeFolder = bounded(folder);
    }
    const wxString folder = wxString::FromUTF8(localeFolder);
    if (!folder.empty())
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folder);
    if (wxTranslations* translations = wxTranslations::Get())
        translations->SetLoader(new qelFileTranslationsLoader(folder));
    // A bundle without a catalog of the user's language shows its texts
    // untranslated. That is no news for the user, and every play would
    // print it before what it was asked for: a debug record of the log.
    if (!fLocale.AddCatalog("locale"))
        wxLogDebug(wxGetTranslation("Couldn't find/load the 'locale' catalog for language %d."),
                   int(fLanguage));
    return 0;
}

int32 AutomationWXPlugin::UnloadPlugin(SPInterfaceMessage*)
{
    PIUSuitesRelease();
    if (!fResourceFilePath.empty())
        wxXmlResource::Get()->Unload(wxString::FromUTF8(fResourceFilePath));
    fResourceFilePath.clear();
    return 0;
}

int32 AutomationWXPlugin::ReloadPluginResources(const char* name, const char* type, int32)
{
    SPPlatformFileSpecification spec{};
    std::string bundle;
    const int32 error = _bundleFolder(spec, bundle);
    if (error)
        return error;
    fResourceFilePath.clear();
    if (!bundle.empty() && name && type) {
        const std::filesystem::path file =
            qelbundle::resourceFolder(bundle) / (std::string(name) + "." + type);
        fResourceFilePath = bounded(file);
    }
    std::error_code ec;
    if (fResourceFilePath.empty() || !std::filesystem::is_regular_file(fResourceFilePath, ec))
        return -2;
    return wxXmlResource::Get()->Load(wxString::FromUTF8(fResourceFilePath)) ? 0 : -2;
}

int32 AutomationWXPlugin::UnloadPluginResources()
{
    if (!fResourceFilePath.empty())
        wxXmlResource::Get()->Unload(wxString::FromUTF8(fResourceFilePath));
    fResourceFilePath.clear();
    qelADMBasicSuite4::CleanUpPlugin(fPluginRef);
    return 0;
}

int32 AutomationWXPlugin::Message(const char* caller, const char* selector, void* message)
{
    auto is = [](const char* a, const char* b) { return sSPBasic && a && sSPBasic->IsEqual(a, b); };
    auto* interface = static_cast<SPInterfaceMessage*>(message);
    if (is(caller, kSPAccessCaller)) {
        if (is(selector, kSPAccessUnloadSelector))
            return UnloadPlugin(interface);
        if (is(selector, kSPAccessReloadSelector))
            return ReloadPlugin(interface);
        return kBadMessage;
    }
    if (is(caller, kSPInterfaceCaller)) {
        if (is(selector, kSPInterfaceAboutSelector))
            return About(interface);
        if (is(selector, kSPInterfaceStartupSelector))
            return StartupPlugin(interface);
        if (is(selector, kSPInterfaceShutdownSelector))
            return ShutdownPlugin(interface);
        return kBadMessage;
    }
    if (is(caller, kPSPhotoshopCaller) && is(selector, kPSDoIt))
        return DoIt(static_cast<PSActionsPlugInMessage*>(message));
    return kBadMessage;
}
