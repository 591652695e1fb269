/*
 * Builds the plug-in's paths step by step: a root folder from the platform helpers, a subfolder,
 * and for some a last folder named after the document. folderBelow does the joining and the
 * optional creation, and DocumentFolderName reduces a title to one path component. An empty text
 * from any step passes through the later ones, so callers need to test only the final result.
 */
#include "ColorationsFolders.h"

#include "CStPrefFileXML.h"
#include "ColorationsPrefKeys.h"
#include "NException.h"
#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "PSFolders.h"

#include <exception>
#include <stdexcept>

namespace {

constexpr int32_t kUTF8 = 4;

// parent / name /, made when asked (with every missing parent).
std::string folderBelow(const std::string& parent, const std::string& name, bool create)
{
    // Stops a failed earlier step here; otherwise the name alone would become a relative path.
    if (parent.empty() || name.empty())
        return {};
    try {
        NPath path(parent);
        path.Append(NString(name));
        path.MakeDirectory();
        NFile folder(path);
        // Without create the path is returned whether or not the folder exists, so a result is no
        // proof that it is there.
        if (create && !folder.Exists())
            folder.CreateFolders();
        return path.DataBOM(kUTF8);
    } catch (const std::exception&) {
        // Exceptions derived from std::exception end here as the empty text; other types would
        // pass on to the caller.
        return {};
    }
}

std::string documentFolder(const std::string& parent, const std::string& fileName, bool create)
{
    const std::string name = colorationsfolders::DocumentFolderName(fileName);
    return name.empty() ? std::string() : folderBelow(parent, name, create);
}

} // namespace

namespace colorationsfolders {

// "Spring/Red.tif" gives "Spring_Red": the separator is replaced before the base name is taken, so
// the title cannot add a folder level.
std::string DocumentFolderName(const std::string& title)
{
    try {
        const NPath safe = NPath::FileNameFromText(NString(title));
        NString base = safe.GetBaseName();
        const std::string text = base.Data(kUTF8);
        // Tested after the extension is gone, on the very text that would name the folder; "." and
        // ".." would lead to the parent folder or above it.
        if (text.empty() || text == "." || text == "..")
            return {};
        return base.DataBOM(kUTF8);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace colorationsfolders

// Only composes the path; whether the file exists is not checked.
std::string GetIDataFilePath(const std::string& folderName)
{
    const std::string folder = GetPreferencesFolderPath(folderName);
    if (folder.empty())
        return {};
    try {
        NPath path(folder);
        path.Append(NString("TvexIDataSys.prf"));
        return path.DataBOM(kUTF8);
    } catch (const std::exception&) {
        return {};
    }
}

// Resolves exactly as GetColorationsDocumentsFolderPath does; only the subfolder the caller passes
// keeps the two places apart.
std::string GetColorationsAutorestoreFolderPath(const std::string& baseName, const std::string& subFolder,
                                                bool create)
{
    return folderBelow(GetUserDocumentsFolderPath(baseName, create), subFolder, create);
}

std::string GetColorationsDocumentsFolderPath(const std::string& baseName, const std::string& subFolder,
                                              bool create)
{
    return folderBelow(GetUserDocumentsFolderPath(baseName, create), subFolder, create);
}

// The parent is resolved, and made if asked, before the title is checked, so a refused title can
// still leave a new parent folder. createFolder alone also makes missing parents.
std::string GetColorationsDocumentsFileFolderPath(const std::string& baseName, const std::string& subFolder,
                                                  const std::string& fileName, bool createParent,
                                                  bool createFolder)
{
    return documentFolder(GetColorationsDocumentsFolderPath(baseName, subFolder, createParent), fileName,
                          createFolder);
}

// Differs from the function above only in its root, which comes from GetRipSettingsFolderPath.
std::string GetColorationsSharedDocumentsFileFolderPath(const std::string& baseName,
                                                        const std::string& subFolder,
                                                        const std::string& fileName, bool createParent,
                                                        bool createFolder)
{
    return documentFolder(GetRipSettingsFolderPath(baseName, subFolder, createParent), fileName,
                          createFolder);
}

std::string GetIDataTemplateFilePath()
{
    std::string value;
    // A missing preference and an empty one give the same empty result.
    if (!CStPrefFileXML::GetString(kIDataLayoutPathPrefStr, value) || value.empty())
        return {};
    try {
        return NPath(value).DataBOM(kUTF8);
    } catch (const std::exception&) {
        return {};
    }
}
