#pragma once

// The export modes of the page-setup dialogs' popup: 0 new document, 1 save
// to disk, 2 print (listed, never enabled), then, when the RIP can be
// reached (its queue monitor exists, the host's colour management is not in
// use and there is a local print scheme), entry 4 + k for local print
// scheme k. The preference "Coloration.ExportMode" keeps the mode as
// "Generate", "SaveToDisk" or a scheme's "Name", so that a scheme is found
// again when others are added before it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace UPagSetupExportModes {

inline constexpr int32_t kGenerate = 0;
inline constexpr int32_t kSaveToDisk = 1;
inline constexpr int32_t kPrint = 2;
inline constexpr int32_t kFirstScheme = 4;

// The mode a stored text selects among the schemes offered: "Generate" and
// "Print" 0, "SaveToDisk" 1, a scheme's name (ignoring case; an empty name
// the first scheme) its entry, anything else 0. With no schemes offered a
// scheme's name gives 0.
int32_t ModeFromPreference(const std::string& text, const std::vector<std::string>& schemes);
// The text to store for a mode; none for a scheme that is no longer there
// (or for print, which never runs).
std::optional<std::string> PreferenceFromMode(int32_t mode, const std::vector<std::string>& schemes);
// A scheme's entry: the queue monitor's name without folder and extension,
// " - " and the scheme's name, the two built-in schemes shown by their
// texts.
std::string SchemeEntry(const std::string& monitorPath, const std::string& schemeName,
                        const std::string& localSettingsText, const std::string& tarvenaSettingsText);

} // namespace UPagSetupExportModes
