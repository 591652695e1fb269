#include "CLayoutIconItem.h"

#include "NDrawer.h"

#include <cairo.h>

CLayoutIconItem::CLayoutIconItem(CMemoryController* controller, CLayoutElement* parent)
    : CLayoutFieldItem(controller, parent)
{
    InitLayoutIconItem();
}

CLayoutIconItem::~CLayoutIconItem()
{
    DisposeLayoutIconItem();
}

uint32_t CLayoutIconItem::GetClassID() const
{
    return kClassID;
}

CLayoutElement* CLayoutIconItem::Clone(CLayoutElement* parent) const
{
    auto* copy = new CLayoutIconItem(GetMemoryController(), parent);
    *copy = *this;
    return copy;
}

CLayoutIconItem& CLayoutIconItem::operator=(const CLayoutIconItem& other)
{
    if (this != &other)
        CopyLayoutIconItem(other);
    return *this;
}

void CLayoutIconItem::CopyLayoutIconItem(const CLayoutIconItem& other)
{
    CopyLayoutFieldItem(other);
    _icon = other._icon;
}

void CLayoutIconItem::Reset()
{
    CLayoutFieldItem::Reset();
    SetFieldType(kBoolean);
    _icon = nullptr;
}

void CLayoutIconItem::InitLayoutIconItem()
{
    Reset();
}

void CLayoutIconItem::DisposeLayoutIconItem() {}

int CLayoutIconItem::SetOptionValue(const char* name, const char* value, long length, const char* basePath)
{
    return CLayoutFieldItem::SetOptionValue(name, value, length, basePath);
}

void* CLayoutIconItem::GetIcon() const
{
    return _icon;
}

void CLayoutIconItem::SetIcon(void* icon)
{
    _icon = icon;
}

void CLayoutIconItem::DrawSelf(void* drawerPtr, double scale)
{
    auto* drawer = static_cast<NDrawer*>(drawerPtr);
    const double resolution = GetResolution();
    const long top = CalculateDrawingTopPix(resolution, scale);
    const long left = CalculateDrawingLeftPix(resolution, scale);
    if (!drawer || !IsVisible())
        return;
    if (GetFieldAsBoolean() && _icon)
        drawer->DrawIcon(static_cast<cairo_surface_t*>(_icon), NPoint<long>{top, left});
}
