/*
 * Builds paths from a platform base folder and names, and hands them out as text. One helper
 * appends the name to a base folder, the other appends an entry to a path text already built; the
 * public functions choose the base, the kind of entry and whether it is made. Exceptions end in
 * the helpers, so callers see a failure only as an empty string.
 */
#include "PSFolders.h"

#include "NFile.h"
#include "NPath.h"

namespace {

constexpr int32_t kUTF8 = 4;

// The base folder with the name appended as a folder, made when asked;
// empty when the platform gives no base folder or anything fails.
std::string folderBelow(NPath (*base)(), const std::string& name, bool create)
{
    try {
        NPath path = base();
        if (path.Empty())
            return {};
        path.Convert(kUTF8);
        // An empty name leaves the base folder itself as the result.
        if (!name.empty())
            path.Append(NString(name));
        path.MakeDirectory();
        if (create) {
            NFile folder(path);
            if (!folder.Exists())
                folder.CreateFolders();
            // A plain file of that name also passes Exists, so nothing is created and this check
            // turns the case into an empty answer.
            if (!folder.IsDirectory())
                return {};
        }
        return path.DataBOM(kUTF8);
    } catch (...) {
        return {};
    }
}

// A subfolder (or a file) below a folder path of the functions above.
std::string entryBelow(const std::string& folder, const std::string& name, bool asFolder, bool create)
{
    if (folder.empty())
        return {};
    try {
        NPath path(folder);
        path.Append(NString(name));
        if (asFolder)
            path.MakeDirectory();
        NFile entry(path);
        // An entry already there is left as it is, so an existing file keeps its contents.
        if (create && !entry.Exists()) {
            if (asFolder)
                entry.CreateFolders();
            else
                entry.CreateFiles();
        }
        if (create && (asFolder ? !entry.IsDirectory() : !entry.IsFile()))
            return {};
        return path.DataBOM(kUTF8);
    } catch (...) {
        return {};
    }
}

} // namespace

std::string GetPreferencesFolderPath(const std::string& name)
{
    return folderBelow(&NPath::Preferences, name, false);
}

std::string GetUserLogFolderPath(const std::string& name, bool create)
{
    return folderBelow(&NPath::Logs, name, create);
}

std::string GetUserDocumentsFolderPath(const std::string& name, bool create)
{
    return folderBelow(&NPath::Documents, name, create);
}

std::string GetSharedDocumentsFolderPath(const std::string& name, bool create)
{
    return folderBelow(&NPath::SharedDocuments, name, create);
}

std::string GetColorSettingsFolderPath(const std::string& name, const std::string& subfolder, bool create)
{
    // When the outer folder fails, its empty text makes entryBelow answer empty too, so no
    // subfolder is made elsewhere.
    return entryBelow(GetSharedDocumentsFolderPath(name, create), subfolder, true, create);
}

std::string GetRipSettingsFolderPath(const std::string& name, const std::string& subfolder, bool create)
{
    return entryBelow(GetSharedDocumentsFolderPath(name, create), subfolder, true, create);
}

std::string GetColorSettingsDefaultFilePath(const std::string& name, const std::string& fileName, bool create)
{
    return entryBelow(GetSharedDocumentsFolderPath(name, create), fileName, false, create);
}

std::string GetFolderBelowPath(const std::string& folder, const std::string& name, bool create)
{
    return entryBelow(folder, name, true, create);
}
