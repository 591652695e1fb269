/*
 * Writes the process id to a temporary file beside the folder and renames it into place, so a
 * reader never meets a partial record.
 */
#include "RipOwnerRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qelre {

bool WriteOwnerRecord(const std::string& folder, std::string& why)
{
    const std::string record = folder + kOwnerSuffix;
    const std::string temporary = record + "." + std::to_string(::getpid()) + ".tmp";
    const std::string text = std::to_string(::getpid()) + "\n";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Saved now, because the close and unlink below may overwrite errno.
    int error = errno;
    if (fd >= 0) {
        const bool closed = ::close(fd) == 0;
        // A close error counts only after a good write, so the first failure is the one reported.
        if (written && !closed)
            error = errno;
        written = written && closed;
    }
    if (written && ::rename(temporary.c_str(), record.c_str()) == 0)
        return true;
    if (written)
        error = errno;
    ::unlink(temporary.c_str());
    why = std::strerror(error);
    return false;
}

} // namespace qelre
