#pragma once

// A file in the image engine's own format. Before it is opened its 64-byte
// header is read and checked: a known band format and coding, positive
// dimensions and band count, and a file at least as long as the header and
// the pixels it announces (sizes computed in 64 bits), so a truncated or
// forged file fails to load instead of being mapped.

#include "NRImage.h"

#include <cstdint>
#include <string>

class NRImageV : public NRImage {
    NDECLARE_DYNAMIC(NRImageV)
public:
    static constexpr uint64_t kHeaderSize = 64;

    NRImageV();
    NRImageV(const NRImageV& other);
    ~NRImageV() override;
    using NRImage::operator=;

    int32_t Load(NRipBasePtrArray* providers) override;

    // Whether the header bytes describe a file of `fileSize` bytes that
    // holds all its pixels.
    static bool HeaderFits(const unsigned char* header, size_t headerSize, uint64_t fileSize);
};
