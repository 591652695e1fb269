#pragma once

#include "STKRecordBlock.h"

// The older repeat record that the Vodiv readers leave with the document as
// the 32-byte image resource 'Rapp' and the writers read back: a drop as a
// fraction of the tile height (denominator 0: the numerator is the drop in
// pixels) and the tile's bounds. Its 16-bit values are big-endian.
class TRapportRecord {
public:
    static constexpr size_t kSize = 32;
    static constexpr uint32_t kType = uint32_t('R') << 24 | uint32_t('a') << 16 | uint32_t('p') << 8 | 'p';

    TRapportRecord() = default;
    // A reader's record: flag 0, the drop fraction and a tile of bottom x right.
    TRapportRecord(int16_t numerator, int16_t denominator, int16_t bottom, int16_t right);
    explicit TRapportRecord(const uint8_t* bytes) { _b.Assign(bytes); }

    uint8_t Flag() const { return _b.U8(0); }
    int16_t Numerator() const { return _b.I16BE(2); }
    int16_t Denominator() const { return _b.I16BE(4); }
    int16_t Bottom() const { return _b.I16BE(12); }
    int16_t Right() const { return _b.I16BE(14); }

    // The drop a writer takes for rows of `height` pixels: 0 when the flag is
    // set, else the fraction of the height (or the pixels), folded into the
    // height and counted from the other side.
    uint32_t WriterDrop(uint32_t height) const;
    // The fraction a reader stores for a drop v in rows of `height` pixels.
    static TRapportRecord FromDrop(uint32_t drop, uint32_t height, int16_t bottom, int16_t right);

    const std::array<uint8_t, kSize>& Bytes() const { return _b.Bytes(); }

private:
    TRecordBlock<kSize> _b;
};
