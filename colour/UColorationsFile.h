#pragma once

// Reads a colorations file into a new collection: "XCM" files as XML, "XCL"
// files as the older binary form, by the file's extension in any letter
// case; a name without an extension (the path of an open file's descriptor)
// by its bytes, XML as XCM and anything else as XCL. Index: -1 every coloration, 0 and up the one at that
// position, -2 none. The working profiles (paths; null or empty changes nothing) are set before the read, RGB
// first. Null for a missing file, another extension or a failed read.

#include "NColorations.h"

#include <memory>

class NPath;

namespace UColorationsFile {

std::unique_ptr<NColorations> Load(const char* path, int index, const char* rgbProfile, const char* cmykProfile,
                                   TProfileResolverProc resolver, void* user, int engine);
// The same with the collection made by the caller (working profiles set).
std::unique_ptr<NColorations> Load(std::unique_ptr<NColorations> colorations, const char* path, int index,
                                   TProfileResolverProc resolver, void* user, int engine);
// The same from the bytes of the file `path` names, read by the caller
// through the file it opened: the path gives only the extension.
std::unique_ptr<NColorations> LoadBytes(const char* bytes, size_t length, const char* path, int index,
                                        const char* rgbProfile, const char* cmykProfile,
                                        TProfileResolverProc resolver, void* user, int engine);

} // namespace UColorationsFile
