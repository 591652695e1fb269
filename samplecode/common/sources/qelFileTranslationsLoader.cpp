/*
 * Finds the compiled message catalog of a domain and language on disk and hands it to the toolkit.
 * LoadCatalog drives the search: SearchPrefixes gathers the base folders anew on each call,
 * SearchPath expands them for one language into a single colon-joined string, and FindCatalog
 * splits that string again and tests folder after folder. The last two are static and use no
 * object state, so they also work without a loader. The one thing a loader stores is the folder
 * given to its constructor.
 */
#include "qelFileTranslationsLoader.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

qelFileTranslationsLoader::qelFileTranslationsLoader(const wxString& folder) : _folder(folder.ToStdWstring())
{
}

std::vector<std::string> qelFileTranslationsLoader::SearchPrefixes() const
{
    std::vector<std::string> prefixes;
    // A repeated prefix keeps its first position, so an LC_PATH equal to the loader's folder adds
    // nothing. Prefixes are compared as text: "/a" and "/a/" count as two.
    auto add = [&](const std::string& prefix) {
        if (!prefix.empty() && std::find(prefixes.begin(), prefixes.end(), prefix) == prefixes.end())
            prefixes.push_back(prefix);
    };
    add(wxString(_folder).utf8_string());
    add(wxStandardPaths::Get().GetResourcesDir().utf8_string());
    if (const char* path = std::getenv("LC_PATH"))
        add(path);
    const wxString install = wxGetInstallPrefix();
    if (!install.empty())
        add((install + "/share/locale").utf8_string());
    return prefixes;
}

std::string qelFileTranslationsLoader::SearchPath(const std::vector<std::string>& prefixes,
                                                  const std::string& language)
{
    std::string path;
    for (const std::string& prefix : prefixes) {
        const std::string pl = prefix + "/" + language;
        for (const std::string& folder :
             {pl + ".lproj/LC_MESSAGES", pl + ".lproj", pl + "/LC_MESSAGES", pl}) {
            if (!path.empty())
                path += ':';
            path += folder;
        }
    }
    return path;
}

std::string qelFileTranslationsLoader::FindCatalog(const std::string& searchPath, const std::string& domain)
{
    size_t begin = 0;
    // An empty path still enters once, as 0 <= 0; its empty folder is skipped, begin becomes 1 and
    // the loop ends.
    while (begin <= searchPath.size()) {
        size_t end = searchPath.find(':', begin);
        if (end == std::string::npos)
            end = searchPath.size();
        const std::string folder = searchPath.substr(begin, end - begin);
        if (!folder.empty()) {
            const std::filesystem::path file = std::filesystem::path(folder) / (domain + ".mo");
            // With an error code passed in, a folder that is missing or cannot be read counts as
            // no hit instead of throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec))
                return file.string();
        }
        begin = end + 1;
    }
    return {};
}

wxMsgCatalog* qelFileTranslationsLoader::LoadCatalog(const wxString& domain, const wxString& lang)
{
    const std::string file =
        FindCatalog(SearchPath(SearchPrefixes(), lang.utf8_string()), domain.utf8_string());
    if (file.empty())
        return nullptr;
    if (wxLog::GetVerbose())
        wxLogInfo(_("using catalog '%s' from '%s'."), domain, wxString::FromUTF8(file));
    return wxMsgCatalog::CreateFromFile(wxString::FromUTF8(file), domain);
}
