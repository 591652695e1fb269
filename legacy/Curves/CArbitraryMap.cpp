/*
 * Keeps a row of 256-byte curves in one block obtained from a memory controller, and edits them in
 * place. The count of curves and the size of the block are tracked apart: AdjustAllocationMap
 * obtains or grows the block, while a lower count leaves its size alone. Bytes are reached through
 * a lock, and locks nest, so a method may lock a map that its caller already holds. A locked block
 * cannot grow, which is why adding a curve resizes first and locks afterwards. DisposeMap gives
 * the block back but keeps the controller, so the map can be filled again.
 */
#include "CArbitraryMap.h"

#include "CMemoryController.h"
#include "CSerializer.h"

#include <cmath>
#include <cstring>

namespace {
// Keeps every block size within the int passed to the controller: 8388607 curves take 2147483392
// bytes and pass, while one more would need 2147483648 and is refused.
constexpr int64_t kLargestMap = 0x7FFFFFF0;
} // namespace

CArbitraryMap::CArbitraryMap(CMemoryController* controller)
{
    InitMap(controller);
}

CArbitraryMap::CArbitraryMap(CMemoryController* controller, long count)
{
    InitMap(controller);
    // A constructor has no code to return, so a failed allocation shows only as a map with
    // CountCurves() of 0.
    if (AdjustAllocationMap(count) == 0)
        Reset(kAllCurves, 0, 255);
}

CArbitraryMap::CArbitraryMap(CMemoryController* controller, const char*)
{
    InitMap(controller);
}

CArbitraryMap::CArbitraryMap(CArbitraryMap& source)
{
    InitMap(source._controller);
    CopyMap(source);
}

CArbitraryMap::~CArbitraryMap()
{
    DisposeMap();
}

// Only the first of several nested locks reaches the controller; later ones raise the count and
// get the same pointer. Each successful call needs one Unlock, and the last of these makes the
// pointer invalid.
char* CArbitraryMap::Lock()
{
    if (!_handle || !_controller)
        return nullptr;
    if (_lockCount == 0) {
        _locked = _controller->Lock(_handle, 0);
        if (!_locked)
            return nullptr;
    }
    ++_lockCount;
    return _locked;
}

void CArbitraryMap::Unlock()
{
    if (_lockCount <= 0)
        return;
    if (--_lockCount == 0) {
        _controller->Unlock(_handle);
        _locked = nullptr;
    }
}

bool CArbitraryMap::IsLocked()
{
    return _lockCount > 0;
}

uint32_t CArbitraryMap::GetStreamSize()
{
    return static_cast<uint32_t>(_allocated + 4);
}

int16_t CArbitraryMap::SaveToStream(char* destination)
{
    char* cursor = destination;
    CSerializer out(&cursor);
    if (!_handle) {
        out << static_cast<int>(_count);
        return 0;
    }
    CMapLock lock(*this);
    if (!lock.Base())
        return kNoRoom;
    out << static_cast<int>(_count);
    out.Write(lock.Base(), static_cast<int>(_allocated));
    return 0;
}

int16_t CArbitraryMap::LoadFromStream(const char* source, long length)
{
    if (!source || length < 4)
        return -39;
    char* cursor = const_cast<char*>(source);
    CSerializer in(&cursor);
    int count = 0;
    in >> count;
    if (count < 0 || static_cast<int64_t>(count) * kCurveSize > kLargestMap)
        return -19;
    // Checked before anything is resized, so a refused stream leaves the map alone. A count of 1
    // in a stream of 200 bytes fails because 256 is more than the 196 bytes after the count.
    if (static_cast<int64_t>(count) * kCurveSize > length - 4)
        return -39;
    if (int16_t code = AdjustAllocationMap(count))
        return code;
    _count = count;
    if (count == 0)
        return 0;
    CMapLock lock(*this);
    if (!lock.Base())
        return kNoRoom;
    // Room saved after the last curve is not read: a 516-byte stream with a count of 1 fills 256
    // bytes.
    in.Read(lock.Base(), count * kCurveSize);
    return 0;
}

int16_t CArbitraryMap::InitMap(CMemoryController* controller)
{
    _controller = controller;
    _handle = nullptr;
    _locked = nullptr;
    _allocated = 0;
    _lockCount = 0;
    _count = 0;
    return 0;
}

// Sets the count and makes sure the block can hold it. The count changes only on success, so a
// failure leaves the map usable as it was. Added curves are not filled here; the callers do that.
int16_t CArbitraryMap::AdjustAllocationMap(long count)
{
    if (count < 0 || static_cast<int64_t>(count) * kCurveSize > kLargestMap)
        return kNoRoom;
    if (!_controller)
        return kNoRoom;
    const int64_t room = static_cast<int64_t>(count) * kCurveSize;
    if (!_handle) {
        char* handle = _controller->Alloc(static_cast<int>(room));
        int16_t code = _controller->Error();
        if (!handle)
            return code ? code : kNoRoom;
        _handle = handle;
        _allocated = room;
    } else if (_allocated < room) {
        // Resizing may move the block, which would leave pointers handed out by Lock dangling.
        if (IsLocked())
            return kNoRoom;
        if (!_controller->SetSize(_handle, static_cast<int>(room))) {
            int16_t code = _controller->Error();
            return code ? code : kNoRoom;
        }
        _allocated = room;
    }
    _count = static_cast<int32_t>(count);
    return 0;
}

void CArbitraryMap::Reset(int16_t curve, int16_t low, int16_t high)
{
    int first = curve;
    int last = curve;
    if (curve == kAllCurves) {
        first = 0;
        last = _count - 1;
    } else if (curve == kLastCurve) {
        first = last = _count - 1;
    } else if (curve < 0 || curve >= _count) {
        return;
    }
    // On an empty map both special indices arrive here with last at -1, so nothing is touched.
    if (first < 0 || last < first)
        return;
    CMapLock lock(*this);
    if (!lock.Base())
        return;
    // The table is built once and copied to each chosen curve. With low 0 and high 255 entry i
    // becomes i; with high 63 entry 100 becomes floor(25.5) = 25.
    unsigned char table[kCurveSize];
    for (int i = 0; i < kCurveSize; ++i)
        table[i] = static_cast<unsigned char>(
            static_cast<int>(std::floor((high - low + 1) * static_cast<double>(i) / 256.0 + 0.5)));
    for (int c = first; c <= last; ++c)
        std::memcpy(lock.Base() + static_cast<int64_t>(c) * kCurveSize, table, kCurveSize);
}

// Starts with InitMap, which forgets a block without releasing it, so a map that owns one must go
// through DisposeMap first. Only the source's curves get room, not its spare bytes, so a copy can
// have a smaller block than its source.
void CArbitraryMap::CopyMap(CArbitraryMap& source)
{
    InitMap(source._controller);
    if (source._count == 0 || AdjustAllocationMap(source._count) != 0)
        return;
    CMapLock from(source);
    CMapLock to(*this);
    if (from.Base() && to.Base())
        std::memcpy(to.Base(), from.Base(), static_cast<size_t>(_count) * kCurveSize);
}

CArbitraryMap& CArbitraryMap::operator=(CArbitraryMap& source)
{
    // Disposing of the map before copying would destroy the source in a self-assignment. A locked
    // map is left unchanged.
    if (!IsLocked() && this != &source) {
        DisposeMap();
        CopyMap(source);
    }
    return *this;
}

int16_t CArbitraryMap::DisposeMap()
{
    if (_handle && _controller) {
        // However deep the locks are nested, the controller was locked once and is unlocked once.
        if (_lockCount > 0)
            _controller->Unlock(_handle);
        _controller->Release(_handle);
    }
    _handle = nullptr;
    _locked = nullptr;
    _allocated = 0;
    _lockCount = 0;
    _count = 0;
    return 0;
}

bool CArbitraryMap::operator==(CArbitraryMap& other)
{
    return this == &other || CompMap(other);
}

bool CArbitraryMap::CompMap(CArbitraryMap& other)
{
    if (_allocated != other._allocated)
        return false;
    if (_allocated == 0)
        return true;
    // Both blocks hold `allocated` bytes, so the argument's count of curves
    // is within either of them.
    CMapLock mine(*this);
    CMapLock theirs(other);
    if (!mine.Base() || !theirs.Base())
        return false;
    return std::memcmp(mine.Base(), theirs.Base(), static_cast<size_t>(other._count) * kCurveSize) == 0;
}

char* CArbitraryMap::GetCurve(int16_t curve)
{
    if (!_locked)
        return nullptr;
    int index = curve;
    if (curve == kLastCurve)
        index = _count - 1;
    else if (curve == kAllCurves)
        index = 0;
    if (index < 0 || index >= _count)
        return nullptr;
    return _locked + static_cast<int64_t>(index) * kCurveSize;
}

int16_t CArbitraryMap::AddCurveAt(int16_t curve)
{
    if (IsLocked())
        return kNoRoom;
    const int oldCount = _count;
    if (int16_t code = AdjustAllocationMap(oldCount + 1))
        return code;
    int position = curve;
    if (curve == kLastCurve || curve < 0 || curve >= _count)
        position = _count - 1;
    CMapLock lock(*this);
    if (!lock.Base()) {
        _count = oldCount;
        return kNoRoom;
    }
    char* at = lock.Base() + static_cast<int64_t>(position) * kCurveSize;
    // Opens a gap by moving the later curves up; memmove is needed because the ranges overlap.
    // Inserting at 0 among two curves moves 512 bytes, and appending moves none.
    std::memmove(at + kCurveSize, at, static_cast<size_t>(oldCount - position) * kCurveSize);
    Reset(static_cast<int16_t>(position), 0, 255);
    return 0;
}

int16_t CArbitraryMap::RemoveCurve(int16_t curve)
{
    if (_count == 0)
        return 0;
    if (IsLocked())
        return kNoRoom;
    int index = curve == kLastCurve ? _count - 1 : curve;
    if (index >= 0 && index < _count) {
        CMapLock lock(*this);
        if (!lock.Base())
            return kNoRoom;
        char* at = lock.Base() + static_cast<int64_t>(index) * kCurveSize;
        std::memmove(at, at + kCurveSize, static_cast<size_t>(_count - index - 1) * kCurveSize);
    } else if (index < 0) {
        return 0;
    }
    // The lower count always fits the present block, so no resize is attempted.
    return AdjustAllocationMap(_count - 1);
}
