#include "StripWriter.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace {

// Rows of one batch, whole strips and at least one a worker: about this
// many bytes, split into as many groups as there are workers.
constexpr uint64_t kBatchBytes = 4u * 1024 * 1024;

// A TIFF held in memory while one group of strips is encoded into it.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    uint64_t at = 0;
};

tmsize_t memoryRead(thandle_t h, void* buffer, tmsize_t size)
{
    auto& f = *static_cast<MemoryFile*>(h);
    const uint64_t n = f.at >= f.bytes.size() ? 0 : std::min<uint64_t>(uint64_t(size), f.bytes.size() - f.at);
    std::memcpy(buffer, f.bytes.data() + f.at, size_t(n));
    f.at += n;
    return tmsize_t(n);
}

tmsize_t memoryWrite(thandle_t h, void* buffer, tmsize_t size)
{
    auto& f = *static_cast<MemoryFile*>(h);
    if (f.at + uint64_t(size) > f.bytes.size())
        f.bytes.resize(size_t(f.at + uint64_t(size)));
    std::memcpy(f.bytes.data() + f.at, buffer, size_t(size));
    f.at += uint64_t(size);
    return size;
}

toff_t memorySeek(thandle_t h, toff_t offset, int whence)
{
    auto& f = *static_cast<MemoryFile*>(h);
    if (whence == SEEK_CUR)
        offset += f.at;
    else if (whence == SEEK_END)
        offset += f.bytes.size();
    f.at = offset;
    return offset;
}

int memoryClose(thandle_t)
{
    return 0;
}

toff_t memorySize(thandle_t h)
{
    return static_cast<MemoryFile*>(h)->bytes.size();
}

int memoryMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void memoryUnmap(thandle_t, void*, toff_t) {}

// The tags that decide how a strip is encoded.
struct Layout {
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t samples = 0, bits = 0, photometric = 0, compression = 0, predictor = 1;
    uint64_t rowBytes = 0;
};

// One group's strips, encoded.
struct Encoded {
    bool ok = false;
    std::vector<std::vector<uint8_t>> strips;
};

// Encodes the strips of `rowCount` rows, the first at the start of a strip,
// through a memory TIFF of the file's layout.
Encoded encodeGroup(const Layout& l, const uint8_t* rows, uint32_t rowCount)
{
    Encoded e;
    MemoryFile file;
    TIFF* mem = TIFFClientOpen("strips", "w", &file, memoryRead, memoryWrite, memorySeek, memoryClose,
                               memorySize, memoryMap, memoryUnmap);
    if (!mem)
        return e;
    TIFFSetField(mem, TIFFTAG_IMAGEWIDTH, l.width);
    TIFFSetField(mem, TIFFTAG_IMAGELENGTH, rowCount);
    TIFFSetField(mem, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(mem, TIFFTAG_BITSPERSAMPLE, l.bits);
    TIFFSetField(mem, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(mem, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(mem, TIFFTAG_COMPRESSION, l.compression);
    if (l.predictor != 1)
        TIFFSetField(mem, TIFFTAG_PREDICTOR, l.predictor);
    // Scanline writes deflate through zlib (libdeflate takes whole strips
    // only, and compresses differently).
    if (l.compression == COMPRESSION_ADOBE_DEFLATE || l.compression == COMPRESSION_DEFLATE)
        TIFFSetField(mem, TIFFTAG_DEFLATE_SUBCODEC, DEFLATE_SUBCODEC_ZLIB);
    TIFFSetField(mem, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip);
    const uint32_t strips = (rowCount + l.rowsPerStrip - 1) / l.rowsPerStrip;
    bool ok = true;
    for (uint32_t s = 0; ok && s < strips; s++) {
        const uint32_t n = std::min(l.rowsPerStrip, rowCount - s * l.rowsPerStrip);
        ok = TIFFWriteEncodedStrip(mem, s, const_cast<uint8_t*>(rows + uint64_t(s) * l.rowsPerStrip * l.rowBytes),
                                   tmsize_t(uint64_t(n) * l.rowBytes)) >= 0;
    }
    for (uint32_t s = 0; ok && s < strips; s++) {
        const uint64_t at = TIFFGetStrileOffset(mem, s), count = TIFFGetStrileByteCount(mem, s);
        ok = at + count <= file.bytes.size();
        if (ok)
            e.strips.emplace_back(file.bytes.begin() + int64_t(at), file.bytes.begin() + int64_t(at + count));
    }
    TIFFClose(mem);
    e.ok = ok;
    return e;
}

bool readLayout(TIFF* tif, Layout& l)
{
    uint16_t planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height) ||
        !TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples) ||
        !TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits) ||
        !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric) ||
        !TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression) ||
        !TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar))
        return false;
    if (l.compression != COMPRESSION_NONE)
        TIFFGetFieldDefaulted(tif, TIFFTAG_PREDICTOR, &l.predictor);
    // The rows per strip the scanline writes would choose when none is set.
    if (!TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &l.rowsPerStrip)) {
        l.rowsPerStrip = TIFFDefaultStripSize(tif, 0);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip);
    }
    l.rowsPerStrip = std::clamp<uint32_t>(l.rowsPerStrip, 1, std::max<uint32_t>(1, l.height));
    l.rowBytes = uint64_t(TIFFScanlineSize64(tif));
    return l.bits == 8 && planar == PLANARCONFIG_CONTIG && l.width > 0 && l.rowBytes > 0;
}

} // namespace

bool WriteStrips(TIFF* tif, const TRowProducer& produce, unsigned threads)
{
    Layout l;
    if (!readLayout(tif, l))
        return false;
    if (l.height == 0)
        return true;
    const uint64_t stripBytes = uint64_t(l.rowsPerStrip) * l.rowBytes;
    // No more workers than strips the batch's bytes hold, so that wide
    // pages keep batches of the same bytes.
    threads = unsigned(std::clamp<uint64_t>(std::min<uint64_t>(threads, kBatchBytes / stripBytes), 1, 64));
    const uint32_t groupStrips = uint32_t(std::max<uint64_t>(1, kBatchBytes / threads / stripBytes));
    const uint32_t groupRows = groupStrips * l.rowsPerStrip;
    const uint32_t batchRows = groupRows * threads;
    std::vector<uint8_t> batches[2];
    for (auto& b : batches)
        b.resize(size_t(uint64_t(std::min(batchRows, l.height)) * l.rowBytes));

    // The groups of the batch being encoded, and the strip they start at.
    std::vector<std::future<Encoded>> pending;
    uint32_t pendingStrip = 0;
    bool ok = true;
    auto writePending = [&] {
        for (auto& f : pending) {
            Encoded e = f.get();
            ok = ok && e.ok;
            for (auto& strip : e.strips) {
                if (ok)
                    ok = TIFFWriteRawStrip(tif, pendingStrip, strip.data(), tmsize_t(strip.size())) >= 0;
                pendingStrip++;
            }
        }
        pending.clear();
    };
    int which = 0;
    for (uint32_t y = 0; ok && y < l.height; y += batchRows, which ^= 1) {
        const uint32_t rows = std::min(batchRows, l.height - y);
        uint8_t* batch = batches[which].data();
        if (!produce(y, rows, batch)) {
            ok = false;
            break;
        }
        writePending();
        if (!ok)
            break;
        pendingStrip = y / l.rowsPerStrip;
        for (uint32_t g = 0; g < rows; g += groupRows) {
            const uint32_t n = std::min(groupRows, rows - g);
            const uint8_t* from = batch + uint64_t(g) * l.rowBytes;
            // Where no thread can be had, the group is encoded when its strips are written.
            pending.push_back(std::async(encodeGroup, std::cref(l), from, n));
        }
    }
    writePending();
    return ok;
}
