#pragma once

// The colour-management framework's installed-profile list as a plug-in
// keeps it: the file "TvexProfiles_8.5.xml" in the vendor's preferences
// folder, its path marked UTF-8. Reload reads it, or writes the list the
// framework starts with when there is no file yet (its folder created);
// unload writes it back. Failures go to the standard error under the
// plug-in's `tag`: the plug-in goes on with the list it has.

#include <string>

namespace qelframe {

// Empty when the vendor has no preferences folder.
std::string ProfileListPath(const std::string& vendor);
void ReloadProfileList(const std::string& path, const char* tag);
void SaveProfileList(const std::string& path, const char* tag);

} // namespace qelframe
