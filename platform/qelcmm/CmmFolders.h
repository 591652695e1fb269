// The folders where installed profiles live. With QEL_PLATFORM_ROOT set,
// every one of them lies under that root.
#pragma once

#include <string>
#include <vector>

namespace qelcmm {

class UCmmFolders {
public:
    // The profiles folder of a domain (user, local, system), or empty for
    // another code.
    static std::string Domain(int domain);
    // Every folder the installed-profile index covers, each with its
    // sub-folders: the three domains, ~/.color/icc and the folders of
    // QEL_CMM_PROFILE_PATH (separated by ':').
    static std::vector<std::string> Installed();

private:
    static std::string underRoot(const std::string& path);
    static std::string home();
};

} // namespace qelcmm
