// The repeat dialog's place in the run until the dialog itself is built:
// the user is told that it is not there and the run ends as cancelled, so
// nothing of the document changes.

#include "IterellePlugin.h"

#include "qelADMBasic.h"

int32 RunIterelleDialog(IterellePlugin& plugin, IterellePlugin::TDialogRecords& records)
{
    (void)plugin;
    (void)records;
    qelADMBasicSuite4().MessageAlert("\xEF\xBB\xBF"
                                     "The repeat dialog is not available in this version; use the script "
                                     "commands of the plug-in.",
                                     nullptr);
    return 2;
}
