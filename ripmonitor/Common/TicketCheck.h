#pragma once

// Whether a job ticket file is whole, so that a file still being copied into
// the hot folder is never handed to the engine. A ticket ("xml", "tjb") is
// whole when it parses as XML to its end with the root element "Job"; a job
// container ("xjb", a zip archive) when its end-of-central-directory record
// ends the file, its central directory lies inside the file before that
// record, every entry's local header lies before the directory and every
// entry name stays inside the archive's folder (no absolute name, drive,
// backslash or ".." part). Suffixes are compared without regard to case.

#include <QString>

namespace qelripmonitor {

// The suffixes the monitor takes from drops and the hot folder: exactly
// "xml", "XML", "xjb" and "XJB" after the file name's last ".".
bool IsTicketSuffix(const QString& path);

// true when the file is whole; otherwise false with the reason in `reason`.
bool TicketIsComplete(const QString& path, QString* reason = nullptr);

// The zip check alone, over the file's bytes.
bool ZipArchiveIsComplete(const QString& path, QString* reason = nullptr);

} // namespace qelripmonitor
