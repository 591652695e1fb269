#pragma once

// The pixel filter of the indexed-colour separation filter. Every pixel is
// matched to the nearest entry of the record's palette (squared RGB
// distance, the first of equal distances wins, an exact match ends the
// search; the last colour's answer is reused for a run of one colour). A
// pixel whose entry is one of the chosen entries gets ink by the entry's
// intensity and by how light the pixel is against the entry; any other
// pixel keeps its channel value. Combination modes and preview kinds are
// those of the other selection filters.
//
// Table mode does not write pixels: it feeds every source rectangle to an
// octree quantiser of 256 colours, and GetFilterDataAddr then appends the
// colours found to the record's palette, once for the pass that
// SetFilterData started (a later call replaces that pass's colours) and
// never past the 256 entries of the tables.
//
// The colour cache and the quantiser are the filter's state, so it is never
// run on several bands at once.

#include "CQuantizer.h"
#include "CSeparationIF.h"

#include <memory>

class CSeparationColorIndexedIF : public CSeparationIF {
public:
    static constexpr int kEntries = 256;

    struct TRecord {
        int32_t previewKind; // 0 grey, 1 mask
        int32_t intensity;   // on the 0..255 scale, signed
        int32_t mode;        // 0, 1, 2
        int32_t chosenCount; // palette entries that matched a chosen colour
        uint8_t entryIntensity[kEntries];
        uint8_t chosen[kEntries];
        uint8_t red[kEntries], green[kEntries], blue[kEntries];
        int32_t paletteLength; // entries in use, 0..256
        uint8_t level[256];    // entry k: the curve's sample 255 - k
        double contrast;       // 0..255
        uint8_t spot;
    };

    explicit CSeparationColorIndexedIF(bool tableMode = false);
    ~CSeparationColorIndexedIF() override;

    void SetFilterData(char* data) override;
    // The record; in table mode the quantiser's colours are appended first.
    char* GetFilterDataAddr() override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    bool IsParallelFilter() override { return false; }

    // (R, G, B, destination, mask, sign, |I|, f, g, spot modulus).
    virtual int FilterPixelGray(int R, int G, int B, int d, int e, int sign, int I, int f, int g, int m);
    // (R, G, B, destination, mask, sign, |I|).
    virtual int FilterPixelMask(int R, int G, int B, int d, int e, int sign, int I);
    int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    // Feeds the source rectangle to the quantiser; the destination is not
    // written. -1 when the quantiser cannot read the block.
    virtual int16_t FilterByteTables(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

    // The palette entry nearest to (R, G, B); 0 for an empty palette.
    int NearestEntry(int R, int G, int B);
    bool IsTableMode() const { return _tableMode; }
    const TRecord& Record() const { return _record; }
    CQuantizer& Quantizer() { return *_quantizer; }

private:
    TRecord _record{};
    bool _tableMode;
    std::unique_ptr<CQuantizer> _quantizer;
    int32_t _lastKey = -1;
    int32_t _lastIndex = 0;
    // The palette length before this pass's colours, -1 before the first
    // export of the pass.
    int32_t _exportBase = -1;
};
