#pragma once

// The temporary folder of a program that loads the RIP engine, its own for
// the process. Ghostscript, which the engine runs in-process, puts what a
// job makes with `.tempfile` (and its own scratch files) in the folder
// TMPDIR names (else TEMP, else /tmp), looks it up each time and takes no
// argument for it; so a page could fill the shared temporary folder with
// files that outlive the job. The program therefore points TMPDIR, first
// thing in main, at a folder of this process's own:
//   "<TMPDIR or /tmp>/qel-<uid>/qelRipEngine-XXXXXX"
// made 0700 below the user's private folder of the temporary folder the
// process was given (qelfolders::UserTemporaryFolder), its owner recorded
// beside it (RipOwnerRecord.h) so that the engine's start-up sweep removes
// it after a kill, and removed with everything in it when the object ends
// (at the end of main). Everything of the process that names files from the
// temporary folder (the engine's NPath::Temp and its extractions, the image
// engine, the PDF kit's private folders, Ghostscript) then agrees on it from
// the start and for the whole run.
//
// The environment is changed only while the process runs one thread: any
// library may read it on another thread at any time. An object made later
// refuses: it changes nothing (no folder, no TMPDIR) and says why, and the
// program stops there; going on would quietly put the pages' temporary
// files in the shared folder again. Files that belong to the temporary
// folder the process was given rather than to this run are named from
// GivenTemporaryFolder.

#include <functional>
#include <string>

namespace qelre {

// The name every process folder begins with.
inline constexpr const char* kProcessFolderPrefix = "qelRipEngine-";

class TProcessTemp {
public:
    // Makes the folder and points TMPDIR at it, or refuses (Fixed false).
    TProcessTemp();
    // Removes the folder with its contents, then its owner record; a
    // failure is said on standard error.
    ~TProcessTemp();
    TProcessTemp(const TProcessTemp&) = delete;
    TProcessTemp& operator=(const TProcessTemp&) = delete;

    bool Fixed() const { return !_folder.empty(); }
    // The folder TMPDIR now names; empty when refused.
    const std::string& Folder() const { return _folder; }
    // Why there is none: what was wrong and where.
    const std::string& Error() const { return _error; }

private:
    std::string _folder;
    std::string _error;
};

// The temporary folder the process was given: what TMPDIR named before a
// TProcessTemp pointed it at the process's own, else what it names now; /tmp
// when it names none. For the files that lie there across runs and
// programs (the monitor's queue file of old).
std::string GivenTemporaryFolder();

// The folder that holds the process folder TMPDIR names (one with its
// owner record), where the folders of the program's other runs lie too;
// empty when TMPDIR names no process folder. Only reads the environment.
std::string ProcessTempSiblings();

// The environment variable where a process whose TMPDIR names its own
// folder keeps the temporary folder it was given, for the code of the
// process that cannot see the program's own record of it (a bundle loaded
// later, with static state of its own). Set with TMPDIR.
inline constexpr const char* kGivenTemporaryVariable = "QEL_GIVEN_TMPDIR";

// Calls `sweep` with each folder where this user's runs keep their folders
// of their own (RipProcessTemp above): the one that holds this process's,
// and below the temporary folder the process was given and the session's
// runtime folder the user's "qel-<uid>" and every fresh "qel-<uid>.XXXXXX"
// (QelUserTemp.h), so that the folder of a run killed under another of them
// goes too. Each is opened without following a link and taken only when
// its descriptor shows a folder of the effective user's that nobody else
// may use; `sweep` is handed it as "/proc/self/fd/<n>", the open
// descriptor's own path, once each. The number of folders handed.
int ForEachProcessTempBase(const std::function<void(const std::string& folder)>& sweep);

} // namespace qelre
