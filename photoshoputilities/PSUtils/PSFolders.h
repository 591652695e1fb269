#pragma once

// The paths of the product's special folders and of the settings folders
// below them. Names come as byte strings (UTF-8 after EF BB BF, Mac Roman
// otherwise); paths are handed out as EF BB BF and UTF-8, folder paths ending
// in "/". With `create` a missing folder is made with its parents. Any
// failure answers an empty string.
//
// | function                        | path                                       |
// |---------------------------------|--------------------------------------------|
// | GetPreferencesFolderPath        | user preferences / name /  (never created) |
// | GetUserLogFolderPath            | user logs / name /                         |
// | GetUserDocumentsFolderPath      | user documents / name /                    |
// | GetSharedDocumentsFolderPath    | shared documents / name /                  |
// | GetColorSettingsFolderPath      | shared documents / name / subfolder /      |
// | GetRipSettingsFolderPath        | shared documents / name / subfolder /      |
// | GetColorSettingsDefaultFilePath | shared documents / name / file name        |
//
// GetColorSettingsDefaultFilePath with `create` also makes an empty file
// when none is there.

#include <string>

std::string GetPreferencesFolderPath(const std::string& name);
std::string GetUserLogFolderPath(const std::string& name, bool create);
std::string GetUserDocumentsFolderPath(const std::string& name, bool create);
std::string GetSharedDocumentsFolderPath(const std::string& name, bool create);
std::string GetColorSettingsFolderPath(const std::string& name, const std::string& subfolder, bool create);
std::string GetRipSettingsFolderPath(const std::string& name, const std::string& subfolder, bool create);
std::string GetColorSettingsDefaultFilePath(const std::string& name, const std::string& fileName,
                                            bool create);
// A folder path of the functions above with one more folder below it (the
// name as a byte string), made when asked; empty when the folder is empty
// or anything fails.
std::string GetFolderBelowPath(const std::string& folder, const std::string& name, bool create);
