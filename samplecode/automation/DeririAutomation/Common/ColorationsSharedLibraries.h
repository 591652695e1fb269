#pragma once

// The shared colour libraries that a server publishes and every user of the
// plug-in keeps a copy of, in the folder sCLibsFolderFullPath ("Shared
// ColorLibraries" in the product's documents folder):
//   "SharedColorLibrariesHash.xml"  <Hash>hexadecimal digits</Hash>, the hash
//                                   of the set last downloaded
//   "SharedColorLibrariesData.xml"  the server's reply, root ColorLibraries
//                                   with the attribute Hash
// The run's LoadSharedColorLibraries (CColorationsRun) refreshes them. A
// downloaded set is written to a temporary file first; only when that
// succeeded is the folder emptied (its own entries; links are removed, never
// followed; never a folder outside the documents folder) and the file moved
// in, and only then are the preference file's library list (the user's own
// entries kept, renumbered from 0) and the hash file changed.

#include <string>

#include "NDictionary.h"
#include "NString.h"

// The downloaded data file (marked UTF-8), or empty when there is none.
extern std::string sCLibsDataFile;
// The values the server's information request gave (key-value pairs).
extern NDictionary<NString> sInformationDictionary;

constexpr const char* kSharedLibrariesHashFile = "SharedColorLibrariesHash.xml";
constexpr const char* kSharedLibrariesDataFile = "SharedColorLibrariesData.xml";
// The library list has at most this many entries.
constexpr unsigned kSharedLibrariesListLimit = 20;

// Empties the folder (creating it when missing) when it lies strictly below
// `root`; a link in place of the folder is removed and a folder made. 0, -50
// for a folder outside `root` or an empty path, -36 when it cannot be done.
int16_t EmptySharedLibrariesFolder(const std::string& folder, const std::string& root);
