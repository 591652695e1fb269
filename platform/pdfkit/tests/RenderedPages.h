#pragma once

// Rendered pages as the tests hold them: interleaved 8-bit samples, read
// from a TIFF (as Ghostscript's own program and qelPdfPage write them), and
// compared row by row.

#include <tiffio.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace pdffixture {

struct TPage {
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* at(int x, int y) const { return &pixels[size_t((y * width + x) * components)]; }
};

// A TIFF of interleaved 8-bit samples; an empty page when it cannot be read.
inline TPage ReadTiff(const std::string& path)
{
    TPage page;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return page;
    uint32_t w = 0, h = 0;
    uint16_t spp = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    page.width = int(w), page.height = int(h), page.components = spp;
    page.pixels.resize(size_t(w) * h * spp);
    for (uint32_t y = 0; y < h; y++)
        TIFFReadScanline(tif, &page.pixels[size_t(y) * w * spp], y, 0);
    TIFFClose(tif);
    return page;
}

// The first row where a channel of ours differs from the peer's channel by
// more than 1 (`invert` for a peer that counts ink from 255 down), or -1.
inline int FirstDifferentRow(const TPage& ours, int channel, const TPage& peer, int peerChannel, bool invert)
{
    for (int y = 0; y < ours.height; y++)
        for (int x = 0; x < ours.width; x++) {
            const int theirs = peer.at(x, y)[peerChannel];
            if (std::abs(int(ours.at(x, y)[channel]) - (invert ? 255 - theirs : theirs)) > 1)
                return y;
        }
    return -1;
}

} // namespace pdffixture
