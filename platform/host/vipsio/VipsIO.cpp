/*
 * Registers PSD/PSB and TIFF with the host's format table and moves documents through the image
 * engine. Saving converts the document to interleaved bands, attaches channel and resource data to
 * an engine image, and lets the engine write it. Loading decodes the engine's bands into a
 * background layer and alpha channels, then applies names, resources, display info and saved
 * layers in that order. Both paths start the engine, and one flag tells the shutdown whether there
 * is anything to end.
 */
#include "VipsIO.h"

#include "EngineDisplayInfo.h"
#include "EngineLayers.h"
#include "EnginePixels.h"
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
    // The text is copied out before the buffer is cleared, so a later failure does not report this
    // one's message again.
    std::string e = vips_error_buffer();
    vips_error_clear();
    return e;
}

// Holds one reference to an engine image and drops it on every way out, including the exceptions
// thrown while saving or loading.
struct Image {
    VipsImage* im = nullptr;
    ~Image()
    {
        if (im)
            g_object_unref(im);
    }
};

void writeFile(const Document& doc, const std::string& path, uint32_t cls, const Descriptor& options)
{
    // This comes before the engine starts or the file is touched, so a mode that cannot be written
    // throws with nothing changed.
    const EngineBands bands = engineBandsOf(doc);
    ensureEngine();
    Image image;
    image.im = vips_image_new_from_memory_copy(bands.pixels.data(), bands.pixels.size(), doc.width, doc.height,
                                               bands.bands, bands.format);
    if (!image.im)
        throw HostError(kErrMemory, engineError());
    image.im->Type = bands.type;
    // The engine counts pixels per millimetre, the document per inch: 300 becomes about 11.811.
    image.im->Xres = image.im->Yres = doc.resolution / 25.4;
    // The channel classification: composite channels, then the extra ones.
    int64_t map[22] = {};
    // The mode fills just the first two bytes of its eight-byte slot; the rest stay zero.
    std::memcpy(&map[0], &bands.modeWord, sizeof bands.modeWord);
    map[1] = bands.colourMask;
    // One low bit for each extra channel: three alphas give (1 << 3) - 1 = 7.
    map[6] = int64_t((uint64_t(1) << doc.alphas.size()) - 1);
    vips_image_set_blob_copy(image.im, "photoshop-channel-map", map, sizeof map);
    // The channels' names and the plug-ins' resources.
    const std::string blocks = engineResourceBlocks(doc);
    if (!blocks.empty())
        vips_image_set_blob_copy(image.im, "photoshop-resources-data", blocks.data(), blocks.size());
    int result;
    if (cls == FourCC("TIFF")) {
        // A descriptor without this key saves uncompressed.
        const bool lzw = options.boolean(FourCC("LZWC")).value_or(false);
        result = qelvips__tiff_write(image.im, path.c_str(), lzw ? 5 : 0, 75, 1, 0, doc.resolution, doc.resolution, 0,
                                     0, 0, 0, 1, 0, 0, nullptr, -1);
    } else {
        result = qel_vips2psd(image.im, path.c_str());
    }
    // The engine's writers replace the file only with a whole image: after a
    // failure the old file is still there, and is left so.
    if (result != 0)
        throw HostError(-36, "the engine did not write " + path + ": " + engineError());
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
    DecodedBands decoded = decodeEngineImage(im);
    const size_t modes = size_t(decoded.modeChannels);
    std::vector<PlanePtr>& planes = decoded.planes;
    auto doc = std::make_unique<Document>();
    doc->width = im->Xsize;
    doc->height = im->Ysize;
    doc->mode = decoded.mode;
    doc->depth = decoded.depth;
    // Rounding to thousandths removes the floating-point residue of the conversion to millimetres
    // and back, so 72 returns as 72 and not a hair beside it. A file with no positive resolution
    // gets 72.
    doc->resolution = im->Xres > 0 ? std::round(im->Xres * 25.4 * 1000) / 1000 : 72;
    Layer bg;
    bg.id = doc->nextLayerId++;
    bg.name = "Background";
    bg.background = true;
    // The first planes are the mode's own and make up the background; the loop over the alphas
    // starts where these end.
    bg.planes.assign(planes.begin(), planes.begin() + modes);
    doc->layers.push_back(std::move(bg));
    doc->targetLayers = {doc->layers.front().id};
    std::vector<std::string> names;
    std::string layers;
    // The blob still belongs to the image, so this pointer holds only while image lives. It stays
    // null with length 0 when the file has no resources.
    const void* blocks = nullptr;
    size_t blocksLength = 0;
    if (vips_image_get_typeof(im, "photoshop-resources-data") &&
        vips_image_get_blob(im, "photoshop-resources-data", &blocks, &blocksLength) == 0) {
        names = extraChannelNames(blocks, blocksLength);
        layers = readEngineResources(blocks, blocksLength, *doc);
    }
    for (size_t b = modes; b < planes.size(); ++b) {
        doc->alphas.push_back(doc->newAlphaChannel(planes[b]));
        // Names count from the first extra channel: in an RGB file plane 3 takes name 0. A missing
        // or empty name leaves the one newAlphaChannel gave.
        const size_t k = b - modes;
        if (k < names.size() && !names[k].empty())
            doc->alphas.back().name = names[k];
    }
    // A foreign file's spot colours; the host's own layers block, restored
    // below, gives its channels' options again.
    applyDisplayInfo(blocks, blocksLength, doc->alphas);
    doc->modeVisible.assign(modes, true);
    doc->modeTargeted.assign(modes, true);
    // Only 16-bit Lab passes 2, the most its samples can shift on the way through the engine's
    // encoding; the other cases come back exactly and pass 0.
    if (!layers.empty())
        restoreLayers(*doc, layers, doc->mode == ImageMode::Lab && doc->depth == 16 ? 2 : 0);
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
    // Each name is a length byte and that many bytes: 3 a b c 0 gives "abc" and an empty name.
    // Empty names are kept, since dropping one would move the later names onto the wrong channels.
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
    // Does nothing if no file started the engine, or if it was already ended.
    if (!gEngineStarted)
        return;
    QelVips::Terminate();
    vips_shutdown();
    gEngineStarted = false;
}

void addEngineFileFormats()
{
    // Both entries share writeFile, which chooses the engine's writer by the file class it is
    // given; the readers differ in the flag that selects the TIFF or the PSD loader.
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
