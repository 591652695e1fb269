#pragma once

// The selection curves of the separation filters: a chain of cubic Bezier
// segments held as a list of point records (anchor, in-handle, out-handle,
// each v then h as signed 32-bit integers), an editing mode (0 curve: points
// placed by the user, 1 free: one point for each input value), a 257-entry
// weight table that evaluation fills (255 full weight, 0 none) and an add
// lock that tells editors and automatic operations to leave the points alone.
//
// The v axis is the output (weight in percent, 0 full weight at the top, 100
// none; 255 minus the output level for level curves), the h axis the input.
// Evaluation writes only into the caller's array, never past the capacity it
// is given, and into the fixed table. The stream form is the list's
// (count, item size 24, allocation block 100) with every record integer
// big-endian; the mode, the table and the lock are not part of it.
// Results are 16-bit codes: 0, -108 memory, -19 a record size other than
// 24, -39 a stream shorter than its counts.

#include "CList.h"
#include "qelTypes.h"

#include <cstdint>

struct TCB2Point {
    qelTypes::VPoint anchor;
    qelTypes::VPoint in;
    qelTypes::VPoint out;
};
static_assert(sizeof(TCB2Point) == 24, "point records are stored as six integers");

class CCurve : public CList {
public:
    static constexpr int32_t kModeCurve = 0;
    static constexpr int32_t kModeFree = 1;

    explicit CCurve(CMemoryController* controller);
    CCurve(CCurve& other);
    ~CCurve() override;

    virtual int32_t GetMode() const { return _mode; }
    // Refused (false, mode unchanged) while the point list is locked.
    virtual bool SetMode(int32_t mode);

protected:
    int32_t _mode = kModeCurve;
};

class CCurveBezier : public CCurve {
public:
    static constexpr int kTableSize = 257;

    explicit CCurveBezier(CMemoryController* controller);
    CCurveBezier(CCurveBezier& other);
    ~CCurveBezier() override;

    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    // Reads at most `length` bytes; on failure the curve is left empty.
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    // Step form: `steps` samples a segment (0: the larger of the anchors'
    // distances on either axis). Returns the number of places written
    // (1 for a curve of fewer than two points, which writes nothing).
    virtual int64_t Calculate(qelTypes::VPoint* points, int64_t capacity, int32_t steps,
                              const qelTypes::VRect& bounds, float hScale, float vScale);
    // Axis form: place i receives the point whose coordinate on the axis
    // (v for 0, h otherwise) is the curve's start there + i; gaps are filled
    // by linear interpolation. Returns the highest place written + 1.
    virtual int64_t Calculate(qelTypes::VPoint* points, int64_t capacity, uint8_t axisH,
                              const qelTypes::VRect& bounds, float hScale, float vScale);
    // Empties the points, then builds the default curve of `type` for the
    // class from the 32-bit values of `data` (null reads as zeros); the base
    // only empties.
    virtual void Reset(int32_t type, const int32_t* data);
    virtual CCurveBezier& operator=(CCurveBezier& other);
    // Same points, mode and table; the add lock is not compared.
    virtual bool operator==(CCurveBezier& other);

    void LockAdd() { _addLock = 1; }
    void UnLockAdd() { _addLock = 0; }
    bool IsLockedAdd() const { return _addLock != 0; }

    uint8_t* GetTable() { return _table; }
    const uint8_t* GetTable() const { return _table; }

    // Completes `record` (whose out-handle is set) against `previous`: the
    // in-handle is the previous out-handle, the anchor their midpoint.
    static void AdjustPt(TCB2Point& record, const TCB2Point& previous);
    // Weight-table entry of a sample value: 255 at 0, 0 at 100 and above.
    static uint8_t WeightOf(int32_t v);

protected:
    void _add(const TCB2Point& record);
    void _add(qelTypes::VPoint anchor, qelTypes::VPoint in, qelTypes::VPoint out);
    // The free-mode conversion: `turns` copies of 256 points taken from the
    // table, copy k shifted by 255 k - `shift`.
    void _fromTable(int turns, int32_t shift);
    // Control points turned into records one by one, then the two end records.
    void _fromControlPolygon(const qelTypes::VPoint* points, int count);

    uint8_t _table[kTableSize] = {};
    uint8_t _addLock = 0;

private:
    CCurveBezier& _assign(CCurveBezier& other);
};
