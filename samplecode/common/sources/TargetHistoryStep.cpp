/*
 * Wraps a callback in the host's history suspension, using the plug-in's name and a reference to
 * the target document. Each stage runs only while the result is still zero, so the first failure
 * falls through to the shared releases at the end.
 */
#include "TargetHistoryStep.h"

#include <qelsdk/PIUSuites.h>

namespace qelframe {

namespace {

constexpr int32 kParm = 0x5061726D; // 'Parm'

// Packs four characters with the first in the highest byte: "Trgt" gives 0x54726774. The array
// length of 5 counts the terminating null.
constexpr uint32 K(const char (&s)[5])
{
    return uint32(uint8(s[0])) << 24 | uint32(uint8(s[1])) << 16 | uint32(uint8(s[2])) << 8 | uint32(uint8(s[3]));
}

} // namespace

int32 RunInTargetHistory(SPPluginRef plugin, PIActionSuspendProc step, void* data, int32& runError)
{
    PIActionReference reference = nullptr;
    ASZString name = nullptr;
    int32 result = sPSUIHooks.get() ? sPSUIHooks->GetPluginName(plugin, &name) : kParm;
    if (result == 0)
        result = sPSActionReference.get() ? sPSActionReference->Make(&reference) : kParm;
    if (result == 0)
        result = sPSActionReference->PutEnumerated(reference, K("Dcmn"), K("Ordn"), K("Trgt"));
    if (result == 0) {
        runError = 0;
        result = sPSActionControl->SuspendHistory(reference, step, data, name);
        if (result == 0)
            result = runError;
        runError = 0;
    }
    if (name && sASZString.get())
        sASZString->Release(name);
    if (reference)
        sPSActionReference->Free(reference);
    return result;
}

} // namespace qelframe
