#pragma once

// The interpreter kit's rendering side as the PDF framework drives it: open
// a document, make a raster target over a band buffer, move to a page and
// draw rectangles of it into the target. Pixels are interleaved, colour
// channels then alpha, 8 or 16 bits per component, rows of rowBytes. Every
// call is made on one thread (the renderer's band thread).
//
// Only the synthetic page is drawn so far: a page whose every pixel is a
// function of its page coordinates (SyntheticSample), which the band tests
// check copies against. Documents open only while it is switched on.

#include <cstdint>

struct CDocRIP_Doc;
struct CDocRIP_Target;

struct TTargetDesc {
    int32_t bandWidth = 0, bandHeight = 0;
    int32_t components = 0, bitsPerComponent = 0;
    int64_t rowBytes = 0;
    int32_t pageWidth = 0, pageHeight = 0;
    double dpi = 72;
    int32_t bandX = 0, bandY = 0; // placement of the band on the page, pixels
    int32_t rasterMode = 3;       // 0 with antialiasing
    int32_t overprint = 0;
    uint8_t* buffer = nullptr;
    int64_t bufferSize = 0;
};

// Null when the file cannot be opened as a document.
CDocRIP_Doc* CDocRIP_OpenFile(const char* path, void* reserved, const char* resourceFolder);
void CDocRIP_CloseFile(CDocRIP_Doc* doc);
int CDocRIP_SelectLayer(CDocRIP_Doc* doc, const char* name);
CDocRIP_Target* CDocRIP_CreateTarget(CDocRIP_Doc* doc, const char* tempName, const TTargetDesc& desc);
void CDocRIP_CloseTarget(CDocRIP_Target* target);
int CDocRIP_SetNextPage(CDocRIP_Doc* doc, CDocRIP_Target* target, int page);
// Draws the page rectangle x0..x1, y0..y1 (exclusive) into the target's
// buffer; the rectangle must have the target's band size. 0 when drawn.
int CDocRIP_DrawRect(CDocRIP_Doc* doc, CDocRIP_Target* target, int x0, int y0, int x1, int y1);
CDocRIP_Target* CDocRIP_ReTarget(CDocRIP_Target* target, int flags);

// Test hooks: the number of DrawRect calls so far, the synthetic page
// switch, and the sample of the synthetic page at a pixel and channel.
int64_t CDocRIP_DrawRectCount();
void CDocRIP_UseSyntheticPages(bool on);
uint16_t SyntheticSample(int x, int y, int channel, int bits);
