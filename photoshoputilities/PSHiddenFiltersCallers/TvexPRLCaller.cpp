/*
 * Sends one request to the panel relay through tvexcall::Call, lending it the class's busy flag
 * and a writer that adds the optional keys the caller supplied.
 */
#include "TvexPRLCaller.h"

#include "TvexServiceCall.h"

#include "qelsdk/PIUSuites.h"

bool TvexPRLCaller::mBusy = false;

int16 TvexPRLCaller::CallTvexPRL(uint32 command, const char* type, int32 scope, const char* applicationId,
                                 const char* extensionId, const char* data)
{
    static const tvexcall::Service relay{kEventString, kCalleeName};
    return tvexcall::Call(
        mBusy, relay, command,
        [&](PIActionDescriptor d) {
            OSErr err = 0;
            // Each put runs only while err is 0, so the first host error skips the remaining keys
            // and goes back to Call. An empty string is not null and is still sent, as is a scope
            // of 0.
            if (!err && type)
                err = sPSActionDescriptor->PutString(d, FourCC("Type"), type);
            if (!err && scope != -1)
                err = sPSActionDescriptor->PutInteger(d, FourCC("Scpe"), scope);
            if (!err && applicationId)
                err = sPSActionDescriptor->PutString(d, FourCC("ApId"), applicationId);
            if (!err && extensionId)
                err = sPSActionDescriptor->PutString(d, FourCC("ExId"), extensionId);
            if (!err && data)
                err = sPSActionDescriptor->PutString(d, FourCC("Data"), data);
            return err;
        },
        true);
}
