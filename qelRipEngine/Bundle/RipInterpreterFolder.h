#pragma once

// The engine's private folder for the PostScript interpreter's temporary
// files. Ghostscript puts what a job makes with `.tempfile` (and its own
// scratch files) in the folder the process's TMPDIR names, else in the
// shared /tmp, and no argument of an instance changes that: so the engine's
// load points TMPDIR, once for the whole process, at a folder of its own
// (0700, a name nobody can predict, below the user's private temporary
// folder). The environment is changed only while the process runs no other
// thread; a later load finds it fixed and only makes the folder again.
// Closing the library removes the folder with whatever the jobs left there.

#include <string>

namespace qelre {

// Fixes the folder at the first call, makes it again at a later one.
// Empty with the reason in `why` when there is none: the process ran other
// threads at the first call (the environment is then never changed), or the
// folder could not be made.
std::string FixInterpreterFolder(std::string& why);
// Removes the folder and its contents; nothing when none was fixed.
void RemoveInterpreterFolder();

} // namespace qelre
