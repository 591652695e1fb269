/*
 * Picks the interface language, finds the matching resource folder, and runs the numbered alerts
 * and the modal window. An alert takes its bundle from PluginFile(), which must have been set for
 * translated text, while a window brings its own bundle.
 */
#include "CocoaUI.h"

#include "AutomationPlugin.h"
#include "TvexQZ_Lang.h"

#include "QelBundle.h"
#include "qelsdk/PIUSuites.h"

#include <array>
#include <cstdio>

std::string TvexQZ_LanguageCodeOf(int language)
{
    if (language < 2)
        return {};
    if (language >= 58 && language <= 73)
        return "en";
    if (language >= 178 && language <= 198)
        return "es";
    if (language == 110 || language == 111)
        return "it";
    if (language == 152 || language == 153)
        return "pt";
    if (language == 44)
        return "ca";
    if (language >= 89 && language <= 94)
        return "de";
    if (language >= 80 && language <= 85)
        return "fr";
    // A number outside the ranges above, such as 100, falls back to English; only numbers below 2
    // give the empty code.
    return "en";
}

std::string TvexQZ_LocaleLanguageCode()
{
    // An empty code means no definite choice, and the system's language steps in. That may be one
    // the product has no folder for.
    const std::string code = TvexQZ_LanguageCodeOf(TvexQZ_Lang(1));
    return code.empty() ? qelcocoa::SystemLanguage() : code;
}

std::filesystem::path TvexQZ_LoadLanguageBundle(const std::filesystem::path& bundle)
{
    // These are the codes TvexQZ_LanguageCodeOf can return. A language added there must be added
    // here too, or its folder is never looked for.
    static constexpr std::array<const char*, 7> kLanguages = {"en", "es", "it", "pt", "ca", "de", "fr"};
    const std::string code = TvexQZ_LocaleLanguageCode();
    for (const char* known : kLanguages)
        if (code == known) {
            const std::filesystem::path folder = qelbundle::resourceFolder(bundle) / (code + ".lproj");
            std::error_code ec;
            // The overload with an error code answers false for an unreadable path instead of
            // throwing, so the plain bundle is used.
            if (std::filesystem::is_directory(folder, ec))
                return folder;
            break;
        }
    return bundle;
}

namespace cocoaframe {

// The strings are lookup keys, so their spelling has to agree with the string tables, odd or not.
const char* AlertKey(int32_t number)
{
    switch (number) {
    case 1:
        return "SuspendAcumulate_HiddenFiltersError";
    case 2:
        return "SuspendUpdate_HiddenFiltersError";
    case 3:
        return "SuspendResize_HiddenFiltersError";
    case 4:
        return "Suspend_MultilayerSelectionError";
    case 5:
        return "Execute_MoveAlphaError";
    case 6:
        return "History_SelectSnapshot";
    default:
        return "Unknow_Error";
    }
}

int DoAlert(const AlertStyle& style, int32_t number, bool withCancel)
{
    std::filesystem::path bundle = PluginFile();
    if (!bundle.empty() && style.localised)
        bundle = TvexQZ_LoadLanguageBundle(bundle);
    // Without a bundle the key itself is shown: alert 6 then reads "History_SelectSnapshot".
    auto text = [&](const char* key) {
        return bundle.empty() ? std::string(key) : qelcocoa::LocalizedString(bundle, key, "", style.table);
    };
    qelcocoa::Alert alert;
    // The confirming button goes in first and the cancel button second; the modal response depends
    // on that order.
    alert.buttons.push_back(text(style.okKey));
    if (withCancel)
        alert.buttons.push_back(text(style.cancelKey));
    alert.messageText = style.name;
    alert.informativeText = text(AlertKey(number));
    alert.style = 0;
    const int response = qelcocoa::RunAlert(alert);
    if (response == qelcocoa::kNotOnMainThread)
        std::fprintf(stderr, "%s: alert %d not shown off the main thread\n", style.name.c_str(), int(number));
    return response;
}

bool DoUI(qelcocoa::Window& window)
{
    const std::filesystem::path bundle = window.bundle;
    // A missing resource is only reported; the window is still run.
    if (!qelbundle::findResource(bundle, window.name, "xrc"))
        std::fprintf(stderr, "failed to load %s\n", window.name.c_str());
    const int code = qelcocoa::RunModalWindow(window);
    if (code == qelcocoa::kNotOnMainThread)
        std::fprintf(stderr, "%s not shown off the main thread\n", window.name.c_str());
    // Given back after the window closes, whether it was confirmed or not.
    sPSUIHooks.release();
    // Zero and negative codes both count as not confirmed.
    return code > 0;
}

} // namespace cocoaframe
