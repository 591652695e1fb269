#pragma once

// The process-wide state of a bundle's frame: whether a plug-in object is
// loaded, whether the entry point has the toolkit running, and the size
// limit of the assertion log. One set a bundle; host thread only.

#include <qelsdk/SPMessages.h>

#include <cstdint>

class AutomationWXPlugin;

namespace qelframe {

bool Loaded();
bool ToolkitStarted();
uint64_t AssertLogLimit();

// Makes the object the toolkit's application, starts the toolkit with no
// arguments when a display opens, and runs the object's OnInit. Without a
// display the toolkit stays stopped (ToolkitStarted answers false), its
// services that need no display are started, and the object runs what
// needs no window. False when the toolkit could not start: the object is
// gone then (the toolkit deleted it, or it is kept with the ended ones).
bool StartApplication(AutomationWXPlugin* plugin);
// Ends the running application (OnExit, then the toolkit's clean-up with the
// object detached: the object is kept, never deleted), clears the message's
// globals and the loaded flag.
void EndApplication(SPMessageData* message);
void SetLoaded(bool loaded);

// The SP result of a 16-bit OS error ('PARM' for one not in the table).
int32 OSErrorResult(int16 error);

} // namespace qelframe
