/*
 * Works out the folders that hold colour profiles from environment variables and fixed system
 * paths. Installed takes the three Domain folders first, then the home and extra ones, and drops
 * repeats. Every folder goes through underRoot, so one variable moves the whole set.
 */
#include "CmmFolders.h"

#include "qelCMM.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace qelcmm {

std::string UCmmFolders::underRoot(const std::string& path)
{
    const char* root = std::getenv("QEL_PLATFORM_ROOT");
    if (!root || !*root)
        return path;
    std::string r(root);
    // A root of "/opt/q//" is cut to "/opt/q", so "/usr/share" becomes "/opt/q/usr/share".
    while (r.size() > 1 && r.back() == '/')
        r.pop_back();
    return path.empty() || path[0] != '/' ? r + "/" + path : r + path;
}

std::string UCmmFolders::home()
{
    // An empty HOME counts as unset; the password database comes next, then "/".
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string UCmmFolders::Domain(int domain)
{
    switch (domain) {
    case qelCMM_DomainUser: {
        const char* data = std::getenv("XDG_DATA_HOME");
        // A relative or empty XDG_DATA_HOME is ignored in favour of the home folder.
        const std::string base = data && data[0] == '/' ? std::string(data) : home() + "/.local/share";
        return underRoot(base + "/icc");
    }
    case qelCMM_DomainLocal:
        return underRoot("/usr/local/share/color/icc");
    case qelCMM_DomainSystem:
        return underRoot("/usr/share/color/icc");
    default:
        return {};
    }
}

std::vector<std::string> UCmmFolders::Installed()
{
    std::vector<std::string> folders = {Domain(qelCMM_DomainUser), Domain(qelCMM_DomainLocal),
                                        Domain(qelCMM_DomainSystem), underRoot(home() + "/.color/icc")};
    if (const char* extra = std::getenv("QEL_CMM_PROFILE_PATH")) {
        std::istringstream list(extra);
        std::string folder;
        while (std::getline(list, folder, ':'))
            if (!folder.empty())
                folders.push_back(underRoot(folder));
    }
    // Keeps the first of equal paths, so order survives; the comparison is by exact text.
    std::vector<std::string> unique;
    for (auto& f : folders)
        if (std::find(unique.begin(), unique.end(), f) == unique.end())
            unique.push_back(f);
    return unique;
}

} // namespace qelcmm
