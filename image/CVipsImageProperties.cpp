#include "CVipsImageProperties.h"

#include "CDataContainer.h"
#include "CNewDataController.h"
#include "NPath.h"
#include "QelPsdLib.h"
#include "QelRegion.h"
#include "UPathConversion.h"
#include "URapportInfo.h"
#include "UUnitConvert.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kVRap = 0x56526170; // 'VRap'
constexpr uint32_t kRapp = 0x52617070; // 'Rapp'
constexpr uint32_t kIDuD = 0x49447544; // 'IDuD'
constexpr size_t kRecordSize = sizeof(qelTypes::TVRapportInfo);
constexpr size_t kOldRecordSize = 32;

uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

int32_t bigEndian16Signed(const uint8_t* p)
{
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}

void put32(uint8_t* record, size_t offset, int32_t value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

} // namespace

CVipsImageProperties::CVipsImageProperties(VipsImage* image, const char* tileName)
    : _controller(std::make_unique<CNewDataController>()),
      _container(std::make_unique<CDataContainer>(_controller.get()))
{
    SetImage(image, tileName);
}

CVipsImageProperties::~CVipsImageProperties()
{
    _container.reset();
}

int16_t CVipsImageProperties::SetImage(VipsImage* image, const char* tileName)
{
    _image = image;
    _tileName[0] = 0;
    _blob = nullptr;
    _blobLength = 0;
    _container->Empty();
    if (tileName) {
        std::strncpy(_tileName, tileName, kTileNameSize - 1);
        _tileName[kTileNameSize - 1] = 0;
    }
    if (!_image)
        return 0;

    const int32_t w = _image->Xsize, h = _image->Ysize;
    auto* record = reinterpret_cast<uint8_t*>(&_rapport);
    std::memset(record, 0, kRecordSize);
    record[0] = 1;
    put32(record, 4, 1);
    put32(record, 8, 1);
    const int16_t fullStep = 128;
    std::memcpy(record + 12, &fullStep, sizeof fullStep);
    put32(record, 24, h);
    put32(record, 28, w);
    put32(record, 48, int32_t(std::min<int64_t>(3 * int64_t(h), 300000)));
    put32(record, 52, int32_t(std::min<int64_t>(3 * int64_t(w), 300000)));

    void* blob = nullptr;
    size_t length = 0;
    if (qel_meta_get_blob(_image, "photoshop-resources-data", &blob, &length) != 0 || !blob || length == 0)
        return 0;
    _blob = blob;
    _blobLength = _psdGetRsrcSize(blob, length);

    // Typed resources are looked up by their ordinal: 1 is the first.
    void* data = nullptr;
    size_t size = 0;
    if (_psdGetFromRsrcPtr(_blob, _blobLength, kVRap, 1, &data, &size) == 0 && data) {
        // A short resource fills the record only as far as it goes.
        std::memset(record, 0, kRecordSize);
        std::memcpy(record, data, std::min(size, kRecordSize));
        for (size_t offset : {size_t(4), size_t(8)})
            put32(record, offset, int32_t(bigEndian32(record + offset)));
        for (size_t offset = 16; offset < 64; offset += 4)
            put32(record, offset, int32_t(bigEndian32(record + offset)));
        URapportInfo::UpdateRapport(_rapport, uint32_t(w), uint32_t(h));
    } else if (_psdGetFromRsrcPtr(_blob, _blobLength, kRapp, 1, &data, &size) == 0 && data) {
        uint8_t old[kOldRecordSize] = {};
        std::memcpy(old, data, std::min(size, kOldRecordSize));
        std::memset(record, 0, kRecordSize);
        record[0] = old[0];
        put32(record, 4, bigEndian16Signed(old + 2));
        put32(record, 8, bigEndian16Signed(old + 4));
        std::memcpy(record + 12, old + 6, 2);
        put32(record, 16, bigEndian16Signed(old + 8));
        put32(record, 20, bigEndian16Signed(old + 10));
        put32(record, 24, bigEndian16Signed(old + 12));
        for (int i = 0; i < 4; ++i)
            put32(record, size_t(28 + 4 * i), bigEndian16Signed(old + 14 + 2 * i));
        for (int i = 0; i < 4; ++i)
            put32(record, size_t(44 + 4 * i), bigEndian16Signed(old + 22 + 2 * i));
        put32(record, 60, bigEndian16Signed(old + 30));
        URapportInfo::UpdateRapport(_rapport, uint32_t(w), uint32_t(h));
    }
    if (_psdGetFromRsrcPtr(_blob, _blobLength, kIDuD, 1, &data, &size) == 0 && data)
        return _container->LoadFromStream(static_cast<const char*>(data), long(size));
    return 0;
}

int32_t CVipsImageProperties::GetProperty(const char*, long, char* out, long outSize)
{
    if (out && outSize != 0)
        out[0] = 0;
    return 0;
}

int32_t CVipsImageProperties::SetProperty(const char*, long, const char*)
{
    return _image ? 0 : kNotAvailable;
}

int32_t CVipsImageProperties::CheckSupported()
{
    return 1;
}

int32_t CVipsImageProperties::GetNChanels(long& count)
{
    if (!_image)
        return kNotAvailable;
    count = _image->Bands;
    return 0;
}

int32_t CVipsImageProperties::GetChanelName(long, char*, int)
{
    return kNotAvailable;
}

int32_t CVipsImageProperties::GetImageMode(long& mode)
{
    if (!_image)
        return kNotAvailable;
    switch (_image->Type) {
    case VIPS_INTERPRETATION_MULTIBAND:
        mode = 7;
        break;
    case VIPS_INTERPRETATION_B_W:
        mode = 1;
        break;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABS:
        mode = 9;
        break;
    case VIPS_INTERPRETATION_CMYK:
        mode = 4;
        break;
    case VIPS_INTERPRETATION_LABQ:
        mode = 12;
        break;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
        mode = 3;
        break;
    case VIPS_INTERPRETATION_RGB16:
        mode = 11;
        break;
    case VIPS_INTERPRETATION_GREY16:
        mode = 10;
        break;
    default:
        mode = -1;
        break;
    }
    return 0;
}

int32_t CVipsImageProperties::GetTileName(char* buffer, int size)
{
    if (!_image || !buffer || size <= 0)
        return kNotAvailable;
    const std::string name =
        UPathConversion::FileNameAddr(_tileName[0] ? _tileName : (_image->filename ? _image->filename : ""));
    if (name.size() + 1 > size_t(size))
        return kNotAvailable;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

int32_t CVipsImageProperties::GetDocWidth(double& width)
{
    if (!_image)
        return kNotAvailable;
    width = _image->Xsize;
    return 0;
}

int32_t CVipsImageProperties::GetDocHeight(double& height)
{
    if (!_image)
        return kNotAvailable;
    height = _image->Ysize;
    return 0;
}

int32_t CVipsImageProperties::GetDocResolution(double& resolution)
{
    if (!_image)
        return kNotAvailable;
    resolution = UUnitConvert::ConvertResolution(_image->Xres * 10.0, UUnitConvert::kPerCentimetre,
                                                 UUnitConvert::kPerInch);
    return 0;
}

int32_t CVipsImageProperties::GetDocDepth(long& depth)
{
    if (!_image)
        return kNotAvailable;
    depth = long(vips_format_sizeof(_image->BandFmt)) * 8;
    return 0;
}

int32_t CVipsImageProperties::GetRapport(void** record)
{
    if (!_image || !record)
        return kNotAvailable;
    *record = &_rapport;
    return 0;
}

int32_t CVipsImageProperties::GetIData(void** container)
{
    if (!_image || !container)
        return kNotAvailable;
    *container = _container.get();
    return 0;
}
