/*
 * Keeps two lists of library ids and names and derives the popup's rows from them on each call, so
 * row positions are not stored here. IndexOf searches the same rows that Entries builds, which
 * keeps both in step. The free functions answer for the open menu and its file dialogs.
 */
#include "ColorLibraryTitleEntries.h"

#include <algorithm>
#include <filesystem>

void ColorLibraryTitleEntries::Announce(uint32_t id, const std::string& name, bool shared)
{
    (shared ? _shared : _others).emplace_back(id, name);
}

void ColorLibraryTitleEntries::Remove(uint32_t id)
{
    for (auto* list : {&_shared, &_others})
        std::erase_if(*list, [id](const auto& entry) { return entry.first == id; });
}

std::vector<ColorLibraryTitleEntries::TEntry> ColorLibraryTitleEntries::Entries(const std::string& noLibrary) const
{
    std::vector<TEntry> out{{noLibrary, 0, false, 0}};
    for (const auto* list : {&_shared, &_others}) {
        if (list->empty())
            continue;
        out.push_back({"", 0, true, 0});
        for (const auto& [id, name] : *list)
            out.push_back({name, id, false, list == &_shared ? kSharedPicture : 0});
    }
    return out;
}

// With shared id 5 and others 7 and 9 the rows are "no library", separator, 5, separator, 7, 9, so
// id 9 answers 5.
int ColorLibraryTitleEntries::IndexOf(uint32_t id) const
{
    if (id == 0)
        return 0;
    const std::vector<TEntry> entries = Entries("");
    for (size_t i = 1; i < entries.size(); ++i)
        if (!entries[i].separator && entries[i].id == id)
            return int(i);
    return -1;
}

namespace colorlibraryopenmenu {

bool Enabled(int index, bool libraryShown, bool libraryShared, bool server)
{
    switch (index) {
    case kNew:
    case kOpen:
        return true;
    case kCopyWithRecords:
    case kCopyWithoutRecords:
        return libraryShown;
    case kClose:
        return libraryShown && !libraryShared;
    case kReload:
        return server;
    default:
        return false;
    }
}

std::string CopyProposal(const std::string& folder, const std::string& libraryFileName, const std::string& suffix)
{
    std::filesystem::path path(folder);
    if (libraryFileName.empty())
        return path.string();
    // Only the last extension goes: "Reds.v2.vdb" with the suffix "copy" becomes "Reds.v2
    // (copy).vdb".
    const std::string base = std::filesystem::path(libraryFileName).stem().string();
    path /= base + " (" + suffix + ").vdb";
    return path.string();
}

std::string StartFolder(const std::string& remembered, const std::string& pluginFolder)
{
    // With an error code is_directory answers false on failure instead of throwing, and the next
    // folder is tried.
    std::error_code error;
    if (!remembered.empty() && std::filesystem::is_directory(remembered, error))
        return remembered;
    if (!pluginFolder.empty() && std::filesystem::is_directory(pluginFolder, error))
        return pluginFolder;
    return std::string();
}

} // namespace colorlibraryopenmenu
