#pragma once

// What libvips warns of (its "VIPS" log domain) as the user reads it. Its
// loaders read the files the engine opened by descriptor, so their warnings
// name "/proc/self/fd/<n>": each such name is replaced by the file's own
// while the descriptor is open (qelfolders::WithFileNames). A warning of a default the engine means
// (a TIFF without resolution tags is read at 72 dpi, as a job expects) is
// not told, nor a worker's "error in tile" (the operation's own failure, or
// the job's stop, is reported by its caller). Every other warning goes to
// standard error once a process, led by the program's name; after 100
// different ones the rest are not told.
//
// TakeEngineWarnings installs the handler once a process, from the thread
// that starts the image engine before it runs work; it is thread-safe after.

#include "QelExport.h"

#include <string>

namespace qelvips {

QEL_VIPS_API void TakeEngineWarnings();

// Whether a warning is one the user is not told (see above).
QEL_VIPS_API bool UntoldEngineWarning(const std::string& text);

} // namespace qelvips
