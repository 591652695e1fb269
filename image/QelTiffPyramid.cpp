// Pyramid TIFF output: the full-size directory and half-size layers, each in
// a temporary file until all are appended to the output. Each temporary file
// is made with its descriptor (never reopened by its name), read back through
// that descriptor and removed when the write ends, also after a failure.
// Layer tiles are averaged 2 by 2 from the tiles of the layer above as they
// arrive; at most 1,000 partly filled tiles a layer are kept.

#include "QelTiffWriteState.h"

#include <glib/gstdio.h>
#include <unistd.h>

#include <cstring>

namespace qeltiff {

namespace {

// Makes every pyramid layer in one pass over the full-size tiles. `BuildPyramid` sizes the layers
// and opens a write handle for each, `PyramidTile` feeds a full-size tile to layer 0, and
// `AssemblePyramid` closes the handles and copies the directories into the output, so they must
// run in that order. A layer tile that fills up is written and handed by recursion to the next
// smaller layer. The three share their state through `TiffWriteState`, and nothing here locks it,
// so calls must come one at a time.
constexpr const char* kDomain = "vips2tiff";
// Bounds the memory of a layer: with 256 by 256 tiles of 3 bytes a pixel, a slot holds 196,608
// bytes, so 1,000 of them come to about 197 MB.
constexpr int kSlots = 1000;

// A temporary file kept open by its descriptor and removed at the end.
struct TempTiff {
    std::string name;
    int fd = -1;

    ~TempTiff()
    {
        // After a successful `reopen` `fd` is -1, because the read handle closes the descriptor;
        // closing it here too could hit an unrelated file that was given the same number.
        if (fd >= 0)
            close(fd);
        if (!name.empty())
            g_unlink(name.c_str());
    }

    // A write handle on a copy of the descriptor, so that the file can be
    // read back through the descriptor after the handle is closed.
    TIFF* open(bool bigtiff)
    {
        GError* error = nullptr;
        gchar* path = nullptr;
        fd = g_file_open_tmp("qelvips-XXXXXX.tif", &path, &error);
        if (fd < 0) {
            vips_error(kDomain, "unable to open \"%s\" for output", error ? error->message : "temporary file");
            g_clear_error(&error);
            return nullptr;
        }
        // Set before the steps that can still fail, so that the destructor removes the file after
        // those failures as well.
        name = path;
        g_free(path);
        // `TIFFClose` closes the descriptor its handle was opened on. Writing through a duplicate
        // leaves `fd` open for `reopen`.
        const int copy = dup(fd);
        TIFF* tif = copy >= 0 ? TIFFFdOpen(copy, name.c_str(), bigtiff ? "w8" : "w") : nullptr;
        if (!tif) {
            if (copy >= 0)
                close(copy);
            vips_error(kDomain, "unable to open \"%s\" for output", name.c_str());
        }
        return tif;
    }

    // A read handle through the kept descriptor, which it then owns.
    TIFF* reopen()
    {
        // A duplicated descriptor shares its file offset with the original, so `fd` stands where
        // the writing left it and must go back to the start. Since success gives `fd` away, a
        // second call fails here.
        if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0) {
            vips_error(kDomain, "unable to open \"%s\" for input", name.c_str());
            return nullptr;
        }
        TIFF* tif = TIFFFdOpen(fd, name.c_str(), "r");
        if (!tif) {
            vips_error(kDomain, "unable to open \"%s\" for input", name.c_str());
            return nullptr;
        }
        fd = -1;
        return tif;
    }
};

// A layer tile being put together from four quarters. It can be taken for another tile when it was
// never used or when `quarters` is 15; `used` is not cleared again, so a full slot keeps its
// position until it is taken over.
struct Slot {
    bool used = false;
    int x = 0, y = 0;
    unsigned quarters = 0; // top-left 1, top-right 2, bottom-left 4, bottom-right 8
    std::vector<uint8_t> pixels;
};

using Average = void (*)(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, int width,
                         int height, int samples);

// Reads 2 * `width` columns and 2 * `height` lines of `in`, which must all exist. `Sum` is wider
// than `T` so that four samples cannot overflow: four of 65535 make 262140. Integers are shifted,
// not rounded to nearest: 1, 2, 2, 2 sum to 7 and give 1.
template <class T, class Sum> void averageOf(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride,
                                             int width, int height, int samples)
{
    for (int y = 0; y < height; ++y) {
        const T* a = reinterpret_cast<const T*>(in + size_t(2 * y) * inStride);
        const T* b = reinterpret_cast<const T*>(in + size_t(2 * y + 1) * inStride);
        T* q = reinterpret_cast<T*>(out + size_t(y) * outStride);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < samples; ++c) {
                const size_t i = size_t(2 * x) * samples + c;
                const size_t j = i + samples;
                const Sum sum = Sum(a[i]) + Sum(a[j]) + Sum(b[i]) + Sum(b[j]);
                if constexpr (std::is_floating_point_v<T>)
                    q[size_t(x) * samples + c] = T(sum * 0.25);
                else
                    q[size_t(x) * samples + c] = T(sum >> 2);
            }
    }
}

// LabQ keeps lightness in an unsigned byte and the two colour axes in signed ones. Bytes 255, 255,
// 1, 1 on a colour axis mean -1, -1, 1, 1 and average to 0; taken as unsigned they would give 128.
void averageLabQ(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, int width, int height,
                 int samples)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = in + size_t(2 * y) * inStride;
        const uint8_t* b = in + size_t(2 * y + 1) * inStride;
        uint8_t* q = out + size_t(y) * outStride;
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(2 * x) * samples;
            const size_t j = i + size_t(samples);
            uint8_t* p = q + size_t(x) * samples;
            p[0] = uint8_t((a[i] + a[j] + b[i] + b[j]) >> 2);
            for (int c = 1; c < 3; ++c)
                p[c] = uint8_t(int8_t((int8_t(a[i + c]) + int8_t(a[j + c]) + int8_t(b[i + c]) + int8_t(b[j + c])) >> 2));
            // The fourth byte packs the low bits of the other three, so it cannot be averaged as a
            // number; the layers drop that extra precision.
            p[3] = 0;
            for (int c = 4; c < samples; ++c)
                p[c] = uint8_t((a[i + c] + a[j + c] + b[i + c] + b[j + c]) >> 2);
        }
    }
}

} // namespace

struct PyramidLayer {
    int width = 0;
    int height = 0;
    int sub = 2;
    TempTiff file;
    TIFF* tif = nullptr;
    std::vector<uint8_t> tbuf;
    std::vector<Slot> slots;
};

class TiffPyramid {
public:
    TempTiff full;
    std::vector<std::unique_ptr<PyramidLayer>> layers;
    Average average = nullptr;
    size_t pixelBytes = 0;

    ~TiffPyramid()
    {
        // Runs before the members are destroyed, so the handles are closed before their files are
        // removed. The full-size handle is in `s.tif`, not here.
        for (auto& layer : layers)
            if (layer->tif)
                TIFFClose(layer->tif);
    }
};

namespace {

int writeLayerTile(TiffWriteState& s, PyramidLayer& layer, const Slot& slot);

// A tile of the layer above (`area` in that layer's pixels, its pixels at
// `data` with `stride` bytes a line) arrives at layer `index`.
int newTile(TiffWriteState& s, size_t index, const VipsRect& area, const uint8_t* data, size_t stride)
{
    // `area` must be one tile on the grid of the layer above, cut at its edges, so that its half
    // falls within a single quarter of one tile here. Running past the last layer ends the
    // recursion.
    TiffPyramid& p = *s.layers;
    if (index >= p.layers.size())
        return 0;
    PyramidLayer& layer = *p.layers[index];
    const VipsRect half = {area.left / 2, area.top / 2, area.width / 2, area.height / 2};
    // An odd last column or row is dropped, as in the layer's own size. With an image 513 wide and
    // 256-pixel tiles, the last tile is 1 wide and halves to nothing, and the layer is 256 wide,
    // so no quarter waits for it.
    if (half.width <= 0 || half.height <= 0)
        return 0;
    const int tx = half.left / s.tilew * s.tilew;
    const int ty = half.top / s.tileh * s.tileh;
    Slot* slot = nullptr;
    // The search for an open slot covers all of them before a free one is taken; otherwise one
    // tile's quarters could be spread over two slots and neither would fill.
    for (Slot& candidate : layer.slots)
        if (candidate.used && candidate.x == tx && candidate.y == ty) {
            slot = &candidate;
            break;
        }
    if (!slot) {
        for (Slot& candidate : layer.slots)
            if (!candidate.used || candidate.quarters == 15) {
                slot = &candidate;
                break;
            }
        if (!slot) {
            vips_error(kDomain, "%s", "layer buffer exhausted -- try making TIFF output tiles smaller");
            return -1;
        }
        slot->used = true;
        slot->x = tx;
        slot->y = ty;
        slot->quarters = 0;
        slot->pixels.assign(size_t(s.tilew) * size_t(s.tileh) * p.pixelBytes, 0);
        const int qw = s.tilew / 2, qh = s.tileh / 2;
        // Quarters wholly outside the layer will get no pixels, so they count as filled from the
        // start. In a layer 300 wide with 256-pixel tiles, the tile at 256 has its right half
        // start at 384, so bits 2 and 8 are set at once; without them the tile would never reach
        // 15.
        for (unsigned q = 0; q < 4; ++q) {
            const int left = tx + (q & 1 ? qw : 0);
            const int top = ty + (q & 2 ? qh : 0);
            if (left >= layer.width || top >= layer.height)
                slot->quarters |= 1u << q;
        }
    }
    const int dx = half.left - tx;
    const int dy = half.top - ty;
    // For 256-pixel tiles, an area at left 768, top 0 halves to 384, 0: the tile is at 256, `dx`
    // is 128, and the bit is 2, top-right.
    const unsigned bit = 1u << ((dx >= s.tilew / 2 ? 1 : 0) + (dy >= s.tileh / 2 ? 2 : 0));
    // Reached when the same area arrives twice while its slot still holds the tile.
    if (slot->quarters & bit) {
        vips_error(kDomain, "%s", "internal error #9876345");
        return -1;
    }
    const size_t line = size_t(s.tilew) * p.pixelBytes;
    p.average(data, stride, slot->pixels.data() + size_t(dy) * line + size_t(dx) * p.pixelBytes, line, half.width,
              half.height, int(p.pixelBytes / vips_format_sizeof(s.im->BandFmt)));
    slot->quarters |= bit;
    if (slot->quarters != 15)
        return 0;
    if (writeLayerTile(s, layer, *slot))
        return -1;
    // Trimmed to the layer, so the zero padding of an edge tile is not averaged into the next one.
    // The slot's pixels stay valid during the recursion, which only takes slots of deeper layers.
    const VipsRect done = {tx, ty, std::min(s.tilew, layer.width - tx), std::min(s.tileh, layer.height - ty)};
    return newTile(s, index + 1, done, slot->pixels.data(), line);
}

int writeLayerTile(TiffWriteState& s, PyramidLayer& layer, const Slot& slot)
{
    const size_t line = size_t(s.tilew) * s.layers->pixelBytes;
    const int width = std::min(s.tilew, layer.width - slot.x);
    // The buffer serves every tile of the layer. Without clearing, an edge tile would carry pixels
    // of an earlier tile beyond the layer's right and bottom edges.
    std::fill(layer.tbuf.begin(), layer.tbuf.end(), 0);
    // Conversion goes into `tbuf` and leaves the slot in the image's own sample format, which the
    // averaging for the next layer needs.
    for (int y = 0; y < s.tileh && slot.y + y < layer.height; ++y)
        s.convert(layer.tbuf.data() + size_t(y) * s.tls, slot.pixels.data() + size_t(y) * line, width, s.client);
    if (TIFFWriteTile(layer.tif, layer.tbuf.data(), uint32_t(slot.x), uint32_t(slot.y), 0, 0) < 0) {
        vips_error(kDomain, "%s", "TIFF write tile failed");
        return -1;
    }
    return 0;
}

Average averageFor(VipsImage* im)
{
    // Tested before the band format, since LabQ images also have uchar bands and would otherwise
    // get the plain unsigned average.
    if (im->Coding == VIPS_CODING_LABQ)
        return averageLabQ;
    switch (im->BandFmt) {
    case VIPS_FORMAT_UCHAR:
        return averageOf<uint8_t, uint32_t>;
    case VIPS_FORMAT_USHORT:
        return averageOf<uint16_t, uint32_t>;
    case VIPS_FORMAT_SHORT:
        return averageOf<int16_t, int32_t>;
    default:
        return averageOf<float, double>;
    }
}

// Copies one temporary directory into the output: the size, layout and
// sample tags, the profile, and every tile decoded and encoded again.
bool append(TiffWriteState& s, TIFF* out, TempTiff& file)
{
    TIFF* in = file.reopen();
    if (!in)
        return false;
    // `TIFFGetField` stores through an untyped pointer, so each tag must be read into a variable
    // of its own width; hence separate groups for 16-bit, 32-bit and float tags. A tag that is not
    // set in the source is left out.
    const ttag_t shorts[] = {TIFFTAG_PLANARCONFIG, TIFFTAG_ORIENTATION, TIFFTAG_RESOLUTIONUNIT,
                             TIFFTAG_COMPRESSION,  TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_BITSPERSAMPLE,
                             TIFFTAG_PHOTOMETRIC,  TIFFTAG_SAMPLEFORMAT};
    const ttag_t longs[] = {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_TILEWIDTH,
                            TIFFTAG_TILELENGTH, TIFFTAG_ROWSPERSTRIP, TIFFTAG_SUBFILETYPE};
    for (ttag_t tag : shorts) {
        uint16_t v = 0;
        if (TIFFGetField(in, tag, &v))
            TIFFSetField(out, tag, v);
    }
    for (ttag_t tag : longs) {
        uint32_t v = 0;
        if (TIFFGetField(in, tag, &v))
            TIFFSetField(out, tag, v);
    }
    for (ttag_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION}) {
        float v = 0;
        if (TIFFGetField(in, tag, &v))
            TIFFSetField(out, tag, v);
    }
    // Predictor and JPEG quality belong to the codec, and libtiff accepts them only once the
    // compression tag is set, so these must follow the loops above.
    if (s.predictor == PREDICTOR_HORIZONTAL || s.predictor == PREDICTOR_FLOATINGPOINT)
        TIFFSetField(out, TIFFTAG_PREDICTOR, uint16_t(s.predictor));
    if (s.compression == COMPRESSION_JPEG)
        TIFFSetField(out, TIFFTAG_JPEGQUALITY, s.jpqual);
    EmbedProfile(s, out);
    std::vector<uint8_t> buffer(size_t(TIFFTileSize64(in)));
    bool ok = true;
    for (uint32_t tile = 0; ok && tile < TIFFNumberOfTiles(in); ++tile) {
        const tmsize_t n = TIFFReadEncodedTile(in, tile, buffer.data(), tmsize_t(buffer.size()));
        ok = n >= 0 && TIFFWriteEncodedTile(out, tile, buffer.data(), tmsize_t(buffer.size())) >= 0;
    }
    TIFFClose(in);
    // Ends this directory and leaves the handle ready for the next, so each call adds one
    // directory to `out`.
    return ok && TIFFWriteDirectory(out);
}

} // namespace

bool BuildPyramid(TiffWriteState& s)
{
    auto pyramid = std::make_shared<TiffPyramid>();
    // Stored before anything can fail, so the temporary files live and go with the state even when
    // this returns false.
    s.layers = pyramid;
    pyramid->average = averageFor(s.im);
    pyramid->pixelBytes = size_t(VIPS_IMAGE_SIZEOF_PEL(s.im));
    s.tif = pyramid->full.open(s.bigtiff);
    if (!s.tif)
        return false;
    int width = s.im->Xsize, height = s.im->Ysize, sub = 2;
    // Halves until a layer fits in one tile: 1000 by 600 with 256-pixel tiles gives 500 by 300 and
    // 250 by 150. An image that fits in one tile gets no layers, and a thin one stops before a
    // side would become 0: 4000 by 3 gives only 2000 by 1.
    while (s.tilew < width || s.tileh < height) {
        auto layer = std::make_unique<PyramidLayer>();
        layer->width = width / 2;
        layer->height = height / 2;
        layer->sub = sub;
        if (layer->width < 1 || layer->height < 1)
            break;
        layer->tif = layer->file.open(s.bigtiff);
        if (!layer->tif)
            return false;
        WriteHeader(s, layer->tif, layer->width, layer->height);
        // The tile size follows from the tags `WriteHeader` sets, so it can be asked for only
        // after that call.
        layer->tbuf.assign(size_t(TIFFTileSize64(layer->tif)) + 4, 0);
        // Slots start without pixel memory; each gets it when first taken and keeps it for later
        // tiles.
        layer->slots.resize(kSlots);
        width = layer->width;
        height = layer->height;
        sub *= 2;
        pyramid->layers.push_back(std::move(layer));
    }
    return true;
}

// Feeds the layers only; the full-size tile is not written to `s.tif` here.
int PyramidTile(TiffWriteState& s, VipsRegion* region)
{
    const VipsRect& r = region->valid;
    return newTile(s, 0, r, reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region, r.left, r.top)),
                   size_t(VIPS_REGION_LSKIP(region)));
}

int AssemblePyramid(TiffWriteState& s)
{
    TiffPyramid& p = *s.layers;
    // Partly filled slots are not written out at this stage, so all full-size tiles must have gone
    // through `PyramidTile` before.
    if (!TIFFWriteDirectory(s.tif))
        return -1;
    TIFFClose(s.tif);
    s.tif = nullptr;
    for (auto& layer : p.layers) {
        const bool written = TIFFWriteDirectory(layer->tif);
        TIFFClose(layer->tif);
        // Cleared so that the destructor does not close the handle a second time.
        layer->tif = nullptr;
        if (!written)
            return -1;
    }
    // Opened only once every temporary file is complete and closed, so a failure up to here does
    // not touch the output.
    TIFF* out = OpenOutput(s);
    if (!out)
        return -1;
    // The full-size directory goes first, then the layers from largest to smallest; the first
    // failure stops the copying.
    bool ok = append(s, out, p.full);
    for (size_t i = 0; ok && i < p.layers.size(); ++i)
        ok = append(s, out, p.layers[i]->file);
    if (!ok) {
        // The unfinished output goes with the state; the old file stays.
        TIFFClose(out);
        return -1;
    }
    return CommitOutput(s, out);
}

} // namespace qeltiff
