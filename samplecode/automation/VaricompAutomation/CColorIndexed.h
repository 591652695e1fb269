#pragma once

// The indexed palette: the distinct colours of a design with few colours,
// each entry with the settings that turn it into a grey level of a
// separation (intensity 0..255, contrast, posterisation step, sign of the
// intensity, intensity in percent) and an inverted-display flag. Entries are
// owned by the palette, in order; sorting is the list's exchange sort by the
// sort mode (0 HSB hue, 3, 4, 5 the first, second, third colour byte; any
// other mode leaves the order).
//
// Stream: the entry count, then per entry the 4 colour bytes and the
// intensity (big-endian); the other fields are not stored. The reader
// appends the entries it reads after those held; a palette holds at most 256
// entries, and a count beyond that or beyond the bytes given fails with
// nothing appended.

#include "CList.h"
#include "CMarker.h"
#include "CSortableList.h"

#include <cstdint>

class CMemoryController;

class CColorIndexedItem : public CList, public CMarker {
public:
    CColorIndexedItem(CMemoryController* controller, char* owner);
    CColorIndexedItem(CColorIndexedItem* source, char* owner);
    ~CColorIndexedItem() override;

    uint32_t GetStreamSize() override { return 8; }
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    char* GetSuper() { return _owner; }
    void GetColorBase(uint8_t* colour) const;
    void SetColorBase(const uint8_t* colour);
    int32_t GetIntensity() const { return _intensity; }
    void SetIntensity(int32_t v) { _intensity = v; }
    int32_t GetContrast() const { return _contrast; }
    void SetContrast(int32_t v) { _contrast = v; }
    int32_t GetSpot() const { return _spot; }
    void SetSpot(int32_t v) { _spot = v; }
    int32_t GetIntensitySgn() const { return _sign; }
    void SetIntensitySgn(int32_t v) { _sign = v; }
    int32_t GetSeparationIntensity() const { return _separationIntensity; }
    void SetSeparationIntensity(int32_t v) { _separationIntensity = v; }
    uint8_t GetInverted() const { return _inverted; }
    void SetInverted(uint8_t v) { _inverted = v; }
    // The intensity becomes the colour's lightness, (max + min) >> 1.
    int32_t ResetIntensity();

private:
    char* _owner;
    uint8_t _colour[4] = {0, 0, 0, 0};
    int32_t _intensity = 255;
    int32_t _contrast = 0;
    int32_t _spot = 1;
    int32_t _sign = 1;
    int32_t _separationIntensity = 100;
    uint8_t _inverted = 0;
};

class CColorIndexed : public CSortableList {
public:
    static constexpr int kMaxEntries = 256;

    explicit CColorIndexed(CMemoryController* controller);
    ~CColorIndexed() override;

    uint32_t GetClassID() override;
    int CompareItems(int i, int j) override;
    virtual void SetSortMode(int32_t mode) { _sortMode = mode; }
    virtual int32_t GetSortMode() { return _sortMode; }
    virtual void Init() { _sortMode = 0; }
    virtual void DisposeColorPalette();
    virtual void CopyColorPalette(CColorIndexed& other);

    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    // A copy of `model`, or a default entry for null; null when the palette
    // is full or memory runs out.
    CColorIndexedItem* NewItem(CColorIndexedItem* model);
    CColorIndexedItem* GetEntry(int index);
    void DisposeItem(CColorIndexedItem* item);
    void DisposeAllItems() { DisposeColorPalette(); }

private:
    int32_t _sortMode = 0;
};
