#include "CLayoutImageItem.h"

#include "CLayout.h"
#include "CLayoutFileGate.h"
#include "CLayoutTextItem.h"
#include "CStRWGWorldPtr.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "ULayoutPaths.h"
#include "UScale.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kUtf8 = 4;
// The file system's answer to a name it cannot take.
constexpr int16_t kBadName = -37;

} // namespace

CLayoutImageItem::CLayoutImageItem(CMemoryController* controller, CLayoutElement* parent, const char* basePath)
    : CLayoutItem(controller, parent)
{
    InitLayoutImageItem(basePath);
}

CLayoutImageItem::CLayoutImageItem(const CLayoutImageItem& other, CLayoutElement* parent)
    : CLayoutItem(other.GetMemoryController(), parent)
{
    InitLayoutImageItem(nullptr);
    CopyLayoutImageItem(other);
}

CLayoutImageItem::~CLayoutImageItem()
{
    DisposeLayoutImageItem();
}

void CLayoutImageItem::InitLayoutImageItem(const char* basePath)
{
    _image = nullptr;
    _resized = nullptr;
    CLayoutImageItem::Reset();
    _relBase = basePath ? NPath(basePath, kUtf8) : NPath();
    AddOptionName("PATH=");
}

void CLayoutImageItem::DisposeLayoutImageItem()
{
    _release();
}

void CLayoutImageItem::_release()
{
    delete _image;
    delete _resized;
    _image = nullptr;
    _resized = nullptr;
}

uint32_t CLayoutImageItem::GetClassID() const
{
    return layoutcodes::kImageItem;
}

CLayoutElement* CLayoutImageItem::Clone(CLayoutElement* parent) const
{
    auto* copy = new CLayoutImageItem(GetMemoryController(), parent, _relBase.DataBOM(kUtf8).c_str());
    *copy = *this;
    return copy;
}

CLayoutImageItem& CLayoutImageItem::operator=(const CLayoutImageItem& other)
{
    if (this != &other)
        CopyLayoutImageItem(other);
    return *this;
}

void CLayoutImageItem::CopyLayoutImageItem(const CLayoutImageItem& other)
{
    CopyLayoutItem(other);
    _filePath = other._filePath;
    _dataPath = other._dataPath;
    _relBase = other._relBase;
    _imageScale = other._imageScale;
    _release();
    if (other._image) {
        _image = new NOffscreen(*other._image);
        if (other._resized)
            _resized = new NOffscreen(*other._resized);
        _hRes = other._hRes;
        _vRes = other._vRes;
    }
}

void CLayoutImageItem::Reset()
{
    CLayoutItem::Reset();
    _filePath = NPath();
    _dataPath = NPath();
    _relBase = NPath();
    _imageScale = 1.0;
    _release();
}

void CLayoutImageItem::Scale(double newScale)
{
    CLayoutItem::Scale(newScale);
    if (newScale > 0)
        _imageScale *= newScale;
}

int CLayoutImageItem::SetOptionValue(const char* name, const char* value, long length, const char* basePath)
{
    if (std::strcmp(name, "PATH=") == 0) {
        SetFilePath(NString(value, size_t(length > 0 ? length : 0), kUtf8));
        return 1;
    }
    return CLayoutItem::SetOptionValue(name, value, length, basePath);
}

int16_t CLayoutImageItem::SetFilePath(const NString& path)
{
    const std::string received = path.DataBOM();
    int32_t encoding = NString::DetectBOMEncoding(received);
    if (encoding <= 0)
        encoding = kUtf8;
    if (!ULayoutPaths::FromColonPath(NString::RemoveBOMEncoding(received), encoding, _dataPath))
        return kBadName;
    // A document read through a gate may have come from a descriptor's
    // path; its relative names belong to the folder it was judged in.
    const CLayoutFileGate* gate = CLayout::FileGateOf(GetSuper());
    if (_dataPath.IsRelative()) {
        NPath resolved(_relBase);
        if (gate) {
            resolved = gate->Name();
            resolved.MakeParent();
        }
        resolved.Append(NString(_dataPath));
        _filePath = resolved;
    } else {
        _filePath = _dataPath;
    }
    _filePath.ConvertStyle(NPath::kStyleUnix);

    NOffscreen* image = nullptr;
    int32_t hRes = 0, vRes = 0;
    // Through the gate the reader reads the descriptor the gate opened, which
    // stays open until the picture is copied out.
    const CLayoutFileGate::TOpened opened =
        gate ? gate->Open(_filePath)
             : CLayoutFileGate::TOpened{NString::RemoveBOMEncoding(_filePath.Data(kUtf8)), nullptr};
    if (opened.path.empty())
        return CStRWGWorldPtr::kNotFound;
    const int16_t result = CStRWGWorldPtr::ReadAsGW(opened.path.c_str(), &image, &hRes, &vRes);
    if (result == 0 && image) {
        _release();
        _image = image;
        _hRes = hRes > 0 ? hRes : (72 << 16);
        _vRes = vRes > 0 ? vRes : (72 << 16);
    }
    return result;
}

void CLayoutImageItem::GetFilePath(char* buffer, size_t size) const
{
    CLayoutTextItem::CopyOut(_filePath.DataBOM(), buffer, size);
}

void CLayoutImageItem::GetDataPath(char* buffer, size_t size) const
{
    CLayoutTextItem::CopyOut(_dataPath.DataBOM(), buffer, size);
}

void CLayoutImageItem::GetRelPath(char* buffer, size_t size) const
{
    CLayoutTextItem::CopyOut(_relBase.DataBOM(), buffer, size);
}

void CLayoutImageItem::SetRelPath(const NString& path)
{
    _relBase = NPath(path);
}

bool CLayoutImageItem::IsRelDataPath() const
{
    return !_dataPath.DataBOM().empty() && _dataPath.IsRelative();
}

bool CLayoutImageItem::GetAbsDataPath(const NPath& base, NPath& out) const
{
    if (!IsRelDataPath())
        return false;
    NPath joined(base);
    joined.Append(NString(_dataPath));
    out = joined.Absolute();
    return true;
}

void CLayoutImageItem::DrawSelf(void* drawerPtr, double scale)
{
    auto* drawer = static_cast<NDrawer*>(drawerPtr);
    if (!drawer || !IsVisible() || !_image)
        return;
    const double res = GetResolution();
    const long top = CalculateDrawingTopPix(res, scale);
    const long left = CalculateDrawingLeftPix(res, scale);
    const long w = _image->GetWidth(), h = _image->GetHeight();
    const double k = 72.0 / (double(_hRes) / 65536.0) * _imageScale;
    const auto natural = [&](long pixels) {
        int64_t value = pixels;
        UScale::ScaleLong(value, k * scale * res / 72.0);
        return long(value);
    };
    const long width = IsAutoWidth() ? natural(w) : GetWidthPix(res, k * scale, 0);
    const long height = IsAutoHeight() ? natural(h) : GetHeightPix(res, k * scale, 0);
    DrawFrame(drawer, MakeRect(top, left, top + height, left + width), scale);
    const NPoint<long> at{top, left};
    if (width == w && height == h) {
        drawer->DrawImage(*_image, at);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    if (!_resized || _resized->GetWidth() != width || _resized->GetHeight() != height) {
        delete _resized;
        _resized = nullptr;
        _resized = new NOffscreen(*_image, width, height);
    }
    drawer->DrawImage(*_resized, at);
}
