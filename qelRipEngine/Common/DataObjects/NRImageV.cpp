#include "NRImageV.h"

#include "NRipErrorBoundary.h"

#include <limits>

NIMPLEMENT_DYNAMIC(NRImageV, NRImage)

namespace {

constexpr uint32_t kMagicIntel = 0xb6a6f208; // little-endian fields
constexpr uint32_t kMagicSparc = 0x08f2a6b6; // big-endian fields

uint32_t bigEndian(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t littleEndian(const unsigned char* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

// Bytes of one sample of each band format, 0 for one that is not known.
uint64_t sampleBytes(int32_t format)
{
    static const uint64_t sizes[] = {1, 1, 2, 2, 4, 4, 4, 8, 8, 16};
    return format >= 0 && format < int32_t(sizeof sizes / sizeof sizes[0]) ? sizes[format] : 0;
}

} // namespace

NRImageV::NRImageV() = default;

NRImageV::NRImageV(const NRImageV& other) : NRImage(other) {}

NRImageV::~NRImageV() = default;

bool NRImageV::HeaderFits(const unsigned char* header, size_t headerSize, uint64_t fileSize)
{
    if (!header || headerSize < kHeaderSize)
        return false;
    const uint32_t magic = bigEndian(header);
    if (magic != kMagicIntel && magic != kMagicSparc)
        return false;
    // The magic's byte order tells the order of every other field.
    const bool little = magic == kMagicIntel;
    auto value = [&](size_t offset) {
        return int32_t(little ? littleEndian(header + offset) : bigEndian(header + offset));
    };
    const int32_t width = value(4), height = value(8), bands = value(12);
    const int32_t format = value(20), coding = value(24), length = value(40);
    if (width <= 0 || height <= 0 || bands <= 0)
        return false;
    uint64_t pixels;
    if (coding == 0 || coding == 2 || coding == 6) {
        const uint64_t sample = sampleBytes(format);
        if (sample == 0)
            return false;
        // Each factor is below 2^31 and a sample at most 16 bytes: the
        // product of the first three fits, the last step is checked.
        const uint64_t line = sample * uint64_t(width) * uint64_t(bands);
        if (line > (std::numeric_limits<uint64_t>::max() - kHeaderSize) / uint64_t(height))
            return false;
        pixels = line * uint64_t(height);
    } else {
        if (length < 0)
            return false;
        pixels = uint64_t(length);
    }
    return fileSize >= kHeaderSize + pixels;
}

int32_t NRImageV::Load(NRipBasePtrArray* providers)
{
    // The header is that of the file the image engine then reads: the
    // source's descriptor.
    NRipTicketFile::TFile file;
    try {
        file = OpenedFile();
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return -1;
    }
    unsigned char header[kHeaderSize];
    if (file->size() < kHeaderSize || !file->ReadAt(0, header, kHeaderSize))
        return -1;
    if (!HeaderFits(header, kHeaderSize, file->size()))
        return -1;
    return NRImage::Load(providers);
}
