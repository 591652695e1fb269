#include "StorkDialogCall.h"

#include "QelBundle.h"
#include "QelToolkitLog.h"
#include "TvexQZ_Lang.h"
#include "WxLanguage30.h"
#include "qelADMBasic.h"
#include "qelResourceHandlers.h"
#include "qelFileTranslationsLoader.h"

#include <qelsdk/PIUSuites.h>
#include <qelsdk/PIUSupport.h>

#include <gdk/gdk.h>
#include <wx/app.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/xrc/xmlres.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace stk {
namespace {

std::string bundleFolder(SPPluginRef plugin, SPPlatformFileSpecification& spec)
{
    if (!sSPPlugins.get() || sSPPlugins->GetPluginFileSpecification(plugin, &spec) != 0)
        return {};
    char path[1024] = {};
    return SPFileSpecToPath(&spec, path, sizeof path) == 0 ? std::string(path) : std::string();
}

} // namespace

bool RegisterPluginStrings(SPPluginRef plugin)
{
    SPPlatformFileSpecification spec{};
    return !bundleFolder(plugin, spec).empty() && qelADMBasicSuite4::SetPluginFileSpec(plugin, spec) == 0;
}

StorkDialogCall::StorkDialogCall(SPPluginRef plugin, const char* resourceName) : _plugin(plugin)
{
    if (!wxTheApp)
        _startToolkit();
    if (!wxTheApp)
        return;
    SPPlatformFileSpecification spec{};
    const std::string bundle = bundleFolder(plugin, spec);
    if (bundle.empty())
        return;
    qelADMBasicSuite4::SetPluginFileSpec(plugin, spec);
    qelbundle::registerLoadedBundle(bundle);
    const std::filesystem::path resources = qelbundle::resourceFolder(bundle);
    if (_locale) {
        const std::filesystem::path folder = resources / "locale";
        std::error_code ec;
        const wxString prefix =
            std::filesystem::is_directory(folder, ec) ? wxString::FromUTF8(folder.string()) : wxString();
        if (!prefix.empty())
            wxFileTranslationsLoader::AddCatalogLookupPathPrefix(prefix);
        if (wxTranslations* translations = wxTranslations::Get())
            translations->SetLoader(new qelFileTranslationsLoader(prefix));
        if (!_locale->AddCatalog("locale"))
            wxLogDebug(wxGetTranslation("Couldn't find/load the 'locale' catalog for language %s."),
                       _locale->GetName());
    }
    const std::filesystem::path file = resources / (std::string(resourceName) + ".xrc");
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec) && wxXmlResource::Get()->Load(wxString::FromUTF8(file.string())))
        _resourceFile = file.string();
    if (_resourceFile.empty()) {
        qelADMBasicSuite4().ErrorAlert("Unable to load resource");
        return;
    }
    _ready = true;
}

void StorkDialogCall::_startToolkit()
{
    // The display is opened first, as the toolkit opens it: without one the
    // toolkit is not started (each failed start would leave its stock lists
    // behind).
    if (!gdk_init_check(nullptr, nullptr))
        return;
    wxApp::SetInstance(new wxApp());
    int argc = 0;
    wxChar* argv[] = {nullptr};
    if (!wxEntryStart(argc, argv)) {
        delete wxApp::GetInstance();
        wxApp::SetInstance(nullptr);
        return;
    }
    _ownsToolkit = true;
    // A plug-in inside the host never stops it with a modal box of pending
    // log messages, and its debug records go to the log, not the terminal.
    delete wxLog::SetActiveTarget(new QelToolkitLog);
    wxFileSystem::AddHandler(new wxMemoryFSHandler);
    wxInitAllImageHandlers();
    qelAddResourceHandlers();
    _loadLocale();
}

void StorkDialogCall::_loadLocale()
{
    const int language = TvexQZ_Lang(WxLanguage30::FromToolkit(wxLocale::GetSystemLanguage()));
    const int toolkitLanguage = WxLanguage30::ToToolkit(language);
    _locale = std::make_unique<wxLocale>();
    if (language == WxLanguage30::kUnknown || !wxLocale::IsAvailable(toolkitLanguage)) {
        _locale->Init(wxLANGUAGE_ENGLISH, wxLOCALE_LOAD_DEFAULT);
        std::printf("Locale language %d. This language is not supported by the system.", language);
        std::fflush(stdout);
    } else if (!_locale->Init(toolkitLanguage, 0)) {
        wxLogError("Language init error");
    }
    std::setlocale(LC_NUMERIC, "C");
    const char* all = std::setlocale(LC_ALL, nullptr);
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    wxLogDebug("Locale wxlang=%d\nLC_ALL=%s\nLC_NUM=%s\n\n", language, all ? all : "", numeric ? numeric : "");
}

StorkDialogCall::~StorkDialogCall()
{
    if (!_resourceFile.empty())
        wxXmlResource::Get()->Unload(wxString::FromUTF8(_resourceFile));
    if (wxTheApp)
        qelADMBasicSuite4::CleanUpPlugin(_plugin);
    if (!_ownsToolkit)
        return;
    wxXmlResource::Get()->ClearHandlers();
    wxImage::CleanUpHandlers();
    _locale.reset();
    wxEntryCleanup();
}

} // namespace stk
