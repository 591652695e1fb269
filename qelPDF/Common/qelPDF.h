#pragma once

// The PDF framework's functions: questions about a PDF or PostScript file,
// and renderers that deliver any rectangle of a rendered page. Every
// function answers through its result and never throws. Boxes are in
// points, sizes in pixels; the rendered pixels carry the colour channels
// then alpha, at 8 or 16 bits per component. QEL_PDF_API marks the
// functions the framework exports; the others serve the framework's own
// callers and tests.

#include <cstdint>

#define QEL_PDF_API __attribute__((visibility("default")))

extern "C" {

struct qelPDF_COLORANT {
    char name[256];
    double values[4];
    int32_t model; // 0 RGB, 1 CMYK, 3 Lab, 4 Gray, -1 other
    int32_t padding;
};
static_assert(sizeof(qelPDF_COLORANT) == 296);

typedef int32_t (*qelPDF_ProgressCB)(void* data, double done);

QEL_PDF_API int32_t qelPDF_isValid(const char* path);
QEL_PDF_API int32_t qelPDF_getPages(const char* path);
QEL_PDF_API int32_t qelPDF_getBoundingBox(const char* path, double* x0, double* y0, double* x1, double* y1,
                                          int32_t page);
QEL_PDF_API void* qelPDF_createRenderer(const char* path, const char* settings, int32_t page);
QEL_PDF_API int32_t qelPDF_getSizes(void* renderer, int32_t* model, int32_t* components, int32_t* bits,
                                    float* xResolution, float* yResolution, int32_t* width, int32_t* height,
                                    uint64_t* rowBytes);
// 0 when the rectangle was copied; nonzero for a rectangle outside the page
// or empty, and when the band could not be drawn.
QEL_PDF_API int32_t qelPDF_getRect(void* renderer, int32_t x, int32_t y, int32_t width, int32_t height,
                                   void* destination);
QEL_PDF_API uint64_t qelPDF_getOutputProfile(void* renderer, void** buffer);
// Why the renderer's last band could not be drawn, in words (the
// interpreter's own reason where it gave one): copied into text, cut to
// size - 1 bytes and ended with a zero; answers the reason's full length, 0
// when the last band was drawn or failed without a word.
QEL_PDF_API int32_t qelPDF_getFailure(void* renderer, char* text, int32_t size);
QEL_PDF_API int32_t qelPDF_closeRenderer(void** renderer);
// Why a file that begins as a PDF is none the framework draws (where
// qelPDF_isValid answers 0), in words that follow the file's name: "is
// encrypted and needs a password to open", "holds no page", "is damaged:
// <the cause>". Copied into text as qelPDF_getFailure copies; answers the
// reason's full length, 0 for a PDF the framework draws and for a file
// that is no PDF at all.
QEL_PDF_API int32_t qelPDF_getRefusal(const char* path, char* text, int32_t size);
// The damage of a PDF the framework draws only as Ghostscript repairs it
// (a file whose structure qpdf cannot recover, read in a job), in words
// that follow the file's name: "is damaged (<the cause>) and is drawn as
// Ghostscript repairs it". Copied as qelPDF_getFailure copies; 0 for any
// other file.
QEL_PDF_API int32_t qelPDF_getRepair(const char* path, char* text, int32_t size);

// A job's share of the framework. A caller that renders the pages of a job
// opens a token for it, writes it into the render settings of the job's
// renderers (<Job token="..."/>) and marks the threads that ask the job's
// file questions (qelPDF_isValid, qelPDF_getPages, qelPDF_getBoundingBox,
// qelPDF_getPdfXMP, qelPDF_getLayers) for the length of each of the job's
// calls (Enter answers the token Leave puts back). A PDF is then read once
// for the job, whatever path names it and however often its pages and
// objects ask, and never seen by another job or outside the job's calls.
// Stop, from any thread, only raises the job's flag: the job's renderers
// end their bands at once (a page that never ends is stopped with its
// interpreter) and draw nothing more. Close stops the job and forgets what
// it read; the token then names nothing.
QEL_PDF_API uint64_t qelPDFJob_Open();
QEL_PDF_API void qelPDFJob_Stop(uint64_t job);
QEL_PDF_API void qelPDFJob_Close(uint64_t job);
QEL_PDF_API uint64_t qelPDFJob_Enter(uint64_t job);
QEL_PDF_API void qelPDFJob_Leave(uint64_t previous);

// After each band drawn, on the caller's thread, the callback gets the part
// of the page up to the band's end (0 to 1, rows or columns as the bands
// run); its answer is not used. A null callback tells nothing.
int32_t qelPDF_setProgressCB(void* renderer, qelPDF_ProgressCB callback, void* data);
// Writes at most capacity colorants and answers the page's full count; the
// page is scanned on the first call and kept (a PostScript page through
// Ghostscript, the spots with their CMYK equivalents); 0 for a file that
// cannot be opened, negative when the scan fails.
int32_t qelPDF_getColorants(void* renderer, int32_t pdfDeviceN, int32_t deviceNSeparations,
                            qelPDF_COLORANT* colorants, int32_t capacity);
uint64_t qelPDF_getPdfXMP(const char* path, char** buffer);
// Writes at most capacity 256-byte names and answers the full count.
int32_t qelPDF_getLayers(const char* path, char (*names)[256], int32_t capacity);
}
