#include "CLayoutFilterRectItem.h"

#include "CLayoutFilterColorItem.h"
#include "NString.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Half away from zero, as a 32-bit number; a rate or origin read from a
// file can be any double, so the result is held to the 32-bit range (NaN
// gives 0).
int32_t rounded(double x)
{
    if (std::isnan(x))
        return 0;
    const double r = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
    return int32_t(std::clamp(r, double(INT32_MIN), double(INT32_MAX)));
}

// Toward zero, held to the 32-bit range the same way.
int32_t truncated(double x)
{
    return std::isnan(x) ? 0 : int32_t(std::clamp(std::trunc(x), double(INT32_MIN), double(INT32_MAX)));
}

} // namespace

CLayoutFilterRectItem::CLayoutFilterRectItem(CMemoryController* controller, CLayoutElement* parent,
                                             void* colorations, CPILayerFilterCTNR* filters,
                                             int32_t filterIndex, qelTypes::VRect selection)
    : CLayoutItem(controller, parent), _colorations(colorations), _filters(filters),
      _filterIndex(filterIndex), _selection(selection)
{
    for (const char* name : {"RATE=", "FILLREP=", "ORIGIN_H=", "ORIGIN_V="})
        AddOptionName(name);
    _emptyArea = new CLayoutFilterColorItem(controller, this, "");
    const unsigned char grey[4] = {0xC4, 0xC4, 0xC4, 0};
    _emptyArea->SetFieldAsFilterColor(grey, 0, "", nullptr, nullptr);
}

CLayoutFilterRectItem::~CLayoutFilterRectItem()
{
    delete _emptyArea;
}

uint32_t CLayoutFilterRectItem::GetClassID() const
{
    return kClassID;
}

CLayoutElement* CLayoutFilterRectItem::Clone(CLayoutElement* parent) const
{
    auto* copy =
        new CLayoutFilterRectItem(GetMemoryController(), parent, _colorations, _filters, _filterIndex);
    *copy = *this;
    return copy;
}

CLayoutFilterRectItem& CLayoutFilterRectItem::operator=(const CLayoutFilterRectItem& other)
{
    if (this != &other)
        CopyLayoutFilterRectItem(other);
    return *this;
}

void CLayoutFilterRectItem::CopyLayoutFilterRectItem(const CLayoutFilterRectItem& other)
{
    CopyLayoutItem(other);
    _colorations = other._colorations;
    _filters = other._filters;
    _filterIndex = other._filterIndex;
    _rateType = other._rateType;
    _rate = other._rate;
    _originH = other._originH;
    _originV = other._originV;
    _originHType = other._originHType;
    _originVType = other._originVType;
    _fillRepeat = other._fillRepeat;
    _selection = other._selection;
    _showEmptyArea = other._showEmptyArea;
}

void CLayoutFilterRectItem::DrawSelf(void* drawer, double scale)
{
    const double res = GetResolution();
    const long top = CalculateDrawingTopPix(res, scale), left = CalculateDrawingLeftPix(res, scale);
    const long width = GetWidthPix(res, scale, 0), height = GetHeightPix(res, scale, 0);
    const long border = GetBorderHeightPix(res, scale);
    DrawFrame(drawer, MakeRect(top + border, left + border, top + height - border, left + width - border),
              scale);
}

int16_t CLayoutFilterRectItem::FilterSelf(qelTypes::VRect* rect, qelTypes::TImageRect* image, int mode,
                                          int flags, double scale, const char* profileName, uint8_t preserve,
                                          int intent, char blackPoint)
{
    if (GetDataIndex() != -1 || !_showEmptyArea)
        return 0;
    const double res = GetResolution();
    const long top = CalculateDrawingTopPix(res, scale), left = CalculateDrawingLeftPix(res, scale);
    const long width = GetWidthPix(res, scale, 0), height = GetHeightPix(res, scale, 0);
    _emptyArea->SetTopPix(res, top + 1, scale);
    _emptyArea->SetLeftPix(res, left + 1, scale);
    _emptyArea->SetWidthPix(res, width - 2, scale);
    _emptyArea->SetHeightPix(res, height - 2, scale);
    return _emptyArea->FilterSelf(rect, image, mode, flags, scale, profileName, preserve, intent, blackPoint);
}

int CLayoutFilterRectItem::SetOptionValue(const char* name, const char* value, long length,
                                          const char* basePath)
{
    const NString text(value ? value : "", size_t(length > 0 ? length : 0), NString::kEncodingUTF8);
    if (std::strcmp(name, "RATE=") == 0) {
        if (text.CompareNoCase("S") == 0) {
            _rateType = 1;
        } else if (text.CompareNoCase("R") == 0) {
            _rateType = 2;
        } else if (text.CompareNoCase("F") == 0) {
            _rateType = 3;
        } else {
            _rate = text.DoubleValue() / 100.0;
            _rateType = 0;
        }
        return 1;
    }
    if (std::strcmp(name, "FILLREP=") == 0) {
        if (text.CompareNoCase("Y") == 0)
            _fillRepeat = true;
        else if (text.CompareNoCase("N") == 0)
            _fillRepeat = false;
        return 1;
    }
    if (std::strcmp(name, "ORIGIN_H=") == 0 || std::strcmp(name, "ORIGIN_V=") == 0) {
        const bool h = name[7] == 'H';
        if (text.CompareNoCase("S") == 0) {
            (h ? _originHType : _originVType) = 1;
        } else {
            (h ? _originH : _originV).SetValue(text.IntValue(), 1);
            (h ? _originHType : _originVType) = 0;
        }
        return 1;
    }
    return CLayoutItem::SetOptionValue(name, value, length, basePath);
}

long CLayoutFilterRectItem::GetFilterOriginH(double scale) const
{
    const int32_t type = _rateType == 1 ? 1 : _originHType;
    if (type == 1) {
        const bool valid = _selection.left < _selection.right && _selection.top < _selection.bottom;
        return valid ? rounded(_selection.left * scale) : 0;
    }
    return type == 0 ? long(_originH.GetValue(scale)) : 0;
}

long CLayoutFilterRectItem::GetFilterOriginV(double scale) const
{
    const int32_t type = _rateType == 1 ? 1 : _originVType;
    if (type == 1) {
        const bool valid = _selection.left < _selection.right && _selection.top < _selection.bottom;
        return valid ? rounded(_selection.top * scale) : 0;
    }
    return type == 0 ? long(_originV.GetValue(scale)) : 0;
}

void CLayoutFilterRectItem::CalculateLayoutFilterRectItem(double scale, double sourceWidth,
                                                          double sourceHeight)
{
    const double res = GetResolution();
    const long oh = GetFilterOriginH(scale), ov = GetFilterOriginV(scale);
    const long width = GetWidthPix(res, scale, 0), height = GetHeightPix(res, scale, 0);
    const long border = GetBorderHeightPix(res, scale);
    const long innerW = width - 2 * border, innerH = height - 2 * border;
    long left = 0, top = 0, shownW = innerW, shownH = innerH;
    const auto fixed = [&] {
        left = rounded(double(oh) * _rate);
        top = rounded(double(ov) * _rate);
        shownW = innerW;
        shownH = innerH;
        _effectiveRate = _rate;
    };
    switch (_rateType) {
    case 1: {
        const double sw = _selection.right - _selection.left, sh = _selection.bottom - _selection.top;
        if (sw > 0 && sh > 0) {
            const double r = std::min({1.0, double(innerW) / sw, double(innerH) / sh});
            left = rounded(_selection.left * r);
            top = rounded(_selection.top * r);
            shownW = rounded(sw * r);
            shownH = rounded(sh * r);
            _effectiveRate = r / scale;
        } else {
            fixed();
        }
        break;
    }
    case 2:
        _effectiveRate = 1;
        left = oh;
        top = ov;
        if (sourceWidth != 0 && sourceHeight != 0 && !_fillRepeat) {
            shownW = truncated(std::min(double(innerW), sourceWidth));
            shownH = truncated(std::min(double(innerH), sourceHeight));
        }
        break;
    case 3:
        if (sourceWidth != 0 && sourceHeight != 0) {
            const double r = std::min({1.0, double(innerW) / sourceWidth, double(innerH) / sourceHeight});
            _effectiveRate = r / scale;
            left = rounded(double(_originH.GetValue(1)) * r);
            top = rounded(double(_originV.GetValue(1)) * r);
            if (!_fillRepeat) {
                shownW = rounded(sourceWidth * r);
                shownH = rounded(sourceHeight * r);
            }
        } else {
            _effectiveRate = _rate;
            left = oh;
            top = ov;
        }
        break;
    default:
        fixed();
        break;
    }
    _source = qelTypes::VRect{int32_t(top), int32_t(left), int32_t(top + shownH), int32_t(left + shownW)};
    _offsetH = int32_t((width - shownW) / 2);
    _offsetV = int32_t((height - shownH) / 2);
}

qelTypes::DRect CLayoutFilterRectItem::GetFilterSourceRectPt() const
{
    const double resolution = GetResolution();
    const double perPixel = (resolution > 0 ? 72.0 / resolution : 1.0) / (_effectiveRate > 0 ? _effectiveRate : 1.0);
    return qelTypes::DRect{_source.top * perPixel, _source.left * perPixel, _source.bottom * perPixel,
                           _source.right * perPixel};
}
