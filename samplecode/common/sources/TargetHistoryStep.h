#pragma once

// One history step on the target document, named after the plug-in: the
// host runs `step(data)` inside it. `runError` is where the step keeps the
// run's own code (the host only answers whether the step ran); it is cleared
// before and after. The answer is the host's first failure (a missing suite
// is 'Parm'), else the run's code. The name and the reference are given back
// whatever happens.

#include <qelsdk/PIActions.h>
#include <qelsdk/SPPlugins.h>

namespace qelframe {

int32 RunInTargetHistory(SPPluginRef plugin, PIActionSuspendProc step, void* data, int32& runError);

} // namespace qelframe
