/*
 * Edits a block sequence held in a host handle; nothing is kept between calls. Reading goes
 * through TLockedSequence, which bounds the bytes and unlocks on every return, and through a
 * walker that steps from block to block. Deleting and converting build a second handle first and
 * dispose of the caller's only once the new one is complete, so a failure leaves the caller's
 * handle and length unchanged. Adding builds the block apart and then appends it.
 */
#include "PSRsrcHandle.h"

#include "TPSRsrcBlock.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr OSErr kNotFound = 1;
constexpr OSErr kNoMemory = -108;
constexpr OSErr kBadParameter = -50;
constexpr int16 kFirstPluginIdentifier = 4000;

// Locks a handle for the scope; the used length is cut to the handle's size.
class TLockedSequence {
public:
    // A null handle, a length of 0 or less, or a failed lock leaves an empty sequence, which
    // callers see as having no blocks.
    TLockedSequence(HandleProcs* procs, Handle h, int32 length) : _procs(procs), _h(h)
    {
        if (!h || length <= 0)
            return;
        const int32 size = procs->getSizeProc(h);
        // A used length of 100 on an 80-byte handle becomes 80, so the walker never reads past the
        // storage.
        _length = uint32_t(std::max<int32>(0, std::min(length, size)));
        _bytes = reinterpret_cast<uint8_t*>(procs->lockProc(h, false));
        if (!_bytes)
            _length = 0;
    }
    ~TLockedSequence()
    {
        if (_bytes)
            _procs->unlockProc(_h);
    }
    TLockedSequence(const TLockedSequence&) = delete;
    TLockedSequence& operator=(const TLockedSequence&) = delete;

    uint8_t* Bytes() const { return _bytes; }
    uint32_t Length() const { return _length; }

private:
    HandleProcs* _procs;
    Handle _h;
    uint8_t* _bytes = nullptr;
    uint32_t _length = 0;
};

// Finds the block a request means: 0, or 1 when it is not there or the sequence breaks before it.
OSErr Find(const TLockedSequence& seq, ResType type, int32 identifierOrNumber, TPSRsrcBlock& found)
{
    TPSRsrcWalker walker(seq.Bytes(), seq.Length());
    // The matcher counts the blocks it has matched, so each search needs a new one.
    TPSRsrcMatcher matcher(type, identifierOrNumber);
    TPSRsrcBlock block;
    while (walker.Next(block) == TPSRsrcWalker::kBlock)
        if (matcher.Matches(seq.Bytes(), block)) {
            found = block;
            return 0;
        }
    return kNotFound;
}

} // namespace

OSErr AddToRsrcHandle(HandleProcs* procs, Handle* rsrc, int32* length, ResType type, int16 identifier, Handle data,
                      int32 dataLength)
{
    // A null data handle is accepted only with a length of 0. The size check keeps the copy below
    // inside the data handle.
    if (!procs || !rsrc || !length || dataLength < 0 || *length < 0 || (dataLength > 0 && !data) ||
        (data && procs->getSizeProc(data) < dataLength))
        return kBadParameter;
    const bool standard = type == TPSRsrcMatcher::kStandardType;
    // Signature 4, identifier 2, empty name 2 and length 4 make 12; another type adds its own 4
    // bytes. Five bytes of such data make a block of 21 with a stored length of 9. The 64-bit sum
    // keeps the limit check from overflowing.
    const int64_t blockLength = int64_t(dataLength) + (standard ? 12 : 16);
    if (blockLength + *length > INT32_MAX)
        return kNoMemory;
    Handle block = procs->newProc(int32(blockLength));
    if (!block)
        return kNoMemory;
    uint8_t* b = reinterpret_cast<uint8_t*>(procs->lockProc(block, false));
    if (!b) {
        procs->disposeProc(block);
        return kNoMemory;
    }
    std::memcpy(b, "8BIM", 4);
    PSRsrcPut16(b + 4, uint16_t(identifier));
    // An empty name is a zero length byte plus a zero to make the field even.
    b[6] = b[7] = 0;
    uint32_t at = 8;
    PSRsrcPut32(b + at, uint32_t(standard ? dataLength : dataLength + 4));
    at += 4;
    if (!standard) {
        PSRsrcPut32(b + at, type);
        at += 4;
    }
    if (dataLength > 0) {
        const char* src = procs->lockProc(data, false);
        if (!src) {
            procs->unlockProc(block);
            procs->disposeProc(block);
            return kNoMemory;
        }
        std::memcpy(b + at, src, size_t(dataLength));
        procs->unlockProc(data);
    }

    OSErr err = 0;
    const int32 newLength = int32(*length + blockLength);
    // An existing handle is enlarged only if too small: 100 bytes with 40 used take a block of 21
    // without resizing.
    if (!*rsrc) {
        *rsrc = procs->newProc(newLength);
        if (!*rsrc)
            err = kNoMemory;
    } else if (procs->getSizeProc(*rsrc) < newLength) {
        err = procs->setSizeProc(*rsrc, newLength);
    }
    // The caller's length changes only after the bytes are in place, so until then the old
    // sequence is what it describes.
    if (!err) {
        char* dst = procs->lockProc(*rsrc, false);
        if (dst) {
            std::memcpy(dst + *length, b, size_t(blockLength));
            procs->unlockProc(*rsrc);
            *length = newLength;
        } else {
            err = kNoMemory;
        }
    }
    procs->unlockProc(block);
    procs->disposeProc(block);
    return err;
}

OSErr GetFromRsrcHandle(HandleProcs* procs, Handle rsrc, int32 length, ResType type, int32 identifierOrNumber,
                        Handle* data, int32* dataLength)
{
    // Cleared before any check, so every failure leaves a null handle and a length of 0.
    if (data)
        *data = nullptr;
    if (dataLength)
        *dataLength = 0;
    if (!procs || !rsrc || !data || !dataLength)
        return kNotFound;
    TLockedSequence seq(procs, rsrc, length);
    TPSRsrcBlock block;
    if (Find(seq, type, identifierOrNumber, block) != 0)
        return kNotFound;
    uint32_t from = block.dataOffset, n = block.dataLength;
    // Skips the stored type. A match on it required at least 4 data bytes, so n stays at 0 or
    // above.
    if (type != TPSRsrcMatcher::kStandardType) {
        from += 4;
        n -= 4;
    }
    // Also made for empty content, so a resource that exists without data yields a handle and a
    // length of 0.
    Handle out = procs->newProc(int32(n));
    if (!out)
        return kNoMemory;
    if (n > 0) {
        char* dst = procs->lockProc(out, false);
        if (!dst) {
            procs->disposeProc(out);
            return kNoMemory;
        }
        std::memcpy(dst, seq.Bytes() + from, n);
        procs->unlockProc(out);
    }
    *data = out;
    *dataLength = int32(n);
    return 0;
}

OSErr DeleteFromRsrcHandle(HandleProcs* procs, Handle* rsrc, int32* length, ResType type, int32 identifierOrNumber)
{
    if (!procs || !rsrc || !length || !*rsrc)
        return kNotFound;
    // Declared outside the scope below so that the old handle is unlocked before it is disposed
    // of.
    Handle shorter = nullptr;
    int32 shorterLength = 0;
    {
        TLockedSequence seq(procs, *rsrc, *length);
        TPSRsrcBlock block;
        if (Find(seq, type, identifierOrNumber, block) != 0)
            return kNotFound;
        // Counted from the length cut to the handle's size, not from the caller's. At 0 no handle
        // is made and the caller's becomes null.
        shorterLength = int32(seq.Length() - block.blockLength);
        if (shorterLength > 0) {
            shorter = procs->newProc(shorterLength);
            if (!shorter)
                return kNoMemory;
            char* dst = procs->lockProc(shorter, false);
            if (!dst) {
                procs->disposeProc(shorter);
                return kNoMemory;
            }
            // Two copies close the gap: the bytes before the block, then those after it. For a
            // block at 12 of length 16, the bytes from 28 on land at 12.
            const uint32_t after = block.offset + block.blockLength;
            std::memcpy(dst, seq.Bytes(), block.offset);
            std::memcpy(dst + block.offset, seq.Bytes() + after, seq.Length() - after);
            procs->unlockProc(shorter);
        }
    }
    procs->disposeProc(*rsrc);
    *rsrc = shorter;
    *length = shorterLength;
    return 0;
}

int32 CountInRsrcHandle(HandleProcs* procs, Handle rsrc, int32 length, ResType type)
{
    if (!procs || !rsrc)
        return 0;
    TLockedSequence seq(procs, rsrc, length);
    TPSRsrcWalker walker(seq.Bytes(), seq.Length());
    TPSRsrcBlock block;
    int32 count = 0;
    while (walker.Next(block) == TPSRsrcWalker::kBlock) {
        // For '8BIM' this counts by identifier range, whatever type the data begins with, so a
        // block of 4000 or above is counted both here and under its own type.
        if (type == TPSRsrcMatcher::kStandardType ? block.identifier >= kFirstPluginIdentifier
                                                  : block.HasType(seq.Bytes(), type))
            ++count;
    }
    return count;
}

OSErr ConvertRsrcV30ToV40(HandleProcs* procs, Handle* rsrc, int32* length)
{
    if (!procs || !rsrc || !length || !*rsrc)
        return kNotFound;
    Handle converted = nullptr;
    int32 convertedLength = 0;
    {
        // First pass: check the whole sequence and add up the padded lengths, so the new handle
        // can be made at its final size.
        TLockedSequence seq(procs, *rsrc, *length);
        TPSRsrcWalker walker(seq.Bytes(), seq.Length());
        TPSRsrcBlock block;
        uint64_t sum = 0;
        TPSRsrcWalker::EStep step;
        while ((step = walker.Next(block)) == TPSRsrcWalker::kBlock)
            sum += block.EvenLength();
        // A sequence that cannot be walked to its end is refused, as converting would drop what
        // follows.
        if (step == TPSRsrcWalker::kMalformed || walker.StoppedEarly() || sum > INT32_MAX)
            return kNotFound;
        converted = procs->newProc(int32(sum));
        if (!converted)
            return kNoMemory;
        // An empty sequence becomes a handle of size 0, which is neither locked nor written.
        char* dst = sum ? procs->lockProc(converted, false) : nullptr;
        if (sum && !dst) {
            procs->disposeProc(converted);
            return kNoMemory;
        }
        TPSRsrcWalker again(seq.Bytes(), seq.Length());
        uint32_t at = 0;
        while (again.Next(block) == TPSRsrcWalker::kBlock) {
            // Copies the block without any pad byte it had; a 13-byte block gets a fresh zero and
            // the next one starts at 14. Padded input therefore comes out with the same spacing.
            std::memcpy(dst + at, seq.Bytes() + block.offset, block.blockLength);
            if (block.blockLength & 1)
                dst[at + block.blockLength] = 0;
            at += block.EvenLength();
        }
        if (dst)
            procs->unlockProc(converted);
        convertedLength = int32(sum);
    }
    procs->disposeProc(*rsrc);
    *rsrc = converted;
    *length = convertedLength;
    return 0;
}
