#include "CLayoutSharedImageItem.h"

#include "CLayoutSharedImageController.h"

#include <cstring>

namespace {
constexpr int32_t kUtf8 = 4;
}

CLayoutSharedImageItem::CLayoutSharedImageItem(CMemoryController* controller, CLayoutElement* parent,
                                               const char* basePath)
    : CLayoutFieldItem(controller, parent)
{
    InitLayoutSharedImageItem(basePath);
}

CLayoutSharedImageItem::CLayoutSharedImageItem(const CLayoutSharedImageItem& other, CLayoutElement* parent)
    : CLayoutFieldItem(other.GetMemoryController(), parent)
{
    InitLayoutSharedImageItem(nullptr);
    CopyLayoutSharedImageItem(other);
}

CLayoutSharedImageItem::~CLayoutSharedImageItem()
{
    DisposeLayoutSharedImageItem();
}

void CLayoutSharedImageItem::InitLayoutSharedImageItem(const char* basePath)
{
    _controller = new CLayoutSharedImageController(GetMemoryController(), basePath);
    CLayoutFieldItem::Reset();
    AddOptionName("PATH=");
    AddOptionName("RATE=");
}

void CLayoutSharedImageItem::DisposeLayoutSharedImageItem()
{
    delete _controller;
    _controller = nullptr;
}

uint32_t CLayoutSharedImageItem::GetClassID() const
{
    return layoutcodes::kSharedImageItem;
}

CLayoutElement* CLayoutSharedImageItem::Clone(CLayoutElement* parent) const
{
    auto* copy = new CLayoutSharedImageItem(GetMemoryController(), parent,
                                            _controller->RelPath().DataBOM(kUtf8).c_str());
    *copy = *this;
    return copy;
}

CLayoutSharedImageItem& CLayoutSharedImageItem::operator=(const CLayoutSharedImageItem& other)
{
    if (this != &other)
        CopyLayoutSharedImageItem(other);
    return *this;
}

void CLayoutSharedImageItem::CopyLayoutSharedImageItem(const CLayoutSharedImageItem& other)
{
    CopyLayoutFieldItem(other);
    _controller->CopyLayoutSharedImageValue(*other._controller);
}

void CLayoutSharedImageItem::Reset()
{
    CLayoutFieldItem::Reset();
    if (_controller)
        _controller->ResetSharedImage();
}

void CLayoutSharedImageItem::Scale(double newScale)
{
    const double previous = GetScale();
    CLayoutFieldItem::Scale(newScale);
    if (newScale > 0 && previous > 0 && newScale / previous != 1.0)
        _controller->ScaleSharedImage(newScale / previous);
}

void CLayoutSharedImageItem::GetFilePath(char* buffer, size_t size) const
{
    _controller->GetSharedImageFilePath(buffer, size);
}

int16_t CLayoutSharedImageItem::SetFilePath(const NString& path)
{
    return _controller->SetSharedImageFilePath(path);
}

void CLayoutSharedImageItem::GetRelPath(char* buffer, size_t size) const
{
    _controller->GetSharedImageRelPath(buffer, size);
}

void CLayoutSharedImageItem::SetRelPath(const NString& path)
{
    _controller->SetSharedImageRelPath(path);
}

int32_t CLayoutSharedImageItem::GetRateType() const
{
    return _controller->GetSharedImageRateType();
}

void CLayoutSharedImageItem::SetRateType(int32_t type)
{
    _controller->SetSharedImageRateType(type);
}

int CLayoutSharedImageItem::SetOptionValue(const char* name, const char* value, long length,
                                           const char* basePath)
{
    const size_t n = size_t(length > 0 ? length : 0);
    if (std::strcmp(name, "PATH=") == 0) {
        const NString text(value, n, kUtf8);
        SetFilePath(NString(text.DataBOM(), kUtf8));
    } else if (std::strcmp(name, "RATE=") == 0) {
        _controller->ApplyRateOption(value, length, *this);
    } else {
        return CLayoutFieldItem::SetOptionValue(name, value, length, basePath);
    }
    return 1;
}

void CLayoutSharedImageItem::DrawSelf(void* drawer, double scale)
{
    const double res = GetResolution();
    const long top = CalculateDrawingTopPix(res, scale);
    const long left = CalculateDrawingLeftPix(res, scale);
    const long width = GetWidthPix(res, scale, 0);
    const long height = GetHeightPix(res, scale, 0);
    if (!IsVisible())
        return;
    const Rect rect = MakeRect(top, left, top + height, left + width);
    _controller->DrawSharedImage(drawer, rect, scale);
    DrawFrame(drawer, rect, scale);
}
