#include "CImageRapp.h"

#include <algorithm>
#include <cstring>

namespace {

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t positiveMod(int64_t a, int64_t b)
{
    const int64_t r = a % b;
    return r < 0 ? r + b : r;
}

} // namespace

CImageRapp::CImageRapp()
{
    SetImageRect(nullptr, nullptr);
}

CImageRapp::CImageRapp(TImageRect* image, TVRapportInfo* repeat)
{
    SetImageRect(image, repeat);
}

void CImageRapp::SetImageRect(TImageRect* image, TVRapportInfo* repeat)
{
    if (image) {
        _image = *image;
    } else {
        _image = TImageRect{};
        _image.version = 1;
    }
    if (repeat) {
        _repeat = *repeat;
    } else {
        _repeat = TVRapportInfo{};
        qelRapp_ResetVRapport(&_repeat, _image.bounds.right - _image.bounds.left,
                              _image.bounds.bottom - _image.bounds.top, 30000);
    }
    _brick = _repeat.horizontal != 0;
    _tileWidth = int64_t(_repeat.rapportRect.right) - _repeat.rapportRect.left;
    _tileHeight = int64_t(_repeat.rapportRect.bottom) - _repeat.rapportRect.top;
    _numerator = _repeat.dropNumerator;
    _denominator = _repeat.dropDenominator;
    const int64_t size = _brick ? _tileWidth : _tileHeight;
    if (_denominator != 0)
        _shift = _numerator * size / _denominator;
    else
        _shift = size != 0 ? _numerator % size : 0;
    _areaWidth = int64_t(_repeat.finalRect.right) - _repeat.finalRect.left;
    _areaHeight = int64_t(_repeat.finalRect.bottom) - _repeat.finalRect.top;
}

bool CImageRapp::GetPixel(long x, long y, unsigned char* out, long originX, long originY, long mode)
{
    // A null tile has no pixel to repeat.
    if (_tileWidth <= 0 || _tileHeight <= 0)
        return false;
    int64_t u = int64_t(x) - originX;
    int64_t v = int64_t(y) - originY;
    switch (mode) {
    case kTileOnly:
        if (u < 0 || v < 0 || u >= _tileWidth || v >= _tileHeight)
            return false;
        break;
    case kRepeatInArea:
    case kRepeatUnbounded: {
        if (mode == kRepeatInArea && (u < 0 || v < 0 || u >= _areaWidth || v >= _areaHeight))
            return false;
        if (_brick) {
            const int64_t row = mode == kRepeatInArea ? v / _tileHeight : floorDiv(v, _tileHeight);
            u = positiveMod(u - _shift * row, _tileWidth);
            v = positiveMod(v, _tileHeight);
        } else {
            const int64_t column = mode == kRepeatInArea ? u / _tileWidth : floorDiv(u, _tileWidth);
            v = positiveMod(v - _shift * column, _tileHeight);
            u = positiveMod(u, _tileWidth);
        }
        break;
    }
    default:
        return false;
    }
    const int planes = _image.hiPlane - _image.loPlane + 1;
    if (planes <= 0)
        return true;
    // A tile rectangle larger than the image, or a record of more planes than
    // a block holds, would read past the caller's pixels.
    const int64_t width = int64_t(_image.bounds.right) - _image.bounds.left;
    const int64_t height = int64_t(_image.bounds.bottom) - _image.bounds.top;
    if (!_image.data || u >= width || v >= height || planes > qelTypes::kMaxPlanes)
        return false;
    const uint8_t* p = static_cast<const uint8_t*>(_image.data) + v * _image.rowBytes + u * _image.colBytes;
    for (int k = 0; k < planes; ++k)
        out[k] = p[k * _image.planeBytes];
    return true;
}
