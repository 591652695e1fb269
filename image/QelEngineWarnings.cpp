#include "QelEngineWarnings.h"
#include "QelDescriptorName.h"

#include <glib.h>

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
    const std::string text = qelfolders::WithFileNames(message);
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

bool UntoldEngineWarning(const std::string& text)
{
    return text.find("no resolution information for TIFF image") != std::string::npos ||
           text.rfind("error in tile", 0) == 0;
}

} // namespace qelvips
