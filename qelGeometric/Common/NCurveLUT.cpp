#include "NCurveLUT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "NFile.h"
#include "UColorFunc.h"

NIMPLEMENT_DYNAMIC(NCurveLUT, NCurveMap)

namespace {

// Record kinds of the file.
enum : uint32_t {
    kSettingsOld = 0,
    kInkPlain = 1,
    kPointLevels = 2,
    kInkWithId = 7,
    kSettings8 = 8,
    kPointPercent = 9,
    kSettings10 = 10,
    kInkWithPercent = 11,
    kValue14 = 14,
    kValue16 = 16,
    kValue17 = 17,
    kRowsHeader = 18,
    kRow = 19,
    kValue20 = 20,
};

int32_t int32At(const unsigned char* data, size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | data[offset + static_cast<size_t>(i)];
    return static_cast<int32_t>(v);
}

uint16_t uint16At(const unsigned char* data, size_t offset)
{
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

double doubleAt(const unsigned char* data, size_t offset)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | data[offset + static_cast<size_t>(i)];
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool smallKind(uint32_t kind)
{
    return kind == kSettings8 || kind == kSettings10 || kind == kInkPlain || kind == kPointLevels ||
           kind == kInkWithId || kind == kPointPercent || kind == kInkWithPercent;
}

// A record's data, read into a zeroed buffer of its kind's size: what lies
// beyond the buffer is not read, and fields a short record lacks are 0.
struct TRecordData {
    std::vector<unsigned char> bytes;
    uint32_t length = 0;

    const unsigned char* data() const { return bytes.data(); }
};

bool readData(TSerializer& serializer, const TRecordHeader& header, TRecordData& out)
{
    const uint32_t capacity = smallKind(header.id) ? NCurveLUT::kSmallRecord : NCurveLUT::kLargeRecord;
    out.bytes.assign(capacity, 0);
    out.length = std::min(header.length, capacity);
    if (out.length == 0)
        return true;
    return serializer.ReadRecord(out.bytes.data(), out.length, capacity, nullptr) == 1;
}

} // namespace

NCurveLUT::NCurveLUT() : _value14(1.0) {}

NCurveLUT::~NCurveLUT()
{
    // The serializer reads through the stream: it goes first.
    _serializer.reset();
    _stream.reset();
}

NCurveMap& NCurveLUT::operator=(const NCurveMap& other)
{
    const auto* lut = dynamic_cast<const NCurveLUT*>(&other);
    if (!lut || lut == this)
        return *this;
    _items.insert(_items.end(), lut->_items.begin(), lut->_items.end());
    _smooth = lut->_smooth;
    _scale = lut->_scale;
    return *this;
}

int NCurveLUT::LoadFromFile(const std::string& path)
{
    try {
        return _load(path);
    } catch (...) {
        return -1;
    }
}

void NCurveLUT::_readSettings(uint32_t kind, const unsigned char* data)
{
    const auto name = [&] { _name = NString(data); };
    switch (kind) {
    case kSettings10:
        name();
        _smooth = int32At(data, 256);
        _storedPercent = doubleAt(data, 260);
        _scale = doubleAt(data, 268);
        _inkCount = int32At(data, 276);
        break;
    case kSettings8:
        name();
        _smooth = int32At(data, 256);
        _storedPercent = doubleAt(data, 260);
        _inkCount = int32At(data, 268);
        _scale = 100;
        break;
    case kSettingsOld:
        name();
        if (_header[2] > 0) {
            _smooth = int32At(data, 256);
            _scale = 100;
            _storedPercent = 400;
        }
        break;
    default:
        break;
    }
}

int NCurveLUT::_load(const std::string& path)
{
    _serializer.reset();
    _stream.reset();
    _stream = std::make_unique<NFileStream>();
    if (_stream->Open(NFile(path, NString::kEncodingUTF8), NFileStream::kReadBinary) != 0)
        return -1;
    _serializer = std::make_unique<TSerializer>(_stream.get());
    TSerializer& serializer = *_serializer;
    _value14 = 1.0;
    _inkCount = 0;
    _stream->SeekPos(0);
    short h[4] = {0, 0, 0, 0};
    if (serializer.GetHeader(h[0], h[1], h[2], h[3]) != 0)
        return -1;
    std::copy(h, h + 4, _header.begin());

    TRecordHeader header;
    if (!serializer.NextRecord(header, -1, nullptr))
        return -1;
    TRecordData record;
    if (!readData(serializer, header, record))
        return -1;
    _readSettings(header.id, record.data());
    if (_inkCount < 1)
        return -1;
    _inkCount = std::min(_inkCount, kMaxInks);

    // The items of this file follow those already held.
    const size_t base = _items.size();
    int ink = -1;
    int rowCounter = 0;
    const auto current = [&]() -> NCurveItem* {
        return ink >= 0 && ink < kMaxInks ? &_items[base + static_cast<size_t>(ink)] : nullptr;
    };
    while (serializer.NextRecord(header, -1, nullptr)) {
        const uint32_t kind = header.id;
        if (kind == kInkPlain || kind == kInkWithId || kind == kInkWithPercent) {
            _items.emplace_back();
            ++ink;
            if (ink >= kMaxInks) {
                serializer.SkipRecord(-1, nullptr);
                continue;
            }
            if (!readData(serializer, header, record))
                return -1;
            NCurveItem& item = _items.back();
            item.Reset();
            const auto mappedId = [&](int id) { return id >= 27 && id <= 34 && id - 27 <= _inkCount ? -1 : id; };
            if (kind == kInkPlain) {
                item.id = -1;
            } else if (kind == kInkWithId) {
                item.id = mappedId(int32At(record.data(), 0));
                std::copy(record.data() + 24, record.data() + 32, item.extra.begin());
            } else {
                item.id = mappedId(int32At(record.data(), 0));
                item.percent = doubleAt(record.data(), 8);
                std::copy(record.data() + 16, record.data() + 24, item.extra.begin());
            }
            continue;
        }
        if (kind == kPointLevels || kind == kPointPercent || kind == kRowsHeader || kind == kRow) {
            NCurveItem* item = current();
            if (!item) {
                serializer.SkipRecord(-1, nullptr);
                continue;
            }
            if (!readData(serializer, header, record))
                return -1;
            const unsigned char* d = record.data();
            if (kind == kPointLevels) {
                item->points.emplace_back(uint16At(d, 0), uint16At(d, 4));
            } else if (kind == kPointPercent) {
                item->points.emplace_back(doubleAt(d, 8), doubleAt(d, 16));
            } else if (kind == kRowsHeader) {
                // Every row is a record of at least a header's size, so the
                // file bounds the block whatever count it announces.
                const int32_t announced = int32At(d, 4);
                const int32_t size = _stream->GetEof(), at = _stream->SeekOff(0, NFileStream::kSeekCurrent);
                const int64_t room = size > at && at >= 0 ? (int64_t(size) - at) / TSerializer::kRecordHeaderSize : 0;
                const int64_t count = std::clamp<int64_t>(announced, 0, room);
                std::copy(d + 8, d + 16, item->rowsInfo.begin());
                item->rows.assign(static_cast<size_t>(count), NCurveItem::TRow{});
                rowCounter = 0;
            } else if (rowCounter < item->rowCount()) {
                NCurveItem::TRow& row = item->rows[static_cast<size_t>(rowCounter)];
                std::copy(d, d + std::min<uint32_t>(record.length, NCurveItem::kRowSize), row.begin());
                ++rowCounter;
            }
            continue;
        }
        if (kind == kValue14 || kind == kValue16 || kind == kValue17 || kind == kValue20) {
            if (!readData(serializer, header, record))
                return -1;
            if (kind == kValue14)
                _value14 = doubleAt(record.data(), 0);
            else if (kind == kValue17)
                _value17 = int32At(record.data(), 0);
            else if (kind == kValue20)
                _value20 = int32At(record.data(), 0);
            continue;
        }
        serializer.SkipRecord(-1, nullptr);
    }

    _colourSummary();
    const size_t sorted = std::min(_items.size(), static_cast<size_t>(_inkCount));
    for (size_t i = 0; i < sorted; ++i)
        std::stable_sort(_items[i].points.begin(), _items[i].points.end(), NItemLUT::compare_fn);
    return 0;
}

void NCurveLUT::_colourSummary()
{
    _hasLab = 0;
    _whiteL = 100;
    _whiteAB = {0, 0};
    const size_t inks = std::min(_items.size(), static_cast<size_t>(_inkCount));
    for (size_t n = 0; n < inks; ++n) {
        const NCurveItem& item = _items[n];
        if (item.rows.empty() || !NCurveItem::RowHasColour(item.rows[0]))
            continue;
        const int R = item.rowCount();
        const double step = R > 1 ? 100.0 / (R - 1) : 100.0;
        // The row of the ink's strength, held to the table (a strength
        // outside 0 to 100 % or not a number takes the nearest end).
        double kf = std::floor(item.percent / step);
        if (!(kf >= 0))
            kf = 0;
        int k = static_cast<int>(std::min(kf, static_cast<double>(R - 1)));
        int k1 = k + 1;
        if (k1 >= R)
            k = k1 = R - 1;
        const double f = (item.percent - k * step) / step;
        const NCurveItem::TRow& rk = item.rows[static_cast<size_t>(k)];
        const NCurveItem::TRow& rk1 = item.rows[static_cast<size_t>(k1)];
        for (int c = 0; c < 3; ++c) {
            _inkLabAtPercent[n][static_cast<size_t>(c)] =
                UColorFunc::Linear_Interpolate(NCurveItem::RowValue(rk, c + 1), NCurveItem::RowValue(rk1, c + 1), f);
            _inkLab[n][static_cast<size_t>(c)] = NCurveItem::RowValue(rk1, c + 1);
        }
        const NCurveItem::TRow& white = item.rows[0];
        _whiteL = std::max(_whiteL, NCurveItem::RowValue(white, 1));
        _whiteAB = {NCurveItem::RowValue(white, 2), NCurveItem::RowValue(white, 3)};
        _hasLab = 1;
    }
}

int NCurveLUT::GetCurve(int index, TCurvePoints& points) const
{
    if (index < 0 || index >= Count())
        return -1;
    try {
        for (const NItemLUT& p : _items[static_cast<size_t>(index)].points)
            points.emplace_back(static_cast<int16_t>(p.input()), static_cast<int16_t>(p.output()));
    } catch (...) {
        return -1;
    }
    return 0;
}

bool NCurveLUT::_raster(int* table, int index, bool wide) const
{
    if (!table || index < 0 || index >= Count())
        return false;
    try {
        const NCurveItem& item = _items[static_cast<size_t>(index)];
        if (item.points.size() < 2)
            return false;
        const double factor = (item.percent / 100) * (_scale / 100);
        if (wide) {
            std::vector<unsigned short> t(65536, 0);
            UColorFunc::CalcularTaulaTinta(item.points, t.data(), _smooth, factor);
            std::copy(t.begin(), t.end(), table);
        } else {
            std::vector<unsigned char> t(256, 0);
            UColorFunc::CalcularTaulaTinta(item.points, t.data(), _smooth, factor);
            std::copy(t.begin(), t.end(), table);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool NCurveLUT::RasterPoints8(int* table, int index) const
{
    return _raster(table, index, false);
}

bool NCurveLUT::RasterPoints16(int* table, int index) const
{
    return _raster(table, index, true);
}

std::string NCurveLUT::GetCurveID(int index) const
{
    if (index < 0 || index >= Count())
        return std::string();
    return NString::StringWithInt(_items[static_cast<size_t>(index)].id);
}

int NCurveLUT::Count() const
{
    return static_cast<int>(_items.size());
}

int NCurveLUT::getIdTintaCompatible(int id, int, const int* table, int count)
{
    if (count <= 0 || !table)
        return id;
    for (int i = 0; i < count; ++i)
        if (table[i] == id)
            return id;
    if (id >= 27 && id <= 34 && id - 27 <= count)
        return table[id - 27];
    return id;
}
