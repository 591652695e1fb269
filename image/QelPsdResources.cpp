// Operations on an image resource blob. Every walk measures each block from
// its own bytes and checks that its name, size field and data lie inside the
// blob before using them; a block that does not fit makes the rest of the blob
// malformed and ends the walk. Offsets are size_t throughout.

#include "QelPsdLib.h"

#include <cstring>

namespace {

constexpr uint32_t k8BIM = QelFourCC("8BIM");
constexpr size_t kMinBlock = 12;

uint16_t get16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

bool isTypedId(int id)
{
    return id >= 4000 && id <= 4999;
}

// One block as measured at an offset; valid only when all of it (without
// its pad byte) lies inside the blob.
struct Block {
    size_t offset = 0;
    int id = 0;
    size_t dataOffset = 0;
    size_t size = 0;    // S
    size_t unpadded = 0; // 10 + n + S
    bool valid = false;

    size_t padded() const { return unpadded + (unpadded & 1); }
    size_t dataEnd() const { return dataOffset + size; }
};

bool signatureAt(const uint8_t* blob, size_t length, size_t offset)
{
    return offset < length && length - offset >= 4 && get32(blob + offset) == k8BIM;
}

Block measure(const uint8_t* blob, size_t length, size_t offset)
{
    Block b;
    b.offset = offset;
    if (!signatureAt(blob, length, offset) || length - offset < kMinBlock)
        return b;
    b.id = int16_t(get16(blob + offset + 4));
    const size_t nameLength = blob[offset + 6];
    const size_t nameField = (nameLength + 2) & ~size_t(1);
    const size_t sizeAt = offset + 6 + nameField;
    if (sizeAt > length || length - sizeAt < 4)
        return b;
    b.size = get32(blob + sizeAt);
    b.dataOffset = sizeAt + 4;
    if (b.size > length - b.dataOffset)
        return b;
    b.unpadded = 10 + nameField + b.size;
    b.valid = true;
    return b;
}

// Whether the block is the one asked for; ordinal counts the typed blocks of
// the type seen so far.
bool matches(const uint8_t* blob, const Block& b, uint32_t type, int16_t id, int& ordinal)
{
    if (type == k8BIM)
        return b.id == id;
    if (b.size < 4 || get32(blob + b.dataOffset) != type)
        return false;
    return ++ordinal == id;
}

// The tolerant walk's next position after a block ending at `end`, or the
// length when the walk stops.
size_t tolerantNext(const uint8_t* blob, size_t length, size_t end)
{
    if (end > length || length - end < kMinBlock)
        return length;
    // The next block starts right after the data (the unpadded form) or one
    // pad byte later; a pad byte that happens to be '8' must not hide it.
    if (signatureAt(blob, length, end))
        return end;
    return signatureAt(blob, length, end + 1) ? end + 1 : length;
}

// Finds the first matching block by the tolerant walk; usePadded takes each
// block's padded length as its end, as the deletions do.
bool find(const uint8_t* blob, size_t length, uint32_t type, int16_t id, bool usePadded, Block& found)
{
    int ordinal = 0;
    for (size_t at = 0; at < length;) {
        const Block b = measure(blob, length, at);
        if (!b.valid)
            return false;
        if (matches(blob, b, type, id, ordinal)) {
            found = b;
            return true;
        }
        at = tolerantNext(blob, length, usePadded ? b.offset + b.padded() : b.dataEnd());
    }
    return false;
}

// A new heap blob without the bytes [from, to); -108 when it cannot be made.
int removeRange(void** blob, size_t* length, size_t from, size_t to)
{
    const uint8_t* old = static_cast<const uint8_t*>(*blob);
    to = to > *length ? *length : to;
    const size_t remaining = *length - (to - from);
    if (remaining < 2) {
        _psdFree(*blob);
        *blob = nullptr;
        *length = 0;
        return 0;
    }
    void* fresh = nullptr;
    if (!_psdMalloc(&fresh, remaining))
        return -108;
    uint8_t* out = static_cast<uint8_t*>(fresh);
    std::memcpy(out, old, from);
    std::memcpy(out + from, old + to, *length - to);
    _psdFree(*blob);
    *blob = fresh;
    *length = remaining;
    return 0;
}

// The unpadded form's walk: the next block begins right after the data, or
// one byte later when the byte there is not '8'. Adds up the padded lengths
// (and copies the blocks when out is given); false when malformed.
bool walkUnpadded(const uint8_t* blob, size_t length, uint8_t* out, size_t& total)
{
    total = 0;
    size_t at = 0;
    while (at < length) {
        const Block b = measure(blob, length, at);
        if (!b.valid)
            return false;
        if (out) {
            std::memcpy(out + total, blob + at, b.unpadded);
            if (b.unpadded & 1)
                out[total + b.unpadded] = 0;
        }
        total += b.padded();
        at = b.dataEnd();
        if (at < length && blob[at] != '8')
            ++at;
    }
    return true;
}

} // namespace

extern "C" {

int _psdCountInRsrcPtr(const void* blobPtr, size_t length, uint32_t type)
{
    const uint8_t* blob = static_cast<const uint8_t*>(blobPtr);
    if (!blob || !length)
        return 0;
    int count = 0;
    for (size_t at = 0; at < length;) {
        const Block b = measure(blob, length, at);
        if (!b.valid)
            break;
        if (type == 0)
            ++count;
        else if (type == k8BIM)
            count += !isTypedId(b.id);
        else
            count += b.size >= 4 && get32(blob + b.dataOffset) == type;
        at = tolerantNext(blob, length, b.dataEnd());
    }
    return count;
}

int _psdUpdatedRsrcIDs(void* blobPtr, size_t length)
{
    uint8_t* blob = static_cast<uint8_t*>(blobPtr);
    if (!blob)
        return 0;
    // Every block is measured before any is renumbered, so that a blob with a
    // block running past its end is left exactly as it was.
    for (size_t at = 0; at < length;) {
        const Block b = measure(blob, length, at);
        if (!b.valid)
            return 1;
        at += b.padded();
    }
    int typed = 0;
    for (size_t at = 0; at < length;) {
        const Block b = measure(blob, length, at);
        if (isTypedId(b.id))
            put16(blob + at + 4, uint16_t(4000 + typed++));
        at += b.padded();
    }
    return 0;
}

size_t _psdGetRsrcSize(const void* blobPtr, size_t length)
{
    const uint8_t* blob = static_cast<const uint8_t*>(blobPtr);
    if (!blob)
        return 0;
    size_t at = 0;
    while (at < length) {
        const Block b = measure(blob, length, at);
        if (!b.valid)
            break;
        at += b.padded();
    }
    // A last block without its pad byte ends at the buffer's end.
    return at > length ? length : at;
}

int _psdGetFromRsrcPtr(const void* blobPtr, size_t length, uint32_t type, int16_t id, void** data, size_t* size)
{
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    const uint8_t* blob = static_cast<const uint8_t*>(blobPtr);
    if (!blob || !length)
        return 1;
    Block b;
    if (!find(blob, length, type, id, false, b))
        return 1;
    const size_t skip = type == k8BIM ? 0 : 4;
    if (data)
        *data = const_cast<uint8_t*>(blob + b.dataOffset + skip);
    if (size)
        *size = b.size - skip;
    return 0;
}

int _psdAddToRsrcPtrEx(void** blob, size_t* length, uint32_t type, int16_t id, const void* data,
                       size_t dataLength, PsdAllocProc allocate, PsdFreeProc release)
{
    const size_t extra = type == k8BIM ? 0 : 4;
    // The size field is 32 bits and the blob must stay addressable.
    if (dataLength > 0x7FFFFFF0u - extra || (*blob && *length > SIZE_MAX / 2))
        return -108;
    const size_t dataSize = dataLength + extra;
    const size_t blockSize = (dataSize + 12 + 1) & ~size_t(1);
    if (*blob && *length > SIZE_MAX - blockSize)
        return -108;

    void* temporary = nullptr;
    if (!allocate(&temporary, blockSize))
        return -108;
    uint8_t* p = static_cast<uint8_t*>(temporary);
    std::memset(p, 0, blockSize);
    put32(p, k8BIM);
    const int blockId = type == k8BIM ? id : 4000 + _psdCountInRsrcPtr(*blob, *blob ? *length : 0, 0);
    put16(p + 4, uint16_t(blockId));
    put32(p + 8, uint32_t(dataSize));
    if (extra)
        put32(p + 12, type);
    if (dataLength)
        std::memcpy(p + 12 + extra, data, dataLength);

    if (*blob) {
        void* grown = *blob;
        if (!_psdRealloc(&grown, *length + blockSize)) {
            release(temporary);
            return -108;
        }
        std::memcpy(static_cast<uint8_t*>(grown) + *length, p, blockSize);
        *blob = grown;
        *length += blockSize;
    } else {
        void* fresh = nullptr;
        if (!allocate(&fresh, blockSize)) {
            release(temporary);
            return -108;
        }
        std::memcpy(fresh, p, blockSize);
        *blob = fresh;
        *length = blockSize;
    }
    release(temporary);
    return _psdUpdatedRsrcIDs(*blob, *length);
}

int _psdAddToRsrcPtr(void** blob, size_t* length, uint32_t type, int16_t id, const void* data, size_t dataLength)
{
    return _psdAddToRsrcPtrEx(blob, length, type, id, data, dataLength, _psdMalloc, _psdFree);
}

int _psdDeleteFromRsrcPtr(void** blob, size_t* length, uint32_t type, int16_t id)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(*blob);
    if (!bytes || !*length)
        return 1;
    Block b;
    if (!find(bytes, *length, type, id, true, b))
        return 1;
    if (const int result = removeRange(blob, length, b.offset, b.offset + b.padded()))
        return result;
    return _psdUpdatedRsrcIDs(*blob, *length);
}

int _psdDeleteStdFromRsrcPtr(void** blob, size_t* length)
{
    if (!*blob || !*length)
        return 1;
    for (size_t at = 0; *blob && at < *length;) {
        const uint8_t* bytes = static_cast<const uint8_t*>(*blob);
        const Block b = measure(bytes, *length, at);
        if (!b.valid)
            break;
        if (!isTypedId(b.id)) {
            if (const int result = removeRange(blob, length, at, at + b.padded()))
                return result;
            continue; // the walk goes on at the same offset
        }
        at = tolerantNext(bytes, *length, b.offset + b.padded());
    }
    if (*blob && *length == 0) {
        _psdFree(*blob);
        *blob = nullptr;
    }
    return 0;
}

int _psdConvertRsrcV30ToV40(void** blob, size_t* length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(*blob);
    if (!bytes || !*length)
        return 1;
    size_t total = 0;
    if (!walkUnpadded(bytes, *length, nullptr, total))
        return 1;
    void* fresh = nullptr;
    if (!_psdMalloc(&fresh, total))
        return -108;
    walkUnpadded(bytes, *length, static_cast<uint8_t*>(fresh), total);
    _psdFree(*blob);
    *blob = fresh;
    *length = total;
    return 0;
}

} // extern "C"
