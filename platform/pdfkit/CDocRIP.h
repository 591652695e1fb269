#pragma once

// The interpreter kit's rendering side as the PDF framework drives it: open
// a document, make a raster target over a band buffer, move to a page and
// draw rectangles of it into the target. Pixels are interleaved, colour
// channels then alpha, 8 or 16 bits per component, rows of rowBytes. Every
// call is made on one thread (the renderer's band thread).
//
// Pages are drawn by Ghostscript (GsBand.h) with the options the loaded
// settings map to through a fixed table (GsOptions); unknown keys are
// ignored. For the band tests the kit can draw a synthetic page instead,
// whose every pixel is a function of its page coordinates (SyntheticSample).
// Failures go to the failure handler (which may throw), Ghostscript's
// messages to the warning handler. What the document prints while it is
// interpreted (a PostScript job's own output, where Ghostscript also tells
// of a PostScript error) is no report of the kit's: it goes to standard
// error as the document prints it, once for each time the page is
// interpreted for drawing (the colorant scan's is shown only with the
// failure it tells of).
//
// A document belongs to a job (PdfJob.h) when opened with the job's token:
// it then shares the job's PDF documents (each file read once for the job)
// and the job's stop, which ends its drawing at once, quietly (a stopped
// job's draw fails without a failure report: the stop is the job's, not the
// document's).

#include "PdfKitDocument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CDocRIP_Doc;
class CPdfJob;
struct CDocRIP_Target;
class CDocColorMgr;

struct TTargetDesc {
    int32_t bandWidth = 0, bandHeight = 0;
    int32_t components = 0, bitsPerComponent = 0;
    int64_t rowBytes = 0;
    int32_t pageWidth = 0, pageHeight = 0;
    double dpi = 72;
    int32_t bandX = 0, bandY = 0; // placement of the band on the page, pixels
    int32_t rasterMode = 3;       // 0 with antialiasing
    int32_t overprint = 0;
    int32_t colourModel = 0; // 0 RGB, 1 CMYK, 2 multichannel, 3 Lab, 4 Gray
    uint8_t* buffer = nullptr;
    int64_t bufferSize = 0;
};

// Null when the file cannot be opened as a document. `job` is the job the
// document belongs to, null for none.
CDocRIP_Doc* CDocRIP_OpenFile(const char* path, const std::shared_ptr<CPdfJob>& job,
                              const char* resourceFolder);
void CDocRIP_CloseFile(CDocRIP_Doc* doc);
int CDocRIP_SelectLayer(CDocRIP_Doc* doc, const char* name);
// The spot colorants the page of a PostScript document paints (the page
// of the last CDocRIP_SetNextPage, the first without one), each with
// its CMYK equivalent at full tint (model 1), as Ghostscript meets them in
// a low-resolution interpretation inside a private temporary folder. 0
// when scanned; otherwise Ghostscript's (negative) result, reported.
int CDocRIP_ScanPostScriptColorants(CDocRIP_Doc* doc, std::vector<TPdfColorant>& spots);
// Spot colours given in the output model (RGB, CMYK or Gray): each
// Separation space so named, of a PDF page or a PostScript page, is drawn
// from no ink to those values at full tint instead of its own alternate
// colour, and so is each DeviceN space whose colorants are all so named,
// None or (in CMYK output) process colorants, their inks added
// (CDocPDF::WriteForRendering, PsSpotPrologue.h). Other output models keep
// the document's own alternates, with a warning.
void CDocRIP_SetSpotColors(CDocRIP_Doc* doc, const std::vector<TPdfColorant>& spots);
// Hands the document's colours to a colour manager (CDocColorMgr.h; not
// owned, null gives them back to the interpreter) for the targets created
// after the call.
void CDocRIP_InstallColorMgr(CDocRIP_Doc* doc, CDocColorMgr* manager);
CDocRIP_Target* CDocRIP_CreateTarget(CDocRIP_Doc* doc, const char* tempName, const TTargetDesc& desc);
void CDocRIP_CloseTarget(CDocRIP_Target* target);
int CDocRIP_SetNextPage(CDocRIP_Doc* doc, CDocRIP_Target* target, int page);
// Draws the page rectangle x0..x1, y0..y1 (exclusive) into the target's
// buffer; the rectangle must have the target's band size. 0 when drawn.
int CDocRIP_DrawRect(CDocRIP_Doc* doc, CDocRIP_Target* target, int x0, int y0, int x1, int y1);
CDocRIP_Target* CDocRIP_ReTarget(CDocRIP_Target* target, int flags);

// The interpreter's settings: "key=value" lines, process-wide until
// unloaded; later loads add to and override earlier ones.
void ini_LoadGlobals(const char* text);
void ini_UnloadGlobals();
// The Ghostscript options the loaded settings map to, with the files they
// name (granted for reading).
void GsOptions(std::vector<std::string>& options, std::vector<std::string>& files);

// Resource folders: a folder is kept only when it lies below the program's
// own resource folder (<program folder>/Resources).
void FFS_AppendSearchPath(const char* folder);
void FFS_ClearSearchPaths();

typedef void (*CDocRIP_Report)(const char* message, const char* file, int line);
// Installs the failure and warning handlers; null restores the defaults
// (print to standard output; a failure then only fails the call).
void CDocRIP_SetHandlers(CDocRIP_Report failure, CDocRIP_Report warning);

// Test hooks: the number of DrawRect calls so far, the synthetic page
// switch, and the sample of the synthetic page at a pixel and channel.
int64_t CDocRIP_DrawRectCount();
void CDocRIP_UseSyntheticPages(bool on);
uint16_t SyntheticSample(int x, int y, int channel, int bits);
