#pragma once

// Whether a settings file that lies in a folder other users may write to
// (the shared documents folder) can be believed: it must be a regular file,
// not a symbolic link, owned by this user or by the superuser, and writable
// by nobody else (neither group nor others). Anyone can put a file there;
// one that fails the test is not to be read. False as well when the file is
// missing or cannot be examined.

#include <string>

namespace qelfolders {

bool IsTrustedSettingsFile(const std::string& path);

} // namespace qelfolders
