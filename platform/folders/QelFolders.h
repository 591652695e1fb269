#pragma once

// Special folders of the platform, on the XDG base-directory and user-dirs
// conventions, looked up the way the folder manager of the original platform
// is asked: a domain, a four-character folder type and a create flag.
//
// Folders without QEL_PLATFORM_ROOT:
//
// | domain, type    | folder                                                        |
// |-----------------|---------------------------------------------------------------|
// | user, 'docs'    | XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents         |
// | user, 'desk'    | XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop             |
// | user, 'pref'    | $XDG_CONFIG_HOME, else ~/.config                              |
// | user, 'logs'    | $XDG_STATE_HOME/log, else ~/.local/state/log                  |
// | user, 'stat'    | $XDG_STATE_HOME, else ~/.local/state (kept across reboots)    |
// | user, 'font'    | $XDG_DATA_HOME/fonts, else ~/.local/share/fonts               |
// | system, 'font'  | /usr/share/fonts                                              |
// | local, 'sdat'   | /var/tmp/Shared (the persistent temporary folder's Shared)    |
// | local, 'asup'   | $XDG_DATA_HOME, else ~/.local/share                           |
//
// user-dirs.dirs is read from the preferences folder above; its values are
// "$HOME/..." or absolute paths. An XDG variable that does not hold an
// absolute path counts as unset. The home folder is $HOME, else the user's
// entry in the password database.
//
// With QEL_PLATFORM_ROOT set (not empty), every folder lies under that root
// and nothing of the user's environment is read, so that tests never reach
// the real home: the home folder is <root>/home, the XDG variables count as
// unset (the defaults above apply below <root>/home), user-dirs.dirs is read
// from <root>/home/.config and its absolute paths are taken below the root,
// system fonts are <root>/usr/share/fonts and shared documents
// <root>/var/tmp/Shared. Other stand-ins (colour management) keep their own
// folders under the same root.
//
// A folder is answered whether or not it exists; only a lookup with the
// create flag makes a missing folder (with its missing parents). The shared
// documents folder is meant for every user of the machine: it is made
// world-writable with the sticky bit, as the temporary folders are, and a
// link or a file in its place is refused, as is an existing folder owned by
// neither the superuser nor the user, or one that others may write to
// without the sticky bit.

#include <cstdint>
#include <string>

namespace qelfolders {

constexpr int16_t kSystemDomain = -32766;
constexpr int16_t kLocalDomain = -32765;
constexpr int16_t kUserDomain = -32763;

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}

constexpr uint32_t kDocumentsFolderType = FourCC('d', 'o', 'c', 's');
constexpr uint32_t kDesktopFolderType = FourCC('d', 'e', 's', 'k');
constexpr uint32_t kPreferencesFolderType = FourCC('p', 'r', 'e', 'f');
constexpr uint32_t kLogsFolderType = FourCC('l', 'o', 'g', 's');
constexpr uint32_t kFontsFolderType = FourCC('f', 'o', 'n', 't');
constexpr uint32_t kSharedUserDataFolderType = FourCC('s', 'd', 'a', 't');
constexpr uint32_t kApplicationSupportFolderType = FourCC('a', 's', 'u', 'p');
// A program's lasting state of the user (queues, histories): persistent, per user.
constexpr uint32_t kStateFolderType = FourCC('s', 't', 'a', 't');

// The folder manager's "not found" result.
constexpr int kFolderNotFound = -43;

// 0 with the folder's absolute path (UTF-8, no trailing '/') in `path`, or
// kFolderNotFound with `path` unchanged: an unknown domain and type pair, no
// home folder, or, with `create`, a folder that could not be made.
int FindFolder(int16_t domain, uint32_t type, bool create, std::string& path);

// The root of QEL_PLATFORM_ROOT without trailing '/', or empty when unset.
std::string PlatformRoot();

} // namespace qelfolders
