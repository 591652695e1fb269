// The plug-in object's fitting of one coloration, which its dialogs call:
// the run's own.
#include "ColorationsPlugin.h"

void ColorationsPlugin::UpdateColorationHybrid(NColoration* coloration, bool apply, bool setProfile)
{
    CColorationsRun::UpdateColorationHybrid(coloration, apply, setProfile);
}
