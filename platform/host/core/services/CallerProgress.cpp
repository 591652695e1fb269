/*
 * Brackets a service run with paired calls on CStProgress's static state.
 */
#include "CallerProgress.h"

#include "CStProgress.h"

namespace qelhost {

CallerProgress::CallerProgress(void* progress)
{
    // The cast checks nothing: `progress` must be null or a CStProgress.
    CStProgress::SetTemporaryProgress(static_cast<CStProgress*>(progress));
}

CallerProgress::~CallerProgress()
{
    CStProgress::RestoreTemporaryProgress();
}

void CallerProgress::report(int32_t done, int32_t total) const
{
    CStProgress::DoUpdateProgressL(done, total);
}

} // namespace qelhost
