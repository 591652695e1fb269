#include "VipsIO.h"

#include "EngineResources.h"
#include "HostError.h"
#include "io/FileFormats.h"
#include "qelsdk/SPTypes.h"

#include "QelPsd.h"
#include "QelPsdLib.h"
#include "QelVips.h"
#include "QelTiff.h"

#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace qelhost {

namespace {

bool gEngineStarted = false;

// The engine starts with the first file it serves.
void ensureEngine()
{
    QelVips::InitWorld(1024, 0x20000000, 0);
    gEngineStarted = true;
}

std::string engineError()
{
    std::string e = vips_error_buffer();
    vips_error_clear();
    return e;
}

struct Image {
    VipsImage* im = nullptr;
    ~Image()
    {
        if (im)
            g_object_unref(im);
    }
};

// The planes of a document as the engine's bands: merged mode channels, then alphas.
std::vector<PlanePtr> bandsOf(const Document& doc)
{
    std::vector<PlanePtr> bands = doc.merged();
    for (const AlphaChannel& a : doc.alphas)
        bands.push_back(a.plane);
    return bands;
}

void writeFile(const Document& doc, const std::string& path, uint32_t cls, const Descriptor& options)
{
    if ((doc.mode != ImageMode::Gray && doc.mode != ImageMode::RGB) || (doc.depth != 8 && doc.depth != 16))
        throw HostError(kErrNotAvailable, "the engine's files take gray and RGB documents of 8 or 16 bits here");
    ensureEngine();
    const std::vector<PlanePtr> bands = bandsOf(doc);
    if (bands.size() > 56)
        throw HostError(kErrNotAvailable, "too many channels for the file");
    const size_t n = bands.size(), bytes = doc.depth / 8;
    std::vector<uint8_t> pixels(size_t(doc.width) * size_t(doc.height) * n * bytes);
    for (int32_t y = 0; y < doc.height; ++y)
        for (int32_t x = 0; x < doc.width; ++x)
            for (size_t b = 0; b < n; ++b) {
                const uint32_t v = bands[b]->sample(x, y);
                uint8_t* at = pixels.data() + ((size_t(y) * size_t(doc.width) + size_t(x)) * n + b) * bytes;
                if (bytes == 1)
                    *at = uint8_t(v);
                else {
                    const uint16_t s = uint16_t(v);
                    std::memcpy(at, &s, 2);
                }
            }
    Image image;
    image.im = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), doc.width, doc.height, int(n),
                                               bytes == 1 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT);
    if (!image.im)
        throw HostError(kErrMemory, engineError());
    const bool gray = doc.mode == ImageMode::Gray;
    image.im->Type = gray ? (bytes == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_GREY16)
                          : (bytes == 1 ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_RGB16);
    image.im->Xres = image.im->Yres = doc.resolution / 25.4;
    // The channel classification: composite channels, then the extra ones.
    int64_t map[22] = {};
    const int16_t mode = int16_t(gray ? (bytes == 1 ? 1 : 10) : (bytes == 1 ? 3 : 11));
    std::memcpy(&map[0], &mode, sizeof mode);
    map[1] = gray ? 1 : 7;
    map[6] = int64_t((uint64_t(1) << doc.alphas.size()) - 1);
    vips_image_set_blob_copy(image.im, "photoshop-channel-map", map, sizeof map);
    // The channels' names and the plug-ins' resources.
    const std::string blocks = engineResourceBlocks(doc);
    if (!blocks.empty())
        vips_image_set_blob_copy(image.im, "photoshop-resources-data", blocks.data(), blocks.size());
    int result;
    if (cls == FourCC("TIFF")) {
        const bool lzw = options.boolean(FourCC("LZWC")).value_or(false);
        result = qelvips__tiff_write(image.im, path.c_str(), lzw ? 5 : 0, 75, 1, 0, doc.resolution, doc.resolution, 0,
                                     0, 0, 0, 1, 0, 0, nullptr, -1);
    } else {
        result = qel_vips2psd(image.im, path.c_str());
    }
    if (result != 0) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        throw HostError(-36, "the engine did not write " + path + ": " + engineError());
    }
}

std::unique_ptr<Document> readFile(const std::string& path, bool tiff)
{
    ensureEngine();
    Image image;
    image.im = vips_image_new();
    const int result = tiff ? qelvips__tiff_read(path.c_str(), image.im, 0) : qel_psd2vips(path.c_str(), image.im);
    if (result != 0)
        throw HostError(kErrParam, "the engine cannot read " + path + ": " + engineError());
    VipsImage* im = image.im;
    const bool gray = im->Type == VIPS_INTERPRETATION_B_W || im->Type == VIPS_INTERPRETATION_GREY16;
    const bool rgb = im->Type == VIPS_INTERPRETATION_sRGB || im->Type == VIPS_INTERPRETATION_RGB16 ||
                     im->Type == VIPS_INTERPRETATION_RGB;
    const bool eight = im->BandFmt == VIPS_FORMAT_UCHAR, sixteen = im->BandFmt == VIPS_FORMAT_USHORT;
    const int modes = gray ? 1 : 3;
    if (!(gray || rgb) || !(eight || sixteen) || im->Coding != VIPS_CODING_NONE || im->Bands < modes)
        throw HostError(kErrNotAvailable, "the host opens gray and RGB files of 8 or 16 bits from the engine");
    size_t size = 0;
    void* memory = vips_image_write_to_memory(im, &size);
    if (!memory)
        throw HostError(kErrParam, "the engine cannot read " + path + ": " + engineError());
    std::unique_ptr<void, void (*)(void*)> owned(memory, g_free);
    auto doc = std::make_unique<Document>();
    doc->width = im->Xsize;
    doc->height = im->Ysize;
    doc->mode = gray ? ImageMode::Gray : ImageMode::RGB;
    doc->depth = eight ? 8 : 16;
    doc->resolution = im->Xres > 0 ? std::round(im->Xres * 25.4 * 1000) / 1000 : 72;
    const size_t n = size_t(im->Bands), bytes = eight ? 1 : 2;
    if (size < size_t(doc->width) * size_t(doc->height) * n * bytes)
        throw HostError(kErrParam, "short image from the engine");
    std::vector<PlanePtr> planes;
    for (size_t b = 0; b < n; ++b)
        planes.push_back(std::make_shared<Plane>(doc->width, doc->height, doc->depth, 0));
    const auto* base = static_cast<const uint8_t*>(memory);
    for (int32_t y = 0; y < doc->height; ++y)
        for (int32_t x = 0; x < doc->width; ++x)
            for (size_t b = 0; b < n; ++b) {
                const uint8_t* at = base + ((size_t(y) * size_t(doc->width) + size_t(x)) * n + b) * bytes;
                uint16_t s = *at;
                if (bytes == 2)
                    std::memcpy(&s, at, 2);
                planes[b]->setSample(x, y, s);
            }
    Layer bg;
    bg.id = doc->nextLayerId++;
    bg.name = "Background";
    bg.background = true;
    bg.planes.assign(planes.begin(), planes.begin() + modes);
    doc->layers.push_back(std::move(bg));
    doc->targetLayers = {doc->layers.front().id};
    std::vector<std::string> names;
    const void* blocks = nullptr;
    size_t blocksLength = 0;
    if (vips_image_get_typeof(im, "photoshop-resources-data") &&
        vips_image_get_blob(im, "photoshop-resources-data", &blocks, &blocksLength) == 0) {
        names = extraChannelNames(blocks, blocksLength);
        readEngineResources(blocks, blocksLength, *doc);
    }
    for (size_t b = size_t(modes); b < n; ++b) {
        doc->alphas.push_back(doc->newAlphaChannel(planes[b]));
        const size_t k = b - size_t(modes);
        if (k < names.size() && !names[k].empty())
            doc->alphas.back().name = names[k];
    }
    doc->modeVisible.assign(size_t(modes), true);
    doc->modeTargeted.assign(size_t(modes), true);
    return doc;
}

} // namespace

std::vector<std::string> extraChannelNames(const void* blocks, size_t length)
{
    std::vector<std::string> names;
    void* data = nullptr;
    size_t size = 0;
    if (!blocks || _psdGetFromRsrcPtr(blocks, length, QelFourCC("8BIM"), 1006, &data, &size) != 0 || !data)
        return names;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t at = 0; at < size;) {
        const size_t n = p[at++];
        if (n > size - at)
            break; // a name cut short ends the list
        names.emplace_back(reinterpret_cast<const char*>(p + at), n);
        at += n;
    }
    return names;
}

void endEngine()
{
    if (!gEngineStarted)
        return;
    QelVips::Terminate();
    vips_shutdown();
    gEngineStarted = false;
}

void addEngineFileFormats()
{
    addFileFormat({"engine psd",
                   {FourCC("Pht3"), FourCC("Pht8")},
                   {".psd", ".psb"},
                   [](const std::string& p) { return readFile(p, false); },
                   writeFile});
    addFileFormat({"engine tiff",
                   {FourCC("TIFF")},
                   {".tif", ".tiff"},
                   [](const std::string& p) { return readFile(p, true); },
                   writeFile});
}

} // namespace qelhost
