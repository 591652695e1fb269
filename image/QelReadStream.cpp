#include "QelReadStream.h"

#include "QelDescriptorName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

namespace qelvips {

namespace {

// A stream's buffer where the file gives no block size, and the largest
// block size taken.
constexpr size_t kDefaultBuffer = 4096;
constexpr blksize_t kLargestBuffer = 64 * 1024;

// A stream's own place in the caller's descriptor, and its buffer: of the
// file's block size, as a stream opened by name would have, not the larger
// one stdio gives a stream it knows no block size of (a page holds such a
// stream for each image of a source it reads).
struct DescriptorCookie {
    int fd = -1;
    off64_t offset = 0;
    std::unique_ptr<char[]> buffer;
};

ssize_t readAt(void* cookie, char* buffer, size_t size)
{
    auto* at = static_cast<DescriptorCookie*>(cookie);
    for (;;) {
        const ssize_t got = ::pread(at->fd, buffer, size, at->offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0)
            at->offset += got;
        return got;
    }
}

int seekTo(void* cookie, off64_t* position, int whence)
{
    auto* at = static_cast<DescriptorCookie*>(cookie);
    off64_t base = 0;
    if (whence == SEEK_CUR) {
        base = at->offset;
    } else if (whence == SEEK_END) {
        struct stat st {};
        if (::fstat(at->fd, &st) != 0)
            return -1;
        base = st.st_size;
    } else if (whence != SEEK_SET) {
        errno = EINVAL;
        return -1;
    }
    const off64_t target = base + *position;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    at->offset = target;
    *position = at->offset;
    return 0;
}

int closeCookie(void* cookie)
{
    delete static_cast<DescriptorCookie*>(cookie);
    return 0;
}

} // namespace

std::FILE* OpenReadStream(const char* filename, size_t bufferBytes)
{
    if (!filename) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = qelfolders::DescriptorOfPath(filename);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::FILE* named = std::fopen(filename, "rb");
        // Before any read; stdio makes and frees the buffer.
        if (named && bufferBytes > 0)
            setvbuf(named, nullptr, _IOFBF, bufferBytes);
        return named;
    }
    if (bufferBytes == 0)
        bufferBytes =
            st.st_blksize > 0 && st.st_blksize <= kLargestBuffer ? size_t(st.st_blksize) : kDefaultBuffer;
    auto* cookie = new (std::nothrow) DescriptorCookie{fd, 0, nullptr};
    if (cookie)
        cookie->buffer.reset(new (std::nothrow) char[bufferBytes]);
    if (!cookie || !cookie->buffer) {
        delete cookie;
        errno = ENOMEM;
        return nullptr;
    }
    std::FILE* stream = fopencookie(cookie, "rb", {readAt, nullptr, seekTo, closeCookie});
    if (!stream) {
        delete cookie;
        return nullptr;
    }
    // Set before any read; the buffer goes with the cookie, which the
    // stream's close frees after its last use of it.
    setvbuf(stream, cookie->buffer.get(), _IOFBF, bufferBytes);
    return stream;
}

int64_t StreamSize(std::FILE* stream)
{
    if (const int fd = fileno(stream); fd >= 0) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
    }
    const off_t at = ftello(stream);
    if (at < 0 || fseeko(stream, 0, SEEK_END) != 0)
        return -1;
    const off_t size = ftello(stream);
    if (fseeko(stream, at, SEEK_SET) != 0)
        return -1;
    return size;
}

} // namespace qelvips
