// The settings dialog of a run: made over the run's copies, run modally,
// destroyed when it ends.

#include "TilerunDialog.h"
#include "TilerunPlugin.h"

int32 RunTilerunSettings(TilerunPlugin& plugin, TTilerunDialogRecords& records)
{
    TilerunDialog dialog(plugin.DialogSuite(), plugin.ItemSuite(), plugin, records);
    return int32(dialog.Run());
}
