// Writing flat PSD and PSB files. The file stores every row of channel 0
// before channel 1, while the engine delivers all channels of a row together:
// each channel is collected in its own anonymous temporary file and the
// channels are joined when the file is finished. The file is written beside
// the target and replaces it only when finished whole: a full disk, a failed
// write or an abandoned write is reported and leaves the old file as it was.

#include "QelPsdFile.h"
#include "QelPsdLib.h"

#include "QelSafeSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include <strings.h>

namespace {

constexpr uint32_t k8BIM = QelFourCC("8BIM");

int16_t fileMode(int mode)
{
    static const int16_t table[18] = {0, 1, 2, 3, 4, 1, 1, 7, 8, 9, 1, 3, 9, 4, 7, 8, 3, 1};
    return mode >= 0 && mode < 18 ? table[mode] : 1;
}

bool put(FILE* f, const void* data, size_t size)
{
    return size == 0 || std::fwrite(data, 1, size, f) == size;
}

bool put16(FILE* f, uint32_t value)
{
    const uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
    return put(f, b, 2);
}

bool put32(FILE* f, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    return put(f, b, 4);
}

void store32(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

// The resolution resource: 16.16 pixels per inch, units pixels per inch and
// inches.
int replaceResolution(PSDFileRecord* r)
{
    if (r->rsrc)
        _psdDeleteFromRsrcPtr(&r->rsrc, &r->rsrcLength, k8BIM, 1005);
    uint8_t data[16] = {};
    store32(data, uint32_t(_psdX2Fix(r->hRes)));
    data[5] = 1;
    data[7] = 1;
    store32(data + 8, uint32_t(_psdX2Fix(r->vRes)));
    data[13] = 1;
    data[15] = 1;
    return _psdAddToRsrcPtr(&r->rsrc, &r->rsrcLength, k8BIM, 1005, data, sizeof data);
}

} // namespace

extern "C" {

int PSDWritePrepare(PSDFileRecord* record, const char* path)
{
    if (!record)
        return 1;
    std::memset(record, 0, sizeof *record);
    if (!path)
        return 1;
    auto* save = new (std::nothrow) qelfolders::PendingSave(path);
    if (!save)
        return -108;
    if (save->error() || !(record->file = save->stream())) {
        delete save;
        return 1;
    }
    record->pendingSave = save;
    // A .psb name asks for the large-document format whatever the size.
    const size_t length = std::strlen(path);
    if (length >= 4 && ::strcasecmp(path + length - 4, ".psb") == 0)
        record->version = 2;
    posix_fadvise(fileno(record->file), 0, 0, POSIX_FADV_DONTNEED);
    return 0;
}

int PSDWriteStart(PSDFileRecord* r)
{
    if (!r || !r->file || r->channels < 1 || r->rows < 1 || r->columns < 1)
        return 1;
    if (r->rsrcLength > 0 && !r->rsrc)
        return -108;
    FILE* f = r->file;
    if (_psdSeek(f, 0))
        return 1;
    const int16_t mode = fileMode(r->mode);
    // Version 2 (PSB) when asked for or when a side is beyond version 1's.
    r->version = (r->version == 2 || r->rows > 30000 || r->columns > 30000) ? 2 : 1;
    r->rowBytes = int32_t((int64_t(r->depth) * r->columns + 7) / 8);
    static const uint8_t zeros[8] = {};
    bool ok = put(f, "8BPS", 4) && put16(f, uint16_t(r->version)) && put(f, zeros, 6) &&
              put16(f, uint16_t(r->channels)) && put32(f, uint32_t(r->rows)) && put32(f, uint32_t(r->columns)) &&
              put16(f, uint16_t(r->depth)) && put16(f, uint16_t(mode));
    if (ok && mode == 2)
        ok = put32(f, 768) && put(f, r->red, 256) && put(f, r->green, 256) && put(f, r->blue, 256);
    else if (ok)
        ok = put32(f, 0);
    if (!ok)
        return 1;
    if (const int code = replaceResolution(r))
        return code;
    ok = put32(f, uint32_t(r->rsrcLength)) && put(f, r->rsrc, r->rsrcLength) &&
         put(f, zeros, r->version == 2 ? 8 : 4) && put16(f, uint16_t(r->compression));
    if (!ok)
        return 1;
    if (r->compression == 1) {
        const int64_t size = int64_t(r->channels) * r->rows * (r->version == 2 ? 4 : 2);
        r->byteCountSize = int32_t(size);
        r->byteCounts = std::calloc(size_t(size), 1);
        r->imageDataPos = int64_t(ftello(f));
        int64_t capacity = r->rowBytes + (2 * int64_t(r->rowBytes) + 126) / 127;
        capacity += capacity & 1;
        r->rowBufferCapacity = int32_t(capacity);
        r->rowBuffer = static_cast<uint8_t*>(std::malloc(size_t(capacity)));
        if (!r->byteCounts || !r->rowBuffer)
            return -108;
        if (!put(f, r->byteCounts, size_t(size)))
            return 1;
    }
    r->dataStart = int64_t(ftello(f));
    r->channelFiles = static_cast<FILE**>(std::calloc(size_t(r->channels), sizeof(FILE*)));
    if (!r->channelFiles)
        return -108;
    for (int c = 0; c < r->channels; ++c)
        if (!(r->channelFiles[c] = std::tmpfile()))
            return 1;
    return 0;
}

int PSDWriteRow(PSDFileRecord* r, int row, int channel, const void* data, int length)
{
    if (!r || !r->channelFiles || !data || length < 0 || row < 0 || row >= r->rows || channel < 0 ||
        channel >= r->channels)
        return 1;
    FILE* target = r->channelFiles[channel];
    if (r->compression != 1)
        return put(target, data, size_t(length)) ? 0 : 1;
    if (length > r->rowBytes)
        return 1;
    const unsigned n = _psdPackBitsEncode(static_cast<const uint8_t*>(data), r->rowBuffer, unsigned(length));
    const int64_t k = int64_t(channel) * r->rows + row;
    if (r->version == 2) {
        static_cast<uint32_t*>(r->byteCounts)[k] = n;
    } else {
        // A PSD byte count has 16 bits: a longer row cannot be described.
        if (n > 65535)
            return 1;
        static_cast<uint16_t*>(r->byteCounts)[k] = uint16_t(n);
    }
    return put(target, r->rowBuffer, n) ? 0 : 1;
}

namespace {

// Frees what the record holds and, when `keep`, puts the finished file in
// the target's place; 0 when it is there.
int release(PSDFileRecord* r, bool keep)
{
    std::free(r->byteCounts);
    std::free(r->rowBuffer);
    std::free(r->rsrc);
    if (r->channelFiles) {
        for (int c = 0; c < r->channels; ++c)
            if (r->channelFiles[c])
                std::fclose(r->channelFiles[c]);
        std::free(r->channelFiles);
    }
    auto* save = static_cast<qelfolders::PendingSave*>(r->pendingSave);
    int result = 1;
    if (save) {
        if (keep)
            result = save->Commit() == 0 ? 0 : 1;
        delete save; // gives the file up when it was not committed
    }
    std::memset(r, 0, sizeof *r);
    return result;
}

} // namespace

void PSDWriteAbandon(PSDFileRecord* r)
{
    if (r)
        release(r, false);
}

int PSDWriteFinish(PSDFileRecord* r)
{
    if (!r)
        return 1;
    FILE* f = r->file;
    // A file that was never started has no image to keep.
    int result = f && r->channelFiles ? 0 : 1;
    if (f && r->channelFiles) {
        uint8_t block[1024];
        for (int c = 0; c < r->channels && !result; ++c) {
            FILE* channel = r->channelFiles[c];
            if (!channel || std::fseek(channel, 0, SEEK_SET)) {
                result = 1;
                break;
            }
            size_t n = 0;
            do {
                n = std::fread(block, 1, sizeof block, channel);
                if (!put(f, block, n))
                    result = 1;
            } while (n == sizeof block && !result);
            if (std::ferror(channel))
                result = 1;
        }
    }
    if (f && !result && r->compression == 1 && r->byteCounts) {
        const long entries = long(r->channels) * r->rows;
        if (r->version == 2)
            _psdEndianOrderLongPtr(static_cast<uint32_t*>(r->byteCounts), entries);
        else
            _psdEndianOrderShortPtr(static_cast<uint16_t*>(r->byteCounts), entries);
        if (_psdSeek(f, r->imageDataPos) || !put(f, r->byteCounts, size_t(r->byteCountSize)))
            result = 1;
    }
    if (f && !result && (std::fflush(f) || std::ferror(f)))
        result = 1;
    return release(r, result == 0) || result ? 1 : 0;
}

} // extern "C"
