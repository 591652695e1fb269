#pragma once

// Whether a job ticket file is whole, so that a file still being copied into
// the hot folder is never handed to the engine. A ticket ("xml", "tjb") is
// whole when it parses as XML to its end with the root element "Job"; a job
// container ("xjb", a zip archive) when its end-of-central-directory record
// ends the file, its central directory lies inside the file before that
// record, every entry's local header lies before the directory and every
// entry name stays inside the archive's folder (no absolute name, drive,
// backslash or ".." part). Suffixes are compared without regard to case.
// A ticket larger than the caller's cap (bytes) is an error, told without
// reading it: a check that would read a file of any size could be kept busy
// by one huge or endlessly growing drop. A ticket is opened once, without
// links and without waiting (qelfolders::OpenForReading), and read only
// through that descriptor; what is no regular file (a FIFO, a folder, a
// device) is an Error at once, so nothing put in a ticket's place can hold
// the check.

#include <QString>

#include <atomic>
#include <limits>

namespace qelripmonitor {

// The suffixes the monitor takes from drops and the hot folder: exactly
// "xml", "XML", "xjb" and "XJB" after the file name's last ".".
bool IsTicketSuffix(const QString& path);

enum class TicketState {
    Complete,   // whole: it may be queued
    Incomplete, // not whole (yet): looked at again when it changes
    Error,      // over the size cap: refused as it is
};

constexpr qint64 kNoTicketCap = std::numeric_limits<qint64>::max();

// The refusal of a ticket of `size` bytes over `cap` bytes, naming its size
// and the cap (the monitor's message names the file); empty when within.
QString TicketSizeRefusal(qint64 size, qint64 cap);

// The ticket's state, with the reason in `reason` when it is not Complete.
// A file over `cap` bytes, or one that grows past it while it is read, is an
// Error. `stop`, when given and raised (from any thread), ends the reading
// early with Incomplete.
TicketState CheckTicket(const QString& path, qint64 cap, QString* reason = nullptr,
                        const std::atomic<bool>* stop = nullptr);

// true when the file is whole (no cap); otherwise false with the reason in
// `reason`.
bool TicketIsComplete(const QString& path, QString* reason = nullptr);

// The zip check alone, over the file's bytes.
bool ZipArchiveIsComplete(const QString& path, QString* reason = nullptr);

} // namespace qelripmonitor
