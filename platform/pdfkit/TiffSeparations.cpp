/*
 * Matches colorants to the separation files in a folder and serves rectangles of them as
 * interleaved ink samples. Open adds one entry to _planes for each colorant in order, null where
 * no file matches, so an index there is the channel number Draw uses. Open must have succeeded
 * before Draw, since it sets the page size and checks the layout that Draw's row buffer relies on.
 * The files stay open between bands until the destructor closes them.
 */
#include "TiffSeparations.h"

#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// tiffsep writes the characters a file name cannot hold as %XX.
std::string decoded(const std::string& file)
{
    std::string name;
    for (size_t i = 0; i < file.size(); i++) {
        unsigned v = 0;
        // Both characters are tested as hex digits because sscanf alone would also accept a sign
        // or a blank. "Gold%2FRed" becomes "Gold/Red", while the percent sign ending "50%" is
        // kept.
        if (file[i] == '%' && i + 2 < file.size() &&
            std::sscanf(file.substr(i + 1, 2).c_str(), "%2x", &v) == 1 &&
            std::isxdigit(static_cast<unsigned char>(file[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(file[i + 2]))) {
            name += char(v);
            i += 2;
        } else
            name += file[i];
    }
    return name;
}

} // namespace

CTiffSeparations::~CTiffSeparations()
{
    for (TIFF* t : _planes)
        if (t)
            TIFFClose(t);
}

bool CTiffSeparations::Open(const std::string& outputFile, const std::vector<std::string>& spots, int width,
                            int height, std::string& errors)
{
    const fs::path out(outputFile);
    // For "page.tif" these are "page(" and ").tif", so "page(Gold).tif" yields "Gold".
    const std::string stem = out.stem().string() + "(", tail = ")" + out.extension().string();
    std::vector<std::string> files; // the colorant names in the folder's file names
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(out.parent_path(), error)) {
        const std::string n = e.path().filename().string();
        // The strict size test rules out an empty name and keeps the two affixes from overlapping
        // in a short one.
        if (n.size() > stem.size() + tail.size() && n.compare(0, stem.size(), stem) == 0 &&
            n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
            files.push_back(n.substr(stem.size(), n.size() - stem.size() - tail.size()));
    }
    if (error) {
        errors += out.parent_path().string() + ": " + error.message() + "\n";
        return false;
    }
    std::vector<std::string> names = {"Cyan", "Magenta", "Yellow", "Black"};
    names.insert(names.end(), spots.begin(), spots.end());
    // A file serves one colorant only. The process colours are matched first, so a spot also
    // called "Cyan" finds its file taken and gets a null plane.
    std::vector<bool> taken(files.size(), false);
    _width = width, _height = height;
    for (const std::string& name : names) {
        size_t found = files.size();
        for (size_t i = 0; i < files.size() && found == files.size(); i++)
            if (!taken[i] && decoded(files[i]) == name)
                found = i;
        if (found == files.size()) {
            _planes.push_back(nullptr);
            continue;
        }
        taken[found] = true;
        // The path is rebuilt from the undecoded name, the one the folder holds.
        const std::string path = (out.parent_path() / (stem + files[found] + tail)).string();
        TIFF* t = TIFFOpen(path.c_str(), "r");
        uint32_t w = 0, h = 0;
        uint16_t spp = 0, bps = 0, compression = 0;
        if (t) {
            // Missing dimensions stay 0 and fail the comparison below; for the other three tags
            // libtiff supplies the TIFF default.
            TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
            TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
            TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
            TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
            TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
        }
        // Stored before the checks, so that the destructor closes a file that is then refused.
        _planes.push_back(t);
        // One 8-bit sample a pixel makes a scanline exactly `width` bytes, the size of Draw's
        // buffer. Without compression libtiff can go straight to any row, which reading in bands
        // needs.
        if (!t || int(w) != width || int(h) != height || spp != 1 || bps != 8 ||
            compression != COMPRESSION_NONE) {
            errors += path + ": not the page's 8-bit uncompressed plane\n";
            return false;
        }
    }
    return true;
}

bool CTiffSeparations::Draw(int x0, int y0, int x1, int y1, uint8_t* buffer, int64_t rowBytes, int channels,
                            int bits, std::string& errors)
{
    // The start must lie on the page, but the far edges may pass it and are clipped below: on a
    // page 100 wide, columns 90 to 120 give 10, and the rest of the buffer row is not written.
    if (x0 < 0 || y0 < 0 || x0 >= _width || y0 >= _height || x1 <= x0 || y1 <= y0 ||
        (bits != 8 && bits != 16)) {
        errors += "rectangle outside the page\n";
        return false;
    }
    const int w = std::min(x1, _width) - x0, h = std::min(y1, _height) - y0, bytes = bits / 8;
    std::vector<uint8_t> line(static_cast<size_t>(_width));
    for (int y = 0; y < h; y++) {
        uint8_t* row = buffer + y * rowBytes;
        for (int c = 0; c <= channels; c++) {
            TIFF* plane = c < channels && size_t(c) < _planes.size() ? _planes[size_t(c)] : nullptr;
            if (plane && TIFFReadScanline(plane, line.data(), uint32_t(y0 + y), 0) < 0) {
                errors += "cannot read row " + std::to_string(y0 + y) + " of a separation\n";
                return false;
            }
            for (int x = 0; x < w; x++) {
                // Alpha is opaque; a plane without a file carries no ink.
                const uint8_t v = c == channels ? 255 : plane ? uint8_t(255 - line[size_t(x0 + x)]) : 0;
                // With four channels at 8 bits, pixel 2 of channel 1 lands at byte 2 * 5 + 1 = 11.
                uint8_t* at = row + (int64_t(x) * (channels + 1) + c) * bytes;
                if (bytes == 2) {
                    // 257 maps the 8-bit range exactly onto 16 bits: 255 becomes 65535 and 128
                    // becomes 32896.
                    const uint16_t s = uint16_t(v * 257);
                    std::memcpy(at, &s, 2);
                } else
                    *at = v;
            }
        }
    }
    return true;
}
