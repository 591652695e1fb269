#pragma once

// A separation set: the document's ordered list of separations (items it
// owns, at most 56: the channels a coloration record and the layers' masks
// address), its name (a counted string of at most 32 characters), the
// colour space and profile name of the document it was made for, a sort
// mode (0 by the HSL hue of the colour bases, 1 by the numbers in the names)
// and an undo history of 40 whole-set snapshots in each direction.
//
// Stream: the set record of 1032 bytes (version 0x10000, the name in 33
// bytes, 991 zero bytes, the item count) and the item records. Colour
// space, profile name and sort mode live only in memory. The reader takes
// versions 0 and 0x10000 and fails on any other; it checks the count
// against the 56-item limit and the bytes given, and keeps the set as it
// was unless the whole stream reads.

#include "CSortableList.h"

#include <cstdint>

class CMemoryController;
class CSeparationItem;
class CStreamUndo;

class CSeparation : public CSortableList {
public:
    static constexpr int kMaxItems = 56;
    static constexpr uint32_t kHeaderStreamSize = 1032;
    static constexpr int kUndoDepth = 40;

    explicit CSeparation(CMemoryController* controller);
    ~CSeparation() override;
    CSeparation(const CSeparation&) = delete;
    CSeparation& operator=(const CSeparation&) = delete;

    uint32_t GetClassID() override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    int CompareItems(int i, int j) override;
    virtual int16_t SortByValue();
    virtual int16_t SortByName();
    virtual int16_t SaveState(uint8_t clearRedo);
    virtual void RemoveState();
    virtual int16_t DoUndo();
    virtual int16_t DoRedo();
    virtual void EmptyRedo();
    virtual bool CanUndo();
    virtual bool CanRedo();
    virtual void SetColorInfo(int16_t space, const char* profile);
    virtual int16_t GetColorSpace() { return _colorSpace; }
    virtual int GetColorProfileName(char* buffer, int max);
    virtual int16_t InitSeparation();
    virtual int16_t DisposeSeparation();
    virtual void CopySeparation(CSeparation& source);

    // A copy of `model` (filters included) or a default item for null,
    // appended; null when the set holds 56 items already.
    CSeparationItem* NewItem(CSeparationItem* model);
    CSeparationItem* GetSeparationItem(int index);
    int16_t DisposeAllItems() { return DisposeSeparation(); }
    // Removes and destroys the item; null is ignored.
    void DisposeItem(CSeparationItem* item);

    void GetName(unsigned char* counted);
    void SetName(const unsigned char* counted);
    int32_t GetSortMode() const { return _sortMode; }
    void SetEnableAll(uint8_t enable);

    int FindItemByHue(int hue);
    int GetPrevSeparationValue(int index, int unused, unsigned char* hsl);
    int GetPostSeparationValue(int index, int unused, unsigned char* hsl);
    static bool ExamineManualSeparationTolerance(int value, int previous, int next, int tolerance);
    // Rebuilds the curves of the filters named "Auto..." of every item that
    // is not automatic from the hues of its neighbours in the list (wrapping
    // around), given a hue tolerance: hue, saturation and lightness filters
    // get a hue band between the neighbours (and, for a near neighbour, a
    // lightness band), black and white filters their default bands.
    void UpdateManualSeparations(int tolerance);

    // The number a name stands for: its decimal digits by position, negated
    // after a leading minus sign, in wrapping 32-bit arithmetic.
    static int32_t NumberOfName(const char* bytes, int length);

private:
    int16_t _snapshot(char** handle);
    int16_t _restore(char* handle);
    bool _append(CSeparationItem* item);

    unsigned char _name[33] = {};
    int16_t _colorSpace = 0;
    char _profile[256] = {};
    int32_t _sortMode = 0;
    CStreamUndo* _undo;
};
