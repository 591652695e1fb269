/*
 * Holds the static half of the basic suite. SetPluginFileSpec records a plug-in's bundle and reads
 * its strings; GetIndexString and GetImageResource then look things up under the same plug-in
 * reference. Texts pass through translated on their way into the caller's buffer.
 */
#include "qelADMBasic.h"

#include "qelADMPlatform.h"

#include <wx/translation.h>

#include <cstring>

std::map<SPPluginRef, SPPlatformFileSpecification> qelADMBasicSuite4::m_pluginFileSpec;
std::map<SPPluginRef, qelADMBasicSuite4::StringTable> qelADMBasicSuite4::m_pluginString;

namespace {

// The text through the loaded catalogues of the toolkit, or itself.
wxString translated(const wxString& text)
{
    // An empty text is not looked up, because gettext catalogues keep their header under the empty
    // key. Without a translations object the text is returned as it is.
    if (text.empty() || !wxTranslations::Get())
        return text;
    return wxGetTranslation(text);
}

} // namespace

int32 qelADMBasicSuite4::SetPluginFileSpec(SPPluginRef plugin, SPPlatformFileSpecification spec)
{
    m_pluginFileSpec[plugin] = spec;
    return qelADMUtils::ReadStrings(spec, m_pluginString[plugin]);
}

SPPlatformFileSpecification qelADMBasicSuite4::GetPluginFileSpec(SPPluginRef plugin)
{
    auto it = m_pluginFileSpec.find(plugin);
    if (it != m_pluginFileSpec.end())
        return it->second;
    // An unknown plug-in gets a specification of all zero bytes, not an error.
    SPPlatformFileSpecification none;
    std::memset(&none, 0, sizeof none);
    return none;
}

int32 qelADMBasicSuite4::CleanUpPlugin(SPPluginRef plugin)
{
    // Only the strings go; the file reference stays, so GetPluginFileSpec still answers for this
    // plug-in.
    m_pluginString[plugin].clear();
    return 0;
}

int32 qelADMBasicSuite4::GetIndexString(SPPluginRef plugin, int32 id, int32, char* buffer, int32 length)
{
    // The table is keyed by the id in decimal, so 12 is looked up as "12". An unknown id gives an
    // empty text and still returns 0.
    const std::string& text = m_pluginString[plugin][std::to_string(id)];
    qelADMUtils::WXStringToUTF8(translated(wxString::FromUTF8(text.data(), text.size())), buffer, length);
    return 0;
}

int32 qelADMBasicSuite4::TranslateString(const char* source, char* buffer, int32 length)
{
    qelADMUtils::WXStringToUTF8(translated(qelADMUtils::ADMStringToWX(source)), buffer, length);
    return 0;
}

ADMImageRef qelADMBasicSuite4::GetImageResource(SPPluginRef plugin, const char* name, const char* type,
                                                float hScale, float)
{
    return GetImageResourcePlatform(GetPluginFileSpec(plugin), name, type, 72.0 * hScale);
}

void qelADMBasicSuite4::ReleaseImageResource(ADMImageRef image)
{
    ReleaseImageResourcePlatform(image);
}
