/*
 * Sends a command and a text to the service named by the caller's event string, one call at a
 * time. CallRepeatWatch guards the call and frees both descriptors, while Play builds the request
 * and runs it. When the play fails, the message in the reply, if there is one, goes to standard
 * output rather than to an alert.
 */
#include "RepeatWatchCaller.h"

#include "TvexServiceCall.h"

#include "qelsdk/PIUSuites.h"

#include <cstdio>
#include <vector>

bool RepeatWatchCaller::mBusy = false;

namespace {

// The reply's 'Msge' text, or nothing when there is none to read.
bool ReplyMessage(PIActionDescriptor reply, std::string& message)
{
    if (!reply)
        return false;
    uint32 length = 0;
    if (sPSActionDescriptor->GetStringLength(reply, FourCC("Msge"), &length))
        return false;
    std::vector<char> buffer(size_t(length) + 1, '\0');
    if (sPSActionDescriptor->GetString(reply, FourCC("Msge"), buffer.data(), length + 1))
        return false;
    // Copies up to the first zero byte, so a shorter text than the announced length brings no
    // padding along.
    message.assign(buffer.data());
    return true;
}

// The descriptors are references to the caller's variables, so whatever was made before an error
// or a throw can still be freed there.
int Play(PIActionDescriptor& request, PIActionDescriptor& reply, uint32 command, const char* eventString,
         const char* text)
{
    OSErr err = sPSActionDescriptor->Make(&request);
    if (!err)
        err = sPSActionDescriptor->PutEnumerated(request, FourCC("Cmd "), FourCC("TCmd"), command);
    if (!err)
        err = sPSActionDescriptor->PutString(request, FourCC("XRap"), const_cast<char*>(text ? text : ""));
    DescriptorEventID event = 0;
    if (!err)
        err = sPSActionControl->StringIDToTypeID(eventString ? eventString : "", &event);
    if (err)
        return err;
    // A play that succeeds is the whole answer: its reply is not looked into, only freed by the
    // caller.
    if (!sPSActionControl->Play(&reply, event, request, plugInDialogSilent))
        return 0;
    std::string message;
    if (ReplyMessage(reply, message)) {
        // Written as it is: the message is data, never a format.
        const std::string line = message + "\r" + (eventString ? eventString : "") + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    // The host's own code for the failed play is not passed on; errors from building the request
    // are, by the return above.
    return tvexcall::kFailed;
}

} // namespace

int RepeatWatchCaller::CallRepeatWatch(uint32 command, const char* eventString, const char* text)
{
    if (mBusy)
        return tvexcall::kBusy;
    mBusy = true;
    PIActionDescriptor request = nullptr, reply = nullptr;
    int result = tvexcall::kFailed;
    try {
        result = Play(request, reply, command, eventString, text);
    } catch (int32 code) {
        // A suite the host does not offer.
        result = int16(code) ? int16(code) : tvexcall::kFailed;
    } catch (...) {
        result = tvexcall::kFailed;
    }
    // Both were made through the suite, so it is there to free them.
    if (request)
        sPSActionDescriptor->Free(request);
    if (reply)
        sPSActionDescriptor->Free(reply);
    // Every path must come through here, which is why the catches set a result and do not return;
    // a flag left set would refuse all later calls.
    mBusy = false;
    return result;
}

// Overwrites the caller's string and returns the same object, so the result lives only as long as
// the argument.
std::string& VendorGetRepeatWatchUniqueString(std::string& text)
{
    text = "Tvex";
    text += " ";
    text += "Qz Rapport Monitor";
    return text;
}
