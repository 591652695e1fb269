#pragma once

// Replaced by the fitting code of the plug-in's main flow: hybrid mode of a
// coloration as the dialogs need it. "CopySource" becomes "Y" when hybrid is
// asked for, the colorations document uses composite channels and the
// document is in a composite colour mode ('ECMY', 'HSBl', 'HSLC', 'LbCl',
// 'RGBC'), else "N"; then the coloration's items are rebuilt from the
// document's channels (the run's channel map and the host's channel list).

class CColorationsRun;
class NColoration;

namespace colorationsfitting {
void UpdateColorationHybrid(CColorationsRun& run, NColoration* coloration, bool apply, bool setProfile);
} // namespace colorationsfitting
