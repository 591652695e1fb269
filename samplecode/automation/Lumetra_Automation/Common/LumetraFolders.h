#pragma once

// The folders of the simulation plug-in: its automatic backups and
// per-document files. Texts come as byte strings (UTF-8 after EF BB BF,
// Mac Roman otherwise); a path is written into the caller's buffer as
// EF BB BF and UTF-8, a folder path ending in "/", and the call answers
// true. Any failure, and a path that does not fit the buffer with its
// terminator, writes an empty text (when the buffer has room for one) and
// answers false: a path is never cut. Without `create` a folder's path is
// answered whether or not it exists.
//
// | function                                | folder                                         |
// |-----------------------------------------|------------------------------------------------|
// | GetLumetraAutorestoreFolderPath         | user documents / product / sub-folder /        |
// | GetLumetraDocumentsFolderPath           | user documents / product / sub-folder /        |
// | GetLumetraDocumentsFileFolderPath       | the above / the document's base name /         |
// | GetLumetraSharedDocumentsFileFolderPath | shared documents / product / sub-folder / base |
//
// The file-folder functions make the product's folder when `create` is set
// and the document's folder when `createFileFolder` is.

#include <cstddef>
#include <string>

namespace lumetrafolders {

// The sub-folder of the plug-in's automatic backups.
constexpr const char* kAutosaveFolder = "Autosave";

bool GetLumetraAutorestoreFolderPath(char* out, size_t size, const char* product, const char* subFolder,
                                     bool create);
bool GetLumetraDocumentsFolderPath(char* out, size_t size, const char* product, const char* subFolder,
                                   bool create);
bool GetLumetraDocumentsFileFolderPath(char* out, size_t size, const char* product, const char* subFolder,
                                       const char* documentPath, bool create, bool createFileFolder);
bool GetLumetraSharedDocumentsFileFolderPath(char* out, size_t size, const char* product,
                                             const char* subFolder, const char* documentPath, bool create,
                                             bool createFileFolder);

} // namespace lumetrafolders
