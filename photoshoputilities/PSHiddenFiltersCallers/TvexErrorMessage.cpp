#include "TvexErrorMessage.h"

#include "qelADMBasic.h"
#include "qelsdk/PITerminology.h"
#include "qelsdk/PIUSuites.h"

#include <wx/app.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

void WriteLine(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

// The dialog manager's error alert while the toolkit runs (inside a plug-in
// call); without it, as in a program that never started it, the standard
// error.
void DefaultAlert(const std::string& text)
{
    if (wxTheApp) {
        qelADMBasicSuite4().ErrorAlert(text.c_str(), nullptr);
        return;
    }
    WriteLine(text);
}

// What kept a failed call's message from the user, on the standard error
// stream, which is all that is left then: the message itself when it was
// read, and why it was not shown.
void ReportUnshown(const std::string& text, const std::string& why)
{
    std::string line = "The error message of a plug-in call was not shown (" + why + ")";
    if (!text.empty())
        line += ": " + text;
    WriteLine(line);
}

std::string ErrorCode(int32 code)
{
    return "error " + std::to_string(code);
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
    const std::string who = std::string(callee ? callee : "") + " " + (version ? version : "");
    std::string text;
    try {
        uint32 length = 0;
        // No 'Msge': the service said nothing, and nothing is shown.
        if (sPSActionDescriptor->GetStringLength(reply, FourCC("Msge"), &length) != 0)
            return;
        std::vector<char> buffer(size_t(length) + 1, '\0');
        if (const OSErr err = sPSActionDescriptor->GetString(reply, FourCC("Msge"), buffer.data(), length + 1)) {
            ReportUnshown(who, "the reply's message could not be read: " + ErrorCode(err));
            return;
        }
        text = TvexErrorText(std::string(buffer.data()), callee, version);
    } catch (int32 code) {
        ReportUnshown(who, "the reply could not be read: " + ErrorCode(code));
        return;
    } catch (const std::exception& exc) {
        ReportUnshown(who, std::string("the reply could not be read: ") + exc.what());
        return;
    } catch (...) {
        ReportUnshown(who, "the reply could not be read: unknown exception");
        return;
    }
    try {
        AlertProc()(text);
    } catch (int32 code) {
        ReportUnshown(text, "the error alert failed: " + ErrorCode(code));
    } catch (const std::exception& exc) {
        ReportUnshown(text, std::string("the error alert failed: ") + exc.what());
    } catch (...) {
        ReportUnshown(text, "the error alert failed: unknown exception");
    }
}
