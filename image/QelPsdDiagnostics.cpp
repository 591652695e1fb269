// The PSD library's diagnostics in the engine: errors go to the engine's
// error buffer under their domain, warnings (at most 255 characters) to the
// log at warning level under "VIPS".

#include "QelPsd.h"

#include <cstdio>

extern "C" {

void qelvips__psd_thandler_error(const char* domain, const char* format, va_list ap)
{
    vips_verror(domain ? domain : "psd", format, ap);
}

void qelvips__psd_thandler_warning(const char*, const char* format, va_list ap)
{
    char text[256];
    std::vsnprintf(text, sizeof text, format, ap);
    g_log("VIPS", G_LOG_LEVEL_WARNING, "%s", text);
}

} // extern "C"
