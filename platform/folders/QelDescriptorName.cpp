#include "QelDescriptorName.h"

#include <unistd.h>

namespace qelfolders {

namespace {

constexpr char kPrefix[] = "/proc/self/fd/";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
// More digits than a descriptor number has: the rest is other text.
constexpr size_t kMostDigits = 9;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether `c` may be a character of a name before a "/": the prefix after
// one is the end of a longer path ("/work/proc/self/fd/3"), no descriptor's.
bool inName(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
           c == '-' || c == '/' || c == '~';
}

// The length of the descriptor path at `at` in `text`: the prefix and up to
// kMostDigits digits; 0 when no digit follows the prefix.
size_t descriptorPathAt(const std::string& text, size_t at)
{
    size_t end = at + kPrefixLength;
    while (end < text.size() && isDigit(text[end]) && end - at - kPrefixLength < kMostDigits)
        ++end;
    return end > at + kPrefixLength ? end - at : 0;
}

// The name of the file open at the descriptor path `path`, or `path`.
std::string nameOf(const std::string& path)
{
    char target[4096];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    // Only a file's own name: a pipe or a socket ("pipe:[123]") keeps the
    // descriptor's path, and so does a descriptor no longer open.
    return length > 0 && target[0] == '/' ? std::string(target, size_t(length)) : path;
}

} // namespace

std::string DescriptorPath(int fd)
{
    return kPrefix + std::to_string(fd);
}

std::string NameOfDescriptorPath(const std::string& path)
{
    if (path.compare(0, kPrefixLength, kPrefix) != 0 || descriptorPathAt(path, 0) != path.size())
        return path;
    return nameOf(path);
}

int DescriptorOfPath(const std::string& path)
{
    if (path.compare(0, kPrefixLength, kPrefix) != 0 || descriptorPathAt(path, 0) != path.size())
        return -1;
    int fd = 0;
    for (size_t i = kPrefixLength; i < path.size(); ++i)
        fd = fd * 10 + (path[i] - '0');
    return fd;
}

std::string WithFileNames(const std::string& text)
{
    std::string named;
    size_t at = 0;
    for (size_t found; (found = text.find(kPrefix, at)) != std::string::npos;) {
        const size_t length = found > 0 && inName(text[found - 1]) ? 0 : descriptorPathAt(text, found);
        named.append(text, at, found - at);
        if (length == 0) {
            named += kPrefix;
            at = found + kPrefixLength;
        } else {
            named += nameOf(text.substr(found, length));
            at = found + length;
        }
    }
    return named.append(text, at, std::string::npos);
}

} // namespace qelfolders
