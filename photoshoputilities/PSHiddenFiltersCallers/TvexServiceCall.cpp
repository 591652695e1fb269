/*
 * Runs one request to a service plug-in from start to end. Call turns away a nested request, then
 * hands a CallScope to Play, which builds the descriptor, plays the event and judges the reply.
 * Both descriptors live in the scope, so an early return or a throw from a suite still frees them
 * and lowers the caller's flag. The two small converters at the end prepare values for keys.
 */
#include "TvexServiceCall.h"

#include "TvexErrorMessage.h"

#include "qelsdk/PIUSuites.h"

#include <cstring>

namespace tvexcall {

namespace {

// Frees the call's descriptors and clears the busy flag on every way out.
class CallScope {
public:
    explicit CallScope(bool& busy) : _busy(busy) { _busy = true; }
    ~CallScope()
    {
        try {
            if (descriptor)
                sPSActionDescriptor->Free(descriptor);
            if (reply)
                sPSActionDescriptor->Free(reply);
        } catch (...) {
            // A destructor: a host that fails to free the descriptors has no one to tell.
        }
        // Outside the try block, so a throw while freeing cannot leave the flag up and block later
        // calls.
        _busy = false;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    PIActionDescriptor descriptor = nullptr;
    PIActionDescriptor reply = nullptr;

private:
    bool& _busy;
};

int16 Play(CallScope& scope, const Service& service, uint32 command, const KeyWriter& keys, bool alertOnFailure)
{
    OSErr err = sPSActionDescriptor->Make(&scope.descriptor);
    if (!err)
        err = sPSActionDescriptor->PutEnumerated(scope.descriptor, FourCC("Cmd "), FourCC("TCmd"), command);
    if (!err && keys)
        err = keys(scope.descriptor);
    if (err)
        return err;
    DescriptorEventID event = 0;
    err = sPSActionControl->StringIDToTypeID(service.eventString, &event);
    if (err)
        return err;

    const OSErr played = sPSActionControl->Play(&scope.reply, event, scope.descriptor, plugInDialogSilent);
    // Starting from 'OK  ' makes a play without a reply a success; a reply lacking 'Rslt' is
    // caught by readErr instead.
    uint32 code = FourCC("OK  ");
    OSErr readErr = 0;
    if (!played && scope.reply) {
        DescriptorEnumTypeID type = 0;
        readErr = sPSActionDescriptor->GetEnumerated(scope.reply, FourCC("Rslt"), &type, &code);
    }
    if (!played && !readErr && code == FourCC("OK  "))
        return 0;
    if (alertOnFailure) {
        _TvexErrorMessage(scope.reply, service.calleeName, kVersion);
        return kFailed;
    }
    if (played)
        return played;
    if (readErr)
        return readErr;
    // The service refused the request: a failure, never a success.
    return kFailed;
}

} // namespace

int16 Call(bool& busy, const Service& service, uint32 command, const KeyWriter& keys, bool alertOnFailure)
{
    if (busy)
        return kBusy;
    CallScope scope(busy);
    // Thrown codes are cut to 16 bits: 0x10000 would become 0 and read as success, so it gives -1.
    try {
        return Play(scope, service, command, keys, alertOnFailure);
    } catch (int32 code) {
        // A suite the host does not offer.
        return int16(code) ? int16(code) : kFailed;
    } catch (...) {
        return kFailed;
    }
}

double AddressAsFloat(const void* address)
{
    // The bits are copied, not converted: a numeric cast would round some addresses above 2^53.
    const uint64_t bits = uint64_t(uintptr_t(address));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int32 SwappedType(uint32 type)
{
    // For example 'Colo', 0x436F6C6F, becomes 0x6F6C6F43.
    return int32(__builtin_bswap32(type));
}

} // namespace tvexcall
