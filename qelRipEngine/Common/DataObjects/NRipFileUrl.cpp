/*
 * Tells file URLs from plain names and from URLs of other schemes, and decodes a file URL into a
 * local path. IsFileUrl has to accept a text before LocalPath is called, because LocalPath drops
 * the length of the scheme unchecked. A refusal is told in `reason`, with `path` left empty.
 */
#include "NRipFileUrl.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include <strings.h>

namespace NRipFileUrl {

namespace {

constexpr const char kScheme[] = "file:";
constexpr size_t kSchemeLength = sizeof kScheme - 1;

} // namespace

bool IsFileUrl(const std::string& text)
{
    // The size test makes the character after the scheme exist before it is looked at.
    return text.size() > kSchemeLength && strncasecmp(text.c_str(), kScheme, kSchemeLength) == 0 &&
           text[kSchemeLength] == '/';
}

std::string OtherScheme(const std::string& text)
{
    // A scheme is a letter, then letters, digits, "+", "-" or ".".
    const size_t colon = text.find("://");
    // The cast matters because isalpha is undefined for the negative values that bytes above 127
    // can have as plain char.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::string();
    for (size_t at = 1; at < colon; ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::string();
    }
    const std::string scheme = text.substr(0, colon);
    return strcasecmp(scheme.c_str(), "file") == 0 ? std::string() : scheme;
}

bool LocalPath(const std::string& url, std::string& path, std::string& reason)
{
    path.clear();
    std::string rest = url.substr(kSchemeLength);
    if (rest.compare(0, 2, "//") == 0) {
        // An authority: empty or "localhost" is this machine.
        const size_t end = rest.find('/', 2);
        const std::string host = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        if (!host.empty() && strcasecmp(host.c_str(), "localhost") != 0) {
            reason = "names the host " + host + ", not this machine";
            return false;
        }
        rest = end == std::string::npos ? std::string() : rest.substr(end);
    }
    if (rest.empty() || rest[0] != '/') {
        reason = "names no absolute path";
        return false;
    }
    for (size_t at = 0; at < rest.size(); ++at) {
        if (rest[at] != '%') {
            path += rest[at];
            continue;
        }
        unsigned value = 0;
        const char* digits = rest.data() + at + 1;
        // Both digits must lie inside the text, so a URL that ends in "%4" is refused instead of
        // being read past its end.
        const bool two = at + 2 < rest.size();
        const auto [end, error] = two ? std::from_chars(digits, digits + 2, value, 16)
                                      : std::from_chars_result{digits, std::errc::invalid_argument};
        // The end test catches "%4g", where one digit parses and the other does not. "%00" is
        // refused because a NUL would cut the path short in C calls.
        if (error != std::errc() || end != digits + 2 || value == 0) {
            path.clear();
            reason = "holds the escape " + rest.substr(at, 3) + ", which is no character of a file's name";
            return false;
        }
        path += char(value);
        // Skips the two digits; the loop's own step passes the "%".
        at += 2;
    }
    return true;
}

} // namespace NRipFileUrl
