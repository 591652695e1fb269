#include "CCurveData.h"

#include "CArbitraryMap.h"
#include "CColorationItemEXT.h"
#include "NFile.h"
#include "NFileStream.h"
#include "NPath.h"

#include <algorithm>
#include <cstring>
#include <string>

CCurveData::CCurveData() = default;
CCurveData::~CCurveData() = default;

void CCurveData::GetFileName(unsigned char* destination) const
{
    CopyPascal(destination, _fileName, 63);
}

void CCurveData::Delete()
{
    _map.reset();
    _data.clear();
    _fileName[0] = 0;
}

int16_t CCurveData::_parse(CMemoryController* controller)
{
    auto map = std::make_unique<CArbitraryMap>(controller);
    const long curves = static_cast<long>(_data.size() / CArbitraryMap::kCurveSize);
    if (int16_t code = map->AdjustAllocationMap(curves))
        return code;
    if (curves > 0) {
        CMapLock lock(*map);
        if (!lock.Base())
            return CArbitraryMap::kNoRoom;
        std::memcpy(lock.Base(), _data.data(), static_cast<size_t>(curves) * CArbitraryMap::kCurveSize);
    }
    _map = std::move(map);
    return 0;
}

int16_t CCurveData::Read(CMemoryController* controller, const NPath& file)
{
    NFileStream stream;
    if (int32_t code = stream.Open(NFile(file), NFileStream::kReadBinary))
        return static_cast<int16_t>(code);
    const int32_t length = stream.GetEof();
    std::vector<char> bytes(static_cast<size_t>(std::max<int32_t>(length, 0)));
    const int32_t got = bytes.empty() ? 0 : stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Close();
    bytes.resize(static_cast<size_t>(std::max<int32_t>(got, 0)));
    bytes.swap(_data);
    if (int16_t code = _parse(controller)) {
        bytes.swap(_data);
        return code;
    }
    const std::string name = file.GetFileName().Data();
    const size_t keep = std::min<size_t>(name.size(), 63);
    _fileName[0] = static_cast<unsigned char>(keep);
    std::memcpy(_fileName + 1, name.data() + name.size() - keep, keep);
    return 0;
}

int16_t CCurveData::ReadBytes(CMemoryController* controller, const char* bytes, long length)
{
    if (length <= 0) {
        Delete();
        return 0;
    }
    std::vector<char> data(bytes, bytes + length);
    data.swap(_data);
    if (int16_t code = _parse(controller)) {
        data.swap(_data);
        return code;
    }
    _fileName[0] = 0;
    return 0;
}

void CCurveData::CopyFrom(CMemoryController* controller, const CCurveData& other)
{
    Delete();
    if (!other.Have())
        return;
    _data = other._data;
    std::memcpy(_fileName, other._fileName, sizeof _fileName);
    if (_parse(controller) != 0)
        Delete(); // no room: the copy has no curve
}

bool CCurveData::Equal(const CCurveData& other) const
{
    if (Have() != other.Have())
        return false;
    if (!Have())
        return true;
    if (!_map || !other._map)
        return _map == other._map;
    return *_map == *other._map;
}
