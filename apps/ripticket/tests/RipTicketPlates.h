#pragma once

// What the qelRipTicket tests share: the program run on a ticket, and the
// plates of a TIFF it wrote as libtiff reads them (size, samples, bits, the
// names of the Photoshop channel-names resource and the samples of chosen
// pixels).

#include "PeerProgram.h"
#include "RipTicketRun.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ripticket {

struct TPlates {
    uint32_t width = 0, height = 0;
    uint16_t samples = 0, bits = 0;
    std::vector<std::string> names;           // Photoshop resource 1006
    std::vector<std::string> inkNames;        // the InkNames tag
    std::vector<std::vector<uint8_t>> pixels; // the samples of the pixels asked for
};

// The names of resource 1006 in a Photoshop resource blob.
inline std::vector<std::string> ChannelNames(const uint8_t* p, uint32_t size)
{
    std::vector<std::string> names;
    for (uint32_t at = 0; at + 12 <= size;) {
        const uint32_t id = uint32_t(p[at + 4]) << 8 | p[at + 5];
        const uint32_t nameField = (uint32_t(p[at + 6]) + 2) & ~1u;
        const uint32_t sizeAt = at + 6 + nameField;
        if (sizeAt + 4 > size)
            break;
        const uint32_t length = uint32_t(p[sizeAt]) << 24 | uint32_t(p[sizeAt + 1]) << 16 |
                                uint32_t(p[sizeAt + 2]) << 8 | p[sizeAt + 3];
        const uint32_t data = sizeAt + 4;
        if (length > size - data)
            break;
        if (id == 1006)
            for (uint32_t i = data; i < data + length; i += 1 + p[i])
                names.emplace_back(reinterpret_cast<const char*>(p + i + 1),
                                   std::min<uint32_t>(p[i], data + length - i - 1));
        at = data + length + (length & 1);
    }
    // Every name as the block holds it: a pad byte counted in the block's
    // size would read as an empty last name.
    return names;
}

inline TPlates ReadPlates(const std::filesystem::path& file, const std::vector<std::pair<uint32_t, uint32_t>>& points)
{
    TPlates t;
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif)
        return t;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
    uint32_t size = 0;
    void* blob = nullptr;
    if (TIFFGetField(tif, TIFFTAG_PHOTOSHOP, &size, &blob) && blob)
        t.names = ChannelNames(static_cast<const uint8_t*>(blob), size);
    char* inks = nullptr;
    uint16_t inkCount = 0;
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_NUMBEROFINKS, &inkCount) &&
        TIFFGetField(tif, TIFFTAG_INKNAMES, &inks) && inks)
        for (uint16_t i = 0; i < inkCount; ++i) {
            t.inkNames.emplace_back(inks);
            inks += t.inkNames.back().size() + 1;
        }
    // Compressed rows are read in order, each point from its row.
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)));
    t.pixels.resize(points.size());
    for (uint32_t y = 0; y < t.height; ++y) {
        if (TIFFReadScanline(tif, row.data(), y, 0) != 1)
            break;
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].second == y)
                t.pixels[i].assign(row.begin() + long(points[i].first) * t.samples,
                                   row.begin() + long(points[i].first + 1) * t.samples);
    }
    TIFFClose(tif);
    return t;
}

} // namespace ripticket
