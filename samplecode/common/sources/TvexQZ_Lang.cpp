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
    // The path is UTF-8: untagged, a user folder whose name is not ASCII
    // would be taken for another one, where the file never is.
    const NPath file(path, NString::kEncodingUTF8);
    const bool exists = NFile(file).Exists();
    CStPrefFileXML shared{file};
    if (exists) {
        int32_t stored = 0;
        if (CStPrefFileXML::GetInt32(kLanguageKey, &stored))
            language = stored;
    } else if (systemLanguage >= WxLanguage30::kFirstReal) {
        CStPrefFileXML::SetInt32(kLanguageKey, systemLanguage);
    }
    return language; // closing the file writes it back
}
