// The definitions of the bundle's exported globals and functions; compiled
// into the bundle itself (never into an archive, whose symbols the bundle
// hides).

#include "TilerunExports.h"

#include "TilerunPreview.h"

int32_t sImageMaxSize = 300000;
int32_t gError = 0;
int32_t gTilerunError = 0;

int32_t Execute(void* plugin)
{
    return TilerunExecute(plugin);
}
