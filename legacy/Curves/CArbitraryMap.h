#pragma once

// A row of tone curves: curve c is the 256 bytes c * 256 .. c * 256 + 255 of
// one block of a memory controller (not owned), entry i the output level for
// input level i. The block grows through the controller's SetSize and never
// shrinks, so on the heap controller a map that has a block cannot grow.
//
// Curve indices: 16383 stands for the last curve; 32767 for every curve in
// Reset and for curve 0 in GetCurve. Any other index outside 0..count-1
// touches nothing.
//
// Stream form (big-endian): the curve count (signed 32-bit), then the whole
// block, including room left by curves removed earlier.
// Codes: 0, -108 a block that cannot be locked, or the controller's code;
// for streams -19 a negative count and -39 a stream shorter than its curves.

#include <cstdint>

class CMemoryController;

class CArbitraryMap {
public:
    static constexpr int16_t kLastCurve = 0x3FFF;
    static constexpr int16_t kAllCurves = 0x7FFF;
    static constexpr int kCurveSize = 256;
    static constexpr int16_t kNoRoom = -108;

    explicit CArbitraryMap(CMemoryController* controller);
    // `count` identity curves.
    CArbitraryMap(CMemoryController* controller, long count);
    // An empty map; the path is not read.
    CArbitraryMap(CMemoryController* controller, const char* path);
    CArbitraryMap(CArbitraryMap& source);
    virtual ~CArbitraryMap();

    virtual char* Lock();
    virtual void Unlock();
    virtual bool IsLocked();
    virtual uint32_t GetStreamSize();
    virtual int16_t SaveToStream(char* destination);
    // Reads only the `length` bytes at the source; a refused stream leaves
    // the map as it was.
    virtual int16_t LoadFromStream(const char* source, long length);

    int16_t InitMap(CMemoryController* controller);
    int16_t AdjustAllocationMap(long count);
    // Entry i of the chosen curves becomes floor((high - low + 1) * i / 256 + 0.5).
    void Reset(int16_t curve, int16_t low, int16_t high);
    void CopyMap(CArbitraryMap& source);
    CArbitraryMap& operator=(CArbitraryMap& source);
    int16_t DisposeMap();
    bool operator==(CArbitraryMap& other);
    bool CompMap(CArbitraryMap& other);
    int CountCurves() const { return _count; }
    // Only while locked; null for a curve that is not there.
    char* GetCurve(int16_t curve);
    int16_t AddCurveAt(int16_t curve);
    int16_t RemoveCurve(int16_t curve);

    CMemoryController* GetMemoryController() const { return _controller; }
    int64_t Allocated() const { return _allocated; }

private:
    CMemoryController* _controller = nullptr;
    char* _handle = nullptr;
    char* _locked = nullptr;
    int64_t _allocated = 0;
    int64_t _lockCount = 0;
    int32_t _count = 0;
};

// Locks a map for a scope; Base is null when it cannot be locked.
class CMapLock {
public:
    explicit CMapLock(CArbitraryMap& map) : _map(map), _base(map.Lock()) {}
    ~CMapLock()
    {
        if (_base)
            _map.Unlock();
    }
    CMapLock(const CMapLock&) = delete;
    CMapLock& operator=(const CMapLock&) = delete;
    char* Base() const { return _base; }

private:
    CArbitraryMap& _map;
    char* _base;
};
