// The definitions of the bundle's exported globals and functions; compiled
// into the bundle itself (never into an archive, whose symbols the bundle
// hides).

#include "IterelleExports.h"

#include "IterelleRepeat.h"

int32_t sImageMaxSize = 300000;
int32_t gBusy = 0;
int32_t gError = 0;

int32_t Execute(void* plugin)
{
    return IterelleExecute(plugin);
}

int32_t Suspend(void* plugin)
{
    return IterelleSuspend(plugin);
}
