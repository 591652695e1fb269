// qelMakeSampleImages <folder> (or --help): writes the sample images the scripts and
// the sample ticket of samples/ read, LZW-compressed TIFF files as the
// image engine writes them (CMYK samples 0 for no ink, extra channels 255
// for no ink, their names and colours in the Photoshop resources 1006 and
// 1007 of tag 34377):
//
//   design.tif  480 x 360 pixels at 150 dpi, CMYK at 8 bits with two spot
//               channels, "Gold" and "Scarlet": solid cyan waves on a
//               yellow ground, solid magenta dots (where a dot meets a
//               wave the trapping sample has a border to spread cyan
//               over), a black frame, a gold lattice and a scarlet flower
//               in the middle.
//   ramp.tif    512 x 128 pixels at 150 dpi, 8-bit Gray: a ramp from white
//               on the left to black on the right.
//   indexed-palette.tif, indexed-palette.psd
//               320 x 240 pixels at 150 dpi, 8-bit indexed with five palette
//               colours: paper, navy stripes, red diamonds, gold dots and a
//               green border (the PSD's rows PackBits-compressed).
//
// The files in samples/ were written by this program; the test
// samples.images_current runs it again and compares the bytes.
#include "QelSafeSave.h"

#include <tiffio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 480, kHeight = 360;
constexpr double kResolution = 150;
constexpr double kPi = 3.14159265358979323846;

// "<path>: cannot write: <the system's reason>" on standard error.
void cannotWrite(const std::string& path, int error)
{
    std::fprintf(stderr, "%s: cannot write: %s\n", path.c_str(), std::strerror(error ? error : EIO));
}

// Ink from 0 (none) to 1 (full) as an extra channel stores it: 255 no ink.
uint8_t sample(double ink)
{
    ink = std::fmin(1.0, std::fmax(0.0, ink));
    return uint8_t(std::lround(255 * (1 - ink)));
}

double smoothStep(double edge0, double edge1, double x)
{
    const double t = std::fmin(1.0, std::fmax(0.0, (x - edge0) / (edge1 - edge0)));
    return t * t * (3 - 2 * t);
}

// Distance from the middle, and whether a point lies inside the frame.
double centreDistance(double x, double y)
{
    return std::hypot(x - kWidth / 2.0, y - kHeight / 2.0);
}
bool insideFrame(double x, double y)
{
    return x > 24 && x < kWidth - 24 && y > 24 && y < kHeight - 24;
}

double cyanWaves(double x, double y)
{
    const double wave = std::sin((y + 18 * std::sin(x * 2 * kPi / 160)) * 2 * kPi / 60);
    return insideFrame(x, y) ? smoothStep(0.3, 0.4, wave) : 0;
}

double magentaDots(double x, double y)
{
    const double cx = std::fmod(x, 40) - 20, cy = std::fmod(y, 40) - 20;
    return insideFrame(x, y) ? 1 - smoothStep(6.5, 7.5, std::hypot(cx, cy)) : 0;
}

double yellowGround(double x, double y)
{
    return insideFrame(x, y) ? 0.25 : 0.1;
}

double blackFrame(double x, double y)
{
    const double edge = std::fmin(std::fmin(x, kWidth - x), std::fmin(y, kHeight - y));
    return edge > 12 && edge < 22 ? 0.9 : 0;
}

double goldLattice(double x, double y)
{
    const double a = std::fabs(std::fmod(x + y, 60) - 30), b = std::fabs(std::fmod(x - y + 600, 60) - 30);
    return insideFrame(x, y) && (a < 2 || b < 2) ? 1 : 0;
}

double scarletFlower(double x, double y)
{
    const double r = centreDistance(x, y);
    const double angle = std::atan2(y - kHeight / 2.0, x - kWidth / 2.0);
    const double petals = 70 + 35 * std::cos(5 * angle);
    return 1 - smoothStep(petals - 2, petals + 2, r);
}

double ramp(double x, double)
{
    return x / 512;
}

// One Photoshop resource block: signature, id, an empty name, the size,
// the data padded to an even length.
void block(std::string& out, uint16_t id, const std::string& data)
{
    const auto put16 = [&](uint32_t v) { out += char(v >> 8 & 0xFF), out += char(v & 0xFF); };
    out += "8BIM";
    put16(id);
    put16(0);
    put16(uint32_t(data.size()) >> 16);
    put16(uint32_t(data.size()) & 0xFFFF);
    out += data;
    if (data.size() & 1)
        out += '\0';
}

struct Spot {
    const char* name;
    double (*ink)(double, double);
    uint16_t red, green, blue; // 0 to 65535
};

// The file through a temporary beside it; false after saying why.
bool write(const std::string& path, int width, int height, uint16_t photometric,
           const std::vector<double (*)(double, double)>& inks, const std::vector<Spot>& spots)
{
    qelfolders::PendingSave save(path);
    TIFF* tif = save.error() ? nullptr : TIFFFdOpen(dup(save.fd()), save.path().c_str(), "w");
    if (!tif) {
        cannotWrite(path, save.error() ? save.error() : errno);
        return false;
    }
    const uint16_t samples = uint16_t(inks.size() + spots.size());
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    if (photometric == PHOTOMETRIC_SEPARATED)
        TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, uint16_t(2));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(kResolution));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(kResolution));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (!spots.empty()) {
        const std::vector<uint16_t> extra(spots.size(), EXTRASAMPLE_UNSPECIFIED);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(extra.size()), extra.data());
        // 1006: the names as Pascal strings; 1007: a record a channel (RGB
        // colour space 0, three components and a fourth of 0, opacity 100,
        // kind 2 spot, a pad byte).
        std::string names, display, blocks;
        for (const Spot& s : spots) {
            names += char(std::string(s.name).size());
            names += s.name;
            for (uint16_t v : {uint16_t(0), s.red, s.green, s.blue, uint16_t(0), uint16_t(100)})
                display += char(v >> 8), display += char(v & 0xFF);
            display += char(2);
            display += char(0);
        }
        block(blocks, 1006, names);
        block(blocks, 1007, display);
        TIFFSetField(tif, TIFFTAG_PHOTOSHOP, uint32_t(blocks.size()), blocks.data());
    }
    std::vector<uint8_t> row(size_t(width) * samples);
    bool ok = true;
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &row[size_t(x) * samples];
            size_t i = 0;
            // Mode channels: 0 no ink (Gray: 255 white, as light is stored).
            for (auto ink : inks) {
                const double v = std::fmin(1.0, std::fmax(0.0, ink(x + 0.5, y + 0.5)));
                p[i++] = uint8_t(std::lround(255 * (photometric == PHOTOMETRIC_MINISBLACK ? 1 - v : v)));
            }
            for (const Spot& s : spots)
                p[i++] = sample(s.ink(x + 0.5, y + 0.5));
        }
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(tif);
    if (const int error = ok ? save.Commit() : EIO) {
        std::fprintf(stderr, "%s: not saved: %s\n", path.c_str(), std::strerror(error));
        return false;
    }
    std::printf("%s: %d x %d pixels, %u channels\n", path.c_str(), width, height, unsigned(samples));
    return true;
}

// The indexed motif: a palette index a pixel.
constexpr int kIndexedWidth = 320, kIndexedHeight = 240;
constexpr uint8_t kPalette[5][3] = {
    {250, 246, 236}, {30, 40, 110}, {200, 30, 40}, {212, 175, 55}, {40, 130, 70}};

uint8_t motifIndex(int x, int y)
{
    const int edge = std::min(std::min(x, kIndexedWidth - 1 - x), std::min(y, kIndexedHeight - 1 - y));
    if (edge < 8)
        return 4;
    if (std::hypot(std::fmod(x, 32) - 16, std::fmod(y, 32) - 16) < 4)
        return 3;
    if (std::abs(x % 64 - 32) + std::abs(y % 64 - 32) < 14)
        return 2;
    return (y / 12) % 4 == 0 ? 1 : 0;
}

// PackBits: runs of two or more equal bytes as one, the rest as literals.
std::string packBits(const uint8_t* row, int length)
{
    std::string out;
    for (int i = 0; i < length;) {
        int run = 1;
        while (i + run < length && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            out += char(257 - run), out += char(row[i]);
            i += run;
            continue;
        }
        int literal = 1;
        while (i + literal < length && literal < 128 &&
               !(i + literal + 1 < length && row[i + literal] == row[i + literal + 1]))
            ++literal;
        out += char(literal - 1);
        out.append(reinterpret_cast<const char*>(row + i), size_t(literal));
        i += literal;
    }
    return out;
}

bool saveBytes(const std::string& path, const std::string& bytes)
{
    qelfolders::PendingSave save(path);
    FILE* f = save.error() ? nullptr : save.stream();
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        cannotWrite(path, save.error() ? save.error() : errno);
        return false;
    }
    if (const int error = save.Commit()) {
        cannotWrite(path, error);
        return false;
    }
    std::printf("%s: %d x %d pixels, indexed\n", path.c_str(), kIndexedWidth, kIndexedHeight);
    return true;
}

bool writeIndexedTiff(const std::string& path)
{
    qelfolders::PendingSave save(path);
    TIFF* tif = save.error() ? nullptr : TIFFFdOpen(dup(save.fd()), save.path().c_str(), "w");
    if (!tif) {
        cannotWrite(path, save.error() ? save.error() : errno);
        return false;
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kIndexedWidth));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kIndexedHeight));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(16));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(kResolution));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(kResolution));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<uint16_t> map[3];
    for (int c = 0; c < 3; ++c) {
        map[c].assign(256, 0);
        for (int i = 0; i < 5; ++i)
            map[c][size_t(i)] = uint16_t(kPalette[i][c] * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    std::vector<uint8_t> row(kIndexedWidth);
    bool ok = true;
    for (int y = 0; ok && y < kIndexedHeight; ++y) {
        for (int x = 0; x < kIndexedWidth; ++x)
            row[size_t(x)] = motifIndex(x, y);
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(tif);
    if (const int error = ok ? save.Commit() : EIO) {
        std::fprintf(stderr, "%s: not saved: %s\n", path.c_str(), std::strerror(error));
        return false;
    }
    std::printf("%s: %d x %d pixels, indexed\n", path.c_str(), kIndexedWidth, kIndexedHeight);
    return true;
}

// A PSD file of mode 2 (indexed): header, the 768-byte palette, no
// resources, no layers, and the PackBits rows after their byte counts.
bool writeIndexedPsd(const std::string& path)
{
    std::string out;
    const auto put = [&](uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            out += char(v >> (8 * i) & 0xFF);
    };
    out += "8BPS";
    put(1, 2);
    put(0, 6);
    put(1, 2);
    put(kIndexedHeight, 4);
    put(kIndexedWidth, 4);
    put(8, 2);
    put(2, 2);
    put(768, 4);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            out += char(i < 5 ? kPalette[i][c] : 0);
    put(0, 4);
    put(0, 4);
    put(1, 2);
    std::vector<std::string> rows;
    std::vector<uint8_t> row(kIndexedWidth);
    for (int y = 0; y < kIndexedHeight; ++y) {
        for (int x = 0; x < kIndexedWidth; ++x)
            row[size_t(x)] = motifIndex(x, y);
        rows.push_back(packBits(row.data(), kIndexedWidth));
        put(uint32_t(rows.back().size()), 2);
    }
    for (const std::string& r : rows)
        out += r;
    return saveBytes(path, out);
}

} // namespace

int main(int argc, char** argv)
{
    const char* const usage = "usage: qelMakeSampleImages <folder>\n";
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s\n"
                        "Writes the sample images design.tif, ramp.tif, indexed-palette.tif and\n"
                        "indexed-palette.psd into the folder, which must exist (a file of the same name\n"
                        "there is replaced), and prints each with its size.\n"
                        "Exit status 0; 1 when the folder is missing or an image cannot be written;\n"
                        "2 for a wrong command line.\n",
                        usage);
            return 0;
        }
    // An option this program does not know is a wrong command line, never a folder's name.
    std::string wrong;
    for (int i = 1; i < argc && wrong.empty(); ++i)
        if (argv[i][0] == '-')
            wrong = std::string("unknown option ") + argv[i];
    if (wrong.empty() && argc != 2)
        wrong = argc < 2 ? std::string("no folder named")
                         : std::string("one folder only, not ") + argv[1] + " and " + argv[2];
    if (!wrong.empty()) {
        std::fprintf(stderr, "qelMakeSampleImages: %s\n%s", wrong.c_str(), usage);
        return 2;
    }
    const std::string folder = argv[1];
    // The folder is the user's to make: say so when it is not one.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT)
            std::fprintf(stderr, "qelMakeSampleImages: the folder %s does not exist\n", folder.c_str());
        else
            std::fprintf(stderr, "qelMakeSampleImages: %s: %s\n", folder.c_str(), std::strerror(error));
        return 1;
    }
    if (!S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "qelMakeSampleImages: %s is not a folder\n", folder.c_str());
        return 1;
    }
    const bool design = write(folder + "/design.tif", kWidth, kHeight, PHOTOMETRIC_SEPARATED,
                              {cyanWaves, magentaDots, yellowGround, blackFrame},
                              {{"Gold", goldLattice, 212 * 257, 175 * 257, 55 * 257},
                               {"Scarlet", scarletFlower, 255 * 257, 36 * 257, 0}});
    const bool gray = write(folder + "/ramp.tif", 512, 128, PHOTOMETRIC_MINISBLACK, {ramp}, {});
    const bool tiff = writeIndexedTiff(folder + "/indexed-palette.tif");
    const bool psd = writeIndexedPsd(folder + "/indexed-palette.psd");
    return design && gray && tiff && psd ? 0 : 1;
}
