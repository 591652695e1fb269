#include "QelUserTemp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qelfolders {

bool IsPrivateFolder(const std::string& folder)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0)
        return false;
    // The owner's number alone does not make it ours: in a user namespace
    // every user the namespace does not map shows as the same overflow
    // user, and a folder left read-only takes no files. The kernel says
    // whether this process may make files in it.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string UserTemporaryFolder(std::string base, std::string& why)
{
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string own = base + "/qel-" + std::to_string(::geteuid());
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        why = own + ": " + std::strerror(errno);
        return {};
    }
    if (IsPrivateFolder(own))
        return own;
    // Taken by somebody else, not private, or not one this process can
    // write to: the user's folder in the session's runtime folder, where no
    // other user can place anything and which goes with the session.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        std::string session = runtime;
        while (session.size() > 1 && session.back() == '/')
            session.pop_back();
        const std::string inSession = session + "/qel-" + std::to_string(::geteuid());
        if (IsPrivateFolder(session) && (::mkdir(inSession.c_str(), 0700) == 0 || errno == EEXIST) &&
            IsPrivateFolder(inSession))
            return inSession;
    }
    // Without one (cron), a fresh folder an earlier start made in its place
    // is taken again, so that starts do not leave one empty folder each.
    const std::string fresh = "qel-" + std::to_string(::geteuid()) + ".";
    if (DIR* folder = ::opendir(base.c_str())) {
        std::string found;
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() == fresh.size() + 6 && name.compare(0, fresh.size(), fresh) == 0 &&
                IsPrivateFolder(base + "/" + name)) {
                found = base + "/" + name;
                break;
            }
        }
        ::closedir(folder);
        if (!found.empty())
            return found;
    }
    std::vector<char> pattern(own.begin(), own.end());
    const std::string suffix = ".XXXXXX";
    pattern.insert(pattern.end(), suffix.begin(), suffix.end());
    pattern.push_back('\0');
    if (::mkdtemp(pattern.data()) && IsPrivateFolder(pattern.data()))
        return pattern.data();
    why = "no private temporary folder below " + base + ": " + own + " is not the user's own";
    return {};
}

} // namespace qelfolders
