#pragma once

// The planes of a page that Ghostscript's tiffsep device wrote into the
// renderer's private folder, read back band by band with libtiff: one
// uncompressed 8-bit file a colorant, "<stem>(<name>).tif", 255 meaning no
// ink. A spot's file is found by its name, whose characters a file name
// cannot hold tiffsep writes as %XX; a colorant without a file carries no
// ink.

#include <cstdint>
#include <string>
#include <vector>

typedef struct tiff TIFF;

class CTiffSeparations {
public:
    CTiffSeparations() = default;
    CTiffSeparations(const CTiffSeparations&) = delete;
    CTiffSeparations& operator=(const CTiffSeparations&) = delete;
    ~CTiffSeparations();

    // Opens the files of C, M, Y, K and the spots beside `outputFile` (the
    // composite's name). False with the reason in errors.
    bool Open(const std::string& outputFile, const std::vector<std::string>& spots, int width, int height,
              std::string& errors);
    // Interleaves the rectangle (x1, y1 exclusive, clipped to the page) into
    // buffer: `channels` samples (ink, 0 none; planes past the files 0) and
    // an opaque alpha, at 8 or 16 bits.
    bool Draw(int x0, int y0, int x1, int y1, uint8_t* buffer, int64_t rowBytes, int channels, int bits,
              std::string& errors);

private:
    std::vector<TIFF*> _planes; // null for a colorant without a file
    int _width = 0, _height = 0;
};
