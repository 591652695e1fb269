#pragma once

// A plug-in's bundle folder and the lookup of its resources, in place of the
// platform's bundle services. Resources lie in Contents/Resources (or
// Resources, or the folder itself when neither exists); localised resources
// in its "<language>.lproj" folders are searched first (the language of
// LANGUAGE, LC_ALL, LC_MESSAGES or LANG first, then "Base", "en", then the
// others in name order), the unlocalised folder last. No subfolder is
// searched. Names are compared exactly, extensions in any letter case.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace qelbundle {

// The bundle's resources folder: Contents/Resources, else Resources, else the
// bundle folder itself.
std::filesystem::path resourceFolder(const std::filesystem::path& bundle);

// The resource name.type of the bundle; with an empty name the first file
// with the extension. Nothing when the bundle or the resource is missing.
std::optional<std::filesystem::path> findResource(const std::filesystem::path& bundle, std::string_view name,
                                                  std::string_view type);

// The process's loaded bundles, in the order they were loaded: a loader
// registers a bundle folder once it is loaded and unregisters it when the
// bundle goes. Registering a folder twice keeps one entry.
void registerLoadedBundle(const std::filesystem::path& bundle);
void unregisterLoadedBundle(const std::filesystem::path& bundle);
std::vector<std::filesystem::path> loadedBundles();
// The resource name.type of the first loaded bundle that has it.
std::optional<std::filesystem::path> findLoadedResource(std::string_view name, std::string_view type);

} // namespace qelbundle
