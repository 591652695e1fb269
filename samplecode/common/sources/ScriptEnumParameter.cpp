/*
 * Reads one enumerated value and the play option from an action message, and records a value by
 * replacing the message's descriptor. The play option needs only the action parameters; the value
 * also needs a descriptor and the host's descriptor suite.
 */
#include "ScriptEnumParameter.h"

#include <qelsdk/PIUSuites.h>

namespace qelframe {

void ReadScriptEnum(PSActionsPlugInMessage* message, DescriptorKeyID key, int32& playOption,
                    DescriptorEnumID& value)
{
    if (!message || !message->actionParameters)
        return;
    playOption = message->actionParameters->playInfo;
    const PSActionDescriptorProcs* procs = sPSActionDescriptor.get();
    PIActionDescriptor descriptor = message->actionParameters->descriptor;
    if (!descriptor || !procs)
        return;
    Boolean has = false;
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID read = 0;
    // The value is read into a local and copied only when both calls succeed and the key is
    // present, so the caller's default survives a failure.
    if (procs->HasKey(descriptor, key, &has) == 0 && has &&
        procs->GetEnumerated(descriptor, key, &type, &read) == 0)
        value = read;
}

int32 WriteScriptEnum(PSActionsPlugInMessage* message, DescriptorKeyID key, DescriptorEnumTypeID type,
                      DescriptorEnumID value)
{
    const PSActionDescriptorProcs* procs = sPSActionDescriptor.get();
    if (!message || !message->actionParameters || !procs)
        return 0;
    PIActionDescriptor descriptor = nullptr;
    if (const int32 code = procs->Make(&descriptor))
        return code;
    if (const int32 code = procs->PutEnumerated(descriptor, key, type, value)) {
        procs->Free(descriptor);
        return code;
    }
    // The old descriptor is freed only once the new one is complete, so an earlier failure leaves
    // the message unchanged.
    if (message->actionParameters->descriptor)
        procs->Free(message->actionParameters->descriptor);
    message->actionParameters->descriptor = descriptor;
    message->actionParameters->recordInfo = 0;
    return 0;
}

} // namespace qelframe
