#pragma once

// The PDF loader: one page of a PDF, PostScript, EPS or Illustrator file,
// rendered by the PDF framework "qelPDF.framework" 16 lines at a time. The
// engine does not link the framework: it is bound at run time, once per
// process, from that fixed file name in the folder of the running program
// (never a name searched on the library path). CMYK and multichannel renders
// are complemented into the engine's convention.

#include "QelExport.h"

#include <vips/vips.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

extern "C" {

// 1 when the framework is loaded, 0 otherwise (a failed load is tried again).
int qelvips__pdf_load();
// 0 when no framework is loaded; else looks up every function still unbound
// and returns 1.
int qelvips__pdf_resolve();

// Non-zero for a PDF or PostScript file the framework can open.
int qelvips__ispdf(const char* filename);
// The page count, 0 when the file is no PDF or there is no framework.
int qelvips__getPagesPdf(const char* filename);
int qelvips__pdf_read_header(const char* filename, VipsImage* out, int page, const char* settings);
int qelvips__pdf_read(const char* filename, VipsImage* out, int page, const char* settings);

GType vips_foreign_load_qelpdf_get_type();
GType vips_format_pdf_get_type();

// Opens "file.pdf:page,base64 settings". 0 or -1.
QEL_VIPS_API int qel_pdf2vips(const char* name, VipsImage* out);

} // extern "C"

namespace qelvips {

// The functions of the framework the loader calls; all null while PDF
// support is unavailable.
struct PdfFunctions {
    int (*isValid)(const char*);
    int (*getPages)(const char*);
    void* (*createRenderer)(const char*, const char*, int);
    int (*getSizes)(void*, int*, int*, int*, float*, float*, int*, int*, unsigned long*);
    int (*getRect)(void*, int, int, int, int, void*);
    unsigned long (*getOutputProfile)(void*, void**);
    int (*closeRenderer)(void**);
    // Why the last band failed; null with a framework that does not say.
    int (*getFailure)(void*, char*, int);
};

// Binds on demand; true with every called function present.
bool PdfAvailable(PdfFunctions& functions);

// Why the file at `path` (a descriptor's path serves), which begins as a
// PDF, is none the framework draws: words that follow its name ("is
// encrypted and needs a password to open", "holds no page", "is damaged:
// ..."); empty for a PDF it draws, for a file that is no PDF and without
// a framework that says.
QEL_VIPS_API std::string PdfRefusal(const std::string& path);
// The damage of a PDF the framework draws only as Ghostscript repairs it,
// in words that follow its name ("is damaged (...) and is drawn as
// Ghostscript repairs it"); empty for any other file.
QEL_VIPS_API std::string PdfRepair(const std::string& path);

// A page as "qelpdfload" rendered it, without the transparency band the
// renderer adds (the fifth of CMYK, the fourth of RGB): a new reference in
// `out`. 0 or -1.
int PageWithoutAlpha(VipsImage* page, VipsImage** out);

// For the tests only: the folder the framework is taken from instead of the
// program's own (null goes back to the program's folder). Drops the current
// binding, so the next test binds again.
void SetPdfFrameworkFolderForTests(const char* folder);

// A job's share of the PDF framework (qelPDF.h, qelPDFJob_*): the token
// under which the framework reads each of the job's PDF files once and keeps
// the job's stop, opened on first use and closed with this object (what the
// framework read for the job goes with it). Stop, from any thread, only
// raises flags: the framework's, whose renders of the job then end at once,
// and this object's, so a token opened after the stop starts stopped.
// Without the framework, or with one that has no job functions, the token is
// 0 and the job's pages render as before.
class QEL_VIPS_API PdfJob {
public:
    PdfJob() = default;
    ~PdfJob();
    PdfJob(const PdfJob&) = delete;
    PdfJob& operator=(const PdfJob&) = delete;

    uint64_t Token();
    void Stop();
    bool Stopped() const { return _stopped.load(); }

private:
    std::mutex _lock; // one opening at a time
    std::atomic<void (*)(uint64_t)> _stopFunction{nullptr};
    std::atomic<uint64_t> _token{0};
    std::atomic<bool> _stopped{false};
};

// For the length of a scope, the PDF file questions of the calling thread
// (is it a PDF, its pages, a page's box) are asked in `job`'s share; null
// asks them in none. Scopes nest: the previous job comes back at the end.
class QEL_VIPS_API PdfJobOnThisThread {
public:
    explicit PdfJobOnThisThread(PdfJob* job);
    ~PdfJobOnThisThread();
    PdfJobOnThisThread(const PdfJobOnThisThread&) = delete;
    PdfJobOnThisThread& operator=(const PdfJobOnThisThread&) = delete;

private:
    bool _entered = false;
    uint64_t _previous = 0;
};

} // namespace qelvips
