#pragma once

// One rectangle of a page rendered by Ghostscript's library: a fresh
// instance on the calling thread, always with -dSAFER, the display device in
// planar rectangle-request mode at 8 bits a sample (16 for 16-bit output),
// one request for exactly the rectangle. The planes are interleaved into
// the caller's buffer with an opaque alpha sample after the colour
// channels. Ghostscript's options come only from the fixed table of
// GsOptions (never from outside text); file reading beyond the document is
// granted for exactly the files named there. One render at a time in the
// process: the library's instances share state.

#include <cstdint>
#include <string>
#include <vector>

enum class EGsColour { Gray, RGB, CMYK, Separation };

struct TGsBand {
    std::string path;     // the document, PDF or PostScript
    bool pdf = true;
    bool epsCrop = false; // PostScript with a bounding box: the box is the page
    int page = 0;         // 0-based, PDF only
    double dpi = 72;
    int pageWidth = 0, pageHeight = 0;
    EGsColour colour = EGsColour::RGB;
    int channels = 3;     // colour channels written (alpha follows)
    int bits = 8;         // 8 or 16
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint8_t* buffer = nullptr;
    int64_t rowBytes = 0;
    std::vector<std::string> options;      // from GsOptions
    std::vector<std::string> readableFiles; // granted besides the document
    std::vector<std::string> searchPaths;   // -I folders, already checked
    // A private folder of the caller's: Ghostscript's sandbox lets a job
    // read, write and delete in its temporary folder, so while the library
    // sets up, TMPDIR names this folder instead of the shared one.
    std::string privateTemp;
};

// Fills the rectangle. 0 when drawn; otherwise Ghostscript's (negative)
// result or -1, with its messages in errors. Spot colorant names met on the
// page are added to spots (separation output only).
int GsRenderBand(const TGsBand& band, std::string& errors, std::vector<std::string>* spots = nullptr);

// The argument vector of the last render (for the tests).
std::vector<std::string> GsLastArguments();
