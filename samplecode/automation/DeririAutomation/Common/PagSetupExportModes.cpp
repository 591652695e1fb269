/*
 * Converts between the export popup's mode numbers and the text kept in the preference, and builds
 * the text of a scheme's entry. The two conversions undo each other while scheme names differ:
 * with schemes "A" and "B", mode 5 is stored as "B", and "B" reads back as 5. Nothing is kept
 * between calls; the scheme list comes in each time, so a mode number means something only
 * together with its list.
 */
#include "PagSetupExportModes.h"

#include "PagSetupExportNames.h"

#include <algorithm>
#include <cctype>

namespace UPagSetupExportModes {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

int32_t ModeFromPreference(const std::string& text, const std::vector<std::string>& schemes)
{
    // The fixed words are matched with their case and ahead of the schemes, so they win over a
    // scheme of the same name.
    if (text == "Generate" || text == "Print")
        return kGenerate;
    if (text == "SaveToDisk")
        return kSaveToDisk;
    if (schemes.empty())
        return kGenerate;
    if (text.empty())
        return kFirstScheme;
    // Of two names that differ just in case, the first gives the entry.
    for (size_t k = 0; k < schemes.size(); ++k)
        if (SameIgnoringCase(schemes[k], text))
            return kFirstScheme + static_cast<int32_t>(k);
    return kGenerate;
}

std::optional<std::string> PreferenceFromMode(int32_t mode, const std::vector<std::string>& schemes)
{
    if (mode == kGenerate)
        return std::string("Generate");
    if (mode == kSaveToDisk)
        return std::string("SaveToDisk");
    // Testing the lower bound first keeps a negative difference out of the size_t cast. Modes 2
    // and 3 match nothing and give no text.
    if (mode >= kFirstScheme && static_cast<size_t>(mode - kFirstScheme) < schemes.size())
        return schemes[static_cast<size_t>(mode - kFirstScheme)];
    return std::nullopt;
}

std::string SchemeEntry(const std::string& monitorPath, const std::string& schemeName,
                        const std::string& localSettingsText, const std::string& tarvenaSettingsText)
{
    const size_t slash = monitorPath.rfind('/');
    const std::string file = slash == std::string::npos ? monitorPath : monitorPath.substr(slash + 1);
    const std::string shown = schemeName == "Local settings"     ? localSettingsText
                              : schemeName == "Tarvena settings" ? tarvenaSettingsText
                                                                 : schemeName;
    return UPagSetupExportNames::StripExtension(file) + " - " + shown;
}

} // namespace UPagSetupExportModes
