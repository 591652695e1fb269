/*
 * Judges a path by one lstat, so a link is refused itself; a user's own 0644 passes, 0664 does
 * not.
 */
#include "QelTrustedFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qelfolders {

bool IsTrustedSettingsFile(const std::string& path)
{
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_uid != 0 && st.st_uid != geteuid())
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace qelfolders
