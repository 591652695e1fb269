/*
 * Each path is built in stages: the product folder comes first, the file-folder functions then go
 * one level down by the document's base name, and the result is copied into the caller's buffer.
 * An empty string means failure between the stages, so an early failure travels on to Deliver,
 * which alone fills the buffer and decides the answer.
 */
#include "LumetraFolders.h"

#include "NPath.h"
#include "PSFolders.h"

#include <cstring>
#include <stdexcept>

namespace lumetrafolders {

namespace {

std::string Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

// The path into the buffer whole, or an empty text.
bool Deliver(const std::string& path, char* out, size_t size)
{
    if (!out || size == 0)
        return false;
    // The extra byte is the terminator: a path of 259 bytes fits a buffer of 260, one of 260 bytes
    // does not.
    if (path.empty() || path.size() + 1 > size) {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

std::string DocumentsFolder(const char* product, const char* subFolder, bool create)
{
    return GetFolderBelowPath(GetUserDocumentsFolderPath(Text(product), create), Text(subFolder), create);
}

// The document's base name (its bytes in the path's own form).
std::string BaseName(const char* documentPath)
{
    try {
        const NPath path(Text(documentPath));
        return path.GetBaseName().DataBOM();
    } catch (const std::exception&) {
        return {}; // a path the parser rejects has no folder of its own
    }
}

std::string FileFolder(const std::string& folder, const char* documentPath, bool createFileFolder)
{
    const std::string base = BaseName(documentPath);
    // Stops before a document folder is requested under no parent or with no name. The parent was
    // requested before this call, so with `create` set the product folder may already have been
    // made even when the document's name then turns out to be unusable.
    if (folder.empty() || base.empty())
        return {};
    return GetFolderBelowPath(folder, base, createFileFolder);
}

} // namespace

bool GetLumetraAutorestoreFolderPath(char* out, size_t size, const char* product, const char* subFolder,
                                     bool create)
{
    return Deliver(DocumentsFolder(product, subFolder, create), out, size);
}

bool GetLumetraDocumentsFolderPath(char* out, size_t size, const char* product, const char* subFolder,
                                   bool create)
{
    return Deliver(DocumentsFolder(product, subFolder, create), out, size);
}

bool GetLumetraDocumentsFileFolderPath(char* out, size_t size, const char* product, const char* subFolder,
                                       const char* documentPath, bool create, bool createFileFolder)
{
    return Deliver(FileFolder(DocumentsFolder(product, subFolder, create), documentPath, createFileFolder),
                   out, size);
}

bool GetLumetraSharedDocumentsFileFolderPath(char* out, size_t size, const char* product,
                                             const char* subFolder, const char* documentPath, bool create,
                                             bool createFileFolder)
{
    return Deliver(FileFolder(GetRipSettingsFolderPath(Text(product), Text(subFolder), create), documentPath,
                              createFileFolder),
                   out, size);
}

} // namespace lumetrafolders
