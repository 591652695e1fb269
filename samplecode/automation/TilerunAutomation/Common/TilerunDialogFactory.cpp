// The settings dialog's place in the run until the dialog itself is built:
// the user is told that it is not there and the run ends as cancelled, so
// nothing of the document changes; a silent play builds the preview.

#include "TilerunPlugin.h"

#include "qelADMBasic.h"

int32 RunTilerunSettings(TilerunPlugin& plugin, TTilerunDialogRecords& records)
{
    (void)plugin;
    (void)records;
    qelADMBasicSuite4().MessageAlert("\xEF\xBB\xBF"
                                     "The repeat preview dialog is not available in this version; play the "
                                     "plug-in silently to build the preview from the stored repeat.",
                                     nullptr);
    return 2;
}
