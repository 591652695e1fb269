// The main simulation dialog is not part of this bundle yet: the run tells
// the user and ends as cancelled, leaving the stored data as it was. A
// silent play renders without it.
#include "LumetraPlugin.h"

#include "qelADMBasic.h"

int32 RunLumetraDialog(LumetraPlugin& plugin)
{
    (void)plugin;
    qelADMBasicSuite4().MessageAlert("\xEF\xBB\xBF"
                                     "The simulation dialog is not available in this version; play the "
                                     "plug-in without its dialog to render the simulation.",
                                     nullptr);
    return 2;
}
