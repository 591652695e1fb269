// The judge of profile paths of each thread: one slot a thread, so that a
// job that judges the files its documents name never judges another
// thread's loads, and nothing process-wide changes while it runs.
#include "CmmApi.h"
#include "qelCMM.h"

namespace {

thread_local qelCMM_ThreadProfileGate tGate{nullptr, nullptr};

} // namespace

namespace qelcmm {

qelCMM_ThreadProfileGate ThreadProfileGate()
{
    return tGate;
}

} // namespace qelcmm

extern "C" qelCMM_ThreadProfileGate qelCMM_SetThreadProfileGate(qelCMM_ThreadProfileGate gate)
{
    const qelCMM_ThreadProfileGate previous = tGate;
    tGate = gate.judge ? gate : qelCMM_ThreadProfileGate{nullptr, nullptr};
    return previous;
}

extern "C" qelCMM_ThreadProfileGate qelCMM_GetThreadProfileGate(void)
{
    return tGate;
}
