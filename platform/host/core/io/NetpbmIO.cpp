// PGM and PPM exports: binary Netpbm ("P5", "P6"), maxval 255 or 65535,
// 16-bit samples big-endian as the format wants them.

#include "DocumentIO.h"
#include "../HostError.h"

#include "QelSafeSave.h"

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

} // namespace

std::string netpbmBytes(const Document& doc, int32_t channel)
{
    std::vector<PlanePtr> planes;
    if (channel == 0) {
        planes = doc.merged();
        if (doc.mode != ImageMode::RGB && !planes.empty())
            planes.resize(1);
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
