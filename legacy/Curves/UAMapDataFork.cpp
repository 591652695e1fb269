/*
 * Moves curves between a map and headerless files, either the whole row or one curve at a time.
 * Saving copies the bytes out under a lock and writes them after the lock is gone. Loading first
 * gives the map enough curves and only then locks it, since a locked map refuses to grow. The path
 * versions open or replace a file around the same steps that the stream versions use, and pass
 * failures on as codes.
 */
#include "UAMapDataFork.h"

#include "CArbitraryMap.h"
#include "NFile.h"
#include "NFileStream.h"
#include "QelSafeSave.h"


#include <cstring>
#include <vector>

namespace {

constexpr int kCurve = CArbitraryMap::kCurveSize;

// Reads exactly `count` bytes, or fewer at the end of the file.
int64_t readAll(NFileStream& stream, char* to, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        const int64_t left = count - done;
        // A request is capped at 0x40000000 bytes so that the 64-bit remainder fits the 32-bit
        // argument; the loop collects larger amounts and short reads.
        const int32_t got = stream.Read(to + done, static_cast<int32_t>(left > 0x40000000 ? 0x40000000 : left));
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

bool writeAll(NFileStream& stream, const char* from, int64_t count)
{
    int64_t done = 0;
    while (done < count) {
        const int64_t left = count - done;
        const int32_t put = stream.Write(from + done, static_cast<int32_t>(left > 0x40000000 ? 0x40000000 : left));
        // A write that makes no progress ends the loop as a failure, since repeating it might
        // never finish.
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

// The map's curves (all, or one) as bytes; false when they cannot be had.
int16_t curveBytes(CArbitraryMap& map, int16_t curve, bool all, std::vector<char>& bytes)
{
    // An empty map may have no block to lock, so it is answered before the lock and saves as zero
    // bytes.
    if (all && map.CountCurves() == 0)
        return 0;
    CMapLock lock(map);
    if (!lock.Base())
        return CArbitraryMap::kNoRoom;
    if (all) {
        bytes.assign(lock.Base(), lock.Base() + static_cast<int64_t>(map.CountCurves()) * kCurve);
        return 0;
    }
    // GetCurve gives null unless the map is locked, so this depends on the lock above.
    const char* at = map.GetCurve(curve);
    if (!at)
        return CArbitraryMap::kNoRoom;
    bytes.assign(at, at + kCurve);
    return 0;
}

int16_t saveBytes(const char* path, const std::vector<char>& bytes)
{
    return qelfolders::SaveFile(path, bytes.data(), bytes.size()) == 0 ? 0 : -1;
}

} // namespace

int16_t UAMapDataFork::SaveToDataFork(CArbitraryMap& map, NFileStream& stream)
{
    std::vector<char> bytes;
    if (int16_t code = curveBytes(map, 0, true, bytes))
        return code;
    return writeAll(stream, bytes.data(), static_cast<int64_t>(bytes.size())) ? 0 : -1;
}

int16_t UAMapDataFork::LoadFromDataFork(CArbitraryMap& map, NFileStream& stream, long length)
{
    // A negative length counts as no curves. A length of 700 gives 2 curves, and the other 188
    // bytes stay unread in the stream.
    const long count = length < 0 ? 0 : length / kCurve;
    // Existing curves beyond the new count are dropped here, and a refused resize returns before
    // any curve is overwritten.
    if (int16_t code = map.AdjustAllocationMap(count))
        return code;
    if (count == 0)
        return 0;
    CMapLock lock(map);
    if (!lock.Base())
        return CArbitraryMap::kNoRoom;
    const int64_t size = static_cast<int64_t>(count) * kCurve;
    const int64_t got = readAll(stream, lock.Base(), size);
    // A file shorter than announced leaves the rest of the curves as zeros
    // rather than as whatever the block held.
    if (got < size)
        std::memset(lock.Base() + got, 0, static_cast<size_t>(size - got));
    return 0;
}

int16_t UAMapDataFork::SaveToDataFork(CArbitraryMap& map, int16_t curve, NFileStream& stream)
{
    std::vector<char> bytes;
    if (int16_t code = curveBytes(map, curve, false, bytes))
        return code;
    return writeAll(stream, bytes.data(), kCurve) ? 0 : -1;
}

int16_t UAMapDataFork::LoadFromDataFork(CArbitraryMap& map, int16_t curve, NFileStream& stream)
{
    // Curves are added before the map is locked, so a controller that moves
    // blocks on resize never leaves a stale pointer.
    if (curve >= 0 && curve != CArbitraryMap::kLastCurve && curve != CArbitraryMap::kAllCurves) {
        // Each pass appends one curve, so the loop ends. For curve 3 of a two-curve map it adds
        // indices 2 and 3. If an add fails, the curves appended before it remain.
        while (curve >= map.CountCurves()) {
            if (int16_t code = map.AddCurveAt(CArbitraryMap::kLastCurve))
                return code;
        }
    }
    CMapLock lock(map);
    if (!lock.Base())
        return CArbitraryMap::kNoRoom;
    // The two special indices skip the loop above and are resolved here: the last curve, or curve
    // 0 for kAllCurves. An empty map has neither and yields kNoRoom.
    char* at = map.GetCurve(curve);
    if (!at)
        return CArbitraryMap::kNoRoom;
    // Starts as zeros, so a file with fewer than 256 bytes leaves the rest of the curve at zero
    // instead of mixing in its old values.
    char bytes[kCurve] = {};
    readAll(stream, bytes, kCurve);
    std::memcpy(at, bytes, kCurve);
    return 0;
}

int16_t UAMapDataFork::SaveToFile(CArbitraryMap& map, const char* path, uint32_t, uint32_t)
{
    std::vector<char> bytes;
    if (int16_t code = curveBytes(map, 0, true, bytes))
        return code;
    return saveBytes(path, bytes);
}

int16_t UAMapDataFork::SaveToFile(CArbitraryMap& map, int16_t curve, const char* path, uint32_t, uint32_t)
{
    std::vector<char> bytes;
    if (int16_t code = curveBytes(map, curve, false, bytes))
        return code;
    return saveBytes(path, bytes);
}

int16_t UAMapDataFork::LoadFromFile(CArbitraryMap& map, const char* path)
{
    NFileStream stream;
    // A file that cannot be opened returns here, before the map is touched.
    if (int32_t code = stream.Open(NFile(NString::RemoveBOMEncoding(path), NString::kEncodingUTF8),
                                   NFileStream::kReadBinary))
        return static_cast<int16_t>(code);
    const long length = stream.GetEof();
    // The code is kept until the stream is closed, so both outcomes take the same way out.
    int16_t code = LoadFromDataFork(map, stream, length);
    stream.Close();
    return code;
}

int16_t UAMapDataFork::LoadFromFile(CArbitraryMap& map, int16_t curve, const char* path)
{
    NFileStream stream;
    if (int32_t code = stream.Open(NFile(NString::RemoveBOMEncoding(path), NString::kEncodingUTF8),
                                   NFileStream::kReadBinary))
        return static_cast<int16_t>(code);
    int16_t code = LoadFromDataFork(map, curve, stream);
    stream.Close();
    return code;
}
