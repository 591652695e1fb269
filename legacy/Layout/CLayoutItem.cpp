#include "CLayoutItem.h"

#include "NDrawer.h"
#include "NString.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A two-digit hexadecimal text at a position of the value: the digits read
// until the first that is no digit or lies beyond the value.
uint16_t hexPair(const char* value, long length, long at)
{
    unsigned number = 0;
    for (long i = at; i < at + 2 && i < length; ++i) {
        const int d = hexDigit(value[i]);
        if (d < 0)
            break;
        number = number * 16 + unsigned(d);
    }
    return uint16_t(number * 256);
}

} // namespace

CLayoutItem::CLayoutItem(CMemoryController* controller, CLayoutElement* parent)
    : CLayoutElement(controller, parent)
{
    InitLayoutItem();
}

CLayoutItem::CLayoutItem(const CLayoutItem& other, CLayoutElement* parent)
    : CLayoutElement(other.GetMemoryController(), parent)
{
    InitLayoutItem();
    CopyLayoutItem(other);
}

CLayoutItem::~CLayoutItem()
{
    DisposeLayoutItem();
}

void CLayoutItem::InitLayoutItem()
{
    CLayoutItem::Reset();
    for (const char* name : {"BORDER_WIDTH=", "BORDER_HEIGHT=", "FORECOLOR=", "BACKGROUND=", "BORDER_COLOR="})
        AddOptionName(name);
}

void CLayoutItem::DisposeLayoutItem() {}

uint32_t CLayoutItem::GetClassID() const
{
    return layoutcodes::kItem;
}

CLayoutElement* CLayoutItem::Clone(CLayoutElement* parent) const
{
    auto* copy = new CLayoutItem(GetMemoryController(), parent);
    *copy = *this;
    return copy;
}

CLayoutItem& CLayoutItem::operator=(const CLayoutItem& other)
{
    if (this != &other)
        CopyLayoutItem(other);
    return *this;
}

void CLayoutItem::CopyLayoutItem(const CLayoutItem& other)
{
    CopyLayoutElement(other, true);
    _fore = other._fore;
    _useBack = other._useBack;
    _back = other._back;
    _borderWidth = other._borderWidth;
    _borderHeight = other._borderHeight;
    _border = other._border;
}

void CLayoutItem::Reset()
{
    CLayoutElement::Reset();
    _fore = {0, 0, 0};
    _useBack = false;
    _back = {65535, 65535, 65535};
    _borderWidth = 0.0;
    _borderHeight = 0.0;
    _border = {0, 0, 0};
}

void CLayoutItem::GetForeColor(RGBColor& color) const
{
    color = _fore;
}

void CLayoutItem::SetForeColor(const RGBColor& color)
{
    _fore = color;
}

bool CLayoutItem::GetUseBackColor() const
{
    return _useBack;
}

void CLayoutItem::SetUseBackColor(bool flag)
{
    _useBack = flag;
}

void CLayoutItem::GetBackColor(RGBColor& color) const
{
    color = _back;
}

void CLayoutItem::SetBackColor(const RGBColor& color)
{
    _back = color;
}

void CLayoutItem::GetBorderColor(RGBColor& color) const
{
    color = _border;
}

void CLayoutItem::SetBorderColor(const RGBColor& color)
{
    _border = color;
}

double CLayoutItem::GetBorderWidthPt(double scale) const
{
    return _borderWidth.GetValue(scale);
}

void CLayoutItem::SetBorderWidthPt(double value, double scale)
{
    _borderWidth.SetValue(value, scale);
}

double CLayoutItem::GetBorderHeightPt(double scale) const
{
    return _borderHeight.GetValue(scale);
}

void CLayoutItem::SetBorderHeightPt(double value, double scale)
{
    _borderHeight.SetValue(value, scale);
}

long CLayoutItem::GetBorderWidthPix(double res, double scale) const
{
    return PointsToWholePixels(GetBorderWidthPt(scale), res);
}

void CLayoutItem::SetBorderWidthPix(double res, long pixels, double scale)
{
    SetBorderWidthPt(double(pixels) * 72.0 / res, scale);
}

long CLayoutItem::GetBorderHeightPix(double res, double scale) const
{
    return PointsToWholePixels(GetBorderHeightPt(scale), res);
}

void CLayoutItem::SetBorderHeightPix(double res, long pixels, double scale)
{
    SetBorderHeightPt(double(pixels) * 72.0 / res, scale);
}

bool CLayoutItem::ParseColor(const char* value, long length, RGBColor& color)
{
    if (!value || length < 1 || value[0] != '#')
        return false;
    color.red = hexPair(value, length, 1);
    color.green = hexPair(value, length, 3);
    color.blue = hexPair(value, length, 5);
    return true;
}

Rect CLayoutItem::MakeRect(long top, long left, long bottom, long right)
{
    auto c = [](long v) { return int16_t(std::clamp<long>(v, INT16_MIN, INT16_MAX)); };
    return Rect{c(top), c(left), c(bottom), c(right)};
}

int CLayoutItem::SetOptionValue(const char* name, const char* value, long length, const char* basePath)
{
    RGBColor color{};
    if (std::strcmp(name, "BORDER_WIDTH=") == 0) {
        SetBorderWidthPt(NString(value, size_t(length), 4).DoubleValue(), 1);
    } else if (std::strcmp(name, "BORDER_HEIGHT=") == 0) {
        SetBorderHeightPt(NString(value, size_t(length), 4).DoubleValue(), 1);
    } else if (std::strcmp(name, "FORECOLOR=") == 0) {
        if (ParseColor(value, length, color))
            SetForeColor(color);
    } else if (std::strcmp(name, "BACKGROUND=") == 0) {
        if (ParseColor(value, length, color)) {
            SetBackColor(color);
            SetUseBackColor(true);
        }
    } else if (std::strcmp(name, "BORDER_COLOR=") == 0) {
        if (ParseColor(value, length, color))
            SetBorderColor(color);
    } else {
        return CLayoutElement::SetOptionValue(name, value, length, basePath);
    }
    return 1;
}

void CLayoutItem::DrawSelf(void* drawer, double scale)
{
    const double res = GetResolution();
    const long top = CalculateDrawingTopPix(res, scale);
    const long left = CalculateDrawingLeftPix(res, scale);
    const long width = GetWidthPix(res, scale, 0);
    const long height = GetHeightPix(res, scale, 0);
    if (IsVisible())
        DrawFrame(drawer, MakeRect(top, left, top + height, left + width), scale);
}

void CLayoutItem::DrawBorder(NDrawer* drawer, const Rect& rect, double scale)
{
    const double res = GetResolution();
    if (GetBorderWidthPix(res, scale) == 0 && GetBorderHeightPix(res, scale) == 0)
        return;
    drawer->SetRGBColor(ToDrawer(_border));
    drawer->DrawRect(NRect<long>{rect.top, rect.left, rect.bottom, rect.right}, 1.0, 0);
}

void CLayoutItem::DrawFrame(void* drawerPtr, const Rect& rect, double scale)
{
    auto* drawer = static_cast<NDrawer*>(drawerPtr);
    if (!drawer)
        return;
    if (_useBack) {
        drawer->SetRGBColor(ToDrawer(_back));
        drawer->FillRect(NRect<long>{rect.top, rect.left, rect.bottom, rect.right});
    }
    DrawBorder(drawer, rect, scale);
}
