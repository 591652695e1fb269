#include "TvexErrorMessage.h"

#include "qelADMBasic.h"
#include "qelsdk/PITerminology.h"
#include "qelsdk/PIUSuites.h"

#include <wx/app.h>

#include <cstdio>
#include <vector>

namespace {

// The dialog manager's error alert while the toolkit runs (inside a plug-in
// call); without it, as in a program that never started it, the standard
// error.
void DefaultAlert(const std::string& text)
{
    if (wxTheApp) {
        qelADMBasicSuite4().ErrorAlert(text.c_str(), nullptr);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

TvexErrorAlertProc& AlertProc()
{
    static TvexErrorAlertProc proc = DefaultAlert;
    return proc;
}

} // namespace

void SetTvexErrorAlertProc(TvexErrorAlertProc proc)
{
    AlertProc() = proc ? proc : DefaultAlert;
}

std::string TvexErrorText(const std::string& message, const char* callee, const char* version)
{
    std::string text = message;
    text += char(13);
    text += callee ? callee : "";
    text += ' ';
    text += version ? version : "";
    for (char& c : text)
        if (uint8_t(c) == 210 || uint8_t(c) == 211)
            c = '"';
    return text;
}

void _TvexErrorMessage(PIActionDescriptor reply, const char* callee, const char* version)
{
    if (!reply)
        return;
    try {
        uint32 length = 0;
        if (sPSActionDescriptor->GetStringLength(reply, FourCC("Msge"), &length) != 0)
            return;
        std::vector<char> buffer(size_t(length) + 1, '\0');
        if (sPSActionDescriptor->GetString(reply, FourCC("Msge"), buffer.data(), length + 1) != 0)
            return;
        AlertProc()(TvexErrorText(std::string(buffer.data()), callee, version));
    } catch (...) {
        // No descriptor suite: nothing to show.
    }
}
