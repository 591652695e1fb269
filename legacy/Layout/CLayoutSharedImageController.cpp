#include "CLayoutSharedImageController.h"

#include "CLayoutImageItem.h"
#include "CLayoutTextItem.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {
constexpr int32_t kUtf8 = 4;
}

CLayoutSharedImageController::CLayoutSharedImageController(CMemoryController* controller, const char* basePath)
    : _controller(controller)
{
    InitLayoutSharedImageValue(basePath);
}

CLayoutSharedImageController::~CLayoutSharedImageController()
{
    DisposeLayoutSharedImageValue();
}

void CLayoutSharedImageController::InitLayoutSharedImageValue(const char* basePath)
{
    _item = new CLayoutImageItem(_controller, nullptr, basePath);
    if (sPluginDrawer && !_pluginReader)
        _pluginReader = sPluginDrawer->MakeReader(_controller);
    ResetSharedImage();
    _relBase = basePath ? NPath(basePath, kUtf8) : NPath();
}

void CLayoutSharedImageController::DisposeLayoutSharedImageValue()
{
    delete _item;
    _item = nullptr;
    if (_pluginReader && sPluginDrawer)
        sPluginDrawer->DisposeReader(_pluginReader);
    _pluginReader = nullptr;
}

CLayoutSharedImageController& CLayoutSharedImageController::operator=(const CLayoutSharedImageController& other)
{
    if (this != &other)
        CopyLayoutSharedImageValue(other);
    return *this;
}

void CLayoutSharedImageController::CopyLayoutSharedImageValue(const CLayoutSharedImageController& other)
{
    _filePath = other._filePath;
    _relBase = other._relBase;
    _scale = other._scale;
    _rateType = other._rateType;
}

void CLayoutSharedImageController::ResetSharedImage()
{
    _filePath = NPath();
    _relBase = NPath();
    _scale = 1.0;
    _rateType = kRateDefault;
}

void CLayoutSharedImageController::ResetSharedImageFilePath()
{
    _filePath = NPath();
}

int16_t CLayoutSharedImageController::SetSharedImageFilePath(const NString& path)
{
    std::string text = path.DataBOM();
    std::replace(text.begin(), text.end(), ':', '\\');
    NPath converted(text);
    converted.ConvertStyle(NPath::kStyleUnix);
    const std::string plain = NString::RemoveBOMEncoding(converted.Data(kUtf8));
    if (!plain.empty() && plain[0] == '/') {
        NPath resolved(_relBase);
        resolved.Append(NString(plain.substr(1), kUtf8));
        _filePath = resolved;
    } else {
        _filePath = converted;
    }
    _filePath.ConvertStyle(NPath::kStyleUnix);
    return 0;
}

void CLayoutSharedImageController::GetSharedImageFilePath(char* buffer, size_t size) const
{
    CLayoutTextItem::CopyOut(_filePath.DataBOM(), buffer, size);
}

void CLayoutSharedImageController::GetSharedImageRelPath(char* buffer, size_t size) const
{
    CLayoutTextItem::CopyOut(_relBase.DataBOM(), buffer, size);
}

void CLayoutSharedImageController::SetSharedImageRelPath(const NString& path)
{
    _relBase = NPath(path);
}

double CLayoutSharedImageController::ScaleSharedImage(double factor)
{
    _scale *= factor;
    return _scale;
}

int32_t CLayoutSharedImageController::GetSharedImageRateType() const
{
    return _rateType;
}

void CLayoutSharedImageController::SetSharedImageRateType(int32_t type)
{
    _rateType = type;
}

void CLayoutSharedImageController::DrawSharedImage(void* drawer, const Rect& rect, double scale)
{
    if (_pluginReader && sPluginDrawer) {
        sPluginDrawer->Draw(_pluginReader, *this, drawer, rect, scale);
        return;
    }
    if (!_item)
        return;
    if (_item->SetFilePath(NString(_filePath.DataBOM(kUtf8), kUtf8)) != 0)
        return;
    _item->SetImageScale(_scale);
    _item->DrawSelf(drawer, scale);
}

void CLayoutSharedImageController::ApplyRateOption(const char* value, long length, CLayoutElement& owner)
{
    double percent = 0;
    const int32_t type = ParseRate(value, length, &percent);
    if (type == kRatePercent)
        owner.Scale(percent / 100.0);
    SetSharedImageRateType(type);
}

int32_t CLayoutSharedImageController::ParseRate(const char* value, long length, double* percent)
{
    const std::string word(value ? value : "", size_t(value && length > 0 ? length : 0));
    if (word.size() == 1) {
        switch (std::toupper(static_cast<unsigned char>(word[0]))) {
        case 'S':
            return 1;
        case 'R':
            return 2;
        case 'F':
            return 3;
        case 'Z':
            return 4;
        default:
            break;
        }
    }
    const NString number(word, kUtf8);
    const double v = number.DoubleValue();
    if (percent)
        *percent = v;
    return kRatePercent;
}
