#pragma once

// The file and folder choosers of the plug-ins: open one file, open several,
// choose a folder, save a file, over the platform's panels. Paths come back
// whole as UTF-8 with the byte-order mark (EF BB BF) in front; folders and
// suggested paths may come in any form the system's path class reads (a
// leading mark for UTF-8, Mac Roman otherwise). 0 when something was
// chosen; -1 when the panel was cancelled or nothing was chosen, the out
// values then left as they were. The parent argument is not used.

#include <string>
#include <vector>

// Flags of the open panel.
constexpr int kChooseFiles = 1;
constexpr int kChooseFolders = 2;
constexpr int kResolveAliases = 4;
constexpr int kChooseSeveral = 8;

int CustomGetFileExtDlg(void* parent, std::string& path, const std::vector<std::string>* types,
                        const std::string& message, const std::string& prompt, const std::string& folder);
int CustomGetFileExtDlg(void* parent, std::vector<std::string>& paths, const std::vector<std::string>* types,
                        const std::string& message, const std::string& prompt, const std::string& folder);
int CustomGetFolderExtDlg(void* parent, std::string& path, const std::string& message,
                          const std::string& prompt, const std::string& folder);
// The path in: the suggested folder and name; out: the chosen path, or its
// plain UTF-8 form when cancelled.
int CustomPutFileExtDlg(void* parent, std::string& path, const std::string& message,
                        const std::string& unused);

int CustomGetFileExtDlgCocoa(std::vector<std::string>& paths, const std::vector<std::string>* types,
                             const std::string& message, const std::string& prompt, const std::string& folder,
                             int flags);
int CustomPutFileExtDlgCocoa(std::string& path, const std::string& message, const std::string& unused,
                             int flags);
