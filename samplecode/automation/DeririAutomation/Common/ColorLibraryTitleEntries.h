#pragma once

// What the title popup of a library view lists and what its open menu
// offers, apart from the panes that show them.
//
// The title popup lists "no library" (string 16039, id 0) first, then the
// shared libraries and then the others, each group after a separator (id
// 0), in the order they were announced. Entries are keyed by library id, so
// closing a library removes only its own entry and showing one selects its
// own, also when two libraries share a file name.
//
// The open menu: 0 new from a template, 1 open or import, 2 separator, 3
// and 4 save a copy with or without records, 5 separator, 6 close, and with
// a server connection 7 separator and 8 reload the shared libraries.

#include <cstdint>
#include <string>
#include <vector>

class ColorLibraryTitleEntries {
public:
    static constexpr long kStrNoLibrary = 16039;
    static constexpr int kSharedPicture = 18070;

    struct TEntry {
        std::string text; // empty for a separator
        uint32_t id = 0;
        bool separator = false;
        int picture = 0; // 18070 beside a shared library
    };

    void Announce(uint32_t id, const std::string& name, bool shared);
    void Remove(uint32_t id);
    // The entries in popup order, the first showing `noLibrary`.
    std::vector<TEntry> Entries(const std::string& noLibrary) const;
    // The entry to select for a library id (0: the first); -1 when no entry
    // has it (the selection stays).
    int IndexOf(uint32_t id) const;
    bool operator==(const ColorLibraryTitleEntries&) const = default;

private:
    std::vector<std::pair<uint32_t, std::string>> _shared, _others;
};

namespace colorlibraryopenmenu {

enum TEntryIndex { kNew = 0, kOpen = 1, kCopyWithRecords = 3, kCopyWithoutRecords = 4, kClose = 6, kReload = 8 };
constexpr long kStrFirst = 16030; // 16030 .. 16035: the entries' texts
constexpr long kStrCopySuffix = 16060;

// Whether an entry is enabled: 0 and 1 always, 3 and 4 with a library
// shown, 6 with a library shown that is not shared, 8 with a server
// connection; separators never.
bool Enabled(int index, bool libraryShown, bool libraryShared, bool server);
// The proposed path of a copy: the library's base name, " (", the suffix
// text and ")" with the extension "vdb" in the folder; without a library
// name just the folder.
std::string CopyProposal(const std::string& folder, const std::string& libraryFileName, const std::string& suffix);
// The folder the file dialogs start in: the remembered one when it exists,
// else the plug-in's own folder when it exists, else empty.
std::string StartFolder(const std::string& remembered, const std::string& pluginFolder);

} // namespace colorlibraryopenmenu
