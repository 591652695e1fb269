/*
 * Converts colours and 8-bit images with the host suite's routines, ignoring profiles, intent and
 * proofing. Callers keep components from index 0, while the suite works on four-slot records whose
 * used slots depend on the space; FirstComponent and ComponentCount define that mapping for single
 * colours and images alike. Float colours take the 8-bit route, and images pass through a reusable
 * buffer of such records, converted in batches and copied back.
 */
#include "CPSConvertColor.h"

#include "UColor32.h"
#include "UCopyBits.h"

#include <algorithm>
#include <cstring>

// A null suite is accepted here; conversions between different spaces then return false, while
// equal spaces still succeed.
CPSConvertColor::CPSConvertColor(PSColorSpaceSuite1* suite) : _suite(suite) {}

CPSConvertColor::~CPSConvertColor()
{
    if (_imageBuffer)
        _memory.Release(_imageBuffer);
}

// Together with ComponentCount this places the components at the end of the four-slot record: 0 +
// 4, 3 + 1 and 1 + 3 all come to 4. A change to one switch needs the matching change in the other,
// or pack and unpack would run past the record.
int CPSConvertColor::FirstComponent(short space)
{
    switch (space) {
    case 2:
        return 0;
    case 4:
        return 3;
    default:
        return 1;
    }
}

int CPSConvertColor::ComponentCount(short space)
{
    switch (space) {
    case 2:
        return 4;
    case 4:
        return 1;
    default:
        return 3;
    }
}

// Keeps a buffer that is already large enough; otherwise the contents are lost, so callers must
// fill it afresh after each call.
int16_t CPSConvertColor::ResizeMem(uint32_t size)
{
    if (_imageBuffer && _imageBufferSize >= size)
        return 0;
    try {
        char* block = _memory.Alloc(int(std::min<uint64_t>(size, INT32_MAX)));
        if (!block || size > uint32_t(INT32_MAX))
            return -108;
        // Released only after the new allocation succeeded, so a failed one leaves the old buffer
        // and its size in place.
        if (_imageBuffer)
            _memory.Release(_imageBuffer);
        _imageBuffer = block;
        _imageBufferSize = size;
        return 0;
    } catch (...) {
        return -108;
    }
}

namespace {

template <class T> void pack(const T* colour, short space, T* record)
{
    // Slots the space doesn't use reach the suite as zero. In space 4 a colour of 200 becomes {0,
    // 0, 0, 200}; in space 0 {10, 20, 30} becomes {0, 10, 20, 30}.
    std::fill(record, record + 4, T(0));
    const int first = CPSConvertColor::FirstComponent(space), n = CPSConvertColor::ComponentCount(space);
    for (int k = 0; k < n; ++k)
        record[first + k] = colour[k];
}

template <class T> void unpack(const T* record, short space, T* colour)
{
    // Writes as many components as the destination space has, so going from space 4 to space 2
    // needs room for four. In the other direction colour[1] to colour[3] keep their old values.
    const int first = CPSConvertColor::FirstComponent(space), n = CPSConvertColor::ComponentCount(space);
    for (int k = 0; k < n; ++k)
        colour[k] = record[first + k];
}

} // namespace

namespace {

// One colour through the suite's routine of its depth.
template <class T, class Record, class Routine>
bool convertOne(PSColorSpaceSuite1* suite, Routine routine, T* colour, short from, short to)
{
    // Tested before the pointers, so equal spaces succeed even without a suite or a colour.
    if (from == to)
        return true;
    if (!suite || !colour)
        return false;
    Record record[1];
    pack(colour, from, record[0]);
    // The suite reports success as 0. It works on the local record, so on failure the caller's
    // colour is unchanged.
    if ((suite->*routine)(from, to, record, 1) != 0)
        return false;
    unpack(record[0], to, colour);
    return true;
}

} // namespace

bool CPSConvertColor::CustomConvertColor(unsigned char* colour, short sourceSpace, short destinationSpace,
                                         const char*, const char*, short, char, const char*, char, char, bool, char,
                                         const unsigned char*)
{
    return convertOne<unsigned char, Color8>(_suite, &PSColorSpaceSuite1::Convert8, colour, sourceSpace,
                                             destinationSpace);
}

bool CPSConvertColor::CustomConvertColor(unsigned short* colour, short sourceSpace, short destinationSpace,
                                         const char*, const char*, short, char, const char*, char, char, bool, char,
                                         const unsigned char*)
{
    return convertOne<unsigned short, Color16>(_suite, &PSColorSpaceSuite1::Convert16, colour, sourceSpace,
                                               destinationSpace);
}

bool CPSConvertColor::CustomConvertColor(float* colour, short sourceSpace, short destinationSpace,
                                         const char* sourceProfile, const char* destinationProfile, short intent,
                                         char blackPoint, const char* proofProfile, char paperWhite, char blackInk,
                                         bool proofing, char showGamut, const unsigned char* gamutColour)
{
    if (sourceSpace == destinationSpace)
        return true;
    if (!_suite || !colour)
        return false;
    // The float colour is reduced to bytes for the 8-bit overload, so the result has at most 256
    // levels per component. The floats are written back only after success.
    unsigned char bytes[4] = {0, 0, 0, 0};
    UColor32::Color32ToColor(colour, bytes, sourceSpace);
    if (!CustomConvertColor(bytes, sourceSpace, destinationSpace, sourceProfile, destinationProfile, intent,
                            blackPoint, proofProfile, paperWhite, blackInk, proofing, showGamut, gamutColour))
        return false;
    UColor32::ColorToColor32(bytes, colour, destinationSpace);
    return true;
}

bool CPSConvertColor::CustomConvertImage(qelTypes::TImageRect* image, short sourceSpace, short destinationSpace,
                                         const char*, const char*, short, char, const char*, char, char, bool, char,
                                         const unsigned char*)
{
    if (sourceSpace == destinationSpace)
        return true;
    // Only 8-bit data fits the Color8 records used below; other depths are refused.
    if (!_suite || !image || !image->data || image->Depth() != 8)
        return false;
    const int32_t width = image->bounds.right - image->bounds.left;
    const int32_t height = image->bounds.bottom - image->bounds.top;
    // An empty area counts as success, since there is nothing to convert.
    if (width <= 0 || height <= 0)
        return true;
    const int planes = image->hiPlane - image->loPlane + 1;
    // The image must have planes for both spaces, because the result is written back into it.
    // Space 0 to space 2 needs four planes, so a three-plane image fails before anything is
    // copied.
    const int inCount = ComponentCount(sourceSpace), outCount = ComponentCount(destinationSpace);
    // The block holds the planes the spaces need, no more.
    if (planes < inCount || planes < outCount)
        return false;
    // Counted in 64 bits so that the product can't wrap before the limit is tested. At four bytes
    // a pixel, the limit is 536870911 pixels.
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (pixels * 4 > uint64_t(INT32_MAX) || ResizeMem(uint32_t(pixels * 4)) != 0)
        return false;

    // Describes the buffer as interleaved pixels of four one-byte planes, the same layout as an
    // array of Color8, which allows the cast further down.
    qelTypes::TImageRect block{};
    block.version = 3;
    block.bounds = qelTypes::VRect{0, 0, height, width};
    block.loPlane = 0;
    block.hiPlane = 3;
    block.colBytes = 4;
    block.rowBytes = int64_t(width) * 4;
    block.planeBytes = 1;
    std::memcpy(block.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof block.planeMap);
    block.data = _imageBuffer;
    block.depth = 8;
    // The buffer may hold a previous image and the copy fills only the planes of the source space,
    // so the unused slots have to be cleared here.
    std::memset(_imageBuffer, 0, size_t(pixels * 4));

    const qelTypes::VRect area{0, 0, height, width};
    // Plane numbers in the block are record slots: for space 0 the image's first three planes land
    // in slots 1 to 3.
    const int first = FirstComponent(sourceSpace), last = first + inCount - 1;
    if (UCopyBits::Copy(*image, block, area, area, image->loPlane, int16_t(image->loPlane + inCount - 1),
                        int16_t(first), int16_t(last)) != 0)
        return false;
    auto* colours = reinterpret_cast<Color8*>(_imageBuffer);
    for (uint64_t done = 0; done < pixels;) {
        // The suite takes a 16-bit count, so the pixels go in batches and the last one takes the
        // remainder. kMaxColorsPerCall must be positive and fit in int16, or the loop would not
        // advance properly.
        const int16 count = int16(std::min<uint64_t>(kMaxColorsPerCall, pixels - done));
        if (_suite->Convert8(sourceSpace, destinationSpace, colours + done, count) != 0)
            return false;
        done += uint64_t(count);
    }
    // The slots are now those of the destination space. The image is first written here, so a
    // suite failure above leaves it unchanged. Planes beyond outCount aren't written: from space 2
    // to space 4 only loPlane receives a result.
    const int outFirst = FirstComponent(destinationSpace);
    return UCopyBits::Copy(block, *image, area, area, int16_t(outFirst), int16_t(outFirst + outCount - 1),
                           image->loPlane, int16_t(image->loPlane + outCount - 1)) == 0;
}

bool CPSConvertColor::CustomConvertColor8to16(const unsigned char* in, unsigned short* out, short)
{
    if (!_suite || !in || !out)
        return false;
    Color8 a[1];
    Color16 b[1];
    // All four components are copied straight across, without pack and whatever the space, so both
    // arrays must hold four elements.
    std::memcpy(a[0], in, 4);
    if (_suite->Convert8to16(a, b, 1) != 0)
        return false;
    std::memcpy(out, b[0], sizeof b[0]);
    return true;
}

bool CPSConvertColor::CustomConvertColor16to8(const unsigned short* in, unsigned char* out, short)
{
    if (!_suite || !in || !out)
        return false;
    Color16 a[1];
    Color8 b[1];
    std::memcpy(a[0], in, sizeof a[0]);
    if (_suite->Convert16to8(a, b, 1) != 0)
        return false;
    // Reached only after the suite succeeded, so a failure leaves the output untouched; four bytes
    // are written even for a space with fewer components.
    std::memcpy(out, b[0], 4);
    return true;
}
