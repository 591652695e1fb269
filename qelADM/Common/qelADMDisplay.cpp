#include "qelADMDisplay.h"

#include <gdk/gdk.h>

#include <cstdio>

namespace qeladm {

bool DisplayOpen()
{
    return gdk_display_get_default() != nullptr;
}

void WriteUnshownAlert(const wxString& caption, const wxString& message)
{
    const std::string text = (caption.empty() ? message : caption + ": " + message).utf8_string();
    std::fprintf(stderr, "%s (no display to show it on)\n", text.c_str());
}

} // namespace qeladm
