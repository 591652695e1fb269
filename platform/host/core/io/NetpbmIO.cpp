// PGM and PPM exports: binary Netpbm ("P5", "P6"), maxval 255 or 65535,
// 16-bit samples big-endian as the format wants them.

#include "../ColorConvert.h"
#include "../HostError.h"
#include "DocumentIO.h"

#include "QelSafeSave.h"

#include <algorithm>
#include <cmath>

namespace qelhost {

namespace {

void sample(std::string& out, uint32_t v, int32_t depth)
{
    if (depth == 16) {
        out += char((v >> 8) & 0xFF);
        out += char(v & 0xFF);
    } else if (depth == 1) {
        out += char(v ? 0 : 255); // bitmap: a set bit is black
    } else {
        out += char(v);
    }
}

// The colour-space suite's number of a mode whose composite is converted
// to RGB for the PPM, -1 for a mode that is written as it is (RGB, and the
// one channel of Gray and Bitmap) or has no composite here.
int16_t convertedSpace(ImageMode mode)
{
    switch (mode) {
    case ImageMode::CMYK:
        return 2;
    case ImageMode::Lab:
        return 3;
    case ImageMode::HSB:
        return 1;
    case ImageMode::HSL:
        return 5;
    default:
        return -1;
    }
}

const char* modeName(ImageMode mode)
{
    switch (mode) {
    case ImageMode::Indexed:
        return "Indexed";
    case ImageMode::Multichannel:
        return "Multichannel";
    case ImageMode::Duotone:
        return "Duotone";
    default:
        return "this";
    }
}

// The composite of a CMYK, Lab, HSB or HSL document as RGB through the
// host's colour conversions, at the document's depth.
std::string convertedBytes(const Document& doc, const std::vector<PlanePtr>& planes, int16_t space,
                           const std::string& header)
{
    const int32_t depth = planes[0]->depth;
    const double full = depth == 16 ? 65535.0 : 255.0;
    // The suite's layout: CMYK in samples 0 to 3, the three-component spaces in 1 to 3.
    const size_t first = space == 2 ? 0 : 1;
    std::string out = header;
    for (int32_t y = 0; y < doc.height; ++y)
        for (int32_t x = 0; x < doc.width; ++x) {
            double s[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < planes.size() && first + i < 4; ++i)
                s[first + i] = planes[i]->sample(x, y) * 255.0 / full;
            const RGB rgb = toRGB(space, fromSamples(space, s));
            for (double c : rgb)
                sample(out, uint32_t(std::lround(std::clamp(c, 0.0, 1.0) * full)), depth);
        }
    return out;
}

} // namespace

std::string netpbmBytes(const Document& doc, int32_t channel)
{
    std::vector<PlanePtr> planes;
    if (channel == 0) {
        const int16_t space = convertedSpace(doc.mode);
        const bool asItIs =
            doc.mode == ImageMode::RGB || doc.mode == ImageMode::Gray || doc.mode == ImageMode::Bitmap;
        if (space < 0 && !asItIs)
            throw HostError(kErrParam, std::string("export merged: a ") + modeName(doc.mode) +
                                           " document has no composite to write; export its channels "
                                           "(export N file.pgm)");
        planes = doc.merged();
        const size_t needed = space == 2 ? 4 : space >= 0 ? 3 : doc.mode == ImageMode::RGB ? 3 : 1;
        if (planes.size() < needed)
            throw HostError(kErrNoSuchObject, "no such channel");
        planes.resize(needed);
        if (space >= 0) {
            const int32_t depth = planes[0]->depth;
            return convertedBytes(doc, planes, space,
                                  "P6\n" + std::to_string(doc.width) + " " + std::to_string(doc.height) +
                                      "\n" + (depth == 16 ? "65535" : "255") + "\n");
        }
    } else {
        PlanePtr p = const_cast<Document&>(doc).channelPlane(channel);
        if (p)
            planes.push_back(p);
    }
    if (planes.empty())
        throw HostError(kErrNoSuchObject, "no such channel");
    const int32_t depth = planes[0]->depth;
    std::string out = std::string(planes.size() == 3 ? "P6" : "P5") + "\n" + std::to_string(doc.width) + " " +
                      std::to_string(doc.height) + "\n" + (depth == 16 ? "65535" : "255") + "\n";
    for (int32_t y = 0; y < doc.height; ++y)
        for (int32_t x = 0; x < doc.width; ++x)
            for (const PlanePtr& p : planes)
                sample(out, p->sample(x, y), depth);
    return out;
}

void exportNetpbm(const Document& doc, int32_t channel, const std::string& path)
{
    const std::string bytes = netpbmBytes(doc, channel);
    const int err = qelfolders::SaveFile(path, bytes.data(), bytes.size());
    if (err)
        throw HostError(-36, "cannot write " + path + ": errno " + std::to_string(err));
}

} // namespace qelhost
