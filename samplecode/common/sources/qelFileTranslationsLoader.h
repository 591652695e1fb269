#pragma once

// The toolkit's translations loader of a plug-in: finds the message catalog
// of a domain and language inside the plug-in's own bundle first.
//
// Search prefixes, each once, in order: the loader's folder (the bundle's
// "locale" folder), the toolkit's resources folder of the running program,
// the folder named by LC_PATH when set, the toolkit's installation prefix
// followed by "/share/locale" when the prefix is not empty. Under each prefix
// P, with PL = P/<language>, the folders PL.lproj/LC_MESSAGES, PL.lproj,
// PL/LC_MESSAGES and PL are searched for "<domain>.mo"; the first hit wins.

#include <wx/translation.h>

#include <string>
#include <vector>

class qelFileTranslationsLoader : public wxFileTranslationsLoader {
public:
    explicit qelFileTranslationsLoader(const wxString& folder);

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override;

    // The prefixes above, without repeats.
    std::vector<std::string> SearchPrefixes() const;
    // The search path of a language, its folders joined by ":".
    static std::string SearchPath(const std::vector<std::string>& prefixes, const std::string& language);
    // The first "<domain>.mo" along the search path, or empty.
    static std::string FindCatalog(const std::string& searchPath, const std::string& domain);

private:
    std::wstring _folder;
};
