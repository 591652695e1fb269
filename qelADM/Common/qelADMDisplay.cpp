/*
 * Detects a missing display through GDK's default display and reports what could not be shown: a
 * dialog to the one process-wide responder or the log, an alert to standard error.
 */
#include "qelADMDisplay.h"

#include "qelADMResponderSlot.h"

#include <gdk/gdk.h>
#include <wx/log.h>

#include <cstdio>

namespace qeladm {
namespace {

UnshownDialogResponder& unshownResponder()
{
    static UnshownDialogResponder r;
    return r;
}

} // namespace

UnshownDialogResponder SetUnshownDialogResponder(UnshownDialogResponder responder)
{
    return ExchangeResponder(unshownResponder(), std::move(responder));
}

void ReportUnshownDialog(const std::string& resource)
{
    if (unshownResponder())
        unshownResponder()(resource);
    else
        wxLogError("No display to show dialog %s on", resource);
}

bool DisplayOpen()
{
    return gdk_display_get_default() != nullptr;
}

void WriteUnshownAlert(const wxString& caption, const wxString& message)
{
    // "Save" and "Failed" give "Save: Failed"; an empty caption drops the colon too.
    const std::string text = (caption.empty() ? message : caption + ": " + message).utf8_string();
    std::fprintf(stderr, "%s (no display to show it on)\n", text.c_str());
}

} // namespace qeladm
