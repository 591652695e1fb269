#pragma once

// The rules of the colorations list's commands that need no window: the
// names of new, duplicated and imported colorations, the name and
// extension an export proposes, the import kind of a chosen file and which
// entries of the list's right-click menu are enabled. Names are UTF-8; a
// "taken" test answers whether some coloration of the collection already
// has the name (each caller says with or without regard to case).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace colorationcommands {

using TNameTaken = std::function<bool(const std::string&)>;

// A new coloration's name: the new-coloration name alone in an empty
// collection; otherwise "<name>-<n>" with n from the collection's size up,
// the first that is free.
std::string NewColorationName(const std::string& newName, int count, const TNameTaken& taken);

// A copy's name: the original's name (its last character dropped when the
// original was "Binary", whose names carry a one-character mark), cut
// before the first " <suffix>", then "<name> <suffix>" when free, else
// "<name> <suffix> <k>" with the first free k from 1.
std::string DuplicateColorationName(const std::string& name, bool wasBinary, const std::string& suffix,
                                    const TNameTaken& taken);

// The name kept when free, otherwise the first free "<name>-<k>", k from 1.
std::string UniqueIndexedName(const std::string& name, const TNameTaken& taken);

// The text without its last UTF-8 character.
std::string DropLastCharacter(const std::string& text);

// The export's proposed base name: the collection's name, with "_" and the
// coloration's name for one selected coloration, or "_" and the text for a
// part of several; the whole collection (all selected, or an export of
// all) proposes the collection's name alone.
std::string ExportBaseName(const std::string& collectionName, int selected, int total,
                           const std::string& oneName, const std::string& severalText);

// The save format's extension: 0 "xcl", 1 "xcm", any other value none (the
// chosen name is kept as it is).
std::string ExportExtension(int32_t format);

// The kind of a file to import by its extension, in any case: "xcm" XML
// colorations, "xcl" the older binary ones; anything else is not offered.
enum class TImportKind { kNone, kXCM, kXCL };
TImportKind ImportKindOf(const std::string& extension);

// The right-click menu's state and the enabled flags of its entries 0 to 23.
struct TContextMenuState {
    bool menuColoration = false; // a coloration the menu acts on
    int selected = 0, selectedLocked = 0, selectedUnlocked = 0;
    int count = 0; // colorations in the list
    bool undo = false, redo = false; // saved states of the menu coloration
    // The single selected coloration's "Location".
    std::string location;
    bool localFolder = false; // folder flag bit 0
};
std::array<bool, 24> ContextMenuEnabling(const TContextMenuState& state);

} // namespace colorationcommands
