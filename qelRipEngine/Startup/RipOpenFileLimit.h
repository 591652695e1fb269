#pragma once

// The number of files a program that runs the RIP engine may hold open. A
// job holds each of its sources open from its load to its end (the engine's
// descriptor and those of the image readers under it, up to four a source),
// so the usual soft limit of 1024 open files would fail a job of a few
// hundred sources. A program therefore raises its soft limit to its hard
// one first thing in main, while it runs one thread; beyond the hard limit
// a job is refused before it renders (NRipCache), saying what it needs.

#include <cstdint>
#include <string>

namespace qelre {

// The descriptors a job counts for each of its sources, and those it keeps
// for everything else (the output, the interpreter, the libraries).
inline constexpr uint64_t kOpenFilesPerSource = 4;
inline constexpr uint64_t kOpenFilesReserved = 64;

// Raises the soft limit of open files to the hard one. True when it is
// there now; false with the system's reason otherwise (the limit stays).
bool RaiseOpenFileLimit(std::string& reason);

// The soft limit of open files now; UINT64_MAX for none.
uint64_t OpenFileLimit();

// The sources a program's descriptor table is made ready for at its start.
inline constexpr uint64_t kDescriptorTableSources = 1000;

// Grows the process's descriptor table to hold the descriptors of a job of
// kDescriptorTableSources sources (within the soft limit of open files),
// and leaves no descriptor open. The kernel grows the table by doubling as
// descriptors are opened, and once the process runs more than one thread
// each growth waits for the whole system's readers of the old table to
// finish (an RCU grace period, milliseconds to tens of milliseconds on a
// busy machine), on the thread that opens: a job opening a few hundred
// sources paid three such waits. Grown while the process runs one thread,
// first thing in main, the table needs none. True when it was grown; false
// with the system's reason otherwise (the table grows as it needs later).
bool ReserveDescriptorTable(std::string& reason);

} // namespace qelre
