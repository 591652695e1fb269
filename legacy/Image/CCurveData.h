#pragma once

// The tone curve of a coloration or an item: the bytes of the curve file it
// was read from (the curve data, copied and compared through the map), the
// curve map parsed from them (256 bytes a curve) and the file's name, a
// length-prefixed string of at most 63 characters. No data, no curve.

#include <cstdint>
#include <memory>
#include <vector>

class CArbitraryMap;
class CMemoryController;
class NPath;

class CCurveData {
public:
    CCurveData();
    ~CCurveData();
    CCurveData(const CCurveData&) = delete;
    CCurveData& operator=(const CCurveData&) = delete;

    bool Have() const { return !_data.empty(); }
    CArbitraryMap* Map() { return _map.get(); }
    void GetFileName(unsigned char* destination) const;
    void Delete();
    // Reads the file: 0, the file's open error or the map's code (then
    // nothing changes).
    int16_t Read(CMemoryController* controller, const NPath& file);
    // Takes curve data from a stream (no file name): 0, or the map's code
    // (then nothing changes). No bytes, no curve.
    int16_t ReadBytes(CMemoryController* controller, const char* bytes, long length);
    long Size() const { return static_cast<long>(_data.size()); }
    const char* Bytes() const { return _data.data(); }
    // A copy of the other's curve on the controller.
    void CopyFrom(CMemoryController* controller, const CCurveData& other);
    // Both without a curve, or both with equal maps.
    bool Equal(const CCurveData& other) const;

private:
    int16_t _parse(CMemoryController* controller);

    std::unique_ptr<CArbitraryMap> _map;
    std::vector<char> _data;
    unsigned char _fileName[64] = {};
};
