// Reading PSD and PSB files: header, palette, image resources, the first
// layer's channel list and single rows of single channels of the merged
// image, plus typed information out of the resources.

#include "QelFormatOptions.h"
#include "QelPsdFile.h"
#include "QelPsdLib.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Also the type passed to the resource lookup for blocks that are found by their own id rather
// than by a type code.
constexpr uint32_t k8BIM = QelFourCC("8BIM");
// The least resolution a file's resolution record gives, in pixels an inch.
constexpr double kLeastResolution = 1.0;

uint16_t be16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

// The first byte is widened before its shift: promoted to a plain int, a byte of 0x80 or more
// moved up 24 bits would run into the sign bit.
uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint64_t be64(const uint8_t* p)
{
    return uint64_t(be32(p)) << 32 | be32(p + 4);
}

bool readAll(FILE* file, void* buffer, size_t size)
{
    return std::fread(buffer, 1, size, file) == size;
}

// A failed fstat gives -1, which is below any length read from the header, so the first section
// check in start then refuses the file.
int64_t fileSize(FILE* file)
{
    struct stat st {};
    return fstat(fileno(file), &st) == 0 ? int64_t(st.st_size) : -1;
}

int64_t tell(FILE* file)
{
    return int64_t(ftello(file));
}

// The mode the record keeps: the file mode combined with the depth.
int16_t combinedMode(int mode, int depth)
{
    // Turns the mode and depth into one number, so RGB (3) at 16 bits becomes 11 and at 32 bits
    // 16. A depth with no variant of its own, such as 1 bit, or 32 bits where -1 is passed, keeps
    // the mode as it came.
    auto pick = [&](int eight, int sixteen, int thirtyTwo) {
        if (depth == 8)
            return eight;
        if (depth == 16)
            return sixteen;
        if (depth == 32 && thirtyTwo >= 0)
            return thirtyTwo;
        return mode;
    };
    switch (mode) {
    case 1: case 10: case 17: return int16_t(pick(1, 10, 17));
    case 3: case 11: case 16: return int16_t(pick(3, 11, 16));
    case 4: case 13: return int16_t(pick(4, 13, -1));
    case 7: case 14: return int16_t(pick(7, 14, -1));
    case 8: case 15: return int16_t(pick(8, 15, -1));
    case 9: case 12: return int16_t(pick(9, 12, -1));
    default: return int16_t(mode);
    }
}

bool headerValid(int version, int channels, int64_t rows, int64_t columns, int depth)
{
    // These limits also keep later arithmetic in range: 300000 columns at 32 bits make a row of
    // 1200000 bytes, and twice that still fits the 32-bit row buffer size.
    const int64_t limit = version == 2 ? 300000 : 30000;
    return channels >= 1 && channels <= 56 && rows >= 1 && rows <= limit && columns >= 1 && columns <= limit &&
           (depth == 1 || depth == 8 || depth == 16 || depth == 32);
}

// Sets the lowest clear bit: each mask counts its own channels from bit 0.
void addBit(uint32_t& mask)
{
    int bit = 0;
    while (bit < 32 && (mask & (1u << bit)))
        ++bit;
    if (bit < 32)
        mask |= 1u << bit;
}

uint32_t lowBits(int count)
{
    // A shift by the full 32 bits is undefined, so that case is answered separately. Three
    // channels give binary 111, and zero or fewer give an empty mask.
    return count >= 32 ? 0xFFFFFFFFu : count <= 0 ? 0 : (1u << count) - 1;
}

// The first 1024 bytes of the layer section: the first layer's channel ids
// rebuild the masks.
void classifyFromLayer(PSDFileRecord* r, const uint8_t* bytes, size_t n)
{
    const bool psb = r->version == 2;
    // A section too short to describe a layer leaves the default colour mask that start has set.
    if (n < (psb ? 41u : 33u))
        return;
    // The offsets skip the layer info length (8 bytes in a PSB, 4 in a PSD), the 2-byte layer
    // count and the first layer's 16-byte rectangle. Each channel entry is a 2-byte id and a data
    // length of 8 or 4 bytes.
    const size_t countAt = psb ? 8 : 4, channelsAt = psb ? 26 : 22, entriesAt = psb ? 28 : 24;
    const size_t entrySize = psb ? 10 : 6;
    const int16_t layers = int16_t(be16(bytes + countAt));
    const int entries = std::min<int>(int16_t(be16(bytes + channelsAt)), 32);
    std::memset(r->masks, 0, sizeof r->masks);
    for (int i = 0; i < entries; ++i) {
        const size_t at = entriesAt + size_t(i) * entrySize;
        // Thirty-two entries end at byte 348 at most, well inside the 1024 that are read, so only
        // a short section stops the loop here.
        if (at + 2 > n)
            break;
        const int16_t id = int16_t(be16(bytes + at));
        if (id == -2)
            addBit(r->masks[kPsdExtra]);
        else if (id == -1) {
            // A negative layer count is the format's sign that the merged image's first alpha
            // channel holds its transparency. With a positive count, the layer's own transparency
            // says nothing about the merged image and is not counted.
            if (layers < 0)
                addBit(r->masks[kPsdTransparency]);
        } else
            addBit(r->masks[kPsdColour]);
    }
    if (r->masks[kPsdTransparency])
        r->transparencyChannels = 1;
}

// Wipes the record before use without freeing anything, so a record still in use must go through
// PSDReadFinish first. Without the cache flag, the system is advised to drop the file's cached
// pages.
int openFile(PSDFileRecord* record, const char* path, const char* mode, bool cache)
{
    std::memset(record, 0, sizeof *record);
    if (!path || !(record->file = std::fopen(path, mode)))
        return 1;
    const int fd = fileno(record->file);
    if (!cache)
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return 0;
}

// Entry k is channel x rows + row. The table holds 32-bit counts in a PSB and 16-bit counts in a
// PSD, already in host order once start has swapped them.
uint32_t byteCount(const PSDFileRecord* r, int64_t k)
{
    return r->version == 2 ? static_cast<const uint32_t*>(r->byteCounts)[k]
                           : static_cast<const uint16_t*>(r->byteCounts)[k];
}

// The most bytes a PackBits row of n bytes can take: every byte a literal of
// its own behind one header byte.
int64_t packBitsWorstCase(int64_t n)
{
    return 2 * n;
}

// Whether the rows the header promises lie inside the bytes left after the
// byte-count table; a compressed row may be no longer than PackBits can make
// it.
bool rowsInsideFile(const PSDFileRecord* r, int64_t left)
{
    // Widened to 64 bits before multiplying: 56 channels of 300000 rows at 1200000 bytes come to
    // about 20 million million bytes.
    const int64_t entries = int64_t(r->channels) * r->rows;
    if (r->compression != 1)
        return entries * r->rowBytes <= left;
    const int64_t worst = packBitsWorstCase(r->rowBytes);
    int64_t sum = 0;
    for (int64_t k = 0; k < entries; ++k) {
        const int64_t n = byteCount(r, k);
        if (n > worst)
            return false;
        sum += n;
    }
    return sum <= left;
}

// Walks the file's sections in order, checking each length against the bytes left before
// allocating or skipping. It frees nothing on failure, so the caller must still call
// PSDReadFinish. It should run once per prepare, since it overwrites the record's pointers.
int start(PSDFileRecord* r)
{
    FILE* f = r->file;
    uint8_t header[26];
    if (!f || _psdSeek(f, 0) || !readAll(f, header, sizeof header) || std::memcmp(header, "8BPS", 4) != 0)
        return 1;
    const int version = be16(header + 4);
    if (version != 1 && version != 2)
        return 1;
    const int channels = be16(header + 12);
    // Kept in 64 bits until headerValid has checked them, since an unsigned 32-bit value could
    // turn negative in the record's int32_t fields.
    const int64_t rows = be32(header + 14), columns = be32(header + 18);
    const int depth = be16(header + 22);
    if (!headerValid(version, channels, rows, columns, depth))
        return 1;
    r->version = int16_t(version);
    r->channels = int16_t(channels);
    r->rows = int32_t(rows);
    r->columns = int32_t(columns);
    r->depth = int16_t(depth);
    r->mode = combinedMode(be16(header + 24), depth);
    // Rounds up to whole bytes: 10 columns at 1 bit give (10 + 7) / 8 = 2.
    r->rowBytes = int32_t((int64_t(depth) * columns + 7) / 8);
    const int64_t total = fileSize(f);

    // Colour-mode data: the palette reads no more than the section holds.
    uint8_t word[8];
    if (!readAll(f, word, 4))
        return 1;
    const int64_t modeLength = be32(word);
    const int64_t afterLength = tell(f);
    if (modeLength > total - afterLength)
        return 1;
    // The palette is stored by plane: 256 reds, then 256 greens, then 256 blues. A shorter section
    // leaves the remaining entries zero.
    if (r->mode == 2) {
        uint8_t palette[768] = {};
        if (!readAll(f, palette, size_t(std::min<int64_t>(modeLength, 768))))
            return 1;
        std::memcpy(r->red, palette, 256);
        std::memcpy(r->green, palette + 256, 256);
        std::memcpy(r->blue, palette + 512, 256);
    }
    // Seeks from the section's start, so it lands on the next section whether or not a palette was
    // read, and whatever the section holds beyond 768 bytes.
    if (_psdSeek(f, afterLength + modeLength))
        return 1;

    // Image resources.
    if (!readAll(f, word, 4))
        return 1;
    const int64_t rsrcLength = be32(word);
    if (rsrcLength > total - tell(f))
        return 1;
    if (rsrcLength > 0) {
        r->rsrc = std::malloc(size_t(rsrcLength));
        if (!r->rsrc)
            return -108;
        r->rsrcLength = size_t(rsrcLength);
        if (!readAll(f, r->rsrc, r->rsrcLength))
            return 1;
        void* data = nullptr;
        size_t size = 0;
        if (_psdGetFromRsrcPtr(r->rsrc, r->rsrcLength, k8BIM, 1005, &data, &size) == 0) {
            // The horizontal resolution is at byte 0 and the vertical at byte 8, both fixed point
            // with 16 fraction bits, so 0x00480000 is 72. A short resource is filled up with
            // zeros, which the limit below rejects.
            uint8_t resolution[16] = {};
            std::memcpy(resolution, data, std::min<size_t>(size, 16));
            // Below one pixel an inch, the least Photoshop writes, is no
            // resolution (ImageMagick without -density writes 1/65536): that
            // direction is read as a file without one, at 72.
            const double h = _psdFix2X(int32_t(be32(resolution)));
            const double v = _psdFix2X(int32_t(be32(resolution + 8)));
            if (h >= kLeastResolution)
                r->hRes = h;
            if (v >= kLeastResolution)
                r->vRes = v;
        }
    }

    // Layer and mask information: only the first layer's channels matter.
    const size_t lengthSize = r->version == 2 ? 8 : 4;
    if (!readAll(f, word, lengthSize))
        return 1;
    // Compared as unsigned 64-bit, because a PSB length with its top bit set would turn negative
    // as int64_t and pass the check.
    const uint64_t layerLength = r->version == 2 ? be64(word) : be32(word);
    const int64_t afterLayerLength = tell(f);
    if (afterLayerLength < 0 || layerLength > uint64_t(total - afterLayerLength))
        return 1;
    std::memset(r->masks, 0, sizeof r->masks);
    r->colourChannels = _psdColourChannels(r->mode);
    r->masks[kPsdColour] = lowBits(r->colourChannels);
    if (layerLength > 0) {
        uint8_t bytes[1024];
        const size_t n = size_t(std::min<uint64_t>(layerLength, sizeof bytes));
        if (!readAll(f, bytes, n))
            return 1;
        classifyFromLayer(r, bytes, n);
    }
    // Whatever the colour and transparency channels don't account for is extra: an RGB file with 5
    // channels and transparency has 5 - 3 - 1 = 1. A mode with no colour count, such as
    // multichannel, leaves its channels as extras.
    const int extra = r->channels - r->colourChannels - r->transparencyChannels;
    if (extra > 0)
        r->masks[kPsdExtra] |= lowBits(extra);

    // Image data.
    r->imageDataPos = afterLayerLength + int64_t(layerLength);
    if (_psdSeek(f, r->imageDataPos) || !readAll(f, word, 2))
        return 1;
    r->compression = int16_t(be16(word));
    // Only raw (0) and PackBits (1) data can be read; other compressions are refused here, so
    // PSDReadRow has just two cases.
    if (r->compression != 0 && r->compression != 1)
        return 1;
    if (r->compression == 1) {
        const int64_t entries = int64_t(r->channels) * r->rows;
        const int64_t entrySize = r->version == 2 ? 4 : 2;
        // Checked before the allocation, so a header promising many rows in a small file can't ask
        // for a large table.
        if (entries * entrySize > total - tell(f))
            return 1;
        r->byteCountSize = int32_t(entries * entrySize);
        r->byteCounts = std::malloc(size_t(r->byteCountSize));
        if (!r->byteCounts)
            return -108;
        if (!readAll(f, r->byteCounts, size_t(r->byteCountSize)))
            return 1;
        // Swapped in place once, so byteCount can read the entries as ordinary integers.
        if (entrySize == 4)
            _psdEndianOrderLongPtr(static_cast<uint32_t*>(r->byteCounts), long(entries));
        else
            _psdEndianOrderShortPtr(static_cast<uint16_t*>(r->byteCounts), long(entries));
    }
    r->dataStart = tell(f);
    if (!rowsInsideFile(r, total - r->dataStart))
        return 1;
    // Equals packBitsWorstCase for this row length, the limit rowsInsideFile has just enforced on
    // each count.
    r->rowBufferCapacity = 2 * r->rowBytes;
    r->rowBuffer = static_cast<uint8_t*>(std::malloc(size_t(r->rowBufferCapacity)));
    return r->rowBuffer ? 0 : -108;
}

// The resource of the id: 1 absent, -50 no size, -108 no resources.
int getResource(PSDFileRecord* r, int16_t id, size_t* size, void* buffer)
{
    if (!size)
        return -50;
    if (!r || !r->rsrc)
        return -108;
    void* data = nullptr;
    size_t length = 0;
    if (_psdGetFromRsrcPtr(r->rsrc, r->rsrcLength, k8BIM, id, &data, &length) != 0)
        return 1;
    // With a null buffer the call only reports the length, so a caller can ask, allocate and call
    // again. With a buffer, *size is its capacity: a longer resource is cut short and *size stays
    // unchanged.
    if (!buffer) {
        *size = length;
        return 0;
    }
    std::memcpy(buffer, data, std::min(*size, length));
    return 0;
}

// value x factor rounded into *result; false when it does not fit.
bool scaled(int32_t& value, double factor)
{
    const double v = std::round(double(value) * factor);
    // Written as a negated range test so that a NaN fails too; the check must come before the
    // cast, which is undefined for a value out of range.
    if (!(v >= double(INT32_MIN) && v <= double(INT32_MAX)))
        return false;
    value = int32_t(v);
    return true;
}

} // namespace

extern "C" {

int _psdSeek(FILE* file, int64_t target)
{
    // Staying put or moving forward by a relative step suits reading rows in order. If the
    // position can't be told, the absolute seek is used.
    const int64_t here = tell(file);
    if (here == target)
        return 0;
    if (here >= 0 && target > here)
        return fseeko(file, off_t(target - here), SEEK_CUR) ? 1 : 0;
    return fseeko(file, off_t(target), SEEK_SET) ? 1 : 0;
}

// Takes the combined mode, so 16-bit RGB (11) gives 3 just as 8-bit RGB (3) does.
int _psdColourChannels(int mode)
{
    switch (mode) {
    case 0: case 1: case 2: case 10: case 17: return 1;
    case 4: case 13: return 4;
    case 3: case 5: case 6: case 9: case 11: case 12: case 16: return 3;
    default: return 0;
    }
}

bool PSDIsValid(const char* path)
{
    // Looks at the signature alone; PSDReadStart may still refuse the file for its version, size
    // or compression.
    return qelvips::FileBeginsWith(path, "8BPS", 4);
}

int PSDReadPrepare(PSDFileRecord* record, const char* path)
{
    return PSDReadPrepareEx(record, path, 0);
}

int PSDReadPrepareEx(PSDFileRecord* record, const char* path, int flags)
{
    if (!record)
        return 1;
    if (openFile(record, path, "rb", flags & 1))
        return 1;
    // Set after openFile, which clears the record. They stand unless start finds a usable
    // resolution resource.
    record->hRes = record->vRes = 72;
    return 0;
}

int PSDReadStart(PSDFileRecord* record)
{
    return record ? start(record) : 1;
}

// Needs a successful PSDReadStart. A null buffer asks for the row length; otherwise *length must
// be at least that. Samples come in the file's big-endian order, since nothing here swaps them.
int PSDReadRow(PSDFileRecord* r, int row, int channel, void* buffer, int* length)
{
    if (!r || !length || !r->file || !r->rowBuffer || row < 0 || row >= r->rows || channel < 0 ||
        channel >= r->channels)
        return 1;
    if (!buffer) {
        *length = r->rowBytes;
        return 0;
    }
    if (*length < r->rowBytes)
        return 1;
    const int64_t entries = int64_t(r->channels) * r->rows;
    if (!r->rowOffsets) {
        r->rowOffsets = static_cast<int64_t*>(std::malloc(size_t(entries) * sizeof(int64_t)));
        if (!r->rowOffsets)
            return 1;
        std::fill(r->rowOffsets, r->rowOffsets + entries, int64_t(-1));
    }
    // Rows are stored channel after channel: with 100 rows, row 5 of channel 2 is entry 205.
    const int64_t k = int64_t(channel) * r->rows + row;
    if (r->compression != 1) {
        if (_psdSeek(r->file, r->dataStart + k * r->rowBytes) ||
            !readAll(r->file, buffer, size_t(r->rowBytes)))
            return 1;
        return 0;
    }
    // Offsets are running sums of the packed lengths, so counts of 10, 12 and 8 give 0, 10 and 22.
    // They are filled up to the end of the requested channel, so its other rows and all earlier
    // channels need no further summing.
    if (r->rowOffsets[k] < 0) {
        int64_t sum = 0;
        for (int64_t i = 0; i < (int64_t(channel) + 1) * r->rows; ++i) {
            r->rowOffsets[i] = sum;
            sum += byteCount(r, i);
        }
    }
    // The start checked every count against the row's worst case, which the
    // row buffer holds.
    const uint32_t n = byteCount(r, k);
    if (int64_t(n) > int64_t(r->rowBufferCapacity))
        return 1;
    if (_psdSeek(r->file, r->dataStart + r->rowOffsets[k]) || !readAll(r->file, r->rowBuffer, n))
        return 1;
    // Bytes the decoder doesn't write stay zero instead of keeping the caller's old contents.
    std::memset(buffer, 0, size_t(r->rowBytes));
    _psdPackBitsDecode(r->rowBuffer, static_cast<uint8_t*>(buffer), n, unsigned(r->rowBytes));
    return 0;
}

void PSDReadFinish(PSDFileRecord* r)
{
    if (!r)
        return;
    std::free(r->rowOffsets);
    std::free(r->rsrc);
    std::free(r->byteCounts);
    std::free(r->rowBuffer);
    if (r->file)
        std::fclose(r->file);
    // Clearing the pointers makes a second call find nothing to free or close.
    std::memset(r, 0, sizeof *r);
}

int PSDGetEmbeddedProfile(PSDFileRecord* record, size_t* size, void* buffer)
{
    return getResource(record, 1039, size, buffer);
}

int PSDGetDiplayInfo(PSDFileRecord* record, size_t* size, void* buffer)
{
    return getResource(record, 1007, size, buffer);
}

int PSDGetChannelNames(PSDFileRecord* record, size_t* size, void* buffer)
{
    return getResource(record, 1006, size, buffer);
}

int PSDGetThumbnailImage(PSDFileRecord* r, PSDThumbnailInfo* info)
{
    if (!r || !r->rsrc)
        return -108;
    if (!info)
        return -50;
    void* data = nullptr;
    size_t length = 0;
    if (_psdGetFromRsrcPtr(r->rsrc, r->rsrcLength, k8BIM, 1036, &data, &length) != 0)
        return -1;
    constexpr size_t kHeader = 28;
    if (length < kHeader)
        return -1;
    const auto* p = static_cast<const uint8_t*>(data);
    info->format = int32_t(be32(p));
    info->width = int32_t(be32(p + 4));
    info->height = int32_t(be32(p + 8));
    info->rowBytes = int32_t(be32(p + 12));
    info->totalSize = int32_t(be32(p + 16));
    info->compressedSize = int32_t(be32(p + 20));
    info->bitsPerPixel = int16_t(be16(p + 24));
    info->planes = int16_t(be16(p + 26));
    // The caller sets buffer and bufferSize beforehand. With a null buffer only the header fields
    // are filled, which tells the caller how much room compressedSize needs.
    if (info->buffer) {
        // The compressed image is the resource's last compressedSize bytes:
        // copied only when the resource holds them and the buffer takes them.
        const size_t compressed = size_t(uint32_t(info->compressedSize));
        if (info->compressedSize < 0 || compressed > length - kHeader || compressed > info->bufferSize)
            return -108;
        // Counted back from the end: in a resource of 1028 bytes, an image of 1000 starts at byte
        // 28.
        std::memcpy(info->buffer, p + length - compressed, compressed);
    }
    return 0;
}

int PSDGetRapportInfo(PSDFileRecord* r, qelTypes::TVRapportInfo* repeat)
{
    if (!r || !r->rsrc)
        return -108;
    if (!repeat)
        return -50;
    void* data = nullptr;
    size_t length = 0;
    qelTypes::TVRapportInfo record{};
    // For a typed resource the id counts occurrences, so 1 means the first block of that type. The
    // newer record wins; the older one is converted only when there is none.
    if (_psdGetFromRsrcPtr(r->rsrc, r->rsrcLength, QelFourCC("VRap"), 1, &data, &length) == 0) {
        // A shorter resource leaves the remaining fields zero, and a longer one is cut to the
        // structure's size.
        std::memcpy(&record, data, std::min(length, sizeof record));
        qelRapp_EndianVRapport(&record);
    } else if (_psdGetFromRsrcPtr(r->rsrc, r->rsrcLength, QelFourCC("Rapp"), 1, &data, &length) == 0) {
        qelTypes::TRapportInfo older{};
        std::memcpy(&older, data, std::min(length, sizeof older));
        qelRapp_EndianRapport(&older);
        qelRapp_Rapport2VRapport(&record, &older);
    } else {
        return -1;
    }
    record.horizontal = record.horizontal ? 1 : 0;
    record.showLines = record.showLines ? 1 : 0;
    record.showRepeats = record.showRepeats ? 1 : 0;
    // Widened first, because the difference of two 32-bit edges can overflow 32 bits.
    const int64_t tileWidth = int64_t(record.rapportRect.right) - record.rapportRect.left;
    const int64_t tileHeight = int64_t(record.rapportRect.bottom) - record.rapportRect.top;
    if (tileWidth <= 0 || tileHeight <= 0)
        return -1; // an empty tile cannot be scaled to the file
    // The stored lengths belong to the stored tile and are stretched to the file: a tile 200 wide
    // in a file of 400 columns gives 2, so a horizontal offset of 30 becomes 60.
    const double sx = tileWidth == r->columns ? 1.0 : double(r->columns) / double(tileWidth);
    const double sy = tileHeight == r->rows ? 1.0 : double(r->rows) / double(tileHeight);
    // With a denominator the drop is a fraction and holds at any size; with zero the numerator is
    // a length, and must be scaled along the direction of the repeat.
    if (record.dropDenominator == 0 && !scaled(record.dropNumerator, record.horizontal ? sx : sy))
        return -1;
    if (!scaled(record.offsetHorizontal, sx) || !scaled(record.finalRect.right, sx) ||
        !scaled(record.offsetVertical, sy) || !scaled(record.finalRect.bottom, sy))
        return -1; // a repeat that does not fit the file's size
    // The tile becomes the whole image. This must follow the scaling, which measures the old
    // rectangle. The caller's structure is written only after every check has passed.
    record.rapportRect = qelTypes::VRect{0, 0, r->rows, r->columns};
    record.finalRect.top = 0;
    record.finalRect.left = 0;
    *repeat = record;
    return 0;
}

} // extern "C"
