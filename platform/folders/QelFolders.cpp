#include "QelFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace qelfolders {

namespace {

// Where the folders are looked for: the root that everything lies under
// (empty for the real file system) and whether the user's environment counts.
struct Setting {
    std::string root;
    bool sandboxed = false;
};

Setting currentSetting()
{
    Setting s;
    s.root = PlatformRoot();
    s.sandboxed = !s.root.empty();
    return s;
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// A path of the root's file system as a path of the real one.
std::string underRoot(const Setting& s, const std::string& path)
{
    return s.root + path;
}

std::optional<std::string> homeFolder(const Setting& s)
{
    if (s.sandboxed)
        return underRoot(s, "/home");
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return withoutTrailingSlashes(home);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return withoutTrailingSlashes(pw->pw_dir);
    return std::nullopt;
}

// An XDG variable, or the default below the home folder when it is unset, not
// absolute or the environment does not count.
std::optional<std::string> xdgFolder(const Setting& s, const char* variable, const char* belowHome)
{
    if (!s.sandboxed) {
        if (const char* value = std::getenv(variable); value && value[0] == '/')
            return withoutTrailingSlashes(value);
    }
    auto home = homeFolder(s);
    if (!home)
        return std::nullopt;
    return *home + "/" + belowHome;
}

// The value of `key` in user-dirs.dirs: lines KEY="value" where the value is
// "$HOME/..." or an absolute path, with backslash escapes; '#' begins a
// comment line. Nothing when the file or the key is missing or malformed.
std::optional<std::string> userDir(const Setting& s, const std::string& key)
{
    auto config = xdgFolder(s, "XDG_CONFIG_HOME", ".config");
    auto home = homeFolder(s);
    if (!config || !home)
        return std::nullopt;
    std::ifstream in(*config + "/user-dirs.dirs");
    std::optional<std::string> found;
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        if (line.compare(start, key.size() + 2, key + "=\"") != 0)
            continue;
        std::string value;
        bool closed = false;
        for (size_t i = start + key.size() + 2; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed)
            continue;
        const std::string homeVariable = "$HOME";
        if (value.compare(0, homeVariable.size(), homeVariable) == 0 &&
            (value.size() == homeVariable.size() || value[homeVariable.size()] == '/'))
            found = *home + value.substr(homeVariable.size());
        else if (!value.empty() && value[0] == '/')
            found = s.sandboxed ? underRoot(s, value) : value;
        // Later lines win, as when the shell reads the file.
    }
    return found;
}

std::optional<std::string> userDirOrDefault(const Setting& s, const char* key, const char* belowHome)
{
    if (auto dir = userDir(s, key))
        return dir;
    auto home = homeFolder(s);
    if (!home)
        return std::nullopt;
    return *home + "/" + belowHome;
}

std::optional<std::string> locate(const Setting& s, int16_t domain, uint32_t type)
{
    switch (domain) {
    case kUserDomain:
        switch (type) {
        case kDocumentsFolderType:
            return userDirOrDefault(s, "XDG_DOCUMENTS_DIR", "Documents");
        case kDesktopFolderType:
            return userDirOrDefault(s, "XDG_DESKTOP_DIR", "Desktop");
        case kPreferencesFolderType:
            return xdgFolder(s, "XDG_CONFIG_HOME", ".config");
        case kLogsFolderType:
            if (auto state = xdgFolder(s, "XDG_STATE_HOME", ".local/state"))
                return *state + "/log";
            return std::nullopt;
        case kStateFolderType:
            return xdgFolder(s, "XDG_STATE_HOME", ".local/state");
        case kFontsFolderType:
            if (auto data = xdgFolder(s, "XDG_DATA_HOME", ".local/share"))
                return *data + "/fonts";
            return std::nullopt;
        }
        break;
    case kSystemDomain:
        if (type == kFontsFolderType)
            return underRoot(s, "/usr/share/fonts");
        break;
    case kLocalDomain:
        switch (type) {
        case kSharedUserDataFolderType:
            return underRoot(s, "/var/tmp/Shared");
        case kApplicationSupportFolderType:
            return xdgFolder(s, "XDG_DATA_HOME", ".local/share");
        }
        break;
    }
    return std::nullopt;
}

// A folder at the path; with `followLink` false a link to one does not count.
bool isFolder(const std::string& path, bool followLink)
{
    struct stat st;
    const int rc = followLink ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    return rc == 0 && S_ISDIR(st.st_mode);
}

// An existing shared folder that can be trusted: owned by the superuser or
// by this user, and, when others may write to it, with the sticky bit so that
// nobody removes or replaces another's files. Anyone can make the folder
// first in the temporary folder, with any mode.
bool trustedSharedFolder(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != 0 && st.st_uid != geteuid())
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// Makes the folder and its missing parents. The shared folder itself gets
// the mode of a folder that every user writes to, and must be a real folder
// that can be trusted: anyone can put a link or a folder of their own in its
// place in the temporary folder.
bool makeFolder(const std::string& path, bool shared)
{
    if (isFolder(path, !shared))
        return !shared || trustedSharedFolder(path);
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolder(path.substr(0, slash), false))
        return false;
    const bool made = mkdir(path.c_str(), shared ? 01777 : 0777) == 0;
    // Without `made`, another process may have won the race.
    if (!made && (errno != EEXIST || !isFolder(path, !shared) || (shared && !trustedSharedFolder(path))))
        return false;
    // The process's mask takes bits away from mkdir; a shared folder needs them.
    return !made || !shared || chmod(path.c_str(), 01777) == 0;
}

} // namespace

std::string PlatformRoot()
{
    const char* root = std::getenv("QEL_PLATFORM_ROOT");
    if (!root || !*root)
        return {};
    std::string r = withoutTrailingSlashes(root);
    return r == "/" ? std::string() : r;
}

int FindFolder(int16_t domain, uint32_t type, bool create, std::string& path)
{
    const Setting s = currentSetting();
    auto found = locate(s, domain, type);
    if (!found)
        return kFolderNotFound;
    std::string folder = withoutTrailingSlashes(*found);
    if (create) {
        const bool shared = domain == kLocalDomain && type == kSharedUserDataFolderType;
        if (!makeFolder(folder, shared))
            return kFolderNotFound;
    }
    path = folder;
    return 0;
}

} // namespace qelfolders
