#pragma once

// The folders and files the colorations plug-in keeps outside the document.
// Every result is a path as EF BB BF and UTF-8; folder results end with "/".
// Names come as byte strings with or without their mark. A failure of the
// path or file layer (a folder that cannot be made, a document title that
// gives no usable folder name) answers the empty text; the caller decides
// what that means.
//
// | function                                    | path                                         | created |
// |---------------------------------------------|----------------------------------------------|----------------------------|
// | GetColorationsAutorestoreFolderPath         | documents / base / sub /                     | with the
// flag, and parents | | GetColorationsDocumentsFolderPath           | documents / base / sub / | with the
// flag, and parents | | GetColorationsDocumentsFileFolderPath       | documents / base / sub / file's base
// name /  | parents and last apart     | | GetColorationsSharedDocumentsFileFolderPath | shared documents /
// base / sub / base name /  | parents and last apart     | | GetIDataFilePath                            |
// preferences / folder / "TvexIDataSys.prf"    | never                      | | GetIDataTemplateFilePath |
// the preference "IData.LayoutPath"            | never                      |
//
// A document title names a folder only as one safe path component: the
// reserved characters ("/" among them) become "_", its extension goes, and
// an empty name, "." or ".." is refused.

#include <string>

std::string GetIDataFilePath(const std::string& folderName);
std::string GetColorationsAutorestoreFolderPath(const std::string& baseName, const std::string& subFolder,
                                                bool create);
std::string GetColorationsDocumentsFolderPath(const std::string& baseName, const std::string& subFolder,
                                              bool create);
std::string GetColorationsDocumentsFileFolderPath(const std::string& baseName, const std::string& subFolder,
                                                  const std::string& fileName, bool createParent,
                                                  bool createFolder);
std::string GetColorationsSharedDocumentsFileFolderPath(const std::string& baseName,
                                                        const std::string& subFolder,
                                                        const std::string& fileName, bool createParent,
                                                        bool createFolder);
std::string GetIDataTemplateFilePath();

namespace colorationsfolders {
// The document title as one folder name: its base name with the reserved
// characters replaced; empty when that is "", "." or "..".
std::string DocumentFolderName(const std::string& title);
} // namespace colorationsfolders
