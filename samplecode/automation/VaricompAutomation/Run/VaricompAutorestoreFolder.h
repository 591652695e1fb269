#pragma once

// The folder of the separation plug-in's autorestore files: the subfolder
// inside the named folder of the user's documents folder ("Pavona" /
// "Autosave"), made with every missing parent when asked. The path as
// marked UTF-8, folder form; empty on any failure.

#include <string>

std::string GetVaricompAutorestoreFolderPath(const std::string& folderName, const std::string& subFolder,
                                             bool create);
