#pragma once

// What one job shares of the interpreter kit: the PDF documents it opened,
// each file read once for the job and kept with what was learned of it
// (the pages found, the count), and the job's stop. A job is named by a
// token its owner opens and closes (PdfJobOpen, PdfJobClose): the PDF
// framework's caller opens one per job and writes it into the job's render
// settings, and marks the thread that asks the job's file questions
// (PdfJobEnter). Another job, or a call outside any job, never sees the
// job's documents; once the job is closed no call finds them (a render
// still holding one keeps only that one, until it closes).
//
// A damaged file is read as Ghostscript repairs it, under the job's stop
// (PdfRepair.h).
//
// A document is found again by the file's identity on its open descriptor
// (device, inode, size, modification time), never by the path that named
// it: two paths of one file share it, a path that names another file since
// (a descriptor path reused, a file replaced) opens that one.
//
// Stop may come from any thread: it only raises the job's flag and makes
// its descriptor readable (for good), which ends every wait on the job's
// Ghostscript sessions (GsBand.h); no session of a stopped job starts.
//
// What a document prints is the job's to show once: a page drawn again for
// the job (a preview at its own resolution) repeats what it printed before,
// and only what a later interpretation prints beyond that is shown.

#include "GsBand.h"
#include "PdfKitDocument.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

class CPdfJob : public IGsStop {
public:
    CPdfJob();
    ~CPdfJob() override;
    CPdfJob(const CPdfJob&) = delete;
    CPdfJob& operator=(const CPdfJob&) = delete;

    // The document of the file at `path`: the one the job read before when
    // it is the same file, else read now; null for anything that is not a
    // PDF (see CDocPDF::Open, which says in `refusal` why a file that
    // begins as a PDF is none).
    std::shared_ptr<CDocPDF> Pdf(const std::string& path, std::string* refusal = nullptr);
    // Drops the documents (the job is closing).
    void Forget();
    // The receiver of what the document at `path` prints in one of the
    // job's interpretations: on standard error as it comes, less what an
    // earlier interpretation of the same file printed for the job.
    std::function<void(const std::string&)> DocumentOutput(const std::string& path);

    void Stop();
    bool Stopped() const override { return _stopped.load(); }
    // Readable once stopped; -1 when the system gave no descriptor (a wait
    // then sees the flag only when it wakes).
    int StopDescriptor() const override { return _stopDescriptor; }

private:
    using TIdentity = std::tuple<uint64_t, uint64_t, int64_t, int64_t, int64_t>;
    std::mutex _lock;
    std::map<TIdentity, std::shared_ptr<CDocPDF>> _documents;
    // Why each file that begins as a PDF and was refused cannot be drawn.
    std::map<TIdentity, std::string> _refusals;
    // What each file printed for the job so far (the longest text).
    struct TPrinted {
        std::mutex lock;
        std::string text;
    };
    std::map<TIdentity, std::shared_ptr<TPrinted>> _printed;
    std::atomic<bool> _stopped{false};
    int _stopDescriptor = -1;
};

// A new job's token (never 0).
uint64_t PdfJobOpen();
// Stops the job of the token; nothing for an unknown token.
void PdfJobStop(uint64_t token);
// Stops the job and forgets it: the token names nothing any more.
void PdfJobClose(uint64_t token);
// The job of a token; null for 0 or a token not open.
std::shared_ptr<CPdfJob> PdfJobFind(uint64_t token);

// The job whose file questions the calling thread asks, for the length of
// one of the job's calls: Enter answers the token it replaces, which Leave
// puts back.
uint64_t PdfJobEnter(uint64_t token);
void PdfJobLeave(uint64_t previous);
// The calling thread's job; null outside one.
std::shared_ptr<CPdfJob> PdfJobOfThisThread();

// The document of `path` in `job` (read once for the job), or read on its
// own without a job; null for anything that is not a PDF (with the reason
// in `refusal` for a file that begins as one).
std::shared_ptr<CDocPDF> OpenPdf(const std::string& path, const std::shared_ptr<CPdfJob>& job,
                                 std::string* refusal = nullptr);
// What the document at `path` prints, shown on standard error: once for
// `job` (see CPdfJob::DocumentOutput), each time without one.
std::function<void(const std::string&)> DocumentOutput(const std::string& path,
                                                       const std::shared_ptr<CPdfJob>& job);
