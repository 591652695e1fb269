#include "QelEngineWarnings.h"

#include <glib.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

namespace qelvips {

namespace {

constexpr size_t kMostTold = 100;

std::mutex toldLock;
std::set<std::string>* told = nullptr; // under toldLock; lives as long as the process

void tell(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    if (!message || UntoldEngineWarning(message))
        return;
    // Errors and criticals are the library's faults: glib's own handling
    // (which may abort) stays theirs.
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) {
        g_log_default_handler(domain, level, message, nullptr);
        return;
    }
    const std::string text = WithFileNames(message);
    {
        const std::lock_guard<std::mutex> guard(toldLock);
        if (!told)
            told = new std::set<std::string>;
        if (told->size() >= kMostTold || !told->insert(text).second)
            return;
    }
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
}

} // namespace

void TakeEngineWarnings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_log_set_handler("VIPS", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE), tell, nullptr);
    });
}

std::string WithFileNames(const std::string& text)
{
    static const std::string kPrefix = "/proc/self/fd/";
    std::string named;
    size_t at = 0;
    for (size_t found; (found = text.find(kPrefix, at)) != std::string::npos;) {
        size_t end = found + kPrefix.size();
        while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - found < kPrefix.size() + 9)
            ++end;
        named.append(text, at, found - at);
        std::string name = text.substr(found, end - found);
        if (end > found + kPrefix.size()) {
            char target[4096];
            const ssize_t length = ::readlink(name.c_str(), target, sizeof target - 1);
            // Only a file's own name: a pipe or a socket keeps the descriptor's.
            if (length > 0 && target[0] == '/')
                name.assign(target, size_t(length));
        }
        named += name;
        at = end;
    }
    return named + text.substr(at);
}

bool UntoldEngineWarning(const std::string& text)
{
    return text.find("no resolution information for TIFF image") != std::string::npos ||
           text.rfind("error in tile", 0) == 0;
}

} // namespace qelvips
