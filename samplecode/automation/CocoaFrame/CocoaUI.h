#pragma once

// The interface language of the Cocoa plug-ins, their localisation bundle,
// the alert of a numbered error and the one modal window.
//
// TvexQZ_LocaleLanguageCode: the product's interface language (TvexQZ_Lang)
// as a two-letter code; the default and the undetermined language take the
// system's. TvexQZ_LoadLanguageBundle: the "<code>.lproj" folder of the
// bundle's resources for the seven languages of the product when it exists,
// else the bundle itself.
//
// DoAlert and DoUI show nothing off the main thread: DoAlert then answers
// kNotOnMainThread, DoUI false.

#include "QelCocoa.h"

#include <cstdint>
#include <filesystem>
#include <string>

std::string TvexQZ_LocaleLanguageCode();
// The code for a language number of the older toolkit numbering; empty for
// the default and the undetermined language (below 2).
std::string TvexQZ_LanguageCodeOf(int language);
std::filesystem::path TvexQZ_LoadLanguageBundle(const std::filesystem::path& bundle);

namespace cocoaframe {

// The string-table key of an alert number ("Unknow_Error" for any other).
const char* AlertKey(int32_t number);

struct AlertStyle {
    const char* table;    // "RepeatWatch", "PanelRelay"
    const char* okKey;    // "Ok", "OK"
    const char* cancelKey;
    bool localised;       // the language bundle, or the plain bundle
    std::string name;     // the plug-in's display name
};

// The alert of a number with the plug-in's bundle (PluginFile()); answers
// the modal response.
int DoAlert(const AlertStyle& style, int32_t number, bool withCancel);

// Shows the window modally; true when it was confirmed (code 1).
bool DoUI(qelcocoa::Window& window);

} // namespace cocoaframe
