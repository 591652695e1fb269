#include "TvexQZ_Lang.h"

#include "CStPrefFileXML.h"
#include "NFile.h"
#include "NPath.h"
#include "ProductSettings.h"
#include "WxLanguage30.h"

namespace {
const char kLanguageKey[] = "General.Languaje";
}

std::string TvexQZ_LangFilePath()
{
    NPath path = NPath::Preferences();
    if (path.Empty())
        return {};
    path.Append(qelproduct::BundleIdentifier() + ".xml");
    return path.Data(4);
}

int TvexQZ_Lang(int systemLanguage)
{
    int language = systemLanguage;
    const std::string path = TvexQZ_LangFilePath();
    if (path.empty())
        return language;
    const bool exists = NFile(path).Exists();
    CStPrefFileXML shared{NPath(std::string(path), 4)};
    if (exists) {
        int32_t stored = 0;
        if (CStPrefFileXML::GetInt32(kLanguageKey, &stored))
            language = stored;
    } else if (systemLanguage >= WxLanguage30::kFirstReal) {
        CStPrefFileXML::SetInt32(kLanguageKey, systemLanguage);
    }
    return language; // closing the file writes it back
}
